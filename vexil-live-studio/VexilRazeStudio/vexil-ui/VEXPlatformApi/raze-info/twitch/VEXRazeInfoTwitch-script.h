#pragma once
// The script of the Twitch stream manager page: the policy library's copy
// when the library's catalogue vouches for it by its SHA-256, else the bundled
// one.
#include <QByteArray>
#include <QString>

// The dialog's bundled script and style sheet.
void vex_twitch_init_resources();
// Empty when no script could be read.
QString vex_twitch_page_script();
// Where the policy download puts its copy (the file need not exist).
QString vex_twitch_downloaded_script_path();
// True when the catalogue's checksum of the downloaded copy matches these bytes.
bool vex_twitch_downloaded_script_trusted(const QByteArray &bytes);
