#pragma once
// The channel handler of Twitch. A refresh is a short chain of steps, each one
// web request: the code exchange of a fresh login, the token refresh of an
// expiring token, the Helix user and the channel; then the record goes to the
// caller and the account picture is downloaded. Every reply is handled on the
// handler's own thread, and a refresh asked while one runs waits for it.
#include "ChannelDataBaseHandler.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QVariant>

namespace vex::http {
class Reply;
}

class TwitchDataHandler : public ChannelDataBaseHandler
{
    Q_OBJECT
public:
    using StepTwitchFunction = bool (TwitchDataHandler::*)();

    QString getPlatformName() const override;
    void initialization() override;
    bool tryToUpdate(const QVariantMap &record, const UpdateCallback &callback) override;
    virtual void downloadHeaderImage(const QString &url);

protected:
    // Runs the next step, or hands the record to the callback when none is left.
    virtual bool runTasks();
    // False when a refresh runs already: this one is queued and starts after it.
    bool beginUpdate(const QVariantMap &record, const UpdateCallback &callback);
    void addTask(const QVariant &step);
    // Hands the record to the callback and starts a queued refresh.
    void finishUpdate();

    bool getTwitchToken();
    bool refreshTwitchToken();
    bool getTwitchUserInfo();
    bool getChannelsInfo();
    QVariantMap getTwitchHead() const;
    // Keeps the failure in the record and ends the chain.
    void errorHandler(const vex::http::Reply &reply, const QString &failure);
    void onTokenReply(const QVariantMap &token, bool refreshed);

    QMap<qint64, QVariant> mTaskMap;

private:
    struct QueuedUpdate
    {
        QVariantMap record;
        UpdateCallback callback;
    };
    QList<QueuedUpdate> mQueued;
    bool mUpdating = false;
};

Q_DECLARE_METATYPE(TwitchDataHandler::StepTwitchFunction)
