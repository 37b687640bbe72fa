#pragma once
// The images and style sheets of the recording tools' windows (remux, virtual camera,
// permissions, missing files), registered once.
void vex_recording_tools_resources();
