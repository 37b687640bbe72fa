/*
 * Builds a JSON picture of the running studio and logs it as text. logMsg asks collect for the
 * document; collect walks the scenes with addScene, which hands a scene's items to addItem, and
 * that goes down into groups by calling itself. Plain items go through logSource, which adds mixer
 * state, settings and filters; sources flagged as audio devices take the same route outside the
 * scenes. Results come back through the void pointer of the enumeration callbacks, so each walk
 * has to finish before its target object is read.
 */
#include "VEXInfoCollector.h"

#include "RIRApp.h"

#include <liblog.h>
#include <vex-frontend-api.h>
#include <vex-frontend-lookup.h>

#include <rir-frontend-api.h>
#include <rir/rir-audio.h>
#include <rir/rir-data.h>
#include <rir/rir-encoder.h>
#include <rir/rir-output.h>
#include <rir/rir-scene.h>
#include <rir/rir-source.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <cstdio>

namespace {

constexpr const char *kModule = "main/info-collector";
// Bit tested against rir_source_get_flags in collect; a source that carries it is listed under
// "audio devices".
constexpr uint32_t kAudioDeviceFlag = 8;

// Null becomes an empty string, so an absent name or id can be joined into a label without a check
// at the call.
QString text(const char *value)
{
    return QString::fromUtf8(value ? value : "");
}

QString address(const void *object)
{
    // A 64-bit pointer in the usual form takes 0x, up to 16 hex digits and the end mark, 19 bytes;
    // snprintf would cut a longer text.
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%p", object);
    return QString::fromLatin1(buffer);
}

// Puts the number of entries into the key: counted("filter", 2) gives "filter[2]".
QString counted(const char *name, qsizetype count)
{
    return QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(count);
}

// Labels serve as JSON keys, and inserting an existing key replaces its value. The address keeps
// two sources with equal name and id apart; one source placed twice in a scene has the same label
// both times and appears once.
QString itemLabel(const rir_source_t *source)
{
    return text(rir_source_get_name(source)) + " (" + text(rir_source_get_id(source)) + " : " + address(source) + " )";
}

// Text that is no JSON object, null included, yields an empty object.
QJsonObject settingsObject(rir_data_t *settings)
{
    return QJsonDocument::fromJson(QByteArray(rir_data_get_json(settings))).object();
}

// An array keeps the order of enumeration. A filter without settings still appends an empty
// object, so the size used in the "filter[n]" keys matches the number of filters enumerated.
QJsonArray filterArray(rir_source_t *source)
{
    QJsonArray filters;
    rir_source_enum_filters(
        source,
        [](rir_source_t *, rir_source_t *filter, void *param) {
            QJsonObject element;
            RIRData settings(vex_get_source_setting(filter));
            if (settings.Get()) {
                const QString label = text(rir_source_get_name(filter)) + " ( " + text(rir_source_get_id(filter)) +
                                      " : " + address(filter) + " )";
                const char *json = rir_data_get_json(settings);
                if (json && QByteArray(json) == "{}")
                    element.insert(label, QJsonObject{{"props", "default value"}});
                else
                    element.insert(label, settingsObject(settings));
            }
            static_cast<QJsonArray *>(param)->append(element);
        },
        &filters);
    return filters;
}

QString volumeText(float db)
{
    // Exactly -96.0 still prints as "-96.0 dB"; anything lower, negative infinity included,
    // becomes "-inf dB".
    if (db < -96.0f)
        return QStringLiteral("-inf dB");
    return QString::number(double(db), 'f', 1) + QStringLiteral(" dB");
}

QJsonObject mixerObject(rir_source_t *source)
{
    QJsonObject mixer;
    mixer.insert("mute", rir_source_muted(source));
    const int monitoring = int(rir_source_get_monitoring_type(source));
    mixer.insert("monitoring", monitoring == 0 ? "none" : monitoring == 1 ? "monitor only" : "monitor and output");

    // A temporary logarithmic fader attached to the source turns its volume into decibels and a
    // slider position. A deflection of 0.754 gives 75.4 and is rounded to "75%". The fader belongs
    // to this function, which detaches and destroys it.
    rir_fader_t *fader = rir_fader_create(RIR_FADER_LOG);
    rir_fader_attach_source(fader, source);
    mixer.insert("volume", volumeText(rir_fader_get_db(fader)));
    mixer.insert("volume_percent", QString::number(std::lround(rir_fader_get_deflection(fader) * 100.0f)) + "%");
    rir_fader_detach_source(fader);
    rir_fader_destroy(fader);

    const char *id = rir_source_get_id(source);
    if (id && *id && vex_source_support_rnnoise(id)) {
        // "off" stands for a missing filter as well as a disabled one; with several matching
        // filters the last one enumerated decides.
        QString state = QStringLiteral("off");
        rir_source_enum_filters(
            source,
            [](rir_source_t *, rir_source_t *filter, void *param) {
                if (text(rir_source_get_id(filter)) == QLatin1String("noise_suppress_filter_rnnoise"))
                    *static_cast<QString *>(param) = rir_source_enabled(filter) ? "on" : "off";
            },
            &state);
        mixer.insert("RNNoise", state);
    }
    // The cast cuts toward zero; a balance of 0.5 becomes 50.
    mixer.insert("balance", int(rir_source_get_balance_value(source) * 100.0f));
    return mixer;
}

QJsonObject logSource(rir_source_t *source)
{
    QJsonObject object;
    if (rir_source_get_output_flags(source) & RIR_SOURCE_AUDIO)
        object.insert("mixer", mixerObject(source));
    RIRData settings(vex_get_source_setting(source));
    if (settings.Get())
        object.insert("props", settingsObject(settings));
    const QJsonArray filters = filterArray(source);
    if (!filters.isEmpty())
        object.insert(counted("filter", filters.size()), filters);
    return object;
}

// Serves scenes and groups alike. A group becomes a nested object holding just its children,
// without mixer, props or filters of its own.
bool addItem(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *items = static_cast<QJsonObject *>(param);
    rir_source_t *source = rir_sceneitem_get_source(item);
    if (rir_sceneitem_is_group(item)) {
        QJsonObject group;
        rir_sceneitem_group_enum_items(item, addItem, &group);
        items->insert(itemLabel(source), group);
    } else {
        items->insert(itemLabel(source), logSource(source));
    }
    return true;
}

// State that collect passes to addScene: the result being filled and the two scenes to mark. The
// pointers are compared by address there; collect releases them.
struct SceneWalk
{
    QJsonObject scenes;
    rir_source_t *program = nullptr;
    rir_source_t *edited = nullptr;
};

bool addScene(void *param, rir_source_t *sceneSource)
{
    auto *walk = static_cast<SceneWalk *>(param);
    rir_scene_t *scene = rir_scene_from_source(sceneSource);
    if (!scene)
        return true;
    QJsonObject object;
    rir_scene_enum_items(scene, addItem, &object);
    const QJsonArray filters = filterArray(sceneSource);
    if (!filters.isEmpty())
        object.insert(counted("filter", filters.size()), filters);
    // Taken before "info" goes in, so that entry is not counted, but the filter entry is: three
    // items and a filter list give [4].
    const qsizetype count = object.size();
    object.insert("info", QJsonObject{{"active", rir_source_showing(sceneSource)},
                                      {"razeScene", sceneSource == walk->program},
                                      {"editScene", sceneSource == walk->edited}});
    const QString label = text(rir_source_get_name(sceneSource)) + " ( scene : " + address(sceneSource) + " )[" +
                          QString::number(count) + "]";
    walk->scenes.insert(label, object);
    return true;
}

void addEncoder(QJsonObject &encoders, rir_encoder_t *encoder)
{
    if (!encoder)
        return;
    RIRData settings(rir_encoder_get_settings(encoder));
    // The RIRData holder keeps its own reference, so the one returned by the getter is given back
    // at once and settings stays usable below.
    rir_data_release(settings);
    if (!settings.Get())
        return;
    const QString label = text(rir_encoder_get_name(encoder)) + " ( " + text(rir_encoder_get_id(encoder)) + " : " +
                          address(encoder) + " )";
    encoders.insert(label, settingsObject(settings));
}

} // namespace

