// Analytics records of the platform manager: the live and record results with
// a snapshot of the broadcast set-up, and the records of other features sent
// to the path of their kind.
#include "VEXPlatformApi.h"

#include "VEXPlatformApi-constants.h"
#include "VEXPlatformApi-log.h"
#include "vex-analog-fields.h"
#include "vex-output-settings-host.h"

#include <VEXChannelDataAPI.h>
#include <VEXPlatformVexil.h>
#include "vex-platform-main-window.h"

#include <vex-frontend-api.h>
#include <vex_channel_const.h>

#include <VEXAction.h>

#include <rir/rir-encoder.h>
#include <rir/rir-source-info.h>
#include <rir/rir-output.h>
#include <rir/rir-service.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The product's audio-visualiser icon code, the kind of the source record and the suffix
// under which the properties view keeps a list's shown item.
constexpr int kAudioVisualizerIconType = 0x38AF0000 + 7;
// Has to match case 4 of sendAnalogToPath, the branch that leads to sendSourceAnalog.
constexpr int kSourceAnalogKind = 4;
// Appended to a property's name: "video_device_id" becomes "video_device_id_selected_name".
constexpr char kPropertyListSelectedKey[] = "_selected_name";

// The visualiser settings that are compared before and after an edit. Each one that differs
// becomes an entry in the analytics detail.
struct VisualizerLook
{
    qint64 gravity = 0;
    qint64 templateValue = 0;
    QString templateName;
    qint64 color = 0;
};

// Reads the look from a source's settings. The two tables share the template value as index, so
// they must keep the same order: value 3 gives "Gradient bar" and the colour under
// "gradation_color", while 0 and 1 both read "color".
VisualizerLook visualizerLook(rir_data_t *settings)
{
    VisualizerLook look;
    look.gravity = rir_data_get_int(settings, "gravity");
    look.templateValue = rir_data_get_int(settings, "visualizer_template_list");
    static const char *const names[] = {"Basic bar", "Fillet bar", "Linear bar", "Gradient bar"};
    static const char *const colors[] = {"color", "color", "solid_color", "gradation_color"};
    if (look.templateValue >= 0 && look.templateValue < 4) {
        look.templateName = QString::fromLatin1(names[look.templateValue]);
        look.color = rir_data_get_int(settings, colors[look.templateValue]);
    } else {
        // A value outside 0 to 3 is named like template 0 and gets the fixed colour 16777215
        // (0xFFFFFF). templateValue itself stays as read, so a change from 0 to 9 still counts as
        // a change.
        look.templateName = QStringLiteral("Basic bar");
        look.color = 16777215;
    }
    return look;
}

// The record as the analytics service reads it: a list of texts becomes one
// text joined with semicolons, everything else its JSON value.
QJsonObject toRecordJson(const QVariantMap &fields)
{
    QJsonObject record;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Checked before the general conversion, which would turn the list into a JSON array: the
        // list a, b has to arrive as "a;b".
        if (it->typeId() == QMetaType::QStringList)
            record.insert(it.key(), it->toStringList().join(QLatin1Char(';')));
        else
            record.insert(it.key(), QJsonValue::fromVariant(*it));
    }
    return record;
}

// Turns the plain arguments into record fields. An empty reason and a code of 0 are left out
// instead of being sent blank, so a plain success carries only the success flag.
QVariantMap callerFields(bool isSuccess, const QString &failReason, int failCode)
{
    QVariantMap fields{{ANALOG_IS_SUCCESS_KEY, isSuccess}};
    if (!failReason.isEmpty())
        fields.insert(ANALOG_FAIL_REASON_KEY, failReason);
    if (failCode != 0)
        fields.insert(ANALOG_FAIL_CODE_KEY, failCode);
    return fields;
}

// May return null; createAnalogInfo then reports the resolution as 0x0.
config_t *profile()
{
    return vex_output_settings_host()->profileConfig();
}

} // namespace

QString getRazeControlType()
{
    switch (int(vex_get_current_raze_control_type())) {
    case 0:
        return QStringLiteral("Vexil");
    case 1:
        return QStringLiteral("remoteControl");
    case 2:
        return QStringLiteral("outputTimer");
    case 3:
        return QStringLiteral("streamDeck");
    default:
        return QStringLiteral("unknown");
    }
}

