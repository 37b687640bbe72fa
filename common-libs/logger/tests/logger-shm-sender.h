// The studio's side of the logger's shared memory, for the logger's program tests:
// a segment owned by the test, and records sent through it as the logging library
// sends them.
#pragma once
#include <vex-shm.h>

#include <QByteArray>

#include <memory>
#include <vector>

namespace vex::test {

struct ShmDeleter
{
    void operator()(vex_shm_t *shm) const { vex_shm_destroy(shm); }
};
using ShmPtr = std::unique_ptr<vex_shm_t, ShmDeleter>;

// Sends the records in one message run; answers how many went.
inline int sendRecords(vex_shm_t *shm, const std::vector<QByteArray> &records)
{
    size_t next = 0;
    int result = -100;
    vex_shm_send_msg(
        shm, [](vex_shm_msg_t *) {},
        [&](vex_shm_msg_t *msg, int free, int) {
            if (next >= records.size() || records[next].size() > free)
                return false;
            msg->length = int32_t(records[next].size());
            msg->data = records[next].constData();
            ++next;
            return true;
        },
        [&](int n) { result = n; });
    return result;
}

} // namespace vex::test
