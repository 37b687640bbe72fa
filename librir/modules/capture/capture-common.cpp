// Device lists of PulseAudio (through the core) and V4L2.
#include "capture-common.h"

#include "audio/pulse-devices.h"

#include "rir/rir-module.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QDir>

#include <cstring>

namespace vex::capture {

// Builds the name and id pairs behind the device lists and writes them into a list property.
// pulse_devices and camera_devices gather the pairs; an empty result becomes one disabled entry
// with an empty id, so callers need no handling of their own for missing devices.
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
    vex::audio::pulse_list_devices(outputs ? vex::audio::PulseDevices::SinkMonitors : vex::audio::PulseDevices::Inputs,
                                   &devices, "VexilRazeStudio capture");
    return devices;
}

std::vector<Device> camera_devices()
{
    std::vector<Device> devices;
    // Device nodes are neither regular files nor directories, so QDir lists them only with the
    // System filter.
    const QStringList nodes = QDir("/dev").entryList({"video*"}, QDir::System, QDir::Name);
    for (const QString &node : nodes) {
        const std::string path = "/dev/" + node.toStdString();
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        v4l2_capability cap{};
        if (ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
            // One camera can have several nodes. device_caps describes this node, capabilities the
            // whole device, so a metadata node is left out when the driver reports both.
            const uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
            if ((caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING))
                devices.emplace_back(reinterpret_cast<const char *>(cap.card), path);
        }
        ::close(fd);
    }
    return devices;
}

} // namespace vex::capture
