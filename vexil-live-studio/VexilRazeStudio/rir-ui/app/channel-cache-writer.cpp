/*
 * One worker thread takes states from the queue and writes them, while callers only touch the
 * queue under the lock. Tickets link the two sides: submit numbers each state, the worker
 * publishes the ticket it finished, and flush waits for that to reach the newest number.
 * Destruction drains the queue before joining.
 */
#include "channel-cache-writer.h"

#include <pthread.h>

ChannelCacheWriter::ChannelCacheWriter(Write writeFunction) : write(std::move(writeFunction))
{
    thread = std::thread([this] { run(); });
}

ChannelCacheWriter::~ChannelCacheWriter()
{
    {
        std::lock_guard<std::mutex> locker(lock);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void ChannelCacheWriter::submit(QMap<QString, QVariantMap> data, const QString &path)
{
    {
        std::lock_guard<std::mutex> locker(lock);
        const std::uint64_t ticket = ++submitted;
        // Only the last entry may be replaced: renewing an earlier one would put a higher ticket
        // ahead of a lower one, and flush could return too soon.
        if (!queue.empty() && queue.back().path == path) {
            // The waiting state of this file is older: it is not written.
            queue.back().data = std::move(data);
            queue.back().ticket = ticket;
        } else {
            queue.push_back(Pending{std::move(data), path, ticket});
        }
    }
    wake.notify_one();
}

bool ChannelCacheWriter::flush()
{
    std::unique_lock<std::mutex> locker(lock);
    const std::uint64_t target = submitted;
    written.wait(locker, [&] { return finished >= target; });
    return lastOk;
}

std::uint64_t ChannelCacheWriter::writes() const
{
    std::lock_guard<std::mutex> locker(lock);
    return writeCount;
}

void ChannelCacheWriter::run()
{
    pthread_setname_np(pthread_self(), "channel cache");
    std::unique_lock<std::mutex> locker(lock);
    for (;;) {
        wake.wait(locker, [this] { return stopping || !queue.empty(); });
        if (queue.empty())
            return;
        Pending next = std::move(queue.front());
        queue.pop_front();
        // Unlocked during the write, so submit does not wait for the disk.
        locker.unlock();
        const bool ok = write(next.data, next.path);
        locker.lock();
        lastOk = ok;
        ++writeCount;
        finished = next.ticket;
        written.notify_all();
    }
}
