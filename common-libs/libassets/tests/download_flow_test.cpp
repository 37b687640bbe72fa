// The download chain end to end: when the download-all caller hears back, how a
// busy category and a running item are met, what the category's hooks receive,
// and the states of groups and items.

#include "assets-test-support.h"

#include <rsm-resource-manager.h>
#include <vex-deployment.h>
#include <vex-json.h>
#include <vex-rsm-manager.h>
#include <vex-rsm-paths.h>

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <mutex>

using namespace vex::rsm;
using vex::assetstest::logIndex;
using vex::assetstest::logLines;
using vex::assetstest::NetFixture;
using vex::assetstest::waitUntil;
namespace test = vex::test;

namespace {

const char *const LIST_PATH = "/vexil_pc/vexil-sync-api/resource/v3/latest/categories";

ResourceManager *manager()
{
    return ResourceManager::instance();
}

State keyState(const QString &key)
{
    return manager()->getKeyState(key);
}

struct Delivery
{
    QString id;
    bool ok = false;
    std::list<DownloadResult> results;
};

// Every group and item has a file under "url" and, when given, one under
// "extra".
class FlowCategory : public ICategory
{
public:
    explicit FlowCategory(const QString &id) : m_id(id) {}
    QString categoryId(IResourceManager *) const override { return m_id; }
    QString defaultJsonPath(IResourceManager *) const override { return QString(); }
    bool groupNeedDownload(IResourceManager *, Group group) const override { return !skip.contains(group.groupId()); }
    bool itemNeedDownload(IResourceManager *, Item item) const override { return !skip.contains(item.itemId()); }
    bool itemNeedLoad(IResourceManager *, Item item) const override { return !unloaded.contains(item.itemId()); }
    bool groupManualDownload(IResourceManager *, Group group) const override
    {
        return manualOnly.contains(group.groupId());
    }
    bool itemManualDownload(IResourceManager *, Item item) const override { return manualOnly.contains(item.itemId()); }
    void getGroupDownloadUrlAndHowSaves(IResourceManager *, std::list<UrlAndHowSave> &out, Group group) const override
    {
        files(out, group.attr("extra").isValid());
    }
    void getItemDownloadUrlAndHowSaves(IResourceManager *, std::list<UrlAndHowSave> &out, Item item) const override
    {
        files(out, item.attr("extra").isValid());
    }
    void groupDownloaded(IResourceManager *, Group group, bool ok,
                         const std::list<DownloadResult> &results) const override
    {
        std::lock_guard lock(m_mutex);
        groups.push_back({group.groupId(), ok, results});
    }
    void itemDownloaded(IResourceManager *, Item item, bool ok, const std::list<DownloadResult> &results) const override
    {
        std::lock_guard lock(m_mutex);
        items.push_back({item.itemId(), ok, results});
    }
    void allDownload(IResourceManager *, bool ok) override
    {
        allOk = ok;
        ++allDownloads;
    }
    void downloadFailed(IResourceManager *) override { ++downloadFailures; }

    std::vector<Delivery> itemCalls(const QString &id) const
    {
        std::lock_guard lock(m_mutex);
        std::vector<Delivery> found;
        for (const Delivery &d : items) {
            if (d.id == id)
                found.push_back(d);
        }
        return found;
    }
    std::vector<Delivery> groupCalls(const QString &id) const
    {
        std::lock_guard lock(m_mutex);
        std::vector<Delivery> found;
        for (const Delivery &d : groups) {
            if (d.id == id)
                found.push_back(d);
        }
        return found;
    }

    QSet<QString> skip;
    QSet<QString> manualOnly;
    QSet<QString> unloaded;
    std::atomic<int> allDownloads{0};
    std::atomic<int> downloadFailures{0};
    std::atomic<bool> allOk{false};

private:
    static void files(std::list<UrlAndHowSave> &out, bool extra)
    {
        UrlAndHowSave d;
        d.names({QStringLiteral("url")}).fileName(FileName::FromUrl).timeout(8000);
        out.push_back(d);
        if (extra) {
            UrlAndHowSave second;
            second.names({QStringLiteral("extra")}).fileName(FileName::FromUrl).timeout(8000);
            out.push_back(second);
        }
    }

