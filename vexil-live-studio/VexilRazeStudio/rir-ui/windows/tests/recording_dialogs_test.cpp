// The permissions window's buttons by status and its OK, and the log upload result:
// copying the address and opening the analyzer with the whole address as one value.
#include <RIRLogReply.h>
#include <RIRPermissions.h>
#include <ui_RIRLogReply.h>
#include <ui_RIRPermissions.h>

#include "recording-tools-test-support.h"

#include <RIRApp.h>

#include "vex-test-files.h"

#include <rir/config-file.h>
#include <vex-deployment.h>

#include <VEXAlertView.h>
#include <rir-app-text.h>

#include <QClipboard>
#include <QLabel>
#include <QScopeGuard>
#include <QTimer>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QFile>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using recordingtools::screenshot;

// Receives what the dialog hands to the desktop's handler of https addresses.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    // Qt calls the slot by the name given here, so the string and the slot's name have to change
    // together. While a sink lives, https addresses land in its list instead of a browser.
    UrlSink() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    // Handlers are kept for the whole application; without this, a later https address would be
    // sent to an object that is gone.
    ~UrlSink() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// Gives each test its own deployment file and global config in a temporary directory. Both are
// reached through state of the whole process (an environment variable, the global config, the
// alert hook), so TearDown has to undo all that SetUp did.
class RecordingDialogs : public ::testing::Test
{
protected:
    // Members are destroyed after TearDown, so the directory still exists while the config in it
    // is closed.
    QTemporaryDir dir;
    config_t *global = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString deployment = dir.filePath(QStringLiteral("deployment.json"));
        // The host named here is the one the analyzer test expects in the opened address.
        vex::test::writeFile(deployment, R"({"hosts": {"rirWebsite": "https://site.test"}})");
        qputenv("VEXIL_DEPLOYMENT_FILE", deployment.toUtf8());
        // Has to follow the setting of the variable, or the reload would not find this test's
        // file.
        vex_deployment_reload();
        // The file does not exist yet, and CONFIG_OPEN_ALWAYS accepts that. The config so starts
        // without user values, which the tests on what the dialog writes rely on.
        ASSERT_EQ(
            config_open(&global, dir.filePath(QStringLiteral("global.ini")).toUtf8().constData(), CONFIG_OPEN_ALWAYS),
            CONFIG_SUCCESS);
        SetGlobalConfig(global);
        // A box a click opens (no settings program on this machine) is answered as a user would.
        VEXAlertView::setRunHook([](VEXAlertView *box) { QTimer::singleShot(0, box, [box] { box->reject(); }); });
    }
    void TearDown() override
    {
        VEXAlertView::setRunHook({});
        // The global pointer is cleared before the config is closed, so nothing can reach a closed
        // config through it.
        SetGlobalConfig(nullptr);
        config_close(global);
        // Unset before the reload, which would otherwise read this test's file again and carry its
        // host into the next test.
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
    }
};

