// The product window's reactions around its outputs and lists: the channel
// store's states told to product listeners by name while a real broadcast and
// recording run, the program and vertical displays in their masks, the
// source list's reorder followed, the chat channels in channel order, and the
// toast for monitored audio at a recording's start; the chat toasts of a
// broadcast's start, the replay buffer stopped with the last output and a
// rehearsal turned live; a playing clip that the properties window turns to looping.
#include "product-window-fixture.h"
#include "product-channels.h"

#include <RIRApp.h>
#include <RIRBasicPreview.h>
#include <RIRQTDisplay.h>
#include <RIRStudioAPI.h>
#include <SourceTree.h>
#include <VEXCheckBox.h>
#include <VEXDialogButtonBox.h>
#include <RIRBasicStudioMode.h>
#include <VEXSceneDataMgr.h>
#include <VEXSceneItemView.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformApi.h>
#include <VEXPreviewMaskWidget.h>
#include <VEXToastMsgPopup.h>
#include <vex-media-servers.h>
#include <platform.h>
#include <rir-app-text.h>
#include <vex_channel_const.h>

#include <rir/rir-core.h>
#include <rir/text-lookup.h>

#include <QApplication>
#include <QDockWidget>
#include <QDragMoveEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMimeData>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>

using vex::test::ProductWindowFixture;
using vex::test::RtmpIngest;

namespace {

class ProductReactions : public ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        ASSERT_TRUE(vex::test::openBundleModule("rir-ffmpeg-media"));
    }

    void TearDown() override
    {
        vex::test::removeAllChannels();
        ProductWindowFixture::TearDown();
    }

    // The broadcast's one channel streams to the server.
    void useServer(const QString &server)
    {
        vex::test::removeAllChannels();
        ASSERT_TRUE(vex::test::addCustomRtmpChannel(QStringLiteral("states"), server, QStringLiteral("states")));
    }
};

// The state names of product events 16 (broadcast) and 17 (record).
struct StateNames
{
    QStringList stream;
    QStringList record;
    static void listen(vex_frontend_event event, const QList<QVariant> &args, void *data)
    {
        auto *names = static_cast<StateNames *>(data);
        const QString name = args.value(0).toString();
        if (int(event) == 16)
            names->stream.append(name);
        else if (int(event) == 17)
            names->record.append(name);
    }
};

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The platforms have ended the broadcast (with their own requests, in their own time),
// and the store's answer to their end has reached the product listeners.
void waitForThePlatformsEnd()
{
    ASSERT_TRUE(QTest::qWaitFor([] { return VEXPlatformApi::instance()->getRazeStatus() == Normal; }, 30000))
        << VEXPlatformApi::instance()->getRazeStatus();
    // The store runs the states it was sent in order, on its own thread.
    QMetaObject::invokeMethod(
        VEXChannelDataAPI::getInstance(), [] {}, Qt::BlockingQueuedConnection);
    settle();
}

QLayout *layoutHolding(QLayout *row, QWidget *widget)
{
    for (int i = 0; row && i < row->count(); ++i) {
        QLayout *layout = row->itemAt(i)->layout();
        if (layout && layout->indexOf(widget) >= 0)
            return layout;
    }
    return nullptr;
}

} // namespace

