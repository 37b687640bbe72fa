#pragma once

// Engine profiles, one per cookie folder, shared by the stores, widgets and sources that use
// the folder. GUI thread only.

#include <QString>

#include <memory>

class QWebEngineProfile;

namespace rirbrowser {

// The module's cookie root: <config>/VexilRazeStudio/plugin_config/rir-browser.
QString cookie_root();

// The absolute, cleaned folder of a storage path, or empty when it is refused: a relative path
// must stay below the cookie root, an absolute one inside the user's config, cache or data
// folder. An empty path is the default store.
QString resolve_storage_path(const QString &storage_path);

// A profile kept alive while any handle to it lives. Deleting the last handle deletes the
// profile later, after the pages that used it.
using ProfileHandle = std::shared_ptr<QWebEngineProfile>;

// The profile of a resolved folder, created on first use.
ProfileHandle profile_for_folder(const QString &folder, bool persist_session_cookies);
ProfileHandle default_profile();

} // namespace rirbrowser
