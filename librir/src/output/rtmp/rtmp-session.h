#pragma once

// One RTMP publishing session: handshake, connect, publish, then FLV tags as RTMP messages in chunks.
// Server messages are read between and during writes (pings answered, acknowledgements sent).

#include "output/rtmp/amf0.h"
#include "output/rtmp/flv-tags.h"
#include "output/rtmp/rtmp-link.h"
#include "output/rtmp/rtmp-url.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vex::output::rtmp {

class Session
{
public:
    enum class OpenResult { Ok, ConnectFailed, Refused };

    // Connects and publishes; on failure `error` says why. ConnectFailed: no link to the server;
    // Refused: the server would not take the stream (or did not speak RTMP).
    OpenResult open(const RtmpUrl &url, const LinkOptions &options, QString *error);
    // FLV bytes of the muxer; false once the connection is broken (see error() and error_code()).
    bool write_flv(const uint8_t *data, size_t size);
    // Ends the stream on the server when the connection still works, then closes it.
    void finish();

    const QString &error() const { return m_error; }
    // errno-style cause of the break: ETIMEDOUT when the server stopped reading, else EIO.
    int error_code() const { return m_error_code; }
    // Bytes this side wrote that the kernel still holds (not yet acknowledged by the peer); -1 unknown.
    int64_t send_queue_bytes() const;

    void set_write_timeout_ms(int ms) { m_write_timeout_ms = ms; }

private:
    struct InStream
    {
        uint32_t timestamp = 0;
        uint32_t delta = 0;
        uint32_t length = 0;
        uint32_t msid = 0;
        uint8_t type = 0;
        bool extended = false;
        bool in_message = false;
        std::vector<uint8_t> body;
    };
    struct OutStream
    {
        bool used = false;
        uint32_t msid = 0;
        uint32_t timestamp = 0;
    };
    struct Reply
    {
        bool error = false;
        std::vector<AmfValue> args; // the values after the transaction id
    };

    bool handshake(int64_t deadline);
    bool send_command(uint32_t msid, const std::string &name, const std::function<void(AmfWriter &)> &args,
                      double *txn);
    bool send_message(uint32_t csid, uint8_t type, uint32_t msid, uint32_t timestamp, const uint8_t *body, size_t size);
    void encode(uint32_t csid, uint8_t type, uint32_t msid, uint32_t timestamp, const uint8_t *body, size_t size,
                bool stateless, std::vector<uint8_t> *out);
    void queue_control(uint8_t type, const std::vector<uint8_t> &body);
    bool flush_control();
    bool send_bytes(const uint8_t *data, size_t size);
    bool send_tag(const FlvTag &tag);

    bool pump();
    bool parse_chunks();
    void handle_message(uint8_t type, const std::vector<uint8_t> &body);
    void handle_command(const std::vector<AmfValue> &values);
    bool wait_until(const std::function<bool()> &done, int64_t deadline, const QString &what);
    QString server_text(const AmfValue *info) const;
    void fail(const QString &text, int code);

    Link m_link;
    std::string m_stream;
    std::vector<uint8_t> m_in;
    size_t m_in_pos = 0;
    std::vector<uint8_t> m_out;
    std::vector<uint8_t> m_control; // whole control messages waiting for a message boundary
    std::vector<uint8_t> m_script;
    std::map<uint32_t, InStream> m_in_streams;
    std::map<uint32_t, OutStream> m_out_streams;
    uint32_t m_in_chunk = 128;
    uint32_t m_out_chunk = 128;
    uint64_t m_bytes_in = 0;
    uint64_t m_acked = 0;
    uint32_t m_ack_window = 0;
    uint32_t m_sent_window = 0;
    std::map<double, Reply> m_replies;
    double m_txn = 0;
    bool m_publish_started = false;
    QString m_status_error; // the first error-level status
    uint32_t m_stream_id = 0;
    bool m_handshaken = false;
    bool m_publishing = false;
    bool m_broken = false;
    int m_error_code = 0;
    QString m_error;
    int m_write_timeout_ms = 5000;
    FlvTagReader m_flv;
};

} // namespace vex::output::rtmp