// Describes the main or the vertical canvas for the log. Both texts are "none" when no video
// information is available, and the colour space is "undefined" when its value lies outside the
// table.
void getMoreVideoSettings(QString &resolution, QString &colorSpace, bool vertical)
{
    resolution = QStringLiteral("none");
    colorSpace = QStringLiteral("none");
    rir_video_info info{};
    const bool ok = vertical ? vex_get_vertical_video_info(&info) : rir_get_video_info(&info);
    if (!ok)
        return;
    resolution = QStringLiteral("%1x%2").arg(info.output_width).arg(info.output_height);
    // Indexed by the numeric colour space, so the order must follow that enum: value 2 gives
    // "709".
    static const char *const spaces[] = {"default", "601", "709", "srgb", "2100_pq", "2100_hlg"};
    const int space = int(info.colorspace);
    colorSpace = space >= 0 && space < 6 ? QString::fromLatin1(spaces[space]) : QStringLiteral("undefined");
}

// True for the codecs that turn an RTMP protocol name into "ERTMP" in the live record. The
// comparison is case-sensitive, and null gives false.
bool isERTMPCodec(const char *codec)
{
    return codec && (qstrcmp(codec, "av1") == 0 || qstrcmp(codec, "hevc") == 0);
}

// Replaces the function that carries records out. With an empty one uploadRecord drops records and
// leaves just a debug line.
void VEXPlatformApi::setRecordUploader(RecordUploader uploader)
{
    recordUploader = std::move(uploader);
}

// Builds the uploader that converts the fields to JSON text and posts them through the platform's
// own service. The function captures nothing, so it may outlive this object.
VEXPlatformApi::RecordUploader VEXPlatformApi::ownServiceUploader()
{
    return [](const QString &path, const QVariantMap &fields) {
        VEXPlatformVexil::instance()->uploadStatus(path, QJsonDocument(toRecordJson(fields)).toJson(), false);
    };
}

// The common exit of the senders in this file; a test or another host can redirect them by setting
// a different uploader.
void VEXPlatformApi::uploadRecord(const QString &path, const QVariantMap &fields) const
{
    if (!recordUploader) {
        VEX_LOG_DEBUG(PLATFORM_MODULE, "analytics record %s not sent: no uploader", qUtf8Printable(path));
        return;
    }
    recordUploader(path, fields);
}

void VEXPlatformApi::sendRazeAnalog(bool isSuccess, const QString &failReason, int failCode) const
{
    sendRazeAnalog(callerFields(isSuccess, failReason, failCode));
}

void VEXPlatformApi::sendRecordAnalog(bool isSuccess, const QString &failReason, int failCode) const
{
    sendRecordAnalog(callerFields(isSuccess, failReason, failCode));
}

// Builds the live record in layers, and the order matters: protocol, codec and control type come
// first because createAnalogInfo reads them back from the record, then the snapshot, then the
// caller's fields.
void VEXPlatformApi::sendRazeAnalog(const QVariantMap &fields) const
{
    QVariantMap record;
    // The service, output, encoder and their texts may each be missing, so every step is guarded
    // before the next one uses it.
    rir_service_t *service = platformStreamService();
    const char *protocol = service ? rir_service_get_protocol(service) : nullptr;
    rir_output_t *output = platformStreamOutput();
    rir_encoder_t *encoder = output ? rir_output_get_video_encoder(output) : nullptr;
    const char *codec = encoder ? rir_encoder_get_codec(encoder) : nullptr;
    // Protocol and codec are recorded together or not at all, and createAnalogInfo writes its
    // stream log line only when it finds both.
    if (protocol && *protocol && codec && *codec) {
        const QString name = QString::fromUtf8(protocol);
        const bool rtmp = name == QLatin1String("RTMP") || name == QLatin1String("RTMPS");
        // RTMP or RTMPS with "hevc" is reported as ERTMP. RTMP with "h264" stays RTMP, and another
        // protocol keeps its name whatever the codec.
        record.insert(QStringLiteral("protocol"), rtmp && isERTMPCodec(codec) ? QStringLiteral("ERTMP") : name);
        record.insert(QStringLiteral("videoCodec"), QString::fromUtf8(codec));
    }
    record.insert(QStringLiteral("razeControlType"), getRazeControlType());
    createAnalogInfo(record);
    record.insert(QStringLiteral("raze"), true);
    // Inserted after the snapshot, so a caller's value replaces one with the same key.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        record.insert(it.key(), it.value());
    // Set after the caller's fields, so they cannot override it.
    record.insert(QStringLiteral("razeDirect"), !isVexilRaze());
    uploadRecord(QString::fromLatin1(platform_api_constants::kLiveRecordPath), record);
}

