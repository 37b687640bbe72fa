// Collections: the product's list and a collection file handed over by a
// second start or the system.
#include "VEXBasic.h"

#include "main-log.h"

#include <RIRApp.h>
#include <VEXSceneCollections.h>

#include <vex-path.h>

void VEXBasic::singletonWakeup()
{
    const QString path = App() ? QString::fromStdString(App()->GetOpenFilePath()) : QString();
    if (path.isEmpty())
        return;
    MAIN_LOG_INFO("collection file handed over: %s", qUtf8Printable(vex_get_path_file_name(path)));
    if (StartupLoading()) {
        MAIN_LOG_INFO("application is starting, don't wakeup");
        return;
    }
    if (VEXSceneCollections *collections = VEXSceneCollections::Instance())
        collections->RunVexilByVscPath();
    emit collectionFileHandedOver(path);
}

bool VEXBasic::LaunchFileHeld() const
{
    return App() && !App()->GetOpenFilePath().empty();
}

void VEXBasic::productCollectionAdded(const QString &name, const QString &path, bool current)
{
    VEXSceneCollections *collections = VEXSceneCollections::Instance();
    if (!collections)
        return;
    collections->AddSceneCollectionItem(name, path, QString());
    if (current)
        collections->SetCurrentSceneCollectionText(name, path);
}

QString VEXBasic::productCollectionPath(const QString &name)
{
    VEXSceneCollections *collections = VEXSceneCollections::Instance();
    const QString path = collections ? collections->GetSceneCollectionPathByName(name) : QString();
    return path.isEmpty() ? RIRBasic::productCollectionPath(name) : path;
}
