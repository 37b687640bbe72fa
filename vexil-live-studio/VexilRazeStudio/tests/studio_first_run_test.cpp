// A newcomer's first start: the program on an empty home folder with the
// stand-in services. A plug-in module opens every menu, the windows their
// entries, the side bar's and the docks' buttons open, the add-source menu
// and a colour source's properties, and reports every text it saw. Every
// text is words, never a locale key; the log holds no error nor warning; the
// session's log file has its lines; the menu bar can be read.
#include <vex-laboratory-stand-in.h>
#include <vex-product-stand-in.h>
#include <vex-studio-run.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

using vex::test::ProductStandIn;
using vex::test::readReport;
using vex::test::StudioRun;
using vex::test::waitForReport;

namespace {

// A locale key: dotted names without blanks ("Basic.Settings.General"); file
// names and web addresses end in an extension.
bool isTextKey(const QString &text)
{
    static const QRegularExpression key(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z0-9_+-]+)+$"));
    static const QRegularExpression notKey(
        QStringLiteral("\\.(json|ini|txt|png|jpg|svg|gif|mp4|mkv|flv|mov|html?|com|net|org|tv|io|kr)$"),
        QRegularExpression::CaseInsensitiveOption);
    return key.match(text).hasMatch() && !notKey.match(text).hasMatch();
}

double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a strip of text on one background: the background is the
// commonest colour, the text the colour that stands out most from it.
double textContrast(const QImage &image)
{
    QMap<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    }
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // A colour of a few stray pixels is no text.
        if (it.value() >= 8)
            best = std::max(best, contrast(it.key(), background));
    }
    return best;
}

// Lines of the log at error or warning level, but for servers that cannot be reached.
QStringList complaints(const QString &log)
{
    static const QRegularExpression unreachable(
        QStringLiteral("Connection refused|Host .*not found|unreachable|could not resolve|Network is unreachable"),
        QRegularExpression::CaseInsensitiveOption);
    // The browser engine's cookie store warns when it starts slower than 5 s, as
    // it can on a machine busy with a whole test suite: that is no fault of a start.
    static const QRegularExpression slowMachine(QStringLiteral("\\[rir-browser\\] cookies of .* did not load in time"));
    // The update check's "no update" is the gateway's error 2005 with status 400, which
    // the HTTP client logs as a failed response.
    static const QRegularExpression noUpdate(QStringLiteral("http response failed, url = \\S*/update/appversion\\?"));
    // A first start has no reaction-sticker catalogue yet: the panel says so and downloads it.
    static const QRegularExpression firstStickers(QStringLiteral("VEXIL Sticker groups are empty, re-download\\."));
    // A first start has nothing downloaded or stored yet: no policy files, no Twitch server list,
    // no old collection file to rename and no user picture. These lines say so as the start asks.
    static const QRegularExpression firstStart(
        QStringLiteral("Library_Policy_PC/\\S+ json failed, no such file|read local twitch service json failed|"
                       "Failed to rename basic scene collection file:|use vexil default thumbnail"));
    QStringList lines;
    for (const QString &line : log.split(QLatin1Char('\n'))) {
        if ((line.contains(QLatin1String(" [ERROR]")) || line.contains(QLatin1String(" [WARN]"))) &&
            !unreachable.match(line).hasMatch() && !slowMachine.match(line).hasMatch() &&
            !noUpdate.match(line).hasMatch() && !firstStickers.match(line).hasMatch() &&
            !firstStart.match(line).hasMatch())
            lines.append(line);
    }
    return lines;
}

QString sessionLogFiles(QString *text)
{
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config")) +
                           QStringLiteral("/VexilRazeStudio/logs");
    QStringList names;
    for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.txt")}, QDir::Files)) {
        names.append(file.fileName());
        QFile in(file.filePath());
        if (in.open(QIODevice::ReadOnly))
            *text += QString::fromUtf8(in.readAll());
    }
    return names.join(QLatin1Char(' '));
}

