#pragma once
// The vertical side of a scene's undo snapshot while dual output is on: the items of the
// scene's vertical canvas and the scene's pairs, written beside the horizontal snapshot and
// put back when an undo or redo restores it (main thread). Without it an undo brought the
// horizontal items back and lost their vertical twins and pairs.
#include <rir/rir.hpp>

class ISceneItemTwinMap;

namespace vex::sourcelist {

// Writes "vertical_twins" into the snapshot: the scene's name, its vertical items' records and
// its pairs ("id-uuid" of the horizontal item to the twin's id).
void SaveVerticalTwins(rir_scene_t *scene, rir_data_t *snapshot, ISceneItemTwinMap &map);
// After the horizontal items are restored: twins whose item is gone go with their pairs, and
// the snapshot's twins missing from the vertical canvas come back with their own transform,
// id and pair, in the snapshot's order.
void RestoreVerticalTwins(rir_data_t *snapshot, ISceneItemTwinMap &map);

} // namespace vex::sourcelist
