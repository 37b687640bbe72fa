#pragma once
// Watches a camera source for its first frame of non-zero size: finished(true)
// at the 0.5, 1 or 2 s check that sees one, else finished(valid) at 3 s.
#include <rir/rir.hpp>

#include <QObject>

class VEXFrameCheck : public QObject
{
    Q_OBJECT
public:
    explicit VEXFrameCheck(rir_source_t *source, QObject *parent = nullptr);
    ~VEXFrameCheck() override;

    bool isValid() const { return m_valid; }

signals:
    void finished(bool valid);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    RIRSource m_source;
    int m_timerId = 0;
    int m_tick = 0;
    bool m_valid = false;
};
