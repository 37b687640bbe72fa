// The AfreecaTV platform object and its broadcast settings: the dashboard
// load, the category path, the stream key and password, the title save and
// the prepare step.
#include "VEXPlatformAfreecaTV.h"
#include "VEXAPIAfreecaTV.h"
#include "afreecatv-constants.h"
#include "afreecatv-log.h"

#include <IVEXPlatformHost.h>
#include <VEXChannelDataAPI.h>
#include <VEXErrorHandler.h>
#include <vex-platform-registry.h>
#include <vex-raze-info-runner.h>

#include <vex-net-url-values.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>

#include <list>

VEX_REGISTER_PLATFORM(VEXServiceType::AfreecaTV, VEXPlatformAfreecaTV)

using namespace afreecatv_constants;

namespace {

constexpr int kPreparing = 1;

std::list<QPointer<VEXPlatformAfreecaTV>> &livePlatforms()
{
    static std::list<QPointer<VEXPlatformAfreecaTV>> platforms;
    return platforms;
}

int razeStatus()
{
    return VEXPlatformBase::host() ? VEXPlatformBase::host()->getRazeStatus() : 0;
}

QString jsonText(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

// The dashboard page is AfreecaTV's login page when the login has expired.
bool isLoginRedirect(const QByteArray &body)
{
    const QUrl login(CHANNEL_AFREECA_LOGIN);
    const QString rest = login.host() + (login.port() > 0 ? QStringLiteral(":%1").arg(login.port()) : QString()) +
                         QLatin1String(kLoginPagePath);
    const QString text = QString::fromUtf8(body);
    const QString prefix = QLatin1String(kLoginRedirectPrefix);
    return text.startsWith(prefix + QStringLiteral("https://") + rest) ||
           text.startsWith(prefix + QStringLiteral("http://") + rest);
}

} // namespace

VEXPlatformAfreecaTV::VEXPlatformAfreecaTV()
{
    livePlatforms().push_back(QPointer<VEXPlatformAfreecaTV>(this));
}

VEXPlatformAfreecaTV::~VEXPlatformAfreecaTV()
{
    livePlatforms().remove_if(
        [this](const QPointer<VEXPlatformAfreecaTV> &platform) { return !platform || platform.data() == this; });
}

VEXPlatformAfreecaTV *VEXPlatformAfreecaTV::current()
{
    for (const QPointer<VEXPlatformAfreecaTV> &platform : livePlatforms())
        if (platform)
            return platform.data();
    return nullptr;
}

int VEXPlatformAfreecaTV::getServiceType() const
{
    return int(VEXServiceType::AfreecaTV);
}

void VEXPlatformAfreecaTV::reInitRazeInfo(bool)
{
    // The selection is reloaded from the dashboard on every showing of the dialog.
    setSelectData(m_selectData);
}

void VEXPlatformAfreecaTV::requestDashborad(const Callback &callback, const QObject *receiver, bool isUpdate)
{
    VEXAPIAfreecaTV::requestDashboradData(
        receiver,
        [this, callback, receiver, isUpdate](const QByteArray &body) {
            AFREECATV_INFO("requestDashborad succeed");
            dealRequestDashborad(body, callback, receiver, isUpdate);
        },
        [this, callback, isUpdate](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            AFREECATV_ERROR("requestDashborad failed");
            showApiError(g_vexAfreecaTVDashboard, QStringLiteral("requestDashborad"),
                         isUpdate ? VEXErrCustomKey_UpdateRazeInfoFailed : VEXErrCustomKey_LoadRazeInfoFailed, status,
                         body, error, false);
            if (callback)
                callback(false);
        });
}

void VEXPlatformAfreecaTV::dealRequestDashborad(const QByteArray &body, const Callback &callback,
                                                const QObject *receiver, bool isUpdate)
{
    const auto fail = [&] {
        showApiError(g_vexAfreecaTVDashboard, QStringLiteral("requestDashborad"),
                     isUpdate ? VEXErrCustomKey_UpdateRazeInfoFailed : VEXErrCustomKey_LoadRazeInfoFailed, 200, body,
                     QNetworkReply::NoError, false);
        if (callback)
            callback(false);
    };
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) {
        AFREECATV_ERROR("%s failed, doc is not object", "dealRequestDashborad");
        fail();
        return;
    }
    const QJsonObject reply = document.object();
    const int result = reply.value(QLatin1String("result")).toInt();
    if (result != kResultOk) {
        AFREECATV_ERROR("%s failed, result is %i", "dealRequestDashborad", result);
        fail();
        return;
    }
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    if (data.isEmpty()) {
        AFREECATV_ERROR("%s failed, data is empty", "dealRequestDashborad");
        fail();
        return;
    }
    m_selectData.userId = jsonText(data, "user_id");
    m_selectData.category = jsonText(data, "category");
    m_selectData.rtmpServer = jsonText(data, "rtmp_server");
    m_selectData.hashtags = jsonText(data, "hashtags");
    m_selectData.broadGrade = jsonText(data, "broad_grade");
    m_selectData.broadHidden = jsonText(data, "broad_hidden");
    m_selectData.broadTuneOut = jsonText(data, "broad_tune_out");
    m_selectData.paidPromotion = jsonText(data, "paid_promotion");
    // While saving, the title being saved stays in charge.
    if (!isUpdate)
        m_selectData.title = jsonText(data, "title");
    requestCategories(callback, receiver);
}

