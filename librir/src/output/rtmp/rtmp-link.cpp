// TCP with bind address and address family, and TLS over it, all non-blocking under poll().
#include "output/rtmp/rtmp-link.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <mutex>

namespace vex::output::rtmp {
namespace {

// Guards the CA path, which all links in the process share.
std::mutex g_ca_mutex;
std::string g_extra_ca_file;

// The steady clock keeps deadlines right when the system time is changed.
int64_t now_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Relies on the GNU strerror_r(), which returns the text and may leave `buffer` untouched; the
// returned pointer must be used, not the buffer.
QString errno_text(int code)
{
    char buffer[256] = {};
    return QString::fromLocal8Bit(strerror_r(code, buffer, sizeof(buffer)));
}

// Takes the oldest entry off this thread's OpenSSL error queue, so a second call would report the
// next one or "unknown error".
QString openssl_text()
{
    const unsigned long code = ERR_get_error();
    if (!code)
        return QStringLiteral("unknown error");
    char buffer[256] = {};
    ERR_error_string_n(code, buffer, sizeof(buffer));
    return QString::fromUtf8(buffer);
}

// Any other name, the empty one included, leaves both families allowed.
int family_of(const std::string &name)
{
    if (name == "IPv4")
        return AF_INET;
    if (name == "IPv6")
        return AF_INET6;
    return AF_UNSPEC;
}

QString family_name(int family)
{
    return family == AF_INET6 ? QStringLiteral("IPv6") : QStringLiteral("IPv4");
}

// A host with a colon is an IPv6 address and gets brackets to set the port apart: "::1" and 1935
// give "[::1]:1935".
QString host_port(const std::string &host, uint16_t port)
{
    const QString name = QString::fromStdString(host);
    return host.find(':') != std::string::npos ? QStringLiteral("[%1]:%2").arg(name).arg(port)
                                               : QStringLiteral("%1:%2").arg(name).arg(port);
}

// in6_addr is large enough for either family's result; only the success of the parse is used.
bool is_ip_literal(const std::string &host)
{
    in6_addr address{};
    return inet_pton(AF_INET, host.c_str(), &address) == 1 || inet_pton(AF_INET6, host.c_str(), &address) == 1;
}

// Waits for `events` on `fd` until `deadline`; the events that came, 0 on time-out, -1 on failure.
int poll_until(int fd, short events, int64_t deadline)
{
    for (;;) {
        // The time left is worked out anew in each round, so a wait interrupted by signals still
        // ends at the deadline.
        const int64_t left = deadline - now_ms();
        if (left <= 0)
            return 0;
        pollfd item{fd, events, 0};
        const int ret = ::poll(&item, 1, int(left));
        if (ret < 0 && errno == EINTR)
            continue;
        if (ret <= 0)
            return ret;
        // POLLERR or POLLHUP can be set here without being asked for, so a positive result does
        // not mean success; the caller has to find out from the socket.
        return item.revents;
    }
}

// A socket BIO that never raises SIGPIPE on a closed peer.
int bio_write(BIO *bio, const char *data, int size)
{
    // The retry flag is what tells OpenSSL that -1 means "try later" rather than a broken
    // connection. A flag left from an earlier call would hide a real error.
    BIO_clear_retry_flags(bio);
    // start_tls() stores the descriptor itself in the BIO's data pointer, so there is nothing to
    // dereference or free.
    const int fd = int(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
    const ssize_t sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        BIO_set_retry_write(bio);
    return int(sent);
}

// A result of 0, the peer's end of stream, is passed on without a retry flag, so OpenSSL does not
// take it for a wait.
int bio_read(BIO *bio, char *data, int size)
{
    BIO_clear_retry_flags(bio);
    const int fd = int(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
    const ssize_t got = ::recv(fd, data, size_t(size), MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        BIO_set_retry_read(bio);
    return int(got);
}

// OpenSSL flushes the BIO during the handshake and needs a success. Nothing is buffered here, so
// there is nothing to do; other commands report 0 for unsupported.
long bio_ctrl(BIO *, int command, long, void *)
{
    return command == BIO_CTRL_FLUSH ? 1 : 0;
}

// The BIO stays uninitialised, and OpenSSL refuses I/O on it, until start_tls() has attached a
// descriptor.
int bio_create(BIO *bio)
{
    BIO_set_init(bio, 0);
    BIO_set_data(bio, nullptr);
    return 1;
}

// Leaves the descriptor open: Link owns it and close() closes it after the SSL object is gone.
int bio_destroy(BIO *)
{
    return 1;
}

// Built once, on first use, and kept for the life of the process. It is null if the allocation
// failed, which start_tls() checks.
BIO_METHOD *socket_method()
{
    static BIO_METHOD *method = [] {
        BIO_METHOD *m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "rtmp socket");
        if (m) {
            BIO_meth_set_write(m, bio_write);
            BIO_meth_set_read(m, bio_read);
            BIO_meth_set_ctrl(m, bio_ctrl);
            BIO_meth_set_create(m, bio_create);
            BIO_meth_set_destroy(m, bio_destroy);
        }
        return m;
    }();
    return method;
}

} // namespace

Link::~Link()
{
    close();
}

// Takes effect at the next TLS handshake setup; links already open keep what they loaded. A bad
// path shows up only then, as an error from open().
void Link::set_extra_ca_file(const std::string &path)
{
    std::lock_guard lock(g_ca_mutex);
    g_extra_ca_file = path;
}

// TLS gets what is left of the time counted from here: with a 10000 ms limit and 3000 ms spent on
// connecting, about 7000 ms. If nothing is left, the handshake gets one attempt and times out as
// soon as it has to wait.
bool Link::open(const std::string &host, uint16_t port, bool tls, const LinkOptions &options, QString *error)
{
    close();
    const int64_t deadline = now_ms() + options.connect_timeout_ms;
    if (!connect_tcp(host, port, options, error))
        return false;
    if (tls && !start_tls(host, int(deadline - now_ms()), error)) {
        // start_tls() leaves its half-built objects in the members when it fails; this releases
        // them together with the socket.
        close();
        return false;
    }
    return true;
}

// Tries the resolved addresses in order and keeps the first that connects. When none does, the
// error is that of the last one tried. `list` has to be freed on every way out after the lookup.
bool Link::connect_tcp(const std::string &host, uint16_t port, const LinkOptions &options, QString *error)
{
    const int family = family_of(options.ip_family);
    addrinfo hints{};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo *list = nullptr;
    const int resolved = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list);
    if (resolved != 0) {
        if (family != AF_UNSPEC && (resolved == EAI_ADDRFAMILY || resolved == EAI_NONAME || resolved == EAI_NODATA))
            *error = QStringLiteral("%1 has no %2 address").arg(QString::fromStdString(host), family_name(family));
        else
            *error = QStringLiteral("Could not resolve %1: %2")
                         .arg(QString::fromStdString(host), QString::fromUtf8(gai_strerror(resolved)));
        return false;
    }

    sockaddr_storage local{};
    socklen_t local_size = 0;
    int local_family = AF_UNSPEC;
    const bool bind_local = !options.bind_ip.empty() && options.bind_ip != "default";
    if (bind_local) {
        addrinfo bind_hints{};
        bind_hints.ai_family = AF_UNSPEC;
        bind_hints.ai_socktype = SOCK_STREAM;
        // AI_NUMERICHOST rules out a DNS lookup, so a host name given as bind address fails here.
        bind_hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
        addrinfo *bind_list = nullptr;
        if (getaddrinfo(options.bind_ip.c_str(), nullptr, &bind_hints, &bind_list) != 0 || !bind_list) {
            *error = QStringLiteral("Could not bind to %1: it is not an IP address")
                         .arg(QString::fromStdString(options.bind_ip));
            freeaddrinfo(list);
            return false;
        }
        // Copied because freeaddrinfo() releases the original; sockaddr_storage has room for
        // either family.
        std::memcpy(&local, bind_list->ai_addr, bind_list->ai_addrlen);
        local_size = bind_list->ai_addrlen;
        local_family = bind_list->ai_family;
        freeaddrinfo(bind_list);
    }

    // One deadline for the whole list, not one per address.
    const int64_t deadline = now_ms() + options.connect_timeout_ms;
    QString last = QStringLiteral("%1 has no address to connect to").arg(QString::fromStdString(host));
    for (addrinfo *a = list; a; a = a->ai_next) {
        // A socket can only be bound to an address of its own family, so with an IPv6 bind address
        // the server's IPv4 addresses are passed over.
        if (bind_local && a->ai_family != local_family) {
            last = QStringLiteral("Could not bind to %1: the server has no %2 address")
                       .arg(QString::fromStdString(options.bind_ip), family_name(local_family));
            continue;
        }
        // Non-blocking from the start, so that connect() returns at once and the wait can be
        // limited. SOCK_CLOEXEC keeps the socket out of programs the process executes.
        const int fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
        if (fd < 0) {
            last = QStringLiteral("Could not open a socket: %1").arg(errno_text(errno));
            continue;
        }
        // Unlike a failed connect, this ends the whole attempt instead of moving on to the next
        // address.
        if (bind_local && ::bind(fd, reinterpret_cast<const sockaddr *>(&local), local_size) != 0) {
            *error = QStringLiteral("Could not bind to %1: %2")
                         .arg(QString::fromStdString(options.bind_ip), errno_text(errno));
            ::close(fd);
            freeaddrinfo(list);
            return false;
        }
        int result = 0;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                result = errno;
            } else {
                const int events = poll_until(fd, POLLOUT, deadline);
                // The shared deadline has passed, so the loop ends; the remaining addresses would
                // have no time either.
                if (events == 0) {
                    last = QStringLiteral("Timed out connecting to %1").arg(host_port(host, port));
                    ::close(fd);
                    break;
                }
                // Becoming writable only means that the attempt is over. SO_ERROR holds its
                // outcome: 0 for connected, otherwise a code such as ECONNREFUSED.
                socklen_t size = sizeof(result);
                if (events < 0)
                    result = errno;
                else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &size) != 0)
                    result = errno;
            }
        }
        if (result != 0) {
            last = QStringLiteral("Could not connect to %1: %2").arg(host_port(host, port), errno_text(result));
            ::close(fd);
            continue;
        }
        // Turns off Nagle's algorithm, so small writes are not held back for earlier data to be
        // acknowledged. A failure here costs only latency and is ignored.
        const int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        // Set only once connected; from here close() is responsible for the descriptor. Failed
        // attempts close their own and leave `m_fd` at -1.
        m_fd = fd;
        freeaddrinfo(list);
        return true;
    }
    freeaddrinfo(list);
    *error = last;
    return false;
}

