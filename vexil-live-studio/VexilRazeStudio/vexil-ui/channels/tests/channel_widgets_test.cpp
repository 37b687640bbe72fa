// The channel widgets under Xvfb against the real channel store: the header
// icon's composition on the painter thread, the capsule and its
// configuration panel, the add-channel window and the channels area.
#include "vex-test-x11.h"
#include <ChannelCapsule.h>
#include <ChannelCommandFunctions.h>
#include <ChannelModuleEntry.h>
#include <ChannelConfigPannel.h>
#include <ChannelFoldCapsule.h>
#include <ChannelItem.h>
#include <ChannelRefresh.h>
#include <IChannelHandler.h>
#include <ChannelsAddWin.h>
#include <ChannelsSettingsWidget.h>
#include <VEXAddingFrame.h>
#include <ComplexButton.h>
#include <ComplexHeaderIcon.h>
#include <DefaultPlatformsAddList.h>
#include <VEXChannelCommands.h>
#include <VEXChannelsArea.h>
#include <VEXRtmpChannelView.h>
#include <channels-resources.h>
#include <channel-names.h>
#include <chat-platforms.h>
#include <channel-images.h>
#include <VEXKdalData.h>
#include <VEXSyncServerManager.h>
#include <VEXAPICommon.h>
#include <VEXPlatformOCB2B.h>

#include <RIRApp.h>
#include <vex-ui-modal.h>
#include <RIRMainWindow.h>
#include <RIRStudioAPI.h>
#include <vex-test-log-lines.h>
#include <vex-studio-screenshot.h>
#include <VEXErrorHandler.h>
#include <VEXAlertView.h>
#include <VEXUiApp.h>
#include <vex-ui-css.h>
#include <VEXChannelDataAPI.h>
#include <VEXDialogButtonBox.h>
#include <main-window-text.h>
#include <vex-deployment.h>
#include <vex-frontend-paths.h>
#include <vex-modal-answer.h>
#include <vex-path.h>
#include <vex_channel_const.h>
#include <vexil-login-resources.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHoverEvent>
#include <QScreen>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QMutex>
#include <QPointer>
#include <memory>
#include <QScopeGuard>
#include <QTranslator>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedWidget>
#include <VEXComboBox.h>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <vex-x-test-pointer.h>
#include <thread>

using namespace channel_data;

namespace {

// Draws the widget on its own through QWidget::grab(), so it works for a window that is not
// exposed yet and leaves out other windows lying over it. Checks of real pixels use
// screenPicture() instead. The result of save() is not examined: a picture that cannot be written
// does not fail a test.
void saveShot(QWidget *widget, const QString &name)
{
    // QPixmap::save() creates no folders, so the folder has to exist first; mkpath() also succeeds
    // when it is already there.
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    widget->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/channel-widgets-%1.png").arg(name));
}

// The whole screen's picture, saved for people to look at.
QImage screenPicture(const QString &name)
{
    // Lets the event loop run for 150 ms so that pending paints and state changes reach the
    // screen. Grabbed at once, the picture could still show the state before the caller's last
    // action.
    QTest::qWait(150);
    // Window id 0 grabs the whole screen, with popups and overlapping windows as a user sees them.
    // Callers then use global widget coordinates as pixel coordinates, which needs a primary
    // screen at the origin and a device pixel ratio of 1.
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    screen.save(QStringLiteral(VEX_SCREENSHOT_DIR "/channel-widgets-%1.png").arg(name));
    return screen.toImage();
}

// The widget's own area in global coordinates, without a window frame. A 24 by 24 button at global
// (110, 105) gives a rectangle whose last column is 133 and last row 128, since QRect counts its
// edges as inside.
QRect onScreen(const QWidget *widget)
{
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

using vex::test::pixelsNear;

// How many colours the widget shows on the screen: one for a flat square that draws nothing.
int coloursShown(const QImage &screen, const QWidget *widget)
{
    // A set keeps a colour once however many pixels have it, so its size is the count. Callers
    // that ask for more than 2 rule out a flat square and also a plain mark of one colour on one
    // background.
    QSet<QRgb> seen;
    // Clipped to the screen because QImage::pixel() needs coordinates inside the image. A widget
    // wholly off the screen leaves an empty rectangle: both loops run zero times and the result is
    // 0.
    const QRect area = onScreen(widget).intersected(screen.rect());
    // bottom() and right() name the last row and column inside the rectangle, hence the comparison
    // with <=; with < the last row and column would not be looked at.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            seen.insert(screen.pixel(x, y));
    return int(seen.size());
}

// Answers the next alert with the button and keeps its text.
void answerAlert(QDialogButtonBox::StandardButton button, QString *text = nullptr, int *seen = nullptr)
{
    // Has to be called before the action that raises the alert, because the tests read the answer
    // straight after that action. The two pointers are written from the handler, so they must stay
    // valid until the alert has been answered.
    vex::test::answerNextModal<VEXAlertView>(
        [button, text](VEXAlertView *box) {
            // Read before the click, while the box is certainly still open.
            if (text)
                *text = box->messageLabel()->text();
            // The caller has to name a button that the awaited alert really offers, since the
            // result of the lookup is used at once.
            box->buttonBox()->button(button)->click();
        },
        seen);
}

// Answers the next custom server editor: Cancel, or a server and key typed in and saved.
void answerEditor(bool save, int *seen, const char *key = "bar-key")
{
    // The key is captured as a bare pointer and read when the editor opens, so it must point to
    // text that lives that long; the callers pass string literals. The count in seen goes up with
    // each answered editor, so a test that opens two expects 2 after the second.
    vex::test::answerNextModal<VEXRtmpChannelView>(
        [save, key](VEXRtmpChannelView *editor) {
            if (!save) {
                editor->findChild<QPushButton *>(QStringLiteral("CancelBtn"))->click();
                return;
            }
            auto *platforms = editor->findChild<QComboBox *>(QStringLiteral("PlatformCombbox"));
            // The entry is found by its data and not by its shown text, so the language does not
            // matter. It is chosen before the typing, so that whatever the choice does to the two
            // fields cannot undo the typed values.
            platforms->setCurrentIndex(platforms->findData(QStringLiteral("Channels.UserInputRTMP")));
            for (const auto &[field, value] :
                 {std::pair{"RTMPUrlEdit", "rtmp://127.0.0.1:1935/live"}, std::pair{"StreamKeyEdit", key}}) {
                QLineEdit *line = editor->findChild<QLineEdit *>(QLatin1String(field));
                line->setFocus();
                // Select all and Backspace empty the line first. That matters when a saved server
                // is edited again: the stored key bar-key has to be gone before other-key is
                // typed. Key events are used rather than setText(), so the line reacts as it does
                // to a user, textEdited() included.
                line->selectAll();
                QTest::keyClick(line, Qt::Key_Backspace);
                QTest::keyClicks(line, QLatin1String(value));
                // Runs queued reactions to the typing before the next field is filled or Save is
                // clicked.
                QCoreApplication::processEvents();
            }
            editor->findChild<QPushButton *>(QStringLiteral("SaveBtn"))->click();
        },
        seen);
}

// Receives the pages that the widgets hand to the desktop.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    // QDesktopServices keeps one handler for each scheme, for the whole process, and calls it by
    // its slot name: open must stay a slot that takes a QUrl, and the class needs Q_OBJECT. The
    // schemes javascript and file are taken as well, so an address that got through would be
    // recorded here instead of reaching the desktop.
    UrlSink()
    {
        for (const char *scheme : {"http", "https", "javascript", "file"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    // Gives back the schemes taken in the constructor; the two lists must stay the same, or a
    // scheme would remain redirected after the test.
    ~UrlSink() override
    {
        for (const char *scheme : {"http", "https", "javascript", "file"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    // The addresses in the order they came. An empty list is how a test tells that an address was
    // refused.
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// The channel commands the module ran, as its log names them, oldest first.
QStringList ranCommands()
{
    (void)vex::test::LogLines::count(QStringLiteral("runCMD "));
    // The lines pile up from the last LogLines::clear(), which SetUp() calls, so a test sees its
    // own commands. Comparing the whole list with a single entry therefore also shows that the
    // command did not run twice.
    return vex::test::LogLines::matching(QStringLiteral("runCMD "));
}

// Common ground of the tests. The log and the studio interface are set up once for the suite; each
// test gets a new temporary folder, its own deployment file, an emptied store and dual output
// switched off. The store, the probe and the deployment settings belong to the process, so what a
// test leaves in them would reach the next one; TearDown() therefore resets them again.
class ChannelWidgets : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vex_channels_init_resources();
        // The function's static keeps the interface to one creation for the process, also when
        // gtest runs the suite again with its repeat option.
        static RIRStudioAPI *api = InitializeAPIInterface(nullptr, nullptr);
        (void)api;
        // The commands are read from the module's log: lines reach the handler once logging runs.
        vex::test::LogLines::install();
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "channel-widgets");
    }
    static void TearDownTestSuite()
    {
        // The log is shut down before its handler is reset, so lines written during the shutdown
        // can still reach the handler.
        vex_log_cleanup();
        vex_reset_log_handler();
    }

    // The order counts: the deployment file must be written, closed and named in the environment
    // before vex_deployment_reload() reads it, and the store is emptied before a test adds its
    // records.
    void SetUp() override
    {
        // Platform pages on loopback only; one host that is not a web address.
        const QString deployment = folder.filePath(QStringLiteral("deployment.json"));
        QFile file(deployment);
        // A fatal failure in SetUp() keeps gtest from running the test's body, so no test goes on
        // without its deployment file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"hosts": {"youtubeWeb": "http://127.0.0.1:9/youtubeWeb",
                    "youtubeStudio": "http://127.0.0.1:9/youtubeStudio",
                    "twitchDashboard": "https://127.0.0.1:9/twitchDashboard",
                    "twitchWeb": "javascript:alert(1)//"}})");
        // QFile buffers what is written; without the close the reload below could find an empty or
        // half-written file.
        file.close();
        qputenv("VEXIL_DEPLOYMENT_FILE", deployment.toUtf8());
        vex_deployment_reload();
        VEXChannelCommands::install();
        store = VEXChannelDataAPI::getInstance();
        store->resetInitializeState(true);
        store->clearAll();
        // The probe is static, so it stays in force until it is replaced. Tests that need dual
        // output set their own, and TearDown() puts in an empty one.
        VEXChannelDataAPI::setDualOutputProbe([] { return false; });
        vex::test::LogLines::install();
        // Drops what the steps above have logged, so that ranCommands() starts from an empty list.
        vex::test::LogLines::clear();
    }

    void TearDown() override
    {
        // The hook is static state of the alert class; it is cleared so that nothing left by one
        // test acts on the alerts of the next.
        VEXAlertView::setRunHook({});
        store->clearAll();
        VEXChannelDataAPI::setDualOutputProbe({});
        // The variable goes before the reload; the other way round, the reload would read this
        // test's file again, which vanishes with the temporary folder.
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
    }

    // Writes a one-colour picture into the test's folder and returns its path. The ending in the
    // name chooses the file format, as save() is given none. The file lives as long as the
    // fixture, so a widget that loads it later, or on another thread, still finds it; a second
    // call with the same name overwrites the first.
    QString picture(const char *name, QSize size, QColor colour)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = folder.filePath(QLatin1String(name));
        image.save(path);
        return path;
    }

    // Puts a record straight into the store, with no command, handler or limit in between, and
    // returns its id. That lets a test build states the interface would refuse, such as twelve
    // selected channels where the panel stops at six.
    QString addChannel(const QString &platform, int type, int userStatus, const QVariantMap &extra = {})
    {
        QVariantMap record = createDefaultChannelInfoMap(platform, type, platform);
        record.insert(g_channelStatus, int(Valid));
        record.insert(g_channelUserStatus, userStatus);
        // Goes last, so that the test's values replace the defaults and also the two statuses set
        // above. Passing g_displayState as false, for example, makes a hidden channel. The id is
        // read afterwards from the finished record.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            record.insert(it.key(), it.value());
        const QString id = record.value(g_channelUUID).toString();
        store->setChannelData(id, record);
        return id;
    }

    // Runs the bar's step-wise initialisation from the store's records.
    bool initialise(VEXChannelsArea &area)
    {
        // The test emits the store's signal itself to start the bar's chain of steps, then lets
        // the event loop run until the chain has ended. After 10 s without that end the result is
        // false, which callers turn into a fatal failure.
        emit store->toDoinitialize();
        return QTest::qWaitFor(
            [&] {
                // All four conditions have to hold at the same moment: the mark alone does not say
                // that the bar and its middle frame accept input again or that the spinner is
                // gone. Qt drops mouse events for a disabled widget, so a click sent too early
                // would be lost.
                return area.isInitialized() && area.isEnabled() && area.frame("MidFrame")->isEnabled() &&
                       !area.loadingFrame()->isVisible();
            },
            10000);
    }

    // A change made with the panel's switch reaches the store through the event loop, so the
    // status is polled for up to 5 s. It returns at once if the status already has the value; a
    // test that expects no change waits a fixed time first and compares then.
    bool waitForUserStatus(const QString &id, int status)
    {
        return QTest::qWaitFor([&] { return store->getChannelUserStatus(id) == status; }, 5000);
    }

    // gtest builds a new fixture object for each test, so each has its own folder, removed with
    // its files at the end.
    QTemporaryDir folder;
    // The process-wide store, not owned here and null until SetUp() has fetched it.
    VEXChannelDataAPI *store = nullptr;
};

TEST_F(ChannelWidgets, TheHeaderIconComposesOnceAwayFromTheMainThreadAndFallsBackToTheDefaultAvatar)
{
    ComplexHeaderIcon icon;
    icon.resize(42, 42);
    icon.show();
    // Set up before the event loop runs again, so that the end of the first composition is
    // counted.
    QSignalSpy done(&icon, &ComplexHeaderIcon::paintingFinished);
    ASSERT_TRUE(done.wait(3000)) << "the default avatar is composed after construction";
    done.clear();
    const QString wide = picture("wide.png", QSize(80, 40), Qt::red);
    // The three calls follow each other without a turn of the event loop between them. The missing
    // file comes first and the wide picture last, so the final state has to come from the last
    // call and not from the first.
    icon.setMainPixmap(QStringLiteral("/no/such/avatar.png"), QSize(30, 30), true);
    icon.setPlatformPixmap(picture("badge.png", QSize(16, 16), Qt::blue), QSize(16, 16), true);
    icon.setMainPixmap(wide, QSize(30, 30), true);
    ASSERT_TRUE(done.wait(3000));
    // Waits well past the 100 ms in which changes are gathered. Checked right after the first
    // signal, the count would be 1 even if a second composition were on its way.
    QTest::qWait(300);
    EXPECT_EQ(done.count(), 1) << "three changes within 100 ms make one composition";
    const ComplexHeaderIcon::PaintObject &state = icon.paintObject();
    EXPECT_FALSE(state.composed.isNull());
    // The source is 80 by 40; scaled as a whole it would stay twice as wide as high, whatever its
    // final size.
    EXPECT_EQ(state.mainPixmap.width(), state.mainPixmap.height()) << "a wide avatar is cropped to its centre";
    EXPECT_FALSE(state.badgePixmap.isNull());

    done.clear();
    icon.setMainPixmap(QStringLiteral("/no/such/avatar.png"), QSize(30, 30), true);
    ASSERT_TRUE(done.wait(3000));
    EXPECT_FALSE(icon.paintObject().mainPixmap.isNull()) << "a missing avatar shows the default one";
    icon.setActive(true);
    saveShot(&icon, QStringLiteral("header-icon-active"));
}

// Destroying an icon waits for its pending composition for a bounded time only;
// the task of a gone icon drops its result.
TEST_F(ChannelWidgets, DestroyingAHeaderIconWaitsForItsQueuedCompositionOnlyABoundedTime)
{
    // Made with new because its destruction is the thing measured: the delete below is timed.
    auto *icon = new ComplexHeaderIcon;
    icon->resize(42, 42);
    icon->setMainPixmap(picture("avatar.png", QSize(40, 40), Qt::green), QSize(30, 30), true);
    // The two semaphores start at 0 and form a handshake: blocked tells the test that the task has
    // begun, gate keeps the task from ending. Both are captured by reference, so the test must not
    // leave before the task has finished with them.
    QSemaphore gate;
    QSemaphore blocked;
    // Occupies the thread that also composes the icons, so the icon's own task has to wait in the
    // queue.
    store->runTaskInOtherThread([&gate, &blocked] {
        blocked.release();
        gate.acquire();
    });
    ASSERT_TRUE(blocked.tryAcquire(1, 5000)) << "the painter thread is held";
    // Queues the composition straight away: the pending count is already 1 in the next statement,
    // with no event loop in between.
    icon->delayDraw();
    EXPECT_EQ(icon->pendingCompositions(), 1);
    // Frees the painter thread after 3 s in any case, so that a waiting
    // destructor shows as slow instead of hanging the test.
    std::thread releaser([&gate] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        gate.release();
    });
    QElapsedTimer clock;
    clock.start();
    delete icon;
    const qint64 spent = clock.elapsed();
    // Joined before the next fatal check could leave the function: the thread uses gate by
    // reference, and destroying a std::thread that is still joinable ends the program.
    releaser.join();
    // The two limits frame a wait of about one second. A destructor that does not wait is done in
    // a few milliseconds and misses 900; one that waits for the thread to come free needs about
    // 3000 and misses 2500.
    EXPECT_GE(spent, 900) << "the destructor waits for the pending composition";
    EXPECT_LT(spent, 2500) << "but not for as long as the painter thread is held";
    // One more task on the same thread: when it has run, the icon's task queued before it has been
    // dealt with too, at a time when the icon no longer exists.
    QSemaphore drained;
    store->runTaskInOtherThread([&drained] { drained.release(); });
    ASSERT_TRUE(drained.tryAcquire(1, 5000));
    // Gives anything that the late task has posted to the main thread the chance to be delivered
    // while the test still runs.
    QTest::qWait(100);
}

