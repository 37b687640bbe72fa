// The manager against the loopback stand-in: the signed category list, each
// category's description with its fall-backs, the queries in their three forms.

#include "assets-test-support.h"

#include <rsm-resource-manager.h>
#include <vex-app-info.h>
#include <vex-deployment.h>
#include <vex-json.h>
#include <vex-rsm-paths.h>
#include <vex-sealed-json.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>

using namespace vex::rsm;
using vex::assetstest::NetFixture;
using vex::assetstest::runDownloadAll;
using vex::assetstest::waitUntil;
namespace test = vex::test;

namespace {

const char *const LIST_PATH = "/vexil_pc/vexil-sync-api/resource/v3/latest/categories";
const QString KEY = QString(64, 'k');

class TestCategory : public ICategory
{
public:
    explicit TestCategory(const QString &id) : m_id(id) {}
    QString categoryId(IResourceManager *) const override { return m_id; }
    QString getItemUniqueId(IResourceManager *, Item item) const override { return "u-" + item.itemId(); }
    void allDownload(IResourceManager *, bool ok) override
    {
        lastOk = ok;
        ++allDownloads;
    }
    std::atomic<int> allDownloads{0};
    std::atomic<bool> lastOk{false};

private:
    QString m_id;
};

QByteArray catalogue(int version, const QString &extraItem = QString())
{
    QJsonArray items{QJsonObject{{"itemId", "rain"}, {"version", 1}}, QJsonObject{{"itemId", "snow"}}};
    if (!extraItem.isEmpty())
        items.append(QJsonObject{{"itemId", extraItem}});
    const QJsonObject json{
        {"version", version},
        {"group", QJsonArray{QJsonObject{
                      {"groupId", "calm"}, {"title", "Calm"}, {"items", QJsonArray{QJsonObject{{"itemId", "rain"}}}}}}},
        {"items", items},
    };
    return QJsonDocument(json).toJson();
}

class Manager : public NetFixture
{
protected:
    void SetUp() override
    {
        NetFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The resource host too: a case whose list request fails reads the bundled list, whose
        // addresses go to that host.
        const QJsonObject deployment{
            {"hosts", QJsonObject{{"gateway", server.baseUrl()}, {"resource", server.baseUrl()}}},
            {"keys", QJsonObject{{"gatewayHmacKey", KEY}}}};
        ASSERT_TRUE(vex_write_json(dir.filePath("deployment.json"), deployment));
        qputenv("VEXIL_DEPLOYMENT_FILE", dir.filePath("deployment.json").toUtf8());
        vex_deployment_reload();
        server.requireSignature(KEY, 401, "/vexil_pc/");
    }

    void TearDown() override
    {
        cleanup();
        NetFixture::TearDown();
    }

    void serveList(const QList<QPair<QString, QString>> &entries)
    {
        QJsonArray list;
        for (const auto &entry : entries)
            list.append(QJsonObject{{"categoryId", entry.first},
                                    {"version", 1},
                                    {"categoryUniqueKey", "k"},
                                    {"resourceUrl", entry.second},
                                    {"fallbackUrl", ""}});
        server.route("GET", LIST_PATH, test::Reply::json(QJsonDocument(list).toJson()));
    }

