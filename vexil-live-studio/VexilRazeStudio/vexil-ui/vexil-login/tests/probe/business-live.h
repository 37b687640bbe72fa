#pragma once
// The login probe's business go-live: run once the program has finished loading after the
// business sign-in of the login window.
#include <QJsonObject>

extern QJsonObject g_report;
void writeReport();

void probe_business_live();
// Stops the probe's timers (the module unloads).
void probe_business_live_end();
