// What the settings' stream service rows ask of the platform manager: the
// go-live state, the selected channels, the publish policy's services and a
// custom Twitch channel's ingest server in the channel store.
#include "VEXPlatformApi.h"
#include "VEXSyncServerManager.h"
#include "common/VEXPlatformBase.h"

#include <VEXChannelDataAPI.h>
#include <stream-service-host.h>

namespace {

class PlatformStreamServiceHost final : public IStreamServiceHost
{
public:
    std::function<void(const QString &)> setName;
    std::function<QString()> name;

    int razeStatus() override { return VEXPlatformApi::instance()->getRazeStatus(); }

    QList<VEXStreamChannel> activeChannels() override
    {
        QList<VEXStreamChannel> channels;
        for (VEXPlatformBase *platform : VEXPlatformApi::instance()->getActivePlatforms())
            channels.append({platform->getChannelUUID(), platform->getChannelName(), platform->getPlatFormName(),
                             platform->getChannelType(), platform->isVerticalOutput(), platform->getServiceType()});
        return channels;
    }

    QMap<QString, QStringList> streamServicePolicy() override
    {
        QMap<QString, QStringList> policy;
        const QVariantMap &services = VEXSyncServerManager::instance()->getStreamService();
        for (auto it = services.constBegin(); it != services.constEnd(); ++it)
            policy.insert(it.key(), it.value().toMap().value(QStringLiteral("name")).toStringList());
        return policy;
    }

    QString twitchWhipServer() override { return VEXSyncServerManager::instance()->getTwitchWhipServer(); }
    bool isTwitchWhip() override { return VEXPlatformApi::instance()->isTwitchWHIP(); }
    bool allowsMultiTrack() override { return VEXPlatformApi::instance()->AllowsMultiTrack(); }
    QList<QPair<QString, QString>> twitchServers() override
    {
        return VEXChannelDataAPI::getInstance()->initTwitchServer();
    }

    QVariant channelValue(const QString &uuid, const QString &key, const QVariant &fallback) override
    {
        return VEXChannelDataAPI::getInstance()->getValueOfChannel<QVariant>(uuid, key, fallback);
    }

    void setChannelValue(const QString &uuid, const QString &key, const QVariant &value) override
    {
        VEXChannelDataAPI::getInstance()->setValueOfChannel<QVariant>(uuid, key, value);
    }

    void updateChannel(const QString &uuid) override
    {
        VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
        store->backupInfo(uuid);
        emit store->sigTryToUpdateChannel(uuid);
    }

    void setServiceName(const QString &value) override
    {
        if (setName)
            setName(value);
    }
    QString serviceName() override { return name ? name() : QString(); }

    int liveSequence(bool vertical) override { return VEXPlatformApi::instance()->ownServiceVideoSeq(vertical); }

    QString dropFailedSide(bool vertical) override
    {
        VEXPlatformApi *api = VEXPlatformApi::instance();
        const std::list<VEXPlatformBase *> platforms =
            vertical ? api->getVerticalPlatforms() : api->getHorizontalPlatforms();
        const QString names = VEXPlatformApi::joinPlatformNames(platforms);
        api->addFailedPlatform(platforms);
        return names;
    }

    void sendRazeAbort(int stage, int detailStage, int code, int errorCode) override
    {
        QMap<QString, QVariant> info;
        if (errorCode != 0)
            info.insert(RAZE_ABORT_ERROR_CODE_KEY, errorCode);
        VEXPlatformApi::instance()->sendRazeAbortOperation(
            VEXPlatformApi::getRazeAbortReason(RazeAbortStage(stage), info),
            VEXPlatformApi::getRazeAbortDetailReason(RazeAbortDetailStage(detailStage), info), code);
    }

    void razeEnded() override { VEXPlatformApi::instance()->onRazeEnded(); }
};

} // namespace

void vex_install_stream_service_host(std::function<void(const QString &)> setName, std::function<QString()> name)
{
    static PlatformStreamServiceHost host;
    host.setName = std::move(setName);
    host.name = std::move(name);
    vex_set_stream_service_host(&host);
}