    QTemporaryDir dir;
};

TEST_F(Manager, DownloadAllFetchesTheSignedListAndEachDescriptionOnce)
{
    serveList({{"music", server.url("/res/music.json").toString()}, {"unregistered", "http://127.0.0.1:1/x.json"}});
    server.route("GET", "/res/music.json", test::Reply::json(catalogue(7)));
    TestCategory music("music");
    getResourceManager()->registerCategory(&music);
    EXPECT_EQ(getResourceManager()->getJsonState("music"), State::Failed) << "no worker yet";
    startup();

    EXPECT_EQ(runDownloadAll(), 1);
    EXPECT_EQ(requestCount(LIST_PATH), 1);
    EXPECT_EQ(requestCount("/res/music.json"), 1);
    EXPECT_EQ(requestCount("/x.json"), 0);
    for (const auto &request : server.requests()) {
        if (request.path == LIST_PATH) {
            EXPECT_EQ(request.signature, test::RecordedRequest::Signature::Valid);
        }
    }
    QJsonArray stored;
    EXPECT_TRUE(vex_decrypt_json(stored, getAppDataPath("category.json"))) << "the list is kept sealed";
    EXPECT_EQ(stored.size(), 2);
    QJsonObject storedCatalogue;
    EXPECT_TRUE(vex_decrypt_json(storedCatalogue, getAppDataPath("music/music.json")));

    EXPECT_EQ(getResourceManager()->getJsonState("music"), State::Ok);
    EXPECT_EQ(getResourceManager()->getJsonState("unregistered"), State::Downloading) << "listed, not loaded";
    EXPECT_EQ(getResourceManager()->getCategoryState("music"), State::Ok);
    EXPECT_EQ(music.allDownloads.load(), 1);
    EXPECT_TRUE(getResourceManager()->checkCategory("music").second);
    EXPECT_FALSE(getResourceManager()->checkCategory("unregistered").second) << "not loaded";

    // A rerun asks for nothing.
    EXPECT_EQ(runDownloadAll(), 1);
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(Manager, QueriesInTheirThreeForms)
{
    serveList({{"music", server.url("/res/music.json").toString()}});
    server.route("GET", "/res/music.json", test::Reply::json(catalogue(7, "../escape")));
    TestCategory music("music");
    getResourceManager()->registerCategory(&music);
    startup();
    ASSERT_EQ(runDownloadAll(), 1);
    IResourceManager *manager = getResourceManager();

    // Synchronous.
    const Category category = manager->getCategory("music");
    ASSERT_TRUE(category);
    EXPECT_EQ(category.version(), 7);
    EXPECT_EQ(manager->getGroups("music").size(), 1);
    const QList<Item> items = manager->getItems("music");
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0).itemId(), QStringLiteral("rain"));
    EXPECT_EQ(items.at(0).groups().size(), 1);
    EXPECT_EQ(manager->getItem("music", UniqueId{"u-snow"}).itemId(), QStringLiteral("snow"));
    EXPECT_EQ(music.getItem("rain"), manager->getItem("music", "rain"));
    EXPECT_EQ(getItemPath("music", UniqueId{"u-rain"}, "a.mp3"), getAppDataPath("music/rain") + "/a.mp3");
    EXPECT_TRUE(getItemPath("music", UniqueId{"u-none"}, "a.mp3").isEmpty());
    EXPECT_TRUE(manager->getItem("music", "../escape").dir().isEmpty()) << "an id that is no plain name gets no folder";

    struct PairCase
    {
        QString group;
        QString item;
        bool groupFound;
        bool itemFound;
    };
    const PairCase pairs[] = {
        {"calm", "rain", true, true},
        {"calm", "snow", true, false}, // in the category, not in the group
        {"none", "rain", false, false},
    };
    for (const PairCase &c : pairs) {
        const auto [group, item] = manager->getGroupItem("music", c.group, c.item);
        EXPECT_EQ(bool(group), c.groupFound) << c.group.toStdString() << "/" << c.item.toStdString();
        EXPECT_EQ(bool(item), c.itemFound) << c.group.toStdString() << "/" << c.item.toStdString();
    }
    EXPECT_FALSE(manager->getCategory("Music")) << "ids are case-sensitive";

    // Callback: on the manager thread, also for an empty answer.
    std::atomic<int> answers{0};
    std::atomic<bool> onOtherThread{false};
    QThread *mainThread = QThread::currentThread();
    manager->getItems("music", [&](const QList<Item> &list) {
        onOtherThread = QThread::currentThread() != mainThread;
        EXPECT_EQ(list.size(), 3);
        ++answers;
    });
    manager->getGroup("nothing", "calm", [&](Group group) {
        EXPECT_FALSE(group);
        ++answers;
    });
    ASSERT_TRUE(waitUntil([&] { return answers.load() == 2; }));
    EXPECT_TRUE(onOtherThread.load());

