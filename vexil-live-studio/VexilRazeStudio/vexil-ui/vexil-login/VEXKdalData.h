#pragma once
// The remote policy document ("kdal"): its common values, social-login callback
// URLs and supported-platform lists, with built-in defaults behind every value.
// The gateway connection is fixed by the server kind, never by a document.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <atomic>

class VEXKdalData : public QObject
{
    Q_OBJECT
public:
    struct Connection
    {
        QString url;
        QString ssl;
        QString fallbackUrl;
        QString fallbackSsl;
    };
    struct Common
    {
        QString stage;
        QString regionCode;
        QString deviceType;
        int uiBlockingTimeS = 0;
        int duplicateCrashLimit = 0;
    };
    struct SnsCallbackUrl
    {
        QString platform;
        QString url;
    };

    static VEXKdalData *instance();
    static QString builtInPath();

    // Replaces the document with data (the built-in copy when data is empty) and parses it.
    void getKdalData(const QByteArray &data);
    Q_INVOKABLE void initKdalData();

    Connection getConnection() const;
    Common getCommon();
    QMap<QString, SnsCallbackUrl> getSnscallbackUrls();
    QMap<QString, SnsCallbackUrl> getDefaultSnscallbackUrls() const { return m_defaultCallbackUrls; }
    // With the signed-in user's cloud business service in front when the list lacks it.
    QList<QString> &getChannelList();
    QList<QString> &getChannelResolutionGuidList();
    const QList<QString> &getLoginList() const;
    // Also read by the UI-block monitor's thread.
    int getUIBlockingTimeS() const;
    int getYoutubeHealthStatusInterval() const { return 10; }
    const QByteArray &rawData() const { return m_raw; }

private:
    VEXKdalData();
    void initDefaultValues();
    void initCommon();
    void initSnscallbackUrls();
    void initSupportedPlatforms();
    QJsonObject section(const QString &name) const;

    QByteArray m_raw;
    Common m_common;
    std::atomic<int> m_uiBlockingTimeS{0};
    QMap<QString, SnsCallbackUrl> m_callbackUrls;
    QMap<QString, SnsCallbackUrl> m_defaultCallbackUrls;
    QList<QString> m_channelList;
    QList<QString> m_resolutionGuideList;
    QList<QString> m_loginList;
    QList<QString> m_defaultChannelList;
    QList<QString> m_defaultResolutionGuideList;
    QList<QString> m_defaultLoginList;
};