// Goes to the same path as the live record and is told apart by "raze" being false. It sets no
// codec or protocol, so the snapshot writes no stream log line.
void VEXPlatformApi::sendRecordAnalog(const QVariantMap &fields) const
{
    QVariantMap record;
    createAnalogInfo(record);
    record.insert(QStringLiteral("raze"), false);
    for (auto it = fields.begin(); it != fields.end(); ++it)
        record.insert(it.key(), it.value());
    uploadRecord(QString::fromLatin1(platform_api_constants::kLiveRecordPath), record);
}

// Adds the broadcast set-up to the record: selected channels, resolution, frame rate and scene and
// source counts. For a live record it also logs one stream line per channel, using fields that the
// caller must have inserted already.
void VEXPlatformApi::createAnalogInfo(QVariantMap &record) const
{
    const bool dualOutput = vex_is_dual_output_on();
    record.insert(QStringLiteral("isDualOutput"), dualOutput);
    QStringList names;
    QJsonArray channels;
    const QMap<QString, QVariantMap> selected = VEXChannelDataAPI::getInstance()->getCurrentSelectedChannels(0);
    for (const QVariantMap &channel : selected) {
        // The value 2 marks a vertical channel, and it counts only while dual output is on. A
        // missing value converts to 0 and so means horizontal.
        const bool vertical = dualOutput && channel.value(channel_data::g_channelDualOutput).toInt() == 2;
        QString name = channel.value(channel_data::g_channelName).toString();
        // Translated before the suffix is added, so the suffix ends up behind the shown name.
        if (name == QLatin1String("afreecaTV"))
            name = vex_translate_qstr("Channels.afreeca_tv");
        // A data type above 1 marks the name: "Example" becomes "Example (C)". "Custom RTMP" stays
        // as it is.
        if (channel.value(channel_data::g_data_type).toInt() > 1 && name != QLatin1String("Custom RTMP"))
            name = QStringLiteral("%1 (C)").arg(name);
        names.append(name);
        QJsonObject entry{{QStringLiteral("platform"), name},
                          {QStringLiteral("channelId"), channel.value(channel_data::g_subChannelId).toString()},
                          {QStringLiteral("channelName"), channel.value(channel_data::g_nickName).toString()}};
        // With a single output the key is left out altogether instead of being set to
        // "Horizontal".
        if (dualOutput)
            entry.insert(QStringLiteral("output"),
                         vertical ? QStringLiteral("Vertical") : QStringLiteral("Horizontal"));
        channels.append(entry);
        const QString codec = record.value(QStringLiteral("videoCodec")).toString();
        const QString protocol = record.value(QStringLiteral("protocol")).toString();
        // True for live records with a known encoder and protocol; the check keeps record results
        // out of the stream log.
        if (!codec.isEmpty() && !protocol.isEmpty()) {
            QString resolutionType;
            QString colorSpace;
            getMoreVideoSettings(resolutionType, colorSpace, vertical);
            const QString control = record.value(QStringLiteral("razeControlType")).toString();
            // These arrays own the UTF-8 text that the log fields point to, so they must live
            // until the log call is done. Pointers into temporaries would dangle by then.
            const QByteArray texts[] = {codec.toUtf8(),   protocol.toUtf8(),       name.toUtf8(),
                                        control.toUtf8(), resolutionType.toUtf8(), colorSpace.toUtf8()};
            const vex_log_fields_t logFields{
                {"videoCodec", texts[0].constData()},     {"protocol", texts[1].constData()},
                {"razePlatform", texts[2].constData()},   {"razeControlType", texts[3].constData()},
                {"resolutionType", texts[4].constData()}, {"colorspace", texts[5].constData()}};
            VEX_LOGEX(VEX_LOG_LEVEL_INFO, PLATFORM_MODULE, logFields,
                      "Raze stream info: \n\tresolutionType: %s\n\tcolorspace: %s\n\tplatform: %s\n\tvideoCodec: "
                      "%s\n\tprotocol: %s\n\tliveControlType: %s",
                      qUtf8Printable(resolutionType), qUtf8Printable(colorSpace), qUtf8Printable(name),
                      qUtf8Printable(codec), qUtf8Printable(protocol), qUtf8Printable(control));
        }
    }
    // A list of texts, which toRecordJson joins with semicolons; channelIds stays a JSON array.
    // Both are in the same channel order.
    record.insert(QStringLiteral("platform"), names);
    record.insert(QStringLiteral("channelIds"), channels);
    config_t *config = profile();
    // Without a profile both sizes are 0 and the record says "0x0".
    const uint64_t width = config ? config_get_uint(config, "Video", "OutputCX") : 0;
    const uint64_t height = config ? config_get_uint(config, "Video", "OutputCY") : 0;
    record.insert(QStringLiteral("resolution"), QStringLiteral("%1x%2").arg(width).arg(height));
    uint32_t num = 0;
    uint32_t den = 0;
    platformConfigFPS(num, den);
    // Whole frames only: 30000/1001 gives 29 and 60/1 gives 60. A denominator of 0 gives 0 instead
    // of a division by zero.
    record.insert(QStringLiteral("fps"), den == 0 ? 0 : int(num / den));
    int scenes = 0;
    int sources = 0;
    vex_get_scene_source_count(scenes, sources);
    record.insert(ANALOG_LIVERECORD_SCENE_COUNT_KEY, scenes);
    record.insert(ANALOG_LIVERECORD_SOURCE_COUNT_KEY, sources);
}