TEST_F(ProductReactions, TheStoresBroadcastAndRecordStatesReachProductListenersByName)
{
    RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    VEXOutputHandler &outputs = basic->OutputHandler();

    struct Case
    {
        const char *name;
        bool reachable;
        QStringList stream;
    };
    const Case cases[] = {
        // Every step of the store's machine, from the start to the end.
        {"to the ingest",
         true,
         {"broadcastGo", "canBroadcastState", "streamStarted", "stopBroadcastGo", "canBroadcastStop", "streamStopping",
          "streamStopped", "streamEnd", "readyState"}},
        // A refused connection never started: ready again, told as a failed
        // start or, when the output reported first, as stopped.
        {"refused", false, {"broadcastGo", "canBroadcastState", "readyState"}},
    };
    // One listener for the whole test: a listener removed and added again
    // before the next event stays removed.
    StateNames names;
    vex_frontend_add_event_callback(&StateNames::listen, &names);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useServer(c.reachable ? ingest.server_url() : QStringLiteral("rtmp://127.0.0.1:1/live"));
        names = {};
        // The refused stream's alert is read and closed as a user would.
        VEXAlertView::setRunHook([](VEXAlertView *) {
            vex::test::answerNextModal<VEXAlertView>(
                [](VEXAlertView *box) { box->buttonBox()->button(QDialogButtonBox::Ok)->click(); });
        });
        emit store->toStartBroadcast();
        if (c.reachable) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return names.stream.contains(QStringLiteral("streamStarted")); }, 30000));
            EXPECT_TRUE(outputs.StreamingActive());
            EXPECT_EQ(store->currentBroadcastState(), 4);
            EXPECT_TRUE(store->isLiving());
            emit store->toStopBroadcast(2);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return names.stream.endsWith(QStringLiteral("readyState")); }, 30000))
            << names.stream.join(QLatin1Char(' ')).toStdString() << " state " << store->currentBroadcastState();
        ASSERT_NO_FATAL_FAILURE(waitForThePlatformsEnd());
        VEXAlertView::setRunHook({});
        QStringList stopped = c.stream;
        stopped.insert(2, QStringLiteral("streamStopped"));
        // The platforms end a refused broadcast after the store is ready again: its end is told last.
        const QStringList endedLate = stopped + QStringList{QStringLiteral("streamEnd"), QStringLiteral("readyState")};
        EXPECT_TRUE(names.stream == c.stream ||
                    (!c.reachable && (names.stream == stopped || names.stream == endedLate)))
            << names.stream.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(names.record.isEmpty());
        EXPECT_EQ(store->currentBroadcastState(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.StreamingActive() && !store->isLiving(); }, 30000));
    }

    // A recording through the store: each of its states, then ready again.
    names = {};
    emit store->toStartRecord();
    ASSERT_TRUE(QTest::qWaitFor([&] { return names.record.contains(QStringLiteral("recordStarted")); }, 30000));
    EXPECT_TRUE(outputs.RecordingActive());
    EXPECT_TRUE(store->isRecording());
    screenshot("reactions-recording");
    emit store->toStopRecord();
    ASSERT_TRUE(QTest::qWaitFor([&] { return names.record.contains(QStringLiteral("recordReady")); }, 30000))
        << names.record.join(QLatin1Char(' ')).toStdString();
    settle();
    vex_frontend_remove_event_callback(&StateNames::listen, &names);
    EXPECT_EQ(names.record, (QStringList{"canRecord", "recordStarting", "recordStarted", "recordStopGo",
                                         "recordStopping", "recordStopped", "recordReady"}));
    EXPECT_TRUE(names.stream.isEmpty()) << names.stream.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(store->isRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
}

TEST_F(ProductReactions, StudioModeAndDualOutputShowTheirDisplaysInMasks)
{
    Ui_RIRBasic *form = basic->Ui();
    EXPECT_EQ(basic->programMask(), nullptr);
    ASSERT_TRUE(basic->SetPreviewProgramMode(true));
    QPointer<VEXPreviewMaskWidget> first = basic->programMask();
    ASSERT_NE(first, nullptr);
    RIRQTDisplay *program = basic->ProgramDisplay();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->parentWidget(), first.data()) << "the mask hosts the program";
    EXPECT_NE(layoutHolding(form->perviewLayoutHrz, first), nullptr) << "in the program's place in the preview row";
    EXPECT_EQ(layoutHolding(form->perviewLayoutHrz, program), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->isVisible() && program->isVisible(); }, 5000));
    // The canvas rectangle the window lays the program into reaches the mask
    // (once the program has been drawn at its scale).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            basic->ResizeProgram(UINT32_MAX, UINT32_MAX);
            return !first->previewRect().isEmpty();
        },
        5000));
    EXPECT_NEAR(first->previewRect().width() / first->previewRect().height(), 320.0 / 240.0, 0.02);
    EXPECT_LE(first->previewRect().right(), first->width() + 1);
    EXPECT_LE(first->previewRect().bottom(), first->height() + 1);
    EXPECT_EQ(basic->createProgramMaskWidget(), first.data()) << "made once while it lives";
    screenshot("reactions-program-mask");

    ASSERT_TRUE(basic->SetPreviewProgramMode(false));
    EXPECT_TRUE(first.isNull()) << "the mask goes with the program display";
    EXPECT_EQ(basic->programMask(), nullptr);
    ASSERT_TRUE(basic->SetPreviewProgramMode(true));
    ASSERT_NE(basic->programMask(), nullptr);
    EXPECT_EQ(basic->ProgramDisplay()->parentWidget(), basic->programMask()) << "a new mask for the new display";
    ASSERT_TRUE(basic->SetPreviewProgramMode(false));

    ASSERT_TRUE(basic->setDualOutputEnabled(true, true));
    VEXPreviewMaskWidget *vertical = basic->verticalPreviewMask();
    ASSERT_NE(vertical, nullptr);
    RIRBasicPreview *verticalDisplay = basic->VerticalDisplay();
    ASSERT_NE(verticalDisplay, nullptr);
    EXPECT_EQ(verticalDisplay->parentWidget(), vertical);
    ASSERT_TRUE(QTest::qWaitFor([&] { return vertical->isVisible() && verticalDisplay->isVisible(); }, 5000));
    screenshot("reactions-vertical-mask");

    // A resize of the central area hides both displays, its end shows them.
    basic->handleResizeTrackerBeginEvent();
    EXPECT_FALSE(form->preview->isVisible());
    EXPECT_FALSE(verticalDisplay->isVisible());
    basic->handleResizeTrackerEndEvent();
    EXPECT_TRUE(form->preview->isVisible());
    EXPECT_TRUE(verticalDisplay->isVisible());

    ASSERT_TRUE(basic->setDualOutputEnabled(false, true));
    EXPECT_FALSE(vertical->isVisible()) << "hidden with the vertical display";
    basic->createVerticalPreviewMaskWidget();
    EXPECT_EQ(basic->verticalPreviewMask(), vertical) << "not made again";
    EXPECT_FALSE(vertical->isVisible()) << "nor shown";
}

