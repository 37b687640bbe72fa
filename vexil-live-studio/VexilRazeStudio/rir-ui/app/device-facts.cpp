#include "device-facts.h"

#include "app-log.h"

#include <liblog.h>
#include <vex-device-info.h>

#include <string>
#include <vector>

void LogDeviceFacts()
{
    vex_cpu_info cpu;
    vex_get_cpu_info(cpu);
    vex_gpu_basic_info graphics;
    vex_get_basic_graphics_info(graphics);
    std::vector<vex_monitor_info> monitors;
    vex_get_monitors_info(monitors);
    const std::string cpuLine = vex_get_cpu_info();
    const std::string gpuName = vex_get_gpu_info();
    const std::string text =
        vex_print_cpu_info(cpu) + "\n" + vex_print_basic_graphics_info(graphics) + vex_print_monitors_info(monitors);
    const vex_log_fields_t fields{{"cpuInfo", cpuLine.c_str()}, {"gpuInfo", gpuName.c_str()}};
    vex_logex(false, VEX_LOG_LEVEL_INFO, APP_MODULE, __FILE__, __LINE__, fields, 1, "device info: %s", text.c_str());
}
