#pragma once

// The native-window controller of a product top-level view. On Linux the
// window manager draws the frame: the title-bar buttons are the window's button
// hints (hidden or disabled ones are left out), the dark appearance is a dark
// palette, rounded corners and clipping are window masks, child windows use a
// transient parent, full screen goes through the screen. Moving the buttons has
// no meaning here; their slots are still computed from the flags.

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class VEXCustomMacWindow
{
public:
    enum Button { CloseButton = 0, MinButton = 1, MaxButton = 2 };

    VEXCustomMacWindow() = default;

    void initWinId(QWidget *widget);
    void updateTrafficButtonUI();

    void setCloseButtonHidden(bool hidden);
    void setMinButtonHidden(bool hidden);
    void setMaxButtonHidden(bool hidden);
    bool getCloseButtonHidden() const { return m_closeButtonHidden; }
    bool getMinButtonHidden() const { return m_minButtonHidden; }
    bool getMaxButtonHidden() const { return m_maxButtonHidden; }
    void setCornerRadius(bool radius) { m_cornerRadius = radius; }
    bool getCornerRadius() const { return m_cornerRadius; }
    // A disabled button is not offered by the window manager.
    void setButtonEnabled(Button button, bool enabled);
    bool isButtonEnabled(Button button) const { return m_buttonEnabled[button]; }
    // The title-bar button hints that the flags ask for.
    Qt::WindowFlags buttonHints() const;

    void setWidthResizeEnabled(QWidget *w, bool enabled);
    void setHeightResizeEnabled(QWidget *w, bool enabled);
    bool hasTitleBar(QWidget *w) const;
    float getTitlebarHeight(QWidget *w) const;

    QWidget *widget() const { return m_widget; }

    // Where the visible title-bar buttons sit (x of their slot, close/min/max order);
    // empty for a hidden button. Hidden buttons leave no gap.
    QList<std::optional<double>> trafficButtonPositions() const;
    // Whether the visible buttons must be moved to close the gaps.
    bool needsTrafficButtonReplace() const;

    static void setWindowCornerRadius(QWidget *w);
    static void setApplicationHidden(bool hidden);
    static bool isApplicationHidden();
    static void removeMacTitleBar(QWidget *w);
    static void moveToFullScreen(QWidget *w, int screen);
    static void addCurrentWindowToParentWindow(QWidget *w);
    static void removeCurrentWindowFromParentWindow(QWidget *w);
    static void clipsToBounds(QWidget *w, bool clips);
    // The corner radius of a rounded window, in pixels.
    static constexpr int k_cornerRadius = 10;

    // The dark palette applied to the application.
    static QPalette darkPalette();

private:
    QPointer<QWidget> m_widget;
    bool m_closeButtonHidden = false;
    bool m_minButtonHidden = true;
    bool m_maxButtonHidden = true;
    bool m_cornerRadius = false;
    bool m_buttonEnabled[3] = {true, true, true};
};

class QWindow;

// Lookups from a widget to its window-system objects. Here the native view and
// window are the widget's QWindow; the title-bar buttons are the window manager's,
// so their operations reach the product view's stored button flags.
class Cocoa
{
public:
    enum NSWindowButton { NSWindowCloseButton = 0, NSWindowMiniaturizeButton = 1, NSWindowZoomButton = 2 };

    static QWindow *getMacView(QWidget *widget);
    static QWindow *getMacWindow(QWidget *widget);
    // The window manager draws the standard buttons: there is no button object, always null.
    static QObject *getWindowButton(QWidget *widget, NSWindowButton button);
    static void setWindowButtonHidden(QWidget *widget, bool hidden, NSWindowButton button);
    static void setWindowButtonEnabled(QWidget *widget, bool enabled, NSWindowButton button);
    static void setTitleAccessoryViewHidden(QWidget *widget, bool hidden);
    // No native layout constraints here: always null.
    static void *layoutConstraintSimilarTo(void *view, void *constraint);
};

// The standard title-bar height of a titled window.
class WAYView
{
public:
    static float defaultTitleBarHeight() { return 28.0f; }
};

namespace vex::mac {

// The running studio listens for a second start; the callback runs on the main thread.
void notifyVexilActiveSignal(void (*callback)());
// A second start wakes the running studio; false when none listens.
bool sendVexilActiveSignal();
// The per-user name of the wake-up channel.
QString vexilActiveSignalName();

} // namespace vex::mac

VEX_WIDGETS_END_EXPORTS
