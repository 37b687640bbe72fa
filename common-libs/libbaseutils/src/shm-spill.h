#pragma once

// The spill file of a channel: a memory-mapped file with the segment's layout.

#include <QString>

namespace vex::shm {

struct SpillMapping
{
    int fd = -1;
    char *address = nullptr;
    qint64 size = 0;
};

// Sender side: opens the file, creating it owner-only and exclusively when
// missing; a new file is sized to capacity + 16 and gets a fresh header. An
// existing file is used only when it is a regular file of ours of that size.
bool spill_open_for_send(const QString &path, int capacity, SpillMapping *out);
// Receiver side: opens and maps an existing file of ours without creating it.
bool spill_open_for_receive(const QString &path, SpillMapping *out);
void spill_close(SpillMapping *mapping);

} // namespace vex::shm
