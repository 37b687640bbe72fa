// The mixer strips the main window hosts: one per active audio source that
// is not hidden from the mixer.
#include "RIRBasic.h"
#include "main-window-constants.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <RIRBasicAdvAudio.h>
#include <VEXAudioControl.h>
#include <VEXMixerContent.h>
#include <IMixerOrder.h>
#include <VEXMessageBox.h>
#include <VEXNameDialog.h>
#include <VolControl.h>

#include <liblog.h>
#include <vex-ui-modal.h>

#include <rir/rir-audio.h>
#include <rir/rir-data.h>
#include <rir/rir-source.h>

#include <QAction>
#include <QBoxLayout>
#include <QCursor>
#include <QMenu>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The settings object is a counted reference, so it is released after use. The value stays with
// the source, where privateFlag reads it back.
void setPrivateFlag(rir_source_t *source, const char *name, bool value)
{
    rir_data_t *settings = rir_source_get_private_settings(source);
    if (!settings)
        return;
    rir_data_set_bool(settings, name, value);
    rir_data_release(settings);
}

// Read from the config on each call, so it follows ToggleVolControlLayout at once.
bool verticalLayout()
{
    config_t *global = GetGlobalConfig();
    return global && config_get_bool(global, config::kSectionBasicWindow, config::kVerticalVolControl);
}

// A source without private settings or without the flag reads as false, so a source counts as
// neither hidden nor locked until it is marked.
bool privateFlag(rir_source_t *source, const char *name)
{
    rir_data_t *settings = rir_source_get_private_settings(source);
    const bool value = settings && rir_data_get_bool(settings, name);
    rir_data_release(settings);
    return value;
}

// An empty result stands for no scene or no uuid. The callers then leave the stored strip order
// alone.
std::string sceneUuid(rir_source_t *scene)
{
    const char *uuid = scene ? rir_source_get_uuid(scene) : nullptr;
    return uuid ? uuid : "";
}

} // namespace

// Adds the mixer strip of a source and replaces one it already had. It also serves to bring strips
// back after unhiding and after a layout switch, so the lock, meter settings and orientation are
// read anew each time.
void RIRBasic::ActivateAudioSource(RIRSource source)
{
    if (vex_is_main_window_destroyed()) {
        VEX_LOG_WARN(MAIN_MENU_MODULE, "Invalid invoking in %s", "ActivateAudioSource");
        return;
    }
    rir_source_t *audio = source.Get();
    // The hidden flag is tested here, so code that unhides a source must clear the flag before
    // calling.
    if (!audio || privateFlag(audio, "mixer_hidden") || !rir_source_active(audio))
        return;
    VEXAudioControl *master = VEXAudioControl::Exists() ? VEXAudioControl::instance() : nullptr;
    // Runs before the audio test below, so the master is refreshed even for an active source that
    // ends up without a strip.
    if (master)
        master->UpdateMaster();
    if (!rir_source_audio_active(audio))
        return;
    // A source that joins while the master mute is on is muted too.
    if (master)
        master->ActivateAudioSource(source);
    config_t *global = GetGlobalConfig();
    const bool vertical = global && config_get_bool(global, config::kSectionBasicWindow, config::kVerticalVolControl);
    auto *strip = new VolControl(source, true, vertical);
    // The lock is stored with the source and not in the strip, so a rebuilt strip comes back
    // locked.
    strip->EnableSlider(!privateFlag(audio, "volume_locked"));
    strip->SetMeterDecayRate(config_get_double(Config, config::kSectionAudio, config::kMeterDecayRate));
    strip->setPeakMeterType(config_get_uint(Config, config::kSectionAudio, config::kPeakMeterType) == 1
                                ? TRUE_PEAK_METER
                                : SAMPLE_PEAK_METER);
    strip->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(strip, &QWidget::customContextMenuRequested, this, &RIRBasic::VolControlContextMenu);
    connect(strip, &VolControl::ConfigClicked, this, &RIRBasic::VolControlContextMenu);
    // Keeps volumes at one strip per source at most: activating a source twice replaces its strip
    // instead of showing it double.
    for (auto it = volumes.begin(); it != volumes.end(); ++it)
        if ((*it)->GetSource() == audio) {
            delete *it;
            // erase invalidates the iterator, so the loop has to end right after it.
            volumes.erase(it);
            break;
        }
    volumes.push_back(strip);
    const std::string scene = sceneUuid(currentScene);
    if (IMixerOrder *order = MixerOrder(); order && !scene.empty()) {
        // Global audio sources are filed under an empty scene key and others under the current
        // scene's uuid, so a global source has one entry that is not tied to a scene.
        const bool global = (rir_source_get_flags(audio) & VEX_MIXER_GLOBAL_AUDIO_FLAG) != 0;
        const char *name = rir_source_get_name(audio);
        const char *uuid = rir_source_get_uuid(audio);
        // A source without a uuid cannot be filed in the order, but its strip is still shown.
        if (uuid && *uuid)
            order->Insert(global ? std::string() : scene, uuid, name ? name : "");
        order->Reorder(scene, volumes);
    }
    // Comes after Reorder, because the strips are laid out by walking volumes.
    PlaceVolumeControls();
}

