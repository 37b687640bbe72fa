// The product main window's update check against the product services'
// stand-in, the declined version it remembers, the relauncher's arguments of
// each restart and the clean-up of user configuration folders.
#include "product-window-fixture.h"

#include <VEXNewIconActionWidget.h>

#include <vex-http-client.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {
using vex::test::ProductWindowFixture;
using vex::test::userPath;
using vex::test::writeFile;

// The HTTP library is started before the window is set up and cleaned up after the window is gone,
// so the window has it for its whole life. Keep both orders when adding steps.
class ProductUpdate : public ProductWindowFixture
{
protected:
    void SetUp() override
    {
        vex::http::Initializer::startup();
        ProductWindowFixture::SetUp();
        // The file is removed before each test so that no skipped version is left over from an
        // earlier one. The first test relies on an empty skipped version before it declines the
        // offer.
        QFile::remove(userPath("VexilRazeStudio/updates/update.ini"));
    }
    void TearDown() override
    {
        ProductWindowFixture::TearDown();
        vex::http::Initializer::cleanup();
    }
};

TEST_F(ProductUpdate, TheCheckKeepsTheOfferedReleaseAndADeclinedVersionIsRemembered)
{
    // Before any check has run, the result reads as a failed check and not as "newest".
    EXPECT_EQ(basic->getUpdateResult(), VEXBasic::UpdateCheckFailed);
    services.offerRelease("2.0.3", "VexilRazeStudio_2.0.3.280.dmg", "package bytes");
    basic->CheckAppUpdate(false, false);
    EXPECT_EQ(basic->getUpdateResult(), VEXBasic::UpdateAvailable);
    EXPECT_EQ(basic->updateVersion(), "2.0.3");
    EXPECT_EQ(basic->updateFileUrl(), services.packageUrl("VexilRazeStudio_2.0.3.280.dmg"));
    // The arguments depend on the flag even though a release is on offer: false gives an empty
    // list, true gives the package's address, the version and a "--gcc=" value, in this order.
    EXPECT_EQ(basic->getRestartParams(false), QStringList());
    const QStringList params = basic->getRestartParams(true);
    ASSERT_EQ(params.size(), 3);
    EXPECT_EQ(params.at(0), "--update-file-url=" + services.packageUrl("VexilRazeStudio_2.0.3.280.dmg"));
    EXPECT_EQ(params.at(1), "--update--version=2.0.3");
    EXPECT_TRUE(params.at(2).startsWith("--gcc="));

    // The user answers the update dialog "later": the offer counts as
    // declined and its version is remembered as skipped.
    EXPECT_TRUE(VEXBasic::skippedUpdateVersion().isEmpty());
    bool dialogSeen = false;
    QTimer answer;
    // The menu action returns only after the dialog is closed, so the answer has to come from a
    // timer that fires in the dialog's own event loop. It looks every 50 ms, because the moment
    // the dialog appears is not known.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(w); dialog && w->inherits("VEXUpdateView") && w->isVisible()) {
                dialogSeen = true;
                dialog->reject();
            }
    });
    answer.start(50);
    basic->on_checkUpdate_triggered();
    answer.stop();
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(VEXBasic::skippedUpdateVersion(), "2.0.3");
    EXPECT_FALSE(basic->isAppUpadting());

    services.offerNoUpdate();
    // A check without an offer must also clear the version kept from the earlier one, or "2.0.3"
    // would still be reported.
    basic->CheckAppUpdate(false, false);
    EXPECT_EQ(basic->getUpdateResult(), VEXBasic::UpdateNewest);
    EXPECT_TRUE(basic->updateVersion().isEmpty());
}

