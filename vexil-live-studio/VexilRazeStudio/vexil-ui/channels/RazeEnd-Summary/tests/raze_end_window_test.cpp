// The live-end summary in the product window: a live on four platforms, whose
// counts the product's service publishes over MQTT or the channels hold, ends
// with one row per channel showing the counts the store holds; the YouTube
// row's share link opens in the browser. A recording ends with the record
// page, whose folder button opens the recording folder.
#include "raze-end-window-fixture.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <VEXAlertView.h>
#include <QLabel>
#include <vex-studio-screenshot.h>
#include <vex-x-test-pointer.h>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <cstdlib>

using namespace razeendtest;

// The stop click comes only after the callback is registered. The callback copies what it needs
// out of the dialog into locals, and most checks compare those copies once the live is over, so no
// row widget is touched later.
TEST_F(RazeEndWindow, ALiveEndsWithARowPerChannelShowingThePublishedCountsAndTheShareLink)
{
    vex::test::MqttBroker broker;
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(broker.start(&error)) << error.toStdString();
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    // The broker's host and port are read here as text, so the broker has to be started first, and
    // the service has to know them before the live begins.
    mqttHosts = std::make_unique<vex::test::TestDeployment>(std::initializer_list<std::pair<const char *, QString>>{
        {"hosts.mqttBroker", broker.host()},
        {"hosts.mqttBrokerPort", QString::number(broker.port())},
        {"ids.mqttUser", QStringLiteral("vexmon")}});
    // The publish address is built from the local ingest server, so the live's stream goes there
    // and the test needs no outside service.
    vex::test::OwnLiveServiceForLives ownService(services);
    ownService.service.setPublishUrl(ingest.server_url() + QStringLiteral("/relay"));
    signInAndWait();

    QVariantMap tube = platformChannel(QStringLiteral("tube"), QStringLiteral("YouTube"), 1);
    tube.insert(g_shareUrlTemp, QStringLiteral("https://youtu.be/end-live"));
    addPlatformChannel(tube);
    QVariantMap facebook = platformChannel(QStringLiteral("fb"), QStringLiteral("Facebook"), 2);
    // Facebook gets a link as well, so its empty share value at the end shows the platform's rule
    // and not just a missing address.
    facebook.insert(g_shareUrlTemp, QStringLiteral("https://facebook.example/live/1"));
    addPlatformChannel(facebook);
    addPlatformChannel(platformChannel(QStringLiteral("twitch"), QStringLiteral("Twitch"), 3));
    addPlatformChannel(platformChannel(QStringLiteral("kasto"), QStringLiteral("KASTO"), 4));

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    QPushButton *stream = controlButton("streamButton");
    ASSERT_NE(stream, nullptr);
    // Collecting starts before the click, so the lines about the start can be quoted if the wait
    // below times out.
    vex::test::LogLines logs;
    QTest::mouseClick(stream, Qt::LeftButton);
    // Both sides have to agree that the live runs: the platform status and the store's broadcast
    // state. The wait keeps the event loop turning and gives up after 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return VEXPlatformApi::instance()->getRazeStatus() == AllRazeStarted &&
                   VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
        },
        30000))
        << "broadcast state " << store->currentBroadcastState() << "; alerts: " << alerts.join('|').toStdString()
        << "\n"
        << logs.matching(QStringLiteral("prepare status")).join('\n').toStdString();
    // The order is taken while the live runs and is the reference for the order of the summary's
    // rows.
    const QStringList order = VEXPlatformApi::instance()->getRazeChannelUuids();
    ASSERT_EQ(order.size(), 4);

    // The product's service publishes the platforms' counts for the broadcast.
    const QString topic =
        QStringLiteral("vexil/raze/%1/pub/stat").arg(VEXPlatformVexil::instance()->horizontalVideoSeq);
    // The topic turning up in the broker's log is the cue to publish. MQTT hands a message that
    // isn't retained only to clients subscribed at that moment, so publishing sooner could lose
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.log().contains(topic); }, 15000)) << broker.log().toStdString();
    // The numbers exercise grouping and adding up: 1234567 needs two separators and 1000 is the
    // smallest that needs one. Facebook's 1200 likes and 34 loves have to show as 1,234, while its
    // 3 views must not appear in the row.
    ASSERT_TRUE(broker.publish(topic,
                               R"({"youtube": {"viewCount": 1234567, "likeCount": 1000},
                                   "facebook": {"viewCount": 3, "likeCount": 1200, "loveCount": 34, "commentCount": 5678},
                                   "twitch": {"viewCount": 2500}})",
                               &error))
        << error.toStdString();
    // The count arrives asynchronously. Seeing 2500 in the store proves that the message was taken
    // in before the live is stopped; the default of 0 can't be mistaken for it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->getValueOfChannel(QStringLiteral("twitch"), g_viewers, 0) == 2500; }, 10000));
    // KASTO's counts reach its record from its own platform, not over MQTT.
    store->setValueOfChannel(QStringLiteral("kasto"), g_viewers, QStringLiteral("42"));
    store->setValueOfChannel(QStringLiteral("kasto"), g_likes, QStringLiteral("4200"));
    // A negative count is passed through as it is: the row has to show -7, next to 42 without a
    // separator and 4200 as 4,200.
    store->setValueOfChannel(QStringLiteral("kasto"), g_comments, QStringLiteral("-7"));

    QList<RowView> rows;
    QStringList rowOrder;
    // These starting values differ from the expected results, so a callback that never ran can't
    // pass the checks: the height can't be -1, and the save line is expected to be hidden.
    int scrollHeight = -1;
    QSize size;
    bool saveShown = true;
    QList<QUrl> opened;
    answerEndViews([&](VEXRazeEndDialog *dialog) {
        EXPECT_EQ(dialog->pageType(), EndPageRaze);
        EXPECT_EQ(dialog->content()->findChild<QLabel *>(QStringLiteral("titleLabel"))->text(),
                  QTStr("broadcast.end.raze"));
        // The ids are kept in a list of their own because the map built later loses the order in
        // which the rows stand.
        for (VEXRazeEndItem *row : rowsOf(dialog)) {
            rows << viewOf(row);
            rowOrder << row->channelUuid();
        }
        auto *scroll = dialog->findChild<QScrollArea *>(QStringLiteral("channelScroll"));
        scrollHeight = scroll->height();
        // Goes with the height check further down: the area is three rows high, so the fourth row
        // is reached by scrolling.
        EXPECT_EQ(scroll->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << "four rows scroll";
        size = dialog->initialSize();
        saveShown = dialog->findChild<QWidget *>(QStringLiteral("saveWidget"))->isVisible();
        vex::test::saveScreenshot(dialog, QStringLiteral("raze-end-live"));
        // The YouTube row's link goes to the browser.
        UrlSink urls;
        // Just the row with the id "tube" is clicked. QTest::mouseClick delivers the press and
        // release before it returns, so the address has been recorded by the next statement.
        for (VEXRazeEndItem *row : rowsOf(dialog))
            if (row->channelUuid() == QLatin1String("tube"))
                QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("pushButton_share")), Qt::LeftButton);
        // The sink lives only as long as this callback, so its list is copied out.
        opened = urls.opened;
    });
    QTest::mouseClick(stream, Qt::LeftButton);
    // The store going back to 0 and the output going idle are separate events, and the live counts
    // as ended only when both have happened.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->currentBroadcastState() == 0 && !basic->OutputHandler().StreamingActive(); }, 30000));
    // Exactly one summary may appear: a second one would make endViews 2 and the wait would fail.
    ASSERT_TRUE(QTest::qWaitFor([&] { return endViews == 1 && !rows.isEmpty(); }, 10000));

    // QMap sorts by key, here fb, kasto, tube, twitch, so it serves only to look rows up. The
    // order is checked on rowOrder.
    QMap<QString, RowView> byChannel;
    for (const RowView &row : rows)
        byChannel.insert(row.uuid, row);
    ASSERT_EQ(rowOrder, order) << "one row per channel, in the broadcast's order";
    const RowView youtube = byChannel.value(QStringLiteral("tube"));
    EXPECT_EQ(youtube.platform, translatePlatformName(QStringLiteral("YouTube")));
    EXPECT_EQ(youtube.counts, (QStringList{"1,234,567", "1,000"})) << "views and likes";
    EXPECT_EQ(youtube.share, QStringLiteral("https://youtu.be/end-live"));
    const RowView fb = byChannel.value(QStringLiteral("fb"));
    EXPECT_EQ(fb.counts, (QStringList{"1,234", "5,678"})) << "likes (every reaction) and comments";
    EXPECT_TRUE(fb.share.isEmpty()) << "only YouTube shares without the record's consent";
    EXPECT_TRUE(byChannel.value(QStringLiteral("twitch")).counts.isEmpty()) << "its handler names no counts";
    EXPECT_EQ(byChannel.value(QStringLiteral("kasto")).counts, (QStringList{"42", "4,200", "-7"}));
    EXPECT_EQ(scrollHeight, 3 * raze_end::kRowHeight) << "three rows show, the fourth scrolls";
    // The height stops growing at three rows: 3 * 75 + 240 = 465 goes into the platform's
    // conversion although four channels were live.
    EXPECT_EQ(size, QSize(720, vex_get_platform_window_height_by_windows_height(3 * 75 + 240)));
    EXPECT_FALSE(saveShown) << "no recording ran with the live";
    // Comparing the whole list also proves that nothing else was opened during the click.
    EXPECT_EQ(opened, QList<QUrl>({QUrl(QStringLiteral("https://youtu.be/end-live"))}));
}

