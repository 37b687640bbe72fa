#pragma once
// The product's two sticker kinds: a downloaded animated GIF and a reaction
// sticker played from its landscape or portrait video and still picture.
namespace vex::modules {

void register_reaction_sticker_source();
void register_giphy_sticker_source();

} // namespace vex::modules
