/*
 * Defines module names for log lines and short macros that log under the first of them.
 */
#pragma once
// Log modules of the product's properties forms and dialog.
#include <liblog.h>

#define VEX_PROPERTY_MODULE "main/property"
// __VA_OPT__ adds the comma only when arguments follow, so a plain text without any also compiles.
#define VEX_PROP_INFO(fmt, ...) VEX_LOG_INFO(VEX_PROPERTY_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define VEX_PROP_WARN(fmt, ...) VEX_LOG_WARN(VEX_PROPERTY_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define VEX_PROP_ERROR(fmt, ...) VEX_LOG_ERROR(VEX_PROPERTY_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define VEX_PROP_STEP(control) VEX_UI_STEP(VEX_PROPERTY_MODULE, control, "Click")
#define TEXT_TEMPLATE_MODULE "text-template"
#define FILTERS_MODULE "main/filters"
#define FONTSELECTIONWINDOW_MODULE "FontSelectionWindow"
#define MAIN_FRAME_MODULE "main/main-frame"
