// The scene-template category against the product stand-in: packages are
// downloaded, unpacked beside their archive and their files located by name
// (only in the folder of config.json), templates are ordered per group by
// "itemNo", incomplete packages are found incomplete, and a package with an
// entry leading outside its folder writes nothing outside it.
#include <CategorySceneTemplate.h>

#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-http-client.h>
#include <vex-product-stand-in.h>
#include <vex-rsm-manager.h>
#include <vex-rsm-paths.h>
#include <vex-test-wait.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>

#include <zip.h>

namespace {

using vex::scenetemplate::SceneTemplateItem;
using vex::test::Reply;

using Entries = QList<QPair<QByteArray, QByteArray>>;

// Builds a zip through a temporary file and returns its bytes, or an empty array if a libzip step
// or reading the file back fails. Entry names go in exactly as given, including ones with "..",
// which the test for escaping entries depends on.
QByteArray zipBytes(const Entries &entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.zip");
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return {};
    for (const auto &[name, content] : entries) {
        // The last argument 0 leaves ownership of the bytes with the caller. libzip reads them
        // only in zip_close, so "entries" has to stay alive and unchanged until then.
        zip_source_t *source = zip_source_buffer(archive, content.constData(), content.size(), 0);
        if (zip_file_add(archive, name.constData(), source, ZIP_FL_OVERWRITE) < 0)
            return {};
    }
    // The archive is written to disk here; before this call succeeds there is no complete file to
    // read back.
    if (zip_close(archive) != 0)
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives the bytes of a real, decodable 8 x 8 PNG, so that the picture entries of a package hold an
// actual image and not just a matching name.
QByteArray png()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const QByteArray kConfig = R"({"nodeType": "RootNode"})";

// Runs the category against a local server. A test first calls offer for its packages and
// offerCatalogue for the list, then run, and only then looks at the category or at downloadOf. The
// signal handlers fill "downloaded", "allDone" and "allOk" under "lock", so readers take the same
// lock.
class TemplateCategory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the server must be up before its deployment file is named in the
        // environment, and the reload must follow the variable to pick it up. HTTP and the
        // category come after that.
        ASSERT_TRUE(services.start());
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        vex::http::Initializer::startup();
        category = CategorySceneTemplate::instance();
        vex::rsm::getResourceManager()->registerCategory(category); // again after an earlier cleanup
        // "receiver" is the context object of both connections. The category is a singleton that
        // outlives the fixture, so the connections must end with the fixture; otherwise a later
        // test's signals would call into a destroyed "this".
        QObject::connect(category, &CategorySceneTemplate::onItemDownloaded, &receiver,
                         [this](const SceneTemplateItem &item, bool ok) {
                             QMutexLocker locker(&lock);
                             downloaded.append({item, ok});
                         });
        QObject::connect(category, &CategorySceneTemplate::onAllDownloaded, &receiver, [this](bool ok) {
            QMutexLocker locker(&lock);
            allDone = true;
            allOk = ok;
        });
    }

    void TearDown() override
    {
        // Takes things down in the reverse order of SetUp: the resource manager first, then the
        // HTTP layer it uses, and the server last.
        vex::rsm::cleanup();
        vex::http::Initializer::cleanup();
        services.stop();
    }

    // Builds one catalogue entry. "itemNo" is stored as it comes, so a test can pass a number, a
    // number in a string or plain text; an undefined value leaves the key out. For the id "full"
    // the package address ends in /tpl/full/full-pack.zip.
    QJsonObject item(const QString &id, const QJsonValue &itemNo)
    {
        QJsonObject properties{{"title", "Title " + id}, {"width", 1920}, {"height", 1080}, {"scenesNumber", 3}};
        if (!itemNo.isUndefined())
            properties.insert("itemNo", itemNo);
        return QJsonObject{{"itemId", id},
                           {"version", 1},
                           {"resourceUrl", services.server().url("/tpl/" + id + "/" + id + "-pack.zip").toString()},
                           {"properties", properties}};
    }

    // Serves a package under the same path that item() writes into "resourceUrl"; the two have to
    // be changed together.
    void offer(const QString &id, const Entries &entries)
    {
        services.server().route("GET", ("/tpl/" + id + "/" + id + "-pack.zip").toUtf8(),
                                Reply::withStatus(200, zipBytes(entries)).header("Content-Type", "application/zip"));
    }

