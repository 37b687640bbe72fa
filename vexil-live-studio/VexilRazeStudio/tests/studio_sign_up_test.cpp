// A newcomer's first start on the X display with its OpenGL: a fresh home, sign-up in the login
// window, Hide in the launch wizard; three seconds later the display server's picture of the whole
// screen (the root window, every window in front of the main window included) shows the main
// window's menu bar, GO LIVE and channels bar buttons as they draw themselves, the floating chat
// whole in front of the main window's side bar, and no window
// failed to draw; a press on the main window closes the guide tips. The next start, signed in
// already and with a browser dock the user added docked in the main window (the window turns to
// OpenGL drawing for its page, and its native child windows with it), draws the same way and
// shows no tips. The same with an ordinary window manager (openbox, which does not composite),
// and a damaged global.ini whose message stands unobstructed on the screen while the launch
// wizard waits for it. Started as a user would, without the browser sandbox switch: as root the
// program turns the sandbox off itself and says so once.
#include <vex-browser-test-env.h>
#include <vex-custom-data-stand-in.h>
#include <vex-product-stand-in.h>
#include <vex-studio-run.h>

#include <gtest/gtest.h>

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <unistd.h>

using vex::test::ProductStandIn;
using vex::test::readReport;
using vex::test::StudioRun;
using vex::test::waitForReport;

namespace {

QString cachePath()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config")) +
           QStringLiteral("/VexilRazeStudio/user/cache");
}

// The distinct colours of a picture, counted up to a limit: a window that did not draw has one.
int distinctColours(const QImage &image, int limit)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height() && colours.size() < limit; y += 2) {
        for (int x = 0; x < image.width() && colours.size() < limit; x += 2)
            colours.insert(image.pixel(x, y) | 0xff000000u);
    }
    return int(colours.size());
}

// The share of a widget's own drawing that the screen's picture shows at the widget's place
// (each colour channel within a small distance): near 1 where the widget is seen, near 0 under
// a black or foreign window. The pixels inside `covered` (a window of the program known to stand in
// front of it) are left out.
double shownShare(const QImage &screen, const QJsonObject &widget, const QRect &covered = {})
{
    const QImage own = QImage(widget.value("own").toString()).convertToFormat(QImage::Format_ARGB32);
    const QRect place(widget.value("x").toInt(), widget.value("y").toInt(), widget.value("width").toInt(),
                      widget.value("height").toInt());
    const QRect seen = place.intersected(screen.rect());
    if (own.isNull() || seen.isEmpty())
        return 0;
    const QImage picture = screen.convertToFormat(QImage::Format_RGB32);
    // The widget's drawing, not its plain background (the commonest colour of its picture), which
    // a window behind may share; a plain widget is all background.
    QHash<QRgb, int> counts;
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x)
            ++counts[own.pixel(x, y)];
    }
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(background))
            background = it.key();
    }
    const bool plain = counts.value(background) > own.width() * own.height() * 95 / 100;
    qint64 same = 0;
    qint64 all = 0;
    for (int y = seen.top(); y <= seen.bottom(); ++y) {
        for (int x = seen.left(); x <= seen.right(); ++x) {
            const QPoint at(x - place.x(), y - place.y());
            if (!own.rect().contains(at) || covered.contains(x, y))
                continue;
            const QRgb a = picture.pixel(x, y);
            const QRgb b = own.pixel(at);
            // A translucent widget's clear parts (a tip's corners) show what lies under it.
            if (qAlpha(b) < 250 || (b == background && !plain))
                continue;
            ++all;
            if (std::abs(qRed(a) - qRed(b)) <= 40 && std::abs(qGreen(a) - qGreen(b)) <= 40 &&
                std::abs(qBlue(a) - qBlue(b)) <= 40)
                ++same;
        }
    }
    return all ? double(same) / double(all) : 0;
}

