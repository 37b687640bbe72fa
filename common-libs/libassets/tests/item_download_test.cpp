// Group and item files: downloaded once, recorded in the category's state
// files, fetched again only when missing, and kept when a new copy fails.

#include "assets-test-support.h"

#include <rsm-resource-manager.h>
#include <vex-deployment.h>
#include <vex-json.h>
#include <vex-rsm-manager.h>
#include <vex-rsm-paths.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>

using namespace vex::rsm;
using vex::assetstest::NetFixture;
using vex::assetstest::waitUntil;
namespace test = vex::test;

namespace {

// SetUp serves a list with one entry on this route, and the resourceUrl of that entry leads on to
// the catalogue that serveCatalogue() provides. The path has to match the one requested by the
// code under test.
const char *const LIST_PATH = "/vexil_pc/vexil-sync-api/resource/v3/latest/categories";

// Each item has one file named by its "url" attribute.
class FileCategory : public ICategory
{
public:
    // The id has to equal the categoryId in the served list. It is also the folder name in the
    // paths the tests build, such as sounds/itemStates.json.
    QString categoryId(IResourceManager *) const override { return QStringLiteral("sounds"); }
    QString defaultJsonPath(IResourceManager *) const override { return QString(); }
    // The long long is left as the caller set it. Groups and items answer from the same flag, so a
    // test switches both customGroups.json and customItems.json with one assignment.
    void getCustomGroupExtras(long long &, bool &persistent, IResourceManager *, Group) const override
    {
        persistent = persist;
    }
    void getCustomItemExtras(long long &, bool &persistent, IResourceManager *, Item) const override
    {
        persistent = persist;
    }
    // Off by default, so custom items stay in memory. A test that wants them kept on disk sets it
    // before run().
    bool persist = false;
    // Describes one download per item. For rain the "url" attribute ends in /files/rain.mp3, so
    // the name taken from the URL gives sounds/rain/rain.mp3. The attribute name "url" also
    // becomes the key under which the file is looked up and recorded.
    void getItemDownloadUrlAndHowSaves(IResourceManager *, std::list<UrlAndHowSave> &out, Item) const override
    {
        UrlAndHowSave d;
        d.names({QStringLiteral("url")}).fileName(FileName::FromUrl).timeout(5000);
        out.push_back(d);
    }
};

// Runs the resource manager against a local test server that offers one category with two items.
// Only SetUp empties the resources folder, so run(), cleanup() and run() again within a test act
// like two program starts on the same files. The server's request record spans those runs, which
// is why the counts in the tests add up instead of starting again at zero.
class ItemDownloads : public NetFixture
{
protected:
    void SetUp() override
    {
        // Each test starts from an empty resources folder: what a test before it kept stays out.
        QDir(getAppDataPath()).removeRecursively();
        NetFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The gateway host points at the test server, so gateway requests land on the routes set
        // up below. The file has to be written and the variable set before the reload, or the
        // reload would not pick up this address.
        const QJsonObject deployment{{"hosts", QJsonObject{{"gateway", server.baseUrl()}}},
                                     {"keys", QJsonObject{{"gatewayHmacKey", QString(64, 'k')}}}};
        ASSERT_TRUE(vex_write_json(dir.filePath("deployment.json"), deployment));
        qputenv("VEXIL_DEPLOYMENT_FILE", dir.filePath("deployment.json").toUtf8());
        vex_deployment_reload();
        // The version here stays 1 for the whole test. A later serveCatalogue() changes just the
        // catalogue behind resourceUrl, and the next run is still expected to notice it.
        const QJsonArray list{QJsonObject{
            {"categoryId", "sounds"}, {"version", 1}, {"resourceUrl", server.url("/res/sounds.json").toString()}}};
        server.route("GET", LIST_PATH, test::Reply::json(QJsonDocument(list).toJson()));
        serveCatalogue(1);
        // Answers for whatever name comes after the prefix, so a changed name such as rain-v2.mp3
        // needs no route of its own. The body contains the request path, which gives each file its
        // own content to compare.
        server.routePrefix("GET", "/files/", [](const test::RecordedRequest &r) {
            return test::Reply::withStatus(200, "body of " + r.path).header("Content-Type", "audio/mpeg");
        });
    }

