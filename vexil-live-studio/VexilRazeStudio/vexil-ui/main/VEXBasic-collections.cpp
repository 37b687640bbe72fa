// Collections: the product's list and a collection file handed over by a
// second start or the system.
#include "VEXBasic.h"

#include "VEXMainView.h"
#include "main-log.h"

#include <RIRApp.h>
#include <VEXSceneCollections.h>

#include <platform.h>
#include <vex-path.h>
#include <vex-ui-modal.h>

void VEXBasic::singletonWakeup()
{
    MAIN_LOG_INFO("singleton instance wakeup");
    if (vex_get_app_exiting() || m_appUpdating)
        return;
    if (StartupLoading()) {
        MAIN_LOG_INFO("application is starting, don't wakeup");
        return;
    }
    // A second start may hand over a collection file to open here.
    const QString path = App() ? QString::fromStdString(App()->GetOpenFilePath()) : QString();
    if (!path.isEmpty())
        MAIN_LOG_INFO("collection file handed over: %s", qUtf8Printable(vex_get_path_file_name(path)));
    // Every wake-up asks: it logs a modal view in the way or that no file came.
    if (VEXSceneCollections *collections = VEXSceneCollections::Instance())
        collections->RunVexilByVscPath();
    if (!path.isEmpty())
        emit collectionFileHandedOver(path);
    if (vex_is_main_window_closing()) {
        MAIN_LOG_INFO("application is closing, don't wakeup");
        return;
    }
    MAIN_LOG_INFO("wakeup main window");
    SetShowing(true, true);
    if (m_mainView)
        bringWindowToTop(m_mainView);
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
    // The product's list alone: it also holds the collections kept outside the folder.
    VEXSceneCollections *collections = VEXSceneCollections::Instance();
    return collections ? collections->GetSceneCollectionPathByName(name) : QString();
}