// Follows one channel all the way round: from the store's record to its capsule, by hover to the
// panel, and by the panel's switch back into the store, after which the capsule must show the new
// state.
TEST_F(ChannelWidgets, AYouTubeChannelShowsItsCapsuleAndHoverOpensItsPanel)
{
    const QString longName = QStringLiteral("A channel name far too long for the capsule's name line");
    const QString id = addChannel(QStringLiteral("YouTube"), ChannelType, Enabled,
                                  {{g_displayLine1, longName},
                                   {g_displayLine2, QStringLiteral("Gaming")},
                                   {g_userIconCachePath, picture("avatar.png", QSize(60, 60), Qt::darkCyan)},
                                   {g_shareUrl, QStringLiteral("http://127.0.0.1:9/watch")}});
    VEXChannelsArea area;
    area.resize(900, 60);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    ASSERT_TRUE(initialise(area));
    ChannelCapsule *capsule = area.capsule(id);
    ASSERT_NE(capsule, nullptr);
    EXPECT_TRUE(capsule->isVisible());
    EXPECT_TRUE(capsule->isYoutube());
    EXPECT_TRUE(capsule->isOnLine());
    // The name is shortened to the width its line really has, so the layout must settle before the
    // text is read.
    QTest::qWait(300);
    const QString shown = capsule->nameLabel()->text();
    EXPECT_NE(shown, longName);
    // U+2026 is the single ellipsis character that Qt's text eliding appends, not three full
    // stops.
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_EQ(capsule->secondLine()->text(), QStringLiteral("Gaming"));
    ComplexHeaderIcon *icon = capsule->headerIcon();
    // The icon is composed away from the main thread, so the test waits for the finished picture
    // before it looks at the badge.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !icon->paintObject().composed.isNull(); }, 3000));
    EXPECT_TRUE(icon->paintObject().badgePath.contains(QLatin1String("stremsetting-YouTube")));
    EXPECT_FALSE(icon->paintObject().badgePixmap.isNull());
    EXPECT_FALSE(icon->isActive()) << "no live ring before the broadcast";
    saveShot(&area, QStringLiteral("youtube-capsule"));

    const QPointF inside(capsule->width() / 2.0, capsule->height() / 2.0);
    // The hover events are sent straight to the capsule, so the result does not depend on where
    // the pointer stands. The test with the real pointer, further down, takes the same path
    // through the X server.
    QHoverEvent move(QEvent::HoverMove, inside, capsule->mapToGlobal(inside), inside);
    QApplication::sendEvent(capsule, &move);
    EXPECT_TRUE(capsule->pannel()->isVisible());
    saveShot(&area, QStringLiteral("youtube-capsule-panel"));
    const QPointF outside(-10, -10);
    QHoverEvent leave(QEvent::HoverLeave, outside, capsule->mapToGlobal(outside), inside);
    QApplication::sendEvent(capsule, &leave);
    EXPECT_FALSE(capsule->pannel()->isVisible());

    // Switched off: the store takes user status 0 after its queued step.
    QApplication::sendEvent(capsule, &move);
    QTest::mouseClick(capsule->pannel()->enableSwitch(), Qt::LeftButton);
    EXPECT_TRUE(waitForUserStatus(id, Disabled));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !capsule->isOnLine(); }, 3000))
        << "the capsule shows the channel as off once the store has it";
    EXPECT_TRUE(capsule->isVisible());
    EXPECT_FALSE(capsule->pannel()->enableSwitch()->isChecked());
    saveShot(&area, QStringLiteral("youtube-capsule-off"));
}

// A user's pointer over a custom server's capsule opens its panel; a click on the panel's
// switch turns the channel off, and the switch reads its whole text.
TEST_F(ChannelWidgets, ARealClickOnThePanelsSwitchTurnsTheChannelOff)
{
    // These moves and clicks pass through the X server, so window stacking and the enter and leave
    // events are the server's own. Events made by QTest go straight to a widget and would not
    // notice a window lying in the way.
    vex::test::XTestPointer pointer;
    ASSERT_TRUE(pointer.ready()) << "the X server's test extension";
    // The sheets the application gives every window: its buttons' padding among them.
    vex_set_global_css(VEXUiApp::globalCssNames(), {QString()});
    // The sheets apply to the whole application; the guard takes them off again even when a fatal
    // check leaves the test early.
    auto sheets = qScopeGuard([] { vex_set_global_css({}, {}); });
    const QString id = addChannel(QStringLiteral("Custom RTMP"), RTMPType, Enabled,
                                  {{g_displayLine1, QStringLiteral("Local ingest")}});
    VEXChannelsArea area;
    area.resize(900, 60);
    area.move(50, 50);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    ASSERT_TRUE(initialise(area));
    ChannelCapsule *capsule = area.capsule(id);
    ASSERT_NE(capsule, nullptr);
    QTest::qWait(300);
    // Two moves, because the pointer may already stand on the centre and a move to the same place
    // causes no motion. The first goes 5 px beside it, so the second is a real motion inside the
    // capsule.
    pointer.moveTo(capsule->mapToGlobal(capsule->rect().center()) - QPoint(5, 0));
    pointer.moveTo(capsule->mapToGlobal(capsule->rect().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return capsule->pannel()->isVisible(); }, 3000)) << "hover opens the panel";
    QPushButton *toggle = capsule->pannel()->enableSwitch();
    ASSERT_TRUE(toggle->isChecked());
    // Nothing of the panel lies over the switch, its text whole.
    for (QWidget *other : capsule->pannel()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // Only direct children are compared, since geometry() is relative to the parent and they
        // share it with the switch. Hidden ones cover nothing.
        if (other != toggle && other->isVisible()) {
            EXPECT_FALSE(other->geometry().intersects(toggle->geometry())) << other->objectName().toStdString();
        }
    }
    // Asks for 8 px beside the text: a switch 60 px wide may carry at most 52 px of text. Padding
    // from the style sheets uses the same width, which is why the application's sheets are loaded
    // above.
    EXPECT_LE(toggle->fontMetrics().horizontalAdvance(toggle->text()) + 8, toggle->width());
    // The panel has to stay open while the pointer travels to the switch, otherwise the click
    // would not reach it.
    pointer.moveTo(toggle->mapToGlobal(toggle->rect().center()));
    screenPicture(QStringLiteral("real-switch-hover"));
    pointer.click();
    EXPECT_TRUE(waitForUserStatus(id, Disabled)) << "the click turned the channel off";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !capsule->isOnLine(); }, 3000));
    screenPicture(QStringLiteral("real-switch-clicked"));
    // Parks the pointer away from the bar, which covers 900 by 60 px from (50, 50), so that no
    // hover is left over for a later test.
    QCursor::setPos(QPoint(1200, 700));
}

// The panel's info, share and config buttons show their pictures, a custom server's info button
// a pen, and the direction button's arrow follows the pointer.
TEST_F(ChannelWidgets, ThePanelsButtonsShowTheirPicturesAndTheArrowFollowsThePointer)
{
    // Dual output is on before the panels are built, because the last part of the test needs the
    // direction button to be visible.
    VEXChannelDataAPI::setDualOutputProbe([] { return true; });
    // The colours in which the pictures are drawn: at rest, under the pointer, and disabled or
    // pressed. A change of the pictures' colours has to be made here too.
    const QColor normal(0xba, 0xba, 0xba), over(0xff, 0xff, 0xff), off(0x66, 0x66, 0x66);
    const QString tube = addChannel(QStringLiteral("YouTube"), ChannelType, Enabled,
                                    {{g_shareUrl, QStringLiteral("http://127.0.0.1:9/watch")}});
    const QString server = addChannel(QStringLiteral("Custom RTMP"), RTMPType, Enabled);
    ChannelConfigPannel tubePanel, serverPanel;
    tubePanel.setChannelID(tube);
    serverPanel.setChannelID(server);
    // Placed 200 px apart so that neither panel covers the other: the checks of both read one and
    // the same picture of the screen.
    tubePanel.move(100, 100);
    serverPanel.move(100, 300);
    tubePanel.show();
    serverPanel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tubePanel));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&serverPanel));
    // Puts the pointer in the panel's corner, so that no button is drawn in its hover colour while
    // the resting state is recorded.
    QTest::mouseMove(&tubePanel, QPoint(1, 1));
    const QImage screen = screenPicture(QStringLiteral("config-panels"));

    struct Case
    {
        const char *name;
        QPushButton *button;
        QColor colour; // the picture's colour: grey, or darker while disabled
    };
    // The YouTube record was given a share address and the custom server's was not; its share
    // button is the one expected to be disabled.
    const Case cases[] = {
        {"platform info", tubePanel.infoButton(), normal},
        {"platform share", tubePanel.shareButton(), normal},
        {"platform config", tubePanel.configButton(), normal},
        {"server edit", serverPanel.infoButton(), normal},
        {"server share, disabled", serverPanel.shareButton(), off},
        {"server config", serverPanel.configButton(), normal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The colour column also carries the expected state: a row with the darker grey expects a
        // disabled button, the others an enabled one.
        EXPECT_EQ(c.button->isEnabled(), c.colour != off);
        // A least number of pixels near the colour rather than an exact picture, since smoothed
        // edges mix the colour with the background.
        EXPECT_GE(pixelsNear(screen, c.button, c.colour), 8) << "its picture in its colour";
        EXPECT_LE(c.button->width(), 24) << "one picture wide";
    }
    const QImage tubeInfo = screen.copy(onScreen(tubePanel.infoButton()));
    const QImage serverInfo = screen.copy(onScreen(serverPanel.infoButton()));
    // Pictures of different size always compare as unequal, so without this check the next one
    // could pass without the drawings differing.
    EXPECT_EQ(tubeInfo.size(), serverInfo.size());
    EXPECT_NE(tubeInfo, serverInfo) << "a custom server's button edits it and shows a pen";

    // The arrow beside the direction picture: grey, white under the pointer, dark while pressed.
    QPushButton *direction = tubePanel.directionButton();
    ASSERT_TRUE(direction->isVisible());
    auto *arrow = direction->findChild<QLabel *>(QStringLiteral("arrowIconLabel"));
    ASSERT_NE(arrow, nullptr);
    EXPECT_GE(pixelsNear(screen, arrow, normal), 4);
    QTest::mouseMove(direction, direction->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrow->property("state").toString() == QLatin1String("hover"); }, 3000));
    const QImage hovered = screenPicture(QStringLiteral("config-panel-arrow-hover"));
    EXPECT_GE(pixelsNear(hovered, arrow, over), 4);
    // No pixel of the resting grey may remain, which shows that the arrow as a whole was redrawn
    // and not only a part of it.
    EXPECT_EQ(pixelsNear(hovered, arrow, normal), 0);
    // Set up before the press because a menu may run its own event loop: the handler closes it
    // from inside, so the test gets on. Press and release are separate calls so that the pressed
    // state can be photographed in between.
    vex::test::onNextPopup([](QMenu *menu) { menu->close(); });
    QTest::mousePress(direction, Qt::LeftButton, {}, direction->rect().center());
    EXPECT_EQ(arrow->property("state").toString(), QLatin1String("pressed"));
    const QImage pressed = screenPicture(QStringLiteral("config-panel-arrow-pressed"));
    EXPECT_GE(pixelsNear(pressed, arrow, off), 4);
    QTest::mouseRelease(direction, Qt::LeftButton, {}, direction->rect().center());
}

