#pragma once
// The source list tells the editing previews which row the mouse is over
// (main thread): each preview then draws that item (or its twin) as hovered.
// The previews install the receivers; without one the calls do nothing.
#include <rir/rir-scene.h>

#include <functional>

namespace vex::preview {

// item is the row's item when the mouse enters it, null when it leaves.
using ListHoverReceiver = std::function<void(rir_sceneitem_t *item)>;

// Installs the receiver of owner (replacing its earlier one); an empty one removes it.
void SetListHoverReceiver(const void *owner, ListHoverReceiver receiver);
// Removes the receiver when owner installed it.
void ClearListHoverReceiver(const void *owner);
void ListRowHovered(rir_sceneitem_t *item);

} // namespace vex::preview