    QString m_id;
    mutable std::mutex m_mutex;
    mutable std::vector<Delivery> groups;
    mutable std::vector<Delivery> items;
};

class Flows : public NetFixture
{
protected:
    void SetUp() override
    {
        vex::assetstest::startLogCapture();
        vex::assetstest::clearLog();
        // Every test starts without the files and records of the ones before.
        QDir(getAppDataPath()).removeRecursively();
        NetFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        const QJsonObject deployment{{"hosts", QJsonObject{{"gateway", server.baseUrl()}}}};
        ASSERT_TRUE(vex_write_json(dir.filePath("deployment.json"), deployment));
        qputenv("VEXIL_DEPLOYMENT_FILE", dir.filePath("deployment.json").toUtf8());
        vex_deployment_reload();
        serveList({"flow"});
        server.routePrefix("GET", "/files/", [](const test::RecordedRequest &r) {
            return test::Reply::withStatus(200, "body of " + r.path).header("Content-Type", "application/octet-stream");
        });
    }

    void TearDown() override
    {
        cleanup();
        NetFixture::TearDown();
    }

    void serveList(const QStringList &ids)
    {
        QJsonArray list;
        for (const QString &id : ids)
            list.append(QJsonObject{{"categoryId", id},
                                    {"version", 1},
                                    {"categoryUniqueKey", id},
                                    {"resourceUrl", server.url("/res/" + id + ".json").toString()},
                                    {"fallbackUrl", ""}});
        server.route("GET", LIST_PATH, test::Reply::json(QJsonDocument(list).toJson()));
    }

    QJsonObject entry(const QString &idKey, const QString &id, bool extra = false) const
    {
        QJsonObject object{{idKey, id}, {"url", server.url("/files/" + id + ".bin").toString()}};
        if (extra)
            object.insert("extra", server.url("/files/" + id + "-extra.bin").toString());
        return object;
    }

    void serveCatalogue(const QJsonArray &groups, const QJsonArray &items, const QString &id = "flow")
    {
        const QJsonObject json{{"version", 1}, {"group", groups}, {"items", items}};
        server.route("GET", QByteArray("/res/") + id.toUtf8() + ".json",
                     test::Reply::json(QJsonDocument(json).toJson()));
    }

    void start(FlowCategory &category)
    {
        manager()->registerCategory(&category);
        startup();
    }

    static bool runEnded() { return keyState(QLatin1String(DOWNLOAD_ALL)) != State::Downloading; }

