#pragma once
// What the displays read of the main window while they draw (any thread): the current
// scene (in studio mode the preview scene), the scene on program and studio mode. The
// main window tells it of every change; until it does, the current scene is the one
// the main window reports (asked on the main thread only).
#include <rir/rir.hpp>

namespace vex::preview {

void SetCurrentSceneSource(rir_source_t *scene);
void SetStudioModeActive(bool active);

RIRSource CurrentSceneSource();
// The output of channel 0, through a transition its active side; none without one.
RIRSource ProgramSource();
bool StudioModeActive();

} // namespace vex::preview