// Walks volumes from first to last and adds each strip to the content of the current layout. A
// strip is taken out of the box layout first, so one that was laid out before is not entered a
// second time.
void RIRBasic::PlaceVolumeControls()
{
    VEXMixerContent *content = verticalLayout() ? static_cast<VEXMixerContent *>(ui->vVolumeWidgets)
                                                : static_cast<VEXMixerContent *>(ui->hVolumeWidgets);
    for (VolControl *control : volumes) {
        content->boxLayout()->removeWidget(control);
        content->AddWidget(control);
    }
}

// Both contents report to the same slot, which tells them apart by its sender. Call this once: a
// second call would connect the signals again, and each drag would then be handled twice.
void RIRBasic::InitMixerContents()
{
    for (VEXMixerContent *content :
         {static_cast<VEXMixerContent *>(ui->hVolumeWidgets), static_cast<VEXMixerContent *>(ui->vVolumeWidgets)}) {
        content->AddListenDockWidget(ui->mixerDock);
        connect(content, &VEXMixerContent::mixerReorderd, this, &RIRBasic::MixerStripsReordered);
    }
}

// Without an order object nothing is touched. With one but no scene uuid, the strips are still
// placed, in the order volumes already has.
void RIRBasic::SortVolumeControls()
{
    const std::string scene = sceneUuid(currentScene);
    IMixerOrder *order = MixerOrder();
    if (!order)
        return;
    if (scene.empty())
        VEX_LOG_WARN(MAIN_MENU_MODULE,
                     "The current scene is empty or scene uuid is NULL, the audio mixer orders maybe wrong.");
    else
        order->Reorder(scene, volumes);
    PlaceVolumeControls();
}

// Reads the strips' order back from the layout after a drag, takes it over into volumes and stores
// it for the current scene.
void RIRBasic::MixerStripsReordered()
{
    // sender() is null on a direct call. The page on show decides then: index 1 is the vertical
    // content, any other the horizontal one.
    auto *content = qobject_cast<VEXMixerContent *>(sender());
    if (!content)
        content = ui->stackedMixerArea->currentIndex() == 1 ? static_cast<VEXMixerContent *>(ui->vVolumeWidgets)
                                                            : static_cast<VEXMixerContent *>(ui->hVolumeWidgets);
    // The vector follows the layout, so later additions keep the dragged order.
    std::vector<VolControl *> laidOut;
    std::vector<SourceObject> entries;
    QBoxLayout *layout = content->boxLayout();
    for (int i = 0; i < layout->count(); ++i) {
        // Layout items need not be strips: a spacer has no widget, and the cast gives null for it.
        // A strip that is no longer in volumes is passed over as well.
        auto *strip = qobject_cast<VolControl *>(layout->itemAt(i)->widget());
        if (!strip || std::find(volumes.begin(), volumes.end(), strip) == volumes.end())
            continue;
        laidOut.push_back(strip);
        rir_source_t *source = strip->GetSource();
        const char *name = rir_source_get_name(source);
        const char *uuid = rir_source_get_uuid(source);
        entries.push_back(SourceObject{name ? name : "", uuid ? uuid : ""});
    }
    // Strips not found in the layout are kept at the end in their former order. With volumes A B C
    // D and a layout of C A, the result is C A B D. Without this step B and D would drop out of
    // volumes, and ClearVolumeControls would no longer reach them.
    for (VolControl *strip : volumes)
        if (std::find(laidOut.begin(), laidOut.end(), strip) == laidOut.end())
            laidOut.push_back(strip);
    volumes = laidOut;
    const std::string scene = sceneUuid(currentScene);
    if (IMixerOrder *order = MixerOrder(); order && !scene.empty()) {
        // The entries cover the strips found in the layout, not those appended afterwards. They
        // are moved away here and must not be used after this call.
        order->UpdateOrder(scene, std::move(entries));
        SaveProject();
    }
}