    // Receiver: on the receiver's thread, only while it lives.
    QObject receiver;
    bool delivered = false;
    manager->getGroup("music", "calm", Receiver(&receiver), [&](Group group) {
        EXPECT_EQ(QThread::currentThread(), mainThread);
        EXPECT_EQ(group.groupId(), QStringLiteral("calm"));
        delivered = true;
    });
    ASSERT_TRUE(waitUntil([&] { return delivered; }));

    auto gone = std::make_unique<QObject>();
    bool late = false;
    manager->getCategory("music", Receiver(gone.get()), [&](Category) { late = true; });
    manager->getItems("music", [](const QList<Item> &) {}); // behind the query on the manager thread
    gone.reset();
    waitUntil([] { return false; }, 300);
    EXPECT_FALSE(late);

    // The category's own conveniences in their callback and receiver forms.
    std::atomic<int> own{0};
    music.getItems([&](const QList<Item> &list) {
        EXPECT_EQ(list.size(), 3);
        ++own;
    });
    music.getGroupItem("calm", "rain", [&](Group group, Item item) {
        EXPECT_EQ(group.groupId(), QStringLiteral("calm"));
        EXPECT_EQ(item.itemId(), QStringLiteral("rain"));
        ++own;
    });
    music.getItem(UniqueId{"u-snow"}, Receiver(&receiver), [&](Item item) {
        EXPECT_EQ(QThread::currentThread(), mainThread);
        EXPECT_EQ(item.itemId(), QStringLiteral("snow"));
        ++own;
    });
    music.getUsedItems("recent", [&](const QList<Item> &list) {
        EXPECT_TRUE(list.isEmpty());
        ++own;
    });
    ASSERT_TRUE(waitUntil([&] { return own.load() == 4; }));

    // After cleanup: empty answers at once, no callbacks.
    cleanup();
    EXPECT_FALSE(manager->getCategory("music"));
    EXPECT_EQ(manager->getCategoryState("music"), State::Failed);
    bool afterCleanup = false;
    manager->getItems("music", [&](const QList<Item> &) { afterCleanup = true; });
    EXPECT_FALSE(afterCleanup);
}

// What the category check answers along the catalogue's life: a listed category whose
// description is not loaded has nothing downloaded that could be wrong.
TEST_F(Manager, TheCategoryCheckFollowsWhatIsLoaded)
{
    serveList(
        {{"weather", server.url("/res/weather.json").toString()}, {"bare", server.url("/res/bare.json").toString()}});
    server.route("GET", "/res/weather.json", test::Reply::withStatus(500, "down"));
    server.route("GET", "/res/bare.json", test::Reply::json(R"({"version": 1, "group": [], "items": []})"));
    TestCategory weather("weather"), bare("bare"), unlisted("unlisted");
    for (TestCategory *category : {&weather, &bare, &unlisted})
        getResourceManager()->registerCategory(category);
    startup();
    ASSERT_EQ(runDownloadAll(), 1);
    IResourceManager *manager = getResourceManager();

    struct Case
    {
        const char *id;
        bool categoryLoaded;
        bool categoryOk;
    };
    const Case cases[] = {
        {"weather", false, true}, // listed, description failed and no bundled default
        {"bare", true, true},     // loaded, no groups and no items
        {"unlisted", false, false},
        {"Weather", false, false}, // ids are case-sensitive
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const auto [category, ok] = manager->checkCategory(c.id);
        EXPECT_EQ(bool(category), c.categoryLoaded);
        EXPECT_EQ(ok, c.categoryOk);
        std::atomic<int> answer{-1};
        manager->checkCategory(c.id, [&answer](Category, bool passed) { answer = passed ? 1 : 0; });
        ASSERT_TRUE(waitUntil([&] { return answer.load() >= 0; }));
        EXPECT_EQ(answer.load(), c.categoryOk ? 1 : 0) << "the callback form answers the same";
        EXPECT_FALSE(manager->checkGroup(c.id, "calm").second);
        EXPECT_FALSE(manager->checkItem(c.id, "rain").second);
    }
}