// Starts and stops a recording with the real button. As in the live test, the callback gathers the
// page's state while the dialog is up, and the checks follow after it has closed.
TEST_F(RazeEndWindow, ARecordingEndsWithTheRecordPageWhoseButtonOpensTheRecordingFolder)
{
    QString title;
    QString pathText;
    QString pathTip;
    // Both flags start out as the opposite of what is expected, so they have to be set by the
    // callback for the test to pass.
    bool listShown = true;
    bool saveShown = false;
    QSize size;
    QList<QUrl> opened;
    int folderPixels = 0;
    int pathBelowLabel = -1;
    answerEndViews([&](VEXRazeEndDialog *dialog) {
        EXPECT_EQ(dialog->pageType(), EndPageRecord);
        {
            // The folder path stands on the line of "Saved in": both centre their text in their height.
            auto *label = dialog->findChild<QLabel *>(QStringLiteral("saveInLabel"));
            auto *path = dialog->findChild<QPushButton *>(QStringLiteral("savePushButton"));
            // Mapping both centres to global coordinates makes them comparable whatever the
            // widgets' parents are. A positive result means that the path stands lower than the
            // label; one pixel either way is accepted.
            pathBelowLabel =
                path->mapToGlobal(path->rect().center()).y() - label->mapToGlobal(label->rect().center()).y();
        }
        // The folder mark at the button's right end, as the screen shows it: a whole folder in the
        // button's grey (a thin outline left only a few broken pixels of it).
        QTest::qWait(200);
        auto *folderButton = dialog->findChild<QPushButton *>(QStringLiteral("savePushButton"));
        // The strip searched is the last 20 pixels of the button's width over its full height,
        // which leaves the path text to its left out of the count.
        const QRect mark(folderButton->mapToGlobal(QPoint(folderButton->width() - 20, 0)),
                         QSize(20, folderButton->height()));
        // Window 0 stands for the whole screen, so the picture holds what is really displayed.
        // Global positions are used directly as pixel positions in it, which requires a primary
        // screen that starts at 0,0 with a scale factor of 1.
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        // QRect::right() and bottom() are the last pixels inside the rectangle, hence <= in both
        // loops. With < the last column and row would be skipped.
        for (int y = mark.top(); y <= mark.bottom(); ++y)
            for (int x = mark.left(); x <= mark.right(); ++x) {
                const QColor c = screen.pixelColor(x, y);
                // A pixel counts when each colour part is less than 12 away from 0xba (186), so
                // from 175 to 197. That leaves room for softened edges; at least 90 such pixels
                // are required below.
                if (std::abs(c.red() - 0xba) < 12 && std::abs(c.green() - 0xba) < 12 && std::abs(c.blue() - 0xba) < 12)
                    ++folderPixels;
            }
        // QImage::save doesn't create missing folders, so the folder is made first.
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        screen.save(QStringLiteral(VEX_SCREENSHOT_DIR "/raze-end-record-screen.png"));
        title = dialog->content()->findChild<QLabel *>(QStringLiteral("titleLabel"))->text();
        auto *save = dialog->findChild<QPushButton *>(QStringLiteral("savePushButton"));
        pathText = save->text();
        pathTip = save->toolTip();
        listShown = dialog->findChild<QWidget *>(QStringLiteral("channelScroll"))->isVisible();
        saveShown = dialog->findChild<QWidget *>(QStringLiteral("saveWidget"))->isVisible();
        size = dialog->initialSize();
        vex::test::saveScreenshot(dialog, QStringLiteral("raze-end-record"));
        UrlSink urls;
        QTest::mouseClick(save, Qt::LeftButton);
        opened = urls.opened;
    });
    QPushButton *record = controlButton("recordButton");
    ASSERT_NE(record, nullptr);
    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->OutputHandler().RecordingActive(); }, 30000));
    QTest::qWait(1000);
    QTest::mouseClick(record, Qt::LeftButton);
    // The title is filled in by the callback, so a title that isn't empty shows that the page was
    // really inspected and not just counted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return endViews == 1 && !title.isEmpty(); }, 30000));
    EXPECT_FALSE(basic->OutputHandler().RecordingActive());

    EXPECT_EQ(title, QTStr("broadcast.end.record"));
    EXPECT_FALSE(listShown);
    EXPECT_TRUE(saveShown) << "the record page always names the folder";
    EXPECT_EQ(pathTip, recordings);
    EXPECT_TRUE(pathText.endsWith(QLatin1String(raze_end::kSavePathGap)));
    // The recordings folder's length isn't fixed, so two forms are valid: the whole path with the
    // gap, or a path shortened with an ellipsis (U+2026). The tooltip has to hold the full path in
    // both cases.
    EXPECT_TRUE(pathText == recordings + QLatin1String(raze_end::kSavePathGap) || pathText.contains(QChar(0x2026)));
    // No channel rows are listed on this page, so only the base of 240 goes into the height.
    EXPECT_EQ(size, QSize(720, vex_get_platform_window_height_by_windows_height(240)));
    EXPECT_EQ(opened, QList<QUrl>({QUrl::fromLocalFile(recordings)}));
    EXPECT_GE(folderPixels, 90);
    EXPECT_LE(std::abs(pathBelowLabel), 1)
        << "the path stands " << pathBelowLabel << " px off the line of \"Saved in\"";
}

