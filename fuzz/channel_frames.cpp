// The channel's frames from a hostile peer: the bytes arrive in two pieces,
// whole frames are taken off and their bodies read as the socket does.
#include "vex-ipc-socket.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t split = data[0] % (size);
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    QByteArray buffer;
    qsizetype taken = 0;
    const vex::ipc::FrameFn frame = [&](int, int, const QByteArray &body) {
        taken += vex::ipc::kFrameHeaderSize + body.size();
        const QJsonDocument document = QJsonDocument::fromJson(body);
        const QJsonObject object = document.object();
        object.toVariantHash();
        object.value(QStringLiteral("exitAttrs")).toObject().toVariantHash();
        return true;
    };
    for (const QByteArray &piece : {bytes.left(qsizetype(split)), bytes.mid(qsizetype(split))}) {
        buffer.append(piece);
        if (!vex::ipc::vex_ipc_take_frames(buffer, frame))
            return 0; // a bad length: the connection closes and drops everything
    }
    // What stays is less than one whole frame, and nothing was taken twice.
    if (taken + buffer.size() != bytes.size())
        std::abort();
    if (buffer.size() >= vex::ipc::kFrameHeaderSize) {
        int32_t total = 0;
        std::memcpy(&total, buffer.constData() + 8, 4);
        if (buffer.size() >= total)
            std::abort();
    }
    return 0;
}
