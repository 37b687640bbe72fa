// The product's main frame opens the resolution guide from its resolution
// button; applying a platform's row changes the program's output size and
// posts the guide's analytics record to the product services.
#include <ResolutionGuideItem.h>
#include <ResolutionGuidePage.h>
#include <resolution-tips-constants.h>

#include <product-window-fixture.h>

#include <VEXGeneralFrontendAPI.h>
#include <VEXPlatformApi.h>

#include <rir/config-file.h>
#include <rir/rir-video.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using vex::test::ProductWindowFixture;

// Adds to the product window what the guide needs from outside: a main window to act on and a way
// to upload its records.
class GuideOpening : public ProductWindowFixture
{
protected:
    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        // The analytics records go out through the general table, as the application start sets it up.
        InitializeGeneralAPIInterface();
        VEXPlatformApi::installGeneralTableHooks();
        VEXPlatformApi::instance()->setRecordUploader(VEXPlatformApi::ownServiceUploader());
        // The lambda reads basic whenever the guide asks for the main window, and it captures this
        // fixture.
        ResolutionGuidePage::setMainWindowSource([this]() -> RIRBasic * { return basic; });
    }
    // Undoes the set-up in reverse: the source and the uploader are cleared before the base class
    // takes the window down, so nothing can call into a fixture that is going away.
    void TearDown() override
    {
        ResolutionGuidePage::setMainWindowSource({});
        VEXPlatformApi::instance()->setRecordUploader({});
        ProductWindowFixture::TearDown();
    }
};

