#pragma once
// The AfreecaTV platform (main thread). Not built yet: it answers its service
// type and runs the base class's default steps; no request reaches the
// platform.
#include <VEXPlatformBase.h>

class VEXPlatformAfreecaTV : public VEXPlatformBase
{
    Q_OBJECT
public:
    VEXPlatformAfreecaTV() = default;

    int getServiceType() const override { return int(VEXServiceType::AfreecaTV); }

    // Set when the live-status messages say the platform's chat is off.
    void setIsChatDisabled(bool value) { chatDisabled = value; }
    bool getIsChatDisabled() const;

private:
    bool chatDisabled = false;
};