    QTemporaryDir dir;
};

TEST_F(Flows, DownloadAllCallsBackOnceTheDescriptionsAreHandled)
{
    serveCatalogue({QJsonObject{{"groupId", "g1"},
                                {"url", server.url("/files/g1.bin").toString()},
                                {"items", QJsonArray{entry("itemId", "a")}}}},
                   {entry("itemId", "b"), entry("itemId", "refused")});
    server.routePrefix("GET", "/files/", test::Reply::withStatus(200, "late").delayed(1500));
    FlowCategory category("flow");
    category.unloaded = {"refused"}; // not taken into the catalogue: neither fetched nor a failure
    start(category);

    struct Seen
    {
        State run = State::Initial;
        State flow = State::Initial;
        State item = State::Initial;
        std::size_t itemCalls = 0;
    };
    auto seen = std::make_shared<Seen>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    downloadAll([&category, seen, calls] {
        // On the manager thread: the keys read inline.
        seen->run = keyState(QLatin1String(DOWNLOAD_ALL));
        seen->flow = keyState("flow");
        seen->item = keyState("flow/b");
        seen->itemCalls = category.itemCalls("b").size();
        ++*calls;
    });
    ASSERT_TRUE(waitUntil([&] { return calls->load() == 1; }));
    EXPECT_EQ(seen->run, State::Downloading) << "the run goes on after the callback";
    EXPECT_EQ(seen->flow, State::Downloading);
    EXPECT_NE(seen->item, State::Ok);
    EXPECT_EQ(seen->itemCalls, 0u);

    ASSERT_TRUE(waitUntil(runEnded, 60000));
    EXPECT_EQ(keyState(QLatin1String(DOWNLOAD_ALL)), State::Ok);
    EXPECT_EQ(keyState("flow"), State::Ok);
    EXPECT_EQ(calls->load(), 1);
    EXPECT_EQ(category.allDownloads.load(), 1);
    EXPECT_EQ(requestCount("/files/refused.bin"), 0);
    // Log lines arrive through the logging thread.
    ASSERT_TRUE(waitUntil([] {
        return logIndex("download context categories finished ok") >= 0 && logIndex("download all finished ok") >= 0;
    }));
    ASSERT_TRUE(vex::assetstest::settleLog());
    const int jsonDone = logIndex("download all json download finished");
    const int allDone = logIndex("download all finished ok");
    ASSERT_GE(jsonDone, 0);
    EXPECT_GT(allDone, jsonDone);
    EXPECT_GT(logIndex("category [flow] downloaded ok"), jsonDone);
    EXPECT_GE(logIndex("download context flow finished ok"), 0);
    EXPECT_GE(logIndex("download context categories finished ok"), 0);
}

TEST_F(Flows, ACategoryBusyInTheRunFailsARequestAtOnce)
{
    serveCatalogue({}, {entry("itemId", "slow")});
    server.routePrefix("GET", "/files/", test::Reply::withStatus(200, "late").delayed(2000));
    FlowCategory category("flow");
    start(category);
    auto calls = std::make_shared<std::atomic<int>>(0);
    downloadAll([calls] { ++*calls; });
    ASSERT_TRUE(waitUntil([&] { return calls->load() == 1; }));
    ASSERT_EQ(keyState("flow"), State::Downloading);

    manager()->downloadCategory("flow");
    ASSERT_TRUE(waitUntil([] { return keyState("downloadCategory/flow") == State::Failed; }));
    EXPECT_EQ(keyState(QLatin1String(DOWNLOAD_ALL)), State::Downloading) << "the run is not disturbed";
    EXPECT_EQ(category.downloadFailures.load(), 0) << "a busy category is no failed one";

    ASSERT_TRUE(waitUntil(runEnded, 60000));
    EXPECT_EQ(keyState(QLatin1String(DOWNLOAD_ALL)), State::Ok);
    EXPECT_EQ(category.allDownloads.load(), 1);
    EXPECT_EQ(requestCount("/files/slow.bin"), 1);

    // Once the run has ended the same request runs again (and finds the file
    // intact).
    manager()->downloadCategory("flow");
    ASSERT_TRUE(waitUntil([] { return keyState("downloadCategory/flow") == State::Ok; }));
    EXPECT_EQ(category.allDownloads.load(), 2);
}

TEST_F(Flows, RequestsThatCannotRunLeaveOnlyTheirLogLine)
{
    serveCatalogue({}, {entry("itemId", "slow")});
    server.routePrefix("GET", "/files/", test::Reply::withStatus(200, "late").delayed(2000));
    FlowCategory category("flow");
    start(category);

    manager()->downloadCategory(QString());
    manager()->downloadCategory("ghost");
    ASSERT_TRUE(waitUntil([] { return logLines("ICategory [ghost] is't registered").size() == 1; }));
    const auto ghost = vex::assetstest::assetLogLines("ICategory [ghost] is't registered");
    ASSERT_EQ(ghost.size(), 1) << "written under the library's module";
    EXPECT_EQ(ghost.first().level, VEX_LOG_LEVEL_WARN);
    ASSERT_TRUE(vex::assetstest::settleLog());
    EXPECT_TRUE(logLines("ICategory [] is't registered").isEmpty());
    EXPECT_TRUE(logLines("download category ghost").isEmpty());
    EXPECT_EQ(keyState("downloadCategory/ghost"), State::Initial) << "no state was set";
    EXPECT_TRUE(logLines("download category ").isEmpty()) << "no task was started";

    // A second run while the first is going: its caller hears at once, the first caller
    // still hears once when the descriptions are handled.
    auto first = std::make_shared<std::atomic<int>>(0);
    auto second = std::make_shared<std::atomic<int>>(0);
    downloadAll([first] { ++*first; });
    ASSERT_TRUE(waitUntil([] { return logLines("downloading category [flow] item [slow]").size() >= 2; }));
    downloadAll([second] { ++*second; });
    ASSERT_TRUE(waitUntil([&] { return second->load() == 1; }));
    EXPECT_TRUE(waitUntil([] { return logLines("download all is in progress").size() == 1; }));
    ASSERT_TRUE(waitUntil(runEnded, 60000));
    EXPECT_EQ(first->load(), 1);
    EXPECT_EQ(second->load(), 1) << "the refused caller is not called again";
    EXPECT_EQ(keyState(QLatin1String(DOWNLOAD_ALL)), State::Ok);
    EXPECT_EQ(requestCount("/files/slow.bin"), 1);
}

TEST_F(Flows, ADescriptionThatCannotBeLoadedStartsNothing)
{
    serveList({"flow", "broken"});
    serveCatalogue({}, {entry("itemId", "a")});
    server.route("GET", "/res/broken.json", test::Reply::withStatus(500, "down"));
    FlowCategory category("flow");
    FlowCategory broken("broken");
    manager()->registerCategory(&broken);
    start(category);
    EXPECT_EQ(vex::assetstest::runDownloadAll(), 1);
    EXPECT_EQ(keyState("broken"), State::Failed);
    EXPECT_EQ(broken.allDownloads.load(), 0) << "no owner hook without a description";
    EXPECT_EQ(broken.downloadFailures.load(), 0) << "the run is nobody's request";
    EXPECT_EQ(keyState("flow"), State::Ok);
    EXPECT_EQ(keyState(QLatin1String(DOWNLOAD_ALL)), State::Failed);

    // Asked for by name, a category that cannot be loaded tells its owner: the description
    // fails again, or the list does not name the category at all.
    FlowCategory unlisted("unlisted");
    manager()->registerCategory(&unlisted);
    for (FlowCategory *asked : {&broken, &unlisted}) {
        const QString id = asked->categoryId(manager());
        const QString key = QLatin1String(DOWNLOAD_CATEGORY) + id;
        manager()->downloadCategory(id);
        ASSERT_TRUE(waitUntil([&] { return keyState(key) == State::Failed; })) << key.toStdString();
        ASSERT_TRUE(waitUntil([&] { return asked->downloadFailures.load() == 1; })) << key.toStdString();
        EXPECT_EQ(asked->allDownloads.load(), 0);
    }
    manager()->downloadCategory("flow");
    ASSERT_TRUE(waitUntil([] { return keyState("downloadCategory/flow") == State::Ok; }));
    EXPECT_EQ(category.downloadFailures.load(), 0);
    manager()->unregisterCategory(&unlisted);
}

TEST_F(Flows, TheFirstFailureReachesTheGroupHook)
{
    serveCatalogue({QJsonObject{{"groupId", "pair"},
                                {"url", server.url("/files/pair.bin").toString()},
                                {"extra", server.url("/files/gone.bin").toString()},
                                {"items", QJsonArray{entry("itemId", "a")}}}},
                   {});
    server.route("GET", "/files/gone.bin", test::Reply::withStatus(500, "down"));
    FlowCategory category("flow");
    start(category);
    EXPECT_EQ(vex::assetstest::runDownloadAll(), 1);

    const auto calls = category.groupCalls("pair");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].ok);
    ASSERT_EQ(calls[0].results.size(), 2u) << "the results of the group's whole file list";
    std::map<QString, State> byName;
    for (const DownloadResult &result : calls[0].results)
        byName[result.urlAndHowSave.names().join('/')] = result.state;
    EXPECT_EQ(byName["url"], State::Ok);
    EXPECT_EQ(byName["extra"], State::Failed);
    ASSERT_EQ(category.itemCalls("a").size(), 1u);
    EXPECT_TRUE(category.itemCalls("a")[0].ok);
    EXPECT_TRUE(category.itemCalls("a")[0].results.empty()) << "a success brings no results";

    EXPECT_EQ(keyState("flow/pair"), State::Failed);
    EXPECT_EQ(keyState("flow"), State::Failed);
    EXPECT_FALSE(category.allOk.load());
    EXPECT_EQ(keyState(QLatin1String(DOWNLOAD_ALL)), State::Failed);
    EXPECT_TRUE(waitUntil([] { return logLines("downloaded category [flow] group [pair] url ok").size() == 1; }));
    EXPECT_TRUE(waitUntil([] { return logLines("downloaded category [flow] group [pair] extra failed").size() == 1; }));

    QJsonArray stored;
    ASSERT_TRUE(vex_read_json(stored, getAppDataPath("flow/groupStates.json")));
    ASSERT_EQ(stored.size(), 1);
    const QJsonObject record = stored.at(0).toObject();
    EXPECT_EQ(record.value("id").toString(), QStringLiteral("pair"));
    EXPECT_EQ(record.value("state").toInt(), int(State::Failed));
    std::map<QString, int> fileStates;
    for (const QJsonValue &file : record.value("fileStates").toArray())
        fileStates[file.toObject().value("key").toString()] = file.toObject().value("state").toInt();
    EXPECT_EQ(fileStates["url"], int(State::Ok));
    EXPECT_EQ(fileStates["extra"], int(State::Failed));
}

