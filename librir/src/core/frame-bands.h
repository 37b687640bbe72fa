#pragma once

// Whether the render thread's draws are split over the band threads. Handing bands over and
// waiting for them costs CPU (a wake-up a thread a draw), so a frame that takes a small part of
// its interval is drawn on the render thread alone; bands come in once a frame takes a third of
// the interval and go again once 150 frames in a row took less than an eighth of it.
#include <cstdint>

namespace vex::core {

class FrameBands
{
public:
    static constexpr int kCalmFrames = 150;

    // Takes the time the last frame took; returns whether the next frame uses bands.
    bool update(uint64_t took_ns, uint64_t interval_ns)
    {
        if (interval_ns == 0)
            return m_on;
        if (took_ns * 3 > interval_ns) {
            m_on = true;
            m_calm = 0;
        } else if (m_on) {
            m_calm = took_ns * 8 < interval_ns ? m_calm + 1 : 0;
            if (m_calm >= kCalmFrames) {
                m_on = false;
                m_calm = 0;
            }
        }
        return m_on;
    }

    bool on() const { return m_on; }

private:
    bool m_on = false;
    int m_calm = 0;
};

} // namespace vex::core
