#pragma once
// The signed-in user's account: one JSON object in memory, mirrored to the user
// cache "VexilRazeStudio/user/cache" (CBOR) below the user configuration folder.
// The cache holds references only for the account's secrets (tokens, session
// cookies): their values live in the program's secret store. The object is
// guarded by a lock, so any thread may read it; it is reloaded from disk on the
// main thread only.
#include <QByteArray>
#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QVariant>

class VEXLoginUserInfo
{
public:
    // The store; while nobody is signed in, a call on the main thread loads the caches again.
    static VEXLoginUserInfo *getInstance();

    // Loads the account from the user cache, else from the companion application's cache.
    bool getUserLoginInfo();
    // A copy of the account object (the object itself stays behind the lock).
    QJsonObject getDataObj() const;
    void selfFlag(bool self);
    // Signed in by this program rather than taken over from the companion application.
    bool isSelf() const;

    QString getToken() const;
    QString getUserCode() const;
    QString getUserCodeWithEncode() const;
    QString getEmail() const;
    QString getNickname() const;
    QString getAuthType() const;
    QString getAuthStatusCode() const;
    QString getprofileThumbanilUrl() const;
    QString getLoginPlatformName() const;
    QString getSNSPlatformToken() const;
    QString getSNSPlatformRefreshToken() const;
    QString getSNSPlatformTokenType() const;
    qint64 getSNSPlatformExpiresTime() const;
    QString getOCPPlatformServiceId() const;
    QString getOCPPlatformServiceName() const;
    QString getOCPPlatformServiceAuthUrl() const;
    // The session cookie "ZEO_SES" and the session-check cookie "ZEO_CHK", as name=value.
    QByteArray getVexilCookie() const;
    QByteArray getSessionCookie() const;

    // Each writes the cache and answers whether that worked.
    bool updateOCB2BTokenInfo(const QString &accessToken, const QString &refreshToken, qint64 expiresAt,
                              const QString &tokenType);
    bool isVexilLogined() const;
    bool clearVexilLoginInfo();
    void clearToken();
    bool setVexilCookie(const QVariant &cookies);
    bool setSessionTokenAndCookie(const QJsonObject &reply, const QVariant &cookies);
    // Replaces the account with a new one (a sign-in) and writes the cache.
    bool saveAccount(const QJsonObject &account);

    // Reads the older ini user file into the account and writes the cache; true when it was written.
    bool getUserInfoFromOldVersion(const QString &path);
    // Migrates and deletes the older user file when there is one; the file stays
    // when the new cache could not be written.
    void migrateOldUserFile();

    static QString cachePath();
    static QString companionCachePath();
    static QString oldUserFilePath();
    // The store's name of a secret member of the account ("user/token").
    static QString secretKey(const QString &member);

    // In-memory changes without a write (start-up stand-ins and tests).
    void setUserData(const QJsonObject &data);
    void setToken(const QString &token);
    void setProfileThumbnailUrl(const QString &url);
    void setOCPServiceId(const QString &id);
    QString getOCPServiceId() const { return getOCPPlatformServiceId(); }
    QJsonObject userData() const { return getDataObj(); }

private:
    VEXLoginUserInfo();
    QString text(const char *key) const;
    void setMember(const char *key, const QJsonValue &value);
    // Writes the object: secrets to the secret store, the rest and their references to the cache.
    static bool writeCache(const QJsonObject &account, QString *error);
    // Reads a cache file and resolves its secret references; plainSecrets tells whether
    // the file held a secret in the clear (a cache of an older version).
    static bool readCache(const QString &path, QJsonObject *account, bool *plainSecrets = nullptr);
    bool writeLocked(const char *what);

    mutable QMutex m_lock;
    QJsonObject m_data;
    bool m_self = true;
};

// The name scrambler of the older user file: every UTF-8 byte exclusive-or the key.
QString getXorEncryptDecrypt(const QString &text, char key);
