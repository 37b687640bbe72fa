#pragma once
// How the platform name functions read the policy's supported-platform map
// when the copy the policy manager pushed is empty.
#include <QVariantMap>

#include <functional>

namespace channel_data {

// The loader returns the policy's map, loading it when needed; any thread may
// call it. The policy manager installs it; without one an empty copy stays empty.
void setSupportedPlatformsMapLoader(std::function<QVariantMap()> loader);

} // namespace channel_data
