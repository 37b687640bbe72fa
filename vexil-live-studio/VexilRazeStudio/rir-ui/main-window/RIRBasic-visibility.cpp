// Showing and hiding the main frame with its dialogs, floating docks and
// preview; hiding into the tray on minimise; always on top, full screen,
// quit; the dialog registry the hiding uses.
#include "RIRBasic.h"
#include "RIRBasicProjectors.h"
#include "RIRBasicTray.h"
#include "main-window-constants.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <VEXAlertView.h>
#include <VEXCustomMacWindow.h>
#include <VEXToplevelView.h>
#include <platform.h>

#include <liblog.h>
#include <vex-async.h>

#include <rir/rir-display.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace {

// Finds a window by the exact name of its class, so its header isn't needed here. A subclass
// reports its own name and is not found; the first match wins.
QWidget *topLevelOfClass(const char *className)
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (qstrcmp(widget->metaObject()->className(), className) == 0)
            return widget;
    return nullptr;
}

// A dynamic property that was never set gives an invalid QVariant, which is read as false.
bool frameFlag(const QWidget *frame, const char *property)
{
    const QVariant value = frame->property(property);
    return value.isValid() ? value.toBool() : false;
}

// The frame may note its state in a property of its own instead of Qt's window state, so either
// one counts.
bool frameMaximised(const QWidget *frame)
{
    return frameFlag(frame, "maxState") || frame->isMaximized();
}

bool frameFullScreen(const QWidget *frame)
{
    return frameFlag(frame, "fullScreenState") || frame->isFullScreen();
}

// Clears only the minimised bit, so a window that was maximised before it was minimised comes back
// maximised and not at its normal size.
void restoreFromMinimised(QWidget *frame)
{
    frame->setWindowState((frame->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    bringWindowToTop(frame);
}

} // namespace

// The top-level window around this widget, or this widget itself when it has no parent.
QWidget *RIRBasic::MainFrame() const
{
    return const_cast<RIRBasic *>(this)->window();
}

// Stops the rendering as well as swapping the widgets, so a hidden preview costs no drawing. The
// display handle can still be null, and then only the widgets change.
void RIRBasic::SwitchPreviewDisplay(bool enable)
{
    if (rir_display_t *display = ui->preview->GetDisplayHandle())
        rir_display_set_enabled(display, enable);
    ui->previewDisabledWidget->setVisible(!enable);
    ui->previewContainer->setVisible(enable);
}

// Rebuilds the lists that SetShowing and ToggleShowHide work with. They are a snapshot: a dialog
// opened later isn't in them until the next call.
void RIRBasic::EnumDialogs()
{
    visDialogs.clear();
    modalDialogs.clear();
    visMsgBoxes.clear();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Alerts are sorted out before the QDialog test, so that none of them lands in the dialog
        // lists that get hidden and shown again.
        if (auto *alert = qobject_cast<VEXAlertView *>(widget)) {
            if (alert->isVisible())
                visMsgBoxes.append(alert);
            continue;
        }
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (!dialog || !dialog->isVisible())
            continue;
        visDialogs.append(dialog);
        // A modal dialog is in both lists: one lets ToggleShowHide refuse to hide, the other is
        // used for hiding and showing.
        if (dialog->windowModality() != Qt::NonModal)
            modalDialogs.append(dialog);
    }
    launchWizardView.clear();
    if (QWidget *wizard = topLevelOfClass("VEXLaunchWizardView"); wizard && wizard->isVisible())
        launchWizardView = wizard;
}

void RIRBasic::CloseDialogs()
{
    // The statistics live in a dock of the main window here: there is no window of them to close.
    if (QWidget *frame = MainFrame())
        for (QDialog *dialog : frame->findChildren<QDialog *>())
            dialog->close();
    projectors->CloseAll();
    if (remuxWindow)
        remuxWindow->close();
}

