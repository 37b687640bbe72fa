// The afreecaTV login plug-in's module.
#include "VEXAfreecaTVLoginInfo.h"

#include <login-module.h>

namespace {
VEXAfreecaTVLoginInfo s_info;
} // namespace

VEX_LOGIN_PLUGIN_MODULE(s_info, "afreecaTV sign-in")
