/*
 * Checks how VEXErrorHandler turns platform replies, error codes, failure names and product codes
 * into alert records, and how these records are shown, logged and uploaded. The error table, its
 * file paths, the alert hook and the callback tables belong to the whole process, so the fixture
 * loads the test table once and reloads it after each test. Tests with other content write a JSON
 * file to a temporary folder, set it as an override and call loadJson before the lookup. Tests
 * that show an alert install a hook first, since nobody else is there to close it.
 */
#include "studioapi-test-support.h"

#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <VEXErrorHandler.h>
#include <vex-app-info.h>
#include <vex-deployment.h>
#include <vex-mac-api.h>
#include <vex-path.h>

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QMetaMethod>
#include <QMetaEnum>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <atomic>

using namespace studioapi_test;
using EH = VEXErrorHandler;

namespace {

const QString kTable = QStringLiteral(STUDIOAPI_DATA_DIR "/errorCode.json");

// Takes the web addresses the program hands to the system browser.
class BrowserSink : public QObject
{
    Q_OBJECT
public:
    // Qt calls the handler by its slot name, so open must stay a slot of that name. Https
    // addresses opened while this object lives land in the list and start no browser.
    BrowserSink() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~BrowserSink() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// Gives each test the shared table as its starting point. A test may change the paths and the
// loaded table freely, because TearDown sets both again.
class ErrorHandler : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        startCapture();
        EH::setBuiltinPathOverride(kTable);
        EH::setDownloadedPathOverride(QString());
        EH::instance()->loadJson();
    }
    void TearDown() override
    {
        EH::setBuiltinPathOverride(kTable);
        EH::setDownloadedPathOverride(QString());
        // Setting the paths alone is not enough: the handler keeps its last table until loadJson
        // reads the file again.
        EH::instance()->loadJson();
    }

    // Returns the path, ready for an override. A second call with the same name replaces the file.
    // The open is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    static QString writeJson(const QTemporaryDir &dir, const QString &name, const QJsonObject &root)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(root).toJson());
        return path;
    }
};

// One reply and the record it must lead to. status and networkError stand for the HTTP result,
// values and customErrName for what the caller adds; exact is false when an unknown-error or
// failure-name row had to answer the reply.
struct ReplyCase
{
    const char *apiKey;
    const char *phase;
    int status;
    int networkError;
    const char *body;
    QMap<QString, QString> values;
    const char *customErrName;
    int code;
    const char *text;
    bool exact;
};

TEST_F(ErrorHandler, RepliesFindTheirEntries)
{
    // Rows that look alike show the order of precedence. YouTube's channelNotFound gives 28000
    // with status 404, but 10000 when the status is 0 and there is a network error. With status
    // 200, afreecaTV's network error 203 does not hide the -10 in the body. Facebook's code 190
    // beats the failure name TimeoutTryAgain, which answers for the platform that has no row for
    // its reply.
    const std::vector<ReplyCase> cases = {
        {"YouTube",
         "channel",
         404,
         0,
         R"({"error":{"errors":[{"reason":"channelNotFound"}]}})",
         {},
         "",
         28000,
         "this scheduled live is no longer valid. Please choose a different option.",
         true},
        {"YouTube",
         "channel",
         500,
         0,
         R"({"error":{"errors":[{"reason":"quota"}]}})",
         {},
         "",
         10001,
         "An unknown error occurred. Please try again later.",
         false},
        {"YouTube",
         "channel",
         0,
         4,
         R"({"error":{"errors":[{"reason":"channelNotFound"}]}})",
         {},
         "",
         10000,
         "Please check your network connection and try again.",
         true},
        {"Twitch",
         "channel",
         401,
         0,
         "",
         {},
         "",
         10002,
         "Your Twitch channel verification information has expired.",
         true},
        {"afreecaTV",
         "login",
         401,
         0,
         "",
         {},
         "",
         10003,
         "Your afreecaTV account verification information has expired. You will be transferred to the login page.",
         true},
        {"afreecaTV",
         "channel",
         200,
         203,
         R"({"result":-10})",
         {},
         "",
         10002,
         "Your afreecaTV channel verification information has expired.",
         true},
        {"afreecaTV",
         "board",
         200,
         0,
         "not json",
         {},
         "",
         10001,
         "An unknown error occurred. Please try again later.",
         false},
        {"ORBIN TV",
         "channel",
         400,
         0,
         R"({"code":"E1","message":"bad token"})",
         {{"type", "auth"}},
         "",
         32006,
         "Orbin TV authentication failed: bad token",
         true},
        {"ORBIN TV",
         "channel",
         400,
         0,
         R"({"header":{"code":"LiveNotFound"}})",
         {},
         "",
         32000,
         "The Orbin TV live was not found.",
         true},
        {"Orbin Vudizara RAZE",
         "channel",
         400,
         0,
         R"({"errorMessage":"the reservation was deleted today"})",
         {},
         "",
         30000,
         "The scheduled live was deleted.\nthe reservation was deleted today",
         true},
        {"TAVIK",
         "channel",
         400,
         0,
         R"({"errorCode":"1002","code":"77"})",
         {},
         "",
         11002,
         "Please check the time setting of your computer.",
         true},
        {"Facebook",
         "channel",
         400,
         0,
         R"({"error":{"code":200,"error_subcode":1363120}})",
         {},
         "",
         29001,
         "Your Facebook page must be at least 60 days old to go live.",
         true},
        {"Unknown Platform",
         "channel",
         500,
         0,
         "",
         {},
         "TimeoutTryAgain",
         10506,
         "The server is not responding. Please try again after a few minutes.",
         false},
        {"Facebook",
         "channel",
         400,
         0,
         R"({"error":{"code":190}})",
         {{"lastError", "ignored"}},
         "TimeoutTryAgain",
         29003,
         "Your Facebook channel authentication has expired. Your login session may have ended, or the necessary "
         "permissions may have been revoked. Please reconnect your channel.",
         true},
    };
    for (const ReplyCase &c : cases) {
        EH::ExtraData extra;
        extra.errPhase = c.phase;
        extra.values = c.values;
        const EH::RetData record =
            EH::getAlertString({c.status, c.networkError, QByteArray(c.body)}, c.apiKey, c.customErrName, extra);
        const QString label = QString("%1/%2/%3").arg(c.apiKey, c.phase).arg(c.status);
        EXPECT_TRUE(record.isMatched) << label.toStdString();
        EXPECT_EQ(record.vexilCode, c.code) << label.toStdString();
        EXPECT_EQ(record.alertMsg, QString::fromUtf8(c.text)) << label.toStdString();
        EXPECT_EQ(record.isExactMatch, c.exact) << label.toStdString();
        EXPECT_EQ(record.extraData.values.value("$statusCode"), QString::number(c.status)) << label.toStdString();
    }
}

