#pragma once
// The sign-in descriptor of one platform's login plug-in: what it registers, and the
// sign-in it runs through login-flows.h. One static object per plug-in.
#include <VEXLoginInfo.h>

#include <QString>

struct rir_module;

class VEXPluginLoginInfo : public VEXLoginInfo
{
public:
    struct Description
    {
        QString name; // the platform's channel name, as the handlers match it
        int platform; // the service type
        UseFor use;   // which sign-ins it takes part in
        QString icon; // file in the module's data folder
        int channelSupport = 0;
        QString rtmpUrl;
    };

    explicit VEXPluginLoginInfo(Description description);
    // The module whose data folder holds the icon; set when the module loads.
    void setModule(struct rir_module *module) { m_module = module; }
    // The module is about to go: nothing of its code may stay queued or pending.
    virtual void moduleUnloading() {}

    UseFor useFor() const override;
    int platform() const override;
    QString name() const override;
    QString icon(UseFor use) const override;
    int channelSupport() const override;
    QString rtmpUrl() const override;

private:
    Description m_description;
    struct rir_module *m_module = nullptr;
};
