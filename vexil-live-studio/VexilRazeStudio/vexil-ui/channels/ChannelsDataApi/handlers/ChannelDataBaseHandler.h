#pragma once
// The base of every platform's channel handler: it creates a platform's
// channel through the platform's login, fills one from the account's own
// login, sets the display fields, clears the share addresses at a refresh,
// gives the live-end rows and downloads the account picture. Handlers live on
// the channel store's data thread; the store keeps one per platform.
#include <IChannelHandler.h>

#include <QList>
#include <QMap>
#include <QObject>
#include <QVariantMap>

#include <functional>

class ChannelDataBaseHandler : public QObject, public IChannelHandler
{
    Q_OBJECT
public:
    using UpdateCallback = std::function<void(const QList<QVariantMap> &)>;

    // What a login needs of the main window layer; empty functions log only.
    struct LoginHooks
    {
        // Restores the main window's always-on-top state after a login window.
        std::function<void()> updateMainViewAlwayTop;
        // The account's own login expired during a platform login.
        std::function<void(const QVariant &errorRetData)> reloginVexilExpired;
    };
    static void setLoginHooks(const LoginHooks &hooks);

    ChannelDataBaseHandler();
    ~ChannelDataBaseHandler() override;

    QString getPlatformName() const override;
    bool isMultiChildren() const override;
    void initialization() override;
    // True when the refresh started and the callback will be called once.
    virtual bool tryToUpdate(const QVariantMap &record, const UpdateCallback &callback);
    virtual void updateDisplayInfo(QList<QVariantMap> &records);
    void resetData(const ResetReson &reason) override;
    virtual void resetWhenRazeEnd();
    virtual void resetWhenRefresh();
    virtual void loginWithWebPage(const QString &platformName);
    virtual void initChannelDataFromVexilLogin(const QString &platformName);
    void showRazeInfo(const QString &uuid) override;
    bool hasCountsForRazeEnd() const override;
    QList<QPair<QString, QPixmap>> getEndRazeViewList(const QVariantMap &record) override;
    virtual void downloadImage();
    void dispose() override;

    // The mapper of this handler's platform; empty when none was loaded.
    QVariantMap getMyDataMaper() const;
    // Loads ":/configs/configs/<platform in lower case>.json" once.
    static void loadMapper(const QString &platformName, QMap<QString, QVariantMap> &mappers);
    // Copies the source's mapped keys into the record under their record keys.
    static QVariantMap addToMap(QVariantMap &record, const QVariantMap &source, const QVariantMap &mapper);

    // The record the handler works on (for tests and the store's readers).
    QVariantMap lastInfo() const { return mLastInfo; }

signals:
    void preloginFinished(const QString &platformName);
    void loginFinished();
    void updateFinished();
    void razeInfoFinished(const QString &uuid, bool ok = true);

protected:
    UpdateCallback mCallback;
    QVariantMap mLastInfo;
    static QMap<QString, QVariantMap> mDataMaper;
};
