// A newcomer's first start on the X display with its OpenGL: a fresh home, sign-up in the login
// window, Hide in the launch wizard; five seconds later the display server's picture of the main
// window shows the preview, the docks and the channels bar, and no window failed to draw. The
// next start, signed in already and with a browser dock the user added docked in the main window
// (the window turns to OpenGL drawing for its page, and its native child windows with it), draws
// the same way. Started as a user would, without the
// browser sandbox switch: as root the program turns the sandbox off itself and says so once.
#include <vex-browser-test-env.h>
#include <vex-product-stand-in.h>
#include <vex-studio-run.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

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
        QFile::remove(cachePath());
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    }

    // Starts the program with the probe, waits for its picture of the main window and ends the program.
    QJsonObject runToShot(StudioRun &run, const QString &shot)
    {
        const QString report = folder.filePath(shot + QStringLiteral(".json"));
        run.setSignedIn(false);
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
        EXPECT_EQ(log.count(QStringLiteral("the browser engine's sandbox is off: the process runs as root")),
                  ::geteuid() == 0 ? 1 : 0);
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
    }
    ASSERT_TRUE(QFile::exists(cachePath())) << "the sign-up is kept for the next start";
    ASSERT_TRUE(addBrowserDock(QStringLiteral("Notes"),
                               QStringLiteral("data:text/html,<body style='background:rgb(30,160,90)'>notes</body>")));
    StudioRun again;
    const QJsonObject result = runToShot(again, QStringLiteral("studio-signed-in-again"));
    EXPECT_FALSE(result.value("loginShown").toBool()) << "the stored sign-in skips the login window";
    expectDrawn(result, again.log());
    EXPECT_TRUE(again.log().contains(QStringLiteral("native windows of 'VEXMainView' made again for OpenGL drawing")))
        << "the main window's native children follow it to OpenGL";
}