    // Publishes the catalogue in two steps: the category list names /res/scene_templates.json, and
    // that document holds the groups. Both routes have to exist before run() starts the download.
    void offerCatalogue(const QJsonArray &groups)
    {
        const QJsonArray list{
            QJsonObject{{"categoryId", "scene_templates"},
                        {"version", 1},
                        {"resourceUrl", services.server().url("/res/scene_templates.json").toString()}}};
        services.server().route("GET", vex::test::ProductStandIn::categoriesPath(),
                                Reply::json(QJsonDocument(list).toJson()));
        const QJsonObject catalogue{{"version", 1}, {"group", groups}};
        services.server().route("GET", "/res/scene_templates.json", Reply::json(QJsonDocument(catalogue).toJson()));
    }

    // Waits for two separate signs of completion, the downloadAll callback and the onAllDownloaded
    // signal, each for up to 60 seconds. A failed ASSERT here leaves only this function; the
    // calling test goes on to its own checks.
    void run()
    {
        vex::rsm::startup();
        std::atomic<bool> done{false};
        vex::rsm::downloadAll([&done] { done = true; });
        ASSERT_TRUE(vex::test::waitUntil([&] { return done.load(); }, 60000));
        ASSERT_TRUE(vex::test::waitUntil(
            [this] {
                QMutexLocker locker(&lock);
                return allDone;
            },
            60000));
    }

    // Returns a copy of the first report for this id, usable after the lock is released, or
    // nullopt if no download of it was reported.
    std::optional<std::pair<SceneTemplateItem, bool>> downloadOf(const QString &id)
    {
        QMutexLocker locker(&lock);
        for (const auto &entry : downloaded)
            if (entry.first.itemId() == id)
                return entry;
        return std::nullopt;
    }

    vex::test::ProductStandIn services;
    CategorySceneTemplate *category = nullptr;
    QObject receiver;
    QMutex lock;
    QList<std::pair<SceneTemplateItem, bool>> downloaded;
    bool allDone = false;
    bool allOk = false;
};

