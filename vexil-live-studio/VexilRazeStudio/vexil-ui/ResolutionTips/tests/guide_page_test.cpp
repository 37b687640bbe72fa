// The resolution guide window over a real main window: its platform rows, an
// apply confirmed or declined by the user, the rows disabled while an output
// runs, and policy texts shown as text.
#include <ResolutionGuideItem.h>
#include <RIRApp.h>
#include <rir-app-text.h>
#include <vex-frontend-paths.h>
#include <ResolutionGuidePage.h>
#include <resolution-tips-constants.h>

#include <ComplexHeaderIcon.h>
#include <vex-platform-names.h>
#include <VEXSyncServerManager.h>
#include <vex_channel_const.h>
#include <vex-output-settings-host.h>

#include <settings-window-fixture.h>
#include <vex-studio-screenshot.h>

#include <rir/rir-audio.h>
#include <rir/rir-encoder.h>
#include <rir/rir-output.h>

#include <QDir>
#include <QTest>
#include <QApplication>
#include <VEXAlertView.h>
#include <QTimer>
#include <QTemporaryDir>
#include <QDesktopServices>
#include <QLabel>
#include <QScopeGuard>
#include <QTranslator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>

using vex::test::SettingsWindowFixture;

namespace {

// Takes the addresses the desktop would give to the browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // The list belongs to the caller and must outlive the catcher.
    explicit UrlCatcher(QList<QUrl> *into) : into(into) {}
public slots:
    // QDesktopServices calls this by its name, "open", so it has to stay a slot of a Q_OBJECT
    // class. The moc file included at the end of this source supplies the code for that.
    void open(const QUrl &url) { into->append(url); }

private:
    QList<QUrl> *into;
};

// findChildren returns siblings in the order of their parent's child list, so rows come back in
// the order they were added. The comparison with the guide by index relies on this.
QList<ResolutionGuideItem *> rows(ResolutionGuidePage *page)
{
    return page->findChildren<ResolutionGuideItem *>();
}

QPushButton *applyButton(ResolutionGuideItem *row)
{
    return row->findChild<QPushButton *>(QString::fromLatin1(resolution_constants::kApplyButton));
}

// Finds a row by the part of its button's link before the first colon: "Twitch:1920x1080 /30FPS"
// gives "Twitch". The comparison is exact, case included; a platform without a row gives null.
ResolutionGuideItem *rowOf(ResolutionGuidePage *page, const QString &platform)
{
    for (ResolutionGuideItem *row : rows(page)) {
        if (applyButton(row)->property("link").toString().section(QLatin1Char(':'), 0, 0) == platform)
            return row;
    }
    return nullptr;
}

// Answers the confirmation box with the given button once it shows.
void answerQuestion(QDialogButtonBox::StandardButton answer, QString *seenText = nullptr)
{
    // Has to be set up before the click that raises the box, as that click returns only after the
    // answer. The text is copied before the button is clicked, because the click ends the box.
    // seenText is written at that moment, so the variable must still exist then.
    vex::test::answerNextModal<VEXAlertView>([answer, seenText](VEXAlertView *box) {
        if (seenText)
            *seenText = box->messageLabel()->text();
        box->buttonBox()->button(answer)->click();
    });
}

} // namespace

// Runs the guide over a main window without going through the main frame's button. Tests first
// call openWindow, then openPage.
class GuidePage : public SettingsWindowFixture
{
protected:
    void SetUp() override
    {
        SettingsWindowFixture::SetUp();
        // The lambda reads window at each call, so it can be installed before the test has opened
        // the window.
        ResolutionGuidePage::setMainWindowSource([this]() -> RIRBasic * { return window; });
    }
    void TearDown() override
    {
        // A guide left over, for example when a failed ASSERT ended the test early, is deleted
        // before the base class tears down the window it was created for. The source is cleared
        // because it captures this fixture.
        if (ResolutionGuidePage *page = ResolutionGuidePage::currentPage())
            delete page;
        ResolutionGuidePage::setMainWindowSource({});
        SettingsWindowFixture::TearDown();
    }
    // Reads the stored setting, not the size the video runs with; rir_get_video_info tells the
    // latter.
    uint64_t video(const char *key) const { return config_get_uint(profile(), "Video", key); }

