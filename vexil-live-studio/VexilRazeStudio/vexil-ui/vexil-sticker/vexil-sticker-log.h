#pragma once
// Log modules of the reaction stickers.
#include <liblog.h>
#define MAIN_VEXIL_STICKER_MODULE "main/vexil-sticker"
#define CATEGORY_VEXIL_STICKER_MODULE "CategoryVexilSticker"
#define MAIN_FILE_DOWNLOADER_MODULE "main/fileDownloader"
