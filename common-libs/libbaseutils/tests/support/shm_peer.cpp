// Sender side of the two-process channel test:
//   libbaseutils_shm_peer <name> <spill path> <capacity> <records before> <records after>
// Sends the first records while no receiver is attached (they go to the spill
// file), prints "spilled", waits for the receiver and sends the rest, waiting
// whenever the segment is full. Prints "done" and exits 0.
#include "vex-shm.h"
#include "vex-thread.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

QByteArray recordText(int index)
{
    return QByteArray("rec-") + QByteArray::number(index).rightJustified(5, '0');
}

// Sends records [from, to) in as many passes as needed; false on a timeout.
bool sendRange(vex_shm_t *shm, int from, int to)
{
    int next = from;
    QElapsedTimer timer;
    timer.start();
    while (next < to) {
        QByteArray pending;
        vex_shm_send_msg(
            shm, [&](vex_shm_msg_t *) { ++next; },
            [&](vex_shm_msg_t *msg, int free, int) {
                if (next >= to)
                    return false;
                pending = recordText(next);
                if (pending.size() > free)
                    return false;
                msg->length = int32_t(pending.size());
                msg->data = pending.constData();
                return true;
            },
            {});
        if (next < to) {
            if (timer.elapsed() > 30000)
                return false;
            vex_sleep_ms(5);
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 6)
        return 3;
    const QString name = QString::fromUtf8(argv[1]);
    const QString spill = QString::fromUtf8(argv[2]);
    const int capacity = std::atoi(argv[3]);
    const int before = std::atoi(argv[4]);
    const int after = std::atoi(argv[5]);

    vex_shm_t *shm = vex_shm_create(name, capacity, true, spill);
    if (!shm) {
        std::printf("create failed\n");
        return 2;
    }
    if (vex_shm_is_receiver_online(shm) || !sendRange(shm, 0, before)) {
        vex_shm_destroy(shm);
        return 4;
    }
    std::printf("spilled\n");
    std::fflush(stdout);

    QElapsedTimer timer;
    timer.start();
    while (!vex_shm_is_receiver_online(shm)) {
        if (timer.elapsed() > 30000) {
            vex_shm_destroy(shm);
            return 5;
        }
        vex_sleep_ms(5);
    }
    const bool ok = sendRange(shm, before, before + after);
    std::printf(ok ? "done\n" : "timeout\n");
    std::fflush(stdout);
    vex_shm_destroy(shm);
    return ok ? 0 : 6;
}
