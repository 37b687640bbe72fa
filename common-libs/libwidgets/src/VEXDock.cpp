/*
 * Provides a dock widget with its own title bar and a framed content area, and keeps its look and
 * geometry in step with docking, floating and dragging. The title reports left presses to the dock
 * as the start of a move; a release, docking or a polling timer ends it. Style sheets are
 * reapplied on each change of the moving or floating state, as painting depends on both. Title
 * text is cut to the room left by the buttons, so it is worked out again on resize, show and title
 * change. Until the application exits, closing the dock merely hides it.
 */
#include "VEXDock.h"

#include "VEXCustomMacWindow.h"
#include "VEXIconButton.h"
#include "VEXMenuPushButton.h"
#include "vex-ui-css.h"
#include "vex-ui-geometry.h"
#include "widgets-log.h"

#include <vex-async.h>
#include <vex-mac-wrappers.h>

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QToolButton>

namespace {

// The title's "more" button: keys pass to the parent and never activate it.
class VEXDockAdvButton : public VEXIconButton
{
public:
    using VEXIconButton::VEXIconButton;

protected:
    // Ignoring the key leaves it to the parent widget, so Space can't click the button while it
    // has focus.
    void keyPressEvent(QKeyEvent *event) override { event->ignore(); }
    void keyReleaseEvent(QKeyEvent *event) override { event->ignore(); }
};

QString sizeText(const QSize &size)
{
    return QStringLiteral("QSize(%1x%2)").arg(size.width()).arg(size.height());
}

QString rectText(const QRect &rect)
{
    return QStringLiteral("QRect(%1,%2 %3x%4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

} // namespace

VEXDockTitle::VEXDockTitle(VEXDock *dock) : QFrame(dock), m_dock(dock)
{
    m_titleLayout = new QHBoxLayout;
    m_titleLayout->setContentsMargins(0, 0, 0, 0);
    m_titleLayout->setSpacing(0);
    m_titleLayout->setAlignment(Qt::AlignLeft | Qt::AlignCenter);

    m_titleLabel = new QLabel(dock->windowTitle(), this);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_titleLayout->addWidget(m_titleLabel);

    m_advButton = new VEXDockAdvButton(this);
    m_advButton->setObjectName(QStringLiteral("advButton"));
    m_advButton->setProperty("useFor", QStringLiteral("dockTitle"));
    m_advButton->setToolTip(tr("Dock.Advance.More"));

    m_buttonsLayout = new QHBoxLayout;
    m_buttonsLayout->setSpacing(m_contentSpacing);
    m_buttonsLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonsLayout->setAlignment(Qt::AlignRight | Qt::AlignCenter);

    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    // Only hides the dock: no close, so no close handling of a subclass runs.
    connect(m_closeButton, &QToolButton::clicked, this, [this]() {
        m_dock->setProperty("vis", false);
        m_dock->hide();
    });

    // The title and button layouts become children of this one, so widgets added to them later are
    // reparented to the title bar.
    m_mainLayout = new QHBoxLayout(this);
    m_mainLayout->setSpacing(m_contentSpacing);
    m_mainLayout->setContentsMargins(1, 1, 1, 1);
    m_mainLayout->addLayout(m_titleLayout, 1);
    m_mainLayout->addLayout(m_buttonsLayout, 0);
    m_mainLayout->addWidget(m_advButton, 0, Qt::AlignRight);
    m_mainLayout->addWidget(m_closeButton, 0, Qt::AlignRight);

    // Both buttons start hidden: the menu button appears once a menu is installed, the close
    // button through setCloseButtonVisible().
    m_closeButton->hide();
    m_advButton->hide();
    // The label covers much of the bar, so double clicks on it are caught by a filter and passed
    // on as the dock's doubleClicked signal.
    m_titleLabel->installEventFilter(this);
    connect(dock, &QDockWidget::windowTitleChanged, this, [this](const QString &text) { updateTitle(text); });
    connect(m_advButton, &QPushButton::clicked, this, [this]() {
        // exec() blocks until the menu closes, so the repaint that follows draws the button in its
        // state after the menu.
        if (m_advMenu)
            m_advMenu->exec(QCursor::pos());
        m_advButton->repaint();
    });
}

void VEXDockTitle::setCaptionHeight(int value)
{
    m_captionHeight = value;
    update();
}

void VEXDockTitle::setMarginLeft(int value)
{
    m_marginLeft = value;
    // Both sides are set together because the call replaces all the margins. updateTitle()
    // subtracts the same two values from the width available to the text.
    setContentsMargins(m_marginLeft, 0, m_marginRight, 0);
    update();
}

void VEXDockTitle::setMarginRight(int value)
{
    m_marginRight = value;
    setContentsMargins(m_marginLeft, 0, m_marginRight, 0);
    update();
}

void VEXDockTitle::setContentSpacing(int value)
{
    m_contentSpacing = value;
    m_mainLayout->setSpacing(value);
    update();
}

void VEXDockTitle::setButtonActions(QList<QAction *> actions)
{
    m_buttonActions = actions;
    for (QAction *action : actions) {
        auto *button = new QToolButton(this);
        button->setObjectName(action->objectName());
        // Dynamic properties are copied so that style sheet selectors written for the action match
        // its button. The style is flushed afterwards because a property set later doesn't restyle
        // a widget by itself.
        for (const QByteArray &name : action->dynamicPropertyNames())
            button->setProperty(name.constData(), action->property(name.constData()));
        vex_flush_style(button);
        QPointer<QAction> guarded(action);
        // With the action as context, the connection ends when the action is destroyed. Emitting
        // triggered directly forwards the button's checked value and leaves the action's own
        // checked state as it is.
        connect(button, &QToolButton::clicked, action, [guarded](bool checked) {
            if (guarded)
                emit guarded->triggered(checked);
        });
        button->setToolTip(action->toolTip());
        m_buttonsLayout->addWidget(button);
        m_buttons.append(button);
    }
}

void VEXDockTitle::setAdvButtonMenu(QMenu *menu)
{
    if (menu == m_advMenu) {
        // Already installed: keep it rather than delete a menu we would keep.
        if (menu)
            m_advButton->show();
        return;
    }
    // The title bar owns its menu, so a replaced menu is deleted here and callers must not keep
    // using it.
    delete m_advMenu;
    m_advMenu = nullptr;
    if (menu) {
        // Keeps the popup window flags, which setParent() with a parent alone would clear, turning
        // the menu into an embedded child.
        menu->setParent(this, menu->windowFlags());
        m_advMenu = menu;
        m_advButton->show();
    }
}

void VEXDockTitle::setAdvButtonActions(QList<QAction *> actions)
{
    delete m_advMenu;
    m_advMenu = new QMenu(this);
    m_advMenu->setWindowFlags(m_advMenu->windowFlags() | Qt::NoDropShadowWindowHint);
    // Adding actions to a menu doesn't transfer ownership; they must outlive the menu or be
    // removed from it by their own destruction.
    m_advMenu->addActions(actions);
    m_advButton->show();
}

void VEXDockTitle::addAdvButtonMenu(QMenu *menu)
{
    // Has an effect only after a menu has been installed by one of the two setters above;
    // otherwise the submenu is dropped. The submenu's ownership stays with the caller.
    if (menu && m_advMenu)
        m_advMenu->addMenu(menu);
}

QList<QAction *> VEXDockTitle::GetAdvButtonActions() const
{
    return m_advMenu ? m_advMenu->actions() : QList<QAction *>();
}

void VEXDockTitle::setAdvButtonActionsEnabledByObjName(const QString &name, bool enabled)
{
    if (!m_advMenu)
        return;
    // Every top-level action with this name is changed, not just the first. Entries inside
    // submenus aren't searched.
    for (QAction *action : m_advMenu->actions()) {
        if (action->objectName() == name)
            action->setEnabled(enabled);
    }
}

void VEXDockTitle::setWidgets(QList<QWidget *> widgets)
{
    for (QWidget *widget : widgets)
        m_buttonsLayout->addWidget(widget);
}

void VEXDockTitle::setTitleWidgets(QList<QWidget *> widgets)
{
    for (QWidget *widget : widgets) {
        m_titleLayout->addWidget(widget);
        // Remembered so that updateTitle() can reserve room for them; widgets passed to
        // setWidgets() aren't recorded.
        m_titleWidgets.append(widget);
    }
}

void VEXDockTitle::setCloseButtonVisible(bool visible)
{
    // m_hasCloseButton has the last word: when it is false, a request to show the button leaves it
    // hidden.
    m_closeButton->setVisible(visible && m_hasCloseButton);
}

// Fits the label to its text within the free width. With a bar of 300, margins 8 and 4, spacing 4,
// two action buttons of 20, a menu button of 20 and a visible close button of 20, used is 4 * 3 +
// 40 = 52 and available is 300 - 20 - 12 - 52 - 20 = 196. A text 150 wide gives a label of 152;
// one 400 wide is elided at 196.
void VEXDockTitle::updateTitle(const QString &text)
{
    const QString shownTitle = text.isEmpty() ? m_dock->windowTitle() : text;

    int used = m_contentSpacing * (static_cast<int>(m_buttons.size()) + 1);
    for (QToolButton *button : m_buttons)
        used += button->width();
    if (!m_titleWidgets.isEmpty())
        used += 10;
    for (QWidget *widget : m_titleWidgets) {
        if (auto *menuButton = qobject_cast<VEXMenuPushButton *>(widget))
            used += menuButton->ContentWidth();
    }

    int available = width() - m_advButton->width() - m_marginLeft - m_marginRight - used;
    if (m_closeButton->isVisible())
        available -= m_closeButton->width();

    const QFontMetrics metrics(m_titleLabel->font());
    // The 2 spare pixels keep a text that fits from being elided. The floor of 30 applies even
    // when available is smaller or negative.
    const int labelWidth = std::max(std::min(available, metrics.horizontalAdvance(shownTitle) + 2), 30);
    m_titleLabel->setFixedWidth(labelWidth);
    m_titleLabel->setText(metrics.elidedText(shownTitle, Qt::ElideRight, labelWidth));
}

QSize VEXDockTitle::minimumSizeHint() const
{
    QSize size(20, m_captionHeight);
    // With a caption height of 30 the hint is 20x30, or 30x20 when the title bar runs down the
    // side.
    if (m_dock->features() & QDockWidget::DockWidgetVerticalTitleBar)
        size.transpose();
    return size;
}

QSize VEXDockTitle::sizeHint() const
{
    return minimumSizeHint();
}

bool VEXDockTitle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_titleLabel && event->type() == QEvent::MouseButtonDblClick) {
        emit m_dock->doubleClicked();
        // Consumed here, so the double click doesn't travel on to the default handling of the
        // label or the dock.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void VEXDockTitle::mousePressEvent(QMouseEvent *event)
{
    // Any other button ends a move instead of starting one. The base handler leaves the press
    // unaccepted, so it still reaches the dock widget, which does the dragging.
    m_dock->setMoving(event->button() == Qt::LeftButton);
    QFrame::mousePressEvent(event);
}

void VEXDockTitle::mouseReleaseEvent(QMouseEvent *event)
{
    m_dock->setMoving(false);
    QFrame::mouseReleaseEvent(event);
}

void VEXDockTitle::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    updateTitle();
}

void VEXDockTitle::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // A child's isVisible() is false while its parent is hidden, so a width computed before the
    // show left no room for the close button. The title is therefore fitted again.
    vex_async_call(this, [this]() { updateTitle(); });
}

