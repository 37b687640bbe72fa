#include "VEXLoginDataHandler.h"

#include "VEXKdalData.h"
#include "VEXLoginUserInfo.h"
#include "vexil-login-log.h"

#include <global-vars.h>
#include <vex-app-info.h>
#include <vex-mac-wrappers.h>
#include <vex-network-info.h>

#include <QJsonArray>

namespace {

constexpr char kCallbackModule[] = "LAUNCHER_LOGIN";

QJsonObject initialCustomChannel()
{
    const QJsonObject chat{{"offNormal", "images/chat/btn-tab-%1-off-normal.svg"},
                           {"offHover", "images/chat/btn-tab-%1-off-over.svg"},
                           {"offClick", "images/chat/btn-tab-%1-off-click.svg"},
                           {"offDisable", "images/chat/btn-tab-%1-off-disable.svg"},
                           {"onNormal", "images/chat/btn-tab-%1-on-normal.svg"},
                           {"onHover", "images/chat/btn-tab-%1-on-over.svg"},
                           {"onClick", "images/chat/btn-tab-%1-on-click.svg"},
                           {"webIcon", "images/chat/web-%1.svg"}};
    return QJsonObject{{"platform", QJsonValue::Null},
                       {"name", QJsonValue::Null},
                       {"serviceName", QJsonValue::Null},
                       {"tagIcon", "images/B2B_%1_tagIcon.png"},
                       {"dashboardButtonIcon", "images/B2B_%1_addch_logo.svg"},
                       {"addChannelButtonIcon", "images/B2B_%1_addch_logo_off.svg"},
                       {"addChannelButtonConnectedIcon", "images/B2B_%1_addch_logo_on.svg"},
                       {"channelSettingBigIcon", "images/B2B_%1_addch_logo_large.svg"},
                       {"chatIcon", chat}};
}

} // namespace

QString vex_login_version_with_build()
{
    return QStringLiteral("%1.%2.%3.%4").arg(2).arg(0).arg(2).arg(271);
}

QString vex_login_version()
{
    return QStringLiteral("%1.%2.%3").arg(2).arg(0).arg(2);
}

VEXLoginDataHandler *VEXLoginDataHandler::instance()
{
    static VEXLoginDataHandler *handler = new VEXLoginDataHandler;
    return handler;
}

VEXLoginDataHandler::VEXLoginDataHandler() : m_cancel(new VEXCancel)
{
    GlobalVars::logUserID = VEXLoginUserInfo::getInstance()->getUserCode().toStdString();
    GlobalVars::maskingLogUserID = VEXLoginUserInfo::getInstance()->getUserCodeWithEncode().toStdString();
    vex_set_user_id(GlobalVars::logUserID.empty() ? "vexilDefaultUser" : GlobalVars::logUserID.c_str(), VEX_SET_TAG_KR);
    vex_set_user_id(GlobalVars::maskingLogUserID.empty() ? "Hr_vexilDefaultUser" : GlobalVars::maskingLogUserID.c_str(),
                    VEX_SET_TAG_DEFAULT);
    connect(m_cancel, &VEXCancel::cancelSignal, this, [this](bool cancel) {
        if (cancel)
            m_packageRequest.abort(false);
    });
    m_customChannelObj = initialCustomChannel();
}

QJsonObject VEXLoginDataHandler::getCustomChannelObj() const
{
    // As it stands: the initial record until a business service's record replaces it.
    return m_customChannelObj;
}

QMap<QString, QVariant> VEXLoginDataHandler::getRequestApiDefaultHeader(bool withCountryCode) const
{
    QMap<QString, QVariant> headers;
    if (withCountryCode)
        headers.insert(QStringLiteral("X-vexil-cc"), vex_get_gcc());
    const vex_mac_os_version_t os = vex_get_mac_systerm_ver();
    const QString build = QString::fromStdString(os.build);
    headers.insert(QStringLiteral("Accept-Language"), vex_vexil_get_locale());
    headers.insert(QStringLiteral("X-vexil-appversion"), vex_login_version_with_build());
    headers.insert(QStringLiteral("X-vexil-device"), QStringLiteral("Mac OS"));
    headers.insert(QStringLiteral("X-vexil-ip"), vex_get_local_ip());
    headers.insert(QStringLiteral("User-Agent"),
                   QStringLiteral("VEXIL Raze Studio/%1 (Windows %2 Build %3 Architecture x86 Language %4)")
                       .arg(vex_login_version_with_build())
                       .arg(os.major)
                       .arg(build)
                       .arg(vex_get_system_identifier()));
    headers.insert(QStringLiteral("X-vexil-usercode"), VEXLoginUserInfo::getInstance()->getUserCode());
    headers.insert(QStringLiteral("X-vexil-os"),
                   QStringLiteral("MacOS %1.%2.%3.%4").arg(os.major).arg(os.minor).arg(os.patch).arg(build));
    return headers;
}

QMap<QString, QString> VEXLoginDataHandler::getBrowserDefaultHeader() const
{
    QMap<QString, QString> headers;
    const QMap<QString, QVariant> set = getRequestApiDefaultHeader(true);
    for (auto it = set.begin(); it != set.end(); ++it)
        headers.insert(it.key(), it.value().toString());
    return headers;
}

QString VEXLoginDataHandler::getSnsCallbackUrl(const QString &platform) const
{
    const QString key = platform.toLower();
    QString url = VEXKdalData::instance()->getSnscallbackUrls().value(key).url;
    if (url.isEmpty()) {
        VEX_LOG_INFO(kCallbackModule, "get SNSCallbackUrl = %s, from default.", qUtf8Printable(url));
        url = VEXKdalData::instance()->getDefaultSnscallbackUrls().value(key).url;
    }
    VEX_LOG_INFO(kCallbackModule, "get SNSCallbackUrl = %s", qUtf8Printable(url));
    return url;
}
