// The Orbin TV platform object: its records and the platform steps.
#include "VEXPlatformOrbinTV.h"
#include "orbintv-constants.h"
#include "orbintv-log.h"

#include <IVEXPlatformHost.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformVexil.h>
#include <vex-platform-registry.h>
#include <channel-data.h>
#include <vex_channel_const.h>

#include <vex-async.h>
#include <vex-frontend-constants.h>
#include <vex-frontend-masking.h>
#include <vex-net-url-values.h>
#include <vex-frontend-api.h>

#include <QCoreApplication>
#include <QTimer>

VEX_REGISTER_PLATFORM(VEXServiceType::OrbinTV, VEXPlatformOrbinTV)

using namespace channel_data;

namespace {

QList<VEXPlatformOrbinTV *> &livePlatforms()
{
    static QList<VEXPlatformOrbinTV *> platforms;
    return platforms;
}

} // namespace

VEXPlatformOrbinTV::VEXPlatformOrbinTV()
{
    livePlatforms().append(this);
}

VEXPlatformOrbinTV::~VEXPlatformOrbinTV()
{
    livePlatforms().removeAll(this);
}

QList<VEXPlatformOrbinTV *> VEXPlatformOrbinTV::allPlatforms()
{
    return livePlatforms();
}

VEXPlatformOrbinTV::RazeInfoRunner &VEXPlatformOrbinTV::razeInfoRunner()
{
    static RazeInfoRunner runner;
    return runner;
}

void VEXPlatformOrbinTV::setRazeInfoRunner(const RazeInfoRunner &runner)
{
    razeInfoRunner() = runner;
}

// ---- accessors -----------------------------------------------------------------------

int VEXPlatformOrbinTV::getRazeId() const
{
    return raze ? raze->razeId : -1;
}

VEXPlatformOrbinTV::RazeInfo *VEXPlatformOrbinTV::getRazeInfo()
{
    return razeInfo ? razeInfo.get() : getNewRazeInfo();
}

VEXPlatformOrbinTV::Raze *VEXPlatformOrbinTV::getRaze() const
{
    if (!raze)
        raze = std::make_unique<Raze>();
    return raze.get();
}

bool VEXPlatformOrbinTV::isRehearsal() const
{
    return razeInfo && razeInfo->isRehearsal;
}

QString VEXPlatformOrbinTV::getSubChannelId() const
{
    return getInitData().value(g_subChannelId).toString();
}

QString VEXPlatformOrbinTV::getSubChannelName() const
{
    return getInitData().value(g_nickName).toString();
}

QString VEXPlatformOrbinTV::getChannelInfo(const QString &key, const QString &defaultValue) const
{
    const QVariantMap &record = getInitData();
    return record.contains(key) ? record.value(key).toString() : defaultValue;
}

QString VEXPlatformOrbinTV::displayName() const
{
    return getInitData().value(g_nickName).toString();
}

void VEXPlatformOrbinTV::setShareUrl(const QString &url)
{
    getInitData().insert(g_shareUrl, url);
    VEXChannelDataAPI::getInstance()->setValueOfChannel(getChannelUUID(), g_shareUrl, url);
}

void VEXPlatformOrbinTV::writeStartRecord(bool ok, const char *reason) const
{
    if (ok) {
        VEX_LOGEX(VEX_LOG_LEVEL_INFO, ORBINTV_MODULE,
                  (vex_log_fields_t{{"platformName", "ORBIN TV"}, {"startRazeStatus", "Success"}}),
                  "Orbin TV start live success");
        return;
    }
    VEX_LOGEX(
        VEX_LOG_LEVEL_ERROR, ORBINTV_MODULE,
        (vex_log_fields_t{{"platformName", "ORBIN TV"}, {"startRazeStatus", "Failed"}, {"startRazeFailed", reason}}),
        "Orbin TV start live failed");
}

// ---- platform steps ------------------------------------------------------------------

void VEXPlatformOrbinTV::onActive()
{
    setActive(true);
    activateCallback(true);
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    vex_async_call(vex::QObjectPtr<QObject>(QCoreApplication::instance()), self,
                   [self] { self->onShowScheRazeNotice(); });
}

void VEXPlatformOrbinTV::onPrepareRaze(bool value)
{
    clearRaze();
    if (!value) {
        prepareRazeCallback(false);
        return;
    }
    VEX_LOG_INFO(ORBINTV_MODULE, "%s %s show liveinfo value(%s)", "prepare status: ", "onPrepareRaze", "true");
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    const RazeInfoRunner runner = razeInfoRunner();
    const bool accepted = runner && runner(this) == 1;
    if (!self.isValid())
        return;
    VEX_LOG_INFO(ORBINTV_MODULE, "%s %s liveinfo closed value(%s)", "prepare status: ", "onPrepareRaze",
                 accepted ? "true" : "false");
    prepareRazeCallback(accepted);
    if (!accepted)
        return;
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    QVariantMap record = store->getChannelInfo(getChannelUUID());
    if (record.isEmpty())
        return;
    if (isRehearsal())
        record.remove(g_viewers);
    else
        record.insert(g_viewers, QStringLiteral("0"));
    store->setChannelInfos(record, true, false);
    if (isRehearsal())
        emit store->rehearsalBegin();
}

void VEXPlatformOrbinTV::onAllPrepareRaze(bool value)
{
    if (value || !raze || raze->razeId < 0)
        return;
    const RazeInfo *info = getRazeInfo();
    if (info->isRehearsal || info->isScheRaze)
        return;
    // An immediate live was created for a broadcast that does not start.
    setShareUrl(QString());
    razeClose({});
}

