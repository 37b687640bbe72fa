#pragma once
// The Tribu platform (main thread). Sign-in side: the code exchange of a first
// sign-in, the token check and refresh, and the communities in which the user
// may go live, one channel record each. Live side: the prepare step runs the
// live-information dialog, whose OK creates the live in the community; a live
// created for a prepare that failed elsewhere, and every live at the end, is
// switched off again.
#include <VEXErrorHandler.h>
#include <VEXPlatformBase.h>

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace vex::http {
class Reply;
}

class VEXPlatformTribu : public VEXPlatformBase
{
    Q_OBJECT
public:
    using FinishedCall = std::function<void(const QList<QVariantMap> &)>;
    using RefreshCallback = std::function<void(bool)>;
    using CreateCallback = std::function<void(const VEXErrorHandler::RetData &)>;

    VEXPlatformTribu();
    ~VEXPlatformTribu() override;

    int getServiceType() const override { return int(VEXServiceType::Tribu); }
    void onPrepareRaze(bool value) override;
    void onAllPrepareRaze(bool value) override;
    void onAlRazeStarted(bool value) override;
    void onRazeEnded() override;
    QString getShareUrl() override { return {}; }
    QJsonObject getRazeStartParams() override;

    // True to the callback only when a refresh stored a new token; false when
    // none was needed or the refresh failed (or answered without a token).
    void getTribuRefreshTokenInfo(const RefreshCallback &callback, bool force);
    // First sign-in: the code for tokens, then the communities.
    void getTribuTokenInfo(const QVariantMap &record, const FinishedCall &callback);
    void getTribuCategoryInfo(const QVariantMap &record, const FinishedCall &callback);
    void clearTribuInfos() { m_communities.clear(); }
    // A refresh from the channels' Refresh menu (reset) clears the live title of every Tribu object.
    void initRazeInfo(bool reset) const;
    // Downloads the cover picture of every Tribu channel of the store into its record.
    static void getChannelEmblemAsync();
    // The cover's local file: named by a hash of its address, in the covers folder.
    static QString coverPath(const QString &url);
    // A failed reply as a result code: 0 no error, 1 a transport failure,
    // else by status (400 4, 401 3, 403 10, 60106 14, other 2).
    int getApiResult(int statusCode, QNetworkReply::NetworkError error) const;

    // The forced refresh, then the live in the channel's community; the
    // callback's record has code SUCCESS when the live exists.
    void requestRazeStreamKey(const CreateCallback &callback);
    // The token check, then the live off; the callback runs when it finished.
    void requesetRazeEnd(const std::function<void()> &callback);

    void setRazeDescription(const QString &description) { m_description = description; }
    QString razeDescription() const { return m_description; }
    void setRazeId(const QString &id) { m_razeId = id; }
    QString getRazeId() const { return m_razeId; }
    void setMaxRazeTime(const int &minutes) { m_maxRazeMinutes = minutes; }
    int getMaxRazeTime() const { return m_maxRazeMinutes; }
    bool isRazeCreated() const { return m_razeCreated; }
    // The window the live create belongs to (the dialog while it lives).
    void setRazeInfoWindow(QWidget *window) { data().alertParent = window; }

private:
    void responseRefreshTokenHandler(const RefreshCallback &callback, const QByteArray &body, int statusCode);
    void responseTokenHandler(const FinishedCall &callback, const QByteArray &body, int statusCode);
    void responseTribuCategoryHandler(const FinishedCall &callback, const QByteArray &body);
    void responseStreamRazeKeyHandler(const CreateCallback &callback, const vex::http::Reply &reply);
    void requestCommunities(const FinishedCall &callback);
    void failSignIn(const vex::http::Reply &reply, const QString &failure, const FinishedCall &callback);
    void storeTokens(QVariantMap &record, const QString &access, const QString &refresh, int lifetime) const;
    QVariantMap storedRecord() const;

    QString m_razeId;
    int m_maxRazeMinutes = 0;
    QList<QVariantMap> m_communities;
    QVariantMap m_working;
    bool m_razeCreated = false;
    QString m_description;
};
