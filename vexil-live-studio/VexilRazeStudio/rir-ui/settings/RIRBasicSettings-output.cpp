// The output page: its shell (service rows, mode selector, the simple page or
// the four advanced tabs, the multitrack group), the load and save of every
// output setting and the check before saving.
#include "RIRBasicSettings-output-helpers.h"
#include "RIRBasicSettings.h"
#include <main-window-text.h>
#include "settings-log.h"
#include "ui_RIRBasicSettings.h"
#include "ui_SettingAudioPage.h"
#include "ui_SettingOutputAudioPage.h"
#include "ui_SettingOutputPage.h"
#include "ui_SettingOutputRecordPage.h"
#include "ui_SettingOutputReplayPage.h"
#include "ui_SettingOutputSimplePage.h"
#include "ui_SettingOutputStreamPage.h"

#include <VEXAlertView.h>
#include <properties-view.hpp>
#include <qt-wrappers.h>

#include <QFormLayout>
#include <QLabel>

#include <rir/config-file.h>
#include <rir/rir-data.h>
#include <rir/rir-video.h>

#include <QFile>
#include <QTabWidget>

using namespace vex::settings;

namespace {

// Packs check boxes into a bit mask by their place in the list, not by any number they carry, so
// callers must pass them in track order. With tracks 1 and 3 checked the result is 1 << 0 | 1 << 2
// = 5; with none checked it is 0.
int trackMask(std::initializer_list<const VEXCheckBox *> boxes)
{
    int mask = 0;
    int bit = 0;
    for (const VEXCheckBox *box : boxes) {
        if (box->isChecked())
            mask |= 1 << bit;
        // Advances for unchecked boxes too, which keeps each later box on its own bit.
        ++bit;
    }
    return mask;
}

// Gives the 1-based place of the first checked button: the third button gives 3. A null button is
// skipped but still counted, so the ones after it keep their numbers. 0 means that none is
// checked, and callers can use it as "no choice".
int trackIndex(std::initializer_list<const VEXRadioButton *> buttons)
{
    int index = 1;
    for (const VEXRadioButton *button : buttons) {
        if (button && button->isChecked())
            return index;
        ++index;
    }
    return 0;
}

} // namespace

void RIRBasicSettings::initOutputPage()
{
    // The page is built once. A second pass would set up the form again and connect every signal
    // twice.
    if (outputPageUi)
        return;
    // Stays set through all the loads below. LoadOutputSettings puts back the value it found,
    // which is true here, so its return does not end the loading state early.
    loading = true;
    outputPageUi = std::make_unique<Ui_SettingOutputPage>();
    Ui_SettingOutputPage *form = outputPageUi.get();
    form->setupUi(ui->outputPage);
    // The two modes store separate values (bitrates, paths, formats); the page says so under the choice.
    int modeRow = -1;
    QFormLayout::ItemRole modeRole = QFormLayout::FieldRole;
    // The note's place is taken from the form at run time, so rows can move in the form without
    // touching this code. If the mode sits on row 3, the note goes in at row 4 and the later rows
    // move down. The empty label fills the first column and keeps the note under the field.
    form->formLayout_5->getWidgetPosition(form->outputMode, &modeRow, &modeRole);
    auto *modeNote = new QLabel(QTStr("Basic.Settings.Output.Mode.Separate"), form->widget);
    modeNote->setObjectName(QStringLiteral("outputModeNote"));
    modeNote->setWordWrap(true);
    form->formLayout_5->insertRow(modeRow + 1, new QLabel(form->widget), modeNote);
    // Connected before outputModeChanged is. Qt calls direct slots in the order of connection, so
    // the stack already shows the chosen mode's page when that page gets built.
    connect(form->outputMode, &QComboBox::currentIndexChanged, form->outputModePages, &QStackedWidget::setCurrentIndex);

    connect(form->service, &QComboBox::currentIndexChanged, this, &RIRBasicSettings::on_service_currentIndexChanged);
    connect(form->customServer, &QLineEdit::textChanged, this, &RIRBasicSettings::on_customServer_textChanged);
    HookWidget(form->service, &QComboBox::currentIndexChanged, &RIRBasicSettings::Stream1Changed);
    HookWidget(form->server, &QComboBox::currentIndexChanged, &RIRBasicSettings::Stream1Changed);
    HookWidget(form->customServer, &QLineEdit::textChanged, &RIRBasicSettings::Stream1Changed);
    HookWidget(form->streamKey, &QLineEdit::textChanged, &RIRBasicSettings::Stream1Changed);
    HookWidget(form->outputMode, &QComboBox::currentIndexChanged, &RIRBasicSettings::OutputsChanged);

    // Set by hand because currentChanged has not fired for the tab that is open at the start.
    // outputAlertEligible reads this pointer in advanced mode and would accept no tab's widgets
    // while it is null.
    currentAdvOutputTab = form->advOutputStreamTab;
    connect(form->advOutTabs, &QTabWidget::currentChanged, form->advOutTabs,
            [this](int index) { outputTabChanged(index); });
    connect(form->outputMode, &QComboBox::currentIndexChanged, this, [this](int index) { outputModeChanged(index); });
    initMultitrackVideo();
    // The server row is as tall as its field, whichever page shows.
    form->stackedWidget_3->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    // The output settings come last: choosing the mode there can fire outputModeChanged, which
    // runs UpdateMultitrackVideo, and by then the service, stream and multitrack values have been
    // loaded.
    LoadServices(false);
    LoadStream1Settings();
    LoadMultitrackVideoSettings();
    LoadOutputSettings();
    alignLabels(ui->outputPage);
    loading = false;
}

