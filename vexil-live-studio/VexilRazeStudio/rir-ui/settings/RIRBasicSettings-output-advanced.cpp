// The advanced output mode's four tabs: the stream encoders with their
// settings form, the standard recording with its containers, tracks and
// warnings, the six audio tracks and the replay buffer with its estimate.
#include "ISettingsHost.h"
#include "RIRBasicSettings-output-helpers.h"
#include "RIRBasicSettings.h"
#include <main-window-text.h>
#include "settings-log.h"
#include "ui_RIRBasicSettings.h"
#include "ui_SettingOutputAudioPage.h"
#include "ui_SettingOutputPage.h"
#include "ui_SettingOutputRecordPage.h"
#include "ui_SettingOutputReplayPage.h"
#include "ui_SettingOutputStreamPage.h"

#include <ffmpeg-utils.h>
#include <file-naming.h>
#include <profile-config.h>
#include <properties-view.hpp>
#include <qt-wrappers.h>
#include <stream-service-host.h>

#include <vex-ui-geometry.h>

#include <rir-frontend-api.h>
#include <rir/config-file.h>
#include <rir/rir-data.h>
#include <rir/rir-encoder.h>
#include <rir/rir-output.h>
#include <rir/rir-service.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>
#include <rir/rir.hpp>

#include <QFormLayout>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>

#include <algorithm>
#include <utility>

using namespace vex::settings;

namespace {

// Builds the tabs of the advanced output mode on demand, fills them from the profile's AdvOut
// section and keeps dependent rows in step. An init method returns at once if its form exists;
// otherwise it raises the loading flag, creates the form, connects and fills it, then restores or
// clears the flag. While the flag is up the encoder handlers leave the settings views to the
// loaders. The stream and the recording have a settings view each, and the replay estimate reads
// bitrate and rate control from them. Since another tab may not be built yet, code that needs its
// values takes them from the profile instead.
const std::pair<const char *, int> kRescaleFilters[] = {{"Basic.Settings.Output.Adv.Rescale.Disabled", 0},
                                                        {"Basic.Settings.Video.DownscaleFilter.Bilinear", 3},
                                                        {"Basic.Settings.Video.DownscaleFilter.Area", 5},
                                                        {"Basic.Settings.Video.DownscaleFilter.Bicubic", 2},
                                                        {"Basic.Settings.Video.DownscaleFilter.Lanczos", 4}};

QString configText(config_t *config, const char *section, const char *key)
{
    const char *value = config_get_string(config, section, key);
    return QString::fromUtf8(value ? value : "");
}

// An encoder without a display name is shown by its id, and a deprecated one gets a suffix, so an
// old stored choice can be recognised in the list.
QString encoderName(const char *id)
{
    const char *name = rir_encoder_get_display_name(id);
    QString text = QString::fromUtf8(name ? name : id);
    if (rir_get_encoder_caps(id) & RIR_ENCODER_CAP_DEPRECATED)
        text += QStringLiteral(" (") + QTStr("Deprecated") + QStringLiteral(")");
    return text;
}

// Moves whole rows, so an entry's id travels with its text. Entries that must stay on top have to
// be inserted after the sort.
void sortByText(QComboBox *combo)
{
    combo->model()->sort(0);
}

// Replaces an HEVC or AV1 encoder by the H.264 encoder of the same hardware family:
// "jim_av1_nvenc" becomes "rir_nvenc_h264_tex". An id not listed here ends at the software encoder
// rir_x264.
QString fallbackStreamEncoder(const QString &id)
{
    if (id == QLatin1String("rir_nvenc_hevc_tex") || id == QLatin1String("rir_nvenc_av1_tex") ||
        id == QLatin1String("jim_hevc_nvenc") || id == QLatin1String("jim_av1_nvenc"))
        return QStringLiteral("rir_nvenc_h264_tex");
    if (id == QLatin1String("h265_texture_amf") || id == QLatin1String("av1_texture_amf"))
        return QStringLiteral("h264_texture_amf");
    if (id == QLatin1String("com.apple.videotoolbox.videoencoder.ave.hevc"))
        return QStringLiteral("com.apple.videotoolbox.videoencoder.ave.avc");
    if (id == QLatin1String("rir_qsv11_av1"))
        return QStringLiteral("rir_qsv11");
    return QStringLiteral("rir_x264");
}

// The form row of the recording's rescale pair, right under the track row.
constexpr int kRecRescaleRow = 7;

// Takes the row that holds widget out of form; the widgets stay with their parent.
void takeFormRow(QFormLayout *form, QWidget *widget)
{
    int row = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(widget, &row, &role);
    // A widget that is not in the form leaves row at -1, so taking the same row out twice does
    // nothing the second time.
    if (row < 0)
        return;
    // takeRow hands the layout items over to the caller, so they are deleted here. Deleting an
    // item does not delete its widget, which can be put into a row again later.
    const QFormLayout::TakeRowResult taken = form->takeRow(row);
    delete taken.labelItem;
    delete taken.fieldItem;
}

bool returnFirstId(void *param, const char *id)
{
    *static_cast<const char **>(param) = id;
    // Returning false stops the enumeration, so param keeps the first id reported. If nothing is
    // reported, the caller's null stays in place.
    return false;
}

void addRescaleFilters(QComboBox *combo, QComboBox *resolution)
{
    // The number stored as entry data is what the profile holds, and it differs from the entry's
    // position. Loading must therefore look it up with findData rather than use it as an index.
    for (const auto &[key, type] : kRescaleFilters)
        combo->addItem(QTStr(key), type);
    // The data 0 belongs to the disabled entry and greys the size box. The size box is also the
    // connection's context, so the connection ends with it.
    QObject::connect(combo, &QComboBox::currentIndexChanged, resolution,
                     [combo, resolution] { resolution->setEnabled(combo->currentData().toInt() != 0); });
}

} // namespace

// Entries the container cannot hold are disabled rather than removed, so their ids can still be
// found and they come back with another container. The "none" entry is judged by the stream
// encoder it stands for. Texts are rebuilt from the encoder's name on each run, so the
// incompatible suffix does not pile up.
void DisableIncompatibleCodecs(QComboBox *combo, const QString &format, const QString &formatName,
                               const QString &streamEncoderId)
{
    // A combo box with another kind of model gives null here; the texts are still updated then,
    // but no entry is disabled.
    auto *model = qobject_cast<QStandardItemModel *>(combo->model());
    bool currentLost = false;
    for (int i = 0; i < combo->count(); ++i) {
        const QString data = combo->itemData(i).toString();
        const bool useStream = data == QLatin1String("none");
        const QString id = useStream ? streamEncoderId : data;
        // Happens for the use-stream entry when no stream encoder is known: there is nothing to
        // judge, so the entry stays as it is.
        if (id.isEmpty())
            continue;
        const QByteArray encoder = id.toUtf8();
        QString text = useStream ? QTStr("Basic.Settings.Output.Adv.Recording.UseStreamEncoder")
                                 : QString::fromUtf8(rir_encoder_get_display_name(encoder.constData())
                                                         ? rir_encoder_get_display_name(encoder.constData())
                                                         : encoder.constData());
        if (rir_get_encoder_caps(encoder.constData()) & RIR_ENCODER_CAP_DEPRECATED)
            text += QStringLiteral(" (") + QTStr("Deprecated") + QStringLiteral(")");
        // The container's own codec table is asked first. Just a codec that is not built in gets a
        // second chance through FFmpeg's compatibility check.
        const char *codec = rir_get_encoder_codec(encoder.constData());
        const QByteArray codecName = codec ? codec : "";
        // An encoder librir does not know (a plug-in gone) is left selectable.
        const bool compatible = !codec || ContainerSupportsCodec(format.toUtf8(), codecName) ||
                                (!IsBuiltinCodec(codec) &&
                                 FFCodecAndFormatCompatible(codec, GetFormatExt(format.toUtf8().constData()).c_str()));
        if (QStandardItem *item = model ? model->item(i) : nullptr)
            item->setFlags(compatible ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags);
        if (!compatible) {
            text += QStringLiteral(" ") + QTStr("CodecCompat.Incompatible").arg(formatName);
            if (i == combo->currentIndex())
                currentLost = true;
        }
        combo->setItemText(i, text);
    }
    // The selection is dropped after the loop, so handlers of the index change see a finished
    // list. Index -1 shows the placeholder, and AdvOutRecCheckWarnings reports it as an
    // incompatible codec.
    if (currentLost)
        combo->setCurrentIndex(-1);
}

