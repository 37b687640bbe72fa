/*
 * Gives login window tests a complete local world and puts the process-wide state back after each
 * case. The suite set-up starts HTTP and replaces the network probe; the set-up of a case then
 * starts the servers, writes their addresses and key into a deployment file, names that file in
 * the environment and reloads the cached values, in that order. Cases drive the single login
 * window, answer its alerts through a static hook and read the requests the servers recorded. The
 * tear-down brings the network back and deletes the window while the servers are still alive.
 */
#pragma once
// What the login window tests share: the stand-ins on loopback with a deployment file
// pointing at them, the alerts a test answers, screenshots and page look-ups.
#include "login_test_paths.h"

#include <LoginCommonHelpers.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <VEXKdalData.h>
#include <VEXLoginDataHandler.h>
#include <VEXLoginMainView.h>
#include <VEXLoginUserInfo.h>
#include <VEXLoginView.h>
#include <VEXSelectLoginPlatformView.h>

#include <vex-app-info.h>
#include <vex-deployment.h>
#include <vex-http-client.h>
#include <vex-net-url-values.h>
#include <vex-network-info.h>
#include <vex-oauth-stand-in.h>
#include <vex-product-stand-in.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <atomic>

namespace vex::test {

// Every alert box that runs: its text is kept and it is answered with the button asked for.
class AlertAnswers
{
public:
    // Texts and answer are shared with the hook, so an alert or a queued answer never reaches into
    // this object. The destructor clears the hook whoever set it, so the lifetimes of two such
    // objects must not overlap.
    explicit AlertAnswers(QDialogButtonBox::StandardButton answer = QDialogButtonBox::Ok)
    {
        m_answer = std::make_shared<QDialogButtonBox::StandardButton>(answer);
        const auto texts = m_texts;
        const auto chosen = m_answer;
        VEXAlertView::setRunHook([texts, chosen](VEXAlertView *view) {
            texts->append(view->messageLabel() ? view->messageLabel()->text() : QString());
            QPointer<VEXAlertView> box(view);
            // The answer is queued because the alert is not yet running its event loop when the
            // hook is called. With the view as context, the timer dies with it.
            QTimer::singleShot(0, view, [box, chosen] {
                if (!box)
                    return;
                // An alert without the wanted button, such as Cancel on a box with only OK, is
                // ended with that button's value, so the modal loop does not hang.
                if (QPushButton *button = box->buttonBox()->button(*chosen))
                    button->click();
                else
                    box->done(int(*chosen));
            });
        });
    }
    ~AlertAnswers() { VEXAlertView::setRunHook({}); }
    // The value is read when the queued answer fires, so it also counts for an alert that is open
    // but not yet answered.
    void answerWith(QDialogButtonBox::StandardButton answer) { *m_answer = answer; }
    QStringList texts() const { return *m_texts; }

private:
    std::shared_ptr<QStringList> m_texts = std::make_shared<QStringList>();
    std::shared_ptr<QDialogButtonBox::StandardButton> m_answer;
};

// Takes the whole top-level window, even when a child is passed. Events are processed first, so
// timers may fire in this call.
inline void screenshot(QWidget *widget, const QString &name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    QApplication::processEvents();
    widget->window()->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
}

// The gateway's signing key of the tests' deployment; the stand-in checks it on the auth routes.
inline const char kGatewayKey[] = "stand-in-gateway-signing-key-0123456789abcdefghijklmnopqrstuvwxyz";

// Changes one entry under "keys" and keeps the rest of the file. Reading ends before the file is
// opened again, as opening for writing empties it.
inline bool setDeploymentKey(const QString &file, const QString &key, const QString &value)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QJsonObject deployment = QJsonDocument::fromJson(in.readAll()).object();
    in.close();
    QJsonObject keys = deployment.value("keys").toObject();
    keys.insert(key, value);
    deployment.insert("keys", keys);
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(QJsonDocument(deployment).toJson()) > 0;
}

// The path must match exactly; no match gives an empty list, on which callers must not use
// `last()`.
inline QList<RecordedRequest> requestsTo(StandInServer &server, const QByteArray &path)
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : server.requests())
        if (request.path == path)
            found.append(request);
    return found;
}

// The policy document with this login list, as the gateway publishes it.
inline QByteArray policyWithLogins(const QStringList &logins)
{
    const QJsonObject document{
        {"optional", QJsonObject{{"common", QJsonObject{{"deviceType", "mac"}, {"stage", "real"}, {"version", 99}}},
                                 {"supportedPlatforms", QJsonObject{{"login", QJsonArray::fromStringList(logins)}}}}}};
    return QJsonDocument(document).toJson();
}

class LoginWindowTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        installTestConfigPath();
        vex::http::Initializer::startup();
        // The machine's network as the monitor sees it, switched by the tests.
        NetWorkMonitor::shared()->setPathProbe([] {
            VexNetworkPath path;
            path.satisfied = path.wired = path.ipv4 = networkUp().load();
            return path;
        });
        NetWorkMonitor::shared()->setPollInterval(20);
        vex::network_state_start();
        EXPECT_TRUE(QTest::qWaitFor([] { return vex::NetworkState::instance()->isAvailable(); }, 5000));
    }
    // One flag for the process, so it outlives a case. It starts as true because the suite set-up
    // waits for an available network.
    static std::atomic<bool> &networkUp()
    {
        static std::atomic<bool> up{true};
        return up;
    }
    static void setNetwork(bool up)
    {
        networkUp() = up;
        EXPECT_TRUE(QTest::qWaitFor([up] { return vex::NetworkState::instance()->isAvailable() == up; }, 5000));
    }
    // A failed assertion here skips the case's body, but the tear-down still runs.
    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        ASSERT_TRUE(providers.start());
        ASSERT_TRUE(providers.pointDeploymentAt(services.deploymentFile()));
        ASSERT_TRUE(setDeploymentKey(services.deploymentFile(), "gatewayHmacKey", QLatin1String(kGatewayKey)));
        services.server().requireSignature(QLatin1String(kGatewayKey), 401, "/vexil_pc/vexil-auth-api/auth/email");
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        // Both reloads need the variable set and the file finished; earlier they would keep the
        // previous addresses.
        vex_deployment_reload();
        vex_net_values_reload();
        vex_set_gcc(QStringLiteral("KR"));
        VEXLoginUserInfo::getInstance()->clearVexilLoginInfo();
        VEXKdalData::instance()->getKdalData(QByteArray());
        VEXSelectLoginPlatformView::resetLoginParamInfo();
        ASSERT_TRUE(services.accountStore()->add(StandInAccount::make("ann@example.com", "Secret-123", "ann")));
    }
    void TearDown() override
    {
        setNetwork(true);
        if (VEXLoginMainView *login = VEXLoginMainView::existing())
            delete login;
        VEXLoginUserInfo::getInstance()->clearVexilLoginInfo();
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        vex_net_values_reload();
    }

    // A fresh login window on its login page, shown as the gate shows it.
    VEXLoginMainView *openLogin()
    {
        VEXLoginMainView *login = VEXLoginMainView::instance();
        login->changeView(7);
        login->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(login));
        return login;
    }
    template <typename T> T *page(VEXLoginMainView *login, const char *name)
    {
        return login->findChild<T *>(QLatin1String(name));
    }
    QWidget *currentLoginPage(VEXLoginMainView *login) { return login->loginView()->stackedWidget()->currentWidget(); }

    ProductStandIn services;
    OAuthStandIn providers;
};

} // namespace vex::test
