// Device enumeration through PulseAudio and V4L2.
#include "capture-common.h"

#include "rir/rir-module.h"

#include <pulse/pulseaudio.h>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QDir>

#include <cstring>

namespace vex::capture {

void fill_device_list(rir_property_t *list, const std::vector<Device> &devices)
{
    rir_property_list_clear(list);
    if (devices.empty()) {
        const size_t idx = rir_property_list_add_string(list, rir_module_text("NotAvailable"), "");
        rir_property_list_item_disable(list, idx, true);
        return;
    }
    for (const auto &[name, id] : devices)
        rir_property_list_add_string(list, name.c_str(), id.c_str());
}

std::vector<Device> pulse_devices(bool outputs)
{
    std::vector<Device> devices;
    pa_mainloop *loop = pa_mainloop_new();
    if (!loop)
        return devices;
    pa_context *ctx = pa_context_new(pa_mainloop_get_api(loop), "VexilRazeStudio capture");
    bool ready = false;
    if (ctx && pa_context_connect(ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        for (int i = 0; i < 400; ++i) {
            const pa_context_state_t st = pa_context_get_state(ctx);
            if (st == PA_CONTEXT_READY) {
                ready = true;
                break;
            }
            if (!PA_CONTEXT_IS_GOOD(st))
                break;
            pa_mainloop_iterate(loop, 1, nullptr);
        }
    }
    if (ready) {
        struct State
        {
            std::vector<Device> *list;
            bool outputs;
            bool done = false;
        } state{&devices, outputs};
        // Inputs are sources that are not monitors; outputs are the monitors of sinks.
        pa_operation *op = pa_context_get_source_info_list(
            ctx,
            [](pa_context *, const pa_source_info *info, int eol, void *ud) {
                auto *s = static_cast<State *>(ud);
                if (eol) {
                    s->done = true;
                    return;
                }
                if (!info || !info->name)
                    return;
                const bool monitor = info->monitor_of_sink != PA_INVALID_INDEX;
                if (monitor == s->outputs)
                    s->list->emplace_back(info->description ? info->description : info->name, info->name);
            },
            &state);
        while (op && !state.done && pa_operation_get_state(op) == PA_OPERATION_RUNNING)
            if (pa_mainloop_iterate(loop, 1, nullptr) < 0)
                break;
        if (op)
            pa_operation_unref(op);
    }
    if (ctx) {
        pa_context_disconnect(ctx);
        pa_context_unref(ctx);
    }
    pa_mainloop_free(loop);
    return devices;
}

std::vector<Device> camera_devices()
{
    std::vector<Device> devices;
    const QStringList nodes = QDir("/dev").entryList({"video*"}, QDir::System, QDir::Name);
    for (const QString &node : nodes) {
        const std::string path = "/dev/" + node.toStdString();
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        v4l2_capability cap{};
        if (ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
            const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
            if ((caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING))
                devices.emplace_back(reinterpret_cast<const char *>(cap.card), path);
        }
        ::close(fd);
    }
    return devices;
}

} // namespace vex::capture
