#pragma once
// The performance statistics file: every thread's record tree as JSON, read
// back as detached trees and added into the live statistics. Each record's
// figures are read and written under its own lock, parent before child.
#include <vex-performance.h>

#include <QJsonObject>
#include <QString>

#include <functional>
#include <vector>

namespace vex::performance {

class VEXStatsFile
{
public:
    // A record's figures as the tools show them: an unset figure reads as the
    // sum of the children's last measured times.
    struct Figures
    {
        int64_t count = 0;
        int64_t elapsed = -1; // the stored last time; -1 while the scope never completed
        int64_t minElapsed = 0;
        int64_t maxElapsed = 0;
        int64_t averageElapsed = 0;
    };
    using Visitor = std::function<void(const Figures &figures, const std::vector<VEXStatsData::Ptr> &children)>;

    // The record and its subtree as a node object.
    static QJsonObject save(const VEXStatsData::Ptr &record);
    // A new record tree from a node object; it belongs to no thread.
    static VEXStatsData::Ptr load(const QJsonObject &node);
    // Adds the source tree's figures into the destination tree; missing
    // children of the destination are created.
    static void merge(const VEXStatsData::Ptr &destination, const VEXStatsData::Ptr &source);

    // Writes every thread root to the file; false with the error text when it cannot be written.
    static bool writeFile(const QString &path, QString *error = nullptr);
    // Adds a saved file's top-level scopes into the matching live ones; scopes
    // that run nowhere now are dropped.
    static void mergeFile(const QJsonObject &file);

    // Calls the visitor with the record's figures and children while holding
    // the record's lock; the visitor may visit the children.
    static void visit(const VEXStatsData::Ptr &record, const Visitor &visitor);

private:
    // With foldRunning a scope that never completed counts its current total as one measurement.
    static Figures figuresLocked(const VEXStatsData &record, bool foldRunning);
};

} // namespace vex::performance
