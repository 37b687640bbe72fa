/*
 * Runs an MQTT client across three threads. The constructor sets the credentials; start() records
 * the sequence and launches the loop thread, which connects and then blocks in the library's loop,
 * where the callbacks subscribe and emit messages. stop() hands the disconnect to a second thread
 * that first waits on loopEntered. Each thread's finished signal leads to deleteWhenFinished,
 * which deletes the object only when stopping is set and both threads are done.
 */
#include "VEXMosquitto.h"

#include "VEXPlatformApi-constants.h"
#include "VEXPlatformApi-log.h"

#include <VEXPlatformVexil.h>

#include <log-bridge.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-net-url-values.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace {

constexpr const char *kMqttModule = "mqtt";

qulonglong threadId()
{
    return qulonglong(quintptr(QThread::currentThreadId()));
}

// The text goes through "%s", so a percent sign in it is not read as a format.
void mqttLog(const QByteArray &videoSeq, const QString &line, const char *module = kMqttModule)
{
    vex_flow2_log(false, VEX_LOG_LEVEL_INFO, module, platform_api_constants::kFlowEvent, videoSeq.constData(), __FILE__,
                  __LINE__, 1, "%s", qUtf8Printable(line));
}

QByteArray currentVideoSeq()
{
    return VEXPlatformVexil::instance()->getCharVideoSeq().toUtf8();
}

// Falls back to the default for text that is no number and for values outside 1 to 65535: "abc",
// "0" and "70000" all give kMqttDefaultPort.
int brokerPort()
{
    bool ok = false;
    const int port = vex_deployment_value(QLatin1String(platform_api_constants::kMqttPortSetting)).toInt(&ok);
    return ok && port > 0 && port < 65536 ? port : platform_api_constants::kMqttDefaultPort;
}

} // namespace

// A null client id makes the library generate one, which it allows only together with a clean
// session, the true here.
VEXMosquitto::VEXMosquitto(DualOutputType output) : mosqpp::mosquittopp(nullptr, true), outputType(output)
{
    const QByteArray user = vex_deployment_value(QLatin1String(platform_api_constants::kMqttUserSetting)).toUtf8();
    const QByteArray password = VEXNetUrlValues::MQTT_SERVER_PW_ACT.toUtf8();
    // An empty value is passed as null, which the library takes as no credential rather than as an
    // empty one.
    username_pw_set(user.isEmpty() ? nullptr : user.constData(), password.isEmpty() ? nullptr : password.constData());
    // Tells the library that the application brings its own threads: the loop runs on one and the
    // disconnect comes from another.
    threaded_set(true);
}

VEXMosquitto::~VEXMosquitto()
{
    // Only deleted once both threads have ended (see deleteWhenFinished).
    delete loopThread;
    delete stopThread;
}

QStringList VEXMosquitto::topicsFor(int videoSeq)
{
    const QString seq = QString::number(videoSeq);
    return {QString::fromLatin1(platform_api_constants::kTopicStat).arg(seq),
            QString::fromLatin1(platform_api_constants::kTopicStatus).arg(seq),
            QString::fromLatin1(platform_api_constants::kTopicChat).arg(seq)};
}

// Call it once per client, since there is one loop thread. The sequence fields are set before the
// thread starts, so that thread can read them without a lock.
void VEXMosquitto::start(int seq)
{
    mqttLog(currentVideoSeq(),
            QStringLiteral("MQTT status: mqtt start main thread call connnect,Thread=%1 ").arg(threadId()));
    videoSeq = seq;
    // A copy for lines logged late, such as on a disconnect, when the current sequence may already
    // be another one.
    videoSeqText = currentVideoSeq();
    loopThread = QThread::create([this] { runLoop(); });
    // The signal is emitted on the ending thread; the queued connection brings the slot to this
    // object's own thread.
    QObject::connect(loopThread, &QThread::finished, this, &VEXMosquitto::deleteWhenFinished, Qt::QueuedConnection);
    loopThread->start(QThread::InheritPriority);
}

