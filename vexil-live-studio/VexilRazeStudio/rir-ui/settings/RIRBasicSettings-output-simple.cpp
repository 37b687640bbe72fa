// The simple output mode: its encoder, quality, container and bitrate lists,
// the rows and warnings each choice brings and the replay-buffer estimate.
#include "RIRBasicSettings-output-helpers.h"
#include "RIRBasicSettings.h"
#include <main-window-text.h>
#include "ui_RIRBasicSettings.h"
#include "ui_SettingGeneralPage.h"
#include "ui_SettingOutputPage.h"
#include "ui_SettingOutputReplayPage.h"
#include "ui_SettingOutputSimplePage.h"

#include <audio-encoders.h>
#include <ffmpeg-utils.h>
#include <profile-config.h>
#include <qt-wrappers.h>
#include <simple-output.h>

#include <vex-async.h>
#include <vex-ui-geometry.h>

#include <rir-frontend-api.h>
#include <rir/config-file.h>
#include <rir/rir-encoder.h>
#include <rir/rir-properties.h>
#include <rir/rir-video.h>

#include <QStandardItemModel>

using namespace vex::settings;

namespace {

// Fills and runs the simple output mode: it builds the page once, loads the profile's SimpleOutput
// values and updates rows, presets and warnings as choices change. The lists hold stable ids as
// item data, and these ids, not the translated labels, are compared with the profile and with each
// other. A quality change decides which rows show and then runs the encoder and replay-buffer
// checks; a streaming encoder change rebuilds the presets. Lists must be filled before stored
// values are selected, so the page loads its settings again after filling them. The stored presets
// are kept in members so that switching encoder can bring them back.
struct EncoderChoice
{
    // Kept as item data in both encoder lists and matched against StreamEncoder and RecEncoder of
    // the profile, so changing an id would orphan stored choices.
    const char *id;
    const char *label;
    // Names the encoder that has to be present. Software x264 has "" here, so the streaming list
    // is not empty and row 0 can serve as the fallback when settings load.
    const char *streamingNeeds; // null: never in the streaming list, "" always
    // Checked separately from the streaming need, so the recording list can offer entries, such as
    // the low-CPU x264 one, that the streaming list leaves out.
    const char *recordingNeeds; // "" always
};

// The simple mode's encoder choices, in list order.
const EncoderChoice kEncoderChoices[] = {
    {"x264", "Basic.Settings.Output.Simple.Encoder.Software", "", ""},
    {"x264_lowcpu", "Basic.Settings.Output.Simple.Encoder.SoftwareLowCPU", nullptr, ""},
    {"qsv", "Basic.Settings.Output.Simple.Encoder.Hardware.QSV.H264", nullptr, "rir_qsv11"},
    {"qsv_av1", "Basic.Settings.Output.Simple.Encoder.Hardware.QSV.AV1", nullptr, "rir_qsv11_av1"},
    {"nvenc", "Basic.Settings.Output.Simple.Encoder.Hardware.NVENC.H264", "ffmpeg_nvenc", "ffmpeg_nvenc"},
    {"nvenc_av1", "Basic.Settings.Output.Simple.Encoder.Hardware.NVENC.AV1", "rir_nvenc_av1_tex", "rir_nvenc_av1_tex"},
    {"amd_hevc", "Basic.Settings.Output.Simple.Encoder.Hardware.AMD.HEVC", "h265_texture_amf", "h265_texture_amf"},
    {"nvenc_hevc", "Basic.Settings.Output.Simple.Encoder.Hardware.NVENC.HEVC", "ffmpeg_hevc_nvenc",
     "ffmpeg_hevc_nvenc"},
    {"amd", "Basic.Settings.Output.Simple.Encoder.Hardware.AMD.H264", "h264_texture_amf", "h264_texture_amf"},
    {"amd_av1", "Basic.Settings.Output.Simple.Encoder.Hardware.AMD.AV1", "av1_texture_amf", "av1_texture_amf"},
    {"apple_h264", "Basic.Settings.Output.Simple.Encoder.Hardware.Apple.H264",
     "com.apple.videotoolbox.videoencoder.ave.avc", "com.apple.videotoolbox.videoencoder.ave.avc"},
    {"apple_hevc", "Basic.Settings.Output.Simple.Encoder.Hardware.Apple.HEVC",
     "com.apple.videotoolbox.videoencoder.ave.hevc", "com.apple.videotoolbox.videoencoder.ave.hevc"},
};

// The streaming list's Apple entries need macOS 13, which this system never is.
bool systemIsMacOS13OrLater()
{
    return false;
}

// One of the three encoders is enough, and the lists then show a single "aac" entry without
// telling which one was found.
bool aacAvailable()
{
    return EncoderAvailable("CoreAudio_AAC") || EncoderAvailable("libfdk_aac") || EncoderAvailable("ffmpeg_aac");
}

bool opusAvailable()
{
    return EncoderAvailable("ffmpeg_opus");
}

// Steps from a HEVC or AV1 choice to the plain entry of the same family, such as "nvenc_av1" to
// "nvenc". Other ids, including the plain hardware ones, go to "x264". The result is not checked
// against a list here, so the caller looks it up.
QString fallbackVideoChoice(const QString &id)
{
    if (id == QLatin1String("nvenc_hevc") || id == QLatin1String("nvenc_av1"))
        return QStringLiteral("nvenc");
    if (id == QLatin1String("amd_hevc") || id == QLatin1String("amd_av1"))
        return QStringLiteral("amd");
    if (id == QLatin1String("apple_hevc"))
        return QStringLiteral("apple_h264");
    if (id == QLatin1String("qsv_av1"))
        return QStringLiteral("qsv");
    return QStringLiteral("x264");
}

// Greys a row out instead of removing it, so row numbers stay the same. It relies on the standard
// item model that a QComboBox uses by default; with another model or a row out of range it does
// nothing.
void setItemEnabled(QComboBox *combo, int index, bool enabled)
{
    auto *model = qobject_cast<QStandardItemModel *>(combo->model());
    if (QStandardItem *item = model ? model->item(index) : nullptr)
        item->setFlags(enabled ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags);
}

// Selects the row for a stored id, or the fallback row if the id is not listed. A fallback of -1
// leaves nothing selected, so the placeholder text can show.
void selectByData(QComboBox *combo, const char *value, int fallback)
{
    if (!SetComboByValue(combo, value))
        combo->setCurrentIndex(fallback);
}

} // namespace

