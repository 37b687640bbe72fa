#pragma once
// The typed lookups of the platform manager: one pair per platform class.
// The plain form is the first platform of the service type; the Active form
// is that same platform when it is active. Orbin TV and OCB2B may have several
// channels: their plain forms list them all and their Active forms give the
// first active one. A platform of the type but of another class gives null.
#include "VEXPlatformApi.h"

#include <VEXPlatformRtmp.h>
#include <VEXPlatformTwitch.h>
#include <VEXPlatformYoutube.h>
#include <VEXPlatformFacebook.h>
#include <VEXPlatformOrbinTV.h>
#include <VEXPlatformTribu.h>
#include <VEXPlatformAfreecaTV.h>
#include <VEXPlatformOrbinVudizaraRAZE.h>
#include <VEXPlatformTavik.h>
#include <VEXPlatformOCB2B.h>

namespace vex_platform_lookup {

template <class T> T *first(VEXPlatformApi *api, VEXServiceType type)
{
    return dynamic_cast<T *>(api->getExistedPlatformByType(type));
}

template <class T> T *firstIfActive(VEXPlatformApi *api, VEXServiceType type)
{
    T *platform = first<T>(api, type);
    return platform && platform->isActive() ? platform : nullptr;
}

template <class T> std::list<T *> all(VEXPlatformApi *api, VEXServiceType type)
{
    std::list<T *> found;
    for (VEXPlatformBase *platform : api->getExistedPlatformsByType(type)) {
        if (T *typed = dynamic_cast<T *>(platform))
            found.push_back(typed);
    }
    return found;
}

template <class T> T *firstActive(VEXPlatformApi *api, VEXServiceType type)
{
    for (T *platform : all<T>(api, type)) {
        if (platform->isActive())
            return platform;
    }
    return nullptr;
}

} // namespace vex_platform_lookup

inline VEXPlatformRtmp *VEXPlatformApi::getPlatformRtmp()
{
    return vex_platform_lookup::first<VEXPlatformRtmp>(this, VEXServiceType::CustomRtmp);
}

inline VEXPlatformRtmp *VEXPlatformApi::getPlatformRtmpActive()
{
    return vex_platform_lookup::firstIfActive<VEXPlatformRtmp>(this, VEXServiceType::CustomRtmp);
}

inline VEXPlatformTwitch *VEXPlatformApi::getPlatformTwitch()
{
    return vex_platform_lookup::first<VEXPlatformTwitch>(this, VEXServiceType::Twitch);
}

inline VEXPlatformTwitch *VEXPlatformApi::getPlatformTwitchActive()
{
    return vex_platform_lookup::firstIfActive<VEXPlatformTwitch>(this, VEXServiceType::Twitch);
}

inline VEXPlatformYoutube *VEXPlatformApi::getPlatformYoutube()
{
    return vex_platform_lookup::first<VEXPlatformYoutube>(this, VEXServiceType::YouTube);
}

inline VEXPlatformYoutube *VEXPlatformApi::getPlatformYoutubeActive()
{
    return vex_platform_lookup::firstIfActive<VEXPlatformYoutube>(this, VEXServiceType::YouTube);
}

inline VEXPlatformFacebook *VEXPlatformApi::getPlatformFacebook()
{
    return vex_platform_lookup::first<VEXPlatformFacebook>(this, VEXServiceType::Facebook);
}

inline VEXPlatformFacebook *VEXPlatformApi::getPlatformFacebookActive()
{
    return vex_platform_lookup::firstIfActive<VEXPlatformFacebook>(this, VEXServiceType::Facebook);
}

inline std::list<VEXPlatformOrbinTV *> VEXPlatformApi::getPlatformOrbinTV()
{
    return vex_platform_lookup::all<VEXPlatformOrbinTV>(this, VEXServiceType::OrbinTV);
}

inline VEXPlatformOrbinTV *VEXPlatformApi::getPlatformOrbinTVActive()
{
    return vex_platform_lookup::firstActive<VEXPlatformOrbinTV>(this, VEXServiceType::OrbinTV);
}

inline VEXPlatformTribu *VEXPlatformApi::getPlatformTribu()
{
    return vex_platform_lookup::first<VEXPlatformTribu>(this, VEXServiceType::Tribu);
}

inline VEXPlatformTribu *VEXPlatformApi::getPlatformTribuActive()
{
    return vex_platform_lookup::firstIfActive<VEXPlatformTribu>(this, VEXServiceType::Tribu);
}

inline VEXPlatformAfreecaTV *VEXPlatformApi::getPlatformAfreecaTV()
{
    return vex_platform_lookup::first<VEXPlatformAfreecaTV>(this, VEXServiceType::AfreecaTV);
}

inline VEXPlatformAfreecaTV *VEXPlatformApi::getPlatformAfreecaTVEActive()
{
    return vex_platform_lookup::firstIfActive<VEXPlatformAfreecaTV>(this, VEXServiceType::AfreecaTV);
}

inline VEXPlatformOrbinVudizaraRAZE *VEXPlatformApi::getPlatformOrbinVudizaraRAZE()
{
    return vex_platform_lookup::first<VEXPlatformOrbinVudizaraRAZE>(this, VEXServiceType::OrbinVudizaraRaze);
}

inline VEXPlatformOrbinVudizaraRAZE *VEXPlatformApi::getPlatformOrbinVudizaraRAZEActive()
{
    return vex_platform_lookup::firstIfActive<VEXPlatformOrbinVudizaraRAZE>(this, VEXServiceType::OrbinVudizaraRaze);
}

inline VEXPlatformTavik *VEXPlatformApi::getPlatformTavik()
{
    return vex_platform_lookup::first<VEXPlatformTavik>(this, VEXServiceType::Tavik);
}

inline VEXPlatformTavik *VEXPlatformApi::getPlatformTavikActive()
{
    return vex_platform_lookup::firstIfActive<VEXPlatformTavik>(this, VEXServiceType::Tavik);
}

inline std::list<VEXPlatformOCB2B *> VEXPlatformApi::getPlatformOCB2B()
{
    return vex_platform_lookup::all<VEXPlatformOCB2B>(this, VEXServiceType::OCB2B);
}

inline VEXPlatformOCB2B *VEXPlatformApi::getPlatformOCB2BActive()
{
    return vex_platform_lookup::firstActive<VEXPlatformOCB2B>(this, VEXServiceType::OCB2B);
}
