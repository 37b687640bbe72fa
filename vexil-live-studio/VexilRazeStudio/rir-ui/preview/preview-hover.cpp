#include "preview-hover.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vex::preview {
namespace {

// One receiver per owner (the horizontal and the vertical preview), in installation order.
std::vector<std::pair<const void *, ListHoverReceiver>> g_receivers;

} // namespace

void SetListHoverReceiver(const void *owner, ListHoverReceiver receiver)
{
    ClearListHoverReceiver(owner);
    if (receiver)
        g_receivers.emplace_back(owner, std::move(receiver));
}

void ClearListHoverReceiver(const void *owner)
{
    g_receivers.erase(std::remove_if(g_receivers.begin(), g_receivers.end(),
                                     [owner](const auto &entry) { return entry.first == owner; }),
                      g_receivers.end());
}

void ListRowHovered(rir_sceneitem_t *item)
{
    // A receiver may install or remove receivers: call a copy.
    const auto receivers = g_receivers;
    for (const auto &entry : receivers)
        entry.second(item);
}

} // namespace vex::preview