TEST_F(Manager, DescriptionFallsBackToTheBundledDefault)
{
    // The bundled music.json has version 5 and three items.
    struct Case
    {
        test::Reply reply;
        int expectedVersion;
    };
    const Case cases[] = {
        {test::Reply::withStatus(500, "down"), 5},
        {test::Reply::json(catalogue(3)), 5}, // older than the default
        {test::Reply::json(catalogue(9)), 9},
    };
    for (const Case &c : cases) {
        serveList({{"music", server.url("/res/music.json").toString()}});
        server.route("GET", "/res/music.json", c.reply);
        TestCategory music("music");
        getResourceManager()->registerCategory(&music);
        startup();
        ASSERT_EQ(runDownloadAll(), 1);
        const Category category = getResourceManager()->getCategory("music");
        ASSERT_TRUE(category) << c.expectedVersion;
        EXPECT_EQ(category.version(), c.expectedVersion);
        EXPECT_TRUE(music.lastOk.load());
        cleanup();
        QFile::remove(getAppDataPath("music/music.json"));
    }
}

// Mended: the bundled list and descriptions named the production resource host whatever the
// deployment said, so a start whose list request failed asked that host for every description
// and item (a name lookup off loopback in every test of the whole program).
TEST_F(Manager, TheBundledListAndDescriptionsNameTheHostsInUse)
{
    const QJsonObject deployment{{"hosts", QJsonObject{{"gateway", server.baseUrl()}, {"resource", server.baseUrl()}}},
                                 {"keys", QJsonObject{{"gatewayHmacKey", KEY}}}};
    ASSERT_TRUE(vex_write_json(dir.filePath("deployment.json"), deployment));
    vex_deployment_reload();
    server.route("GET", LIST_PATH, test::Reply::withStatus(500, "down"));
    // The bundled list's music entry, on the stand-in: first a description of its own, then none.
    const QByteArray described = "/music/100003/music.json";
    for (const bool served : {true, false}) {
        server.route("GET", described, served ? test::Reply::json(catalogue(9)) : test::Reply::withStatus(404, ""));
        TestCategory music("music");
        getResourceManager()->registerCategory(&music);
        startup();
        ASSERT_EQ(runDownloadAll(), 1);
        EXPECT_GE(requestCount(described), 1) << "the bundled list's address, on the resource host in use";
        const Category category = getResourceManager()->getCategory("music");
        ASSERT_TRUE(category);
        if (served) {
            EXPECT_EQ(category.version(), 9);
        } else {
            // The bundled description's addresses, flat and nested, on the stand-in too.
            EXPECT_EQ(category.version(), 5);
            const Item item = category.getItem("music_calm_01");
            ASSERT_TRUE(item);
            EXPECT_EQ(item.attr("thumbnailUrl").toString(), server.baseUrl() + "/music/100003/music_calm_01.png");
            EXPECT_EQ(item.attr(QStringList{"properties", "duration15SecondsMusicInfo", "url"}).toString(),
                      server.baseUrl() + "/music/100003/music_calm_01_15.mp3");
            EXPECT_TRUE(category.getGroup("Calm").attr("thumbnailUrl").toString().startsWith(server.baseUrl()));
        }
        cleanup();
        QFile::remove(getAppDataPath("music/music.json"));
        QFile::remove(getAppDataPath("category.json"));
    }
}

