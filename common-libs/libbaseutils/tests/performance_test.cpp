#include "vex-performance.h"
#include "vex-thread.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <memory>

using namespace vex::performance;

namespace {

// Distinct file names keep each test's nodes apart in the process-wide trees.
void inner(const char *file)
{
    VEXFunctionStats stats(VEXStats::top(), "inner", file, 10, "");
}

void outerA(const char *file)
{
    VEXFunctionStats stats(VEXStats::top(), "outerA", file, 20, "");
    inner(file);
}

void outerB(const char *file)
{
    VEXFunctionStats stats(VEXStats::top(), "outerB", file, 30, "");
    inner(file);
    inner(file);
}

VEXStatsData::Ptr threadRoot()
{
    VEXStatsData::ThreadRoots &roots = VEXStatsData::statsData();
    std::shared_lock lock(roots.lock);
    const auto found = roots.roots.find(vex_current_thread_id());
    return found == roots.roots.end() ? nullptr : found->second;
}

} // namespace

TEST(Performance, RecordingKeepsCountLastMinMaxAndRunningAverage)
{
    auto node = std::make_shared<VEXStatsData>("", "f", "file", 1);
    EXPECT_EQ(node->count(), 0);
    EXPECT_EQ(node->getElapsed(), 0) << "never timed and no children";
    for (int64_t ms : {10, 30, 20})
        node->setElapsed(ms * 1000000);
    EXPECT_EQ(node->count(), 3);
    EXPECT_EQ(node->getElapsed(), 20000000);
    EXPECT_EQ(node->getMinElapsed(), 10000000);
    EXPECT_EQ(node->getMaxElapsed(), 30000000);
    EXPECT_EQ(node->getAverageElapsed(), 20000000);

    // Integer steps truncate toward zero: 5, then 5 + (2 - 5) / 2 = 4.
    auto small = std::make_shared<VEXStatsData>("", "g", "file", 2);
    small->setElapsed(5);
    small->setElapsed(2);
    EXPECT_EQ(small->getAverageElapsed(), 4);
}

TEST(Performance, NestedCallsBuildOneTreePerCallerPath)
{
    const char *file = "tree.cpp";
    EXPECT_EQ(VEXStats::top(), nullptr);
    outerA(file);
    outerB(file);
    outerB(file);
    EXPECT_EQ(VEXStats::top(), nullptr);

    const VEXStatsData::Ptr a = VEXStatsData::findTopLevel("", file, 20);
    const VEXStatsData::Ptr b = VEXStatsData::findTopLevel("", file, 30);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->count(), 1);
    EXPECT_EQ(b->count(), 2);
    ASSERT_EQ(a->children().size(), 1u);
    ASSERT_EQ(b->children().size(), 1u);
    EXPECT_NE(a->children()[0], b->children()[0]) << "one node under each caller";
    EXPECT_EQ(a->children()[0]->function(), "inner");
    EXPECT_EQ(a->children()[0]->count(), 1);
    EXPECT_EQ(b->children()[0]->count(), 4);
    EXPECT_EQ(VEXStatsData::findTopLevel("", file, 10), nullptr) << "inner never ran at the top level";

    const VEXStatsData::Ptr root = threadRoot();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->comment(), "root");
    EXPECT_EQ(root->count(), 0);
    int64_t sum = 0;
    for (const VEXStatsData::Ptr &child : root->children())
        sum += child->getElapsed();
    EXPECT_EQ(root->getElapsed(), sum);
    EXPECT_EQ(root->getMinElapsed(), root->getElapsed());
}

TEST(Performance, ChildKeysOrderByLineCommentThenFile)
{
    auto parent = std::make_shared<VEXStatsData>("", "p", "p.cpp", 1);
    const struct
    {
        const char *comment;
        const char *file;
        int line;
    } keys[] = {{"", "b.cpp", 7}, {"", "a.cpp", 7}, {"x", "a.cpp", 7}, {"", "a.cpp", 3}, {"", "a.cpp.h", 7}};
    for (const auto &k : keys)
        VEXStatsData::statsData(parent, "f", k.file, k.line, k.comment);
    VEXStatsData::statsData(parent, "again", "b.cpp", 7, ""); // an existing key
    ASSERT_EQ(parent->children().size(), 5u);
    EXPECT_EQ(parent->children()[0]->file(), "b.cpp") << "children keep their order of creation";
    EXPECT_EQ(parent->children()[0]->function(), "f");

    std::vector<std::string> order;
    for (const VEXStatsData::Ptr &child : parent->sortedChildren())
        order.push_back(std::to_string(child->line()) + child->comment() + "|" + child->file());
    EXPECT_EQ(order, (std::vector<std::string>{"3|a.cpp", "7|a.cpp", "7|a.cpp.h", "7|b.cpp", "7x|a.cpp"}));
}

