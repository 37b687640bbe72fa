#pragma once
// Log modules of the first-use guide tips.
#include <liblog.h>
#define MAIN_GUIDE_TIPS_MODULE "main/guide-tips"
#define GUIDE_MANAGER_MODULE "GuideRegisterManager"
#define GUIDE_REGISTER_MODULE "GuideRegister"
