// RTMP publishing: simple handshake, commands in AMF0, messages cut into chunks.
#include "output/rtmp/rtmp-session.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <chrono>
#include <cstring>
#include <random>

namespace vex::output::rtmp {
namespace {

// Size of C1, S1, C2 and S2 alike. C0 and S0 are one byte more, so the first read waits for 1537
// bytes and the second for 3073.
constexpr size_t kHandshakeSize = 1536;
constexpr uint32_t kOutChunkSize = 4096;
// One budget for everything open() does after the link is up: the handshake, connect, createStream
// and publish share a single deadline. Setting up TCP and TLS happens before that clock starts.
constexpr int kAnswerTimeoutMs = 10000;

// Chunk streams: protocol control, commands, then one per kind of media.
constexpr uint32_t kControlChunkStream = 2;
// Header deltas are kept per chunk stream, so audio, video and data have one each and their
// timestamps do not disturb one another. The ids are below 64, which keeps the basic header at one
// byte.
constexpr uint32_t kCommandChunkStream = 3;
constexpr uint32_t kAudioChunkStream = 4;
constexpr uint32_t kDataChunkStream = 5;
constexpr uint32_t kVideoChunkStream = 6;

// Type bytes as they stand on the wire. Audio, video and data have the same numbers as FLV tag
// types, which lets send_tag() switch on the tag type directly.
enum MessageType : uint8_t {
    kSetChunkSize = 1,
    kAbort = 2,
    kAcknowledgement = 3,
    kUserControl = 4,
    kWindowAckSize = 5,
    kSetPeerBandwidth = 6,
    kAudio = 8,
    kVideo = 9,
    kAmf3Command = 17,
    kData = 18,
    kCommand = 20,
};

constexpr uint16_t kPingRequest = 6;
constexpr uint16_t kPingResponse = 7;

// Steady clock, so that a change of the system time cannot stretch or cut a deadline. The value is
// good for differences, not as a date.
int64_t now_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Reads `bytes` big-endian bytes, at most 4: 00 10 00 gives 4096. The caller must have checked
// that they are there.
uint32_t be(const uint8_t *p, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | p[i];
    return value;
}

void put_be(std::vector<uint8_t> *out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out->push_back(uint8_t(value >> (8 * i)));
}

std::vector<uint8_t> be32(uint32_t value)
{
    std::vector<uint8_t> out;
    put_be(&out, value, 4);
    return out;
}

// Chunk stream ids take one, two or three bytes. The low six bits hold the id itself, 0 for one
// more byte, or 1 for two more bytes, low byte first. Id 400 is 336 above 64, so it goes out as
// 0x50 0x01, and parse_chunks() gets back 64 + 80 + 256.
void put_basic_header(std::vector<uint8_t> *out, uint8_t fmt, uint32_t csid)
{
    if (csid < 64) {
        out->push_back(uint8_t(fmt << 6 | csid));
    } else if (csid < 320) {
        out->push_back(uint8_t(fmt << 6));
        out->push_back(uint8_t(csid - 64));
    } else {
        out->push_back(uint8_t(fmt << 6 | 1));
        out->push_back(uint8_t((csid - 64) & 0xFF));
        out->push_back(uint8_t((csid - 64) >> 8));
    }
}

// Compares the raw AMF0 form of a string: marker 0x02, a two-byte length, then the text. For
// "onMetaData" that is 02 00 0A and ten letters, so fewer than 13 bytes cannot match.
bool starts_with_string(const uint8_t *data, size_t size, const char *text)
{
    const size_t length = std::strlen(text);
    return size >= 3 + length && data[0] == 0x02 && be(data + 1, 2) == length &&
           std::memcmp(data + 3, text, length) == 0;
}

} // namespace

// Past the link, a step that fails goes through refused(), which closes the socket. The requests
// go one after the other because createStream's answer supplies the id that publish is sent on.
Session::OpenResult Session::open(const RtmpUrl &url, const LinkOptions &options, QString *error)
{
    m_stream = url.stream;
    if (!m_link.open(url.host, url.port, url.tls, options, error))
        return OpenResult::ConnectFailed;
    const int64_t deadline = now_ms() + kAnswerTimeoutMs;
    // A status sent by the server wins over our own error, since it tells why the connection was
    // dropped or left unanswered.
    auto refused = [&] {
        *error = m_status_error.isEmpty() ? m_error : m_status_error;
        m_link.close();
        return OpenResult::Refused;
    };
    if (!handshake(deadline))
        return refused();

    if (!send_message(kControlChunkStream, kSetChunkSize, 0, 0, be32(kOutChunkSize).data(), 4))
        return refused();
    // Raised only after the message announcing it has gone out, so that no chunk is larger than
    // the server has been told to expect.
    m_out_chunk = kOutChunkSize;

    double connect_txn = 0;
    const bool sent = send_command(
        0, "connect",
        [&](AmfWriter &w) {
            w.object_begin()
                .key("app")
                .string(url.app)
                .key("type")
                .string("nonprivate")
                .key("flashVer")
                .string("FMLE/3.0 (compatible; FMSc/1.0)")
                .key("swfUrl")
                .string(url.tc_url)
                .key("tcUrl")
                .string(url.tc_url)
                .object_end();
        },
        &connect_txn);
    if (!sent ||
        !wait_until([&] { return m_replies.count(connect_txn) > 0; }, deadline, QStringLiteral("the connect request")))
        return refused();
    // The kept arguments start after the name and transaction number, so args[0] is the first
    // value behind them and args[1] the information object. Without the latter the text simply
    // ends after "connection".
    if (m_replies[connect_txn].error) {
        const std::vector<AmfValue> &args = m_replies[connect_txn].args;
        fail(QStringLiteral("The server refused the connection%1")
                 .arg(server_text(args.size() > 1 ? &args[1] : nullptr)),
             EIO);
        return refused();
    }

    // Some servers want the name released and announced first; their refusals do not matter.
    double ignored = 0;
    double create_txn = 0;
    if (!send_command(
            0, "releaseStream", [&](AmfWriter &w) { w.null().string(m_stream); }, &ignored) ||
        !send_command(
            0, "FCPublish", [&](AmfWriter &w) { w.null().string(m_stream); }, &ignored) ||
        !send_command(
            0, "createStream", [&](AmfWriter &w) { w.null(); }, &create_txn) ||
        !wait_until([&] { return m_replies.count(create_txn) > 0; }, deadline, QStringLiteral("createStream")))
        return refused();
    // The id is the first number among the arguments: an answer of null, 1 gives stream 1.
    const Reply &created = m_replies[create_txn];
    const auto id = std::find_if(created.args.begin(), created.args.end(),
                                 [](const AmfValue &v) { return v.type == AmfValue::Type::Number; });
    // The id is a message stream id: a whole number of 32 bits, whatever else a server sends.
    if (created.error || id == created.args.end() || !(id->number >= 0 && id->number <= double(UINT32_MAX)) ||
        id->number != std::floor(id->number)) {
        fail(QStringLiteral("The server did not create a stream"), EIO);
        return refused();
    }
    m_stream_id = uint32_t(id->number);

    double publish_txn = 0;
    // Success arrives as an onStatus message rather than as a reply to this transaction. The wait
    // therefore ends on the start status, on an error status or on an _error reply, and the code
    // below sorts out which it was.
    if (!send_command(
            m_stream_id, "publish", [&](AmfWriter &w) { w.null().string(m_stream).string("live"); }, &publish_txn) ||
        !wait_until(
            [&] {
                return m_publish_started || !m_status_error.isEmpty() ||
                       (m_replies.count(publish_txn) && m_replies[publish_txn].error);
            },
            deadline, QStringLiteral("the publish request")))
        return refused();
    if (!m_publish_started) {
        const std::vector<AmfValue> &args = m_replies[publish_txn].args;
        fail(m_status_error.isEmpty() ? QStringLiteral("The server refused the stream%1")
                                            .arg(server_text(args.size() > 1 ? &args[1] : nullptr))
                                      : m_status_error,
             EIO);
        return refused();
    }
    m_publishing = true;
    return OpenResult::Ok;
}

// Runs before any chunk is parsed and reads the socket itself. Bytes gather in m_in, and S2 is
// taken off the stream without being compared with C1.
bool Session::handshake(int64_t deadline)
{
    // C0 (version 3) and C1: time, zeros, random bytes. The zeros ask for the simple handshake.
    std::vector<uint8_t> hello(1 + kHandshakeSize, 0);
    hello[0] = 3;
    std::mt19937 random(std::random_device{}());
    // Byte 0 is the version, 1 to 4 the time and 5 to 8 the zeros, so the random part starts at 9.
    for (size_t i = 9; i < hello.size(); ++i)
        hello[i] = uint8_t(random());
    if (!send_bytes(hello.data(), hello.size()))
        return false;

    // S0 and S1, answered by C2 (an echo of S1), then S2.
    auto read_until = [&](size_t size) {
        uint8_t buffer[4096];
        while (m_in.size() < size) {
            size_t got = 0;
            const Link::Io io = m_link.read_some(buffer, std::min(sizeof(buffer), size - m_in.size()), &got);
            if (io == Link::Io::Ok) {
                m_in.insert(m_in.end(), buffer, buffer + got);
                continue;
            }
            if (io == Link::Io::Closed) {
                fail(QStringLiteral("The server closed the connection in the RTMP handshake"), EIO);
                return false;
            }
            if (io == Link::Io::Failed) {
                fail(QStringLiteral("The RTMP handshake failed: %1").arg(m_link.error()), EIO);
                return false;
            }
            const int64_t left = deadline - now_ms();
            if (left <= 0) {
                fail(QStringLiteral("The server did not answer the RTMP handshake"), ETIMEDOUT);
                return false;
            }
            m_link.wait(false, int(left));
        }
        return true;
    };
    if (!read_until(1 + kHandshakeSize))
        return false;
    if (m_in[0] != 3) {
        fail(QStringLiteral("The server does not speak RTMP"), EIO);
        return false;
    }
    // Sends straight out of m_in. That holds because pump(), which send_bytes() calls while the
    // socket is full, returns before touching m_in as long as m_handshaken is false.
    if (!send_bytes(m_in.data() + 1, kHandshakeSize))
        return false;
    if (!read_until(1 + 2 * kHandshakeSize))
        return false;
    m_in.erase(m_in.begin(), m_in.begin() + std::ptrdiff_t(1 + 2 * kHandshakeSize));
    // From here on pump() reads and parses. Set any earlier, it would take handshake bytes for
    // chunk headers.
    m_handshaken = true;
    return true;
}

// The number stored in `*txn` is the key under which handle_command() files the answer in
// m_replies. It is set before sending, as an answer may already be read while the command is still
// going out.
bool Session::send_command(uint32_t msid, const std::string &name, const std::function<void(AmfWriter &)> &args,
                           double *txn)
{
    *txn = ++m_txn;
    std::vector<uint8_t> body;
    AmfWriter writer(&body);
    writer.string(name).number(*txn);
    args(writer);
    return send_message(kCommandChunkStream, kCommand, msid, 0, body.data(), body.size());
}

// Appends one message as chunks to `out`. 5000 bytes on the video stream with a chunk size of 4096
// become a header and 4096 bytes, then the single byte 0xC6 and the remaining 904.
void Session::encode(uint32_t csid, uint8_t type, uint32_t msid, uint32_t timestamp, const uint8_t *body, size_t size,
                     bool stateless, std::vector<uint8_t> *out)
{
    OutStream &state = m_out_streams[csid];
    // A full header for a new chunk stream, another message stream or a step back in time; else the delta.
    const bool full = stateless || !state.used || state.msid != msid || timestamp < state.timestamp;
    // Timestamps 1000 and then 1023 on one stream send 1000 in full and then a delta of 23. A
    // following 1010 goes out in full again, as the unsigned delta cannot go back.
    const uint32_t field = full ? timestamp : timestamp - state.timestamp;
    // 0xFFFFFF itself counts as extended because that value is the marker in the three-byte field.
    // As a full timestamp it is reached after about 4 hours and 39 minutes.
    const bool extended = field >= 0xFFFFFF;
    put_basic_header(out, full ? 0 : 1, csid);
    put_be(out, extended ? 0xFFFFFF : field, 3);
    put_be(out, uint32_t(size), 3);
    out->push_back(type);
    if (full) {
        for (int i = 0; i < 4; ++i) // the message stream id is little-endian
            out->push_back(uint8_t(msid >> (8 * i)));
    }
    if (extended)
        put_be(out, field, 4);
    // Stateless messages leave the remembered header alone, so they can be encoded now and sent
    // later without upsetting deltas.
    if (!stateless) {
        state.used = true;
        state.msid = msid;
        state.timestamp = timestamp;
    }
    size_t offset = 0;
    // The test sits at the end so that an empty body still gets its header and no continuation
    // chunk follows a body that ends exactly on a chunk border.
    for (;;) {
        const size_t piece = std::min<size_t>(size - offset, m_out_chunk);
        out->insert(out->end(), body + offset, body + offset + piece);
        offset += piece;
        if (offset >= size)
            break;
        put_basic_header(out, 3, csid);
        // The extended field is repeated in continuation chunks; parse_chunks() expects the same
        // from the server.
        if (extended)
            put_be(out, field, 4);
    }
}

// Only queues. pump() gets here from inside send_bytes(), when a message may be half written, and
// bytes sent at that point would land in the middle of it.
void Session::queue_control(uint8_t type, const std::vector<uint8_t> &body)
{
    encode(kControlChunkStream, type, 0, 0, body.data(), body.size(), true, &m_control);
}

bool Session::flush_control()
{
    if (m_control.empty())
        return !m_broken;
    std::vector<uint8_t> bytes;
    // Swapped out first, because send_bytes() may pump and queue further answers, which could move
    // the buffer being sent. Those wait for the next flush.
    bytes.swap(m_control);
    return send_bytes(bytes.data(), bytes.size());
}

bool Session::send_message(uint32_t csid, uint8_t type, uint32_t msid, uint32_t timestamp, const uint8_t *body,
                           size_t size)
{
    // Answers to the server go first, between whole messages.
    if (!flush_control())
        return false;
    m_out.clear();
    encode(csid, type, msid, timestamp, body, size, csid == kControlChunkStream, &m_out);
    return send_bytes(m_out.data(), m_out.size());
}

// Returns true only when all bytes were handed to the link. After a failure part of a message may
// be out, so the session counts as broken and nothing more is sent.
bool Session::send_bytes(const uint8_t *data, size_t size)
{
    if (m_broken)
        return false;
    // The timeout runs from the last byte taken, not from the start, so a slow connection that
    // keeps moving does not run into it.
    int64_t progress = now_ms();
    while (size) {
        size_t done = 0;
        const Link::Io io = m_link.write_some(data, size, &done);
        if (io == Link::Io::Ok && done) {
            data += done;
            size -= done;
            progress = now_ms();
            continue;
        }
        if (io == Link::Io::Closed) {
            fail(QStringLiteral("The server closed the connection"), EIO);
            return false;
        }
        if (io == Link::Io::Failed) {
            fail(QStringLiteral("Sending failed: %1").arg(m_link.error()), EIO);
            return false;
        }
        const int64_t left = progress + m_write_timeout_ms - now_ms();
        if (left <= 0) {
            fail(QStringLiteral("Sending timed out: the server stopped taking data"), ETIMEDOUT);
            return false;
        }
        // Waits for a second at most, so that incoming data is read now and then even if the
        // socket never becomes writable.
        if (!m_link.wait(true, int(std::min<int64_t>(left, 1000)))) {
            fail(QStringLiteral("Sending failed: %1").arg(m_link.error()), EIO);
            return false;
        }
        // Keep reading while the server is slow to take data, so that neither side waits on the other.
        if (!pump())
            return false;
    }
    return true;
}

// Takes in what has arrived without waiting and acts on it. Answers are left in m_control for the
// caller to flush. False means that the session is broken.
bool Session::pump()
{
    if (m_broken)
        return false;
    if (!m_handshaken)
        return true; // the handshake reads for itself
    uint8_t buffer[16384];
    Link::Io end = Link::Io::WouldBlock;
    // At most 64 reads of 16 KiB, that is 1 MiB a call, so a server that sends without pause
    // cannot hold up the caller.
    for (int round = 0; round < 64; ++round) {
        size_t got = 0;
        const Link::Io io = m_link.read_some(buffer, sizeof(buffer), &got);
        if (io != Link::Io::Ok) {
            end = io;
            break;
        }
        m_in.insert(m_in.end(), buffer, buffer + got);
        m_bytes_in += got;
    }
    // What came before a close is still read: it may say why.
    if (!parse_chunks())
        return false;
    if (end == Link::Io::Closed) {
        fail(QStringLiteral("The server closed the connection"), EIO);
        return false;
    }
    if (end == Link::Io::Failed) {
        fail(QStringLiteral("Reading from the server failed: %1").arg(m_link.error()), EIO);
        return false;
    }
    // No acknowledgements until the server has named a window. The total received since the
    // handshake is reported, cut to 32 bits.
    if (m_ack_window && m_bytes_in - m_acked >= m_ack_window) {
        m_acked = m_bytes_in;
        queue_control(kAcknowledgement, be32(uint32_t(m_bytes_in)));
    }
    return !m_broken;
}

// Works through the whole chunks in m_in. An incomplete one ends the loop with m_in_pos still at
// its first byte, and the next call reads its header again. For that reason the stream's fields
// must not change before the last length check.
bool Session::parse_chunks()
{
    // Message header bytes by chunk format: 11 with everything, 7 without the message stream id, 3
    // with just the time delta, 0 when all is carried over.
    static constexpr size_t kHeaderSizes[4] = {11, 7, 3, 0};
    while (m_in_pos < m_in.size() && !m_broken) {
        const uint8_t *p = m_in.data() + m_in_pos;
        const size_t available = m_in.size() - m_in_pos;
        const uint8_t fmt = p[0] >> 6;
        uint32_t csid = p[0] & 0x3F;
        size_t pos = 1;
        if (csid == 0) {
            if (available < 2)
                break;
            csid = 64 + p[1];
            pos = 2;
        } else if (csid == 1) {
            if (available < 3)
                break;
            csid = 64 + p[1] + 256u * p[2];
            pos = 3;
        }
        if (available < pos + kHeaderSizes[fmt])
            break;
        InStream &stream = m_in_streams[csid];
        uint32_t field = 0;
        uint32_t length = stream.length;
        uint8_t type = stream.type;
        uint32_t msid = stream.msid;
        if (fmt <= 2)
            field = be(p + pos, 3);
        if (fmt <= 1) {
            length = be(p + pos + 3, 3);
            type = p[pos + 6];
        }
        if (fmt == 0)
            msid = p[pos + 7] | p[pos + 8] << 8 | p[pos + 9] << 16 | uint32_t(p[pos + 10]) << 24;
        pos += kHeaderSizes[fmt];
        // Format 3 has no time field to hold the marker, so the choice made by the last chunk that
        // had one applies.
        const bool extended = fmt <= 2 ? field == 0xFFFFFF : stream.extended;
        if (extended) {
            if (available < pos + 4)
                break;
            field = be(p + pos, 4);
            pos += 4;
        }
        // A new header in the middle of a message drops what came of it.
        const bool starting = !stream.in_message || fmt != 3;
        const size_t left = starting ? length : stream.length - stream.body.size();
        // With a chunk size of 128, a message of 300 bytes comes in pieces of 128, 128 and 44.
        const size_t piece = std::min<size_t>(left, m_in_chunk);
        if (available < pos + piece)
            break;
        if (starting) {
            if (fmt == 0) {
                stream.timestamp = field;
                stream.delta = 0;
            } else if (fmt <= 2) {
                stream.delta = field;
                stream.timestamp += field;
            } else {
                stream.timestamp += stream.delta;
            }
            if (fmt <= 2)
                stream.extended = extended;
            stream.length = length;
            stream.type = type;
            stream.msid = msid;
            stream.body.clear();
            stream.in_message = true;
        }
        stream.body.insert(stream.body.end(), p + pos, p + pos + piece);
        m_in_pos += pos + piece;
        if (stream.body.size() >= stream.length) {
            stream.in_message = false;
            // Moved out before handling, since an abort message may clear the body of this very
            // stream while it is being read.
            const std::vector<uint8_t> body = std::move(stream.body);
            stream.body.clear();
            handle_message(stream.type, body);
        }
    }
    if (m_in_pos == m_in.size()) {
        m_in.clear();
        m_in_pos = 0;
    } else if (m_in_pos > 65536) {
        // Erasing moves the remaining bytes forward, so it is put off until more than 64 KiB have
        // been used up.
        m_in.erase(m_in.begin(), m_in.begin() + std::ptrdiff_t(m_in_pos));
        m_in_pos = 0;
    }
    return !m_broken;
}

// Control messages with too short a body are ignored rather than ending the session.
void Session::handle_message(uint8_t type, const std::vector<uint8_t> &body)
{
    const uint8_t *p = body.data();
    const size_t size = body.size();
    switch (type) {
    case kSetChunkSize:
        if (size >= 4) {
            const uint32_t chunk = be(p, 4) & 0x7FFFFFFF;
            // Zero is ignored: pieces of no bytes would never complete a message. The new size
            // applies from the next chunk on.
            if (chunk)
                m_in_chunk = chunk;
        }
        break;
    case kAbort:
        if (size >= 4) {
            InStream &stream = m_in_streams[be(p, 4)];
            stream.body.clear();
            stream.in_message = false;
        }
        break;
    case kUserControl:
        if (size >= 6 && be(p, 2) == kPingRequest) {
            // The answer carries back the four bytes that followed the event type in the request.
            std::vector<uint8_t> pong;
            put_be(&pong, kPingResponse, 2);
            pong.insert(pong.end(), p + 2, p + 6);
            queue_control(kUserControl, pong);
        }
        break;
    case kWindowAckSize:
        if (size >= 4)
            m_ack_window = be(p, 4);
        break;
    case kSetPeerBandwidth:
        // The peer limits what we send unacknowledged; it hears back the window we expect.
        if (size >= 4 && be(p, 4) != m_sent_window) {
            m_sent_window = be(p, 4);
            queue_control(kWindowAckSize, be32(m_sent_window));
        }
        break;
    case kCommand:
    case kAmf3Command: {
        // This type has one extra byte before the values, which are then read as AMF0 as usual.
        const size_t skip = type == kAmf3Command && size ? 1 : 0;
        std::vector<AmfValue> values;
        amf0_read_all(p + skip, size - skip, &values); // what could be read is used
        handle_command(values);
        break;
    }
    default:
        break; // acknowledgements, data and media of the server
    }
}

// Records what the server says and leaves the reaction to the waiting code in open(). Only a
// close, or an error status while publishing, breaks the session here.
void Session::handle_command(const std::vector<AmfValue> &values)
{
    if (values.empty() || values[0].type != AmfValue::Type::String)
        return;
    const std::string &name = values[0].string;
    const double txn = values.size() > 1 && values[1].type == AmfValue::Type::Number ? values[1].number : 0;
    if (name == "_result" || name == "_error") {
        Reply &reply = m_replies[txn];
        reply.error = name == "_error";
        // Drops the name and the transaction number. The minimum covers a reply consisting of a
        // name alone, where two steps would pass the end.
        reply.args.assign(values.begin() + std::min<size_t>(2, values.size()), values.end());
        return;
    }
    if (name == "onStatus") {
        const AmfValue *info = nullptr;
        for (size_t i = 2; i < values.size() && !info; ++i) {
            if (values[i].type == AmfValue::Type::Object || values[i].type == AmfValue::Type::EcmaArray)
                info = &values[i];
        }
        if (!info)
            return;
        const std::string code = info->get_string("code");
        if (code == "NetStream.Publish.Start") {
            m_publish_started = true;
        } else if (info->get_string("level") == "error") {
            const QString text = QStringLiteral("The server refused the stream%1").arg(server_text(info));
            // The first error is kept. During open() it ends the wait for publish; later there is
            // nobody waiting, so the session fails at once.
            if (m_status_error.isEmpty())
                m_status_error = text;
            if (m_publishing)
                fail(text, EIO);
        }
        return;
    }
    if (name == "close")
        fail(QStringLiteral("The server closed the stream"), EIO);
}

// ": code (description)" of a server's status, with the stream key taken out.
QString Session::server_text(const AmfValue *info) const
{
    if (!info)
        return QString();
    std::string text = info->get_string("code");
    const std::string description = info->get_string("description");
    if (!description.empty())
        text += (text.empty() ? "" : " ") + ("(" + description + ")");
    // The whole name goes first, then the part before "?". In the other order, "abc?key=1" would
    // become "***?key=1" and the query would stay readable.
    for (const std::string &secret : {m_stream, m_stream.substr(0, m_stream.find('?'))}) {
        if (secret.empty())
            continue;
        // The search goes on behind the three stars, so a name that itself consists of a star
        // cannot loop forever.
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
            text.replace(at, secret.size(), "***");
    }
    return text.empty() ? QString() : QStringLiteral(": ") + QString::fromStdString(text);
}

// `done` is tested before the deadline, so an answer that has already been read counts even if
// time has run out. Flushing first sends replies to pings and windows while we wait.
bool Session::wait_until(const std::function<bool()> &done, int64_t deadline, const QString &what)
{
    for (;;) {
        if (!flush_control())
            return false;
        if (done())
            return true;
        const int64_t left = deadline - now_ms();
        if (left <= 0) {
            fail(QStringLiteral("The server did not answer %1").arg(what), ETIMEDOUT);
            return false;
        }
        if (!m_link.wait(false, int(left))) {
            fail(QStringLiteral("Reading from the server failed: %1").arg(m_link.error()), EIO);
            return false;
        }
        if (!pump())
            return false;
    }
}

bool Session::write_flv(const uint8_t *data, size_t size)
{
    if (m_broken || !m_publishing)
        return false;
    // Reading happens here too, as a server that takes data quickly would otherwise never have its
    // pings answered or its errors noticed.
    if (!pump() || !flush_control())
        return false;
    const bool ok = m_flv.feed(data, size, [this](const FlvTag &tag) { return send_tag(tag); });
    // A failed send has already set its own reason. If the session is not broken, it was the
    // parser that gave up.
    if (!ok && !m_broken)
        fail(QStringLiteral("The muxer wrote something that is not FLV"), EIO);
    return ok;
}

bool Session::send_tag(const FlvTag &tag)
{
    switch (tag.type) {
    case kAudio:
        return send_message(kAudioChunkStream, kAudio, m_stream_id, tag.timestamp, tag.data, tag.size);
    case kVideo:
        return send_message(kVideoChunkStream, kVideo, m_stream_id, tag.timestamp, tag.data, tag.size);
    case kData:
        // Metadata is set on the stream, for the server to hand to every player.
        if (starts_with_string(tag.data, tag.size, "onMetaData")) {
            m_script.clear();
            AmfWriter(&m_script).string("@setDataFrame");
            m_script.insert(m_script.end(), tag.data, tag.data + tag.size);
            // The name "@setDataFrame" is put in front of the unchanged tag, so the server sees it
            // first and "onMetaData" with its values after it.
            return send_message(kDataChunkStream, kData, m_stream_id, tag.timestamp, m_script.data(), m_script.size());
        }
        return send_message(kDataChunkStream, kData, m_stream_id, tag.timestamp, tag.data, tag.size);
    default:
        return true; // nothing else goes out
    }
}

// Says goodbye without waiting for answers, and only if the stream was live and unbroken. The link
// is closed either way, and write_flv() refuses data from then on.
void Session::finish()
{
    if (m_publishing && !m_broken) {
        double ignored = 0;
        if (send_command(
                0, "FCUnpublish", [&](AmfWriter &w) { w.null().string(m_stream); }, &ignored))
            send_command(
                0, "deleteStream", [&](AmfWriter &w) { w.null().number(m_stream_id); }, &ignored);
    }
    m_publishing = false;
    m_link.close();
}

// Bytes still in the kernel's send queue for the socket, or -1 when it is closed or the query
// fails, to tell that apart from an empty queue.
int64_t Session::send_queue_bytes() const
{
    if (!m_link.is_open())
        return -1;
    int queued = 0;
    if (ioctl(m_link.fd(), SIOCOUTQ, &queued) != 0)
        return -1;
    return queued;
}

// The first failure wins; later ones are mostly its consequences and would hide the cause. Setting
// m_broken also makes sending and pumping return false from then on.
void Session::fail(const QString &text, int code)
{
    if (m_broken)
        return;
    m_broken = true;
    m_error = text;
    m_error_code = code;
}

} // namespace vex::output::rtmp