    // Some tests end with cleanup() themselves, so a second call in a row must do no harm. It
    // comes before the fixture goes away because the manager was given the address of the category
    // member.
    void TearDown() override
    {
        cleanup();
        NetFixture::TearDown();
    }

    // The revision becomes the "rev" attribute of each item and the suffix goes into the file
    // name: (2, "-v2") gives rev 2 and /files/rain-v2.mp3. Raising the revision alone changes the
    // attributes while the URLs stay the same. A new call replaces the answer for the next run.
    void serveCatalogue(int revision, const QString &suffix = QString())
    {
        auto item = [&](const QString &id) {
            return QJsonObject{
                {"itemId", id}, {"rev", revision}, {"url", server.url("/files/" + id + suffix + ".mp3").toString()}};
        };
        // The item rain appears twice, in the group and at the top level, and bells once. That
        // makes two distinct items, and so two files to fetch.
        const QJsonObject json{
            {"version", 1},
            {"group", QJsonArray{QJsonObject{{"groupId", "calm"}, {"items", QJsonArray{item("rain")}}}}},
            {"items", QJsonArray{item("rain"), item("bells")}},
        };
        server.route("GET", "/res/sounds.json", test::Reply::json(QJsonDocument(json).toJson()));
    }

    // Registers the category again each time, because cleanup() may have come before. The expected
    // 1 also holds for the run whose file requests all get a 500, so it does not show that files
    // arrived; each test checks that for itself.
    void run()
    {
        getResourceManager()->registerCategory(&category);
        startup();
        EXPECT_EQ(vex::assetstest::runDownloadAll(), 1);
    }

    // Counts file requests since the start of the test, failed ones included, and leaves out those
    // for the list and the catalogue. A first run gives 2, and fetching one deleted file again
    // makes it 3.
    int fileRequests() const
    {
        int count = 0;
        for (const auto &request : server.requests())
            count += request.path.startsWith("/files/") ? 1 : 0;
        return count;
    }

    // Gives the path for a catalogue without a suffix. After serveCatalogue(2, "-v2") it still
    // names the old file, which the replacement test relies on.
    QString itemFile(const QString &id) const { return getAppDataPath("sounds/" + id + "/" + id + ".mp3"); }