// The share of a widget's bright drawing (its text, its buttons) that the screen's picture shows at
// the widget's place: a dark window in front of a dark widget shares its background colours, but
// not where the widget draws light on dark.
double brightShownShare(const QImage &screen, const QJsonObject &widget)
{
    const QImage own = QImage(widget.value("own").toString()).convertToFormat(QImage::Format_ARGB32);
    const QPoint place(widget.value("x").toInt(), widget.value("y").toInt());
    const QImage picture = screen.convertToFormat(QImage::Format_RGB32);
    qint64 same = 0;
    qint64 all = 0;
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x) {
            const QRgb b = own.pixel(x, y);
            const QPoint at = place + QPoint(x, y);
            if (qAlpha(b) < 250 || std::max({qRed(b), qGreen(b), qBlue(b)}) < 140 || !picture.rect().contains(at))
                continue;
            ++all;
            const QRgb a = picture.pixel(at);
            if (std::abs(qRed(a) - qRed(b)) <= 40 && std::abs(qGreen(a) - qGreen(b)) <= 40 &&
                std::abs(qBlue(a) - qBlue(b)) <= 40)
                ++same;
        }
    }
    return all ? double(same) / double(all) : 0;
}

QRect placeOf(const QJsonObject &widget)
{
    return {widget.value("x").toInt(), widget.value("y").toInt(), widget.value("width").toInt(),
            widget.value("height").toInt()};
}

// The screen's picture shows each reported widget of the main window (menu bar, GO LIVE, the
// channels bar's buttons) as the widget draws itself, in colours, not one flat colour; where the
// floating chat overlaps the frame, the chat stands in front.
void expectWidgetsSeen(const QJsonObject &result)
{
    const QImage screen(result.value("shot").toString());
    ASSERT_FALSE(screen.isNull());
    const QJsonObject chat = result.value("chat").toObject();
    const QRect chatPlace = chat.isEmpty() ? QRect() : placeOf(chat);
    if (!chat.isEmpty()) {
        EXPECT_GE(shownShare(screen, chat), 0.9) << "the chat is seen whole, in front of the main window";
        EXPECT_GE(brightShownShare(screen, chat), 0.9) << "the chat's texts are seen whole";
    }
    const QJsonArray widgets = result.value("widgets").toArray();
    QStringList names;
    for (const QJsonValue &value : widgets) {
        const QJsonObject widget = value.toObject();
        const QString name = widget.value("name").toString();
        names.append(name);
        const QRect place(widget.value("x").toInt(), widget.value("y").toInt(), widget.value("width").toInt(),
                          widget.value("height").toInt());
        EXPECT_GE(shownShare(screen, widget, chatPlace), 0.7) << name.toStdString() << " is not seen on the screen";
        EXPECT_GE(distinctColours(screen.copy(place), 3), 3) << name.toStdString() << " is one flat colour";
    }
    EXPECT_TRUE(names.contains("menuBar")) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains("goLive")) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains("channelsButton0")) << names.join(' ').toStdString();
}

// An ordinary window manager on the test's display (openbox: it decorates, places and focuses
// windows and composites nothing), from its start to the end of the scope.
class WindowManager
{
public:
    bool start(const QString &folder)
    {
        const QString ready = folder + QStringLiteral("/openbox-ready");
        QFile::remove(ready);
        m_process.setProgram(QStringLiteral("openbox"));
        // Openbox runs the start-up command once it manages the screen.
        m_process.setArguments(
            {QStringLiteral("--sm-disable"), QStringLiteral("--startup"), QStringLiteral("touch ") + ready});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return false;
        return QTest::qWaitFor([&] { return QFile::exists(ready); }, 20000);
    }
    ~WindowManager()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QProcess m_process;
};