// Enables the entries whose codec the container can hold and greys out the others, so entries come
// back when a fitting container is chosen. If the current entry does not fit, the selection is
// cleared and no replacement is picked, which leaves the choice to the user. It does not block
// signals itself; its caller in this mode does.
void DisableIncompatibleSimpleCodecs(QComboBox *combo, const QString &format)
{
    const QString current = CurrentData(combo);
    bool incompatible = false;
    for (int i = 0; i < combo->count(); ++i) {
        const QString id = combo->itemData(i).toString();
        const QString codec = SimpleEncoderCodec(id);
        const bool supported = ContainerSupportsCodec(format.toUtf8(), codec.toUtf8());
        setItemEnabled(combo, i, supported);
        if (!supported && id == current)
            incompatible = true;
    }
    // Cleared after the loop, so the remaining entries have been updated by the time the selection
    // changes.
    if (incompatible)
        combo->setCurrentIndex(-1);
}

// Builds the page on first use; later calls return at once. Values are loaded twice: first for the
// plain fields and stored presets, then again after the quality and encoder lists have been
// filled, because an id cannot be selected in an empty list.
void RIRBasicSettings::initOutputSimplePage()
{
    if (simpleOutputPageUi)
        return;
    const bool wasLoading = loading;
    // Stays set for the whole build, so that selecting a stored "Lossless" does not open the
    // question box.
    loading = true;
    simpleOutputPageUi = std::make_unique<Ui_SettingOutputSimplePage>();
    Ui_SettingOutputSimplePage *f = simpleOutputPageUi.get();
    f->setupUi(outputPageUi->easyOutputsPage);
    connect(f->simpleOutAdvanced, &VEXCheckBox::toggled, f->simpleOutCustomLabel, &QWidget::setVisible);
    connect(f->simpleOutAdvanced, &VEXCheckBox::toggled, f->simpleOutCustom, &QWidget::setVisible);
    connect(f->simpleOutputBrowse, &QPushButton::clicked, this, &RIRBasicSettings::on_simpleOutputBrowse_clicked);

    HookWidget(f->simpleOutputPath, &QLineEdit::textChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->simpleNoSpace, &VEXCheckBox::toggled, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->simpleOutRecFormat, &QComboBox::currentIndexChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->simpleOutputVBitrate, &QSpinBox::valueChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->simpleOutStrEncoder, &QComboBox::currentIndexChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->simpleOutStrAEncoder, &QComboBox::currentIndexChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->simpleOutputABitrate, &QComboBox::currentIndexChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->simpleOutAdvanced, &VEXCheckBox::toggled, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->simpleOutPreset, &QComboBox::currentIndexChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->simpleOutCustom, &QLineEdit::textChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->simpleOutRecQuality, &QComboBox::currentIndexChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->simpleOutRecEncoder, &QComboBox::currentIndexChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->simpleOutRecAEncoder, &QComboBox::currentIndexChanged, &RIRBasicSettings::OutputsChanged);
    for (VEXCheckBox *track : {f->simpleOutRecTrack1, f->simpleOutRecTrack2, f->simpleOutRecTrack3,
                               f->simpleOutRecTrack4, f->simpleOutRecTrack5, f->simpleOutRecTrack6})
        HookWidget(track, &VEXCheckBox::toggled, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->simpleOutMuxCustom, &QLineEdit::textChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->simpleReplayBuf, &QGroupBox::toggled, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->simpleRBSecMax, &QSpinBox::valueChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->simpleRBMegsMax, &QSpinBox::valueChanged, &RIRBasicSettings::OutputsChanged);

    f->simpleOutputVBitrate->setSingleStep(50);
    f->simpleOutputVBitrate->setSuffix(QStringLiteral(" Kbps"));
    // The Advanced page's stream delay estimate follows the simple bitrates.
    connect(f->simpleOutputVBitrate, &QSpinBox::valueChanged, this, &RIRBasicSettings::UpdateStreamDelayEstimate);
    connect(f->simpleOutputABitrate, &QComboBox::currentIndexChanged, this,
            &RIRBasicSettings::UpdateStreamDelayEstimate);

    // The containers are needed by the first load, which already selects the stored one.
    LoadSimpleFormats();
    LoadSimpleOutputSettings();

    // Connected after the first load, so these handlers do not run for it while the quality and
    // encoder lists are still empty.
    connect(f->simpleOutRecQuality, &QComboBox::currentIndexChanged, this,
            &RIRBasicSettings::SimpleRecordingQualityChanged);
    connect(f->simpleOutRecQuality, &QComboBox::currentIndexChanged, this,
            &RIRBasicSettings::SimpleRecordingQualityLosslessWarning);
    connect(f->simpleOutRecFormat, &QComboBox::currentIndexChanged, this,
            &RIRBasicSettings::SimpleRecordingEncoderChanged);
    connect(f->simpleOutStrEncoder, &QComboBox::currentIndexChanged, this,
            &RIRBasicSettings::SimpleStreamingEncoderChanged);
    for (QComboBox *combo : {f->simpleOutStrEncoder, f->simpleOutRecEncoder, f->simpleOutRecAEncoder})
        connect(combo, &QComboBox::currentIndexChanged, this, &RIRBasicSettings::SimpleRecordingEncoderChanged);
    // The bitrates have a part in the recording checks and, further down, in the replay-buffer
    // estimate, so they are connected to both handlers.
    connect(f->simpleOutputVBitrate, &QSpinBox::valueChanged, this, &RIRBasicSettings::SimpleRecordingEncoderChanged);
    connect(f->simpleOutputABitrate, &QComboBox::currentIndexChanged, this,
            &RIRBasicSettings::SimpleRecordingEncoderChanged);
    connect(f->simpleOutAdvanced, &VEXCheckBox::toggled, this, &RIRBasicSettings::SimpleRecordingEncoderChanged);
    connect(f->simpleReplayBuf, &QGroupBox::toggled, this, &RIRBasicSettings::SimpleReplayBufferChanged);
    connect(f->simpleOutputVBitrate, &QSpinBox::valueChanged, this, &RIRBasicSettings::SimpleReplayBufferChanged);
    connect(f->simpleOutputABitrate, &QComboBox::currentIndexChanged, this,
            &RIRBasicSettings::SimpleReplayBufferChanged);
    connect(f->simpleRBSecMax, &QSpinBox::valueChanged, this, &RIRBasicSettings::SimpleReplayBufferChanged);

    // Both calls come before the second load, which selects the stored ids in the lists they fill.
    FillSimpleRecordingValues();
    ResetSimpleEncoders();

    // With video running, the encoder, recording and replay choices are locked, while the bitrates
    // stay open. UpdateSimpleReplayBufferCheckboxes repeats this condition, as it would otherwise
    // unlock the replay group again.
    if (rir_video_active()) {
        for (QWidget *widget :
             {static_cast<QWidget *>(f->simpleOutStrEncoderLabel), static_cast<QWidget *>(f->simpleOutStrEncoder),
              static_cast<QWidget *>(f->simpleOutStrAEncoderLabel), static_cast<QWidget *>(f->simpleOutStrAEncoder),
              static_cast<QWidget *>(f->simpleRecordingGroupBox), static_cast<QWidget *>(f->simpleReplayBuf)})
            widget->setEnabled(false);
    }
    // Shown when a list has no current row, which happens after an incompatible codec or container
    // has been cleared.
    f->simpleOutRecEncoder->setPlaceholderText(QTStr("CodecCompat.CodecPlaceholder"));
    f->simpleOutRecAEncoder->setPlaceholderText(QTStr("CodecCompat.CodecPlaceholder"));
    f->simpleOutStrAEncoder->setPlaceholderText(QTStr("CodecCompat.CodecPlaceholder"));
    f->simpleOutRecFormat->setPlaceholderText(QTStr("CodecCompat.ContainerPlaceholder"));
    connect(f->simpleOutStrAEncoder, &QComboBox::currentIndexChanged, this,
            &RIRBasicSettings::SimpleStreamAudioEncoderChanged);
    for (VEXCheckBox *track : {f->simpleOutRecTrack1, f->simpleOutRecTrack2, f->simpleOutRecTrack3,
                               f->simpleOutRecTrack4, f->simpleOutRecTrack5, f->simpleOutRecTrack6})
        track->setSpac(5);
    alignLabels(ui->outputPage);
    vex_scroll_area_clips_to_bounds(f->simpleOutScroll, true);
    // Selects the stored encoders, quality and audio codec now that their lists have entries. The
    // handlers are connected by this time, so dependent rows follow.
    LoadSimpleOutputSettings();
    loading = wasLoading;
    // The VOD track checkbox needs this page to exist, so a check made before the page was built
    // could not add it.
    UpdateVodTrackSetting();
}