TEST_F(Flows, GroupAndItemKeysFollowTheirSteps)
{
    QJsonObject noUrl{{"itemId", "nourl"}};
    serveCatalogue(
        {
            QJsonObject{{"groupId", "g1"},
                        {"url", server.url("/files/g1.bin").toString()},
                        {"items", QJsonArray{entry("itemId", "a")}}},
            QJsonObject{{"groupId", "gskip"}, {"items", QJsonArray{entry("itemId", "underskip")}}},
            entry("groupId", "gman"),
        },
        {entry("itemId", "b"), entry("itemId", "iskip"), entry("itemId", "iman"), noUrl});
    FlowCategory category("flow");
    category.skip = {"gskip", "iskip"};
    category.manualOnly = {"gman", "iman"};
    start(category);
    EXPECT_EQ(vex::assetstest::runDownloadAll(), 1);

    const struct
    {
        const char *key;
        State state;
    } afterRun[] = {
        {"flow/g1", State::Ok},         {"flow/a", State::Ok},          {"flow/b", State::Ok},
        {"flow/gskip", State::Initial}, {"flow/iskip", State::Initial}, {"flow/underskip", State::Initial},
        {"flow/gman", State::Failed},   {"flow/iman", State::Failed},   {"flow/nourl", State::Ok},
        {"flow", State::Failed},        {"downloadAll", State::Failed},
    };
    for (const auto &row : afterRun)
        EXPECT_EQ(keyState(row.key), row.state) << row.key;
    EXPECT_EQ(requestCount("/files/underskip.bin"), 0) << "a skipped group's items are not visited";
    EXPECT_EQ(requestCount("/files/gman.bin"), 0);
    EXPECT_TRUE(waitUntil([] { return logLines("category [flow] item [nourl] file [url] url invalid").size() == 1; }));
    EXPECT_TRUE(category.groupCalls("gman").empty());

    // Asked for by name, the manual ones download.
    manager()->downloadCategoryGroup("flow", "gman");
    manager()->downloadCategoryItem("flow", "iman");
    manager()->downloadCategoryGroup("flow", "nope");
    ASSERT_TRUE(waitUntil([] {
        return keyState("downloadCategoryGroup/flow/gman") == State::Ok &&
               keyState("downloadCategoryItem/flow/iman") == State::Ok &&
               keyState("downloadCategoryGroup/flow/nope") == State::Failed;
    }));
    EXPECT_EQ(keyState("flow/gman"), State::Ok);
    EXPECT_EQ(keyState("flow/iman"), State::Ok);
    EXPECT_EQ(requestCount("/files/gman.bin"), 1);
}