// Each case writes the settings first, then builds a new dialog and checks its folder text, its
// visible parts and its height. No live or recording is needed.
TEST_F(RazeEndWindow, ThePagesNameTheRecordFolderOfTheOutputModeAndSizeThemselves)
{
    // At 133 characters this path has to be too wide for the button, which forces the shortened
    // form.
    const QString longPath = QStringLiteral("/media/") + QString(120, QLatin1Char('d')) + QStringLiteral("/takes");
    struct Case
    {
        const char *name;
        VEXEndPageType page;
        bool recordWhenStreaming;
        const char *mode;
        QString path;
        bool saveShown;
        int base;
    };
    // The bases show what the save line costs on the rehearsal page: 261 with it and 235 without,
    // a difference of 26. On the record page it shows even with RecordWhenStreaming off.
    const Case cases[] = {
        {"record, simple output", EndPageRecord, false, "Simple", QStringLiteral("/takes/simple"), true, 240},
        {"record, advanced written in small letters", EndPageRecord, false, "advanced", QStringLiteral("/takes/adv"),
         true, 240},
        {"rehearsal, recording with the live", EndPageRehearsal, true, "Simple", longPath, true, 261},
        {"rehearsal alone", EndPageRehearsal, false, "Simple", QStringLiteral("/takes/simple"), false, 235},
    };
    const QString gap = QLatin1String(raze_end::kSavePathGap);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        config_set_bool(global, "BasicWindow", "RecordWhenStreaming", c.recordWhenStreaming);
        config_set_string(basic->Config, "Output", "Mode", c.mode);
        // The mode is matched without regard to case, so "advanced" has to select the advanced
        // folder just as "Advanced" would.
        const bool advanced = QByteArray(c.mode).compare("Advanced", Qt::CaseInsensitive) == 0;
        // The mode not in use gets a decoy. In the second case SimpleOutput holds
        // /takes/not-this-one and AdvOut holds /takes/adv, so a dialog reading the wrong setting
        // fails the tooltip check.
        config_set_string(basic->Config, "SimpleOutput", "FilePath",
                          advanced ? "/takes/not-this-one" : c.path.toUtf8().constData());
        config_set_string(basic->Config, "AdvOut", "RecFilePath",
                          advanced ? c.path.toUtf8().constData() : "/takes/not-this-one");
        VEXRazeEndDialog dialog(c.page, basic);
        dialog.show();
        // A child's isVisible() is true only when its window is shown too, so the visibility
        // checks below have to wait until the dialog is up.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto *save = dialog.findChild<QPushButton *>(QStringLiteral("savePushButton"));
        EXPECT_EQ(dialog.findChild<QWidget *>(QStringLiteral("saveWidget"))->isVisible(), c.saveShown);
        EXPECT_EQ(dialog.findChild<QWidget *>(QStringLiteral("Rehearsalwidget"))->isVisible(),
                  c.page == EndPageRehearsal);
        // This holds for the last case as well, where the save line is hidden: the path is filled
        // in regardless of visibility.
        EXPECT_EQ(save->toolTip(), c.path);
        EXPECT_TRUE(save->text().endsWith(gap));
        // The gap is added after the path has been shortened, so the limit is the path's width
        // plus the gap's own width.
        EXPECT_LE(save->fontMetrics().horizontalAdvance(save->text()),
                  raze_end::kSavePathWidth + save->fontMetrics().horizontalAdvance(gap));
        if (c.path == longPath)
            EXPECT_TRUE(save->text().contains(QChar(0x2026))) << "a long path is elided on the right";
        else
            EXPECT_EQ(save->text(), c.path + gap);
        EXPECT_EQ(dialog.initialSize(), QSize(720, vex_get_platform_window_height_by_windows_height(c.base)));
        if (c.page == EndPageRehearsal && c.saveShown)
            vex::test::saveScreenshot(&dialog, QStringLiteral("raze-end-rehearsal"));
    }
    config_set_bool(global, "BasicWindow", "RecordWhenStreaming", false);
}