QJsonObject VEXInfoCollector::collect(const QString &message, const RIROutput &output)
{
    SceneWalk walk;
    walk.program = rir_frontend_get_current_scene();
    // App() is used only after the application object has proved to be a RIRApp. Otherwise edited
    // stays null and "editScene" is false for every scene.
    RIRMainWindow *main = qobject_cast<RIRApp *>(QCoreApplication::instance()) ? App()->GetMainWindow() : nullptr;
    walk.edited = main ? main->GetCurrentScene() : nullptr;
    rir_enum_scenes(addScene, &walk);
    // Released after the walk, because addScene compares against these pointers while it runs.
    rir_source_release(walk.program);
    rir_source_release(walk.edited);

    QJsonObject devices;
    rir_enum_sources(
        [](void *param, rir_source_t *source) {
            if (rir_source_get_flags(source) & kAudioDeviceFlag)
                static_cast<QJsonObject *>(param)->insert(itemLabel(source), logSource(source));
            return true;
        },
        &devices);

    QJsonObject document;
    document.insert(counted("scenes", walk.scenes.size()), walk.scenes);
    if (!devices.isEmpty())
        document.insert(counted("audio devices", devices.size()), devices);

    // The match is case-sensitive: a message with "Stop" in it leaves the encoders out, as does an
    // empty output.
    if (!message.contains(QLatin1String("Stop")) && output.Get()) {
        const RIROutput held(output);
        QJsonObject encoders;
        addEncoder(encoders, rir_output_get_video_encoder(held));
        // The loop ends at the first index that has no audio encoder.
        for (size_t i = 0; rir_encoder_t *audio = rir_output_get_audio_encoder(held, i); ++i)
            addEncoder(encoders, audio);
        if (!encoders.isEmpty())
            document.insert(counted("encoders", encoders.size()), encoders);
    }
    return document;
}

void VEXInfoCollector::logMsg(QString message, const RIROutput &output)
{
    const QByteArray json = QJsonDocument(collect(message, output)).toJson(QJsonDocument::Indented);
    // The byte arrays are named locals because the log fields and arguments hold bare pointers
    // into them until the call is done. Both texts go in through %s, so a percent sign in a scene
    // name is not read as a format.
    const QByteArray msg = message.toUtf8();
    static const char *separator = "------------------------------------------------";
    VEX_LOG_INFO(kModule, "%s", separator);
    const vex_log_fields_t fields = {{"TraceMsg", msg.constData()}};
    VEX_LOGEX(VEX_LOG_LEVEL_INFO, kModule, fields, "[TRACE-MSG] %s Msg: %s", msg.constData(), json.constData());
    VEX_LOG_INFO(kModule, "%s", separator);
}

QString VEXInfoCollector::getFilterList(rir_source_t *source)
{
    const QJsonArray filters = filterArray(source);
    if (filters.isEmpty())
        return QString();
    const QJsonObject object{{counted("filter", filters.size()), filters}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}
