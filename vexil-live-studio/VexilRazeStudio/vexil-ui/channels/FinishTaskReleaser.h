#pragma once
// Closes an add or update step of one channel when it goes out of scope: a
// new channel is finished (selected, ordered, announced), an existing one is
// reported modified, and the store's holds are released.
#include <QString>

class FinishTaskReleaser
{
public:
    explicit FinishTaskReleaser(const QString &uuid) : uuid(uuid) {}
    ~FinishTaskReleaser();
    FinishTaskReleaser(const FinishTaskReleaser &) = delete;
    FinishTaskReleaser &operator=(const FinishTaskReleaser &) = delete;

private:
    QString uuid;
};
