#pragma once
// File names of recordings, replays, screenshots, profiles and scene
// collections. Texts are UTF-8.
#include <QRect>

#include <string>

// The format with its date and time specifiers expanded, then "." + extension.
std::string GenerateSpecifiedFilename(const char *extension, bool noSpace, const char *format);
// The prefix in front of the format's file-name part, the suffix behind it,
// and '\' '*' '?' '"' '|' ':' '>' '<' made safe.
std::string GetFormatString(const char *format, const char *prefix, const char *suffix);
// "mp4" for "fragmented_mp4" and "hybrid_mp4", "mov", "m3u8", "ts"; else the name.
std::string GetFormatExt(const char *container);
// The full path of a new output file below folder (its sub-folders made),
// or empty text after warning the user when the folder is unusable. Path
// parts "." and ".." of the format become "_", so the file stays inside.
std::string GetOutputFilename(const char *folder, const char *container, bool noSpace, bool overwrite,
                              const char *format);
// Letters, digits and '_' only (white space becomes '_'); "characters_only"
// when nothing is left.
bool GetFileSafeName(const char *name, std::string &file);
// path (without extension) becomes the first of path, path2, path3 ... that
// does not exist with the extension. Always true.
bool GetClosestUnusedFileName(std::string &path, const char *extension);
// The file name (no folder, no extension) of a new scene collection.
bool GetUnusedSceneCollectionFile(const char *name, std::string &file);
// True when the rectangle overlaps the available area of some screen.
bool WindowPositionValid(QRect rect);
