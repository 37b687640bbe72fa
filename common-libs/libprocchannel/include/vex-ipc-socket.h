#pragma once

// One end of a channel connection. A frame is a 12-byte header (type, custom
// type, total length; signed 32-bit, host byte order) and the indented JSON
// text of one object. Reading and dispatching happen on the socket's thread;
// the send operations may be called from any thread and are written there in
// posting order.

#include "vex-ipc.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QString>
#include <QTcpSocket>
#include <QVariant>

#include <cstdint>
#include <functional>

#include "vex-procchannel-export.h"

VEX_PROCCHANNEL_BEGIN_EXPORTS

namespace vex::ipc {

enum MsgType : int {
    HeartbeatReq = 1,
    AttrsReq = 2,
    OkReq = 3,
    ProgressReq = 4,
    ExitInfoReq = 5,
    CloseReq = 6,
    RspOffset = 100000,
    HeartbeatRsp = 100001,
    AttrsRsp = 100002,
    OkRsp = 100003,
    ProgressRsp = 100004,
    ExitInfoRsp = 100005,
    CloseReceivedRsp = 100006,
    CloseKnownRsp = 100007,
    CustomMsg = 800000,
};

constexpr int kFrameHeaderSize = 12;
// Frames longer than this close the connection.
constexpr int kMaxFrameSize = 16 * 1024 * 1024;

// Takes the whole frames off the front of `buffer` and hands each to `frame`
// in order, until it returns false. False when a frame's length is impossible
// (the connection must close then; `badLength` tells it).
using FrameFn = std::function<bool(int type, int customType, const QByteArray &body)>;
bool vex_ipc_take_frames(QByteArray &buffer, const FrameFn &frame, int32_t *badLength = nullptr);

class TcpSocket : public QTcpSocket
{
    Q_OBJECT
public:
    TcpSocket(bool mainSide, const QString &name);
    ~TcpSocket() override;

    static QByteArray buildMsg(int type, int customType, const QJsonObject &body);

    bool isMainSide() const { return m_mainSide; }
    const char *side() const { return m_mainSide ? "main" : "sub"; }
    QString name() const;
    void setName(const QString &name);

    bool sendInnerMsg(int type, const QJsonObject &body);
    bool sendAttrsReq();
    bool sendAttrsRsp(const QHash<QString, QVariant> &attrs);
    bool sendOkReq();
    bool sendOkRsp();
    bool sendProgressReq(int type, int percent, const QString &msg);
    bool sendProgressRsp();
    bool sendExitInfoReq(int exitCode, const QHash<QString, QVariant> &exitAttrs, const QString &exitMsg);
    bool sendExitInfoRsp();
    bool sendCloseReq();
    bool sendCloseReceivedRsp();
    bool sendCloseKnownRsp(bool allow);
    bool sendCustomMsg(int customType, const QJsonObject &body);

signals:
    void attrsReq(vex::ipc::TcpSocket *socket);
    void attrsRsp(vex::ipc::TcpSocket *socket, const QHash<QString, QVariant> &attrs);
    void okReq(vex::ipc::TcpSocket *socket);
    void okRsp(vex::ipc::TcpSocket *socket);
    void progressReq(vex::ipc::TcpSocket *socket, int type, int percent, const QString &msg);
    void progressRsp(vex::ipc::TcpSocket *socket);
    void exitInfoReq(vex::ipc::TcpSocket *socket, int exitCode, const QHash<QString, QVariant> &exitAttrs,
                     const QString &exitMsg);
    void exitInfoRsp(vex::ipc::TcpSocket *socket);
    void closeReq(vex::ipc::TcpSocket *socket);
    void closeReceivedRsp(vex::ipc::TcpSocket *socket);
    void closeKnownRsp(vex::ipc::TcpSocket *socket, bool allow);
    void custom(vex::ipc::TcpSocket *socket, int type, const QJsonObject &msg);
    void socketConnected(vex::ipc::TcpSocket *socket, const QString &name);
    void socketDisconnected(const QString &name);
    void socketDestroyed(const QString &name);

public slots:
    void onReadData();
    void onWriteData(const QByteArray &data);

private:
    bool post(const QByteArray &frame);
    void dispatch(int type, int customType, const QByteArray &body);
    void onConnected();
    void onDisconnected();

    const bool m_mainSide;
    mutable QMutex m_nameLock;
    QString m_name;
    QByteArray m_buffer;
    bool m_destroying = false;
};

} // namespace vex::ipc

VEX_PROCCHANNEL_END_EXPORTS
