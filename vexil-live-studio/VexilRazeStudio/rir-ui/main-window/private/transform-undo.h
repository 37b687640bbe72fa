#pragma once
// Transform-state undo entries of the main window (main thread): the
// snapshot of a scene's item transforms and the function that restores one.
#include <rir/rir-scene.h>

#include <string>

// The JSON text of the transform states of the scene's items (both canvases;
// every item when allItems, else the selected ones); empty without a scene.
std::string TransformSnapshot(rir_scene_t *scene, bool allItems = false);
// Makes the snapshot's scene current and loads its transform states back.
void undo_redo(const std::string &data);
