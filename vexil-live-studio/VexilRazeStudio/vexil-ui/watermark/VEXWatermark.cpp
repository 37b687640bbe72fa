/*
 * Builds a private scene holding the watermark image and switches it on and off one output
 * channel. The constructor does all the building, so the configuration must be complete before it
 * is passed in; nothing shows until start. With a zero interval start puts the scene on air and
 * returns; otherwise a worker alternates show and hide until stop wakes and joins it. Worker and
 * owner share m_running, m_wake and m_waitLock, while m_lock covers placement and reading the
 * configuration pointer. Destruction stops the worker before it frees what the worker uses.
 */
#include "VEXWatermark.h"

#include <rir/rir-data.h>
#include <rir/rir-source.h>
#include <rir/rir-transition.h>
#include <rir/rir-vertical.h>

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr char kSceneName[] = "vex_watermark";
constexpr uint32_t kDefaultVisibleMs = 10000;

std::string quoted(const std::string &text)
{
    // JSON's escaping gives the double quotes and the backslash escapes.
    return QJsonDocument(QJsonArray{QString::fromStdString(text)})
        .toJson(QJsonDocument::Compact)
        .mid(1)
        .chopped(1)
        .toStdString();
}

} // namespace

std::unique_ptr<IWatermark> vex_create_watermark(const WatermarkRequest &request)
{
    auto config = std::make_shared<VEXWatermarkConfig>(request.policyJson, request.channelKey, request.log);
    // The policy reading does not set the image or the channel, so both are set here, before the
    // constructor below creates the sources from them.
    config->imagePath = request.imagePath;
    config->outputChannel = request.outputChannel;
    return std::make_unique<VEXWatermark>(std::move(config));
}

VEXWatermark::VEXWatermark(std::shared_ptr<VEXWatermarkConfig> config)
{
    initWithConfig(std::move(config));
}

VEXWatermark::~VEXWatermark()
{
    // The worker reads m_config and m_scene, so it must be joined before either goes. The channel
    // is then cleared before the sources and the scene are released.
    stop();
    const uint32_t channel = m_config ? m_config->outputChannel : 0;
    if (m_config)
        rir_set_output_source(channel, nullptr);
    for (auto *holder : {&m_main, &m_vertical}) {
        if (!*holder)
            continue;
        if ((*holder)->source) {
            rir_source_remove((*holder)->source);
            rir_source_release((*holder)->source);
        }
        holder->reset();
    }
    if (m_scene) {
        rir_source_remove(rir_scene_get_source(m_scene));
        rir_scene_release(m_scene);
        m_scene = nullptr;
    }
    m_config.reset();
}

void VEXWatermark::initWithConfig(std::shared_ptr<VEXWatermarkConfig> config)
{
    m_config = std::move(config);
    if (!m_config)
        return;
    m_scene = rir_scene_create_private(kSceneName);
    if (!m_scene) {
        m_config->writeLog(std::string("[watermark] Failed to create private scene: ") + kSceneName);
        return;
    }
    m_main = createSource(false);
    // Dual output is looked at once, here: a watermark built while it is off has no vertical
    // source for its whole life.
    if (vex_is_dual_output_on())
        m_vertical = createSource(true);
}

std::shared_ptr<VEXWatermarkSource> VEXWatermark::createSource(bool vertical)
{
    if (m_config->imagePath.empty())
        return nullptr;
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "file", m_config->imagePath.c_str());
    rir_source_t *source = rir_source_create_private("image_source", "", settings);
    rir_data_release(settings);
    if (!source) {
        m_config->writeLog("[watermark] Failed to create image source: " + quoted(m_config->imagePath));
        return nullptr;
    }
    auto holder = std::make_shared<VEXWatermarkSource>();
    holder->source = source;
    holder->item =
        vertical ? vex_vertical_scene_add(m_scene, source, nullptr, nullptr) : rir_scene_add(m_scene, source);
    placeSource(holder, vertical);
    // Runs once a source exists, so a watermark without an image keeps 0. The change is made in
    // the shared configuration and shows through getConfig.
    if (m_config->periodicMs == 0)
        m_config->periodicMs = kDefaultVisibleMs;
    return holder;
}

