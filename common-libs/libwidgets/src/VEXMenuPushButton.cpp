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

    popupButton = new QPushButton(this);
    popupButton->setObjectName(QStringLiteral("menuPushButtonPopupBtn"));
    popupButton->setAttribute(Qt::WA_TransparentForMouseEvents);

    popupMenu = new QMenu(this);
    popupMenu->setObjectName(QStringLiteral("menuPushButtonPopupMenu"));
    popupMenu->setWindowFlags(popupMenu->windowFlags() | Qt::NoDropShadowWindowHint);
    setMenu(popupMenu);
    popupMenu->installEventFilter(this);

    if (withTipsDelegate) {
        tipsDelegate = new QWidget(this);
        tipsDelegate->setObjectName(QStringLiteral("dockTipsDelegate"));
        tipsDelegate->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

void VEXMenuPushButton::SetText(const QString &value)
{
    text = value;
    needUpdate = true;
    update();
}

void VEXMenuPushButton::SetLeftSpacing(int value)
{
    leftSpacing = value;
    needUpdate = true;
    update();
}

void VEXMenuPushButton::SetRightSpacing(int value)
{
    rightSpacing = value;
    needUpdate = true;
    update();
}

void VEXMenuPushButton::SetSpacing(int value)
{
    spacing = value;
    needUpdate = true;
    update();
}

void VEXMenuPushButton::reposition()
{
    popupButton->move(popupX, (height() - popupButton->height()) / 2 - 1);
    if (tipsDelegate)
        tipsDelegate->setGeometry(contentRect);
}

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
    if (!needUpdate)
        return;
    asyncUpdate();
    needUpdate = false;
    update();
}

void VEXMenuPushButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);

    QPainter painter(this);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text);
    const int dotsWidth = metrics.horizontalAdvance(QStringLiteral("..."));
    painter.setPen(palette().color(QPalette::Current, QPalette::ButtonText));

    const int w = width();
    const int h = height();
    if (leftSpacing + rightSpacing + dotsWidth + 12 < w) {
        const int free = w - textWidth - spacing - leftSpacing - rightSpacing - 12;
        QRect box;
        QString shown;
        if (free < 0) {
            box = QRect(leftSpacing, 0, textWidth + free, h);
            shown = metrics.elidedText(text, Qt::ElideRight, box.width());
            popupX = leftSpacing + box.width() - 1;
        } else {
            box = QRect(leftSpacing, 0, textWidth, h);
            shown = text;
            popupX = leftSpacing + textWidth + spacing - 1;
        }
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        const int right = popupX + popupButton->width() - 1 + rightSpacing;
        contentRect = QRect(QPoint(0, (h - 22) / 2), QPoint(right, (h - 22) / 2 + 21));
    } else {
        popupX = std::max((w - 12) / 2, 6);
        contentRect = QRect(0, (h - 22) / 2, w, 22);
    }
    painter.end();
    checkNeedUpdate();
}

bool VEXMenuPushButton::inActiveArea(int x) const
{
    return x <= popupButton->geometry().right() + rightSpacing;
}

void VEXMenuPushButton::setMouseStatus(const char *status)
{
    vex_flush_style(this, "status", QString::fromLatin1(status));
    vex_flush_style(popupButton, "status", QString::fromLatin1(status));
}

void VEXMenuPushButton::mousePressEvent(QMouseEvent *event)
{
    if (!inActiveArea(qRound(event->position().x()))) {
        event->ignore();
        return;
    }
    setMouseStatus("pressed");
    emit PopupClicked();
    QPushButton::mousePressEvent(event);
}

void VEXMenuPushButton::mouseMoveEvent(QMouseEvent *event)
{
    if (!inActiveArea(qRound(event->position().x()))) {
        setCursor(Qt::ArrowCursor);
        if (overContent) {
            setMouseStatus("normal");
            overContent = false;
        }
        event->ignore();
        return;
    }
    setCursor(Qt::PointingHandCursor);
    if (!overContent) {
        setMouseStatus("hover");
        overContent = true;
    }
    QPushButton::mouseMoveEvent(event);
}

void VEXMenuPushButton::leaveEvent(QEvent *event)
{
    setMouseStatus("normal");
    overContent = false;
    QPushButton::leaveEvent(event);
}

void VEXMenuPushButton::resizeEvent(QResizeEvent *event)
{
    needUpdate = true;
    QPushButton::resizeEvent(event);
}

bool VEXMenuPushButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == popupMenu) {
        if (event->type() == QEvent::Hide) {
            emit HideMenu();
            vex_flush_style(popupButton, "menuStatus", QStringLiteral("off"));
        } else if (event->type() == QEvent::Show) {
            emit ResizeMenu();
            emit ShowMenu();
            vex_flush_style(popupButton, "menuStatus", QStringLiteral("on"));
        }
    }
    return QPushButton::eventFilter(watched, event);
}

VEXMenu::VEXMenu(QWidget *parent) : QMenu(parent) {}

bool VEXMenu::event(QEvent *event)
{
    const bool result = QMenu::event(event);
    if (event->type() == QEvent::ActionAdded) {
        auto *actionEvent = static_cast<QActionEvent *>(event);
        emit actionAdded(actionEvent->action(), actionEvent->before());
    } else if (event->type() == QEvent::ActionRemoved) {
        emit actionRemoved(static_cast<QActionEvent *>(event)->action());
    }
    return result;
}