TEST_F(Flows, ASecondRequesterOfARunningItemGetsItsOwnCall)
{
    serveCatalogue({}, {entry("itemId", "slow")});
    server.route("GET", "/files/slow.bin",
                 test::Reply::withStatus(200, "slow body").header("Content-Type", "audio/mpeg").delayed(6000));
    FlowCategory category("flow");
    start(category);
    auto calls = std::make_shared<std::atomic<int>>(0);
    downloadAll([calls] { ++*calls; });
    ASSERT_TRUE(waitUntil([] { return logLines("downloading category [flow] item [slow]").size() >= 2; }));

    manager()->downloadCategoryItem("flow", "slow");
    ASSERT_TRUE(waitUntil([] { return keyState("downloadCategoryItem/flow/slow") == State::Ok; }));
    ASSERT_TRUE(waitUntil(runEnded, 60000));
    EXPECT_TRUE(waitUntil([] { return logLines("download category [flow] item [slow] is in progress").size() == 1; }));
    EXPECT_EQ(requestCount("/files/slow.bin"), 1) << "joined, not fetched twice";
    const auto delivered = category.itemCalls("slow");
    ASSERT_EQ(delivered.size(), 2u) << "one call per requester";
    EXPECT_TRUE(delivered[0].ok);
    EXPECT_TRUE(delivered[1].ok);
    EXPECT_EQ(keyState("flow/slow"), State::Ok);
    EXPECT_EQ(keyState(QLatin1String(DOWNLOAD_ALL)), State::Ok);
}

