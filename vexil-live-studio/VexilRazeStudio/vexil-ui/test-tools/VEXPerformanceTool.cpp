/*
 * Fills a tree widget with the timed scopes of each thread and lets the user filter, search, fold,
 * save and merge them. A refresh walks the statistics registry under its shared lock and turns
 * records into rows through add and itemFor, which leaves out those below m_minimumElapsed. The
 * filter handlers only set that limit, and nothing rebuilds the tree after a merge, so both show
 * at the next refresh. Searches start at the tree's current item and move it. Paths chosen in the
 * dialogs are kept in the frontend's configuration.
 */
#include "VEXPerformanceTool.h"
#include "ui_VEXPerformanceTool.h"

#include "test-tools-constants.h"
#include "test-tools-log.h"
#include "vex-stats-file.h"

#include <RIRApp.h>
#include <vex-async.h>
#include <vex-json.h>
#include <vex-path.h>
#include <vex-thread.h>

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeWidget>

using vex::performance::VEXStatsFile;

namespace {

// Three decimals without trailing zeros: 1.5, 2, 1.235.
QString threeDecimals(double value)
{
    // The fixed format with three decimals writes a point, so the stripping of zeros stops there
    // and whole numbers keep their own: 100 becomes 100.000, then "100.", then 100.
    QString text = QString::number(value, 'f', 3);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

bool matchItem(const QTreeWidgetItem *item, const QString &text)
{
    // These columns hold the function, the file:line position and the comment, as itemFor fills
    // them; count and times are not searched. A thread's row has only column 0, and its missing
    // columns read as empty text. The search text must not be empty, because every string contains
    // the empty one; the button handlers check that.
    for (int column : {0, 1, 6}) {
        if (item->text(column).contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// The first match among the item's descendants, in pre-order.
QTreeWidgetItem *nextFind(QTreeWidgetItem *item, const QString &text)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem *child = item->child(i);
        // The child is tested before its own subtree, which is the order of the rows on screen.
        if (matchItem(child, text))
            return child;
        if (QTreeWidgetItem *found = nextFind(child, text))
            return found;
    }
    return nullptr;
}

// The last match among the item's descendants, walking backwards.
QTreeWidgetItem *prevFind(QTreeWidgetItem *item, const QString &text)
{
    for (int i = item->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *child = item->child(i);
        // The subtree comes before the child itself: walking upwards on screen, a row's
        // descendants are met before the row.
        if (QTreeWidgetItem *found = prevFind(child, text))
            return found;
        if (matchItem(child, text))
            return child;
    }
    return nullptr;
}

// The configuration that the frontend hands out as the user configuration.
config_t *userConfig()
{
    return GetGlobalConfig();
}

QString storedPath(const char *key)
{
    config_t *config = userConfig();
    // A key with neither a value nor a default gives null. That and a missing configuration both
    // become an empty path, which the save and merge buttons ignore.
    const char *value = config ? config_get_string(config, vex::testtools::kPerformanceSection, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

} // namespace

// The proposed parent is dropped and null goes to the base class, so the main view does not own
// this window.
VEXPerformanceTool::VEXPerformanceTool(QWidget *) : VEXToolView(nullptr, Qt::Window), ui(new Ui_VEXPerformanceTool)
{
    const QSize size = calcSize(QSize(1400, 720));
    initSize(size);
    resize(size);
    ui->setupUi(content());
    setWindowTitle(QStringLiteral("Performance Tool"));
    ui->tree->setColumnWidth(0, 300);
    ui->saveJsonFilePath->setText(storedPath(vex::testtools::kSaveJsonFileKey));
    ui->mergeJsonFilePath->setText(storedPath(vex::testtools::kMergeJsonFileKey));

    // The handlers are not declared as slots, so their on_ names connect nothing by themselves; a
    // new button needs its own line here.
    connect(ui->refreshButton, &QPushButton::clicked, this, &VEXPerformanceTool::on_refreshButton_clicked);
    connect(ui->closeButton, &QPushButton::clicked, this, &VEXPerformanceTool::on_closeButton_clicked);
    connect(ui->minimumTime, &QLineEdit::textChanged, this, &VEXPerformanceTool::on_minimumTime_textChanged);
    connect(ui->minimumTimeUnit, &QComboBox::currentIndexChanged, this,
            &VEXPerformanceTool::on_minimumTimeUnit_currentIndexChanged);
    connect(ui->expandButton, &QPushButton::clicked, this, &VEXPerformanceTool::on_expandButton_clicked);
    connect(ui->collapseButton, &QPushButton::clicked, this, &VEXPerformanceTool::on_collapseButton_clicked);
    connect(ui->findPrevButton, &QPushButton::clicked, this, &VEXPerformanceTool::on_findPrevButton_clicked);
    connect(ui->findNextButton, &QPushButton::clicked, this, &VEXPerformanceTool::on_findNextButton_clicked);
    connect(ui->browseSaveJsonFileButton, &QPushButton::clicked, this,
            &VEXPerformanceTool::on_browseSaveJsonFileButton_clicked);
    connect(ui->browseMergeJsonFileButton, &QPushButton::clicked, this,
            &VEXPerformanceTool::on_browseMergeJsonFileButton_clicked);
    connect(ui->saveButton, &QPushButton::clicked, this, &VEXPerformanceTool::on_saveButton_clicked);
    connect(ui->mergeButton, &QPushButton::clicked, this, &VEXPerformanceTool::on_mergeButton_clicked);

    vex_async_invoke(this, [this] { on_refreshButton_clicked(); });
}

VEXPerformanceTool::~VEXPerformanceTool()
{
    delete ui;
}

QJsonObject VEXPerformanceTool::save(const StatsPtr &record)
{
    return VEXStatsFile::save(record);
}

VEXPerformanceTool::StatsPtr VEXPerformanceTool::load(const QJsonObject &node)
{
    return VEXStatsFile::load(node);
}

void VEXPerformanceTool::merge(const StatsPtr &destination, const StatsPtr &source)
{
    VEXStatsFile::merge(destination, source);
}

void VEXPerformanceTool::on_refreshButton_clicked()
{
    // This deletes the rows, including the current item a search would start from, so no item
    // pointer may be kept across a refresh.
    ui->tree->clear();
    const uint32_t mainThread = vex_current_thread_id();
    auto &registry = vex::performance::VEXStatsData::statsData();
    // Held until the whole tree is built, so the set of roots cannot change during the loop. Locks
    // are taken from the registry down to parent and then child records; code that takes them the
    // other way round could deadlock with this.
    std::shared_lock lock(registry.lock);
    for (const auto &[threadId, root] : registry.roots) {
        // arg() replaces the lowest-numbered marker it finds, so the lone %2 takes the thread id.
        QString label;
        if (threadId == 0)
            label = QStringLiteral("Global");
        else if (threadId == mainThread)
            label = QStringLiteral("Main Thread: %2").arg(threadId);
        else
            label = QStringLiteral("Worker Thread: %2").arg(threadId);
        auto *top = new QTreeWidgetItem(QStringList{label});
        // Both special trees go in at the top, so the one visited later ends up first; worker
        // threads follow in the order of the registry.
        if (threadId == 0 || threadId == mainThread)
            ui->tree->insertTopLevelItem(0, top);
        else
            ui->tree->addTopLevelItem(top);
        // The root record gets no row of its own: its figures are ignored and its children hang
        // directly under the thread's label.
        VEXStatsFile::visit(root, [this, top](const VEXStatsFile::Figures &, const std::vector<StatsPtr> &children) {
            for (const StatsPtr &child : children)
                add(top, child);
        });
    }
}

void VEXPerformanceTool::add(QTreeWidgetItem *parent, const StatsPtr &record) const
{
    // The record stays locked while its row and its children's rows are built.
    VEXStatsFile::visit(
        record, [this, parent, &record](const VEXStatsFile::Figures &figures, const std::vector<StatsPtr> &children) {
            QTreeWidgetItem *item = itemFor(record, figures);
            // A record left out takes its whole subtree with it, even children that would pass the
            // limit themselves.
            if (!item)
                return;
            parent->addChild(item);
            // Expanding works only on an item that is already in a tree widget, so it must follow
            // addChild, and the thread's item must be in the tree before its records are added.
            item->setExpanded(true);
            for (const StatsPtr &child : children)
                add(item, child);
        });
}

// Builds one row without its children and attaches it to nothing, so the caller owns it. The
// result is null when the minimum time hides the record.
QTreeWidgetItem *VEXPerformanceTool::createItem(const StatsPtr &record) const
{
    QTreeWidgetItem *item = nullptr;
    VEXStatsFile::visit(record,
                        [this, &record, &item](const VEXStatsFile::Figures &figures, const std::vector<StatsPtr> &) {
                            item = itemFor(record, figures);
                        });
    return item;
}

QTreeWidgetItem *VEXPerformanceTool::itemFor(const StatsPtr &record, const VEXStatsFile::Figures &figures) const
{
    // The fastest run decides, not the average or the slowest. With a limit of 1000 ns, a record
    // whose minimum is 999 is hidden and one with exactly 1000 stays.
    if (figures.minElapsed < m_minimumElapsed)
        return nullptr;
    const QString position =
        QStringLiteral("%1:%2").arg(vex_get_path_file_name(QString::fromStdString(record->file()))).arg(record->line());
    // The order of these texts is the column order, and matchItem picks columns by number, so a
    // change here must be made there too.
    return new QTreeWidgetItem(QStringList{QString::fromStdString(record->function()), position,
                                           QString::number(figures.count), elapsedToString(figures.minElapsed),
                                           elapsedToString(figures.maxElapsed), elapsedToString(figures.averageElapsed),
                                           QString::fromStdString(record->comment())});
}

// Picks the largest unit that gives at least 1: 1234567 is below a second but above a million, so
// it becomes 1.234567 and then "1.235ms"; 1500 falls through to the last line as "1.5us". Anything
// below 1 reads "0ns".
QString VEXPerformanceTool::elapsedToString(int64_t nanoseconds) const
{
    if (nanoseconds < 1)
        nanoseconds = 0;
    if (nanoseconds >= 1000000000)
        return threeDecimals(double(nanoseconds) / 1e9) + QStringLiteral("s");
    if (nanoseconds >= 1000000)
        return threeDecimals(double(nanoseconds) / 1e6) + QStringLiteral("ms");
    if (nanoseconds < 1000)
        return QString::number(nanoseconds) + QStringLiteral("ns");
    return threeDecimals(double(nanoseconds) / 1e3) + QStringLiteral("us");
}

// Converts a typed number to nanoseconds by the index of the unit box: 5 with index 1 gives
// 5000000. Any other index, including the initial 3, means the number is already in nanoseconds.
int64_t VEXPerformanceTool::minimumTime(int64_t value) const
{
    switch (m_timeUnit) {
    case 0:
        return value * 1000000000;
    case 1:
        return value * 1000000;
    case 2:
        return value * 1000;
    default:
        return value;
    }
}

void VEXPerformanceTool::on_minimumTime_textChanged(const QString &text)
{
    // Text that is not a whole number converts to 0, which is also the limit of an empty field.
    m_minimumElapsed = minimumTime(text.toLongLong());
}

void VEXPerformanceTool::on_minimumTimeUnit_currentIndexChanged(int index)
{
    // The unit must be stored first, because minimumTime reads it. The typed number is kept and
    // read again: 5 changes from 5000000 to 5000000000 when the index goes from 1 to 0.
    m_timeUnit = index;
    m_minimumElapsed = minimumTime(ui->minimumTime->text().toLongLong());
}

// Searches forward in screen order. The start row itself is not tested, so repeated presses move
// on from match to match. With a start row the search stays inside that row's thread and does not
// wrap; without one it covers all threads.
QTreeWidgetItem *VEXPerformanceTool::findNextItem(const QString &text, QTreeWidgetItem *from) const
{
    if (!from) {
        for (int i = 0; i < ui->tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *top = ui->tree->topLevelItem(i);
            if (matchItem(top, text))
                return top;
            if (QTreeWidgetItem *found = nextFind(top, text))
                return found;
        }
        return nullptr;
    }
    if (QTreeWidgetItem *found = nextFind(from, text))
        return found;
    // Then the later siblings on each level up to the containing top-level item.
    for (QTreeWidgetItem *item = from; item->parent(); item = item->parent()) {
        QTreeWidgetItem *parent = item->parent();
        for (int i = parent->indexOfChild(item) + 1; i < parent->childCount(); ++i) {
            QTreeWidgetItem *sibling = parent->child(i);
            if (matchItem(sibling, text))
                return sibling;
            if (QTreeWidgetItem *found = nextFind(sibling, text))
                return found;
        }
    }
    return nullptr;
}

// The mirror of findNextItem. For a tree A with children B and D, where B holds C, a search from D
// tests C, B and then A. A thread's row as the start has no parent and gives null.
QTreeWidgetItem *VEXPerformanceTool::findPrevItem(const QString &text, QTreeWidgetItem *from) const
{
    if (!from) {
        for (int i = ui->tree->topLevelItemCount() - 1; i >= 0; --i) {
            QTreeWidgetItem *top = ui->tree->topLevelItem(i);
            if (QTreeWidgetItem *found = prevFind(top, text))
                return found;
            if (matchItem(top, text))
                return top;
        }
        return nullptr;
    }
    for (QTreeWidgetItem *item = from; item->parent(); item = item->parent()) {
        QTreeWidgetItem *parent = item->parent();
        for (int i = parent->indexOfChild(item) - 1; i >= 0; --i) {
            QTreeWidgetItem *sibling = parent->child(i);
            if (QTreeWidgetItem *found = prevFind(sibling, text))
                return found;
            if (matchItem(sibling, text))
                return sibling;
        }
        // The parent stands above all its children on screen, so it is tested only after the
        // earlier siblings.
        if (matchItem(parent, text))
            return parent;
    }
    return nullptr;
}

void VEXPerformanceTool::expandParent(QTreeWidgetItem *item, bool expand)
{
    QList<QTreeWidgetItem *> ancestors;
    for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
        ancestors.prepend(parent);
    // Outermost first, as prepend has put the ancestors in that order; the item itself follows
    // last.
    for (QTreeWidgetItem *ancestor : ancestors)
        ancestor->setExpanded(expand);
    item->setExpanded(expand);
}

void VEXPerformanceTool::expandChild(QTreeWidgetItem *item, bool expand)
{
    for (int i = 0; i < item->childCount(); ++i)
        expandChild(item->child(i), expand);
    item->setExpanded(expand);
}

void VEXPerformanceTool::select(QTreeWidgetItem *item)
{
    // A search without a match leaves the current item where it is.
    if (!item)
        return;
    expandParent(item, true);
    ui->tree->setCurrentItem(item);
}

void VEXPerformanceTool::on_findNextButton_clicked()
{
    const QString text = ui->searchKeyword->text();
    if (!text.isEmpty())
        select(findNextItem(text, ui->tree->currentItem()));
}

void VEXPerformanceTool::on_findPrevButton_clicked()
{
    const QString text = ui->searchKeyword->text();
    if (!text.isEmpty())
        select(findPrevItem(text, ui->tree->currentItem()));
}

void VEXPerformanceTool::on_expandButton_clicked()
{
    // Works on the current row's subtree; only without a current row is the whole tree affected.
    if (QTreeWidgetItem *current = ui->tree->currentItem())
        expandChild(current, true);
    else
        ui->tree->expandAll();
}

void VEXPerformanceTool::on_collapseButton_clicked()
{
    if (QTreeWidgetItem *current = ui->tree->currentItem())
        expandChild(current, false);
    else
        ui->tree->collapseAll();
}

void VEXPerformanceTool::storePath(const char *key, const QString &path)
{
    if (config_t *config = userConfig()) {
        config_set_string(config, vex::testtools::kPerformanceSection, key, path.toUtf8().constData());
        // The file is written under a temporary extension and then takes the real name, so a
        // failed write does not leave a half-written configuration. The null means that no backup
        // is kept.
        config_save_safe(config, "tmp", nullptr);
    }
}

void VEXPerformanceTool::on_browseSaveJsonFileButton_clicked()
{
    // The dialogs start in the home folder where a Windows drive root ("C:/") would be named: on this
    // system such a path is a relative folder "C:" that does not exist.
    const QString proposed = QDir::homePath() + u'/' +
                             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss")) +
                             QStringLiteral(".json");
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Performance Data"), proposed,
                                                      QStringLiteral("JSON Files (*.json)"));
    ui->saveJsonFilePath->setText(path);
    storePath(vex::testtools::kSaveJsonFileKey, path);
}

void VEXPerformanceTool::on_browseMergeJsonFileButton_clicked()
{
    // The home folder in place of a drive root, as for the save file.
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Merge Performance Data"), QDir::homePath(),
                                                      QStringLiteral("JSON Files (*.json)"));
    ui->mergeJsonFilePath->setText(path);
    storePath(vex::testtools::kMergeJsonFileKey, path);
}

void VEXPerformanceTool::on_saveButton_clicked()
{
    // The field is read at the press, so a typed path works as well; only the browse dialogs store
    // a path for the next run.
    const QString path = ui->saveJsonFilePath->text();
    if (path.isEmpty())
        return;
    QString error;
    if (!VEXStatsFile::writeFile(path, &error))
        TEST_TOOLS_LOG_WARN("performance statistics not saved: %s", error.toUtf8().constData());
}

void VEXPerformanceTool::on_mergeButton_clicked()
{
    const QString path = ui->mergeJsonFilePath->text();
    if (path.isEmpty())
        return;
    QJsonObject file;
    // The file is read here on the main thread, and one that cannot be read ends the merge before
    // any statistics change.
    if (!vex_read_json(file, path))
        return;
    // The lambda holds its own copy of the parsed file and does not touch the window, so it does
    // not depend on the window's lifetime.
    vex_async_invoke([file] { VEXStatsFile::mergeFile(file); });
}

void VEXPerformanceTool::on_closeButton_clicked()
{
    hide();
}