// Rebuilds the two streaming encoder lists for the current service and keeps the former choices
// where they are still offered. A choice that is gone is replaced and marked as changed, so that
// the replacement is saved. It does nothing before the page exists.
void RIRBasicSettings::ResetSimpleEncoders()
{
    Ui_SettingOutputSimplePage *f = simpleOutputPageUi.get();
    if (!f)
        return;
    // Read before clear(), which would lose them. On the first call the lists are empty, so both
    // are empty and no replacement is looked for.
    const QString lastVideo = CurrentData(f->simpleOutStrEncoder);
    const QString lastAudio = CurrentData(f->simpleOutStrAEncoder);
    const bool videoBlocked = f->simpleOutStrEncoder->blockSignals(true);
    const bool audioBlocked = f->simpleOutStrAEncoder->blockSignals(true);
    f->simpleOutStrEncoder->clear();
    f->simpleOutStrAEncoder->clear();
    for (const EncoderChoice &choice : kEncoderChoices) {
        if (!choice.streamingNeeds)
            continue;
        // Apple entries need the system check as well as the encoder. The recording list does not
        // ask for this, so an Apple entry can appear there and be missing here.
        const bool apple = QByteArray(choice.id).startsWith("apple_");
        if (*choice.streamingNeeds &&
            (!EncoderAvailable(choice.streamingNeeds) || (apple && !systemIsMacOS13OrLater())))
            continue;
        f->simpleOutStrEncoder->addItem(QTStr(choice.label), QString::fromLatin1(choice.id));
    }
    // A WHIP service gets Opus and other services get AAC, so the audio list has one entry at
    // most. If the encoder for that codec is missing, the list stays empty.
    const bool whip = outputPageUi && outputPageUi->service->currentData().toInt() == kWhipServiceKind;
    if (whip && opusAvailable())
        f->simpleOutStrAEncoder->addItem(QTStr("Basic.Settings.Output.Simple.Codec.Opus"), QStringLiteral("opus"));
    else if (!whip && aacAvailable())
        f->simpleOutStrAEncoder->addItem(QTStr("Basic.Settings.Output.Simple.Codec.AAC.Default"),
                                         QStringLiteral("aac"));
    f->simpleOutStrAEncoder->setCurrentIndex(0);

    if (!lastVideo.isEmpty()) {
        QString id = lastVideo;
        // The former encoder is no longer listed, so the nearest simpler one is taken. The
        // property marks the widget as changed because the signals are still blocked and the
        // switch would otherwise go unreported.
        if (f->simpleOutStrEncoder->findData(id) < 0) {
            id = fallbackVideoChoice(id);
            f->simpleOutStrEncoder->setProperty("changed", true);
            OutputsChanged();
        }
        // Unblocked before the selection, so moving to another row runs the handlers that rebuild
        // presets and warnings.
        f->simpleOutStrEncoder->blockSignals(videoBlocked);
        f->simpleOutStrEncoder->setCurrentIndex(f->simpleOutStrEncoder->findData(id));
    } else {
        f->simpleOutStrEncoder->blockSignals(videoBlocked);
    }
    if (!lastAudio.isEmpty()) {
        QString id = lastAudio;
        // Moving from an AAC service to WHIP leaves only "opus" in the list: "aac" is not found,
        // so the id turns into "opus" and the widget is marked as changed. Going back works the
        // other way round.
        if (f->simpleOutStrAEncoder->findData(id) < 0) {
            id = id == QLatin1String("opus") ? QStringLiteral("aac") : QStringLiteral("opus");
            f->simpleOutStrAEncoder->setProperty("changed", true);
            OutputsChanged();
        }
        f->simpleOutStrAEncoder->blockSignals(audioBlocked);
        f->simpleOutStrAEncoder->setCurrentIndex(f->simpleOutStrAEncoder->findData(id));
    } else {
        f->simpleOutStrAEncoder->blockSignals(audioBlocked);
    }
}