// In studio mode the program scene's badge follows the channel store: a live rehearsal
// shows as a rehearsal (or a recording while one runs), only a real broadcast as live.
TEST_F(ProductReactions, TheProgramScenesBadgeShowsARehearsalAsOne)
{
    // The program shows the scene itself, not a private duplicate.
    basic->StudioMode().SetSceneDuplication(false);
    ASSERT_TRUE(basic->SetPreviewProgramMode(true));
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // The program's view: the one with a badge other than the edit mark.
    const auto programView = [&]() -> VEXSceneItemView * {
        for (const VEXSceneEntry &entry : VEXSceneDataMgr::Instance()->GetDisplayVector()) {
            VEXSceneItemView *view = entry.second;
            if (view && view->GetBadge() != BadgeType::None && view->GetBadge() != BadgeType::Edit)
                return view;
        }
        return nullptr;
    };
    ASSERT_FALSE(VEXSceneDataMgr::Instance()->GetDisplayVector().isEmpty());
    const struct
    {
        bool rehearsal;
        int recordState;
        BadgeType badge;
        const char *what;
    } cases[] = {
        {true, 0, BadgeType::Rehearsal, "rehearsal"},
        {true, 2, BadgeType::Record, "rehearsal while recording"},
        {false, 0, BadgeType::Raze, "live"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        store->setRehearsal(c.rehearsal);
        store->setBroadcastState(4);
        store->setRecordState(c.recordState);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return store->isLiving() && store->isRecording() == (c.recordState == 2); }, 5000));
        basic->updateRazeStartUI();
        basic->updateRecordStartUI();
        ASSERT_TRUE(QTest::qWaitFor([&] { return programView() && programView()->GetBadge() == c.badge; }, 5000))
            << (programView() ? int(programView()->GetBadge()) : -1);
        if (c.badge == BadgeType::Rehearsal)
            screenshot("reactions-rehearsal-badge");
    }
    store->setRehearsal(false);
    store->setRecordState(0);
    store->setBroadcastState(0);
    basic->updateRazeEndUI();
    basic->updateRecordEndUI();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->isLiving() && !store->isRecording(); }, 5000));
    ASSERT_TRUE(basic->SetPreviewProgramMode(false));
}

TEST_F(ProductReactions, AReorderedSourceListIsFollowedAndTold)
{
    // The list tells of a reorder after a drop of its own rows (a drag that
    // only the list itself can start, so the test sends what the drop sends).
    SourceTree *tree = basic->Ui()->sources;
    QSignalSpy told(basic, &VEXBasic::itemsReorderd);
    emit tree->itemsReorder();
    EXPECT_EQ(told.count(), 0) << "the window follows from its event loop, after the list's own handling";
    settle();
    EXPECT_EQ(told.count(), 1) << "followed and told once";
}

