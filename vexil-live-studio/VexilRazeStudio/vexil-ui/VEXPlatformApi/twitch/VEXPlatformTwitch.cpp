#include "VEXPlatformTwitch.h"
#include "twitch-constants.h"
#include "twitch-log.h"

#include <IVEXPlatformHost.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformVexil.h>
#include <vex-platform-registry.h>
#include <vex-raze-info-runner.h>
#include <vex_channel_const.h>

#include <rir-app-text.h>
#include <vex-async.h>
#include <vex-frontend-masking.h>
#include <vex-json.h>
#include <vex-net-url-values.h>
#include <vex-ui-modal.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QUrl>
#include <QUrlQuery>

VEX_REGISTER_PLATFORM(VEXServiceType::Twitch, VEXPlatformTwitch)

namespace {

// The own live service's relay asks the platform's token check for a fresh token.
const bool kTokenCheckerRegistered = [] {
    VEXPlatformVexil::setTokenChecker(
        VEXServiceType::Twitch, [](VEXPlatformBase *platform, bool force, const std::function<void(bool)> &result) {
            if (auto *twitch = qobject_cast<VEXPlatformTwitch *>(platform))
                twitch->pollingCheckToken(force, result);
            else if (result)
                result(false);
        });
    return true;
}();

} // namespace

using namespace twitch_constants;

void VEXPlatformTwitch::onPrepareRaze(bool value)
{
    if (!value) {
        prepareRazeCallback(false);
        return;
    }
    TWITCH_INFO("%s  show liveinfo value(%s)", "prepare status: ", "true");
    const int result =
        vex_run_raze_info(VEXServiceType::Twitch, getChannelUUID(), getInitData(), vex_raze_info_main_window());
    TWITCH_INFO("%s  close liveinfo value(%s)", "prepare status: ", result == 1 ? "true" : "false");
    prepareRazeCallback(result == 1);
}

void VEXPlatformTwitch::onRazeEnded()
{
    IVEXPlatformHost *manager = host();
    if (manager && manager->isVexilRaze(this)) {
        razeEndedCallback();
        return;
    }
    requestVideos();
}

QString VEXPlatformTwitch::channelText(const QString &key)
{
    return getInitData().value(key).toString();
}

QString VEXPlatformTwitch::getShareUrl()
{
    return channelText(channel_data::g_shareUrl);
}

QString VEXPlatformTwitch::getShareUrlEnc()
{
    return vex_masking_person_info(getShareUrl());
}

QString VEXPlatformTwitch::getServiceRazeLinkEnc()
{
    return vex_masking_person_info(m_videoUrl);
}

QJsonObject VEXPlatformTwitch::getWebChatParams()
{
    QJsonObject params = VEXPlatformBase::getWebChatParams();
    params.insert(QStringLiteral("clientId"), VEXNetUrlValues::TWITCH_CLIENT_ID_ACT);
    return params;
}

QJsonObject VEXPlatformTwitch::getRazeStartParams()
{
    QJsonObject params = VEXPlatformBase::getRazeStartParams();
    params.insert(QStringLiteral("simulcastChannel"), channelText(channel_data::g_nickName));
    return params;
}

QMap<QString, QString> VEXPlatformTwitch::setHttpHead()
{
    return {{QStringLiteral("Client-ID"), VEXNetUrlValues::TWITCH_CLIENT_ID_ACT},
            {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + channelText(channel_data::g_channelToken)},
            {QStringLiteral("Accept"), QString::fromLatin1(kAcceptHeader)}};
}

void VEXPlatformTwitch::onMainThread(std::function<void()> call)
{
    QWidget *window = razeInfoWindow();
    const vex::QObjectPtr<QWidget> target(window ? window : vex_get_main_view().data());
    if (!QCoreApplication::instance() || !target.isValid())
        return;
    vex_async_call(vex::QObjectPtr<VEXPlatformTwitch>(this), target, [call = std::move(call)] {
        if (QCoreApplication::instance())
            call();
    });
}

namespace {
std::function<QJsonObject()> &serviceListSource()
{
    static std::function<QJsonObject()> source;
    return source;
}
} // namespace

void VEXPlatformTwitch::setServiceListSource(std::function<QJsonObject()> source)
{
    serviceListSource() = std::move(source);
}

void VEXPlatformTwitch::serverHandler()
{
    QJsonObject list;
    if (const auto &source = serviceListSource()) {
        list = source();
    } else {
        const QString path = ingestListPath();
        if (QFileInfo::exists(path) && !vex_read_json(list, path))
            list = QJsonObject();
    }
    const QJsonArray ingests = list.value(QStringLiteral("ingests")).toArray();
    if (ingests.isEmpty()) {
        const QString global = globalServer();
        TWITCH_INFO("get twitch service list failed, will use globalServer = %s", qUtf8Printable(global));
        data().streamServer = global.toStdString();
        return;
    }
    QString server = ingests.first().toObject().value(QStringLiteral("url_template")).toString();
    const qsizetype slash = server.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        server.truncate(slash);
    data().streamServer = server.toStdString();
    TWITCH_INFO("get twitch service list success, selected server = %s", qUtf8Printable(server));
}

QString maskUrl(const QString &url, const QVariantMap &items)
{
    QUrl parsed(url);
    QUrlQuery query;
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        query.addQueryItem(it.key(), it.value().toString());
    parsed.setQuery(query);
    return parsed.toString();
}