VEXDock::VEXDock(QWidget *parent) : VEXWidgetCloseHookQt<QDockWidget>(parent)
{
    vex_add_css(this, {QStringLiteral("VEXDock")});
    m_title = new VEXDockTitle(this);
    setTitleBarWidget(m_title);
    setContextMenuPolicy(Qt::PreventContextMenu);

    m_content = new QFrame(this);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setFrameShadow(QFrame::Plain);
    m_content->setFrameShape(QFrame::StyledPanel);
    m_contentLayout = new QHBoxLayout(m_content);
    applyContentMargins();
    // The base version is named because setWidget() of this class puts the client inside m_content
    // instead of replacing it.
    QDockWidget::setWidget(m_content);
    setCursor(Qt::ArrowCursor);

    connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        // A switch made by the program: the flag goes shortly after it took effect.
        if (switching)
            m_switchingTimer.start();
        flushAll();
        if (floating) {
            // Records where the dock floats, read through an asynchronous call rather than in the
            // middle of the switch.
            vex_async_call(this, [this]() { m_lastFloatingGeometry = geometry(); });
        } else {
            // Docking ends a drag, even if no mouse release was delivered to the title or the
            // dock.
            setMoving(false);
        }
    });
    m_switchingTimer.setSingleShot(true);
    m_switchingTimer.setInterval(500);
    connect(&m_switchingTimer, &QTimer::timeout, this, [this]() { switching = false; });
    connect(&m_movingTimer, &QTimer::timeout, this, [this]() {
        // Polled while moving, to catch a release that went to neither the title nor the dock.
        if (!vex_is_mouse_pressed(Qt::LeftButton))
            setMoving(false);
    });
}

