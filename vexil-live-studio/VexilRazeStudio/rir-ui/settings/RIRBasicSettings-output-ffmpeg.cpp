// The custom FFmpeg output of the Recording tab: FFmpeg's muxers and the
// encoders each one takes, the muxers' default codecs, which rows a chosen
// codec enables, and the load and save of its "AdvOut" keys.
#include "RIRBasicSettings.h"
#include <main-window-text.h>
#include "ui_SettingOutputRecordPage.h"

#include <VEXCheckBox.h>
#include <ffmpeg-utils.h>
#include <qt-wrappers.h>

#include <rir/config-file.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>

#include <cstring>
#include <utility>

namespace {

// Keeps the whole muxer or encoder struct as the item data of its list row, so lookups, enabling
// and saving read the struct and not the shown text. Choosing a muxer rebuilds both encoder lists
// and selects its defaults, and the encoder slots then enable or grey the fields that go with
// them. Loading replays that chain from the profile: the muxer list must already be filled, and
// the muxer has to be restored before the encoders, because a new muxer discards the encoder
// choice. Saving writes pairs, name with MIME type and name with id, and loading matches on both
// halves.
constexpr const char *kAdvOut = "AdvOut";

// The standard recording's containers, in the order the list shows them.
const std::pair<const char *, const char *> kRecordFormats[] = {{"flv", "Basic.Settings.Output.Format.FLV"},
                                                                {"mkv", "Basic.Settings.Output.Format.MKV"},
                                                                {"mp4", "Basic.Settings.Output.Format.MP4"},
                                                                {"mov", "Basic.Settings.Output.Format.MOV"},
                                                                {"hybrid_mp4", "Basic.Settings.Output.Format.hMP4"},
                                                                {"fragmented_mp4", "Basic.Settings.Output.Format.fMP4"},
                                                                {"fragmented_mov", "Basic.Settings.Output.Format.fMOV"},
                                                                {"mpegts", "Basic.Settings.Output.Format.TS"},
                                                                {"hls", "Basic.Settings.Output.Format.HLS"}};

// A null and an empty name are the same name.
bool sameName(const char *a, const char *b)
{
    // strcmp must not be given a null pointer, so null is swapped for an empty string first.
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// A key without a value comes back as an empty string, so callers cannot tell it from a key that
// was stored empty.
QString configText(config_t *config, const char *key)
{
    const char *value = config_get_string(config, kAdvOut, key);
    return QString::fromUtf8(value ? value : "");
}

QString codecText(const FFmpegCodec &codec)
{
    const QString name = QString::fromUtf8(codec.name ? codec.name : "");
    if (!codec.long_name)
        return name;
    return QStringLiteral("%1 - %2").arg(name, QString::fromUtf8(codec.long_name));
}

void sortByText(QComboBox *combo)
{
    // Sorting moves the rows, so an index taken earlier no longer holds. Rows that must stay on
    // top are inserted after this call.
    combo->model()->sort(0);
}

} // namespace

void AddCodec(QComboBox *combo, const FFmpegCodec &codec)
{
    combo->addItem(codecText(codec), QVariant::fromValue(codec));
}

// Compares both id and name, because several encoders can share one codec id: FFmpeg's libx264 and
// h264_nvenc both carry the H.264 id. Rows without a codec are skipped, and -1 means that no row
// matches.
int FindEncoder(QComboBox *combo, const char *name, int id)
{
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i);
        if (!data.isValid() || !data.canConvert<FFmpegCodec>())
            continue;
        const FFmpegCodec codec = data.value<FFmpegCodec>();
        if (codec.id == id && sameName(codec.name, name))
            return i;
    }
    return -1;
}

