#pragma once
// The library builds with hidden visibility: what its public headers declare
// between VEX_WEBVIEW_BEGIN_EXPORTS and VEX_WEBVIEW_END_EXPORTS is its interface,
// everything else stays inside.
#define VEX_WEBVIEW_EXPORT __attribute__((visibility("default")))
#define VEX_WEBVIEW_BEGIN_EXPORTS _Pragma("GCC visibility push(default)")
#define VEX_WEBVIEW_END_EXPORTS _Pragma("GCC visibility pop")
