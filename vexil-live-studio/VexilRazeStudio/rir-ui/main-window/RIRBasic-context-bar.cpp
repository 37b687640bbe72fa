// The context bar under the preview: the selected source's icon, name and
// buttons, and at most one toolbar of its type, sized to the window's width.
#include "RIRBasic.h"
#include "ui_RIRBasic.h"

#include <MediaControls.h>
#include <SourceToolbar.h>
#include <SourceTree.h>
#include <own-source-toolbars.h>

#include <vex-performance.h>

#include <rir/rir-scene.h>
#include <rir/rir-source.h>
#include <rir/rir-vertical.h>

#include <QLayout>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vex-async.h>

namespace {

// Compares by content with strcmp and stops at the first match. The id must not be null;
// createToolbar returns early on a null id before it calls this.
bool idIn(const char *id, std::initializer_list<const char *> ids)
{
    return std::any_of(ids.begin(), ids.end(), [id](const char *one) { return strcmp(id, one) == 0; });
}

// For the toolbar classes that need Init() after construction; createToolbar builds the others
// with a plain new. The parent widget owns the result.
template <typename Toolbar> QWidget *initialised(QWidget *parent, rir_source_t *source)
{
    auto *toolbar = new Toolbar(parent, RIRSource(source));
    toolbar->Init();
    return toolbar;
}

// The toolbar of a source type; null for types without one. Controllable media
// comes first: a network stream of the media source gets none.
QWidget *createToolbar(QWidget *parent, rir_source_t *source)
{
    const char *id = rir_source_get_unversioned_id(source);
    if (!id)
        return nullptr;
    // This branch returns on each path, so a source with the controllable-media flag never reaches
    // the id checks below, whatever its type.
    if (rir_source_get_output_flags(source) & RIR_SOURCE_CONTROLLABLE_MEDIA) {
        if (strcmp(id, "ffmpeg_source") == 0) {
            // The wrapper releases the settings reference when the block ends, also on the early
            // return.
            RIRDataAutoRelease settings(rir_source_get_settings(source));
            if (!rir_data_get_bool(settings, "is_local_file"))
                return nullptr;
        }
        auto *controls = new MediaControls(parent);
        controls->SetSource(RIRSource(source));
        return controls;
    }
    if (strcmp(id, "browser_source") == 0)
        return new BrowserToolbar(parent, RIRSource(source));
    if (idIn(id, {"wasapi_input_capture", "wasapi_output_capture", "coreaudio_input_capture",
                  "coreaudio_output_capture", "pulse_input_capture", "pulse_output_capture", "alsa_input_capture"}))
        return initialised<AudioCaptureToolbar>(parent, source);
    if (strcmp(id, "wasapi_process_output_capture") == 0)
        return initialised<ApplicationAudioCaptureToolbar>(parent, source);
    if (idIn(id, {"window_capture", "xcomposite_input"}))
        return initialised<WindowCaptureToolbar>(parent, source);
    if (idIn(id, {"monitor_capture", "display_capture", "xshm_input"}))
        return initialised<DisplayCaptureToolbar>(parent, source);
    if (strcmp(id, "dshow_input") == 0)
        return new DeviceCaptureToolbar(parent, RIRSource(source));
    if (strcmp(id, "game_capture") == 0)
        return new GameCaptureToolbar(parent, RIRSource(source));
    if (strcmp(id, "image_source") == 0)
        return new ImageSourceToolbar(parent, RIRSource(source));
    if (strcmp(id, "color_source") == 0)
        return new ColorSourceToolbar(parent, RIRSource(source));
    if (idIn(id, {"text_ft2_source", "text_gdiplus"}))
        return new TextSourceToolbar(parent, RIRSource(source));
    if (strcmp(id, "vexil_region_source") == 0)
        return new RegionCaptureToolbar(parent, RIRSource(source));
    if (strcmp(id, "vexil_timer_source") == 0)
        return new TimerSourceToolbar(parent, RIRSource(source));
    if (strcmp(id, "vexil_chatv2_source") == 0)
        return new ChatTemplateSourceToolbar(parent, RIRSource(source));
    // UpdateContextBar adds no widget for a null result, so the space stays empty.
    return nullptr;
}

// The bar keeps its toolbar while it belongs to the same source.
bool toolbarIsFor(QWidget *widget, rir_source_t *source)
{
    // qobject_cast gives null for a null widget and for other classes, so each cast doubles as the
    // type test. Sources are compared by pointer, not by name.
    if (auto *toolbar = qobject_cast<SourceToolbar *>(widget))
        return toolbar->GetSource().Get() == source;
    if (auto *controls = qobject_cast<MediaControls *>(widget))
        return controls->GetSource().Get() == source;
    // A widget of neither class counts as belonging to another source, so UpdateContextBar
    // replaces it on an update when the bar is wide enough.
    return false;
}

// Size class of a width: 699 gives 0, 700 to 739 give 1, and 740 or more gives 2. UpdateContextBar
// shows a toolbar from class 1 upwards.
int contextBarSizeFor(int width)
{
    return width >= 740 ? 2 : width >= 700 ? 1 : 0;
}

} // namespace

