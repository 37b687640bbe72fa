#pragma once
// AfreecaTV's web endpoints (any thread; results on the main thread). Each
// request carries the current AfreecaTV channel's login cookie and none of the
// product's default headers, and hands the raw body (or the failure) to its
// callbacks while the receiver lives; the readers pull values out of the
// dashboard page, the category script and the player page.
#include "VEXAfreecaTVLiveinfoData.h"

#include <QByteArray>
#include <QJsonArray>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace vex::http {
class Request;
}

class VEXAPIAfreecaTV : public QObject
{
    Q_OBJECT
public:
    using OkCallback = std::function<void(QByteArray)>;
    using FailCallback = std::function<void(int, QByteArray, QNetworkReply::NetworkError)>;

    // The status a request reports when no AfreecaTV platform object exists:
    // nothing was sent.
    static constexpr int kNoPlatformStatus = 0;

    static void requestUsersInfoAndChannel(const QObject *receiver, const OkCallback &ok, const FailCallback &fail);
    static void requestUsersNickName(const QString &userId, const QObject *receiver, const OkCallback &ok,
                                     const FailCallback &fail);
    static void requestDashboradData(const QObject *receiver, const OkCallback &ok, const FailCallback &fail);
    static void requestCategoryList(const QObject *receiver, const OkCallback &ok, const FailCallback &fail);
    static void requestMainHtml(const QObject *receiver, const OkCallback &ok, const FailCallback &fail);
    static void updateRazeInfo(const QObject *receiver, const QString &title, const OkCallback &ok,
                               const FailCallback &fail);
    static void requestCheckIsOnline(const QString &userId, const QObject *receiver, const OkCallback &ok,
                                     const FailCallback &fail);

    // Applies the defaults and the callbacks; false (and fail called once)
    // when there is no AfreecaTV channel to take the cookie from.
    static bool configDefaultRequest(const vex::http::Request &request, const QObject *receiver, const OkCallback &ok,
                                     const FailCallback &fail, bool keepFixedLanguage);
    static bool addCommonData(const vex::http::Request &request, bool keepFixedLanguage);
    // "Accept-Language" of a request.
    static QString acceptLanguage(bool keepFixedLanguage);

    // Page readers.
    static void getStreamKeyAndPassword(const QString &html, QString &streamKey, QString &password);
    static QString getFirstReg(const QString &source, const QString &pattern);
    static QString getValueOfTags(const QString &text);
    static void parseCategory(const QString &script);
    static void recursiveConvertCategory(const QJsonArray &array, std::vector<VEXAfreecaTVCategory> &out);
    static QString getSelectCategoryString(const QString &cateNo);
    static bool recursiveFindSelectStr(const QString &cateNo, QStringList &path,
                                       const std::vector<VEXAfreecaTVCategory> &list);
    static bool getIsRemoteOnline(const QString &html, int &broadNo);
    static QString getValue(const QString &html, const QString &name);
    static QString getValueOfList(const QString &selectHtml);
    static bool getIsCheck(const QString &html, const QString &inputTag);
    static QString getValueOfFrmByeBye(const QString &text);
    static QString getServerUrlValue(const QString &text);
    static QString decodeHtmlContent(const QString &html);
};
