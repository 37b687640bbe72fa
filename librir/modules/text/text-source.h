#pragma once

namespace vex::modules {

// "text_ft2_source" (and its second version "text_ft2_source_v2"): text drawn with Qt fonts.
void register_text_sources();

} // namespace vex::modules