// Swaps the plain row of the muxer's default encoder for one with the default mark. The old row is
// removed first so that the encoder is not listed twice; a default that was not listed is added
// all the same. The new row goes to the end, so the caller sorts afterwards.
void AddDefaultCodec(QComboBox *combo, const FFmpegFormat &format, FFmpegCodecType type)
{
    const FFmpegCodec codec = format.GetDefaultEncoder(type);
    const int listed = FindEncoder(combo, codec.name, codec.id);
    if (listed >= 0)
        combo->removeItem(listed);
    const QString mark = QTStr("Basic.Settings.Output.Adv.FFmpeg.AVEncoderDefault");
    const QString name = QString::fromUtf8(codec.name ? codec.name : "");
    const QString text = codec.long_name
                             ? QStringLiteral("%1 - %2 (%3)").arg(name, QString::fromUtf8(codec.long_name), mark)
                             : QStringLiteral("%1 (%2)").arg(name, mark);
    combo->addItem(text, QVariant::fromValue(codec));
}

// Neither list is cleared here, so both boxes are expected to be empty on entry.
void RIRBasicSettings::LoadRecordFormats()
{
    Ui_SettingOutputRecordPage *f = advRecordPageUi.get();
    {
        // The first row added to an empty box becomes current and would emit currentIndexChanged;
        // the blocker holds that back until the list is complete.
        const QSignalBlocker blocker(f->advOutFFFormat);
        ffmpegFormats = GetSupportedFormats();
        for (const FFmpegFormat &format : ffmpegFormats) {
            const bool audio = format.audio_codec != 0;
            const bool video = format.video_codec != 0;
            // A muxer with neither a default audio nor a default video codec is left out of the
            // list.
            if (!audio && !video)
                continue;
            QString text = QString::fromUtf8(format.name);
            // True when exactly one of the two kinds is present, so only one-sided muxers get a
            // suffix. With an audio codec and video_codec 0 the text gains the audio label; with
            // both it stays bare.
            if (audio != video)
                text += QStringLiteral(" (%1)").arg(QTStr(audio ? "Basic.Settings.Output.Adv.FFmpeg.FormatAudio"
                                                                : "Basic.Settings.Output.Adv.FFmpeg.FormatVideo"));
            f->advOutFFFormat->addItem(text, QVariant::fromValue(format));
        }
        sortByText(f->advOutFFFormat);
        // Inserted after the sort so that it stays at row 0. It carries no item data, which is how
        // the muxer slot and SaveFormat recognise it.
        f->advOutFFFormat->insertItem(0, QTStr("Basic.Settings.Output.Adv.FFmpeg.FormatDefault"));
        f->advOutFFFormat->setCurrentIndex(0);
    }
    for (const auto &[id, label] : kRecordFormats)
        f->advOutRecFormat->addItem(QTStr(label), QString::fromLatin1(id));
}

// Rebuilds both encoder lists for one muxer in a fixed order: fill, mark the defaults, sort, then
// put the disable row on top. It leaves the selection to the caller, which picks the default
// encoders once signals are back on.
void RIRBasicSettings::ReloadCodecs(const FFmpegFormat &format)
{
    Ui_SettingOutputRecordPage *f = advRecordPageUi.get();
    f->advOutFFAEncoder->blockSignals(true);
    f->advOutFFVEncoder->blockSignals(true);
    f->advOutFFAEncoder->clear();
    f->advOutFFVEncoder->clear();
    // The tick box is read at this point, so a change to it takes effect only through another
    // rebuild. Codecs that are neither video nor audio are dropped.
    for (const FFmpegCodec &codec : GetFormatCodecs(format, f->advOutFFIgnoreCompat->isChecked())) {
        if (codec.type == VIDEO)
            AddCodec(f->advOutFFVEncoder, codec);
        else if (codec.type == AUDIO)
            AddCodec(f->advOutFFAEncoder, codec);
    }
    // Codec id 0 means that the muxer has no default of that kind, so there is nothing to mark.
    if (format.audio_codec != 0)
        AddDefaultCodec(f->advOutFFAEncoder, format, AUDIO);
    if (format.video_codec != 0)
        AddDefaultCodec(f->advOutFFVEncoder, format, VIDEO);
    sortByText(f->advOutFFAEncoder);
    sortByText(f->advOutFFVEncoder);
    const QString disable = QTStr("Basic.Settings.Output.Adv.FFmpeg.AVEncoderDisable");
    // An empty codec stands for the disabled choice: the encoder slots take a row with id 0 and no
    // name as switched off.
    f->advOutFFAEncoder->insertItem(0, disable, QVariant::fromValue(FFmpegCodec{}));
    f->advOutFFVEncoder->insertItem(0, disable, QVariant::fromValue(FFmpegCodec{}));
    // Unblocked outright, not through a QSignalBlocker: the boxes may arrive already blocked by
    // the default-muxer branch of the slot, and a blocker would put that state back.
    f->advOutFFAEncoder->blockSignals(false);
    f->advOutFFVEncoder->blockSignals(false);
}

