/*
 * Copies blocks of audio and outputs them to a source from a worker thread's event loop, so the
 * caller does not wait for the output. run() publishes a receiver object that lives in the worker
 * thread; startConvertAudio() queues a task on it and drops the block while there is none. The
 * mutex guards that shared pointer. Each task first turns the weak reference into a strong one and
 * does nothing if the source is gone.
 */
#include "audio-convert-thread.h"

#include "rir/bmem.h"

#include <QMetaObject>

#include <memory>

namespace vex::timer {

namespace {

size_t channelsOf(speaker_layout layout)
{
    switch (layout) {
    case SPEAKERS_MONO:
    case SPEAKERS_STEREO:
    case SPEAKERS_2POINT1:
    case SPEAKERS_4POINT0:
    case SPEAKERS_4POINT1:
    case SPEAKERS_5POINT1:
        // The enumerator's own value serves as the channel count.
        return size_t(layout);
    case SPEAKERS_7POINT1:
        return 8;
    default:
        // Zero makes startConvertAudio drop the block.
        return 0;
    }
}

} // namespace

AudioConvertThread::AudioConvertThread(rir_source_t *source) : m_weak(rir_source_get_weak_source(source)) {}

AudioConvertThread::~AudioConvertThread()
{
    rir_weak_source_release(m_weak);
}

void AudioConvertThread::run()
{
    auto *receiver = new QObject;
    {
        QMutexLocker lock(&m_mutex);
        m_receiver = receiver;
    }
    exec();
    {
        QMutexLocker lock(&m_mutex);
        m_receiver = nullptr;
    }
    // Tasks still queued are destroyed with it, which frees their copies.
    delete receiver;
}

bool AudioConvertThread::stopAndWait(unsigned long ms)
{
    quit();
    return wait(ms);
}

void AudioConvertThread::startConvertAudio(const rir_source_audio &audio)
{
    const size_t channels = channelsOf(audio.speakers);
    if (!channels || !audio.frames)
        return;
    for (size_t c = 0; c < channels; ++c)
        if (!audio.data[c])
            return;
    // Expects one plane of 4-byte samples per channel. For 480 stereo frames a plane is 1920
    // bytes, the block 3840, and the second channel starts at byte 1920.
    const size_t plane = size_t(audio.frames) * sizeof(float);
    std::shared_ptr<uint8_t> block(static_cast<uint8_t *>(bmalloc(plane * channels)), [](uint8_t *p) { bfree(p); });
    if (!block)
        return;
    rir_source_audio copy = audio;
    for (size_t c = 0; c < MAX_AV_PLANES; ++c)
        copy.data[c] = nullptr;
    for (size_t c = 0; c < channels; ++c) {
        memcpy(block.get() + c * plane, audio.data[c], plane);
        copy.data[c] = block.get() + c * plane;
    }
    rir_weak_source_t *weak = m_weak;
    // Held until the task is queued, so run() cannot clear and delete the receiver in between.
    QMutexLocker lock(&m_mutex);
    if (!m_receiver)
        return;
    QMetaObject::invokeMethod(
        m_receiver,
        [weak, copy, block] {
            rir_source_t *source = rir_weak_source_get_source(weak);
            if (!source)
                return;
            rir_source_output_audio(source, &copy);
            rir_source_release(source);
        },
        Qt::QueuedConnection);
}

} // namespace vex::timer
