#pragma once
// The channel handler of YouTube: the Google code exchange of a fresh login,
// the token refresh, the signed-in account's channel from the YouTube Data
// API (an account without a channel ends as uninitialised) and the picture.
// The step chain, its queueing and the picture download are Twitch's.
#include "TwitchDataHandler.h"

#include <QNetworkReply>

class YoutubeHandler : public TwitchDataHandler
{
    Q_OBJECT
public:
    using StepFunction = bool (YoutubeHandler::*)();

    QString getPlatformName() const override;
    bool tryToUpdate(const QVariantMap &record, const UpdateCallback &callback) override;
    void resetWhenRazeEnd() override;
    void resetWhenRefresh() override;

protected:
    bool runTasks() override;
    // The YouTube display defaults on the handler's record.
    void resetRecordDefaults();
    bool getRealToken();
    bool refreshToken();
    bool getBasicInfo();
    bool getheaderImage();
    void finishUpdateBasicInfo(const QVariantMap &reply);
    void handleError(int statusCode, const QByteArray &body, QNetworkReply::NetworkError error, const QString &apiName);
    void onChannelsReply(const QVariantMap &reply);
    // The failure line and texts of a failed step, then handleError.
    void failStep(const vex::http::Reply &reply, const QString &apiName);
};

Q_DECLARE_METATYPE(YoutubeHandler::StepFunction)
