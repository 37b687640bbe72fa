// What the Audio page says while the user edits it: the restart line, the
// questions before a multichannel layout or low-latency buffering, the
// standing warnings, and the audio bitrates a speaker layout allows.
#include "RIRBasicSettings.h"
#include "ui_RIRBasicSettings.h"
#include "RIRBasicSettings-output-helpers.h"
#include "ui_SettingAudioPage.h"
#include "ui_SettingOutputAudioPage.h"
#include "ui_SettingOutputPage.h"
#include "ui_SettingOutputRecordPage.h"
#include "ui_SettingOutputSimplePage.h"
#include "ui_SettingOutputStreamPage.h"

#include <VEXCheckBox.h>
#include <main-window-text.h>
#include <qt-wrappers.h>
#include <vex-async.h>

#include <rir/config-file.h>

#include <QPushButton>

#include <algorithm>
#include <iterator>

using vex::settings::CurrentData;
using vex::settings::PopulateAdvancedBitrates;
using vex::settings::PopulateSimpleBitrates;
using vex::settings::RestrictResetBitrates;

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
    config_t *config = main ? main->ProfileConfig() : nullptr;
    if (!outputPageUi) {
        // Until the Output page is built only the stored bitrates are held to
        // what the layout allows.
        if (!multichannel) {
            clampStoredBitrate(config, "SimpleOutput", "ABitrate");
            for (const char *key : kTrackBitrateKeys)
                clampStoredBitrate(config, "AdvOut", key);
        }
        UpdateAudioWarnings();
        return;
    }

    Ui_SettingOutputSimplePage *simple = simpleOutputPageUi.get();
    Ui_SettingOutputAudioPage *tracks = advAudioPageUi.get();
    if (multichannel) {
        const QString streamAudio = simple            ? CurrentData(simple->simpleOutStrAEncoder)
                                    : advStreamPageUi ? CurrentData(advStreamPageUi->advOutAEncoder)
                                                      : QString();
        if (simple)
            PopulateSimpleBitrates(simple->simpleOutputABitrate, streamAudio == QLatin1String("opus"));
        if (tracks) {
            const QByteArray streamEncoder =
                (advStreamPageUi ? CurrentData(advStreamPageUi->advOutAEncoder)
                                 : QString::fromUtf8(config_get_string(config, "AdvOut", "AudioEncoder")))
                    .toUtf8();
            QByteArray recordEncoder =
                (advRecordPageUi ? CurrentData(advRecordPageUi->advOutRecAEncoder)
                                 : QString::fromUtf8(config_get_string(config, "AdvOut", "RecAudioEncoder")))
                    .toUtf8();
            if (recordEncoder == "none")
                recordEncoder = streamEncoder;
            PopulateAdvancedBitrates({tracks->advOutTrack1Bitrate, tracks->advOutTrack2Bitrate,
                                      tracks->advOutTrack3Bitrate, tracks->advOutTrack4Bitrate,
                                      tracks->advOutTrack5Bitrate, tracks->advOutTrack6Bitrate},
                                     streamEncoder.constData(), recordEncoder.constData());
        }
    } else {
        if (simple) {
            RestrictResetBitrates({simple->simpleOutputABitrate}, int(kStereoBitrateLimit));
            SaveCombo(simple->simpleOutputABitrate, "SimpleOutput", "ABitrate");
        } else {
            clampStoredBitrate(config, "SimpleOutput", "ABitrate");
        }
        if (tracks) {
            QComboBox *const lists[] = {tracks->advOutTrack1Bitrate, tracks->advOutTrack2Bitrate,
                                        tracks->advOutTrack3Bitrate, tracks->advOutTrack4Bitrate,
                                        tracks->advOutTrack5Bitrate, tracks->advOutTrack6Bitrate};
            RestrictResetBitrates({lists[0], lists[1], lists[2], lists[3], lists[4], lists[5]},
                                  int(kStereoBitrateLimit));
            for (size_t i = 0; i < std::size(lists); ++i)
                SaveCombo(lists[i], "AdvOut", kTrackBitrateKeys[i]);
        } else {
            for (const char *key : kTrackBitrateKeys)
                clampStoredBitrate(config, "AdvOut", key);
        }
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