// The resource categories the program asks for, each with an empty catalogue, the
// laboratory's catalogue, and Giphy's trending stickers, empty: as the services answer a
// new account.
void answerResourcesAndStickers(ProductStandIn &services)
{
    const QString base = services.server().baseUrl();
    QJsonArray categories;
    for (const char *id : {"library", "reaction", "scene_templates"}) {
        const QString path = QStringLiteral("/res/%1.json").arg(QLatin1String(id));
        categories.append(QJsonObject{{"categoryId", id},
                                      {"version", 1},
                                      {"categoryUniqueKey", id},
                                      {"resourceUrl", base + path},
                                      {"fallbackUrl", QString()}});
        services.server().route("GET", path.toUtf8(), vex::test::Reply::json(R"({"version":1,"items":[]})"));
    }
    services.server().route("GET", ProductStandIn::categoriesPath(),
                            vex::test::Reply::json(QJsonDocument(categories).toJson()));
    services.offerPolicy(1, {});
    // The laboratory's catalogue and its one feature's page, which the start fetches.
    vex::test::LaboratoryStandIn(services).offerRemoteMessage();
    services.server().routePrefix(
        "GET", "/v1/stickers/",
        vex::test::Reply::json(
            R"({"data":[],"pagination":{"total_count":0,"count":0,"offset":0},"meta":{"status":200}})"));
}

} // namespace

