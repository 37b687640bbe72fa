// The virtual camera output: the converted frames of its video, written as raw I420 to "path".
#include "virtualcam-output.h"

#include "output/output-internal.h"
#include "rir/calldata.h"
#include "rir/proc.h"
#include "rir/rir-data.h"
#include "rir/rir-properties.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace vex::virtualcam {
namespace {

struct VirtualCam
{
    rir_output_t *output = nullptr;
    rir_encoder_t *frames = nullptr;
    std::mutex mutex;
    QFile file;
    std::atomic<uint64_t> bytes{0};
    int64_t next_pts = -1; // the pts the next frame should have (-1: none written yet)
    std::thread stopper;   // a failed write ends the output away from the encoder's thread
};

void join_stopper(VirtualCam *cam)
{
    if (cam->stopper.joinable() && cam->stopper.get_id() != std::this_thread::get_id())
        cam->stopper.join();
}

void *create(rir_data_t *, rir_output_t *output)
{
    auto *cam = new VirtualCam;
    cam->output = output;
    cam->frames = rir_video_encoder_create(kFrameCopyEncoderId, "virtualcam frames", nullptr, nullptr);
    if (!cam->frames) {
        delete cam;
        return nullptr;
    }
    rir_output_set_video_encoder(output, cam->frames);
    // Whether a start can work: only with a frame file, since no loopback camera is driven here.
    proc_handler_add(
        rir_output_get_proc_handler(output), "void available(out bool available)",
        [](void *data, calldata_t *params) {
            auto *self = static_cast<VirtualCam *>(data);
            rir_data_t *settings = rir_output_get_settings(self->output);
            const char *path = rir_data_get_string(settings, "path");
            calldata_set_bool(params, "available", path && *path);
            rir_data_release(settings);
        },
        cam);
    return cam;
}

void destroy(void *data)
{
    auto *cam = static_cast<VirtualCam *>(data);
    join_stopper(cam);
    rir_encoder_release(cam->frames);
    delete cam;
}

bool start(void *data)
{
    auto *cam = static_cast<VirtualCam *>(data);
    join_stopper(cam);
    rir_data_t *settings = rir_output_get_settings(cam->output);
    const QString path = QString::fromUtf8(rir_data_get_string(settings, "path"));
    rir_data_release(settings);
    if (path.isEmpty()) {
        // No loopback camera is driven on this system: the frames can only go to a file.
        rir_output_set_last_error(cam->output, kNotAvailable);
        return false;
    }
    {
        std::lock_guard lock(cam->mutex);
        cam->bytes.store(0);
        cam->next_pts = -1;
        cam->file.setFileName(path);
        const bool folder = QFileInfo(path).absoluteDir().exists();
        if (!folder || !cam->file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            const QString reason = folder ? cam->file.errorString() : QStringLiteral("its folder does not exist");
            const QString error =
                QStringLiteral("The frame file '%1' cannot be written: %2").arg(QDir::toNativeSeparators(path), reason);
            rir_output_set_last_error(cam->output, error.toUtf8().constData());
            return false;
        }
    }
    vex::output::begin_capture(cam->output);
    return true;
}

void stop(void *data, uint64_t)
{
    auto *cam = static_cast<VirtualCam *>(data);
    std::lock_guard lock(cam->mutex);
    cam->file.close();
    // The next start takes the output's video again (a view's video may be set by then).
    rir_encoder_set_video(cam->frames, nullptr);
}

void encoded_packet(void *data, encoder_packet *packet)
{
    auto *cam = static_cast<VirtualCam *>(data);
    bool failed = false;
    {
        std::lock_guard lock(cam->mutex);
        if (!cam->file.isOpen() || !packet || packet->type != RIR_ENCODER_VIDEO)
            return;
        // The file holds one picture per frame time and no times: a frame time the render thread missed
        // is filled with this frame, so that the camera keeps its rate.
        const int64_t copies = cam->next_pts < 0 ? 1 : std::clamp<int64_t>(packet->pts - cam->next_pts + 1, 1, 300);
        cam->next_pts = packet->pts + 1;
        bool whole = true;
        for (int64_t i = 0; i < copies && whole; ++i) {
            const qint64 written = cam->file.write(reinterpret_cast<const char *>(packet->data), qint64(packet->size));
            whole = written == qint64(packet->size);
            if (whole)
                cam->bytes.fetch_add(packet->size);
        }
        if (!whole) {
            cam->file.close();
            failed = !cam->stopper.joinable();
        }
        if (failed) {
            rir_output_set_last_error(cam->output, "The frame file could not be written.");
            rir_output_t *output = cam->output;
            cam->stopper = std::thread([output] { vex::output::signal_stop(output, RIR_OUTPUT_ERROR); });
        }
    }
}

uint64_t total_bytes(void *data)
{
    return static_cast<VirtualCam *>(data)->bytes.load();
}

void get_defaults(rir_data_t *settings)
{
    rir_data_set_default_string(settings, "path", "");
}

rir_properties_t *properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    if (!loopback_device_present()) {
        rir_property_t *note = rir_properties_add_text(props, "not_available", kNotAvailable, RIR_TEXT_INFO);
        rir_property_text_set_info_type(note, RIR_TEXT_INFO_WARNING);
    }
    rir_properties_add_path(props, "path", "Frame file", RIR_PATH_FILE_SAVE, "Raw I420 (*.yuv)", nullptr);
    return props;
}

} // namespace

bool loopback_device_present()
{
    const QDir devices(QStringLiteral("/sys/class/video4linux"));
    for (const QString &entry : devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(devices.filePath(entry + QStringLiteral("/name")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().toLower().contains("loopback"))
            return true;
    }
    return false;
}

void register_virtualcam_output()
{
    rir_output_info info{};
    info.id = "virtualcam_output";
    info.flags = RIR_OUTPUT_VIDEO | RIR_OUTPUT_ENCODED;
    info.get_name = [](void *) { return "Virtual Camera"; };
    info.create = create;
    info.destroy = destroy;
    info.start = start;
    info.stop = stop;
    info.encoded_packet = encoded_packet;
    info.get_defaults = get_defaults;
    info.get_properties = properties;
    info.get_total_bytes = total_bytes;
    rir_register_output(&info);
}

} // namespace vex::virtualcam
