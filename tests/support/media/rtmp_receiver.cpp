// The loopback RTMP ingest that reads multitrack tags.
#include "vex-rtmp-receiver.h"

#include <QDir>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

namespace vex::test {
namespace {

// Reads a big-endian number of up to four bytes, for example 00 01 02 gives 258. It checks no
// bounds, so the caller makes sure the bytes exist.
uint32_t be(const uint8_t *p, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | p[i];
    return value;
}

void put_be(std::vector<uint8_t> &out, uint32_t value, int bytes)
{
    // Starts at the highest byte wanted: 0x1234 in three bytes becomes 00 12 34. Bits above the
    // given width are dropped.
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// ---- AMF0 -------------------------------------------------------------------------------

bool read_amf(const uint8_t *d, size_t n, size_t &p, QVariant &out, int depth = 0);

// Reads a length and then that many UTF-8 bytes, moving `p` past both. The bytes 00 03 61 70 70
// give "app" and move `p` by 5. After a failure `p` may already stand behind the length, so
// callers give up on the data.
bool read_amf_string(const uint8_t *d, size_t n, size_t &p, QString &out, bool long_form = false)
{
    const int width = long_form ? 4 : 2;
    if (p + width > n)
        return false;
    const size_t length = be(d + p, width);
    p += width;
    if (p + length > n)
        return false;
    out = QString::fromUtf8(reinterpret_cast<const char *>(d + p), qsizetype(length));
    p += length;
    return true;
}

bool read_amf_properties(const uint8_t *d, size_t n, size_t &p, QVariantMap &out, int depth)
{
    for (;;) {
        // An empty key followed by byte 9 closes the object. This is tested before reading a key,
        // because the two zero bytes would otherwise pass as an ordinary empty key.
        if (p + 3 <= n && d[p] == 0 && d[p + 1] == 0 && d[p + 2] == 9) {
            p += 3;
            return true;
        }
        QString key;
        QVariant value;
        if (!read_amf_string(d, n, p, key) || !read_amf(d, n, p, value, depth + 1))
            return false;
        out.insert(key, value);
    }
}

// Reads one value at `p` and moves `p` behind it, calling itself through read_amf_properties() for
// objects and directly for arrays. Short data and unknown types give false. The depth limit keeps
// deeply nested input from exhausting the stack.
bool read_amf(const uint8_t *d, size_t n, size_t &p, QVariant &out, int depth)
{
    if (p >= n || depth > 16)
        return false;
    const uint8_t type = d[p++];
    switch (type) {
    case 0: {
        if (p + 8 > n)
            return false;
        // The bits are put together by shifting and then copied into the double, so the result
        // does not depend on the byte order of the machine.
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | d[p + size_t(i)];
        double value = 0;
        std::memcpy(&value, &bits, 8);
        p += 8;
        out = value;
        return true;
    }
    case 1:
        if (p >= n)
            return false;
        out = d[p++] != 0;
        return true;
    case 2:
    case 12: {
        QString text;
        if (!read_amf_string(d, n, p, text, type == 12))
            return false;
        out = text;
        return true;
    }
    case 3:
    case 8: {
        // This type carries a 4-byte count before its properties. The count is not needed, because
        // the end marker closes the list, and the property reader checks `p` against the size
        // before it touches the data.
        if (type == 8)
            p += 4;
        QVariantMap map;
        if (!read_amf_properties(d, n, p, map, depth))
            return false;
        out = map;
        return true;
    }
    // Both types carry no data, and both become an invalid QVariant.
    case 5:
    case 6:
        out = QVariant();
        return true;
    case 10: {
        if (p + 4 > n)
            return false;
        const uint32_t count = be(d + p, 4);
        p += 4;
        QVariantList list;
        for (uint32_t i = 0; i < count; ++i) {
            QVariant value;
            if (!read_amf(d, n, p, value, depth + 1))
                return false;
            list.append(value);
        }
        out = list;
        return true;
    }
    default:
        return false;
    }
}

void amf_string(std::vector<uint8_t> &out, const std::string &text)
{
    out.push_back(2);
    put_be(out, uint32_t(text.size()), 2);
    out.insert(out.end(), text.begin(), text.end());
}

void amf_number(std::vector<uint8_t> &out, double value)
{
    out.push_back(0);
    uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    for (int i = 7; i >= 0; --i)
        out.push_back(uint8_t(bits >> (8 * i)));
}

// Keys are written as a bare length and text, without the type byte that amf_string() puts before
// each value. The last three bytes are the end marker that read_amf_properties() looks for.
void amf_object(std::vector<uint8_t> &out, const std::vector<std::pair<std::string, std::string>> &props)
{
    out.push_back(3);
    for (const auto &[key, value] : props) {
        put_be(out, uint32_t(key.size()), 2);
        out.insert(out.end(), key.begin(), key.end());
        amf_string(out, value);
    }
    out.insert(out.end(), {0, 0, 9});
}

// ---- one connection -------------------------------------------------------------------

struct Connection
{
    // Borrowed: serve() accepts and closes the descriptor.
    int fd = -1;
    std::atomic<bool> *stop = nullptr;
    // Bytes received but not yet used. One read may bring several chunks, so consumers erase just
    // what they have parsed.
    std::vector<uint8_t> in;
    // RTMP starts with 128-byte chunks; next_message() changes this when the peer announces
    // another size.
    size_t in_chunk = 128;
    // What is remembered for a chunk stream between chunks. Shorter headers leave fields out and
    // mean the previous values, and messages of different chunk streams may arrive interleaved, so
    // each needs its own partial body.
    struct Stream
    {
        uint32_t timestamp = 0, delta = 0, length = 0, msid = 0;
        uint8_t type = 0;
        bool extended = false;
        std::vector<uint8_t> body;
        bool in_message = false;
    };
    std::map<uint32_t, Stream> streams;

    // Reads at least `want` bytes into `in`; false when the peer went or the receiver stops.
    bool fill(size_t want)
    {
        while (in.size() < want) {
            if (stop->load())
                return false;
            pollfd pfd{fd, POLLIN, 0};
            // Waits in steps of 100 ms so that a set stop flag is noticed even when the peer is
            // silent.
            const int ready = poll(&pfd, 1, 100);
            if (ready < 0)
                return false;
            if (ready == 0)
                continue;
            uint8_t buffer[65536];
            const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
            if (got <= 0)
                return false;
            in.insert(in.end(), buffer, buffer + got);
        }
        return true;
    }

    bool send_all(const std::vector<uint8_t> &bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            // MSG_NOSIGNAL turns a vanished peer into an error return; without it SIGPIPE could
            // end the test process. A send may take just part of the bytes, hence the loop.
            const ssize_t sent = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            done += size_t(sent);
        }
        return true;
    }

    // Splits the body into 128-byte chunks, the default size, as the peer is never told another. A
    // 300-byte body goes out as 128, 128 and 44 bytes, the first behind a 12-byte header and the
    // others behind one byte each. The chunk stream id must lie between 2 and 63 to fit that byte.
    bool send_message(uint32_t csid, uint8_t type, uint32_t msid, const std::vector<uint8_t> &body)
    {
        std::vector<uint8_t> out;
        size_t offset = 0;
        bool first = true;
        do {
            out.push_back(uint8_t((first ? 0 : 3) << 6 | csid));
            if (first) {
                put_be(out, 0, 3);
                put_be(out, uint32_t(body.size()), 3);
                out.push_back(type);
                // The message stream id is little-endian, unlike the other header fields, so
                // put_be() does not fit here.
                for (int i = 0; i < 4; ++i)
                    out.push_back(uint8_t(msid >> (8 * i)));
            }
            const size_t piece = std::min<size_t>(128, body.size() - offset);
            out.insert(out.end(), body.begin() + long(offset), body.begin() + long(offset + piece));
            offset += piece;
            first = false;
        } while (offset < body.size());
        return send_all(out);
    }

    // The next whole message; false when the connection ends.
    bool next_message(uint8_t *type, uint32_t *timestamp, uint32_t *msid, std::vector<uint8_t> *body)
    {
        // Header bytes after the chunk stream id, indexed by format: format 0 carries everything,
        // format 3 nothing.
        static constexpr size_t header_sizes[4] = {11, 7, 3, 0};
        for (;;) {
            if (!fill(1))
                return false;
            const uint8_t fmt = in[0] >> 6;
            uint32_t csid = in[0] & 0x3F;
            size_t pos = 1;
            // Ids 0 and 1 in the first byte announce a longer form. With 0, a second byte of 10
            // means chunk stream 74; with 1, two bytes follow, the low one first.
            if (csid == 0) {
                if (!fill(2))
                    return false;
                csid = 64 + in[1];
                pos = 2;
            } else if (csid == 1) {
                if (!fill(3))
                    return false;
                csid = 64 + in[1] + 256u * in[2];
                pos = 3;
            }
            // Nothing is erased from `in` until the whole chunk has been read, so `pos` stays
            // valid across these calls. Pointers into `in` would not, since fill() may reallocate
            // it.
            if (!fill(pos + header_sizes[fmt]))
                return false;
            Stream &s = streams[csid];
            uint32_t field = 0;
            if (fmt <= 2)
                field = be(&in[pos], 3);
            if (fmt <= 1) {
                s.length = be(&in[pos + 3], 3);
                s.type = in[pos + 6];
            }
            if (fmt == 0)
                s.msid = in[pos + 7] | in[pos + 8] << 8 | in[pos + 9] << 16 | uint32_t(in[pos + 10]) << 24;
            pos += header_sizes[fmt];
            // A format 3 chunk has no time field of its own, so the stream remembers whether the
            // four extra bytes are there. Missing them would shift everything read afterwards.
            const bool extended = fmt <= 2 ? field == 0xFFFFFF : s.extended;
            if (extended) {
                if (!fill(pos + 4))
                    return false;
                field = be(&in[pos], 4);
                pos += 4;
            }
            const bool starting = !s.in_message;
            // Time moves on just at the first chunk of a message; continuation chunks would
            // otherwise add the delta again. A format 0 message at 1000, a format 1 message with
            // delta 40 and then a format 3 message get the times 1000, 1040 and 1080.
            if (starting) {
                if (fmt == 0) {
                    s.timestamp = field;
                    s.delta = 0;
                } else if (fmt <= 2) {
                    s.delta = field;
                    s.timestamp += field;
                } else {
                    s.timestamp += s.delta;
                }
                if (fmt <= 2)
                    s.extended = extended;
                s.body.clear();
                s.in_message = true;
            }
            // The last chunk of a message is shorter: with a length of 300 and chunks of 128, the
            // third piece is 44 bytes.
            const size_t piece = std::min<size_t>(s.length - s.body.size(), in_chunk);
            if (!fill(pos + piece))
                return false;
            s.body.insert(s.body.end(), in.begin() + long(pos), in.begin() + long(pos + piece));
            in.erase(in.begin(), in.begin() + long(pos + piece));
            if (s.body.size() >= s.length) {
                s.in_message = false;
                *type = s.type;
                *timestamp = s.timestamp;
                *msid = s.msid;
                *body = std::move(s.body);
                s.body.clear();
                // Message type 1 sets the peer's chunk size. It is applied here and not returned,
                // because the very next chunk is already cut to the new size.
                if (*type == 1 && body->size() >= 4) {
                    in_chunk = be(body->data(), 4) & 0x7FFFFFFF;
                    continue;
                }
                return true;
            }
        }
    }
};

} // namespace

// Counts the stored frame payloads, including the length fields inside them, but neither the tag
// headers nor the configuration record.
uint64_t ReceivedVideoTrack::frame_bytes() const
{
    uint64_t total = 0;
    for (const ReceivedVideoFrame &frame : frames)
        total += frame.data.size();
    return total;
}

std::vector<uint32_t> ReceivedVideoTrack::keyframe_times() const
{
    std::vector<uint32_t> times;
    for (const ReceivedVideoFrame &frame : frames)
        if (frame.keyframe)
            times.push_back(frame.timestamp_ms);
    return times;
}

RtmpReceiver::RtmpReceiver() = default;

RtmpReceiver::~RtmpReceiver()
{
    stop();
}

// Binds to port 0 on loopback, so the system picks a free port, and getsockname() then reads back
// which one. As the socket already listens when this returns, a client may connect at once.
bool RtmpReceiver::start(QString *error)
{
    m_listen_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (m_listen_fd < 0 || ::bind(m_listen_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
        ::listen(m_listen_fd, 4) != 0 ||
        ::getsockname(m_listen_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        *error = QStringLiteral("The RTMP receiver could not listen: %1").arg(QString::fromUtf8(strerror(errno)));
        if (m_listen_fd >= 0)
            ::close(m_listen_fd);
        m_listen_fd = -1;
        return false;
    }
    m_port = ntohs(address.sin_port);
    // Cleared before the thread starts, since serve() would otherwise end immediately after an
    // earlier stop().
    m_stop = false;
    m_thread = std::thread([this] { serve(); });
    return true;
}

void RtmpReceiver::stop()
{
    m_stop = true;
    // The thread is joined before the socket is closed, because serve() still polls and accepts on
    // it. The 100 ms polls in serve() and fill() let the thread see m_stop soon.
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen_fd >= 0)
        ::close(m_listen_fd);
    m_listen_fd = -1;
}

QString RtmpReceiver::url() const
{
    return QStringLiteral("rtmp://127.0.0.1:%1/app").arg(m_port);
}

QString RtmpReceiver::stream_name() const
{
    // The receiver thread writes these results while a test reads them, so the getters take the
    // same mutex as session().
    std::lock_guard lock(m_mutex);
    return m_stream;
}

QString RtmpReceiver::app() const
{
    std::lock_guard lock(m_mutex);
    return m_app;
}

QVariantMap RtmpReceiver::metadata() const
{
    std::lock_guard lock(m_mutex);
    return m_metadata;
}

// Returns a copy taken under the lock, which stays unchanged while further frames arrive.
std::map<int, ReceivedVideoTrack> RtmpReceiver::video_tracks() const
{
    std::lock_guard lock(m_mutex);
    return m_tracks;
}

int RtmpReceiver::audio_tags() const
{
    std::lock_guard lock(m_mutex);
    return m_audio_tags;
}

// Turns the stored data into H.264 files with start codes, one per track: parameter sets first,
// then the frames, since a decoder needs the sets before the pictures. It works on a copy, so the
// lock is not held during file output.
bool RtmpReceiver::write_tracks(const QString &folder, QString *error) const
{
    const std::map<int, ReceivedVideoTrack> tracks = video_tracks();
    const QByteArray start("\0\0\0\1", 4);
    for (const auto &[id, track] : tracks) {
        QFile file(QDir(folder).filePath(QStringLiteral("track-%1.h264").arg(id)));
        if (!file.open(QIODevice::WriteOnly)) {
            *error = file.errorString();
            return false;
        }
        // The configuration record: SPS and PPS sets, each with a 2-byte length.
        const std::vector<uint8_t> &c = track.configuration;
        // The first five bytes of the record are not needed here. The SPS count shares its byte
        // with three other bits, hence the mask: 0xE1 means one set. The PPS count uses its whole
        // byte.
        size_t p = 5;
        for (int set = 0; set < 2 && p < c.size(); ++set) {
            const int count = set == 0 ? (c[p] & 0x1F) : c[p];
            ++p;
            for (int i = 0; i < count && p + 2 <= c.size(); ++i) {
                const size_t length = be(&c[p], 2);
                p += 2;
                file.write(start);
                file.write(reinterpret_cast<const char *>(&c[p]), qint64(std::min(length, c.size() - p)));
                p += length;
            }
        }
        for (const ReceivedVideoFrame &frame : track.frames) {
            // A frame may hold several units, each behind a 4-byte length that is replaced by the
            // start code. A unit of five bytes stored as 00 00 00 05 and data is written as 00 00
            // 00 01 and the same data.
            for (size_t q = 0; q + 4 <= frame.data.size();) {
                const size_t length = be(&frame.data[q], 4);
                q += 4;
                file.write(start);
                file.write(reinterpret_cast<const char *>(&frame.data[q]),
                           qint64(std::min(length, frame.data.size() - q)));
                q += length;
            }
        }
    }
    return true;
}

// Handles one connection at a time on the receiver thread; another client waits in the listen
// queue until session() returns. The timeout of the poll is what lets the loop look at m_stop.
void RtmpReceiver::serve()
{
    while (!m_stop) {
        pollfd pfd{m_listen_fd, POLLIN, 0};
        if (poll(&pfd, 1, 100) <= 0)
            continue;
        const int fd = ::accept(m_listen_fd, nullptr, nullptr);
        if (fd < 0)
            continue;
        session(fd);
        ::close(fd);
    }
}

void RtmpReceiver::session(int fd)
{
    Connection c;
    c.fd = fd;
    c.stop = &m_stop;
    // Handshake: C0 C1, answered by S0 S1 S2 (S2 echoes C1), then C2.
    if (!c.fill(1 + 1536) || c.in[0] != 3)
        return;
    std::vector<uint8_t> reply(1 + 1536 * 2, 0);
    reply[0] = 3;
    // The fixed seed makes the reply the same in each run. Filling starts at index 9, which leaves
    // the eight bytes behind the version zero.
    std::mt19937 random(42);
    for (size_t i = 9; i < 1 + 1536; ++i)
        reply[i] = uint8_t(random());
    std::copy(c.in.begin() + 1, c.in.begin() + 1 + 1536, reply.begin() + 1 + 1536);
    // Removes just C0 and C1, because the same read may already have brought part of C2.
    c.in.erase(c.in.begin(), c.in.begin() + 1 + 1536);
    if (!c.send_all(reply) || !c.fill(1536))
        return;
    c.in.erase(c.in.begin(), c.in.begin() + 1536);

    bool published = false;
    uint8_t type = 0;
    uint32_t timestamp = 0, msid = 0;
    std::vector<uint8_t> body;
    while (c.next_message(&type, &timestamp, &msid, &body)) {
        // Type 20 is a command: a name, a transaction number and then arguments of any count. The
        // number is sent back in `_result`, which is how the client matches an answer to its
        // request.
        if (type == 20) {
            size_t p = 0;
            QVariant name, txn;
            if (!read_amf(body.data(), body.size(), p, name) || !read_amf(body.data(), body.size(), p, txn))
                continue;
            QVariantList args;
            for (QVariant value; p < body.size() && read_amf(body.data(), body.size(), p, value);)
                args.append(value);
            const QString command = name.toString();
            std::vector<uint8_t> answer;
            if (command == QLatin1String("connect")) {
                {
                    std::lock_guard lock(m_mutex);
                    m_app = args.value(0).toMap().value(QStringLiteral("app")).toString();
                }
                amf_string(answer, "_result");
                amf_number(answer, txn.toDouble());
                amf_object(answer, {{"fmsVer", "FMS/3,0,1,123"}});
                amf_object(answer, {{"level", "status"}, {"code", "NetConnection.Connect.Success"}});
                c.send_message(3, 20, 0, answer);
            } else if (command == QLatin1String("createStream")) {
                amf_string(answer, "_result");
                amf_number(answer, txn.toDouble());
                answer.push_back(5);
                // The new stream always gets id 1, the id that the publish answer below is sent
                // on.
                amf_number(answer, 1);
                c.send_message(3, 20, 0, answer);
            } else if (command == QLatin1String("publish")) {
                {
                    std::lock_guard lock(m_mutex);
                    // Argument 0 is the command object and argument 1 the stream name. Earlier
                    // results are cleared here and not when a connection ends, so a test can still
                    // read them after the sender has gone.
                    m_stream = args.value(1).toString();
                    m_metadata.clear();
                    m_tracks.clear();
                    m_audio_tags = 0;
                }
                published = true;
                m_finished = false;
                m_publishing = true;
                amf_string(answer, "onStatus");
                amf_number(answer, 0);
                answer.push_back(5);
                amf_object(answer, {{"level", "status"}, {"code", "NetStream.Publish.Start"}});
                c.send_message(5, 20, 1, answer);
            } else if (command == QLatin1String("deleteStream") || command == QLatin1String("FCUnpublish")) {
                // Leaves the message loop, so the session ends and serve() closes the connection.
                break;
            }
        } else if (type == 18) {
            size_t p = 0;
            QVariant first, second, third;
            read_amf(body.data(), body.size(), p, first);
            // Senders may wrap the metadata in "@setDataFrame"; then the name "onMetaData" is the
            // second value, otherwise it is the first. Both forms leave `p` in front of the
            // properties.
            if (first.toString() == QLatin1String("@setDataFrame"))
                read_amf(body.data(), body.size(), p, second);
            else
                second = first;
            if (second.toString() == QLatin1String("onMetaData") && read_amf(body.data(), body.size(), p, third)) {
                std::lock_guard lock(m_mutex);
                m_metadata = third.toMap();
            }
        } else if (type == 8) {
            std::lock_guard lock(m_mutex);
            ++m_audio_tags;
        } else if (type == 9 && !body.empty()) {
            const uint8_t *d = body.data();
            const size_t n = body.size();
            int track = 0;
            QString codec = QStringLiteral("avc1");
            uint8_t packet_type = 0;
            bool keyframe = false;
            size_t p = 0;
            // The high bit marks an enhanced tag. For 0x96 the bits above the low four give frame
            // type 1, a keyframe, and the low four give 6, multitrack: packet type in byte 1,
            // codec in bytes 2 to 5, track id in byte 6, payload from byte 7.
            if (d[0] & 0x80) {
                // Enhanced: a one-track multitrack tag of a track id, or a single enhanced track.
                keyframe = ((d[0] >> 4) & 0x07) == 1;
                const uint8_t outer = d[0] & 0x0F;
                p = 1;
                if (outer == 6) {
                    if (n < 7)
                        continue;
                    packet_type = d[1] & 0x0F;
                    codec = QString::fromLatin1(reinterpret_cast<const char *>(d + 2), 4);
                    track = d[6];
                    p = 7;
                } else {
                    packet_type = outer;
                    codec = QString::fromLatin1(reinterpret_cast<const char *>(d + 1), 4);
                    p = 5;
                }
                // Packet type 1 has three bytes of composition time before the frame and type 3
                // has none. Once that is skipped both are plain frames, so they are stored the
                // same way.
                if (packet_type == 1)
                    p += 3; // composition time
                else if (packet_type == 3)
                    packet_type = 1;
            } else {
                // The older tag form is accepted for codec 7, AVC, alone and counts as track 0. A
                // first byte of 0x17 is a keyframe and 0x27 is not. The five bytes skipped include
                // the composition time.
                if (n < 5 || (d[0] & 0x0F) != 7)
                    continue;
                keyframe = (d[0] >> 4) == 1;
                packet_type = d[1] == 0 ? 0 : (d[1] == 1 ? 1 : 2);
                p = 5;
            }
            // Without this check a short tag would give the copies below a start behind their end.
            if (p > n)
                continue;
            std::lock_guard lock(m_mutex);
            // The first tag of a track creates its entry. A later configuration record replaces
            // the earlier one, while frames are appended in the order of arrival.
            ReceivedVideoTrack &t = m_tracks[track];
            t.id = track;
            t.codec = codec;
            if (packet_type == 0)
                t.configuration.assign(d + p, d + n);
            else if (packet_type == 1)
                t.frames.push_back({timestamp, keyframe, std::vector<uint8_t>(d + p, d + n)});
            else if (packet_type == 2)
                t.ended = true;
        }
    }
    // Reached however the loop ended: by a command, a lost connection or stop(). A session that
    // never published leaves both flags as they were.
    if (published) {
        m_publishing = false;
        m_finished = true;
    }
}

} // namespace vex::test
