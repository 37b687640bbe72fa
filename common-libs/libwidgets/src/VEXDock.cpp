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

VEXDockTitle::VEXDockTitle(VEXDock *dock) : QFrame(dock), dock(dock)
{
    titleLayout = new QHBoxLayout;
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    titleLayout->setAlignment(Qt::AlignLeft | Qt::AlignCenter);

    titleLabel = new QLabel(dock->windowTitle(), this);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    titleLayout->addWidget(titleLabel);

    advButton = new VEXDockAdvButton(this);
    advButton->setObjectName(QStringLiteral("advButton"));
    advButton->setProperty("useFor", QStringLiteral("dockTitle"));
    advButton->setToolTip(tr("Dock.Advance.More"));

    buttonsLayout = new QHBoxLayout;
    buttonsLayout->setSpacing(contentSpacing);
    buttonsLayout->setContentsMargins(0, 0, 0, 0);
    buttonsLayout->setAlignment(Qt::AlignRight | Qt::AlignCenter);

    closeButton = new QToolButton(this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(closeButton, &QToolButton::clicked, this, [this]() {
        this->dock->setProperty("vis", false);
        this->dock->hide();
    });

    mainLayout = new QHBoxLayout(this);
    mainLayout->setSpacing(contentSpacing);
    mainLayout->setContentsMargins(1, 1, 1, 1);
    mainLayout->addLayout(titleLayout, 1);
    mainLayout->addLayout(buttonsLayout, 0);
    mainLayout->addWidget(advButton, 0, Qt::AlignRight);
    mainLayout->addWidget(closeButton, 0, Qt::AlignRight);

    closeButton->hide();
    advButton->hide();
    titleLabel->installEventFilter(this);
    connect(dock, &QDockWidget::windowTitleChanged, this, [this](const QString &text) { updateTitle(text); });
    connect(advButton, &QPushButton::clicked, this, [this]() {
        if (advMenu)
            advMenu->exec(QCursor::pos());
        advButton->repaint();
    });
}

void VEXDockTitle::setCaptionHeight(int value)
{
    captionHeight = value;
    update();
}

void VEXDockTitle::setMarginLeft(int value)
{
    marginLeft = value;
    setContentsMargins(marginLeft, 0, marginRight, 0);
    update();
}

void VEXDockTitle::setMarginRight(int value)
{
    marginRight = value;
    setContentsMargins(marginLeft, 0, marginRight, 0);
    update();
}

void VEXDockTitle::setContentSpacing(int value)
{
    contentSpacing = value;
    mainLayout->setSpacing(value);
    update();
}

void VEXDockTitle::setButtonActions(QList<QAction *> actions)
{
    buttonActions = actions;
    for (QAction *action : actions) {
        auto *button = new QToolButton(this);
        button->setObjectName(action->objectName());
        for (const QByteArray &name : action->dynamicPropertyNames())
            button->setProperty(name.constData(), action->property(name.constData()));
        vex_flush_style(button);
        QPointer<QAction> guarded(action);
        connect(button, &QToolButton::clicked, action, [guarded](bool checked) {
            if (guarded)
                emit guarded->triggered(checked);
        });
        button->setToolTip(action->toolTip());
        buttonsLayout->addWidget(button);
        buttons.append(button);
    }
}

void VEXDockTitle::setAdvButtonMenu(QMenu *menu)
{
    if (menu == advMenu) {
        // Already installed: keep it rather than delete a menu we would keep.
        if (menu)
            advButton->show();
        return;
    }
    delete advMenu;
    advMenu = nullptr;
    if (menu) {
        menu->setParent(this, menu->windowFlags());
        advMenu = menu;
        advButton->show();
    }
}

void VEXDockTitle::setAdvButtonActions(QList<QAction *> actions)
{
    delete advMenu;
    advMenu = new QMenu(this);
    advMenu->setWindowFlags(advMenu->windowFlags() | Qt::NoDropShadowWindowHint);
    advMenu->addActions(actions);
    advButton->show();
}

void VEXDockTitle::addAdvButtonMenu(QMenu *menu)
{
    if (menu && advMenu)
        advMenu->addMenu(menu);
}

QList<QAction *> VEXDockTitle::GetAdvButtonActions() const
{
    return advMenu ? advMenu->actions() : QList<QAction *>();
}

void VEXDockTitle::setAdvButtonActionsEnabledByObjName(const QString &name, bool enabled)
{
    if (!advMenu)
        return;
    for (QAction *action : advMenu->actions()) {
        if (action->objectName() == name)
            action->setEnabled(enabled);
    }
}

void VEXDockTitle::setWidgets(QList<QWidget *> widgets)
{
    for (QWidget *widget : widgets)
        buttonsLayout->addWidget(widget);
}

void VEXDockTitle::setTitleWidgets(QList<QWidget *> widgets)
{
    for (QWidget *widget : widgets) {
        titleLayout->addWidget(widget);
        titleWidgets.append(widget);
    }
}

void VEXDockTitle::setCloseButtonVisible(bool visible)
{
    closeButton->setVisible(visible && hasCloseButton);
}

void VEXDockTitle::updateTitle(const QString &text)
{
    const QString shownTitle = text.isEmpty() ? dock->windowTitle() : text;

    int used = contentSpacing * (static_cast<int>(buttons.size()) + 1);
    for (QToolButton *button : buttons)
        used += button->width();
    if (!titleWidgets.isEmpty())
        used += 10;
    for (QWidget *widget : titleWidgets) {
        if (auto *menuButton = qobject_cast<VEXMenuPushButton *>(widget))
            used += menuButton->ContentWidth();
    }

    int available = width() - advButton->width() - marginLeft - marginRight - used;
    if (closeButton->isVisible())
        available -= closeButton->width();

    const QFontMetrics metrics(titleLabel->font());
    const int labelWidth = std::max(std::min(available, metrics.horizontalAdvance(shownTitle) + 2), 30);
    titleLabel->setFixedWidth(labelWidth);
    titleLabel->setText(metrics.elidedText(shownTitle, Qt::ElideRight, labelWidth));
}

QSize VEXDockTitle::minimumSizeHint() const
{
    QSize size(20, captionHeight);
    if (dock->features() & QDockWidget::DockWidgetVerticalTitleBar)
        size.transpose();
    return size;
}

QSize VEXDockTitle::sizeHint() const
{
    return minimumSizeHint();
}

bool VEXDockTitle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == titleLabel && event->type() == QEvent::MouseButtonDblClick) {
        emit dock->doubleClicked();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void VEXDockTitle::mousePressEvent(QMouseEvent *event)
{
    dock->setMoving(event->button() == Qt::LeftButton);
    QFrame::mousePressEvent(event);
}

void VEXDockTitle::mouseReleaseEvent(QMouseEvent *event)
{
    dock->setMoving(false);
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
    vex_async_call(this, [this]() { updateTitle(); });
}

VEXDock::VEXDock(QWidget *parent) : VEXWidgetCloseHookQt<QDockWidget>(parent)
{
    vex_add_css(this, {QStringLiteral("VEXDock")});
    title = new VEXDockTitle(this);
    setTitleBarWidget(title);
    setContextMenuPolicy(Qt::PreventContextMenu);

    content = new QFrame(this);
    content->setObjectName(QStringLiteral("content"));
    content->setFrameShadow(QFrame::Plain);
    content->setFrameShape(QFrame::StyledPanel);
    contentLayout = new QHBoxLayout(content);
    applyContentMargins();
    QDockWidget::setWidget(content);
    setCursor(Qt::ArrowCursor);

    connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        flushAll();
        if (floating) {
            vex_async_call(this, [this]() { lastFloatingGeometry = geometry(); });
        } else {
            setMoving(false);
        }
    });
    connect(&movingTimer, &QTimer::timeout, this, [this]() {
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
    clientWidget = widget;
    widget->setParent(content);
    contentLayout->addWidget(widget);
}

void VEXDock::flushAll()
{
    vex_flush_style(this);
    vex_flush_style(title);
    vex_flush_style(content);
}

void VEXDock::setMoving(bool value)
{
    if (value == moving)
        return;
    moving = value;
    flushAll();
    if (moving)
        movingTimer.start(100);
    else
        movingTimer.stop();
}

void VEXDock::applyContentMargins()
{
    contentLayout->setContentsMargins(contentMarginLeft, contentMarginTop, contentMarginRight, contentMarginBottom);
}

void VEXDock::setContentMarginLeft(int value)
{
    contentMarginLeft = value;
    applyContentMargins();
}
void VEXDock::setContentMarginTop(int value)
{
    contentMarginTop = value;
    applyContentMargins();
}
void VEXDock::setContentMarginRight(int value)
{
    contentMarginRight = value;
    applyContentMargins();
}
void VEXDock::setContentMarginBottom(int value)
{
    contentMarginBottom = value;
    applyContentMargins();
}

void VEXDock::delayReleaseState()
{
    if (!delayReleaseTimer) {
        delayReleaseTimer = std::make_shared<QTimer>();
        delayReleaseTimer->setSingleShot(true);
        delayReleaseTimer->setInterval(500);
        connect(delayReleaseTimer.get(), &QTimer::timeout, this, [this]() { releasePending = false; });
    }
    releasePending = true;
    delayReleaseTimer->start();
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
    if (event->type() == QEvent::Show && isWindow()) {
        VEXCustomMacWindow::removeMacTitleBar(this);
        vex_window_left_right_margin_fit(this);
        printChatGeometryLog(QStringLiteral("VEXDock after fit"));
    }
    if (event->type() == QEvent::MouseButtonRelease)
        setMoving(false);
    return QDockWidget::event(event);
}

void VEXDock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (isWindow() || moving) {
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
    if (testAttribute(Qt::WA_NativeWindow)) {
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
            setGeometry(QRect(geometry().topLeft(), event->oldSize()));
            logAdjust(event->oldSize(), event->size(), current->geometry());
            return;
        }
    }
    QDockWidget::resizeEvent(event);
}

void VEXDock::closeEvent(QCloseEvent *event)
{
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
