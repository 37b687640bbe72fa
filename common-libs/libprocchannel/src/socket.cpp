// Frames in and out of one channel connection.

#include "vex-ipc-socket.h"

#include "ipc-log.h"

#include <vex-json.h>
#include <vex-qobject-id.h>

#include <QJsonDocument>
#include <QJsonParseError>
#include <QMetaObject>
#include <QMutexLocker>

#include <cstdint>
#include <cstring>

namespace vex::ipc {

namespace {

// Copies the value as it lies in memory, so the header is in the machine's own byte order and both
// ends have to share it. memcpy also keeps the write valid at an address that is not aligned for
// an int.
void writeInt(char *data, int32_t value)
{
    std::memcpy(data, &value, sizeof(value));
}

// An empty object still gives text, "{\n}\n", which is 4 bytes. Messages without fields therefore
// carry valid JSON, and the parse in dispatch() accepts them.
QByteArray bodyText(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace

TcpSocket::TcpSocket(bool mainSide, const QString &name) : m_mainSide(mainSide), m_name(name)
{
    connect(this, &QTcpSocket::readyRead, this, &TcpSocket::onReadData);
    connect(this, &QTcpSocket::connected, this, &TcpSocket::onConnected);
    connect(this, &QTcpSocket::disconnected, this, &TcpSocket::onDisconnected);
}

TcpSocket::~TcpSocket()
{
    // End a live connection while this object is still whole: the base class
    // would end it later and emit its end into a half-destroyed object.
    m_destroying = true;
    // For a connected socket abort() emits disconnected at once, so onDisconnected() runs inside
    // this destructor. The flag set above keeps it from scheduling a second deletion of an object
    // already being deleted.
    if (state() != QAbstractSocket::UnconnectedState)
        abort();
    emit socketDestroyed(name());
}

// Lays out three 32-bit integers, then the JSON text: type at offset 0, custom type at 4, length
// at 8. The length counts the header too, so an empty object gives kFrameHeaderSize + 4. The
// function touches no socket and can run on the caller's thread.
QByteArray TcpSocket::buildMsg(int type, int customType, const QJsonObject &body)
{
    const QByteArray text = bodyText(body);
    QByteArray frame(kFrameHeaderSize, '\0');
    writeInt(frame.data(), type);
    writeInt(frame.data() + 4, customType);
    writeInt(frame.data() + 8, static_cast<int32_t>(kFrameHeaderSize + text.size()));
    frame.append(text);
    return frame;
}

// Returns a copy made under the lock. Senders on other threads read the name for their log lines
// while an incoming AttrsReq may be replacing it on the socket's thread.
QString TcpSocket::name() const
{
    QMutexLocker locker(&m_nameLock);
    return m_name;
}

void TcpSocket::setName(const QString &name)
{
    QMutexLocker locker(&m_nameLock);
    m_name = name;
}

// Queues the write for the socket's own thread, because a QTcpSocket may be used only there, while
// senders may be on another one. True means the call was queued, not that bytes left the machine.
// Frames posted from one thread are written in the order of their posting.
bool TcpSocket::post(const QByteArray &frame)
{
    return QMetaObject::invokeMethod(this, "onWriteData", Qt::QueuedConnection, Q_ARG(QByteArray, frame));
}

// Sends the protocol's own messages with a custom type of 0; only sendCustomMsg() fills that
// header word with something else.
bool TcpSocket::sendInnerMsg(int type, const QJsonObject &body)
{
    if (!vex_object_is_valid(this))
        return false;
    return post(buildMsg(type, 0, body));
}

// Joins its argument to the format string at compile time, so the argument has to be a string
// literal. It calls name() and side() and so works only inside a member function.
#define IPC_SEND_LOG(what) IPC_INFO("%s: %s process send " what, IPC_STR(name()), side())

// First step of the handshake: the connecting side states its name, and dispatch() on the other
// side makes it the name of that connection.
bool TcpSocket::sendAttrsReq()
{
    if (!vex_object_is_valid(this))
        return false;
    IPC_SEND_LOG("attrs req");
    return sendInnerMsg(AttrsReq, QJsonObject{{QStringLiteral("name"), name()}});
}

// The attributes travel as JSON, so a value comes back in the nearest type JSON has and not
// necessarily in the one it was stored with.
bool TcpSocket::sendAttrsRsp(const QHash<QString, QVariant> &attrs)
{
    if (!vex_object_is_valid(this))
        return false;
    IPC_SEND_LOG("attrs rsp");
    return sendInnerMsg(AttrsRsp, QJsonObject::fromVariantHash(attrs));
}

bool TcpSocket::sendOkReq()
{
    if (!vex_object_is_valid(this))
        return false;
    IPC_SEND_LOG("ok req");
    return sendInnerMsg(OkReq, QJsonObject());
}

bool TcpSocket::sendOkRsp()
{
    if (!vex_object_is_valid(this))
        return false;
    IPC_SEND_LOG("ok rsp");
    return sendInnerMsg(OkRsp, QJsonObject());
}

// The three keys are the ones dispatch() reads on the other side. A key that differs there raises
// no error; it reads as 0 or as an empty string.
bool TcpSocket::sendProgressReq(int type, int percent, const QString &msg)
{
    if (!vex_object_is_valid(this))
        return false;
    IPC_SEND_LOG("progress req");
    return sendInnerMsg(ProgressReq, QJsonObject{{QStringLiteral("type"), type},
                                                 {QStringLiteral("percent"), percent},
                                                 {QStringLiteral("msg"), msg}});
}

bool TcpSocket::sendProgressRsp()
{
    if (!vex_object_is_valid(this))
        return false;
    IPC_SEND_LOG("progress rsp");
    return sendInnerMsg(ProgressRsp, QJsonObject());
}

// The attributes are nested under their own key, so their names cannot collide with exitCode or
// exitMsg. The sub process closes its socket when the matching exit info rsp arrives.
bool TcpSocket::sendExitInfoReq(int exitCode, const QHash<QString, QVariant> &exitAttrs, const QString &exitMsg)
{
    if (!vex_object_is_valid(this))
        return false;
    IPC_SEND_LOG("exit info req");
    return sendInnerMsg(ExitInfoReq, QJsonObject{{QStringLiteral("exitCode"), exitCode},
                                                 {QStringLiteral("exitAttrs"), QJsonObject::fromVariantHash(exitAttrs)},
                                                 {QStringLiteral("exitMsg"), exitMsg}});
}

bool TcpSocket::sendExitInfoRsp()
{
    if (!vex_object_is_valid(this))
        return false;
    IPC_SEND_LOG("exit info rsp");
    return sendInnerMsg(ExitInfoRsp, QJsonObject());
}

bool TcpSocket::sendCloseReq()
{
    if (!vex_object_is_valid(this))
        return false;
    IPC_SEND_LOG("close req");
    return sendInnerMsg(CloseReq, QJsonObject());
}

// First of two answers to a close request: this one says only that the request arrived. The
// decision follows separately in sendCloseKnownRsp().
bool TcpSocket::sendCloseReceivedRsp()
{
    if (!vex_object_is_valid(this))
        return false;
    IPC_SEND_LOG("close received rsp");
    return sendInnerMsg(CloseReceivedRsp, QJsonObject());
}

bool TcpSocket::sendCloseKnownRsp(bool allow)
{
    if (!vex_object_is_valid(this))
        return false;
    IPC_SEND_LOG("close known rsp");
    return sendInnerMsg(CloseKnownRsp, QJsonObject{{QStringLiteral("allow"), allow}});
}

// Goes to post() directly, because sendInnerMsg() would put 0 where the receiver expects
// customType.
bool TcpSocket::sendCustomMsg(int customType, const QJsonObject &body)
{
    if (!vex_object_is_valid(this))
        return false;
    return post(buildMsg(CustomMsg, customType, body));
}

// Runs on the socket's thread through the queued call made in post(). write() only buffers the
// bytes; Qt sends them as the event loop runs.
void TcpSocket::onWriteData(const QByteArray &data)
{
    write(data);
}

void TcpSocket::onReadData()
{
    // TCP keeps no message boundaries: one read may end in the middle of a frame or hold several.
    // New bytes therefore go behind whatever earlier reads left over.
    m_buffer.append(readAll());
    // Frames that arrived together are dispatched in order, but only while the connection is open:
    // once a frame closed it (an unknown type, or an owner that ended the connection in its handler),
    // the rest of the stream is not trusted and would reach handlers of a connection already ended.
    int32_t total = 0;
    // When the socket is no longer connected, the || stops before any parsing: sound is true,
    // nothing is dispatched, and the last check of this method drops the bytes.
    const bool sound =
        state() != QAbstractSocket::ConnectedState || vex_ipc_take_frames(
                                                          m_buffer,
                                                          [this](int type, int customType, const QByteArray &body) {
                                                              dispatch(type, customType, body);
                                                              return state() == QAbstractSocket::ConnectedState;
                                                          },
                                                          &total);
    if (!sound) {
        IPC_ERROR("%s: %s process receive bad frame length %d, closing", IPC_STR(name()), side(), total);
        // After a bad length the start of the next frame cannot be found, so the stream cannot be
        // resumed. abort() drops the connection without waiting for unsent data. Deletion is only
        // scheduled by onDisconnected(), so returning through this object is still valid.
        abort();
        return;
    }
    if (state() != QAbstractSocket::ConnectedState)
        m_buffer.clear();
}

void TcpSocket::dispatch(int type, int customType, const QByteArray &body)
{
    // Heartbeats are settled before the JSON parse and reach no signal: a reply is dropped and a
    // request is answered here, so owners never see them.
    if (type == HeartbeatRsp)
        return;
    if (type == HeartbeatReq) {
        sendInnerMsg(HeartbeatRsp, QJsonObject());
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A body that does not parse costs only its own frame and the connection stays open, unlike an
    // unknown type, which closes it below.
    if (error.error != QJsonParseError::NoError) {
        IPC_ERROR("%s process receive msg parse json failed. error: %s", side(), IPC_STR(error.errorString()));
        return;
    }
    // If the body is valid JSON but not an object, this is an empty object, and the fields below
    // read as their defaults.
    const QJsonObject object = document.object();
    const char *text = body.constData();
    // Holds the UTF-8 bytes for as long as the log calls below use their pointer. AttrsReq asks
    // for name() again instead, since it has just changed it.
    const QByteArray nameText = name().toUtf8();
    switch (type) {
    case AttrsReq:
        // The name is set before the signal goes out, so that a handler asking the socket for its
        // name gets the one just received.
        setName(object.value(QStringLiteral("name")).toString());
        IPC_INFO("%s: %s process receive attrs req: %s", IPC_STR(name()), side(), text);
        emit attrsReq(this);
        break;
    case OkReq:
        IPC_INFO("%s: %s process receive ok req", nameText.constData(), side());
        emit okReq(this);
        break;
    case ProgressReq:
        IPC_INFO("%s: %s process receive progress req: %s", nameText.constData(), side(), text);
        emit progressReq(this, object.value(QStringLiteral("type")).toInt(),
                         object.value(QStringLiteral("percent")).toInt(),
                         object.value(QStringLiteral("msg")).toString());
        break;
    case ExitInfoReq:
        IPC_INFO("%s: %s process receive exit info req: %s", nameText.constData(), side(), text);
        emit exitInfoReq(this, object.value(QStringLiteral("exitCode")).toInt(),
                         object.value(QStringLiteral("exitAttrs")).toObject().toVariantHash(),
                         object.value(QStringLiteral("exitMsg")).toString());
        break;
    case CloseReq:
        IPC_INFO("%s: %s process receive close req", nameText.constData(), side());
        emit closeReq(this);
        break;
    case AttrsRsp:
        IPC_INFO("%s: %s process receive attrs rsp: %s", nameText.constData(), side(), text);
        emit attrsRsp(this, object.toVariantHash());
        break;
    case OkRsp:
        IPC_INFO("%s: %s process receive ok rsp", nameText.constData(), side());
        emit okRsp(this);
        break;
    case ProgressRsp:
        IPC_INFO("%s: %s process receive progress rsp", nameText.constData(), side());
        emit progressRsp(this);
        break;
    case ExitInfoRsp:
        IPC_INFO("%s: %s process receive exit info rsp", nameText.constData(), side());
        emit exitInfoRsp(this);
        break;
    case CloseReceivedRsp:
        IPC_INFO("%s: %s process receive close received rsp", nameText.constData(), side());
        emit closeReceivedRsp(this);
        break;
    case CloseKnownRsp:
        IPC_INFO("%s: %s process receive close known rsp: %s", nameText.constData(), side(), text);
        emit closeKnownRsp(this, object.value(QStringLiteral("allow")).toBool());
        break;
    case CustomMsg:
        IPC_INFO("%s: %s process receive custom msg: %s", nameText.constData(), side(), text);
        emit custom(this, customType, object);
        break;
    default:
        IPC_ERROR("%s process receive unknown msg", side());
        // close() takes the socket out of the connected state, which makes the callback in
        // onReadData() return false and stops the frames behind this one.
        close();
        break;
    }
}

void TcpSocket::onConnected()
{
    IPC_INFO("%s: %s process socket connected", IPC_STR(name()), side());
    emit socketConnected(this, name());
}

void TcpSocket::onDisconnected()
{
    IPC_ERROR("%s: %s process socket disconnected", IPC_STR(name()), side());
    emit socketDisconnected(name());
    // A socket deletes itself once its connection ends, so owners must not keep its pointer past
    // this signal. Deletion is deferred because the signal may have come from a call that is still
    // running on this object.
    if (!m_destroying)
        deleteLater();
}

// The switch has no default, so a compiler can warn when a new event has no name here. "Unknown"
// is left for a value outside the enumeration.
const char *vex_ipc_event_name(Event event)
{
    switch (event) {
    case Event::MainprocExited:
        return "MainprocExited";
    case Event::SocketConnected:
        return "SocketConnected";
    case Event::SocketDisconnected:
        return "SocketDisconnected";
    case Event::SubprocExiting:
        return "SubprocExiting";
    case Event::SubprocExited:
        return "SubprocExited";
    case Event::SubprocStatusChanged:
        return "SubprocStatusChanged";
    case Event::SubprocProgressChanged:
        return "SubprocProgressChanged";
    case Event::RequireClose:
        return "RequireClose";
    case Event::MsgReceived:
        return "MsgReceived";
    }
    return "Unknown";
}

} // namespace vex::ipc