    // Uses show(), which returns at once, so the test keeps control while the guide is open. The
    // accept callback is set before that, so no choice can come in without it.
    ResolutionGuidePage *openPage()
    {
        ResolutionGuidePage *page = ResolutionGuidePage::createInstance(window);
        page->setAcceptCallback(&ResolutionGuidePage::isAcceptToChangeResolution);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page));
        return page;
    }
};

// Declines first and confirms second, since the confirmed apply closes and deletes the page.
TEST_F(GuidePage, ApplyConfirmedWritesTheProfileAndClosesTheGuide)
{
    openWindow();
    QPointer<ResolutionGuidePage> page = openPage();
    const QVariantList guide = ResolutionGuidePage::getResolutionsList();
    ASSERT_FALSE(guide.isEmpty());
    ASSERT_EQ(rows(page).size(), guide.size()) << "one row per guide entry";
    for (int i = 0; i < guide.size(); ++i) {
        const QVariantMap entry = guide.at(i).toMap();
        // Compares by index, so a wrong order fails just as a wrong row does.
        EXPECT_EQ(applyButton(rows(page).at(i))->property("link").toString(),
                  entry.value("channel_name").toString() + ":" + entry.value("PreferResolution").toString())
            << "rows in list order";
    }
    ResolutionGuideItem *twitch = rowOf(page, QStringLiteral("Twitch"));
    ASSERT_NE(twitch, nullptr);
    EXPECT_TRUE(applyButton(twitch)->isEnabled());
    vex::test::saveScreenshot(page, QStringLiteral("resolution-guide"));

    // Cancel leaves everything as it was and the guide open.
    answerQuestion(QDialogButtonBox::Cancel);
    QTest::mouseClick(applyButton(twitch), Qt::LeftButton);
    // 320 is the profile's width before any choice, so finding it again shows that the declined
    // apply wrote nothing.
    EXPECT_EQ(video("OutputCX"), 320u);
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(page->isVisible());

    // Created after the declined apply, so the expected count of 1 belongs to the confirmed one
    // alone.
    QSignalSpy updated(page.data(), &ResolutionGuidePage::resolutionUpdated);
    QString question;
    answerQuestion(QDialogButtonBox::Yes, &question);
    QTest::mouseClick(applyButton(twitch), Qt::LeftButton);
    // Without a loaded translation the text is the bare key and cannot name the platform, so
    // either form is accepted.
    EXPECT_TRUE(question.contains("Twitch") || question.startsWith("ResolutionGuide.QuestionContent"))
        << question.toStdString();
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(video("OutputCX"), 1920u);
    EXPECT_EQ(video("OutputCY"), 1080u);
    EXPECT_EQ(video("BaseCX"), 1920u);
    // The frame rate is taken from the policy, while the size is expected to be 1920x1080. A
    // policy with another size for Twitch needs those numbers changed.
    const ResolutionGuidePage::Resolution preferred =
        ResolutionGuidePage::getPreferResolutionOfPlatform(QStringLiteral("Twitch"));
    EXPECT_EQ(video("FPSInt"), uint64_t(preferred.fps)) << "the policy's frame rate";
    // The profile alone does not show that the change took effect, so the running video is asked
    // too.
    rir_video_info info{};
    ASSERT_TRUE(rir_get_video_info(&info));
    EXPECT_EQ(info.output_width, 1920u);
    QTRY_VERIFY(page.isNull()); // accepted and deleted on close
}

// The captions' English texts, as the bundle's locale gives them.
class CaptionTexts : public QTranslator
{
public:
    // The key arrives as the source text, the second argument. The null string returned for other
    // keys tells Qt that this translator has no entry, and the search goes on with the next one.
    QString translate(const char *, const char *key, const char *, int) const override
    {
        if (qstrcmp(key, "ResolutionGuide.Icon") == 0)
            return QStringLiteral("Platform");
        if (qstrcmp(key, "ResolutionGuide.ApplyCol") == 0)
            return QStringLiteral("Recommended resolution");
        if (qstrcmp(key, "ResolutionGuide.DescriptionCol") == 0)
            return QStringLiteral("Description");
        return {};
    }
    // No translation file is loaded, so the inherited answer would be true. Qt treats installing
    // an empty translator as a failure and sends no language change for it.
    bool isEmpty() const override { return false; }
};

