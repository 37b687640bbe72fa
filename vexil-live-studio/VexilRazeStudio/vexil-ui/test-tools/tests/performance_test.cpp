// The performance tool: the statistics file written from live scopes, read
// back and merged into the running statistics, and the window's thread trees,
// minimum-time filter and search, driven under Xvfb.
#include <VEXPerformanceTool.h>
#include <test-tools-constants.h>
#include <vex-stats-file.h>

#include <RIRApp.h>
#include <vex-json.h>
#include <vex-modal-answer.h>
#include <vex-studio-screenshot.h>
#include <vex-test-wait.h>
#include <vex-test-x11.h>
#include <vex-thread.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <functional>
#include <thread>

namespace {

using vex::performance::VEXFunctionStats;
using vex::performance::VEXGlobalStats;
using vex::performance::VEXStats;
using vex::performance::VEXStatsData;
using vex::performance::VEXStatsFile;
using vex::test::waitUntil;

void spin(std::chrono::microseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
    }
}

// A scope on the calling thread, timed like the program's own.
void timed(const char *function, int line, const char *comment, const std::function<void()> &body = {})
{
    VEXFunctionStats stats(VEXStats::top(), function, "/src/perf/scopes.cpp", line, comment);
    if (body)
        body();
}

VEXStatsData::Ptr topLevel(int line, const char *comment = "")
{
    return VEXStatsData::findTopLevel(comment, "/src/perf/scopes.cpp", line);
}

// The node object of a top-level scope in a saved file, found by its line.
QJsonObject savedScope(const QJsonObject &file, int line)
{
    for (const QJsonValue &root : file) {
        for (const QJsonValue &child : root.toObject().value("children").toArray()) {
            if (child.toObject().value("line").toInt() == line)
                return child.toObject();
        }
    }
    return {};
}

// The loaded tree answers the file's figures, node by node.
void expectLoadedAsSaved(const VEXStatsData::Ptr &loaded, const QJsonObject &node)
{
    EXPECT_EQ(QString::fromStdString(loaded->function()), node.value("function").toString());
    EXPECT_EQ(QString::fromStdString(loaded->comment()), node.value("comment").toString());
    EXPECT_EQ(QString::fromStdString(loaded->file()), node.value("file").toString());
    EXPECT_EQ(loaded->line(), node.value("line").toInt());
    VEXStatsFile::visit(loaded, [&](const VEXStatsFile::Figures &figures, const std::vector<VEXStatsData::Ptr> &kids) {
        EXPECT_EQ(figures.count, node.value("count").toInteger());
        EXPECT_EQ(figures.minElapsed, node.value("minElapsed").toInteger());
        EXPECT_EQ(figures.maxElapsed, node.value("maxElapsed").toInteger());
        EXPECT_EQ(figures.averageElapsed, node.value("averageElapsed").toInteger());
        const QJsonArray children = node.value("children").toArray();
        ASSERT_EQ(int(kids.size()), children.size());
        for (size_t i = 0; i < kids.size(); ++i)
            expectLoadedAsSaved(kids[i], children.at(int(i)).toObject());
    });
}

