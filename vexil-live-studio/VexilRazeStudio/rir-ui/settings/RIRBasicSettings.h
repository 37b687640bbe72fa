#pragma once
// The settings dialog (main thread): the page list, one host per page whose
// form is built the first time the page shows, the alert area and the reset,
// OK, Cancel and Apply buttons. It tracks which widgets and pages the user
// edited and writes only those on OK or Apply. While it exists the main
// window starts no output and the application's hotkeys are off.
#include "settings-constants.h"
#include "settings-main-window.h"

#include <VEXDialogView.h>
#include <ffmpeg-utils.h>
#include <properties-view.hpp>

#include <rir/rir-hotkey.h>
#include <rir/rir.hpp>

#include <QColor>
#include <QIcon>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Audio page: the per-source rows hold librir references and connections.
#include <rir/rir.hpp>

class Auth;
class ISettingsHost;
class QAbstractButton;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class RIRBasic;
class VEXCheckBox;
class Ui_RIRBasicSettings;
class Ui_SettingAccessPage;
// General page
class Ui_SettingGeneralPage;
// Hotkeys page
class RIRHotkeyWidget;
class Ui_SettingHotkeyPage;
// Advanced page
class Ui_SettingAdvancedPage;

// Audio and Video pages.
class QRegularExpressionValidator;
class SilentUpdateCheckBox;
class SilentUpdateSpinBox;
class Ui_SettingAudioPage;
class Ui_SettingVideoPage;
class VEXEditableComboBox;

// Output page.
class RIRPropertiesView;
class Ui_SettingOutputAudioPage;
class Ui_SettingOutputPage;
class Ui_SettingOutputRecordPage;
class Ui_SettingOutputReplayPage;
class Ui_SettingOutputSimplePage;
class Ui_SettingOutputStreamPage;
typedef struct rir_service rir_service_t;
class VEXRadioButton;

class RIRBasicSettings : public VEXDialogView
{
    Q_OBJECT
    Q_PROPERTY(QIcon generalIcon READ GetGeneralIcon WRITE SetGeneralIcon DESIGNABLE true)
    Q_PROPERTY(QIcon streamIcon READ GetStreamIcon WRITE SetStreamIcon DESIGNABLE true)
    Q_PROPERTY(QIcon outputIcon READ GetOutputIcon WRITE SetOutputIcon DESIGNABLE true)
    Q_PROPERTY(QIcon audioIcon READ GetAudioIcon WRITE SetAudioIcon DESIGNABLE true)
    Q_PROPERTY(QIcon videoIcon READ GetVideoIcon WRITE SetVideoIcon DESIGNABLE true)
    Q_PROPERTY(QIcon hotkeysIcon READ GetHotkeysIcon WRITE SetHotkeysIcon DESIGNABLE true)
    Q_PROPERTY(QIcon accessibilityIcon READ GetAccessibilityIcon WRITE SetAccessibilityIcon DESIGNABLE true)
    Q_PROPERTY(QIcon advancedIcon READ GetAdvancedIcon WRITE SetAdvancedIcon DESIGNABLE true)

public:
    // Results the main window acts on; any other result is an ordinary close.
    enum Result { Cancelled = 1, LogOut = 3, SignOut = 4, RestartNow = 1280, RestartNeeded = 1281 };
    enum Page { GeneralPage, OutputPage, AudioPage, VideoPage, HotkeysPage, AccessibilityPage, AdvancedPage };
    enum AlertMessageType { Error = 0, Warning = 1 };

    // parent is the main window; host, when given, outlives the dialog.
    explicit RIRBasicSettings(QWidget *parent, ISettingsHost *host = nullptr);
    ~RIRBasicSettings() override;

    // "Video" opens the video page, "Output" the output page (in its advanced
    // mode with group "AudioMixerDualOutputAdvancedPage"), anything else the
    // general page.
    void switchToDualOutputMode(const QString &tab, const QString &group);
    int currentPage() const;
    // The output page opens in its advanced mode (applied when it is built).
    bool advancedOutputMode() const { return m_advancedOutput; }

