/*
 * Adds no tools: it writes one log line when vex_vexil_is_dev() is true.
 */
#include "vex-test-tools.h"

#include <liblog.h>
#include <vex-app-info.h>

void vex_init_test_tools()
{
    if (vex_vexil_is_dev())
        VEX_LOG_INFO("main/test-tools", "developer tools are not available yet");
}
