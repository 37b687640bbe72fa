// Small services of the main window: the common frame rates, the output
// readings of the status panel, the stream services' reset for a platform,
// and the statistics reset.
#include "RIRBasic.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"
#include "video-config.h"

#include <RIRBasicStats.h>
#include <SourceTree.h>
#include <SourceTreeItem.h>
#include <VEXSceneListView.h>

#include <liblog.h>

#include <rir/platform.h>
#include <rir/rir-output.h>
#include <rir/rir-service.h>
#include <rir/rir-vertical.h>

// Reads the rate as text from the Video section under the given key, and returns it as a fraction
// through num and den.
void RIRBasic::GetFPSCommon(uint32_t &num, uint32_t &den, const char *key) const
{
    vex_common_fps(config_get_string(Config, "Video", key), num, den);
}

// The gate for the readings below. With dual output on, the vertical handler must exist as well,
// so even the horizontal readings stay at 0 until both handlers are there.
bool RIRBasic::OutputReadingsReady()
{
    if (!outputHandler)
        return false;
    return !vex_is_dual_output_on() || outputHandler.verticalHandler();
}

// The average send time of the chosen canvas's stream in milliseconds. Zero means there is no
// reading: handlers not ready, no stream output, or an output that is not active.
int64_t RIRBasic::GetStreamingNetworkMilliTime(bool vertical)
{
    if (!OutputReadingsReady())
        return 0;
    BasicOutputHandler *handler = vertical ? outputHandler.verticalHandler() : outputHandler.operator->();
    rir_output_t *output = handler ? handler->CurrentStreamOutput() : nullptr;
    if (!output || !rir_output_active(output))
        return 0;
    return vex_output_avg_send_time_ms(output);
}

// Gives the frame rate since the previous call with the same sample, not since the output started.
// If 120 frames had been counted last time and 180 are counted 2 seconds later, the result is 60 /
// 2 = 30. How often it is called therefore sets the span that is averaged.
double RIRBasic::OutputRate(RateSample &sample, const void *handler, rir_output_t *output)
{
    // The handler is only compared by address. A change means the old counts belong to another
    // output and can't be subtracted from.
    if (sample.handler != handler) {
        // A new handler starts from a zero sample.
        sample = RateSample{};
        sample.handler = handler;
    }
    // The sample is left alone here, so the next reading with an output covers the whole time in
    // between.
    if (!output)
        return 0.0;
    const uint64_t now = os_gettime_ns();
    const int frames = rir_output_get_total_frames(output);
    const uint64_t elapsed = now - sample.timeNs;
    double rate = 0.0;
    // A restarted output counts from 0 again: that reading is 0.
    if (elapsed > 0 && frames >= sample.frames)
        rate = double(frames - sample.frames) / (double(elapsed) / 1000000000.0);
    // Stored even when the reading was 0, so after a restart the next call already measures from
    // the new count.
    sample.timeNs = now;
    sample.frames = frames;
    return rate;
}

// Each canvas has its own sample. With a shared one, alternating calls would change the handler
// each time and keep resetting the counts.
double RIRBasic::GetStreamingOutputFPS(bool vertical)
{
    if (!OutputReadingsReady())
        return 0.0;
    BasicOutputHandler *handler = vertical ? outputHandler.verticalHandler() : outputHandler.operator->();
    if (!handler)
        return 0.0;
    return OutputRate(vertical ? verticalStreamSample : streamSample, handler, handler->CurrentStreamOutput());
}

// Measures the main handler's file output with a sample of its own, so recording and streaming
// readings don't disturb each other.
double RIRBasic::GetRecordingOutputFPS()
{
    if (!OutputReadingsReady())
        return 0.0;
    BasicOutputHandler *handler = outputHandler.operator->();
    return OutputRate(recordSample, handler, handler->fileOutput.Get());
}