TEST_F(ErrorHandler, ErrorCodesAndCustomNames)
{
    EH::ExtraData extra;
    extra.values.insert("lastError", "socket closed");
    const EH::RetData plain = EH::getAlertStringByErrCode("-8", VEXErrApiKey_OutputStream, {}, extra);
    EXPECT_EQ(plain.vexilCode, EH::VEXIL_OUTPUT_ERROR);
    EXPECT_EQ(plain.alertMsg, "An output error occurred.\nsocket closed");

    // The two added values make a row with more conditions fit as well; lastError is still in
    // extra and is still appended.
    extra.values.insert("hasErrorCode", "1");
    extra.values.insert("arg_lastError", "-8 (ssl)");
    const EH::RetData detailed = EH::getAlertStringByErrCode("-8", VEXErrApiKey_OutputStream, {}, extra);
    EXPECT_EQ(detailed.alertMsg, "An output error occurred: -8 (ssl)\nsocket closed")
        << "the entry with more conditions wins";

    const EH::RetData custom = EH::getAlertStringByCustomErrName(VEXErrCustomKey_OutputRecordFailed, {}, {});
    EXPECT_EQ(custom.vexilCode, EH::COMMON_DEFAULT_OUTPUT_RECORD_ERROR);
    EXPECT_TRUE(custom.isExactMatch);
    EXPECT_EQ(custom.macroPrefix, "COMMON_");

    // The row is shared by the platforms, and the name passed in appears in its text: YouTube
    // here, Twitch in the reply test.
    const EH::RetData byCode = EH::getAlertStringByVexilCode(EH::COMMON_TOKEN_EXPIRED_ERROR, "YouTube", {}, {});
    EXPECT_EQ(byCode.alertMsg, "Your YouTube channel verification information has expired.");
    EXPECT_EQ(byCode.errorType, EH::TokenExpired);
    EXPECT_EQ(byCode.alertType, EH::Normal_Code);

    EH::ExtraData quiet;
    // With fillUnknown off, a lookup without a row stays unmatched with INVALID; left on, it would
    // end in the unknown-error record.
    quiet.fillUnknown = false;
    const EH::RetData none = EH::getAlertStringByErrCode("nothing", "Nowhere", {}, quiet);
    EXPECT_FALSE(none.isMatched);
    EXPECT_EQ(none.vexilCode, EH::INVALID);
}

// The translation key of the row a record matched.
QString messageKey(const EH::RetData &record)
{
    // A record without a row has an empty matchedEntry, and the chain then gives an empty string,
    // so the comparison fails instead of the test stopping.
    return record.matchedEntry.value(QStringLiteral("err")).toObject().value(QStringLiteral("msgKey")).toString();
}

