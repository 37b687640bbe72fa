#pragma once
// The profile folders under VexilRazeStudio/basic/profiles/ (main thread): listing them oldest
// first, name and folder look-ups, safe folder names, and the files that creating, removing,
// importing and exporting a profile copy or delete. Listing has two side effects: a folder
// without basic.ini is deleted, and when the global "ProfileDir" names no profile the oldest
// readable one becomes current in the global keys. The main window owns one; the profile
// configuration, the Profile menu and the resets of a switch stay with the window.
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class RIRBasicProfiles
{
public:
    using Callback = std::function<bool(const char *name, const char *path)>;

    // The profiles folder, with or without its trailing slash; false when it cannot be had.
    static bool Folder(std::string &folder, bool trailingSlash = true);
    // Every profile (display name, full folder path), oldest first, until cb returns false.
    static void Enum(const Callback &cb);
    static QStringList Names();
    // Whether a profile has exactly this display name (byte comparison); its folder name in dir.
    static bool NameTaken(const std::string &name, std::string *dir = nullptr);
    // A free folder name for a new profile of that name; false (logged) when the name is taken.
    static bool FindSafeDirName(const std::string &name, std::string &dir);
    // Profile folders whose basic.ini opens.
    static int ReadableCount();
    // The last component of a folder path.
    static std::string LastComponent(const QString &path);

    // Makes the profile folder dir; with copyFrom (a folder name) copies its plain files into it.
    static bool MakeFolder(const std::string &dir, const char *copyFrom);
    // Deletes the plain files of the folder and the folder when it is then empty.
    static void DeleteFolder(const char *name, const char *dir);

    // Writes the current profile's four files into the chosen folder and names the copy after
    // it; true when that name is the current profile's folder name. Failure: exportedDir empty.
    // Whether the profiles folder can be named; logs the warning when not.
    static bool CanExport();
    bool Export(const QString &chosen, QString &exportedDir);
    enum class ImportResult { Imported, Exists, Refused };
    // Copies the four files of the folder into a profile of the folder's name (missing files only).
    ImportResult Import(const QString &dir);

    // The folder the import and export dialogs start in (the home folder at first).
    QString DialogFolder();
    void SetDialogFolder(const QString &folder) { lastPath = folder; }

private:
    QString lastPath;
};
