#pragma once
// The main callback table of the frontend API library. Not built yet: it only
// keeps the product event callbacks and calls them on an event; it is not
// installed into the library.
#include <vex-frontend-api.h>

#include <QList>
#include <QVariant>

#include <utility>
#include <vector>

class RIRStudioAPI
{
public:
    void add_event_callback(vex_frontend_event_cb callback, void *data);
    void remove_event_callback(vex_frontend_event_cb callback, void *data);
    // Calls every registered product event callback with the arguments.
    void on_event(int event, const QList<QVariant> &params);

private:
    std::vector<std::pair<vex_frontend_event_cb, void *>> callbacks;
};