// The alerts the platforms raise by name and the common sign-in rows carry
// translation keys, so that they read the same in every language.
TEST_F(ErrorHandler, TheDefaultAndCommonRowsCarryTheirTranslationKeys)
{
    // Name, product code, translation key and English text are checked together; a row that lost
    // its msgKey could still show the right English text and would go unnoticed otherwise.
    struct NameCase
    {
        const char *name;
        int code;
        const char *key;
        const char *text;
    };
    const NameCase names[] = {
        {"LoadRazeInfoFailed", 10500, "Raze.Check.RazeInfo.Refresh.Net.Failed",
         "Failed to load the live information. Please check your network connection and try again"},
        {"StartRazeFailed_Single", 10501, "Raze.Check.RazeInfo.Create.Failed.SingleChannel",
         "Cannot start live due to YouTube error. Please try again."},
        {"StartRazeFailed_Multi", 10502, "Raze.Check.RazeInfo.Create.Failed.MultiChannel",
         "Failed to update the live information due to YouTube error. Please try again."},
        {"UpdateRazeInfoFailed", 10503, "Raze.Check.RazeInfo.Update.Error.Failed",
         "Failed to properly update live information. This may be a temporary issue with the YouTube service. "
         "Please check the YouTube page for details."},
        {"StartRehearsalFailed", 10504, "RazeInfo.OrbinTV.SaveRazeInfo.Fail.Rehearsal.Alert",
         "Failed to start rehearsal."},
        {"UploadImageFailed", 10507, "RazeInfo.raze.error.set_photo_error",
         "The image file has not been successfully uploaded. Please try again."},
        {"UpdateRazeInfoFailedNoService", 10515, "RazeInfo.raze.error.update.failed",
         "Failed to update the live information."},
        {"TimeoutTryAgain", 10506, "Raze.Check.vexil.muti.timeout.30s",
         "The server is not responding. Please try again after a few minutes."},
    };
    for (const NameCase &c : names) {
        const EH::RetData record = EH::getAlertStringByCustomErrName(c.name, "YouTube", {});
        EXPECT_EQ(int(record.vexilCode), c.code) << c.name;
        EXPECT_EQ(messageKey(record), QString::fromUtf8(c.key)) << c.name;
        EXPECT_EQ(record.alertMsg, QString::fromUtf8(c.text)) << c.name;
    }

    // Hides the ReplyCase of the outer scope inside this test; it has just the fields needed for
    // replies without a body.
    struct ReplyCase
    {
        const char *platform;
        const char *phase;
        int status;
        int code;
        const char *key;
    };
    // The phase decides between two rows for the same status: 401 is an expired channel, 10002, in
    // the channel phase and an expired account, 10003, in the login phase.
    const ReplyCase replies[] = {
        {"Twitch", "channel", 401, 10002, "Raze.Check.RazeInfo.Refresh.Expired"},
        {"Tavik", "channel", 401, 10002, "Raze.Check.RazeInfo.Refresh.Expired"},
        {"Tavik", "login", 401, 10003, "Channels.expiredQuestion"},
        // YouTube has no rows of its own for these: the common ones answer.
        {"YouTube", "channel", 401, 10002, "Raze.Check.RazeInfo.Refresh.Expired"},
    };
    for (const ReplyCase &c : replies) {
        EH::ExtraData extra;
        extra.errPhase = c.phase;
        const EH::RetData record = EH::getAlertString({c.status, 0, QByteArray()}, c.platform, {}, extra);
        const std::string label = std::string(c.platform) + "/" + c.phase + "/" + std::to_string(c.status);
        EXPECT_EQ(int(record.vexilCode), c.code) << label;
        EXPECT_EQ(messageKey(record), QString::fromUtf8(c.key)) << label;
    }
    EH::ExtraData login;
    login.errPhase = QStringLiteral("login");
    const EH::RetData failed = EH::getAlertStringByVexilCode(EH::COMMON_CHANNEL_LOGIN_FAIL, "YouTube", {}, login);
    EXPECT_EQ(messageKey(failed), "Channels.Check.Login.Error");
    EXPECT_EQ(failed.alertMsg, "Login failed. Please try again.");
    // No body and no phase: the status alone must not be taken for the YouTube error 28015.
    const EH::RetData unavailable = EH::getAlertString({503, 0, QByteArray()}, "YouTube", {}, {});
    EXPECT_NE(int(unavailable.vexilCode), 28015) << "a 503 alone is no YouTube back-end error";
    // A missing channel at sign-in has no YouTube row either; the channel phase's row stays its own.
    const EH::RetData missing = EH::getAlertString(
        {404, 0, QByteArray(R"({"error":{"errors":[{"reason":"channelNotFound"}]}})")}, "YouTube", {}, login);
    // Compared by name prefix, so that any YouTube channel row counts as wrong whatever its code.
    // The same reply in the channel phase gives 28000.
    EXPECT_FALSE(missing.vexilName.startsWith(QLatin1String("CHANNEL_YOUTUBE")))
        << int(missing.vexilCode) << ' ' << missing.vexilName.toStdString() << ' ' << missing.alertMsg.toStdString();
}

TEST_F(ErrorHandler, SearchOrderPhasesAndPaths)
{
    const QJsonObject root = EH::instance()->getRootObj();
    // The list is the order in which the sections are searched. TAVIK inherits VEXIL, and Common
    // and default close the list even for a name that has no section.
    EXPECT_EQ(EH::getInheritList(root, "TAVIK"), (QStringList{"TAVIK", "VEXIL", "Common", "default"}));
    EXPECT_EQ(EH::getInheritList(root, "Nowhere"), (QStringList{"Nowhere", "Common", "default"}));
    EXPECT_TRUE(EH::getInheritList({}, "TAVIK").isEmpty());

    // A inherits B and B inherits A. Each name may enter the list once, or the walk would not end;
    // default, named by B, still comes after Common, named by A.
    const QJsonObject cycle = QJsonDocument::fromJson(R"({"A":{"extra":{"inherit":["B","Common"]}},
        "B":{"extra":{"inherit":["A","default"]}}})")
                                  .object();
    EXPECT_EQ(EH::getInheritList(cycle, "A"), (QStringList{"A", "B", "Common", "default"}));

    // Entry phases, asked phase, expected answer. The entry holds a comma-separated list; board is
    // accepted for dashBoard, so part of a name is enough and case does not count. An empty text
    // or "all" on either side fits everything, even with spaces around it.
    const std::vector<std::tuple<QString, QString, bool>> phases = {
        {"login,dashBoard", "login", true},
        {"login,dashBoard", "dashBoard", true},
        {"login,dashBoard", "board", true},
        {"login,dashBoard", "channel", false},
        {"", "channel", true},
        {" ALL ", "channel", true},
        {"channel", "all", true},
        {"channel", "", true},
    };
    for (const auto &[entry, lookup, valid] : phases)
        EXPECT_EQ(EH::isValidErrPhase(entry, lookup), valid) << entry.toStdString() << " / " << lookup.toStdString();

    // YouTube's reason is found in the nested list as well as in an error that is a plain string,
    // so both shapes end under the same key.
    const QJsonObject body = QJsonDocument::fromJson(R"({"error":{"errors":[{"reason":"deep"}]}})").object();
    EXPECT_EQ(EH::getPathValue(root, "YouTube", body).value("reason").toString(), "deep");
    const QJsonObject both = QJsonDocument::fromJson(R"({"error":"flat"})").object();
    EXPECT_EQ(EH::getPathValue(root, "YouTube", both).value("reason").toString(), "flat");
    // Values come back as text whatever their JSON type: the number 404 becomes the text 404, and
    // true becomes 1.
    const QJsonObject number = QJsonDocument::fromJson(R"({"error":{"code":404,"error_subcode":true}})").object();
    const QJsonObject values = EH::getPathValue(root, "Facebook", number);
    EXPECT_EQ(values.value("code").toString(), "404");
    EXPECT_EQ(values.value("error_subcode").toString(), "1");

    // defaultKey is a comma-separated list, and a space after the comma does not matter. An empty
    // name fits an entry without the key, but not one that has it.
    EXPECT_TRUE(EH::isDefaultKeyMatch(QJsonObject{{"defaultKey", "A, TimeoutTryAgain"}}, "TimeoutTryAgain"));
    EXPECT_TRUE(EH::isDefaultKeyMatch(QJsonObject{}, ""));
    EXPECT_FALSE(EH::isDefaultKeyMatch(QJsonObject{{"defaultKey", "A"}}, ""));
}

