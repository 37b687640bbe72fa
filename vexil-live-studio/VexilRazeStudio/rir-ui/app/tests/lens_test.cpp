// The camera-effects application's life beside the program, against a small
// stand-in application installed for the test: started with exactly its one
// argument when its settings ask for it, announced once by the quit alert and
// once by the on-boarding dialog, asked to quit by its notification, and
// left alone when it is missing or older than the version that supports it.
#include <RIRTranslator.h>
#include <VEXOnBoardingDlg.h>
#include <rir-app-text.h>
#include <vex-lens.h>

#include <VEXAlertView.h>
#include <vex-modal-answer.h>

#include <vex-app-info.h>
#include <vex-cross-process-notification.h>
#include <vex-mac-api.h>
#include <vex-ui-css.h>
#include <VEXPushButtons.h>

#include <rir/text-lookup.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSet>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>

namespace {

class LensInstallation
{
public:
    LensInstallation()
    {
        qputenv("XDG_DATA_DIRS", root.path().toUtf8());
        QDir().mkpath(root.filePath("applications"));
        executable = root.filePath("VexilLens");
        QFile script(executable);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // Records its process id and arguments, then runs until told to stop.
        script.write("#!/bin/sh\necho \"$$ $*\" > \"" + root.filePath("started").toUtf8() + "\"\nn=0\nwhile [ ! -f \"" +
                     root.filePath("stop").toUtf8() + "\" ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n+1)); done\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::remove(vex_product_settings_path());
        QFile::remove(lensSettingsPath());
    }
    ~LensInstallation()
    {
        stop();
        qunsetenv("XDG_DATA_DIRS");
    }

    void install(const char *version)
    {
        QFile entry(root.filePath("applications/" + vex_libutil_api_mac::vex_lens_bundle_identifier() + ".desktop"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        entry.write("[Desktop Entry]\nType=Application\nName=VexilLens\nExec=" + executable.toUtf8() +
                    " %U\nX-Vexil-Version=" + QByteArray(version) + "\n");
    }
    void uninstall()
    {
        QFile::remove(root.filePath("applications/" + vex_libutil_api_mac::vex_lens_bundle_identifier() + ".desktop"));
    }
    static QString lensSettingsPath()
    {
        return QFileInfo(vex_product_settings_path()).absolutePath() + QStringLiteral("/kamvio.conf");
    }
    static void setLensSetting(const char *key, bool value)
    {
        QSettings settings(lensSettingsPath(), QSettings::IniFormat);
        settings.setValue(QLatin1String(key), value);
    }
    QString started() const
    {
        QFile file(root.filePath("started"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
    }
    bool waitStarted() const
    {
        return QTest::qWaitFor([this] { return !started().isEmpty(); }, 10000);
    }
    void stop()
    {
        if (started().isEmpty())
            return;
        QFile flag(root.filePath("stop"));
        flag.open(QIODevice::WriteOnly);
        flag.close();
        const int pid = started().section(' ', 0, 0).toInt();
        if (!QTest::qWaitFor([pid] { return !vex_libutil_api_mac::vex_is_process_running(unsigned(pid)); }, 5000) &&
            pid > 0)
            kill(pid, SIGKILL);
        QFile::remove(root.filePath("started"));
        QFile::remove(root.filePath("stop"));
    }

    QTemporaryDir root;
    QString executable;
};

// Answers the next alert with OK, counting it.
void answerAlert(int *seen)
{
    vex::test::answerNextModal<VEXAlertView>([](VEXAlertView *alert) { alert->done(QDialogButtonBox::Ok); }, seen);
}

// How many different colours a widget shows: a label without its picture is one flat colour.
int coloursOf(QWidget *widget)
{
    const QImage picture = widget->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            colours.insert(picture.pixel(x, y));
    return int(colours.size());
}

// The bundle's English texts, answered as the program's translator answers them.
class EnglishTexts
{
public:
    EnglishTexts()
    {
        texts = text_lookup_create(VEX_SOURCE_DIR "/data/data/vexil-studio/locale/en-US.ini");
        SetTextsWithoutApp(texts);
        QCoreApplication::installTranslator(&translator);
    }
    ~EnglishTexts()
    {
        QCoreApplication::removeTranslator(&translator);
        SetTextsWithoutApp(nullptr);
        text_lookup_destroy(texts);
    }
    bool loaded() const { return texts != nullptr; }

private:
    lookup_t *texts = nullptr;
    RIRTranslator translator;
};

} // namespace

TEST(Lens, MissingOrTooOldItIsNeitherStartedNorAnnounced)
{
    LensInstallation lens;
    struct Case
    {
        const char *version; // null: not installed
    } cases[] = {{nullptr}, {"2.0.0"}, {"2.0"}, {"1.9.9"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version ? c.version : "missing");
        if (c.version)
            lens.install(c.version);
        else
            lens.uninstall();
        EXPECT_TRUE(vex::lens::isLensVersionLessThanStartCloseVersion());
        EXPECT_FALSE(vex::lens::isNeedStartLensWhenStartVexil());
        EXPECT_FALSE(vex::lens::isNeedShowOnBoardingDialog());
        EXPECT_FALSE(vex::lens::isNeedShowQuitAlert());
        vex::lens::startLensIfNeed();
        QTest::qWait(300);
        EXPECT_TRUE(lens.started().isEmpty());
    }
    // The on-boarding dialog's start button checks no version.
    VEXOnBoardingDlg dialog;
    dialog.findChild<QPushButton *>(QStringLiteral("pushButton_start"))->click();
    ASSERT_TRUE(lens.waitStarted());
    EXPECT_EQ(lens.started().section(' ', 1), QStringLiteral("--display_control=top"));
}

TEST(Lens, ASupportedVersionStartsWithTheProgramAndIsAskedToQuitWithIt)
{
    LensInstallation lens;
    lens.install("2.0.1");
    EXPECT_EQ(vex::lens::getLensVersion(), QStringLiteral("2.0.1"));
    EXPECT_FALSE(vex::lens::isLensVersionLessThanStartCloseVersion());
    LensInstallation::setLensSetting("startByVexil", false);
    EXPECT_FALSE(vex::lens::isNeedStartLensWhenStartVexil());
    LensInstallation::setLensSetting("startByVexil", true);
    ASSERT_TRUE(vex::lens::isNeedStartLensWhenStartVexil());

    // Started on a worker with exactly one argument.
    vex::lens::startLensIfNeed();
    ASSERT_TRUE(lens.waitStarted());
    EXPECT_EQ(lens.started().section(' ', 1), QStringLiteral("--display_control=top"));
    ASSERT_TRUE(QTest::qWaitFor([] { return vex::lens::getIsLensRunning(); }, 5000));

    // The quit alert is due while it runs and will be quit, and shows once per installation.
    LensInstallation::setLensSetting("closeByVexil", false);
    EXPECT_FALSE(vex::lens::isNeedShowQuitAlert());
    LensInstallation::setLensSetting("closeByVexil", true);
    ASSERT_TRUE(vex::lens::isNeedShowQuitAlert());
    int alerts = 0;
    answerAlert(&alerts);
    vex::lens::showLensQuitAlert(nullptr);
    EXPECT_EQ(alerts, 1);
    EXPECT_TRUE(vex_vexil_get_qsetting_value(QStringLiteral("isDisplayedLensQuit")).toBool());
    EXPECT_FALSE(vex::lens::isNeedShowQuitAlert()) << "shown once per installation";

    // Quitting posts the exit request that the application listens to.
    CrossProcessNotification exitRequest(QStringLiteral("vexil_request_exit"));
    std::atomic<int> requests{0}; // callbacks run on a background thread
    exitRequest.registerObserveCallback([&requests](uint64_t) { ++requests; });
    if (!exitRequest.start())
        GTEST_SKIP() << "no session bus to carry the notification";
    vex::lens::closeLensIfNeed();
    EXPECT_TRUE(QTest::qWaitFor([&requests] { return requests == 1; }, 5000));
    LensInstallation::setLensSetting("closeByVexil", false);
    vex::lens::closeLensIfNeed();
    QTest::qWait(300);
    EXPECT_EQ(requests.load(), 1) << "closeByVexil off: the application is left running";
}

TEST(Lens, TheOnBoardingDialogShowsOnceAndOpensFromItsDecisionOfThisRun)
{
    LensInstallation lens;
    lens.install("2.0.1");
    ASSERT_TRUE(vex::lens::getThisShowOnBoardingDialog());
    vex::lens::showOnBoardingDialogIfNeed(nullptr);
    VEXOnBoardingDlg *dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&dialog] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *found = qobject_cast<VEXOnBoardingDlg *>(widget); found && found->isVisible())
                    dialog = found;
            return dialog != nullptr;
        },
        5000));
    EXPECT_TRUE(vex_vexil_get_qsetting_value(QStringLiteral("isDisplayedOnBoard")).toBool());
    EXPECT_FALSE(vex::lens::isNeedShowOnBoardingDialog()) << "the next run shows none";
    EXPECT_TRUE(vex::lens::getThisShowOnBoardingDialog()) << "this run's decision stays";
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("label_setting_bg"))->property("OS").toString(),
              QStringLiteral("win"));
    EXPECT_EQ(VEXOnBoardingDlg::guideUrl().path(),
              QStringLiteral("/desktop/guides/using-vexil-lens/using-lens-app-on-desktop"));
    QTest::qWait(200);
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    EXPECT_TRUE(dialog->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/lens-onboarding.png")));
    dialog->close();
}

