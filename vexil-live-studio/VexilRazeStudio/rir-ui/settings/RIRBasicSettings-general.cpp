// The General page: the interface language, the output behaviour while
// streaming, snapping, projectors, tray, preview, studio mode, multiview
// and the scene dock's display method. Every key lives in global.ini.
#include "ISettingsHost.h"
#include "RIRBasicSettings.h"
#include <main-window-text.h>
#include "settings-log.h"
#include "ui_RIRBasicSettings.h"
#include "ui_SettingGeneralPage.h"

#include <RIRApp.h>
#include <RIRProjector.h>
#include <VEXSceneDataMgr.h>
#include <VEXSceneDisplay.h>
#include <VEXSceneListView.h>
#include <qt-wrappers.h>

#include <vex-app-info.h>
#include <vex-ui-geometry.h>

#include <rir/config-file.h>
#include <rir/rir.h>

#include <QMetaEnum>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <VEXAlertView.h>
#include <VEXCheckBox.h>
#include <QStandardItemModel>

#include <iterator>

using namespace vex::settings;

namespace {

// Builds the General page on first use, fills it from the global config and writes back what the
// user changed. initGeneralage() connects the widgets and then loads them under the shared loading
// flag, which keeps the loaded values from counting as edits. SaveGeneralSettings() writes only
// widgets marked "changed" and tells the main window or the projectors about settings that apply
// at once. A language change takes longer: confirmLanguageChange() asks, the save leaves it
// pending, and finishLanguageSave() puts it into effect or takes it back. The scene display method
// has its own load, save and reset, outside the "changed" marks.
constexpr const char *kGeneral = "General";
constexpr const char *kWindow = "BasicWindow";

// The multiview layouts in list order with the value each stores; the
// fifth and sixth entries store 5 and 4.
struct MultiviewLayout
{
    // A translation key, looked up with QTStr() when the list is filled.
    const char *label;
    // Kept as the item's data, so the stored number does not depend on the row.
    int value;
};
constexpr MultiviewLayout kMultiviewLayouts[] = {
    {"Basic.Settings.General.MultiviewLayout.Horizontal.Top", 0},
    {"Basic.Settings.General.MultiviewLayout.Horizontal.Bottom", 1},
    {"Basic.Settings.General.MultiviewLayout.Vertical.Left", 2},
    {"Basic.Settings.General.MultiviewLayout.Vertical.Right", 3},
    {"Basic.Settings.General.MultiviewLayout.Horizontal.18Scene.Top", 5},
    {"Basic.Settings.General.MultiviewLayout.Horizontal.Extended.Top", 4},
    {"Basic.Settings.General.MultiviewLayout.4Scene", 6},
    {"Basic.Settings.General.MultiviewLayout.9Scene", 7},
    {"Basic.Settings.General.MultiviewLayout.16Scene", 8},
    {"Basic.Settings.General.MultiviewLayout.25Scene", 9},
};

// The scene display methods, indexed by their enumeration value.
struct SceneDisplayEntry
{
    // Both strings are translation keys that dialogText() resolves: text is the list entry, tips
    // the explanation shown for it.
    const char *text;
    const char *tips;
};
// The order has to follow VEXSceneDisplay::DisplayMethod, because a row number is used directly as
// the enum value when loading, saving and applying.
constexpr SceneDisplayEntry kSceneDisplayEntries[] = {
    {"Setting.Scene.Display.Thumbnail.View", "Setting.Scene.Display.Thumbnail.Tips"},
    {"Setting.Scene.Display.Realtime.View", "Setting.Scene.Display.Realtime.Tips"},
    {"Setting.Scene.Display.Text.View", "Setting.Scene.Display.Text.Tips"},
};
constexpr int kSceneDisplayCount = int(std::size(kSceneDisplayEntries));

// Converts between enum values and their names. The config stores the name, while the list works
// with the value.
QMetaEnum displayMethods()
{
    return QMetaEnum::fromType<VEXSceneDisplay::DisplayMethod>();
}

// These strings are translated in the "VEXDialogView" context, unlike the page's other texts,
// which go through QTStr().
QString dialogText(const char *key)
{
    return QCoreApplication::translate("VEXDialogView", key);
}

// Asks the application object for its locale, and falls back to the product's locale setting if
// the running application is not a RIRApp.
QString currentLocale()
{
    if (auto *app = qobject_cast<RIRApp *>(QCoreApplication::instance()))
        return QString::fromUtf8(app->GetLocale());
    return vex_vexil_get_locale();
}

} // namespace

