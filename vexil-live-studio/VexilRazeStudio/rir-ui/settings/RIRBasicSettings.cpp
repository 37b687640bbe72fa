// The dialog's life: what it sets up and borrows from the main window, the
// reload of its pages and the save of what the user edited.
#include "RIRBasicSettings.h"
#include "ISettingsHost.h"
#include "SettingsEventFilter.h"
#include "settings-log.h"
#include "ui_RIRBasicSettings.h"
#include "ui_SettingAccessPage.h"
// General page
#include "ui_SettingGeneralPage.h"
// Hotkeys page
#include "ui_SettingHotkeyPage.h"
#include <hotkey-edit.hpp>
// Advanced page
#include "ui_SettingAdvancedPage.h"
// Audio and Video pages.
#include "ui_SettingAudioPage.h"
#include "ui_SettingVideoPage.h"
// Output page.
#include "ui_SettingOutputAudioPage.h"
#include "ui_SettingOutputPage.h"
#include "ui_SettingOutputRecordPage.h"
#include "ui_SettingOutputReplayPage.h"
#include "ui_SettingOutputSimplePage.h"
#include "ui_SettingOutputStreamPage.h"
#include <stream-service-host.h>

#include <RIRApp.h>
#include <RIRBasic.h>
#include <global-vars.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <qt-wrappers.h>

#include <vex-async.h>
#include <vex-performance.h>
#include <vex-ui-css.h>
#include <vex-ui-geometry.h>

#include <rir/base.h>
#include <rir/config-file.h>
#include <rir/rir-hotkey.h>

#include <QPushButton>
#include <QScrollArea>

#include <string>
#include <utility>
#include <vector>

using namespace vex::settings;

namespace {

// While the dialog is open a hotkey press does nothing; a release still
// reaches the main window, so that no hotkey stays down.
void holdHotkeyPress(void *window, rir_hotkey_id id, bool pressed)
{
    if (!pressed)
        RIRBasic::HotkeyTriggered(window, id, pressed);
}

} // namespace

RIRBasicSettings::RIRBasicSettings(QWidget *parent, ISettingsHost *host_)
    : VEXDialogView(parent), main(qobject_cast<RIRBasic *>(parent)), host(host_), ui(new Ui_RIRBasicSettings)
{
    static const bool resourcesLoaded = [] {
        Q_INIT_RESOURCE(settings_dialog);
        return true;
    }();
    (void)resourcesLoaded;
    for (int i = 0; i < kA11yColorCount; ++i)
        a11yColors[i] = kDefaultPalette[i];

    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "RIRBasicSettings", __FILE__, __LINE__,
                                              "");
    EnableThreadedMessageBoxes(true);

    setObjectName(QStringLiteral("RIRBasicSettings"));
    ui->setupUi(content());
    ui->buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
    connect(ui->listWidget, &QListWidget::currentRowChanged, ui->settingsPages, &QStackedWidget::setCurrentIndex);
    ui->listWidget->setCurrentRow(-1);
    connect(ui->listWidget, &QListWidget::currentRowChanged, this, &RIRBasicSettings::on_listWidget_currentRowChanged);
    connect(ui->buttonBox, &VEXDialogButtonBox::clicked, this, &RIRBasicSettings::on_buttonBox_clicked);
    // Restore Defaults
    connect(ui->resetButton, &QPushButton::clicked, this, &RIRBasicSettings::on_resetButton_clicked);

    vex_add_css(this, {QStringLiteral("RIRBasicSettings"), QStringLiteral("VexilPasswordView")});

    initSize(QSize(kInitialWidth, kInitialHeight));
    resize(initialSize());
    setHasMaxResButton(false);
    setHasMinButton(false);
    // Escape closes, asking first when there are edits.
    setEscapeCloseEnabled(true);

    if (main)
        ++main.data()->disableOutputsRef;

    ui->listWidget->setAttribute(Qt::WA_MacShowFocusRect, false);
    // An encoder form that refreshed its properties changes the Output page's labels.
    connect(this, &RIRBasicSettings::updateStreamEncoderPropsSize, this, &RIRBasicSettings::alignOutputPageLabels);
    applyButton()->setEnabled(false);
    installEventFilter(new SettingsEventFilter(this));
    // Audio page: new and moved audio sources.
    connectAudioSourceSignals();

    // No form exists yet: each page loads when it is first shown.
    LoadSettings(false);

    if (auto *app = qobject_cast<RIRApp *>(QCoreApplication::instance()))
        app->DisableHotkeys();
    // The main window's routing of hotkey presses is put back on destruction.
    if (main && RIRBasic::HotkeyWindow() == main) {
        rir_hotkey_set_callback_routing_func(holdHotkeyPress, main.data());
        hotkeysHeld = true;
    }

    initOutPutChangedTipUi();
    // Hotkeys page: its list follows hotkeys that come and go.
    initHotkeySignals();
    ui->alertMessageFrame->hide();

    for (QScrollArea *area : findChildren<QScrollArea *>())
        vex_scroll_area_clips_to_bounds(area, true);
}