// Fills the recording lists. It appends without clearing, so a second call would double the
// entries. The quality ids are the values stored under RecQuality.
void RIRBasicSettings::FillSimpleRecordingValues()
{
    Ui_SettingOutputSimplePage *f = simpleOutputPageUi.get();
    const std::pair<const char *, const char *> qualities[] = {
        {"Stream", "Basic.Settings.Output.Simple.RecordingQuality.Stream"},
        {"Small", "Basic.Settings.Output.Simple.RecordingQuality.Small"},
        {"HQ", "Basic.Settings.Output.Simple.RecordingQuality.HQ"},
        {"Lossless", "Basic.Settings.Output.Simple.RecordingQuality.Lossless"}};
    for (const auto &[id, label] : qualities)
        f->simpleOutRecQuality->addItem(QTStr(label), QString::fromLatin1(id));
    // Uses the same table as the streaming list but tests recordingNeeds, which keeps the order of
    // shared entries equal in both lists.
    for (const EncoderChoice &choice : kEncoderChoices) {
        if (*choice.recordingNeeds && !EncoderAvailable(choice.recordingNeeds))
            continue;
        f->simpleOutRecEncoder->addItem(QTStr(choice.label), QString::fromLatin1(choice.id));
    }
    // Unlike streaming, recording can offer both audio codecs at once; which of them fits depends
    // on the container.
    if (aacAvailable())
        f->simpleOutRecAEncoder->addItem(QTStr("Basic.Settings.Output.Simple.Codec.AAC.Default"),
                                         QStringLiteral("aac"));
    if (opusAvailable())
        f->simpleOutRecAEncoder->addItem(QTStr("Basic.Settings.Output.Simple.Codec.Opus"), QStringLiteral("opus"));
}

// The ids are the values stored under RecFormat2, and the tooltip keys and codec checks are built
// from them too. Entries are appended, so this runs once per page.
void RIRBasicSettings::LoadSimpleFormats()
{
    const std::pair<const char *, const char *> formats[] = {{"flv", "Basic.Settings.Output.Format.FLV"},
                                                             {"mkv", "Basic.Settings.Output.Format.MKV"},
                                                             {"mp4", "Basic.Settings.Output.Format.MP4"},
                                                             {"mov", "Basic.Settings.Output.Format.MOV"},
                                                             {"hybrid_mp4", "Basic.Settings.Output.Format.hMP4"},
                                                             {"fragmented_mp4", "Basic.Settings.Output.Format.fMP4"},
                                                             {"fragmented_mov", "Basic.Settings.Output.Format.fMOV"},
                                                             {"mpegts", "Basic.Settings.Output.Format.TS"}};
    for (const auto &[id, label] : formats)
        simpleOutputPageUi->simpleOutRecFormat->addItem(QTStr(label), QString::fromLatin1(id));
}