    // Reloads the built pages from the configuration, only those with edits
    // when changedOnly is true.
    void LoadSettings(bool changedOnly);
    // Saves the edited pages, applies them through the main window and
    // writes the configuration files; false (after an error alert naming the
    // file) when a file could not be written: the edits stay marked.
    bool SaveSettings();

    bool QueryAllowedToClose();
    bool QueryChanges();
    bool AskIfCanCloseSettings();

    // The alert area: one line per widget and type, shown while the widget's
    // page is current. row is the layout position of a new line, -1 for the
    // default (errors above warnings, the newest error first).
    void updateAlertMessage(AlertMessageType type, QWidget *widget, const QString &message, int row = -1);
    void clearAlertMessage(AlertMessageType type, const QWidget *widget, bool update);
    // Decides which lines show and sizes the area.
    void updateAlertMessage();
    QWidget *getPageOfSender(QObject *object = nullptr) const;

    // Gives every form label of the page one minimum width.
    static QList<QLabel *> getLabelsFromForm(const QFormLayout *form);
    void alignLabels(QWidget *page);
    void alignOutputPageLabels();

    // Accessibility page (the colours the preview and the mixer take).
    void LoadA11ySettings(bool presetChanged = false);
    void SaveA11ySettings();
    void SetDefaultColors();
    void UpdateA11yColors();
    QColor GetColor(uint32_t color, const QString &title);

    // General page: language, behaviour options and the scene display method
    // (global.ini); the loaders and savers return at once until it is built.
    void LoadLanguageList();
    void LoadGeneralSettings();
    void LoadRendererList();
    void SaveGeneralSettings();
    void LoadSceneDisplayMethodSettings();
    void SaveSceneDisplayMethodSettings() const;
    void ResetSceneDisplayMethodSettings();

    // Hotkeys page: the list of every hotkey, built when the page first
    // shows, rebuilt as hotkeys come and go; skipId is left out.
    void LoadHotkeySettings(rir_hotkey_id skipId);
    static bool IgnoreInvisibleHotkeys(rir_source_t *source, const char *name);
    void SearchHotkeys(const QString &text, rir_key_combination_t key);
    void SearchHotkeys(QFormLayout *form, const QString &text, rir_key_combination_t key);
    // Marks every edit whose keys another hotkey has too; true when one does.
    bool ScanDuplicateHotkeys(QFormLayout *form);
    void SaveHotkeySettings();

    // Advanced page: colour, recording names, stream delay, reconnection,
    // network and hotkey focus (basic.ini and global.ini).
    void LoadAdvancedSettings();
    void SaveAdvancedSettings();
    void UpdateAdvNetworkGroup();
    void UpdateSimpleOutStreamDelayEstimate();
    void UpdateAdvOutStreamDelayEstimate();

    // Restore Defaults: every setting back to its default (no question, no
    // output check), and the refusal shown while an output runs.
    void ResetSettings();
    void showSaveVideoAlert();

    // Audio page (sample rate, speaker layout, meters, the six device
    // channels, monitoring, low-latency buffering, the per-source
    // push-to-mute and push-to-talk rows).
    void initAudioPage();
    void LoadAudioSettings();
    void SaveAudioSettings();
    void LoadAudioDevices();
    void LoadListValues(QComboBox *box, rir_property_t *prop, int channel);
    void FillAudioMonitoringDevices();
    void LoadAudioSources();
    void UpdateAudioWarnings();
    // True once the Audio page is built and its sample rate or speaker layout
    // differs from what it loaded: the program must restart for it.
    bool audioNeedsRestart() const;

    // Video page (both canvases, frame rate, downscale filter, the
    // dual-output switch).
    void initVideoPage();
    void LoadVideoSettings();
    void LoadFPSData();
    void SaveVideoSettings();
    void SaveVerticalVideoSettings();
    void alignVideoPage();
    void LoadResolutionLists();
    void LoadVerticalResolutionLists();
    void ResetDownscales(uint32_t cx, uint32_t cy, bool updateOutput, bool updateStream, bool updateRecord);
    // The advanced streaming (or recording) tab's rescale lists, from the stored canvas.
    void resetRescaleSizes(bool recording);
    void RecalcOutputResPixels(const char *text);
    void RecalcResPixels(QLabel *label, const char *text);
    void LoadDownscaleFilters(bool horizontal);