void RIRBasicSettings::initGeneralage()
{
    // The page is built once; later calls must not set up the form or connect its signals a second
    // time.
    if (generalPageUi)
        return;
    loading = true;
    generalPageUi = std::make_unique<Ui_SettingGeneralPage>();
    Ui_SettingGeneralPage *page = generalPageUi.get();
    page->setupUi(ui->generalPage);
    // A vertically centred title leaves the group no room above its first row: the language row
    // was drawn over "General", of which only the "G" showed. The title sits at the top instead.
    page->groupBox_15->setAlignment(Qt::AlignLeft);

    // The form's own enable links.
    for (QWidget *target : {page->systemTrayWhenStarted, page->systemTrayAlways})
        connect(page->systemTrayEnabled, &VEXCheckBox::toggled, target, &QWidget::setEnabled);
    // The list type is spelled out because the label, the check boxes and the spin box are
    // different classes, from which the loop could not deduce one pointer type. These links are
    // made before the load, so the toggles it causes also enable or disable the dependent widgets.
    for (QWidget *target : std::initializer_list<QWidget *>{page->label_9, page->screenSnapping, page->centerSnapping,
                                                            page->sourceSnapping, page->snapDistance})
        connect(page->snappingEnabled, &VEXCheckBox::toggled, target, &QWidget::setEnabled);
    connect(page->replayWhileStreaming, &VEXCheckBox::toggled, page->keepReplayStreamStops, &QWidget::setEnabled);
    connect(page->recordWhenStreaming, &VEXCheckBox::toggled, page->keepRecordStreamStops, &QWidget::setEnabled);

    // Hooked widgets report to GeneralChanged(), which ignores signals while loading is set. That
    // is why they can be connected before the first load.
    HookWidget(page->language, &QComboBox::currentIndexChanged, &RIRBasicSettings::GeneralChanged);
    HookWidget(page->multiviewLayout, &QComboBox::currentIndexChanged, &RIRBasicSettings::GeneralChanged);
    HookWidget(page->snapDistance, &QDoubleSpinBox::valueChanged, &RIRBasicSettings::GeneralChanged);
    for (VEXCheckBox *box : generalCheckBoxes())
        HookWidget(box, &VEXCheckBox::toggled, &RIRBasicSettings::GeneralChanged);

    // Resize events of this widget reach eventFilter(), which passes the new width to the account
    // view.
    page->widget_2->installEventFilter(this);
    // The account view comes from the host and may be absent, either because there is no host or
    // because it returns none. accountView is set only when there is a view, and
    // generalPageResized() tests for it.
    if (host) {
        if (QWidget *account = host->createAccountView(page->accountView)) {
            auto *layout = new QVBoxLayout(page->accountView);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(account);
            accountView = account;
        }
    }

    LoadGeneralSettings();
    UpdateGeneralReplayBufferCheckboxes();

    // This list is not hooked to GeneralChanged(): a new choice updates the tip and enables Apply,
    // but raises no page flag and no "changed" property. SaveSceneDisplayMethodSettings()
    // therefore reads the list without testing for a change.
    connect(page->sceneDisplayComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        OnSceneDisplayMethodIndexChanged(index);
        if (!loading)
            applyButton()->setEnabled(true);
    });

    page->snappingEnabled->setAccessibleName(QTStr("Basic.Settings.General.Snapping"));
    page->systemTrayEnabled->setAccessibleName(QTStr("Basic.Settings.General.SysTray"));

    // Without a host the name is empty, and the watermark group stays hidden just as it does when
    // no business service is named.
    const QString business = host ? host->businessServiceName() : QString();
    page->waterMarkGroupBox->setVisible(!business.isEmpty());

    alignLabels(ui->generalPage);
    vex_scroll_area_clips_to_bounds(page->scrollArea_2, true);
    updateOutPutRelatedUI();
    loading = false;
}