    FileCategory category;
    QTemporaryDir dir;
};

TEST_F(ItemDownloads, FilesAreFetchedOnceAndRecorded)
{
    run();
    EXPECT_EQ(requestCount("/files/rain.mp3"), 1) << "one item in a group and at the top level";
    EXPECT_EQ(requestCount("/files/bells.mp3"), 1);
    EXPECT_TRUE(QFileInfo::exists(itemFile("rain")));
    EXPECT_EQ(getResourceManager()->getItemState("sounds", "rain"), State::Ok);
    EXPECT_EQ(getResourceManager()->getGroupState("sounds", "calm"), State::Ok);
    EXPECT_EQ(getResourceManager()->getItem("sounds", "bells").file(QStringList{"url"}), itemFile("bells"));

    QJsonArray states;
    ASSERT_TRUE(vex_read_json(states, getAppDataPath("sounds/itemStates.json")));
    // Two records for three catalogue entries: rain is recorded once although it is listed twice.
    ASSERT_EQ(states.size(), 2);
    const QJsonObject bells = states.at(0).toObject(); // in id order
    EXPECT_EQ(bells.value("id").toString(), QStringLiteral("bells"));
    EXPECT_EQ(bells.value("state").toInt(), int(State::Ok));
    EXPECT_EQ(bells.value("attrs").toObject().value("rev").toInt(), 1);
    // The record of a file carries the attribute name as its key, the full path and a state of its
    // own, beside the state of the item.
    const QJsonObject file = bells.value("fileStates").toArray().at(0).toObject();
    EXPECT_EQ(file.value("key").toString(), QStringLiteral("url"));
    EXPECT_EQ(file.value("filePath").toString(), itemFile("bells"));
    EXPECT_EQ(file.value("state").toInt(), int(State::Ok));
}

TEST_F(ItemDownloads, RerunFetchesOnlyWhatIsMissing)
{
    run();
    ASSERT_EQ(fileRequests(), 2);
    cleanup();

    run();
    EXPECT_EQ(fileRequests(), 2) << "a rerun makes no file requests";
    cleanup();

    // Removed while the manager is down, so the next run has to find the gap by looking at the
    // disk, not through a change it made itself.
    ASSERT_TRUE(QFile::remove(itemFile("bells")));
    // Registering and starting without a download leaves the category unloaded, and a check then
    // fails. The run() further down loads it.
    getResourceManager()->registerCategory(&category);
    startup();
    EXPECT_FALSE(getResourceManager()->checkCategory("sounds").second) << "not loaded yet";
    cleanup();
    run();
    EXPECT_EQ(fileRequests(), 3);
    EXPECT_TRUE(getResourceManager()->checkItem("sounds", "bells").second);
    EXPECT_TRUE(getResourceManager()->checkCategory("sounds").second);
    // Removed after the category check passed, with no restart between, so the next checks must
    // look at the disk again. The missing file fails the item and the category, but not the group
    // that lists the item.
    QFile::remove(itemFile("rain"));
    EXPECT_FALSE(getResourceManager()->checkItem("sounds", "rain").second);
    EXPECT_TRUE(getResourceManager()->checkGroup("sounds", "calm").second) << "the group has no files of its own";
    EXPECT_FALSE(getResourceManager()->checkCategory("sounds").second);
    EXPECT_EQ(requestCount("/files/bells.mp3"), 2) << "only the deleted file";
    EXPECT_TRUE(QFileInfo::exists(itemFile("bells")));
}

// A check asks whether the files are intact and the category accepts them: a description
// changed since the last download does not fail it, and the record takes over the new attributes.
// A check compares the description with the one of the last download and changes no state record:
// after a description change it fails until the item is downloaded again.
TEST_F(ItemDownloads, ACheckFailsAfterADescriptionChangeAndLeavesTheRecord)
{
    run();
    IResourceManager *manager = getResourceManager();
    const Item rain = manager->getItem("sounds", "rain");
    ASSERT_TRUE(rain);
    EXPECT_TRUE(manager->checkItem("sounds", "rain").second) << "intact and unchanged";
    // The description as a later catalogue gives it, before the item is downloaded again.
    ResourceManager::instance()->syncCall([&] { rain->attrs.insert("rev", 2); });
    const auto [checked, ok] = manager->checkItem("sounds", "rain");
    EXPECT_FALSE(ok);
    EXPECT_FALSE(manager->checkItem("sounds", "rain").second) << "a second check does not pass on what the first took";
    EXPECT_EQ(fileRequests(), 2) << "a check fetches nothing";
    cleanup();

    // Read after cleanup(), so a record written while shutting down would show here as well.
    QJsonArray states;
    ASSERT_TRUE(vex_read_json(states, getAppDataPath("sounds/itemStates.json")));
    // Without this flag the loop would pass silently if there were no record for rain.
    bool found = false;
    for (const QJsonValue &value : states) {
        const QJsonObject record = value.toObject();
        if (record.value("id").toString() == QLatin1String("rain")) {
            found = true;
            EXPECT_EQ(record.value("attrs").toObject().value("rev").toInt(), 1)
                << "the record keeps the downloaded description";
            EXPECT_EQ(record.value("state").toInt(), int(State::Ok));
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(ItemDownloads, FailedRedownloadKeepsTheWorkingFiles)
{
    run();
    cleanup();
    QFile before(itemFile("rain"));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // The working copy holds "body of /files/rain.mp3". Comparing the bytes later also catches a
    // file that was emptied or overwritten with the error reply.
    const QByteArray content = before.readAll();
    before.close();

    // Changed attributes ask for new copies; the server fails them.
    serveCatalogue(2);
    // Replaces the route from SetUp for the same prefix, so the list and the catalogue still load
    // and just the files fail.
    server.routePrefix("GET", "/files/", test::Reply::withStatus(500, "down"));
    run();
    // The state tells how the last download went, not whether a usable file exists: it is Failed
    // while the old copy is still in place.
    EXPECT_EQ(getResourceManager()->getItemState("sounds", "rain"), State::Failed);
    QFile after(itemFile("rain"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), content);
    EXPECT_TRUE(QFileInfo::exists(itemFile("bells")));
}

// A new version saved under another name replaces the old file: old copies do not pile up.
TEST_F(ItemDownloads, ANewCopyUnderAnotherNameRemovesTheOldFile)
{
    run();
    cleanup();
    ASSERT_TRUE(QFileInfo::exists(itemFile("rain")));
    // Both rev and url change here, so the new copy is saved as rain-v2.mp3 beside rain.mp3, and
    // the old file has to be removed separately instead of being overwritten.
    serveCatalogue(2, "-v2");
    run();
    EXPECT_EQ(getResourceManager()->getItemState("sounds", "rain"), State::Ok);
    EXPECT_TRUE(QFileInfo::exists(getAppDataPath("sounds/rain/rain-v2.mp3")));
    EXPECT_FALSE(QFileInfo::exists(itemFile("rain"))) << "the old version's file is gone";
    EXPECT_FALSE(QFileInfo::exists(itemFile("bells")));
}

TEST_F(ItemDownloads, OneItemOnRequest)
{
    run();
    ASSERT_TRUE(QFile::remove(itemFile("bells")));
    // The call does not wait for the file, so the test polls for it. One more request for bells
    // makes 2, while rain stays at 1.
    getResourceManager()->downloadCategoryItem("sounds", "bells");
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(itemFile("bells")); }));
    EXPECT_EQ(requestCount("/files/bells.mp3"), 2);
    EXPECT_EQ(requestCount("/files/rain.mp3"), 1);
    getResourceManager()->downloadCategoryItem("sounds", "none"); // an unknown item fetches nothing
    // The condition is never true, so this waits out its limit and gives a wrongly started request
    // time to reach the server. The total stays 3: two from run() and one for bells.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(fileRequests(), 3);
}

TEST_F(ItemDownloads, UsedItemsAreKeptAndNeverOverwrittenBeforeLoading)
{
    const QString path = getAppDataPath("sounds/usedItems.json");
    ASSERT_TRUE(vex_write_json(path, QJsonObject{{"recent", QJsonArray{"bells", "gone"}}}));
    IResourceManager *manager = getResourceManager();
    manager->registerCategory(&category);
    startup();
    // Both calls come before loading, when the stored ids cannot yet be matched to items. Writing
    // the lists now would lose "bells" and "gone", so the file must stay untouched.
    manager->useItem("sounds", "recent", Item(), false); // the category is not loaded yet
    manager->removeAllUsedItems("sounds", false);
    QJsonObject stored;
    ASSERT_TRUE(vex_read_json(stored, path));
    EXPECT_EQ(stored.value("recent").toArray().size(), 2) << "the stored lists stay";
    cleanup();

    run();
    QList<Item> used = manager->getUsedItems("sounds", "recent");
    ASSERT_EQ(used.size(), 1) << "an id the category lacks is dropped";
    EXPECT_EQ(used.at(0).itemId(), QStringLiteral("bells"));

    const Item rain = manager->getItem("sounds", "rain");
    manager->useItem("sounds", "recent", rain, false);
    // The list holds bells from the file and rain from the call before. Using bells again does not
    // list it twice but leaves it at the front: bells, rain. The last argument is true here, so
    // the change is queued, and reading the list right after still sees it.
    manager->useItem("sounds", "recent", manager->getItem("sounds", "bells"), true);
    used = manager->getUsedItems("sounds", "recent"); // queued behind the change
    ASSERT_EQ(used.size(), 2);
    EXPECT_EQ(used.at(0).itemId(), QStringLiteral("bells"));
    ASSERT_TRUE(vex_read_json(stored, path));
    EXPECT_EQ(stored.value("recent").toArray(), (QJsonArray{"bells", "rain"}));
    EXPECT_EQ(category.getUsedItems("recent"), used) << "the category's own conveniences";

    bool delivered = false;
    QObject receiver;
    // This form hands the list to a callback instead of returning it, so the test waits for the
    // flag that the callback sets.
    manager->getUsedItems("sounds", "recent", Receiver(&receiver),
                          [&](const QList<Item> &list) { delivered = list.size() == 2; });
    ASSERT_TRUE(waitUntil([&] { return delivered; }));

    manager->removeUsedItem("sounds", "recent", rain, false);
    // Emptying one list leaves its key in the file with an empty array. The call below without a
    // key clears all the lists and removes the file itself.
    manager->removeAllUsedItems("sounds", "recent", false);
    ASSERT_TRUE(vex_read_json(stored, path));
    EXPECT_TRUE(stored.contains("recent"));
    EXPECT_TRUE(stored.value("recent").toArray().isEmpty());
    manager->removeAllUsedItems("sounds", false);
    EXPECT_FALSE(QFileInfo::exists(path));
}

// Loading drops the ids the category no longer has and rewrites the file at once: a key
// left without items is no longer in it. A file naming only known items stays as it is.
TEST_F(ItemDownloads, LoadingRewritesTheUsedItemsWithoutTheIdsThatAreGone)
{
    // Capture starts before run(), since the line to count is logged during loading.
    vex::assetstest::startLogCapture();
    vex::assetstest::clearLog();
    const QString path = getAppDataPath("sounds/usedItems.json");
    // Three cases in one file: "recent" loses one id of three and keeps its order, "lost" loses
    // both of its ids, and "empty" had none to lose. The last two keys go when the file is
    // rewritten.
    ASSERT_TRUE(vex_write_json(path, QJsonObject{{"recent", QJsonArray{"gone", "bells", "rain"}},
                                                 {"lost", QJsonArray{"gone", "older"}},
                                                 {"empty", QJsonArray{}}}));
    run();
    ASSERT_TRUE(vex::assetstest::settleLog());
    EXPECT_EQ(vex::assetstest::logLines("load category sounds used items").size(), 1);
    QJsonObject stored;
    ASSERT_TRUE(vex_read_json(stored, path));
    EXPECT_EQ(stored, (QJsonObject{{"recent", QJsonArray{"bells", "rain"}}}));
    const QList<Item> recent = getResourceManager()->getUsedItems("sounds", "recent");
    ASSERT_EQ(recent.size(), 2);
    EXPECT_EQ(recent.at(0).itemId(), QStringLiteral("bells"));
    EXPECT_TRUE(getResourceManager()->getUsedItems("sounds", "lost").isEmpty());
    cleanup();

    // The empty key shows whether a rewrite took place: it vanished in the first half, so finding
    // it here after loading means the file was left alone.
    const QJsonObject known{{"recent", QJsonArray{"rain"}}, {"empty", QJsonArray{}}};
    ASSERT_TRUE(vex_write_json(path, known));
    run();
    ASSERT_TRUE(vex_read_json(stored, path));
    EXPECT_EQ(stored, known) << "nothing was dropped, so nothing was rewritten";
}

// A new custom item is made with the id given, an empty one too; only an empty handle of an
// existing item adds nothing.
TEST_F(ItemDownloads, NewCustomItemWithAnEmptyIdIsMadeAndAnEmptyHandleAddsNothing)
{
    run();
    IResourceManager *manager = getResourceManager();
    // An Item argument picks the form that links an existing item. The call below, with an id and
    // two sets of attributes, picks the form that makes a new one.
    const auto [noGroup, noItem] = manager->addCustomItem("sounds", "mine", Item());
    EXPECT_FALSE(noGroup);
    EXPECT_FALSE(noItem);
    EXPECT_FALSE(manager->getGroup("sounds", "mine")) << "a failed add changes nothing";

    const auto [group, made] = manager->addCustomItem("sounds", "mine", QString(), Attrs{{"title", "Blank"}}, Attrs());
    ASSERT_TRUE(group);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made.isCustom());
    EXPECT_EQ(made.itemId(), QString());
    // The expected list has one entry, the empty id; it is not an empty list. Lookup by that id
    // must find the item like any other.
    EXPECT_EQ(group->itemIds, QStringList{QString()});
    EXPECT_EQ(made->groupIds, QStringList{"mine"});
    EXPECT_EQ(manager->getItem("sounds", QString()), made);
}