    // Writers of one widget each: they write only a widget the user edited.
    void SaveCombo(QComboBox *widget, const char *section, const char *value);
    void SaveComboData(QComboBox *widget, const char *section, const char *value);
    void SaveCheckBox(VEXCheckBox *widget, const char *section, const char *value, bool invert = false);
    void SaveEdit(QLineEdit *widget, const char *section, const char *value);
    void SaveSpinBox(QSpinBox *widget, const char *section, const char *value);
    void SaveText(QPlainTextEdit *widget, const char *section, const char *value);
    void SaveGroupBox(QGroupBox *widget, const char *section, const char *value);

    // Output page: stream service rows, simple and advanced output.
    void LoadServices(bool sort);
    bool prepareStreamServiceData(QList<QString> &names) const;
    void LoadStream1Settings();
    // False when the rows could not be turned into a service (nothing saved).
    bool SaveStream1Settings();
    void LoadOutputSettings();
    // False (after an error alert naming the file) when an encoder file could not be written.
    bool SaveOutputSettings();
    // False (after a warning) when the output choices cannot be saved.
    bool QueryOutputAllowedToClose();
    int getOutputMode() const;
    int SimpleOutGetSelectedAudioTracks() const;
    int AdvOutGetSelectedAudioTracks() const;
    int AdvOutGetStreamingSelectedAudioTracks() const;
    int CurrentFLVTrack() const;
    QString FindProtocol() const;
    // A new service from the rows; the caller releases it.
    rir_service_t *SpawnTempService() const;
    // The rows stand for a custom service (the WHIP entry, a "whip_custom" service).
    bool IsCustomService() const;
    // The stream service text the rows stand for ("Custom" for a server of one's own).
    QString currentServiceText() const;

    QIcon GetGeneralIcon() const { return generalIcon; }
    QIcon GetStreamIcon() const { return streamIcon; }
    QIcon GetOutputIcon() const { return outputIcon; }
    QIcon GetAudioIcon() const { return audioIcon; }
    QIcon GetVideoIcon() const { return videoIcon; }
    QIcon GetHotkeysIcon() const { return hotkeysIcon; }
    QIcon GetAccessibilityIcon() const { return accessibilityIcon; }
    QIcon GetAdvancedIcon() const { return advancedIcon; }
    QIcon GetAppearanceIcon() const { return appearanceIcon; }

    void SetGeneralIcon(const QIcon &icon);
    void SetStreamIcon(const QIcon &icon);
    void SetOutputIcon(const QIcon &icon);
    void SetAudioIcon(const QIcon &icon);
    void SetVideoIcon(const QIcon &icon);
    void SetHotkeysIcon(const QIcon &icon);
    void SetAccessibilityIcon(const QIcon &icon);
    void SetAdvancedIcon(const QIcon &icon);

public slots:
    // Closes discarding the edits, without a question (the main window closes).
    void cancel();
    void reject() override;

    void checkOutputTipsVisible();
    void updateOutputTipsUI();
    void updateButtonsState();
    void updateOutPutRelatedUI();
    void setVisibleOfOutputTips(bool visible);
    void onOutputTipsVisibilityChanged(bool visible);

    void calculateErrorMsgSize();
    void setVisibleOfErrorTips(bool visible);

    // General page
    void HideRIRWindowWarning(int state);
    void OnSceneDisplayMethodIndexChanged(int index) const;

    // Hotkeys page
    void ReloadHotkeys(rir_hotkey_id skipId = RIR_INVALID_HOTKEY_ID);
    // A hotkey's new description on its row, keys being edited left as they are.
    void RenameHotkey(rir_hotkey_id id, const QString &description);
    void HotkeysChanged();
    void on_hotkeyFilterSearch_textChanged(const QString &text);
    void on_hotkeyFilterInput_KeyChanged(rir_key_combination_t key);
    void on_hotkeyFilterReset_clicked();
    void on_pushButton_clicked();

