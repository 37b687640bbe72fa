#pragma once
// The style sheets and pictures of the collection windows, popup and importer.
void vex_scene_collection_init_resources();