// Copies the profile into the widgets. It tolerates lists that are still empty, because a lookup
// that fails just sets the fallback index. It ends by running the dependent handlers directly.
void RIRBasicSettings::LoadSimpleOutputSettings()
{
    Ui_SettingOutputSimplePage *f = simpleOutputPageUi.get();
    if (!f || !main)
        return;
    config_t *config = main->ProfileConfig();
    // A missing value becomes an empty string, which then fails the list lookups and leads to the
    // fallback row.
    auto text = [config](const char *key) {
        const char *value = config_get_string(config, "SimpleOutput", key);
        return QString::fromUtf8(value ? value : "");
    };
    const int64_t tracks = config_get_int(config, "SimpleOutput", "RecTracks");
    VEXCheckBox *const trackBoxes[] = {f->simpleOutRecTrack1, f->simpleOutRecTrack2, f->simpleOutRecTrack3,
                                       f->simpleOutRecTrack4, f->simpleOutRecTrack5, f->simpleOutRecTrack6};
    // RecTracks is a bit mask with track 1 in the lowest bit. A value of 5 is binary 101 and ticks
    // tracks 1 and 3.
    for (int i = 0; i < 6; ++i)
        trackBoxes[i]->setChecked(tracks & (int64_t(1) << i));
    // Read before the streaming encoder handler runs, since that handler picks the preset from
    // these members. Each encoder family has its own value, so switching families does not mix up
    // the presets.
    storedX264Preset = text("Preset");
    storedQsvPreset = text("QSVPreset");
    storedNvencPreset = text("NVENCPreset2");
    storedAmdPreset = text("AMDPreset");
    storedAmdAv1Preset = text("AMDAV1Preset");

    const bool opus = text("StreamAudioEncoder") == QLatin1String("opus");
    const int storedABitrate = int(config_get_uint(config, "SimpleOutput", "ABitrate"));
    // The two codecs offer different bitrates, so the stored number is first moved to the closest
    // one the stored codec has. Otherwise the selection by name further down could find no row.
    const int audioBitrate = opus ? FindClosestAvailableSimpleOpusBitrate(storedABitrate)
                                  : FindClosestAvailableSimpleAACBitrate(storedABitrate);

    f->simpleOutputPath->setText(text("FilePath"));
    f->simpleNoSpace->setChecked(config_get_bool(config, "SimpleOutput", "FileNameWithoutSpace"));
    f->simpleOutputVBitrate->setValue(int(config_get_uint(config, "SimpleOutput", "VBitrate")));
    selectByData(f->simpleOutRecFormat, text("RecFormat2").toUtf8().constData(), -1);
    PopulateSimpleBitrates(f->simpleOutputABitrate, opus);
    // The limit is applied after filling the list and before selecting. Filling would bring the
    // higher rates back, and limiting after the selection could disturb it.
    if (!IsSurroundLayout(outputChannelLayout()))
        RestrictResetBitrates({f->simpleOutputABitrate}, 320);
    SetComboByName(f->simpleOutputABitrate, QByteArray::number(audioBitrate).constData());
    f->simpleOutAdvanced->setChecked(config_get_bool(config, "SimpleOutput", "UseAdvanced"));
    f->simpleOutCustom->setText(text("x264Settings"));
    selectByData(f->simpleOutRecQuality, text("RecQuality").toUtf8().constData(), 0);
    // Streaming choices fall back to the first row, while the recording encoders below fall back
    // to no selection and so show their placeholder.
    selectByData(f->simpleOutStrEncoder, text("StreamEncoder").toUtf8().constData(), 0);
    selectByData(f->simpleOutStrAEncoder, text("StreamAudioEncoder").toUtf8().constData(), 0);
    selectByData(f->simpleOutRecEncoder, text("RecEncoder").toUtf8().constData(), -1);
    selectByData(f->simpleOutRecAEncoder, text("RecAudioEncoder").toUtf8().constData(), -1);
    f->simpleOutMuxCustom->setText(text("MuxerCustom"));
    f->simpleReplayBuf->setChecked(config_get_bool(config, "SimpleOutput", "RecRB"));
    f->simpleRBSecMax->setValue(int(config_get_int(config, "SimpleOutput", "RecRBTime")));
    f->simpleRBMegsMax->setValue(int(config_get_int(config, "SimpleOutput", "RecRBSize")));
    // Called by hand because a combo box emits nothing when the index stays the same, and because
    // the first load happens before the handlers are connected.
    SimpleStreamingEncoderChanged();
    SimpleRecordingQualityChanged();
}

// Decides which rows belong to the quality. "Stream" reuses the streaming encoders and needs only
// a container, "Lossless" needs neither, and "Small" and "HQ" show both encoders and container.
// The encoder and replay checks follow, since both depend on the quality.
void RIRBasicSettings::SimpleRecordingQualityChanged()
{
    Ui_SettingOutputSimplePage *f = simpleOutputPageUi.get();
    const QString quality = CurrentData(f->simpleOutRecQuality);
    const bool encoderRows = quality != QLatin1String("Stream") && quality != QLatin1String("Lossless");
    const bool containerRows = quality != QLatin1String("Lossless");
    for (QWidget *widget :
         {static_cast<QWidget *>(f->simpleOutRecEncoderLabel), static_cast<QWidget *>(f->simpleOutRecEncoder),
          static_cast<QWidget *>(f->simpleOutRecAEncoderLabel), static_cast<QWidget *>(f->simpleOutRecAEncoder)})
        widget->setVisible(encoderRows);
    f->simpleOutRecFormatLabel->setVisible(containerRows);
    f->simpleOutRecFormat->setVisible(containerRows);
    UpdateMultitrackVideo();
    SimpleRecordingEncoderChanged();
    SimpleReplayBufferChanged();
}

