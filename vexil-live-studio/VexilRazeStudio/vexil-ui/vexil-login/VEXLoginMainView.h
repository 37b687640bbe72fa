#pragma once
// The login window (main thread): one frameless dialog at a time, shown before the
// main window when the user must sign in, or alone while an update downloads. It
// holds three pages (an empty one, the login page and the download progress) and
// tells its caller the outcome through its dialog result: 1 signed in, 0 not
// signed in, 200 an update package is ready and installs when the program ends.
#include <VEXDialogView.h>

class QStackedWidget;
class VEXLoginView;
class VEXProgressView;

using vex_window_type = int;

// Runs a server notice as a modal dialog. The notice dialog lives in a module above
// this one, which sets its runner with VEXLoginMainView::setNoticeRunner.
class ILoginNoticeRunner
{
public:
    virtual ~ILoginNoticeRunner() = default;
    virtual void runNotice(const QString &content, const QString &title, const QString &detailLink) = 0;
};

class VEXLoginMainView : public VEXDialogView
{
    Q_OBJECT
public:
    // The living window, or a new one when there is none. Never null.
    static VEXLoginMainView *instance();
    // The living window without creating one.
    static VEXLoginMainView *existing();
    ~VEXLoginMainView() override;

    // 7 shows the login page, 5 the download progress; any other number only is stored.
    void changeView(vex_window_type type);
    vex_window_type windowType() const { return m_windowType; }
    // The newest server notice not shown before, as a modal dialog; without one the login page.
    void showNoticeView();

    // The update flow: the offer, the package download and its failure.
    void updateTipHandler();
    void startdownloadNewInstallPackage(const QString &url, const QString &gcc);
    void vexilUpdateFailedHandler();

    // Not owned; null shows no notice (the login page is chosen as without one).
    static void setNoticeRunner(ILoginNoticeRunner *runner);

    QStackedWidget *stackedWidget() const { return m_stack; }
    VEXLoginView *loginView() const { return m_loginView; }
    VEXProgressView *progressView() const { return m_progressView; }

private:
    explicit VEXLoginMainView(QWidget *parent = nullptr);

    QStackedWidget *m_stack = nullptr;
    VEXLoginView *m_loginView = nullptr;
    VEXProgressView *m_progressView = nullptr;
    vex_window_type m_windowType = 7;
};

// Ends the login window with 200 and installs the downloaded package when the application object goes.
void installUpdateAndCloseLauncher();
// Starts the update copy tool for an unpacked package: true when it was started.
bool installUpdate(const QString &path);
