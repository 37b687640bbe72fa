#pragma once
// Log modules of the application dialogs.
#include <liblog.h>
#define MAIN_CONTACTUS_MODULE "main/contactus"
#define MAIN_NOTICE_MODULE "main/notice"
#define MAIN_SETTING_MODULE "main/setting"
#define MAIN_UPDATE_MODULE "main/update"