// The summary closes at the first Escape, a real key to the window that has the X focus, as its OK does.
TEST_F(RazeEndWindow, TheSummaryClosesAtTheFirstEscape)
{
    vex::test::XTestPointer keyboard;
    ASSERT_TRUE(keyboard.ready());
    bool closedByEscape = false;
    // The hook only starts a timer and returns, so the key is sent once the dialog is up. With the
    // dialog as its context, the timer can't fire after the dialog has been destroyed.
    VEXRazeEndDialog::setRunHook([&](VEXRazeEndDialog *dialog) {
        ++endViews;
        QTimer::singleShot(300, dialog, [&, dialog] {
            keyboard.key(0xff1b);
            closedByEscape = QTest::qWaitFor([&] { return !dialog->isVisible(); }, 3000);
            // If Escape does nothing, OK closes the dialog, so the test ends with a failed check
            // and doesn't hang in the dialog.
            if (!closedByEscape)
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        });
    });
    VEXPlatformApi::instance()->showEndViewByType(EndPageRecord);
    EXPECT_EQ(endViews, 1);
    EXPECT_TRUE(closedByEscape) << "Escape left the summary open";
}

// Two things are covered in one run: a click that can't open the folder leaves the summary up, and
// the main window's closing signal then ends it.
TEST_F(RazeEndWindow, AFolderTheDesktopRefusesIsLoggedAndTheMainWindowsCloseEndsTheDialog)
{
    vex::test::LogLines logs;
    config_set_string(basic->Config, "Output", "Mode", "Simple");
    config_set_string(basic->Config, "SimpleOutput", "FilePath", "");
    bool stillOpen = false;
    // Dismisses a message box as soon as its event loop runs. Without this the box would hold up
    // the click below and the test would wait for an answer.
    VEXAlertView::setRunHook([](VEXAlertView *box) { QTimer::singleShot(0, box, [box] { box->reject(); }); });
    const auto noAlertHook = qScopeGuard([] { VEXAlertView::setRunHook({}); });
    VEXRazeEndDialog::setRunHook([&](VEXRazeEndDialog *dialog) {
        ++endViews;
        QTimer::singleShot(200, dialog, [&, dialog] {
            // An empty folder is no address the desktop opens.
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("savePushButton")), Qt::LeftButton);
            // Read after the click has been handled, so it shows that the failure itself didn't
            // close the summary.
            stillOpen = dialog->isVisible();
            // Nothing else in this test closes the dialog, so it is this signal that lets
            // showEndViewByType return.
            emit basic->mainClosing();
        });
    });
    VEXPlatformApi::instance()->showEndViewByType(EndPageRecord);
    EXPECT_EQ(endViews, 1);
    EXPECT_TRUE(stillOpen);
    EXPECT_GE(logs.count(QStringLiteral("openFileSavePath failed")), 1);
}

