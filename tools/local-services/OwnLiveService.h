#pragma once

// The product's own live service: broadcasts registered by the program before it streams.
// A relayed broadcast publishes one stream to an address on the local ingest and the
// service passes it on to each of its channels (an ffmpeg relay per RTMP channel); a
// direct broadcast streams to its one channel itself and is kept alive by heartbeats.
// Every request needs the account's session; a broadcast answers only its own account.

#include "AccountFile.h"
#include "ChildProcess.h"
#include "local-services-constants.h"

#include <vex-stand-in-server.h>

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace vex::localsvc {

class OwnLiveService
{
public:
    // ingestUrl: the ingest application relayed broadcasts publish to ("rtmp://127.0.0.1:PORT/live");
    // logFolder: where the relays write their output.
    OwnLiveService(AccountFile &accounts, const QString &ingestUrl, const QString &logFolder);
    ~OwnLiveService(); // stops the relays

    void install(test::StandInServer &server);
    // Whether relayed channels are passed on (off: the stream stays on the ingest).
    void setRelaysEnabled(bool on);
    // How long a direct broadcast lives without a heartbeat (the program sends one every 10 s).
    void setDirectExpiry(int ms);

    struct ChannelView
    {
        qint64 simulcastSeq = 0;
        QString platform;
        bool relayed = false; // a relay was started for it
        bool stopped = false;
    };
    struct BroadcastView
    {
        qint64 videoSeq = 0;
        bool relayed = false;
        bool ended = false;
        QString endReason;
        int heartbeats = 0;
        QString publishUrl;
        QList<ChannelView> channels;
    };
    QList<BroadcastView> broadcasts();

private:
    struct Channel
    {
        qint64 simulcastSeq = 0;
        QString platform;
        std::unique_ptr<ChildProcess> relay;
        bool stopped = false;
    };
    struct Broadcast
    {
        qint64 videoSeq = 0;
        QString userCode;
        bool relayed = false;
        bool ended = false;
        QString endReason;
        int heartbeats = 0;
        qint64 lastSignMs = 0; // the start or the last heartbeat, on the service's clock
        QString publishUrl;
        std::vector<std::unique_ptr<Channel>> channels;
    };

    test::Reply handle(const test::RecordedRequest &request);
    test::Reply start(bool relayed, const AccountFile::Account &account, const QJsonObject &body);
    test::Reply heartbeat(const AccountFile::Account &account, qint64 videoSeq);
    test::Reply end(const AccountFile::Account &account, qint64 videoSeq, const QJsonObject &body);
    test::Reply stopChannel(const AccountFile::Account &account, qint64 videoSeq, const QJsonObject &body);
    Broadcast *ownBroadcast(const AccountFile::Account &account, qint64 videoSeq);
    // Ends the direct broadcasts whose program went quiet (a crash, a lost network).
    void expireQuietBroadcasts();
    std::unique_ptr<ChildProcess> startRelay(const QString &source, const QString &target, qint64 simulcastSeq);

    AccountFile &m_accounts;
    const QString m_ingestUrl;
    const QString m_logFolder;
    mutable QMutex m_mutex;
    std::map<qint64, Broadcast> m_broadcasts;
    qint64 m_nextVideoSeq = 1;
    qint64 m_nextSimulcastSeq = 1;
    bool m_relays = true;
    int m_directExpiryMs = kDirectExpiryMs;
    QElapsedTimer m_clock;
};

// Whether a channel address may be handed to a relay: an RTMP(S) URL, nothing else that
// ffmpeg would also write to (files, pipes, other protocols).
bool isRelayTarget(const QString &address);

} // namespace vex::localsvc
