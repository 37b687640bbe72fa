#include "RIRStudioAPI.h"

#include <algorithm>

void RIRStudioAPI::add_event_callback(vex_frontend_event_cb callback, void *data)
{
    if (callback)
        callbacks.emplace_back(callback, data);
}

void RIRStudioAPI::remove_event_callback(vex_frontend_event_cb callback, void *data)
{
    callbacks.erase(std::remove(callbacks.begin(), callbacks.end(), std::make_pair(callback, data)), callbacks.end());
}

void RIRStudioAPI::on_event(int event, const QList<QVariant> &params)
{
    const auto copy = callbacks;
    for (const auto &[callback, data] : copy)
        callback(static_cast<vex_frontend_event>(event), params, data);
}