// The page must have been built, since its pointer is used unchecked. A box added here gets its
// change tracking from initGeneralage(), but still needs its own lines for loading and saving.
QList<VEXCheckBox *> RIRBasicSettings::generalCheckBoxes() const
{
    Ui_SettingGeneralPage *page = generalPageUi.get();
    QList<VEXCheckBox *> boxes{page->hideProjectorCursor,   page->projectorAlwaysOnTop,  page->recordWhenStreaming,
                               page->keepRecordStreamStops, page->replayWhileStreaming,  page->keepReplayStreamStops,
                               page->systemTrayEnabled,     page->systemTrayWhenStarted, page->systemTrayAlways,
                               page->saveProjectors,        page->closeProjectors,       page->snappingEnabled,
                               page->screenSnapping,        page->centerSnapping,        page->sourceSnapping,
                               page->overflowHide,          page->overflowAlwaysVisible, page->overflowSelectionHide,
                               page->previewSafeAreas,      page->previewSpacingHelpers, page->previewZoomEnabled,
                               page->doubleClickSwitch,     page->studioPortraitLayout,  page->prevProgLabelToggle,
                               page->multiviewMouseSwitch,  page->multiviewDrawNames,    page->multiviewDrawAreas,
                               page->watermarkCheckBox};
    // LoadGeneralSettings() deletes this box and clears the pointer, so it is listed only while it
    // exists.
    if (page->hideRIRFromCapture)
        boxes.prepend(page->hideRIRFromCapture);
    return boxes;
}

void RIRBasicSettings::LoadLanguageList()
{
    const QString current = currentLocale();
    QComboBox *list = generalPageUi->language;
    // Emptying the list first keeps a repeated load from adding every language twice. The index
    // signals this causes are ignored, as the caller has set loading.
    list->clear();
    bool matched = false;
    for (const auto &[code, name] : GetLocaleNames()) {
        const QString qcode = QString::fromStdString(code);
        const QString qname = QString::fromStdString(name);
        list->addItem(qname, qcode);
        if (qcode == current) {
            // The entry has just been appended, so its row is count() - 1: the third language
            // added sits in row 2.
            list->setCurrentIndex(list->count() - 1);
            // Both parts are used later: QueryChanges() compares against the code, and
            // confirmLanguageChange() uses the name to go back to this entry.
            loadedLanguage = {qcode, qname};
            matched = true;
        }
    }
    // The list makes its first entry current by itself: with no code matching the locale in effect
    // it would show a language that is not, and every OK would ask to restart for it.
    if (!matched)
        list->setCurrentIndex(-1);
    // The current entry stays current across the sort.
    list->model()->sort(0);
}

