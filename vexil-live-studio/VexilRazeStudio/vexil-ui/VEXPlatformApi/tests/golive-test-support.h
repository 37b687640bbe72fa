#pragma once
// What the go-live tests share: a frontend table that records the toasts and
// alerts the manager shows (answering the alerts as told) and says whether
// the network is up; and the own live service's video sequences.
#include <vex-frontend-api.h>

#include <rir-frontend-api.h>

#include <VEXSyncServerManager.h>

#include <vex-http-client.h>
#include <vex-own-live-stand-in.h>

#include <vex-deployment.h>
#include <vex-net-url-values.h>
#include <vex-raze-info-runner.h>

#include <QDialogButtonBox>
#include <functional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <VEXPlatformFacebook.h>

#include <initializer_list>
#include <utility>

#include <type_traits>

namespace vex::test {

// The platforms that run their live-information dialogs in their prepare step: here they are
// confirmed at once (the dialogs' own entries give way to these whichever is installed first).
[[maybe_unused]] inline const bool kDialogsConfirm =
    vex_register_raze_info_runner(VEXServiceType::Twitch,
                                  [](const QString &, const QVariantMap &, QWidget *) { return 1; }) &&
    vex_register_raze_info_runner(VEXServiceType::Tribu,
                                  [](const QString &, const QVariantMap &, QWidget *) { return 1; }) &&
    vex_register_raze_info_runner(VEXServiceType::AfreecaTV,
                                  [](const QString &, const QVariantMap &, QWidget *) { return 1; }) &&
    vex_register_raze_info_runner(VEXServiceType::YouTube,
                                  [](const QString &, const QVariantMap &, QWidget *) { return 1; }) &&
    // Facebook's dialog runs through its host: without one it prepares as the base does.
    [] {
        VEXPlatformFacebook::setHost(nullptr);
        return true;
    }();

template <typename R> R neutralAnswer()
{
    if constexpr (std::is_void_v<R>)
        return;
    else
        return R{};
}

struct NeutralFrontendTable : vex_frontend_callbacks
{
#define GOLIVE_TEST_RIR_SLOT(kind, result, name, parameters, arguments)                                                \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutralAnswer<result>();                                                                                \
    }
    RIR_FRONTEND_CALLBACK_LIST(GOLIVE_TEST_RIR_SLOT)
#undef GOLIVE_TEST_RIR_SLOT
#define GOLIVE_TEST_VEX_SLOT(kind, result, name, forwarder, parameters, arguments)                                     \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutralAnswer<result>();                                                                                \
    }
    VEX_FRONTEND_CALLBACK_LIST(GOLIVE_TEST_VEX_SLOT)
#undef GOLIVE_TEST_VEX_SLOT
};

// Installed while it lives.
struct RecordingFrontendTable : NeutralFrontendTable
{
    RecordingFrontendTable() { vex_frontend_set_callbacks_internal(this); }
    ~RecordingFrontendTable() override { vex_frontend_set_callbacks_internal(nullptr); }

    void vex_toast_message(vex_toast_info_type type, const QString &message, int) override
    {
        toasts << message;
        toastTypes << int(type);
    }
    void vex_toast_message(vex_toast_info_type type, const QString &message, const QString &, const QString &,
                           int) override
    {
        toasts << message;
        toastTypes << int(type);
    }
    void vex_toast_clear() override { ++clears; }
    QDialogButtonBox::StandardButton vex_alert_error_message(QWidget *, const QString &, const QString &message,
                                                             const QString &, const QString &,
                                                             QDialogButtonBox::StandardButtons,
                                                             QDialogButtonBox::StandardButton,
                                                             const std::optional<int> &, const QVariantMap &) override
    {
        alerts << message;
        if (onAlert)
            onAlert();
        return answer;
    }
    QDialogButtonBox::StandardButton vex_alert_error_message(QWidget *, const QString &, const QString &message,
                                                             const QString &, const QString &,
                                                             const vex_button_text_map &,
                                                             QDialogButtonBox::StandardButton,
                                                             const std::optional<int> &, const QVariantMap &) override
    {
        alerts << message;
        return answer;
    }
    bool vex_get_network_state() override { return network; }

