#pragma once
// Installs the YouTube platform's host: the dialog of this library, and the
// platform manager's and own live service's parts it needs.
void vex_install_youtube_host();