TEST_F(RecordingDialogs, PermissionButtonsShowTheirStatusAndOkRemembersTheDialogWasShown)
{
    // The statuses go in as screen recording, camera, microphone and accessibility. All four
    // differ, so two that were mixed up would show in the rows below.
    RIRPermissions dialog(nullptr, kPermissionDenied, kPermissionNotDetermined, kPermissionRestricted,
                          kPermissionAuthorized);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Ui_RIRPermissions *form = dialog.Form();
    struct Row
    {
        QPushButton *button;
        QString text;
        bool enabled;
        int status;
    };
    // Denied and restricted both lead to the preferences, not determined offers to ask, and
    // authorized leaves nothing to click. The expected texts are the lookup keys themselves.
    const Row rows[] = {
        {form->capturePermissionButton, QStringLiteral("MacPermissions.OpenPreferences"), true, kPermissionDenied},
        {form->videoPermissionButton, QStringLiteral("MacPermissions.RequestAccess"), true, kPermissionNotDetermined},
        {form->audioPermissionButton, QStringLiteral("MacPermissions.OpenPreferences"), true, kPermissionRestricted},
        {form->accessibilityPermissionButton, QStringLiteral("MacPermissions.AccessGranted"), false,
         kPermissionAuthorized},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(row.button->text(), row.text) << row.button->objectName().toStdString();
        EXPECT_EQ(row.button->isEnabled(), row.enabled) << row.button->objectName().toStdString();
        EXPECT_EQ(row.button->property("status").toInt(), row.status) << row.button->objectName().toStdString();
    }
    screenshot(&dialog, "permissions");

    // The camera not yet asked: the click asks the desktop layer and shows its answer.
    QTest::mouseClick(form->videoPermissionButton, Qt::LeftButton);
    // The answer depends on the desktop the test runs on, so it is asked for here instead of being
    // written down as a fixed value.
    const MacPermissionStatus camera = CheckPermissionWithPrompt(kVideoDeviceAccess, false);
    EXPECT_EQ(form->videoPermissionButton->property("status").toInt(), int(camera));
    EXPECT_EQ(form->videoPermissionButton->isEnabled(), camera != kPermissionAuthorized);
    // Screen recording: opening the pane leaves the button as it was.
    QTest::mouseClick(form->capturePermissionButton, Qt::LeftButton);
    EXPECT_EQ(form->capturePermissionButton->text(), QStringLiteral("MacPermissions.OpenPreferences"));

    // The percent sign of the settings text takes the permission's name.
    dialog.SetStatus(form->audioPermissionButton, kPermissionDenied, QStringLiteral("Microphone"));
    EXPECT_EQ(form->audioPermissionButton->text(), QStringLiteral("MacPermissions.OpenPreferences"));

    // Checked just before the click, so that the 1 read afterwards can only come from OK.
    EXPECT_FALSE(config_has_user_value(global, "General", "MacOSPermissionsDialogLastShown"));
    QTest::mouseClick(form->continueButton, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(config_get_int(global, "General", "MacOSPermissionsDialogLastShown"), 1);
}

// On a desktop without a settings program for a permission (an empty search path here), each button that
// would open the settings says so over the window, naming the permission, instead of doing nothing.
TEST_F(RecordingDialogs, APermissionWithNoSettingsWindowSaysSo)
{
    // With an empty directory as the whole search path, no program can be found by its name.
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", emptyPath.path().toUtf8());
    QStringList said;
    // Takes the place of the fixture's hook until TearDown clears it. The text is read at once,
    // while the reject waits for the next turn of the event loop.
    VEXAlertView::setRunHook([&](VEXAlertView *box) {
        said << box->messageLabel()->text();
        QTimer::singleShot(0, box, [box] { box->reject(); });
    });
    // A failed ASSERT returns from the test early; the guard puts the search path back in that
    // case too.
    const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
    // None is granted and none is still to be asked, so all four buttons are enabled and lead to
    // the settings.
    RIRPermissions dialog(nullptr, kPermissionDenied, kPermissionDenied, kPermissionRestricted, kPermissionDenied);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Ui_RIRPermissions *form = dialog.Form();
    // Each notice goes on with what its own permission is about: the English texts name that thing and
    // no other one's (one text for all told of screen capture under the camera's button).
    QFile english(QStringLiteral(VEX_SOURCE_DIR "/data/data/vexil-studio/locale/en-US.ini"));
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    const QString locale = QString::fromUtf8(english.readAll());
    // Returns the text after "key=" in lower case, or an empty string if the key is missing, which
    // then fails the check for the expected word. The equals sign is part of the match, so a
    // longer key that begins the same way is not taken.
    const auto englishText = [&](const QString &key) {
        for (const QString &line : locale.split(QLatin1Char('\n')))
            if (line.startsWith(key + QLatin1Char('=')))
                return line.mid(key.size() + 1).toLower();
        return QString();
    };
    struct Row
    {
        QPushButton *button;
        const char *name;
        // A lower-case word that the permission's English text has to contain; namesNot holds
        // those it must not contain.
        const char *names;
        QStringList namesNot;
    };
    const Row buttons[] = {
        {form->capturePermissionButton, "MacPermissions.Item.ScreenRecording", "screen", {"camera", "microphone"}},
        {form->videoPermissionButton, "MacPermissions.Item.Camera", "camera", {"screen", "microphone"}},
        {form->audioPermissionButton, "MacPermissions.Item.Microphone", "microphone", {"screen", "camera"}},
        {form->accessibilityPermissionButton, "MacPermissions.Item.Accessibility", "hotkeys", {"screen", "camera"}},
    };
    for (const Row &row : buttons) {
        SCOPED_TRACE(row.name);
        // Emptied for each row, so that the first entry is the notice of this row's button.
        said.clear();
        QTest::mouseClick(row.button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }, 3000)) << "the click says why nothing opens";
        // For the camera this gives "MacPermissions.Item.Camera.NoSettingsWindow".
        const QByteArray aboutKey = QByteArray(row.name) + ".NoSettingsWindow";
        // The notice is the shared sentence with the permission's name in place of %1, then a
        // blank, then the permission's own sentence.
        EXPECT_EQ(said.first(), QString::fromUtf8(Str("MacPermissions.NoSettingsWindow"))
                                        .replace(QStringLiteral("%1"), QString::fromUtf8(Str(row.name))) +
                                    QLatin1Char(' ') + QString::fromUtf8(Str(aboutKey.constData())));
        // The wording is checked in the locale file, because the lookup in these tests gives back
        // keys and not English sentences.
        const QString about = englishText(QString::fromLatin1(aboutKey));
        EXPECT_TRUE(about.contains(QLatin1String(row.names))) << about.toStdString();
        for (const QString &other : row.namesNot)
            EXPECT_FALSE(about.contains(other)) << about.toStdString();
        EXPECT_FALSE(englishText(QStringLiteral("MacPermissions.NoSettingsWindow")).contains(QLatin1String("x11")))
            << "the shared sentence tells of no one permission";
    }
    screenshot(&dialog, "permissions_no_settings_window");
}