// As a user reads the guide: each header caption on one line above its column, and each platform's picture
// naming its platform on hover.
TEST_F(GuidePage, TheCaptionsStandAboveTheirColumnsAndThePicturesNameTheirPlatforms)
{
    CaptionTexts english;
    QCoreApplication::installTranslator(&english);
    // Declared after the translator and so destroyed before it: the application never holds a
    // pointer to a dead translator, even when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([&] { QCoreApplication::removeTranslator(&english); });
    openWindow();
    QPointer<ResolutionGuidePage> page = openPage();
    ASSERT_FALSE(rows(page).isEmpty());
    ResolutionGuideItem *row = rows(page).first();
    // Gives the layout time to settle before positions are measured.
    QTest::qWait(200);
    // Captions and columns have different parents, so their own x values cannot be compared. Going
    // through global coordinates gives both in the page's system.
    auto left = [&](QWidget *widget) { return page->mapFromGlobal(widget->mapToGlobal(QPoint())).x(); };
    // The platform caption spans the pictures' column.
    auto *platform = page->findChild<QLabel *>(QStringLiteral("IconCaption"));
    ASSERT_NE(platform, nullptr);
    // These two checks together say that the caption begins at or before the picture and ends at
    // or after it.
    EXPECT_LE(left(platform), left(row->icon()));
    EXPECT_GE(left(platform) + platform->width(), left(row->icon()) + row->icon()->width());
    const std::pair<const char *, QWidget *> columns[] = {
        {"ApplyCaption", row->middleColumn()},
        {"DescriptionCaption", row->descriptionColumn()},
    };
    for (const auto &[name, column] : columns) {
        SCOPED_TRACE(name);
        auto *caption = page->findChild<QLabel *>(QLatin1String(name));
        ASSERT_NE(caption, nullptr);
        // One pixel of difference is tolerated.
        EXPECT_NEAR(left(caption), left(column), 1) << "above its column";
        // A width that holds the whole text and a height below two lines together rule out both a
        // cut and a wrapped caption.
        EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text())) << "on one line";
        EXPECT_LT(caption->height(), 2 * caption->fontMetrics().height()) << "on one line";
    }
    for (ResolutionGuideItem *each : rows(page))
        EXPECT_FALSE(each->icon()->toolTip().isEmpty()) << "the picture names its platform";
    EXPECT_EQ(rowOf(page, QStringLiteral("Twitch"))->icon()->toolTip(),
              translatePlatformName(QStringLiteral("Twitch")));
    vex::test::saveScreenScreenshot(QStringLiteral("resolution-guide-captions"));
}

TEST_F(GuidePage, OpeningAgainClosesTheFirstGuide)
{
    openWindow();
    QPointer<ResolutionGuidePage> first = openPage();
    QPointer<ResolutionGuidePage> second = openPage();
    // The first page may be deleted only when the event loop runs again, so this waits instead of
    // checking once.
    QTRY_VERIFY(first.isNull());
    EXPECT_EQ(ResolutionGuidePage::currentPage(), second.data());
}