    // Advanced page
    void UpdateColorFormatSpaceWarning();
    void AdvancedChangedRestart();
    void UpdateStreamDelayEstimate();
    // The auto-remux box's text, with the MP4 sentence while a recording page records MP4 or MOV.
    void setAutoRemuxText(bool mp4Recording);

    // Restore Defaults
    void on_resetButton_clicked();

    // Multitrack video (the Output page's group): offered, filled and locking.
    void UpdateMultitrackVideo();

    // Audio page: rebuilds the per-source rows now when the page shows, else
    // on its next view.
    void ReloadAudioSources();

    // Video page layouts: one canvas, or the horizontal and vertical canvases.
    void showNormalSetting(bool bVideoPage, bool bStreamPage);
    void showDualoutputSetting(bool bVideoPage, bool bStreamPage);

signals:
    // An encoder form of the Output page refreshed its properties.
    void updateStreamEncoderPropsSize(RIRPropertiesView *view);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // General page: its content's resize re-elides the account view.
    bool eventFilter(QObject *object, QEvent *event) override;

private slots:
    void on_buttonBox_clicked(QAbstractButton *button);
    void on_listWidget_currentRowChanged(int row);

    void GeneralChanged();
    void Stream1Changed();
    void OutputsChanged();
    void AudioChanged();
    void VideoChanged();
    void A11yChanged();
    void AdvancedChanged();

    void on_colorPreset_currentIndexChanged(int index);

    // Audio page.
    void AudioChangedRestart();
    void SurroundWarning(int index);
    void SpeakerLayoutChanged(int index);
    void LowLatencyBufferingChanged(bool checked);

    // Video page.
    void VideoChangedResolution();
    void on_baseResolution_editTextChanged(const QString &text);
    void on_outputResolution_editTextChanged(const QString &text);
    void on_baseResolution_2_editTextChanged(const QString &text);
    void on_outputResolution_2_editTextChanged(const QString &text);
    void on_tabWidgetDualOutputVideo_currentChanged(int index);
    void onDualOutputToggled(bool checked);
    void onDualOutputSwitched(bool on);

    // Output page.
    void on_service_currentIndexChanged(int index);
    void on_customServer_textChanged(const QString &text);
    void SimpleRecordingQualityChanged();
    void SimpleRecordingEncoderChanged();
    void SimpleRecordingQualityLosslessWarning(int index);
    void SimpleStreamingEncoderChanged();
    void SimpleStreamAudioEncoderChanged();
    void SimpleStreamEncoderCheckWarnings();
    void SimpleReplayBufferChanged();
    void UpdateSimpleReplayBufferCheckboxes();
    void on_advOutEncoder_currentIndexChanged();
    void AdvOutStreamEncoderCheckWarnings();
    void on_advOutRecEncoder_currentIndexChanged(int index);
    void AdvOutRecCheckCodecs();
    void AdvOutRecCheckWarnings();
    void AdvOutSplitFileChanged();
    void AdvAudioEncodersChanged();
    void AdvReplayBufferChanged();
    void UpdateAdvancedReplayBufferCheckboxes();
    // The General page's replay options are offered while a replay buffer is set up.
    void UpdateGeneralReplayBufferCheckboxes();
    void on_simpleOutputBrowse_clicked();
    void on_advOutRecPathBrowse_clicked();
    // The custom FFmpeg output of the Recording tab.
    void on_advOutFFFormat_currentIndexChanged(int index);
    void on_advOutFFIgnoreCompat_stateChanged(int state);
    void on_advOutFFAEncoder_currentIndexChanged(int index);
    void on_advOutFFVEncoder_currentIndexChanged(int index);
    void on_advOutFFType_currentIndexChanged(int index);
    void on_advOutFFPathBrowse_clicked();

private:
    struct AlertEntry
    {
        QPointer<QWidget> widget;
        bool hasWidget = false;
        QLabel *label = nullptr;
    };

