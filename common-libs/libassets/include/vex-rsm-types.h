#pragma once

// Shared value types of the resource manager: states, unique ids, file origins.

#include <QMetaType>
#include <QString>

#include <list>
#include <utility>

#include "vex-assets-export.h"

VEX_ASSETS_BEGIN_EXPORTS

namespace vex::rsm {

enum class State : qint32 { Initial = 0, Downloading = 1, Ok = 2, Failed = 3 };

// Where the usable file of a download came from.
enum class PathFrom : qint32 { Invalid = 0, Downloaded = 1, Cached = 2, Default = 3 };

// How a downloaded file is named; any other value counts as Generated.
enum class FileName : qint32 { Generated = 1, FromUrl = 2, Fixed = 3 };

struct UniqueId
{
    QString id;
    bool operator==(const UniqueId &other) const { return id == other.id; }
    bool operator!=(const UniqueId &other) const { return id != other.id; }
};

using LogFields = std::list<std::pair<const char *, const char *>>;

// A state read back from a file: a download under way when the program stopped failed.
State loadState(State state);
// Stores value into target and answers result.
bool setState(State &, State &target, State value, bool result);

// Appends ("type", "RSMError"), which every error line of the library carries last.
LogFields &syloFields(LogFields &fields);
LogFields syloFields(LogFields &&fields);

const char *pathFromText(PathFrom from);

// The log module of the library.
inline constexpr const char *LOG_MODULE = "libasset";

} // namespace vex::rsm

VEX_ASSETS_END_EXPORTS
