#pragma once

// Remote-control state kept in the section "RemoteControlConfig" of the global
// configuration. Without a main table or a global configuration the setters change
// nothing and the getters leave their arguments unchanged.

#include <QString>

#include "vex-frontend-export.h"

VEX_FRONTEND_BEGIN_EXPORTS

// Also raises the librir global signal "remote_control_socket_initialized" (int port).
void vex_set_remote_control_server_info(unsigned short port);
void vex_get_remote_control_server_info(unsigned short &port);
// For a service that listens on one address only: stores that address ("host") with the
// port, so that the pairing code names where it answers. The setter above forgets the host.
void vex_set_remote_control_server_address(const QString &host, unsigned short port);
// The stored address; empty when the service answers on every address of the machine.
void vex_get_remote_control_server_host(QString &host);
// Also raises the frontend event 21 with the peer name and the connected flag.
void vex_set_remote_control_client_info(const QString &peerName, bool connected);
void vex_get_remote_control_client_info(QString &peerName, bool &connected);
bool vex_set_remote_control_log_file(const QString &path);
void vex_get_remote_control_log_file(QString &path);

VEX_FRONTEND_END_EXPORTS
