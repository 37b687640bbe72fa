// The logger hand-over under a flood: logs N lines from one process (one or
// more threads) through the logging library into the logger program, waits
// for the logger to end and reads its spool back.
//
//   vex-bench-logger [lines=10000000] [threads=1]
//
// Prints the lines a second from the first line to the logger's end (the
// spool written, quit record included), the rate of the logging calls alone,
// and the lines missing from the spool. Exits with 1 when a line is missing,
// out of order, or the quit record is not the last entry.
#include <liblog.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include <signal.h>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool processGone(uint32_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && close + 2 < text.size() && (text[close + 2] == 'Z' || text[close + 2] == 'X');
}

struct SpoolCheck
{
    long long found = 0;
    long long outOfOrder = 0;
    bool quitLast = false;
    qint64 bytes = 0;
};

// Each thread's lines must come in order: "flood <thread> <index>".
SpoolCheck readSpool(const QString &path, int threads)
{
    SpoolCheck check;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return check;
    check.bytes = file.size();
    std::vector<long long> next(size_t(threads), 0);
    const QByteArray marker("\"message\":\"flood ");
    QByteArray last;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.isEmpty())
            break;
        last = line;
        const qsizetype at = line.indexOf(marker);
        if (at < 0)
            continue;
        const char *p = line.constData() + at + marker.size();
        char *end = nullptr;
        const long thread = std::strtol(p, &end, 10);
        const long long index = std::strtoll(end, nullptr, 10);
        if (thread < 0 || thread >= threads)
            continue;
        // A gap is a loss, counted from the total; a step back is out of order.
        if (index < next[size_t(thread)])
            ++check.outOfOrder;
        next[size_t(thread)] = index + 1;
        ++check.found;
    }
    check.quitLast = last.contains("\"record\":\"quit\"");
    return check;
}

} // namespace

int main(int argc, char **argv)
{
    const long long lines = argc > 1 ? std::atoll(argv[1]) : 10000000LL;
    const int threads = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;

    // The spool goes to a folder of its own unless the caller chose one.
    QTemporaryDir home(QDir::tempPath() + "/vex-bench-logger-XXXXXX");
    if (!qEnvironmentVariableIsSet("VEX_BENCH_KEEP_HOME"))
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);

    const auto start = Clock::now();
    if (!vex_log_init("benchDefault", "", "benchKR", "", "1.0", "vex-bench", "bench")) {
        std::fprintf(stderr, "no logger beside this program\n");
        return 2;
    }
    const QList<uint32_t> pids = vex_get_logger_pids();
    const uint32_t logger = pids.isEmpty() ? 0 : pids.first();

    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, lines, threads] {
            const long long count = lines / threads + (t < lines % threads ? 1 : 0);
            for (long long i = 0; i < count; ++i)
                VEX_LOG_INFO("bench", "flood %d %lld", t, i);
        });
    }
    for (std::thread &w : workers)
        w.join();
    const double logged = secondsSince(start);
    vex_log_cleanup();
    while (logger && !processGone(logger))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double total = secondsSince(start);

    QString spool;
    QDirIterator it(QString::fromUtf8(qgetenv("XDG_CONFIG_HOME")) + "/VexilRazeStudio/logger-spool/bench", {"*.jsonl"},
                    QDir::Files);
    if (it.hasNext())
        spool = it.next();
    const SpoolCheck check = readSpool(spool, threads);
    QFile::remove(spool);

    const long long lost = lines - check.found;
    std::printf("lines %lld threads %d\n", lines, threads);
    std::printf("logging calls: %.3f s, %.0f lines/s\n", logged, double(lines) / logged);
    std::printf("into the spool: %.3f s, %.0f lines/s (%.0f MB of spool)\n", total, double(lines) / total,
                double(check.bytes) / 1e6);
    std::printf("lost %lld, out of order %lld, quit record last: %s\n", lost, check.outOfOrder,
                check.quitLast ? "yes" : "no");
    return lost == 0 && check.outOfOrder == 0 && check.quitLast ? 0 : 1;
}
