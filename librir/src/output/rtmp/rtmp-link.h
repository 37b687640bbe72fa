#pragma once

// The byte link under an RTMP session: a non-blocking TCP socket, bound and filtered by address family,
// with TLS (system trust store, host name checked) for rtmps.

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace vex::output::rtmp {

struct LinkOptions
{
    std::string bind_ip;   // empty or "default": any local address
    std::string ip_family; // "IPv4", "IPv6", anything else: both
    int connect_timeout_ms = 10000;
};

class Link
{
public:
    enum class Io { Ok, WouldBlock, Closed, Failed };

    Link() = default;
    Link(const Link &) = delete;
    Link &operator=(const Link &) = delete;
    ~Link();

    // Connects to host:port and, with `tls`, completes the TLS handshake. False with the reason.
    bool open(const std::string &host, uint16_t port, bool tls, const LinkOptions &options, QString *error);
    // Sends what the socket takes now; `*done` bytes went out.
    Io write_some(const uint8_t *data, size_t size, size_t *done);
    // Reads what has arrived; `*done` bytes came in.
    Io read_some(uint8_t *data, size_t size, size_t *done);
    // Waits up to `timeout_ms` until reading or, with `for_write`, the pending write can go on.
    // False when the wait itself failed.
    bool wait(bool for_write, int timeout_ms);
    // Ends TLS politely (without waiting) and closes the socket.
    void close();

    bool is_open() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // The reason of the last Failed result.
    const QString &error() const { return m_error; }

    // A CA file trusted besides the system store (tests use their own throw-away CA).
    static void set_extra_ca_file(const std::string &path);

private:
    bool connect_tcp(const std::string &host, uint16_t port, const LinkOptions &options, QString *error);
    bool start_tls(const std::string &host, int timeout_ms, QString *error);
    Io ssl_result(int ret, size_t *done, bool writing);

    int m_fd = -1;
    SSL_CTX *m_ctx = nullptr;
    SSL *m_ssl = nullptr;
    short m_write_events = 0; // what the last blocked write waits for
    bool m_fatal = false;     // TLS failed: no close_notify
    QString m_error;
};

} // namespace vex::output::rtmp
