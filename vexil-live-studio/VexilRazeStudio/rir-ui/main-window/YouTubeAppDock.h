#pragma once
// The browser dock of the YouTube live control panel (main thread). Not
// built yet: the dock has no page; only the one-time clean-up of the legacy
// YouTube browser docks is done.
#include <RIRDock.h>

class YouTubeAppDock : public RIRDock
{
    Q_OBJECT
public:
    explicit YouTubeAppDock(const QString &title);

    // Once per installation (global [General] "YtDockCleanupDone"): removes
    // the legacy YouTube docks from [BasicWindow] "ExtraBrowserDocks".
    static void CleanupYouTubeUrls();
};
