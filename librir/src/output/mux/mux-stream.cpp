// Streams through libavformat: the delay, congestion and its drops, reconnecting, the address and the
// network settings.
#include "output/av-helpers.h"
#include "output/mux/mux-output-internal.h"

#include "rir/base.h"
#include "rir/platform.h"
#include "rir/rir-data.h"
#include "rir/rir-properties.h"
#include "rir/rir-service.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <chrono>

namespace vex::output::mux {

namespace {

// Under m->mutex: how long the oldest waiting packet is past its time (0 when it is not due yet).
uint64_t send_lateness(const MuxOutput *m, uint64_t now)
{
    if (m->queue.empty())
        return 0;
    const uint64_t due = std::max(m->queue.front().release_ns, m->resumed_ns);
    return now > due ? now - due : 0;
}

// "default" first, then every address of this machine's interfaces.
void add_local_addresses(rir_property_t *list)
{
    rir_property_list_add_string(list, "Default", "default");
    ifaddrs *addresses = nullptr;
    if (getifaddrs(&addresses) != 0)
        return;
    for (ifaddrs *a = addresses; a; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_addr->sa_family != AF_INET && a->ifa_addr->sa_family != AF_INET6))
            continue;
        char text[INET6_ADDRSTRLEN] = {};
        const void *raw = a->ifa_addr->sa_family == AF_INET
                              ? static_cast<const void *>(&reinterpret_cast<sockaddr_in *>(a->ifa_addr)->sin_addr)
                              : static_cast<const void *>(&reinterpret_cast<sockaddr_in6 *>(a->ifa_addr)->sin6_addr);
        if (!inet_ntop(a->ifa_addr->sa_family, raw, text, sizeof(text)))
            continue;
        const std::string name = std::string(a->ifa_name) + " (" + text + ")";
        rir_property_list_add_string(list, name.c_str(), text);
    }
    freeifaddrs(addresses);
}

} // namespace

int video_count(const std::deque<OwnedPacket> &queue)
{
    return int(std::count_if(queue.begin(), queue.end(),
                             [](const OwnedPacket &p) { return p.packet.type == RIR_ENCODER_VIDEO; }));
}

bool reconnect(MuxOutput *m)
{
    rir_output_t *output = m->output;
    const int retry_sec = output->reconnect_retry_sec;
    const int max_retries = output->reconnect_retry_max;
    for (int attempt = 0; attempt < max_retries; ++attempt) {
        signal_reconnect(output, retry_sec);
        {
            std::unique_lock lock(m->mutex);
            m->cv.wait_for(lock, std::chrono::seconds(retry_sec), [m] { return m->stop_requested; });
            if (m->stop_requested)
                return false;
            // Packets that piled up during the wait are stale, unless a delay keeps them.
            if (!m->preserve_delay) {
                m->counters.dropped.fetch_add(video_count(m->queue));
                m->queue.clear();
            }
        }
        QString error;
        if (open_target(m, m->target, &error)) {
            // The new connection begins at a key frame: a kept one of the queue or a fresh one.
            m->waiting_keyframe = true;
            bool queued_key = false;
            {
                std::lock_guard lock(m->mutex);
                m->resumed_ns = os_gettime_ns();
                queued_key = std::any_of(m->queue.begin(), m->queue.end(), [](const OwnedPacket &p) {
                    return p.packet.type == RIR_ENCODER_VIDEO && p.packet.keyframe;
                });
            }
            rir_encoder_t *video = rir_output_get_video_encoder(output);
            if (video && !queued_key)
                rir_encoder_set_request_keyframe(video, true);
            blog(LOG_INFO, "[%s] '%s' reconnected to %s", kind_name(m->kind), output->name.c_str(),
                 m->shown_target.c_str());
            signal_reconnect_success(output);
            return true;
        }
        blog(LOG_WARNING, "[%s] '%s' reconnect attempt %d failed: %s", kind_name(m->kind), output->name.c_str(),
             attempt + 1, error.toUtf8().constData());
    }
    return false;
}

// The address of a stream: the service's server and key, or the output's own "url"/"server".
bool stream_target(MuxOutput *m)
{
    std::string server, key;
    stream_server_and_key(m->output, &server, &key);
    if (server.empty())
        return false;
    m->shown_target = shown_address(server);
    m->target = server;
    if (!key.empty() && m->kind == Kind::Stream) {
        if (m->target.back() != '/')
            m->target += '/';
        m->target += key;
    }
    return true;
}

// Under m->mutex. A stream whose oldest waiting packet is past its time by more than the threshold
// leaves out video up to the next key frame; audio always goes.
bool keep_under_congestion(MuxOutput *m, OwnedPacket &owned)
{
    const uint64_t now = os_gettime_ns();
    owned.release_ns = now + m->delay_ns;
    if (owned.packet.type != RIR_ENCODER_VIDEO)
        return true;
    if (owned.packet.keyframe)
        m->dropping_video = false;
    // While reconnecting with a kept delay, the queue is what the viewers see later: nothing is dropped.
    const bool keeping = m->preserve_delay && m->output->reconnecting.load();
    if (!m->dropping_video && !owned.packet.keyframe && !keeping && send_lateness(m, now) > kDropThresholdNs)
        m->dropping_video = true;
    if (!m->dropping_video)
        return true;
    m->counters.dropped.fetch_add(1);
    return false;
}

float mux_congestion(void *data)
{
    auto *m = static_cast<MuxOutput *>(data);
    std::lock_guard lock(m->mutex);
    // How far sending is behind, against the time at which video starts to be dropped.
    return float(double(send_lateness(m, os_gettime_ns())) / double(kDropThresholdNs));
}

void stream_defaults(rir_data_t *settings)
{
    rir_data_set_default_string(settings, "bind_ip", "default");
    rir_data_set_default_string(settings, "ip_family", "IPv4+IPv6");
    rir_data_set_default_bool(settings, "dyn_bitrate", false);
}

rir_properties_t *stream_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    add_local_addresses(
        rir_properties_add_list(props, "bind_ip", "Bind to IP", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING));
    rir_property_t *family =
        rir_properties_add_list(props, "ip_family", "IP Family", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
    rir_property_list_add_string(family, "IPv4 and IPv6", "IPv4+IPv6");
    rir_property_list_add_string(family, "IPv4 only", "IPv4");
    rir_property_list_add_string(family, "IPv6 only", "IPv6");
    rir_properties_add_bool(props, "dyn_bitrate", "Dynamic Bitrate");
    return props;
}

} // namespace vex::output::mux