// The second line shows a privacy value by its translated text.
TEST_F(ChannelWidgets, TheSecondLineShowsAPrivacyValueByItsTranslation)
{
    // The expected text is looked up under LIMITED while the record below carries limited, and
    // YouTube's value is given in capitals: the case of the stored value must not matter.
    const QString b2bLimited = VEXAPICommon::getPairedString(VEXPlatformOCB2B::getPrivacyList(), "LIMITED");
    ASSERT_FALSE(b2bLimited.isEmpty());
    struct Case
    {
        QString platform;
        QString line;
        QString shown;
    };
    // Two privacy values and two lines that must stay as they are. Gaming is no privacy value, and
    // limited has a translation for the business platform but none for Twitch, so the platform
    // takes part in the decision.
    const Case cases[] = {
        {QStringLiteral("ORBIN Cloud B2B"), QStringLiteral("limited"), b2bLimited},
        {QStringLiteral("YouTube"), QStringLiteral("PRIVATE"), QTStr("youtube.privacy.private")},
        {QStringLiteral("YouTube"), QStringLiteral("Gaming"), QStringLiteral("Gaming")},
        {QStringLiteral("Twitch"), QStringLiteral("limited"), QStringLiteral("limited")},
    };
    QList<QString> ids;
    for (const Case &entry : cases)
        ids.append(addChannel(entry.platform, ChannelType, Enabled, {{g_displayLine2, entry.line}}));
    VEXChannelsArea area;
    area.resize(1200, 60);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    ASSERT_TRUE(initialise(area));
    QTest::qWait(300);
    for (qsizetype i = 0; i < ids.size(); ++i) {
        ChannelCapsule *capsule = area.capsule(ids[i]);
        ASSERT_NE(capsule, nullptr) << cases[i].platform.toStdString();
        // The line may be elided to the capsule's width.
        const QString shown = capsule->secondLine()->text();
        // Accepts a shortened text if the part before the ellipsis begins the expected one: for
        // Limited, the text Lim… loses its last character and Lim matches, while Pub… would not.
        const bool elided = shown.endsWith(QChar(0x2026)) && cases[i].shown.startsWith(shown.chopped(1));
        EXPECT_TRUE(shown == cases[i].shown || elided)
            << cases[i].platform.toStdString() << " " << cases[i].line.toStdString() << ": " << shown.toStdString();
    }
}

// Six selected channels are in the store and a seventh is switched on by its panel: the switch has
// to go back to off, and the store must not change.
TEST_F(ChannelWidgets, ASeventhSelectionIsRefusedWithTheLimitText)
{
    for (int i = 0; i < 6; ++i)
        addChannel(QStringLiteral("Custom RTMP"), RTMPType, Enabled);
    const QString id = addChannel(QStringLiteral("YouTube"), ChannelType, Disabled);
    ChannelConfigPannel panel;
    panel.setChannelID(id);
    panel.show();
    ASSERT_TRUE(panel.enableSwitch()->isEnabled());
    EXPECT_FALSE(panel.enableSwitch()->isChecked());
    QString text;
    int seen = 0;
    answerAlert(QDialogButtonBox::Ok, &text, &seen);
    QTest::mouseClick(panel.enableSwitch(), Qt::LeftButton);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(text, QTStr("Channels.info.selectedLimited"));
    EXPECT_FALSE(panel.enableSwitch()->isChecked());
    // A switch reaches the store with a delay, so an unwanted change would show up within this
    // time. Compared at once, the status would still be Disabled whatever happened.
    QTest::qWait(200);
    EXPECT_EQ(store->getChannelUserStatus(id), Disabled);
    EXPECT_EQ(store->currentSelectedCount(), 6) << "no other channel changes";
}

TEST_F(ChannelWidgets, TheSwitchFollowsTheSelectionRulesWhileLiveOrExpired)
{
    struct Case
    {
        const char *name;
        // A channel status, or -1 for a record that has no status entry at all.
        int status;
        int userStatus;
        bool enabled;
    };
    const Case cases[] = {
        {"valid, not selected", Valid, Disabled, true},
        {"expired, selected: can be switched off", Expired, Enabled, true},
        {"expired, not selected", Expired, Disabled, false},
        {"waiting", Waiting, Enabled, false},
        {"no status at all", -1, Enabled, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty store, so that no other channel's selection plays a part
        // in the switch's state.
        store->clearAll();
        const QString id = addChannel(QStringLiteral("Twitch"), ChannelType, c.userStatus,
                                      {{g_shareUrl, QStringLiteral("http://127.0.0.1:9/share")}});
        if (c.status < 0) {
            // A value can be set through the store but the case needs the entry gone, so the
            // record is copied, the entry removed and the whole record written back.
            QVariantMap record = store->getChannelInfo(id);
            record.remove(g_channelStatus);
            store->setChannelData(id, record);
        } else {
            store->setValueOfChannel(id, g_channelStatus, c.status);
        }
        // The panel is not shown here: setting the channel's id must be enough to bring the switch
        // into the right state.
        ChannelConfigPannel panel;
        panel.setChannelID(id);
        EXPECT_EQ(panel.enableSwitch()->isEnabled(), c.enabled);
        EXPECT_EQ(panel.enableSwitch()->isChecked(), c.userStatus == Enabled);
    }
    store->clearAll();
    const QString other = addChannel(QStringLiteral("Twitch"), ChannelType, Enabled,
                                     {{g_shareUrl, QStringLiteral("http://127.0.0.1:9/share")}});
    store->setValueOfChannel(other, g_channelStatus, int(ExpiredOther));
    ChannelConfigPannel panel;
    panel.setChannelID(other);
    EXPECT_FALSE(panel.shareButton()->isEnabled()) << "status 8 has no share even with an address";
    store->setValueOfChannel(other, g_channelStatus, int(Expired));
    // The status was written directly into the store, so the panel is told to read the record
    // again before the button is checked.
    panel.updateUI();
    EXPECT_TRUE(panel.shareButton()->isEnabled());
}

TEST_F(ChannelWidgets, PlatformPagesEncodeThePlatformDataAndOpenOnlyWebAddresses)
{
    struct Case
    {
        const char *name;
        const char *host;
        const char *pattern;
        QString segment;
        QString expected;
    };
    // The id takes the place of %1 with its reserved characters encoded, so it stays one path
    // segment: a b/c becomes a%20b%2Fc. Dots are not encoded, so ../../evil?x=1#top becomes
    // ..%2F..%2Fevil%3Fx%3D1%23top, where no slash, question mark or hash is left to split the
    // address. An empty expectation means that there is no address at all.
    const Case cases[] = {
        {"plain id", "youtubeStudio", "/channel/%1/livestreaming/manage", QStringLiteral("UC123"),
         QStringLiteral("http://127.0.0.1:9/youtubeStudio/channel/UC123/livestreaming/manage")},
        {"an id that would add a path, a query and a fragment", "youtubeStudio", "/channel/%1/livestreaming/manage",
         QStringLiteral("../../evil?x=1#top"),
         QStringLiteral("http://127.0.0.1:9/youtubeStudio/channel/..%2F..%2Fevil%3Fx%3D1%23top/livestreaming/manage")},
        {"a user name with spaces and a slash", "twitchDashboard", "/u/%1/home", QStringLiteral("a b/c"),
         QStringLiteral("https://127.0.0.1:9/twitchDashboard/u/a%20b%2Fc/home")},
        {"a host that is not a web address", "twitchWeb", "/u/%1/home", QStringLiteral("x"), QString()},
        {"a host that is not set", "nowhere", "/u/%1/home", QStringLiteral("x"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl url =
            ChannelConfigPannel::platformPageUrl(QLatin1String(c.host), QLatin1String(c.pattern), c.segment);
        // Compared in fully encoded form; Qt's default form shows %20 as a blank again and would
        // hide the difference this test is about.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded).toStdString(), c.expected.toStdString());
    }
    // Made before the panel, so it is in place when the menu entry opens its page and is destroyed
    // after the panel.
    UrlSink sink;
    EXPECT_FALSE(ChannelConfigPannel::openPlatformPage(QUrl(QStringLiteral("javascript:alert(1)"))));
    EXPECT_FALSE(ChannelConfigPannel::openPlatformPage(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_TRUE(sink.opened.isEmpty());

    // Through the configuration menu of a YouTube channel.
    const QString id =
        addChannel(QStringLiteral("YouTube"), ChannelType, Enabled, {{g_subChannelId, QStringLiteral("UC/../x?y")}});
    ChannelConfigPannel panel;
    panel.setChannelID(id);
    panel.show();
    QStringList items;
    // Two passes: the texts are all noted first, because triggering an entry can end the menu. The
    // entry is found by its translated text, and the full list compared below also shows that the
    // menu has no further entries.
    vex::test::onNextPopup([&items](QMenu *menu) {
        for (QAction *action : menu->actions())
            items << action->text();
        for (QAction *action : menu->actions()) {
            if (action->text() == QTStr("Channels.GotoYoutubeOk"))
                action->trigger();
        }
    });
    QTest::mouseClick(panel.configButton(), Qt::LeftButton);
    EXPECT_EQ(items, (QStringList{QTStr("Channels.Disconnect"), QTStr("Channels.GotoYoutubeOk")}));
    ASSERT_EQ(sink.opened.size(), 1);
    EXPECT_EQ(sink.opened.first().toString(QUrl::FullyEncoded),
              QStringLiteral("http://127.0.0.1:9/youtubeStudio/channel/UC%2F..%2Fx%3Fy/livestreaming/manage"));
}

TEST_F(ChannelWidgets, DisconnectAsksAndTheCapsuleGoesOnlyWhenTheStoreRemovedTheRecord)
{
    const QString id = addChannel(QStringLiteral("Custom RTMP"), RTMPType, Enabled);
    VEXChannelsArea area;
    area.resize(600, 60);
    area.show();
    ASSERT_TRUE(initialise(area));
    ChannelCapsule *capsule = area.capsule(id);
    ASSERT_NE(capsule, nullptr);
    // Counts the requests to remove a channel, not the removals: the record goes later, which is
    // why it is waited for separately.
    QSignalSpy removals(store, &VEXChannelDataAPI::sigTryRemoveChannel);
    // Both answers are set up before the click: the click opens the menu, whose first entry leads
    // to the alert. The lambda works on the capsule, so it must not be called again once the
    // channel has been removed.
    auto disconnect = [&](QDialogButtonBox::StandardButton answer, QString *text) {
        vex::test::onNextPopup([](QMenu *menu) { menu->actions().first()->trigger(); });
        answerAlert(answer, text);
        QTest::mouseClick(capsule->pannel()->configButton(), Qt::LeftButton);
        QTest::qWait(300);
    };
    QString text;
    disconnect(QDialogButtonBox::Cancel, &text);
    EXPECT_EQ(text, QTStr("Channels.DisconnectWarning").arg(QTStr("RTMP")));
    EXPECT_EQ(removals.count(), 0);
    EXPECT_TRUE(store->isChannelInfoExists(id));
    EXPECT_NE(area.capsule(id), nullptr);

    disconnect(QDialogButtonBox::Yes, nullptr);
    ASSERT_EQ(removals.count(), 1);
    EXPECT_EQ(removals.first(), (QList<QVariant>{id, true, true}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !store->isChannelInfoExists(id); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.capsule(id) == nullptr; }, 5000));
    EXPECT_TRUE(area.capsuleOrder().isEmpty());
}

TEST_F(ChannelWidgets, TheAddChannelWindowShowsTheTilesWithTheLinkedOnesDisabled)
{
    addChannel(QStringLiteral("YouTube"), ChannelType, Enabled);
    ChannelsAddWin window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QGridLayout *grid = window.itemGrid();
    // Eight platforms in two rows of four. The custom server is not among the tiles; it has a
    // button of its own.
    EXPECT_EQ(grid->count(), 8);
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->columnCount(), 4);
    const QStringList order = {QStringLiteral("Twitch"),   QStringLiteral("YouTube"),
                               QStringLiteral("Facebook"), QStringLiteral("Orbin Vudizara RAZE"),
                               QStringLiteral("TAVIK"),    QStringLiteral("ORBIN TV"),
                               QStringLiteral("TRIBU"),    QStringLiteral("afreecaTV")};
    // Tile i belongs in row i / 4 and column i % 4: TAVIK, at index 4, is the first tile of the
    // second row.
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ(grid->itemAtPosition(i / 4, i % 4)->widget()->objectName(), order[i]);
    // Both rows of tiles show without scrolling, and the custom-server button leads with its
    // picture, not with a word.
    const QImage screen = screenPicture(QStringLiteral("add-channel-window-screen"));
    for (int i = 0; i < grid->count(); ++i) {
        QWidget *tile = grid->itemAt(i)->widget();
        // The tile's parent is the contents widget of the scroll area, and that widget's parent is
        // the viewport. Another layer between them would make this the wrong widget.
        QWidget *viewport = tile->parentWidget()->parentWidget();
        EXPECT_TRUE(viewport->rect().contains(QRect(tile->mapTo(viewport, QPoint(0, 0)), tile->size())))
            << tile->objectName().toStdString();
    }
    auto *plus = window.customServerButton()->findChild<QPushButton *>(QStringLiteral("IconButton"));
    ASSERT_NE(plus, nullptr);
    EXPECT_LE(plus->width(), 20) << "a 16 px picture and its gap";
    int lit = 0;
    const QRect plusArea = onScreen(plus);
    for (int y = plusArea.top(); y <= plusArea.bottom(); ++y)
        for (int x = plusArea.left(); x <= plusArea.right(); ++x) {
            const QColor pixel = screen.pixelColor(x, y);
            // Counts a pixel if even its weakest channel reaches 0x70, which means light and not
            // strongly coloured: the grey 0xba in all channels counts, a yellow with blue at 0x35
            // does not.
            lit += qMin(pixel.red(), qMin(pixel.green(), pixel.blue())) >= 0x70 ? 1 : 0;
        }
    EXPECT_GE(lit, 12) << "the grey plus";
    QToolButton *youtube = window.tile(QStringLiteral("YouTube"));
    ASSERT_NE(youtube, nullptr);
    EXPECT_FALSE(youtube->isEnabled());
    EXPECT_EQ(youtube->text(), QTStr("Channels.Linked"));
    QToolButton *twitch = window.tile(QStringLiteral("Twitch"));
    EXPECT_TRUE(twitch->isEnabled());
    EXPECT_EQ(window.customServerButton()->text(), QTStr("Channels.AddRTMP"));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(youtube, &enter);
    EXPECT_FALSE(youtube->findChild<QToolButton *>()->isVisible()) << "a linked tile has no overlay";
    QApplication::sendEvent(twitch, &enter);
    QToolButton *overlay = twitch->findChild<QToolButton *>();
    ASSERT_TRUE(overlay->isVisible());
    saveShot(&window, QStringLiteral("add-channel-window"));

    // The click goes to the overlay, which lies over the tile and starts the adding; the window
    // then hides and a single command is in the log.
    QTest::mouseClick(overlay, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 3000));
    EXPECT_EQ(ranCommands(), QStringList{QStringLiteral("runCMD Twitch")});
}

TEST_F(ChannelWidgets, HoveringAnAddChannelTileShowsTheAddPictureOverIt)
{
    ChannelsAddWin window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QToolButton *twitch = window.tile(QStringLiteral("Twitch"));
    ASSERT_NE(twitch, nullptr);
    QToolButton *overlay = twitch->findChild<QToolButton *>();
    ASSERT_NE(overlay, nullptr);
    QTest::mouseMove(twitch, twitch->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->isVisible(); }, 3000));
    // The overlay dims the tile (its white turns grey), so only a picture of its own shows white.
    const QImage hovered = screenPicture(QStringLiteral("add-channel-tile-hover"));
    EXPECT_GE(pixelsNear(hovered, overlay, Qt::white), 20) << "the white add picture";
    // The press is held while the screen is photographed, since the pressed picture exists only
    // until the release.
    QTest::mousePress(overlay, Qt::LeftButton, {}, overlay->rect().center());
    const QImage pressed = screenPicture(QStringLiteral("add-channel-tile-pressed"));
    EXPECT_GE(pixelsNear(pressed, overlay, QColor(0xba, 0xba, 0xba)), 20) << "the pressed add picture";
    EXPECT_LT(pixelsNear(pressed, overlay, Qt::white), 5);
    // Let go away from the overlay: no channel is added.
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(-400, -400));
    // Leaves time for a command or a closing window that came late; without it the two checks
    // below could pass too early.
    QTest::qWait(100);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(ranCommands().isEmpty());
}

