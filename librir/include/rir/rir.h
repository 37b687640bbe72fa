/* The whole interface of the RIR core. */
#pragma once

#include "rir-defs.h"

#include "base.h"
#include "bmem.h"
#include "calldata.h"
#include "config-file.h"
#include "dstr.h"
#include "graphics.h"
#include "proc.h"
#include "rir-data.h"
#include "rir-graphics-lock.h"
#include "signal.h"
#include "text-lookup.h"
#if __has_include("platform.h")
#include "platform.h"
#endif
#if __has_include("profiler.h")
#include "profiler.h"
#endif
#if __has_include("rir-module.h")
#include "rir-module.h"
#endif

#include "rir-audio.h"
#include "rir-core.h"
#include "rir-display.h"
#include "rir-encoder.h"
#include "rir-hotkey.h"
#include "rir-interaction.h"
#include "rir-media-info.h"
#include "rir-missing-files.h"
#include "rir-output.h"
#include "rir-properties-vex.h"
#include "rir-properties.h"
#include "rir-scene.h"
#include "rir-sei.h"
#include "rir-service.h"
#include "rir-source-info.h"
#include "rir-source.h"
#include "rir-transition.h"
#include "rir-vertical.h"
#include "rir-video.h"
#include "rir-view.h"
