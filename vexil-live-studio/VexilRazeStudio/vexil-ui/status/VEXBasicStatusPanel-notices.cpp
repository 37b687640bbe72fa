// Frame-drop notices: rendering and encoding drops over a window of the last
// ten refreshes, network drops on their running share. A warning is logged, an
// error is also shown as a toast; each type once until its condition clears.
#include "VEXBasicStatusPanel.h"

#include "status-log.h"
#include "vex-status-figures.h"

#include <main-window-text.h>

#include <vex-frontend-api.h>

#include <rir/platform.h>

#include <array>

namespace {

struct Notice
{
    const char *key;
    const char *name;
    bool notified;
};

// PopupNotice uses the StreamingNoticeType value as the index, so the order must match that enum,
// with each warning at an even index and its error right after it. The flags live at file scope,
// so panels share them.
std::array<Notice, 8> notices = {{
    {"Basic.Stats.TransmissionBitrate.Warning", "TransmissionBitrate", false},
    {"Basic.Stats.TransmissionBitrate.Error", "TransmissionBitrate", false},
    {"Basic.Stats.DropNetworkFrame.Warning", "DropNetworkFrame", false},
    {"Basic.Stats.DropNetworkFrame.Error", "DropNetworkFrame", false},
    {"Basic.Stats.DropRenderingFrame.Warning", "DropRenderingFrame", false},
    {"Basic.Stats.DropRenderingFrame.Error", "DropRenderingFrame", false},
    {"Basic.Stats.DropEncodingFrame.Warning", "DropEncodingFrame", false},
    {"Basic.Stats.DropEncodingFrame.Error", "DropEncodingFrame", false},
}};

VEXBasicStatusPanel::RaisedNotice lastRaised;

// Together with the <= tests in checkDroppedCount, this makes a counter wait at least 61 full
// seconds between two notices.
constexpr int64_t kNoticeGapNs = 60999999999LL;
constexpr int kWindow = 10;

} // namespace

void VEXBasicStatusPanel::setPaused(bool bPaused)
{
    paused = bPaused;
}

void VEXBasicStatusPanel::checkDroppedCount(unsigned total, unsigned dropped, double percent,
                                            StreamingNoticeType warning, StreamingNoticeType error,
                                            DroppedCount &counter)
{
    if (counter.lastTotal == 0 && counter.lastDropped == 0) {
        counter.lastTotal = total;
        counter.lastDropped = dropped;
        return;
    }
    // The reference is not updated while paused, so the first sample after the pause covers the
    // whole paused span in one step.
    if (paused)
        return;
    // A counter that went back (its baseline was reset, or the pipeline
    // restarted) takes the reading as its new reference and adds no sample.
    if (total < counter.lastTotal || dropped < counter.lastDropped) {
        counter.lastTotal = total;
        counter.lastDropped = dropped;
        return;
    }
    if (counter.samples.size() >= kWindow)
        counter.samples.removeFirst();
    // The share of drops since the last reading, in whole percent, rounded down. Going from 10 of
    // 1000 to 13 of 1060 gives 3 * 100 / 60 = 5, which counts as over one but not as over five. An
    // unchanged total gives 0, which also avoids a division by zero.
    const unsigned sample =
        total == counter.lastTotal ? 0u : (dropped - counter.lastDropped) * 100u / (total - counter.lastTotal);
    counter.lastTotal = total;
    counter.lastDropped = dropped;
    counter.samples.append(int(std::min(sample, 100u)));
    if (counter.samples.size() != kWindow)
        return;

    int overOne = 0;
    int overFive = 0;
    for (int value : counter.samples) {
        overOne += value > 1;
        overFive += value > 5;
    }
    const int64_t now = int64_t(os_gettime_ns());
    if (overFive >= 3) {
        // Returning inside the gap leaves the level as it was, so a condition that persists is
        // tried again on the next refresh.
        if (counter.level == 2 || now - counter.lastNoticeTime <= kNoticeGapNs)
            return;
        counter.lastNoticeTime = now;
        PopupNotice(error, false, dropped, percent);
        counter.level = 2;
    } else if (overOne >= 3) {
        if (counter.level == 1 || now - counter.lastNoticeTime <= kNoticeGapNs)
            return;
        counter.lastNoticeTime = now;
        PopupNotice(warning, false, dropped, percent);
        counter.level = 1;
    } else if (counter.level != 0) {
        // Reached when fewer than three of the ten samples are above 1 percent. Both types are
        // cleared because raising an error marks its warning too.
        PopupNotice(warning, true, 0, 0);
        PopupNotice(error, true, 0, 0);
        counter.level = 0;
    }
}

// Judges the share directly, with no window and no minimum gap; only the flags in PopupNotice keep
// it from repeating on each refresh. Exactly 5.0 is still a warning, and exactly 1.0 clears both
// types.
void VEXBasicStatusPanel::checkNetworkDrops(int32_t total, double percent) const
{
    if (percent > 5.0) {
        PopupNotice(NoticeDropNetworkFrameError, false, total, percent);
    } else if (percent > 1.0) {
        PopupNotice(NoticeDropNetworkFrameWarning, false, total, percent);
    } else {
        PopupNotice(NoticeDropNetworkFrameWarning, true, 0, 0);
        PopupNotice(NoticeDropNetworkFrameError, true, 0, 0);
    }
}

void VEXBasicStatusPanel::PopupNotice(StreamingNoticeType type, bool cleared, long long count, double percent) const
{
    const int index = int(type);
    if (index < 0 || index >= int(notices.size()))
        return;
    Notice &notice = notices[size_t(index)];
    // The two bitrate notices have a fixed text; the others get the count and percentage filled
    // in.
    auto text = [&] {
        return index >= NoticeDropNetworkFrameWarning ? vex::status::noticeText(QTStr(notice.key), count, percent)
                                                      : QTStr(notice.key);
    };
    if (cleared) {
        if (notice.notified)
            VEX_LOG_INFO(STATUS_BAR_MODULE, "[Stats] %s state recoverd.", notice.key);
        notice.notified = false;
        return;
    }
    if (notice.notified)
        return;
    notice.notified = true;
    const QString shown = text();
    lastRaised = {index, count, percent, shown};
    const QByteArray message = shown.toUtf8();
    if (index % 2) {
        const vex_log_fields_t fields = {{"dropFrameStats", notice.name}};
        VEX_LOGEX(VEX_LOG_LEVEL_INFO, STATUS_BAR_MODULE, fields, "[Stats] Toast : %s <%s>.", notice.key,
                  message.constData());
        vex_toast_message(vex_toast_info_type(1), QString::fromUtf8(message), 5000);
        // Marks the paired warning as raised, so drops that ease from error to warning level do
        // not bring up a second notice.
        notices[size_t(index - 1)].notified = true;
    } else {
        VEX_LOG_INFO(STATUS_BAR_MODULE, "[Stats] Notify : %s <%s>.", notice.key, message.constData());
    }
}

void VEXBasicStatusPanel::SetNotified(StreamingNoticeType type, bool notified) const
{
    if (int(type) >= 0 && int(type) < int(notices.size()))
        notices[size_t(type)].notified = notified;
}

bool VEXBasicStatusPanel::IsNotified(StreamingNoticeType type)
{
    return int(type) >= 0 && int(type) < int(notices.size()) && notices[size_t(type)].notified;
}

// Returns a copy of the latest warning or error raised; clearing a notice does not empty it.
VEXBasicStatusPanel::RaisedNotice VEXBasicStatusPanel::LastRaised()
{
    return lastRaised;
}