TEST_F(ProductReactions, ChatChannelsOfTheBroadcastComeInChannelOrder)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    struct Channel
    {
        const char *id;
        int dataType;
        const char *platform;
        int order;
    };
    struct Case
    {
        const char *name;
        std::vector<Channel> channels;
        QStringList expected;
    };
    const QString shopping = QTStr("orbinshopping.liveinfo.title");
    const std::vector<Case> cases = {
        {"ascending order",
         {{"a", 1, "YouTube", 3}, {"b", 1, "Twitch", 1}, {"c", 1, "Facebook", 2}},
         {"Twitch", "Facebook", "YouTube"}},
        {"equal orders keep the collected order",
         {{"a", 1, "Twitch", 1}, {"b", 1, "YouTube", 1}},
         {"Twitch", "YouTube"}},
        {"channels without a chat page left out",
         {{"a", 3, "Custom RTMP", 0}, {"b", 1, "Unknown Platform", 1}, {"c", 1, "TAVIK", 2}},
         {"TAVIK"}},
        {"the shopping live by its title", {{"a", 1, "Orbin Vudizara RAZE", 0}}, {shopping}},
        {"none", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store->clearAll();
        for (const Channel &channel : c.channels) {
            store->setChannelData(QString::fromLatin1(channel.id),
                                  {{channel_data::g_channelUUID, QString::fromLatin1(channel.id)},
                                   {channel_data::g_data_type, channel.dataType},
                                   {channel_data::g_fixPlatformName, QString::fromLatin1(channel.platform)},
                                   {channel_data::g_channelName, QString::fromLatin1(channel.platform)},
                                   {channel_data::g_displayOrder, channel.order},
                                   {channel_data::g_channelUserStatus, 1}});
        }
        VEXPlatformApi::instance()->prepareBroadcastPlatforms();
        settle(); // platforms left out go a turn later
        EXPECT_EQ(VEXBasic::getActivedChatChannels(), c.expected);
        EXPECT_EQ(VEXBasic::getActivedChatChannelCount(), c.expected.size());
    }
}

TEST_F(ProductReactions, AMonitoredAudioSourceIsToastedOnceAtARecordingStartUntilAnOutputStops)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXOutputHandler &outputs = basic->OutputHandler();
    // Records once; the toasts counted while the recording runs, since its
    // end page clears them.
    auto record = [&](int before, int toasts) {
        emit store->toStartRecord();
        // A stop asked for before the store's state reaches "recording" (3) is ignored by design.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return outputs.RecordingActive() && store->currentReocrdState() == 3; }, 30000));
        (void)QTest::qWaitFor([&] { return frame->getToastMessageCount() >= before + toasts; }, 5000);
        settle();
        const int during = frame->getToastMessageCount();
        const int endViews = endViewsClosed.seen;
        emit store->toStopRecord();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive() && !store->isRecording(); }, 30000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return endViewsClosed.seen > endViews; }, 5000));
        settle();
        return during;
    };
    const int start = frame->getToastMessageCount();
    EXPECT_EQ(record(start, 0), start) << "no monitored source yet";

    rir_source_t *media = rir_source_create("ffmpeg_source", "Monitored", nullptr, nullptr);
    ASSERT_NE(media, nullptr);
    rir_source_set_monitoring_type(media, RIR_MONITORING_TYPE_MONITOR_AND_OUTPUT);
    struct Step
    {
        const char *name;
        bool stopEventFirst; // product event 7 before the recording
        int toasts;
    };
    // The platform manager tells the listeners of a recording's stop while
    // nothing is live (event 7): every recording then starts with the toast;
    // a stop event of its own changes nothing more.
    const Step steps[] = {{"first recording", false, 1},
                          {"after the first one's stop", false, 1},
                          {"after a stop event as well", true, 1}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.stopEventFirst)
            basic->getApi()->on_event(vex_frontend_event(7), {});
        const int before = frame->getToastMessageCount();
        EXPECT_EQ(record(before, step.toasts), before + step.toasts);
    }
    screenshot("reactions-monitor-toast");
    rir_source_release(media);
}

namespace {

// The platforms of a broadcast with the given chat channels, as the go-live
// window prepares them.
void prepareChatChannels(const QStringList &platforms)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    store->clearAll();
    int order = 0;
    for (const QString &platform : platforms) {
        const QString id = QStringLiteral("chat-%1").arg(order);
        store->setChannelData(id, {{channel_data::g_channelUUID, id},
                                   {channel_data::g_data_type, 1},
                                   {channel_data::g_fixPlatformName, platform},
                                   {channel_data::g_channelName, platform},
                                   {channel_data::g_displayOrder, order++},
                                   {channel_data::g_channelUserStatus, 1}});
    }
    VEXPlatformApi::instance()->prepareBroadcastPlatforms();
    settle();
}

} // namespace

