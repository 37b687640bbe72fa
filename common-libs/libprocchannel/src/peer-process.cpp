// Owner of the far end of a loopback connection, from the kernel's socket tables.

#include "peer-process.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QtEndian>

#include <cstring>

#include <unistd.h>

namespace vex::ipc {

namespace {

struct Endpoint
{
    QHostAddress address;
    quint16 port = 0;
};

// "0100007F:1F90" (IPv4) or 32 hex digits and a port (IPv6), as the kernel prints them.
bool parseEndpoint(const QByteArray &text, Endpoint &endpoint)
{
    const qsizetype colon = text.indexOf(':');
    if (colon < 0)
        return false;
    bool ok = false;
    endpoint.port = static_cast<quint16>(text.mid(colon + 1).toUInt(&ok, 16));
    if (!ok)
        return false;
    const QByteArray hex = text.left(colon);
    if (hex.size() == 8) {
        const quint32 raw = hex.toUInt(&ok, 16);
        if (!ok)
            return false;
        // The kernel prints the address word in host order of its network-order bytes.
        endpoint.address = QHostAddress(qFromBigEndian(raw));
        return true;
    }
    if (hex.size() == 32) {
        Q_IPV6ADDR bytes;
        for (int word = 0; word < 4; ++word) {
            const quint32 raw = hex.mid(word * 8, 8).toUInt(&ok, 16);
            if (!ok)
                return false;
            std::memcpy(&bytes.c[word * 4], &raw, 4);
        }
        endpoint.address = QHostAddress(bytes);
        return true;
    }
    return false;
}

bool sameAddress(const QHostAddress &a, const QHostAddress &b)
{
    return a.isEqual(b, QHostAddress::TolerantConversion);
}

// The inode of the socket whose local end is `local` and remote end is `remote`; 0 when none.
quint64 findInode(const QString &table, const Endpoint &local, const Endpoint &remote)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // A /proc table has no size, so QFile's atEnd() holds once its first read is used up: on a machine with
    // many sockets the peer's line came later and a started process was refused as a stranger. Read it whole.
    QList<QByteArray> lines = file.readAll().split('\n');
    if (!lines.isEmpty())
        lines.removeFirst(); // column titles
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 10)
            continue;
        Endpoint entryLocal;
        Endpoint entryRemote;
        if (!parseEndpoint(fields.at(1), entryLocal) || !parseEndpoint(fields.at(2), entryRemote))
            continue;
        if (entryLocal.port != local.port || entryRemote.port != remote.port)
            continue;
        if (!sameAddress(entryLocal.address, local.address) || !sameAddress(entryRemote.address, remote.address))
            continue;
        bool ok = false;
        const quint64 inode = fields.at(9).toULongLong(&ok);
        if (ok && inode != 0)
            return inode;
    }
    return 0;
}

bool processHoldsInode(uint32_t processId, quint64 inode)
{
    const QString wanted = QStringLiteral("socket:[%1]").arg(inode);
    const QString folder = QStringLiteral("/proc/%1/fd").arg(processId);
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + entry);
        char target[128];
        const ssize_t length = ::readlink(path.constData(), target, sizeof(target) - 1);
        if (length > 0 && QLatin1String(target, length) == wanted)
            return true;
    }
    return false;
}

} // namespace

bool vex_ipc_peer_belongs_to(const QAbstractSocket *socket, uint32_t processId)
{
    if (!socket || processId == 0)
        return false;
    // The peer's socket has our remote end as its local one and the other way round.
    const Endpoint peerLocal{socket->peerAddress(), socket->peerPort()};
    const Endpoint peerRemote{socket->localAddress(), socket->localPort()};
    quint64 inode = findInode(QStringLiteral("/proc/net/tcp"), peerLocal, peerRemote);
    if (inode == 0)
        inode = findInode(QStringLiteral("/proc/net/tcp6"), peerLocal, peerRemote);
    return inode != 0 && processHoldsInode(processId, inode);
}

} // namespace vex::ipc