// The box is 48 high for a landscape image and 96 for a portrait or square one, with the width
// scaled alike and then capped. Heights 480 and 240 are matched first, whatever the width:
// 1000x480 is landscape yet gets 96 high, and its 200 wide is cut to 192.
void VEXWatermark::boundsFor(uint32_t w, uint32_t h, float &boundsWidth, float &boundsHeight)
{
    if (h == 480) {
        boundsWidth = std::min(0.2f * float(w), 192.0f);
        boundsHeight = 96.0f;
    } else if (h == 240) {
        boundsWidth = std::min(0.2f * float(w), 390.0f);
        boundsHeight = 48.0f;
    } else if (w > h) {
        const float s = 48.0f / float(h);
        boundsWidth = std::min(s * float(w), s * 1950.0f);
        boundsHeight = 48.0f;
    } else if (h > 0) {
        const float s = 96.0f / float(h);
        boundsWidth = std::min(s * float(w), s * 960.0f);
        boundsHeight = 96.0f;
    } else {
        boundsWidth = boundsHeight = 0.0f;
    }
}

void VEXWatermark::placeSource(const std::shared_ptr<VEXWatermarkSource> &holder, bool vertical)
{
    if (!holder || !holder->source || !holder->item || !m_scene)
        return;
    rir_sceneitem_set_bounds_type(holder->item, RIR_BOUNDS_STRETCH);
    vec2 bounds{};
    boundsFor(rir_source_get_width(holder->source), rir_source_get_height(holder->source), bounds.x, bounds.y);
    rir_sceneitem_set_bounds(holder->item, &bounds);

    rir_source_t *sceneSource = rir_scene_get_source(m_scene);
    const float canvasWidth =
        float(vertical ? vex_source_get_vertical_width(sceneSource) : rir_source_get_width(sceneSource));
    const float canvasHeight =
        float(vertical ? vex_source_get_vertical_height(sceneSource) : rir_source_get_height(sceneSource));
    vec2 pos{m_config->paddingH, m_config->paddingV};
    // Right and bottom measure from the far edge and ignore the padding's sign: 1920 - 80 - 20 =
    // 1820 for an 80 wide box. Without those flags, centre included, the padding itself is the
    // position.
    if (m_config->alignment & RIR_ALIGN_RIGHT)
        pos.x = canvasWidth - bounds.x - std::fabs(m_config->paddingH);
    if (m_config->alignment & RIR_ALIGN_BOTTOM)
        pos.y = canvasHeight - bounds.y - std::fabs(m_config->paddingV);
    rir_sceneitem_set_pos(holder->item, &pos);
}

void VEXWatermark::updatePosition()
{
    std::lock_guard lock(m_lock);
    placeSource(m_main, false);
    placeSource(m_vertical, true);
}

std::shared_ptr<VEXWatermarkConfig> VEXWatermark::getConfig()
{
    std::lock_guard lock(m_lock);
    return m_config;
}

std::string VEXWatermark::transitionIdByType(VEXWatermarkTransitionType type)
{
    switch (type) {
    case VEXWatermarkTransitionFade:
        return "fade_transition";
    case VEXWatermarkTransitionSwipe:
        return "swipe_transition";
    case VEXWatermarkTransitionSlide:
        return "slide_transition";
    default:
        return {};
    }
}

void VEXWatermark::show()
{
    if (m_scene)
        rir_set_output_source(m_config->outputChannel, rir_scene_get_source(m_scene));
}

void VEXWatermark::hide()
{
    rir_set_output_source(m_config->outputChannel, nullptr);
}

void VEXWatermark::start()
{
    if (!m_config || m_worker.joinable())
        return;
    // A zero interval means permanent: the start-up delay is skipped and no worker exists, so stop
    // leaves the image on air until destruction.
    if (m_config->intervalMs == 0) {
        updatePosition();
        show();
        return;
    }
    m_running = true;
    m_worker = std::thread([this] { runningThread(); });
}

void VEXWatermark::runningThread()
{
    std::unique_lock lock(m_waitLock);
    auto wait = [this, &lock](uint32_t ms) {
        m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_running.load(); });
    };
    if (m_config->startUpMs != 0)
        wait(m_config->startUpMs);
    while (m_running) {
        show();
        if (m_running && m_config->periodicMs != 0)
            wait(m_config->periodicMs);
        // Reached after an interrupted wait too, so a worker that showed the image takes it off
        // before it ends.
        hide();
        if (m_running && m_config->intervalMs != 0)
            wait(m_config->intervalMs);
    }
}

void VEXWatermark::stop()
{
    m_running = false;
    {
        // Taking the lock keeps the notify from falling between the worker's check of m_running
        // and its sleep, where it would be lost and stop would wait out the period.
        std::lock_guard lock(m_waitLock);
        m_wake.notify_all();
    }
    if (m_worker.joinable())
        m_worker.join();
}
