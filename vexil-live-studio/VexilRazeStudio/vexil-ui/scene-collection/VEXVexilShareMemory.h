#pragma once
// The launcher's hand-over slot: a named shared-memory segment of 4096 bytes
// holding one string (a collection file's path) in Qt's data-stream form.
// The main window creates it when its view is first shown and clears it after
// each hand-over; every read and write holds the segment's lock.
#include <QObject>
#include <QString>

#include <memory>

namespace vex::shm {
class NamedSegment;
}

class VEXVexilShareMemory : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype kSize = 4096;

    // The process's slot on the launcher's key, created on the first call.
    static VEXVexilShareMemory *instance();
    // The key instance() uses (a test names its own before the first call).
    static void setInstanceKey(const QString &key);

    // Creates the segment on the key; a failure is logged and the handle kept.
    explicit VEXVexilShareMemory(const QString &key);
    ~VEXVexilShareMemory() override;

    // The string in the slot; empty when there is none or it cannot be read.
    QString tryGetMemory();
    // Writes the path into the slot through a handle of its own.
    void sendFilePathToSharedMemeory(const QString &path);

private:
    QString key;
    std::unique_ptr<vex::shm::NamedSegment> memory;
};