// A description is attached once per process, also from the built-in default after its
// download failed: asking for the category again runs its groups and items, not the fetch.
TEST_F(Manager, AskingForACategoryAgainUsesTheAttachedDescription)
{
    serveList({{"music", server.url("/res/music.json").toString()}});
    server.route("GET", "/res/music.json", test::Reply::withStatus(500, "down"));
    TestCategory music("music");
    getResourceManager()->registerCategory(&music);
    startup();
    ASSERT_EQ(runDownloadAll(), 1);
    ASSERT_EQ(getResourceManager()->getCategory("music").version(), 5) << "the bundled default";
    ASSERT_EQ(requestCount("/res/music.json"), 1);

    vex::assetstest::startLogCapture();
    vex::assetstest::clearLog();
    server.route("GET", "/res/music.json", test::Reply::json(catalogue(9)));
    getResourceManager()->downloadCategory("music");
    ASSERT_TRUE(waitUntil([&] { return music.allDownloads.load() == 2; }, 10000));
    EXPECT_EQ(requestCount("/res/music.json"), 1);
    EXPECT_EQ(getResourceManager()->getCategory("music").version(), 5);
    ASSERT_TRUE(vex::assetstest::settleLog());
    EXPECT_EQ(vex::assetstest::logLines("music.json is loaded").size(), 1);
    EXPECT_TRUE(waitUntil(
        [] { return ResourceManager::instance()->getKeyState("downloadCategory/music") != State::Downloading; }));
}

// The list and the description are kept sealed, and a sealed file is never taken as a valid
// download: with the server stopped the built-in list serves, not the one fetched before.
TEST_F(Manager, WithTheServerStoppedTheBuiltInListServes)
{
    serveList({{"music", server.url("/res/music.json").toString()}});
    server.route("GET", "/res/music.json", test::Reply::json(catalogue(8)));
    TestCategory music("music");
    getResourceManager()->registerCategory(&music);
    startup();
    ASSERT_EQ(runDownloadAll(), 1);
    cleanup();

    server.stop();
    getResourceManager()->registerCategory(&music);
    startup();
    EXPECT_EQ(runDownloadAll(), 1);
    const Category category = getResourceManager()->getCategory("music");
    ASSERT_TRUE(category);
    EXPECT_EQ(category.version(), 5) << "the bundled default";
    EXPECT_EQ(getResourceManager()->getCategoryState("music"), State::Ok) << "the default loads";
    EXPECT_TRUE(category.getItem("music_calm_01").attr("thumbnailUrl").toString().startsWith(server.baseUrl()))
        << "the bundled addresses on the stand-in, not on a host off this machine";
}

// A list served without the JSON content type cannot be sealed: it stays on disk as it came,
// reading it back sealed fails, and no stored or built-in list stands in for it.
TEST_F(Manager, AMislabelledListLoadsNoListAndTheNextRunAsksAgain)
{
    vex::assetstest::startLogCapture();
    vex::assetstest::clearLog();
    const QByteArray body = R"([{"categoryId":"music","resourceUrl":""}])";
    server.route("GET", LIST_PATH, test::Reply::text(body));
    TestCategory music("music");
    getResourceManager()->registerCategory(&music);
    startup();
    EXPECT_EQ(runDownloadAll(), 1);
    EXPECT_EQ(ResourceManager::instance()->getKeyState("downloadAll"), State::Failed);
    EXPECT_EQ(ResourceManager::instance()->getKeyState("category.json"), State::Ok) << "the download itself succeeded";
    EXPECT_EQ(getResourceManager()->getJsonState("music"), State::Failed) << "not even listed";
    EXPECT_EQ(getResourceManager()->getJsonState("library"), State::Failed) << "no built-in list either";
    EXPECT_EQ(music.allDownloads.load(), 0);
    QFile stored(getAppDataPath("category.json"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), body) << "left unsealed";
    ASSERT_TRUE(vex::assetstest::settleLog());
    EXPECT_EQ(vex::assetstest::logLines("Encrypt JSON failed, invalid content type: text/plain").size(), 1);
    EXPECT_EQ(vex::assetstest::logLines("load category.json failed").size(), 1);

    EXPECT_EQ(runDownloadAll(), 1);
    EXPECT_EQ(requestCount(LIST_PATH), 2) << "an empty list is fetched again";
    stored.close();
    cleanup();
    QFile::remove(getAppDataPath("category.json"));
}

