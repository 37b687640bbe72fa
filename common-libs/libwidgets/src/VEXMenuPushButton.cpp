/*
 * A push button that paints its own text with a small popup indicator after it, and opens a menu.
 * Painting measures the text and works out where the indicator and the content area belong; the
 * child widgets are moved there later, on the next pass of the event loop. Setters and resizes
 * only mark the layout as stale, and the next paint acts on that mark. Mouse handling reacts only
 * up to the right edge of the indicator, and style properties carry the hover, pressed and menu
 * states. A small QMenu subclass reports added and removed actions as signals.
 */
#include "VEXMenuPushButton.h"

#include "vex-ui-css.h"

#include <QActionEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

VEXMenuPushButton::VEXMenuPushButton(QWidget *parent, bool withTipsDelegate) : QPushButton(parent)
{
    vex_add_css(this, {QStringLiteral("VEXMenuPushButton")});
    setMouseTracking(true);

    m_popupButton = new QPushButton(this);
    m_popupButton->setObjectName(QStringLiteral("menuPushButtonPopupBtn"));
    // The indicator is only a picture; presses on it have to reach the outer button, which opens
    // the menu.
    m_popupButton->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("menuPushButtonPopupMenu"));
    m_popupMenu->setWindowFlags(m_popupMenu->windowFlags() | Qt::NoDropShadowWindowHint);
    setMenu(m_popupMenu);
    // The menu's show and hide events are watched to emit signals and to restyle the indicator.
    m_popupMenu->installEventFilter(this);

    if (withTipsDelegate) {
        m_tipsDelegate = new QWidget(this);
        m_tipsDelegate->setObjectName(QStringLiteral("dockTipsDelegate"));
        m_tipsDelegate->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void VEXMenuPushButton::SetText(const QString &value)
{
    m_text = value;
    m_needUpdate = true;
    update();
}

void VEXMenuPushButton::SetLeftSpacing(int value)
{
    m_leftSpacing = value;
    m_needUpdate = true;
    update();
}

void VEXMenuPushButton::SetRightSpacing(int value)
{
    m_rightSpacing = value;
    m_needUpdate = true;
    update();
}

void VEXMenuPushButton::SetSpacing(int value)
{
    m_spacing = value;
    m_needUpdate = true;
    update();
}

// Relies on m_popupX and m_contentRect from the last paint, so it must run after one. The
// indicator sits one pixel above the middle: heights of 40 and 12 give a y of 13.
void VEXMenuPushButton::reposition()
{
    m_popupButton->move(m_popupX, (height() - m_popupButton->height()) / 2 - 1);
    if (m_tipsDelegate)
        m_tipsDelegate->setGeometry(m_contentRect);
}

// Called from painting, where moving child widgets would ask for new paints in the middle of this
// one, so the move is put off.
void VEXMenuPushButton::asyncUpdate()
{
    QPointer<VEXMenuPushButton> self(this);
    QTimer::singleShot(0, this, [self]() {
        if (self)
            self->reposition();
    });
}

void VEXMenuPushButton::checkNeedUpdate()
{
    if (!m_needUpdate)
        return;
    asyncUpdate();
    // Cleared before the extra repaint, so the next paint finds nothing to do and the two do not
    // trigger each other forever.
    m_needUpdate = false;
    update();
}

void VEXMenuPushButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);

    QPainter painter(this);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(m_text);
    const int dotsWidth = metrics.horizontalAdvance(QStringLiteral("..."));
    painter.setPen(palette().color(QPalette::Current, QPalette::ButtonText));

    const int w = width();
    const int h = height();
    // Text is drawn only if at least "..." fits beside the spacings and the 12 pixels kept for the
    // indicator.
    if (m_leftSpacing + m_rightSpacing + dotsWidth + 12 < w) {
        const int free = w - textWidth - m_spacing - m_leftSpacing - m_rightSpacing - 12;
        QRect box;
        QString shown;
        // A negative value is the shortfall, taken off the text box. With w 100, text 80, spacing
        // 4, left 10 and right 6 it is -12: the box is 68 wide and the indicator starts at 77.
        // With text 40 all fits, and it starts at 53.
        if (free < 0) {
            box = QRect(m_leftSpacing, 0, textWidth + free, h);
            shown = metrics.elidedText(m_text, Qt::ElideRight, box.width());
            m_popupX = m_leftSpacing + box.width() - 1;
        } else {
            box = QRect(m_leftSpacing, 0, textWidth, h);
            shown = m_text;
            m_popupX = m_leftSpacing + textWidth + m_spacing - 1;
        }
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        const int right = m_popupX + m_popupButton->width() - 1 + m_rightSpacing;
        // A band 22 pixels high, centred vertically; the corners are inclusive, so a height of 40
        // gives rows 9 to 30.
        m_contentRect = QRect(QPoint(0, (h - 22) / 2), QPoint(right, (h - 22) / 2 + 21));
    } else {
        // Too narrow for text: only the indicator is shown, centred but never left of 6. A width
        // of 40 puts it at 14.
        m_popupX = std::max((w - 12) / 2, 6);
        m_contentRect = QRect(0, (h - 22) / 2, w, 22);
    }
    painter.end();
    checkNeedUpdate();
}