// Index 1 is advanced and anything else is treated as simple. For advanced only the stream tab is
// built here; the other three tabs are built by outputTabChanged when they are opened. The build
// has to come before moveMultitrackGroup, which does nothing while the target page does not exist.
void RIRBasicSettings::outputModeChanged(int index)
{
    if (index == 1)
        initOutputStreamPage();
    else
        initOutputSimplePage();
    AdvOutStreamEncoderCheckWarnings();
    moveMultitrackGroup(index == 1);
    // Widgets just built take the multitrack locks (their build marks nothing changed).
    UpdateMultitrackVideo();
    // Advanced page: the delay estimate follows the mode.
    UpdateStreamDelayEstimate();
    updateAlertMessage();
}

// Builds the page of a tab when it is opened. The case numbers follow the order of the tabs in the
// form, so moving a tab there means changing them here too.
void RIRBasicSettings::outputTabChanged(int index)
{
    switch (index) {
    case 0:
        initOutputStreamPage();
        break;
    case 1:
        initOutputRecordPage();
        break;
    case 2:
        initOutputAudioPage();
        break;
    case 3:
        initOutputReplayPage();
        break;
    default:
        break;
    }
    // QTabWidget::widget gives null for an index out of range, and outputAlertEligible reads a
    // null tab as "nothing shown".
    currentAdvOutputTab = outputPageUi->advOutTabs->widget(index);
    UpdateMultitrackVideo();
    AdvOutStreamEncoderCheckWarnings();
}

// Both modes share one multitrack group box, so it travels between their pages instead of existing
// twice. Inserting it into a layout takes it out of the one it was in. It goes right below the
// anchor widget: with the anchor at index 0 it lands at index 1. Moving it to the page it is
// already on leaves it in the same place. If the target page is not built yet, the group stays
// where it is.
void RIRBasicSettings::moveMultitrackGroup(bool advanced)
{
    QGroupBox *group = outputPageUi->multitrackVideoGroupBox;
    if (advanced && advStreamPageUi) {
        QVBoxLayout *layout = advStreamPageUi->verticalLayout_14;
        layout->insertWidget(layout->indexOf(advStreamPageUi->advOutTopContainer) + 1, group);
    } else if (!advanced && simpleOutputPageUi) {
        QVBoxLayout *layout = simpleOutputPageUi->verticalLayout_52;
        layout->insertWidget(layout->indexOf(simpleOutputPageUi->simpleStreamingGroupBox) + 1, group);
    }
}

