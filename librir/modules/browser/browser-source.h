#pragma once

namespace rirbrowser {

// Registers "browser_source" with its product extension table.
void register_browser_source();

} // namespace rirbrowser
