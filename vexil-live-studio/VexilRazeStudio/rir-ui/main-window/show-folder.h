#pragma once
// Showing a folder of the user in the desktop's file manager (main thread).
class QString;
class QWidget;

// Opens the folder in the file manager. When nothing on the machine opens folders (no file
// manager), says so in an alert over parent that names the folder, and returns false.
bool vex_show_folder(QWidget *parent, const QString &path);