// Empties the stream service if it belongs to the given platform, and leaves any other service
// untouched.
void RIRBasic::ClearService(const QString &platformName)
{
    rir_service_t *current = service.Get();
    if (!current)
        return;
    rir_data_t *settings = rir_service_get_settings(current);
    const QString name = QString::fromUtf8(rir_data_get_string(settings, "service"));
    // The match ignores case and accepts part of a name, so youtube matches "YouTube - RTMPS". A
    // service named WHIP doesn't contain Twitch, which is why that pair is tested separately.
    const bool belongs = name.contains(platformName, Qt::CaseInsensitive) ||
                         (platformName == QLatin1String("Twitch") && name == QLatin1String("WHIP"));
    if (belongs) {
        rir_data_set_string(settings, "service", "");
        rir_data_set_string(settings, "server", "");
        // The service is updated before it is saved, so that the saved state is the cleared one.
        rir_service_update(current, settings);
        SaveService();
    }
    rir_data_release(settings);
}

// The main handler's stream output, or null before a handler exists, so callers have to check the
// result.
rir_output_t *RIRBasic::GetSrteamOutput()
{
    if (!outputHandler)
        return nullptr;
    return outputHandler->CurrentStreamOutput();
}

bool RIRBasic::Active() const
{
    return outputHandler && outputHandler.Active();
}

bool RIRBasic::HandlerRecordingActive() const
{
    return outputHandler && outputHandler.RecordingActive();
}

// The search covers children at every depth, so statistics widgets nested in docks are reset too.
void RIRBasic::ResetStatsHotkey()
{
    for (RIRBasicStats *stats : findChildren<RIRBasicStats *>())
        stats->Reset();
}

// Finds the tree row that shows a scene item by comparing ids row by row. Returns null when there
// is no model, no item or no matching row.
SourceTreeItem *RIRBasic::GetItemWidgetFromSceneItem(rir_sceneitem_t *item)
{
    SourceTreeModel *model = ui->sources->GetStm();
    if (!model || !item)
        return nullptr;
    const int64_t id = rir_sceneitem_get_id(item);
    // No row count is needed: past the last row the index is invalid and has no widget, which ends
    // the loop.
    for (int row = 0;; ++row) {
        auto *widget = qobject_cast<SourceTreeItem *>(ui->sources->indexWidget(model->index(row, 0)));
        if (!widget)
            return nullptr;
        const RIRSceneItem rowItem = model->Get(row);
        if (rowItem && rir_sceneitem_get_id(rowItem) == id)
            return widget;
    }
}

// Opens the menu that fits the place clicked. Empty space gives the docks menu, and a named dock
// gives the menu of its contents. Other children show nothing.
void RIRBasic::on_RIRBasic_customContextMenuRequested(const QPoint &position)
{
    QWidget *child = childAt(position);
    const QPoint global = mapToGlobal(position);
    if (!child) {
        ui->menuDocks->exec(global);
        return;
    }
    // Docks are recognised by their class name, for example QDockWidget, and told apart by their
    // object name, so renaming one in the form would silently cut off its menu.
    if (!QString::fromLatin1(child->metaObject()->className()).contains(QLatin1String("Dock")) ||
        child->objectName().isEmpty())
        return;
    const QString name = child->objectName();
    // As the scene list's own context-menu event does: its current scene's menu (none without one).
    // The list's request signal reached no receiver and the click showed nothing.
    if (name == QLatin1String("scenesDock")) {
        VEXSceneListView *dock = SceneDock();
        if (VEXSceneItemView *view = dock ? dock->GetCurrentItem() : nullptr)
            OnScenesCustomContextMenuRequested(view);
    } else if (name == QLatin1String("sourcesDock")) {
        // The sources list expects a position in its own coordinates, so the click is converted by
        // way of the screen position.
        emit ui->sources->customContextMenuRequested(ui->sources->mapFromGlobal(global));
    } else if (name == QLatin1String("mixerDock")) {
        StackedMixerAreaContextMenuRequested();
    }
}
