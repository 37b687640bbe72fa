// The main window's answers to the main callback table, its frontend events
// and the loading of the plug-in modules.
#include "RIRBasic.h"
#include "ISceneCollections.h"
#include "main-window-constants.h"
#include "main-window-log.h"

#include <RIRApp.h>
#include <RIRStudioAPI.h>
#include <SourceTree.h>
#include <VEXSceneDataMgr.h>
#include <VEXSceneItemView.h>
#include <app-log.h>
#include <global-vars.h>

#include <rir/rir.h>
#include <rir/rir-module.h>
#include <rir/rir-scene.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

QString userFolder(const char *relative)
{
    // A result of zero or less counts as failure and gives an empty string, which LoadModules
    // tests before it builds paths from it.
    char path[1024];
    return GetAppConfigPath(path, sizeof(path), relative) > 0 ? QString::fromUtf8(path) : QString();
}
} // namespace

QList<RIRSource> RIRBasic::GetDisplayedScenes()
{
    // The current collection's scenes in the scene dock's order.
    QList<RIRSource> scenes;
    for (const VEXSceneEntry &entry : VEXSceneDataMgr::Instance()->GetDisplayVector()) {
        // An entry may have no item view, and a view may lead to no source; both are left out, so
        // the list can be shorter than the dock.
        if (!entry.second)
            continue;
        RIRSource source(rir_scene_get_source(entry.second->GetData()));
        if (source)
            scenes.append(source);
    }
    return scenes;
}

RIRSource RIRBasic::GetCurrentSceneSource()
{
    return RIRSource(currentScene);
}

RIRSource RIRBasic::GetProgramScene()
{
    // Without studio mode the programme shows the current scene.
    if (PreviewProgramMode())
        if (RIRSource program = ProgramSceneSource())
            return program;
    // Also reached in studio mode while no programme source is set, so callers get the current
    // scene in that case too.
    return RIRSource(currentScene);
}

QStringList RIRBasic::EnumSceneCollections()
{
    QStringList names;
    const QDir folder(userFolder("VexilRazeStudio/basic/scenes"));
    for (const QFileInfo &entry : folder.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        rir_data_t *data = rir_data_create_from_json_file_safe(entry.filePath().toUtf8().constData(), "bak");
        // A file that cannot be parsed, or that stores no name, is still listed under its file
        // name without the last suffix: "a.b.json" gives "a.b". The name is turned into a QString
        // before the data is released.
        const char *stored = data ? rir_data_get_string(data, "name") : nullptr;
        names.append(stored && *stored ? QString::fromUtf8(stored) : entry.completeBaseName());
        rir_data_release(data);
    }
    // The open collection counts before its first save has written its file.
    QString open = QString::fromStdString(collection.name);
    RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    // The name in memory comes first; the configured one stands in while that is still empty.
    if (open.isEmpty() && app && app->GlobalConfig())
        open =
            QString::fromUtf8(config_get_string(app->GlobalConfig(), config::kSectionBasic, config::kSceneCollection));
    // The open collection is added at the end, outside the file order, and only if no file gave
    // the same name. Two files that store the same name are both listed.
    if (!open.isEmpty() && !names.contains(open))
        names.append(open);
    return names;
}

QStringList RIRBasic::GetSceneCollections()
{
    // Unlike EnumSceneCollections this reads no files: it takes the registry's records in their
    // display order, and is empty while no registry is installed.
    QStringList names;
    if (sceneCollections)
        for (const VEXSceneCollectionData &record : sceneCollections->GetDatas())
            names << record.name;
    return names;
}

QString RIRBasic::GetProfilePath(const QString &file)
{
    char path[1024];
    const QByteArray name = file.toUtf8();
    // The inner call is the overload that fills a buffer, not this method again; zero or less
    // means failure and gives an empty string.
    return GetProfilePath(path, sizeof(path), name.constData()) > 0 ? QString::fromUtf8(path) : QString();
}

bool RIRBasic::IsStreamingActive()
{
    // The handler is tested before it is asked, so the answer is false while there is none.
    return outputHandler && outputHandler.streamingActive(VEXOutputHandler::Horizontal);
}

bool RIRBasic::IsVerticalStreamingActive()
{
    return outputHandler && outputHandler.streamingActive(VEXOutputHandler::Vertical);
}

// The output getters are called from plug-in threads too: they read the output sets.
RIROutput RIRBasic::GetStreamingOutput()
{
    return outputHandler.StreamOutputRef(VEXOutputHandler::Horizontal);
}

RIROutput RIRBasic::GetVerticalStreamingOutput()
{
    return outputHandler.StreamOutputRef(VEXOutputHandler::Vertical);
}

RIROutput RIRBasic::GetRecordingOutput()
{
    return outputHandler.OutputRef(RIROutputSet::Recording);
}

bool RIRBasic::IsRecordingActive()
{
    // Answers from the window's own flag, not from the output handler as the streaming queries do.
    return recordingActive;
}

bool RIRBasic::IsCreateSourceInLoading()
{
    return startupLoading;
}

bool RIRBasic::IsPreviewProgramMode()
{
    return PreviewProgramMode();
}

void RIRBasic::OnFrontendEvent(rir_frontend_event event)
{
    OnEvent(event);
}

void RIRBasic::LoadModules()
{
    const QString user = userFolder("VexilRazeStudio/plugins/%module%.plugin");
    // Module paths have to be registered before rir_load_all_modules2 runs, since that call
    // searches the paths known by then. The binary and data folders are given as a pair, both
    // inside the same bundle.
    if (!user.isEmpty())
        rir_add_module_path((user + QStringLiteral("/Contents/MacOS")).toUtf8().constData(),
                            (user + QStringLiteral("/Contents/Resources")).toUtf8().constData());
    if (!GlobalVars::safe_mode && !GlobalVars::disable_3p_plugins) {
        const QByteArray bin = qgetenv("RIR_PLUGINS_PATH");
        const QByteArray data = qgetenv("RIR_PLUGINS_DATA_PATH");
        // One variable without the other adds nothing, because a module path needs its binary and
        // its data folder.
        if (!bin.isEmpty() && !data.isEmpty())
            rir_add_module_path((bin + "/%module%.plugin/Contents/MacOS").constData(),
                                (data + "/%module%.plugin/Contents/Resources").constData());
    }
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "---------------------------------");
    APP_FLOW_INFO("start load app plugins");
    rir_module_failure_info failures = {};
    rir_load_all_modules2(&failures);
    rir_module_failure_info_free(&failures);
    APP_FLOW_INFO("All plugins for the app have been loaded");
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "--------------------------------- finish load app plugins");
    rir_log_loaded_modules();
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "---------------------------------");
    // This step comes after the whole load, so that a module's post-load work can count on the
    // other modules being there.
    rir_post_load_modules();
}
