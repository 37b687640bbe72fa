#include "own_x_server.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vex::test {

namespace {

pid_t g_server = 0;
pid_t g_serverOwner = 0;

constexpr int kStartTimeoutMs = 20000;
constexpr int kStopTimeoutMs = 5000;
constexpr int kStopPollMs = 10;

// Runs in the forked child: only calls that are safe between fork and exec.
[[noreturn]] void runServer(const char *displayFd, pid_t parent)
{
    // The server goes with the test program, also when CTest kills it at its time-out.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent)
        ::_exit(1);
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
    }
    ::execlp("Xvfb", "Xvfb", "-displayfd", displayFd, "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-noreset",
             "-maxclients", "1024", static_cast<char *>(nullptr));
    ::_exit(127);
}

// The display number Xvfb writes when it is ready, or empty on end of file or time-out.
std::string readDisplayNumber(int fd)
{
    std::string number;
    pollfd wait{fd, POLLIN, 0};
    while (::poll(&wait, 1, kStartTimeoutMs) > 0) {
        char c = 0;
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        if (c == '\n')
            return number;
        number.push_back(c);
    }
    return {};
}

} // namespace

bool startOwnXServer(std::string &error)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    // The display number comes back through a copy of the write end that survives the exec.
    const int kept = ::dup(fds[1]);
    ::close(fds[1]);
    const std::string keptText = std::to_string(kept);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0)
        runServer(keptText.c_str(), parent);
    ::close(kept);
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        ::close(fds[0]);
        return false;
    }
    const std::string number = readDisplayNumber(fds[0]);
    ::close(fds[0]);
    g_server = pid;
    g_serverOwner = parent;
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        stopOwnXServer();
        error = "Xvfb did not report a display (is it installed?)";
        return false;
    }
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

void stopOwnXServer()
{
    if (g_server <= 0 || ::getpid() != g_serverOwner)
        return;
    ::kill(g_server, SIGTERM);
    // A server that does not go within its time is killed, so that the program's exit never waits on it.
    for (int waited = 0;; waited += kStopPollMs) {
        const pid_t done = ::waitpid(g_server, nullptr, WNOHANG);
        if (done == g_server || (done < 0 && errno != EINTR))
            break;
        if (waited >= kStopTimeoutMs) {
            ::kill(g_server, SIGKILL);
            while (::waitpid(g_server, nullptr, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        ::usleep(kStopPollMs * 1000);
    }
    g_server = 0;
}

} // namespace vex::test
