#pragma once
// The Twitch live-information dialog (main thread): Twitch's own stream
// manager page in a browser widget with a script that hides its buttons and
// reports what the page does. OK makes the page save; a reported save asks
// the platform for the go-live requests (or, outside a go-live, the channel
// information) and closes the dialog accepted when they succeed.
#include <VEXRazeInfoBase.h>
#include <vex-browser.h>

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class VEXPlatformTwitch;
class VEXRazeInfoDualWidget;

class VEXRazeInfoTwitch : public VEXRazeInfoBase
{
    Q_OBJECT
public:
    VEXRazeInfoTwitch(VEXPlatformBase *platform, QWidget *parent = nullptr);
    ~VEXRazeInfoTwitch() override;

    void doOk();
    // The page script: the downloaded one when its checksum holds, else the
    // bundled one; empty when neither can be read.
    QString getJs();
    // The messages of the page's script ("pageShow", "saveSuccess", ...).
    void onPageMessage(const QString &message);

    vex::browser::BrowserWidget *browserWidget() const { return m_browser; }
    QString script() const { return m_script; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QLabel *serviceLabel() const { return m_serviceLabel; }
    bool isTimeoutRunning() const { return m_timeout.isActive(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void onTimeout();
    void onGoLiveResult(bool ok);
    void onChannelResult(bool ok);

    VEXPlatformTwitch *m_twitch = nullptr;
    QPointer<vex::browser::BrowserWidget> m_browser;
    QWidget *m_webFrame = nullptr;
    QVBoxLayout *m_webLayout = nullptr;
    QHBoxLayout *m_topRow = nullptr;
    VEXRazeInfoDualWidget *m_dualWidget = nullptr;
    QLabel *m_serviceLabel = nullptr;
    QPushButton *m_tooltipButton = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QString m_script;
    QTimer m_timeout;
    bool m_pageAnswered = false;
    bool m_okPending = false;
    bool m_saveHandled = false;
};
