#pragma once
// The performance tool window (main thread): every thread's tree of timed
// scopes with their count and times, a minimum-time filter, search, expand and
// collapse, and the statistics file's save and merge (the merge runs on a
// thread of its own).
#include "VEXToolView.h"

#include "vex-stats-file.h"

#include <vex-performance.h>

#include <QJsonObject>
#include <QString>

#include <memory>

class QTreeWidgetItem;
class Ui_VEXPerformanceTool;

class VEXPerformanceTool : public VEXToolView<VEXPerformanceTool, VEXCloseWay::Hide>
{
    Q_OBJECT
public:
    using StatsPtr = vex::performance::VEXStatsData::Ptr;

    explicit VEXPerformanceTool(QWidget *parent = nullptr);
    ~VEXPerformanceTool() override;

    static QJsonObject save(const StatsPtr &record);
    static StatsPtr load(const QJsonObject &node);
    static void merge(const StatsPtr &destination, const StatsPtr &source);

    void add(QTreeWidgetItem *parent, const StatsPtr &record) const;
    QTreeWidgetItem *createItem(const StatsPtr &record) const;
    QString elapsedToString(int64_t nanoseconds) const;
    int64_t minimumTime(int64_t value) const;
    QTreeWidgetItem *findNextItem(const QString &text, QTreeWidgetItem *from) const;
    QTreeWidgetItem *findPrevItem(const QString &text, QTreeWidgetItem *from) const;
    static void expandParent(QTreeWidgetItem *item, bool expand);
    static void expandChild(QTreeWidgetItem *item, bool expand);

    int64_t minimumElapsed() const { return m_minimumElapsed; }

private:
    void on_refreshButton_clicked();
    void on_closeButton_clicked();
    void on_minimumTime_textChanged(const QString &text);
    void on_minimumTimeUnit_currentIndexChanged(int index);
    void on_expandButton_clicked();
    void on_collapseButton_clicked();
    void on_findPrevButton_clicked();
    void on_findNextButton_clicked();
    void on_browseSaveJsonFileButton_clicked();
    void on_browseMergeJsonFileButton_clicked();
    void on_saveButton_clicked();
    void on_mergeButton_clicked();

    // The row of a record whose figures are read, or null when the minimum time hides it.
    QTreeWidgetItem *itemFor(const StatsPtr &record, const vex::performance::VEXStatsFile::Figures &figures) const;
    void storePath(const char *key, const QString &path);
    void select(QTreeWidgetItem *item);

    Ui_VEXPerformanceTool *ui = nullptr;
    int64_t m_minimumElapsed = 0;
    int m_timeUnit = 3;
};