template <typename T> T *child(QWidget *window, const char *name)
{
    T *widget = window->findChild<T *>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

void setText(QWidget *window, const char *name, const QString &text)
{
    auto *edit = child<QLineEdit>(window, name);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void click(QWidget *window, const char *name)
{
    QTest::mouseClick(child<QPushButton>(window, name), Qt::LeftButton);
}

class PerformanceTool : public testing::Test
{
protected:
    QTemporaryDir folder;
};

TEST_F(PerformanceTool, SavedFileLoadsBackEqualAndMergingItDoublesTheCompletedScopes)
{
    // Completed scopes on this thread and on a worker; one outer scope still runs.
    for (int i = 0; i < 3; ++i)
        timed("load", 101, "", [] { timed("parse", 102, "json", [] { spin(std::chrono::microseconds(50)); }); });
    std::thread([] { timed("upload", 103, "worker"); }).join();
    auto running = std::make_unique<VEXFunctionStats>(VEXStats::top(), "session", "/src/perf/scopes.cpp", 104, "");
    timed("tick", 105, "");
    timed("tick", 105, "");

    const QPointer<VEXPerformanceTool> tool = VEXPerformanceTool::instance();
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->parent(), nullptr);
    tool->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
    const QString path = folder.filePath("stats.json");
    setText(tool, "saveJsonFilePath", path);
    click(tool, "saveButton");
    QJsonObject first;
    ASSERT_TRUE(vex_read_json(first, path));
    EXPECT_TRUE(first.contains(QString::number(vex_current_thread_id())));
    for (auto it = first.constBegin(); it != first.constEnd(); ++it) {
        const QJsonObject root = it.value().toObject();
        EXPECT_EQ(root.value("comment").toString(), "root") << it.key().toStdString();
        EXPECT_EQ(root.value("count").toInteger(), 1) << "the root's total counts once";
    }
    const QJsonObject load = savedScope(first, 101);
    EXPECT_EQ(load.value("count").toInteger(), 3);
    EXPECT_EQ(load.value("children").toArray().first().toObject().value("comment").toString(), "json");
    const QJsonObject session = savedScope(first, 104);
    EXPECT_EQ(session.value("count").toInteger(), 1) << "the running scope counts its current total once";
    EXPECT_EQ(session.value("minElapsed").toInteger(), topLevel(104)->getElapsed()) << "its children's last times";

    click(tool, "saveButton");
    QJsonObject second;
    ASSERT_TRUE(vex_read_json(second, path));
    EXPECT_EQ(second, first) << "no measurement in between: the same figures";
    for (auto it = first.constBegin(); it != first.constEnd(); ++it)
        expectLoadedAsSaved(VEXPerformanceTool::load(it.value().toObject()), it.value().toObject());

    // Merging the same file, before any new measurement, doubles the counts and keeps the times.
    const int64_t parseMin = topLevel(101)->children().front()->getMinElapsed();
    setText(tool, "mergeJsonFilePath", path);
    click(tool, "mergeButton");
    ASSERT_TRUE(waitUntil([] { return topLevel(103, "worker")->count() == 2; }));
    ASSERT_TRUE(waitUntil([] { return topLevel(101)->count() == 6; }));
    const VEXStatsData::Ptr parse = topLevel(101)->children().front();
    ASSERT_TRUE(waitUntil([&] { return parse->count() == 6; }));
    EXPECT_EQ(parse->getMinElapsed(), parseMin);
    EXPECT_EQ(topLevel(104)->children().front()->count(), 4) << "a completed scope below a running one";
    // Never measured itself: it takes the file's figures and adds the count.
    EXPECT_EQ(topLevel(104)->count(), 1);
    EXPECT_EQ(topLevel(104)->getMinElapsed(), session.value("minElapsed").toInteger());

    click(tool, "refreshButton");
    auto *tree = child<QTreeWidget>(tool, "tree");
    ASSERT_GE(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Main Thread: %1").arg(vex_current_thread_id()));
    QTreeWidgetItem *loadItem = nullptr;
    for (int i = 0; i < tree->topLevelItem(0)->childCount(); ++i) {
        if (tree->topLevelItem(0)->child(i)->text(0) == "load")
            loadItem = tree->topLevelItem(0)->child(i);
    }
    ASSERT_NE(loadItem, nullptr);
    EXPECT_EQ(loadItem->text(1), "scopes.cpp:101");
    EXPECT_EQ(loadItem->text(2), "6");
    vex::test::saveScreenshot(tool, QStringLiteral("vexui-test-tools_performance_merged"));
    running.reset();
}

TEST_F(PerformanceTool, MergeCreatesMissingChildrenButNoNewTopLevelScopes)
{
    timed("known", 201, "");
    const QJsonObject file{
        {"7", QJsonObject{{"comment", "root"},
                          {"children",
                           QJsonArray{QJsonObject{{"function", "known"},
                                                  {"file", "/src/perf/scopes.cpp"},
                                                  {"line", 201},
                                                  {"count", 2},
                                                  {"minElapsed", 10},
                                                  {"maxElapsed", 30},
                                                  {"averageElapsed", 20},
                                                  {"children", QJsonArray{QJsonObject{{"function", "fresh"},
                                                                                      {"file", "/src/perf/x.cpp"},
                                                                                      {"line", 9},
                                                                                      {"count", 4},
                                                                                      {"minElapsed", 1},
                                                                                      {"maxElapsed", 3},
                                                                                      {"averageElapsed", 2}}}}},
                                      QJsonObject{{"function", "unknown"},
                                                  {"file", "/src/perf/scopes.cpp"},
                                                  {"line", 299},
                                                  {"count", 5}}}}}},
        {"8", QJsonValue(3)}};
    VEXStatsFile::mergeFile(file);
    const VEXStatsData::Ptr known = topLevel(201);
    EXPECT_EQ(known->count(), 3);
    EXPECT_EQ(known->getMinElapsed(), 10) << "the file's smaller minimum";
    ASSERT_EQ(known->children().size(), 1u);
    const VEXStatsData::Ptr fresh = known->children().front();
    EXPECT_EQ(fresh->function(), "fresh");
    EXPECT_EQ(fresh->count(), 4);
    EXPECT_EQ(fresh->getAverageElapsed(), 2);
    EXPECT_EQ(topLevel(299), nullptr) << "a scope that runs nowhere is dropped";

    // Reading a node: an oversized count, missing keys and no children.
    const VEXStatsData::Ptr odd = VEXPerformanceTool::load(QJsonObject{{"count", 5000000000.0}, {"line", 1.5}});
    EXPECT_EQ(odd->count(), 0);
    EXPECT_EQ(odd->line(), 0);
    EXPECT_TRUE(odd->function().empty());
    EXPECT_TRUE(odd->children().empty());
}

TEST_F(PerformanceTool, TheTreeHidesFastScopesWithTheirSubtreesAndIsSearchable)
{
    // "frame" is once fast and once slow around a slow child: its minimum is
    // below 1 ms although its child's is above.
    timed("Frame", 301, "render");
    timed("Frame", 301, "render", [] { timed("slowDraw", 302, "", [] { spin(std::chrono::milliseconds(2)); }); });
    timed("idle", 303, "");
    VEXGlobalStats::globalStart("startup", "/src/perf/scopes.cpp", 304, "");
    VEXGlobalStats::globalEnd("startup");

    const QPointer<VEXPerformanceTool> tool = VEXPerformanceTool::instance();
    ASSERT_TRUE(tool);
    tool->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
    auto *tree = child<QTreeWidget>(tool, "tree");
    click(tool, "refreshButton");
    ASSERT_GE(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Main Thread: %1").arg(vex_current_thread_id()));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Global");
    const auto find = [tree](const QString &name) {
        const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.isEmpty() ? nullptr : found.first();
    };
    ASSERT_NE(find("slowDraw"), nullptr);

    // The minimum applies from the next refresh; it hides the whole subtree.
    setText(tool, "minimumTime", "1");
    child<QComboBox>(tool, "minimumTimeUnit")->setCurrentIndex(1);
    EXPECT_EQ(tool->minimumElapsed(), 1000000);
    EXPECT_NE(find("slowDraw"), nullptr);
    click(tool, "refreshButton");
    EXPECT_EQ(find("Frame"), nullptr);
    EXPECT_EQ(find("slowDraw"), nullptr) << "hidden with its parent although slower than 1 ms";
    setText(tool, "minimumTime", "zero");
    EXPECT_EQ(tool->minimumElapsed(), 0) << "not a number: nothing hidden";
    click(tool, "refreshButton");

    // Search ignores case and walks forwards and backwards within a thread.
    tree->setCurrentItem(nullptr);
    setText(tool, "searchKeyword", "RENDER");
    click(tool, "findNextButton");
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), "Frame");
    setText(tool, "searchKeyword", "slowdraw");
    click(tool, "findNextButton");
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), "slowDraw");
    setText(tool, "searchKeyword", "frame");
    click(tool, "findPrevButton");
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), "Frame") << "the parent comes before the item, backwards";
    click(tool, "collapseButton");
    EXPECT_FALSE(tree->currentItem()->isExpanded());
    click(tool, "expandButton");
    EXPECT_TRUE(tree->currentItem()->isExpanded());
    vex::test::saveScreenshot(tool, QStringLiteral("vexui-test-tools_performance"));

    // Close hides; the window keeps its tree and fields.
    click(tool, "closeButton");
    EXPECT_FALSE(tool->isVisible());
    VEXPerformanceTool::instance()->show();
    EXPECT_EQ(child<QLineEdit>(tool, "minimumTime")->text(), "zero");
    EXPECT_NE(find("slowDraw"), nullptr);
}