TEST(Performance, RangesRecordOnlyWhenCompleted)
{
    const char *file = "range.cpp";
    {
        VEXFunctionStats function(VEXStats::top(), "withRanges", file, 40, "");
        {
            VEXRangeStats done(VEXStats::top(), "load", "withRanges", file, 41, "");
            EXPECT_EQ(VEXStats::top(), &done);
            done.complete();
            EXPECT_EQ(VEXStats::top(), &function);
            done.complete(); // once only
        }
        {
            VEXRangeStats dropped(VEXStats::top(), "skip", "withRanges", file, 42, "");
        }
        // The dropped range leaves no dead scope behind.
        EXPECT_EQ(VEXStats::top(), &function);
        inner(file);
    }
    const VEXStatsData::Ptr node = VEXStatsData::findTopLevel("", file, 40);
    ASSERT_TRUE(node);
    const auto children = node->children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0]->function(), "load");
    EXPECT_EQ(children[0]->count(), 1);
    EXPECT_EQ(children[1]->function(), "skip");
    EXPECT_EQ(children[1]->count(), 0);
    EXPECT_EQ(children[2]->function(), "inner");
    EXPECT_EQ(children[2]->count(), 1);
}

TEST(Performance, OutOfOrderEndKeepsTheStackSound)
{
    auto first = std::make_unique<VEXFunctionStats>(VEXStats::top(), "first", "order.cpp", 1, "");
    auto second = std::make_unique<VEXFunctionStats>(VEXStats::top(), "second", "order.cpp", 2, "");
    VEXStats::pop(first.get()); // not innermost: nothing changes
    EXPECT_EQ(VEXStats::top(), second.get());
    first.reset();
    EXPECT_EQ(VEXStats::top(), second.get());
    second.reset();
    EXPECT_EQ(VEXStats::top(), nullptr);
}

TEST(Performance, GlobalIntervalsEndOldestFirstUnderThreadZero)
{
    const char *file = "global.cpp";
    VEXGlobalStats::globalStart("startup", file, 50, "");
    QThread::msleep(30);
    QElapsedTimer sinceSecondStart;
    sinceSecondStart.start();
    VEXGlobalStats::globalStart("startup", file, 50, "");
    EXPECT_EQ(VEXStats::top(), nullptr) << "intervals are on no call stack";

    VEXStatsData::Ptr node;
    std::unique_ptr<QThread> ender(QThread::create([] { VEXGlobalStats::globalEnd("startup"); }));
    ender->start();
    ASSERT_TRUE(ender->wait(10000));
    {
        VEXStatsData::ThreadRoots &roots = VEXStatsData::statsData();
        std::shared_lock lock(roots.lock);
        ASSERT_TRUE(roots.roots.count(0));
        for (const auto &child : roots.roots[0]->children()) {
            if (child->file() == file)
                node = child;
        }
    }
    ASSERT_TRUE(node);
    EXPECT_EQ(node->function(), "startup");
    EXPECT_EQ(node->count(), 1);
    EXPECT_GE(node->getElapsed(), 30000000) << "the first interval ended first";
    VEXGlobalStats::globalEnd("startup");
    EXPECT_EQ(node->count(), 2);
    // The second interval ran from its own start (a loaded machine may make it the longer one).
    EXPECT_LE(node->getElapsed(), sinceSecondStart.nsecsElapsed());
    EXPECT_GE(node->getMaxElapsed(), 30000000);
    VEXGlobalStats::globalEnd("startup");
    VEXGlobalStats::globalEnd("never-started");
    EXPECT_EQ(node->count(), 2);
}

TEST(Performance, EachThreadBuildsItsOwnTree)
{
    const char *file = "threads.cpp";
    uint32_t ids[2] = {0, 0};
    VEXStatsData::Ptr roots[2];
    VEXStats *topOnFresh[2] = {reinterpret_cast<VEXStats *>(1), reinterpret_cast<VEXStats *>(1)};
    std::unique_ptr<QThread> threads[2];
    for (int i = 0; i < 2; ++i) {
        threads[i].reset(QThread::create([&, i] {
            topOnFresh[i] = VEXStats::top();
            ids[i] = vex_current_thread_id();
            for (int n = 0; n <= i; ++n)
                outerA(file);
            roots[i] = threadRoot();
        }));
        threads[i]->start();
    }
    for (auto &thread : threads)
        ASSERT_TRUE(thread->wait(10000));
    EXPECT_NE(ids[0], ids[1]);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(topOnFresh[i], nullptr);
        ASSERT_TRUE(roots[i]);
        VEXStatsData::Ptr node;
        for (const auto &child : roots[i]->children()) {
            if (child->file() == file)
                node = child;
        }
        ASSERT_TRUE(node) << "thread " << i;
        EXPECT_EQ(node->count(), i + 1);
        ASSERT_EQ(node->children().size(), 1u);
        EXPECT_EQ(node->children()[0]->count(), i + 1);
    }
    EXPECT_NE(roots[0], roots[1]);
    // Found from here, although another thread made it.
    EXPECT_TRUE(VEXStatsData::findTopLevel("", file, 20));
}
