#pragma once

// Cuts the FLV byte stream of the flv muxer into whole tags, however its writes split or join them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vex::output::rtmp {

struct FlvTag
{
    uint8_t type = 0;       // 8 audio, 9 video, 18 script data
    uint32_t timestamp = 0; // milliseconds, with the extended byte
    const uint8_t *data = nullptr;
    size_t size = 0;
};

class FlvTagReader
{
public:
    // Called for each whole tag; returning false stops reading and fails feed().
    using TagFunction = std::function<bool(const FlvTag &)>;

    // Takes the next bytes; false when they are not FLV or `on_tag` failed.
    bool feed(const uint8_t *data, size_t size, const TagFunction &on_tag);
    // True when a tag was cut off in the middle (a stream that ended early).
    bool has_partial() const { return m_buffer.size() > m_pos; }

private:
    enum class Phase { FileHeader, HeaderRest, TagHeader, TagBody, PreviousSize };

    bool step(const TagFunction &on_tag, bool *progressed);

    std::vector<uint8_t> m_buffer;
    size_t m_pos = 0;
    Phase m_phase = Phase::FileHeader;
    size_t m_skip = 0; // header bytes past the first nine
    FlvTag m_tag;
    bool m_failed = false;
};

} // namespace vex::output::rtmp