// The two last arguments are opposites, so one call refreshes either the streaming or the
// recording size list. Without a stored canvas size, or with a zero side, the lists stay as they
// are.
void RIRBasicSettings::resetRescaleSizes(bool recording)
{
    config_t *config = main ? main->ProfileConfig() : nullptr;
    const auto cx = uint32_t(config ? config_get_uint(config, "Video", "BaseCX") : 0);
    const auto cy = uint32_t(config ? config_get_uint(config, "Video", "BaseCY") : 0);
    if (cx && cy)
        ResetDownscales(cx, cy, false, !recording, recording);
}

// ---- Streaming tab

void RIRBasicSettings::initOutputStreamPage()
{
    if (advStreamPageUi)
        return;
    // The tab can be built in the middle of a larger load, so the earlier value is kept and put
    // back at the end instead of clearing the flag.
    const bool wasLoading = loading;
    loading = true;
    advStreamPageUi = std::make_unique<Ui_SettingOutputStreamPage>();
    Ui_SettingOutputStreamPage *f = advStreamPageUi.get();
    f->setupUi(outputPageUi->advOutputStreamTab);
    connect(f->advOutEncoder, &QComboBox::currentIndexChanged, this,
            &RIRBasicSettings::on_advOutEncoder_currentIndexChanged);
    HookWidget(f->advOutEncoder, &QComboBox::currentIndexChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->advOutAEncoder, &QComboBox::currentIndexChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->advOutRescaleFilter, &QComboBox::currentIndexChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->advOutRescale, &QComboBox::editTextChanged, &RIRBasicSettings::OutputsChanged);
    for (VEXRadioButton *button : {f->advOutTrack1, f->advOutTrack2, f->advOutTrack3, f->advOutTrack4, f->advOutTrack5,
                                   f->advOutTrack6, f->advOutTrack1_2, f->advOutTrack2_2, f->advOutTrack3_2,
                                   f->advOutTrack4_2, f->advOutTrack5_2, f->advOutTrack6_2})
        HookWidget(button, &VEXRadioButton::toggled, &RIRBasicSettings::OutputsChanged);
    for (VEXCheckBox *box : {f->advOutMultiTrack1, f->advOutMultiTrack2, f->advOutMultiTrack3, f->advOutMultiTrack4,
                             f->advOutMultiTrack5, f->advOutMultiTrack6})
        HookWidget(box, &VEXCheckBox::toggled, &RIRBasicSettings::OutputsChanged);
    addRescaleFilters(f->advOutRescaleFilter, f->advOutRescale);
    // The Video page's downscales of the stored canvas.
    resetRescaleSizes(false);

    // The lists must be filled before the stored choices are looked up in them. The boxes are
    // still empty on this first pass, so ResetStreamEncoders finds no earlier choice to restore.
    ResetStreamEncoders();
    LoadAdvOutputStreamingSettings();
    LoadAdvOutputStreamingEncoderProperties();
    // A stored audio encoder that the list lacks, perhaps because the service does not take its
    // codec, gives way to the first entry.
    if (main && !SetComboByValue(f->advOutAEncoder, config_get_string(main->ProfileConfig(), "AdvOut", "AudioEncoder")))
        f->advOutAEncoder->setCurrentIndex(0);
    // Stream encoder and track rows in this container cannot change while video is running.
    if (rir_video_active())
        f->advOutTopContainer->setEnabled(false);
    const VEXRadioButton *const buttons[] = {f->advOutTrack1,   f->advOutTrack2,   f->advOutTrack3,
                                             f->advOutTrack4,   f->advOutTrack5,   f->advOutTrack6,
                                             f->advOutTrack1_2, f->advOutTrack2_2, f->advOutTrack3_2,
                                             f->advOutTrack4_2, f->advOutTrack5_2, f->advOutTrack6_2};
    // The twelve buttons are two rows of the same six tracks. Index 7 gives 7 % 6 + 1 = 2, so the
    // second button of the lower row is also named as track 2.
    for (int i = 0; i < 12; ++i)
        const_cast<VEXRadioButton *>(buttons[i])
            ->setAccessibleName(
                QTStr(QByteArray("Basic.Settings.Output.Adv.Audio.Track" + QByteArray::number(i % 6 + 1))));
    f->advOutAEncoder->setPlaceholderText(QTStr("CodecCompat.CodecPlaceholder"));
    // Shared with the recording tab: whichever tab is built first creates it. It accepts width and
    // height of one to five digits, such as 1280x720.
    if (!rescaleValidator)
        rescaleValidator =
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{1,5}x\\d{1,5}")), this);
    f->advOutRescale->lineEdit()->setValidator(rescaleValidator);
    // Connected after the fill, so loading the stored encoder does not rebuild the bitrate lists.
    connect(f->advOutAEncoder, &QComboBox::currentIndexChanged, this, &RIRBasicSettings::AdvAudioEncodersChanged);
    // The recording's use-stream-encoder entries stand for these two: their
    // fit with the recording's container follows a new stream encoder.
    connect(f->advOutEncoder, &QComboBox::currentIndexChanged, this, &RIRBasicSettings::AdvOutRecCheckCodecs);
    connect(f->advOutAEncoder, &QComboBox::currentIndexChanged, this, &RIRBasicSettings::AdvOutRecCheckCodecs);

    // The widgets for the vertical output show just with dual output on. The label then moves to
    // the top because it stands beside two rows of tracks instead of one.
    const bool dual = vex_is_dual_output_on();
    for (QWidget *widget : {static_cast<QWidget *>(f->label_23), static_cast<QWidget *>(f->label_25),
                            static_cast<QWidget *>(f->label_27), static_cast<QWidget *>(f->advStreamTrackWidgetV)})
        widget->setVisible(dual);
    f->advStreamTrackWidgetLabel->setAlignment(Qt::AlignLeft | (dual ? Qt::AlignTop : Qt::AlignVCenter));
    f->verticalLayout_33->setContentsMargins(0, 0, 0, dual ? 7 : 0);
    alignLabels(ui->outputPage);
    vex_scroll_area_clips_to_bounds(f->scrollArea_3, true);
    loading = wasLoading;
    UpdateVodTrackSetting();
}