VEXDock::~VEXDock() = default;

void VEXDock::setWidget(QWidget *widget)
{
    if (!widget)
        return;
    if (!widget->windowTitle().isEmpty())
        setWindowTitle(widget->windowTitle());
    m_clientWidget = widget;
    widget->setParent(m_content);
    m_contentLayout->addWidget(widget);
}

void VEXDock::flushAll()
{
    vex_flush_style(this);
    vex_flush_style(m_title);
    vex_flush_style(m_content);
}

void VEXDock::setMoving(bool value)
{
    // Repeated calls with the same value must not restyle the widgets or restart the poll.
    if (value == m_moving)
        return;
    m_moving = value;
    flushAll();
    if (m_moving)
        m_movingTimer.start(100);
    else
        m_movingTimer.stop();
}

void VEXDock::applyContentMargins()
{
    m_contentLayout->setContentsMargins(m_contentMarginLeft, m_contentMarginTop, m_contentMarginRight,
                                        m_contentMarginBottom);
}

void VEXDock::setContentMarginLeft(int value)
{
    m_contentMarginLeft = value;
    applyContentMargins();
}
void VEXDock::setContentMarginTop(int value)
{
    m_contentMarginTop = value;
    applyContentMargins();
}
void VEXDock::setContentMarginRight(int value)
{
    m_contentMarginRight = value;
    applyContentMargins();
}
void VEXDock::setContentMarginBottom(int value)
{
    m_contentMarginBottom = value;
    applyContentMargins();
}

