#pragma once
// The source list tells the editing preview which row the mouse is over
// (main thread): the preview then draws that item as hovered. The preview
// installs the receiver; without one the calls do nothing.
#include <rir/rir-scene.h>

#include <functional>

namespace vex::preview {

// item is the row's item when the mouse enters it, null when it leaves.
using ListHoverReceiver = std::function<void(rir_sceneitem_t *item)>;

// Installs the receiver of owner (replacing any other); an empty one removes it.
void SetListHoverReceiver(const void *owner, ListHoverReceiver receiver);
// Removes the receiver when owner installed it.
void ClearListHoverReceiver(const void *owner);
void ListRowHovered(rir_sceneitem_t *item);

} // namespace vex::preview