// Needs a connected, non-blocking `m_fd`. The BIO belongs to this function until SSL_set_bio(), so
// each earlier failure frees it; the context and SSL object are left to close().
bool Link::start_tls(const std::string &host, int timeout_ms, QString *error)
{
    const int64_t deadline = now_ms() + timeout_ms;
    ERR_clear_error();
    m_ctx = SSL_CTX_new(TLS_client_method());
    BIO *bio = socket_method() ? BIO_new(socket_method()) : nullptr;
    if (!m_ctx || !bio) {
        BIO_free(bio);
        *error = QStringLiteral("Could not set up TLS: %1").arg(openssl_text());
        return false;
    }
    SSL_CTX_set_min_proto_version(m_ctx, TLS1_2_VERSION);
    // Partial writes let SSL_write() return after part of the data. The moving buffer mode lets a
    // blocked write be repeated from another address, as long as the bytes are the same.
    SSL_CTX_set_mode(m_ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // Makes the handshake fail when the certificate does not verify; a client would otherwise
    // carry on.
    SSL_CTX_set_verify(m_ctx, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_default_verify_paths(m_ctx);
    {
        std::lock_guard lock(g_ca_mutex);
        // The extra file adds to the system's CAs and does not replace them. The lock is held
        // through the load so that the path cannot change under c_str().
        if (!g_extra_ca_file.empty() && SSL_CTX_load_verify_locations(m_ctx, g_extra_ca_file.c_str(), nullptr) != 1) {
            BIO_free(bio);
            *error = QStringLiteral("Could not read the CA file: %1").arg(openssl_text());
            return false;
        }
    }
    m_ssl = SSL_new(m_ctx);
    if (!m_ssl) {
        BIO_free(bio);
        *error = QStringLiteral("Could not set up TLS: %1").arg(openssl_text());
        return false;
    }
    BIO_set_data(bio, reinterpret_cast<void *>(intptr_t(m_fd)));
    BIO_set_init(bio, 1);
    // One BIO serves both directions. The SSL object owns it from here, and SSL_free() releases
    // it, so no BIO_free() may follow.
    SSL_set_bio(m_ssl, bio, bio);
    // The certificate must name the host: an address for an IP literal, else the DNS name (sent as SNI).
    bool named = false;
    if (is_ip_literal(host)) {
        named = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), host.c_str()) == 1;
    } else {
        named = SSL_set_tlsext_host_name(m_ssl, const_cast<char *>(host.c_str())) == 1 &&
                SSL_set1_host(m_ssl, host.c_str()) == 1;
    }
    if (!named) {
        *error = QStringLiteral("Could not set up TLS for %1").arg(QString::fromStdString(host));
        return false;
    }
    SSL_set_connect_state(m_ssl);
    for (;;) {
        // SSL_get_error() also looks at the thread's error queue, so an old entry could turn a
        // plain wait into a failure.
        ERR_clear_error();
        const int ret = SSL_connect(m_ssl);
        if (ret == 1)
            return true;
        const int reason = SSL_get_error(m_ssl, ret);
        short events = 0;
        if (reason == SSL_ERROR_WANT_READ)
            events = POLLIN;
        else if (reason == SSL_ERROR_WANT_WRITE)
            events = POLLOUT;
        if (!events) {
            // After a fatal error SSL_shutdown() must not be called; this flag makes close() skip
            // it.
            m_fatal = true;
            // Checked first because a rejected certificate also queues a general handshake error,
            // which would say less about the cause.
            const long verified = SSL_get_verify_result(m_ssl);
            if (verified != X509_V_OK)
                *error = QStringLiteral("The server's certificate is not trusted: %1")
                             .arg(QString::fromUtf8(X509_verify_cert_error_string(verified)));
            else if (ERR_peek_error())
                *error = QStringLiteral("The TLS handshake failed: %1").arg(openssl_text());
            else
                *error = QStringLiteral("The server closed the connection during the TLS handshake");
            return false;
        }
        const int ready = poll_until(m_fd, events, deadline);
        if (ready == 0) {
            *error = QStringLiteral("Timed out in the TLS handshake");
            return false;
        }
        if (ready < 0) {
            *error = QStringLiteral("The TLS handshake failed: %1").arg(errno_text(errno));
            return false;
        }
    }
}

