// The main window's one properties window and one filters window: opened for a
// source from the source list, the context bar, the mixer, the transitions and the
// frontend, closed when their source leaves; the properties window is cancelled
// when the main window shuts down.
#include "RIRBasic.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"

#include <RIRBasicFilters.h>
#include <RIRBasicInteraction.h>
#include <VolControl.h>

#include <ISourceWindow.h>
#include <vex-async.h>

#include <liblog.h>

#include <rir/rir-data.h>
#include <rir/rir-scene.h>
#include <rir/rir-source-info.h>
#include <rir/rir-source.h>

#include <cstring>

namespace {
// Opens and closes the properties, filters and interaction windows, at most one of each being
// tracked. An opener takes the source it is given or falls back to the current scene item, asks
// the open window to close and gives up if that window refuses. The properties and filters paths
// then build the new window, store it beside a weak reference to its source, mark it to delete
// itself on close and show it. The Delete methods compare a source with that weak reference, so a
// window goes only when its own source does.
constexpr const char *kAudioVisualizerId = "vexil_audio_visualizer_source";

// A window that builds itself shows from its Init; a plain one is shown.
void showSourceWindow(QWidget *window)
{
    if (auto *sourceWindow = dynamic_cast<ISourceWindow *>(window))
        sourceWindow->Init();
    else
        window->show();
}
} // namespace

void RIRBasic::CreatePropertiesWindow(RIRSource source, uint operationFlags)
{
    CreatePropertiesWindow(source.Get(), operationFlags);
}

void RIRBasic::CreatePropertiesWindow(rir_source_t *source, uint operationFlags)
{
    if (!source)
        return;
    // close() returns false when the window ignores the close event; the old window and its stored
    // source then stay as they are.
    if (propertiesWindow && !propertiesWindow->close())
        return;
    // Sent before the dialog is built, so the source has its default by the time the dialog is
    // created; it is sent even when the factory then returns null.
    updateSpectralizerAudioSources(source, operationFlags);
    QWidget *window = createPropertiesDialog(source, operationFlags);
    if (!window)
        return;
    propertiesWindow = window;
    // A weak reference lets the source be destroyed while its window is still open.
    propertiesWindowSource = RIRGetWeakRef(source);
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    showSourceWindow(window);
}

// Acts only for the visualizer id and only when bit 0 of operationFlags is set. OpenProperties
// passes 1, and 1 & 1 sends the default; on_actionSourceProperties_triggered passes 0, so opening
// from there leaves the source's choice alone.
void RIRBasic::updateSpectralizerAudioSources(rir_source_t *source, uint operationFlags)
{
    const char *id = rir_source_get_id(source);
    if (!id || std::strcmp(id, kAudioVisualizerId) != 0 || !(operationFlags & 1u))
        return;
    // The default is the source of the first mixer entry. With an empty mixer, or a first entry
    // that has no source, the name stays empty and the message is still sent.
    const char *name = "";
    if (!volumes.empty() && volumes.front()->GetSource())
        name = rir_source_get_name(volumes.front()->GetSource());
    RIRDataAutoRelease data = rir_data_create();
    rir_data_set_string(data, "method", "set_default_audio_source");
    rir_data_set_string(data, "default_audio_source", name ? name : "");
    vex_source_set_private_data(source, data);
}

void RIRBasic::OpenProperties(RIRSource source)
{
    if (!source) {
        rir_sceneitem_t *item = GetCurrentSceneItem();
        source = item ? rir_sceneitem_get_source(item) : nullptr;
    }
    if (source)
        CreatePropertiesWindow(source.Get(), 1u);
}

void RIRBasic::on_actionSourceProperties_triggered()
{
    rir_sceneitem_t *item = GetCurrentSceneItem();
    if (rir_source_t *source = item ? rir_sceneitem_get_source(item) : nullptr)
        CreatePropertiesWindow(source, 0u);
}

void RIRBasic::on_sourcePropertiesButton_clicked()
{
    on_actionSourceProperties_triggered();
}

void RIRBasic::DeletePropertiesWindow(RIRSource source)
{
    if (!propertiesWindow || !source)
        return;
    // The strong reference is null once the shown source is gone, and it then cannot match the
    // non-null argument.
    RIRSource shown = RIRGetStrongRef(propertiesWindowSource);
    if (shown.Get() == source.Get())
        propertiesWindow->close();
}