void VEXMosquitto::runLoop()
{
    mqttLog(currentVideoSeq(),
            QStringLiteral("MQTT status: mqtt start child thread call connnect,Thread=%1 ").arg(threadId()));
    brokerHost = VEXNetUrlValues::MQTT_SERVER_ACT;
    // Qualified because QObject also has a connect and the bare name would be ambiguous.
    // disconnect in runStop is qualified for the same reason.
    const int rc = mosqpp::mosquittopp::connect(brokerHost.toUtf8().constData(), brokerPort(),
                                                platform_api_constants::kMqttKeepAliveSeconds);
    if (vex_get_app_exiting()) {
        // A stop worker may be waiting already: it must get past the semaphore.
        loopEntered.release();
        return;
    }
    // A failed connect is only logged: the semaphore is still released and the loop still entered.
    if (rc != 0)
        mqttLog(currentVideoSeq(), QStringLiteral("MQTT status: start connected mqtt error"), "PlatformService");
    mqttLog(currentVideoSeq(),
            QStringLiteral("MQTT status: mqtt start child thread loop.start,Thread=%1 connect retCode: %2,mqttUrl=%3")
                .arg(threadId())
                .arg(rc)
                .arg(brokerHost));
    // Released after connect, so a stop worker cannot disconnect before there was a connection
    // attempt. One release matches the one acquire in runStop.
    loopEntered.release();
    // Blocks until disconnect is called and reconnects by itself after a lost connection; -1
    // selects the library's default timeout.
    loop_forever(-1, 1);
    if (!vex_get_app_exiting())
        mqttLog(videoSeqText,
                QStringLiteral("MQTT status: mqtt start child thread loop.end,Thread=%1").arg(threadId()));
}

void VEXMosquitto::subscribleAll()
{
    mqttLog(currentVideoSeq(),
            QStringLiteral("MQTT status: mqtt subscribe all ,Thread=%1,mqttUrl=%2").arg(threadId()).arg(brokerHost));
    for (const QString &topic : topicsFor(videoSeq))
        subscribe(nullptr, topic.toUtf8().constData(), 0);
}

void VEXMosquitto::on_connect(int rc)
{
    mqttLog(currentVideoSeq(), QStringLiteral("MQTT status: mqtt on_connect,Thread=%1,mqttUrl=%2,status=%3")
                                   .arg(threadId())
                                   .arg(brokerHost)
                                   .arg(rc));
    // Subscribing here also covers reconnects: with a clean session the broker keeps no
    // subscriptions from before.
    subscribleAll();
}

void VEXMosquitto::on_disconnect(int rc)
{
    mqttLog(videoSeqText, QStringLiteral("MQTT status: mqtt on_disconnect,Thread=%1,mqttUrl=%2,status=%3")
                              .arg(threadId())
                              .arg(brokerHost)
                              .arg(rc));
}

void VEXMosquitto::on_message(const mosquitto_message *message)
{
    if (!message)
        return;
    const QString topic = message->topic ? QString::fromUtf8(message->topic) : QString();
    // The payload is not zero-terminated, so its length is passed; a null payload becomes an empty
    // text.
    const QString content =
        QString::fromUtf8(static_cast<const char *>(message->payload), message->payload ? message->payloadlen : 0);
    emit onMessage(topic, content, outputType);
}

void VEXMosquitto::stop()
{
    mqttLog(currentVideoSeq(), QStringLiteral("MQTT status: mqtt start stop,Thread=%1").arg(threadId()));
    // The exchange lets one call through; later calls return here and start no second worker.
    if (stopping.exchange(true))
        return;
    // Without start() no thread will ever report its end, so the deletion is requested directly.
    if (!loopThread) {
        deleteLater();
        return;
    }
    stopThread = QThread::create([this] { runStop(); });
    QObject::connect(stopThread, &QThread::finished, this, &VEXMosquitto::deleteWhenFinished, Qt::QueuedConnection);
    stopThread->start();
}

void VEXMosquitto::runStop()
{
    loopEntered.acquire();
    mosqpp::mosquittopp::disconnect();
    // While the program exits the loop thread is neither joined nor reported.
    if (vex_get_app_exiting())
        return;
    // If this wait runs out, the object stays alive until the loop thread's own finished signal
    // arrives.
    if (!loopThread->wait(QDeadlineTimer(platform_api_constants::kMqttJoinMs)))
        PLATFORM_API_WARN("MQTT status: the loop thread has not ended after %d ms",
                          platform_api_constants::kMqttJoinMs);
    else
        mqttLog(videoSeqText, QStringLiteral("MQTT status: mqtt end stop,Thread=%1").arg(threadId()));
}

bool VEXMosquitto::isFinished() const
{
    const bool loopDone = !loopThread || loopThread->isFinished();
    // Without a stop worker the result is false, even when the loop has ended by itself.
    const bool stopDone = stopThread && stopThread->isFinished();
    return loopDone && stopDone;
}

bool VEXMosquitto::waitFinished(int timeoutMs)
{
    // One deadline for both waits: of 1000 ms, a loop that takes 700 leaves 300 for the stop
    // worker.
    const QDeadlineTimer deadline(timeoutMs);
    if (loopThread && !loopThread->wait(deadline))
        return false;
    return !stopThread || stopThread->wait(deadline);
}

void VEXMosquitto::deleteWhenFinished()
{
    // Runs once per ended thread; the earlier call usually finds the other thread still running. A
    // loop that ends without stop() leaves the client alive.
    if (stopping && isFinished())
        deleteLater();
}
