// The live-status clients of the outputs and the handling of their
// statistics and chat messages (main thread).
#include "VEXPlatformApi.h"

#include "VEXMosquitto.h"
#include "VEXPlatformApi-constants.h"
#include "VEXPlatformApi-log.h"
#include "mqtt-counters.h"

#include <VEXChannelDataAPI.h>
#include <VEXPlatformBase.h>
#include <VEXPlatformVexil.h>

#include <rir/rir-vertical.h>
#include <vex_channel_const.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Runs one live-status client per output and turns the messages they deliver into channel
// counters, status handling and chat events. startMqtt creates the clients and connects them to
// onMqttMessage, which picks the handler by the ending of the topic and skips a statistics or
// status body equal to the last one. Stopping and destroying are separate steps: stopMqtt asks a
// client to stop and forgets it as current, while stoppingClients keeps it until
// waitForMqttClients has seen its thread end. Message bodies go to the flow log with the region
// flag set, and the second log line carries just the topic.
void vex_platform_flow_log(bool region, const QString &line, const QByteArray &videoSeq)
{
    const vex_log_fields_t fields{{"flow", platform_api_constants::kFlowEvent}, {"videoSeq", videoSeq.constData()}};
    vex_logex(region, VEX_LOG_LEVEL_INFO, PLATFORM_MODULE, __FILE__, __LINE__, fields, 1, "%s", qUtf8Printable(line));
}

void vex_platform_flow_log(bool region, const QString &line)
{
    // The temporary byte array lives until this call returns, which the other overload relies on
    // when it puts a raw pointer to the text into its fields.
    vex_platform_flow_log(region, line, VEXPlatformVexil::instance()->getCharVideoSeq().toUtf8());
}

namespace {

void flowLog(bool region, const QString &line)
{
    vex_platform_flow_log(region, line);
}

// Maps the keys of a statistics message to service types. The map is static and returned by
// reference, so the iterators doStatRequest gets from separate calls belong to the same container
// and may be compared.
const QMap<QString, VEXServiceType> &statKeys()
{
    static const QMap<QString, VEXServiceType> keys{
        {QStringLiteral("facebook"), VEXServiceType::Facebook},
        {QStringLiteral("youtube"), VEXServiceType::YouTube},
        {QStringLiteral("twitch"), VEXServiceType::Twitch},
        {QStringLiteral("orbinTv"), VEXServiceType::OrbinTV},
        {QStringLiteral("afreecatv"), VEXServiceType::AfreecaTV},
        {QStringLiteral("vudizaraRaze"), VEXServiceType::OrbinVudizaraRaze},
        {QStringLiteral("twitter"), VEXServiceType::Twitter},
        {QStringLiteral("ocp"), VEXServiceType::OCB2B},
        {QStringLiteral("tavik"), VEXServiceType::Tavik},
    };
    return keys;
}

} // namespace

QString VEXPlatformApi::joinPlatformNames(const std::list<VEXPlatformBase *> &list)
{
    QStringList names;
    for (const VEXPlatformBase *platform : list)
        names.append(platform->getChannelName());
    return names.join(QStringLiteral(", "));
}

// Starts a client for each output that has a broadcast. An output that still has a client gets
// that one stopped first, so two never count as current for the same output.
void VEXPlatformApi::startMqtt()
{
    VEXPlatformVexil *service = VEXPlatformVexil::instance();
    const bool dualOutput = vex_is_dual_output_on();
    for (DualOutputType output : {Horizontal, Vertical}) {
        const int seq = output == Horizontal ? service->horizontalVideoSeq : service->verticalVideoSeq;
        // With dual output an output needs a sequence of at least 1: sequences 120 and 0 start the
        // horizontal client alone. Without dual output the horizontal client starts whatever its
        // sequence is, and the vertical one is skipped.
        if (dualOutput ? seq < 1 : output == Vertical)
            continue;
        if (mqttClients[output])
            mqttClients[output]->stop();
        auto *client = new VEXMosquitto(output);
        mqttClients[output] = client;
        // Entered at the start rather than at the stop, so waitForMqttClients also finds clients
        // whose place in mqttClients has since been cleared or taken over.
        stoppingClients.append(client);
        connect(client, &VEXMosquitto::onMessage, this, &VEXPlatformApi::onMqttMessage);
        client->start(seq);
    }
}