void VEXPlatformOrbinTV::onRazeStarted()
{
    const int selected = VEXChannelDataAPI::getInstance()->currentSelectedCount();
    const RazeInfo *info = getRazeInfo();
    if (!info->isScheRaze || info->isRehearsal) {
        razeStartedCallback(true);
        return;
    }
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    scheduleStart(
        [self, selected](bool ok, int) {
            if (!self.isValid())
                return;
            if (ok) {
                self->writeStartRecord(true, "");
            } else {
                self->clearRaze();
                // The other channels of the broadcast go on.
                if (selected >= 2)
                    VEXChannelDataAPI::getInstance()->setChannelStatus(self->getChannelUUID(), int(Error));
            }
            self->razeStartedCallback(ok);
        },
        false, false);
}

void VEXPlatformOrbinTV::onAlRazeStarted(bool value)
{
    if (value && raze && raze->razeId >= 0)
        startStatusPolling();
}

bool VEXPlatformOrbinTV::isStatusPolling() const
{
    return statusTimer && statusTimer->isActive();
}

void VEXPlatformOrbinTV::onRazeEnded()
{
    setShareUrl(QString());
    stopStatusPolling();
    stopPublishingCheck();
    if (isRehearsal() || !raze || raze->razeId < 0) {
        razeEndedCallback();
        clearRaze();
        return;
    }
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    razeClose([self](bool) {
        if (!self.isValid())
            return;
        self->razeEndedCallback();
        self->clearRazeInfo();
    });
}

QString VEXPlatformOrbinTV::getShareUrl()
{
    return raze ? raze->pcRazeUrl : QString();
}

QJsonObject VEXPlatformOrbinTV::getWebChatParams()
{
    QJsonObject params{{QStringLiteral("name"), QStringLiteral("ORBINTV")}};
    if (!raze)
        return params;
    QMap<QString, QString> cookies;
    for (const QString &line : getChannelCookie().split(QLatin1Char('\n'))) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString name = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (!name.isEmpty() && !value.isEmpty())
            cookies.insert(name, value);
    }
    params.insert(QStringLiteral("objectId"), raze->objectId);
    params.insert(QStringLiteral("groupId"), raze->groupId);
    params.insert(QStringLiteral("lang"), orbintv::kLanguage);
    params.insert(QStringLiteral("ticket"), raze->ticketId);
    params.insert(QStringLiteral("templateId"), raze->templateId);
    params.insert(QStringLiteral("userType"), raze->manager ? QStringLiteral("MANAGER") : QString());
    params.insert(QStringLiteral("GLOBAL_URI"), vex_own_service_api_host());
    params.insert(QStringLiteral("HMAC_SALT"), VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT);
    params.insert(QStringLiteral("OID_SES"), cookies.value(QStringLiteral("OID_SES")));
    params.insert(QStringLiteral("oid_inf"), cookies.value(QStringLiteral("oid_inf")));
    params.insert(QStringLiteral("OID_AUT"), cookies.value(QStringLiteral("OID_AUT")));
    params.insert(QStringLiteral("objectUrl"), ORBINTV_REFERER);
    params.insert(QStringLiteral("userId"), raze->idNo);
    params.insert(QStringLiteral("username"), nickName);
    params.insert(QStringLiteral("isRehearsal"), isRehearsal());
    params.insert(QStringLiteral("disable"), raze->razeId == -1);
    return params;
}

QJsonObject VEXPlatformOrbinTV::getRazeStartParams()
{
    QJsonObject params = VEXPlatformBase::getRazeStartParams();
    params.insert(QStringLiteral("razeId"), getRazeId());
    params.insert(QStringLiteral("isRehearsal"), isRehearsal());
    params.insert(QStringLiteral("channelId"), getSubChannelId());
    params.insert(QStringLiteral("scheduled"), scheduled);
    params.insert(QStringLiteral("simulcastChannel"), getSubChannelName());
    return params;
}

QMap<QString, QString> VEXPlatformOrbinTV::getDirectEndParams()
{
    return {{QStringLiteral("serviceRazeLink"), raze ? raze->pcRazeUrl : QString()}};
}

void VEXPlatformOrbinTV::onInitDataChanged()
{
    for (VEXPlatformOrbinTV *other : livePlatforms()) {
        if (!other->primary)
            continue;
        if (other != this) {
            token = other->token;
            nickName = other->nickName;
            profileImageUrl = other->profileImageUrl;
        }
        return;
    }
}

bool VEXPlatformOrbinTV::isMqttChatCanShow(const QJsonObject &)
{
    return raze && raze->razeId > 0;
}

// ---- the opened live -----------------------------------------------------------------

void VEXPlatformOrbinTV::clearRaze()
{
    ORBINTV_INFO_CH(displayName(), "Orbin TV clear live, channel: %s", ORBINTV_CHANNEL);
    raze.reset();
}

void VEXPlatformOrbinTV::clearRazeInfo()
{
    ORBINTV_INFO_CH(displayName(), "Orbin TV clear live info, channel: %s", ORBINTV_CHANNEL);
    selectedRazeId = -1;
    razeInfo.reset();
}

void VEXPlatformOrbinTV::stopPublishingCheck()
{
    publishingCheckCount = 0;
    if (publishingCheckTimer) {
        publishingCheckTimer->stop();
        delete publishingCheckTimer;
        publishingCheckTimer = nullptr;
    }
}
