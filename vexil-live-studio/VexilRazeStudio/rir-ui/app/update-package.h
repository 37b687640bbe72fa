#pragma once
// Update packages: the SHA-256 that the update server's reply gives for a
// release file, and the download that keeps a package only when it matches.
#include <QByteArray>
#include <QString>

// Remembers the checksum (hex SHA-256) the update server gave for a file URL;
// an empty checksum forgets the URL.
void vex_update_package_expect(const QString &fileUrl, const QByteArray &sha256Hex);
// The checksum remembered for the URL, empty when the server gave none.
QByteArray vex_update_package_expected(const QString &fileUrl);
// True when the file's SHA-256 equals the hex checksum (case-insensitive).
bool vex_update_package_verify(const QString &path, const QByteArray &sha256Hex, QString &error);
// Downloads the file URL of the last update check into the folder (main thread,
// waits with events flowing). The package is kept only when its checksum matches
// the one the update server gave; otherwise it is removed and error says why.
bool vex_update_package_download(const QString &fileUrl, const QString &folder, QString &path, QString &error);
