#pragma once
// The style sheets and pictures of the sticker lists (":/resource/css", ":/resource/images/giphy").
void vex_giphy_init_resources();