TEST_F(ProductReactions, AStreamingStartToastsChatChannelsWithoutAChatSourceAndAChatSourceWithoutChannels)
{
    struct Case
    {
        const char *name;
        QStringList channels;
        bool chatSource;
        QString toast; // empty: none
    };
    const Case cases[] = {
        {"two chat channels, no chat source",
         {"Twitch", "YouTube"},
         false,
         QTStr("Chat.Toast.NoChatSource.WhenStreaming").arg("Twitch,YouTube")},
        {"one chat channel and a chat source", {"Twitch"}, true, {}},
        {"no chat channel and a chat source", {}, true, QTStr("Chat.Toast.ChatSource.NoSupportChannel.WhenStreaming")},
        {"neither", {}, false, {}},
    };
    const QString noSource = QTStr("Chat.Toast.NoChatSource.WhenStreaming").section('%', 1).mid(1);
    const QString noChannel = QTStr("Chat.Toast.ChatSource.NoSupportChannel.WhenStreaming");
    auto chatToasts = [&](int from) {
        QStringList seen;
        for (const QString &text : frame->toastTexts().mid(from))
            if (text.endsWith(noSource) || text == noChannel)
                seen.append(text);
        return seen;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prepareChatChannels(c.channels);
        rir_source_t *chat = c.chatSource ? rir_source_create("vexil_chat_source", "Chat", nullptr, nullptr) : nullptr;
        const int before = frame->getToastMessageCount();
        // What the window raises once the stream's outputs are set up.
        basic->OnFrontendEvent(RIR_FRONTEND_EVENT_STREAMING_STARTING);
        EXPECT_EQ(chatToasts(before), c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
        if (chat) {
            rir_source_remove(chat);
            rir_source_release(chat);
        }
    }
    VEXChannelDataAPI::getInstance()->clearAll();
    VEXPlatformApi::instance()->prepareBroadcastPlatforms();
    settle();

    // A real broadcast of a custom server (no chat page) with a chat source in a scene.
    RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    useServer(ingest.server_url());
    RIRSourceAutoRelease chat = rir_source_create("vexil_chat_source", "Chat", nullptr, nullptr);
    RIRSourceAutoRelease current(basic->GetCurrentScene());
    ASSERT_NE(rir_scene_add(rir_scene_from_source(current), chat), nullptr);
    vex::test::OwnLiveServiceForLives ownService(services);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const int before = frame->getToastMessageCount();
    emit store->toStartBroadcast();
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->OutputHandler().StreamingActive() && store->isLiving(); }, 30000));
    EXPECT_EQ(chatToasts(before), QStringList{noChannel});
    screenshot("reactions-chat-toast");
    emit store->toStopBroadcast(2);
    ASSERT_NO_FATAL_FAILURE(waitForThePlatformsEnd());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !basic->OutputHandler().StreamingActive(); }, 30000));
    rir_source_remove(chat);
}

namespace {

// The replays saved into the recordings folder ("Replay ..." by the simple page's prefix).
QStringList savedReplays(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("Replay*")}, QDir::Files, QDir::Name);
}

// A saved replay as ffprobe reads it: some seconds of picture and sound.
void expectPlayableReplay(const QString &path)
{
    const vex::test::ProbeResult probe = vex::test::probe_media(path, true);
    ASSERT_TRUE(probe.ok) << path.toStdString() << ": " << probe.error.toStdString();
    EXPECT_EQ(probe.video_codec, "h264");
    EXPECT_GT(probe.video_frames, 15) << path.toStdString();
    EXPECT_FALSE(probe.audio_codec.isEmpty()) << path.toStdString();
}

} // namespace

TEST_F(ProductReactions, AnOutputsStopSavesAndStopsTheReplayBufferOnceNothingElseRuns)
{
    config_set_bool(basic->ProfileConfig(), "SimpleOutput", "RecRB", true);
    config_set_int(basic->ProfileConfig(), "SimpleOutput", "RecRBTime", 5);
    basic->ResetOutputs();
    VEXOutputHandler &outputs = basic->OutputHandler();
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    basic->StartReplayBuffer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.ReplayBufferActive(); }, 30000));

    // A recording runs: the stop event of another output leaves the buffer running.
    emit store->toStartRecord();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive() && store->currentReocrdState() == 3; }, 30000));
    basic->getApi()->on_event(vex_frontend_event(7), {});
    settle();
    EXPECT_TRUE(outputs.ReplayBufferActive());
    EXPECT_TRUE(savedReplays(recordings).isEmpty());
    QTest::qWait(3000);

    // The recording's stop: the platform manager tells of it (event 7); the buffer saves what it
    // holds, as its log line says, and stops.
    emit store->toStopRecord();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive() && !store->isRecording(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !outputs.ReplayBufferActive(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !savedReplays(recordings).isEmpty(); }, 10000))
        << "the auto-saved replay is written";
    const QStringList replays = savedReplays(recordings);
    ASSERT_EQ(replays.size(), 1) << replays.join(' ').toStdString();
    // The saved replay is told although the buffer stopped right after the save; it is told once the
    // file is written whole, and read only then.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo(basic->LastReplayPath()).fileName() == replays.first(); }, 30000))
        << basic->LastReplayPath().toStdString();
    expectPlayableReplay(QDir(recordings).filePath(replays.first()));
}