// Starts a real recording, since the number of active outputs is what has to change, then checks
// the guide before and after it stops.
TEST_F(GuidePage, WhileAnOutputRunsTheRowsAreDisabledAndAChoiceChangesNothing)
{
    openWindow();
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "path", profilePath("running.mkv").toUtf8().constData());
    rir_output_t *output = rir_output_create("ffmpeg_muxer", "running recording", settings, nullptr);
    // The test gives up its own reference as soon as the output has been created with the
    // settings; the encoder settings below are handled alike.
    rir_data_release(settings);
    rir_data_t *videoSettings = rir_data_create();
    rir_data_set_string(videoSettings, "preset", "ultrafast");
    rir_encoder_t *videoEncoder = rir_video_encoder_create("rir_x264", "running video", videoSettings, nullptr);
    rir_data_release(videoSettings);
    rir_encoder_t *audioEncoder = rir_audio_encoder_create("ffmpeg_aac", "running audio", nullptr, 0, nullptr);
    // Both encoders need their media source, and the output needs both encoders, before the start.
    rir_encoder_set_video(videoEncoder, rir_get_video());
    rir_encoder_set_audio(audioEncoder, rir_get_audio());
    rir_output_set_video_encoder(output, videoEncoder);
    rir_output_set_audio_encoder(output, audioEncoder, 0);
    ASSERT_TRUE(rir_output_start(output));
    // A successful start does not mean that the output is active yet. The page is opened after
    // this wait, so its rows see the running output from the beginning.
    ASSERT_TRUE(QTest::qWaitFor([] { return vex_get_active_output_count() > 0; }, 10000));

    QPointer<ResolutionGuidePage> page = openPage();
    ResolutionGuideItem *twitch = rowOf(page, QStringLiteral("Twitch"));
    ASSERT_NE(twitch, nullptr);
    EXPECT_FALSE(applyButton(twitch)->isEnabled());
    const auto *tip = page->findChild<QLabel *>(QStringLiteral("CannotTip"));
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_FALSE(tip->text().isEmpty());
    vex::test::saveScreenshot(page, QStringLiteral("resolution-guide-output-running"));

    // A choice forced past the disabled button asks nothing and writes nothing.
    int asked = 0;
    // If a box did appear, it would be counted and closed, so the test would fail on the count
    // instead of hanging in a modal run.
    vex::test::answerNextModal<VEXAlertView>([&asked](VEXAlertView *box) {
        ++asked;
        box->done(0);
    });
    // Calls the slot directly, because a click on a disabled button would never reach it. This
    // tests the page's own check, not the button's state.
    page->onUserSelectedResolution(QStringLiteral("Twitch:1920x1080 /30FPS"));
    // Leaves time for a box that might be raised late.
    QTest::qWait(100);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(video("OutputCX"), 320u);
    EXPECT_FALSE(page.isNull());

    rir_output_stop(output);
    // Stopping takes time as well. The output is released once none is active, and before the
    // encoders it uses.
    ASSERT_TRUE(QTest::qWaitFor([] { return vex_get_active_output_count() == 0; }, 10000));
    rir_output_release(output);
    rir_encoder_release(videoEncoder);
    rir_encoder_release(audioEncoder);
    // The test asks for the refresh itself, then expects the same row and tip to have changed in
    // place.
    page->updateItemsState();
    EXPECT_TRUE(applyButton(twitch)->isEnabled());
    EXPECT_FALSE(tip->isVisible());
}

