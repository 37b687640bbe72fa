/*
 * Gives top-level widgets their shared window behaviour: event handling, a native window
 * controller, a starting position and close hooks. init() creates the controller, and
 * toplevelView_event() then drives the view: on show it prepares the controller and, if a restore
 * is pending, applies the computed initial geometry once. Changes of window state, handle and
 * screen are passed to the view's virtual methods or its resize tracker. Three small watchers turn
 * show, hide and resize events of a widget into signals.
 */
#include "VEXToplevelView.h"

#include "VEXCustomMacWindow.h"
#include "vex-ui-modal.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>

VEXResizeTracker::VEXResizeTracker(QObject *parent) : QObject(parent) {}

void VEXResizeTracker::addWidget(QWidget *) {}

void VEXResizeTracker::removeWidget(QWidget *) {}

void VEXResizeTracker::checkEndResize() {}

// The watched widget is also the parent, so the watcher is destroyed with it and needs no other
// owner.
VEXShowWatcher::VEXShowWatcher(QWidget *watched) : QObject(watched)
{
    watched->installEventFilter(this);
}

bool VEXShowWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // Event filters run before the widget handles the event, so listeners are called before its
    // own showEvent().
    if (watched->isWidgetType() && event->type() == QEvent::Show)
        emit signalShow(static_cast<QWidget *>(watched));
    // The event is only observed; returning true would keep it from the widget.
    return false;
}

VEXHideWatcher::VEXHideWatcher(QWidget *watched) : QObject(watched)
{
    watched->installEventFilter(this);
}

bool VEXHideWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->isWidgetType() && event->type() == QEvent::Hide)
        emit signalHide(static_cast<QWidget *>(watched));
    return false;
}

VEXResizeWatcher::VEXResizeWatcher(QWidget *watched) : QObject(watched)
{
    watched->installEventFilter(this);
}

bool VEXResizeWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // The size reported is the new one carried by the event.
    if (watched->isWidgetType() && event->type() == QEvent::Resize)
        emit signalSizeChanged(static_cast<QResizeEvent *>(event)->size(), static_cast<QWidget *>(watched));
    return false;
}

VEXToplevelWidget::VEXToplevelWidget() = default;

VEXToplevelWidget::~VEXToplevelWidget()
{
    // The controller is created without a parent in init(), so it has to be deleted here.
    delete m_customMacWindow;
}

QList<QWidget *> VEXToplevelWidget::moveContentExcludeWidgetList()
{
    return {};
}

int VEXToplevelWidget::titleBarHeight() const
{
    return m_titleBarHeight;
}

void VEXToplevelWidget::initSize(const QSize &size)
{
    m_initSize = size;
}

void VEXToplevelWidget::windowStateChanged(QWindowStateChangeEvent *) {}

void VEXToplevelWidget::winIdChanged(WId) {}

bool VEXToplevelWidget::moveExcludeChild(QWidget *child) const
{
    return vex::ui::transparentForMouseEvents_moveExcludeChild(child);
}

void VEXToplevelWidget::onRestoreGeometry()
{
    const QRect geometry = vex::ui::toplevelView_initialGeometry(this);
    // An invalid rectangle means no initial size or no screen was available; the widget then keeps
    // its geometry.
    if (geometry.isValid())
        self()->setGeometry(geometry);
}

void VEXToplevelWidget::nativeResizeEvent(const QSize &, const QSize &) {}

// To be called once per view, and before titledView_construct(), which uses the controller created
// here. The minimize and maximize buttons start hidden and are switched on later by the view's
// flags.
void VEXToplevelWidget::init(QWidget *widget, CreateWinId createWinId)
{
    widget->setAttribute(Qt::WA_AlwaysShowToolTips);
    widget->setProperty("windows", false);
    m_customMacWindow = new VEXCustomMacWindow;
    m_customMacWindow->setCloseButtonHidden(false);
    m_customMacWindow->setMinButtonHidden(true);
    m_customMacWindow->setMaxButtonHidden(true);
    m_customMacWindow->setCornerRadius(false);
    // Asking for winId() makes Qt create the native window immediately instead of at first show.
    if (createWinId == CreateWinIdNow)
        widget->winId();
}

VEXResizeTracker *VEXToplevelWidget::resizeTracker() const
{
    // Created on first use and parented to the widget, which is why the destructor does not delete
    // it.
    if (!m_resizeTracker) {
        m_resizeTracker = new VEXResizeTracker(self());
        m_resizeTracker->addWidget(self());
    }
    return m_resizeTracker;
}

// Closing is allowed only if no checker objects. The first refusal ends the loop, so later
// checkers are not asked; empty functions are skipped, and with no checkers the answer is true.
bool VEXWidgetCloseHook::canCloseCheck() const
{
    for (const auto &checker : m_checkers) {
        if (checker && !checker())
            return false;
    }
    return true;
}

void VEXWidgetCloseHook::notifyClose() const
{
    for (const auto &listener : m_listeners) {
        if (listener)
            listener();
    }
}

