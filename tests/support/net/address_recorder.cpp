// Preloaded into a program under test (LD_PRELOAD): every host name it looks up and every
// network address it connects or sends to is appended to the file VEX_ADDRESS_LOG names, one
// line each ("lookup NAME", "connect ADDRESS"), then the call goes on to the C library. Local
// sockets (AF_UNIX) are left out. Lines are written with O_APPEND, so that the processes the
// program starts, which inherit the environment, add theirs to the same file.

#include <arpa/inet.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void record(const char *kind, const char *what)
{
    const char *path = std::getenv("VEX_ADDRESS_LOG");
    if (!path || !*path || !what)
        return;
    const int saved = errno;
    char line[512];
    const int length = std::snprintf(line, sizeof line, "%s %s\n", kind, what);
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        if (length > 0)
            (void)!::write(fd, line, size_t(length) < sizeof line ? size_t(length) : sizeof line - 1);
        ::close(fd);
    }
    errno = saved;
}

void recordAddress(const char *kind, const struct sockaddr *address)
{
    if (!address)
        return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in *>(address)->sin_addr, text, sizeof text);
    else if (address->sa_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6 *>(address)->sin6_addr, text, sizeof text);
    else
        return;
    record(kind, text);
}

template <typename Function> Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int getaddrinfo(const char *node, const char *service,
                                                       const struct addrinfo *hints, struct addrinfo **result)
{
    using Call = int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    static const Call real = next<Call>("getaddrinfo");
    if (node)
        record("lookup", node);
    return real ? real(node, service, hints, result) : EAI_FAIL;
}

__attribute__((visibility("default"))) struct hostent *gethostbyname(const char *name)
{
    using Call = struct hostent *(*)(const char *);
    static const Call real = next<Call>("gethostbyname");
    record("lookup", name);
    return real ? real(name) : nullptr;
}

__attribute__((visibility("default"))) struct hostent *gethostbyname2(const char *name, int family)
{
    using Call = struct hostent *(*)(const char *, int);
    static const Call real = next<Call>("gethostbyname2");
    record("lookup", name);
    return real ? real(name, family) : nullptr;
}

__attribute__((visibility("default"))) int gethostbyname_r(const char *name, struct hostent *entry, char *buffer,
                                                           size_t length, struct hostent **result, int *error)
{
    using Call = int (*)(const char *, struct hostent *, char *, size_t, struct hostent **, int *);
    static const Call real = next<Call>("gethostbyname_r");
    record("lookup", name);
    return real ? real(name, entry, buffer, length, result, error) : ENOSYS;
}

__attribute__((visibility("default"))) int gethostbyname2_r(const char *name, int family, struct hostent *entry,
                                                            char *buffer, size_t length, struct hostent **result,
                                                            int *error)
{
    using Call = int (*)(const char *, int, struct hostent *, char *, size_t, struct hostent **, int *);
    static const Call real = next<Call>("gethostbyname2_r");
    record("lookup", name);
    return real ? real(name, family, entry, buffer, length, result, error) : ENOSYS;
}

__attribute__((visibility("default"))) int connect(int fd, const struct sockaddr *address, socklen_t length)
{
    using Call = int (*)(int, const struct sockaddr *, socklen_t);
    static const Call real = next<Call>("connect");
    recordAddress("connect", address);
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(fd, address, length);
}

__attribute__((visibility("default"))) ssize_t sendto(int fd, const void *data, size_t size, int flags,
                                                      const struct sockaddr *address, socklen_t length)
{
    using Call = ssize_t (*)(int, const void *, size_t, int, const struct sockaddr *, socklen_t);
    static const Call real = next<Call>("sendto");
    recordAddress("connect", address);
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(fd, data, size, flags, address, length);
}

__attribute__((visibility("default"))) ssize_t sendmsg(int fd, const struct msghdr *message, int flags)
{
    using Call = ssize_t (*)(int, const struct msghdr *, int);
    static const Call real = next<Call>("sendmsg");
    if (message && message->msg_name)
        recordAddress("connect", static_cast<const struct sockaddr *>(message->msg_name));
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    return real(fd, message, flags);
}

} // extern "C"
