#pragma once
// The one window per developer tool (main thread): created on first use with
// the main view as the proposed parent, kept for the rest of the run, and only
// hidden by its title-bar close button.
#include <VEXDialogView.h>
#include <vex-ui-modal.h>

#include <QCloseEvent>
#include <QPointer>
#include <QShowEvent>

#include <utility>

// What the title-bar close button does to a tool window.
enum class VEXCloseWay : int {
    Hide = 0,  // the window is hidden and keeps its state
    Close = 1, // the dialog closes as usual
};

// Creates the object with new; a QPointer argument is passed on as the widget
// it guards (null once that widget is gone).
template <typename T, typename... Args> T *vex_new(Args &&...args)
{
    return new T(std::forward<Args>(args)...);
}

template <typename Tool, VEXCloseWay Way> class VEXToolView : public VEXDialogView
{
public:
    using VEXDialogView::VEXDialogView;

    // The tool's window, created on the first call; null once it was destroyed,
    // as it is never created twice.
    static QPointer<Tool> instance()
    {
        static QPointer<Tool> s_window = [] {
            const QPointer<QWidget> mainView = vex_get_main_view();
            return QPointer<Tool>(vex_new<Tool>(mainView.data()));
        }();
        return s_window;
    }

    bool closeButtonHook() override
    {
        if (Way != VEXCloseWay::Hide)
            return VEXDialogView::closeButtonHook();
        hide();
        return false;
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        VEXDialogView::showEvent(event);
        disableWinSystemBorder();
    }

    // Here the window manager draws the close button: its press arrives as a
    // close event, which goes through the same hook.
    void closeEvent(QCloseEvent *event) override
    {
        if (!closeButtonHook()) {
            event->ignore();
            return;
        }
        VEXDialogView::closeEvent(event);
    }
};
