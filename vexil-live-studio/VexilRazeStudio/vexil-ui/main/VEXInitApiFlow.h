#pragma once
// The product's first requests at start (main thread). Not built yet: no
// Twitch ingest document and no thumbnails; the session refresh and the
// app-initialisation batch are sent.
class VEXInitApiFlow
{
public:
    static VEXInitApiFlow &instance();
    void startInitApisFlow();
    bool appInitDone() const { return m_appInitDone; }

private:
    VEXInitApiFlow() = default;
    bool m_appInitDone = false;
};
