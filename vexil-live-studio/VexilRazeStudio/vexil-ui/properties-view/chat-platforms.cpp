/*
 * Holds one lister in a function-local static that the setter replaces; an empty one is tested
 * first, since calling it would throw.
 */
#include "chat-platforms.h"

namespace vex::properties {

namespace {
ChatPlatformLister &lister()
{
    static ChatPlatformLister installed;
    return installed;
}
} // namespace

void SetChatPlatformLister(ChatPlatformLister value)
{
    lister() = std::move(value);
}

QList<VEXChatPlatform> ChatPlatforms()
{
    return lister() ? lister()() : QList<VEXChatPlatform>();
}

} // namespace vex::properties