TEST_F(ChannelWidgets, ThePolicysCustomServerDestinationsGetTheirOwnTilesInThePolicysOrder)
{
    // A policy whose channel list names a custom-server destination with its own pictures, in the
    // user's policy library.
    const vex_config_path_cb previousPaths = vex_get_config_path();
    vex_set_config_path(GetAppConfigPath);
    // Guards run in the reverse order of their making, so the policy is reset by the guard further
    // down before this one puts the old path function back.
    const auto restorePaths = qScopeGuard([previousPaths] { vex_set_config_path(previousPaths); });
    // Asked for after the path function has been set, so that the folder belongs to the paths this
    // test uses.
    const QString library = vex_get_user_path(QStringLiteral("VexilRazeStudio/resources/library/Library_Policy_PC"));
    ASSERT_FALSE(library.isEmpty());
    QDir().mkpath(library + QStringLiteral("/images"));
    // Reports a failed write with EXPECT_TRUE because ASSERT_TRUE returns without a value, which a
    // lambda that returns a path does not allow. At 345 by 120 the picture is three times the 115
    // by 40 at which the tile's icon is read below.
    auto pictureIn = [&library](const char *name, QColor colour) {
        QImage image(QSize(345, 120), QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = library + QStringLiteral("/images/") + QLatin1String(name);
        EXPECT_TRUE(image.save(path)) << path.toStdString();
        return path;
    };
    const QString addIcon = pictureIn("restream_addch_off.png", Qt::darkMagenta);
    const QString rowIcon = pictureIn("restream_mych.png", Qt::darkCyan);
    VEXSyncServerManager *sync = VEXSyncServerManager::instance();
    VEXSyncServerManager::AccountSource account;
    // The expected order, Restream between Twitch and YouTube, comes from this list: a QJsonObject
    // keeps its keys sorted, so the policy's channel object cannot carry an order.
    account.channelList = [] { return QStringList{"Twitch", "Restream", "YouTube", "Custom RTMP"}; };
    sync->setAccountSource(account);
    // The manager belongs to the process; without this, later tests would see the platforms of
    // this policy.
    const auto restore = qScopeGuard([sync] {
        sync->setAccountSource({});
        sync->resetParsedValues();
    });
    // Restream has its own name but Custom RTMP as its platform: that pair makes it a destination
    // reached through a custom server. Its pictures are given relative to the library folder and
    // must come back as the full paths written above.
    sync->initSupportedPlatforms(QJsonDocument::fromJson(R"({"supportedPlatforms": {"resolutionGuide": [],
        "channel": {"Twitch": {"name": "Twitch"}, "YouTube": {"name": "YouTube"},
                    "Custom RTMP": {"name": "Custom RTMP", "platform": "Custom RTMP"},
                    "Restream": {"name": "Restream", "platform": "Custom RTMP",
                                 "addChannelButtonIcon": "images/restream_addch_off.png",
                                 "dashboardButtonIcon": "images/restream_mych.png"}}}})")
                                     .object());
    ASSERT_EQ(sync->getSupportedPlatformsList(), (QStringList{"Twitch", "Restream", "YouTube", "Custom RTMP"}));

    ChannelsAddWin window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QGridLayout *grid = window.itemGrid();
    // Three tiles for four names: Custom RTMP is served by the window's separate button.
    ASSERT_EQ(grid->count(), 3);
    const QStringList order{"Twitch", "Restream", "YouTube"};
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ(grid->itemAtPosition(0, i)->widget()->objectName(), order[i]);
    QToolButton *restream = window.tile(QStringLiteral("Restream"));
    ASSERT_NE(restream, nullptr);
    EXPECT_EQ(restream->text(), QStringLiteral("Restream"));
    // Patterns for an svg picture are passed along, yet the answer has to be the policy's own png
    // file.
    EXPECT_EQ(getPlatformImageFromName(QStringLiteral("Restream"), AddChannelButtonIcon, QStringLiteral("btn.+"),
                                       QStringLiteral("\\.svg")),
              addIcon);
    const QImage shown = restream->icon().pixmap(QSize(115, 40)).toImage();
    ASSERT_FALSE(shown.isNull());
    // The centre pixel is compared because scaling or rounding at the edges does not touch it in a
    // picture of one colour.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::darkMagenta))
        << "the tile shows the policy's own picture";
    saveShot(&window, QStringLiteral("add-channel-window-policy-destination"));

    DefaultPlatformsAddList row;
    row.resize(1000, 50);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    QStringList names;
    for (int i = 0; i < row.platformsLayout()->count(); ++i)
        names << row.platformsLayout()->itemAt(i)->widget()->objectName();
    EXPECT_EQ(names, (QStringList{"Twitch", "Restream", "YouTube", "Custom RTMP", "spaceLabel"}));
    EXPECT_EQ(getPlatformImageFromName(QStringLiteral("Restream"), DashboardButtonIcon, QStringLiteral("btn-mych.+"),
                                       QStringLiteral("\\.svg")),
              rowIcon);
    EXPECT_FALSE(row.platformButton(QStringLiteral("Restream"))->icon().isNull());
    saveShot(&row, QStringLiteral("default-platforms-policy-destination"));

    // Its tile opens the custom server editor with the destination chosen.
    int editors = 0;
    // Waiting for the editor before the click that opens it; it is cancelled, so nothing is added.
    answerEditor(false, &editors);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(restream, &enter);
    QToolButton *overlay = restream->findChild<QToolButton *>();
    ASSERT_TRUE(overlay->isVisible());
    QTest::mouseClick(overlay, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return editors == 1; }, 5000)) << "the custom server editor opens";
    // The command carries the name of the destination, not that of the custom server it goes
    // through.
    EXPECT_EQ(ranCommands(), QStringList{QStringLiteral("runCMD Restream")});
}

TEST_F(ChannelWidgets, TheCustomServerButtonRunsItsCommandOnce)
{
    ChannelsAddWin window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ComplexButton *button = window.customServerButton();
    // Watches the outer button while the mouse events go to its inner text button: a press and
    // release on the inner part must come out as one click of the whole.
    QSignalSpy clicks(button, &ComplexButton::clicked);
    int editors = 0;
    answerEditor(false, &editors);
    QTest::mousePress(button->textButton(), Qt::LeftButton);
    EXPECT_EQ(button->textButton()->property("state").toString(), QStringLiteral("pressed"));
    QTest::mouseRelease(button->textButton(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return editors == 1; }, 5000)) << "the custom server editor opens";
    EXPECT_EQ(ranCommands(), QStringList{QStringLiteral("runCMD Custom RTMP")});
    EXPECT_TRUE(store->isEmpty()) << "a cancelled editor adds nothing";
}

TEST_F(ChannelWidgets, TheFoldedCapsuleShowsZeroCountsUntilLiveAndNoLikeCountForTwitch)
{
    // The viewer count is text in this record and a number in the Twitch one. Neither channel is
    // live, so the 15600 must not appear.
    const QString youtube =
        addChannel(QStringLiteral("YouTube"), ChannelType, Enabled,
                   {{g_viewers, QStringLiteral("15600")}, {g_displayLine1, QStringLiteral("Tube")}});
    const QString twitch = addChannel(QStringLiteral("Twitch"), ChannelType, Enabled, {{g_viewers, 15600}});
    ChannelFoldCapsule tube;
    tube.setChannelID(youtube);
    tube.updateUi();
    tube.show();
    EXPECT_EQ(tube.nameLabel()->text(), QStringLiteral("Tube"));
    EXPECT_EQ(tube.viewerNumber()->text(), QStringLiteral("0")) << "no counts before the broadcast";
    EXPECT_EQ(tube.likeNumber()->text(), QStringLiteral("0"));
    EXPECT_TRUE(tube.likeFrame()->isVisible());
    ChannelFoldCapsule stream;
    stream.setChannelID(twitch);
    stream.updateUi();
    stream.show();
    EXPECT_FALSE(stream.likeFrame()->isVisible()) << "Twitch has no like count";
    saveShot(&tube, QStringLiteral("folded-capsule"));
}

TEST_F(ChannelWidgets, TheDefaultPlatformRowAddsAPlatformFromItsOverlay)
{
    DefaultPlatformsAddList row;
    row.resize(1000, 50);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    QStringList names;
    for (int i = 0; i < row.platformsLayout()->count(); ++i)
        names << row.platformsLayout()->itemAt(i)->widget()->objectName();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Twitch"), QStringLiteral("YouTube"), QStringLiteral("Facebook"),
                                  QStringLiteral("Orbin Vudizara RAZE"), QStringLiteral("TAVIK"),
                                  QStringLiteral("ORBIN TV"), QStringLiteral("TRIBU"), QStringLiteral("afreecaTV"),
                                  QStringLiteral("Custom RTMP"), QStringLiteral("spaceLabel")}));
    QToolButton *twitch = row.platformButton(QStringLiteral("Twitch"));
    ASSERT_NE(twitch, nullptr);
    EXPECT_FALSE(twitch->icon().isNull());
    QToolButton *overlay = twitch->findChild<QToolButton *>();
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(twitch, &enter);
    EXPECT_TRUE(overlay->isVisible());
    saveShot(&row, QStringLiteral("default-platforms"));
    // The overlay follows the pointer: it shows on Enter and must be gone on Leave, before the
    // disabled platform is tried.
    QApplication::sendEvent(twitch, &leave);
    EXPECT_FALSE(overlay->isVisible());

    QToolButton *youtube = row.platformButton(QStringLiteral("YouTube"));
    // Disabled directly on the button, so the case needs no linked channel in the store.
    youtube->setEnabled(false);
    QApplication::sendEvent(youtube, &enter);
    EXPECT_FALSE(youtube->findChild<QToolButton *>()->isVisible()) << "a disabled platform shows no overlay";

    QApplication::sendEvent(twitch, &enter);
    QTest::mouseClick(overlay, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ranCommands().isEmpty(); }, 3000));
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(ranCommands(), QStringList{QStringLiteral("runCMD Twitch")});
}