    QStringList toasts;
    QList<int> toastTypes;
    QStringList alerts;
    // Runs while an error alert would show.
    std::function<void()> onAlert;
    int clears = 0;
    bool network = true;
    QDialogButtonBox::StandardButton answer = QDialogButtonBox::Ok;
};

// The own live service on loopback, with the HTTP client running, while it
// lives; its address goes to a deployment's "hosts.gateway".
struct OwnServiceOnLoopback
{
    OwnServiceOnLoopback()
    {
        vex::http::Initializer::startup();
        service.start();
    }
    ~OwnServiceOnLoopback()
    {
        service.stop();
        vex::http::Initializer::cleanup();
    }
    QString url() const { return service.baseUrl(); }
    OwnLiveServiceStandIn service;
};

// The bundle's deployment settings with some values replaced ("hosts.x"),
// in use while it lives.
class TestDeployment
{
public:
    TestDeployment(std::initializer_list<std::pair<const char *, QString>> values)
    {
        previous = qgetenv("VEXIL_DEPLOYMENT_FILE");
        QJsonObject settings = vex_deployment_settings();
        // The platforms' own requests (Twitch's and Tribu's end of a broadcast, YouTube's lists
        // and token) stay on loopback, where nobody listens on port 1.
        QJsonObject hosts = settings.value(QStringLiteral("hosts")).toObject();
        for (const char *key : {"twitchApi", "tribuAuth", "tribuApi", "googleApi", "googleOauth", "googleAccounts"})
            hosts.insert(QLatin1String(key), QStringLiteral("http://127.0.0.1:1"));
        settings.insert(QStringLiteral("hosts"), hosts);
        for (const auto &[path, value] : values) {
            const QString section = QString::fromLatin1(path).section('.', 0, 0);
            const QString key = QString::fromLatin1(path).section('.', 1);
            QJsonObject part = settings.value(section).toObject();
            part.insert(key, value);
            settings.insert(section, part);
        }
        QFile file(folder.filePath(QStringLiteral("deployment.json")));
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(settings).toJson());
        file.close();
        qputenv("VEXIL_DEPLOYMENT_FILE", file.fileName().toUtf8());
        vex_deployment_reload();
        vex_net_values_reload();
    }
    ~TestDeployment()
    {
        if (previous.isEmpty())
            qunsetenv("VEXIL_DEPLOYMENT_FILE");
        else
            qputenv("VEXIL_DEPLOYMENT_FILE", previous);
        vex_deployment_reload();
        vex_net_values_reload();
    }

private:
    QTemporaryDir folder;
    QByteArray previous;
};

// A downloaded publish policy: the built-in one, one version newer, with its
// live-time limits replaced; the policy reads it while this lives.
class DownloadedPublishPolicy
{
public:
    explicit DownloadedPublishPolicy(const QJsonObject &limits)
    {
        VEXSyncServerManager *sync = VEXSyncServerManager::instance();
        QJsonObject publish;
        int version = 0;
        sync->getSyncServerAppBundleJsonObject(QStringLiteral("Policy_Publish.json"), publish, version);
        publish.insert(QStringLiteral("version"), version + 1);
        publish.insert(QStringLiteral("platformRazeTimeLimit"), limits);
        QDir().mkpath(VEXSyncServerManager::userPolicyFolder());
        QFile file(path());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QJsonDocument(publish).toJson());
        file.close();
        sync->resetParsedValues();
    }
    ~DownloadedPublishPolicy()
    {
        QFile::remove(path());
        VEXSyncServerManager::instance()->resetParsedValues();
    }

private:
    static QString path() { return VEXSyncServerManager::userPolicyFolder() + QStringLiteral("Policy_Publish.json"); }
};

} // namespace vex::test
