// The Tribu platform's live side: the prepare step, the live create and the live off.
#include "VEXPlatformTribu.h"
#include "tribu-constants.h"
#include "tribu-log.h"

#include <VEXChannelDataAPI.h>
#include <VEXPlatformTwitch.h>
#include <VEXPlatformVexil.h>
#include <vex-platform-registry.h>
#include <vex-raze-info-runner.h>
#include <vex_channel_const.h>

#include <libnetclient.h>
#include <liblog.h>
#include <rir-app-text.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-frontend-masking.h>
#include <vex-json.h>
#include <vex-net-url-values.h>
#include <vex-ui-modal.h>

#include <QJsonDocument>
#include <QPointer>
#include <QSet>
#include <QUrl>

VEX_REGISTER_PLATFORM(VEXServiceType::Tribu, VEXPlatformTribu)

namespace {

// The own live service's relay asks the platform's token refresh for a fresh token.
const bool kTokenCheckerRegistered = [] {
    VEXPlatformVexil::setTokenChecker(
        VEXServiceType::Tribu, [](VEXPlatformBase *platform, bool force, const std::function<void(bool)> &result) {
            if (auto *tribu = qobject_cast<VEXPlatformTribu *>(platform))
                tribu->getTribuRefreshTokenInfo(result, force);
            else if (result)
                result(false);
        });
    return true;
}();

} // namespace

using namespace channel_data;
using namespace tribu_constants;

namespace {

QString percent(const QString &value)
{
    return QString::fromUtf8(QUrl::toPercentEncoding(value));
}

// "name=value&..." with every value percent-encoded, in the given order.
QString encodedQuery(const QList<QPair<QString, QString>> &items)
{
    QStringList parts;
    for (const auto &[name, value] : items)
        parts << name + QLatin1Char('=') + percent(value);
    return parts.join(QLatin1Char('&'));
}

VEXErrorHandler::RetData lookUpStartFailure(const vex::http::Reply &reply)
{
    VEXErrorHandler::ExtraData extra;
    extra.errPhase = VEXErrPhaseChannel;
    extra.url = reply.request().originalUrl().path();
    VEXErrorHandler::NetworkData network;
    network.statusCode = reply.statusCode();
    network.networkError = int(reply.error());
    network.body = reply.data();
    return VEXErrorHandler::getAlertString(network, QString::fromLatin1(kPlatformName),
                                           QStringLiteral("FailedToStartRaze"), extra);
}

// An expired sign-in and a refused community are the dialog's to tell.
bool alertsHere(const VEXErrorHandler::RetData &result)
{
    return result.errorType != VEXErrorHandler::TokenExpired &&
           result.vexilCode != VEXErrorHandler::CHANNEL_TRIBU_FORBIDDEN_ERROR;
}

QString localeText(const char *key)
{
    const char *text = Str(key);
    return QString::fromUtf8(text && *text ? text : key);
}

// Every Tribu object of the process (a sign-in may have several channels).
std::list<QPointer<VEXPlatformTribu>> &tribuPlatforms()
{
    static std::list<QPointer<VEXPlatformTribu>> platforms;
    return platforms;
}

} // namespace

VEXPlatformTribu::VEXPlatformTribu()
{
    tribuPlatforms().push_back(QPointer<VEXPlatformTribu>(this));
}

VEXPlatformTribu::~VEXPlatformTribu()
{
    tribuPlatforms().remove_if(
        [this](const QPointer<VEXPlatformTribu> &platform) { return !platform || platform.data() == this; });
}

void VEXPlatformTribu::initRazeInfo(bool reset) const
{
    if (!reset)
        return;
    for (const QPointer<VEXPlatformTribu> &platform : tribuPlatforms())
        if (platform)
            platform->setTitle(std::string());
}

