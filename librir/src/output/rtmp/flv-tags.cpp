// FLV byte stream into tags.
#include "output/rtmp/flv-tags.h"

namespace vex::output::rtmp {
namespace {

constexpr size_t kFileHeader = 9;
constexpr size_t kTagHeader = 11;
constexpr size_t kPreviousSize = 4;

uint32_t be(const uint8_t *p, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | p[i];
    return value;
}

} // namespace

// A failure is final: later calls return false without looking at their bytes. `on_tag` runs
// inside this call, and the tag's data points into `m_buffer`, so a callback that needs it later
// must copy it.
bool FlvTagReader::feed(const uint8_t *data, size_t size, const TagFunction &on_tag)
{
    if (m_failed)
        return false;
    m_buffer.insert(m_buffer.end(), data, data + size);
    bool progressed = true;
    // One call may deliver several tags or none; the loop stops when a step lacks bytes to go on.
    while (progressed) {
        progressed = false;
        if (!step(on_tag, &progressed)) {
            m_failed = true;
            return false;
        }
    }
    // Keep only what is not read yet.
    if (m_pos == m_buffer.size()) {
        m_buffer.clear();
        m_pos = 0;
    } else if (m_pos > 65536 && m_pos * 2 > m_buffer.size()) {
        // Erasing waits until over 64 KiB and over half the buffer is read, so fewer bytes are
        // moved than dropped.
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(m_pos));
        m_pos = 0;
    }
    return true;
}

// Returning true with `*progressed` unset means that more bytes are needed; false means failure.
bool FlvTagReader::step(const TagFunction &on_tag, bool *progressed)
{
    const size_t available = m_buffer.size() - m_pos;
    const uint8_t *p = m_buffer.data() + m_pos;
    switch (m_phase) {
    case Phase::FileHeader: {
        if (available < kFileHeader)
            return true;
        if (p[0] != 'F' || p[1] != 'L' || p[2] != 'V')
            return false;
        const uint32_t header_size = be(p + 5, 4);
        if (header_size < kFileHeader)
            return false;
        // The size field after the header is skipped too: a header of 9 leaves 4 bytes, one of 13
        // leaves 8.
        m_skip = header_size - kFileHeader + kPreviousSize;
        m_pos += kFileHeader;
        m_phase = Phase::HeaderRest;
        *progressed = true;
        return true;
    }
    case Phase::HeaderRest: {
        const size_t taken = available < m_skip ? available : m_skip;
        m_pos += taken;
        m_skip -= taken;
        if (!m_skip) {
            m_phase = Phase::TagHeader;
            *progressed = true;
        }
        return true;
    }
    case Phase::TagHeader:
        if (available < kTagHeader)
            return true;
        m_tag.type = p[0] & 0x1F; // the upper bits flag filtered (encrypted) tags
        m_tag.size = be(p + 1, 3);
        // The fourth byte is the top one: 00 00 01 then 01 gives 0x01000001.
        m_tag.timestamp = be(p + 4, 3) | (uint32_t(p[7]) << 24);
        m_pos += kTagHeader;
        m_phase = Phase::TagBody;
        *progressed = true;
        return true;
    case Phase::TagBody:
        // The header is already consumed, so `m_tag` keeps type and size across feed() calls while
        // the body arrives.
        if (available < m_tag.size)
            return true;
        m_tag.data = p;
        if (!on_tag(m_tag))
            return false;
        m_pos += m_tag.size;
        m_phase = Phase::PreviousSize;
        *progressed = true;
        return true;
    case Phase::PreviousSize:
        if (available < kPreviousSize)
            return true;
        // The trailing size is skipped without being compared with the tag.
        m_pos += kPreviousSize;
        m_phase = Phase::TagHeader;
        *progressed = true;
        return true;
    }
    return false;
}

} // namespace vex::output::rtmp