// The dialog's pictures come from its own style sheet: the two headings' pictures, the settings
// page of the application in this system's window frame (and the other system's when told so),
// and the guide link's button, wide enough for its words and its picture.
TEST(Lens, TheOnBoardingDialogShowsItsPictures)
{
    EnglishTexts english;
    ASSERT_TRUE(english.loaded());
    auto *dialog = new VEXOnBoardingDlg;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QTest::qWait(200);

    for (const char *name : {"label_3", "label_min_img", "label_setting_bg"}) {
        SCOPED_TRACE(name);
        auto *label = dialog->findChild<QLabel *>(QLatin1String(name));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text().isEmpty()) << "a picture, not a text";
        EXPECT_FALSE(label->size().isEmpty());
        EXPECT_GT(coloursOf(label), 4) << "the label shows its picture";
    }
    auto *settings = dialog->findChild<QLabel *>(QStringLiteral("label_setting_bg"));
    const QImage win = settings->grab().toImage();
    vex_flush_style(settings, "OS", QStringLiteral("mac"));
    EXPECT_TRUE(settings->grab().toImage() != win) << "each system has its own settings picture";
    vex_flush_style(settings, "OS", QStringLiteral("win"));

    auto *link = dialog->findChild<VEXImageTextButton *>(QStringLiteral("pushButton_link"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getTextLabel()->text().toStdString(), "Learn more") << "not cut by the button's width";
    EXPECT_GT(coloursOf(link->getImageLabel()), 2) << "the link's picture";

    QTest::qWait(200);
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    EXPECT_TRUE(screen.save(QStringLiteral(VEX_SCREENSHOT_DIR "/lens-onboarding-pictures.png")));
    dialog->close();
}
