#pragma once
// Log modules of the first-use guide tips.
#include <liblog.h>
#define MAIN_GUIDE_TIPS_MODULE "main/guide-tips"
