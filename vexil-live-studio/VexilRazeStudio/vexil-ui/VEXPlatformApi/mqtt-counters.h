#pragma once
// The counters of a live-status statistics message ({"viewCount": 12, ...}).
#include <QJsonObject>

// A counter as a whole number; missing, not a number, fractional or beyond an int: 0.
int vex_mqtt_counter(const QJsonObject &counters, const char *key);
// A counter truncated toward zero; missing, not a number or beyond 64 bits: 0.
qint64 vex_mqtt_wide_counter(const QJsonObject &counters, const char *key);
// Facebook's reactions of every kind added up, held within an int.
int vex_mqtt_facebook_reactions(const QJsonObject &counters);