TEST_F(ErrorHandler, TheNewerCopyIsUsedAndItsTranslationsFallBackToEnglish)
{
    QTemporaryDir dir;
    const QJsonObject builtin = QJsonDocument::fromJson(R"({"version":5,"IniValue":{"data":[
        {"key":"only.en","en-US":"English"},{"key":"none","fr-FR":"Français"},{"key":"","en-US":"x"}]},
        "Common":{"data":[]}})")
                                    .object();
    // A copy of the built-in table with one more section, whose presence in the result tells which
    // file was used.
    QJsonObject downloaded = builtin;
    downloaded.insert("version", 5);
    downloaded.insert("Downloaded", QJsonObject{});
    EH::setBuiltinPathOverride(writeJson(dir, "builtin.json", builtin));
    EH::setDownloadedPathOverride(writeJson(dir, "downloaded.json", downloaded));
    EXPECT_FALSE(EH::instance()->loadJson().contains("Downloaded")) << "an equal version keeps the built-in copy";

    downloaded.insert("version", 6);
    EH::setDownloadedPathOverride(writeJson(dir, "downloaded.json", downloaded));
    EXPECT_TRUE(EH::instance()->loadJson().contains("Downloaded"));

    // The text changes only on success. After English was written, the French-only row and the
    // empty key return false and leave it.
    QString text = "unchanged";
    EXPECT_TRUE(EH::instance()->getTranslateString("only.en", text));
    EXPECT_EQ(text, "English");
    EXPECT_FALSE(EH::instance()->getTranslateString("none", text));
    EXPECT_FALSE(EH::instance()->getTranslateString("", text));
    EXPECT_EQ(text, "English");

    // With neither file there, loadJson returns an empty object, but the table loaded before,
    // version 6, stays in use.
    EH::setBuiltinPathOverride(dir.filePath("missing.json"));
    EH::setDownloadedPathOverride(dir.filePath("missing-too.json"));
    EXPECT_TRUE(EH::instance()->loadJson().isEmpty());
    EXPECT_TRUE(EH::instance()->getRootObj().contains("Downloaded")) << "a failed load keeps the table";
}

// Without an override the built-in copy comes from the application's resources.
TEST_F(ErrorHandler, TheBuiltInCopyIsReadFromTheApplicationsResources)
{
    // The source file and the copy built into the resources must be equal, or tests on kTable
    // would say nothing about the shipped table.
    QFile shipped(kTable);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QJsonObject expected = QJsonDocument::fromJson(shipped.readAll()).object();
    QFile resource(QStringLiteral(":/Configs/resource/DefaultResources/errorCode.json"));
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(resource.readAll()).object(), expected);

    QTemporaryDir dir;
    EH::setBuiltinPathOverride(QString());
    EH::setDownloadedPathOverride(dir.filePath("missing.json"));
    const QJsonObject loaded = EH::instance()->loadJson();
    EXPECT_EQ(loaded.value("version"), expected.value("version"));
    EXPECT_EQ(EH::instance()->getRootObj().value("version"), expected.value("version"));
}

TEST_F(ErrorHandler, TheBuiltInTableAnswersEveryProductCode)
{
    // Works in three passes: the rows are collected by code, the failure names of default are
    // looked up, and then the codes of the enum are asked for in the section where they were
    // found.
    const QJsonObject root = EH::instance()->getRootObj();
    // Where each code is found first, with the phase of that entry.
    QMap<int, QPair<QString, QString>> homes;
    QStringList customNames;
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() == "IniValue" || it.key() == "UnitTest")
            continue;
        for (const QJsonValue &value : it.value().toObject().value("data").toArray()) {
            const QJsonObject entry = value.toObject();
            const int code = entry.value("err").toObject().value("vexilCode").toInt(-1);
            // Rows of default are found by failure name, so the names are collected. For the other
            // sections the first row with a code wins, with the first phase of its list: login for
            // login,dashBoard.
            if (it.key() == "default")
                customNames.append(entry.value("api").toObject().value("defaultKey").toString());
            else if (!homes.contains(code))
                homes.insert(code, {it.key(), entry.value("phase").toString().section(',', 0, 0)});
        }
    }
    for (const QString &name : customNames) {
        const EH::RetData record = EH::getAlertStringByCustomErrName(name, {}, {});
        EXPECT_TRUE(record.isExactMatch) << name.toStdString();
        EXPECT_FALSE(record.alertMsg.isEmpty()) << name.toStdString();
        // insert replaces an earlier home: a code that a failure name reaches is marked default,
        // and the last loop does not look it up by section.
        homes.insert(record.vexilCode, {"default", {}});
    }

    // The codes come from the enum itself, so a new code without a row in the table fails here.
    const QMetaEnum codes = QMetaEnum::fromType<EH::ErrCode>();
    QSet<int> named;
    for (int i = 0; i < codes.keyCount(); ++i) {
        const int code = codes.value(i);
        if (code == EH::INVALID || code == EH::SUCCESS || named.contains(code))
            continue;
        named.insert(code);
        const std::string label = codes.key(i);
        ASSERT_TRUE(homes.contains(code)) << label << " has no entry";
        const auto [section, phase] = homes.value(code);
        if (section == "default")
            continue; // reached by its failure name above
        EH::ExtraData extra;
        if (!phase.isEmpty())
            extra.errPhase = phase;
        const EH::RetData record = EH::getAlertStringByVexilCode(EH::ErrCode(code), section, {}, extra);
        EXPECT_TRUE(record.isMatched) << label;
        EXPECT_EQ(record.vexilCode, code) << label;
        EXPECT_FALSE(record.alertMsg.isEmpty()) << label;
        EXPECT_FALSE(record.vexilName.isEmpty()) << label;
    }
    // Both counts follow the enum and the table and have to be adjusted when a code or a failure
    // name is added.
    EXPECT_EQ(named.size(), 128) << "every product code but the invalid and success values";
    EXPECT_EQ(customNames.size(), 20);
}