void VEXPlatformTribu::onPrepareRaze(bool value)
{
    if (!value) {
        prepareRazeCallback(false);
        return;
    }
    TRIBU_INFO("%s %s show liveinfo value(%s)", "prepare status: ", "onPrepareRaze", "true");
    const int result =
        vex_run_raze_info(VEXServiceType::Tribu, getChannelUUID(), getInitData(), vex_raze_info_main_window());
    TRIBU_INFO("%s %s liveinfo closed value(%s)", "prepare status: ", "onPrepareRaze", result == 1 ? "true" : "false");
    prepareRazeCallback(result == 1);
}

void VEXPlatformTribu::onAllPrepareRaze(bool value)
{
    if (!value && m_razeCreated)
        requesetRazeEnd([] {});
}

void VEXPlatformTribu::onAlRazeStarted(bool value)
{
    if (value && isActive())
        vex_toast_message(vex_toast_info_type(3), localeText("Raze.Check.Tribu.Broardcast.Start.Tip"), kToastMs);
}

void VEXPlatformTribu::onRazeEnded()
{
    m_razeCreated = false;
    const vex::QObjectPtr<VEXPlatformTribu> self(this);
    requesetRazeEnd([self] {
        if (self.isValid())
            self->razeEndedCallback();
    });
    setTitle(std::string());
}

QJsonObject VEXPlatformTribu::getRazeStartParams()
{
    QJsonObject params = VEXPlatformBase::getRazeStartParams();
    const QVariantMap record = storedRecord();
    params.insert(QStringLiteral("razeId"), m_razeId);
    params.insert(QStringLiteral("tribuKey"), record.value(g_subChannelId).toString());
    params.insert(QStringLiteral("simulcastChannel"), record.value(g_nickName).toString());
    return params;
}

void VEXPlatformTribu::requestRazeStreamKey(const CreateCallback &callback)
{
    const vex::QObjectPtr<VEXPlatformTribu> self(this);
    getTribuRefreshTokenInfo(
        [self, callback](bool) {
            if (!self.isValid())
                return;
            VEXPlatformTribu *platform = self.get();
            const QVariantMap record = platform->storedRecord();
            const QString community = record.value(g_subChannelId).toString();
            const QString token = record.value(g_channelToken).toString();
            // Every value percent-encoded: a description may hold "&", "+", "=" or "%".
            const QString url = VEXNetUrlValues::CHANNEL_TRIBU_RAZE_CREATE_ACT + QLatin1Char('?') +
                                encodedQuery({{QStringLiteral("tribu_key"), community},
                                              {QStringLiteral("description"), platform->m_description},
                                              {QStringLiteral("access_token"), token}});
            QWidget *window = platform->data().alertParent;
            if (!window)
                window = vex_get_main_view().data();
            QSet<const QObject *> receivers{platform};
            if (window)
                receivers.insert(window);
            vex::http::request(vex::http::Request()
                                   .method(vex::http::Method::Post)
                                   .url(QUrl(url, QUrl::StrictMode))
                                   .jsonContentType()
                                   .id(QString::fromLatin1(kRequestId))
                                   .timeout(VEXIL_NET_REQUEST_TIMEOUT)
                                   .workInMainThread()
                                   .receiver(receivers)
                                   .withLog(maskUrl(VEXNetUrlValues::CHANNEL_TRIBU_RAZE_CREATE_ACT,
                                                    {{QStringLiteral("tribu_key"), vex_masking_person_info(community)},
                                                     {QStringLiteral("description"), QStringLiteral("...")},
                                                     {QStringLiteral("access_token"), QStringLiteral("***")}}))
                                   .okResult([self, callback](const vex::http::Reply &reply) {
                                       if (self.isValid())
                                           self->responseStreamRazeKeyHandler(callback, reply);
                                   })
                                   .failResult([callback](const vex::http::Reply &reply) {
                                       VEX_LOGEX(VEX_LOG_LEVEL_ERROR, TRIBU_MODULE,
                                                 (vex_log_fields_t{{"platformName", "tribu"},
                                                                   {"startRazeStatus", "Failed"},
                                                                   {"startRazeFailed", "streamKey api error"}}),
                                                 "%s", "tribu start live failed");
                                       TRIBU_ERROR("requestRazeStreamKey .error: %d-%d", reply.statusCode(),
                                                   int(reply.error()));
                                       VEXErrorHandler::RetData result = lookUpStartFailure(reply);
                                       if (callback)
                                           callback(result);
                                       if (alertsHere(result))
                                           VEXErrorHandler::directShowAlert(result, nullptr);
                                   }));
        },
        true);
}