namespace vex::ui {

void toplevelView_event(VEXToplevelWidget *view, QEvent *event)
{
    QWidget *widget = view->self();
    VEXCustomMacWindow *controller = view->customMacWindow();
    switch (event->type()) {
    case QEvent::Show:
        // The controller is attached to the window before the geometry is restored, because the
        // geometry calculation asks it about the title bar.
        if (controller) {
            controller->initWinId(widget);
            controller->setWidthResizeEnabled(widget, view->widthResizeEnabled());
            controller->setHeightResizeEnabled(widget, view->heightResizeEnabled());
        }
        if (view->restoreGeometryPending()) {
            // Cleared first, so that a further show event raised while the geometry is applied
            // does not start the restore again.
            view->setRestoreGeometryPending(false);
            view->onRestoreGeometry();
        }
        break;
    case QEvent::LayoutRequest:
    case QEvent::UpdateRequest:
        if (controller)
            controller->updateTrafficButtonUI();
        break;
    case QEvent::WindowStateChange:
        view->windowStateChanged(static_cast<QWindowStateChangeEvent *>(event));
        view->resizeTracker()->enableTracking();
        break;
    case QEvent::WinIdChange:
        // internalWinId() reads the present handle without creating one, unlike winId().
        if (!vex_is_main_window_closing())
            view->winIdChanged(widget->internalWinId());
        break;
    case QEvent::ScreenChangeInternal:
        view->resizeTracker()->disableTracking(true);
        break;
    default:
        break;
    }
}

bool toplevelView_nativeEvent(VEXToplevelWidget *, const QByteArray &, void *, qintptr *)
{
    // False tells Qt that the message was not handled, so normal processing goes on.
    return false;
}

QByteArray toplevelView_saveGeometry(const VEXToplevelWidget *view)
{
    return view->self()->QWidget::saveGeometry();
}

bool toplevelView_restoreGeometry(VEXToplevelWidget *view, const QByteArray &geometry)
{
    return view->self()->QWidget::restoreGeometry(geometry);
}

bool transparentForMouseEvents_nativeEvent(QWidget *, const QByteArray &, void *, qintptr *,
                                           const std::function<bool(QWidget *)> &)
{
    return false;
}

// Decides by class whether a child is left out of window moving. inherits() walks the meta-object
// chain, so a QPushButton matches through QAbstractButton. Just the child itself is tested: a
// plain label inside a scroll area does not match.
bool transparentForMouseEvents_moveExcludeChild(QWidget *child)
{
    if (!child)
        return false;
    static const char *const classes[] = {"QAbstractButton", "QLineEdit",   "QComboBox",     "QAbstractSpinBox",
                                          "QAbstractSlider", "QTextEdit",   "VEXCheckBox",   "VEXRadioButton",
                                          "QListView",       "QScrollArea", "QStackedWidget"};
    for (const char *name : classes) {
        if (child->inherits(name))
            return true;
    }
    return false;
}

// Computes where a window first appears: centred on its nearest top-level ancestor, or on the
// screen's available area if it has none. Returns an invalid rectangle when the initial size is
// below 1x1 or there is no screen.
QRect toplevelView_initialGeometry(const VEXToplevelWidget *view)
{
    const QSize initial = view->initialSize();
    if (initial.width() < 1 || initial.height() < 1)
        return {};
    QWidget *widget = view->self();

    QWidget *anchor = nullptr;
    for (QWidget *p = widget->parentWidget(); p; p = p->parentWidget()) {
        if (vex_is_toplevel_view(p)) {
            anchor = p;
            break;
        }
    }
    // The ancestor's screen is preferred, so a dialog opens on the same monitor as the window it
    // belongs to.
    QScreen *screen = anchor ? anchor->screen() : widget->screen();
    if (!screen)
        return {};
    const QRect A = screen->availableGeometry();

    // The minimum is applied first, then the maximum, then the screen, so the screen limit wins.
    // An initial width of 800 with a minimum of 900 on a 1920 wide area gives 900.
    const int w =
        std::min(std::min(std::max(initial.width(), widget->minimumWidth()), widget->maximumWidth()), A.width());
    const int h =
        std::min(std::min(std::max(initial.height(), widget->minimumHeight()), widget->maximumHeight()), A.height());

    const QRect R = anchor ? anchor->geometry() : A;
    // On a 1920x1080 area starting at 0,0 without an ancestor, a 900x600 window lands at x 510, y
    // 240.
    int x = R.left() + (R.width() - w) / 2;
    int y = R.top() + (R.height() - h) / 2;

    VEXCustomMacWindow *controller = view->customMacWindow();
    if (controller) {
        // If only one of the two windows has a native title bar, the position shifts by half its
        // height so the windows look centred with their bars included. With y 240 and a height of
        // 28, a window with a bar moves to 254 and one without to 226. If both or neither have
        // one, y stays.
        const bool t = controller->hasTitleBar(widget);
        const float H = controller->getTitlebarHeight(widget);
        const bool anchorHasTitleBar = anchor && controller->hasTitleBar(anchor);
        if (anchorHasTitleBar && !t)
            y = static_cast<int>(y - H * 0.5f);
        else if (t && !anchorHasTitleBar)
            y = static_cast<int>(y + H * 0.5f);
    }

    // An ancestor near a screen edge can push the centred window outside. With A.right() at 1919,
    // a 600 wide window at x 1500 is moved to 1319.
    x = std::max(x, A.left());
    y = std::max(y, A.top());
    if (x + w > A.right())
        x = A.right() - w;
    if (y + h > A.bottom())
        y = A.bottom() - h;
    return QRect(x, y, w, h);
}

} // namespace vex::ui