TEST_F(ProductReactions, AReplaySavedFromTheControlsDockIsToldOnScreenWithItsPlace)
{
    // The bundle's English texts, as the program shows them.
    QString localeFolder;
    ASSERT_TRUE(GetDataFilePath("locale", localeFolder));
    lookup_t *english = nullptr;
    vex_load_locale(english, localeFolder, "en-US");
    ASSERT_NE(english, nullptr);
    SetTextsWithoutApp(english);
    const auto keysAgain = qScopeGuard([english] {
        SetTextsWithoutApp(nullptr);
        text_lookup_destroy(english);
    });
    config_set_bool(basic->ProfileConfig(), "SimpleOutput", "RecRB", true);
    config_set_int(basic->ProfileConfig(), "SimpleOutput", "RecRBTime", 5);
    basic->ResetOutputs();
    VEXOutputHandler &outputs = basic->OutputHandler();
    auto *controls = basic->findChild<QDockWidget *>(QStringLiteral("controlsDock"));
    ASSERT_NE(controls, nullptr);
    // Docks > Controls, as a user opens it.
    controls->toggleViewAction()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controls->isVisible(); }, 5000));
    auto *bufferButton = controls->findChild<QPushButton *>(QStringLiteral("replayBufferButton"));
    auto *saveButton = controls->findChild<QPushButton *>(QStringLiteral("saveReplayButton"));
    ASSERT_TRUE(bufferButton && saveButton);
    QTest::mouseClick(bufferButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.ReplayBufferActive(); }, 30000));
    QTest::qWait(3000);

    const int toasts = frame->getToastMessageCount();
    ASSERT_TRUE(QTest::qWaitFor([&] { return saveButton->isVisible() && saveButton->isEnabled(); }, 5000));
    QTest::mouseClick(saveButton, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !savedReplays(recordings).isEmpty(); }, 10000));
    const QString saved = QDir(recordings).filePath(savedReplays(recordings).first());
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->getToastMessageCount() > toasts; }, 5000))
        << "the saved replay is told as a notice";
    auto *popup = frame->findChild<VEXToastMsgPopup *>();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    // The popup keeps the path's blanks from breaking its lines (no-break spaces).
    EXPECT_EQ(popup->text().replace(QChar(0x00A0), QLatin1Char(' ')),
              QStringLiteral("Replay buffer saved to '%1'").arg(saved));
    // What the user sees: the notice in the frame's corner, over the window.
    const QRect shown(popup->mapToGlobal(QPoint(0, 0)), popup->size());
    EXPECT_TRUE(frame->frameGeometry().contains(shown)) << "the notice lies on the frame";
    EXPECT_EQ(QApplication::widgetAt(shown.center()), popup) << "nothing covers the notice";
    screenshot("reactions-replay-saved-toast");
    expectPlayableReplay(saved);

    QTest::mouseClick(bufferButton, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !outputs.ReplayBufferActive(); }, 30000));
    controls->toggleViewAction()->trigger();
}

namespace {

// The title tag of a file's first audio track, as ffprobe reads it ("" without one).
QString audioTitle(const QString &path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("a:0"), QStringLiteral("-show_entries"), QStringLiteral("stream_tags=title"),
                 QStringLiteral("-of"), QStringLiteral("default=nw=1:nk=1"), path});
    if (!probe.waitForFinished(30000))
        return QStringLiteral("(ffprobe did not finish)");
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

} // namespace

