#pragma once
// Log modules of the scene-template format: the node manager, the nodes and
// the main window's template install and export.
#include <liblog.h>

#define NODE_MANAGER_MODULE "VEXNodeManager"
#define OVERLAY_NODE_MODULE "VEXOverlayNode"
#define GROUP_NODE_MODULE "VEXGroupNode"
#define SCENE_TEMPLATE_MODULE "main/scene-template"
#define MAIN_FRAME_MODULE "main/main-frame"
