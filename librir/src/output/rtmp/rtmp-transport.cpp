// RTMP publishing over our own socket layer.
#include "output/rtmp/rtmp-transport.h"

#include "output/rtmp/rtmp-session.h"
#include "output/rtmp/rtmp-url.h"

#include "rir/base.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <cerrno>
#include <strings.h>

namespace vex::output::rtmp {
namespace {

// Puts a Session underneath libavformat's byte output. open_publish parses the URL, opens the
// session and returns a write-only context whose opaque pointer is a heap-allocated Connection.
// The muxer's bytes then arrive in write_packet, which passes them to the session, and
// close_publish takes the Connection back out of the context to finish and delete it. Nothing here
// locks, so writing, queue queries and closing must not overlap on one context.
constexpr int kBufferSize = 65536;

struct Connection
{
    Session session;
    bool reported = false; // the break was logged
};

int write_packet(void *opaque, uint8_t *data, int size)
{
    auto *connection = static_cast<Connection *>(opaque);
    if (size > 0 && connection->session.write_flv(data, size_t(size)))
        return size;
    if (size <= 0)
        return 0;
    // The muxer may go on writing after a break, so the warning is logged for the first failed
    // write only.
    if (!connection->reported) {
        connection->reported = true;
        blog(LOG_WARNING, "[rtmp] the stream broke off: %s", connection->session.error().toUtf8().constData());
    }
    // A server that stopped reading stays distinguishable as ETIMEDOUT; other breaks reach the
    // muxer as EIO.
    return AVERROR(connection->session.error_code() == ETIMEDOUT ? ETIMEDOUT : EIO);
}

} // namespace

bool handles(const std::string &url)
{
    return strncasecmp(url.c_str(), "rtmp://", 7) == 0 || strncasecmp(url.c_str(), "rtmps://", 8) == 0;
}

AVIOContext *open_publish(const std::string &url, const NetworkOptions &net, QString *error, int *code)
{
    RtmpUrl parsed;
    if (!parse_rtmp_url(url, &parsed, error)) {
        *code = RIR_OUTPUT_BAD_PATH;
        return nullptr;
    }
    LinkOptions options;
    options.bind_ip = net.bind_ip;
    options.ip_family = net.ip_family;
    auto *connection = new Connection;
    const Session::OpenResult opened = connection->session.open(parsed, options, error);
    if (opened != Session::OpenResult::Ok) {
        *code = opened == Session::OpenResult::ConnectFailed ? RIR_OUTPUT_CONNECT_FAILED : RIR_OUTPUT_INVALID_STREAM;
        delete connection;
        return nullptr;
    }
    auto *buffer = static_cast<unsigned char *>(av_malloc(kBufferSize));
    AVIOContext *context =
        buffer ? avio_alloc_context(buffer, kBufferSize, 1, connection, nullptr, write_packet, nullptr) : nullptr;
    // The session is already publishing here, so it has to be finished before the delete. av_free
    // accepts null, which lets one branch serve both failed allocations.
    if (!context) {
        av_free(buffer);
        connection->session.finish();
        delete connection;
        *error = QStringLiteral("Out of memory");
        *code = RIR_OUTPUT_ERROR;
        return nullptr;
    }
    context->seekable = 0;
    return context;
}

void close_publish(AVIOContext **context)
{
    if (!context || !*context)
        return;
    auto *connection = static_cast<Connection *>((*context)->opaque);
    if (connection) {
        connection->session.finish();
        delete connection;
    }
    // libavformat may have replaced the buffer, so it is freed through the context and not through
    // the pointer from open_publish; avio_context_free leaves it alone.
    av_freep(&(*context)->buffer);
    avio_context_free(context);
}

int64_t send_queue_bytes(AVIOContext *context)
{
    if (!context || !context->opaque)
        return -1;
    return static_cast<Connection *>(context->opaque)->session.send_queue_bytes();
}

void set_extra_ca_file(const std::string &path)
{
    Link::set_extra_ca_file(path);
}

} // namespace vex::output::rtmp
