#pragma once

// Whether the far end of a loopback TCP connection is held by a given process.

#include <QAbstractSocket>

#include <cstdint>

namespace vex::ipc {

// Finds the peer's socket in /proc/net/tcp (local and remote ports swapped)
// and looks for its inode among the open descriptors of the process.
bool vex_ipc_peer_belongs_to(const QAbstractSocket *socket, uint32_t processId);

} // namespace vex::ipc