void VEXPlatformTribu::responseStreamRazeKeyHandler(const CreateCallback &callback, const vex::http::Reply &reply)
{
    VEXErrorHandler::RetData result;
    const QJsonObject body = vex_to_json_object(QString::fromUtf8(reply.data()));
    auto text = [&body](const char *key) {
        return vex_find_attr(body, QLatin1String(key), true, QJsonValue::String).value_or(QJsonValue()).toString();
    };
    auto number = [&body](const char *key) {
        return vex_find_attr(body, QLatin1String(key), true, QJsonValue::Double).value_or(QJsonValue()).toInteger();
    };
    data().streamKey = text("stream_key").toStdString();
    data().streamServer = text("publish_url_without_stream_key").toStdString();
    m_maxRazeMinutes = int(number("max_running_time_mins"));
    m_razeId = QString::number(number("raze_id"));
    if (number("result_code") == kResultCreated) {
        VEX_LOGEX(VEX_LOG_LEVEL_INFO, TRIBU_MODULE,
                  (vex_log_fields_t{{"platformName", "tribu"}, {"startRazeStatus", "Success"}}), "%s",
                  "tribu start live success");
        TRIBU_INFO("responseStreamRazeKeyHandler tribu perpare ok");
        m_razeCreated = true;
        result.vexilCode = VEXErrorHandler::SUCCESS;
    } else {
        result = lookUpStartFailure(reply);
        if (alertsHere(result))
            VEXErrorHandler::directShowAlert(result, nullptr);
    }
    if (callback)
        callback(result);
}

void VEXPlatformTribu::requesetRazeEnd(const std::function<void()> &callback)
{
    const vex::QObjectPtr<VEXPlatformTribu> self(this);
    getTribuRefreshTokenInfo(
        [self, callback](bool) {
            if (!self.isValid())
                return;
            VEXPlatformTribu *platform = self.get();
            const QVariantMap record = platform->storedRecord();
            const QString community = record.value(g_subChannelId).toString();
            const QString url =
                VEXNetUrlValues::CHANNEL_TRIBU_RAZE_OFF_ACT + QLatin1Char('?') +
                encodedQuery({{QStringLiteral("tribu_key"), community},
                              {QStringLiteral("raze_id"), platform->m_razeId},
                              {QStringLiteral("access_token"), record.value(g_channelToken).toString()}});
            vex::http::request(
                vex::http::Request()
                    .method(vex::http::Method::Post)
                    .url(QUrl(url, QUrl::StrictMode))
                    .jsonContentType()
                    .id(QString::fromLatin1(kRequestId))
                    .timeout(VEXIL_NET_REQUEST_TIMEOUT)
                    .workInMainThread()
                    .receiver(platform)
                    .allowAbort(false)
                    .withLog(maskUrl(VEXNetUrlValues::CHANNEL_TRIBU_RAZE_OFF_ACT,
                                     {{QStringLiteral("tribu_key"), vex_masking_person_info(community)},
                                      {QStringLiteral("raze_id"), vex_masking_person_info(platform->m_razeId)},
                                      {QStringLiteral("access_token"), QStringLiteral("***")}}))
                    .okResult([callback](const vex::http::Reply &reply) {
                        if (reply.statusCode() == 200)
                            TRIBU_INFO("requesetRazeEnd .success: %d", reply.statusCode());
                        if (callback)
                            callback();
                    })
                    .failResult([callback](const vex::http::Reply &reply) {
                        TRIBU_ERROR("requesetRazeEnd .error: %d-%d", reply.statusCode(), int(reply.error()));
                        if (callback)
                            callback();
                    }));
        },
        false);
}