// The add overlay lies over the platform's logo, which sits below the buttons' top margin: the strip
// above the logo keeps the row's background and the logo's lowest rows are covered.
TEST_F(ChannelWidgets, TheDefaultPlatformOverlayCoversItsLogo)
{
    // The pointer away from the row, so that only the test's own Enter shows the overlay.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight() - QPoint(10, 10));
    DefaultPlatformsAddList row;
    row.resize(1000, 50);
    row.move(0, 0);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    QToolButton *twitch = row.platformButton(QStringLiteral("Twitch"));
    ASSERT_NE(twitch, nullptr);
    QToolButton *overlay = twitch->findChild<QToolButton *>();
    ASSERT_NE(overlay, nullptr);
    const QRect button = onScreen(twitch);
    // The logo's box: 33 px high below the 12 px top margin.
    const QPoint aboveLogo(button.center().x(), button.top() + 4);
    // With the button's top at y = 0, the point above the logo is at y = 4, inside the 12 px
    // margin, and this one at 12 + 33 - 4 = 41, 4 px above the lower edge of the logo's box at 45.
    const QPoint logoBottom(button.center().x(), button.top() + 12 + 33 - 4);
    // The same two points are compared before and after, so the test needs no fixed colours for
    // the row's background or the logo.
    const QImage before = screenPicture(QStringLiteral("default-platforms-no-overlay"));

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(twitch, &enter);
    ASSERT_TRUE(overlay->isVisible());
    const QImage after = screenPicture(QStringLiteral("default-platforms-overlay-on-logo"));
    EXPECT_EQ(after.pixel(aboveLogo), before.pixel(aboveLogo)) << "the overlay reaches above the logo";
    EXPECT_NE(after.pixel(logoBottom), before.pixel(logoBottom)) << "the overlay leaves the logo's bottom uncovered";
}

// A new user's bar, with the built-in channel list and policy read as the program reads them: every
// platform has its tile with a picture of its own; a destination reached through a custom server
// opens the custom server editor with its preset chosen, and the settings list leaves those out.
TEST_F(ChannelWidgets, WithTheBuiltInFilesEveryPlatformsTileShowsItsOwnPicture)
{
    vex_login_resources_init();
    // The built-in channel list, as when the server gives none.
    VEXKdalData::instance()->getKdalData(QByteArray());
    VEXSyncServerManager *sync = VEXSyncServerManager::instance();
    // Without an account's channel list and with the parsed values dropped, the manager has to
    // answer from the built-in policy.
    sync->setAccountSource({});
    sync->resetParsedValues();
    // The custom server editor's presets are the policy's destinations, as the main window sets them.
    VEXChannelDataAPI::setRtmpPresetSources([sync] { return sync->getRtmpDestinationList(); }, {});
    // Puts the presets, the channel list and the parsed policy back, as they belong to the process
    // and not to this test; it also runs when a fatal check leaves the test early.
    const auto restore = qScopeGuard([sync] {
        VEXChannelDataAPI::setRtmpPresetSources({}, {});
        VEXKdalData::instance()->getKdalData(QByteArrayLiteral("{}"));
        sync->resetParsedValues();
    });
    const QStringList platforms{"Twitch", "YouTube",   "Facebook", "Orbin Vudizara RAZE", "TAVIK", "ORBIN TV",
                                "TRIBU",  "afreecaTV", "Kick",     "Instagram",           "Trovo", "Custom RTMP"};
    const QStringList customServers{"Kick", "Instagram", "Trovo"};
    ASSERT_EQ(sync->getSupportedPlatformsList(), platforms);

    VEXChannelsArea area;
    area.resize(1600, 60);
    area.move(0, 0);
    area.show();
    ASSERT_TRUE(initialise(area));
    ASSERT_TRUE(QTest::qWaitFor([&] { return area.frame("AddFrame")->isVisible(); }, 3000));
    auto *row = area.findChild<DefaultPlatformsAddList *>();
    ASSERT_NE(row, nullptr);
    QStringList names;
    for (int i = 0; i < row->platformsLayout()->count(); ++i)
        names << row->platformsLayout()->itemAt(i)->widget()->objectName();
    EXPECT_EQ(names, platforms + QStringList{QStringLiteral("spaceLabel")});

    // No tile is the blank grey one, and no two draw alike.
    QCursor::setPos(QPoint(1200, 700));
    const QImage screen = screenPicture(QStringLiteral("bar-built-in-platforms"));
    const QColor blank(0x66, 0x66, 0x66);
    QList<QImage> drawn;
    for (const QString &name : platforms) {
        SCOPED_TRACE(name.toStdString());
        QToolButton *tile = row->platformButton(name);
        ASSERT_NE(tile, nullptr);
        ASSERT_TRUE(tile->isVisible());
        EXPECT_GT(coloursShown(screen, tile), 2);
        // A picture may well contain some pixels of this grey, so a few are allowed; a tile filled
        // with it would have far more than 100.
        EXPECT_LT(pixelsNear(screen, tile, blank), 100) << "not the default grey tile";
        const QImage picture = screen.copy(onScreen(tile));
        // QList::contains() compares QImages by their pixels, so each tile is held against those
        // drawn before it, and two platforms with the same picture are found.
        EXPECT_FALSE(drawn.contains(picture)) << "a picture of its own";
        drawn << picture;
    }

    // The destinations' pictures of every use ship in the bundle's folder of policy icons and load.
    const QString bundle = vex_get_app_resource_dir() + QStringLiteral("/data/vexil-studio/DynamicChannelIcon/");
    for (const QString &name : customServers) {
        for (int type : {TagIcon, DashboardButtonIcon, AddChannelButtonIcon, AddChannelButtonConnectedIcon,
                         ChannelSettingBigIcon}) {
            SCOPED_TRACE(QStringLiteral("%1, image %2").arg(name).arg(type).toStdString());
            // No search patterns are given, so the path has to follow from the name and the kind
            // of picture alone.
            const QString path = getPlatformImageFromName(name, type, QString(), QString());
            EXPECT_TRUE(path.startsWith(bundle)) << path.toStdString();
            QPixmap pixmap;
            // A path with the right beginning could still name a file that does not exist or
            // cannot be read; loading it settles that.
            loadPixmap(pixmap, path, QSize(120, 44));
            EXPECT_FALSE(pixmap.isNull());
        }
    }

    // Kick's tile opens the custom server editor with Kick chosen.
    QString chosen;
    // Written out here rather than with answerEditor(), because that helper does not report which
    // preset the editor opened with. The choice is read before Cancel closes the editor.
    int editors = 0;
    vex::test::answerNextModal<VEXRtmpChannelView>(
        [&chosen](VEXRtmpChannelView *editor) {
            chosen = editor->findChild<QComboBox *>(QStringLiteral("PlatformCombbox"))->currentData().toString();
            EXPECT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("channel-widgets-bar-kick-editor")));
            editor->findChild<QPushButton *>(QStringLiteral("CancelBtn"))->click();
        },
        &editors);
    QToolButton *kick = row->platformButton(QStringLiteral("Kick"));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(kick, &enter);
    QToolButton *overlay = kick->findChild<QToolButton *>();
    ASSERT_TRUE(overlay->isVisible());
    screenPicture(QStringLiteral("bar-built-in-platforms-kick-hover"));
    QTest::mouseClick(overlay, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editors == 1; }, 5000)) << "the custom server editor opens";
    EXPECT_EQ(chosen, QStringLiteral("Kick"));
    EXPECT_EQ(ranCommands(), QStringList{QStringLiteral("runCMD Kick")});
    EXPECT_TRUE(store->isEmpty()) << "a cancelled editor adds nothing";

    // The settings list's platforms: all but the three destinations, in the policy's order.
    ChannelsSettingsWidget settings;
    QStringList filtered;
    // Starts at 1 because entry 0 stands for every channel. The platform's name is kept under the
    // role after Qt::UserRole.
    for (int i = 1; i < settings.filter()->count(); ++i)
        filtered << settings.filter()->itemData(i, Qt::UserRole + 1).toString();
    QStringList expected = platforms;
    for (const QString &name : customServers)
        expected.removeOne(name);
    EXPECT_EQ(filtered, expected);
}

// The bar's menu, fold and scroll buttons draw their pictures: a menu mark, chevrons to fold and
// to scroll, white under the pointer and yellow while pressed.
TEST_F(ChannelWidgets, TheBarsMenuFoldAndScrollButtonsDrawTheirPictures)
{
    // Twelve capsules do not fit into 800 px, so the scroll buttons are needed. Written straight
    // into the store, the channels are not held to the limit of six that the panel's switch keeps.
    for (int i = 0; i < 12; ++i)
        addChannel(QStringLiteral("Custom RTMP"), RTMPType, Enabled);
    VEXChannelsArea area;
    area.resize(800, 60);
    area.move(0, 0);
    area.show();
    ASSERT_TRUE(initialise(area));
    // Brings the scroll buttons up to date at once, without waiting for a scroll or a resize to do
    // it.
    area.checkScrollButtonsState(VEXChannelsArea::NoCorner);
    ASSERT_TRUE(area.scrollButton(true)->isVisible());
    ASSERT_TRUE(area.scrollButton(false)->isVisible());
    QCursor::setPos(QPoint(1200, 700));
    const QColor normal(0xba, 0xba, 0xba), over(0xff, 0xff, 0xff), pressed(0xef, 0xfc, 0x35), off(0x55, 0x55, 0x55);
    const QImage screen = screenPicture(QStringLiteral("bar-buttons"));
    struct Case
    {
        const char *name;
        QAbstractButton *button;
        QColor colour;
    };
    // The bar stands at its left end, so the button that scrolls left is disabled and expected in
    // the dark colour; the loop over hover and press leaves it out.
    const Case cases[] = {
        {"channels menu", area.menuButton(), normal},
        {"fold", area.foldButton(true), normal},
        {"scroll left, at the left end", area.scrollButton(true), off},
        {"scroll right", area.scrollButton(false), normal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GT(coloursShown(screen, c.button), 2) << "not one flat colour";
        EXPECT_GE(pixelsNear(screen, c.button, c.colour), 6) << "its picture in its colour";
    }
    for (const Case &c : cases) {
        if (!c.button->isEnabled())
            continue;
        SCOPED_TRACE(c.name);
        QTest::mouseMove(c.button, c.button->rect().center());
        // The hover is waited for before the picture is taken, since the colour under the pointer
        // depends on it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.button->underMouse(); }, 3000));
        EXPECT_GE(pixelsNear(screenPicture(QStringLiteral("bar-button-hover")), c.button, over), 6);
        // Pressed, then let go away from the button: nothing is clicked.
        QTest::mousePress(c.button, Qt::LeftButton, {}, c.button->rect().center());
        EXPECT_GE(pixelsNear(screenPicture(QStringLiteral("bar-button-pressed")), c.button, pressed), 6);
        QTest::mouseRelease(c.button, Qt::LeftButton, {}, QPoint(-300, c.button->height() / 2));
    }
    EXPECT_FALSE(area.isFolded());

    // The folded bar's button back draws its own chevron.
    const QImage up = screen.copy(onScreen(area.foldButton(true)));
    QTest::mouseClick(area.foldButton(true), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return area.foldButton(false)->isVisible(); }, 3000));
    // Takes the pointer off the buttons again, so the button that has just appeared is drawn in
    // its resting colour.
    QCursor::setPos(QPoint(1200, 700));
    const QImage folded = screenPicture(QStringLiteral("bar-folded-buttons"));
    QPushButton *down = area.foldButton(false);
    EXPECT_GT(coloursShown(folded, down), 2) << "not one flat colour";
    EXPECT_GE(pixelsNear(folded, down, normal), 6);
    EXPECT_NE(folded.copy(onScreen(down)), up) << "the way back points the other way";
}

TEST_F(ChannelWidgets, WithDualOutputTurningAChannelOnAsksForItsSide)
{
    VEXChannelDataAPI::setDualOutputProbe([] { return true; });
    struct Case
    {
        const char *name;
        int choice; // menu item index, -1 closes the menu without a choice
        int userStatus;
        int side;
    };
    // The numbers are positions in the menu: 0 horizontal, 1 vertical, 2 none. Choosing none and
    // closing the menu must end alike, with the channel off and no side stored.
    const Case cases[] = {
        {"closed without a choice: off again", -1, Disabled, NoSet},
        {"horizontal: stays on with its side", 0, Enabled, HorizontalOutput},
        {"vertical: stays on with its side", 1, Enabled, VerticalOutput},
        {"none: off again", 2, Disabled, NoSet},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store->clearAll();
        const QString id = addChannel(QStringLiteral("Custom RTMP"), RTMPType, Disabled);
        ChannelConfigPannel panel;
        panel.setChannelID(id);
        panel.show();
        bool opened = false;
        vex::test::onNextPopup([&opened, choice = c.choice](QMenu *menu) {
            // The menu's object name shows that it is the one for the side. The flag is needed
            // because the handler would not report a menu that never opened.
            opened = menu->objectName() == QLatin1String("dualMenu");
            if (choice >= 0)
                menu->actions().at(choice)->trigger();
        });
        QTest::mouseClick(panel.enableSwitch(), Qt::LeftButton);
        EXPECT_TRUE(opened);
        EXPECT_FALSE(panel.dualMenuShowing);
        EXPECT_EQ(panel.enableSwitch()->isChecked(), c.userStatus == Enabled);
        EXPECT_TRUE(waitForUserStatus(id, c.userStatus));
        // The channel starts as Disabled, so in the two cases that end off the wait above returns
        // at once. The extra 100 ms let a late switch-on arrive before the status is compared
        // again.
        QTest::qWait(100);
        EXPECT_EQ(store->getChannelUserStatus(id), c.userStatus);
        // NoSet is also the default for a missing entry, so a record that never got a side counts
        // the same as one whose side was cleared.
        EXPECT_EQ(store->getValueOfChannel(id, g_channelDualOutput, NoSet), c.side);
    }

    // A channel that must stream alone cannot be used with dual output.
    store->clearAll();
    const QString alone = addChannel(QStringLiteral("Orbin Vudizara RAZE"), ChannelType, Disabled);
    ChannelConfigPannel panel;
    panel.setChannelID(alone);
    panel.show();
    QString text;
    int seen = 0;
    answerAlert(QDialogButtonBox::Ok, &text, &seen);
    QTest::mouseClick(panel.enableSwitch(), Qt::LeftButton);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(text, QTStr("Channels.Dont.Use.DualOutput").arg(QTStr("Orbin Vudizara RAZE")));
    EXPECT_FALSE(panel.enableSwitch()->isChecked());
    // Time for an unwanted change to reach the store; the refusal has to hold there and not only
    // on the switch.
    QTest::qWait(200);
    EXPECT_EQ(store->getChannelUserStatus(alone), Disabled);
}

