// SEI messages rendered into an H.264 SEI NAL unit, and AV1 metadata OBUs.
#include <rir/rir-sei.h>

#include <rir/bmem.h>

#include <cstring>
#include <vector>

// Node of a singly linked list. Once appended it belongs to the sei_t, whose sei_free releases it.
struct sei_message
{
    sei_message_t *next;
    sei_msgtype_t type;
    size_t size;
    uint8_t *data;
};

namespace {

// Writes a run of FF bytes worth 255 each, then a remainder below 255. 300 becomes FF 2D, and 255
// becomes FF 00 because the closing byte is always needed to end the run.
void put_sei_number(std::vector<uint8_t> &out, size_t value)
{
    while (value >= 255) {
        out.push_back(0xFF);
        value -= 255;
    }
    out.push_back(static_cast<uint8_t>(value));
}

// Raw SEI payload (after the NAL header byte), before emulation prevention.
std::vector<uint8_t> sei_rbsp(const sei_t *sei)
{
    std::vector<uint8_t> rbsp;
    for (const sei_message_t *msg = sei->head; msg; msg = msg->next) {
        put_sei_number(rbsp, static_cast<size_t>(msg->type));
        // The size counts raw payload bytes, without those that emulation prevention adds later.
        put_sei_number(rbsp, msg->size);
        rbsp.insert(rbsp.end(), msg->data, msg->data + msg->size);
    }
    rbsp.push_back(0x80); // rbsp trailing bits
    return rbsp;
}

// NAL unit with emulation prevention: 00 00 followed by 00..03 gets an 03 in between.
std::vector<uint8_t> sei_nal(const sei_t *sei)
{
    const std::vector<uint8_t> rbsp = sei_rbsp(sei);
    std::vector<uint8_t> nal;
    // Worst case is all zeros, where one byte is inserted for every two, plus the header byte.
    nal.reserve(rbsp.size() + rbsp.size() / 2 + 1);
    nal.push_back(6); // nal_unit_type SEI
    int zeros = 0;
    for (uint8_t byte : rbsp) {
        // The payload 00 00 01 leaves as 00 00 03 01. The inserted 03 breaks the run, so counting
        // restarts with the current byte: 00 00 00 becomes 00 00 03 00 with one zero counted.
        if (zeros >= 2 && byte <= 3) {
            nal.push_back(3);
            zeros = 0;
        }
        nal.push_back(byte);
        zeros = byte == 0 ? zeros + 1 : 0;
    }
    return nal;
}

// Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
// The loop tests at the end so that 0 still yields one byte.
void put_leb128(std::vector<uint8_t> &out, uint64_t value)
{
    do {
        uint8_t byte = value & 0x7F;
        value >>= 7;
        if (value)
            byte |= 0x80;
        out.push_back(byte);
    } while (value);
}

} // namespace

// Existing messages are forgotten, not freed, so a list in use needs sei_free first.
void sei_init(sei_t *sei, double timestamp)
{
    if (!sei)
        return;
    sei->timestamp = timestamp;
    sei->head = nullptr;
    sei->tail = nullptr;
}

// Frees the messages but not the sei_t, which is left empty and can be appended to again.
void sei_free(sei_t *sei)
{
    if (!sei)
        return;
    sei_message_t *msg = sei->head;
    while (msg) {
        sei_message_t *next = msg->next;
        sei_message_free(msg);
        msg = next;
    }
    sei->head = nullptr;
    sei->tail = nullptr;
}

sei_message_t *sei_message_new(sei_msgtype_t type, uint8_t *data, size_t size)
{
    auto *msg = static_cast<sei_message_t *>(bzalloc(sizeof(sei_message_t)));
    msg->type = type;
    msg->size = size;
    // An empty message still gets a one-byte buffer, while its size stays 0.
    msg->data = static_cast<uint8_t *>(bzalloc(size ? size : 1));
    if (data && size)
        std::memcpy(msg->data, data, size);
    return msg;
}

void sei_message_free(sei_message_t *msg)
{
    if (!msg)
        return;
    bfree(msg->data);
    bfree(msg);
}

void sei_message_append(sei_t *sei, sei_message_t *msg)
{
    if (!sei || !msg)
        return;
    msg->next = nullptr;
    if (sei->tail)
        sei->tail->next = msg;
    else
        sei->head = msg;
    sei->tail = msg;
}

size_t sei_message_size(sei_message_t *msg)
{
    return msg ? msg->size : 0;
}

uint8_t *sei_message_data(sei_message_t *msg)
{
    return msg ? msg->data : nullptr;
}

// Renders the whole unit to measure it, because the number of inserted bytes depends on the
// content.
size_t sei_render_size(sei_t *sei)
{
    if (!sei || !sei->head)
        return 0;
    return sei_nal(sei).size();
}

// The buffer must hold at least sei_render_size bytes; its length is not passed in, so it cannot
// be checked.
size_t sei_render(sei_t *sei, uint8_t *data)
{
    if (!sei || !sei->head || !data)
        return 0;
    const std::vector<uint8_t> nal = sei_nal(sei);
    std::memcpy(data, nal.data(), nal.size());
    return nal.size();
}

// The caller owns the buffer placed in output, which comes from bmalloc. Without source data the
// payload is just the type and the trailing byte.
void metadata_obu(const uint8_t *source, size_t source_size, uint8_t **output, size_t *output_size,
                  uint8_t metadata_type)
{
    if (!output || !output_size)
        return;
    std::vector<uint8_t> payload;
    put_leb128(payload, metadata_type);
    if (source && source_size)
        payload.insert(payload.end(), source, source + source_size);
    payload.push_back(0x80); // trailing bits

    std::vector<uint8_t> obu;
    obu.push_back((5 << 3) | 0x02); // OBU_METADATA with a size field
    // The size covers type, data and trailing byte, but not the header or the size field itself.
    put_leb128(obu, payload.size());
    obu.insert(obu.end(), payload.begin(), payload.end());

    *output = static_cast<uint8_t *>(bmalloc(obu.size()));
    std::memcpy(*output, obu.data(), obu.size());
    *output_size = obu.size();
}