void VEXDock::delayReleaseState()
{
    if (!m_delayReleaseTimer) {
        // Created on first use and kept. Calling start() on a running timer restarts it, so
        // m_releasePending clears 500 ms after the last call.
        m_delayReleaseTimer = std::make_shared<QTimer>();
        m_delayReleaseTimer->setSingleShot(true);
        m_delayReleaseTimer->setInterval(500);
        connect(m_delayReleaseTimer.get(), &QTimer::timeout, this, [this]() { m_releasePending = false; });
    }
    m_delayReleaseTimer->start();
}

void VEXDock::printChatGeometryLog(const QString &prefix)
{
    if (objectName() != QLatin1String("chatDock"))
        return;
    QStringList screens;
    for (QScreen *screen : QGuiApplication::screens())
        screens.append(rectText(screen->availableGeometry()));
    const QString text = QStringLiteral("%1\tisShown:%2\tisFloating:%3\tgeometry:%4\tscreens:%5")
                             .arg(objectName())
                             .arg(isVisible() ? 1 : 0)
                             .arg(isWindow() ? 1 : 0)
                             .arg(rectText(geometry()), screens.join(QStringLiteral(",")));
    VEXW_INFO("VEXDock", "%s %s", prefix.toUtf8().constData(), text.toUtf8().constData());
}

