// Where the error-code table comes from (the policy library of the resource manager or
// the built-in copy) and the language of its texts.

#include <VEXErrorHandler.h>
#include <vex-app-info.h>
#include <vex-frontend-paths.h>
#include <libnetclient.h>
#include <vex-deployment.h>
#include <vex-json.h>
#include <vex-rsm-category.h>
#include <vex-rsm-manager.h>
#include <vex-stand-in-server.h>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using EH = VEXErrorHandler;
namespace rsm = vex::rsm;
namespace test = vex::test;

namespace {

const QString kTable = QStringLiteral(STUDIOAPI_DATA_DIR "/errorCode.json");

// The policy library: one item found by its id, with no files of its own here.
class LibraryCategory : public rsm::ICategory
{
public:
    QString categoryId(rsm::IResourceManager *) const override { return QStringLiteral("library"); }
    QString defaultJsonPath(rsm::IResourceManager *) const override { return QString(); }
    QString getItemUniqueId(rsm::IResourceManager *, rsm::Item item) const override { return item.itemId(); }
};

QString policyTablePath()
{
    return rsm::getItemPath("library", rsm::UniqueId{"library_Policy_PC"}, "Library_Policy_PC/errorCode.json");
}

TEST(ErrorTableDownload, TheNewerPolicyCopyWinsOverTheBuiltInOne)
{
    test::StandInServer server;
    ASSERT_TRUE(server.start());
    vex::http::Initializer::startup();
    QTemporaryDir dir;
    ASSERT_TRUE(vex_write_json(dir.filePath("deployment.json"),
                               QJsonObject{{"hosts", QJsonObject{{"gateway", server.baseUrl()}}}}));
    qputenv("VEXIL_DEPLOYMENT_FILE", dir.filePath("deployment.json").toUtf8());
    vex_deployment_reload();
    const QJsonArray list{QJsonObject{{"categoryId", "library"},
                                      {"version", 1},
                                      {"categoryUniqueKey", "library"},
                                      {"resourceUrl", server.url("/res/library.json").toString()},
                                      {"fallbackUrl", ""}}};
    server.route("GET", "/vexil_pc/vexil-sync-api/resource/v3/latest/categories",
                 test::Reply::json(QJsonDocument(list).toJson()));
    const QJsonObject catalogue{{"version", 1}, {"items", QJsonArray{QJsonObject{{"itemId", "library_Policy_PC"}}}}};
    server.route("GET", "/res/library.json", test::Reply::json(QJsonDocument(catalogue).toJson()));

    EH::setBuiltinPathOverride(kTable);
    EH::resetDownloadedPath();
    LibraryCategory library;
    rsm::getResourceManager()->registerCategory(&library);
    rsm::startup();
    EXPECT_TRUE(policyTablePath().isEmpty()) << "no item before the library is loaded";
    rsm::downloadAll({});
    ASSERT_TRUE(QTest::qWaitFor([] { return !policyTablePath().isEmpty(); }, 15000));

    QJsonObject builtin;
    ASSERT_TRUE(vex_read_json(builtin, kTable));
    const qint64 builtinVersion = builtin.value("version").toInteger();
    const QJsonObject unknown{{"err", QJsonObject{{"vexilCode", EH::COMMON_UNKNOWN_ERROR},
                                                  {"vexilName", "COMMON_UNKNOWN_ERROR"},
                                                  {"msgText", "From the policy library."}}}};
    QJsonObject downloaded{{"version", builtinVersion}, {"Common", QJsonObject{{"data", QJsonArray{unknown}}}}};
    ASSERT_TRUE(vex_write_json(policyTablePath(), downloaded));

    EH::instance()->loadJson();
    EXPECT_NE(EH::getAlertStringByVexilCode(EH::COMMON_UNKNOWN_ERROR, {}, {}, {}).alertMsg, "From the policy library.")
        << "an equal version keeps the built-in table";
    EXPECT_TRUE(EH::instance()->getRootObj().contains("YouTube"));

    downloaded.insert("version", builtinVersion + 1);
    ASSERT_TRUE(vex_write_json(policyTablePath(), downloaded));
    EH::instance()->loadJson();
    EXPECT_EQ(EH::getAlertStringByVexilCode(EH::COMMON_UNKNOWN_ERROR, {}, {}, {}).alertMsg, "From the policy library.");
    EXPECT_FALSE(EH::instance()->getRootObj().contains("YouTube"));

    rsm::cleanup();
    EH::instance()->loadJson();
    EXPECT_TRUE(EH::instance()->getRootObj().contains("YouTube")) << "without the manager the built-in table serves";
    vex::http::Initializer::cleanup();
    server.stop();
}

// In a program of its own: the product language is read once per process.
TEST(ErrorTableLanguage, TextsFollowTheProductLanguageNotTheSystemLocale)
{
    vex_vexil_set_locale("ko-KR");
    const QString product = vex_get_current_language();
    const QLocale system = QLocale();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QTemporaryDir dir;
    QJsonObject text{{"key", "lang.probe"}, {"en-US", "English"}, {"pt-BR", "Português"}};
    if (product != "en-US")
        text.insert(product, "Product language");
    const QJsonObject table{{"version", 1}, {"IniValue", QJsonObject{{"data", QJsonArray{text}}}}};
    const QString path = dir.filePath("lang.json");
    ASSERT_TRUE(vex_write_json(path, table));
    EH::setBuiltinPathOverride(path);
    EH::setDownloadedPathOverride(QString());
    EH::instance()->loadJson();
    QString found;
    EXPECT_TRUE(EH::instance()->getTranslateString("lang.probe", found));
    EXPECT_EQ(found, product == "en-US" ? "English" : "Product language") << product.toStdString();
    QLocale::setDefault(system);

    // The shipped table speaks the product language too.
    EH::setBuiltinPathOverride(kTable);
    EH::instance()->loadJson();
    if (product == "ko-KR") {
        const EH::RetData record = EH::getAlertStringByVexilCode(EH::COMMON_NETWORK_ERROR, {}, {}, {});
        EXPECT_TRUE(record.alertMsg.startsWith(QString::fromUtf8("네트워크 연결을"))) << record.alertMsg.toStdString();
    }
    EH::resetDownloadedPath();
}

} // namespace
