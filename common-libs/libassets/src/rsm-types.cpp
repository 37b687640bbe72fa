/*
 * Converts states and path origins and tags log fields, working on the arguments alone and keeping
 * nothing between calls.
 */
#include "vex-rsm-types.h"

namespace vex::rsm {

State loadState(State state)
{
    return state == State::Downloading ? State::Failed : state;
}

bool setState(State &, State &target, State value, bool result)
{
    target = value;
    return result;
}

LogFields &syloFields(LogFields &fields)
{
    fields.emplace_back("type", "RSMError");
    return fields;
}

// Returns by value, since a reference to the caller's temporary would not outlive the statement.
LogFields syloFields(LogFields &&fields)
{
    LogFields taken = std::move(fields);
    taken.emplace_back("type", "RSMError");
    return taken;
}

const char *pathFromText(PathFrom from)
{
    return from == PathFrom::Downloaded ? "downloaded" : "cached";
}

} // namespace vex::rsm