// A custom browser dock in the user's settings, as the docks dialog keeps it.
bool addBrowserDock(const QString &title, const QString &url)
{
    QFile file(qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config")) +
               QStringLiteral("/VexilRazeStudio/global.ini"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    file.close();
    // The list the last run kept (empty) gives way.
    lines.removeIf([](const QString &line) { return line.startsWith(QLatin1String("ExtraBrowserDocks=")); });
    QString text = lines.join(QLatin1Char('\n'));
    const QString entry =
        QStringLiteral(
            R"(ExtraBrowserDocks=[{"title":"%1","url":"%2","uuid":"{6d1c3f0e-2b7a-4e59-9c1d-0a8e7f6b5c4d}"}])")
            .arg(title, url);
    const QString section = QStringLiteral("[BasicWindow]\n");
    const qsizetype at = text.indexOf(section);
    if (at < 0)
        text += QStringLiteral("\n") + section + entry + QStringLiteral("\n");
    else
        text.insert(at + section.size(), entry + QStringLiteral("\n"));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) > 0;
}

// The lines where a window could not draw through OpenGL.
QStringList drawFailures(const QString &log)
{
    static const QRegularExpression failure(QStringLiteral("makeCurrent|QRhiGles2|AA_ShareOpenGLContexts"));
    const QStringList lines = log.split(QLatin1Char('\n'));
    QStringList found;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // With the lines before it, which tell what was drawing.
        if (failure.match(lines.at(i)).hasMatch())
            found.append(lines.mid(std::max<qsizetype>(0, i - 3), 4).join(QLatin1Char('\n')));
    }
    return found;
}

class StudioSignUp : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StudioRun::haveDisplay()) << "the test draws on an X display";
        QString error;
        ASSERT_TRUE(services.start(&error)) << error.toStdString();
        StudioRun::enableLocalLog();
        // A fresh home: no sign-in, no settings (the guide tips' version among them).
        QDir(QFileInfo(QFileInfo(cachePath()).path()).path()).removeRecursively();
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    }

    // Starts the program with the probe, waits for its picture of the main window and ends the program.
    QJsonObject runToShot(StudioRun &run, const QString &shot, bool signedIn = false)
    {
        const QString report = folder.filePath(shot + QStringLiteral(".json"));
        run.setSignedIn(signedIn);
        run.environment().insert("VEXIL_DEPLOYMENT_FILE", services.deploymentFile());
        run.environment().insert("RIR_PLUGINS_PATH", VEX_SIGN_UP_PROBE_PLUGINS);
        run.environment().insert("RIR_PLUGINS_DATA_PATH", VEX_SIGN_UP_PROBE_PLUGINS);
        run.environment().insert("VEX_SIGN_UP_PROBE_REPORT", report);
        run.environment().insert("VEX_SIGN_UP_PROBE_SHOT", QStringLiteral(VEX_SCREENSHOT_DIR "/") + shot + ".png");
        run.environment().insert("VEX_SIGN_UP_PROBE_EMAIL", "newcomer@example.com");
        run.environment().insert("VEX_SIGN_UP_PROBE_NICKNAME", "newcomer");
        run.environment().insert("VEX_SIGN_UP_PROBE_PASSWORD", "New-pass-1");
        // The whole program draws on the display server, never offscreen.
        run.environment().insert("QT_QPA_PLATFORM", "xcb");
        run.environment().remove("QTWEBENGINE_DISABLE_SANDBOX");
        EXPECT_TRUE(run.start({}));
        EXPECT_TRUE(waitForReport(report, "done", 240000)) << run.log().right(6000).toStdString();
        const QJsonObject result = readReport(report);
        run.interrupt();
        EXPECT_TRUE(run.waitForExit(60000));
        return result;
    }

    static void expectDrawn(const QJsonObject &result, const QString &log)
    {
        EXPECT_EQ(result.value("platform").toString(), "xcb");
        EXPECT_TRUE(result.value("openGL").toBool()) << "the display offers OpenGL";
        const QImage shot(result.value("shot").toString());
        ASSERT_FALSE(shot.isNull()) << "the main window's picture was taken";
        EXPECT_GE(shot.width(), 800);
        EXPECT_GE(distinctColours(shot, 200), 200) << "the main window drew its preview, docks and channels bar";
        const QStringList failures = drawFailures(log);
        EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("main window shown")));
        expectWidgetsSeen(result);
        EXPECT_EQ(log.count(QStringLiteral("the browser engine's sandbox is off: the process runs as root")),
                  ::geteuid() == 0 ? 1 : 0);
    }

    // The first start after a sign-up shows the guide tips, which a press on the main window
    // closes; a later start shows none.
    static void expectTipsClosedByAPress(const QJsonObject &result)
    {
        EXPECT_TRUE(result.value("guideSeen").toBool()) << "the first start shows the guide tips";
        // The first start places the chat beside the frame, over its side bar (expectWidgetsSeen looks at it).
        EXPECT_FALSE(result.value("chat").toObject().isEmpty()) << "the first start shows the floating chat";
        // Each tip that stands is seen whole on the screen (expectWidgetsSeen compares them).
        EXPECT_GT(result.value("guideWidgets").toInt(), 0)
            << "the tips stand when the picture is taken\n"
            << QJsonDocument(result.value("guideStates").toArray()).toJson().toStdString();
        EXPECT_EQ(result.value("guideWidgetsAfterPress").toInt(-1), 0)
            << "a press on " << result.value("pressedOn").toString().toStdString() << " closes the tips";
    }
    static void expectNoTips(const QJsonObject &result)
    {
        EXPECT_FALSE(result.value("guideSeen").toBool()) << "the next start shows no guide tips and no cover";
    }

    ProductStandIn services;
    QTemporaryDir folder;
};

} // namespace