// Removes the strip if there is one. The master control is told in either case, since a source may
// be known to it without having a strip here.
void RIRBasic::DeactivateAudioSource(RIRSource source)
{
    for (auto it = volumes.begin(); it != volumes.end(); ++it)
        if ((*it)->GetSource() == source.Get()) {
            delete *it;
            volumes.erase(it);
            break;
        }
    if (VEXAudioControl::Exists())
        VEXAudioControl::instance()->DeactivateAudioSource(source);
}

void RIRBasic::ClearVolumeControls()
{
    for (VolControl *control : volumes)
        delete control;
    // The vector has to be emptied along with the deletes, because other methods walk it and
    // dereference each entry.
    volumes.clear();
}

namespace {

// Finds the strip a menu action belongs to, from the property VolControlContextMenu puts on it.
// The result is null when the sender is no action or carries no strip, so callers must test it.
VolControl *stripOf(QObject *sender)
{
    auto *action = qobject_cast<QAction *>(sender);
    return action ? action->property("volControl").value<VolControl *>() : nullptr;
}

// Carries the result out of the rir_enum_sources callback, which gets a single untyped pointer.
// Holding RIRSource objects keeps the sources alive after the enumeration has ended.
struct ActiveHidden
{
    std::vector<RIRSource> sources;
};

} // namespace

void RIRBasic::HideAudioControl()
{
    VolControl *strip = stripOf(sender());
    if (!strip)
        return;
    // Holds a reference of its own, because DeactivateAudioSource deletes the strip the source was
    // taken from.
    RIRSource source(strip->GetSource());
    if (!privateFlag(source, "mixer_hidden")) {
        // Set before the strip goes, so that an ActivateAudioSource call for this source is turned
        // away from now on.
        setPrivateFlag(source, "mixer_hidden", true);
        DeactivateAudioSource(source);
    }
}

// Works in two passes: the sources are collected first and changed afterwards, so no strip is
// created and no order changed inside the enumeration callback.
void RIRBasic::UnhideAllAudioControls()
{
    ActiveHidden hidden;
    rir_enum_sources(
        [](void *param, rir_source_t *source) {
            // A hidden source that is not active is left out and keeps its flag, so it stays
            // hidden when it becomes active later.
            if (rir_source_active(source) && privateFlag(source, "mixer_hidden"))
                static_cast<ActiveHidden *>(param)->sources.emplace_back(source);
            return true;
        },
        &hidden);
    for (const RIRSource &source : hidden.sources) {
        // Cleared first, because ActivateAudioSource returns early for a source that is still
        // marked hidden.
        setPrivateFlag(source, "mixer_hidden", false);
        ActivateAudioSource(source);
    }
}

void RIRBasic::ToggleHideMixer()
{
    rir_sceneitem_t *item = GetCurrentSceneItem();
    if (!item)
        return;
    RIRSource source(rir_sceneitem_get_source(item));
    // This is the state before the switch: true means the flag is cleared and the strip comes
    // back, false means the flag is set and the strip goes. The flag is written before either
    // call.
    const bool hidden = privateFlag(source, "mixer_hidden");
    setPrivateFlag(source, "mixer_hidden", !hidden);
    if (hidden)
        ActivateAudioSource(source);
    else
        DeactivateAudioSource(source);
}

void RIRBasic::LockVolumeControl(bool locked)
{
    VolControl *strip = stripOf(sender());
    if (!strip)
        return;
    // Written to the source as well as applied to the slider, since the strip may be deleted and
    // rebuilt at any layout switch.
    setPrivateFlag(strip->GetSource(), "volume_locked", locked);
    strip->EnableSlider(!locked);
}

// Asks again until a usable name is given or the dialog is cancelled. An empty name and one taken
// by another source each bring a warning and a new round, which starts from the current name
// again.
void RIRBasic::MixerRenameSource()
{
    VolControl *strip = stripOf(sender());
    if (!strip)
        return;
    rir_source_t *source = strip->GetSource();
    for (;;) {
        std::string name;
        if (!VEXNameDialog::AskForName(this, QTStr("Basic.Main.MixerRename.Title"),
                                       QTStr("Basic.Main.MixerRename.Text"), name,
                                       QString::fromUtf8(rir_source_get_name(source)), 100))
            return;
        if (name.empty()) {
            VEXMessageBox::warning(this, QTStr("Alert.Title"), QTStr("NoNameEntered.Text"));
            continue;
        }
        RIRSourceAutoRelease existing(rir_get_source_by_name(name.c_str()));
        // Finding the source itself is no clash: confirming the dialog with the old name is
        // accepted.
        if (existing.Get() && existing.Get() != source) {
            VEXMessageBox::warning(this, QTStr("Alert.Title"), QTStr("NameExists.Text"));
            continue;
        }
        rir_source_set_name(source, name.c_str());
        return;
    }
}

