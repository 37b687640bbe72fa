#include "VEXTakeCameraSnapshotTakeTimerMask.h"

#include <liblog.h>
#include <vex-async.h>

#include <rir/graphics.h>
#include <rir/rir-display.h>

#include <QPointer>
#include <QTimer>

namespace {
constexpr int kDigitMs = 1000;
constexpr uint32_t kDigitColour = 0x7FFFFFFF;
} // namespace

VEXTakeCameraSnapshotTakeTimerMask::VEXTakeCameraSnapshotTakeTimerMask(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("VEXTakeCameraSnapshotTakeTimerMask"));
}

VEXTakeCameraSnapshotTakeTimerMask::~VEXTakeCameraSnapshotTakeTimerMask()
{
    stop();
}

void VEXTakeCameraSnapshotTakeTimerMask::start(rir_display_t *display, int count)
{
    if (!display || count < 0)
        return;
    stop();
    std::vector<RIRSource> digits;
    for (int digit = 1; digit <= count; ++digit) {
        const QByteArray name = QByteArray::number(digit);
        rir_data_t *font = rir_data_create();
        rir_data_set_string(font, "face", "Arial");
        rir_data_set_int(font, "flags", 1);
        rir_data_set_int(font, "size", 95);
        rir_data_t *settings = rir_data_create();
        rir_data_set_obj(settings, "font", font);
        rir_data_set_string(settings, "text", name.constData());
        rir_data_set_bool(settings, "outline", false);
        rir_data_set_int(settings, "color1", kDigitColour);
        rir_data_set_int(settings, "color2", kDigitColour);
        RIRSource source = rir_source_create_private("text_ft2_source", name.constData(), settings);
        rir_source_release(source);
        rir_data_release(settings);
        rir_data_release(font);
        digits.push_back(source);
    }
    {
        const std::lock_guard<std::mutex> lock(m_digitsLock);
        m_digits = std::move(digits);
    }
    m_digit = count;
    m_display = display;
    rir_display_add_draw_callback(display, &VEXTakeCameraSnapshotTakeTimerMask::draw, this);
    start(count);
}

void VEXTakeCameraSnapshotTakeTimerMask::start(int count)
{
    if (count < 0)
        return;
    m_digit = count;
    const QPointer<VEXTakeCameraSnapshotTakeTimerMask> self(this);
    QTimer::singleShot(kDigitMs, this, [self, count] {
        if (!self)
            return;
        VEX_LOG_INFO("VEXTakeCameraSnapshotTakeTimerMask",
                     "single shot timer triggered for VEXTakeCameraSnapshotTakeTimerMask start");
        if (self->m_digit.load() != count)
            return; // stopped or restarted meanwhile
        if (count > 1) {
            self->start(count - 1);
            return;
        }
        self->removeDrawCallback();
        emit self->timeout();
    });
}

void VEXTakeCameraSnapshotTakeTimerMask::removeDrawCallback()
{
    if (m_display)
        rir_display_remove_draw_callback(m_display, &VEXTakeCameraSnapshotTakeTimerMask::draw, this);
    m_display = nullptr;
}

void VEXTakeCameraSnapshotTakeTimerMask::stop()
{
    m_digit = -1;
    removeDrawCallback();
    const std::lock_guard<std::mutex> lock(m_digitsLock);
    m_digits.clear();
}

void VEXTakeCameraSnapshotTakeTimerMask::draw(void *data, uint32_t cx, uint32_t cy)
{
    auto *mask = static_cast<VEXTakeCameraSnapshotTakeTimerMask *>(data);
    const std::lock_guard<std::mutex> lock(mask->m_digitsLock);
    const int digit = mask->m_digit.load();
    if (digit < 1 || digit > static_cast<int>(mask->m_digits.size()))
        return;
    rir_source_t *source = mask->m_digits[static_cast<size_t>(digit - 1)];
    if (!source)
        return;
    const uint32_t sw = std::max<uint32_t>(rir_source_get_width(source), 1);
    const uint32_t sh = std::max<uint32_t>(rir_source_get_height(source), 1);
    const int width = static_cast<int>(cx * 106 / 900);
    const int height = static_cast<int>(cy * 182 / 588);
    const int x = static_cast<int>((static_cast<int>(cx) - width) * 0.5);
    const int y = static_cast<int>((static_cast<int>(cy) - height) * 0.5);
    gs_viewport_push();
    gs_projection_push();
    gs_ortho(0.0f, float(sw), 0.0f, float(sh), -100.0f, 100.0f);
    gs_set_viewport(x, y, width, height);
    rir_source_video_render(source);
    gs_projection_pop();
    gs_viewport_pop();
}