TEST_F(RecordingDialogs, ClosingThePermissionsOtherwiseWritesNothing)
{
    // With everything granted no button has anything left to ask, so the window can only be
    // confirmed or closed.
    RIRPermissions dialog(nullptr, kPermissionAuthorized, kPermissionAuthorized, kPermissionAuthorized,
                          kPermissionAuthorized);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (QPushButton *button : {dialog.Form()->capturePermissionButton, dialog.Form()->videoPermissionButton,
                                dialog.Form()->audioPermissionButton, dialog.Form()->accessibilityPermissionButton})
        EXPECT_FALSE(button->isEnabled()) << "all granted: only OK and closing remain";
    // Closes the window without OK. Only OK records that the dialog was shown, so the value has to
    // stay unset.
    dialog.close();
    EXPECT_FALSE(config_has_user_value(global, "General", "MacOSPermissionsDialogLastShown"));
}

TEST_F(RecordingDialogs, TheLogAddressIsCopiedAndReachesTheAnalyzerAsOneValue)
{
    // The address has a question mark, an ampersand and a hash of its own. Put into another
    // address unencoded, the ampersand would start a second query item and the hash would cut off
    // the rest as a fragment.
    const QString address = QStringLiteral("https://logs.test/view?id=7&part=2#top");
    RIRLogReply reply(nullptr, address, false);
    reply.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&reply));
    EXPECT_EQ(reply.windowTitle(), QStringLiteral("LogReturnDialog"));
    QLineEdit *edit = reply.Form()->urlEdit;
    EXPECT_EQ(edit->text(), address);
    EXPECT_TRUE(edit->isReadOnly());
    edit->selectAll();
    EXPECT_EQ(edit->selectedText(), address) << "the address can be selected";
    EXPECT_TRUE(reply.Form()->analyzeURL->isVisible());
    screenshot(&reply, "log-reply");

    QTest::mouseClick(reply.Form()->copyURL, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);

    // Made only now, so the list holds nothing but what the analyze button opens.
    UrlSink sink;
    QTest::mouseClick(reply.Form()->analyzeURL, Qt::LeftButton);
    // An ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(sink.opened.size(), 1);
    const QUrl opened = sink.opened.first();
    EXPECT_EQ(opened.host(), QStringLiteral("site.test"));
    EXPECT_EQ(opened.path(), QStringLiteral("/tools/analyzer"));
    EXPECT_TRUE(opened.fragment().isEmpty()) << "the address's hash stays inside the value";
    const QUrlQuery query(opened);
    EXPECT_EQ(query.queryItems().size(), 1) << "the address's ampersand makes no second item";
    // Decoding has to give back the whole address. It has no percent sign of its own, so the
    // second decoding pass cannot change it.
    EXPECT_EQ(QUrl::fromPercentEncoding(query.queryItemValue(QStringLiteral("log_url"), QUrl::FullyDecoded).toUtf8()),
              address);
    EXPECT_TRUE(reply.isVisible()) << "the dialog stays open";
}

TEST_F(RecordingDialogs, ACrashReportHasNoAnalyzeButtonButCopies)
{
    // The last argument selects the crash form, which has its own description and no analyze
    // button.
    RIRLogReply reply(nullptr, QStringLiteral("https://logs.test/crash"), true);
    reply.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&reply));
    // A child of a window that is not shown is never visible, so this check means something only
    // after the wait above.
    EXPECT_FALSE(reply.Form()->analyzeURL->isVisible());
    EXPECT_EQ(reply.Form()->description->text(), QStringLiteral("LogReturnDialog.Description.Crash"));
    EXPECT_TRUE(reply.IsCrash());
    screenshot(&reply, "log-reply-crash");
    QTest::mouseClick(reply.Form()->copyURL, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://logs.test/crash"));
    // The copy click has left the dialog open; OK is what ends it, with the accepted result.
    QTest::mouseClick(reply.Form()->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(reply.result(), QDialog::Accepted);
}

} // namespace

#include "recording_dialogs_test.moc"