// With no file manager on the machine (an empty search path here) the folder button says so over the
// summary and names the folder (the click showed nothing).
TEST_F(RazeEndWindow, WithNoFileManagerTheFolderButtonNamesTheFolder)
{
    QTemporaryDir emptyPath;
    QTemporaryDir takes;
    ASSERT_TRUE(emptyPath.isValid() && takes.isValid());
    // The old search path is read before it is replaced, and the guard puts it back even when an
    // ASSERT leaves the test early.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", emptyPath.path().toUtf8());
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    config_set_string(basic->Config, "Output", "Mode", "Simple");
    config_set_string(basic->Config, "SimpleOutput", "FilePath", takes.path().toUtf8().constData());
    QStringList said;
    QWidget *over = nullptr;
    // Text and parent are read at once, while the box exists; after the reject only these copies
    // may be used.
    VEXAlertView::setRunHook([&](VEXAlertView *box) {
        said << box->messageLabel()->text();
        over = box->parentWidget();
        QTimer::singleShot(300, box, [box] {
            vex::test::saveScreenScreenshot(QStringLiteral("raze-end-folder-not-shown"), 0);
            box->reject();
        });
    });
    // The hook is static and refers to locals of this test, so it has to be cleared before they go
    // out of scope.
    const auto noAlertHook = qScopeGuard([] { VEXAlertView::setRunHook({}); });
    VEXRazeEndDialog *shown = nullptr;
    bool openAfter = false;
    VEXRazeEndDialog::setRunHook([&](VEXRazeEndDialog *dialog) {
        ++endViews;
        shown = dialog;
        QTimer::singleShot(200, dialog, [&, dialog] {
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("savePushButton")), Qt::LeftButton);
            // The click returns only once the notice has been dismissed, so this tells whether the
            // summary outlived it. OK then closes the summary so that the test can go on.
            openAfter = dialog->isVisible();
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        });
    });
    VEXPlatformApi::instance()->showEndViewByType(EndPageRecord);
    EXPECT_EQ(endViews, 1);
    // An assertion and not an expectation, because first() below needs an entry in the list.
    ASSERT_EQ(said.size(), 1) << "the click tells why no folder opens";
    EXPECT_TRUE(said.first().startsWith(QTStr("Basic.MainMenu.File.FolderNotShown")));
    EXPECT_TRUE(said.first().endsWith(QDir::toNativeSeparators(takes.path())));
    // Only the two addresses are compared. The dialog has ended by now, so neither pointer may be
    // followed.
    EXPECT_EQ(over, shown) << "the notice stands over the summary";
    EXPECT_TRUE(openAfter) << "the summary stays open";
}
