#include "VEXPlatformBase.h"

#include "IVEXPlatformHost.h"
#include "platform-common-constants.h"
#include "platform-common-log.h"

#include <VEXChannelDataAPI.h>

#include <rir/rir-vertical.h>
#include <vex_channel_const.h>

#include <QDateTime>
#include <QTimer>

#include <algorithm>

namespace {

IVEXPlatformHost *g_host = nullptr;

constexpr int kStatusPreparing = 1;
constexpr int kStatusOutputStarted = 3;
constexpr int kStatusStopRequested = 5;
constexpr int kStatusOutputStopped = 7;
constexpr int kStatusIdle = 0;
constexpr int kStatusEnded = 8;

int razeStatus()
{
    return g_host ? g_host->getRazeStatus() : kStatusIdle;
}

// A minutes-left mark as a number; 0 when it is not a decimal int.
int parseMark(const QString &mark)
{
    bool ok = false;
    const int value = mark.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

VEXPlatformBase::~VEXPlatformBase()
{
    delete maxRazeTimer;
}

void VEXPlatformBase::setHost(IVEXPlatformHost *host)
{
    g_host = host;
}

IVEXPlatformHost *VEXPlatformBase::host()
{
    return g_host;
}

const char *VEXPlatformBase::typeName() const
{
    const int type = getServiceType();
    return type >= 0 && type < VEXServiceTypeCount ? NamesForChannelType[type] : "unknown";
}

QString VEXPlatformBase::getChannelUUID() const
{
    return m_data.initData.value(channel_data::g_channelUUID).toString();
}

QString VEXPlatformBase::getChannelToken() const
{
    return m_data.initData.value(channel_data::g_channelToken).toString();
}

QString VEXPlatformBase::getChannelRefreshToken() const
{
    return m_data.initData.value(channel_data::g_refreshToken).toString();
}

int VEXPlatformBase::getChannelType() const
{
    return m_data.initData.value(channel_data::g_data_type).toInt();
}

QString VEXPlatformBase::getChannelName() const
{
    return m_data.initData.value(channel_data::g_channelName).toString();
}

QString VEXPlatformBase::getPlatFormName() const
{
    return m_data.initData.value(channel_data::g_fixPlatformName).toString();
}

int VEXPlatformBase::getChannelOrder() const
{
    return m_data.initData.value(channel_data::g_displayOrder).toInt();
}

QString VEXPlatformBase::getChannelCookie() const
{
    return m_data.initData.value(channel_data::g_channelCookie).toString();
}

QString VEXPlatformBase::getStreamServerFromInitData()
{
    return getInitData().value(channel_data::g_channelRtmpUrl).toString();
}

QVariantMap &VEXPlatformBase::getInitData()
{
    const QVariantMap stored = VEXChannelDataAPI::getInstance()->getChannelInfo(getChannelUUID());
    for (auto it = stored.begin(); it != stored.end(); ++it)
        m_data.initData.insert(it.key(), it.value());
    return m_data.initData;
}

namespace {

// The store's channel status; 6 when the channel or its status is missing.
int storedChannelStatus(const QString &uuid)
{
    const QVariantMap record = VEXChannelDataAPI::getInstance()->getChannelInfo(uuid);
    if (!record.contains(channel_data::g_channelStatus))
        return 6;
    return record.value(channel_data::g_channelStatus).toInt();
}

int storedOutputSide(const QString &uuid)
{
    return VEXChannelDataAPI::getInstance()->getChannelInfo(uuid).value(channel_data::g_channelDualOutput, 0).toInt();
}

} // namespace

bool VEXPlatformBase::isValid() const
{
    return storedChannelStatus(getChannelUUID()) == 7;
}

bool VEXPlatformBase::isExpired() const
{
    return storedChannelStatus(getChannelUUID()) == 5;
}

bool VEXPlatformBase::isHorizontalOutput() const
{
    return storedOutputSide(getChannelUUID()) == 1;
}

bool VEXPlatformBase::isVerticalOutput() const
{
    return storedOutputSide(getChannelUUID()) == 2;
}

void VEXPlatformBase::setActive(bool value)
{
    if (g_host && g_host->isExclusiveChannel(getChannelUUID()))
        g_host->changeOutputCount(value ? 1 : -1);
    m_data.active = value;
}

QString VEXPlatformBase::getStreamUrl() const
{
    return QString::fromUtf8(m_data.streamServer) + QLatin1Char('/') + QString::fromUtf8(m_data.streamKey);
}

VEXPlatformMqttStatus VEXPlatformBase::getMqttStatus(const QString &status)
{
    static const QMap<QString, VEXPlatformMqttStatus> words{
        {QStringLiteral("ON_BROADCAST"), VEXPlatformMqttStatus::OnBroadcast},
        {QStringLiteral("END_BROADCAST"), VEXPlatformMqttStatus::EndBroadcast},
        {QStringLiteral("CONNECTING_TO_SERVER"), VEXPlatformMqttStatus::ConnectingToServer},
        {QStringLiteral("CANNOT_FIND_SERVER"), VEXPlatformMqttStatus::CannotFindServer},
        {QStringLiteral("CANNOT_CONNECT_TO_SERVER"), VEXPlatformMqttStatus::CannotConnectToServer},
        {QStringLiteral("CANNOT_AUTH_TO_SERVER"), VEXPlatformMqttStatus::CannotAuthToServer},
        {QStringLiteral("CANNOT_CONNECT_TO_PATH"), VEXPlatformMqttStatus::CannotConnectToPath},
        {QStringLiteral("WAITING_TO_BROADCAST"), VEXPlatformMqttStatus::WaitingToBroadcast},
    };
    return words.value(status, VEXPlatformMqttStatus::Unknown);
}

// ---- steps ---------------------------------------------------------------------

void VEXPlatformBase::onActive()
{
    setActive(true);
    activateCallback(true);
}

void VEXPlatformBase::onInactive()
{
    setActive(false);
    deactivateCallback(true);
}

void VEXPlatformBase::onPrepareRaze(bool value)
{
    prepareRazeCallback(value);
}

void VEXPlatformBase::onPrepareFinish()
{
    prepareFinishCallback();
}

void VEXPlatformBase::onRazeStopped()
{
    razeStoppedCallback();
}

void VEXPlatformBase::onRazeEnded()
{
    razeEndedCallback();
}

void VEXPlatformBase::activateCallback(bool ok) const
{
    if (g_host)
        g_host->activateCallback(const_cast<VEXPlatformBase *>(this), ok);
}

void VEXPlatformBase::deactivateCallback(bool ok)
{
    if (g_host)
        g_host->ownServiceInactive(this, ok);
}

VEXPlatformBase *VEXPlatformBase::nextIn(const std::list<VEXPlatformBase *> &platforms) const
{
    auto it = std::find(platforms.begin(), platforms.end(), this);
    if (it == platforms.end() || ++it == platforms.end())
        return nullptr;
    return *it;
}

void VEXPlatformBase::prepareRazeCallback(bool ok)
{
    if (!g_host || razeStatus() != kStatusPreparing)
        return;
    apiPrepared = ok ? 1 : 2;
    PLATFORM_INFO(
        "%s  %s call VEXPlatformBase prepareRazeCallback method, channel name is %s , apiPrepared value is %d",
        "prepare status: ", typeName(), qUtf8Printable(getChannelName()), apiPrepared);
    if (!ok) {
        g_host->prepareRazeCallback(false);
        return;
    }
    const bool dualOutput = vex_is_dual_output_on();
    const bool vertical = isVerticalOutput();
    const bool onVerticalList = dualOutput && vertical;
    const std::list<VEXPlatformBase *> outputPlatforms =
        onVerticalList ? g_host->getVerticalPlatforms() : g_host->getHorizontalPlatforms();
    if (outputPlatforms.size() == 1) {
        // Alone on its output: the output streams to this platform directly.
        const bool customRtmp = getServiceType() == int(VEXServiceType::CustomRtmp);
        const QString user = customRtmp ? m_data.initData.value(channel_data::g_rtmpUserID).toString() : QString();
        const QString password = customRtmp ? m_data.initData.value(channel_data::g_password).toString() : QString();
        const int type = getServiceType();
        g_host->saveStreamSettings(type >= 0 && type < VEXServiceTypeCount ? NamesForSettingId[type] : "",
                                   m_data.streamServer, m_data.streamKey, vertical, user, password);
    }
    preparedOnVertical = vertical;
    if (VEXPlatformBase *next = nextIn(outputPlatforms)) {
        next->onPrepareRaze(true);
        return;
    }
    if (dualOutput && isHorizontalOutput()) {
        const std::list<VEXPlatformBase *> verticals = g_host->getVerticalPlatforms();
        if (!verticals.empty()) {
            verticals.front()->onPrepareRaze(true);
            return;
        }
    }
    g_host->ownServicePrepareRaze(true);
}

void VEXPlatformBase::razeStartedCallback(bool ok)
{
    if (!g_host || razeStatus() != kStatusOutputStarted)
        return;
    apiStarted = ok ? 1 : 2;
    g_host->checkAllPlatformRazeStarted();
}

void VEXPlatformBase::prepareFinishCallback()
{
    if (!g_host || razeStatus() != kStatusStopRequested)
        return;
    if (VEXPlatformBase *next = nextIn(g_host->getActivePlatforms()))
        next->onPrepareFinish();
    else
        g_host->ownServicePrepareFinish();
}

void VEXPlatformBase::razeStoppedCallback()
{
    if (razeStatus() != kStatusOutputStopped || !g_host) {
        onRazeEnded();
        return;
    }
    if (VEXPlatformBase *next = nextIn(g_host->getActivePlatforms()))
        next->onRazeStopped();
    else
        g_host->ownServiceRazeStopped();
}

void VEXPlatformBase::razeEndedCallback()
{
    stopMaxRazeTimer();
    const int status = razeStatus();
    if (!g_host || (status != kStatusIdle && status != kStatusEnded))
        return;
    if (VEXPlatformBase *next = nextIn(g_host->getActivePlatforms()))
        next->onRazeEnded();
    else
        g_host->ownServiceRazeEnded();
}

// ---- max-live timer ------------------------------------------------------------

void VEXPlatformBase::startMaxRazeTimer(int minutes, const QStringList &leftMinutes)
{
    if (minutes < 0) {
        PLATFORM_INFO("mqtt max live time status: not need max live timer, minutes is %d , channel name is %s", minutes,
                      qUtf8Printable(getChannelName()));
        return;
    }
    leftMinuteMarks = leftMinutes;
    m_maxRazeMinutes = minutes;
    m_maxLiveleftMinute = 0;
    int intervalMinutes = m_maxRazeMinutes;
    if (!leftMinuteMarks.isEmpty()) {
        m_maxLiveleftMinute = parseMark(leftMinuteMarks.takeFirst());
        PLATFORM_INFO(
            "mqtt max live time status: setup max live timer, maxRazeMinutes is %d , m_maxLiveleftMinute is %d "
            ", channel name is %s",
            m_maxRazeMinutes, m_maxLiveleftMinute, qUtf8Printable(getChannelName()));
        intervalMinutes = m_maxRazeMinutes - m_maxLiveleftMinute;
    } else {
        PLATFORM_INFO("mqtt max live time status: setup max live timer, maxRazeMinutes is %d , channel name is %s",
                      m_maxRazeMinutes, qUtf8Printable(getChannelName()));
    }
    startMaxRazeTimer(intervalMinutes * 60000);
}

void VEXPlatformBase::startMaxRazeTimer(int intervalMs)
{
    PLATFORM_INFO("mqtt max live time status: start max live timer, interval is %d , channel name is %s", intervalMs,
                  qUtf8Printable(getChannelName()));
    armTimer(intervalMs);
}

void VEXPlatformBase::armTimer(int intervalMs)
{
    // An armed timer goes as a stop does (it may be the one whose timeout runs: deleted later).
    stopMaxRazeTimer();
    maxRazeTimer = new QTimer;
    maxRazeTimer->setSingleShot(true);
    connect(maxRazeTimer, &QTimer::timeout, this, &VEXPlatformBase::reachMaxLivingTime);
    maxRazeTimer->start(intervalMs);
    maxRazeTimerRunning = true;
}

void VEXPlatformBase::stopMaxRazeTimer()
{
    if (!maxRazeTimer)
        return;
    PLATFORM_INFO("mqtt max live time status: stop max live timer, channel name is %s ",
                  qUtf8Printable(getChannelName()));
    maxRazeTimer->stop();
    maxRazeTimer->deleteLater();
    maxRazeTimer = nullptr;
    maxRazeTimerRunning = false;
}

void VEXPlatformBase::reachMaxLivingTime()
{
    if (!leftMinuteMarks.isEmpty()) {
        if (g_host)
            g_host->notifyRazeLeftMinutes(this, m_maxRazeMinutes, m_maxLiveleftMinute);
        const int previous = m_maxLiveleftMinute;
        m_maxLiveleftMinute = parseMark(leftMinuteMarks.takeFirst());
        PLATFORM_INFO("mqtt max live time status: setup next max live timer, maxRazeMinutes is %d , "
                      "m_maxLiveleftMinute is %d , channel name is %s",
                      previous, m_maxLiveleftMinute, qUtf8Printable(getChannelName()));
        armTimer((previous - m_maxLiveleftMinute) * 60000);
        return;
    }
    stopMaxRazeTimer();
    PLATFORM_INFO("mqtt max live time status: reach max live time, m_maxRazeMinutes is %d , channel name is %s",
                  m_maxRazeMinutes, qUtf8Printable(getChannelName()));
    if (g_host)
        g_host->notifyRazeLeftMinutes(this, m_maxRazeMinutes, 0);
}

// ---- chat and schedule ----------------------------------------------------------

QJsonObject VEXPlatformBase::getWebChatParams()
{
    const int type = getServiceType();
    const bool vertical = vex_is_dual_output_on() && isVerticalOutput();
    return QJsonObject{
        {QStringLiteral("name"), type >= 0 && type < VEXServiceTypeCount ? NamesForRazeStart[type] : ""},
        {QStringLiteral("accessToken"), getChannelToken()},
        {QStringLiteral("videoSeq"), g_host ? g_host->ownServiceVideoSeq(vertical) : 0},
    };
}

QJsonObject VEXPlatformBase::getMqttChatParams()
{
    return QJsonObject{{QStringLiteral("accessToken"), getChannelToken()}};
}

QJsonObject VEXPlatformBase::getRazeStartParams()
{
    return QJsonObject{{QStringLiteral("accessToken"), getChannelToken()}};
}

void VEXPlatformBase::toStartGetScheduleList()
{
    m_data.lastError.clear();
    if (isValid())
        updateScheduleList();
    else
        emit scheduleListUpdateFinished();
}

QVariantList &VEXPlatformBase::getLastScheduleList()
{
    m_data.scheduleList.clear();
    if (!isValid() || !m_data.lastError.isEmpty())
        return m_data.scheduleList;
    convertScheduleListToMapList();
    for (QVariant &entry : m_data.scheduleList) {
        QVariantMap map = entry.toMap();
        const qint64 seconds = map.value(channel_data::g_timeStamp).toLongLong();
        map.insert(QStringLiteral("created_at"), QDateTime::fromSecsSinceEpoch(seconds).toString());
        entry = map;
    }
    return m_data.scheduleList;
}
