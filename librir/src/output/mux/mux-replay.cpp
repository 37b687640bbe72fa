// The replay buffer: the last seconds of packets, saved into a file on request.
#include "output/mux/mux-output-internal.h"

#include "rir/base.h"
#include "rir/calldata.h"
#include "rir/proc.h"
#include "rir/rir-hotkey.h"
#include "rir/rir-output.h"
#include "rir/rir-data.h"
#include "rir/signal.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace vex::output::mux {

namespace {

std::string replay_path(MuxOutput *m)
{
    std::string directory = setting(m->output, "directory");
    std::string format = setting(m->output, "format");
    std::string extension = setting(m->output, "extension");
    if (format.empty())
        format = "Replay %CCYY-%MM-%DD %hh-%mm-%ss";
    if (extension.empty())
        extension = "mkv";
    QString name = QString::fromStdString(format);
    const QDateTime now = QDateTime::currentDateTime();
    name.replace(QStringLiteral("%CCYY"), now.toString(QStringLiteral("yyyy")))
        .replace(QStringLiteral("%MM"), now.toString(QStringLiteral("MM")))
        .replace(QStringLiteral("%DD"), now.toString(QStringLiteral("dd")))
        .replace(QStringLiteral("%hh"), now.toString(QStringLiteral("HH")))
        .replace(QStringLiteral("%mm"), now.toString(QStringLiteral("mm")))
        .replace(QStringLiteral("%ss"), now.toString(QStringLiteral("ss")));
    // The name stays inside the folder.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (!rir_data_get_bool(m->output->settings, "allow_spaces"))
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
    QString path =
        QDir(QString::fromStdString(directory)).filePath(name + QLatin1Char('.') + QString::fromStdString(extension));
    for (int i = 2; QFileInfo::exists(path); ++i)
        path = QDir(QString::fromStdString(directory))
                   .filePath(QStringLiteral("%1 (%2).%3").arg(name).arg(i).arg(QString::fromStdString(extension)));
    return path.toStdString();
}

} // namespace

// Keeps the last "max_time_sec" (and at most "max_size_mb") of packets, starting at a key frame.
void keep_for_replay(MuxOutput *m, OwnedPacket &&owned)
{
    std::lock_guard lock(m->mutex);
    m->replay.push_back(std::move(owned));
    const int64_t max_usec = int_setting(m->output, "max_time_sec") * 1000000;
    const int64_t max_bytes = int_setting(m->output, "max_size_mb") * 1024 * 1024;
    auto too_much = [&] {
        if (m->replay.size() < 2)
            return false;
        const int64_t span = m->replay.back().packet.dts_usec - m->replay.front().packet.dts_usec;
        int64_t bytes = 0;
        if (max_bytes > 0)
            for (const OwnedPacket &p : m->replay)
                bytes += int64_t(p.packet.size);
        return (max_usec > 0 && span > max_usec) || (max_bytes > 0 && bytes > max_bytes);
    };
    while (too_much()) {
        m->replay.pop_front();
        // Drop to the next video key frame so that a saved file starts cleanly.
        while (!m->replay.empty() &&
               !(m->replay.front().packet.type == RIR_ENCODER_VIDEO && m->replay.front().packet.keyframe))
            m->replay.pop_front();
    }
}

void save_replay(MuxOutput *m)
{
    std::deque<OwnedPacket> copy;
    {
        std::lock_guard lock(m->mutex);
        for (const OwnedPacket &p : m->replay)
            copy.push_back(OwnedPacket(p));
    }
    while (!copy.empty() && !(copy.front().packet.type == RIR_ENCODER_VIDEO && copy.front().packet.keyframe))
        copy.pop_front();
    if (copy.empty()) {
        blog(LOG_WARNING, "[replay buffer] '%s': nothing to save yet", m->output->name.c_str());
        return;
    }
    const std::string path = replay_path(m);
    MuxWriter writer;
    QString error;
    bool ok = writer.open(path, "", setting(m->output, "muxer_settings"), streams_of(m->output), false, &error);
    if (ok) {
        writer.rebase(copy.front().packet.dts_usec);
        for (OwnedPacket &p : copy)
            if (writer.write(&p.packet, &error) != MuxWriteResult::Ok) {
                ok = false;
                break;
            }
        ok = writer.close(&error) && ok;
    }
    if (!ok) {
        blog(LOG_WARNING, "[replay buffer] '%s': saving failed: %s", m->output->name.c_str(),
             error.toUtf8().constData());
        return;
    }
    {
        std::lock_guard lock(m->mutex);
        m->last_replay = path;
    }
    blog(LOG_INFO, "[replay buffer] '%s': saved %s", m->output->name.c_str(), path.c_str());
    uint8_t stack[128];
    calldata_t params;
    calldata_init_fixed(&params, stack, sizeof(stack));
    calldata_set_ptr(&params, "output", m->output);
    signal_handler_signal(rir_output_get_signal_handler(m->output), "saved", &params);
}

void register_save_hotkey(MuxOutput *m)
{
    m->save_hotkey_target = rir_output_get_weak_output(m->output);
    // The hotkey may fire on another thread while the output goes away: it reaches it
    // only through the weak reference, and saves only while the buffer runs.
    m->save_hotkey = rir_hotkey_register_output(
        m->output, "ReplayBuffer.Save", "Save Replay",
        [](void *data, rir_hotkey_id, rir_hotkey_t *, bool pressed) {
            if (!pressed)
                return;
            rir_output_t *output = rir_weak_output_get_output(static_cast<rir_weak_output_t *>(data));
            if (!output)
                return;
            if (rir_output_active(output)) {
                uint8_t stack[128];
                calldata_t params;
                calldata_init_fixed(&params, stack, sizeof(stack));
                proc_handler_call(rir_output_get_proc_handler(output), "save", &params);
            }
            rir_output_release(output);
        },
        m->save_hotkey_target);
}

void unregister_save_hotkey(MuxOutput *m)
{
    rir_hotkey_unregister(m->save_hotkey);
    m->save_hotkey = RIR_INVALID_HOTKEY_ID;
    rir_weak_output_release(m->save_hotkey_target);
    m->save_hotkey_target = nullptr;
}

void replay_defaults(rir_data_t *settings)
{
    rir_data_set_default_string(settings, "directory", "");
    rir_data_set_default_string(settings, "format", "");
    rir_data_set_default_string(settings, "extension", "mkv");
    rir_data_set_default_bool(settings, "allow_spaces", true);
    rir_data_set_default_int(settings, "max_time_sec", 15);
    rir_data_set_default_int(settings, "max_size_mb", 500);
}

} // namespace vex::output::mux
