#include "frontend-host.h"

namespace {
IFrontendProductHost *g_productHost = nullptr;
}

void SetFrontendProductHost(IFrontendProductHost *host)
{
    g_productHost = host;
}

IFrontendProductHost *InstalledFrontendProductHost()
{
    return g_productHost;
}

IFrontendProductHost *FrontendProductHost()
{
    static IFrontendProductHost neutral;
    return g_productHost ? g_productHost : &neutral;
}