// Can run again on a page already built, for instance when edits are discarded: the lists are
// emptied before they are filled. The loading flag covers the whole run, so the values set here do
// not count as edits.
void RIRBasicSettings::LoadGeneralSettings()
{
    if (!generalPageUi)
        return;
    Ui_SettingGeneralPage *page = generalPageUi.get();
    config_t *global = GetGlobalConfig();
    loading = true;

    LoadLanguageList();

    // Windows cannot be hidden from capture here.
    if (page->hideRIRFromCapture) {
        delete page->hideRIRFromCapture;
        // The null pointer makes a second load skip the delete and keeps generalCheckBoxes() from
        // returning a dead widget.
        page->hideRIRFromCapture = nullptr;
    }

    // Without a global config every box is loaded as unchecked.
    const auto readBool = [global](VEXCheckBox *box, const char *section, const char *key) {
        box->setChecked(global && config_get_bool(global, section, key));
    };
    readBool(page->watermarkCheckBox, kGeneral, "Watermark");
    readBool(page->recordWhenStreaming, kWindow, "RecordWhenStreaming");
    readBool(page->keepRecordStreamStops, kWindow, "KeepRecordingWhenStreamStops");
    readBool(page->replayWhileStreaming, kWindow, "ReplayBufferWhileStreaming");
    readBool(page->keepReplayStreamStops, kWindow, "KeepReplayBufferStreamStops");
    readBool(page->systemTrayEnabled, kWindow, "SysTrayEnabled");
    readBool(page->systemTrayWhenStarted, kWindow, "SysTrayWhenStarted");
    readBool(page->systemTrayAlways, kWindow, "SysTrayMinimizeToTray");
    readBool(page->saveProjectors, kWindow, "SaveProjectors");
    readBool(page->closeProjectors, kWindow, "CloseExistingProjectors");
    readBool(page->snappingEnabled, kWindow, "SnappingEnabled");
    readBool(page->screenSnapping, kWindow, "ScreenSnapping");
    readBool(page->centerSnapping, kWindow, "CenterSnapping");
    readBool(page->sourceSnapping, kWindow, "SourceSnapping");
    page->snapDistance->setValue(global ? config_get_double(global, kWindow, "SnapDistance") : 0.0);
    readBool(page->previewSpacingHelpers, kWindow, "SpacingHelpersEnabled");
    readBool(page->previewZoomEnabled, kWindow, "PreviewZoomEnabled");
    readBool(page->hideProjectorCursor, kWindow, "HideProjectorCursor");
    readBool(page->projectorAlwaysOnTop, kWindow, "ProjectorAlwaysOnTop");
    readBool(page->overflowHide, kWindow, "OverflowHidden");
    readBool(page->overflowAlwaysVisible, kWindow, "OverflowAlwaysVisible");
    readBool(page->overflowSelectionHide, kWindow, "OverflowSelectionHidden");
    readBool(page->previewSafeAreas, kWindow, "ShowSafeAreas");
    readBool(page->doubleClickSwitch, kWindow, "TransitionOnDoubleClick");
    readBool(page->studioPortraitLayout, kWindow, "StudioPortraitLayout");
    readBool(page->prevProgLabelToggle, kWindow, "StudioModeLabels");
    readBool(page->multiviewMouseSwitch, kWindow, "MultiviewMouseSwitch");
    readBool(page->multiviewDrawNames, kWindow, "MultiviewDrawNames");
    readBool(page->multiviewDrawAreas, kWindow, "MultiviewDrawAreas");

    QComboBox *layouts = page->multiviewLayout;
    layouts->clear();
    for (const MultiviewLayout &entry : kMultiviewLayouts)
        layouts->addItem(QTStr(entry.label), entry.value);
    const int stored = global ? int(config_get_int(global, kWindow, "MultiviewLayout")) : 0;
    // The stored value is looked up in the item data and not used as a row: a stored 5 selects row
    // 4, the 18-scene layout, where row 5 would be the extended one. An unknown value gives -1 and
    // leaves nothing selected.
    layouts->setCurrentIndex(layouts->findData(stored));

    // Must follow LoadLanguageList(), whose sort moves the rows. languageRestartNeeded() compares
    // the current row with this one.
    loadedLanguageIndex = page->language->currentIndex();
    // While video is active the list still shows the language but takes no input.
    if (rir_video_active())
        page->language->setEnabled(false);

    // Comes last because it clears loading itself when it ends; a hooked widget set after it would
    // count as edited.
    LoadSceneDisplayMethodSettings();
    loading = false;
}

void RIRBasicSettings::LoadRendererList()
{
    // The renderer is not chosen on this platform.
}

