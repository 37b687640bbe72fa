#pragma once
// Placement and schedule of the live watermark, read from the watermark
// policy for one channel key.
#include <cstdint>
#include <functional>
#include <string>

enum VEXWatermarkTransitionType : uint32_t {
    VEXWatermarkTransitionNone = 0,
    VEXWatermarkTransitionFade = 1,
    VEXWatermarkTransitionSwipe = 2,
    VEXWatermarkTransitionSlide = 3,
};

class VEXWatermarkConfig
{
public:
    explicit VEXWatermarkConfig(std::function<void(std::string)> log);
    VEXWatermarkConfig(std::string json, std::string channelKey, std::function<void(std::string)> log);

    // The librir alignment flag of "left", "right", "top", "bottom"; 0 for "center" and any other name.
    static uint32_t translateAlignment(const std::string &name);

    std::string imagePath;
    uint32_t startUpMs = 0;
    uint32_t intervalMs = 0;
    uint32_t periodicMs = 0;
    uint32_t alignment = 0;
    float paddingH = 0.0f;
    float paddingV = 0.0f;
    uint32_t outputChannel = 32;
    VEXWatermarkTransitionType transition = VEXWatermarkTransitionNone;
    uint32_t animationMs = 0;
    std::function<void(std::string)> log;

    void writeLog(const std::string &message) const
    {
        if (log)
            log(message);
    }

private:
    // Empty on success, else what stopped the reading.
    std::string readPolicy(const std::string &json, const std::string &channelKey);
};