QWidget *RIRBasic::GetPropertiesWindow() const
{
    return propertiesWindow.data();
}

void RIRBasic::ReloadPropertiesWindowOf(const QString &sourceName)
{
    // dynamic_cast gives null both for no window and for one that has no IPropertiesWindow
    // interface, so either case ends without a reload. The match is by name, not by source
    // pointer.
    auto *window = dynamic_cast<IPropertiesWindow *>(propertiesWindow.data());
    RIRSource shown = RIRGetStrongRef(propertiesWindowSource);
    const char *name = shown ? rir_source_get_name(shown) : nullptr;
    if (window && name && QString::fromUtf8(name) == sourceName)
        window->reloadProperties();
}

void RIRBasic::cancelPropertiesWindowForExit()
{
    if (!propertiesWindow || !propertiesWindow->isVisible())
        return;
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "properties window cancelled for the exit");
    // The product's window restores the settings it opened with through its Cancel.
    if (auto *properties = dynamic_cast<IPropertiesWindow *>(propertiesWindow.data()))
        properties->cancelSavePropertyData();
    else
        propertiesWindow->close();
}

// Builds nothing: with this version CreatePropertiesWindow stops after closing the previous
// window, and no window is stored.
QWidget *RIRBasic::createPropertiesDialog(rir_source_t *, uint)
{
    return nullptr;
}

void RIRBasic::CreateFiltersWindow(RIRSource source)
{
    if (!source)
        return;
    if (filtersWindow) {
        // Cut before close(), because the finished signal sent by the closing window would
        // otherwise queue a raise of the properties window over the new filters window.
        filtersWindow->disconnect(this);
        if (!filtersWindow->close())
            return;
    }
    QDialog *window = createFiltersDialog(source.Get());
    if (!window)
        return;
    filtersWindow = window;
    filtersWindowSource = RIRGetWeakRef(source.Get());
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    // Queued, so the raise runs from the event loop after the dialog has finished closing. That is
    // why the exit flag and the properties window are checked inside the lambda, at the time it
    // runs, and not here.
    connect(
        window, &QDialog::finished, this,
        [this] {
            if (vex_get_app_exiting() || !propertiesWindow)
                return;
            propertiesWindow->window()->raise();
        },
        Qt::QueuedConnection);
    showSourceWindow(window);
}

QDialog *RIRBasic::createFiltersDialog(rir_source_t *source)
{
    return new RIRBasicFilters(this, RIRSource(source));
}

void RIRBasic::OpenFilters(RIRSource source)
{
    if (!source) {
        rir_sceneitem_t *item = GetCurrentSceneItem();
        source = item ? rir_sceneitem_get_source(item) : nullptr;
    }
    if (source)
        CreateFiltersWindow(source);
}

void RIRBasic::OpenInteraction(RIRSource source)
{
    if (!source) {
        rir_sceneitem_t *item = GetCurrentSceneItem();
        source = item ? rir_sceneitem_get_source(item) : nullptr;
    }
    if (source)
        CreateInteractionWindow(source);
}

// Unlike the other two windows, this one stores no source reference, so it cannot be looked up by
// source. The caller passes a non-null source; OpenInteraction checks that.
void RIRBasic::CreateInteractionWindow(rir_source_t *source)
{
    // One interaction window at a time; an open one may refuse to close.
    if (interactionWindow && !interactionWindow->close())
        return;
    auto *window = new RIRBasicInteraction(this, RIRSource(source));
    interactionWindow = window;
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    window->Init();
}

void RIRBasic::on_sourceFiltersButton_clicked()
{
    // The empty source selects the fallback in OpenFilters, the current scene item.
    OpenFilters(RIRSource());
}

void RIRBasic::on_actionSceneFilters_triggered()
{
    // Tested here because a null scene passed on to OpenFilters would open the filters of the
    // current item instead.
    if (RIRSource scene = GetCurrentSceneSource())
        OpenFilters(scene);
}

void RIRBasic::DeleteFiltersWindow(RIRSource source)
{
    if (!filtersWindow || !source)
        return;
    RIRSource shown = RIRGetStrongRef(filtersWindowSource);
    if (shown.Get() == source.Get())
        filtersWindow->close();
}

QDialog *RIRBasic::GetFiltersWindow() const
{
    return filtersWindow.data();
}