TEST_F(StudioSignUp, TheMainWindowDrawsAfterTheFirstSignUpAndAtTheNextStart)
{
    {
        StudioRun run;
        const QJsonObject result = runToShot(run, QStringLiteral("studio-after-sign-up"));
        EXPECT_TRUE(result.value("loginShown").toBool());
        EXPECT_EQ(result.value("signUpPage").toString(), "SignupWithEmailView");
        EXPECT_TRUE(result.value("wizardHidden").toBool()) << result.value("windows").toString().toStdString();
        EXPECT_TRUE(services.accountStore()->find("newcomer@example.com")) << "the account was made";
        expectDrawn(result, run.log());
        expectTipsClosedByAPress(result);
    }
    ASSERT_TRUE(QFile::exists(cachePath())) << "the sign-up is kept for the next start";
    ASSERT_TRUE(addBrowserDock(QStringLiteral("Notes"),
                               QStringLiteral("data:text/html,<body style='background:rgb(30,160,90)'>notes</body>")));
    StudioRun again;
    const QJsonObject result = runToShot(again, QStringLiteral("studio-signed-in-again"));
    EXPECT_FALSE(result.value("loginShown").toBool()) << "the stored sign-in skips the login window";
    expectDrawn(result, again.log());
    expectNoTips(result);
    EXPECT_TRUE(again.log().contains(QStringLiteral("native windows of 'VEXMainView' made again for OpenGL drawing")))
        << "the main window's native children follow it to OpenGL";
}

TEST_F(StudioSignUp, WithAWindowManagerTheScreenShowsTheMainWindowAfterTheFirstSignUp)
{
    WindowManager manager;
    ASSERT_TRUE(manager.start(folder.path())) << "openbox manages the display";
    {
        StudioRun run;
        const QJsonObject result = runToShot(run, QStringLiteral("studio-after-sign-up-openbox"));
        EXPECT_TRUE(result.value("loginShown").toBool());
        EXPECT_TRUE(result.value("wizardHidden").toBool()) << result.value("windows").toString().toStdString();
        expectDrawn(result, run.log());
        expectTipsClosedByAPress(result);
    }
    StudioRun again;
    const QJsonObject result = runToShot(again, QStringLiteral("studio-signed-in-again-openbox"));
    EXPECT_FALSE(result.value("loginShown").toBool());
    expectDrawn(result, again.log());
    expectNoTips(result);
}