void RIRBasic::AudioMixerCopyFilters()
{
    VolControl *strip = stripOf(sender());
    if (!strip)
        return;
    // Only a weak reference is kept, so copying filters does not hold the source alive. Whoever
    // pastes must resolve it first and be ready for null.
    RIRWeakSourceAutoRelease weak(rir_source_get_weak_source(strip->GetSource()));
    copyFiltersSource = weak.Get();
    ui->actionPasteFilters->setEnabled(true);
}

void RIRBasic::AudioMixerPasteFilters()
{
    VolControl *strip = stripOf(sender());
    RIRSourceAutoRelease from(rir_weak_source_get_source(copyFiltersSource));
    // Nothing is pasted when the copied source is gone or is the strip's own source.
    if (!strip || !from.Get() || from.Get() == strip->GetSource())
        return;
    // With its undo entry, as a paste in the source list.
    SourcePasteFilters(RIRSource(from.Get()), RIRSource(strip->GetSource()));
    SaveProject();
}

void RIRBasic::GetAudioSourceFilters()
{
    if (VolControl *strip = stripOf(sender()))
        CreateFiltersWindow(RIRSource(strip->GetSource()));
}

void RIRBasic::GetAudioSourceProperties()
{
    if (VolControl *strip = stripOf(sender()))
        CreatePropertiesWindow(RIRSource(strip->GetSource()));
}

void RIRBasic::on_actionAdvAudioProperties_triggered()
{
    // At most one window is kept open: a second request brings the existing one to the front.
    if (advAudioWindow) {
        advAudioWindow->raise();
        return;
    }
    config_t *global = GetGlobalConfig();
    const bool icons = global && config_get_bool(global, config::kSectionBasicWindow, config::kShowSourceIcons);
    auto *window = new RIRBasicAdvAudio(this);
    advAudioWindow = window;
    window->show();
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    window->SetIconsVisible(icons);
}

// Inverts the stored setting instead of reading the action's check mark, so it must run exactly
// once for each switch by the user. The new value is written first, because the rebuilding below
// reads it from the config.
void RIRBasic::ToggleVolControlLayout()
{
    const bool vertical = !verticalLayout();
    if (config_t *global = GetGlobalConfig())
        config_set_bool(global, config::kSectionBasicWindow, config::kVerticalVolControl, vertical);
    ToggleMixerLayout(vertical);
    // The orientation is given to a strip when it is built, so all strips are built anew. Their
    // sources are collected first, as they can't be asked for once the strips are deleted.
    std::vector<RIRSource> sources;
    for (VolControl *strip : volumes)
        sources.emplace_back(strip->GetSource());
    ClearVolumeControls();
    for (const RIRSource &source : sources)
        ActivateAudioSource(source);
    UpdateAudioMixerMenuTxt();
}