void VEXPlatformAfreecaTV::requestCategories(const Callback &callback, const QObject *receiver)
{
    if (!m_categoryList.empty()) {
        m_selectData.categoryPath = VEXAPIAfreecaTV::getSelectCategoryString(m_selectData.category);
        if (callback)
            callback(true);
        return;
    }
    VEXAPIAfreecaTV::requestCategoryList(
        receiver,
        [this, callback](const QByteArray &body) {
            AFREECATV_INFO("requestCategories succeed");
            if (body.isEmpty()) {
                VEXErrorHandler::ExtraData extra;
                extra.url =
                    QString(g_vexAfreecaTVCategories).replace(QStringLiteral("%1"), QStringLiteral("Categories"));
                extra.args = {QString::fromLatin1(kServiceName)};
                VEXErrorHandler::showAlertByCustomErrName(VEXErrCustomKey_LoadRazeInfoFailed,
                                                          QString::fromLatin1(kPlatformName), extra, nullptr);
                if (callback)
                    callback(false);
                return;
            }
            VEXAPIAfreecaTV::parseCategory(QString::fromUtf8(body));
            m_selectData.categoryPath = VEXAPIAfreecaTV::getSelectCategoryString(m_selectData.category);
            if (callback)
                callback(true);
        },
        [this, callback](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            AFREECATV_ERROR("requestCategories failed");
            showApiError(g_vexAfreecaTVCategories, QStringLiteral("requestCategories"),
                         VEXErrCustomKey_LoadRazeInfoFailed, status, body, error, false);
            if (callback)
                callback(false);
        });
}

void VEXPlatformAfreecaTV::requestStreamKeyAndPassword(const Callback &callback, const QObject *receiver)
{
    VEXAPIAfreecaTV::requestMainHtml(
        receiver,
        [this, callback](const QByteArray &body) {
            QString key;
            QString password;
            VEXAPIAfreecaTV::getStreamKeyAndPassword(QString::fromUtf8(body), key, password);
            m_selectData.containFrmAccess = !password.isEmpty();
            m_selectData.accessCode = password;
            if (!key.isEmpty()) {
                m_selectData.streamKey = m_selectData.userId + QLatin1Char('-') + key;
                if (callback)
                    callback(true);
                return;
            }
            const bool expired = isLoginRedirect(body);
            if (expired)
                AFREECATV_ERROR("requestStreamKeyAndPassword failed, data is startwith login page");
            else
                AFREECATV_ERROR("requestStreamKeyAndPassword failed, streamkey is empty");
            showApiError(g_vexAfreecaTVMainHtml, QStringLiteral("requestStreamKeyAndPassword"),
                         VEXErrCustomKey_UpdateRazeInfoFailedNoService, 200, body, QNetworkReply::NoError, expired);
            if (callback)
                callback(false);
        },
        [this, callback](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            AFREECATV_ERROR("requestStreamKeyAndPassword failed");
            showApiError(g_vexAfreecaTVMainHtml, QStringLiteral("requestStreamKeyAndPassword"),
                         VEXErrCustomKey_UpdateRazeInfoFailedNoService, status, body, error, false);
            if (callback)
                callback(false);
        });
}

