/*
 * Provides the window features of a macOS-style shell through plain Qt calls: dark palette,
 * title-bar buttons, rounded corners, child windows that follow their parent, and hiding of the
 * whole application. The button setters store their state and apply it to the widget given to
 * initWinId, so they may also be called before it. Masks and window following live in small helper
 * objects that are children of the widget concerned and are found again by name. The Cocoa
 * functions forward to this controller or do nothing, and the last part wakes an already running
 * instance.
 */
#include "VEXCustomMacWindow.h"

#include "VEXToplevelView.h"
#include "widgets-log.h"

#include <QApplication>
#include <QEvent>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPainterPath>
#include <QPalette>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include <unistd.h>

#include <vex-single-instance.h>

namespace {

// Slot positions of the close, minimise and zoom buttons (the standard ones of a titled window).
constexpr double k_buttonSlots[3] = {7.0, 27.0, 47.0};

// Shared by the whole process, so every controller sees the same hidden state.
bool g_applicationHidden = false;
// Guarded pointers, because a window may be destroyed while the application is hidden.
QList<QPointer<QWidget>> g_hiddenWindows;

} // namespace

QPalette VEXCustomMacWindow::darkPalette()
{
    QPalette p;
    const QColor window(0x27, 0x27, 0x27);
    const QColor base(0x1e, 0x1e, 0x1f);
    const QColor text(0xff, 0xff, 0xff);
    const QColor disabled(0x66, 0x66, 0x66);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, QColor(0x11, 0x11, 0x11));
    p.setColor(QPalette::ToolTipText, QColor(0xba, 0xba, 0xba));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, QColor(0x41, 0x4c, 0xe8));
    p.setColor(QPalette::HighlightedText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    // This has to follow the calls above: setColor without a group writes all groups and would
    // overwrite the disabled colours.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

// Binds the controller to its widget and applies what was configured so far. Until then
// updateTrafficButtonUI returns without doing anything.
void VEXCustomMacWindow::initWinId(QWidget *widget)
{
    m_widget = widget;
    // The dark appearance belongs to the whole application. Its roles go onto the application's palette,
    // so roles set before (the link colours) stay; an unchanged palette is not set again.
    if (qApp) {
        QPalette palette = QApplication::palette();
        const QPalette dark = darkPalette();
        for (int group = 0; group < QPalette::NColorGroups; ++group) {
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto g = QPalette::ColorGroup(group);
                const auto r = QPalette::ColorRole(role);
                // Only brushes that the dark palette sets itself are copied; the others would
                // replace existing roles with defaults.
                if (dark.isBrushSet(g, r))
                    palette.setBrush(g, r, dark.brush(g, r));
            }
        }
        if (palette != QApplication::palette())
            QApplication::setPalette(palette);
    }
    if (m_cornerRadius)
        setWindowCornerRadius(widget);
    updateTrafficButtonUI();
}

// True when a visible button stands to the right of a hidden one, so that the remaining buttons
// have to move left to close the gap. Hiding only the last button leaves no gap and gives false.
bool VEXCustomMacWindow::needsTrafficButtonReplace() const
{
    if (m_closeButtonHidden)
        return !m_minButtonHidden || !m_maxButtonHidden;
    return m_minButtonHidden && !m_maxButtonHidden;
}

// Returns one entry each for close, minimise and zoom, in that order, with no value for a hidden
// button. With only close hidden the result is none, 7, 27; with only minimise hidden it is 7,
// none, 27.
QList<std::optional<double>> VEXCustomMacWindow::trafficButtonPositions() const
{
    const bool hidden[3] = {m_closeButtonHidden, m_minButtonHidden, m_maxButtonHidden};
    QList<std::optional<double>> result;
    const bool replace = needsTrafficButtonReplace();
    int next = 0;
    for (int i = 0; i < 3; ++i) {
        if (hidden[i]) {
            result.append(std::nullopt);
            continue;
        }
        result.append(replace ? k_buttonSlots[next++] : k_buttonSlots[i]);
    }
    return result;
}

// A button needs to be both visible and enabled to get its hint, so in the window flags a disabled
// button looks the same as a hidden one. CustomizeWindowHint makes Qt use exactly the hints given.
Qt::WindowFlags VEXCustomMacWindow::buttonHints() const
{
    Qt::WindowFlags hints = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (!m_closeButtonHidden && m_buttonEnabled[CloseButton])
        hints |= Qt::WindowCloseButtonHint;
    if (!m_minButtonHidden && m_buttonEnabled[MinButton])
        hints |= Qt::WindowMinimizeButtonHint;
    if (!m_maxButtonHidden && m_buttonEnabled[MaxButton])
        hints |= Qt::WindowMaximizeButtonHint;
    return hints;
}