TEST_F(GuideOpening, TheResolutionButtonOpensTheGuideAndApplyChangesTheOutput)
{
    // The fixture's set-up opened the window.
    auto *button = frame->findChild<QPushButton *>(QStringLiteral("ResolutionBtn"));
    ASSERT_NE(button, nullptr);

    // Stays -1 if the guide never opens, which no list size can equal, so the comparison after the
    // click then fails.
    int rows = -1;
    QString link;
    // The answer is registered before the click because the guide runs modally: the click returns
    // only after the guide has closed. The results are therefore kept in locals and checked
    // afterwards.
    vex::test::answerNextModal<ResolutionGuidePage>([&](ResolutionGuidePage *page) {
        rows = int(page->findChildren<ResolutionGuideItem *>().size());
        vex::test::saveScreenScreenshot(QStringLiteral("resolution-guide-from-main-frame"));
        for (ResolutionGuideItem *row : page->findChildren<ResolutionGuideItem *>()) {
            auto *apply = row->findChild<QPushButton *>(QString::fromLatin1(resolution_constants::kApplyButton));
            // A button's link is the platform, a colon and the resolution, so the colon keeps a
            // longer name beginning with "Twitch" from matching.
            if (!apply->property("link").toString().startsWith(QLatin1String("Twitch:")))
                continue;
            link = apply->property("link").toString();
            // The confirmation box is a second modal inside the first and needs its own answer
            // before the apply click.
            vex::test::answerNextModal<VEXAlertView>(
                [](VEXAlertView *box) { box->buttonBox()->button(QDialogButtonBox::Yes)->click(); });
            QTest::mouseClick(apply, Qt::LeftButton);
            // No close here: the confirmed apply closes the guide itself.
            return;
        }
        // Reached only when no Twitch row exists. Without it the modal run would go on and the
        // test would hang instead of failing on the empty link.
        page->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);

    EXPECT_EQ(rows, int(ResolutionGuidePage::getResolutionsList().size()));
    // The built-in guide: eleven platforms in their order.
    QFile builtIn(QStringLiteral(":/Configs/resource/DefaultResources/ResolutionGuide.json"));
    ASSERT_TRUE(builtIn.open(QIODevice::ReadOnly));
    QStringList names;
    for (const QJsonValue &entry : QJsonDocument::fromJson(builtIn.readAll()).array())
        names << entry.toObject().value(QStringLiteral("channel_name")).toString();
    EXPECT_EQ(names, (QStringList{"Twitch", "Youtube", "Facebook", "Orbin Vudizara RAZE", "Tavik", "ORBIN TV", "TRIBU",
                                  "Temba", "afreecaTV", "kakaoTV", "ORBIN Cloud Platform"}));
    ASSERT_FALSE(link.isEmpty()) << "the guide lists Twitch";
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(ResolutionGuidePage::currentPage(), nullptr);
    config_t *profile = basic->ProfileConfig();
    EXPECT_EQ(config_get_uint(profile, "Video", "OutputCX"), 1920u);
    EXPECT_EQ(config_get_uint(profile, "Video", "BaseCY"), 1080u);
    // The profile shows what was stored; this asks the running video whether the new size is in
    // use.
    rir_video_info info{};
    ASSERT_TRUE(rir_get_video_info(&info));
    EXPECT_EQ(info.output_width, 1920u);
    EXPECT_EQ(info.output_height, 1080u);

    const QString path = QStringLiteral("/vexilpc/behavior/platformoutputguide");
    // The record is uploaded in the background, so it may arrive after the click has returned; the
    // wait allows 15 seconds.
    ASSERT_TRUE(services.waitForStatus(path, 1, 15000));
    EXPECT_EQ(services.statusRecords(path).first().value(QStringLiteral("platform")).toString(), "Twitch");
}

TEST_F(GuideOpening, TheGuideHasNoTitleBarButtonsKeepsItsGeometryAndLeavesItsModalRunWhenHidden)
{
    auto *button = frame->findChild<QPushButton *>(QStringLiteral("ResolutionBtn"));
    ASSERT_NE(button, nullptr);
    config_t *global = GetGlobalConfig();
    ASSERT_NE(global, nullptr);
    // A geometry stored earlier would otherwise decide where the guide opens.
    config_remove_value(global, "resolution", "resolutionGeo");

    bool answered = false;
    // Becomes null when the page is deleted, which the end of the test waits for.
    QPointer<ResolutionGuidePage> shown;
    vex::test::answerNextModal<ResolutionGuidePage>([&](ResolutionGuidePage *page) {
        answered = true;
        shown = page;
        // windowHandle() is null until the native window exists, so the flags are read after the
        // window is exposed. A failed ASSERT in here leaves just the lambda, not the test.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
        vex::test::saveScreenScreenshot(QStringLiteral("resolution-guide-title-bar"));
        const Qt::WindowFlags flags = page->windowHandle()->flags();
        EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint)) << "no close button in the title bar";
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_TRUE(page->isModal());

        // The geometry goes to the global configuration as Base64 and comes back from it.
        page->saveSettings();
        const char *stored = config_get_string(global, "resolution", "resolutionGeo");
        ASSERT_NE(stored, nullptr);
        // Compared before the page is moved, as saveGeometry describes the current place.
        EXPECT_EQ(QByteArray::fromBase64(QByteArray(stored)), page->saveGeometry());
        const QPoint place = page->pos();
        // Moving by (40, 30) makes sure that loadSettings has something to restore. The window
        // system may apply a move late, so the position is awaited.
        page->move(place + QPoint(40, 30));
        page->loadSettings();
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->pos() == place; }, 3000))
            << page->pos().x() << "," << page->pos().y();

        // Hidden, the page is no longer modal.
        page->hide();
        EXPECT_FALSE(page->isModal());
    });
    // Returning from this click is itself part of the test: the callback only hid the page, and
    // hiding must be enough to end the modal run.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(answered);
    EXPECT_FALSE(button->isChecked());
    // A page that was hidden may still exist; closing it must lead to its deletion.
    if (shown)
        shown->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown; }, 5000));
}

// A new user closes the modal guide with Escape as with its Close, and its button goes dark.
TEST_F(GuideOpening, EscapeClosesTheGuideAsItsCloseDoes)
{
    auto *button = frame->findChild<QPushButton *>(QStringLiteral("ResolutionBtn"));
    ASSERT_NE(button, nullptr);
    QPointer<ResolutionGuidePage> shown;
    vex::test::answerNextModal<ResolutionGuidePage>([&](ResolutionGuidePage *page) {
        shown = page;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
        // Clicks near the left edge at half height first, as a user who has touched the page
        // before pressing Escape.
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(20, page->height() / 2));
        QTest::keyClick(page, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !page->isVisible(); }, 3000)) << "Escape left the guide open";
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // Closing may already have deleted the page or just hidden it; both count as closed.
    EXPECT_TRUE(shown.isNull() || !shown->isVisible());
    EXPECT_FALSE(button->isChecked());
    vex::test::saveScreenScreenshot(QStringLiteral("resolution-guide-closed-by-escape"));
}
