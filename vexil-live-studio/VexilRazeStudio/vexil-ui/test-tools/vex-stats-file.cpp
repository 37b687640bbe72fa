#include "vex-stats-file.h"

#include <vex-json.h>

#include <QJsonArray>

#include <mutex>

namespace vex::performance {

VEXStatsFile::Figures VEXStatsFile::figuresLocked(const VEXStatsData &record, bool foldRunning)
{
    Figures figures;
    figures.count = record.m_count;
    figures.elapsed = record.m_elapsed;
    int64_t total = record.m_elapsed;
    if (total < 0) {
        // The children have locks of their own, taken after this record's.
        total = 0;
        for (const VEXStatsData::Ptr &child : record.m_children)
            total += child->getElapsed();
    }
    figures.minElapsed = record.m_minElapsed >= 0 ? record.m_minElapsed : total;
    figures.maxElapsed = record.m_maxElapsed >= 0 ? record.m_maxElapsed : total;
    figures.averageElapsed = record.m_averageElapsed >= 0 ? record.m_averageElapsed : total;
    if (foldRunning && record.m_elapsed < 0) {
        // A scope that never completed counts its current total as one more
        // measurement; the record itself is left as it is.
        const int64_t count = record.m_count + 1;
        figures.minElapsed = std::min(total, figures.minElapsed);
        figures.maxElapsed = std::max(total, figures.maxElapsed);
        figures.averageElapsed = figures.averageElapsed + (total - figures.averageElapsed) / count;
        figures.count = count;
    }
    return figures;
}

void VEXStatsFile::visit(const VEXStatsData::Ptr &record, const Visitor &visitor)
{
    std::unique_lock lock(record->m_lock);
    visitor(figuresLocked(*record, false), record->m_children);
}

QJsonObject VEXStatsFile::save(const VEXStatsData::Ptr &record)
{
    std::unique_lock lock(record->m_lock);
    const Figures figures = figuresLocked(*record, true);
    QJsonObject node;
    node.insert(QStringLiteral("comment"), QString::fromStdString(record->m_comment));
    node.insert(QStringLiteral("function"), QString::fromStdString(record->m_function));
    node.insert(QStringLiteral("file"), QString::fromStdString(record->m_file));
    node.insert(QStringLiteral("line"), record->m_line);
    node.insert(QStringLiteral("count"), qint64(figures.count));
    node.insert(QStringLiteral("minElapsed"), qint64(figures.minElapsed));
    node.insert(QStringLiteral("maxElapsed"), qint64(figures.maxElapsed));
    node.insert(QStringLiteral("averageElapsed"), qint64(figures.averageElapsed));
    QJsonArray children;
    for (const VEXStatsData::Ptr &child : record->m_children)
        children.append(save(child));
    node.insert(QStringLiteral("children"), children);
    return node;
}

VEXStatsData::Ptr VEXStatsFile::load(const QJsonObject &node)
{
    auto record = std::make_shared<VEXStatsData>(node.value(QStringLiteral("comment")).toString().toStdString(),
                                                 node.value(QStringLiteral("function")).toString().toStdString(),
                                                 node.value(QStringLiteral("file")).toString().toStdString(),
                                                 node.value(QStringLiteral("line")).toInt(0));
    record->m_count = node.value(QStringLiteral("count")).toInt(0);
    record->m_minElapsed = node.value(QStringLiteral("minElapsed")).toInteger(0);
    record->m_maxElapsed = node.value(QStringLiteral("maxElapsed")).toInteger(0);
    record->m_averageElapsed = node.value(QStringLiteral("averageElapsed")).toInteger(0);
    for (const QJsonValue &value : node.value(QStringLiteral("children")).toArray()) {
        VEXStatsData::Ptr child = load(value.toObject());
        record->m_children.push_back(child);
        // Two children with one key: the index keeps the later one.
        record->m_childMap.insert_or_assign(StatsKey{child->m_comment, child->m_file, child->m_line}, child);
    }
    return record;
}

void VEXStatsFile::merge(const VEXStatsData::Ptr &destination, const VEXStatsData::Ptr &source)
{
    std::vector<VEXStatsData::Ptr> sourceChildren;
    {
        std::scoped_lock lock(destination->m_lock, source->m_lock);
        VEXStatsData &d = *destination;
        const VEXStatsData &s = *source;
        const int64_t count = d.m_count + s.m_count;
        if (!(d.m_minElapsed >= 0 && d.m_minElapsed < s.m_minElapsed))
            d.m_minElapsed = s.m_minElapsed;
        if (!(d.m_maxElapsed >= 0 && d.m_maxElapsed >= s.m_maxElapsed))
            d.m_maxElapsed = s.m_maxElapsed;
        if (d.m_averageElapsed < 0)
            d.m_averageElapsed = s.m_averageElapsed;
        else
            d.m_averageElapsed =
                count == 0 ? 0 : (d.m_count * d.m_averageElapsed + s.m_count * s.m_averageElapsed) / count;
        d.m_count = count;
        sourceChildren = s.m_children;
    }
    for (const VEXStatsData::Ptr &child : sourceChildren) {
        const VEXStatsData::Ptr target = VEXStatsData::statsData(
            destination, child->m_function.c_str(), child->m_file.c_str(), child->m_line, child->m_comment.c_str());
        merge(target, child);
    }
}

bool VEXStatsFile::writeFile(const QString &path, QString *error)
{
    VEXStatsData::ThreadRoots &roots = VEXStatsData::statsData();
    std::shared_lock lock(roots.lock);
    QJsonObject file;
    for (const auto &[threadId, root] : roots.roots)
        file.insert(QString::number(threadId), save(root));
    return vex_write_json(path, file, error);
}

void VEXStatsFile::mergeFile(const QJsonObject &file)
{
    for (auto it = file.constBegin(); it != file.constEnd(); ++it) {
        const VEXStatsData::Ptr root = load(it.value().toObject());
        for (const VEXStatsData::Ptr &child : root->m_children) {
            const VEXStatsData::Ptr live =
                VEXStatsData::findTopLevel(child->m_comment.c_str(), child->m_file.c_str(), child->m_line);
            if (live)
                merge(live, child);
        }
    }
}

} // namespace vex::performance