TEST(GuideRow, PolicyTextsAreTextAndOnlyWebAddressesBecomeLinks)
{
    struct Case
    {
        const char *guide;
        bool link;
    };
    const Case cases[] = {
        {"https://support.example.test/bitrate", true},
        {"http://support.example.test/bitrate", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://", false},
    };
    for (const Case &c : cases) {
        ResolutionGuideItem row;
        // The same text goes in under each language key, so the result does not depend on the
        // language the test runs in.
        QVariantMap descriptions;
        for (const char *language : {"EN", "KO", "ID", "PT", "JA", "ES", "VI"})
            descriptions.insert(QString::fromLatin1(language), QStringLiteral("<b>x</b>\n\nsecond line"));
        row.initialize({{"channel_name", "Temba"},
                        {"data_type", "3"},
                        {"PreferResolution", "1920x1080 /30FPS"},
                        {"AllResolutionDecription", descriptions},
                        {"BitrateGuide", QString::fromLatin1(c.guide)}});
        const QString html = row.descriptionLabel()->text();
        EXPECT_TRUE(html.contains("&lt;b&gt;x&lt;/b&gt;")) << "shown as literal text";
        EXPECT_FALSE(html.contains("<b>x</b>"));
        // The text splits into "<b>x</b>", an empty line and "second line". Dropping the empty one
        // leaves two table rows, and an accepted address adds a third.
        EXPECT_EQ(html.count("<tr>"), c.link ? 3 : 2) << c.guide << ": two lines, the empty one dropped";
        EXPECT_EQ(html.contains("<a href"), c.link) << c.guide;
        // Links go through the row, which tells when nothing opens them, never straight to the desktop.
        EXPECT_FALSE(row.descriptionLabel()->openExternalLinks()) << c.guide;
    }
}

// The bitrate guide's link, clicked: the desktop's browser gets the address, and with no browser on the
// machine (no program takes web addresses here) the row says so with the address (the click showed nothing).
TEST(GuideRow, TheBitrateGuideLinkOpensItsAddressOrSaysWhyNot)
{
    const QString address = QStringLiteral("https://support.example.test/bitrate?x=1");
    ResolutionGuideItem row;
    row.initialize({{"channel_name", "Temba"},
                    {"data_type", "3"},
                    {"PreferResolution", "1920x1080 /30FPS"},
                    {"AllResolutionDecription", QVariantMap{{"EN", "first line"}}},
                    {"BitrateGuide", address}});
    row.resize(700, 120);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    QLabel *label = row.descriptionLabel();
    // Where the pointer finds the link, as a user's pointer does.
    QSignalSpy hovered(label, &QLabel::linkHovered);
    QPoint onLink(-1, -1);
    // Scans upwards from the bottom, where the link is expected below the description. Steps of 3
    // down the height and 6 across the width are small enough to hit a line of text, and a found
    // point ends both loops.
    for (int y = label->height() - 2; y > 0 && onLink.x() < 0; y -= 3)
        for (int x = 2; x < label->width() && onLink.x() < 0; x += 6) {
            // Drops the signals of earlier points, so what follows belongs to the current one.
            hovered.clear();
            QTest::mouseMove(label, QPoint(x, y));
            QApplication::processEvents();
            if (!hovered.isEmpty() && !hovered.last().value(0).toString().isEmpty())
                onLink = QPoint(x, y);
        }
    // onLink starts at (-1, -1), so a negative x means that the scan found no link.
    ASSERT_GE(onLink.x(), 0) << "the link shows in the row";
    vex::test::saveScreenshot(&row, QStringLiteral("guide-bitrate-link"));

    struct Case
    {
        const char *name;
        bool browser;
    };
    for (const Case c : {Case{"a browser", true}, Case{"no browser", false}}) {
        SCOPED_TRACE(c.name);
        QList<QUrl> opened;
        QStringList said;
        UrlCatcher catcher(&opened);
        // Qt hands https addresses to the catcher instead of the desktop. Without this handler the
        // second pass goes the normal way.
        if (c.browser)
            QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        QTemporaryDir emptyPath;
        const QByteArray path = qgetenv("PATH");
        // PATH points to an empty folder, so no program for opening web addresses can be found
        // through it. The first pass is not affected, as its handler comes before the desktop.
        qputenv("PATH", emptyPath.path().toUtf8());
        VEXAlertView::setRunHook([&](VEXAlertView *box) {
            said << box->messageLabel()->text();
            // The rejection waits for the event loop, so the hook returns first. With the box as
            // context, nothing runs if the box is gone by then.
            QTimer::singleShot(0, box, [box] { box->reject(); });
        });
        // Runs at the end of each pass, also when an ASSERT returns. Being declared last, it
        // removes the hook and the handler before the catcher and the lists they refer to are
        // destroyed.
        const auto restore = qScopeGuard([&] {
            qputenv("PATH", path);
            VEXAlertView::setRunHook({});
            QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        });
        QTest::mouseClick(label, Qt::LeftButton, {}, onLink);
        if (c.browser) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 3000));
            EXPECT_EQ(opened.first(), QUrl(address));
            EXPECT_TRUE(said.isEmpty());
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }, 3000)) << "the click says why nothing opens";
            // The message has to open with the translated explanation and close with the address,
            // so that the user can copy it.
            EXPECT_TRUE(said.first().startsWith(QString::fromUtf8(Str("Basic.MainMenu.Help.PageNotShown"))));
            EXPECT_TRUE(said.first().endsWith(address));
            EXPECT_TRUE(opened.isEmpty());
        }
    }
}

