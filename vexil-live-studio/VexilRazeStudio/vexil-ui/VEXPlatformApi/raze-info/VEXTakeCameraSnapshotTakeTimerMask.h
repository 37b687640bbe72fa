#pragma once
// The 3-2-1 count-down drawn over the snapshot preview: one digit a second,
// then timeout(). The drawing runs on the graphics thread.
#include <rir/rir.hpp>

#include <QObject>

#include <atomic>
#include <mutex>
#include <vector>

class VEXTakeCameraSnapshotTakeTimerMask : public QObject
{
    Q_OBJECT
public:
    explicit VEXTakeCameraSnapshotTakeTimerMask(QObject *parent = nullptr);
    ~VEXTakeCameraSnapshotTakeTimerMask() override;

    void start(rir_display_t *display, int count);
    void start(int count);
    void stop();
    int currentDigit() const { return m_digit.load(); }

    static void draw(void *data, uint32_t cx, uint32_t cy);

signals:
    void timeout();

private:
    void removeDrawCallback();

    std::atomic<int> m_digit{-1};
    rir_display_t *m_display = nullptr;
    std::mutex m_digitsLock;
    std::vector<RIRSource> m_digits;
};
