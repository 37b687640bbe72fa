#pragma once
// The go-live configuration addresses of the catalogue's multitrack services
// come from the deployment settings.

// Gives the "rtmp_common" catalogue the address of each multitrack service
// that the deployment settings name ("hosts.twitchGoLiveConfig"); a service
// they leave out offers no multitrack video. Call after the core started.
void vex_apply_multitrack_configuration_hosts();
