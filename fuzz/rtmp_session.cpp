// The RTMP client's reading of what a hostile ingest sends. The session talks
// through a stand-in link that plays the input as the server's bytes (after a
// well-formed handshake, unless the input asks to send its own) and takes what
// the client writes. Whatever the server says: no crash, the session ends when
// the bytes run out, and no error text repeats the stream key.
#include "output/rtmp/rtmp-link.h"
#include "output/rtmp/rtmp-session.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kHandshakeSize = 1536;
constexpr char kStreamKey[] = "live_K3y-9f2c?token=s3cr3t";

struct Script
{
    std::vector<uint8_t> bytes;
    size_t pos = 0;
    size_t piece = 0; // bytes per read; 0: all that is left
    size_t written = 0;
};
Script g_script;

// The key, or its name before the query, is never repeated (a server may still echo a piece of it).
void expect_no_key(const QString &text)
{
    if (text.contains(QLatin1String(kStreamKey)) || text.contains(QLatin1String("live_K3y-9f2c")))
        std::abort();
}

} // namespace

namespace vex::output::rtmp {

// The stand-in for the socket: reads come from the script, writes are counted.
Link::~Link() = default;

bool Link::open(const std::string &, uint16_t, bool, const LinkOptions &, QString *)
{
    m_fd = 0;
    return true;
}

Link::Io Link::write_some(const uint8_t *, size_t size, size_t *done)
{
    if (m_fd < 0)
        return Io::Closed;
    g_script.written += size;
    *done = size;
    return Io::Ok;
}

Link::Io Link::read_some(uint8_t *data, size_t size, size_t *done)
{
    *done = 0;
    if (m_fd < 0 || g_script.pos >= g_script.bytes.size())
        return Io::Closed;
    size_t n = std::min(size, g_script.bytes.size() - g_script.pos);
    if (g_script.piece)
        n = std::min(n, g_script.piece);
    std::memcpy(data, g_script.bytes.data() + g_script.pos, n);
    g_script.pos += n;
    *done = n;
    return Io::Ok;
}

bool Link::wait(bool, int)
{
    return true;
}

void Link::close()
{
    m_fd = -1;
}

void Link::set_extra_ca_file(const std::string &) {}

} // namespace vex::output::rtmp

// Input: one byte of options (low bits: bytes per read; 0x80: the input holds its own handshake),
// then the server's bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vex::output::rtmp;
    if (size < 1)
        return 0;
    const uint8_t options = data[0];
    g_script = Script{};
    g_script.piece = options & 0x3F;
    if (!(options & 0x80)) {
        // S0, S1 and S2 as a server sends them.
        g_script.bytes.assign(1 + 2 * kHandshakeSize, 0);
        g_script.bytes[0] = 3;
    }
    g_script.bytes.insert(g_script.bytes.end(), data + 1, data + size);

    RtmpUrl url;
    QString error;
    if (!parse_rtmp_url(std::string("rtmp://127.0.0.1/live/") + kStreamKey, &url, &error))
        std::abort();
    Session session;
    session.set_write_timeout_ms(0);
    const Session::OpenResult result = session.open(url, LinkOptions{}, &error);
    if (result == Session::OpenResult::Ok) {
        if (!error.isEmpty())
            std::abort();
        // An FLV header, then a script tag and a video tag, written while the server goes on talking.
        // clang-format off
        static const std::vector<uint8_t> header = {'F', 'L', 'V', 1, 5, 0, 0, 0, 9, 0, 0, 0, 0};
        static const std::vector<uint8_t> tags = {
            18, 0, 0, 14, 0, 0, 0, 0, 0, 0, 0, 2, 0, 10, 'o', 'n', 'M', 'e', 't', 'a', 'D', 'a', 't', 'a', 5,
            0, 0, 0, 25,
            9, 0, 0, 5, 0, 0, 40, 0, 0, 0, 0, 0x17, 0, 0, 0, 0,
            0, 0, 0, 16};
        // clang-format on
        if (session.write_flv(header.data(), header.size())) {
            for (int round = 0; round < 3 && session.write_flv(tags.data(), tags.size()); ++round) {
            }
        }
        expect_no_key(session.error());
        session.finish();
    } else if (error.isEmpty()) {
        std::abort(); // a failed open always says why
    }
    expect_no_key(error);
    return 0;
}