RIRBasicSettings::~RIRBasicSettings()
{
    if (vex_get_app_exiting())
        return;
    if (main) {
        if (main.data()->disableOutputsRef > 0)
            --main.data()->disableOutputsRef;
        if (hotkeysHeld && RIRBasic::HotkeyWindow() == main)
            rir_hotkey_set_callback_routing_func(RIRBasic::HotkeyTriggered, main.data());
    }
    if (auto *app = qobject_cast<RIRApp *>(QCoreApplication::instance()))
        app->UpdateHotkeyFocusSetting(true);
    EnableThreadedMessageBoxes(false);
}

QPushButton *RIRBasicSettings::applyButton() const
{
    return ui->buttonBox->button(QDialogButtonBox::Apply);
}

void RIRBasicSettings::LoadSettings(bool changedOnly)
{
    // The other pages' loaders join here in this order: general, stream 1,
    // output, audio, video, then accessibility, then advanced.
    if (!changedOnly || generalChanged)
        LoadGeneralSettings();
    // Output page.
    if (!changedOnly || stream1Changed)
        LoadStream1Settings();
    // Multitrack video, with the stream's other settings.
    if (!changedOnly || stream1Changed)
        LoadMultitrackVideoSettings();
    if (!changedOnly || outputsChanged)
        LoadOutputSettings();
    // Audio and Video pages.
    if (!changedOnly || audioChanged)
        LoadAudioSettings();
    if (!changedOnly || videoChanged)
        LoadVideoSettings();
    if (!changedOnly || a11yChanged)
        LoadA11ySettings(false);
    // Advanced page
    if (!changedOnly || advancedChanged)
        LoadAdvancedSettings();
}

bool RIRBasicSettings::writeConfigFiles()
{
    std::vector<const char *> failed;
    config_t *profile = main ? main->ProfileConfig() : nullptr;
    for (config_t *config : {profile, GetGlobalConfig()}) {
        if (config && config_save_safe(config, "tmp", nullptr) != CONFIG_SUCCESS)
            failed.push_back(config_get_file(config));
    }
    if (failed.empty())
        return true;
    QStringList names;
    for (const char *file : failed) {
        const QString name = QString::fromUtf8(file ? file : "");
        SETTINGS_LOG_WARN("the settings could not be written to '%s'", qUtf8Printable(name));
        names << name;
    }
    VEXAlertView::critical(this, QTStr("Basic.Settings.SaveFailed.Title"),
                           QTStr("Basic.Settings.SaveFailed.Text") + QStringLiteral("\n\n") +
                               names.join(QStringLiteral("\n")));
    return false;
}

bool RIRBasicSettings::SaveSettings()
{
    // The pages' savers in their order: general, stream 1, outputs, audio,
    // video, hotkeys, then accessibility, then advanced.
    if (generalChanged)
        SaveGeneralSettings();
    // Output page: the stream service (with its multitrack switch) while nothing
    // goes live, then the outputs.
    IStreamServiceHost *streamHost = vex_stream_service_host();
    if (!streamHost || streamHost->razeStatus() == 0)
        SaveStream1Settings();
    if (outputsChanged && !SaveOutputSettings()) {
        finishLanguageSave(false);
        return false;
    }
    // Audio and Video pages.
    if (audioChanged)
        SaveAudioSettings();
    if (videoChanged)
        SaveVideoSettings();
    // Hotkeys page
    if (hotkeysChanged)
        SaveHotkeySettings();
    if (a11yChanged)
        SaveA11ySettings();
    // Advanced page
    if (advancedChanged)
        SaveAdvancedSettings();

    if (main && (videoChanged || advancedChanged))
        main->ResetVideo();

    if (!writeConfigFiles()) {
        finishLanguageSave(false);
        return false;
    }
    finishLanguageSave(true);

    if (main)
        main->SaveProject();
    // General page: the scene display method is stored on every save.
    SaveSceneDisplayMethodSettings();

    const std::pair<bool, const char *> flags[] = {
        {generalChanged, "general"}, {stream1Changed, "stream 1"},  {outputsChanged, "outputs"},
        {audioChanged, "audio"},     {videoChanged, "video"},       {hotkeysChanged, "hotkeys"},
        {a11yChanged, "a11y"},       {advancedChanged, "advanced"},
    };
    std::string changed;
    for (const auto &[set, name] : flags) {
        if (!set)
            continue;
        if (!changed.empty())
            changed += ", ";
        changed += name;
    }
    if (!changed.empty()) {
        blog(LOG_INFO, "Settings changed (%s)", changed.c_str());
        blog(LOG_INFO, "------------------------------------------------");
    }
    // The pages whose saved settings need a restart of the program.
    GlobalVars::restart = languageRestartNeeded() || browserAccelerationRestartNeeded() || audioNeedsRestart();
    return true;
}

void RIRBasicSettings::resizeEvent(QResizeEvent *event)
{
    VEXDialogView::resizeEvent(event);
    if (ui && ui->alertMessageFrame->isVisibleTo(this))
        calculateErrorMsgSize();
}