// A list entry without a usable address has no description to load: neither a stored copy nor
// the built-in default stands in. An address refused as not on the web ends as a failed fetch,
// where the default serves.
TEST_F(Manager, AListEntryWithoutAnAddressLoadsNoDescription)
{
    vex::assetstest::startLogCapture();
    struct Case
    {
        QString resourceUrl;
        int version; // 0: nothing attached
    };
    const Case cases[] = {
        {QString(), 0},
        {QStringLiteral("http://[::1"), 0}, // not a valid address
        {QStringLiteral("ftp://127.0.0.1/music.json"), 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.resourceUrl.toStdString());
        vex::assetstest::clearLog();
        QFile::remove(getAppDataPath("music/music.json"));
        serveList({{"music", c.resourceUrl}});
        TestCategory music("music");
        getResourceManager()->registerCategory(&music);
        startup();
        EXPECT_EQ(runDownloadAll(), 1);
        const Category category = getResourceManager()->getCategory("music");
        EXPECT_EQ(category ? category.version() : 0, c.version);
        ASSERT_TRUE(vex::assetstest::settleLog());
        EXPECT_EQ(vex::assetstest::logLines("categoryId json music.json not found").size(), c.version ? 0 : 1);
        EXPECT_EQ(getResourceManager()->getCategoryState("music"), c.version ? State::Ok : State::Failed);
        cleanup();
        QFile::remove(getAppDataPath("category.json"));
    }
}

TEST_F(Manager, IdsThatAreNoPlainNamesAreRefused)
{
    serveList({{"..", server.url("/res/up.json").toString()}, {"a.b", "file:///etc/passwd"}});
    server.route("GET", "/res/up.json", test::Reply::json(catalogue(1)));
    TestCategory up("..");
    TestCategory local("a.b");
    getResourceManager()->registerCategory(&up);
    getResourceManager()->registerCategory(&local);
    startup();
    EXPECT_EQ(runDownloadAll(), 1);
    EXPECT_EQ(requestCount("/res/up.json"), 0);
    EXPECT_FALSE(getResourceManager()->getCategory(".."));
    EXPECT_EQ(getResourceManager()->getCategoryState(".."), State::Failed);
    EXPECT_FALSE(getResourceManager()->getCategory("a.b")) << "no default and no web address";
}

TEST_F(Manager, ExtraEntriesFromTheSettingsJoinTheList)
{
    serveList({{"music", server.url("/res/music.json").toString()}});
    server.route("GET", "/res/extra.json", test::Reply::json(catalogue(2)));
    const QJsonArray extra{
        QJsonObject{{"categoryId", "extra"},
                    {"version", 1},
                    {"categoryUniqueKey", "x"},
                    {"resourceUrl", server.url("/res/extra.json").toString()},
                    {"fallbackUrl", ""}},
        QJsonObject{{"categoryId", "partial"}, {"resourceUrl", server.url("/res/extra.json").toString()}},
    };
    vex_vexil_set_qsetting_value("ExtraCategorieItems", QString::fromUtf8(QJsonDocument(extra).toJson()));
    TestCategory category("extra");
    TestCategory partial("partial");
    getResourceManager()->registerCategory(&category);
    getResourceManager()->registerCategory(&partial);
    startup();
    EXPECT_EQ(runDownloadAll(), 1);
    EXPECT_TRUE(getResourceManager()->getCategory("extra"));
    EXPECT_EQ(getResourceManager()->getJsonState("partial"), State::Failed) << "an entry without every key is left out";
    EXPECT_EQ(requestCount("/res/extra.json"), 1);
}

