#pragma once
// The record of live output and performance figures that the status bar owns
// and the status panel completes on every refresh (main thread).
#include <rir/rir-output.h>

#include <QMetaType>

#include <cstdint>

struct VEXBasicStatusData
{
    double cpuPercent = 0.0;
    double cpuPercentTotal = 0.0;
    double gpuPercent = 0.0;
    double gpuPercentTotal = 0.0;
    double memoryMiB = 0.0;
    double diskFreeMiB = 0.0;
    double renderTimeMs = 0.0;
    double activeFps = 0.0;
    double targetFps = 0.0;
    double streamOutputFps = 0.0;
    double recordOutputFps = 0.0;
    double streamOutputFpsV = 0.0;
    double streamSendTimeMs = 0.0;
    double streamSendTimeMsV = 0.0;
    uint32_t renderingDropped = 0;
    uint32_t renderingTotal = 0;
    double renderingDropPercent = 0.0;
    uint32_t encodingDropped = 0;
    uint32_t encodingTotal = 0;
    double encodingDropPercent = 0.0;
    uint32_t encodingDroppedV = 0;
    uint32_t encodingTotalV = 0;
    double encodingDropPercentV = 0.0;
    int32_t networkDropped = 0;
    int32_t networkTotal = 0;
    double networkDropPercent = 0.0;
    int32_t networkDroppedV = 0;
    int32_t networkTotalV = 0;
    double networkDropPercentV = 0.0;
    double streamKbps = 0.0;
    uint64_t streamSentMiB = 0;
    double streamKbpsV = 0.0;
    uint64_t streamSentMiBV = 0;
    double recordKbps = 0.0;
    uint64_t recordWrittenMiB = 0;
    vex_statistics_dump streamStats{};
    vex_statistics_dump streamStatsV{};
};

// What the status bar raises with the product frontend events 12 (CPU), 13
// (dropped frames) and 14 (send rate).
struct VexilStatus
{
    double cpuUsage = 0.0;
    double cpuUsageTotal = 0.0;
    double bitrate = 0.0;
    int droppedFrames = 0;
    double droppedPercent = 0.0;
};
Q_DECLARE_METATYPE(VexilStatus)

// Loads the style sheets of the status bar and panel (once).
void vex_status_init_resources();

enum VEXStatusEvent : int {
    VEXStatusEventCPU = 12,
    VEXStatusEventDroppedFrames = 13,
    VEXStatusEventSendRate = 14,
};
