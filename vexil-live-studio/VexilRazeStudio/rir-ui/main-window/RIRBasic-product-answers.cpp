// What the frontend table's product slots read from the main window: the
// virtual camera, the stream delay, the master mute and the collections.
#include "RIRBasic.h"

#include <VEXAudioControl.h>
#include <window-basic-main-outputs.h>

#include <QVariantMap>

bool RIRBasic::IsVirtualCamActive()
{
    return outputHandler && outputHandler.VirtualCamActive();
}

bool RIRBasic::IsStreamDelayActive()
{
    return outputHandler && outputHandler->delayActive.load();
}

void RIRBasic::SetAllAudioMuted(bool muted)
{
    VEXAudioControl::instance()->SetMuteState(muted);
}

bool RIRBasic::IsAllAudioMuted()
{
    return VEXAudioControl::instance()->GetMuteState();
}

QList<QVariantMap> RIRBasic::GetSceneCollectionList()
{
    QList<QVariantMap> list;
    for (const auto &[name, collection] : collectionCache)
        list.append({{QStringLiteral("name"), QString::fromStdString(collection.name)},
                     {QStringLiteral("file"), QString::fromStdString(collection.fileName)},
                     {QStringLiteral("path"), QString::fromStdString(collection.filePath.string())}});
    return list;
}