// Picks the sender by the number of the kind, so the case numbers must stay in step with
// AnalogType. A kind without a case is dropped silently.
void VEXPlatformApi::sendAnalogToPath(AnalogType kind, const QVariantMap &fields) const
{
    switch (int(kind)) {
    case 1:
        sendVirtualBgAnalog(fields);
        break;
    case 2:
        sendBeautyAnalog(fields);
        break;
    case 3:
        sendDrawPenAnalog(fields);
        break;
    case 4:
        sendSourceAnalog(fields);
        break;
    case 5:
        sendFilterAnalog(fields);
        break;
    case 6:
        sendBgmAnalog(fields);
        break;
    case 7:
        sendVirtualCamAnalog(fields);
        break;
    case 8:
        sendPlatformOutputGuideAnalog(fields);
        break;
    case 9:
        sendOCB2BLogin(fields);
        break;
    // This kind has no sender method of its own, so its path is written here.
    case 10:
        uploadRecord(QStringLiteral("/vexilpc/errorcode"), fields);
        break;
    default:
        break;
    }
}

void VEXPlatformApi::sendVirtualBgAnalog(const QVariantMap &fields) const
{
    uploadRecord(QStringLiteral("/vexilpc/effect/virtualbg"), fields);
}

void VEXPlatformApi::sendBeautyAnalog(const QVariantMap &fields) const
{
    uploadRecord(QStringLiteral("/vexilpc/effect/beauty"), fields);
}

void VEXPlatformApi::sendDrawPenAnalog(const QVariantMap &fields) const
{
    uploadRecord(QStringLiteral("/vexilpc/behavior/drawpen"), fields);
}

void VEXPlatformApi::sendSourceAnalog(const QVariantMap &fields) const
{
    uploadRecord(QStringLiteral("/vexilpc/source"), fields);
}

void VEXPlatformApi::sendFilterAnalog(const QVariantMap &fields) const
{
    uploadRecord(QStringLiteral("/vexilpc/filter"), fields);
}

void VEXPlatformApi::sendBgmAnalog(const QVariantMap &fields) const
{
    uploadRecord(QStringLiteral("/vexilpc/vexilsource/music"), fields);
}

void VEXPlatformApi::sendVirtualCamAnalog(const QVariantMap &fields) const
{
    uploadRecord(QStringLiteral("/vexilpc/virtualcam"), fields);
}

