#include "vex-chat-write-stand-in.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QMutex>
#include <QTest>

namespace vex::test {

struct ChatWriteStandIn::State
{
    mutable QMutex lock;
    QList<Write> writes;
};

ChatWriteStandIn::ChatWriteStandIn(StandInServer &server) : m_state(std::make_shared<State>())
{
    const std::shared_ptr<State> state = m_state;
    server.routePrefix("PUT", pathPrefix(), [state](const RecordedRequest &request) {
        const QByteArray rest = request.path.mid(pathPrefix().size());
        const QList<QByteArray> parts = rest.split('/');
        bool number = false;
        const int seq = parts.value(0).toInt(&number);
        if (parts.size() != 2 || !number || parts.at(1) != "write")
            return Reply::json(R"({"code":404})", 404);
        Write write;
        write.videoSeq = seq;
        write.body = QJsonDocument::fromJson(request.body).object();
        const QUrlQuery query = request.queryItems();
        write.signedRequest = query.hasQueryItem(QStringLiteral("msgpad")) && query.hasQueryItem(QStringLiteral("md"));
        QMutexLocker locker(&state->lock);
        state->writes.append(write);
        return Reply::json(R"({"code":0})");
    });
}

QByteArray ChatWriteStandIn::pathPrefix()
{
    return "/vexil_pc/vexil-api/chat/";
}

QList<ChatWriteStandIn::Write> ChatWriteStandIn::writes() const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->writes;
}

bool ChatWriteStandIn::waitForWrites(int count, int timeoutMs) const
{
    return QTest::qWaitFor([this, count] { return writes().size() >= count; }, timeoutMs);
}

} // namespace vex::test
