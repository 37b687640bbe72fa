// Splitting the bytes of a connection into frames.

#include "vex-ipc-socket.h"

#include <cstring>

namespace vex::ipc {

namespace {

// Copies the bytes because a header may start at an unaligned address in the buffer.
int32_t readInt(const char *data)
{
    int32_t value = 0;
    std::memcpy(&value, data, sizeof(value));
    return value;
}

} // namespace

// Frames handed over before a bad length stay delivered; the rest of the buffer is dropped.
bool vex_ipc_take_frames(QByteArray &buffer, const FrameFn &frame, int32_t *badLength)
{
    qsizetype offset = 0;
    bool going = true;
    while (going && buffer.size() - offset >= kFrameHeaderSize) {
        const char *header = buffer.constData() + offset;
        const int32_t total = readInt(header + 8);
        if (total < kFrameHeaderSize || total > kMaxFrameSize) {
            if (badLength)
                *badLength = total;
            buffer.clear();
            return false;
        }
        // With 30 bytes and a first frame of 20, the remaining 10 stay for the next call.
        if (buffer.size() - offset < total)
            break;
        const int32_t type = readInt(header);
        const int32_t customType = readInt(header + 4);
        const QByteArray body(header + kFrameHeaderSize, total - kFrameHeaderSize);
        offset += total;
        // A frame answered with false still counts as taken.
        going = frame(type, customType, body);
    }
    buffer.remove(0, offset);
    return true;
}

} // namespace vex::ipc