// Works out the warnings and allowed entries for the recording setup as a whole. It is called for
// a change of quality, container, encoder or bitrate, and starts from a cleared state, so it does
// not matter which of them changed.
void RIRBasicSettings::SimpleRecordingEncoderChanged()
{
    Ui_SettingOutputSimplePage *f = simpleOutputPageUi.get();
    const QString quality = CurrentData(f->simpleOutRecQuality);
    const QString format = CurrentData(f->simpleOutRecFormat);
    // Warnings from the former choice go first; one whose cause has gone would otherwise stay on
    // the page.
    for (QWidget *widget :
         {static_cast<QWidget *>(f->simpleOutRecQuality), static_cast<QWidget *>(f->simpleOutRecEncoder),
          static_cast<QWidget *>(f->simpleOutputVBitrate), static_cast<QWidget *>(f->simpleOutputABitrate),
          static_cast<QWidget *>(f->simpleOutRecFormat)})
        clearAlertMessage(Warning, widget, false);

    const QString tooltip = QTStr(("Basic.Settings.Output.Format.TT." + format).toUtf8().constData());
    // A text that still starts with the key's prefix means no translation was found, and the
    // tooltip is then left empty instead of showing the raw key.
    f->simpleOutRecFormat->setToolTip(tooltip.startsWith(QLatin1String("Basic.Settings.Output")) ? QString() : tooltip);
    if (quality == QLatin1String("Lossless")) {
        updateAlertMessage(Warning, f->simpleOutRecQuality, QTStr("Basic.Settings.Output.Simple.Warn.Lossless"));
        updateAlertMessage(Warning, f->simpleOutRecEncoder, QTStr("Basic.Settings.Output.Simple.Warn.Encoder"));
    } else if (quality == QLatin1String("Stream")) {
        // With "Stream" the recording takes the codecs of the stream, so it is the container that
        // has to give way: one that cannot hold both the video and the audio codec is greyed out.
        const QByteArray videoCodec = SimpleEncoderCodec(CurrentData(f->simpleOutStrEncoder)).toUtf8();
        const QByteArray audioCodec = CurrentData(f->simpleOutStrAEncoder).toUtf8();
        // A change of container is connected to this same method, so clearing the selection with
        // signals on would enter it again halfway through.
        const bool blocked = f->simpleOutRecFormat->blockSignals(true);
        bool lost = false;
        for (int i = 0; i < f->simpleOutRecFormat->count(); ++i) {
            const QByteArray container = f->simpleOutRecFormat->itemData(i).toString().toUtf8();
            const bool supported =
                ContainerSupportsCodec(container, videoCodec) && ContainerSupportsCodec(container, audioCodec);
            setItemEnabled(f->simpleOutRecFormat, i, supported);
            if (!supported && i == f->simpleOutRecFormat->currentIndex())
                lost = true;
        }
        if (lost)
            f->simpleOutRecFormat->setCurrentIndex(-1);
        f->simpleOutRecFormat->blockSignals(blocked);
        updateAlertMessage(Warning, f->simpleOutRecEncoder, QTStr("Basic.Settings.Output.Simple.Warn.CannotPause"));
    } else {
        const QString recEncoder = CurrentData(f->simpleOutRecEncoder);
        // Warns when stream and recording would both encode in software, as with "x264" for the
        // stream and "x264_lowcpu" for the recording.
        if (CurrentData(f->simpleOutStrEncoder) == QLatin1String("x264") &&
            (recEncoder == QLatin1String("x264") || recEncoder == QLatin1String("x264_lowcpu")))
            updateAlertMessage(Warning, f->simpleOutRecEncoder, QTStr("Basic.Settings.Output.Simple.Warn.Encoder"));
        // Here the container is fixed and the encoders have to fit it. The signals are blocked
        // because a cleared encoder would otherwise call this method again.
        const bool videoBlocked = f->simpleOutRecEncoder->blockSignals(true);
        const bool audioBlocked = f->simpleOutRecAEncoder->blockSignals(true);
        DisableIncompatibleSimpleCodecs(f->simpleOutRecEncoder, format);
        DisableIncompatibleSimpleCodecs(f->simpleOutRecAEncoder, format);
        f->simpleOutRecEncoder->blockSignals(videoBlocked);
        f->simpleOutRecAEncoder->blockSignals(audioBlocked);
        // No selected row means that an encoder was just cleared or that none was stored, so the
        // recording is not fully set up yet.
        if (f->simpleOutRecEncoder->currentIndex() < 0 || f->simpleOutRecAEncoder->currentIndex() < 0)
            updateAlertMessage(Warning, f->simpleOutRecEncoder, QTStr("OutputWarnings.CodecIncompatible"));
    }
    // Only the plain "mp4" and "mov" containers count. The hybrid and fragmented ones have their
    // own ids and do not get this warning.
    const bool mp4 =
        quality != QLatin1String("Lossless") && (format == QLatin1String("mp4") || format == QLatin1String("mov"));
    if (mp4)
        updateAlertMessage(Warning, f->simpleOutRecFormat, QTStr("OutputWarnings.MP4Recording"));
    // Called with false too, so the text goes back when another container is chosen.
    setAutoRemuxText(mp4);

    // Picks the track page: "Stream" and the FLV container use simpleFlvTracks, the rest use
    // simpleRecTracks. "Lossless" ignores the container, whose row is hidden then.
    if (quality == QLatin1String("Stream"))
        f->simpleRecTrackWidget->setCurrentWidget(f->simpleFlvTracks);
    else if (quality == QLatin1String("Lossless"))
        f->simpleRecTrackWidget->setCurrentWidget(f->simpleRecTracks);
    else
        f->simpleRecTrackWidget->setCurrentWidget(format == QLatin1String("flv") ? f->simpleFlvTracks
                                                                                 : f->simpleRecTracks);
    updateAlertMessage();
}

// Asks before "Lossless" is accepted and goes back to the former quality on No.
// previousRecQualityIndex holds the last accepted row and is updated for the other qualities and
// during loading without a question.
void RIRBasicSettings::SimpleRecordingQualityLosslessWarning(int index)
{
    Ui_SettingOutputSimplePage *f = simpleOutputPageUi.get();
    // Also ends the way back after a refusal. From "HQ" (2) to "Lossless" (3), answering No leaves
    // the member at 2, and the restored index 2 then equals it, so no second question appears.
    if (index == -1 || index == previousRecQualityIndex)
        return;
    if (loading || f->simpleOutRecQuality->itemData(index).toString() != QLatin1String("Lossless")) {
        previousRecQualityIndex = index;
        return;
    }
    const QMessageBox::StandardButton answer =
        RIRMessageBox::question(this, QTStr("Basic.Settings.Output.Simple.Warn.Lossless.Title"),
                                QTStr("Basic.Settings.Output.Simple.Warn.Lossless") + QStringLiteral("\n\n") +
                                    QTStr("Basic.Settings.Output.Simple.Warn.Lossless.Msg"));
    if (answer == QMessageBox::No) {
        const int previous = previousRecQualityIndex;
        QComboBox *combo = f->simpleOutRecQuality;
        // The way back is posted instead of done at once, because the combo box is still reporting
        // the change to "Lossless" and other handlers may not have run yet.
        vex_async_call(combo, [combo, previous] { combo->setCurrentIndex(previous); });
    } else {
        previousRecQualityIndex = index;
    }
}

