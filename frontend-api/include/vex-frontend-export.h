#pragma once
// What the frontend API library exports (it builds with hidden visibility).
#define VEX_FRONTEND_EXPORT __attribute__((visibility("default")))