bool VEXDock::event(QEvent *event)
{
    // Only a floating dock has a native title bar to remove and a position of its own to fit; a
    // docked one is left to the main window's layout. The log comes last so that it shows the
    // fitted geometry.
    if (event->type() == QEvent::Show && isWindow()) {
        VEXCustomMacWindow::removeMacTitleBar(this);
        vex_window_left_right_margin_fit(this);
        printChatGeometryLog(QStringLiteral("VEXDock after fit"));
    }
    // During a drag the dock can receive the release in place of the title, so the move is ended
    // here as well.
    if (event->type() == QEvent::MouseButtonRelease)
        setMoving(false);
    return QDockWidget::event(event);
}

void VEXDock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The frame is drawn only while floating or moving. A docked, resting dock paints nothing of
    // its own here, since the base handler isn't called.
    if (isWindow() || m_moving) {
        QStyleOptionFrame option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameDockWidget, &option, &painter, this);
    }
}

void VEXDock::logAdjust(const QSize &oldSize, const QSize &newSize, const QRect &screen)
{
    const QString text = QStringLiteral("QResizeEvent(%1 -> %2)\t screen:%3\t adjustGeometry:%4")
                             .arg(sizeText(oldSize), sizeText(newSize), rectText(screen), rectText(geometry()));
    VEXW_INFO("VEXDock", "fullScreen adjust %s: %s", objectName().toUtf8().constData(), text.toUtf8().constData());
}

void VEXDock::resizeEvent(QResizeEvent *event)
{
    // Undoes a resize that gives a native dock exactly the size of a screen. Setting the geometry
    // causes another resize event, and that one reaches the base handler once its size no longer
    // matches a screen.
    if (testAttribute(Qt::WA_NativeWindow)) {
        // An old size of -1 by -1 means there is no earlier size to go back to, so a default is
        // used: 300x810 for chatDock, 300x300 for others. All screens are compared.
        if (event->oldSize() == QSize(-1, -1)) {
            for (QScreen *screen : QGuiApplication::screens()) {
                if (screen->size() != event->size())
                    continue;
                event->ignore();
                const QSize size(300, objectName() == QLatin1String("chatDock") ? 810 : 300);
                const QRect available = screen->availableGeometry();
                setGeometry(QRect(
                    QPoint((available.width() - size.width()) / 2, (available.height() - size.height()) / 2), size));
                logAdjust(event->oldSize(), event->size(), screen->geometry());
                return;
            }
        } else if (QScreen *current = screen(); current && event->size() == current->size()) {
            event->ignore();
            // Keeps the position and returns to the previous size: a dock going from 300x600 to
            // 1440x900 on a 1440x900 screen becomes 300x600 again.
            setGeometry(QRect(geometry().topLeft(), event->oldSize()));
            logAdjust(event->oldSize(), event->size(), current->geometry());
            return;
        }
    }
    QDockWidget::resizeEvent(event);
}

void VEXDock::closeEvent(QCloseEvent *event)
{
    // The close check and notifyClose() are reached only during application exit; before that, the
    // event is refused and the dock stays alive for the next show.
    if (!vex_get_app_exiting()) {
        event->ignore();
        hide();
        return;
    }
    if (!event->isAccepted())
        return;
    if (canCloseCheck()) {
        notifyClose();
        QDockWidget::closeEvent(event);
    } else {
        event->ignore();
    }
}