// A platform whose account keeps several channels, of which one may stream at a time.
class SubChannelsHandler : public IChannelHandler
{
public:
    // This name ties the handler to the channel records added under the same platform name.
    QString getPlatformName() const override { return QStringLiteral("SubChannels"); }
    // Tells that the channels of this platform belong together, so that switching one on concerns
    // the one already selected.
    bool isMultiChildren() const override { return true; }
};

TEST_F(ChannelWidgets, SwitchingOnASubChannelSwitchesTheSelectedOneOffAndTakesItsSide)
{
    store->registerPlatformHandler(new SubChannelsHandler);
    for (const bool dual : {false, true}) {
        SCOPED_TRACE(dual ? "dual output" : "one canvas");
        VEXChannelDataAPI::setDualOutputProbe([dual] { return dual; });
        store->clearAll();
        // The selected channel has a side only in the round with dual output; the second channel
        // has to end up with that same side.
        const QString first = addChannel(QStringLiteral("SubChannels"), ChannelType, Enabled,
                                         {{g_channelDualOutput, int(dual ? VerticalOutput : NoSet)}});
        const QString second = addChannel(QStringLiteral("SubChannels"), ChannelType, Disabled);
        const QString other = addChannel(QStringLiteral("Twitch"), ChannelType, Enabled);
        ChannelConfigPannel panel;
        panel.setChannelID(second);
        panel.show();
        QString text;
        int seen = 0;
        // Yes agrees to switch the selected channel off. No menu handler is set up in this test:
        // the side is taken over from the first channel instead of being asked for.
        answerAlert(QDialogButtonBox::Yes, &text, &seen);
        QTest::mouseClick(panel.enableSwitch(), Qt::LeftButton);
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(text, QTStr("Channels.ChildDisableWaring").arg(translatePlatformName(QStringLiteral("SubChannels"))));
        EXPECT_TRUE(waitForUserStatus(first, Disabled));
        EXPECT_TRUE(waitForUserStatus(second, Enabled));
        EXPECT_EQ(store->getChannelUserStatus(other), Enabled) << "another platform's channel stays on";
        if (dual) {
            EXPECT_EQ(store->getValueOfChannel(second, g_channelDualOutput, NoSet), VerticalOutput);
        }
    }
    VEXChannelDataAPI::setDualOutputProbe([] { return false; });
}

TEST_F(ChannelWidgets, TheBarBuildsItsCapsulesStepByStepInDisplayOrder)
{
    const QString hidden = addChannel(QStringLiteral("Custom RTMP"), RTMPType, Enabled, {{g_displayState, false}});
    const QString youtube =
        addChannel(QStringLiteral("YouTube"), ChannelType, Enabled, {{g_displayLine1, QStringLiteral("Tube")}});
    const QString custom = addChannel(QStringLiteral("Custom RTMP"), RTMPType, Enabled);
    const QString twitch = addChannel(QStringLiteral("Twitch"), ChannelType, Enabled);
    VEXChannelsArea area;
    area.resize(1000, 60);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    EXPECT_FALSE(area.isEnabled()) << "disabled until its initialisation ends";
    bool loadingSeen = false;
    // A timer of 0 ms fires on every free turn of the event loop, so it looks at the loading frame
    // while initialise() waits. Afterwards the frame is hidden again and its appearance could no
    // longer be proved.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { loadingSeen = loadingSeen || area.loadingFrame()->isVisible(); });
    watch.start(0);
    ASSERT_TRUE(initialise(area));
    watch.stop();
    EXPECT_TRUE(loadingSeen) << "the loading frame shows while the capsules are built";

    QStringList expected;
    // The expected order is the store's sorted one, not the order in which this test added the
    // channels. The hidden channel is taken out, which leaves three of four.
    for (const QString &id : store->getCurrentSortedChannelsUUID()) {
        if (id != hidden)
            expected << id;
    }
    EXPECT_EQ(expected.size(), 3);
    EXPECT_EQ(area.capsuleOrder(), expected);
    EXPECT_EQ(area.capsule(hidden), nullptr) << "a hidden channel gets no capsule";
    for (const QString &id : {youtube, custom, twitch})
        EXPECT_TRUE(area.capsule(id)->isVisible());
    EXPECT_TRUE(area.frame("NormalDisFrame")->isVisible());
    EXPECT_FALSE(area.frame("AddFrame")->isVisible());
    saveShot(&area, QStringLiteral("bar-three-capsules"));

    QStringList items;
    vex::test::onNextPopup([&items](QMenu *menu) {
        for (QAction *action : menu->actions())
            items << action->text();
    });
    QTest::mouseClick(area.menuButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !items.isEmpty(); }, 3000));
    EXPECT_EQ(items, (QStringList{QTStr("Channels.SettingChannels"), QTStr("Channels.AddChannels"),
                                  QTStr("Channels.RefreshChannels")}));
}

// A channel whose account has no broadcast channel: one alert with the error table's message in
// the user's language, and no second one for the same channel.
TEST_F(ChannelWidgets, AnEmptyChannelAlertsOnceWithTheTablesTranslatedMessage)
{
    const QString uuid = addChannel(QStringLiteral("Twitch"), ChannelType, Enabled);
    // The user's language, as a stand-in translation: the alert shows whether it used the table's key.
    struct Language : QTranslator
    {
        // Knows one key and returns a null string for any other, on which Qt goes on to the
        // remaining translators and in the end to the key itself.
        QString translate(const char *, const char *key, const char *, int) const override
        {
            return qstrcmp(key, "Channels.EmptyChannelMessage") == 0 ? QStringLiteral("Dieses Konto hat keinen Kanal.")
                                                                     : QString();
        }
        // A QTranslator without loaded data calls itself empty, and installTranslator() announces
        // a change of language only for one that is not empty.
        bool isEmpty() const override { return false; }
    } language;
    QCoreApplication::installTranslator(&language);
    // Made after the translator, so it runs before the translator is destroyed.
    const auto restore = qScopeGuard([&language] { QCoreApplication::removeTranslator(&language); });
    const QString expected = QStringLiteral("Dieses Konto hat keinen Kanal.");
    QString shown;
    int seen = 0;
    vex::test::answerNextModal<VEXAlertView>(
        [&shown](VEXAlertView *box) {
            shown = box->messageLabel()->text();
            EXPECT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("channels-empty-channel-alert")));
            box->buttonBox()->button(QDialogButtonBox::Ok)->click();
        },
        &seen);
    emit store->channelGoToInitialize(uuid);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen == 1; }, 5000));
    EXPECT_EQ(shown, expected);
    // Asks the error table directly for the same code and platform, which shows that the alert's
    // text comes from there.
    const VEXErrorHandler::RetData record = VEXErrorHandler::getAlertStringByVexilCode(
        VEXErrorHandler::COMMON_CHANNEL_EMPTYCHANNEL, QStringLiteral("Twitch"), QString(), {});
    EXPECT_EQ(record.alertMsg, expected);

    emit store->channelGoToInitialize(uuid);
    QTest::qWait(500);
    // No answer is waiting for a second alert, so one that was raised would still be open and
    // would be found here.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "asked once per channel";
}

// Once a sign-in has added a channel, every later hold of the bar shows the adding text, also after
// the bar is built and the adding step has closed; without a sign-in a hold shows only the spinner.
TEST_F(ChannelWidgets, TheSignInAddingTextStaysForEveryLaterHold)
{
    addChannel(QStringLiteral("Twitch"), ChannelType, Enabled);
    VEXChannelsArea area;
    area.resize(1000, 60);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    emit store->holdOnChannelArea(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return area.loadingFrame()->isVisible(); }, 3000));
    EXPECT_TRUE(area.loadingFrame()->textLabel()->text().isEmpty()) << "no sign-in has added a channel";
    // 48 px is the width with the spinner alone; with the adding text beside it the frame is 200
    // px wide, as checked further down.
    EXPECT_EQ(area.loadingFrame()->width(), 48);
    emit store->holdOnChannelArea(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !area.loadingFrame()->isVisible(); }, 3000));

    // The mark is kept in the store and not in the bar, so it holds for every later hold until it
    // is cleared.
    store->setLoginAdding(true);
    emit store->holdOnChannelArea(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return area.loadingFrame()->isVisible(); }, 3000));
    EXPECT_EQ(area.loadingFrame()->textLabel()->text(), QTStr("Channels.Adding"));
    // The hold has to end first: initialise() waits for the loading frame to be hidden.
    emit store->holdOnChannelArea(false);
    ASSERT_TRUE(initialise(area));
    EXPECT_TRUE(store->isLoginAdding()) << "the bar's initialisation leaves the mark";

    emit store->holdOnChannelArea(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return area.loadingFrame()->isVisible(); }, 3000));
    EXPECT_EQ(area.loadingFrame()->textLabel()->text(), QTStr("Channels.Adding"));
    EXPECT_EQ(area.loadingFrame()->width(), 200);
    EXPECT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("channels-later-hold-adding")));
    emit store->holdOnChannelArea(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !area.loadingFrame()->isVisible(); }, 3000));
    // The test clears the mark itself, so that the bars of later tests show the plain spinner
    // again.
    store->setLoginAdding(false);
}

TEST_F(ChannelWidgets, TheBarShowsThePlatformsWhenEmptyAndTheSettingsButtonWhenNothingIsDisplayed)
{
    VEXChannelsArea empty;
    empty.resize(1000, 60);
    empty.show();
    ASSERT_TRUE(initialise(empty));
    EXPECT_TRUE(QTest::qWaitFor([&] { return empty.frame("AddFrame")->isVisible(); }, 3000));
    EXPECT_FALSE(empty.frame("NormalDisFrame")->isVisible());
    saveShot(&empty, QStringLiteral("bar-empty"));

    // One channel exists but is not displayed, which is a different case from an empty store: the
    // bar offers the settings button instead of the platforms.
    addChannel(QStringLiteral("Custom RTMP"), RTMPType, Enabled, {{g_displayState, false}});
    // A second bar on the same store, built up from the changed records; the first one still
    // exists and receives the same signals.
    VEXChannelsArea none;
    none.resize(1000, 60);
    none.show();
    ASSERT_TRUE(initialise(none));
    EXPECT_TRUE(QTest::qWaitFor([&] { return none.frame("AddFrameInvisible")->isVisible(); }, 3000));
    EXPECT_FALSE(none.frame("AddFrame")->isVisible());
    EXPECT_FALSE(none.frame("NormalDisFrame")->isVisible());
}

