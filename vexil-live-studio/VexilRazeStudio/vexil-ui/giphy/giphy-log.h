#pragma once
// Log modules of the GIF stickers.
#include <liblog.h>
#define MAIN_GIPHY_STICKER_MODULE "main/giphy-sticker"
