#pragma once
// Small helpers shared by the collection registry and its windows.
#include <QString>

// The translation of a key, or the key itself.
QString vex_collection_text(const char *key);
// The user's scenes folder, ending in "/"; empty when it cannot be found.
QString vex_collection_scenes_folder();
// The text after the last "/" without the part from its last ".".
QString vex_collection_base_name(const QString &path);
// "Basic" / "SceneCollection" and "SceneCollectionFile" of the global configuration.
QString vex_collection_current_name();
QString vex_collection_current_file();
void vex_collection_set_current(const QString &name, const QString &file);
// Lower-case hexadecimal MD5 of a file's content, empty when it cannot be read.
QString GetHashText(const QString &path);
// A collection file's "name", read with its backup when it does not parse.
QString vex_collection_read_name(const QString &path);
// True when the file itself lies in the scenes folder (links resolved).
bool vex_collection_in_scenes_folder(const QString &path);