// Builds the menu of one strip. The strip is the sender, so this has to be reached through one of
// the signals ActivateAudioSource connects; called directly it does nothing.
void RIRBasic::VolControlContextMenu()
{
    auto *strip = qobject_cast<VolControl *>(sender());
    if (!strip)
        return;
    rir_source_t *source = strip->GetSource();
    QAction lock(QTStr("LockVolume"), this), unhideAll(QTStr("UnhideAll"), this), hide(QTStr("Hide"), this),
        rename(QTStr("Rename"), this), copyFilters(QTStr("Copy.Filters"), this),
        pasteFilters(QTStr("Paste.Filters"), this), layout(QTStr("VerticalLayout"), this),
        filters(QTStr("Filters"), this), properties(QTStr("Properties"), this),
        advanced(QTStr("Basic.MainMenu.Edit.AdvAudio"), this);
    lock.setCheckable(true);
    lock.setChecked(privateFlag(source, "volume_locked"));
    layout.setCheckable(true);
    layout.setChecked(verticalLayout());
    copyFilters.setEnabled(rir_source_filter_count(source) > 0);
    // Paste is offered only while the copied source still exists. The reference taken for this
    // test lasts until the menu is closed.
    RIRSourceAutoRelease copied(rir_weak_source_get_source(copyFiltersSource));
    pasteFilters.setEnabled(copied.Get() != nullptr);
    // These actions work on a single strip and find it through this property. The others concern
    // the whole mixer and go without it.
    for (QAction *action : {&lock, &hide, &rename, &copyFilters, &pasteFilters, &filters, &properties})
        action->setProperty("volControl", QVariant::fromValue(strip));
    connect(&lock, &QAction::toggled, this, &RIRBasic::LockVolumeControl);
    connect(&unhideAll, &QAction::triggered, this, &RIRBasic::UnhideAllAudioControls);
    connect(&hide, &QAction::triggered, this, &RIRBasic::HideAudioControl);
    connect(&rename, &QAction::triggered, this, &RIRBasic::MixerRenameSource);
    connect(&copyFilters, &QAction::triggered, this, &RIRBasic::AudioMixerCopyFilters);
    connect(&pasteFilters, &QAction::triggered, this, &RIRBasic::AudioMixerPasteFilters);
    // As changed also fires on setChecked, this connection has to follow the setup above;
    // otherwise opening the menu in vertical layout would flip it.
    connect(&layout, &QAction::changed, this, &RIRBasic::ToggleVolControlLayout);
    connect(&filters, &QAction::triggered, this, &RIRBasic::GetAudioSourceFilters);
    connect(&properties, &QAction::triggered, this, &RIRBasic::GetAudioSourceProperties);
    connect(&advanced, &QAction::triggered, this, &RIRBasic::on_actionAdvAudioProperties_triggered);

    QMenu menu;
    menu.setObjectName(QStringLiteral("mixerStripMenu"));
    menu.addAction(&lock);
    menu.addSeparator();
    menu.addAction(&unhideAll);
    menu.addAction(&hide);
    menu.addAction(&rename);
    menu.addSeparator();
    menu.addAction(&copyFilters);
    menu.addAction(&pasteFilters);
    menu.addSeparator();
    menu.addAction(&layout);
    menu.addSeparator();
    menu.addAction(&filters);
    menu.addAction(&properties);
    menu.addAction(&advanced);
    // Hiding the source deletes the strip too, while exec is still running, so the plain pointer
    // must not be used after exec.
    QPointer<VolControl> guard = strip;
    // The strip points to a menu on this function's stack, so the pointer is cleared again below
    // before the menu goes.
    strip->contextMenu = &menu;
    QAction *chosen = menu.exec(QCursor::pos());
    // After the layout switch the strip is gone; the guard says so.
    if (guard && chosen != &layout)
        guard->contextMenu = nullptr;
}

// The menu for the area around the strips. It offers only actions that need no strip, so none of
// them carries the property stripOf looks for.
void RIRBasic::StackedMixerAreaContextMenuRequested()
{
    QAction unhideAll(QTStr("UnhideAll"), this), layout(QTStr("VerticalLayout"), this),
        advanced(QTStr("Basic.MainMenu.Edit.AdvAudio"), this);
    layout.setCheckable(true);
    layout.setChecked(verticalLayout());
    connect(&unhideAll, &QAction::triggered, this, &RIRBasic::UnhideAllAudioControls);
    // Connected after setChecked for the same reason as in the strip's menu: each changed signal
    // switches the layout.
    connect(&layout, &QAction::changed, this, &RIRBasic::ToggleVolControlLayout);
    connect(&advanced, &QAction::triggered, this, &RIRBasic::on_actionAdvAudioProperties_triggered);
    QMenu menu;
    menu.setObjectName(QStringLiteral("mixerAreaMenu"));
    menu.addAction(&unhideAll);
    menu.addSeparator();
    menu.addAction(&layout);
    menu.addSeparator();
    menu.addAction(&advanced);
    menu.exec(QCursor::pos());
}

void RIRBasic::on_hMixerScrollArea_customContextMenuRequested()
{
    StackedMixerAreaContextMenuRequested();
}

void RIRBasic::on_vMixerScrollArea_customContextMenuRequested()
{
    StackedMixerAreaContextMenuRequested();
}

// Brings existing strips up to date after a change of the setting. Strips added later read the
// same key in ActivateAudioSource.
void RIRBasic::UpdateVolumeControlsDecayRate()
{
    const double rate = config_get_double(Config, config::kSectionAudio, config::kMeterDecayRate);
    for (VolControl *strip : volumes)
        strip->SetMeterDecayRate(rate);
}

void RIRBasic::UpdateVolumeControlsPeakMeterType()
{
    // The value 1 selects true peak and any other value sample peak. ActivateAudioSource makes the
    // same choice for new strips, so the two must be changed together.
    const bool truePeak = config_get_uint(Config, config::kSectionAudio, config::kPeakMeterType) == 1;
    for (VolControl *strip : volumes)
        strip->setPeakMeterType(truePeak ? TRUE_PEAK_METER : SAMPLE_PEAK_METER);
}

void RIRBasic::RefreshVolumeColors()
{
    for (VolControl *strip : volumes)
        strip->refreshColors();
}