// Rebuilds the preset list for the streaming encoder and selects the preset stored for its family.
// If that preset is not listed, the family's fallback is taken: "balanced", "default" for NVENC or
// "veryfast" for x264.
void RIRBasicSettings::SimpleStreamingEncoderChanged()
{
    Ui_SettingOutputSimplePage *f = simpleOutputPageUi.get();
    SimpleStreamEncoderCheckWarnings();
    const QString encoder = CurrentData(f->simpleOutStrEncoder);
    // Shown again first, since the Apple branch below hides these rows and another encoder needs
    // them back.
    f->simpleOutAdvanced->show();
    f->simpleOutPresetLabel->show();
    f->simpleOutPreset->show();
    // Not blocked: an encoder switch changes the preset, which the page then saves.
    f->simpleOutPreset->clear();
    QString preferred;
    QString fallback = QStringLiteral("balanced");
    auto add = [f](const QString &textValue, const QString &data) { f->simpleOutPreset->addItem(textValue, data); };
    if (encoder == QLatin1String("qsv") || encoder == QLatin1String("qsv_av1")) {
        for (const char *preset : {"speed", "balanced", "quality"})
            add(QString::fromLatin1(preset), QString::fromLatin1(preset));
        preferred = storedQsvPreset;
    } else if (encoder == QLatin1String("nvenc") || encoder == QLatin1String("nvenc_hevc") ||
               encoder == QLatin1String("nvenc_av1")) {
        const char *id = get_simple_output_encoder(encoder.toUtf8().constData());
        // The preset property has another name in encoders whose id starts with "ffmpeg_", so the
        // name follows from the id that the choice leads to.
        const char *propertyName = QByteArray(id).startsWith("ffmpeg_") ? "preset2" : "preset";
        // NVENC presets come from the encoder itself. If it gives no properties the list stays
        // empty and no preset is selected.
        if (rir_properties_t *props = rir_get_encoder_properties(id)) {
            if (rir_property_t *list = rir_properties_get(props, propertyName)) {
                for (size_t i = 0; i < rir_property_list_item_count(list); ++i)
                    add(QString::fromUtf8(rir_property_list_item_name(list, i)),
                        QString::fromUtf8(rir_property_list_item_string(list, i)));
            }
            rir_properties_destroy(props);
        }
        preferred = storedNvencPreset;
        fallback = QStringLiteral("default");
    } else if (encoder == QLatin1String("amd") || encoder == QLatin1String("amd_hevc")) {
        add(QStringLiteral("Speed"), QStringLiteral("speed"));
        add(QStringLiteral("Balanced"), QStringLiteral("balanced"));
        add(QStringLiteral("Quality"), QStringLiteral("quality"));
        preferred = storedAmdPreset;
    } else if (encoder == QLatin1String("apple_h264") || encoder == QLatin1String("apple_hevc")) {
        // Apple encoders have no presets here, so the advanced switch is turned off before it is
        // hidden. The fallback is emptied as well, which leaves the preset without a selection.
        f->simpleOutAdvanced->setChecked(false);
        f->simpleOutAdvanced->hide();
        f->simpleOutPreset->hide();
        f->simpleOutPresetLabel->hide();
        fallback.clear();
    } else if (encoder == QLatin1String("amd_av1")) {
        add(QStringLiteral("Speed"), QStringLiteral("speed"));
        add(QStringLiteral("Balanced"), QStringLiteral("balanced"));
        add(QStringLiteral("Quality"), QStringLiteral("quality"));
        // This extra preset is why AV1 has a branch and a stored value of its own, apart from the
        // other AMD encoders.
        add(QStringLiteral("High Quality"), QStringLiteral("highQuality"));
        preferred = storedAmdAv1Preset;
    } else {
        const std::pair<const char *, const char *> presets[] = {
            {"ultrafast", "Basic.Settings.Output.EncoderPreset.ultrafast"},
            {"superfast", nullptr},
            {"veryfast", "Basic.Settings.Output.EncoderPreset.veryfast"},
            {"faster", nullptr},
            {"fast", "Basic.Settings.Output.EncoderPreset.fast"}};
        bool listed = false;
        for (const auto &[preset, key] : presets) {
            const QString name = QString::fromLatin1(preset);
            add(key ? QTStr(key).arg(name) : name, name);
            listed = listed || name == storedX264Preset;
        }
        // A stored preset outside the five offered is added as a greyed row, so it is kept instead
        // of replaced. With "medium" stored, it becomes the sixth row at index 5 and is the one
        // selected below.
        if (!listed) {
            add(storedX264Preset, storedX264Preset);
            setItemEnabled(f->simpleOutPreset, f->simpleOutPreset->count() - 1, false);
        }
        preferred = storedX264Preset;
        fallback = QStringLiteral("veryfast");
    }
    // An empty stored x264 preset has its own (disabled) entry, so it is looked up like any other.
    int index = f->simpleOutPreset->findData(preferred);
    // An empty fallback means there is nothing to choose, so the index stays -1.
    if (index < 0 && !fallback.isEmpty())
        index = f->simpleOutPreset->findData(fallback);
    f->simpleOutPreset->setCurrentIndex(index);
}

// Changes the bitrate list to that of the new codec. The limit has to be applied again, because
// filling the list brings back the rates above 320. It uses the layout being edited, whereas
// loading uses outputChannelLayout().
void RIRBasicSettings::SimpleStreamAudioEncoderChanged()
{
    Ui_SettingOutputSimplePage *f = simpleOutputPageUi.get();
    PopulateSimpleBitrates(f->simpleOutputABitrate, CurrentData(f->simpleOutStrAEncoder) == QLatin1String("opus"));
    if (!IsSurroundLayout(editedChannelLayout()))
        RestrictResetBitrates({f->simpleOutputABitrate}, 320);
}

