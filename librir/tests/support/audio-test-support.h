#pragma once

// Helpers of the audio and media tests: tone files made with the ffmpeg command, a WAV
// reader and writer, and a source type that plays audio handed to it.

#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <cstring>
#include <string>
#include <vector>

namespace audio_test {

// Runs a tool and returns its exit code (-1 when it does not start); stderr is kept in *err.
inline int run_tool(const QString &program, const QStringList &args, QString *err = nullptr, int timeout_ms = 60000)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(timeout_ms))
        return -1;
    p.waitForFinished(timeout_ms);
    if (err)
        *err = QString::fromUtf8(p.readAllStandardError()) + QString::fromUtf8(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A 1 kHz sine at the given linear amplitude as a float WAV.
inline bool make_tone(const QString &path, double amplitude, double seconds, int channels = 2, int rate = 48000)
{
    const QString expr = QString("%1*sin(2*PI*1000*t)").arg(amplitude, 0, 'f', 6);
    QStringList exprs;
    for (int c = 0; c < channels; ++c)
        exprs << expr;
    return run_tool("ffmpeg", {"-y", "-v", "error", "-f", "lavfi", "-i",
                               QString("aevalsrc=%1:s=%2:d=%3").arg(exprs.join('|')).arg(rate).arg(seconds), "-c:a",
                               "pcm_f32le", path}) == 0;
}

struct Wav
{
    int channels = 0;
    int rate = 0;
    std::vector<std::vector<float>> planes;
};

// Reads a 32-bit float or 16-bit WAV into float planes.
inline bool read_wav(const QString &path, Wav *out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray b = f.readAll();
    if (b.size() < 12 || b.left(4) != "RIFF" || b.mid(8, 4) != "WAVE")
        return false;
    int pos = 12, bits = 0, fmt = 0;
    auto u16 = [&](int at) { return int(uint8_t(b[at])) | int(uint8_t(b[at + 1])) << 8; };
    auto u32 = [&](int at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    while (pos + 8 <= b.size()) {
        const QByteArray id = b.mid(pos, 4);
        const int size = int(u32(pos + 4));
        const int body = pos + 8;
        if (id == "fmt ") {
            fmt = u16(body);
            out->channels = u16(body + 2);
            out->rate = int(u32(body + 4));
            bits = u16(body + 14);
            if (fmt == 0xFFFE)
                fmt = u16(body + 24);
        } else if (id == "data" && out->channels > 0) {
            const int bytes = bits / 8;
            const int n = std::min(size, int(b.size()) - body) / (bytes * out->channels);
            out->planes.assign(size_t(out->channels), std::vector<float>(size_t(n)));
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < out->channels; ++c) {
                    const char *p = b.constData() + body + (i * out->channels + c) * bytes;
                    float v = 0;
                    if (fmt == 3 && bits == 32)
                        std::memcpy(&v, p, 4);
                    else if (fmt == 1 && bits == 16)
                        v = float(int16_t(uint16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8))) / 32768.0f;
                    else
                        return false;
                    out->planes[size_t(c)][size_t(i)] = v;
                }
            return true;
        }
        pos = body + size + (size & 1);
    }
    return false;
}

// Writes float planes as a 32-bit float WAV.
inline bool write_wav(const QString &path, const Wav &wav)
{
    QByteArray b;
    auto put16 = [&](int v) { b.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)); };
    auto put32 = [&](uint32_t v) { put16(int(v & 0xFFFF)), put16(int(v >> 16)); };
    const uint32_t frames = wav.planes.empty() ? 0 : uint32_t(wav.planes[0].size());
    const uint32_t data_size = frames * uint32_t(wav.channels) * 4;
    b.append("RIFF");
    put32(36 + data_size);
    b.append("WAVEfmt ");
    put32(16);
    put16(3);
    put16(wav.channels);
    put32(uint32_t(wav.rate));
    put32(uint32_t(wav.rate * wav.channels * 4));
    put16(wav.channels * 4);
    put16(32);
    b.append("data");
    put32(data_size);
    for (uint32_t i = 0; i < frames; ++i)
        for (int c = 0; c < wav.channels; ++c)
            b.append(reinterpret_cast<const char *>(&wav.planes[size_t(c)][i]), 4);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(b) == b.size();
}

// A source type that only plays the audio the test hands it.
inline void register_audio_type()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    rir_source_info info{};
    info.id = "audio_test_player";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_AUDIO;
    info.get_name = [](void *) { return "Audio test player"; };
    info.create = [](rir_data_t *, rir_source_t *source) -> void * { return source; };
    info.destroy = [](void *) {};
    rir_register_source(&info);
}

// Starts the core with 48 kHz stereo audio and registers the test player type.
inline bool start_audio_core()
{
    if (!rir_startup("en-US", nullptr, nullptr))
        return false;
    rir_audio_info2 ai{48000, SPEAKERS_STEREO, 1000, false};
    if (!rir_reset_audio2(&ai))
        return false;
    register_audio_type();
    return true;
}

// Hands a WAV's float planes to a source in blocks, from the first frame.
inline void play_wav(rir_source_t *source, const Wav &wav, uint32_t block = 1024)
{
    const size_t frames = wav.planes.empty() ? 0 : wav.planes[0].size();
    for (size_t at = 0; at < frames; at += block) {
        rir_source_audio a{};
        for (int c = 0; c < wav.channels && c < MAX_AV_PLANES; ++c)
            a.data[c] = reinterpret_cast<const uint8_t *>(wav.planes[size_t(c)].data() + at);
        a.frames = uint32_t(std::min<size_t>(block, frames - at));
        a.speakers = wav.channels == 1 ? SPEAKERS_MONO : SPEAKERS_STEREO;
        a.format = AUDIO_FORMAT_FLOAT_PLANAR;
        a.samples_per_sec = uint32_t(wav.rate);
        a.timestamp = os_gettime_ns();
        rir_source_output_audio(source, &a);
    }
}

} // namespace audio_test
