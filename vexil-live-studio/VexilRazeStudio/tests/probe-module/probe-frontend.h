#pragma once
// What the probes read of the running program through the frontend.
#include <rir-frontend-api.h>
#include <rir/rir-source.h>

#include <QJsonArray>
#include <QString>

// The names of the scenes, in the program's order.
inline QJsonArray vex_probe_scene_names()
{
    rir_frontend_source_list scenes = {};
    rir_frontend_get_scenes(&scenes);
    QJsonArray names;
    for (size_t i = 0; i < scenes.num; ++i)
        names.append(QString::fromUtf8(rir_source_get_name(scenes.array[i])));
    rir_frontend_source_list_free(&scenes);
    return names;
}