namespace {
// The platform manager reads the output format from this window's profile.
class ProfileHost : public IVEXOutputSettingsHost
{
public:
    // Registers itself as the one global host for as long as it lives, so two must not overlap.
    // The window is borrowed and has to outlive it; apart from the profile the host supplies
    // nothing.
    explicit ProfileHost(RIRBasic *window) : m_window(window) { vex_set_output_settings_host(this); }
    ~ProfileHost() override { vex_set_output_settings_host(nullptr); }
    rir_data_t *loadServiceData() override { return nullptr; }
    void setStreamingService(rir_service_t *) override {}
    void setVerticalService(rir_service_t *) override {}
    config_t *profileConfig() override { return m_window->ProfileConfig(); }
    void changeOutputCount(int) override {}

private:
    RIRBasic *m_window;
};
} // namespace

TEST_F(GuidePage, TheOutputIsCheckedAgainstThePlatformsPolicyAndATipShowsOverTheDialog)
{
    openWindow();
    ProfileHost host(window);
    // Maps a platform key to its sizes, and each size to one frame rate or a list of them.
    const QVariantMap policy = VEXSyncServerManager::instance()->getRazePlatformResolutionFPSMap();
    ASSERT_FALSE(policy.isEmpty()) << "the built-in policy lists platform limits";
    // A platform with a limit: its key is the name in lower case without non-word characters.
    QString platform;
    QString resolution;
    QString fps;
    // Takes the first platform that has a usable limit instead of naming one, so the test goes on
    // working when the policy's content changes.
    for (auto it = policy.cbegin(); it != policy.cend() && platform.isEmpty(); ++it) {
        const QVariantMap sizes = it.value().toMap();
        for (auto size = sizes.cbegin(); size != sizes.cend(); ++size) {
            // A size may hold a single string or a list; both become a list here.
            const QStringList rates = size.value().typeId() == QMetaType::QString ? QStringList{size.value().toString()}
                                                                                  : size.value().toStringList();
            bool integer = false;
            // The comma expression runs toInt first and then reads the flag it set. A rate such as
            // "60" passes, "59.94" does not, because FPSInt below takes a whole number.
            if (!rates.isEmpty() && (rates.first().toInt(&integer), integer) && size.key().contains('x')) {
                // The upper-case name differs from the key on purpose, so the look-up has to
                // normalise it.
                platform = it.key().toUpper();
                resolution = size.key();
                fps = rates.first();
                break;
            }
        }
    }
    ASSERT_FALSE(platform.isEmpty());
    // A size such as "1920x1080" is split at the x into 1920 and 1080.
    config_set_uint(profile(), "Video", "OutputCX", resolution.section('x', 0, 0).toUInt());
    config_set_uint(profile(), "Video", "OutputCY", resolution.section('x', 1, 1).toUInt());
    config_set_uint(profile(), "Video", "FPSType", 1);
    config_set_uint(profile(), "Video", "FPSInt", fps.toUInt());
    EXPECT_TRUE(ResolutionGuidePage::isCurrentResolutionFitableFor(platform, 1, false)) << platform.toStdString();
    // A platform that the policy does not list has no limit to break, so any output fits it.
    EXPECT_TRUE(ResolutionGuidePage::isCurrentResolutionFitableFor(QStringLiteral("No Limits Platform"), 1, false));

    // Changing the width alone is enough: 123 with the old height is no listed size, and this
    // state is kept for the dialog below.
    config_set_uint(profile(), "Video", "OutputCX", 123);
    EXPECT_FALSE(ResolutionGuidePage::isCurrentResolutionFitableFor(platform, 1, false)) << "size not listed";

    QDialog dialog(window);
    dialog.resize(600, 400);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ResolutionGuidePage::checkResolutionForPlatform(&dialog, platform, 1, false);
    QPointer<QFrame> tip = dialog.findChild<QFrame *>(QStringLiteral("CheckInvalidTipFrame"));
    ASSERT_FALSE(tip.isNull());
    // The tip leaves 25 pixels on both sides of the 600 wide dialog: 600 - 2 * 25 = 550.
    EXPECT_EQ(tip->geometry(), QRect(25, 73, 550, 61));
    vex::test::saveScreenshot(&dialog, QStringLiteral("resolution-check-tip"));
    vex::test::saveScreenScreenshot(QStringLiteral("resolution-check-tip-screen"));
    QTest::mouseClick(tip->findChild<QPushButton *>(QStringLiteral("CheckInvalidTipCloseBtn")), Qt::LeftButton);
    // The close click deletes the tip, possibly later, so the pointer is polled. It also has to be
    // gone before the next check can expect to find none.
    QTRY_VERIFY(tip.isNull());

    ResolutionGuidePage::checkResolutionForPlatform(&dialog, QStringLiteral("No Limits Platform"), 1, false);
    EXPECT_EQ(dialog.findChild<QFrame *>(QStringLiteral("CheckInvalidTipFrame")), nullptr) << "fitting: no tip";
}