// Enables the fields of one kind, with a separate say over the encoder list itself. The disable
// row passes enabled false and enableEncoder true: bitrate and tracks go grey, but the list stays
// usable so another encoder can be picked. A muxer without that kind passes false for both, which
// greys the list too.
void RIRBasicSettings::SetAdvOutputFFmpegEnablement(FFmpegCodecType type, bool enabled, bool enableEncoder)
{
    Ui_SettingOutputRecordPage *f = advRecordPageUi.get();
    const bool rescale = main && config_get_bool(main->ProfileConfig(), kAdvOut, "FFRescale");
    if (type == AUDIO) {
        f->advOutFFABitrate->setEnabled(enabled);
        for (VEXCheckBox *box : {f->advOutFFTrack1, f->advOutFFTrack2, f->advOutFFTrack3, f->advOutFFTrack4,
                                 f->advOutFFTrack5, f->advOutFFTrack6})
            box->setEnabled(enabled);
        f->advOutFFAEncoder->setEnabled(enabled || enableEncoder);
    } else if (type == VIDEO) {
        // The element type is spelled out because the widgets are of different classes, and a
        // plain braced list could not deduce a common pointer type.
        for (QWidget *widget : std::initializer_list<QWidget *>{f->advOutFFVBitrate, f->advOutFFVGOPSize,
                                                                f->advOutFFUseRescale, f->advOutFFVCfg})
            widget->setEnabled(enabled);
        f->advOutFFRescale->setEnabled(enabled && rescale);
        f->advOutFFVEncoder->setEnabled(enabled || enableEncoder);
    }
}

void RIRBasicSettings::on_advOutFFFormat_currentIndexChanged(int index)
{
    Ui_SettingOutputRecordPage *f = advRecordPageUi.get();
    const QVariant data = f->advOutFFFormat->itemData(index);
    // Reached for the default row, which has no muxer behind it, and for index -1 when nothing is
    // selected.
    if (!data.isValid() || !data.canConvert<FFmpegFormat>()) {
        // Left silent until the next muxer fills them.
        f->advOutFFAEncoder->blockSignals(true);
        f->advOutFFVEncoder->blockSignals(true);
        f->advOutFFAEncoder->clear();
        f->advOutFFVEncoder->clear();
        f->advOutFFFormatDesc->setText(QTStr("Basic.Settings.Output.Adv.FFmpeg.FormatDescDef"));
        return;
    }
    const FFmpegFormat format = data.value<FFmpegFormat>();
    // Set directly, since selecting the default encoder below emits nothing when that row is
    // already current.
    SetAdvOutputFFmpegEnablement(AUDIO, format.audio_codec != 0, false);
    SetAdvOutputFFmpegEnablement(VIDEO, format.video_codec != 0, false);
    ReloadCodecs(format);
    f->advOutFFFormatDesc->setText(QString::fromUtf8(format.long_name ? format.long_name : ""));
    for (const auto &[combo, type] : {std::pair{f->advOutFFAEncoder, AUDIO}, std::pair{f->advOutFFVEncoder, VIDEO}}) {
        const FFmpegCodec codec = format.GetDefaultEncoder(type);
        const int found = FindEncoder(combo, codec.name, codec.id);
        // Signals are on again here, so a changed row runs the encoder slot. Without a match the
        // current row is kept.
        if (found >= 0)
            combo->setCurrentIndex(found);
    }
}

// Runs the muxer slot again for the same row, which rebuilds the lists and puts the encoder
// selection back to the muxer's defaults.
void RIRBasicSettings::on_advOutFFIgnoreCompat_stateChanged(int)
{
    on_advOutFFFormat_currentIndexChanged(advRecordPageUi->advOutFFFormat->currentIndex());
}