TEST_F(ErrorHandler, AnEmptyTableEndsInTheBuiltInUnknownRecord)
{
    QTemporaryDir dir;
    // With no rows and no sections, a 500 reply still gives the unknown-error record, matched but
    // not exact. Turning fillUnknown off removes this last step too.
    EH::setBuiltinPathOverride(writeJson(dir, "empty.json", QJsonObject{}));
    EH::instance()->loadJson();
    const EH::RetData record = EH::getAlertString({500, 0, "{}"}, "YouTube", {}, {});
    EXPECT_TRUE(record.isMatched);
    EXPECT_EQ(record.vexilCode, EH::COMMON_UNKNOWN_ERROR);
    EXPECT_EQ(record.vexilName, "COMMON_UNKNOWN_ERROR");
    EXPECT_FALSE(record.isExactMatch);
    EH::ExtraData quiet;
    quiet.fillUnknown = false;
    EXPECT_FALSE(EH::getAlertString({500, 0, "{}"}, "YouTube", {}, quiet).isMatched);
}

TEST_F(ErrorHandler, MessagesTakeTheirAppendedLinesArgumentsAndPlaceholders)
{
    // Builds one table row. The rows share the product code 10001, since only their text matters
    // here; arg, if given, is the row's own list of arguments.
    const auto entry = [](const char *code, const char *text, const char *arg = nullptr) {
        QJsonObject err{{"vexilCode", 10001}, {"vexilName", "COMMON_UNKNOWN_ERROR"}, {"msgText", text}};
        if (arg)
            err.insert("arg", arg);
        return QJsonObject{{"api", QJsonObject{{"errorCode", code}}}, {"err", err}};
    };
    // Each section tests one thing: Joined its own separator, Spaced the default one, Plain the
    // arguments. Common and default are empty, so no inherited row can answer in their place.
    const QJsonObject root{
        {"version", 1},
        {"Joined",
         QJsonObject{{"data", QJsonArray{entry("1", "Failed %1")}},
                     {"extra", QJsonObject{{"append", QJsonArray{"static line", "{{a}} and {{b}}", "{{missing}}"}},
                                           {"appendJoin", QJsonArray{"|"}}}}}},
        {"Spaced", QJsonObject{{"data", QJsonArray{entry("1", "Failed"), entry("2", "<b>Failed</b>")}},
                               {"extra", QJsonObject{{"append", QJsonArray{"x", "y"}}}}}},
        {"Plain", QJsonObject{{"data", QJsonArray{entry("1", "%1-%2", "[{{a}}, tr(\"Some.Key\")]"),
                                                  entry("2", "only %2"), entry("3", "code %1 for {{a}}")}}}},
        {"Common", QJsonObject{{"data", QJsonArray{}}}},
        {"default", QJsonObject{{"data", QJsonArray{}}}},
    };
    QTemporaryDir dir;
    EH::setBuiltinPathOverride(writeJson(dir, "compose.json", root));
    EH::instance()->loadJson();

    struct Case
    {
        const char *apiKey;
        const char *code;
        QStringList args;
        const char *expected;
    };
    // Joined: with no arguments %1 takes the platform name; {{a}} has a value, {{b}} has none and
    // stays, and the line made of {{missing}} alone is dropped. Spaced: appended lines are joined
    // by a space and follow after a line feed, or after a break tag if the message is HTML. Plain:
    // the row's own list gives A and Some.Key, which has no translation and stands as it is; a %2
    // without a second argument stays.
    const Case cases[] = {
        {"Joined", "1", {}, "Failed Joined\nstatic line|A and {{b}}"},
        {"Spaced", "1", {}, "Failed\nx y"},
        {"Spaced", "2", {}, "<b>Failed</b><br>x y"},
        {"Plain", "1", {}, "A-Some.Key"},
        {"Plain", "2", {"first"}, "only %2"},
        {"Plain", "3", {"first"}, "code first for A"},
    };
    for (const Case &c : cases) {
        EH::ExtraData extra;
        extra.values.insert("a", "A");
        extra.args = c.args;
        const EH::RetData record = EH::getAlertStringByErrCode(c.code, c.apiKey, {}, extra);
        ASSERT_TRUE(record.isMatched) << c.apiKey << c.code;
        EXPECT_EQ(record.alertMsg, QString::fromUtf8(c.expected)) << c.apiKey << c.code;
    }
}

