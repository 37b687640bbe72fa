#pragma once
// Log modules of the status bar, panel and report.
#include <liblog.h>

#define STATUS_BAR_MODULE "main/status-bar"
#define OUTPUT_MODULE "main/output"
#define VCAM_MODULE "vcam"
#define MAIN_MENU_MODULE "main/main-menu"