    // Connects a settings widget's change signal to a change slot and marks
    // it unedited.
    template <typename Widget, typename Sender, typename... Args>
    void HookWidget(Widget *widget, void (Sender::*signal)(Args...), void (RIRBasicSettings::*slot)())
    {
        connect(widget, signal, this, slot);
        widget->setProperty("changed", false);
    }

    // The common steps of a change slot; false while loading.
    bool markChanged(bool &pageFlag);
    void ClearChanged();
    bool anyPageChanged() const;
    QPushButton *applyButton() const;
    QWidget *pageHost(int page) const;
    void buildPage(int page);
    void initAccessPage();
    void initOutPutChangedTipUi();
    bool writeConfigFiles();
    void pickA11yColor(int index);
    bool alertEntryEligible(const AlertEntry &entry) const;
    QList<AlertEntry> &alertList(AlertMessageType type);

    // General page
    void initGeneralage();
    QList<VEXCheckBox *> generalCheckBoxes() const;
    void applySceneDisplayMethod(int method) const;
    // True when the user changed the language and agreed to restart; any
    // other answer puts the loaded language back.
    bool confirmLanguageChange(const QString &inEffect);
    bool languageRestartNeeded() const;
    // Advanced page: browser acceleration differs from its loaded state.
    bool browserAccelerationRestartNeeded() const;
    void generalPageResized(int width);

    // Hotkeys page
    void initHotkeyPage();
    void initHotkeySignals();
    // Builds the page and its list when the list is missing or stale.
    void showHotkeyPage();
    // A hotkey row asked to filter the list by one of its keys.
    void searchByHotkey(rir_key_combination_t combination);

    // Advanced page
    void initAdvancedPage();
    // The protocol of the stream service in use.
    QString streamProtocol() const;
    // Takes out the colons typed into the file name format.
    void filenameFormattingEdited(const QString &text);

    // Restore Defaults: the warning that names the running output.
    QString activeOutputText() const;

    // Multitrack video
    void initMultitrackVideo();
    void LoadMultitrackVideoSettings();
    void SaveMultitrackVideoSettings();
    bool multitrackVideoOffered();
    void applyMultitrackLocks(bool locked);
    void enableGeneralReplayBoxes(bool replay);

    // Output page.
    void initOutputPage();
    void initOutputSimplePage();
    void initOutputStreamPage();
    void initOutputRecordPage();
    void initOutputAudioPage();
    void initOutputReplayPage();
    void outputModeChanged(int index);
    void outputTabChanged(int index);
    void moveMultitrackGroup(bool advanced);
    void ServiceChanged(bool forceMultitrack);
    // The streaming tab's track page: several tracks where the platform manager allows them.
    void SwapMultiTrack(const char *protocol);
    void UpdateServerList();
    bool ServiceSupportsCodecCheck();
    void showServiceRows();
    void UpdateVodTrackSetting();
    void ResetSimpleEncoders();
    void FillSimpleRecordingValues();
    void LoadSimpleFormats();
    void LoadSimpleOutputSettings();
    void ResetStreamEncoders();
    void LoadAdvOutputStreamingSettings();
    void LoadAdvOutputStreamingEncoderProperties();
    RIRPropertiesView *CreateEncoderPropertyView(const char *encoderId, const char *fileName, bool changed,
                                                 bool isStreamEncoder);
    void placeStreamEncoderView(RIRPropertiesView *view);
    void placeRecordEncoderView(RIRPropertiesView *view);
    void ResetRecordEncoders();
    // FFmpeg's muxers for the custom output and the standard recording's containers.
    void LoadRecordFormats();
    void ReloadCodecs(const FFmpegFormat &format);
    void SetAdvOutputFFmpegEnablement(FFmpegCodecType type, bool enabled, bool enableEncoder);
    void LoadAdvOutputFFmpegSettings();
    void SaveFormat(QComboBox *combo);
    void SaveEncoder(QComboBox *combo, const char *section, const char *value);
    void LoadAdvOutputRecordingSettings();
    void LoadAdvOutputRecordingEncoderProperties();
    void LoadAdvOutputAudioSettings();
    // The Replay tab's switch, length and size limit from the profile.
    void LoadAdvOutputReplaySettings();
    void lockOutputWidgets();
    bool WriteJsonData(RIRPropertiesView *view, const char *file);
    QString outputChannelLayout() const;
    // The Audio page's speaker layout while it is built (unsaved edits included), else the stored one.
    QString editedChannelLayout() const;
    // A line of the output page shows while its widget's mode and tab do.
    bool outputAlertEligible(const QWidget *widget) const;