void VEXPlatformApi::sendPlatformOutputGuideAnalog(const QVariantMap &fields) const
{
    uploadRecord(QStringLiteral("/vexilpc/behavior/platformoutputguide"), fields);
}

void VEXPlatformApi::sendOCB2BLogin(const QVariantMap &fields) const
{
    uploadRecord(QStringLiteral("/vexilpc/b2buserlogin"), fields);
}

// Has no case in sendAnalogToPath, so it has to be called directly; the same holds for the scene
// template record below.
void VEXPlatformApi::sendCodecAnalog(const QVariantMap &fields) const
{
    uploadRecord(QString::fromLatin1(platform_api_constants::kCodecPath), fields);
}

void VEXPlatformApi::sendSceneTemplateAnalog(const QVariantMap &fields) const
{
    uploadRecord(QString::fromLatin1(platform_api_constants::kSceneTemplatePath), fields);
}

// Compares a source's settings from before and after a confirmed edit. The icon type of the source
// id picks the comparison: cameras and audio visualisers are handled, other sources send nothing.
// A missing source, id or settings object ends the call early.
void VEXPlatformApi::sendAnalogOnUserConfirm(RIRSource source, RIRData before, RIRData after)
{
    const char *id = source ? rir_source_get_id(source) : nullptr;
    if (!id || !before || !after)
        return;
    const int icon = int(rir_source_get_icon_type(id));
    if (icon == int(RIR_ICON_TYPE_CAMERA))
        sendCameraDeviceAnalog(before, after);
    else if (icon == kAudioVisualizerIconType)
        sendAudioVisualizerAnalog(id, before, after);
}

// Sends a record only when the edit chose another, non-empty device. The ids decide whether it
// changed, but the record carries the name shown in the list. Both settings objects must be
// non-null, which the caller checks.
void VEXPlatformApi::sendCameraDeviceAnalog(RIRData before, RIRData after) const
{
    const QString device = QString::fromUtf8(rir_data_get_string(after, "video_device_id"));
    if (device.isEmpty() || device == QString::fromUtf8(rir_data_get_string(before, "video_device_id")))
        return;
    const QByteArray shownKey = QByteArray("video_device_id") + kPropertyListSelectedKey;
    uploadRecord(QString::fromLatin1(platform_api_constants::kCameraDevicePath),
                 {{QStringLiteral("device"), QString::fromUtf8(rir_data_get_string(after, shownKey.constData()))}});
}

// Reports only what the edit changed. If the gravity goes from 5 to 8 and the rest stays, the
// detail holds just bounceSpeed 8.
void VEXPlatformApi::sendAudioVisualizerAnalog(const char *sourceId, RIRData before, RIRData after)
{
    if (!before || !after)
        return;
    const VisualizerLook old = visualizerLook(before);
    const VisualizerLook now = visualizerLook(after);
    QVariantMap detail;
    if (now.templateValue != old.templateValue)
        detail.insert(QStringLiteral("templateId"), now.templateName);
    // A new template can change the colour as well, because it may be read from another key: going
    // from 0 to 2 compares "color" with "solid_color".
    if (now.color != old.color)
        detail.insert(QStringLiteral("colorCode"), now.color);
    if (now.gravity != old.gravity)
        detail.insert(QStringLiteral("bounceSpeed"), now.gravity);
    // A confirmed edit that leaves these values alone sends no record.
    if (detail.isEmpty())
        return;
    sendAnalog(AnalogType(kSourceAnalogKind), {{ANALOG_SOURCE_TYPE_KEY, action::GetActionSourceID(sourceId)},
                                               {ANALOG_ITEM_KEY, QString()},
                                               {ANALOG_DETAIL_KEY, detail}});
}

// Sends the item id found in the new settings. The old ones must be present but are not compared,
// so an unchanged choice is reported too.
void VEXPlatformApi::sendBgTemplateAnalog(RIRData before, RIRData after) const
{
    if (!before || !after)
        return;
    uploadRecord(QString::fromLatin1(platform_api_constants::kBgTemplatePath),
                 {{ANALOG_VIRTUAL_BG_ID_KEY, QString::fromUtf8(rir_data_get_string(after, "item_id"))}});
}
