#pragma once
// The images and style sheets of the windows of this folder (remux, virtual camera,
// permissions, missing files, edit transform), registered once.
void vex_recording_tools_resources();