void VEXCustomMacWindow::updateTrafficButtonUI()
{
    QWidget *w = m_widget;
    // A frameless window has no title bar to put buttons on, and a child widget has no window
    // flags of its own to change.
    if (!w || !w->isWindow() || w->windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    constexpr Qt::WindowFlags buttonFlags = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                            Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    const Qt::WindowFlags flags = w->windowFlags();
    // Clears just the button-related bits, so the window type and flags such as stay-on-top
    // survive.
    const Qt::WindowFlags wanted = (flags & ~buttonFlags) | buttonHints();
    if (wanted == flags)
        return;
    // The window takes the new hints in place; setWindowFlags would hide a shown one.
    w->overrideWindowFlags(wanted);
    // overrideWindowFlags changes only the widget's record, so an existing native window has to be
    // told separately.
    if (QWindow *handle = w->windowHandle())
        handle->setFlags(wanted);
}

void VEXCustomMacWindow::setButtonEnabled(Button button, bool enabled)
{
    m_buttonEnabled[button] = enabled;
    updateTrafficButtonUI();
}

void VEXCustomMacWindow::setCloseButtonHidden(bool hidden)
{
    m_closeButtonHidden = hidden;
    updateTrafficButtonUI();
}

void VEXCustomMacWindow::setMinButtonHidden(bool hidden)
{
    m_minButtonHidden = hidden;
    updateTrafficButtonUI();
}

void VEXCustomMacWindow::setMaxButtonHidden(bool hidden)
{
    m_maxButtonHidden = hidden;
    updateTrafficButtonUI();
}

void VEXCustomMacWindow::setWidthResizeEnabled(QWidget *w, bool enabled)
{
    if (!w || enabled)
        return;
    // Equal minimum and maximum pin the width at its present value, so the widget should have its
    // intended size before this call.
    const int width = w->width();
    w->setMinimumWidth(width);
    w->setMaximumWidth(width);
}

void VEXCustomMacWindow::setHeightResizeEnabled(QWidget *w, bool enabled)
{
    if (!w || enabled)
        return;
    // Pins the height in the same way as the width above.
    const int height = w->height();
    w->setMinimumHeight(height);
    w->setMaximumHeight(height);
}

// Needs a native window, so a widget that has not been created yet counts as having no title bar.
bool VEXCustomMacWindow::hasTitleBar(QWidget *w) const
{
    if (!w || !w->isWindow() || !w->windowHandle())
        return false;
    const Qt::WindowFlags flags = w->windowFlags();
    if (flags.testFlag(Qt::FramelessWindowHint))
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen;
}

// The widget plays no part: every window gets the same default height.
float VEXCustomMacWindow::getTitlebarHeight(QWidget *) const
{
    return WAYView::defaultTitleBarHeight();
}

namespace {

// Keeps a widget's mask on its current size: rounded corners, or its plain bounds.
class MaskKeeper : public QObject
{
public:
    // The widget owns the keeper as its child, so the two go together. The mask is set at once and
    // again after each resize.
    MaskKeeper(QWidget *widget, int radius) : QObject(widget), m_widget(widget), radius(radius)
    {
        setObjectName(QStringLiteral("vexMaskKeeper"));
        widget->installEventFilter(this);
        apply();
    }

    // Found by its name: without its own meta-object a typed search would take any child.
    static MaskKeeper *of(QWidget *widget)
    {
        // The cast relies on no other direct child using this name. The search stays at direct
        // children so that a keeper of a nested widget is not taken by mistake.
        return static_cast<MaskKeeper *>(
            widget->findChild<QObject *>(QStringLiteral("vexMaskKeeper"), Qt::FindDirectChildrenOnly));
    }

    void apply()
    {
        const QRect bounds = m_widget->rect();
        // A radius of 0 or less stands for a plain clip to the bounds.
        if (radius <= 0) {
            m_widget->setMask(QRegion(bounds));
            return;
        }
        QPainterPath path;
        path.addRoundedRect(QRectF(bounds), radius, radius);
        m_widget->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Resize)
            apply();
        // The keeper only watches; the widget still gets its resize event.
        return false;
    }

    QWidget *m_widget;
    int radius;
};

} // namespace

void VEXCustomMacWindow::setWindowCornerRadius(QWidget *w)
{
    if (!w)
        return;
    // One keeper per widget: an existing one is switched to the corner radius, which also turns a
    // plain clip into a rounded one.
    if (MaskKeeper *keeper = MaskKeeper::of(w)) {
        keeper->radius = k_cornerRadius;
        keeper->apply();
        return;
    }
    new MaskKeeper(w, k_cornerRadius);
}

