#include "preview-hover.h"

namespace vex::preview {
namespace {

const void *g_owner = nullptr;
ListHoverReceiver g_receiver;

} // namespace

void SetListHoverReceiver(const void *owner, ListHoverReceiver receiver)
{
    g_owner = receiver ? owner : nullptr;
    g_receiver = std::move(receiver);
}

void ClearListHoverReceiver(const void *owner)
{
    if (owner != g_owner)
        return;
    g_owner = nullptr;
    g_receiver = nullptr;
}

void ListRowHovered(rir_sceneitem_t *item)
{
    if (g_receiver)
        g_receiver(item);
}

} // namespace vex::preview
