#pragma once

// Remote-control state kept in the section "RemoteControlConfig" of the global
// configuration. Without a main table or a global configuration the setters change
// nothing and the getters leave their arguments unchanged.

#include <QString>

#include "vex-frontend-export.h"

// Also raises the librir global signal "remote_control_socket_initialized" (int port).
VEX_FRONTEND_EXPORT void vex_set_remote_control_server_info(unsigned short port);
VEX_FRONTEND_EXPORT void vex_get_remote_control_server_info(unsigned short &port);
// Also raises the frontend event 21 with the peer name and the connected flag.
VEX_FRONTEND_EXPORT void vex_set_remote_control_client_info(const QString &peerName, bool connected);
VEX_FRONTEND_EXPORT void vex_get_remote_control_client_info(QString &peerName, bool &connected);
VEX_FRONTEND_EXPORT bool vex_set_remote_control_log_file(const QString &path);
VEX_FRONTEND_EXPORT void vex_get_remote_control_log_file(QString &path);
