#pragma once
// Log modules of the main frame and the widgets that hang from it.
#include <liblog.h>

#define MAIN_FRAME_MODULE "main/main-frame"
#define MAIN_NOTICE_MODULE "main/notice"
#define MAIN_MENU_MODULE "main/main-menu"
#define VEXBROWSERVIEW_MODULE "VEXBrowserView"
#define VEXPREVIEWPROGRAMTITLE_MODULE "VEXPreviewProgramTitle"