// The flag is captured by value because the lambda may run after this call has returned.
void RIRBasic::UpdateContextBarDeferred(bool force)
{
    vex_async_call(this, [this, force] { UpdateContextBar(force); });
}

// Acts only when the width crosses a class limit: going from 710 to 730 changes nothing, while
// going from 690 to 700 queues an update.
void RIRBasic::UpdateContextBarVisibility()
{
    const int size = contextBarSizeFor(ui->centralwidget->width());
    if (size == contextBarSize)
        return;
    // Stored before the update is queued, since UpdateContextBar reads it to decide whether a
    // toolbar may be shown.
    contextBarSize = size;
    UpdateContextBarDeferred(false);
}

void RIRBasic::ClearContextBar()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "ClearContextBar", __FILE__, __LINE__,
                                              "");
    QLayout *layout = ui->emptySpace->layout();
    // Takes out one item, which is enough because UpdateContextBar clears the layout before it
    // adds its single widget. A missing or empty layout leaves nothing to do.
    if (QLayoutItem *item = layout ? layout->takeAt(0) : nullptr) {
        // A layout item does not own its widget, so both are deleted, and the widget first because
        // it is reached through the item.
        delete item->widget();
        delete item;
    }
}

void RIRBasic::SourceToolBarActionsSetEnabled()
{
    rir_sceneitem_t *item = GetCurrentSceneItem();
    const bool selected = item != nullptr;
    // The test of selected comes first, so the source is never asked for from a null item.
    ui->actionSourceProperties->setEnabled(selected && rir_source_configurable(rir_sceneitem_get_source(item)));
    ui->actionRemoveSource->setEnabled(selected);
    ui->actionSourceUp->setEnabled(selected);
    ui->actionSourceDown->setEnabled(selected);
}

void RIRBasic::UpdateContextBar(bool force)
{
    // Done before the visibility check, so that the actions follow the selection even while the
    // bar is hidden.
    SourceToolBarActionsSetEnabled();
    if (!ui->contextContainer->isVisible() && !force)
        return;
    QLayout *layout = ui->emptySpace->layout();
    rir_sceneitem_t *item = GetCurrentSceneItem();
    if (!item) {
        ClearContextBar();
        ui->contextSourceIcon->hide();
        ui->contextSourceIconSpacer->show();
        ui->contextSourceLabel->SetText(QTStr("ContextBar.NoSelectedSource"));
        // Only the left margin changes: 20 without an icon, 16 in the other branch with one. The
        // other margins are read and written back as they were.
        if (QLayout *icon = ui->contextSourceWidget->layout()) {
            QMargins margins = icon->contentsMargins();
            margins.setLeft(20);
            icon->setContentsMargins(margins);
        }
        ui->sourceFiltersButton->setEnabled(false);
        ui->sourcePropertiesButton->setEnabled(false);
        ui->sourceInteractButton->hide();
    } else {
        rir_source_t *source = rir_sceneitem_get_source(item);
        QLayoutItem *current = layout ? layout->itemAt(0) : nullptr;
        // True for an empty layout too, so a source type without a toolbar goes through creation
        // again on each update.
        const bool rebuild = !current || !toolbarIsFor(current->widget(), source);
        ui->sourceInteractButton->setVisible((rir_source_get_output_flags(source) & RIR_SOURCE_INTERACTION) != 0);
        // An unforced update for the same source keeps the existing toolbar and its state; force
        // replaces it even then.
        if (contextBarSize >= 1 && (rebuild || force)) {
            ClearContextBar();
            // The product's own toolbar takes precedence; createToolbar is asked only when there
            // is none.
            if (QWidget *created = createProductToolbar(ui->emptySpace, source))
                layout->addWidget(created);
            else if (QWidget *made = createToolbar(ui->emptySpace, source))
                layout->addWidget(made);
        } else if (contextBarSize == 0) {
            // Emptying the layout here also makes rebuild true once the window is wide enough
            // again, so the toolbar comes back without force.
            ClearContextBar();
        }
        const char *id = rir_source_get_unversioned_id(source);
        ui->contextSourceIcon->setScaledContents(true);
        ui->contextSourceIcon->setPixmap(GetSourcePixmap(QString::fromUtf8(id ? id : ""), false, QSize(120, 120)));
        ui->contextSourceIconSpacer->hide();
        ui->contextSourceIcon->show();
        if (QLayout *icon = ui->contextSourceWidget->layout()) {
            QMargins margins = icon->contentsMargins();
            margins.setLeft(16);
            icon->setContentsMargins(margins);
        }
        // Through the label's own setter: a name set past it was elided to nothing at the label's next resize,
        // and the bar then named no source.
        ui->contextSourceLabel->SetText(QString::fromUtf8(rir_source_get_name(source)));
        const bool group = rir_source_is_group(source);
        // Filters are off only for a group while dual output is on; a group without dual output,
        // or a plain source with it, keeps the button.
        ui->sourceFiltersButton->setEnabled(!(vex_is_dual_output_on() && group));
        ui->sourcePropertiesButton->setEnabled(rir_source_configurable(source));
    }
    ui->sourcePropertiesButton->setText(QTStr("Properties"));
    ui->sourceFiltersButton->setText(QTStr("Filters"));
    ui->sourceInteractButton->setText(QTStr("Interact"));
}