    RIRSettingsMainWindow main;
    ISettingsHost *host = nullptr;
    std::unique_ptr<Ui_RIRBasicSettings> ui;
    std::unique_ptr<Ui_SettingAccessPage> accessPageUi;

    bool loading = true;
    bool generalChanged = false;
    bool stream1Changed = false;
    bool outputsChanged = false;
    bool audioChanged = false;
    bool videoChanged = false;
    bool hotkeysChanged = false;
    bool a11yChanged = false;
    bool advancedChanged = false;
    // The main window's hotkey presses are held off by this dialog.
    bool hotkeysHeld = false;
    // Set while a close that was allowed runs through the base close handling.
    bool closeAllowed = false;

    int lastPageRow = 0;
    QList<AlertEntry> errorMessages;
    QList<AlertEntry> warningMessages;
    bool m_advancedOutput = false;

    // Output page forms, built on first need.
    std::unique_ptr<Ui_SettingOutputPage> outputPageUi;
    std::unique_ptr<Ui_SettingOutputSimplePage> simpleOutputPageUi;
    std::unique_ptr<Ui_SettingOutputStreamPage> advStreamPageUi;
    std::unique_ptr<Ui_SettingOutputRecordPage> advRecordPageUi;
    std::unique_ptr<Ui_SettingOutputAudioPage> advAudioPageUi;
    std::unique_ptr<Ui_SettingOutputReplayPage> advReplayPageUi;
    QWidget *currentAdvOutputTab = nullptr;
    QRegularExpressionValidator *rescaleValidator = nullptr;
    // The Twitch VOD-track rows, there only while "Twitch - RTMPS" is chosen.
    QPointer<VEXCheckBox> simpleVodTrack;
    QPointer<QWidget> vodTrackLabelWidget;
    QPointer<VEXCheckBox> vodTrackCheckbox;
    QPointer<QWidget> vodTrackContainer;
    QList<QPointer<VEXRadioButton>> vodTrack;
    QString protocol = QStringLiteral("RTMP");
    QString lastServiceText;
    int lastServiceIdx = -1;
    QString lastCustomServer;
    bool dualOutputAtServiceLoad = false;
    // The stream account's authentication the save hands to the main window: none once the
    // service changed.
    std::shared_ptr<Auth> streamAuth;
    // Whether the service rows offered something that can be saved.
    bool serviceRowsUsable = false;
    // The last save could not make the stream service: the multitrack keys stay as stored.
    bool streamServiceSaveFailed = false;
    QString storedX264Preset;
    QString storedQsvPreset;
    QString storedNvencPreset;
    QString storedAmdPreset;
    QString storedAmdAv1Preset;
    int previousRecQualityIndex = 0;
    QPointer<RIRPropertiesView> streamEncoderView;
    QPointer<RIRPropertiesView> recordEncoderView;
    QString loadedStreamEncoderId;
    QString loadedRecordEncoderId;
    // FFmpeg's muxers as the custom output's list was last filled.
    QList<FFmpegFormat> ffmpegFormats;

    int a11yPreset = vex::settings::kPresetDefault;
    uint32_t a11yColors[vex::settings::kA11yColorCount] = {};

    // General page
    std::unique_ptr<Ui_SettingGeneralPage> generalPageUi;
    QPointer<QWidget> accountView;
    // Locale code and name of the language in effect, as the list found it.
    QPair<QString, QString> loadedLanguage;
    int loadedLanguageIndex = -1;
    // A saved language takes effect for the next start only once the files are written:
    // the chosen code, and the stored value it replaced (none when nothing was stored).
    std::optional<std::string> pendingLocale;
    std::optional<std::string> replacedLanguage;
    void finishLanguageSave(bool saved);