// Every add links an existing item to the group once more, while the group lists it once;
// every removal takes one link.
TEST_F(ItemDownloads, EveryAddLinksTheItemAndEveryRemovalTakesOneLink)
{
    run();
    IResourceManager *manager = getResourceManager();
    const Item rain = manager->getItem("sounds", "rain");

    auto [failedGroup, failedItem] = manager->addCustomItem("sounds", "calm", rain);
    EXPECT_FALSE(failedGroup) << "a downloaded group takes no custom items";
    EXPECT_FALSE(failedItem);

    // The first pass creates the group "mine" and the second finds it there. The item then names
    // "mine" twice in groupIds, while the group's itemIds lists rain once.
    for (int i = 0; i < 2; ++i) {
        const auto [group, item] = manager->addCustomItem("sounds", "mine", rain);
        ASSERT_TRUE(group);
        EXPECT_TRUE(group.isCustom());
        EXPECT_EQ(item, rain);
    }
    EXPECT_EQ(rain->groupIds.count("mine"), 2);
    EXPECT_EQ(manager->getGroup("sounds", "mine")->itemIds, QStringList{"rain"});
    EXPECT_EQ(manager->getCategory("sounds")->groupIds, (QStringList{"calm", "mine"}));

    const auto [group, own] = manager->addCustomItem("sounds", "mine", "own", Attrs{{"title", "Own"}}, Attrs());
    ASSERT_TRUE(own);
    EXPECT_TRUE(own.isCustom());
    EXPECT_EQ(own.dir(), getAppDataPath("sounds/own"));
    EXPECT_FALSE(QFileInfo::exists(getAppDataPath("sounds/customItems.json"))) << "nothing asked to be kept";

    // The two sides part here: the group drops rain from its list at the first removal, while the
    // item still holds one of its two links to "mine".
    manager->removeCustomItem("sounds", "mine", "rain", false);
    EXPECT_FALSE(manager->getGroup("sounds", "mine")->itemIds.contains("rain"));
    EXPECT_EQ(rain->groupIds.count("mine"), 1) << "one of the two links goes";
    EXPECT_TRUE(manager->getItem("sounds", "rain")) << "still listed by its downloaded group";

    // A custom item taken out of the whole category: the groups let go of it, it keeps its list.
    const auto [sameGroup, spare] = manager->addCustomItem("sounds", "mine", "spare", Attrs(), Attrs());
    ASSERT_TRUE(spare);
    // Without a group argument the item leaves the category altogether. The handle in spare stays
    // usable afterwards, and its groupIds still names "mine".
    manager->removeCustomItem("sounds", "spare", false);
    EXPECT_FALSE(manager->getItem("sounds", "spare"));
    EXPECT_EQ(manager->getGroup("sounds", "mine")->itemIds, QStringList{"own"});
    EXPECT_EQ(spare->groupIds, QStringList{"mine"});
    category.removeCustomItem("rain", false); // a downloaded item stays
    EXPECT_TRUE(manager->getItem("sounds", "rain"));
    vex::assetstest::startLogCapture();
    vex::assetstest::clearLog();
    // The item own belonged to "mine" alone, so emptying the group also takes it out of the
    // category. Log capture starts just before, so the count below covers this call.
    manager->removeCustomItems("sounds", "mine", false);
    EXPECT_FALSE(manager->getItem("sounds", "own"));
    EXPECT_TRUE(manager->getGroup("sounds", "mine")) << "the emptied group stays";
    // The item left the category and so every used-item list, though it was on none.
    EXPECT_TRUE(waitUntil([] { return vex::assetstest::logLines("[sounds] remove used item [own]").size() == 1; }));
}