// Shows or hides the frame together with the dialogs from the last EnumDialogs call, the wizard,
// the floating docks and, if withPreview is set, the preview. It doesn't refresh the dialog list
// itself.
void RIRBasic::SetShowing(bool showing, bool withPreview)
{
    QWidget *frame = MainFrame();
    if (!frame)
        return;
    // The delayed calls below run 250 ms later, when the frame may be gone; the guard is null
    // then.
    const QPointer<QWidget> guard(frame);

    if (showing) {
        // A window that is already visible is only brought forward. Nothing is shown again, and
        // the tray text and the preview stay as they are.
        if (frame->isVisible()) {
            VEX_LOG_INFO(MAIN_FRAME_MODULE, "activate main window");
            frame->raise();
            frame->activateWindow();
            raiseFloatingDocks(frame);
            if (frame->isMinimized())
                restoreFromMinimised(frame);
            // A box the window opened (the settings, a question) stays over it: raised alone, the
            // window covered the box that still waits for its answer.
            if (QWidget *box = QApplication::activeModalWidget(); box && box != frame && box->isVisible()) {
                box->raise();
                box->activateWindow();
            }
            return;
        }
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "show and activate main window");
        tray->SetText(RIRBasicTray::ShowHide, QTStr("Basic.SystemTray.Hide"));
        QTimer::singleShot(250, frame, [guard] {
            if (!guard)
                return;
            VEX_LOG_INFO(MAIN_FRAME_MODULE, "show main view");
            guard->show();
        });
        if (previewEnabled && withPreview)
            SwitchPreviewDisplay(true);
        frame->setVisible(true);
        EnableOSXDockIcon(true);
        setDocksVisible(true);
        if (frameFullScreen(frame)) {
            // indexOf gives -1 when the frame's screen isn't in the list any more, for instance
            // after a monitor was unplugged; the first screen is used then.
            int index = QGuiApplication::screens().indexOf(frame->screen());
            if (index < 0)
                index = 0;
            VEXCustomMacWindow::moveToFullScreen(this, index);
        }
        frame->raise();
        frame->activateWindow();
        raiseFloatingDocks(frame);
        for (qsizetype i = 0; i < visDialogs.size(); ++i) {
            QDialog *dialog = visDialogs[i];
            // The list holds guarded pointers, so a dialog deleted while the window was hidden
            // reads as null.
            if (!dialog)
                continue;
            if (i < visDlgPositions.size())
                dialog->move(visDlgPositions[i]);
            dialog->show();
        }
        if (launchWizardView)
            launchWizardView->show();
        if (sysTrayMinimizeToTray() || frame->isMinimized())
            restoreFromMinimised(frame);
        return;
    }

    // Hiding twice is harmless: the saved geometry and the tray text are not touched a second
    // time.
    if (!frame->isVisible())
        return;
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "hide main window");
    // Only the normal size is stored. Saving a maximised or full screen frame would lose the size
    // to which the user expects it to return.
    if (!frameMaximised(frame) && !frameFullScreen(frame)) {
        const auto *toplevel = dynamic_cast<const VEXToplevelWidget *>(frame);
        const QByteArray geometry = toplevel ? vex::ui::toplevelView_saveGeometry(toplevel) : frame->saveGeometry();
        // The geometry is binary and may contain zero bytes, so it goes into the text config as
        // Base64.
        if (config_t *global = GetGlobalConfig())
            config_set_string(global, config::kSectionBasicWindow, config::kGeometry, geometry.toBase64().constData());
    }
    visDlgPositions.clear();
    for (const QPointer<QDialog> &dialog : visDialogs) {
        if (!dialog)
            continue;
        visDlgPositions.append(dialog->pos());
        dialog->hide();
    }
    if (launchWizardView)
        launchWizardView->hide();
    tray->SetText(RIRBasicTray::ShowHide, QTStr("Basic.SystemTray.Show"));
    QTimer::singleShot(250, frame, [guard] {
        if (!guard)
            return;
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "hide main view");
        guard->hide();
    });
    if (previewEnabled && withPreview)
        SwitchPreviewDisplay(false);
    frame->setVisible(false);
    setDocksVisible(false);
}