// The Help menu's update entry carries a badge while the last check found a newer release.
TEST_F(ProductUpdate, TheHelpMenuShowsTheUpdateBadgeOfTheLastCheck)
{
    auto *help = frame->findChild<QPushButton *>(QStringLiteral("help"));
    ASSERT_NE(help, nullptr);
    QListWidget *list = frame->helpList();
    ASSERT_EQ(list->count(), 5);
    auto *update = qobject_cast<VEXNewIconActionWidget *>(list->itemWidget(list->item(4)));
    ASSERT_NE(update, nullptr);
    auto badgeOnOpen = [&](const char *shot) {
        bool badge = false;
        // The timer is set before the click because the open menu keeps click() from returning.
        // The lambda runs inside the menu's event loop, reads the badge and hides the menu, and
        // only then does badge reach the return.
        QTimer::singleShot(0, frame, [&] {
            // isVisibleTo() asks whether the label would show if its row did, so the result does
            // not depend on the menu being drawn yet.
            badge = update->badgeLabel()->isVisibleTo(update);
            screenshot(shot);
            frame->helpMenu()->hide();
        });
        help->click();
        return badge;
    };
    const struct
    {
        bool offered;
        bool badge;
    } cases[] = {{true, true}, {false, false}};
    // The offer comes first so that the second round shows the badge going away again, not merely
    // never appearing.
    for (const auto &c : cases) {
        if (c.offered)
            services.offerRelease("2.0.5", "VexilRazeStudio_2.0.5.282.dmg", "package bytes");
        else
            services.offerNoUpdate();
        basic->CheckAppUpdate(false, false);
        EXPECT_EQ(badgeOnOpen(c.offered ? "help_menu_update" : "help_menu_newest"), c.badge) << c.offered;
    }
}

// The frame's logo runs the same check: an offered release opens the update
// dialog, and "later" leaves the version remembered as skipped.
TEST_F(ProductUpdate, TheLogoChecksAndOffersTheRelease)
{
    services.offerRelease("2.0.4", "VexilRazeStudio_2.0.4.281.dmg", "package bytes");
    bool dialogSeen = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(w); dialog && w->inherits("VEXUpdateView") && w->isVisible()) {
                dialogSeen = true;
                dialog->reject();
            }
    });
    answer.start(50);
    frame->updateAppView();
    answer.stop();
    EXPECT_EQ(basic->getUpdateResult(), VEXBasic::UpdateAvailable);
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(VEXBasic::skippedUpdateVersion(), "2.0.4");
}

TEST_F(ProductUpdate, EachRestartPassesItsArguments)
{
    const QList<QString> given{QStringLiteral("--a=1")};
    // Plain and settings restarts pass on what they are given, even nothing. A restart to the
    // login adds "--from-type=1", and an update keeps its address in front and appends
    // "--from-type=3".
    struct Case
    {
        VEXBasic::RestartAppType type;
        QList<QString> args;
        QList<QString> expected;
    } cases[] = {
        {VEXBasic::RestartPlain, given, given},
        {VEXBasic::RestartBySettings, given, given},
        {VEXBasic::RestartBySettings, {}, {}},
        {VEXBasic::RestartToLogin, {}, {"--from-type=1"}},
        {VEXBasic::RestartUpdate,
         {"--update-file-url=http://127.0.0.1/p.dmg"},
         {"--update-file-url=http://127.0.0.1/p.dmg", "--from-type=3"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VEXBasic::restartArguments(c.type, c.args), c.expected) << int(c.type);
    // The call is static, yet the type it records is read back from the window's instance.
    VEXBasic::restartApp(VEXBasic::RestartBySettings, given);
    EXPECT_EQ(basic->restartAppType(), VEXBasic::RestartBySettings);
}

TEST_F(ProductUpdate, RemovingConfigEmptiesAFolderAndKeepsIt)
{
    const QString folder = userPath("VexilRazeStudio/test-clean");
    writeFile(folder + "/a.txt", "a");
    // The hidden file and the file in a subfolder are there because a removal that lists only
    // plain entries of the top level would leave them behind.
    writeFile(folder + "/.hidden", "h");
    writeFile(folder + "/sub/b.txt", "b");
    writeFile(userPath("VexilRazeStudio/test-clean-file.json"), "{}");
    struct Case
    {
        const char *name;
        bool folderAfter;
    } cases[] = {{"VexilRazeStudio/test-clean", true},
                 {"VexilRazeStudio/test-clean-file.json", false},
                 {"VexilRazeStudio/test-missing", false}};
    for (const Case &c : cases) {
        // A missing path also counts as success: for "test-missing" there is nothing to remove,
        // and the result is still true.
        EXPECT_TRUE(VEXBasic::removeConfig(c.name)) << c.name;
        const QFileInfo info(userPath(c.name));
        EXPECT_EQ(info.isDir(), c.folderAfter) << c.name;
        if (c.folderAfter) {
            // The filter names hidden entries because isEmpty() leaves them out by default, and a
            // remaining ".hidden" would go unnoticed.
            EXPECT_TRUE(QDir(info.filePath()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        } else {
            EXPECT_FALSE(info.exists()) << c.name;
        }
    }
    QDir(folder).removeRecursively();
}

} // namespace