TEST_F(ItemDownloads, KeptCustomItemsComeBackAfterARestart)
{
    // Set before run() and left on for both runs, so that what the first one saves can be read
    // back by the second.
    category.persist = true;
    run();
    IResourceManager *manager = getResourceManager();
    manager->addCustomItem("sounds", "mine", "own", Attrs{{"title", "Own"}}, Attrs{{"star", true}});
    manager->addCustomItem("sounds", "mine", manager->getItem("sounds", "bells"));

    QJsonArray items;
    ASSERT_TRUE(vex_read_json(items, getAppDataPath("sounds/customItems.json")));
    ASSERT_EQ(items.size(), 2);
    const QJsonObject bells = items.at(0).toObject(); // in id order
    EXPECT_EQ(bells.value("id").toString(), QStringLiteral("bells"));
    // A downloaded item is stored with custom false and no attributes, just its links to custom
    // groups, because the catalogue supplies the rest. An item made here has to store its
    // attributes in full.
    EXPECT_FALSE(bells.value("custom").toBool());
    EXPECT_FALSE(bells.contains("attrs"));
    EXPECT_EQ(bells.value("groups").toArray(), (QJsonArray{"mine"}));
    const QJsonObject own = items.at(1).toObject();
    EXPECT_TRUE(own.value("custom").toBool());
    EXPECT_EQ(own.value("attrs").toObject().value("title").toString(), QStringLiteral("Own"));
    EXPECT_TRUE(own.value("customAttrs").toObject().value("star").toBool());
    QJsonArray groups;
    ASSERT_TRUE(vex_read_json(groups, getAppDataPath("sounds/customGroups.json")));
    ASSERT_EQ(groups.size(), 1);
    // The group keeps the order in which items were added, own before bells, unlike the items
    // file, which is sorted by id.
    EXPECT_EQ(groups.at(0).toObject().value("items").toArray(), (QJsonArray{"own", "bells"}));
    cleanup();

    run();
    const Group mine = manager->getGroup("sounds", "mine");
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->itemIds, (QStringList{"own", "bells"}));
    EXPECT_TRUE(manager->getItem("sounds", "own").customAttr("star").toBool());
    EXPECT_EQ(manager->getItem("sounds", "bells")->groupIds, QStringList{"mine"});
}

