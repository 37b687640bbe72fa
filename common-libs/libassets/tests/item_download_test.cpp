// Group and item files: downloaded once, recorded in the category's state
// files, fetched again only when missing, and kept when a new copy fails.

#include "assets-test-support.h"

#include <vex-deployment.h>
#include <vex-json.h>
#include <vex-rsm-manager.h>
#include <vex-rsm-paths.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>

using namespace vex::rsm;
using vex::assetstest::NetFixture;
using vex::assetstest::waitUntil;
namespace test = vex::test;

namespace {

const char *const LIST_PATH = "/vexil_pc/vexil-sync-api/resource/v3/latest/categories";

// Each item has one file named by its "url" attribute.
class FileCategory : public ICategory
{
public:
    QString categoryId(IResourceManager *) const override { return QStringLiteral("sounds"); }
    QString defaultJsonPath(IResourceManager *) const override { return QString(); }
    void getItemDownloadUrlAndHowSaves(IResourceManager *, std::list<UrlAndHowSave> &out, Item) const override
    {
        UrlAndHowSave d;
        d.names({QStringLiteral("url")}).fileName(FileName::FromUrl).timeout(5000);
        out.push_back(d);
    }
};

class ItemDownloads : public NetFixture
{
protected:
    void SetUp() override
    {
        NetFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        const QJsonObject deployment{{"hosts", QJsonObject{{"gateway", server.baseUrl()}}},
                                     {"keys", QJsonObject{{"gatewayHmacKey", QString(64, 'k')}}}};
        ASSERT_TRUE(vex_write_json(dir.filePath("deployment.json"), deployment));
        qputenv("VEXIL_DEPLOYMENT_FILE", dir.filePath("deployment.json").toUtf8());
        vex_deployment_reload();
        const QJsonArray list{QJsonObject{
            {"categoryId", "sounds"}, {"version", 1}, {"resourceUrl", server.url("/res/sounds.json").toString()}}};
        server.route("GET", LIST_PATH, test::Reply::json(QJsonDocument(list).toJson()));
        serveCatalogue(1);
        server.routePrefix("GET", "/files/", [](const test::RecordedRequest &r) {
            return test::Reply::withStatus(200, "body of " + r.path).header("Content-Type", "audio/mpeg");
        });
    }

    void TearDown() override
    {
        cleanup();
        NetFixture::TearDown();
    }

    void serveCatalogue(int revision)
    {
        auto item = [&](const QString &id) {
            return QJsonObject{
                {"itemId", id}, {"rev", revision}, {"url", server.url("/files/" + id + ".mp3").toString()}};
        };
        const QJsonObject json{
            {"version", 1},
            {"group", QJsonArray{QJsonObject{{"groupId", "calm"}, {"items", QJsonArray{item("rain")}}}}},
            {"items", QJsonArray{item("rain"), item("bells")}},
        };
        server.route("GET", "/res/sounds.json", test::Reply::json(QJsonDocument(json).toJson()));
    }

    void run()
    {
        getResourceManager()->registerCategory(&category);
        startup();
        auto calls = std::make_shared<std::atomic<int>>(0);
        downloadAll([calls] { ++*calls; });
        ASSERT_TRUE(waitUntil([&] { return calls->load() > 0; }));
        waitUntil([] { return false; }, 200);
        EXPECT_EQ(calls->load(), 1);
    }

    int fileRequests() const
    {
        int count = 0;
        for (const auto &request : server.requests())
            count += request.path.startsWith("/files/") ? 1 : 0;
        return count;
    }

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
    ASSERT_EQ(states.size(), 2);
    const QJsonObject bells = states.at(0).toObject(); // in id order
    EXPECT_EQ(bells.value("id").toString(), QStringLiteral("bells"));
    EXPECT_EQ(bells.value("state").toInt(), int(State::Ok));
    EXPECT_EQ(bells.value("attrs").toObject().value("rev").toInt(), 1);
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

    ASSERT_TRUE(QFile::remove(itemFile("bells")));
    run();
    EXPECT_EQ(fileRequests(), 3);
    EXPECT_EQ(requestCount("/files/bells.mp3"), 2) << "only the deleted file";
    EXPECT_TRUE(QFileInfo::exists(itemFile("bells")));
}

TEST_F(ItemDownloads, FailedRedownloadKeepsTheWorkingFiles)
{
    run();
    cleanup();
    QFile before(itemFile("rain"));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray content = before.readAll();
    before.close();

    // Changed attributes ask for new copies; the server fails them.
    serveCatalogue(2);
    server.routePrefix("GET", "/files/", test::Reply::withStatus(500, "down"));
    run();
    EXPECT_EQ(getResourceManager()->getItemState("sounds", "rain"), State::Failed);
    QFile after(itemFile("rain"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), content);
    EXPECT_TRUE(QFileInfo::exists(itemFile("bells")));
}

} // namespace
