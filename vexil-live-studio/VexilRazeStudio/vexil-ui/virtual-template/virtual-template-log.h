#pragma once
// Log module of the virtual backgrounds.
#include <liblog.h>

#define VIRTUAL_TEMPLATE_MODULE "main/virtual-template"