// The kept files hold what the last save kept: entries that the category's own content
// already has are dropped on reading, ids are ordered by character code, a save that cannot
// write leaves the change in memory and says so, and the last kept item gone removes the file.
TEST_F(ItemDownloads, KeptFilesHoldWhatTheLastSaveKept)
{
    category.persist = true;
    // The id rain clashes with a downloaded item and Zed does not. The rain entry must be dropped
    // whole, its link to "mine" included: that group later holds just own and more.
    const QJsonArray stored{
        QJsonObject{{"id", "rain"},
                    {"custom", true},
                    {"attrs", QJsonObject{{"title", "Fake"}}},
                    {"customAttrs", QJsonObject()},
                    {"groups", QJsonArray{"mine"}}},
        QJsonObject{{"id", "Zed"},
                    {"custom", true},
                    {"attrs", QJsonObject{{"title", "Zed"}}},
                    {"customAttrs", QJsonObject()},
                    {"groups", QJsonArray()}},
    };
    ASSERT_TRUE(vex_write_json(getAppDataPath("sounds/customItems.json"), stored));
    run();
    IResourceManager *manager = getResourceManager();
    const Item rain = manager->getItem("sounds", "rain");
    ASSERT_TRUE(rain);
    EXPECT_FALSE(rain.isCustom()) << "the downloaded item stays as the category's content gives it";
    EXPECT_NE(rain->attrs.value("title").toString(), QStringLiteral("Fake"));
    ASSERT_TRUE(manager->getItem("sounds", "Zed"));

    manager->addCustomItem("sounds", "mine", "own", Attrs{{"title", "Own"}}, Attrs());
    // A missing or unreadable file also gives an empty list, so the end of the test checks for the
    // file itself instead of relying on this.
    auto keptIds = [](const QString &name) {
        QStringList ids;
        QJsonArray entries;
        if (vex_read_json(entries, getAppDataPath("sounds/" + name)))
            for (const QJsonValue &entry : entries)
                ids.append(entry.toObject().value("id").toString());
        return ids;
    };
    // By character code "Z" (90) comes before "o" (111). Adding own saved the file again, which is
    // when the dropped rain entry left the disk.
    EXPECT_EQ(keptIds("customItems.json"), (QStringList{"Zed", "own"}))
        << "upper case first; the dropped entry is gone";

    // A groups file that cannot be written: one error line for the one save, the add still holds.
    const QString groupsPath = getAppDataPath("sounds/customGroups.json");
    ASSERT_TRUE(QFile::remove(groupsPath));
    // A folder in the place of the file makes writing the groups fail while the items file can
    // still be written, so the two saves can be told apart.
    ASSERT_TRUE(QDir().mkpath(groupsPath));
    vex::assetstest::startLogCapture();
    vex::assetstest::clearLog();
    const auto [group, more] = manager->addCustomItem("sounds", "mine", "more", Attrs(), Attrs());
    ASSERT_TRUE(more);
    EXPECT_EQ(manager->getGroup("sounds", "mine")->itemIds, (QStringList{"own", "more"}));
    EXPECT_EQ(keptIds("customItems.json"), (QStringList{"Zed", "more", "own"}));
    EXPECT_TRUE(waitUntil([] { return vex::assetstest::logLines("save [sounds] custom groups failed.").size() == 1; }));
    // Settling the log first gives the next check its meaning: a late line about the items would
    // otherwise be missed.
    ASSERT_TRUE(vex::assetstest::settleLog());
    EXPECT_TRUE(vex::assetstest::logLines("save [sounds] custom items failed.").isEmpty());
    // The folder has to go before the removals below, or their saves of the groups would fail too.
    ASSERT_TRUE(QDir(groupsPath).removeRecursively());

    // Takes out own and more, which belong to "mine". Zed was stored without groups, so it stays
    // and keeps the items file alive until it is removed by id.
    manager->removeCustomItems("sounds", "mine", false);
    EXPECT_EQ(keptIds("customItems.json"), QStringList{"Zed"});
    EXPECT_EQ(keptIds("customGroups.json"), QStringList{"mine"}) << "the emptied group is still kept";
    manager->removeCustomItem("sounds", "Zed", false);
    EXPECT_FALSE(QFileInfo::exists(getAppDataPath("sounds/customItems.json"))) << "nothing left to keep";
}

} // namespace
