#pragma once
// The thread that outputs copied audio packets as a source's own audio, away from the
// capture callback that handed them over. Packets for a source that is gone are dropped.
#include "rir/rir-source.h"

#include <QMutex>
#include <QThread>

namespace vex::timer {

class AudioConvertThread : public QThread
{
    Q_OBJECT

public:
    // Holds a weak reference to the source whose audio it outputs.
    explicit AudioConvertThread(rir_source_t *source);
    ~AudioConvertThread() override;

    // Copies the packet (planar 32-bit float, as described) and queues its output.
    void startConvertAudio(const rir_source_audio &audio);
    // Ends the event loop and waits at most the given time; false when it did not end.
    bool stopAndWait(unsigned long ms);

protected:
    void run() override;

private:
    rir_weak_source_t *m_weak = nullptr;
    QMutex m_mutex;
    QObject *m_receiver = nullptr;
};

} // namespace vex::timer