TEST(GuideRow, CustomDestinationsCarryTheSmallDefaultBadge)
{
    // Both types give a 34x34 picture; of the two, just "3" adds the badge.
    for (const char *type : {"1", "3"}) {
        ResolutionGuideItem row;
        row.initialize({{"channel_name", "Temba"}, {"data_type", type}, {"PreferResolution", "1920x1080 /30FPS"}});
        EXPECT_EQ(row.icon()->paintObject().mainSize, QSize(34, 34)) << type;
        EXPECT_EQ(row.icon()->paintObject().badgePath,
                  qstrcmp(type, "3") == 0 ? channel_data::g_defualtPlatformSmallIcon : QString())
            << type;
    }
}

// The policy library unpacks into the studio's "Library_Policy_PC" folder; a row's icon named by the
// policy is read from there (the folder's name differs in case from the library's id).
TEST_F(GuidePage, ARowsPolicyIconIsReadFromTheSyncedLibrary)
{
    // Set before the first path look-up. The test and the row then ask vex_get_user_path for the
    // same folder, so the row reads where the test writes.
    vex_set_config_path(GetAppConfigPath);
    const QString folder = vex_get_user_path(QStringLiteral("VexilRazeStudio/resources/library/Library_Policy_PC"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/guide-row-icon.png")));

    ResolutionGuideItem row;
    row.initialize({{"channel_name", "Temba"}, {"icon", "guide-row-icon.png"}});
    // Canonical paths are compared, so different spellings of the same file still count as equal.
    EXPECT_EQ(QFileInfo(row.icon()->paintObject().mainPath).canonicalFilePath(),
              QFileInfo(folder + QStringLiteral("/guide-row-icon.png")).canonicalFilePath());

    ResolutionGuideItem missing;
    missing.initialize({{"channel_name", "Temba"}, {"icon", "not-there.png"}});
    // A name without a file makes the row fall back to another picture; which one is left open
    // here.
    EXPECT_NE(QFileInfo(missing.icon()->paintObject().mainPath).fileName(), QStringLiteral("not-there.png"));

    // The policy names a file outside its folder, directly or through a link: not read.
    const QString outside = QFileInfo(folder + QStringLiteral("/../outside-icon.png")).absoluteFilePath();
    ASSERT_TRUE(picture.save(outside));
    // QFile::link does not replace an existing file, so a link left by an interrupted run is
    // removed first.
    QFile::remove(folder + QStringLiteral("/linked-icon.png"));
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/linked-icon.png")));
    // The first two are refused for their ".." component and the third as an absolute path. The
    // last is a plain name that passes the text checks and is caught only when the link is
    // resolved.
    const QString escapes[] = {QStringLiteral("../outside-icon.png"), QStringLiteral("images/../../outside-icon.png"),
                               outside, QStringLiteral("linked-icon.png")};
    for (const QString &icon : escapes) {
        ResolutionGuideItem escaping;
        escaping.initialize({{"channel_name", "Temba"}, {"icon", icon}});
        const QString shown = escaping.icon()->paintObject().mainPath;
        // Compared as std::string so that a failure prints readable paths.
        EXPECT_NE(QFileInfo(shown).canonicalFilePath().toStdString(),
                  QFileInfo(outside).canonicalFilePath().toStdString())
            << icon.toStdString();
        // The file name is checked as well, which would also catch a row that keeps the refused
        // name under another path.
        EXPECT_NE(QFileInfo(shown).fileName().toStdString(), QFileInfo(icon).fileName().toStdString())
            << icon.toStdString();
    }
    QFile::remove(folder + QStringLiteral("/linked-icon.png"));
    QFile::remove(outside);
}

#include "guide_page_test.moc"