// The Help button of Facebook's 100-followers alert opens its help page in the browser: the page of
// the deployment settings, under the button's key, since no locale data holds an address for it.
TEST_F(ErrorHandler, TheHundredFollowersHelpButtonOpensTheDeploymentsPage)
{
    // Kept to put the variable back at the end; a null array means it was not set at all, which
    // differs from an empty value.
    const QByteArray before = qgetenv("VEXIL_DEPLOYMENT_FILE");
    QTemporaryDir dir;
    // Starts from the real settings and changes one page, so the rest of the deployment stays as
    // it is while the test runs.
    QJsonObject deployment = vex_deployment_settings();
    QJsonObject pages = deployment.value("helpPages").toObject();
    EXPECT_TRUE(pages.value("facebook.living.permissions.100Followers.url").toString().startsWith("https://"))
        << "the bundle's deployment names the page";
    pages.insert("facebook.living.permissions.100Followers.url", "https://help.test.example/followers");
    deployment.insert("helpPages", pages);
    qputenv("VEXIL_DEPLOYMENT_FILE", writeJson(dir, "deployment.json", deployment).toUtf8());
    vex_deployment_reload();

    BrowserSink browser;
    QString message;
    // directShowAlert blocks until the alert is closed, so the click is planned here. The delay
    // gives the alert time to show; isVisible would fail on a view not yet on screen. With view as
    // the context, the click is cancelled if the view goes first.
    VEXAlertView::setRunHook([&message](VEXAlertView *view) {
        QTimer::singleShot(100, view, [&message, view] {
            message = view->messageLabel()->text();
            QPushButton *help = view->buttonBox()->button(QDialogButtonBox::Help);
            ASSERT_TRUE(help && help->isVisible() && !help->text().isEmpty());
            QTest::mouseClick(help, Qt::LeftButton);
        });
    });
    EH::RetData record =
        EH::getAlertString({400, 0, R"({"error":{"code":200,"error_subcode":1363144}})"}, "Facebook", {}, {});
    ASSERT_EQ(record.vexilCode, EH::CHANNEL_FACEBOOK_DECLINED_100FOLLOWERS);
    EH::directShowAlert(record, nullptr);
    VEXAlertView::setRunHook({});
    EXPECT_FALSE(message.isEmpty());
    // The record receives the button that was pressed, so it must outlive the call and cannot be
    // const.
    EXPECT_EQ(record.clickedButton, QDialogButtonBox::Help);
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl("https://help.test.example/followers")});

    // A key that neither the locale data nor the deployment holds opens nothing.
    EXPECT_EQ(EH::getButtonOpenUrl("open.facebook.living.permissions.none.url", {}), QString());
    if (before.isNull())
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
    else
        qputenv("VEXIL_DEPLOYMENT_FILE", before);
    vex_deployment_reload();
}

TEST_F(ErrorHandler, ReplyValuesAreEscapedInAlertText)
{
    EH::ExtraData authExtra;
    authExtra.values.insert("type", "auth");
    const EH::RetData record = EH::getAlertString(
        {400, 0, R"({"code":"E","message":"<a href='https://evil.example'>click</a>"})"}, "ORBIN TV", {}, authExtra);
    ASSERT_EQ(record.vexilCode, EH::CHANNEL_ORBINTV_AUTH_FAILED);
    // A label that understands HTML would show the reply's link as a real one; escaping turns the
    // angle bracket into &lt; and the text stays visible as sent.
    EXPECT_FALSE(record.alertMsg.contains("<a href"));
    EXPECT_TRUE(record.alertMsg.contains("&lt;a href="));
    EXPECT_EQ(record.extraData.values.value("message"), "<a href='https://evil.example'>click</a>")
        << "conditions and logs see the value as sent";
}

