#pragma once

// The cloud business service's configuration with its streaming presets, on a
// product stand-in's server (part of vex_product_stand_in).
//
//     vex::test::offerBusinessPresets(services.server(), "svc-1", "Stand-in business",
//                                     {{"Talk", "1280x720", 60, 4500, 2, png}});
//     ... the guide's preset tab asks businessServicePath("svc-1") ...

#include "vex-stand-in-server.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vex::test {

struct StreamingPreset
{
    QString name;
    QString resolution; // "1280x720"
    int fps = 0;
    int videoBitrate = 0;
    int keyint = 0;
    QByteArray thumbnailPng; // empty: the thumbnail's address answers 404
};

// The configuration ("serviceId", "serviceName", "serviceStreamingPreset" with
// one "services" element per preset, in order) at the service's path; preset n
// (from 1) has its thumbnail at "/ocp-presets/n.png". An empty list gives a
// configuration without a preset block. delayMs holds each answer back.
void offerBusinessPresets(StandInServer &server, const QString &serviceId, const QString &serviceName,
                          const QList<StreamingPreset> &presets, int delayMs = 0);
// The configuration request answers the gateway's error: the status and {"code": code}
// (code 1101 is a disabled service).
void failBusinessService(StandInServer &server, const QString &serviceId, int status, int code);
// How many configuration requests of the service arrived.
int businessServiceRequests(const StandInServer &server, const QString &serviceId);

} // namespace vex::test
