// The main window's projector operations, forwarded to its RIRBasicProjectors,
// and the menu entries that open them (the monitor is the entry's "monitor").
#include "RIRBasic.h"
#include "RIRBasicProjectors.h"

#include <RIRProjector.h>

namespace {

// Turns menu actions into calls on the projectors object, which does the work. The openers settle
// the source, which stays empty for preview, studio program and multiview, the monitor, which is
// -1 for a window, and the vertical flag, and then meet in OpenProjector. The monitor is read from
// the action that triggered the slot; without a sender or without that property it is 0, so a
// plain call of a projector slot addresses monitor 0.
int senderMonitor(QObject *sender)
{
    return sender ? sender->property("monitor").toInt() : 0;
}

} // namespace

QStringList RIRBasic::GetProjectorMenuMonitorsFormatted()
{
    return RIRBasicProjectors::MonitorsFormatted();
}

// The pointer is used unchecked, so projectors must have been created before the first opener
// runs.
QWidget *RIRBasic::OpenProjector(RIRSource source, int monitor, int type, bool vertical)
{
    return projectors->Open(source, monitor, type, vertical);
}

void RIRBasic::DeleteProjector(RIRProjector *projector)
{
    projectors->Delete(projector);
}

void RIRBasic::ClearProjectors()
{
    projectors->Clear();
}

std::vector<RIRProjector *> RIRBasic::OpenProjectors() const
{
    return projectors->OpenOnes();
}

void RIRBasic::UpdateProjectorHideCursor()
{
    projectors->UpdateHideCursor();
}

void RIRBasic::UpdateProjectorAlwaysOnTop(bool top)
{
    projectors->UpdateAlwaysOnTop(top);
}

void RIRBasic::UpdateMultiviewProjectors()
{
    RIRProjector::UpdateMultiviewProjectors();
}

// Without a current scene item the result is an empty handle, which tests false in the callers, so
// they open nothing.
RIRSource RIRBasic::TopSelectedSource()
{
    rir_sceneitem_t *item = GetCurrentSceneItem();
    return item ? RIRSource(rir_sceneitem_get_source(item)) : RIRSource();
}

void RIRBasic::OpenSourceProjector()
{
    if (RIRSource source = TopSelectedSource())
        OpenProjector(source, senderMonitor(sender()), int(ProjectorType::Source), false);
}

// Differs from OpenSourceProjector in the -1 alone. Both pass false for vertical, as do the studio
// program and multiview openers.
void RIRBasic::OpenSourceWindow()
{
    if (RIRSource source = TopSelectedSource())
        OpenProjector(source, -1, int(ProjectorType::Source), false);
}

// Scene and preview openers take the vertical flag from getIsVerticalPreviewFromAction() instead
// of a fixed value.
void RIRBasic::OpenSceneProjector()
{
    if (RIRSource scene = GetCurrentSceneSource())
        OpenProjector(scene, senderMonitor(sender()), int(ProjectorType::Scene), getIsVerticalPreviewFromAction());
}

void RIRBasic::OpenSceneWindow()
{
    if (RIRSource scene = GetCurrentSceneSource())
        OpenProjector(scene, -1, int(ProjectorType::Scene), getIsVerticalPreviewFromAction());
}

void RIRBasic::OpenPreviewProjector(bool)
{
    OpenProjector(RIRSource(), senderMonitor(sender()), int(ProjectorType::Preview), getIsVerticalPreviewFromAction());
}

void RIRBasic::OpenPreviewWindow()
{
    OpenProjector(RIRSource(), -1, int(ProjectorType::Preview), getIsVerticalPreviewFromAction());
}

void RIRBasic::OpenStudioProgramProjector()
{
    OpenProjector(RIRSource(), senderMonitor(sender()), int(ProjectorType::StudioProgram), false);
}

void RIRBasic::OpenStudioProgramWindow()
{
    OpenProjector(RIRSource(), -1, int(ProjectorType::StudioProgram), false);
}

void RIRBasic::OpenMultiviewWindow()
{
    OpenProjector(RIRSource(), -1, int(ProjectorType::Multiview), false);
}

void RIRBasic::on_multiviewProjectorWindowed_triggered()
{
    OpenMultiviewWindow();
}

std::vector<SavedProjectorInfo> RIRBasic::OpenProjectorRecords() const
{
    return projectors->Records();
}

rir_data_array_t *RIRBasic::SaveProjectors()
{
    return projectors->Save();
}

void RIRBasic::LoadSavedProjectors(rir_data_array_t *array)
{
    projectors->LoadSaved(array);
}

const std::vector<SavedProjectorInfo> &RIRBasic::SavedProjectors() const
{
    return projectors->Saved();
}

void RIRBasic::OpenSavedProjectors()
{
    projectors->OpenSaved();
}

// Packs loose values into a record, so that both overloads end in the same projectors->OpenSaved
// call.
void RIRBasic::OpenSavedProjector(int type, int monitor, const QString &geometry, const QString &name)
{
    SavedProjectorInfo info;
    info.type = type;
    info.monitor = monitor;
    info.geometry = geometry.toStdString();
    info.name = name.toStdString();
    projectors->OpenSaved(info);
}

// A null record opens nothing.
void RIRBasic::OpenSavedProjector(SavedProjectorInfo *info)
{
    if (info)
        projectors->OpenSaved(*info);
}

void RIRBasic::ResetProjectors()
{
    projectors->Reset();
}