// Asks the clients of the given output to stop but deletes nothing, because their threads may
// still be running. An output without a client is passed over, so repeated calls do no harm.
void VEXPlatformApi::stopMqtt(DualOutputType type)
{
    auto stopOne = [this](DualOutputType output) {
        if (VEXMosquitto *client = mqttClients[output]) {
            client->stop();
            mqttClients[output] = nullptr;
        }
    };
    if (type == Horizontal || type == All)
        stopOne(Horizontal);
    if (type == Vertical || type == All)
        stopOne(Vertical);
    // The timer and the running flag serve both outputs, so they end only once no client is left
    // or everything was asked to stop.
    if (type == All || (!mqttClients[Horizontal] && !mqttClients[Vertical])) {
        mqttTimer.stop();
        mqttRunning = false;
    }
}

// Stops what still runs and waits for all clients against one common deadline. With 3000 ms, a
// first client that takes 2000 leaves 1000 for the second; once the time is used up, the rest are
// asked with 0. Returns false if one did not end.
bool VEXPlatformApi::waitForMqttClients(int timeoutMs)
{
    stopMqtt(All);
    const QDeadlineTimer deadline(timeoutMs);
    bool allEnded = true;
    for (const QPointer<VEXMosquitto> &client : std::as_const(stoppingClients)) {
        // The guarded pointer is null if the client has been destroyed in the meantime.
        if (!client)
            continue;
        if (client->waitFinished(int(std::max<qint64>(0, deadline.remainingTime())))) {
            delete client.data();
        } else {
            // Never destroyed while a thread runs: it stays until the process ends.
            PLATFORM_API_WARN("MQTT status: a live-status client did not end in time");
            allEnded = false;
        }
    }
    // Emptied even if a client did not end, so a later call does not wait for it again.
    stoppingClients.clear();
    return allEnded;
}

void VEXPlatformApi::onMqttMessage(const QString &topic, const QString &content, DualOutputType output)
{
    // Whatever its topic, the first message to arrive ends the timer that onRazeStarted set
    // running.
    if (mqttTimer.isActive())
        mqttTimer.stop();
    // Messages that still arrive after both clients were stopped are dropped.
    if (!mqttClients[Horizontal] && !mqttClients[Vertical])
        return;
    if (topic.endsWith(QLatin1String("stat"))) {
        // Compares with the latest body alone: A, A, B, A is handled three times. Both outputs
        // share this one memory.
        if (content == lastStatBody)
            return;
        flowLog(true, QStringLiteral("mqtt-stat: %1-%2").arg(topic, content));
        flowLog(false, QStringLiteral("mqtt-stat: %1").arg(topic));
        lastStatBody = content;
        // Text that is not valid JSON gives an empty object here, so no key matches and no counter
        // changes.
        doStatRequest(QJsonDocument::fromJson(content.toUtf8()).object());
    } else if (topic.endsWith(QLatin1String("status"))) {
        if (content == lastStatusBody)
            return;
        flowLog(true, QStringLiteral("mqtt-status:%1-%2").arg(topic, content));
        flowLog(false, QStringLiteral("mqtt-status: %1").arg(topic));
        lastStatusBody = content;
        doStatusRequest(QJsonDocument::fromJson(content.toUtf8()).object(), output);
    } else if (topic.endsWith(QLatin1String("chat"))) {
        flowLog(true, QStringLiteral("mqtt-chat:%1-%2").arg(topic, content));
        flowLog(false, QStringLiteral("mqtt-chat: %1").arg(topic));
        doMqttChatRequest(content);
    }
}