// Sets values in the global config without writing the file here. Settings with a visible effect
// are also passed on at once, but only if they changed and, for the main window, only if there is
// one.
void RIRBasicSettings::SaveGeneralSettings()
{
    if (!generalPageUi)
        return;
    Ui_SettingGeneralPage *page = generalPageUi.get();
    config_t *global = GetGlobalConfig();
    if (!global)
        return;
    const auto changed = [](const QWidget *widget) { return widget->property("changed").toBool(); };
    // Returns whether the box was edited and written, so callers can tie a live update to it.
    const auto saveBool = [&](VEXCheckBox *box, const char *section, const char *key) {
        if (!changed(box))
            return false;
        config_set_bool(global, section, key, box->isChecked());
        return true;
    };

    if (changed(page->language)) {
        const QByteArray code = page->language->currentData().toString().toUtf8();
        // Only the first save of a pending change records the old value. A second one before
        // finishLanguageSave() would find the pending code in the config and lose the language to
        // go back to.
        if (!pendingLocale) {
            // Tells a language the user stored from a mere default. Without a stored one
            // replacedLanguage stays empty, and undoing the change removes the key instead of
            // writing the default into it.
            const char *stored = config_has_user_value(global, kGeneral, "Language")
                                     ? config_get_string(global, kGeneral, "Language")
                                     : nullptr;
            // The old value is copied into a string of its own before the key is overwritten
            // below.
            replacedLanguage = stored ? std::optional<std::string>(stored) : std::nullopt;
        }
        config_set_string(global, kGeneral, "Language", code.constData());
        pendingLocale = code.toStdString();
    }
    saveBool(page->watermarkCheckBox, kGeneral, "Watermark");

    saveBool(page->snappingEnabled, kWindow, "SnappingEnabled");
    saveBool(page->screenSnapping, kWindow, "ScreenSnapping");
    saveBool(page->centerSnapping, kWindow, "CenterSnapping");
    saveBool(page->sourceSnapping, kWindow, "SourceSnapping");
    if (changed(page->snapDistance))
        config_set_double(global, kWindow, "SnapDistance", page->snapDistance->value());

    // The three overflow settings are written together as soon as one of them changed, so the
    // preview is updated once and not once per box.
    if (changed(page->overflowAlwaysVisible) || changed(page->overflowHide) || changed(page->overflowSelectionHide)) {
        config_set_bool(global, kWindow, "OverflowAlwaysVisible", page->overflowAlwaysVisible->isChecked());
        config_set_bool(global, kWindow, "OverflowHidden", page->overflowHide->isChecked());
        config_set_bool(global, kWindow, "OverflowSelectionHidden", page->overflowSelectionHide->isChecked());
        if (main)
            main->UpdatePreviewOverflowSettings();
    }

    if (saveBool(page->previewSafeAreas, kWindow, "ShowSafeAreas") && main)
        main->UpdatePreviewSafeAreas();
    if (saveBool(page->previewSpacingHelpers, kWindow, "SpacingHelpersEnabled") && main)
        main->UpdatePreviewSpacingHelpers();
    if (saveBool(page->previewZoomEnabled, kWindow, "PreviewZoomEnabled") && main)
        main->UpdatePreviewZoomEnabled();

    saveBool(page->doubleClickSwitch, kWindow, "TransitionOnDoubleClick");

    if (saveBool(page->hideProjectorCursor, kWindow, "HideProjectorCursor") && main)
        main->UpdateProjectorHideCursor();
    if (saveBool(page->projectorAlwaysOnTop, kWindow, "ProjectorAlwaysOnTop") && main)
        main->UpdateProjectorAlwaysOnTop(page->projectorAlwaysOnTop->isChecked());

    saveBool(page->recordWhenStreaming, kWindow, "RecordWhenStreaming");
    saveBool(page->keepRecordStreamStops, kWindow, "KeepRecordingWhenStreamStops");
    saveBool(page->replayWhileStreaming, kWindow, "ReplayBufferWhileStreaming");
    saveBool(page->keepReplayStreamStops, kWindow, "KeepReplayBufferStreamStops");

    if (saveBool(page->systemTrayEnabled, kWindow, "SysTrayEnabled") && main)
        main->SystemTray(false);
    saveBool(page->systemTrayWhenStarted, kWindow, "SysTrayWhenStarted");
    saveBool(page->systemTrayAlways, kWindow, "SysTrayMinimizeToTray");

    saveBool(page->saveProjectors, kWindow, "SaveProjectors");
    saveBool(page->closeProjectors, kWindow, "CloseExistingProjectors");

    if (saveBool(page->studioPortraitLayout, kWindow, "StudioPortraitLayout") && main)
        main->ResetUI();
    if (saveBool(page->prevProgLabelToggle, kWindow, "StudioModeLabels") && main)
        main->ResetUI();

    // Collects whether any multiview setting changed, so that the projectors are updated a single
    // time at the end.
    bool refresh = changed(page->multiviewMouseSwitch);
    saveBool(page->multiviewMouseSwitch, kWindow, "MultiviewMouseSwitch");
    // saveBool() stands left of the || on purpose: on the right it would be skipped once refresh
    // is true, and its setting would not be saved.
    refresh = saveBool(page->multiviewDrawNames, kWindow, "MultiviewDrawNames") || refresh;
    refresh = saveBool(page->multiviewDrawAreas, kWindow, "MultiviewDrawAreas") || refresh;
    if (changed(page->multiviewLayout)) {
        // Stores the item's data, not its row: row 4 writes 5 and row 5 writes 4, matching the
        // lookup by data when loading.
        config_set_int(global, kWindow, "MultiviewLayout", page->multiviewLayout->currentData().toInt());
        refresh = true;
    }
    if (refresh)
        RIRProjector::UpdateMultiviewProjectors();
}

