// The web-page bridge: pages call the program, the program sends events to the pages.
#include "rir-frontend-api.h"

#include <atomic>

namespace {

std::atomic<vex_frontend_web_invoked_cb> web_invoked{nullptr};
std::atomic<vex_frontend_dispatch_js_event_cb> dispatch_js_event{nullptr};

} // namespace

void vex_frontend_set_web_invoked_cb(vex_frontend_web_invoked_cb callback)
{
    web_invoked.store(callback);
}

vex_frontend_web_invoked_cb vex_frontend_get_web_invoked_cb(void)
{
    return web_invoked.load();
}

const char *vex_frontend_call_web_invoked_cb(const char *json)
{
    vex_frontend_web_invoked_cb callback = web_invoked.load();
    return callback ? callback(json ? json : "") : nullptr;
}

void vex_frontend_set_dispatch_js_event_cb(vex_frontend_dispatch_js_event_cb callback)
{
    dispatch_js_event.store(callback);
}

vex_frontend_dispatch_js_event_cb vex_frontend_get_dispatch_js_event_cb(void)
{
    return dispatch_js_event.load();
}

bool vex_frontend_call_dispatch_js_event_cb(const char *event, const char *json)
{
    vex_frontend_dispatch_js_event_cb callback = dispatch_js_event.load();
    if (!callback || !event)
        return false;
    callback(event, json ? json : "");
    return true;
}
