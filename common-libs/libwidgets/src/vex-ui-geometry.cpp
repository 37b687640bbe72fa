/*
 * Holds geometry helpers that keep windows on the screens and centre one widget on another, and
 * converts button values between QMessageBox and QDialogButtonBox. The conversions share one bit
 * mask and work on the raw numbers.
 */
#include "vex-ui-geometry.h"

#include "VEXCustomMacWindow.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <climits>

bool vex_is_visible_in_some_screen(const QRect &rect)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        // Sharing a single pixel with a screen's available area is enough.
        if (rect.intersects(screen->availableGeometry()))
            return true;
    }
    return false;
}

// Works on the normal geometry, which for a maximized window is the one it will be restored to.
// Only the outermost edges of all screens together count, and the vertical position is kept.
void vex_window_left_right_margin_fit(QWidget *window)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (!window || screens.isEmpty())
        return;
    const QRect normal = window->normalGeometry();
    int maxRight = INT_MIN;
    int minLeft = INT_MAX;
    for (QScreen *screen : screens) {
        const QRect available = screen->availableGeometry();
        maxRight = std::max(maxRight, available.right());
        minLeft = std::min(minLeft, available.left());
    }
    // One pixel past the right edge already moves the window, while on the left it must lie wholly
    // outside. With maxRight 1919 and a width of 800 the new x is 1119.
    if (normal.right() > maxRight) {
        window->move(maxRight - normal.width(), normal.top());
        window->repaint();
    }
    if (normal.left() + window->width() < minLeft) {
        window->move(minLeft, normal.top());
        window->repaint();
    }
}

void vex_aligin_to_widget_center(QWidget *widget, const QWidget *target)
{
    if (!widget || !target)
        return;
    const QRect t = target->geometry();
    const QRect w = widget->geometry();
    int y = t.top() + (t.height() - w.height()) / 2;
    const int x = t.left() + (t.width() - w.width()) / 2;
    const int titleBar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const bool targetFramed = !target->windowFlags().testFlag(Qt::FramelessWindowHint);
    const bool widgetFramed = !widget->windowFlags().testFlag(Qt::FramelessWindowHint);
    // A real half of the title bar, the result truncated toward zero.
    if (targetFramed && !widgetFramed)
        y = static_cast<int>(y - titleBar / 2.0);
    else if (!targetFramed && widgetFramed)
        y = static_cast<int>(y + titleBar / 2.0);
    widget->setGeometry(x, y, w.width(), w.height());
}

void vex_scroll_area_clips_to_bounds(QWidget *widget, bool clips)
{
    VEXCustomMacWindow::clipsToBounds(widget, clips);
}

namespace {

// Covers bits 10 to 27, where Qt gives the standard buttons the same values in both enums.
// Modifier flags such as QMessageBox::Default lie below and are cut off.
constexpr quint32 k_standardMask = 0x0FFFFC00;

bool isStandard(quint32 value)
{
    // The last test passes only a single bit: Ok (0x400) is accepted, while Ok|Yes (0x4400) is not
    // and ends up as NoButton.
    return value != 0 && (value & k_standardMask) == value && (value & (value - 1)) == 0;
}

} // namespace

QDialogButtonBox::StandardButton vex_to_standard_button(QMessageBox::StandardButton button)
{
    const quint32 value = quint32(button);
    return isStandard(value) ? QDialogButtonBox::StandardButton(value) : QDialogButtonBox::NoButton;
}

QMessageBox::StandardButton vex_to_standard_button(QDialogButtonBox::StandardButton button)
{
    const quint32 value = quint32(button);
    return isStandard(value) ? QMessageBox::StandardButton(value) : QMessageBox::NoButton;
}

QFlags<QDialogButtonBox::StandardButton> vex_to_standard_buttons(QFlags<QMessageBox::StandardButton> buttons)
{
    // Combinations are allowed here, so bits outside the mask are dropped instead of rejecting the
    // whole value.
    return QFlags<QDialogButtonBox::StandardButton>::fromInt(int(buttons.toInt() & k_standardMask));
}

QFlags<QMessageBox::StandardButton> vex_to_standard_buttons(QFlags<QDialogButtonBox::StandardButton> buttons)
{
    return QFlags<QMessageBox::StandardButton>::fromInt(int(buttons.toInt() & k_standardMask));
}
