// The data manager's files as a new process finds them: bounded histories,
// an older store file's token moved into the credential store and the file
// rewritten without it, and cached pictures outside the cache folder dropped.
#include <VEXOrbinVudizaraRAZEDataManager.h>

#include <vex-json.h>
#include <vex-secret-store.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

namespace {

using Data = VEXOrbinVudizaraRAZEDataManager;

// Seeds the data folder with JSON files and one picture, then makes the first call to the data
// manager's instance and checks what it loaded. The file and cache paths come from static calls,
// so seeding needs no instance. The checks go through the getters, then the rewritten file and the
// secret store directly.
TEST(VudizaraDataFiles, ANewProcessReadsBoundedHistoriesAndMovesTheStoreToken)
{
    // Written before the data manager exists, as an earlier run (or an older version) left them.
    QJsonArray keywords;
    // Twenty words exceed the 15 expected back; since "word 0" must still be first, the surplus
    // has to go from the end.
    for (int i = 0; i < 20; ++i)
        keywords.append(QStringLiteral("word %1").arg(i));
    ASSERT_TRUE(vex_write_json(Data::getFilePath(QStringLiteral("search_keywords.json")), keywords));
    // The first of 35 entries is the string "77" and the rest are numbers from 1001 to 1034, so
    // the load must accept both forms and still cut the list to 30.
    QJsonArray recent;
    for (int i = 0; i < 35; ++i)
        recent.append(i == 0 ? QJsonValue(QStringLiteral("77")) : QJsonValue(1000 + i));
    ASSERT_TRUE(vex_write_json(Data::getFilePath(QStringLiteral("recent_products.json")), recent));
    ASSERT_TRUE(vex_write_json(
        Data::getFilePath(QStringLiteral("mercavo_info.json")),
        QJsonObject{{"storeId", "s1"}, {"storeName", "Vexil Store"}, {"accessToken", "old-clear-store-token"}}));
    const QString cached = QDir(Data::getCacheDirPath()).filePath(QStringLiteral("OrbinVudizaraRAZE-1.png"));
    // QFile does not create missing folders, so the open below would fail without this.
    QDir().mkpath(Data::getCacheDirPath());
    QFile picture(cached);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("png");
    picture.close();
    // Only the first path lies in the cache folder. The third begins with the cache folder's path
    // but climbs out through "..", so a plain prefix comparison would wrongly keep it.
    ASSERT_TRUE(
        vex_write_json(Data::getFilePath(QStringLiteral("download_image_cache.json")),
                       QJsonArray{QJsonObject{{"url", "https://images.example.test/1.png"}, {"path", cached}},
                                  QJsonObject{{"url", "https://images.example.test/2.png"}, {"path", "/etc/hostname"}},
                                  QJsonObject{{"url", "https://images.example.test/3.png"},
                                              {"path", Data::getCacheDirPath() + "/../../../x.png"}}}));
    ASSERT_TRUE(
        vex_write_json(Data::getFilePath(QStringLiteral("other_infos.json")), QJsonObject{{"latestStoreId", "s1"}}));

    // Must come after all the seeding, because the checks expect the values written above.
    Data *data = Data::instance();
    EXPECT_EQ(data->getSearchKeywords().size(), 15);
    EXPECT_EQ(data->getSearchKeywords().first(), QStringLiteral("word 0"));
    ASSERT_EQ(data->getRecentProductNos().size(), 30);
    EXPECT_EQ(data->getRecentProductNos().first(), 77);
    // The seeded other_infos.json holds no tab, so -1 is the value for none stored.
    EXPECT_EQ(data->getLatestUseTab(), -1);
    EXPECT_EQ(data->getLatestStoreId(), QStringLiteral("s1"));

    EXPECT_TRUE(data->hasMercavoInfo());
    EXPECT_EQ(data->getMercavoAccessToken(), QStringLiteral("old-clear-store-token"));
    // Searches the raw bytes on disk, so the token would be found under whatever key it was left.
    QFile store(Data::getFilePath(QStringLiteral("mercavo_info.json")));
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_FALSE(store.readAll().contains("old-clear-store-token"));
    QByteArray secret;
    ASSERT_TRUE(vex::vex_secret_read(QStringLiteral("vudizara/mercavoAccessToken"), &secret));
    EXPECT_EQ(secret, "old-clear-store-token");

    QString path;
    EXPECT_TRUE(data->findValidDownloadImagePath(path, QStringLiteral("https://images.example.test/1.png")));
    EXPECT_FALSE(data->findDownloadImagePath(path, QStringLiteral("https://images.example.test/2.png")));
    EXPECT_FALSE(data->findDownloadImagePath(path, QStringLiteral("https://images.example.test/3.png")));
    // A count of 1 shows the two outside entries are gone from the list, not merely refused on
    // lookup.
    EXPECT_EQ(data->downloadImageCount(), 1);
}

} // namespace