TEST_F(ErrorHandler, ButtonsAndTheirActions)
{
    EH::RetData record =
        EH::getAlertString({400, 0, R"({"error":{"code":200,"error_subcode":1363120}})"}, "Facebook", {}, {});
    ASSERT_EQ(record.vexilCode, EH::CHANNEL_FACEBOOK_DECLINED_60DAYS);
    EH::ButtonMap actions, buttons;
    EXPECT_EQ(EH::getButtonAndMsgDatas(actions, buttons, record), 0);
    EXPECT_EQ(buttons.keys(), (QList{QDialogButtonBox::Ok, QDialogButtonBox::Help}));
    // The text key: the locale files translate it (this test loads none).
    EXPECT_EQ(buttons.value(QDialogButtonBox::Help), "facebook.living.permissions.help");
    EXPECT_EQ(EH::getButtonOpenUrl(actions.value(QDialogButtonBox::Help), {}),
              "https://www.facebook.com/business/help/167417030499767");

    // Only "open." followed by an http or https address gives an address. {{id}} is filled from
    // the values, 42 here; other schemes, other verbs and an "open." with nothing behind it give
    // an empty string.
    const std::vector<std::pair<QString, QString>> urls = {
        {"open.https://help.example/{{id}}", "https://help.example/42"},
        {"open.http://help.example/", "http://help.example/"},
        {"open.file:///etc/passwd", ""},
        {"open.javascript:alert(1)", ""},
        {"open.", ""},
        {"close.https://help.example/", ""},
        {"", ""},
    };
    for (const auto &[action, url] : urls)
        EXPECT_EQ(EH::getButtonOpenUrl(action, {{"id", "42"}}), url) << action.toStdString();

    EH::RetData normal = EH::getAlertStringByVexilCode(EH::COMMON_NETWORK_ERROR, "YouTube", {}, {});
    actions.clear();
    buttons.clear();
    EXPECT_EQ(EH::getButtonAndMsgDatas(actions, buttons, normal), 4);
    // getButtonAndMsgDatas writes the product code into the record's own message, which is why the
    // record is not const.
    EXPECT_EQ(normal.alertMsg, "Please check your network connection and try again. (Error code: 10000)");
    EXPECT_EQ(buttons.value(QDialogButtonBox::Help), "Network help");
    EXPECT_EQ(EH::getButtonOpenUrl(actions.value(QDialogButtonBox::Help), normal.extraData.values),
              "https://help.vexillive.example/network");

    // The buttons entry is JSON kept in a string. The unknown button name is left out, and the
    // valid Ok before it survives.
    QJsonObject badEntry;
    badEntry.insert("err", QJsonObject{{"buttons", R"([{"button":"Ok","action":"open.https://a.example/"},
                                                      {"button":"Nonsense"}])"}});
    EH::RetData bad;
    bad.isMatched = true;
    bad.matchedEntry = badEntry;
    actions.clear();
    buttons.clear();
    EH::getButtonAndMsgDatas(actions, buttons, bad);
    EXPECT_EQ(buttons.keys(), (QList{QDialogButtonBox::Ok}));
    EXPECT_EQ(actions.value(QDialogButtonBox::Ok), "open.https://a.example/");
}

TEST_F(ErrorHandler, APercentInAMessageIsLoggedNotDropped)
{
    // Each of these texts contains a percent sign that a printf-style log call would read as a
    // conversion if the text were its format.
    EH::ExtraData extra;
    extra.values.insert("lastError", "disk 100% full");
    extra.url = "https://api.example/a%20b";
    extra.regionUrl = "https://kr.api.example/a%20b";
    EH::getAlertStringByErrCode("-7", VEXErrApiKey_OutputRecord, {}, extra);
    EXPECT_TRUE(QTest::qWaitFor([] { return countLines("disk 100% full") >= 2; }, 10000));
    const auto lines = linesWith("disk 100% full");
    ASSERT_EQ(lines.size(), 2u) << "one line per address";
    EXPECT_TRUE(lines[0].message.contains("errorUrl: https://api.example/a%20b"));
    EXPECT_EQ(lines[0].module, "ErrorHandler");
    EXPECT_FALSE(lines[0].region);
    EXPECT_TRUE(lines[1].region);
}

TEST_F(ErrorHandler, AnOutputsErrorTextReachesTheLogAndTheUploadMasked)
{
    // Stands in for the program's general callbacks and keeps what would have been uploaded.
    struct Uploads : NeutralGeneralTable
    {
        QList<QVariantMap> records;
        void vex_send_analog(AnalogType, const QVariantMap &fields) override { records.append(fields); }
    };
    auto *uploads = new Uploads;
    vex_frontend_set_general_callbacks_internal(uploads);
    // The text is unlike anything else in the log, so one hit means the stream key got through. It
    // is planted in the error text and in both addresses.
    const QString key = "PLANTEDKEY-7d1e";
    EH::ExtraData extra;
    extra.values.insert("lastError", "Could not connect to rtmp://127.0.0.1/app/" + key + " (timed out)");
    extra.url = "rtmp://127.0.0.1/app/" + key;
    extra.regionUrl = "rtmp://kr.127.0.0.1/app/" + key;
    EH::getAlertStringByErrCode("-7", VEXErrApiKey_OutputRecord, {}, extra);
    // Waiting for the masked form proves the lines have arrived; checking for a missing key before
    // that would pass on an empty capture.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return countLines("Could not connect to rtmp://127.0.0.1/app/***") >= 2; }, 10000));
    const auto lines = linesWith("Could not connect to");
    ASSERT_EQ(lines.size(), 2u) << "the line and its region line";
    for (const LogLine &line : lines) {
        EXPECT_FALSE(line.message.contains(key.toUtf8())) << line.message.toStdString();
        EXPECT_TRUE(line.message.contains("errorUrl: rtmp://")) << line.message.toStdString();
    }
    ASSERT_FALSE(uploads->records.isEmpty());
    for (const QVariantMap &fields : uploads->records)
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            EXPECT_FALSE(it.value().toString().contains(key)) << it.key().toStdString();
    // The last part of the path is replaced; the server and the part before the key stay readable.
    EXPECT_EQ(uploads->records.last().value("url").toString(), "rtmp://127.0.0.1/app/***");
    vex_frontend_set_general_callbacks_internal(nullptr);
}

TEST_F(ErrorHandler, TheDevFieldIsTheDevelopmentSettingReadOnceAtStart)
{
    struct Uploads : NeutralGeneralTable
    {
        QList<QVariantMap> records;
        void vex_send_analog(AnalogType, const QVariantMap &fields) override { records.append(fields); }
    };
    auto *uploads = new Uploads;
    vex_frontend_set_general_callbacks_internal(uploads);
    // The setting is read once per run; changing it afterwards does not change the records.
    const bool dev = vex_vexil_is_dev();
    const QString defaults = vex_get_user_folder(VexUserFolder::Config) + QStringLiteral("/vexillive/") +
                             vex_libutil_api_mac::vex_main_bundle_identifier() + QStringLiteral(".conf");
    {
        // The inner block matters: QSettings writes its changes at the latest when destroyed,
        // before the next line reads the file.
        QSettings settings(defaults, QSettings::IniFormat);
        settings.setValue(QStringLiteral("DevServer"), !dev);
    }
    // Shows that the changed setting is in force; without it an unchanged dev field would prove
    // nothing.
    ASSERT_EQ(vex_libutil_api_mac::vex_is_dev_environment(), !dev);
    EH::RetData record;
    record.vexilName = QStringLiteral("DevFieldCheck");
    EH::printLog(record, true);
    {
        QSettings settings(defaults, QSettings::IniFormat);
        settings.remove(QStringLiteral("DevServer"));
    }
    ASSERT_FALSE(uploads->records.isEmpty());
    EXPECT_EQ(uploads->records.last().value("errname").toString(), "DevFieldCheck");
    EXPECT_EQ(uploads->records.last().value("dev").toString(), dev ? "true" : "false");
    vex_frontend_set_general_callbacks_internal(nullptr);
}

TEST_F(ErrorHandler, AnAlertFromAnotherThreadWaitsForTheMainThread)
{
    int seen = 0;
    // Closes the alert by itself. reject is queued, so it runs after the hook has returned and the
    // alert's own loop can take it.
    VEXAlertView::setRunHook([&](VEXAlertView *view) {
        ++seen;
        QMetaObject::invokeMethod(view, "reject", Qt::QueuedConnection);
    });
    EH::RetData record = EH::getAlertStringByVexilCode(EH::COMMON_NETWORK_ERROR, "YouTube", {}, {});
    // A value no button has, so a changed one shows that the result crossed back to the caller's
    // record.
    record.clickedButton = -1;
    bool done = false;
    QThread *worker = QThread::create([&] {
        EH::directShowAlert(record, nullptr);
        done = true;
    });
    worker->start();
    // qWaitFor keeps the main thread's events running, and the alert needs them: a plain wait on
    // the worker here would leave both threads waiting for each other.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
    worker->wait();
    delete worker;
    VEXAlertView::setRunHook({});
    EXPECT_EQ(seen, 1);
    EXPECT_NE(record.clickedButton, -1);
}

TEST_F(ErrorHandler, AnAlertAskedWhileTheProgramQuitsNeverShowsAfterItsCallReturned)
{
    int seen = 0;
    VEXAlertView::setRunHook([&](VEXAlertView *view) {
        ++seen;
        QMetaObject::invokeMethod(view, "reject", Qt::QueuedConnection);
    });
    // The caller's record lives on the heap so that a write after the return is a use after free.
    auto *record = new EH::RetData(EH::getAlertStringByVexilCode(EH::COMMON_NETWORK_ERROR, "YouTube", {}, {}));
    record->clickedButton = -1;
    std::atomic<bool> asked{false};
    // 0 means not returned yet, 1 the expected -1, and 2 any other result.
    std::atomic<int> returned{0};
    QThread *worker = QThread::create([&] {
        asked = true;
        returned = EH::directShowAlert(*record, nullptr) == -1 ? 1 : 2;
    });
    worker->start();
    // The main thread runs no events meanwhile: the show stays queued.
    while (!asked)
        QThread::msleep(5);
    QThread::msleep(100);
    // The program quits: the waiting call gives up and returns (told again until it has
    // connected to the signal).
    const QMetaMethod aboutToQuit = QMetaMethod::fromSignal(&QCoreApplication::aboutToQuit);
    // Up to 400 rounds of 50 ms, about 20 seconds. A wait that returns true ends the loop, so the
    // signal is sent only while the worker is still running.
    for (int i = 0; i < 400 && !worker->wait(50); ++i)
        aboutToQuit.invoke(QCoreApplication::instance(), Qt::DirectConnection);
    ASSERT_TRUE(worker->isFinished());
    delete worker;
    EXPECT_EQ(returned.load(), 1) << "no button was pressed before the call returned";
    delete record;
    // A later loop of the main thread (the network client's stop) finds the show cancelled.
    QTest::qWait(300);
    // Runs whatever is still queued for the main thread; a show that was not cancelled would reach
    // the hook and raise seen, and would write to the deleted record.
    QCoreApplication::sendPostedEvents();
    VEXAlertView::setRunHook({});
    EXPECT_EQ(seen, 0) << "an alert showed after its caller returned";
}

TEST_F(ErrorHandler, ScreenshotOfAnErrorAlertBuiltFromTheTable)
{
    // Sends the alert to the real view, so the picture shows what a user gets. The using line
    // keeps the base class's other overloads visible, which the override would hide.
    struct Table : NeutralMainTable
    {
        using NeutralMainTable::vex_alert_error_message;
        QDialogButtonBox::StandardButton
        vex_alert_error_message(QWidget *parent, const QString &title, const QString &message, const QString &errorCode,
                                const QString &userCode, const vex_button_text_map &buttons,
                                QDialogButtonBox::StandardButton def, const std::optional<int> &timeout,
                                const QVariantMap &properties) override
        {
            return VEXAlertView::errorMessage(parent, title, message, errorCode, userCode, {}, buttons, def, {},
                                              properties);
        }
    } table;
    vex_frontend_set_callbacks_internal(&table);
    const QString shot = QDir(QStringLiteral(VEX_SCREENSHOT_DIR)).filePath("studioapi-error-alert.png");
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    QFile::remove(shot);
    bool saved = false;
    // The delay lets the alert be laid out before it is grabbed. reject then ends the blocking
    // directShowAlert below.
    VEXAlertView::setRunHook([&](VEXAlertView *view) {
        QTimer::singleShot(300, view, [&, view] {
            saved = view->grab().save(shot);
            view->reject();
        });
    });
    EH::RetData record =
        EH::getAlertString({400, 0, R"({"error":{"code":200,"error_subcode":1363120}})"}, "Facebook", {}, {});
    EH::directShowAlert(record, nullptr);
    VEXAlertView::setRunHook({});
    // table is a local object, so its registration has to end before the test returns.
    vex_frontend_set_callbacks_internal(nullptr);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(QFile::exists(shot));
}

} // namespace

#include "error_handler_test.moc"
