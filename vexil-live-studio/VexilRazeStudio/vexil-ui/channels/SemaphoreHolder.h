#pragma once
// Lowers the channel store's hold count by one when it ends; the count was
// raised (release) by the code that made it.
#include <VEXChannelDataAPI.h>

class SemaphoreHolder
{
public:
    SemaphoreHolder() = default;
    ~SemaphoreHolder() { VEXChannelDataAPI::getInstance()->acquire(); }
    SemaphoreHolder(const SemaphoreHolder &) = delete;
    SemaphoreHolder &operator=(const SemaphoreHolder &) = delete;
};
