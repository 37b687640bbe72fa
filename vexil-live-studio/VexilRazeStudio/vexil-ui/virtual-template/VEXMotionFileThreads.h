/*
 * Each worker pairs a thread class, whose loop takes tasks from a queue, with a processor object
 * that handles one task. The add processor also carries the signals that the manager passes on.
 * Deleting a thread object is enough to end its worker.
 */
#pragma once
// The three workers of the motion file manager and their processors.
#include "VEXMotionFileManager.h"
#include "VEXResourcesProcessThread.h"

#include <QObject>

#include <tuple>

class VEXAddMyResourcesProcessor : public QObject
{
    Q_OBJECT
public:
    // Checks one file and reports it when it was added; the error bits, 0 on success.
    int addFile(QObject *requester, const QString &path, const std::function<bool(QObject *)> &moreQueued);

signals:
    void addResourceFinished(QObject *sourceUi, const MotionData &md, bool isLast);
    // Sent once per requester and batch; 0 means that all of its files were added.
    void addResourcesFinished(QObject *sourceUi, int error);
};

class VEXDeleteMyResourcesProcessor : public QObject
{
    Q_OBJECT
public:
    void process(QObject *requester, const MotionData &data);
};

class VEXResourcesThumbnailProcessor : public QObject
{
    Q_OBJECT
public:
    void process(VEXResourcesThumbnailProcessFinished *receiver, const MotionData &data, bool forProperties);
};

class VEXAddMyResourcesThread final : public VEXResourcesBatchProcessThread<VEXAddMyResourcesProcessor, QString>
{
public:
    // Has to happen in this destructor: in the base's, the part that process() belongs to would
    // already be gone while the loop still runs. The same holds for the other two threads.
    ~VEXAddMyResourcesThread() override { stopAndWait(); }

protected:
    void process() override;

private:
    bool queuedFor(QObject *requester);
};

using ThumbnailTask = std::tuple<VEXResourcesThumbnailProcessFinished *, MotionData, bool>;

class VEXResourcesThumbnailThread final
    : public VEXResourcesProcessThread<VEXResourcesThumbnailProcessor, ThumbnailTask>
{
public:
    ~VEXResourcesThumbnailThread() override { stopAndWait(); }

protected:
    void process() override;
};

class VEXDeleteResourcesThread final : public VEXResourcesBatchProcessThread<VEXDeleteMyResourcesProcessor, MotionData>
{
public:
    ~VEXDeleteResourcesThread() override { stopAndWait(); }

protected:
    void process() override;
};
