// Coordinate migration of the current collection: the collection is saved
// while the video runs at the size its coordinates were made for, then loaded
// again with absolute coordinates.
#include "RIRBasic.h"
#include "main-window-constants.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <VEXMessageBox.h>

#include <liblog.h>

#include <rir/rir-core.h>
#include <rir/rir-data.h>
#include <rir/rir-video.h>
#include <rir/rir.h>

// Switches the current scene collection between coordinate modes by way of its file. The menu
// action first rules out the cases that cannot migrate and asks the user, then saves, clears and
// loads the collection again through the two-argument Load. That Load raises loadRemigrating
// around the ordinary one and, after a remigration, calls DisableRelativeCoordinates, which keeps
// the private data, the collection member and the menu entry in step. The save has to precede the
// clear, since the scenes are rebuilt from the file.
void RIRBasic::DisableRelativeCoordinates(bool enable)
{
    if (rir_data_t *core = rir_get_private_data()) {
        rir_data_set_bool(core, "AbsoluteCoordinates", enable);
        rir_data_release(core);
    }
    collection.absoluteCoordinates = enable;
    ui->actionRemigrateSceneCollection->setText(
        QTStr(enable ? "Basic.MainMenu.SceneCollection.Migrate" : "Basic.MainMenu.SceneCollection.Remigrate"));
    ui->actionRemigrateSceneCollection->setEnabled(enable);
}

void RIRBasic::Load(const char *file, bool remigrate)
{
    // The flag is up only while Load(file) runs, so a later ordinary load does not see it.
    loadRemigrating = remigrate;
    Load(file);
    loadRemigrating = false;
    if (remigrate)
        DisableRelativeCoordinates(true);
}

void RIRBasic::on_actionRemigrateSceneCollection_triggered()
{
    const QString title = QTStr("Basic.Main.RemigrateSceneCollection.Title");
    const auto refuse = [&](const char *key) {
        blog(LOG_INFO, "Scene collection not migrated: %s", key);
        VEXMessageBox::warning(this, title, QTStr(key));
    };
    if (Active())
        return refuse("Basic.Main.RemigrateSceneCollection.CannotMigrate.Active");
    // A collection in absolute mode needs no recorded size; any other needs migrationBaseSize, or
    // the action is refused.
    const bool absolute = collection.absoluteCoordinates;
    const std::optional<std::pair<uint32_t, uint32_t>> migration = collection.migrationBaseSize;
    if (!absolute && !migration)
        return refuse("Basic.Main.RemigrateSceneCollection.CannotMigrate.UnknownBaseResolution");
    rir_video_info video = {};
    if (!rir_get_video_info(&video))
        return;
    // With a recorded size of 1280x720 a 1280x720 canvas is refused, while a 1920x1080 canvas goes
    // on.
    if (!absolute && migration->first == video.base_width && migration->second == video.base_height)
        return refuse("Basic.Main.RemigrateSceneCollection.CannotMigrate.BaseResolutionMatches");

    config_t *global = GetGlobalConfig();
    const char *current = global ? config_get_string(global, config::kSectionBasic, config::kSceneCollection) : nullptr;
    const QString name = QString::fromUtf8(current ? current : "");
    // Without a file of the current collection there is nothing to load again.
    const QString path = getSceneCollectionFilePath(name);
    if (path.isEmpty()) {
        VEX_LOG_WARN(MAIN_COLLECTIONS_MODULE, "no file of the current scene collection: not migrated");
        return;
    }
    const QString text =
        QTStr("Basic.Main.RemigrateSceneCollection.Text").arg(name).arg(video.base_width).arg(video.base_height);
    if (VEXMessageBox::question(this, title, text, QDialogButtonBox::Yes | QDialogButtonBox::No,
                                QDialogButtonBox::NoButton) != QDialogButtonBox::Yes)
        return;

    // Taken from video, which still describes the canvas in use before the reset below.
    collection.lastOutputSize = std::make_pair(video.base_width, video.base_height);
    if (!absolute) {
        // A copy, so that every setting but the base size stays as it is.
        rir_video_info migrated = video;
        migrated.base_width = migration->first;
        migrated.base_height = migration->second;
        if (rir_reset_video(&migrated) != RIR_VIDEO_SUCCESS) {
            VEXMessageBox::critical(this, title,
                                    QTStr("Basic.Main.RemigrateSceneCollection.CannotMigrate.FailedVideoReset"));
            return;
        }
    }

    OnEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGING);
    // The save must run before ResetVideo, while the migration size is still in force.
    SaveProjectNow();
    if (!absolute)
        ResetVideo();
    ClearSceneData();
    Load(path.toUtf8().constData(), !absolute);
    UpdateTitleBar();
    OnEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_LIST_CHANGED);
    OnEvent(RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGED);
}