// Refuses to hide while a modal dialog or an alert is open, because a hidden one would keep
// waiting for an answer that nobody can give. Showing is not held back.
void RIRBasic::ToggleShowHide()
{
    const bool visible = isVisible();
    if (visible) {
        EnumDialogs();
        if (!modalDialogs.isEmpty() || !visMsgBoxes.isEmpty()) {
            VEX_LOG_INFO(MAIN_FRAME_MODULE, "exist modalDialogs");
            return;
        }
    }
    SetShowing(!visible, true);
    // The application's Dock icon follows the window: it goes when the window is hidden and
    // returns with it.
    EnableOSXDockIcon(!visible);
}

bool RIRBasic::sysTrayMinimizeToTray()
{
    config_t *global = GetGlobalConfig();
    return global && config_get_bool(global, config::kSectionBasicWindow, config::kSysTrayMinimizeToTray);
}

bool RIRBasic::trayIconShown() const
{
    return tray->Shown();
}

// Minimising either hides everything into the tray or, when that is off or no tray icon is shown,
// just stops the preview.
void RIRBasic::changeEvent(QEvent *event)
{
    RIRMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized()) {
        if (trayIconShown() && sysTrayMinimizeToTray()) {
            ToggleShowHide();
            return;
        }
        if (previewEnabled)
            SwitchPreviewDisplay(false);
        return;
    }
    // The cast is valid because the type was checked above. The old state tells a return from
    // minimised apart from other changes, such as maximising, which must not switch the preview.
    const auto *state = static_cast<QWindowStateChangeEvent *>(event);
    if ((state->oldState() & Qt::WindowMinimized) && isVisible() && previewEnabled)
        SwitchPreviewDisplay(true);
}

// The same tray rule for the frame around this window, whose state changes don't reach changeEvent
// here. During exit it does nothing, so that closing the frame doesn't set off a hide.
void RIRBasic::mainViewChangeEvent(QEvent *event)
{
    if (!event || event->type() != QEvent::WindowStateChange || vex_get_app_exiting())
        return;
    QWidget *frame = MainFrame();
    if (frame && frame->isMinimized() && trayIconShown() && sysTrayMinimizeToTray())
        SetShowing(false, true);
}

// False leaves each native event to Qt's normal handling.
bool RIRBasic::nativeEvent(const QByteArray &, void *, qintptr *)
{
    return false;
}

void RIRBasic::on_actionAlwaysOnTop_triggered()
{
    CloseDialogs();
    // Deferred, so that the dialogs closed above can finish before the window is changed.
    vex_async_call(this, [this] { ToggleAlwaysOnTop(); });
}

void RIRBasic::ToggleAlwaysOnTop()
{
    QWidget *frame = MainFrame();
    // The present state is read from the frame and not from the menu's tick, which is then set to
    // match.
    const bool onTop = IsAlwaysOnTop(frame);
    ui->actionAlwaysOnTop->setChecked(!onTop);
    SetAlwaysOnTop(frame, !onTop);
    show();
}

void RIRBasic::on_actionFullscreenInterface_triggered()
{
    QWidget *frame = MainFrame();
    if (frameFullScreen(frame))
        frame->showNormal();
    else
        frame->showFullScreen();
}

// Closes the frame if there is one around this window, otherwise the window itself. Before either
// is visible, only an open login window is closed.
void RIRBasic::on_actionQuitApp_triggered()
{
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "Command+Q menu clicked");
    QWidget *frame = MainFrame();
    if (frame && frame != this && frame->isVisible()) {
        frame->close();
        return;
    }
    if (frame == this && isVisible()) {
        close();
        return;
    }
    // The login window is looked up by class name, and without one the request is just logged.
    if (QWidget *login = topLevelOfClass("VEXLoginMainView"); login && login->isVisible()) {
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "click mac action, close login view ");
        login->close();
    }
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "ignore Command+Q to quit vexil, because the mainView is not already!");
}