TEST_F(Flows, ASecondRequestOfARunningGroupOrItemIsToldAsInformation)
{
    serveCatalogue({QJsonObject{{"groupId", "g1"}, {"url", server.url("/files/g1.bin").toString()}}},
                   {entry("itemId", "b")});
    server.routePrefix("GET", "/files/", test::Reply::withStatus(200, "late").delayed(1500));
    FlowCategory category("flow");

    struct Case
    {
        std::function<void()> request;
        QString key;
        QByteArray line;
    };
    const Case cases[] = {
        {[] { manager()->downloadCategoryGroup("flow", "g1"); }, "downloadCategoryGroup/flow/g1",
         "download category flow group g1 is in progress"},
        {[] { manager()->downloadCategoryItem("flow", "b"); }, "downloadCategoryItem/flow/b",
         "download category flow item b is in progress"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.line.constData());
        start(category);
        // Both requests are queued before the first has its catalogue back.
        row.request();
        row.request();
        ASSERT_TRUE(waitUntil([&] { return !vex::assetstest::assetLogLines(row.line).isEmpty(); }));
        ASSERT_TRUE(vex::assetstest::settleLog());
        const auto lines = vex::assetstest::assetLogLines(row.line);
        ASSERT_EQ(lines.size(), 1) << "the first request goes on alone";
        EXPECT_EQ(lines.first().level, VEX_LOG_LEVEL_INFO);
        EXPECT_TRUE(waitUntil([&] { return keyState(row.key) != State::Downloading; }, 30000));
        cleanup();
        QDir(getAppDataPath()).removeRecursively();
    }
}

// The contexts alone, without a manager thread.
TEST(DownloadingContexts, CompleteOnceWithTheFirstFailureThatBroughtResults)
{
    const auto result = [](const char *name, State state) {
        UrlAndHowSave d;
        d.names({QString::fromLatin1(name)});
        return std::list<DownloadResult>{DownloadResult(d, state)};
    };
    const std::list<DownloadResult> a = result("A", State::Failed);
    const std::list<DownloadResult> b = result("B", State::Failed);
    struct Case
    {
        const char *name;
        bool g1Ok;
        std::list<DownloadResult> g1Results;
        bool i1Ok;
        std::list<DownloadResult> i1Results;
        bool expectOk;
        const char *expectFirst; // name of the kept result, empty for none
    };
    const Case cases[] = {
        {"all ok", true, {}, true, {}, true, ""},
        {"first failure with records wins", false, a, false, b, false, "A"},
        {"a failure without records keeps none", false, {}, false, b, false, "B"},
        {"records of a success are not kept", true, a, false, {}, false, ""},
    };
    for (const Case &c : cases) {
        int completions = 0;
        bool gotOk = true;
        std::list<DownloadResult> got;
        const auto context = ResourceManager::DownloadingContext::create(
            "cat", {}, {"g1", "g2"}, {"i1"}, [&](bool ok, const std::list<DownloadResult> &results) {
                ++completions;
                gotOk = ok;
                got = results;
            });
        ResourceManager::DownloadingContext::removeGroupAll("g1", c.g1Ok, c.g1Results);
        ResourceManager::DownloadingContext::removeGroupAll("g1", false, b); // a second announcement changes nothing
        ResourceManager::DownloadingContext::removeItemAll("i1", c.i1Ok, c.i1Results);
        EXPECT_EQ(completions, 0) << c.name;
        context->remove(context->groups, "g2", true, {});
        ResourceManager::DownloadingContext::removeItemAll("i1", false, b);
        EXPECT_EQ(completions, 1) << c.name;
        EXPECT_EQ(gotOk, c.expectOk) << c.name;
        const QString first = got.empty() ? QString() : got.front().urlAndHowSave.names().join('/');
        EXPECT_EQ(first, QString::fromLatin1(c.expectFirst)) << c.name;
    }

    // Two contexts waiting for one item both lose it in one pass; one created in
    // a callback is not visited.
    int done = 0;
    std::shared_ptr<ResourceManager::DownloadingContext> late;
    ResourceManager::DownloadingContext::create("x", {}, {}, {"shared"}, [&](bool, const auto &) {
        ++done;
        late = ResourceManager::DownloadingContext::create("late", {}, {}, {"shared"}, {});
    });
    ResourceManager::DownloadingContext::create("y", {}, {}, {"shared"}, [&](bool, const auto &) { ++done; });
    ResourceManager::DownloadingContext::removeItemAll("shared", true, {});
    EXPECT_EQ(done, 2);
    ASSERT_TRUE(late);
    EXPECT_FALSE(late->finished);
    EXPECT_EQ(late->items, QList<QString>{"shared"});

    // The download-all tracker fires once.
    int fired = 0;
    ResourceManager::DownloadAllContext tracker({"a", "b"}, [&] { ++fired; });
    tracker.remove("a");
    tracker.remove("b");
    tracker.remove("b");
    tracker.remove("c");
    EXPECT_EQ(fired, 1);
    ResourceManager::DownloadingContext::forgetAll();
}

} // namespace
