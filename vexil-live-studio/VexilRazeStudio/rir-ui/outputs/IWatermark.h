#pragma once
// The live watermark as the main window drives it: made by the product layer
// from the watermark policy, started when a stream has started and stopped at
// its stop; destroying it takes it off the outputs. Main thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IWatermark
{
public:
    virtual ~IWatermark() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    // Places the watermark anew for the current canvas sizes.
    virtual void updatePosition() = 0;
};

// What a watermark is made of: the policy as JSON text, the policy's channel
// key, the image, the librir output channel and where its log lines go.
struct WatermarkRequest
{
    std::string policyJson;
    std::string channelKey;
    std::string imagePath;
    uint32_t outputChannel = 0;
    std::function<void(std::string)> log;
};

// Makes the watermark of a request; null when it cannot be made.
using VEXWatermarkFactory = std::function<std::unique_ptr<IWatermark>(const WatermarkRequest &request)>;
