#pragma once
// The live watermark: a private librir scene with one image source per
// canvas, shown on the configuration's output channel permanently or on a
// show-and-hide schedule run by a worker thread. Built, started, stopped and
// destroyed on the main thread.
#include "VEXWatermarkConfig.h"

#include <IWatermark.h>

#include <rir/rir-scene.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct VEXWatermarkSource
{
    rir_source_t *source = nullptr;
    rir_sceneitem_t *item = nullptr;
};

class VEXWatermark : public IWatermark
{
public:
    explicit VEXWatermark(std::shared_ptr<VEXWatermarkConfig> config);
    ~VEXWatermark() override;
    VEXWatermark(const VEXWatermark &) = delete;
    VEXWatermark &operator=(const VEXWatermark &) = delete;

    void start() override;
    void stop() override;
    void updatePosition() override;
    std::shared_ptr<VEXWatermarkConfig> getConfig();

    static std::string transitionIdByType(VEXWatermarkTransitionType type);
    // The image's box for an image of that size: (bounds width, bounds height).
    static void boundsFor(uint32_t width, uint32_t height, float &boundsWidth, float &boundsHeight);

    // For checks: the scene and the canvas sources (empty when not made).
    rir_scene_t *scene() const { return m_scene; }
    std::shared_ptr<VEXWatermarkSource> mainSource() const { return m_main; }
    std::shared_ptr<VEXWatermarkSource> verticalSource() const { return m_vertical; }

private:
    void initWithConfig(std::shared_ptr<VEXWatermarkConfig> config);
    std::shared_ptr<VEXWatermarkSource> createSource(bool vertical);
    void placeSource(const std::shared_ptr<VEXWatermarkSource> &source, bool vertical);
    void runningThread();
    void show();
    void hide();

    std::mutex m_lock;
    rir_scene_t *m_scene = nullptr;
    std::shared_ptr<VEXWatermarkSource> m_main;
    std::shared_ptr<VEXWatermarkSource> m_vertical;
    std::thread m_worker;
    std::atomic<bool> m_running{false};
    std::condition_variable m_wake;
    std::mutex m_waitLock;
    std::shared_ptr<VEXWatermarkConfig> m_config;
};

// A watermark from the request's policy, image and channel (the main window's maker).
std::unique_ptr<IWatermark> vex_create_watermark(const WatermarkRequest &request);
