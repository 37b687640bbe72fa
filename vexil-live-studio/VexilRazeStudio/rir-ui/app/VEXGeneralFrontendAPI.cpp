/*
 * Answers the frontend library's general callbacks by passing calls on to the account service or
 * to an installed hook, with an empty value when that target is absent. A macro first turns the
 * library's callback list into logging default bodies, and the derived class overrides those it
 * can serve. Hooks are looked up at call time, so they may be installed before or after the table
 * itself.
 */
#include "VEXGeneralFrontendAPI.h"

#include "IAccountService.h"

#include <liblog.h>
#include <vex-app-info.h>

// The list supplies six arguments per entry, so the macro must accept all six although it uses
// only three. The parameters argument brings its own parentheses. The expression result() gives a
// value-initialised answer, and it also compiles when result is void.
#define VEX_GENERAL_API_DEFINE(kind, result, name, forwarder, parameters, arguments)                                   \
    result VEXGeneralFrontendSlots::name parameters                                                                    \
    {                                                                                                                  \
        VEX_LOG_DEBUG("main/frontend-api", "%s: not available yet", #name);                                            \
        return result();                                                                                               \
    }
VEX_FRONTEND_GENERAL_CALLBACK_LIST(VEX_GENERAL_API_DEFINE)
#undef VEX_GENERAL_API_DEFINE

namespace {
VEXGeneralFrontendAPI::AnalogSender &analogSender()
{
    // Built on the first call, so a setter works even during another file's static initialisation.
    // The returned reference lets setter and caller share one object.
    static VEXGeneralFrontendAPI::AnalogSender sender;
    return sender;
}

VEXGeneralFrontendAPI::RtmpDestinationReader &rtmpDestinationReader()
{
    static VEXGeneralFrontendAPI::RtmpDestinationReader reader;
    return reader;
}
} // namespace

void VEXGeneralFrontendAPI::setAnalogSender(const AnalogSender &sender)
{
    analogSender() = sender;
}

void VEXGeneralFrontendAPI::setRtmpDestinationReader(const RtmpDestinationReader &reader)
{
    rtmpDestinationReader() = reader;
}

void VEXGeneralFrontendAPI::vex_send_analog(AnalogType type, const QVariantMap &fields)
{
    // Calling an empty std::function throws std::bad_function_call, hence the test first.
    if (!analogSender()) {
        VEX_LOG_DEBUG("main/frontend-api", "analytics event %d: no platform manager", int(type));
        return;
    }
    analogSender()(type, fields);
}

Common VEXGeneralFrontendAPI::vex_get_common()
{
    return AccountService() ? AccountService()->policyCommon() : Common();
}

vex_string_map VEXGeneralFrontendAPI::vex_get_snscallback_urls()
{
    return AccountService() ? AccountService()->policyCallbackUrls() : vex_string_map();
}

Connection VEXGeneralFrontendAPI::vex_get_connection()
{
    return AccountService() ? AccountService()->policyConnection() : Connection();
}

QVariantList VEXGeneralFrontendAPI::vex_get_rtmpDestination()
{
    // The first parentheses fetch the hook, the second run it.
    return rtmpDestinationReader() ? rtmpDestinationReader()() : QVariantList();
}

QString VEXGeneralFrontendAPI::vex_get_gcc_data()
{
    return vex_get_gcc();
}

QString VEXGeneralFrontendAPI::vex_get_vexil_token()
{
    return AccountService() ? AccountService()->token() : QString();
}

QString VEXGeneralFrontendAPI::vex_get_vexil_email()
{
    return AccountService() ? AccountService()->email() : QString();
}

QString VEXGeneralFrontendAPI::vex_get_vexil_thmbanilurl()
{
    return AccountService() ? AccountService()->profileThumbnailUrl() : QString();
}

QString VEXGeneralFrontendAPI::vex_get_vexil_nickname()
{
    return AccountService() ? AccountService()->nickname() : QString();
}

QString VEXGeneralFrontendAPI::vex_get_vexil_usercode()
{
    return AccountService() ? AccountService()->userCode() : QString();
}

QByteArray VEXGeneralFrontendAPI::vex_get_vexil_cookie()
{
    return AccountService() ? AccountService()->sessionCookie() : QByteArray();
}

void InitializeGeneralAPIInterface()
{
    static bool installed = false;
    // Keeps a repeated call from allocating and installing a second table.
    if (installed)
        return;
    installed = true;
    vex_frontend_set_general_callbacks_internal(new VEXGeneralFrontendAPI);
}