// Shows the notice once per configuration, when the box is switched on by the user and not by a
// load.
void RIRBasicSettings::HideRIRWindowWarning(int state)
{
    config_t *global = GetGlobalConfig();
    if (!state || loading || !global || config_get_bool(global, kGeneral, "WarnedAboutHideRIRFromCapture"))
        return;
    RIRMessageBox::information(this, QTStr("Basic.Settings.General.HideRIRWindowsFromCapture"),
                               QTStr("Basic.Settings.General.HideRIRWindowsFromCapture.Message"));
    // The mark is saved to disk right away and does not wait for the dialog's own save, so it
    // holds even if the dialog is cancelled.
    config_set_bool(global, kGeneral, "WarnedAboutHideRIRFromCapture", true);
    config_save_safe(global, "tmp", nullptr);
}

void RIRBasicSettings::OnSceneDisplayMethodIndexChanged(int index) const
{
    // An index of -1, which a list without a selection has, or one past the table leaves the tip
    // as it is.
    if (!generalPageUi || index < 0 || index >= kSceneDisplayCount)
        return;
    generalPageUi->sceneDisplayTipsLabel->setText(dialogText(kSceneDisplayEntries[index].tips));
}

void RIRBasicSettings::LoadSceneDisplayMethodSettings()
{
    if (!generalPageUi)
        return;
    loading = true;
    QComboBox *list = generalPageUi->sceneDisplayComboBox;
    {
        // Clearing and filling the list moves its current index. With the signals blocked, the tip
        // does not follow each step, so it is set once by hand after the block.
        const QSignalBlocker blocker(list);
        list->clear();
        for (const SceneDisplayEntry &entry : kSceneDisplayEntries)
            list->addItem(dialogText(entry.text));
        // Above the scene limit the realtime entry loses its flags and can no longer be picked;
        // with exactly kRealtimeSceneLimit scenes it is still available.
        if (VEXSceneDataMgr::Instance()->GetSceneSize() > kRealtimeSceneLimit) {
            if (auto *model = qobject_cast<QStandardItemModel *>(list->model()))
                model->item(VEXSceneDisplay::DynamicRealtimeView)->setFlags(Qt::NoItemFlags);
        }
        config_t *global = GetGlobalConfig();
        const char *stored = global ? config_get_string(global, kWindow, "SceneDisplayMethod") : nullptr;
        // An unknown name gives -1, as does a missing value. Of the three entries, 0 to 2 are
        // accepted, and anything else falls back to the first.
        const int method = stored ? displayMethods().keyToValue(stored) : -1;
        list->setCurrentIndex(method < 0 || method >= kSceneDisplayCount ? 0 : method);
    }
    OnSceneDisplayMethodIndexChanged(list->currentIndex());
    loading = false;
}