// Answers the next file dialog: accepts the given file name, or cancels when it is empty.
void answerFileDialog(const QString &fileName)
{
    QTimer::singleShot(0, [fileName] {
        QFileDialog *dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = vex::test::visibleFileDialog()) != nullptr; }, 10000));
        if (fileName.isEmpty()) {
            dialog->reject();
            return;
        }
        vex::test::chooseInFileDialog(dialog, fileName);
    });
}

TEST_F(PerformanceTool, TheChosenFilesAreStoredAndACancelledChoiceEmptiesThem)
{
    config_t *config = nullptr;
    ASSERT_EQ(config_open(&config, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
              CONFIG_SUCCESS);
    SetGlobalConfig(config);
    const QPointer<VEXPerformanceTool> tool = VEXPerformanceTool::instance();
    ASSERT_TRUE(tool);
    tool->show();
    const auto stored = [config](const char *key) {
        const char *value = config_get_string(config, vex::testtools::kPerformanceSection, key);
        return value ? QString::fromUtf8(value) : QString();
    };

    const QString chosen = folder.filePath("chosen.json");
    answerFileDialog(chosen);
    click(tool, "browseSaveJsonFileButton");
    EXPECT_EQ(child<QLineEdit>(tool, "saveJsonFilePath")->text(), chosen);
    EXPECT_EQ(stored(vex::testtools::kSaveJsonFileKey), chosen);
    answerFileDialog(QString());
    click(tool, "browseSaveJsonFileButton");
    EXPECT_TRUE(child<QLineEdit>(tool, "saveJsonFilePath")->text().isEmpty());
    EXPECT_TRUE(stored(vex::testtools::kSaveJsonFileKey).isEmpty());

    // With an empty path Save writes nothing.
    click(tool, "saveButton");
    EXPECT_FALSE(QFile::exists(chosen));

    QFile file(folder.filePath("merge.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
    file.close();
    answerFileDialog(file.fileName());
    click(tool, "browseMergeJsonFileButton");
    EXPECT_EQ(child<QLineEdit>(tool, "mergeJsonFilePath")->text(), file.fileName());
    EXPECT_EQ(stored(vex::testtools::kMergeJsonFileKey), file.fileName());
    SetGlobalConfig(nullptr);
    config_close(config);
}

TEST(PerformanceTimes, AreWrittenWithTheirUnit)
{
    VEXPerformanceTool *tool = VEXPerformanceTool::instance();
    ASSERT_NE(tool, nullptr);
    const struct
    {
        int64_t nanoseconds;
        const char *text;
    } cases[] = {{1500000000, "1.5s"}, {2000000, "2ms"}, {1234567, "1.235ms"}, {1000, "1us"},
                 {999, "999ns"},       {0, "0ns"},       {-1, "0ns"}};
    for (const auto &c : cases)
        EXPECT_EQ(tool->elapsedToString(c.nanoseconds), c.text) << c.nanoseconds;
}

} // namespace
