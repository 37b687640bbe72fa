#pragma once

// What the machine is: processor, graphics devices, memory, clock and displays,
// with text renderings for logs. Failed queries leave zeros and empty texts.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

struct vex_cpu_info
{
    std::string name;
    int64_t hz = 0;         // clock ticks per second
    int64_t tick = 0;       // microseconds per clock tick
    float free_memory = 0;  // MiB
    float total_memory = 0; // MiB
    uint64_t logical_cores = 0;
    uint64_t physical_cores = 0;
};

struct vex_gpu_basic_info
{
    struct vex_gpu_device
    {
        uint32_t vendor_id = 0;
        uint32_t device_id = 0;
    };
    std::vector<vex_gpu_device> devices;
    std::string model_name;    // the model identifier up to its first digit
    std::string model_version; // "major.minor"
};

struct vex_monitor_info
{
    float scale = 1;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t id = 0;
    bool builtin = false;
};

// "<brand> <n>-Core Processor".
std::string vex_get_cpu_info();
// The first graphics device's name; empty when there is none.
std::string vex_get_gpu_info();
// Utilisation of the graphics device in percent, 0 to 100 (0 when unknown).
double vex_get_gpu_device_usage();
// The same figure for the DRM class folder given ("/sys/class/drm" for the machine's own): the first
// card's "gpu_busy_percent", 0 when there is no card or it reports no figure.
double vex_gpu_device_usage_in(const QString &drmClassFolder);
// Machine model and the PCI devices with both ids; true when one was found.
bool vex_get_basic_graphics_info(vex_gpu_basic_info &info);
// Prints the two figures to standard output as well.
void vex_get_cpu_frequency(long long &hz, long long &tick);
void vex_get_memory_info(float &freeMiB, float &totalMiB);
bool vex_get_cpu_info(vex_cpu_info &info);
// Appends one record per screen of the GUI application (none without one).
bool vex_get_monitors_info(std::vector<vex_monitor_info> &monitors);

std::string vex_print_cpu_info(const vex_cpu_info &info);
std::string vex_print_basic_graphics_info(const vex_gpu_basic_info &info);
std::string vex_print_monitors_info(const std::vector<vex_monitor_info> &monitors);

// Splits a model identifier such as "Name18,3" into "Name", 18 and 3; false
// (with "", 0, 0) without a digit or without a comma after it.
bool vex_parse_model_identifier(const std::string &identifier, std::string &name, int &major, int &minor);
// "AMD", "Apple", "NVidia", "Broadcom", "Qualcomm", "Intel" or "Unknown".
std::string vex_convert_vendor_id(uint32_t vendorId);
// The bytes from last to first as lower-case hex pairs, up to eight leading zeros dropped,
// after "0x"; none for empty data.
std::optional<QString> vex_hex_string_with_data(const QByteArray &data);

VEX_BASEUTILS_END_EXPORTS
