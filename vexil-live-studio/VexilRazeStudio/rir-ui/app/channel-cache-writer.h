#pragma once

// Writes the channel cache on a thread of its own, so that no caller waits for the disk. States are
// written in the order handed over; a state still waiting when a newer one for the same file comes
// is replaced by it (the newest wins, nothing newer is lost). flush() waits until every state
// handed over so far is on disk.

#include <QMap>
#include <QString>
#include <QVariantMap>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class ChannelCacheWriter
{
public:
    using Write = std::function<bool(const QMap<QString, QVariantMap> &data, const QString &path)>;

    explicit ChannelCacheWriter(Write write);
    // Writes what is still waiting, then ends the thread.
    ~ChannelCacheWriter();
    ChannelCacheWriter(const ChannelCacheWriter &) = delete;
    ChannelCacheWriter &operator=(const ChannelCacheWriter &) = delete;

    void submit(QMap<QString, QVariantMap> data, const QString &path);
    // Waits until the states handed over before the call are written; false when the newest
    // write failed (the old file then stays, as the write function leaves it).
    bool flush();
    // Writes done (states replaced before their turn are not counted).
    std::uint64_t writes() const;

private:
    struct Pending
    {
        QMap<QString, QVariantMap> data;
        QString path;
        std::uint64_t ticket = 0;
    };
    void run();

    Write write;
    mutable std::mutex lock;
    std::condition_variable wake;
    std::condition_variable written;
    std::deque<Pending> queue;
    std::uint64_t submitted = 0;
    std::uint64_t finished = 0;
    std::uint64_t writeCount = 0;
    bool lastOk = true;
    bool stopping = false;
    std::thread thread;
};
