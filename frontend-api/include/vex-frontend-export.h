#pragma once
// The library builds with hidden visibility: what its public headers declare
// between VEX_FRONTEND_BEGIN_EXPORTS and VEX_FRONTEND_END_EXPORTS is its interface,
// everything else stays inside.
#define VEX_FRONTEND_EXPORT __attribute__((visibility("default")))
#define VEX_FRONTEND_BEGIN_EXPORTS _Pragma("GCC visibility push(default)")
#define VEX_FRONTEND_END_EXPORTS _Pragma("GCC visibility pop")