TEST_F(ChannelWidgets, ManyCapsulesScrollByButtonAndWheel)
{
    for (int i = 0; i < 12; ++i)
        addChannel(QStringLiteral("Custom RTMP"), RTMPType, Enabled);
    VEXChannelsArea area;
    area.resize(800, 60);
    area.show();
    ASSERT_TRUE(initialise(area));
    area.checkScrollButtonsState(VEXChannelsArea::NoCorner);
    QScrollBar *bar = area.scrollArea()->horizontalScrollBar();
    ASSERT_TRUE(area.scrollButton(true)->isVisible());
    EXPECT_TRUE(area.scrollButton(false)->isVisible());
    EXPECT_FALSE(area.scrollButton(true)->isEnabled()) << "at the left end";
    EXPECT_TRUE(area.scrollButton(false)->isEnabled());
    EXPECT_EQ(area.frame("MidFrame")->property("showRightBorder").toString(), QStringLiteral("true"));
    saveShot(&area, QStringLiteral("bar-scroll-buttons"));

    // A step first brings the capsule at the corner it moves toward fully into view.
    struct Case
    {
        const char *name;
        int delta;
        int from;
        // The bounds, both inclusive, in which the bar must stand after the wheel event. A range
        // is used because the length of a step depends on the capsule at the edge.
        int least;
        int most;
    };
    // A delta of 120 is one notch of an ordinary wheel. From 600, one notch away must end between
    // 200 and 400, a step of 200 to 400 px. From 150 such a step would pass the start, so the bar
    // stops at 0. A delta of 20 is too little and leaves 300 as it is.
    const Case cases[] = {
        {"a notch toward the user moves one step right", -120, 0, 200, 400},
        {"a notch away moves one step left", 120, 600, 200, 400},
        {"a small delta moves nothing", 20, 300, 300, 300},
        {"a step left never goes below the start", 120, 150, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bar->setValue(c.from);
        // The turn is vertical, as an ordinary wheel sends it, and the bar has to turn it into a
        // horizontal move. The pixel delta is left empty, so the step must come from the angle.
        QWheelEvent wheel(QPointF(10, 10), area.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, c.delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&area, &wheel);
        EXPECT_GE(bar->value(), c.least);
        EXPECT_LE(bar->value(), c.most);
    }
    // Leaves 10 px to the right end, less than one step, so that the click asks for more than the
    // bar can give.
    bar->setValue(bar->maximum() - 10);
    QTest::qWait(200); // the wheel steps' lines are written first
    vex::test::LogLines::clear();
    QTest::mouseClick(area.scrollButton(false), Qt::LeftButton);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_FALSE(area.scrollButton(false)->isEnabled()) << "at the right end";
    // The step's line names the value asked for, before the bar held it at its end.
    ASSERT_EQ(vex::test::LogLines::count(QStringLiteral("[UI STEP] Scroll ")), 1);
    const QStringList steps = vex::test::LogLines::matchingIn(QStringLiteral("VEXChannelsArea"), "[UI STEP] Scroll ");
    ASSERT_FALSE(steps.isEmpty());
    // Takes the last word of the line as the value asked for. A word that is no number gives 0 and
    // fails the comparison, so a changed wording of the line is noticed.
    EXPECT_GT(steps.last().section(QLatin1Char(' '), -1).toInt(), bar->maximum()) << steps.join('|').toStdString();
}

TEST_F(ChannelWidgets, TheFoldViewShowsTheCountsOfTheSelectedPlatformChannels)
{
    QList<int> heights;
    // The hook is static and writes into this test's list, so it is removed at the end of the
    // test. It records each height the bar asks of its main frame.
    VEXChannelsArea::setMainFrameHooks([&heights](int height) { heights << height; }, {});
    const QString custom = addChannel(QStringLiteral("Custom RTMP"), RTMPType, Enabled);
    const QString youtube = addChannel(QStringLiteral("YouTube"), ChannelType, Disabled);
    VEXChannelsArea area;
    area.resize(1000, 60);
    area.show();
    ASSERT_TRUE(initialise(area));
    QTest::mouseClick(area.foldButton(true), Qt::LeftButton);
    EXPECT_TRUE(area.isFolded());
    EXPECT_FALSE(area.foldButton(true)->isVisible());
    EXPECT_TRUE(area.foldButton(false)->isVisible());
    EXPECT_FALSE(area.frame("HeaderFrame")->isVisible());
    EXPECT_TRUE(area.frame("FoldDisPlay")->isVisible());
    EXPECT_EQ(area.errorText()->text(), QTStr("Channels.dashbrod.viewerCount.nosupport"))
        << "only a custom server is selected";
    // Folded, the bar asks for a height of 30 and unfolded for 60. The whole list is compared,
    // which also shows that one change makes one request.
    EXPECT_TRUE(QTest::qWaitFor([&] { return heights == QList<int>{30}; }, 2000));
    saveShot(&area, QStringLiteral("bar-folded"));
    QTest::mouseClick(area.foldButton(false), Qt::LeftButton);
    EXPECT_FALSE(area.isFolded());
    EXPECT_TRUE(area.frame("NormalDisFrame")->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return heights == (QList<int>{30, 60}); }, 2000));

    // Changed while the bar is unfolded; the next folding has to pick up the new selection.
    // YouTube then shows its counts, and the custom server, which has none, stays out.
    store->setValueOfChannel(youtube, g_channelUserStatus, int(Enabled));
    QTest::mouseClick(area.foldButton(true), Qt::LeftButton);
    EXPECT_TRUE(area.foldCapsule(youtube)->isVisible());
    EXPECT_FALSE(area.foldCapsule(custom)->isVisible());
    EXPECT_FALSE(area.errorText()->isVisible());
    QTest::mouseClick(area.foldButton(false), Qt::LeftButton);

    // With nothing selected the text differs from the earlier one, which stood for a selection
    // without viewer counts.
    store->setValueOfChannel(youtube, g_channelUserStatus, int(Disabled));
    store->setValueOfChannel(custom, g_channelUserStatus, int(Disabled));
    QTest::mouseClick(area.foldButton(true), Qt::LeftButton);
    EXPECT_EQ(area.errorText()->text(), QTStr("Channels.dashbrod.noconnect"));
    VEXChannelsArea::setMainFrameHooks({}, {});
}

TEST_F(ChannelWidgets, TheSettingsListShowsEveryChannelInDisplayOrderAndWritesOnlyWhatChanged)
{
    // The orders are 10, 9 and 2, added in that sequence. Compared as text, 10 would come before 2
    // and 9, so the list is right only if they are compared as numbers.
    const QString late = addChannel(QStringLiteral("Custom RTMP"), RTMPType, Enabled, {{g_displayOrder, 10}});
    const QString nine = addChannel(QStringLiteral("Twitch"), ChannelType, Enabled, {{g_displayOrder, 9}});
    const QString first = addChannel(QStringLiteral("YouTube"), ChannelType, Enabled,
                                     {{g_displayOrder, 2}, {g_channelDualOutput, int(HorizontalOutput)}});
    // Watches the store's announcement of changed display, of which OK may send one for the single
    // row that ended up different.
    QSignalSpy shownChanges(store, &VEXChannelDataAPI::addChannelForDashBord);
    ChannelsSettingsWidget window;
    window.setChannelsData(store->getAllChannelInfo(), 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QStringList order;
    for (int i = 0; i < window.list()->count(); ++i)
        order << qobject_cast<ChannelItem *>(window.list()->itemWidget(window.list()->item(i)))->channelID();
    EXPECT_EQ(order, (QStringList{first, nine, late})) << "order 10 sorts after order 9";
    saveShot(&window, QStringLiteral("settings-list"));

    // Hides the channel. On OK this does more than clear its display state: the channel is also
    // switched off and loses its side, as the checks below show.
    QTest::mouseClick(window.row(first), Qt::LeftButton);
    // Unticked and ticked again before OK: nothing to write for that row.
    QTest::mouseClick(window.row(nine), Qt::LeftButton);
    QTest::mouseClick(window.row(nine), Qt::LeftButton);
    QTest::mouseClick(window.okButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(store->getValueOfChannel(first, g_displayState, true));
    EXPECT_EQ(store->getValueOfChannel(first, g_channelUserStatus, -1), int(Disabled));
    EXPECT_EQ(store->getValueOfChannel(first, g_channelDualOutput, NoSet), NoSet);
    EXPECT_EQ(store->getValueOfChannel(nine, g_channelUserStatus, -1), int(Enabled));
    EXPECT_TRUE(store->getValueOfChannel(late, g_displayState, true));
    // One announcement for the hidden channel; the row clicked twice is back where it began and
    // causes none.
    ASSERT_EQ(shownChanges.count(), 1);
    EXPECT_EQ(shownChanges.first().first().toString(), first);
}

// A store change of one channel while the window is open keeps the user's
// pending choices on the other rows: OK still writes them.
TEST_F(ChannelWidgets, AStoreChangeWhileTheSettingsListIsOpenKeepsThePendingChoices)
{
    const QString hidden = addChannel(QStringLiteral("Twitch"), ChannelType, Enabled, {{g_displayOrder, 1}});
    const QString changed = addChannel(QStringLiteral("YouTube"), ChannelType, Enabled,
                                       {{g_displayOrder, 2}, {g_nickName, QStringLiteral("Before")}});
    ChannelsSettingsWidget window;
    window.setChannelsData(store->getAllChannelInfo(), 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.row(hidden), Qt::LeftButton);
    EXPECT_FALSE(window.row(hidden)->isChecked());

    // The new name is written first and the signal sent after it, so that the window finds the new
    // value when it reads the channel again.
    store->setValueOfChannel(changed, g_nickName, QStringLiteral("After"));
    emit store->channelModified(changed);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return getInfo(window.workingCopy().value(changed), g_nickName, QString()) == QLatin1String("After"); },
        3000))
        << "the changed channel is refreshed from the store";
    EXPECT_EQ(window.row(changed)->nameLabel()->text(), QStringLiteral("After"));
    // Until OK, an unticked row lives in the window's working copy alone. A refresh of another
    // channel must therefore replace that one entry and not the whole copy.
    EXPECT_FALSE(getInfo(window.workingCopy().value(hidden), g_displayState, true));

    // A change of the pending row itself keeps its choice too.
    store->setValueOfChannel(hidden, g_nickName, QStringLiteral("Renamed"));
    emit store->channelModified(hidden);
    // Lets the refresh of this row run; the check then shows that the new name came without
    // overwriting the tick.
    QTest::qWait(200);
    EXPECT_FALSE(window.row(hidden)->isChecked());

    QTest::mouseClick(window.okButton(), Qt::LeftButton);
    EXPECT_FALSE(store->getValueOfChannel(hidden, g_displayState, true)) << "the pending choice was lost";
    EXPECT_EQ(store->getValueOfChannel(hidden, g_channelUserStatus, -1), int(Disabled));
    EXPECT_TRUE(store->getValueOfChannel(changed, g_displayState, true));
}

// The guide of a platform that has no channel shows the platform's large picture, or the default
// one when the platform has none of its own (every built-in platform, and custom servers).
TEST_F(ChannelWidgets, TheSettingsGuideShowsALogoForAPlatformWithoutItsOwnPicture)
{
    addChannel(QStringLiteral("Twitch"), ChannelType, Enabled);
    ChannelsSettingsWidget window;
    window.setChannelsData(store->getAllChannelInfo(), 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *logo = window.findChild<QLabel *>(QStringLiteral("LogoLabel"));
    ASSERT_NE(logo, nullptr);
    const struct
    {
        const char *name;
        // YouTube is found by its data, the custom servers by their place as the last entry of the
        // filter.
        int index;
    } guides[] = {{"YouTube", window.filter()->findData(QStringLiteral("YouTube"))},
                  {"custom-server", window.filter()->count() - 1}};
    for (const auto &guide : guides) {
        SCOPED_TRACE(guide.name);
        // Index 0 would be the entry for every channel and -1 a platform that was not found;
        // neither leads to a guide.
        ASSERT_GT(guide.index, 0);
        window.filter()->setCurrentIndex(guide.index);
        ASSERT_EQ(window.pages()->currentIndex(), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return logo->isVisible(); }, 3000));
        EXPECT_FALSE(logo->pixmap().isNull());
        const QImage screen = screenPicture(QStringLiteral("settings-guide-logo-%1").arg(QLatin1String(guide.name)));
        // A pixmap that is not null can still be fully transparent; more than one colour on the
        // screen shows that something is drawn.
        EXPECT_GT(coloursShown(screen, logo), 1) << "the guide's logo draws nothing";
        // Back to the list, so that the next platform has to bring up the guide page anew.
        window.filter()->setCurrentIndex(0);
    }
}

TEST_F(ChannelWidgets, TheSettingsFilterShowsTheGuideWhenNoChannelMatches)
{
    addChannel(QStringLiteral("Twitch"), ChannelType, Enabled);
    ChannelsSettingsWidget window;
    // The filter can be chosen by a platform's name, as here, or by an index, as with the 0 in the
    // other tests.
    window.setChannelsData(store->getAllChannelInfo(), QStringLiteral("No such platform"));
    window.show();
    EXPECT_EQ(window.filter()->currentIndex(), 0) << "an unknown platform selects every channel";
    EXPECT_EQ(window.pages()->currentIndex(), 0);
    window.filter()->setCurrentIndex(window.filter()->count() - 1);
    EXPECT_EQ(window.pages()->currentIndex(), 1);
    EXPECT_EQ(window.guideLabel()->text(), QTStr("Channels.GuideRTM"));
    saveShot(&window, QStringLiteral("settings-guide"));
    int editors = 0;
    answerEditor(false, &editors);
    QTest::mouseClick(window.loginButton(), Qt::LeftButton);
    // Checked without waiting: the editor is modal, so the click comes back only after it has been
    // answered.
    EXPECT_EQ(editors, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(ranCommands(), QStringList{QStringLiteral("runCMD Custom RTMP")});

    // With every channel hidden OK warns and the window stays.
    ChannelsSettingsWidget second;
    second.setChannelsData(store->getAllChannelInfo(), 0);
    second.show();
    QTest::mouseClick(second.row(store->getAllChannelInfo().firstKey()), Qt::LeftButton);
    QString text;
    int seen = 0;
    answerAlert(QDialogButtonBox::Ok, &text, &seen);
    QTest::mouseClick(second.okButton(), Qt::LeftButton);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(text, QTStr("Channels.NoChannelSelected"));
    EXPECT_TRUE(second.isVisible());
    // QWidget::close() can be refused by the window, and here it must be, as every channel is
    // hidden. Cancel remains the way out, and since it writes nothing the channel is still
    // displayed in the store.
    second.close();
    EXPECT_TRUE(second.isVisible()) << "closing is refused while nothing is shown";
    QTest::mouseClick(second.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(second.isVisible());
    EXPECT_TRUE(store->getValueOfChannel(store->getAllChannelInfo().firstKey(), g_displayState, true));
}

TEST_F(ChannelWidgets, ACustomServerSavedInTheEditorGetsItsCapsuleInTheBar)
{
    VEXChannelsArea area;
    area.resize(1000, 60);
    area.show();
    ASSERT_TRUE(initialise(area));
    int editors = 0;
    answerEditor(true, &editors);
    // Comes back after the editor has been answered, so the store can be checked right away. The
    // capsule follows through the event loop and is waited for.
    runCMD(QStringLiteral("Custom RTMP"));
    EXPECT_EQ(editors, 1);
    ASSERT_EQ(store->count(), 1);
    const QString id = store->getAllChannelInfo().firstKey();
    EXPECT_EQ(store->getValueOfChannel(id, g_channelRtmpUrl, QString()), QStringLiteral("rtmp://127.0.0.1:1935/live"));
    EXPECT_EQ(store->getValueOfChannel(id, g_data_type, 0), int(RTMPType));
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.capsule(id) && area.capsule(id)->isVisible(); }, 5000));
    saveShot(&area, QStringLiteral("bar-custom-server-added"));

    // Editing it: the store fetches the channel again.
    QSignalSpy updates(store, &VEXChannelDataAPI::sigTryToUpdateChannel);
    // Counts on in the same variable, so the second editor brings it to 2. Another key than before
    // shows that the record really was rewritten.
    answerEditor(true, &editors, "other-key");
    showChannelInfo(id);
    EXPECT_EQ(editors, 2);
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(store->getValueOfChannel(id, g_streamKey, QString()), QStringLiteral("other-key"));
}