    // Hotkeys page: every listed hotkey with whether the front end made it.
    std::unique_ptr<Ui_SettingHotkeyPage> hotkeyPageUi;
    std::vector<std::pair<bool, QPointer<RIRHotkeyWidget>>> hotkeyWidgets;
    QPointer<QFormLayout> hotkeyListForm;
    bool hotkeyListLoaded = false;
    bool hotkeyListStale = false;
    RIRSignal hotkeyRegistered;
    RIRSignal hotkeyUnregistered;
    RIRSignal hotkeyRenamed;

    // Advanced page
    std::unique_ptr<Ui_SettingAdvancedPage> advancedPageUi;
    bool loadedBrowserHWAccel = false;

    // Audio page.
    struct AudioSourceRow
    {
        RIRWeakSource source;
        QPointer<SilentUpdateCheckBox> pushToMute;
        QPointer<SilentUpdateSpinBox> pushToMuteDelay;
        QPointer<SilentUpdateCheckBox> pushToTalk;
        QPointer<SilentUpdateSpinBox> pushToTalkDelay;
    };
    void connectAudioSourceSignals();
    void SaveAudioSources();
    // Restore Defaults of the Audio and Video pages.
    void resetAudioSourceHotkeys();
    void resetMonitoringDevice();
    void resetDownscaleFilterInEffect();
    // Video page: the streaming tab's vertical track row follows dual output.
    void layOutStreamTracks(bool dual);
    std::unique_ptr<Ui_SettingAudioPage> audioPageUi;
    int loadedChannelSetupIndex = 0;
    int loadedSampleRateIndex = 0;
    bool loadedLowLatencyBuffering = false;
    int lastChannelSetupIndex = 0;
    std::vector<AudioSourceRow> audioSources;
    std::vector<RIRSignal> audioSourceSignals;
    bool audioSourcesReloadPending = false;
    RIRSignal sourceCreateSignal;
    RIRSignal channelChangeSignal;

    // Video page.
    std::unique_ptr<Ui_SettingVideoPage> videoPageUi;
    QRegularExpressionValidator *resolutionValidator = nullptr;
    // The horizontal output size last parsed.
    uint32_t outputCX = 0;
    uint32_t outputCY = 0;

    QIcon generalIcon;
    QIcon streamIcon;
    QIcon outputIcon;
    QIcon audioIcon;
    QIcon videoIcon;
    QIcon hotkeysIcon;
    QIcon accessibilityIcon;
    QIcon advancedIcon;
    QIcon appearanceIcon;
};

// DeserializeConfigText, the reader of a multi-line value written by SaveText,
// lives with the outputs, which read the same values.
#include <config-text.h>

// Advanced page: the memory a stream delay of seconds takes at bitrate
// (kbit/s), as the page shows it.
QString vex_stream_delay_memory_text(int bitrate, int seconds);

// Deletes an encoder settings file of the current profile ("streamEncoder.json",
// "recordEncoder.json"); a missing file is no error.
void removeJsonData(const char *file);
// The same for the profile of that main window.
void removeJsonData(RIRBasic *main, const char *file);

// The custom output's codec lists: an entry per encoder, the muxer's default
// marked once, and the index of the entry of a codec (-1 when not listed).
void AddCodec(QComboBox *combo, const FFmpegCodec &codec);
void AddDefaultCodec(QComboBox *combo, const FFmpegFormat &format, FFmpegCodecType type);
int FindEncoder(QComboBox *combo, const char *name, int id);

// Recording tab: greys out the encoder entries the container cannot hold
// (the "none" entry stands for streamEncoderId) and drops such a selection.
void DisableIncompatibleCodecs(QComboBox *combo, const QString &format, const QString &formatName,
                               const QString &streamEncoderId);

// Video page: checks the texts of a canvas's base and output sizes; an
// invalid one gets the invalid-resolution error line.
bool ValidResolutions(RIRBasicSettings *dialog, VEXEditableComboBox *base, VEXEditableComboBox *output);

// The item data of the server entry that stands for the custom-server field.
QVariant CustomServerUUID();
