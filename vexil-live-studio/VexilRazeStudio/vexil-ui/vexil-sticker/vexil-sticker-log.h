#pragma once
// Log modules of the reaction stickers.
#include <liblog.h>
#define MAIN_VEXIL_STICKER_MODULE "main/vexil-sticker"
