// The stand-in go-live configuration service.
#include "vex-golive-stand-in.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vex::test {
namespace {

const QByteArray kPath = "/api/v3/GetClientConfiguration";

} // namespace

bool GoLiveStandIn::start(QString *error)
{
    // Set before the server starts, so a client that asks before a test has chosen an answer gets
    // a clear 503.
    set_reply(Reply::withStatus(503, "no answer set"));
    // The reply is looked up at request time, so an answer set after start() counts from the next
    // request on. The handler holds a plain this, so the object must stay in place while the
    // server runs.
    m_server.route("POST", kPath, [this](const RecordedRequest &) {
        std::lock_guard lock(m_mutex);
        return m_reply;
    });
    return m_server.start(0, error);
}

QString GoLiveStandIn::url() const
{
    return m_server.url(QString::fromLatin1(kPath)).toString();
}

// Builds a successful configuration with one encoder entry per track, in the order given. The
// tracks differ only in size and bitrate; the frame rate is shared and written as a fraction, so
// 30 fps becomes 30/1. An empty track list still reports success, with an empty encoder array.
void GoLiveStandIn::answer_tracks(const QList<GoLiveTrack> &tracks, const QString &url_template, int fps,
                                  const QByteArray &config_id)
{
    QJsonArray encoders;
    for (const GoLiveTrack &track : tracks) {
        encoders.append(QJsonObject{
            {"type", "rir_x264"},
            {"width", track.width},
            {"height", track.height},
            {"framerate", QJsonObject{{"numerator", fps}, {"denominator", 1}}},
            {"gpu_scale_type", "RIR_SCALE_BICUBIC"},
            {"settings", QJsonObject{{"rate_control", "CBR"},
                                     {"bitrate", track.bitrate_kbps},
                                     {"keyint_sec", 1},
                                     {"preset", "ultrafast"},
                                     {"profile", "main"},
                                     {"bf", 0}}},
        });
    }
    const QJsonObject config{
        {"meta", QJsonObject{{"service", "IVS"},
                             {"schema_version", "2024-06-04"},
                             {"config_id", QString::fromUtf8(config_id)}}},
        {"status", QJsonObject{{"result", "success"}}},
        {"ingest_endpoints", QJsonArray{QJsonObject{{"protocol", "RTMP"}, {"url_template", url_template}}}},
        {"encoder_configurations", encoders},
        {"audio_configurations",
         QJsonObject{
             {"raze",
              QJsonArray{QJsonObject{
                  {"codec", "aac"}, {"track_id", 0}, {"channels", 2}, {"settings", QJsonObject{{"bitrate", 128}}}}}}}},
    };
    // The exact bytes sent are kept apart from the reply; answer_status() and answer() replace the
    // reply but leave this text alone.
    m_configuration = QJsonDocument(config).toJson(QJsonDocument::Compact);
    set_reply(Reply::json(m_configuration));
}

void GoLiveStandIn::answer_status(const QByteArray &result, const QByteArray &html)
{
    QJsonObject status{{"result", QString::fromUtf8(result)}};
    // Null and empty differ here: a default QByteArray leaves html_en_us out, while an empty
    // literal "" sends the key with an empty string.
    if (!html.isNull())
        status.insert("html_en_us", QString::fromUtf8(html));
    set_reply(Reply::json(QJsonDocument(QJsonObject{{"status", status}}).toJson(QJsonDocument::Compact)));
}

void GoLiveStandIn::answer(const Reply &reply)
{
    set_reply(reply);
}

// Delays the reply that is current now, so it has to be called after the answer is chosen; a later
// answer replaces the delayed one. The lock spans both the read and the write because the new
// reply is derived from the old.
void GoLiveStandIn::answer_late(int delay_ms)
{
    std::lock_guard lock(m_mutex);
    m_reply = m_reply.delayed(delay_ms);
}

void GoLiveStandIn::set_reply(const Reply &reply)
{
    std::lock_guard lock(m_mutex);
    m_reply = reply;
}

} // namespace vex::test