// Uses the indicator's actual position, so the active area changes only once reposition() has run.
bool VEXMenuPushButton::inActiveArea(int x) const
{
    return x <= m_popupButton->geometry().right() + m_rightSpacing;
}

void VEXMenuPushButton::setMouseStatus(const char *status)
{
    vex_flush_style(this, "status", QString::fromLatin1(status));
    vex_flush_style(m_popupButton, "status", QString::fromLatin1(status));
}

void VEXMenuPushButton::mousePressEvent(QMouseEvent *event)
{
    if (!inActiveArea(qRound(event->position().x()))) {
        event->ignore();
        return;
    }
    setMouseStatus("pressed");
    // Sent before the base class handles the press, which opens the menu, so a listener can still
    // fill or change it.
    emit PopupClicked();
    QPushButton::mousePressEvent(event);
}

void VEXMenuPushButton::mouseMoveEvent(QMouseEvent *event)
{
    if (!inActiveArea(qRound(event->position().x()))) {
        setCursor(Qt::ArrowCursor);
        // The style is refreshed only when the pointer crosses the edge of the active area, not on
        // each move.
        if (m_overContent) {
            setMouseStatus("normal");
            m_overContent = false;
        }
        event->ignore();
        return;
    }
    setCursor(Qt::PointingHandCursor);
    if (!m_overContent) {
        setMouseStatus("hover");
        m_overContent = true;
    }
    QPushButton::mouseMoveEvent(event);
}

void VEXMenuPushButton::leaveEvent(QEvent *event)
{
    setMouseStatus("normal");
    m_overContent = false;
    QPushButton::leaveEvent(event);
}

void VEXMenuPushButton::resizeEvent(QResizeEvent *event)
{
    // Just marks the positions as stale; the paint that follows a resize computes new ones.
    m_needUpdate = true;
    QPushButton::resizeEvent(event);
}

bool VEXMenuPushButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_popupMenu) {
        if (event->type() == QEvent::Hide) {
            emit HideMenu();
            vex_flush_style(m_popupButton, "menuStatus", QStringLiteral("off"));
        } else if (event->type() == QEvent::Show) {
            // ResizeMenu comes before ShowMenu, and both go out before the menu itself handles the
            // show event.
            emit ResizeMenu();
            emit ShowMenu();
            vex_flush_style(m_popupButton, "menuStatus", QStringLiteral("on"));
        }
    }
    return QPushButton::eventFilter(watched, event);
}

VEXMenu::VEXMenu(QWidget *parent) : QMenu(parent) {}

bool VEXMenu::event(QEvent *event)
{
    // QMenu processes the event first, so listeners find the menu already up to date with the
    // action.
    const bool result = QMenu::event(event);
    if (event->type() == QEvent::ActionAdded) {
        auto *actionEvent = static_cast<QActionEvent *>(event);
        emit actionAdded(actionEvent->action(), actionEvent->before());
    } else if (event->type() == QEvent::ActionRemoved) {
        emit actionRemoved(static_cast<QActionEvent *>(event)->action());
    }
    return result;
}