void RIRBasicSettings::on_advOutFFAEncoder_currentIndexChanged(int index)
{
    const QVariant data = advRecordPageUi->advOutFFAEncoder->itemData(index);
    // A cleared list reports index -1, whose data is invalid; the fields then keep their state.
    if (!data.isValid() || !data.canConvert<FFmpegCodec>())
        return;
    const FFmpegCodec codec = data.value<FFmpegCodec>();
    // Either an id or a name is enough to count as a real encoder; only a row lacking both is the
    // disabled one.
    SetAdvOutputFFmpegEnablement(AUDIO, codec.id != 0 || !sameName(codec.name, nullptr), true);
}

void RIRBasicSettings::on_advOutFFVEncoder_currentIndexChanged(int index)
{
    const QVariant data = advRecordPageUi->advOutFFVEncoder->itemData(index);
    if (!data.isValid() || !data.canConvert<FFmpegCodec>())
        return;
    const FFmpegCodec codec = data.value<FFmpegCodec>();
    SetAdvOutputFFmpegEnablement(VIDEO, codec.id != 0 || !sameName(codec.name, nullptr), true);
}

// Row 0 writes to a file and row 1 to a URL, the same order that loading uses for FFOutputToFile.
void RIRBasicSettings::on_advOutFFType_currentIndexChanged(int index)
{
    // A URL has no file name to keep free of spaces.
    advRecordPageUi->advOutFFNoSpace->setHidden(index != 0);
}

void RIRBasicSettings::on_advOutFFPathBrowse_clicked()
{
    Ui_SettingOutputRecordPage *f = advRecordPageUi.get();
    const QString folder =
        SelectDirectory(this, QTStr("Basic.Settings.Output.SelectDirectory"), f->advOutRecPath->text());
    // An empty result, as from a cancelled dialog, leaves the path as it was.
    if (!folder.isEmpty())
        f->advOutFFRecPath->setText(folder);
}

void RIRBasicSettings::LoadAdvOutputFFmpegSettings()
{
    Ui_SettingOutputRecordPage *f = advRecordPageUi.get();
    if (!f || !main)
        return;
    config_t *config = main->ProfileConfig();
    f->advOutFFType->setCurrentIndex(config_get_bool(config, kAdvOut, "FFOutputToFile") ? 0 : 1);
    f->advOutFFRecPath->setText(configText(config, "FFFilePath"));
    f->advOutFFNoSpace->setChecked(config_get_bool(config, kAdvOut, "FFFileNameWithoutSpace"));
    f->advOutFFURL->setText(configText(config, "FFURL"));

    const QByteArray name = configText(config, "FFFormat").toUtf8();
    const QByteArray mime = configText(config, "FFFormatMimeType").toUtf8();
    int formatIndex = 0;
    // Starts at 1 because row 0 is the default entry without data. If no muxer matches both name
    // and MIME type, formatIndex stays 0 and the default entry is chosen.
    for (int i = 1; i < f->advOutFFFormat->count(); ++i) {
        const FFmpegFormat format = f->advOutFFFormat->itemData(i).value<FFmpegFormat>();
        if (sameName(format.name, name.constData()) && sameName(format.mime_type, mime.constData())) {
            formatIndex = i;
            break;
        }
    }
    // The codec lists follow the muxer even when it stays the one shown.
    if (f->advOutFFFormat->currentIndex() == formatIndex)
        on_advOutFFFormat_currentIndexChanged(formatIndex);
    else
        f->advOutFFFormat->setCurrentIndex(formatIndex);

    f->advOutFFMCfg->setText(configText(config, "FFMCustom"));
    f->advOutFFVBitrate->setValue(int(config_get_int(config, kAdvOut, "FFVBitrate")));
    f->advOutFFVGOPSize->setValue(int(config_get_int(config, kAdvOut, "FFVGOPSize")));
    const bool rescale = config_get_bool(config, kAdvOut, "FFRescale");
    f->advOutFFUseRescale->setChecked(rescale);
    f->advOutFFRescale->setEnabled(rescale);
    // Has to come before the encoders are restored: a change of this box rebuilds their lists and
    // selects the defaults, which would undo the saved choice.
    f->advOutFFIgnoreCompat->setChecked(config_get_bool(config, kAdvOut, "FFIgnoreCompat"));
    f->advOutFFRescale->setCurrentText(configText(config, "FFRescaleRes"));

    const QByteArray videoName = configText(config, "FFVEncoder").toUtf8();
    const int video = FindEncoder(f->advOutFFVEncoder, videoName.isEmpty() ? nullptr : videoName.constData(),
                                  int(config_get_int(config, kAdvOut, "FFVEncoderId")));
    // An encoder that the list does not offer gives -1, and the selection made with the muxer
    // stands.
    if (video >= 0)
        f->advOutFFVEncoder->setCurrentIndex(video);
    f->advOutFFVCfg->setText(configText(config, "FFVCustom"));
    f->advOutFFABitrate->setValue(int(config_get_int(config, kAdvOut, "FFABitrate")));
    const QByteArray audioName = configText(config, "FFAEncoder").toUtf8();
    const int audio = FindEncoder(f->advOutFFAEncoder, audioName.isEmpty() ? nullptr : audioName.constData(),
                                  int(config_get_int(config, kAdvOut, "FFAEncoderId")));
    if (audio >= 0)
        f->advOutFFAEncoder->setCurrentIndex(audio);
    f->advOutFFACfg->setText(configText(config, "FFACustom"));

    const int64_t mixes = config_get_int(config, kAdvOut, "FFAudioMixes");
    VEXCheckBox *const tracks[] = {f->advOutFFTrack1, f->advOutFFTrack2, f->advOutFFTrack3,
                                   f->advOutFFTrack4, f->advOutFFTrack5, f->advOutFFTrack6};
    // Bit i of the mask belongs to track i + 1: a value of 5, binary 101, ticks tracks 1 and 3 and
    // clears the other four.
    for (int i = 0; i < 6; ++i)
        tracks[i]->setChecked(mixes & (int64_t(1) << i));
}