TEST_F(ProductReactions, ARecordingByTheRecButtonOrTheHotkeyIsReadableByOthersAndTitlesItsSoundAsTheUserNamedIt)
{
    const mode_t processUmask = ::umask(022);
    ::umask(processUmask);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXOutputHandler &outputs = basic->OutputHandler();
    // The status bar as the product's start attaches it, with its go-live panel and REC button.
    frame->attachStatusBar(basic);
    GoRazePannel *panel = GoRazePannel::current();
    ASSERT_NE(panel, nullptr);
    struct Case
    {
        const char *name;
        bool byButton;      // the REC button, else the hotkey's command
        const char *track1; // the name the user gave track 1 ("AdvOut" "Track1Name")
        const char *title;  // the title of the file's sound track
    };
    const Case cases[] = {{"REC button, no track name", true, "", ""},
                          {"hotkey, no track name", false, "", ""},
                          {"REC button, a named track", true, "Voice", "Voice"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        config_set_string(basic->ProfileConfig(), "AdvOut", "Track1Name", c.track1);
        const QStringList before = QDir(recordings).entryList(QDir::Files);
        const auto toggle = [&](bool start) {
            if (c.byButton) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return panel->recordButton()->isEnabled(); }, 10000));
                QTest::mouseClick(panel->recordButton(), Qt::LeftButton);
            } else if (start) {
                emit store->toStartRecord();
            } else {
                emit store->toStopRecord();
            }
        };
        // As another library's thread does while the recording starts (PulseAudio's client narrows
        // the umask while it makes its folders).
        ::umask(077);
        toggle(true);
        const bool started =
            QTest::qWaitFor([&] { return outputs.RecordingActive() && store->currentReocrdState() == 3; }, 30000);
        ::umask(processUmask);
        ASSERT_TRUE(started);
        QTest::qWait(1500);
        toggle(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive() && !store->isRecording(); }, 30000));
        settle();
        QStringList added = QDir(recordings).entryList(QDir::Files);
        for (const QString &old : before)
            added.removeAll(old);
        ASSERT_EQ(added.size(), 1) << added.join(' ').toStdString();
        const QString path = QDir(recordings).filePath(added.first());
        const vex::test::ProbeResult probe = vex::test::probe_media(path, true);
        ASSERT_TRUE(probe.ok) << probe.error.toStdString();
        EXPECT_GT(probe.video_frames, 0);
        EXPECT_EQ(probe.audio_codec, "aac");
        EXPECT_EQ(audioTitle(path), QLatin1String(c.title));
        // A video in the user's videos folder is made as the user's files are (0644 under umask 022).
        struct stat info = {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~processUmask) << std::oct << (info.st_mode & 0777);
    }
    config_set_string(basic->ProfileConfig(), "AdvOut", "Track1Name", "");
}

TEST_F(ProductReactions, ARehearsalTurnedLiveShowsTheLiveIndicatorsAndStartsTheLiveTimeLimit)
{
    RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    useServer(ingest.server_url());
    vex::test::OwnLiveServiceForLives ownService(services);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXPlatformApi *platforms = VEXPlatformApi::instance();
    store->setRehearsal(true);
    emit store->toStartBroadcast();
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->OutputHandler().StreamingActive() && store->isLiving(); }, 30000));
    settle();
    EXPECT_EQ(platforms->generalMaxTimeHolder(), nullptr) << "a rehearsal has no time limit";

    // The platform tells that the rehearsal is live now (product event 8, as
    // YouTube's raises it through the window's frontend API); the indicators
    // come back on where something had switched them off.
    basic->updateRazeEndUI();
    store->setRehearsal(false);
    basic->getApi()->on_event(vex_frontend_event(8), {});
    EXPECT_TRUE(basic->liveIndicatorsOn());
    ASSERT_NE(platforms->generalMaxTimeHolder(), nullptr) << "the live's time limit runs";
    screenshot("reactions-rehearsal-live");

    emit store->toStopBroadcast(2);
    ASSERT_NO_FATAL_FAILURE(waitForThePlatformsEnd());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !basic->OutputHandler().StreamingActive(); }, 30000));
    platforms->stopGeneralMaxTimeRazeTimer();
}

// Loop ticked in the properties of a playing clip (sound and pictures), then Ok: the clip that plays
// starts over at its end.
TEST_F(ProductReactions, LoopTickedInThePropertiesOfAPlayingClipLoopsIt)
{
    QTemporaryDir files;
    const QString clip = files.filePath(QStringLiteral("loop.mp4"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=s=160x120:r=30:d=1.5", "-f",
                                 "lavfi", "-i", "sine=f=440:d=1.5", "-c:v", "libx264", "-c:a", "aac", clip}),
              0);
    RIRDataAutoRelease settings(rir_data_create());
    rir_data_set_string(settings, "local_file", clip.toUtf8().constData());
    RIRSourceAutoRelease media(rir_source_create("ffmpeg_source", "Clip", settings, nullptr));
    ASSERT_TRUE(media.Get());
    RIRSourceAutoRelease scene(basic->GetCurrentScene());
    ASSERT_TRUE(rir_scene_add(rir_scene_from_source(scene), media.Get()));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rir_source_media_get_state(media.Get()) == RIR_MEDIA_STATE_PLAYING; }, 5000));

    basic->CreatePropertiesWindow(RIRSource(media.Get()), 0);
    QWidget *properties = basic->GetPropertiesWindow();
    // Late in the clip: the reader has read it to its end already.
    QTest::qWait(1100);
    ASSERT_TRUE(properties);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(properties));
    VEXCheckBox *loop = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (VEXCheckBox *box : properties->findChildren<VEXCheckBox *>())
                if (box->text() == QStringLiteral("Loop") && box->isVisible())
                    loop = box;
            return loop != nullptr;
        },
        5000));
    QTest::mouseClick(loop, Qt::LeftButton, {}, QPoint(4, loop->height() / 2));
    EXPECT_TRUE(loop->isChecked());
    auto *buttons = properties->findChild<VEXDialogButtonBox *>();
    ASSERT_TRUE(buttons);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->GetPropertiesWindow() == nullptr; }, 5000));
    RIRDataAutoRelease now(rir_source_get_settings(media.Get()));
    EXPECT_TRUE(rir_data_get_bool(now, "looping"));

    // Past the clip's end, twice over: it still plays.
    QTest::qWait(3200);
    EXPECT_EQ(rir_source_media_get_state(media.Get()), RIR_MEDIA_STATE_PLAYING);
    rir_source_remove(media.Get());
}