// Goes through the keys of the message and skips unknown services and those without an active
// platform. The platform sees its counters first, and when onMQTTMessage returns false they do not
// reach the channel store.
void VEXPlatformApi::doStatRequest(const QJsonObject &message)
{
    const QStringList keys = message.keys();
    for (const QString &key : keys) {
        const auto type = statKeys().constFind(key);
        if (type == statKeys().constEnd())
            continue;
        VEXPlatformBase *platform = getExistedActivePlatformByType(*type);
        if (!platform)
            continue;
        const QJsonObject counters = message.value(key).toObject();
        if (platform->onMQTTMessage(VEXPlatformMqttTopic::Statistics, counters))
            doMqttStatForPlatform(platform, counters);
    }
}

// Copies the counters each service supplies under the store's common keys. The names differ by
// service: comments come from commentCount for Facebook but from chatCount for OCB2B.
void VEXPlatformApi::doMqttStatForPlatform(const VEXPlatformBase *platform, const QJsonObject &counters) const
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QString uuid = platform->getChannelUUID();
    auto write = [&](const QString &key, int value) { store->setValueOfChannel(uuid, key, value); };
    switch (VEXServiceType(platform->getServiceType())) {
    case VEXServiceType::Facebook:
        write(channel_data::g_viewers, vex_mqtt_counter(counters, "viewCount"));
        write(channel_data::g_likes, vex_mqtt_facebook_reactions(counters));
        write(channel_data::g_comments, vex_mqtt_counter(counters, "commentCount"));
        break;
    case VEXServiceType::YouTube:
    case VEXServiceType::OrbinVudizaraRaze:
        write(channel_data::g_viewers, vex_mqtt_counter(counters, "viewCount"));
        write(channel_data::g_likes, vex_mqtt_counter(counters, "likeCount"));
        break;
    case VEXServiceType::Twitch:
    case VEXServiceType::Tavik:
        write(channel_data::g_viewers, vex_mqtt_counter(counters, "viewCount"));
        break;
    case VEXServiceType::OrbinTV:
        // Stored as text made from the wide value, because the helper above takes an int and would
        // narrow it.
        store->setValueOfChannel(uuid, channel_data::g_viewers,
                                 QString::number(vex_mqtt_wide_counter(counters, "viewCount")));
        break;
    case VEXServiceType::AfreecaTV:
        write(channel_data::g_viewers, vex_mqtt_counter(counters, "viewCount"));
        write(channel_data::g_totalViewers, vex_mqtt_counter(counters, "accuViewCount"));
        break;
    case VEXServiceType::OCB2B:
        write(channel_data::g_viewers, vex_mqtt_counter(counters, "viewCount"));
        write(channel_data::g_likes, vex_mqtt_counter(counters, "likeCount"));
        write(channel_data::g_comments, vex_mqtt_counter(counters, "chatCount"));
        break;
    // Twitter, for example, has a key in statKeys but no case here, so its counters go as far as
    // onMQTTMessage and are not stored.
    default:
        break;
    }
}

// Filters an array of chat lines down to those whose platform is active and agrees to show them,
// keeping their order. The remaining lines go out as one event to the web side and one signal.
void VEXPlatformApi::doMqttChatRequest(const QString &body)
{
    const QJsonArray lines = QJsonDocument::fromJson(body.toUtf8()).array();
    QJsonArray kept;
    for (const QJsonValue &value : lines) {
        const QJsonObject line = value.toObject();
        const QString platformName = line.value(QLatin1String("razePlatform")).toString();
        VEXPlatformBase *platform = getExistedActivePlatformByRazeStartName(platformName);
        if (!platform || !platform->isMqttChatCanShow(line))
            continue;
        PLATFORM_API_INFO("mqtt-status: %s receive mqtt chat message", qUtf8Printable(platformName));
        kept.append(line);
    }
    // If no line passed the filter, neither receiver gets an empty event.
    if (kept.isEmpty())
        return;
    // The lines travel as JSON text inside the "message" string, not as a nested array, so a
    // receiver has to parse that string again.
    const QJsonObject data{
        {QStringLiteral("message"), QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Indented))}};
    sendWebEvent(QStringLiteral("chat"), data);
    emit sendWebChatDataJsonObject(data);
}