TEST(StateRecords, StoredRecordsReadBackAsTheyWereLeft)
{
    using Record = ResourceManager::CategoryItem::_CigiState;
    struct Case
    {
        const char *what;
        QJsonValue stored;
        State state;
    };
    const Case cases[] = {
        {"a download cut short counts as failed", QJsonObject{{"state", 1}, {"id", "g"}}, State::Failed},
        {"a finished download stays ok", QJsonObject{{"state", 2}, {"id", "g"}}, State::Ok},
        {"a failed download stays failed", QJsonObject{{"state", 3}, {"id", "g"}}, State::Failed},
        {"no state is nothing recorded", QJsonObject{{"id", "g"}}, State::Initial},
        {"an element that is no object is an empty record", QJsonValue(7), State::Initial},
    };
    for (const Case &c : cases) {
        const Record record(c.stored.toObject());
        EXPECT_EQ(record.state, c.state) << c.what;
        EXPECT_EQ(record.id, c.stored.isObject() ? QString("g") : QString()) << c.what;
    }

    // Two file records under one key: the later one is kept, and the record writes back what it read.
    const QJsonObject stored{
        {"state", 2},
        {"id", "rain"},
        {"attrs", QJsonObject{{"version", "3"}}},
        {"fileStates", QJsonArray{QJsonObject{{"state", 2}, {"key", "a/b"}, {"url", "http://127.0.0.1/old"}},
                                  QJsonObject{{"state", 2},
                                              {"key", "a/b"},
                                              {"url", "http://127.0.0.1/new"},
                                              {"filePath", "/tmp/x"},
                                              {"fileSize", 12},
                                              {"birthTime", 100},
                                              {"lastModified", 200},
                                              {"expired", 60},
                                              {"lastUsed", 300}}}}};
    const Record record(stored);
    ASSERT_EQ(record.fileStates.size(), 1);
    EXPECT_EQ(record.fileStates.value("a/b")->url, "http://127.0.0.1/new");
    const QJsonObject saved = record.save();
    EXPECT_EQ(saved.value("attrs").toObject(), stored.value("attrs").toObject());
    EXPECT_EQ(saved.value("fileStates").toArray(), QJsonArray{stored.value("fileStates").toArray().at(1)});
    const Record again(saved);
    EXPECT_EQ(again.save(), saved);

    // Reading into a used file record leaves nothing of what it held: missing numbers take their defaults.
    Downloader::_FileState file("k", "http://127.0.0.1/k");
    file.fileSize = 5;
    file.lastUsed = 7;
    file.filePath = "/tmp/k";
    file.load(QJsonObject{{"state", 1}, {"key", "k"}});
    EXPECT_EQ(file.state, State::Failed);
    EXPECT_EQ(file.savedState, State::Failed);
    EXPECT_TRUE(file.url.isEmpty());
    EXPECT_TRUE(file.filePath.isEmpty());
    EXPECT_EQ(file.fileSize, 0);
    EXPECT_EQ(file.lastUsed, -1);
    EXPECT_EQ(file.expired, -1);
}

TEST(ManagerCore, ModuleNamesAndRegistration)
{
    IResourceManager *manager = getResourceManager();
    const char *first = manager->moduleName("music");
    EXPECT_STREQ(first, "libasset-music");
    EXPECT_EQ(manager->moduleName("music"), first);
    TestCategory a("same");
    TestCategory b("same");
    EXPECT_EQ(a.moduleName(), manager->moduleName("same"));
    manager->registerCategory(&a);
    manager->registerCategory(&b);
    manager->unregisterCategory(&a); // removes whatever is registered under the id
    startup();
    auto calls = std::make_shared<std::atomic<int>>(0);
    downloadAll([calls] { ++*calls; }); // nothing registered: no list, one callback
    ASSERT_TRUE(waitUntil([&] { return calls->load() == 1; }));
    cleanup();
}

} // namespace