// Can run again on a filled tab: it remembers both choices, rebuilds the lists for the current
// service and protocol, and then restores the choices or picks substitutes.
void RIRBasicSettings::ResetStreamEncoders()
{
    Ui_SettingOutputStreamPage *f = advStreamPageUi.get();
    if (!f)
        return;
    const QString lastVideo = CurrentData(f->advOutEncoder);
    const QString lastAudio = CurrentData(f->advOutAEncoder);

    QStringList audioCodecs;
    rir_service_t *service = SpawnTempService();
    const char **codecs = service ? rir_service_get_supported_audio_codecs(service) : nullptr;
    // A service that names no codecs, or the custom service, leaves the choice to the protocol's output.
    if (codecs && *codecs && !IsCustomService()) {
        for (; *codecs; ++codecs)
            audioCodecs << QString::fromUtf8(*codecs);
    } else {
        // The protocol's first output type supplies the codec list. If the protocol has none, the
        // first registered output is used, and "rtmp_output" if that fails as well.
        const char *output = nullptr;
        rir_enum_output_types_with_protocol(protocol.toUtf8().constData(), &output, returnFirstId);
        if (!output) {
            SETTINGS_LOG_OUTPUT_ERROR("output is null, protocol is %s", qUtf8Printable(protocol));
            if (!rir_enum_output_types(0, &output) || !output) {
                SETTINGS_LOG_OUTPUT_ERROR("output 0 is still null");
                output = "rtmp_output";
            }
        }
        const char *list = rir_get_output_supported_audio_codecs(output);
        // The codecs come as one text separated by semicolons: "aac;opus" becomes two entries. A
        // null list becomes empty, which the loop below treats as no restriction.
        audioCodecs = QString::fromUtf8(list ? list : "").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    if (service)
        rir_service_release(service);

    // Clearing and refilling would otherwise send index changes for passing states and build
    // settings views for encoders nobody chose. Signals come back before the final selection, so
    // its handler does run.
    const bool videoBlocked = f->advOutEncoder->blockSignals(true);
    const bool audioBlocked = f->advOutAEncoder->blockSignals(true);
    f->advOutEncoder->clear();
    f->advOutAEncoder->clear();
    const char *id = nullptr;
    for (size_t i = 0; rir_enum_encoder_types(i, &id); ++i) {
        const rir_encoder_type kind = rir_get_encoder_type(id);
        if (kind == RIR_ENCODER_VIDEO) {
            // Deprecated and internal encoders are not offered for a new choice. One that is
            // already stored is added back by LoadAdvOutputStreamingEncoderProperties.
            if (rir_get_encoder_caps(id) & (RIR_ENCODER_CAP_DEPRECATED | RIR_ENCODER_CAP_INTERNAL))
                continue;
            f->advOutEncoder->addItem(encoderName(id), QString::fromUtf8(id));
        } else if (kind == RIR_ENCODER_AUDIO) {
            const char *codec = rir_get_encoder_codec(id);
            if (audioCodecs.isEmpty() || audioCodecs.contains(QString::fromUtf8(codec ? codec : "")))
                f->advOutAEncoder->addItem(encoderName(id), QString::fromUtf8(id));
        }
    }
    sortByText(f->advOutEncoder);
    sortByText(f->advOutAEncoder);

    if (!lastVideo.isEmpty()) {
        QString wanted = lastVideo;
        if (f->advOutEncoder->findData(wanted) < 0) {
            wanted = fallbackStreamEncoder(wanted);
            // The selection no longer matches what the user chose, so the box is marked as changed
            // and an edit is reported.
            f->advOutEncoder->setProperty("changed", true);
            OutputsChanged();
        }
        f->advOutEncoder->blockSignals(videoBlocked);
        f->advOutEncoder->setCurrentIndex(f->advOutEncoder->findData(wanted));
    } else {
        // Without an earlier choice just the signal state is restored; the loader selects the
        // stored encoder afterwards.
        f->advOutEncoder->blockSignals(videoBlocked);
    }
    if (!lastAudio.isEmpty()) {
        QString wanted = lastAudio;
        if (f->advOutAEncoder->findData(wanted) < 0) {
            // The codec of the lost encoder steers the substitute. If "ffmpeg_aac" is no longer
            // listed, its codec is aac and the choice becomes "ffmpeg_opus". A lost encoder of
            // another codec turns into an AAC encoder, trying CoreAudio_AAC, then libfdk_aac, then
            // ffmpeg_aac.
            const char *codec = rir_get_encoder_codec(lastAudio.toUtf8().constData());
            if (codec && QByteArray(codec) == "aac")
                wanted = QStringLiteral("ffmpeg_opus");
            else if (EncoderAvailable("CoreAudio_AAC"))
                wanted = QStringLiteral("CoreAudio_AAC");
            else if (EncoderAvailable("libfdk_aac"))
                wanted = QStringLiteral("libfdk_aac");
            else
                wanted = QStringLiteral("ffmpeg_aac");
            f->advOutAEncoder->setProperty("changed", true);
            OutputsChanged();
        }
        f->advOutAEncoder->blockSignals(audioBlocked);
        f->advOutAEncoder->setCurrentIndex(f->advOutAEncoder->findData(wanted));
    } else {
        f->advOutAEncoder->blockSignals(audioBlocked);
    }
}

void RIRBasicSettings::LoadAdvOutputStreamingSettings()
{
    Ui_SettingOutputStreamPage *f = advStreamPageUi.get();
    if (!f || !main)
        return;
    config_t *config = main->ProfileConfig();
    const int64_t filter = config_get_int(config, "AdvOut", "RescaleFilter");
    // Set by hand because the rule connected in addRescaleFilters runs just on an index change,
    // and the stored filter may already be the selected one.
    f->advOutRescale->setEnabled(filter != 0);
    const QString rescale = configText(config, "AdvOut", "RescaleRes");
    // An empty stored size leaves the box with the text it already has.
    if (!rescale.isEmpty())
        f->advOutRescale->setCurrentText(rescale);
    const int filterIndex = f->advOutRescaleFilter->findData(int(filter));
    if (filterIndex >= 0)
        f->advOutRescaleFilter->setCurrentIndex(filterIndex);
    VEXRadioButton *const horizontal[] = {f->advOutTrack1, f->advOutTrack2, f->advOutTrack3,
                                          f->advOutTrack4, f->advOutTrack5, f->advOutTrack6};
    VEXRadioButton *const vertical[] = {f->advOutTrack1_2, f->advOutTrack2_2, f->advOutTrack3_2,
                                        f->advOutTrack4_2, f->advOutTrack5_2, f->advOutTrack6_2};
    // Tracks are stored from 1, so a TrackIndex of 3 ticks horizontal[2]. A value outside 1 to 6
    // ticks nothing and avoids reading past the array.
    const int64_t track = config_get_int(config, "AdvOut", "TrackIndex");
    if (track >= 1 && track <= 6)
        horizontal[track - 1]->setChecked(true);
    // Until the user has chosen a track for the vertical output, it follows the horizontal one.
    const int64_t trackV = config_has_user_value(config, "AdvOut", "TrackIndexV")
                               ? config_get_int(config, "AdvOut", "TrackIndexV")
                               : track;
    if (trackV >= 1 && trackV <= 6)
        vertical[trackV - 1]->setChecked(true);
    // Here the tracks are a bit mask: a value of 5 ticks tracks 1 and 3.
    const int64_t mixes = config_get_int(config, "AdvOut", "StreamMultiTrackAudioMixes");
    VEXCheckBox *const multi[] = {f->advOutMultiTrack1, f->advOutMultiTrack2, f->advOutMultiTrack3,
                                  f->advOutMultiTrack4, f->advOutMultiTrack5, f->advOutMultiTrack6};
    for (int i = 0; i < 6; ++i)
        multi[i]->setChecked(mixes & (int64_t(1) << i));
    // A host that allows several tracks gets the tick boxes; without a host, or with one that does
    // not, the single-choice buttons show.
    IStreamServiceHost *host = vex_stream_service_host();
    f->advStreamTrackWidget->setCurrentWidget(host && host->allowsMultiTrack() ? f->streamMultiTracks
                                                                               : f->streamSingleTracks);
}

// Starts from the encoder's defaults and lays the stored file over them, so a key the file lacks
// keeps its default. A null fileName gives plain defaults, which is right for an encoder the file
// was not written for. The caller has to place the returned view in a layout.
RIRPropertiesView *RIRBasicSettings::CreateEncoderPropertyView(const char *encoderId, const char *fileName,
                                                               bool changed, bool isStreamEncoder)
{
    RIRDataAutoRelease settings = rir_encoder_defaults(encoderId);
    // An encoder without defaults, such as one that is not registered, still gets an empty
    // settings object, so the code below always has data to work on.
    if (!settings)
        settings = rir_data_create();
    char path[512];
    if (fileName && main && main->GetProfilePath(path, sizeof(path), fileName) > 0) {
        if (rir_data_t *stored = rir_data_create_from_json_file_safe(path, "bak")) {
            rir_data_apply(settings, stored);
            rir_data_release(stored);
        }
    }
    RIRPropertiesView *view = nullptr;
    // The host may supply its own view; if there is no host or it returns none, the standard
    // properties view is built. The refresh callback holds a guarded pointer, because it may be
    // called after the dialog is gone.
    if (host)
        view = host->createEncoderView(settings.Get(), encoderId, isStreamEncoder,
                                       [dialog = QPointer<RIRBasicSettings>(this)](RIRPropertiesView *refreshed) {
                                           if (dialog)
                                               emit dialog->updateStreamEncoderPropsSize(refreshed);
                                       });
    if (!view)
        view = new RIRPropertiesView(
            RIRData(settings.Get()), encoderId,
            [](void *type) { return rir_get_encoder_properties(static_cast<const char *>(type)); }, 0, true);
    view->setFrameShape(QFrame::NoFrame);
    view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // True when the user picked another encoder, false when the view just shows what was loaded.
    view->setProperty("changed", changed);
    connect(view, &RIRPropertiesView::Changed, this, &RIRBasicSettings::OutputsChanged);
    return view;
}

// Deletes the previous view, so pointers to it or to its settings must not be kept across this
// call. The form has to exist already.
void RIRBasicSettings::placeStreamEncoderView(RIRPropertiesView *view)
{
    delete streamEncoderView.data();
    streamEncoderView = view;
    advStreamPageUi->advOutEncoderLayout->addWidget(view);
}

void RIRBasicSettings::LoadAdvOutputStreamingEncoderProperties()
{
    Ui_SettingOutputStreamPage *f = advStreamPageUi.get();
    if (!f || !main)
        return;
    const QString encoder = configText(main->ProfileConfig(), "AdvOut", "Encoder");
    RIRPropertiesView *view =
        CreateEncoderPropertyView(encoder.toUtf8().constData(), "streamEncoder.json", false, true);
    placeStreamEncoderView(view);
    connect(view, &RIRPropertiesView::Changed, this, &RIRBasicSettings::UpdateStreamDelayEstimate);
    connect(view, &RIRPropertiesView::Changed, this, &RIRBasicSettings::AdvReplayBufferChanged);
    // Remembers which encoder the stored file belongs to. on_advOutEncoder_currentIndexChanged
    // compares against it before using that file again.
    loadedStreamEncoderId = encoder;
    // The list leaves out deprecated and internal encoders, so a stored one is added at the top to
    // keep the user's choice visible and selected.
    if (!SetComboByValue(f->advOutEncoder, encoder.toUtf8().constData())) {
        const uint32_t caps = rir_get_encoder_caps(encoder.toUtf8().constData());
        if (caps & (RIR_ENCODER_CAP_DEPRECATED | RIR_ENCODER_CAP_INTERNAL)) {
            f->advOutEncoder->insertItem(0, encoderName(encoder.toUtf8().constData()), encoder);
            f->advOutEncoder->setCurrentIndex(0);
        }
    }
    UpdateStreamDelayEstimate();
}

// During a load the view is left to the loader, which knows the stored encoder. After that a new
// choice replaces the view.
void RIRBasicSettings::on_advOutEncoder_currentIndexChanged()
{
    Ui_SettingOutputStreamPage *f = advStreamPageUi.get();
    const QString id = CurrentData(f->advOutEncoder);
    if (!loading) {
        // The stored file fits just the encoder it was loaded for. Going from rir_x264 to another
        // encoder shows that one's defaults, and going back to rir_x264 shows the stored values
        // again.
        const char *file = id == loadedStreamEncoderId ? "streamEncoder.json" : nullptr;
        placeStreamEncoderView(CreateEncoderPropertyView(id.toUtf8().constData(), file, true, true));
    }
    AdvOutStreamEncoderCheckWarnings();
    f->advOutUseRescale->show();
    f->advOutRescale->show();
}

// Clears the old line first, so a change from HEVC to H.264 removes the tip. The clear skips the
// refresh, and the call at the end does it for codecs without a tip.
void RIRBasicSettings::AdvOutStreamEncoderCheckWarnings()
{
    Ui_SettingOutputStreamPage *f = advStreamPageUi.get();
    if (!f)
        return;
    clearAlertMessage(Warning, f->advOutEncoder, false);
    const QString id = CurrentData(f->advOutEncoder);
    if (!id.isEmpty()) {
        const char *codec = rir_get_encoder_codec(id.toUtf8().constData());
        if (codec && QByteArray(codec) == "hevc")
            updateAlertMessage(Warning, f->advOutEncoder, QTStr("Hevc.tip.kasto"));
        else if (codec && QByteArray(codec) == "av1")
            updateAlertMessage(Warning, f->advOutEncoder, QTStr("Av1.tip"));
    }
    updateAlertMessage();
}

// ---- Recording tab

void RIRBasicSettings::initOutputRecordPage()
{
    if (advRecordPageUi)
        return;
    // Built inside a load too (the mode or tab it follows): that load keeps its flag.
    const bool wasLoading = std::exchange(loading, true);
    advRecordPageUi = std::make_unique<Ui_SettingOutputRecordPage>();
    Ui_SettingOutputRecordPage *f = advRecordPageUi.get();
    f->setupUi(outputPageUi->advOutputRecordTab);
    // The combo index selects the page directly: 0 is the standard recording and 1 the custom
    // FFmpeg output. Other methods here test the same two numbers.
    connect(f->advOutRecType, &QComboBox::currentIndexChanged, f->stackedWidget, &QStackedWidget::setCurrentIndex);
    connect(f->advOutSplitFile, &VEXCheckBox::toggled, f->advOutSplitFileType, &QWidget::setEnabled);
    connect(f->advOutRecPathBrowse, &QPushButton::clicked, this, &RIRBasicSettings::on_advOutRecPathBrowse_clicked);
    connect(f->advOutRecEncoder, &QComboBox::currentIndexChanged, this,
            &RIRBasicSettings::on_advOutRecEncoder_currentIndexChanged);
    connect(f->advOutFFType, &QComboBox::currentIndexChanged, f->stackedWidget_2, &QStackedWidget::setCurrentIndex);
    connect(f->advOutFFUseRescale, &VEXCheckBox::toggled, f->advOutFFRescale, &QWidget::setEnabled);
    connect(f->advOutFFPathBrowse, &QPushButton::clicked, this, &RIRBasicSettings::on_advOutFFPathBrowse_clicked);
    connect(f->advOutFFIgnoreCompat, &VEXCheckBox::stateChanged, this,
            &RIRBasicSettings::on_advOutFFIgnoreCompat_stateChanged);
    connect(f->advOutFFFormat, &QComboBox::currentIndexChanged, this,
            &RIRBasicSettings::on_advOutFFFormat_currentIndexChanged);
    connect(f->advOutFFAEncoder, &QComboBox::currentIndexChanged, this,
            &RIRBasicSettings::on_advOutFFAEncoder_currentIndexChanged);
    connect(f->advOutFFVEncoder, &QComboBox::currentIndexChanged, this,
            &RIRBasicSettings::on_advOutFFVEncoder_currentIndexChanged);
    connect(f->advOutFFType, &QComboBox::currentIndexChanged, this,
            &RIRBasicSettings::on_advOutFFType_currentIndexChanged);

    HookWidget(f->advOutRecType, &QComboBox::currentIndexChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->advOutRecPath, &QLineEdit::textChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->advOutNoSpace, &VEXCheckBox::toggled, &RIRBasicSettings::OutputsChanged);
    for (QComboBox *combo : {f->advOutRecFormat, f->advOutRecEncoder, f->advOutRecAEncoder, f->advOutRecRescaleFilter,
                             f->advOutSplitFileType})
        HookWidget(combo, &QComboBox::currentIndexChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->advOutRecRescale, &QComboBox::editTextChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->advOutMuxCustom, &QLineEdit::textChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->advOutSplitFile, &VEXCheckBox::toggled, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->advOutSplitFileTime, &QSpinBox::valueChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->advOutSplitFileSize, &QSpinBox::valueChanged, &RIRBasicSettings::OutputsChanged);
    VEXCheckBox *const recTracks[] = {f->advOutRecTrack1, f->advOutRecTrack2, f->advOutRecTrack3,
                                      f->advOutRecTrack4, f->advOutRecTrack5, f->advOutRecTrack6};
    VEXRadioButton *const flvTracks[] = {f->flvTrack1, f->flvTrack2, f->flvTrack3,
                                         f->flvTrack4, f->flvTrack5, f->flvTrack6};
    for (VEXCheckBox *box : recTracks)
        HookWidget(box, &VEXCheckBox::toggled, &RIRBasicSettings::OutputsChanged);
    for (VEXRadioButton *button : flvTracks)
        HookWidget(button, &VEXRadioButton::toggled, &RIRBasicSettings::OutputsChanged);
    VEXCheckBox *const ffTracks[] = {f->advOutFFTrack1, f->advOutFFTrack2, f->advOutFFTrack3,
                                     f->advOutFFTrack4, f->advOutFFTrack5, f->advOutFFTrack6};
    for (QComboBox *combo : {f->advOutFFType, f->advOutFFFormat, f->advOutFFVEncoder, f->advOutFFAEncoder})
        HookWidget(combo, &QComboBox::currentIndexChanged, &RIRBasicSettings::OutputsChanged);
    for (QLineEdit *edit :
         {static_cast<QLineEdit *>(f->advOutFFRecPath), f->advOutFFURL, static_cast<QLineEdit *>(f->advOutFFMCfg),
          static_cast<QLineEdit *>(f->advOutFFVCfg), static_cast<QLineEdit *>(f->advOutFFACfg)})
        HookWidget(edit, &QLineEdit::textChanged, &RIRBasicSettings::OutputsChanged);
    for (QSpinBox *spin : {static_cast<QSpinBox *>(f->advOutFFVBitrate), static_cast<QSpinBox *>(f->advOutFFVGOPSize),
                           static_cast<QSpinBox *>(f->advOutFFABitrate)})
        HookWidget(spin, &QSpinBox::valueChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->advOutFFRescale, &QComboBox::editTextChanged, &RIRBasicSettings::OutputsChanged);
    for (VEXCheckBox *box : {f->advOutFFNoSpace, f->advOutFFUseRescale, f->advOutFFIgnoreCompat})
        HookWidget(box, &VEXCheckBox::toggled, &RIRBasicSettings::OutputsChanged);
    for (VEXCheckBox *box : ffTracks)
        HookWidget(box, &VEXCheckBox::toggled, &RIRBasicSettings::OutputsChanged);
    f->advOutFFVBitrate->setSingleStep(50);
    f->advOutFFVBitrate->setSuffix(QStringLiteral(" Kbps"));
    f->advOutFFABitrate->setSuffix(QStringLiteral(" Kbps"));

    addRescaleFilters(f->advOutRecRescaleFilter, f->advOutRecRescale);
    resetRescaleSizes(true);
    // The lists must be complete before the stored choices are looked up, because an id that is
    // not in a list cannot be selected.
    LoadRecordFormats();
    ResetRecordEncoders();
    LoadAdvOutputRecordingSettings();
    LoadAdvOutputRecordingEncoderProperties();
    // Unlike the streaming tab, a missing audio encoder is not replaced by the first entry. The
    // box stays without a selection, which shows the placeholder and raises the codec warning
    // below.
    if (main &&
        !SetComboByValue(f->advOutRecAEncoder, config_get_string(main->ProfileConfig(), "AdvOut", "RecAudioEncoder")))
        f->advOutRecAEncoder->setCurrentIndex(-1);
    LoadAdvOutputFFmpegSettings();
    // The recording rows and the recording type cannot change while video is running.
    if (rir_video_active()) {
        f->advOutRecTopContainer->setEnabled(false);
        f->advOutRecTypeContainer->setEnabled(false);
    }
    // These connections come after the fill, so loading does not set off the checks over and over.
    // The direct calls further down make the first pass in their place.
    connect(f->advOutSplitFile, &VEXCheckBox::stateChanged, this, &RIRBasicSettings::AdvOutSplitFileChanged);
    connect(f->advOutSplitFileType, &QComboBox::currentIndexChanged, this, &RIRBasicSettings::AdvOutSplitFileChanged);
    for (VEXCheckBox *box : recTracks)
        connect(box, &VEXCheckBox::toggled, this, &RIRBasicSettings::AdvReplayBufferChanged);
    connect(f->advOutRecType, &QComboBox::currentIndexChanged, this, &RIRBasicSettings::AdvReplayBufferChanged);
    connect(f->advOutRecEncoder, &QComboBox::currentIndexChanged, this, &RIRBasicSettings::AdvReplayBufferChanged);
    connect(f->advOutRecType, &QComboBox::currentIndexChanged, this, &RIRBasicSettings::AdvOutRecCheckWarnings);
    for (int i = 0; i < 6; ++i) {
        const QString name = QTStr(QByteArray("Basic.Settings.Output.Adv.Audio.Track" + QByteArray::number(i + 1)));
        recTracks[i]->setAccessibleName(name);
        ffTracks[i]->setAccessibleName(name);
    }
    f->label_31->setAccessibleName(QTStr("Basic.Settings.Output.Adv.Recording.RecType"));
    // clicked, not toggled, so the check answers to the user; setChecked from code does not emit
    // it.
    for (VEXCheckBox *box : recTracks)
        connect(box, &VEXCheckBox::clicked, this, &RIRBasicSettings::AdvOutRecCheckWarnings);
    connect(f->advOutRecFormat, &QComboBox::currentIndexChanged, this, &RIRBasicSettings::AdvOutRecCheckWarnings);
    connect(f->advOutRecEncoder, &QComboBox::currentIndexChanged, this, &RIRBasicSettings::AdvOutRecCheckWarnings);
    // The codec warning follows a dropped or chosen audio encoder too.
    connect(f->advOutRecAEncoder, &QComboBox::currentIndexChanged, this, &RIRBasicSettings::AdvOutRecCheckWarnings);
    connect(f->advOutRecFormat, &QComboBox::currentIndexChanged, this, &RIRBasicSettings::AdvOutRecCheckCodecs);
    f->advOutRecEncoder->setPlaceholderText(QTStr("CodecCompat.CodecPlaceholder"));
    f->advOutRecAEncoder->setPlaceholderText(QTStr("CodecCompat.CodecPlaceholder"));
    // The split rows have to be set before the tab shows, as the load ran before their handler was
    // connected.
    AdvOutSplitFileChanged();
    AdvOutRecCheckCodecs();
    AdvOutRecCheckWarnings();
    if (!rescaleValidator)
        rescaleValidator =
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{1,5}x\\d{1,5}")), this);
    f->advOutRecRescale->lineEdit()->setValidator(rescaleValidator);
    f->advOutFFRescale->lineEdit()->setValidator(rescaleValidator);
    connect(f->advOutRecAEncoder, &QComboBox::currentIndexChanged, this, &RIRBasicSettings::AdvAudioEncodersChanged);
    for (VEXCheckBox *box : recTracks)
        box->setSpac(5);
    for (VEXCheckBox *box : ffTracks)
        box->setSpac(5);
    alignLabels(ui->outputPage);
    vex_scroll_area_clips_to_bounds(f->scrollArea_4, true);
    vex_scroll_area_clips_to_bounds(f->scrollArea_5, true);
    loading = wasLoading;
}

// Offers the registered encoders without regard to the streaming service, because a file is
// limited by its container and not by a service.
void RIRBasicSettings::ResetRecordEncoders()
{
    Ui_SettingOutputRecordPage *f = advRecordPageUi.get();
    if (!f)
        return;
    f->advOutRecEncoder->clear();
    f->advOutRecAEncoder->clear();
    const char *id = nullptr;
    for (size_t i = 0; rir_enum_encoder_types(i, &id); ++i) {
        const rir_encoder_type kind = rir_get_encoder_type(id);
        if (kind == RIR_ENCODER_VIDEO) {
            if (rir_get_encoder_caps(id) & (RIR_ENCODER_CAP_DEPRECATED | RIR_ENCODER_CAP_INTERNAL))
                continue;
            f->advOutRecEncoder->addItem(encoderName(id), QString::fromUtf8(id));
        } else if (kind == RIR_ENCODER_AUDIO) {
            f->advOutRecAEncoder->addItem(encoderName(id), QString::fromUtf8(id));
        }
    }
    sortByText(f->advOutRecEncoder);
    sortByText(f->advOutRecAEncoder);
    const QString useStream = QTStr("Basic.Settings.Output.Adv.Recording.UseStreamEncoder");
    // Inserted after the sort so that it stays at index 0. on_advOutRecEncoder_currentIndexChanged
    // and AdvOutRecCheckWarnings rely on that position for the use-stream choice.
    f->advOutRecEncoder->insertItem(0, useStream, QStringLiteral("none"));
    f->advOutRecAEncoder->insertItem(0, useStream, QStringLiteral("none"));
    if (f->advOutRecAEncoder->currentIndex() < 0)
        f->advOutRecAEncoder->setCurrentIndex(0);
}

void RIRBasicSettings::LoadAdvOutputRecordingSettings()
{
    Ui_SettingOutputRecordPage *f = advRecordPageUi.get();
    if (!f || !main)
        return;
    config_t *config = main->ProfileConfig();
    f->advOutRecType->setCurrentIndex(
        configText(config, "AdvOut", "RecType").compare(QLatin1String("FFmpeg"), Qt::CaseInsensitive) == 0 ? 1 : 0);
    // A stored container that is not in the list leaves the box without a selection instead of
    // silently picking another one.
    if (!SetComboByValue(f->advOutRecFormat, configText(config, "AdvOut", "RecFormat2").toUtf8().constData()))
        f->advOutRecFormat->setCurrentIndex(-1);
    f->advOutRecPath->setText(configText(config, "AdvOut", "RecFilePath"));
    f->advOutNoSpace->setChecked(config_get_bool(config, "AdvOut", "RecFileNameWithoutSpace"));
    f->advOutRecRescale->setCurrentText(configText(config, "AdvOut", "RecRescaleRes"));
    const int filter = f->advOutRecRescaleFilter->findData(int(config_get_int(config, "AdvOut", "RecRescaleFilter")));
    if (filter >= 0)
        f->advOutRecRescaleFilter->setCurrentIndex(filter);
    f->advOutMuxCustom->setText(configText(config, "AdvOut", "RecMuxerCustom"));
    const int64_t tracks = config_get_int(config, "AdvOut", "RecTracks");
    VEXCheckBox *const recTracks[] = {f->advOutRecTrack1, f->advOutRecTrack2, f->advOutRecTrack3,
                                      f->advOutRecTrack4, f->advOutRecTrack5, f->advOutRecTrack6};
    // The mask has one bit per track: a RecTracks value of 3 ticks tracks 1 and 2 and clears the
    // other four.
    for (int i = 0; i < 6; ++i)
        recTracks[i]->setChecked(tracks & (int64_t(1) << i));
    VEXRadioButton *const flvTracks[] = {f->flvTrack1, f->flvTrack2, f->flvTrack3,
                                         f->flvTrack4, f->flvTrack5, f->flvTrack6};
    const int64_t flv = config_get_int(config, "AdvOut", "FLVTrack");
    // FLV takes a single track, so one button must be ticked. A stored value outside 1 to 6 falls
    // back to the first track.
    flvTracks[flv >= 1 && flv <= 6 ? flv - 1 : 0]->setChecked(true);
    f->advOutSplitFile->setChecked(config_get_bool(config, "AdvOut", "RecSplitFile"));
    const QString splitType = configText(config, "AdvOut", "RecSplitFileType");
    // The index is the split kind that AdvOutSplitFileChanged tests: 0 for time, 1 for size, 2 for
    // manual. An empty or unknown text counts as time.
    f->advOutSplitFileType->setCurrentIndex(splitType.compare(QLatin1String("Size"), Qt::CaseInsensitive) == 0     ? 1
                                            : splitType.compare(QLatin1String("Manual"), Qt::CaseInsensitive) == 0 ? 2
                                                                                                                   : 0);
    f->advOutSplitFileTime->setValue(int(config_get_int(config, "AdvOut", "RecSplitFileTime")));
    f->advOutSplitFileSize->setValue(int(config_get_int(config, "AdvOut", "RecSplitFileSize")));
}

// Replaces the recording's settings view; null just removes the old one, which is the state for a
// recording that uses the stream encoder. The connection is made here so that a new view feeds the
// replay estimate from the start.
void RIRBasicSettings::placeRecordEncoderView(RIRPropertiesView *view)
{
    delete recordEncoderView.data();
    recordEncoderView = view;
    if (view) {
        advRecordPageUi->verticalLayout_15->addWidget(view);
        connect(view, &RIRPropertiesView::Changed, this, &RIRBasicSettings::AdvReplayBufferChanged);
    }
}

void RIRBasicSettings::LoadAdvOutputRecordingEncoderProperties()
{
    Ui_SettingOutputRecordPage *f = advRecordPageUi.get();
    if (!f || !main)
        return;
    const QString id = configText(main->ProfileConfig(), "AdvOut", "RecEncoder");
    // Drops the old view first, because with "none" stored no new one follows and the former
    // encoder's settings would stay on screen.
    placeRecordEncoderView(nullptr);
    if (id.compare(QLatin1String("none"), Qt::CaseInsensitive) != 0)
        placeRecordEncoderView(CreateEncoderPropertyView(id.toUtf8().constData(), "recordEncoder.json", false, false));
    // Names the encoder that recordEncoder.json was written for, so a later choice can tell
    // whether the file still applies.
    loadedRecordEncoderId = id;
    if (!SetComboByValue(f->advOutRecEncoder, id.toUtf8().constData())) {
        const uint32_t caps = rir_get_encoder_caps(id.toUtf8().constData());
        if (caps & (RIR_ENCODER_CAP_DEPRECATED | RIR_ENCODER_CAP_INTERNAL)) {
            // Index 0 is reserved for the use-stream entry, so a stored deprecated or internal
            // encoder goes in at 1.
            f->advOutRecEncoder->insertItem(1, encoderName(id.toUtf8().constData()), id);
            f->advOutRecEncoder->setCurrentIndex(1);
        } else {
            // An encoder that is unknown altogether leaves the box empty. Keeping the previous
            // index could silently select the use-stream entry.
            f->advOutRecEncoder->setCurrentIndex(-1);
        }
    }
}

void RIRBasicSettings::on_advOutRecEncoder_currentIndexChanged(int index)
{
    Ui_SettingOutputRecordPage *f = advRecordPageUi.get();
    // The view goes before the index is tested, so it also disappears when the choice is the
    // use-stream entry or none at all. During a load the loader looks after the view.
    if (!loading)
        placeRecordEncoderView(nullptr);
    QFormLayout *form = f->formLayout_16;
    // Index 0 records with the stream encoder and -1 is no selection. Neither has settings or a
    // rescale size of its own, so those rows leave the form and take up no space.
    if (index <= 0) {
        f->advOutRecUseRescale->hide();
        f->advOutRecEncoderProps->hide();
        takeFormRow(form, f->advOutRecRescaleContainer);
        f->advOutRecRescaleContainer->hide();
        takeFormRow(form, f->advOutRecUseRescale);
        return;
    }
    if (!loading) {
        const QString id = CurrentData(f->advOutRecEncoder);
        // The stored settings return when the user comes back to the loaded encoder; a different
        // one starts from its defaults.
        const char *file = id == loadedRecordEncoderId ? "recordEncoder.json" : nullptr;
        placeRecordEncoderView(CreateEncoderPropertyView(id.toUtf8().constData(), file, true, false));
    }
    f->advOutRecUseRescale->show();
    f->advOutRecEncoderProps->show();
    // The rescale row sits under the track row; a second choice does not add it twice.
    takeFormRow(form, f->advOutRecRescaleContainer);
    takeFormRow(form, f->advOutRecUseRescale);
    // The split-file rows come and go, so the form can be shorter than the fixed position; the
    // smaller value then appends the row at the end.
    form->insertRow(std::min(kRecRescaleRow, form->rowCount()), f->advOutRecUseRescale, f->advOutRecRescaleContainer);
    f->advOutRecRescaleContainer->show();
}

void RIRBasicSettings::AdvOutRecCheckCodecs()
{
    Ui_SettingOutputRecordPage *f = advRecordPageUi.get();
    if (!f)
        return;
    const QString format = CurrentData(f->advOutRecFormat);
    const QString formatName = f->advOutRecFormat->currentText();
    // A missing translation gives back the key itself. The test for the key's prefix catches that
    // and shows no tooltip instead of a raw key.
    const QString tooltip = QTStr(("Basic.Settings.Output.Format.TT." + format).toUtf8().constData());
    f->advOutRecFormat->setToolTip(tooltip.startsWith(QLatin1String("Basic.Settings.Output")) ? QString() : tooltip);
    QString streamVideo;
    QString streamAudio;
    // The use-stream entries depend on the stream encoders. Their current selection counts once
    // the streaming tab is built, even if it is not saved yet; before that the profile answers.
    if (advStreamPageUi) {
        streamVideo = CurrentData(advStreamPageUi->advOutEncoder);
        streamAudio = CurrentData(advStreamPageUi->advOutAEncoder);
    } else if (main) {
        streamVideo = configText(main->ProfileConfig(), "AdvOut", "Encoder");
        streamAudio = configText(main->ProfileConfig(), "AdvOut", "AudioEncoder");
    }
    const int videoIndex = f->advOutRecEncoder->currentIndex();
    const int audioIndex = f->advOutRecAEncoder->currentIndex();
    DisableIncompatibleCodecs(f->advOutRecEncoder, format, formatName, streamVideo);
    DisableIncompatibleCodecs(f->advOutRecAEncoder, format, formatName, streamAudio);
    // If an incompatible selection was dropped, its index change already ran the warnings through
    // the connected signal. The direct call covers the case where neither selection moved.
    if (videoIndex == f->advOutRecEncoder->currentIndex() && audioIndex == f->advOutRecAEncoder->currentIndex())
        AdvOutRecCheckWarnings();
}

void RIRBasicSettings::AdvOutRecCheckWarnings()
{
    Ui_SettingOutputRecordPage *f = advRecordPageUi.get();
    if (!f)
        return;
    // The old lines are cleared without a refresh, so the frame does not collapse and grow again
    // while the new messages are collected.
    clearAlertMessage(Warning, f->advOutRecEncoder, false);
    clearAlertMessage(Error, f->advOutRecFormat, false);
    clearAlertMessage(Warning, f->advOutRecFormat, false);
    // Index 0 in both boxes means a standard recording that shares the stream's encoder, the one
    // combination that gets the pause warning.
    if (f->advOutRecEncoder->currentIndex() == 0 && f->advOutRecType->currentIndex() == 0)
        updateAlertMessage(Warning, f->advOutRecEncoder, QTStr("setting.adv.pause.rec.warn"));
    const QString format = CurrentData(f->advOutRecFormat);
    // Formats other than FLV take several tracks by tick box, so it is possible to select none,
    // and that is an error. The FLV buttons need no such test.
    if (format != QLatin1String("flv")) {
        f->advRecTrackWidget->setCurrentWidget(f->recTracks);
        if (AdvOutGetSelectedAudioTracks() == 0)
            updateAlertMessage(Error, f->advOutRecFormat, QTStr("OutputWarnings.NoTracksSelected"));
    } else {
        f->advRecTrackWidget->setCurrentWidget(f->flvTracks);
    }
    const bool mp4 = format == QLatin1String("mp4") || format == QLatin1String("mov");
    if (mp4)
        updateAlertMessage(Warning, f->advOutRecFormat, QTStr("OutputWarnings.MP4Recording"));
    setAutoRemuxText(mp4);
    // Both warnings use the same widget, and a widget has one warning line. For an MP4 recording
    // with an incompatible codec, this text therefore replaces the MP4 one, as the more urgent of
    // the two.
    if (f->advOutRecEncoder->currentIndex() < 0 || f->advOutRecAEncoder->currentIndex() < 0)
        updateAlertMessage(Warning, f->advOutRecFormat, QTStr("OutputWarnings.CodecIncompatible"));
    updateAlertMessage();
}

void RIRBasicSettings::AdvOutSplitFileChanged()
{
    Ui_SettingOutputRecordPage *f = advRecordPageUi.get();
    const bool split = f->advOutSplitFile->isChecked();
    // With splitting off the type becomes -1, which matches neither kind and so hides both rows
    // through the same tests.
    const int type = split ? f->advOutSplitFileType->currentIndex() : -1;
    f->advOutSplitFileType->setEnabled(split);
    f->advOutSplitFileTimeLabel->setVisible(type == 0);
    f->advOutSplitFileTime->setVisible(type == 0);
    f->advOutSplitFileSizeLabel->setVisible(type == 1);
    f->advOutSplitFileSize->setVisible(type == 1);
    // Only the row of the chosen kind takes room in the form; manual keeps the rows as they are.
    QFormLayout *form = f->formLayout_16;
    if (type == 2)
        return;
    // Both rows are taken out before one is added, so switching from time to size does not leave
    // an empty row, and repeated calls do not add a row twice.
    takeFormRow(form, f->advOutSplitFileTime);
    takeFormRow(form, f->advOutSplitFileSize);
    if (type == 0)
        form->addRow(f->advOutSplitFileTimeLabel, f->advOutSplitFileTime);
    else if (type == 1)
        form->addRow(f->advOutSplitFileSizeLabel, f->advOutSplitFileSize);
}

void RIRBasicSettings::on_advOutRecPathBrowse_clicked()
{
    Ui_SettingOutputRecordPage *f = advRecordPageUi.get();
    const QString folder =
        SelectDirectory(this, QTStr("Basic.Settings.Output.SelectDirectory"), f->advOutRecPath->text());
    // A cancelled dialog returns an empty path, and the earlier folder must then stay.
    if (!folder.isEmpty())
        f->advOutRecPath->setText(folder);
}

// ---- Audio tracks tab

void RIRBasicSettings::initOutputAudioPage()
{
    if (advAudioPageUi)
        return;
    loading = true;
    advAudioPageUi = std::make_unique<Ui_SettingOutputAudioPage>();
    Ui_SettingOutputAudioPage *f = advAudioPageUi.get();
    f->setupUi(outputPageUi->advOutputAudioTracksTab);
    QComboBox *const bitrates[] = {f->advOutTrack1Bitrate, f->advOutTrack2Bitrate, f->advOutTrack3Bitrate,
                                   f->advOutTrack4Bitrate, f->advOutTrack5Bitrate, f->advOutTrack6Bitrate};
    QLineEdit *const names[] = {f->advOutTrack1Name, f->advOutTrack2Name, f->advOutTrack3Name,
                                f->advOutTrack4Name, f->advOutTrack5Name, f->advOutTrack6Name};
    for (int i = 0; i < 6; ++i) {
        HookWidget(bitrates[i], &QComboBox::currentIndexChanged, &RIRBasicSettings::OutputsChanged);
        HookWidget(names[i], &QLineEdit::textChanged, &RIRBasicSettings::OutputsChanged);
    }
    // A track's bitrate enters both the stream delay estimate and the replay buffer's memory
    // estimate, so a new choice refreshes both.
    for (QComboBox *combo : bitrates)
        connect(combo, &QComboBox::currentIndexChanged, this, &RIRBasicSettings::UpdateStreamDelayEstimate);
    for (QComboBox *combo : bitrates)
        connect(combo, &QComboBox::currentIndexChanged, this, &RIRBasicSettings::AdvReplayBufferChanged);
    LoadAdvOutputAudioSettings();
    alignLabels(ui->outputPage);
    vex_scroll_area_clips_to_bounds(f->scrollArea_6, true);
    // Only a user's tab choice builds this tab, never a load: the build ends the flag it set.
    loading = false;
}

// Fills the bitrate lists from the stored encoders, matches the stored rates to what those lists
// offer, and selects them along with the track names.
void RIRBasicSettings::LoadAdvOutputAudioSettings()
{
    Ui_SettingOutputAudioPage *f = advAudioPageUi.get();
    if (!f || !main)
        return;
    config_t *config = main->ProfileConfig();
    QComboBox *const bitrates[] = {f->advOutTrack1Bitrate, f->advOutTrack2Bitrate, f->advOutTrack3Bitrate,
                                   f->advOutTrack4Bitrate, f->advOutTrack5Bitrate, f->advOutTrack6Bitrate};
    QLineEdit *const names[] = {f->advOutTrack1Name, f->advOutTrack2Name, f->advOutTrack3Name,
                                f->advOutTrack4Name, f->advOutTrack5Name, f->advOutTrack6Name};
    const QByteArray streamEncoder = configText(config, "AdvOut", "AudioEncoder").toUtf8();
    QByteArray recordEncoder = configText(config, "AdvOut", "RecAudioEncoder").toUtf8();
    // "none" means the recording uses the stream's audio encoder, so the rates of that encoder
    // decide for both.
    if (recordEncoder == "none")
        recordEncoder = streamEncoder;
    PopulateAdvancedBitrates({bitrates[0], bitrates[1], bitrates[2], bitrates[3], bitrates[4], bitrates[5]},
                             streamEncoder.constData(), recordEncoder.constData());
    int wanted[6];
    for (int i = 0; i < 6; ++i) {
        const QByteArray key = "Track" + QByteArray::number(i + 1) + "Bitrate";
        // The stored rate may not exist for the current encoder, so the closest available one is
        // taken. It is matched while the lists are as populated, before the limit of 320 is
        // applied for layouts that are not surround.
        wanted[i] = FindClosestAvailableAudioBitrate(bitrates[i], int(config_get_uint(config, "AdvOut", key)));
    }
    if (!IsSurroundLayout(outputChannelLayout()))
        RestrictResetBitrates({bitrates[0], bitrates[1], bitrates[2], bitrates[3], bitrates[4], bitrates[5]}, 320);
    for (int i = 0; i < 6; ++i) {
        // Selected after the restriction, because that step works on the same lists. For i = 0 the
        // entry is chosen from Track1Bitrate and the name is read from Track1Name.
        SetComboByName(bitrates[i], QByteArray::number(wanted[i]).constData());
        const QByteArray key = "Track" + QByteArray::number(i + 1) + "Name";
        names[i]->setText(configText(config, "AdvOut", key.constData()));
    }
}

// Does nothing until the audio tab exists; its loader reads the encoders itself when it is built.
// Afterwards the lists follow the encoder chosen in either tab, saved or not.
void RIRBasicSettings::AdvAudioEncodersChanged()
{
    Ui_SettingOutputAudioPage *f = advAudioPageUi.get();
    if (!f || !main)
        return;
    config_t *config = main->ProfileConfig();
    const QByteArray streamEncoder =
        (advStreamPageUi ? CurrentData(advStreamPageUi->advOutAEncoder) : configText(config, "AdvOut", "AudioEncoder"))
            .toUtf8();
    QByteArray recordEncoder = (advRecordPageUi ? CurrentData(advRecordPageUi->advOutRecAEncoder)
                                                : configText(config, "AdvOut", "RecAudioEncoder"))
                                   .toUtf8();
    if (recordEncoder == "none")
        recordEncoder = streamEncoder;
    std::initializer_list<QComboBox *> lists = {f->advOutTrack1Bitrate, f->advOutTrack2Bitrate, f->advOutTrack3Bitrate,
                                                f->advOutTrack4Bitrate, f->advOutTrack5Bitrate, f->advOutTrack6Bitrate};
    PopulateAdvancedBitrates(lists, streamEncoder.constData(), recordEncoder.constData());
    // Tests the layout as edited in the dialog, whereas the load above tests the output's layout.
    if (!IsSurroundLayout(editedChannelLayout()))
        RestrictResetBitrates(lists, 320);
}

// ---- Replay-buffer tab

void RIRBasicSettings::initOutputReplayPage()
{
    if (advReplayPageUi)
        return;
    const bool wasLoading = std::exchange(loading, true);
    advReplayPageUi = std::make_unique<Ui_SettingOutputReplayPage>();
    Ui_SettingOutputReplayPage *f = advReplayPageUi.get();
    f->setupUi(outputPageUi->advOutputReplayTab);
    HookWidget(f->advReplayBuf, &VEXCheckBox::toggled, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->advRBSecMax, &QSpinBox::valueChanged, &RIRBasicSettings::OutputsChanged);
    HookWidget(f->advRBMegsMax, &QSpinBox::valueChanged, &RIRBasicSettings::OutputsChanged);
    connect(f->advReplayBuf, &VEXCheckBox::toggled, this, &RIRBasicSettings::AdvReplayBufferChanged);
    connect(f->advRBSecMax, &QSpinBox::valueChanged, this, &RIRBasicSettings::AdvReplayBufferChanged);
    // Filling the widgets sends signals just for values that change. The direct call after it
    // makes sure that the estimate is worked out even if the stored values equal the form's
    // initial ones.
    LoadAdvOutputReplaySettings();
    AdvReplayBufferChanged();
    alignLabels(ui->outputPage);
    loading = wasLoading;
}

void RIRBasicSettings::LoadAdvOutputReplaySettings()
{
    Ui_SettingOutputReplayPage *f = advReplayPageUi.get();
    if (!f || !main)
        return;
    config_t *config = main->ProfileConfig();
    f->advReplayBuf->setChecked(config_get_bool(config, "AdvOut", "RecRB"));
    f->advRBSecMax->setValue(int(config_get_int(config, "AdvOut", "RecRBTime")));
    f->advRBMegsMax->setValue(int(config_get_int(config, "AdvOut", "RecRBSize")));
}

// Couples this tab to the replay boxes on the General page, which follow the replay switch of the
// advanced mode.
void RIRBasicSettings::UpdateAdvancedReplayBufferCheckboxes()
{
    Ui_SettingOutputReplayPage *f = advReplayPageUi.get();
    if (!f) {
        // Before the tab is built there is no switch to read, so the General boxes follow the
        // stored value; without a main window they are disabled.
        enableGeneralReplayBoxes(main && config_get_bool(main->ProfileConfig(), "AdvOut", "RecRB"));
        return;
    }
    // The type chosen in the recording tab counts before it is saved; the profile answers while
    // that tab is not built.
    const bool ffmpeg = advRecordPageUi ? advRecordPageUi->advOutRecType->currentIndex() == 1
                        : main ? configText(main->ProfileConfig(), "AdvOut", "RecType") == QLatin1String("FFmpeg")
                               : false;
    f->advReplayBuf->setEnabled(!ffmpeg && !rir_frontend_replay_buffer_active());
    f->advReplayBufCustomFFmpeg->setVisible(ffmpeg);
    enableGeneralReplayBoxes(f->advReplayBuf->isChecked());
}

// Recomputes the replay estimate from the encoder in effect, the ticked tracks and the replay
// length. It is connected to the widgets that feed these values. The General page boxes are
// updated first, because they must follow even if this tab does not exist yet.
void RIRBasicSettings::AdvReplayBufferChanged()
{
    UpdateAdvancedReplayBufferCheckboxes();
    Ui_SettingOutputReplayPage *f = advReplayPageUi.get();
    if (!f || !main)
        return;
    config_t *config = main->ProfileConfig();
    QString id =
        advRecordPageUi ? CurrentData(advRecordPageUi->advOutRecEncoder) : configText(config, "AdvOut", "RecEncoder");
    // Points into a settings view or at the data built below. It is borrowed in both cases and
    // must not be released here.
    rir_data_t *viewSettings = nullptr;
    if (id == QLatin1String("none")) {
        if (streamEncoderView)
            viewSettings = streamEncoderView->viewSettings();
        else
            id =
                advStreamPageUi ? CurrentData(advStreamPageUi->advOutEncoder) : configText(config, "AdvOut", "Encoder");
    } else if (recordEncoderView) {
        viewSettings = recordEncoderView->viewSettings();
    }
    // Declared outside the block so that the data it owns lives until the end of the method;
    // viewSettings may point to it.
    RIRDataAutoRelease built;
    if (!viewSettings) {
        built = rir_encoder_defaults(id.toUtf8().constData());
        // An encoder without defaults gives nothing to calculate with, so the estimate keeps its
        // last text.
        if (!built)
            return;
        char path[512];
        if (main->GetProfilePath(path, sizeof(path), "recordEncoder.json") > 0) {
            if (rir_data_t *stored = rir_data_create_from_json_file_safe(path, "bak")) {
                rir_data_apply(built, stored);
                rir_data_release(stored);
            }
        }
        viewSettings = built;
    }
    // A missing key reads as 0, which is treated below as an unknown size.
    const int64_t videoBitrate = rir_data_get_int(viewSettings, "bitrate");
    const char *rateControlText = rir_data_get_string(viewSettings, "rate_control");
    const QString rateControl = QString::fromUtf8(rateControlText ? rateControlText : "");
    const bool ffmpeg = advRecordPageUi ? advRecordPageUi->advOutRecType->currentIndex() == 1
                                        : configText(config, "AdvOut", "RecType") == QLatin1String("FFmpeg");
    // The replay buffer is not offered for lossless rate control or for the custom FFmpeg output.
    const bool blocked = rateControl == QLatin1String("lossless") || ffmpeg;

    int64_t audioBitrate = 0;
    const int64_t storedTracks = config_get_int(config, "AdvOut", "RecTracks");
    for (int i = 0; i < 6; ++i) {
        bool used = storedTracks & (int64_t(1) << i);
        // Ticks in a built recording tab replace the stored mask, so the estimate follows edits
        // that are not saved yet.
        if (advRecordPageUi) {
            const VEXCheckBox *const boxes[] = {advRecordPageUi->advOutRecTrack1, advRecordPageUi->advOutRecTrack2,
                                                advRecordPageUi->advOutRecTrack3, advRecordPageUi->advOutRecTrack4,
                                                advRecordPageUi->advOutRecTrack5, advRecordPageUi->advOutRecTrack6};
            used = boxes[i]->isChecked();
        }
        // Just recorded tracks add to the sum: with tracks 1 and 2 ticked at 160 each,
        // audioBitrate becomes 320.
        if (!used)
            continue;
        if (advAudioPageUi) {
            const QComboBox *const lists[] = {advAudioPageUi->advOutTrack1Bitrate, advAudioPageUi->advOutTrack2Bitrate,
                                              advAudioPageUi->advOutTrack3Bitrate, advAudioPageUi->advOutTrack4Bitrate,
                                              advAudioPageUi->advOutTrack5Bitrate, advAudioPageUi->advOutTrack6Bitrate};
            audioBitrate += lists[i]->currentText().toInt();
        } else {
            const QByteArray key = "Track" + QByteArray::number(i + 1) + "Bitrate";
            audioBitrate += int64_t(config_get_uint(config, "AdvOut", key.constData()));
        }
    }
    const int64_t memory = ReplayMemoryEstimateMB(videoBitrate, audioBitrate, f->advRBSecMax->value());
    const int64_t limit = ReplayMemoryLimitMB();
    // The object name selects the warning style, so it is reset before each evaluation; otherwise
    // an estimate that fits again would keep the warning look.
    f->advRBEstimate->setObjectName(QString());
    // A memory size can be predicted just when the rate control aims at a bitrate. Other modes, or
    // a bitrate of 0, leave the size open, and the user sets a limit in megabytes instead.
    const bool knownSize = videoBitrate != 0 && (rateControl.compare(QLatin1String("CBR"), Qt::CaseInsensitive) == 0 ||
                                                 rateControl.compare(QLatin1String("VBR"), Qt::CaseInsensitive) == 0 ||
                                                 rateControl.compare(QLatin1String("ABR"), Qt::CaseInsensitive) == 0);
    if (knownSize) {
        f->advRBMegsMax->hide();
        f->advRBMegsMaxLabel->hide();
        // An estimate equal to the limit still counts as fitting. With a limit of 8000, 8000 shows
        // the plain text while 8001 shows the warning with both numbers.
        if (memory <= limit) {
            f->advRBEstimate->setText(
                QTStr("Basic.Settings.Output.ReplayBuffer.Estimate").arg(QString::number(memory)));
        } else {
            f->advRBEstimate->setText(QTStr("Basic.Settings.Output.ReplayBuffer.EstimateTooLarge")
                                          .arg(QString::number(memory), QString::number(limit)));
            f->advRBEstimate->setObjectName(QStringLiteral("warningLabel"));
        }
    } else {
        f->advRBMegsMax->show();
        f->advRBMegsMaxLabel->show();
        // The limit is 64 bits wide and the spin box takes an int, so it is cut to the largest int
        // before the conversion.
        f->advRBMegsMax->setMaximum(int(std::min<int64_t>(limit, INT32_MAX)));
        f->advRBEstimate->setText(QTStr("Basic.Settings.Output.ReplayBuffer.EstimateUnknown"));
    }
    // The length and size fields need the switch on and a setup that is not blocked; the switch
    // itself depends on the block alone.
    f->advReplayBufferFrame->setEnabled(f->advReplayBuf->isChecked() && !blocked);
    // A changed object name does not restyle a widget by itself, so the label is repolished after
    // the name is final.
    Repolish(f->advRBEstimate);
    f->advReplayBuf->setEnabled(!blocked);
}