// Hides by minimising the windows and remembers which ones it touched. Repeating the same state
// does nothing, so the list is not lost by a second hide.
void VEXCustomMacWindow::setApplicationHidden(bool hidden)
{
    if (hidden == g_applicationHidden)
        return;
    g_applicationHidden = hidden;
    if (hidden) {
        g_hiddenWindows.clear();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // Windows that were already minimised or invisible are left out, so they stay that way
            // when the application returns.
            if (w->isVisible() && !w->isMinimized()) {
                g_hiddenWindows.append(w);
                w->showMinimized();
            }
        }
    } else {
        for (const QPointer<QWidget> &w : std::as_const(g_hiddenWindows)) {
            if (w)
                w->showNormal();
        }
        g_hiddenWindows.clear();
    }
}

bool VEXCustomMacWindow::isApplicationHidden()
{
    return g_applicationHidden;
}

void VEXCustomMacWindow::removeMacTitleBar(QWidget *w)
{
    if (!w || !w->isWindow() || w->windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    // Changing the flag hides a shown window, so its visibility is read first and restored
    // afterwards.
    const bool visible = w->isVisible();
    w->setWindowFlag(Qt::FramelessWindowHint, true);
    if (visible)
        w->show();
}

// Takes an index into the application's screen list; a negative or too large one leaves the window
// as it is.
void VEXCustomMacWindow::moveToFullScreen(QWidget *w, int screen)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (!w || screen < 0 || screen >= screens.size())
        return;
    // Leaves full screen first, so that the new geometry takes effect and the window enters full
    // screen again on the target.
    if (w->isFullScreen())
        w->showNormal();
    QScreen *target = screens.at(screen);
    if (QWindow *handle = w->windowHandle())
        handle->setScreen(target);
    w->setGeometry(target->availableGeometry());
    w->showFullScreen();
}

namespace {

// A child window moves with its parent window: X keeps a transient window where it is, so
// each move of the parent's window moves the child by the same distance.
class ChildWindowFollower : public QObject
{
public:
    // Takes the parent's present position as the starting point, so only later moves count. The
    // child owns the follower.
    ChildWindowFollower(QWidget *child, QWidget *parentWindow)
        : QObject(child), m_child(child), m_parent(parentWindow), m_last(parentWindow->pos())
    {
        setObjectName(QStringLiteral("vexChildWindowFollower"));
        parentWindow->installEventFilter(this);
    }
    ~ChildWindowFollower() override
    {
        if (m_parent)
            m_parent->removeEventFilter(this);
    }

    // Found by its name: without its own meta-object a typed search would take any child.
    static ChildWindowFollower *of(QWidget *child)
    {
        return static_cast<ChildWindowFollower *>(
            child->findChild<QObject *>(QStringLiteral("vexChildWindowFollower"), Qt::FindDirectChildrenOnly));
    }

    // Gives null once the parent window has been destroyed.
    QWidget *parentWindow() const { return m_parent; }
    void restart() { m_last = m_parent ? m_parent->pos() : QPoint(); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_parent && event->type() == QEvent::Move && m_child) {
            const QPoint now = m_parent->pos();
            const QPoint delta = now - m_last;
            // The position is updated before the child is checked, so a move the child does not
            // follow is not added to the next one. A parent going from (100, 100) to (130, 90)
            // shifts a child at (200, 200) to (230, 190).
            m_last = now;
            if (!delta.isNull() && m_child->isWindow())
                m_child->move(m_child->pos() + delta);
        }
        return false;
    }

private:
    QPointer<QWidget> m_child;
    QPointer<QWidget> m_parent;
    QPoint m_last;
};

} // namespace

// Ties a window to its parent's window for stacking and moving. Both need a native window already,
// otherwise nothing happens.
void VEXCustomMacWindow::addCurrentWindowToParentWindow(QWidget *w)
{
    if (!w || !w->parentWidget())
        return;
    QWidget *parentWindow = w->parentWidget()->window();
    QWindow *own = w->windowHandle();
    QWindow *parent = parentWindow->windowHandle();
    if (!own || !parent || own == parent)
        return;
    own->setTransientParent(parent);
    ChildWindowFollower *follower = ChildWindowFollower::of(w);
    // A follower watches one parent for its whole life, so a new parent needs a new follower.
    // Keeping the old one would let the child move with both windows.
    if (follower && follower->parentWindow() != parentWindow) {
        delete follower;
        follower = nullptr;
    }
    if (follower)
        follower->restart();
    else
        new ChildWindowFollower(w, parentWindow);
    w->raise();
}

