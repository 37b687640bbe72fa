/*
 * Names the log modules as string macros, so that messages from the collection code can be told
 * apart by their origin.
 */
#pragma once
// Log modules of the scene collections.
#include <liblog.h>
#define LAUNCHER_SHAREMEMORY_MODULE "launcher/shareMemory"
#define LAUNCHER_STARTUP_MODULE "launcher/startup"
#define MAIN_FRAME_MODULE "main/main-frame"
#define MAIN_MENU_MODULE "main/main-menu"
#define MAIN_SCENE_COLLECTION_MODULE "main/scene-collection"
#define VEXIMPORTER_MODULE "VEXImporter"
#define VEXSCENEITEMMAPMANAGER_MODULE "VEXSceneitemMapManager"