// A source's properties window, opened from the context bar, stands over the main preview with its
// own preview of that source alone (dark for a timer or an empty text, which draw nothing yet). The
// main preview keeps drawing the scene: moved aside, the window uncovers the whole canvas.
TEST_F(ProductReactions, ThePropertiesWindowCoversThePreviewWhichKeepsDrawingTheScene)
{
    for (const char *module : {"rir-text", "vexil-timer-source"})
        ASSERT_TRUE(vex::test::openBundleModule(module)) << module;
    RIRSourceAutoRelease scene(basic->GetCurrentScene());
    RIRBasicPreview *preview = basic->Ui()->preview;
    const QColor back(0x40, 0x40, 0x40); // the collection's colour source, filling the canvas
    // The canvas's pixels of the back colour on the screen, outside the given rectangle.
    const auto canvasShown = [&](const QImage &screen, const QRect &covered) {
        const QRect canvas = preview->property("canvasRect").toRect().translated(preview->mapToGlobal(QPoint(0, 0)));
        int all = 0, near = 0;
        for (int y = canvas.top() + 4; y < canvas.bottom() - 4; y += 3)
            for (int x = canvas.left() + 4; x < canvas.right() - 4; x += 3) {
                if (covered.contains(x, y))
                    continue;
                ++all;
                const QColor pixel = screen.pixelColor(x, y);
                near += qAbs(pixel.red() - back.red()) <= 12 && qAbs(pixel.green() - back.green()) <= 12 &&
                        qAbs(pixel.blue() - back.blue()) <= 12;
            }
        return std::pair{all, near};
    };
    for (const char *id : {"vexil_timer_source", "text_ft2_source"}) {
        SCOPED_TRACE(id);
        RIRSourceAutoRelease source(rir_source_create(id, id, nullptr, nullptr));
        ASSERT_TRUE(source.Get());
        rir_sceneitem_t *item = rir_scene_add(rir_scene_from_source(scene), source.Get());
        ASSERT_TRUE(item);
        rir_sceneitem_select(item, true);
        // The context bar names the selected source.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return basic->Ui()->contextSourceLabel->text() == QLatin1String(id) &&
                       basic->Ui()->sourcePropertiesButton->isEnabled();
            },
            5000))
            << basic->Ui()->contextSourceLabel->text().toStdString();
        QTest::mouseClick(basic->Ui()->sourcePropertiesButton, Qt::LeftButton);
        QWidget *properties = basic->GetPropertiesWindow();
        ASSERT_TRUE(properties);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(properties));
        QTest::qWait(500);
        const QRect over(properties->frameGeometry());
        EXPECT_TRUE(over.intersects(QRect(preview->mapToGlobal(QPoint(0, 0)), preview->size())))
            << "the window opens over the preview";

        properties->move(frame->frameGeometry().right() - 40, frame->frameGeometry().bottom() - 40);
        ASSERT_TRUE(QTest::qWaitFor([&] { return properties->pos().x() > over.x(); }, 5000));
        QTest::qWait(300);
        vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_properties_moved_aside_%1").arg(id));
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const auto [all, near] = canvasShown(screen, properties->frameGeometry());
        ASSERT_GT(all, 100);
        EXPECT_GE(near * 10, all * 9) << near << " of " << all << " canvas pixels show the scene";
        properties->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return basic->GetPropertiesWindow() == nullptr; }, 5000));
        rir_source_remove(source.Get());
    }
}
