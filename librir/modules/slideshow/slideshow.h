#pragma once

namespace vex::modules {

// "slideshow": image files shown one after another through a transition.
void register_slideshow();

} // namespace vex::modules