void VEXCustomMacWindow::removeCurrentWindowFromParentWindow(QWidget *w)
{
    if (!w)
        return;
    // Deleting the follower also ends its watch on the parent; with no follower this does nothing.
    delete ChildWindowFollower::of(w);
    if (QWindow *own = w->windowHandle())
        own->setTransientParent(nullptr);
}

void VEXCustomMacWindow::clipsToBounds(QWidget *w, bool clips)
{
    if (!w)
        return;
    // An existing keeper, rounded or plain, already clips to the bounds, so switching clipping on
    // needs a new one only if there is none.
    MaskKeeper *keeper = MaskKeeper::of(w);
    if (clips) {
        if (!keeper)
            new MaskKeeper(w, 0);
        return;
    }
    // Rounded corners stay; a plain clip goes.
    if (keeper && keeper->radius <= 0) {
        delete keeper;
        // The mask outlives its keeper and would stay fixed at the last size, so it has to be
        // cleared too.
        w->clearMask();
    }
}

// Gives the widget's own native window, which is null for an ordinary child widget; getMacWindow
// goes through the top-level window instead.
QWindow *Cocoa::getMacView(QWidget *widget)
{
    return widget ? widget->windowHandle() : nullptr;
}

QWindow *Cocoa::getMacWindow(QWidget *widget)
{
    return widget ? widget->window()->windowHandle() : nullptr;
}

void Cocoa::setWindowButtonHidden(QWidget *widget, bool hidden, NSWindowButton button)
{
    // Only windows of the toplevel type carry a controller; for others the call has no effect.
    auto *view = widget ? dynamic_cast<VEXToplevelWidget *>(widget->window()) : nullptr;
    VEXCustomMacWindow *controller = view ? view->customMacWindow() : nullptr;
    if (!controller)
        return;
    switch (button) {
    case NSWindowCloseButton:
        controller->setCloseButtonHidden(hidden);
        break;
    case NSWindowMiniaturizeButton:
        controller->setMinButtonHidden(hidden);
        break;
    case NSWindowZoomButton:
        controller->setMaxButtonHidden(hidden);
        break;
    }
}

void Cocoa::setWindowButtonEnabled(QWidget *widget, bool enabled, NSWindowButton button)
{
    auto *view = widget ? dynamic_cast<VEXToplevelWidget *>(widget->window()) : nullptr;
    // The cast requires both enums to number the three buttons alike, so neither can be reordered
    // alone.
    if (VEXCustomMacWindow *controller = view ? view->customMacWindow() : nullptr)
        controller->setButtonEnabled(VEXCustomMacWindow::Button(button), enabled);
}

void Cocoa::setTitleAccessoryViewHidden(QWidget *, bool) {}

// There are no separate button objects to hand out, so callers have to accept null.
QObject *Cocoa::getWindowButton(QWidget *, NSWindowButton)
{
    return nullptr;
}

void *Cocoa::layoutConstraintSimilarTo(void *, void *)
{
    return nullptr;
}

namespace vex::mac {

// The running studio is the primary holder of the utility library's single-instance
// channel (the start-up code claims it); an "activate" request over it wakes it.

namespace {

// Kept outside the connection, so a later callback can replace an earlier one without connecting
// again.
void (*g_activeCallback)() = nullptr;

} // namespace

// Gives the socket path of the single-instance channel, or an empty string while no program name
// is set.
QString vexilActiveSignalName()
{
    VEXSingleInstance *single = VEXSingleInstance::instance();
    return single->programName().isEmpty() ? QString() : VEXSingleInstance::socketPath(single->programName());
}

// Stores the callback on every call but connects once. Before the application object exists
// nothing is marked as connected, so a later call can still do it. Passing null switches the
// reaction off.
void notifyVexilActiveSignal(void (*callback)())
{
    static bool connected = false;
    g_activeCallback = callback;
    if (connected || !qApp)
        return;
    connected = true;
    QObject::connect(
        VEXSingleInstance::instance(), &VEXSingleInstance::activationRequested, qApp,
        []() {
            if (void (*callback)() = g_activeCallback)
                callback();
        },
        Qt::QueuedConnection);
}

// Returns what the single-instance helper reports for its request to the other instance.
bool sendVexilActiveSignal()
{
    VEXW_INFO("main/main-frame", "Vexil send notification to wake up already running applicaiton");
    return VEXSingleInstance::instance()->activateOtherInstance();
}

} // namespace vex::mac
