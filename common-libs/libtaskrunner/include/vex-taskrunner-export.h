#pragma once
// The library builds with hidden visibility: what its public headers declare
// between VEX_TASKRUNNER_BEGIN_EXPORTS and VEX_TASKRUNNER_END_EXPORTS is its interface,
// everything else stays inside.
#define VEX_TASKRUNNER_EXPORT __attribute__((visibility("default")))
#define VEX_TASKRUNNER_BEGIN_EXPORTS _Pragma("GCC visibility push(default)")
#define VEX_TASKRUNNER_END_EXPORTS _Pragma("GCC visibility pop")
