#pragma once
// Showing a folder of the user in the desktop's file manager (main thread).
class QString;
class QWidget;

// Opens the folder in the file manager. When nothing on the machine opens folders (no file
// manager), says so in an alert over parent that names the folder, and returns false.
bool vex_show_folder(QWidget *parent, const QString &path);

class QUrl;

// Opens the address in the desktop's web browser. When the address is empty, or nothing on the machine opens
// it (no browser), says so in an alert over parent that names the address (if any), and returns false.
bool vex_open_address(QWidget *parent, const QUrl &url);