// Must come right after the failed SSL call on the same thread, since it reads errno and the error
// queue. A TLS write may have to wait for incoming data, so `m_write_events` records the direction
// for wait().
Link::Io Link::ssl_result(int ret, size_t *done, bool writing)
{
    *done = 0;
    const int reason = SSL_get_error(m_ssl, ret);
    switch (reason) {
    case SSL_ERROR_WANT_READ:
        if (writing)
            m_write_events = POLLIN;
        return Io::WouldBlock;
    case SSL_ERROR_WANT_WRITE:
        if (writing)
            m_write_events = POLLOUT;
        return Io::WouldBlock;
    // The peer ended with a close_notify. The session is intact, so `m_fatal` stays unset and
    // close() can still send its own.
    case SSL_ERROR_ZERO_RETURN:
        return Io::Closed;
    case SSL_ERROR_SYSCALL:
        m_fatal = true;
        // No queued error and no errno: the peer dropped the connection without a close_notify,
        // which counts as closed, not failed.
        if (!ERR_peek_error() && (ret == 0 || errno == 0))
            return Io::Closed;
        m_error = ERR_peek_error() ? openssl_text() : errno_text(errno);
        return Io::Failed;
    default:
        m_fatal = true;
        // Some OpenSSL releases report that same abrupt end as a protocol error, so it is mapped
        // to Closed here as well. Peeking leaves the entry in the queue for openssl_text() below.
        if (ERR_GET_REASON(ERR_peek_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING)
            return Io::Closed;
        m_error = openssl_text();
        return Io::Failed;
    }
}

// May take fewer bytes than offered; the caller goes on from `*done`. On WouldBlock nothing was
// taken, and wait() with `for_write` set then polls for what this write needs.
Link::Io Link::write_some(const uint8_t *data, size_t size, size_t *done)
{
    *done = 0;
    if (m_fd < 0) {
        m_error = QStringLiteral("not connected");
        return Io::Failed;
    }
    if (m_ssl) {
        ERR_clear_error();
        // SSL_write() takes an int, so larger sizes are clipped and the rest is left for the next
        // call.
        const int ret = SSL_write(m_ssl, data, int(size > INT_MAX ? INT_MAX : size));
        if (ret > 0) {
            *done = size_t(ret);
            return Io::Ok;
        }
        return ssl_result(ret, done, true);
    }
    const ssize_t sent = ::send(m_fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0) {
        *done = size_t(sent);
        return Io::Ok;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
        m_write_events = POLLOUT;
        return Io::WouldBlock;
    }
    m_error = errno_text(errno);
    return errno == EPIPE || errno == ECONNRESET ? Io::Closed : Io::Failed;
}

// `size` must not be 0: recv() would return 0 and an open connection would look closed. A blocked
// read leaves `m_write_events` alone, so a pending write keeps its direction.
Link::Io Link::read_some(uint8_t *data, size_t size, size_t *done)
{
    *done = 0;
    if (m_fd < 0) {
        m_error = QStringLiteral("not connected");
        return Io::Failed;
    }
    if (m_ssl) {
        ERR_clear_error();
        const int ret = SSL_read(m_ssl, data, int(size > INT_MAX ? INT_MAX : size));
        if (ret > 0) {
            *done = size_t(ret);
            return Io::Ok;
        }
        return ssl_result(ret, done, false);
    }
    const ssize_t got = ::recv(m_fd, data, size, MSG_DONTWAIT);
    if (got > 0) {
        *done = size_t(got);
        return Io::Ok;
    }
    if (got == 0)
        return Io::Closed;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return Io::WouldBlock;
    m_error = errno_text(errno);
    return errno == ECONNRESET ? Io::Closed : Io::Failed;
}

// True means "try again", not "ready": a time-out and an interrupted poll return true as well.
// False is for a closed link or a failed poll. A negative time-out becomes 0, where poll() itself
// would wait forever.
bool Link::wait(bool for_write, int timeout_ms)
{
    if (m_fd < 0)
        return false;
    // Data that OpenSSL has already decrypted no longer shows on the socket, so poll() could sleep
    // although a read would succeed.
    if (m_ssl && SSL_pending(m_ssl) > 0)
        return true;
    // Incoming data is watched for in either case. The write part is what the last blocked write
    // asked for, and 0 if none has blocked since the link was opened.
    pollfd item{m_fd, short(POLLIN | (for_write ? m_write_events : 0)), 0};
    const int ret = ::poll(&item, 1, timeout_ms < 0 ? 0 : timeout_ms);
    if (ret < 0 && errno != EINTR) {
        m_error = errno_text(errno);
        return false;
    }
    return true;
}

// The TLS session goes first because its shutdown still sends through the socket. Handles are
// reset as they are released, so repeated calls do no harm, and open() and the destructor can call
// this in any state.
void Link::close()
{
    if (m_ssl) {
        if (!m_fatal) {
            ERR_clear_error();
            SSL_shutdown(m_ssl); // one try at close_notify; the socket goes either way
        }
        SSL_free(m_ssl);
        m_ssl = nullptr;
    }
    if (m_ctx) {
        SSL_CTX_free(m_ctx);
        m_ctx = nullptr;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // Cleared so that the next open() does not inherit this connection's state. `m_error` is kept
    // and can still be read after closing.
    m_fatal = false;
    m_write_events = 0;
    // The error queue belongs to the thread, not the link, so leftovers could be taken for another
    // connection's error.
    ERR_clear_error();
}

} // namespace vex::output::rtmp