TEST_F(TemplateCategory, PackagesAreLocatedAndOrderedPerGroup)
{
    const QByteArray picture = png();
    // The numbered thumbnails 1, 2 and 10 show how the list is sorted, and the "deeper" entries
    // repeat wanted names in a folder that has no config.json of its own.
    offer("full", {{"Pack/config.json", kConfig},
                   {"Pack/MainSceneImage.png", picture},
                   {"Pack/MainSceneVideo.mp4", "video"},
                   {"Pack/MainSceneThumbnail_1.png", picture},
                   {"Pack/MainSceneThumbnail_2.jpg", picture},
                   {"Pack/DetailSceneThumbnail_1.png", picture},
                   {"Pack/DetailSceneThumbnail_2.mp4", "video"},
                   {"Pack/DetailSceneThumbnail_10.png", picture},
                   {"Pack/notes.txt", "ignored"},
                   {"Pack/deeper/MainSceneImage.jpg", picture},
                   {"Pack/deeper/DetailSceneThumbnail_3.png", picture}});
    // The main image and both thumbnails are there, so the absent config.json is what makes this
    // package incomplete.
    offer("noconfig", {{"MainSceneImage.png", picture},
                       {"MainSceneThumbnail_1.png", picture},
                       {"MainSceneThumbnail_2.png", picture}});
    // Here config.json and the thumbnails are present and only the main image is absent: a main
    // video does not replace it.
    offer("videoonly", {{"config.json", kConfig},
                        {"MainSceneVideo.mp4", "video"},
                        {"MainSceneThumbnail_1.png", picture},
                        {"MainSceneThumbnail_2.png", picture}});
    // "full" and "videoonly" are listed in both groups with different numbers, once as strings and
    // once as a number or as text that is no number.
    offerCatalogue(QJsonArray{
        QJsonObject{{"groupId", "popular"},
                    {"items", QJsonArray{item("full", "1"), item("noconfig", "-2"), item("videoonly", "0")}}},
        QJsonObject{{"groupId", "fresh"}, {"items", QJsonArray{item("full", 7), item("videoonly", "abc")}}}});
    run();

    EXPECT_EQ(category->getOrder("popular", "noconfig"), -2);
    EXPECT_EQ(category->getOrder("popular", "videoonly"), 0);
    EXPECT_EQ(category->getOrder("popular", "full"), 1);
    EXPECT_EQ(category->getOrder("fresh", "full"), 7) << "each group has its own order";
    EXPECT_EQ(category->getOrder("fresh", "videoonly"), 0) << "a number that is not one counts as 0";
    EXPECT_EQ(category->getOrder("fresh", "noconfig"), 0) << "a pair that is not listed";

    const auto full = downloadOf("full");
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->second);
    const SceneTemplateItem &found = full->first;
    const QString home = found.item().dir();
    const QString pack = QDir(home).filePath("Pack/");
    EXPECT_TRUE(QFileInfo::exists(QDir(home).filePath("full-pack.zip"))) << "kept under the URL's file name";
    EXPECT_EQ(found.configJsonPath(), pack + "config.json");
    EXPECT_EQ(found.mainSceneImagePath(), pack + "MainSceneImage.png") << "not the one in a deeper folder";
    EXPECT_EQ(found.mainSceneVideoPath(), pack + "MainSceneVideo.mp4");
    EXPECT_EQ(found.mainSceneThumbnail_1(), pack + "MainSceneThumbnail_1.png");
    EXPECT_EQ(found.mainSceneThumbnail_2(), pack + "MainSceneThumbnail_2.jpg");
    // The list is in plain text order, not number order: "_1.png" comes before "_10.png" because
    // '.' sorts before '0', and "_2.mp4" follows both. The thumbnail 3 of the deeper folder is
    // absent.
    EXPECT_EQ(found.detailSceneThumbnailPathList(),
              (QList<QString>{pack + "DetailSceneThumbnail_1.png", pack + "DetailSceneThumbnail_10.png",
                              pack + "DetailSceneThumbnail_2.mp4"}));
    EXPECT_EQ(found.title(), QStringLiteral("Title full"));
    EXPECT_EQ(found.width(), 1920);
    EXPECT_EQ(found.scenesNumber(), 3);
    EXPECT_FALSE(found.isAI());
    EXPECT_TRUE(category->checkItem(found));
    // The leading :: picks the global SceneTemplateItem, a different type from the one in
    // vex::scenetemplate that the using declaration brings in. Its folder is the one holding
    // config.json, not the download folder above it.
    const ::SceneTemplateItem install = found.toInstallItem();
    EXPECT_EQ(QDir(install.folder), QDir(pack));
    EXPECT_EQ(install.height, 1080);

    // Another handle of the same catalogue item sees the located files.
    const SceneTemplateItem again(category->getItem("full"));
    EXPECT_EQ(again.mainSceneImagePath(), found.mainSceneImagePath());

    for (const char *id : {"noconfig", "videoonly"}) {
        const SceneTemplateItem incomplete(category->getItem(id));
        EXPECT_FALSE(category->checkItem(incomplete)) << id;
    }
    EXPECT_TRUE(SceneTemplateItem(category->getItem("noconfig")).mainSceneImagePath().isEmpty())
        << "nothing is located without config.json";

    // Found paths stay once found; the completeness check then sees the file gone.
    ASSERT_TRUE(QFile::remove(pack + "MainSceneImage.png"));
    SceneTemplateItem stale(category->getItem("full"));
    category->findResource(stale);
    EXPECT_EQ(stale.mainSceneImagePath(), pack + "MainSceneImage.png");
    EXPECT_FALSE(category->checkItem(stale));

    // A default item belongs to no catalogue entry; its getters still answer, with empty or zero
    // values.
    EXPECT_TRUE(SceneTemplateItem().title().isEmpty());
    EXPECT_EQ(SceneTemplateItem().width(), 0);
    EXPECT_TRUE(SceneTemplateItem().detailSceneThumbnailPathList().isEmpty());
}

TEST_F(TemplateCategory, PackagesLeadingOutsideTheirFolderWriteNothingThere)
{
    const QByteArray picture = png();
    const QString outside = vex::rsm::getAppDataPath("escaped.txt");
    // Everything a complete package needs is present, so the failing checkItem below comes from
    // the entry that climbs three folders up and not from a missing file.
    offer("hostile", {{"config.json", kConfig},
                      {"MainSceneImage.png", picture},
                      {"MainSceneThumbnail_1.png", picture},
                      {"MainSceneThumbnail_2.png", picture},
                      {"../../../escaped.txt", "x"}});
    offerCatalogue(QJsonArray{QJsonObject{{"groupId", "popular"}, {"items", QJsonArray{item("hostile", 1)}}}});
    run();

    // The download still has to be reported, even though the package is turned down; run() would
    // otherwise have nothing to hand over for this id.
    const auto hostile = downloadOf("hostile");
    ASSERT_TRUE(hostile);
    // Two landing places are checked, the application data folder itself and its parent, because
    // the extra file could end up in either depending on how deep the package is unpacked.
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_FALSE(QFileInfo::exists(vex::rsm::getAppDataPath() + "/../escaped.txt"));
    EXPECT_FALSE(category->checkItem(hostile->first)) << "a refused package is not installable";
}

} // namespace
