#pragma once
// The remote-control window (main thread): the pairing code of the studio's
// addresses and the remote-control service's port, the mobile app's store
// buttons and the operation-log button, with the connected phone's overlay over
// the code. It follows the service through the librir signal
// "remote_control_socket_initialized", frontend event 21 and network changes,
// which may arrive on any thread and are queued to the main thread. Made once and
// only hidden when closed.
#include <VEXDialogView.h>

#include <vex-frontend-api.h>

#include <functional>

class QLabel;
class QPushButton;
class Ui_VEXRemoteControlConfigView;
class VEXRemoteControlHistoryView;
struct calldata;

class VEXRemoteControlConfigView : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXRemoteControlConfigView(QWidget *parent = nullptr);
    ~VEXRemoteControlConfigView() override;

    void load() const;

    static void vex_frontend_event_received(vex_frontend_event event, const QList<QVariant> &args, void *context);

    // Called with true when the window shows and false when it hides (the side-bar button's look).
    void setSideBarButtonHook(const std::function<void(bool)> &hook) { m_sideBarButtonHook = hook; }

    VEXRemoteControlHistoryView *historyView() const { return m_historyView; }
    QLabel *qrImageLabel() const;
    QPushButton *googleButton() const;
    QPushButton *appleButton() const;
    QPushButton *historyButton() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void placeHistoryView();
    void applyClientInfo(const QString &name, bool connected);

    Ui_VEXRemoteControlConfigView *ui = nullptr;
    VEXRemoteControlHistoryView *m_historyView = nullptr;
    bool m_listening = false;
    bool m_networkWatchStarted = false;
    std::function<void(bool)> m_sideBarButtonHook;
};
