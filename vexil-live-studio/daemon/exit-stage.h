#pragma once
// The segment through which a studio tells its daemon how it ended: the daemon
// creates it for one studio process, the studio writes "over" into it as its
// close sequence begins (vex_set_temp_sharememory), or its exit code before it
// ends with one (vex_record_daemon_exit_code), and the daemon reads it once the
// process has ended.
#include <vex-shm-segment.h>

#include <QString>

#include <cstdint>
#include <memory>

inline constexpr qsizetype kExitStageSize = 64;
inline const QString kNormalExitStage = QStringLiteral("over");

class ExitStage
{
public:
    // Creates the segment of that studio process, zero-filled.
    bool create(uint32_t vexilPid, QString *error);
    // The text written, as the studio's data stream wrote it; empty when nothing was.
    QString read();
    // Detaches; the segment goes when its last user detaches.
    void close();
    bool isOpen() const { return m_segment && m_segment->isAttached(); }
    QString key() const { return m_segment ? m_segment->key() : QString(); }

private:
    std::unique_ptr<vex::shm::NamedSegment> m_segment;
};