// Once the page exists its combo box decides, so a choice not yet saved counts. Before that the
// profile is read, ignoring case; a missing value or any text but "Advanced" gives 0, simple.
int RIRBasicSettings::getOutputMode() const
{
    if (outputPageUi)
        return outputPageUi->outputMode->currentIndex();
    const char *mode = main ? config_get_string(main->ProfileConfig(), "Output", "Mode") : nullptr;
    return mode && QString::fromUtf8(mode).compare(QLatin1String("Advanced"), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

void RIRBasicSettings::LoadOutputSettings()
{
    if (!outputPageUi || !main)
        return;
    // The caller may already be loading, as initOutputPage is. The old value is put back at the
    // end instead of false, so a nested call does not end the outer load.
    const bool wasLoading = loading;
    loading = true;
    config_t *config = main->ProfileConfig();

    ResetSimpleEncoders();
    ResetStreamEncoders();
    ResetRecordEncoders();

    const char *mode = config_get_string(config, "Output", "Mode");
    const bool advanced = mode && QString::fromUtf8(mode).compare(QLatin1String("Advanced"), Qt::CaseInsensitive) == 0;
    outputPageUi->outputMode->setCurrentIndex(advanced ? 1 : 0);
    // setCurrentIndex emits only when the index really changes. With the combo box already at 0, a
    // simple profile would never reach outputModeChanged, so the simple page is built and given
    // the multitrack group here.
    if (!advanced) {
        initOutputSimplePage();
        moveMultitrackGroup(false);
    }

    LoadSimpleOutputSettings();
    LoadAdvOutputStreamingSettings();
    LoadAdvOutputStreamingEncoderProperties();
    // A stored audio encoder that is not in the list falls back to the first row, so streaming
    // still has a choice. The recording encoder below is handled differently.
    if (advStreamPageUi &&
        !SetComboByValue(advStreamPageUi->advOutAEncoder, config_get_string(config, "AdvOut", "AudioEncoder")))
        advStreamPageUi->advOutAEncoder->setCurrentIndex(0);
    // Recording and audio settings are loaded only into pages that exist. SaveOutputSettings
    // follows the same rule, so a tab that was not built keeps its stored values.
    if (advRecordPageUi) {
        LoadAdvOutputRecordingSettings();
        LoadAdvOutputRecordingEncoderProperties();
        // An unknown recording encoder leaves the box without a selection instead of picking
        // another one. QueryOutputAllowedToClose then refuses to close in advanced mode until the
        // user chooses.
        if (!SetComboByValue(advRecordPageUi->advOutRecAEncoder,
                             config_get_string(config, "AdvOut", "RecAudioEncoder")))
            advRecordPageUi->advOutRecAEncoder->setCurrentIndex(-1);
        LoadAdvOutputFFmpegSettings();
    }
    if (advAudioPageUi)
        LoadAdvOutputAudioSettings();
    LoadAdvOutputReplaySettings();
    lockOutputWidgets();
    loading = wasLoading;
}

// Only ever disables, and only on pages that are already built. It returns at once while video is
// inactive, without enabling anything, so a widget locked here needs some other code to release
// it. Disabling a container also disables the widgets inside it.
void RIRBasicSettings::lockOutputWidgets()
{
    if (!rir_video_active())
        return;
    if (outputPageUi) {
        outputPageUi->outputMode->setEnabled(false);
        outputPageUi->outputModeLabel->setEnabled(false);
        outputPageUi->widget->setEnabled(false);
        outputPageUi->advOutputAudioTracksTab->setEnabled(false);
    }
    if (simpleOutputPageUi) {
        // The casts give the braced list a single element type. Labels, combo boxes and group
        // boxes are different classes, and the loop could not deduce a type from them.
        for (QWidget *widget : {static_cast<QWidget *>(simpleOutputPageUi->simpleOutStrEncoderLabel),
                                static_cast<QWidget *>(simpleOutputPageUi->simpleOutStrEncoder),
                                static_cast<QWidget *>(simpleOutputPageUi->simpleOutStrAEncoderLabel),
                                static_cast<QWidget *>(simpleOutputPageUi->simpleOutStrAEncoder),
                                static_cast<QWidget *>(simpleOutputPageUi->simpleRecordingGroupBox),
                                static_cast<QWidget *>(simpleOutputPageUi->simpleReplayBuf)})
            widget->setEnabled(false);
    }
    if (advStreamPageUi)
        advStreamPageUi->advOutTopContainer->setEnabled(false);
    if (advRecordPageUi) {
        advRecordPageUi->advOutRecTopContainer->setEnabled(false);
        advRecordPageUi->advOutRecTypeContainer->setEnabled(false);
    }
}

// Needs the simple page to be built, since the pointer is used without a test. The save and the
// close check both enter their simple branch only when it exists.
int RIRBasicSettings::SimpleOutGetSelectedAudioTracks() const
{
    const Ui_SettingOutputSimplePage *f = simpleOutputPageUi.get();
    return trackMask({f->simpleOutRecTrack1, f->simpleOutRecTrack2, f->simpleOutRecTrack3, f->simpleOutRecTrack4,
                      f->simpleOutRecTrack5, f->simpleOutRecTrack6});
}

// Needs the recording page to be built. Bit 0 is track 1, so tracks 2 and 6 give 2 + 32 = 34.
int RIRBasicSettings::AdvOutGetSelectedAudioTracks() const
{
    const Ui_SettingOutputRecordPage *f = advRecordPageUi.get();
    return trackMask({f->advOutRecTrack1, f->advOutRecTrack2, f->advOutRecTrack3, f->advOutRecTrack4,
                      f->advOutRecTrack5, f->advOutRecTrack6});
}

// The stream page's mask for several tracks. It is separate from the single stream track, which is
// saved as a plain number under TrackIndex.
int RIRBasicSettings::AdvOutGetStreamingSelectedAudioTracks() const
{
    const Ui_SettingOutputStreamPage *f = advStreamPageUi.get();
    return trackMask({f->advOutMultiTrack1, f->advOutMultiTrack2, f->advOutMultiTrack3, f->advOutMultiTrack4,
                      f->advOutMultiTrack5, f->advOutMultiTrack6});
}

// A track number and not a mask: the third button gives 3, where a mask for track 3 alone would be
// 4. With no button checked it gives 0.
int RIRBasicSettings::CurrentFLVTrack() const
{
    const Ui_SettingOutputRecordPage *f = advRecordPageUi.get();
    return trackIndex({f->flvTrack1, f->flvTrack2, f->flvTrack3, f->flvTrack4, f->flvTrack5, f->flvTrack6});
}

void removeJsonData(const char *file)
{
    removeJsonData(RIRSettingsMainWindow::Program(), file);
}

// The name is resolved inside the current profile's folder. With no main window, or when no path
// comes back, nothing is removed.
void removeJsonData(RIRBasic *main, const char *file)
{
    char path[512];
    if (!main || RIRSettingsMainWindow(main).GetProfilePath(path, sizeof(path), file) <= 0)
        return;
    // A missing file is what was asked for.
    if (QFile::exists(QString::fromUtf8(path)) && !QFile::remove(QString::fromUtf8(path)))
        SETTINGS_LOG_WARN("the encoder settings file '%s' could not be removed", file);
}

// True means that the save may go on, which includes having nothing to write: no view, no edits,
// no path or no settings. False is kept for a write that was tried and failed.
bool RIRBasicSettings::WriteJsonData(RIRPropertiesView *view, const char *file)
{
    // "changed" is a dynamic property. On a view where it was never set it reads as an invalid
    // variant, which converts to false, so an untouched view leaves its file alone.
    if (!view || !view->property("changed").toBool() || !main)
        return true;
    char path[512];
    if (main->GetProfilePath(path, sizeof(path), file) <= 0)
        return true;
    rir_data_t *settings = view->viewSettings();
    if (!settings)
        return true;
    if (rir_data_save_json_safe(settings, path, "tmp", "bak"))
        return true;
    // Said and the save stopped: a silent failure closed the dialog as saved while the
    // encoder's edits were lost (the old file stays, the edits stay marked for another try).
    SETTINGS_LOG_WARN("the encoder settings could not be written to '%s'", path);
    VEXAlertView::critical(this, QTStr("Basic.Settings.SaveFailed.Title"),
                           QTStr("Basic.Settings.SaveFailed.Text") + QStringLiteral("\n\n") + QString::fromUtf8(path));
    return false;
}

// Copies the widgets of the built pages into the profile, for both modes and not just the chosen
// one. Pages that were not built are skipped, so their stored values survive. The result speaks
// only for the two encoder files: false means that one could not be written.
bool RIRBasicSettings::SaveOutputSettings()
{
    if (!outputPageUi || !main)
        return true;
    config_t *config = main->ProfileConfig();
    config_set_string(config, "Output", "Mode", outputPageUi->outputMode->currentIndex() == 1 ? "Advanced" : "Simple");

    if (Ui_SettingOutputSimplePage *f = simpleOutputPageUi.get()) {
        const QString encoder = CurrentData(f->simpleOutStrEncoder);
        // One preset box serves all the encoders, but its value is stored under a key for each
        // family, so choosing another family does not overwrite the preset of the last one. With
        // "nvenc_hevc" the value goes to NVENCPreset2 and QSVPreset stays untouched. The AV1
        // encoder of AMD has a key of its own, while the QSV and NVENC ones share their family's.
        // Any id not listed here uses Preset.
        const char *presetKey = "Preset";
        if (encoder == QLatin1String("qsv") || encoder == QLatin1String("qsv_av1"))
            presetKey = "QSVPreset";
        else if (encoder == QLatin1String("nvenc") || encoder == QLatin1String("nvenc_av1") ||
                 encoder == QLatin1String("nvenc_hevc"))
            presetKey = "NVENCPreset2";
        else if (encoder == QLatin1String("amd") || encoder == QLatin1String("amd_hevc"))
            presetKey = "AMDPreset";
        else if (encoder == QLatin1String("amd_av1"))
            presetKey = "AMDAV1Preset";
        else if (encoder == QLatin1String("apple_h264") || encoder == QLatin1String("apple_hevc"))
            presetKey = "ApplePreset";
        SaveSpinBox(f->simpleOutputVBitrate, "SimpleOutput", "VBitrate");
        SaveComboData(f->simpleOutStrEncoder, "SimpleOutput", "StreamEncoder");
        // With no row selected there is no encoder to store, so the one already in the profile is
        // kept.
        if (f->simpleOutStrAEncoder->currentIndex() >= 0)
            SaveComboData(f->simpleOutStrAEncoder, "SimpleOutput", "StreamAudioEncoder");
        SaveCombo(f->simpleOutputABitrate, "SimpleOutput", "ABitrate");
        SaveEdit(f->simpleOutputPath, "SimpleOutput", "FilePath");
        SaveCheckBox(f->simpleNoSpace, "SimpleOutput", "FileNameWithoutSpace");
        SaveComboData(f->simpleOutRecFormat, "SimpleOutput", "RecFormat2");
        SaveCheckBox(f->simpleOutAdvanced, "SimpleOutput", "UseAdvanced");
        SaveComboData(f->simpleOutPreset, "SimpleOutput", presetKey);
        SaveEdit(f->simpleOutCustom, "SimpleOutput", "x264Settings");
        SaveComboData(f->simpleOutRecQuality, "SimpleOutput", "RecQuality");
        SaveComboData(f->simpleOutRecEncoder, "SimpleOutput", "RecEncoder");
        SaveComboData(f->simpleOutRecAEncoder, "SimpleOutput", "RecAudioEncoder");
        SaveEdit(f->simpleOutMuxCustom, "SimpleOutput", "MuxerCustom");
        SaveGroupBox(f->simpleReplayBuf, "SimpleOutput", "RecRB");
        SaveSpinBox(f->simpleRBSecMax, "SimpleOutput", "RecRBTime");
        SaveSpinBox(f->simpleRBMegsMax, "SimpleOutput", "RecRBSize");
        config_set_int(config, "SimpleOutput", "RecTracks", SimpleOutGetSelectedAudioTracks());
    }

    if (Ui_SettingOutputStreamPage *f = advStreamPageUi.get()) {
        // From here on the encoder being saved counts as the loaded one.
        loadedStreamEncoderId = CurrentData(f->advOutEncoder);
        SaveComboData(f->advOutEncoder, "AdvOut", "Encoder");
        if (f->advOutAEncoder->currentIndex() >= 0)
            SaveComboData(f->advOutAEncoder, "AdvOut", "AudioEncoder");
        SaveCombo(f->advOutRescale, "AdvOut", "RescaleRes");
        SaveComboData(f->advOutRescaleFilter, "AdvOut", "RescaleFilter");
        // trackIndex gives 0 when no button is checked. The condition is then false and the stored
        // track stays, so 0 is never written as a track number. With the second button checked, 2
        // is stored.
        if (const int track = trackIndex(
                {f->advOutTrack1, f->advOutTrack2, f->advOutTrack3, f->advOutTrack4, f->advOutTrack5, f->advOutTrack6}))
            config_set_int(config, "AdvOut", "TrackIndex", track);
        if (const int track = trackIndex({f->advOutTrack1_2, f->advOutTrack2_2, f->advOutTrack3_2, f->advOutTrack4_2,
                                          f->advOutTrack5_2, f->advOutTrack6_2}))
            config_set_int(config, "AdvOut", "TrackIndexV", track);
        // Saved next to the single track whichever of the two the page shows, so neither choice is
        // lost when the other one is in use.
        config_set_int(config, "AdvOut", "StreamMultiTrackAudioMixes", AdvOutGetStreamingSelectedAudioTracks());
    }

    if (Ui_SettingOutputRecordPage *f = advRecordPageUi.get()) {
        config_set_string(config, "AdvOut", "RecType", f->advOutRecType->currentIndex() == 1 ? "FFmpeg" : "Standard");
        loadedRecordEncoderId = CurrentData(f->advOutRecEncoder);
        SaveEdit(f->advOutRecPath, "AdvOut", "RecFilePath");
        SaveCheckBox(f->advOutNoSpace, "AdvOut", "RecFileNameWithoutSpace");
        SaveComboData(f->advOutRecFormat, "AdvOut", "RecFormat2");
        SaveComboData(f->advOutRecEncoder, "AdvOut", "RecEncoder");
        SaveComboData(f->advOutRecAEncoder, "AdvOut", "RecAudioEncoder");
        SaveCombo(f->advOutRecRescale, "AdvOut", "RecRescaleRes");
        SaveComboData(f->advOutRecRescaleFilter, "AdvOut", "RecRescaleFilter");
        SaveEdit(f->advOutMuxCustom, "AdvOut", "RecMuxerCustom");
        SaveCheckBox(f->advOutSplitFile, "AdvOut", "RecSplitFile");
        // Index 1 is Size and 2 is Manual. Everything else, including no selection, is stored as
        // Time.
        const int splitType = f->advOutSplitFileType->currentIndex();
        config_set_string(config, "AdvOut", "RecSplitFileType",
                          splitType == 1   ? "Size"
                          : splitType == 2 ? "Manual"
                                           : "Time");
        SaveSpinBox(f->advOutSplitFileTime, "AdvOut", "RecSplitFileTime");
        SaveSpinBox(f->advOutSplitFileSize, "AdvOut", "RecSplitFileSize");
        config_set_int(config, "AdvOut", "RecTracks", AdvOutGetSelectedAudioTracks());
        config_set_int(config, "AdvOut", "FLVTrack", CurrentFLVTrack());
        // The first entry of the type box means output to a file, so index 0 stores true and any
        // other index false. Path and URL are both saved either way.
        config_set_bool(config, "AdvOut", "FFOutputToFile", f->advOutFFType->currentIndex() == 0);
        SaveEdit(f->advOutFFRecPath, "AdvOut", "FFFilePath");
        SaveCheckBox(f->advOutFFNoSpace, "AdvOut", "FFFileNameWithoutSpace");
        SaveEdit(f->advOutFFURL, "AdvOut", "FFURL");
        SaveFormat(f->advOutFFFormat);
        SaveEdit(f->advOutFFMCfg, "AdvOut", "FFMCustom");
        SaveSpinBox(f->advOutFFVBitrate, "AdvOut", "FFVBitrate");
        SaveSpinBox(f->advOutFFVGOPSize, "AdvOut", "FFVGOPSize");
        SaveCheckBox(f->advOutFFUseRescale, "AdvOut", "FFRescale");
        SaveCheckBox(f->advOutFFIgnoreCompat, "AdvOut", "FFIgnoreCompat");
        SaveCombo(f->advOutFFRescale, "AdvOut", "FFRescaleRes");
        SaveEncoder(f->advOutFFVEncoder, "AdvOut", "FFVEncoder");
        SaveEdit(f->advOutFFVCfg, "AdvOut", "FFVCustom");
        SaveSpinBox(f->advOutFFABitrate, "AdvOut", "FFABitrate");
        SaveEncoder(f->advOutFFAEncoder, "AdvOut", "FFAEncoder");
        SaveEdit(f->advOutFFACfg, "AdvOut", "FFACustom");
        config_set_int(config, "AdvOut", "FFAudioMixes",
                       trackMask({f->advOutFFTrack1, f->advOutFFTrack2, f->advOutFFTrack3, f->advOutFFTrack4,
                                  f->advOutFFTrack5, f->advOutFFTrack6}));
    }

    if (Ui_SettingOutputAudioPage *f = advAudioPageUi.get()) {
        QComboBox *const bitrates[] = {f->advOutTrack1Bitrate, f->advOutTrack2Bitrate, f->advOutTrack3Bitrate,
                                       f->advOutTrack4Bitrate, f->advOutTrack5Bitrate, f->advOutTrack6Bitrate};
        QLineEdit *const names[] = {f->advOutTrack1Name, f->advOutTrack2Name, f->advOutTrack3Name,
                                    f->advOutTrack4Name, f->advOutTrack5Name, f->advOutTrack6Name};
        // The key is built from the loop index: i = 0 gives Track1Bitrate and i = 5 gives
        // Track6Bitrate. The temporary byte array lives until the call has returned, so its text
        // stays valid for the whole save.
        for (int i = 0; i < 6; ++i)
            SaveCombo(bitrates[i], "AdvOut", QByteArray("Track%1Bitrate").replace("%1", QByteArray::number(i + 1)));
        for (int i = 0; i < 6; ++i)
            SaveEdit(names[i], "AdvOut", QByteArray("Track%1Name").replace("%1", QByteArray::number(i + 1)));
    }

    // The VOD-track rows, whatever the mode.
    if (simpleVodTrack)
        SaveCheckBox(simpleVodTrack, "SimpleOutput", "VodTrackEnabled");
    // The pointer is null when the row does not exist, and the stored VOD values are then left
    // alone.
    if (vodTrackCheckbox) {
        SaveCheckBox(vodTrackCheckbox, "AdvOut", "VodTrackEnabled");
        for (int i = 0; i < vodTrack.size(); ++i) {
            // Entries may be null. The first checked button wins and is stored 1-based, so the
            // entry at i = 1 stores 2. If none is checked, the stored index stays as it was.
            if (vodTrack[i] && vodTrack[i]->isChecked()) {
                config_set_int(config, "AdvOut", "VodTrackIndex", i + 1);
                break;
            }
        }
    }

    if (Ui_SettingOutputReplayPage *f = advReplayPageUi.get()) {
        SaveCheckBox(f->advReplayBuf, "AdvOut", "RecRB");
        SaveSpinBox(f->advRBSecMax, "AdvOut", "RecRBTime");
        SaveSpinBox(f->advRBMegsMax, "AdvOut", "RecRBSize");
    }

    // The second write is tried only if the first one worked, so the user sees at most one failure
    // message for each save.
    const bool written = WriteJsonData(streamEncoderView, "streamEncoder.json") &&
                         WriteJsonData(recordEncoderView, "recordEncoder.json");
    // Runs even after a failed encoder write, because the profile values above have been changed
    // by then.
    main->ResetOutputs();
    return written;
}

// Checks only the mode that is selected, and in it only the pages that are built. A missing
// encoder in the advanced tabs does not hold up a user in simple mode. On a problem it shows one
// warning and returns false.
bool RIRBasicSettings::QueryOutputAllowedToClose()
{
    if (!outputPageUi)
        return true;
    bool invalidEncoder = false;
    bool invalidContainer = false;
    bool noTracks = false;
    if (outputPageUi->outputMode->currentIndex() == 0) {
        if (Ui_SettingOutputSimplePage *f = simpleOutputPageUi.get()) {
            for (QComboBox *combo :
                 {f->simpleOutRecEncoder, f->simpleOutStrEncoder, f->simpleOutRecAEncoder, f->simpleOutStrAEncoder}) {
                // isVisibleTo asks whether the box would show if the scroll area did, so the test
                // also holds while another settings page is in front. A box hidden by the current
                // choices may stay without a selection.
                if (combo->currentIndex() < 0 && combo->isVisibleTo(f->simpleOutScroll))
                    invalidEncoder = true;
            }
            invalidContainer = f->simpleOutRecFormat->currentIndex() < 0;
            // An empty mask counts as an error only if neither exception applies. With mask 0, the
            // quality "Stream" or the format "flv" lets it pass; any other pair sets noTracks.
            noTracks = SimpleOutGetSelectedAudioTracks() == 0 &&
                       CurrentData(f->simpleOutRecQuality) != QLatin1String("Stream") &&
                       CurrentData(f->simpleOutRecFormat) != QLatin1String("flv");
        }
    } else {
        if (Ui_SettingOutputStreamPage *f = advStreamPageUi.get()) {
            invalidEncoder = f->advOutEncoder->currentIndex() < 0 || f->advOutAEncoder->currentIndex() < 0;
            // Also while the one-track page shows: the tracks of several are saved all the
            // same and stream once the channel takes several again.
            noTracks = AdvOutGetStreamingSelectedAudioTracks() == 0;
        }
        if (Ui_SettingOutputRecordPage *f = advRecordPageUi.get()) {
            invalidEncoder =
                invalidEncoder || f->advOutRecEncoder->currentIndex() < 0 || f->advOutRecAEncoder->currentIndex() < 0;
            // flv is let through with an empty mask because its track is chosen by the separate
            // radio buttons and saved as FLVTrack.
            noTracks = noTracks ||
                       (AdvOutGetSelectedAudioTracks() == 0 && CurrentData(f->advOutRecFormat) != QLatin1String("flv"));
        }
    }
    // Only one problem is reported at a time: encoder first, then container, then tracks. A second
    // problem comes up at the next try. A title that stays null means that nothing was found.
    const char *title = nullptr;
    const char *message = nullptr;
    if (invalidEncoder) {
        title = "CodecCompat.CodecMissingOnExit.Title";
        message = "CodecCompat.CodecMissingOnExit.Text";
    } else if (invalidContainer) {
        title = "CodecCompat.ContainerMissingOnExit.Title";
        message = "CodecCompat.ContainerMissingOnExit.Text";
    } else if (noTracks) {
        title = "OutputWarnings.NoTracksSelectedOnExit.Title";
        message = "OutputWarnings.NoTracksSelectedOnExit.Text";
    }
    if (!title)
        return true;
    RIRMessageBox::warning(this, QTStr(title), QTStr(message));
    return false;
}

// The layout saved in the profile, or an empty string when there is none. Edits on the audio page
// do not show here until they are saved.
QString RIRBasicSettings::outputChannelLayout() const
{
    const char *layout = main ? config_get_string(main->ProfileConfig(), "Audio", "ChannelSetup") : nullptr;
    return QString::fromUtf8(layout ? layout : "");
}

// Prefers what the audio page shows now, so a layout picked but not yet saved counts. If that page
// was never built, nothing can have been edited and the saved layout is the answer.
QString RIRBasicSettings::editedChannelLayout() const
{
    return audioPageUi ? audioPageUi->channelSetup->currentText() : outputChannelLayout();
}

// Tells whether an alert that belongs to a widget may show now. Widgets outside the mode pages are
// always eligible, and so is a null widget. Inside them only the visible part counts: in simple
// mode a widget on the recording tab gives false, and in advanced mode it gives true only while
// that tab is the current one.
bool RIRBasicSettings::outputAlertEligible(const QWidget *widget) const
{
    if (!outputPageUi || !widget)
        return true;
    const QWidget *modePages = outputPageUi->outputModePages;
    // isAncestorOf is false for the widget itself, hence the separate comparison here and in the
    // return below.
    if (widget != modePages && !modePages->isAncestorOf(widget))
        return true;
    const QWidget *shown =
        outputPageUi->outputMode->currentIndex() == 1 ? currentAdvOutputTab : outputPageUi->easyOutputsPage;
    return shown && (widget == shown || shown->isAncestorOf(widget));
}
