// Projectors kept with the scene collection: every open projector is written when the
// collection is saved, and the saved ones open again when a collection loads (with the
// global "SaveProjectors" on), a window at its saved place.
#include "RIRBasic.h"

#include <RIRApp.h>
#include <RIRProjector.h>
#include <VEXDialogView.h>
#include <file-naming.h>

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

// Turns open projectors into SavedProjectorInfo records and records back into windows. Saving
// gathers the records and packs them into a data array; loading unpacks such an array into
// savedProjectorsList, and nothing opens until OpenSavedProjectors walks that list.
// ResetProjectors runs the whole round trip in memory to close and reopen what is there.
std::vector<SavedProjectorInfo> RIRBasic::OpenProjectorRecords() const
{
    std::vector<SavedProjectorInfo> records;
    for (const ProjectorEntry &entry : projectors) {
        if (!entry.projector)
            continue;
        SavedProjectorInfo info;
        info.type = int(entry.projector->GetProjectorType());
        info.monitor = entry.projector->GetMonitor();
        // Types below 2 carry the name of their source; the other records keep an empty name.
        if (info.type < 2)
            if (RIRSource source = entry.projector->GetSource()) {
                const char *name = rir_source_get_name(source);
                info.name = name ? name : "";
            }
        // The geometry is binary, so it is kept as base64 text and decoded again in
        // OpenSavedProjector.
        if (auto *dialog = qobject_cast<VEXDialogView *>(entry.dialog.data()))
            info.geometry = dialog->saveGeometry().toBase64().toStdString();
        info.alwaysOnTop = entry.projector->IsAlwaysOnTop();
        info.alwaysOnTopOverridden = entry.projector->IsAlwaysOnTopOverridden();
        records.push_back(std::move(info));
    }
    return records;
}

rir_data_array_t *RIRBasic::SaveProjectors()
{
    return vex_collection_save_projectors(OpenProjectorRecords());
}

void RIRBasic::LoadSavedProjectors(rir_data_array_t *array)
{
    savedProjectorsList = vex_collection_load_projectors(array);
}

void RIRBasic::OpenSavedProjectors()
{
    // A copy: opening may reach code that replaces the list.
    std::vector<SavedProjectorInfo> records = savedProjectorsList;
    for (SavedProjectorInfo &info : records)
        OpenSavedProjector(&info);
}

void RIRBasic::OpenSavedProjector(int type, int monitor, const QString &geometry, const QString &name)
{
    SavedProjectorInfo info;
    info.type = type;
    info.monitor = monitor;
    info.geometry = geometry.toStdString();
    info.name = name.toStdString();
    OpenSavedProjector(&info);
}

void RIRBasic::OpenSavedProjector(SavedProjectorInfo *info)
{
    if (!info)
        return;
    QWidget *dialog = nullptr;
    if (info->type == int(ProjectorType::Source) || info->type == int(ProjectorType::Scene)) {
        RIRSourceAutoRelease source(rir_get_source_by_name(info->name.c_str()));
        // A source or scene that no longer exists under the saved name gets no projector.
        if (!source)
            return;
        dialog = OpenProjector(RIRSource(source.Get()), info->monitor, info->type, false);
    } else {
        dialog = OpenProjector(RIRSource(), info->monitor, info->type, false);
    }
    auto *view = qobject_cast<VEXDialogView *>(dialog);
    // Geometry counts only for a negative monitor; a record for monitor 0 or above stays where
    // OpenProjector put it.
    if (!view || info->geometry.empty() || info->monitor >= 0)
        return;
    view->restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(info->geometry)));
    // A place that is no longer valid, as after a screen was unplugged, is replaced by the middle
    // of the primary screen, at the main window's size.
    if (!WindowPositionValid(view->normalGeometry())) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        view->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen));
    }
}

void RIRBasic::ResetProjectors()
{
    // The records must be taken before ClearProjectors, which leaves nothing to read them from.
    rir_data_array_t *saved = SaveProjectors();
    ClearProjectors();
    LoadSavedProjectors(saved);
    rir_data_array_release(saved);
    OpenSavedProjectors();
}