TEST(StudioFirstRun, EveryTextIsWordsAndTheLogHoldsTheSessionWithoutComplaints)
{
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    answerResourcesAndStickers(services);
    StudioRun::enableLocalLog();
    QTemporaryDir folder;
    const QString report = folder.filePath("first-run.json");
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));

    StudioRun run;
    run.environment().insert("VEXIL_DEPLOYMENT_FILE", services.deploymentFile());
    run.environment().insert("RIR_PLUGINS_PATH", VEX_FIRST_RUN_PROBE_PLUGINS);
    run.environment().insert("RIR_PLUGINS_DATA_PATH", VEX_FIRST_RUN_PROBE_PLUGINS);
    run.environment().insert("VEX_FIRST_RUN_REPORT", report);
    run.environment().insert("VEX_FIRST_RUN_SHOTS", QStringLiteral(VEX_SCREENSHOT_DIR));
    ASSERT_TRUE(run.start({}));
    ASSERT_TRUE(waitForReport(report, "done", 280000))
        << "exit status " << run.exitStatus() << " code " << run.exitCode() << "\n"
        << run.log().right(6000).toStdString();
    ASSERT_TRUE(run.waitForExit(120000)) << "the close button ends the program";
    EXPECT_EQ(run.exitCode(), 0);
    const QJsonObject result = readReport(report);
    QFile::remove(QStringLiteral(VEX_SCREENSHOT_DIR "/first-run-report.json"));
    QFile::copy(report, QStringLiteral(VEX_SCREENSHOT_DIR "/first-run-report.json"));

    // Every text seen is words.
    const QJsonArray texts = result.value("texts").toArray();
    EXPECT_GT(texts.size(), 200) << "the walk saw the menus and windows";
    QStringList keys;
    for (const QJsonValue &value : texts) {
        const QJsonObject seen = value.toObject();
        if (isTextKey(seen.value("text").toString()))
            keys.append(seen.value("where").toString() + QStringLiteral(": ") + seen.value("text").toString());
    }
    EXPECT_TRUE(keys.isEmpty()) << keys.join(QLatin1Char('\n')).toStdString();

    // The windows were opened and shot.
    QStringList opened, unshot;
    for (const QJsonValue &value : result.value("windows").toArray()) {
        const QJsonObject window = value.toObject();
        opened.append(window.value("opener").toString() + QStringLiteral(" -> ") + window.value("window").toString());
        if (window.value("shot").toString().isEmpty())
            unshot.append(opened.last());
    }
    for (const char *opener :
         {"action_Settings", "actionShowAbout", "actionViewCurrentLog", "actionAdvAudioProperties"})
        EXPECT_TRUE(std::any_of(opened.cbegin(), opened.cend(),
                                [&](const QString &o) { return o.startsWith(QLatin1String(opener) + " -> "); }))
            << opener << " opened no window:\n"
            << opened.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(unshot.isEmpty()) << unshot.join(QLatin1Char('\n')).toStdString();
    const QJsonObject properties = result.value("propertiesWindow").toObject();
    EXPECT_FALSE(properties.value("title").toString().isEmpty()) << "the colour source's properties opened";
    EXPECT_FALSE(result.value("mainWindowShot").toString().isEmpty());

    // One entry per kind; the compatibility ids still load.
    QMap<QString, int> entries;
    for (const QJsonValue &value : result.value("addSourceEntries").toArray())
        ++entries[value.toObject().value("text").toString()];
    EXPECT_GT(entries.size(), 5);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    for (const QJsonValue &value : result.value("compatibilityIds").toArray()) {
        const QJsonObject id = value.toObject();
        EXPECT_EQ(id.value("loadedAs").toString(), id.value("id").toString());
    }

    // The first-start layout: the chat in its place, the docks' tool bars there.
    const QJsonObject chat = result.value("chatAtStart").toObject();
    EXPECT_TRUE(chat.value("visible").toBool()) << "a first start shows the chat";
    EXPECT_TRUE(chat.value("floating").toBool()) << "the chat floats beside the frame";
    EXPECT_GE(chat.value("width").toInt(), 200) << "the chat has room for its page";
    const QJsonObject toggled = result.value("chatShown").toObject();
    EXPECT_FALSE(toggled.value("visible").toBool()) << "the side bar's chat button hides the shown chat";
    const QJsonObject dockButtons = result.value("dockButtons").toObject();
    for (const char *dock : {"scenesDock", "sourcesDock"})
        EXPECT_GT(dockButtons.value(dock).toInt(), 0) << dock << " shows its tool bar";

    // The menu bar can be read.
    const QImage bar(result.value("menuBarShot").toString());
    ASSERT_FALSE(bar.isNull());
    EXPECT_GE(textContrast(bar), 4.5);

    // The log: no complaint.
    const QString log = run.log();
    const QStringList lines = complaints(log);
    EXPECT_TRUE(lines.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
    for (const char *warning : {"QString::arg: Argument missing", "Cannot open file", "No matching signal"}) {
        QStringList found = log.split(QLatin1Char('\n')).filter(QLatin1String(warning));
        // The dialog view base still connects its slots by name, and the contact
        // dialog's file button has a slot of that form for a signal of another name.
        found.removeIf([](const QString &line) { return line.contains(QLatin1String("on_fileButton_clicked()")); });
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    }
    // The logging library's line hook stays the default one: no session file under logs/ takes
    // the lines, there is no current log to name, and the log viewer stays empty.
    QString sessionLog;
    const QString names = sessionLogFiles(&sessionLog);
    EXPECT_FALSE(sessionLog.contains(QStringLiteral("main window shown"))) << names.toStdString() << "\n"
                                                                           << sessionLog.left(2000).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("main window shown"))) << "the product log has the session's lines";
    EXPECT_LE(result.value("logViewerLines").toInt(-1), 1) << "the log viewer shows no file";
    EXPECT_GE(result.value("logViewerLines").toInt(-1), 0) << "the log viewer opened";
}

TEST(StudioFirstRun, TheContrastMeasureTellsReadableTextFromPaleText)
{
    const auto strip = [](QRgb background, QRgb text) {
        QImage image(120, 24, QImage::Format_RGB32);
        image.fill(background);
        for (int y = 8; y < 16; ++y) {
            for (int x = 10; x < 60; ++x)
                image.setPixel(x, y, text);
        }
        return image;
    };
    struct Case
    {
        QRgb background, text;
        bool readable;
    };
    const Case cases[] = {
        {qRgb(0x1e, 0x1e, 0x1f), qRgb(0xff, 0xff, 0xff), true},
        {qRgb(0xf0, 0xf0, 0xf0), qRgb(0xc8, 0xc8, 0xc8), false},
        {qRgb(0x27, 0x2a, 0x33), qRgb(0x66, 0x66, 0x66), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(textContrast(strip(c.background, c.text)) >= 4.5, c.readable) << std::hex << c.background;
}