// A global.ini cut inside [Basic]: its message box comes before the launch wizard, and the screen
// shows its text unobstructed, with a window manager and without one.
TEST_F(StudioSignUp, TheDamagedSettingsMessageStandsInFrontOfTheLaunchWizard)
{
    for (const bool withManager : {true, false}) {
        SCOPED_TRACE(withManager ? "openbox" : "no window manager");
        std::unique_ptr<WindowManager> manager;
        if (withManager) {
            manager = std::make_unique<WindowManager>();
            ASSERT_TRUE(manager->start(folder.path()));
        }
        const QString user = qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config")) +
                             QStringLiteral("/VexilRazeStudio");
        QDir().mkpath(user);
        QFile global(user + QStringLiteral("/global.ini"));
        ASSERT_TRUE(global.open(QIODevice::WriteOnly | QIODevice::Truncate));
        global.write("[General]\nLanguage=en-US\n\n[Basic]\nProfile=Untitled\nProfileDir=Untitled\nSceneColl");
        global.close();
        StudioRun run;
        const QString shot =
            withManager ? QStringLiteral("studio-damaged-settings-openbox") : QStringLiteral("studio-damaged-settings");
        const QJsonObject result = runToShot(run, shot, true);
        const QJsonObject message = result.value("message").toObject();
        ASSERT_FALSE(message.isEmpty()) << "the damaged settings message showed\n" << run.log().toStdString();
        EXPECT_TRUE(message.value("text").toString().contains("global.ini"));
        EXPECT_FALSE(message.value("wizardVisible").toBool()) << "the wizard waits for the message";
        const QImage screen(message.value("shot").toString());
        ASSERT_FALSE(screen.isNull());
        EXPECT_GE(shownShare(screen, message), 0.9) << "the message box is seen whole on the screen";
        EXPECT_TRUE(result.value("wizardHidden").toBool()) << "the wizard comes once the message is answered";
        EXPECT_TRUE(run.log().contains(QStringLiteral("the launch wizard waits for the start-up message")));
    }
}

// A signed-in start whose custom channel list fails while the launch wizard is still to come: the
// notice waits for the wizard, opens over it, and the screen shows it whole while the wizard stands.
// With the wizard hidden for the day, the notice stands over the main window.
TEST_F(StudioSignUp, TheNoticeOfAFailedStartRequestStandsInFrontOfTheLaunchWizardAndTheMainWindow)
{
    for (const bool wizardHidden : {false, true}) {
        SCOPED_TRACE(wizardHidden ? "wizard hidden for the day" : "wizard to come");
        if (wizardHidden) {
            QFile global(qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config")) +
                         QStringLiteral("/VexilRazeStudio/global.ini"));
            ASSERT_TRUE(global.open(QIODevice::Append));
            global.write("\n[LauncherConfig]\nLastHideDate=" +
                         QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8() + "\n");
            global.close();
        }
        services.customData().failNext("GET",
                                       vex::test::Reply::json(R"({"code":56001,"message":"server error"})", 500));
        StudioRun run;
        run.environment().insert("VEX_SIGN_UP_PROBE_ALERT_TITLE", QStringLiteral("Notice"));
        const QString shot = wizardHidden ? QStringLiteral("studio-notice-over-main-window")
                                          : QStringLiteral("studio-notice-over-wizard");
        const QJsonObject result = runToShot(run, shot, true);
        const QJsonObject message = result.value("message").toObject();
        ASSERT_FALSE(message.isEmpty()) << "the notice showed\n" << run.log().toStdString();
        if (!wizardHidden) {
            EXPECT_EQ(message.value("parent").toString(), "VEXLaunchWizardView") << "the notice waited for the wizard";
            EXPECT_TRUE(message.value("wizardVisible").toBool()) << "the wizard stands while the notice shows";
            EXPECT_TRUE(run.log().contains(QStringLiteral("vex_get_banner_widget object is existed")));
        } else {
            EXPECT_FALSE(message.value("wizardVisible").toBool());
        }
        const QImage screen(message.value("shot").toString());
        ASSERT_FALSE(screen.isNull());
        EXPECT_GE(shownShare(screen, message), 0.9) << "the notice is seen whole on the screen";
        EXPECT_GE(brightShownShare(screen, message), 0.9) << "the notice's text and button are seen on the screen";
    }
}