// The warning depends on the codec and not on the id, so the NVENC and AMD HEVC entries are both
// covered.
void RIRBasicSettings::SimpleStreamEncoderCheckWarnings()
{
    Ui_SettingOutputSimplePage *f = simpleOutputPageUi.get();
    clearAlertMessage(Warning, f->simpleOutStrEncoder, false);
    if (SimpleEncoderCodec(CurrentData(f->simpleOutStrEncoder)) == QLatin1String("hevc"))
        updateAlertMessage(Warning, f->simpleOutStrEncoder, QTStr("Hevc.tip.kasto"));
    updateAlertMessage();
}

// Updates the memory estimate and the size limit. With "Stream" quality the bitrates are known, so
// the need can be computed from them and the length, and the size field is hidden. For other
// qualities no estimate is given and the user sets a maximum size instead.
void RIRBasicSettings::SimpleReplayBufferChanged()
{
    Ui_SettingOutputSimplePage *f = simpleOutputPageUi.get();
    const bool streamQuality = CurrentData(f->simpleOutRecQuality) == QLatin1String("Stream");
    f->simpleRBMegsMax->setVisible(!streamQuality);
    f->simpleRBMegsMaxLabel->setVisible(!streamQuality);
    const int64_t limit = ReplayMemoryLimitMB();
    const int64_t estimate = ReplayMemoryEstimateMB(
        f->simpleOutputVBitrate->value(), f->simpleOutputABitrate->currentText().toInt(), f->simpleRBSecMax->value());
    // Resets the name that marks a warning; without this the label would keep its warning look
    // once the estimate fits again.
    f->simpleRBEstimate->setObjectName(QString());
    if (streamQuality) {
        // An estimate exactly equal to the limit still counts as fitting.
        if (estimate > limit) {
            f->simpleRBEstimate->setText(QTStr("Basic.Settings.Output.ReplayBuffer.EstimateTooLarge")
                                             .arg(QString::number(estimate), QString::number(limit)));
            f->simpleRBEstimate->setObjectName(QStringLiteral("warningLabel"));
        } else {
            f->simpleRBEstimate->setText(
                QTStr("Basic.Settings.Output.ReplayBuffer.Estimate").arg(QString::number(estimate)));
        }
    } else {
        f->simpleRBEstimate->setText(QTStr("Basic.Settings.Output.ReplayBuffer.EstimateUnknown"));
        // The spin box takes an int, so a 64-bit limit is cut to INT32_MAX before the conversion.
        // Qt also lowers the current value if it is above the new maximum.
        f->simpleRBMegsMax->setMaximum(int(std::min<int64_t>(limit, INT32_MAX)));
    }
    // Qt does not apply style rules again when an object name changes, so the label is repolished
    // by hand.
    Repolish(f->simpleRBEstimate);
    UpdateSimpleReplayBufferCheckboxes();
}

// The replay group is open unless the quality is "Lossless", the replay buffer is running or video
// is active. The boxes on the general page follow the group's checked state, even while the group
// itself is locked.
void RIRBasicSettings::UpdateSimpleReplayBufferCheckboxes()
{
    Ui_SettingOutputSimplePage *f = simpleOutputPageUi.get();
    const bool lossless = CurrentData(f->simpleOutRecQuality) == QLatin1String("Lossless");
    // While outputs run the group stays locked as the page's load left it.
    f->simpleReplayBuf->setEnabled(!lossless && !rir_frontend_replay_buffer_active() && !rir_video_active());
    enableGeneralReplayBoxes(f->simpleReplayBuf->isChecked());
}

// The general page may not have been built yet, and then there is nothing to update. The second
// box also needs the first to be checked, because it refines that choice.
void RIRBasicSettings::enableGeneralReplayBoxes(bool replay)
{
    Ui_SettingGeneralPage *page = generalPageUi.get();
    if (!page)
        return;
    page->replayWhileStreaming->setEnabled(replay);
    page->keepReplayStreamStops->setEnabled(replay && page->replayWhileStreaming->isChecked());
}

// Finds out whether the replay buffer is on, starting with the most current source: the widgets of
// the open output page, which may hold unsaved edits, and otherwise the profile.
void RIRBasicSettings::UpdateGeneralReplayBufferCheckboxes()
{
    if (!generalPageUi)
        return;
    bool replay = false;
    if (outputPageUi) {
        const int mode = outputPageUi->outputMode->currentIndex();
        // If the advanced replay page has not been built, its value is read from the profile. In
        // simple mode a page that has not been built counts as off, and so does a mode other than
        // 0 or 1.
        if (mode == 1)
            replay = advReplayPageUi ? advReplayPageUi->advReplayBuf->isChecked()
                                     : main && config_get_bool(main->ProfileConfig(), "AdvOut", "RecRB");
        else if (mode == 0)
            replay = simpleOutputPageUi && simpleOutputPageUi->simpleReplayBuf->isChecked();
    } else if (main) {
        config_t *config = main->ProfileConfig();
        const char *stored = config_get_string(config, "Output", "Mode");
        // A missing mode, or one other than exactly "Simple", reads the advanced section.
        const bool simple = stored && QByteArray(stored) == "Simple";
        replay = config_get_bool(config, simple ? "SimpleOutput" : "AdvOut", "RecRB");
    }
    enableGeneralReplayBoxes(replay);
}

// Starts from the folder in the field. An empty result leaves the path alone; a chosen folder goes
// in through setText, whose change signal reports the edit like typed text.
void RIRBasicSettings::on_simpleOutputBrowse_clicked()
{
    Ui_SettingOutputSimplePage *f = simpleOutputPageUi.get();
    const QString folder =
        SelectDirectory(this, QTStr("Basic.Settings.Output.SelectDirectory"), f->simpleOutputPath->text());
    if (!folder.isEmpty())
        f->simpleOutputPath->setText(folder);
}
