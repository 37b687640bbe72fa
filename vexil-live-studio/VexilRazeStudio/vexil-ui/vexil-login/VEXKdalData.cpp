#include "VEXKdalData.h"

#include "vexil-login-resources.h"

#include "VEXLoginUserInfo.h"
#include "vexil-login-log.h"

#include <vex-app-info.h>
#include <vex-deployment.h>
#include <vex-json.h>
#include <vex_channel_const.h>

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

constexpr char kModule[] = "VEXKdalData";

QString gatewaySsl(bool development)
{
    return vex_deployment_value(development ? QStringLiteral("hosts.gatewayDev") : QStringLiteral("hosts.gateway"));
}

QList<QString> strings(const QJsonValue &value)
{
    QList<QString> list;
    for (const QJsonValue &entry : value.toArray())
        list.append(entry.toVariant().toString());
    return list;
}

// The first entry of the folder (depth-first) whose file name matches the pattern, ignoring case.
QString findFileInResources(const QString &folder, const QString &pattern)
{
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (expression.match(entry.fileName()).hasMatch())
            return entry.absoluteFilePath();
        if (entry.isDir()) {
            const QString found = findFileInResources(entry.absoluteFilePath(), pattern);
            if (!found.isEmpty())
                return found;
        }
    }
    return {};
}

} // namespace

VEXKdalData::VEXKdalData()
{
    vex_login_resources_init();
}

VEXKdalData *VEXKdalData::instance()
{
    static VEXKdalData *data = new VEXKdalData;
    return data;
}

QString VEXKdalData::builtInPath()
{
    return findFileInResources(channel_data::defaultSourcePath + QStringLiteral("/mac"), QStringLiteral("kdal"));
}

void VEXKdalData::getKdalData(const QByteArray &data)
{
    m_raw = data;
    if (data.isEmpty()) {
        m_raw = vex_read_data(builtInPath());
        LOGIN_LOG_INFO("kdal data is empty, need  to read local qrc file .");
    }
    initKdalData();
    const int limit = m_common.duplicateCrashLimit == 0 ? 2 : m_common.duplicateCrashLimit;
    vex_add_global_field("duplicateCrashLimit", QByteArray::number(limit).constData(), VEX_SET_TAG_BOTH);
}

void VEXKdalData::initKdalData()
{
    LOGIN_LOG_INFO("start init kdal data.");
    initDefaultValues();
    initCommon();
    initSnscallbackUrls();
    initSupportedPlatforms();
}

QJsonObject VEXKdalData::section(const QString &name) const
{
    const QJsonObject document = vex_to_json_object(QString::fromUtf8(m_raw));
    const std::optional<QJsonValue> found = vex_find_attr(document, name, true, QJsonValue::Object);
    return found ? found->toObject() : QJsonObject();
}

void VEXKdalData::initCommon()
{
    const QJsonObject common = section(QStringLiteral("optional")).value(QStringLiteral("common")).toObject();
    m_common.stage = common.value(QStringLiteral("stage")).toVariant().toString();
    m_common.regionCode = common.value(QStringLiteral("regionCode")).toVariant().toString();
    m_common.deviceType = common.value(QStringLiteral("deviceType")).toVariant().toString();
    m_common.uiBlockingTimeS = common.value(QStringLiteral("uiBlockingTimeS")).toVariant().toInt();
    m_common.duplicateCrashLimit = common.value(QStringLiteral("duplicateCrashLimit")).toVariant().toInt();
    m_uiBlockingTimeS = m_common.uiBlockingTimeS;
    VEX_LOG_INFO(kModule, "kdal data version = %d", common.value(QStringLiteral("version")).toVariant().toInt());
}

void VEXKdalData::initSnscallbackUrls()
{
    QMap<QString, SnsCallbackUrl> urls;
    const QJsonObject entries = section(QStringLiteral("snsCallbackUrls"));
    for (auto it = entries.begin(); it != entries.end(); ++it)
        urls.insert(it.key(), SnsCallbackUrl{it.key(), it.value().toVariant().toString()});
    m_callbackUrls = urls;
}

void VEXKdalData::initSupportedPlatforms()
{
    const QJsonObject platforms = section(QStringLiteral("supportedPlatforms"));
    m_channelList = strings(platforms.value(QStringLiteral("channel")));
    m_loginList = strings(platforms.value(QStringLiteral("login")));
    m_resolutionGuideList = strings(platforms.value(QStringLiteral("resolutionGuide")));
}

void VEXKdalData::initDefaultValues()
{
    const bool development = vex_vexil_is_dev();
    const QString path = development ? QStringLiteral("/vexil_pc/auth-api/auth/sns/%1/callback")
                                     : QStringLiteral("/vexil_pc/vexil-auth-api/auth/sns/%1/callback");
    for (const char *key : {"facebook", "google", "line", "orbin", "twitch", "twitter"}) {
        const QString name = QLatin1String(key);
        m_defaultCallbackUrls.insert(name, SnsCallbackUrl{name, gatewaySsl(development) + path.arg(name)});
    }
    m_defaultChannelList = {"Twitch",   "YouTube", "Facebook",  "Orbin Vudizara RAZE", "TAVIK",
                            "ORBIN TV", "TRIBU",   "afreecaTV", "Custom RTMP"};
    m_defaultResolutionGuideList = {
        "Twitch", "Youtube",   "Facebook", "Orbin Vudizara RAZE", "Tavik", "ORBIN TV", "TRIBU",
        "Temba",  "afreecaTV", "kakaoTV",  "ORBIN Cloud Platform"};
    m_defaultLoginList = {"Facebook", "Google", "Twitch", "ORBIN", "LINE", "Apple"};
}

VEXKdalData::Connection VEXKdalData::getConnection() const
{
    // The gateway signs and receives the account's requests: a document cannot redirect them.
    Connection connection;
    connection.ssl = gatewaySsl(vex_vexil_is_dev());
    return connection;
}

VEXKdalData::Common VEXKdalData::getCommon()
{
    if (m_common.deviceType.isEmpty())
        initCommon();
    return m_common;
}

QMap<QString, VEXKdalData::SnsCallbackUrl> VEXKdalData::getSnscallbackUrls()
{
    if (m_callbackUrls.isEmpty())
        initSnscallbackUrls();
    return m_callbackUrls;
}

QList<QString> &VEXKdalData::getChannelList()
{
    initSupportedPlatforms();
    const QString service = VEXLoginUserInfo::getInstance()->getOCPPlatformServiceName();
    VEX_LOG_INFO(kModule, "current select service name = %s", qUtf8Printable(service));
    if (!service.isEmpty() && !m_channelList.contains(service, Qt::CaseInsensitive))
        m_channelList.prepend(service);
    return m_channelList.isEmpty() ? m_defaultChannelList : m_channelList;
}

QList<QString> &VEXKdalData::getChannelResolutionGuidList()
{
    return m_resolutionGuideList.isEmpty() ? m_defaultResolutionGuideList : m_resolutionGuideList;
}

const QList<QString> &VEXKdalData::getLoginList() const
{
    return m_loginList.isEmpty() ? m_defaultLoginList : m_loginList;
}

int VEXKdalData::getUIBlockingTimeS() const
{
    const int seconds = m_uiBlockingTimeS;
    return seconds == 0 ? 10 : seconds;
}