// The product's main window, held inside the main view as the product holds it.
class MainWindowInView : public RIRMainWindow
{
public:
    using RIRMainWindow::RIRMainWindow;
    // Only the window's place in the widget tree matters here, so the three overrides do nothing:
    // start-up reports success, tray messages are dropped and there is no scene.
    bool RIRInit() override { return true; }
    void SysTrayNotify(const QString &, QSystemTrayIcon::MessageIcon) override {}
    rir_source_t *GetCurrentScene() override { return nullptr; }
};

// The module's windows take the main window as their parent and open over it, centred on it.
TEST_F(ChannelWidgets, TheModulesWindowsOpenOverTheMainWindowCentredOnIt)
{
    // Kept in a QPointer, which turns null if the earlier view is destroyed meanwhile, so no
    // dangling pointer is put back at the end.
    const QPointer<QWidget> previous = vex_get_main_view();
    QWidget view;
    auto *layout = new QHBoxLayout(&view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *main = new MainWindowInView(&view);
    layout->addWidget(main);
    // The view's centre is near (910, 550), away from the screen's corner, so a window left at a
    // default place does not count as centred.
    view.setGeometry(260, 140, 1300, 820);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    vex_set_main_view(&view);
    // The view was registered, but the result must be the main window inside it, which is the
    // parent the module's windows take.
    EXPECT_EQ(getMainWindow(), main);

    struct Opener
    {
        const char *name;
        std::function<void()> open;
    };
    // Lives outside the openers, so the panel is still there while the alert's parent and place
    // are checked.
    std::unique_ptr<ChannelConfigPannel> panel;
    // The openers run in this order on one store, so each finds the channels that those before it
    // have left.
    const Opener openers[] = {
        {"custom-server-editor", [] { runCMD(QStringLiteral("Custom RTMP")); }},
        {"settings-list", [] { showChannelsSetting(0); }},
        {"selection-limit-alert",
         [this, &panel] {
             for (int i = 0; i < 6; ++i)
                 addChannel(QStringLiteral("Custom RTMP"), RTMPType, Enabled);
             panel = std::make_unique<ChannelConfigPannel>();
             panel->setChannelID(addChannel(QStringLiteral("YouTube"), ChannelType, Disabled));
             panel->show();
             QTest::mouseClick(panel->enableSwitch(), Qt::LeftButton);
         }},
        {"channel-limit-alert",
         [this] {
             // Fills the store up to 100 channels, counting the seven that the opener before
             // added; at that number the command raises an alert instead of the editor.
             while (store->count() < 100)
                 addChannel(QStringLiteral("Custom RTMP"), RTMPType, Disabled);
             runCMD(QStringLiteral("Custom RTMP"));
         }},
    };
    for (const Opener &opener : openers) {
        SCOPED_TRACE(opener.name);
        QWidget *parent = nullptr;
        QPoint centre;
        int seen = 0;
        // Waits for a plain QDialog, so that one handler serves the editor, the settings list and
        // both alerts. The values are read while the window is open, and reject() then ends it so
        // that the opener can return.
        vex::test::answerNextModal<QDialog>(
            [&](QDialog *window) {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
                QTest::qWait(100);
                parent = window->parentWidget();
                centre = window->frameGeometry().center();
                screenPicture(QStringLiteral("over-main-window-%1").arg(QLatin1String(opener.name)));
                window->reject();
            },
            &seen);
        opener.open();
        ASSERT_EQ(seen, 1);
        EXPECT_EQ(parent, main);
        // Centred to within a twentieth of the main window's size (the dialog settles its width
        // after it was placed).
        const QPoint offset = centre - view.frameGeometry().center();
        // For a view of 1300 by 820 the tolerance is 65 px across and 41 px down.
        EXPECT_LE(qAbs(offset.x()), view.width() / 20) << offset.x();
        EXPECT_LE(qAbs(offset.y()), view.height() / 20) << offset.y();
    }
    // The view is a local of this test, so it must not stay registered after the test has ended.
    vex_set_main_view(previous);
}

TEST_F(ChannelWidgets, TheChannelModuleBuildsTheBarIntoTheMainFramesContainer)
{
    // A missing container is refused with false instead of being used.
    EXPECT_FALSE(initChannelUI(nullptr));
    QFrame container;
    container.resize(1000, 60);
    ASSERT_TRUE(initChannelUI(&container));
    auto *bar = container.findChild<VEXChannelsArea *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(container.layout()->indexOf(bar), 0);
    EXPECT_EQ(container.layout()->contentsMargins(), QMargins());
    // The chat template's display section now lists the chat platforms by their shown names.
    QStringList names, texts, expectedTexts;
    for (const VEXChatPlatform &platform : vex::properties::ChatPlatforms()) {
        names << platform.name;
        texts << platform.text;
        expectedTexts << translatePlatformName(platform.name);
    }
    EXPECT_FALSE(names.isEmpty()) << "the built-in policy has chat platforms";
    // Compares names and order: the list must follow the channel module's chat platforms, and each
    // text must be the translated name.
    EXPECT_EQ(names, getChatChannelNameList(false));
    EXPECT_EQ(texts, expectedTexts);
    container.show();
    ASSERT_TRUE(initialise(*bar));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->frame("AddFrame")->isVisible(); }, 3000));
}

// A platform's handler that answers every update with the channel as it is, valid.
class AnsweringHandler : public IChannelHandler
{
public:
    explicit AnsweringHandler(QString platform) : platform(std::move(platform)) {}
    QString getPlatformName() const override { return platform; }

private:
    QString platform;
};

// The refresh of the bar's menu fetches every account channel from its platform's handler,
// those of a platform the platforms list does not name as well (the business platform is not in
// the built-in list): each keeps its record and its capsule.
TEST_F(ChannelWidgets, TheMenusRefreshFetchesEveryAccountChannelAndKeepsItsCapsule)
{
    // What the handlers were asked. The calls may come from another thread than the test's, so the
    // list is used under its lock.
    struct Asked
    {
        QMutex lock;
        QStringList platforms;
    };
    // Shared between the test and the call installed below, which keeps its own copy: whichever
    // goes last frees it.
    auto asked = std::make_shared<Asked>();
    const ChannelHandlerCalls previous = channelHandlerCalls();
    const auto restore = qScopeGuard([previous] { setChannelHandlerCalls(previous); });
    // Takes the place of the call that asks a platform for an update. It notes the platform and
    // answers with the same record marked as valid, so the refresh runs its whole course without a
    // network.
    setChannelHandlerCalls({[asked](IChannelHandler *handler, const QVariantMap &record,
                                    const std::function<void(const QList<QVariantMap> &)> &callback) {
                                {
                                    QMutexLocker locker(&asked->lock);
                                    asked->platforms << handler->getPlatformName();
                                }
                                QVariantMap answer = record;
                                answer.insert(g_channelStatus, int(Valid));
                                // Answers 50 ms later, as a real request would, and not from
                                // within the call. With the store as context the callback runs in
                                // the store's thread.
                                QTimer::singleShot(50, VEXChannelDataAPI::getInstance(),
                                                   [callback, answer] { callback({answer}); });
                                // Says that the request was taken on; the answer itself comes
                                // through the callback.
                                return true;
                            },
                            {},
                            {}});
    const struct
    {
        const char *platform;
        bool inBuiltInList;
    } cases[] = {{"Twitch", true}, {"ORBIN Cloud B2B", false}};
    QMap<QString, QString> ids;
    for (const auto &c : cases) {
        const QString platform = QString::fromLatin1(c.platform);
        // Checks the premise of the test: one platform is in the built-in list and the other is
        // not. If the list changed, the second case would no longer test anything special.
        ASSERT_EQ(gDefaultPlatform.contains(platform, Qt::CaseInsensitive), c.inBuiltInList) << c.platform;
        store->registerPlatformHandler(new AnsweringHandler(platform));
        ids.insert(platform, addChannel(platform, ChannelType, Enabled,
                                        {{g_isUpdated, true}, {g_nickName, platform + QStringLiteral(" account")}}));
    }
    VEXChannelsArea area;
    area.resize(1000, 60);
    area.show();
    ASSERT_TRUE(initialise(area));
    QSignalSpy ended(store, &VEXChannelDataAPI::channelRefreshEnd);

    // The menu's refresh asks first, since the business platform's live data is cleared.
    int questions = 0;
    // The refresh is the third entry of the bar's menu, after the settings and the adding of
    // channels.
    vex::test::onNextPopup([](QMenu *menu) { menu->actions().at(2)->trigger(); });
    answerAlert(QDialogButtonBox::Yes, nullptr, &questions);
    QTest::mouseClick(area.menuButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return questions == 1; }, 5000));
    // One end of refresh for each of the two platforms; the capsules are looked at only after both
    // and after the spinner has gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended.count() == 2; }, 10000)) << "every platform answered its update";
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->isEmptyToAcquire() && !area.loadingFrame()->isVisible(); }, 5000));
    {
        QMutexLocker locker(&asked->lock);
        QStringList platforms = asked->platforms;
        // The platforms may be asked in either order, so the names are sorted before they are
        // compared.
        platforms.sort();
        EXPECT_EQ(platforms, (QStringList{QStringLiteral("ORBIN Cloud B2B"), QStringLiteral("Twitch")}));
    }
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        EXPECT_TRUE(store->isChannelInfoExists(*it)) << qPrintable(it.key());
        EXPECT_TRUE(QTest::qWaitFor([&] { return area.capsule(*it) && area.capsule(*it)->isVisible(); }, 3000))
            << qPrintable(it.key());
    }
    EXPECT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("channels-refresh-keeps-every-platform")));
}

// A refresh with no stored channel holds nothing and ends no pass of its own (no initialisation, no
// network alert); it still asks for the custom channel sync, whose own hold ends the pass.
TEST_F(ChannelWidgets, ARefreshOfAnEmptyStoreHoldsNothingAndStillAsksForTheCustomChannelSync)
{
    store->clearAll();
    store->resetInitializeState(false);
    // An error is already waiting, so a pass that ended here would have something to report. That
    // makes the count of 0 alerts below mean that the pass did not end.
    store->addError({{g_errorString, QStringLiteral("an earlier failure")}});
    // The error and the cleared mark live in the store, so both are undone however the test ends.
    const auto restore = qScopeGuard([this] {
        store->clearAllErrors();
        store->resetInitializeState(true);
    });
    ASSERT_TRUE(store->isEmptyToAcquire());
    QSignalSpy sync(store, &VEXChannelDataAPI::sigUpdateAllRtmp);
    QSignalSpy alerts(store, &VEXChannelDataAPI::networkInvalidOcurred);
    refreshAllChannels();
    EXPECT_EQ(sync.count(), 1);
    EXPECT_EQ(alerts.count(), 0) << "the pass did not end here";
    EXPECT_FALSE(store->isInitialized());
    EXPECT_TRUE(store->isEmptyToAcquire());
}

// Whether a selected channel streams alone: an exclusive platform by its fixed or its shown name,
// blanks around it included, and only while it is selected.
TEST_F(ChannelWidgets, AnExclusiveChannelCountsOnlyWhileSelected)
{
    // The second and third row differ in the selection and in the blanks around the name: switched
    // off, an exclusive platform does not count; selected, it counts in spite of the blanks.
    // Twitch is selected but not exclusive.
    const struct
    {
        const char *name;
        const char *fixedName;
        int userStatus;
        bool exists;
    } cases[] = {
        {"Twitch", "Twitch", Enabled, false},
        {"Custom SRT", "Custom RTMP", Disabled, false},
        {" Custom SRT ", "Custom RTMP", Enabled, true},
        {"Business", "ORBIN Cloud B2B", Enabled, true},
    };
    for (const auto &c : cases) {
        store->clearAll();
        const QString id = addChannel(
            QString::fromLatin1(c.name), ChannelType, c.userStatus,
            {{g_channelName, QString::fromLatin1(c.name)}, {g_fixPlatformName, QString::fromLatin1(c.fixedName)}});
        EXPECT_EQ(isEnabledExclusiveChannelExist(), c.exists) << c.name;
        // The search returns the id of the channel found, or an empty string when there is none,
        // and must agree with the yes or no above.
        EXPECT_EQ(findExistEnabledExclusiveChannel(), c.exists ? id : QString()) << c.name;
    }
}

TEST_F(ChannelWidgets, NumbersAreShortenedForTheCounts)
{
    // Under 1000 the text is only trimmed; from 1000 it is divided by 1000 and given two decimals,
    // so 1234 becomes 1.23K, and from 1000000 by a million. The unit is chosen before rounding:
    // 999999 gives 999.999, which rounds to 1000.00 and keeps its K. Empty text counts as 0, while
    // negative numbers and text that is no number stay as they are.
    const std::pair<QString, QString> cases[] = {
        {"", "0"},
        {" 999 ", "999"},
        {"1000", "1.00K"},
        {"1234", "1.23K"},
        {"999999", "1000.00K"},
        {"1000000", "1.00M"},
        {"2500000", "2.50M"},
        {"-5000", "-5000"},
        {"12a", "12a"},
    };
    for (const auto &[input, expected] : cases) {
        // formatNumber() changes its argument in place and the table's entry is const, so it works
        // on a copy.
        QString text = input;
        formatNumber(text);
        EXPECT_EQ(text, expected) << input.toStdString();
    }
}

} // namespace

#include "channel_widgets_test.moc"
