// What the Audio page says while the user edits it: the restart line, the
// questions before a multichannel layout or low-latency buffering, the
// standing warnings, and the audio bitrates a speaker layout allows.
#include "RIRBasicSettings.h"
#include "ui_RIRBasicSettings.h"
#include "ui_SettingAudioPage.h"

#include <RIRBasic.h>
#include <VEXCheckBox.h>
#include <main-window-text.h>
#include <qt-wrappers.h>
#include <vex-async.h>

#include <rir/config-file.h>

#include <QPushButton>

#include <algorithm>

namespace {

// The largest audio bitrate (kbit/s) of a mono or stereo layout.
constexpr uint64_t kStereoBitrateLimit = 320;
constexpr const char *kTrackBitrateKeys[] = {"Track1Bitrate", "Track2Bitrate", "Track3Bitrate",
                                             "Track4Bitrate", "Track5Bitrate", "Track6Bitrate"};

bool isMultichannel(const QString &layout)
{
    static const QStringList multichannel{"2.1", "4.0", "4.1", "5.1", "7.1"};
    return !layout.isEmpty() && multichannel.contains(layout);
}

void clampStoredBitrate(config_t *config, const char *section, const char *key)
{
    if (config_get_uint(config, section, key) > kStereoBitrateLimit)
        config_set_uint(config, section, key, kStereoBitrateLimit);
}

} // namespace

void RIRBasicSettings::AudioChangedRestart()
{
    if (loading || !audioPageUi)
        return;
    Ui_SettingAudioPage *form = audioPageUi.get();
    const bool asLoaded = form->channelSetup->currentIndex() == loadedChannelSetupIndex &&
                          form->sampleRate->currentIndex() == loadedSampleRateIndex &&
                          form->lowLatencyBuffering->isChecked() == loadedLowLatencyBuffering;
    if (asLoaded)
        clearAlertMessage(Error, ui->audioPage, true);
    else
        updateAlertMessage(Error, ui->audioPage, QTStr("Basic.Settings.ProgramRestart"));
    markChanged(audioChanged);
}

void RIRBasicSettings::SurroundWarning(int index)
{
    if (index == -1 || index == lastChannelSetupIndex || !audioPageUi)
        return;
    if (loading) {
        lastChannelSetupIndex = index;
        return;
    }
    QComboBox *layouts = audioPageUi->channelSetup;
    if (!isMultichannel(layouts->itemText(index)) || isMultichannel(layouts->itemText(lastChannelSetupIndex))) {
        lastChannelSetupIndex = index;
        return;
    }
    const QString text = QTStr("Basic.Settings.ProgramRestart") + QStringLiteral("\n\n") +
                         QTStr("Basic.Settings.Audio.MultichannelWarning") + QStringLiteral("\n\n") +
                         QTStr("Basic.Settings.Audio.MultichannelWarning.Confirm");
    const QMessageBox::StandardButton answer = RIRMessageBox::question(
        this, QTStr("Basic.Settings.Audio.MultichannelWarning.Title"), text, QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::No) {
        // After the change being handled has run its other slots.
        const int previous = lastChannelSetupIndex;
        vex_async_call(vex::QObjectPtr<QComboBox>(layouts),
                       [layouts, previous] { layouts->setCurrentIndex(previous); });
        return;
    }
    lastChannelSetupIndex = index;
}

void RIRBasicSettings::SpeakerLayoutChanged(int index)
{
    if (!audioPageUi)
        return;
    const bool multichannel = isMultichannel(audioPageUi->channelSetup->itemText(index));
    // The Output page refills its bitrate lists here once it is built; until
    // then only the stored bitrates are held to what the layout allows.
    if (!multichannel && main) {
        config_t *config = main->ProfileConfig();
        clampStoredBitrate(config, "SimpleOutput", "ABitrate");
        for (const char *key : kTrackBitrateKeys)
            clampStoredBitrate(config, "AdvOut", key);
    }
    UpdateAudioWarnings();
}

void RIRBasicSettings::LowLatencyBufferingChanged(bool checked)
{
    if (!audioPageUi)
        return;
    VEXCheckBox *box = audioPageUi->lowLatencyBuffering;
    if (checked) {
        const QString text = QTStr("Basic.Settings.Audio.LowLatencyBufferingWarning") + QStringLiteral("\n") +
                             QTStr("Basic.Settings.Audio.LowLatencyBufferingWarning.Confirm");
        const QMessageBox::StandardButton answer =
            RIRMessageBox::question(this, QTStr("Basic.Settings.Audio.LowLatencyBufferingWarning.Title"), text,
                                    QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::No) {
            vex_async_call(vex::QObjectPtr<VEXCheckBox>(box), [box] { box->setChecked(false); });
            return;
        }
    }
    vex_async_call(this, [this] { UpdateAudioWarnings(); });
    AudioChangedRestart();
}

void RIRBasicSettings::UpdateAudioWarnings()
{
    if (!audioPageUi)
        return;
    Ui_SettingAudioPage *form = audioPageUi.get();
    QString text;
    if (isMultichannel(form->channelSetup->currentText()))
        text = QTStr("Basic.Settings.Audio.MultichannelWarning.Enabled") + QStringLiteral("\n") +
               QTStr("Basic.Settings.Audio.MultichannelWarning");
    if (form->lowLatencyBuffering->isChecked()) {
        if (!text.isEmpty())
            text += QStringLiteral("\n");
        text += QTStr("Basic.Settings.Audio.LowLatencyBufferingWarning.Enabled") + QStringLiteral("\n") +
                QTStr("Basic.Settings.Audio.LowLatencyBufferingWarning");
    }
    // Keyed by the form, not the page host, whose warning line is the
    // output-activity line.
    updateAlertMessage(Warning, form->scrollArea_50, text);
}