void RIRBasicSettings::SaveFormat(QComboBox *combo)
{
    config_t *config = main->ProfileConfig();
    const QVariant data = combo->currentData();
    // The default entry has no muxer to store, so the extension of an earlier muxer is dropped
    // along with its name and MIME type.
    if (!data.isValid() || !data.canConvert<FFmpegFormat>()) {
        config_set_string(config, kAdvOut, "FFFormat", nullptr);
        config_set_string(config, kAdvOut, "FFFormatMimeType", nullptr);
        config_remove_value(config, kAdvOut, "FFExtension");
        return;
    }
    const FFmpegFormat format = data.value<FFmpegFormat>();
    config_set_string(config, kAdvOut, "FFFormat", format.name);
    config_set_string(config, kAdvOut, "FFFormatMimeType", format.mime_type);
    // The first of the muxer's extensions names the files.
    const QByteArray extensions = format.extensions ? QByteArray(format.extensions) : QByteArray();
    // For "ts,m2t,m2ts,mts" the comma is at 2 and "ts" is stored; "mkv" gives -1 and is stored
    // whole. A muxer without extensions stores an empty string.
    const qsizetype comma = extensions.indexOf(',');
    config_set_string(config, kAdvOut, "FFExtension", (comma < 0 ? extensions : extensions.left(comma)).constData());
}

// Writes two keys from one row: for "FFVEncoder" the id goes to "FFVEncoderId" and the name to
// "FFVEncoder". Loading passes both to FindEncoder, so they have to be written together.
void RIRBasicSettings::SaveEncoder(QComboBox *combo, const char *section, const char *value)
{
    config_t *config = main->ProfileConfig();
    const QVariant data = combo->currentData();
    FFmpegCodec codec;
    if (data.isValid() && data.canConvert<FFmpegCodec>())
        codec = data.value<FFmpegCodec>();
    config_set_int(config, section, (QByteArray(value) + "Id").constData(), codec.id);
    config_set_string(config, section, value, codec.id == 0 ? nullptr : codec.name);
}