void VEXPlatformAfreecaTV::saveSettings(const Callback &callback, const QString &title)
{
    AFREECATV_INFO("saveSettings");
    const bool changed = title != m_selectData.title;
    const bool preparing = razeStatus() == kPreparing;
    if (!preparing && !changed) {
        m_selectData.title = title;
        if (callback)
            callback(true);
        return;
    }
    if (preparing)
        m_IsChatDisabled = false;
    requestStreamKeyAndPassword(
        [this, callback, title, changed](bool ok) {
            if (!ok) {
                if (callback)
                    callback(false);
                return;
            }
            if (!changed) {
                m_selectData.title = title;
                if (callback)
                    callback(true);
                return;
            }
            updateLiveinfo(
                [this, callback, title](bool saved) {
                    if (saved)
                        m_selectData.title = title;
                    if (callback)
                        callback(saved);
                },
                this, title);
        },
        this);
}

void VEXPlatformAfreecaTV::updateLiveinfo(const Callback &callback, const QObject *receiver, const QString &title)
{
    requestDashborad(
        [this, callback, receiver, title](bool loaded) {
            if (!loaded) {
                if (callback)
                    callback(false);
                return;
            }
            VEXAPIAfreecaTV::updateRazeInfo(
                receiver, title,
                [this, callback](const QByteArray &body) {
                    AFREECATV_INFO("updateLiveinfo succeed");
                    dealUpdateLiveinfoSucceed(body, callback);
                },
                [this, callback](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
                    AFREECATV_ERROR("updateLiveinfo failed");
                    showApiError(g_vexAfreecaTVUpdate, QStringLiteral("updateAPI"),
                                 VEXErrCustomKey_UpdateRazeInfoFailedNoService, status, body, error, false);
                    if (callback)
                        callback(false);
                });
        },
        receiver, true);
}

void VEXPlatformAfreecaTV::dealUpdateLiveinfoSucceed(const QByteArray &body, const Callback &callback)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!body.isEmpty() && document.isObject() &&
        document.object().value(QLatin1String("result")).toInt() == kResultOk) {
        if (callback)
            callback(true);
        return;
    }
    showApiError(g_vexAfreecaTVUpdate, QStringLiteral("updateAPI"), VEXErrCustomKey_UpdateRazeInfoFailedNoService, 200,
                 body, QNetworkReply::NoError, false);
    if (callback)
        callback(false);
}

void VEXPlatformAfreecaTV::showApiError(const QString &url, const QString &apiName, const QString &customErrKey,
                                        int statusCode, QByteArray body, QNetworkReply::NetworkError error,
                                        bool isExpired)
{
    QString reason = QStringLiteral("unknown");
    VEXErrorHandler::ExtraData extra;
    extra.url = url;
    extra.args = {QString::fromLatin1(kServiceName)};
    const QString platform = QString::fromLatin1(kPlatformName);
    VEXErrorHandler::RetData result;
    if (isExpired) {
        result = VEXErrorHandler::showAlertByVexilCode(VEXErrorHandler::COMMON_TOKEN_EXPIRED_ERROR, platform,
                                                       customErrKey, extra, nullptr);
    } else {
        VEXErrorHandler::NetworkData network;
        network.statusCode = statusCode;
        network.networkError = int(error);
        network.body = body;
        result = VEXErrorHandler::showAlert(network, platform, customErrKey, extra, nullptr);
    }
    switch (result.vexilCode) {
    case VEXErrorHandler::COMMON_TOKEN_EXPIRED_ERROR:
        reason = QStringLiteral("token expired");
        if (result.isMatched) {
            emit closeDialogByExpired();
            emit VEXChannelDataAPI::getInstance()->channelExpired(getChannelUUID(), false);
        }
        break;
    case VEXErrorHandler::COMMON_NETWORK_ERROR:
        reason = QStringLiteral("network");
        break;
    default:
        break;
    }
    m_lastApiError = apiName + QStringLiteral("-%1-code:%2").arg(reason).arg(int(result.vexilCode));
}

void VEXPlatformAfreecaTV::onPrepareRaze(bool value)
{
    if (!value) {
        prepareRazeCallback(false);
        return;
    }
    AFREECATV_INFO("onPrepareRaze show liveinfo");
    const int result =
        vex_run_raze_info(VEXServiceType::AfreecaTV, getChannelUUID(), getInitData(), vex_raze_info_main_window());
    const bool ok = result == 1;
    AFREECATV_INFO("onPrepareRaze liveinfo closed with:%d", ok ? 1 : 0);
    data().streamKey = m_selectData.streamKey.toStdString();
    data().streamServer = m_selectData.rtmpServer.toStdString();
    setTitle(m_selectData.title.toStdString());
    prepareRazeCallback(ok);
}