// Switches the display at once and stores nothing. A host takes over the switch entirely; the dock
// is used only without one, and if there is no main window or dock, nothing happens.
void RIRBasicSettings::applySceneDisplayMethod(int method) const
{
    if (host) {
        host->setSceneDisplayMethod(method);
        return;
    }
    // Without the product window the scene dock is switched here.
    if (VEXSceneListView *dock = main ? main->SceneDock() : nullptr)
        dock->SetSceneDisplayMethod(VEXSceneDisplay::DisplayMethod(method));
}

void RIRBasicSettings::SaveSceneDisplayMethodSettings() const
{
    if (!generalPageUi)
        return;
    const int index = generalPageUi->sceneDisplayComboBox->currentIndex();
    // The row doubles as the enum value. One that has no enum name gives null, and then neither
    // the config nor the display changes.
    const char *name = displayMethods().valueToKey(index);
    config_t *global = GetGlobalConfig();
    if (!name || !global)
        return;
    config_set_string(global, kWindow, "SceneDisplayMethod", name);
    applySceneDisplayMethod(index);
}

// Goes back to the first method in both the config and the running display. The display is reset
// even without a global config; the list on the page is not updated here.
void RIRBasicSettings::ResetSceneDisplayMethodSettings()
{
    if (config_t *global = GetGlobalConfig()) {
        config_remove_value(global, kWindow, "SceneDisplayMethod");
        config_set_string(global, kWindow, "SceneDisplayMethod", displayMethods().valueToKey(0));
    }
    applySceneDisplayMethod(VEXSceneDisplay::ThumbnailView);
}

// Ends the change SaveGeneralSettings() began, once the outcome of the save is known. With "en-US"
// stored and "ko-KR" chosen, success makes "ko-KR" the locale, while failure writes "en-US" back
// to the config. If no language is pending, it does nothing.
void RIRBasicSettings::finishLanguageSave(bool saved)
{
    if (!pendingLocale)
        return;
    if (saved) {
        vex_vexil_set_locale(*pendingLocale);
    } else if (config_t *global = GetGlobalConfig()) {
        // The failed save leaves the language as it was stored.
        if (replacedLanguage)
            config_set_string(global, kGeneral, "Language", replacedLanguage->c_str());
        else
            config_remove_value(global, kGeneral, "Language");
    }
    // Clearing both lets the next save record a fresh old value.
    pendingLocale.reset();
    replacedLanguage.reset();
}

// Returns true only if a language other than inEffect is selected and the user agrees to restart.
// The caller passes the language to compare with and acts on the answer; nothing is saved here.
bool RIRBasicSettings::confirmLanguageChange(const QString &inEffect)
{
    if (!generalPageUi)
        return false;
    QComboBox *list = generalPageUi->language;
    if (list->currentIndex() < 0 || list->currentData().toString() == inEffect)
        return false;
    const QDialogButtonBox::StandardButton answer = VEXAlertView::warning(
        this, QTStr("Basic.Settings.ConfirmTitle"), QTStr("Basic.Settings.General.language.changed"),
        QDialogButtonBox::Yes | QDialogButtonBox::No);
    if (answer == QDialogButtonBox::Yes)
        return true;
    // Declining selects the language shown at load again, found by its display name, so the save
    // that follows does not store the refused one.
    list->setCurrentText(loadedLanguage.second);
    return false;
}

// Compares rows, which works because the list is sorted before loadedLanguageIndex is taken and is
// refilled only by a load that takes it anew.
bool RIRBasicSettings::languageRestartNeeded() const
{
    return generalPageUi && generalPageUi->language->currentIndex() != loadedLanguageIndex;
}

void RIRBasicSettings::generalPageResized(int width)
{
    if (host && accountView)
        host->setAccountViewWidth(accountView, width);
}

bool RIRBasicSettings::eventFilter(QObject *object, QEvent *event)
{
    // Only the resize is observed. The event still goes on to the base class, so the widget
    // handles it as usual.
    if (generalPageUi && object == generalPageUi->widget_2 && event->type() == QEvent::Resize)
        generalPageResized(static_cast<QResizeEvent *>(event)->size().width());
    return VEXDialogView::eventFilter(object, event);
}
