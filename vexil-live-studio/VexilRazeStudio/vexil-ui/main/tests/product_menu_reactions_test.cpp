// The product window's menu and channel reactions, driven through the real
// window: the scene display menu in the scene dock's title, the virtual-camera
// entry, the language test tool in the Help menu, the dual-output side-bar
// entry while an output runs, and the alerts about custom server addresses
// that run once both the channels' refresh and the policy library are in.
#include "product-window-fixture.h"

#include <MutiLanguageTestView.h>
#include <VEXChannelDataAPI.h>
#include <VEXDock.h>
#include <VEXInitApiFlow.h>
#include <VEXIconButton.h>
#include <VEXPlatformApi.h>
#include <VEXSceneCollections.h>
#include <VEXSceneDataMgr.h>
#include <VEXSyncServerManager.h>
#include <vex-modal-answer.h>
#include <vex-rtmp-url-check.h>
#include <vex-test-log-markers.h>
#include <vex_channel_const.h>

#include <vex-app-info.h>
#include <vex-frontend-paths.h>
#include <vex-json.h>

#include <liblog.h>

#include <QApplication>
#include <QMutex>
#include <QScopeGuard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMenuBar>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

using namespace vex::test;

namespace {

void clickEntry(QMenu *menu, QAction *action)
{
    const QRect place = menu->actionGeometry(action);
    ASSERT_FALSE(place.isEmpty()) << action->text().toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, {}, place.center());
}

// Other test programs on the shared X server move its one pointer, and an open menu takes that
// motion as the user's: it picks the entry under the pointer and closes the submenu just opened.
// While one lives, the menus here take only the clicks of the test, which stand for the user's
// pointer (they come without motion).
class OnlyTheTestsPointer : public QObject
{
public:
    OnlyTheTestsPointer() { qApp->installEventFilter(this); }
    ~OnlyTheTestsPointer() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::HoverLeave:
            return qobject_cast<QMenu *>(watched) != nullptr;
        default:
            return false;
        }
    }
};

class ProductMenuReactions : public ProductWindowFixture
{
protected:
    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        // The librir signals reach the window as in the program.
        basic->InitRIRCallbacks();
    }

    void TearDown() override
    {
        VEXChannelDataAPI::getInstance()->clearAll();
        ProductWindowFixture::TearDown();
    }

    struct DisplayMenuState
    {
        QStringList texts;
        QList<bool> checked;
        QList<bool> enabled;
    };

    // Opens the scene dock title's menu with a click, opens its display-method
    // entry and clicks the entry at index choose (-1: none, the menus are closed).
    DisplayMenuState chooseDisplayMethod(int choose)
    {
        DisplayMenuState state;
        VEXDockTitle *title = basic->Ui()->scenesDock->titleWidget();
        EXPECT_NE(title, nullptr);
        if (!title)
            return state;
        OnlyTheTestsPointer pointer;
        onNextPopup([&](QMenu *top) {
            QAction *entry = nullptr;
            for (QAction *action : top->actions())
                if (action->menu() && action->menu()->objectName() == QLatin1String("displayMethodMenu"))
                    entry = action;
            ASSERT_NE(entry, nullptr) << "the dock title's menu holds the display-method menu";
            EXPECT_EQ(entry->text(), QTStr("Setting.Scene.Display.Method"));
            QMenu *methods = entry->menu();
            clickEntry(top, entry);
            ASSERT_TRUE(QTest::qWaitFor([&] { return methods->isVisible(); }, 10000));
            for (QAction *action : methods->actions()) {
                state.texts << action->text();
                state.checked << action->isChecked();
                state.enabled << action->isEnabled();
            }
            screenshot("scene_display_menu");
            if (choose >= 0)
                clickEntry(methods, methods->actions().at(choose));
        });
        QTest::mouseClick(title->getAdvButton(), Qt::LeftButton);
        return state;
    }
};

} // namespace

TEST_F(ProductMenuReactions, TheScenesDockTitleOffersTheDisplayMethodsAndAppliesTheChosenOne)
{
    basic->SetSceneDisplayMethod(VEXSceneDisplay::ThumbnailView);
    const QStringList texts{QTStr("Setting.Scene.Display.Thumbnail.View"), QTStr("Setting.Scene.Display.Realtime.View"),
                            QTStr("Setting.Scene.Display.Text.View")};
    struct Step
    {
        int choose;
        VEXSceneDisplay::DisplayMethod after;
        QList<bool> checkedBefore;
    };
    const Step steps[] = {
        {2, VEXSceneDisplay::TextView, {true, false, false}},
        {1, VEXSceneDisplay::DynamicRealtimeView, {false, false, true}},
        {0, VEXSceneDisplay::ThumbnailView, {false, true, false}},
        {1, VEXSceneDisplay::DynamicRealtimeView, {true, false, false}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.choose);
        const DisplayMenuState state = chooseDisplayMethod(step.choose);
        EXPECT_EQ(state.texts, texts);
        EXPECT_EQ(state.checked, step.checkedBefore);
        EXPECT_EQ(state.enabled, (QList<bool>{true, true, true}));
        EXPECT_EQ(VEXBasic::GetSceneDisplayMethod(), step.after);
    }

    // Past ten scenes live thumbnails cannot be chosen, but the active method
    // (as a stored setting can leave it) still shows.
    basic->SetSceneDisplayMethod(VEXSceneDisplay::ThumbnailView);
    addScenesUpTo(11);
    basic->SetSceneDisplayMethod(VEXSceneDisplay::DynamicRealtimeView);
    const DisplayMenuState crowded = chooseDisplayMethod(-1);
    EXPECT_EQ(crowded.checked, (QList<bool>{false, true, false}));
    EXPECT_EQ(crowded.enabled, (QList<bool>{true, false, true}));
    EXPECT_EQ(VEXBasic::GetSceneDisplayMethod(), VEXSceneDisplay::DynamicRealtimeView);
}

// Past ten scenes the live thumbnails give way to pictures on their own; the main frame's log says so.
TEST_F(ProductMenuReactions, PastTenScenesTheLiveThumbnailsGiveWayAndTheMainFrameLogsIt)
{
    static const bool logging = [] { return vex_log_init("p", "", "k", "", "2.0.2.271", "test", "menus"); }();
    Q_UNUSED(logging);
    struct Seen
    {
        QMutex lock;
        QList<QPair<QString, QString>> lines;
    };
    static Seen seen;
    vex_set_log_handler(
        [](bool, vex_log_level_t, const char *module, const vex_datetime_t &, unsigned, const char *, int,
           const char *message, void *) {
            if (vex::test::LogMarkers::take(module, message))
                return;
            QMutexLocker locker(&seen.lock);
            seen.lines.append({QString::fromUtf8(module ? module : ""), QString::fromUtf8(message)});
        },
        nullptr);
    const auto restoreLog = qScopeGuard([] { vex_reset_log_handler(); });
    // Lines logged before the handler came may still reach it: they arrive before the clear.
    ASSERT_TRUE(vex::test::LogMarkers::settle());
    {
        QMutexLocker locker(&seen.lock);
        seen.lines.clear();
    }
    int alerts = 0;
    VEXAlertView::setRunHook([&alerts](VEXAlertView *box) {
        ++alerts;
        QTimer::singleShot(0, box, [box] { box->accept(); });
    });
    const auto restoreAlerts = qScopeGuard([] { VEXAlertView::setRunHook({}); });

    basic->SetSceneDisplayMethod(VEXSceneDisplay::DynamicRealtimeView);
    addScenesUpTo(11);
    ASSERT_TRUE(
        QTest::qWaitFor([] { return VEXBasic::GetSceneDisplayMethod() == VEXSceneDisplay::ThumbnailView; }, 5000));
    EXPECT_EQ(alerts, 1) << "the eleventh scene brings the alert at once, not later";
    const QString text =
        QStringLiteral("Scene display mode automatically switches from real-time mode to thumbnail mode.");
    const auto modulesLogging = [&text] {
        QMutexLocker locker(&seen.lock);
        QStringList modules;
        for (const auto &line : seen.lines)
            if (line.second.contains(text))
                modules << line.first;
        return modules;
    };
    // The handler runs on the log thread, so the line may still be on its way.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !modulesLogging().isEmpty(); }, 10000));
    QTest::qWait(200);
    ASSERT_TRUE(vex::test::LogMarkers::settle()); // a second line logged by now has arrived
    EXPECT_EQ(modulesLogging(), QStringList{QStringLiteral("main/main-frame")});
    screenshot("scene_display_switched_to_pictures");
}

// A collection of more than ten scenes opened while the dock shows live thumbnails leaves them
// for still ones, though the scene list's event is dropped while the collection loads.
TEST_F(ProductMenuReactions, ALoadedCollectionOfMoreThanTenScenesLeavesLiveThumbnails)
{
    QJsonArray sources;
    QJsonArray order;
    for (int n = 1; n <= 11; ++n) {
        const QString name = QStringLiteral("Scene %1").arg(n);
        sources.append(QJsonObject{{"id", "scene"},
                                   {"versioned_id", "scene"},
                                   {"name", name},
                                   {"settings", QJsonObject{{"items", QJsonArray()}}}});
        order.append(QJsonObject{{"name", name}});
    }
    const QJsonObject crowded{
        {"name", "Crowded"},    {"current_scene", "Scene 1"}, {"current_program_scene", "Scene 1"},
        {"scene_order", order}, {"sources", sources},         {"version", 2}};
    const QString path = userPath("VexilRazeStudio/basic/scenes/crowded.json");
    writeFile(path, QJsonDocument(crowded).toJson());
    basic->SetSceneDisplayMethod(VEXSceneDisplay::DynamicRealtimeView);
    basic->ClearSceneData();
    basic->Load(path.toUtf8().constData());
    EXPECT_EQ(VEXBasic::GetSceneDisplayMethod(), VEXSceneDisplay::ThumbnailView);
    basic->SetSceneDisplayMethod(VEXSceneDisplay::ThumbnailView);
}

// The path of a collection by its name comes from the product's list, which also holds collections
// kept outside the folder; a file the list does not hold has none.
TEST_F(ProductMenuReactions, ACollectionsPathComesFromTheProductsList)
{
    auto *registry = new VEXSceneCollections(basic);
    registry->InitSceneCollections();
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("travel.json"));
    writeFile(outside, vex::test::readFile(collectionPath));
    registry->AddSceneCollectionItem(QStringLiteral("Travel"), outside, QString());
    // In the folder, but not in the list.
    writeFile(userPath("VexilRazeStudio/basic/scenes/stray.json"), R"({"name": "Stray", "sources": []})");
    EXPECT_EQ(basic->getSceneCollectionFilePath(QStringLiteral("Travel")), outside);
    EXPECT_EQ(basic->getSceneCollectionFilePath(QStringLiteral("Stray")), QString());
    EXPECT_EQ(QFileInfo(basic->getSceneCollectionFilePath(QStringLiteral("Fixture"))).canonicalFilePath(),
              QFileInfo(collectionPath).canonicalFilePath());
    delete registry;
}

TEST_F(ProductMenuReactions, TheDualOutputEntryIsDisabledWhileAnOutputRuns)
{
    QAbstractButton *entry = frame->sideBarButton(WindowConfigEnum::DualOutputConfig);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled());
    basic->StartRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->OutputHandler().RecordingActive(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !entry->isEnabled(); }, 10000)) << "no switch while recording";
    screenshot("dual_output_entry_while_recording");
    basic->StopRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !basic->OutputHandler().RecordingActive(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->isEnabled(); }, 10000));

    // A platform's activation counts as an output until its broadcast has ended.
    basic->changeOutputCount(+1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !entry->isEnabled(); }, 10000));
    emit VEXPlatformApi::instance()->razeEnded(true, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return entry->isEnabled(); }, 10000));
    EXPECT_EQ(basic->activeOutputCountForSwitch(), 0);
}

// The side bar's entry switches dual output; while it is on, studio mode is dimmed.
TEST_F(ProductMenuReactions, TheDualOutputEntrySwitchesDualOutputAndDimsStudioMode)
{
    // As the application start connects them.
    QObject::connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked);
    QAbstractButton *entry = frame->sideBarButton(WindowConfigEnum::DualOutputConfig);
    auto *studioMode = frame->findChild<QPushButton *>(QStringLiteral("studioMode"));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(studioMode, nullptr);
    for (bool on : {true, false, true, false}) {
        SCOPED_TRACE(on);
        QTest::mouseClick(entry, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return vex_is_dual_output_on() == on; }, 10000));
        EXPECT_EQ(studioMode->property("dimmed").toBool(), on);
        EXPECT_EQ(entry->property("showMode").toBool(), on);
        EXPECT_EQ(basic->verticalPreviewContainer() && basic->verticalPreviewContainer()->isVisible(), on);
        if (on)
            screenshot("dual_output_from_side_bar");
    }
}

TEST_F(ProductMenuReactions, TheVirtualCameraEntryFollowsTheCameraWhenItsMenuOpens)
{
    QMenu *cam = basic->virtualCamMenu();
    ASSERT_NE(cam, nullptr);
    QAction *entry = cam->actions().value(0);
    ASSERT_NE(entry, nullptr);
    entry->setChecked(true);
    entry->setText(QStringLiteral("stale"));
    emit cam->aboutToShow();
    EXPECT_EQ(entry->isChecked(), basic->VirtualCamActive());
    EXPECT_EQ(entry->text(),
              QTStr(basic->VirtualCamActive() ? "Basic.Main.StopVirtualCam" : "Basic.Main.StartVirtualCam"));
}

// The side bar's virtual camera button starts the camera, takes its on look while the camera
// runs and its off look once it stopped.
TEST_F(ProductMenuReactions, TheVirtualCameraSideBarButtonIsOnWhileTheCameraRuns)
{
    ASSERT_TRUE(openBundleModule("rir-virtualcam"));
    basic->InitVirtualCamAvailability();
    basic->ResetOutputs();
    VEXOutputHandler &outputs = basic->OutputHandler();
    ASSERT_TRUE(outputs && outputs->virtualCam.Get()) << "the camera's output exists once it is available";
    // The test camera writes its frames to a file.
    RIRDataAutoRelease settings = rir_data_create();
    rir_data_set_string(settings, "path", folder.filePath("vcam.yuv").toUtf8().constData());
    rir_output_update(outputs->virtualCam, settings);
    // As the product's start wires the side bar.
    QObject::connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked);
    QAbstractButton *button = frame->sideBarButton(WindowConfigEnum::VirtualCameraConfig);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->property("showMode").toBool());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.VirtualCamActive(); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return button->property("showMode").toBool(); }, 5000));
    screenshot("virtual_camera_side_bar_on");
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.VirtualCamActive(); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button->property("showMode").toBool(); }, 5000));
}

TEST_F(ProductMenuReactions, TheLanguageTestToolIsOfferedOnlyWhenTheSettingAsks)
{
    const QString setting = QStringLiteral("MultiLanguageTest");
    QMenu *help = basic->Ui()->menuBasic_MainMenu_Help;
    auto toolEntries = [&] {
        int count = 0;
        for (QAction *action : help->actions())
            count += action->text() == QLatin1String("MultiLanguageTest Tool");
        return count;
    };
    EXPECT_EQ(basic->languageTestAction(), nullptr) << "the setting is off";
    EXPECT_EQ(toolEntries(), 0);

    // A window made while the setting is on offers the tool; it opens modally without a parent.
    vex_vexil_set_qsetting_value(setting, true);
    basic->ClearSceneData();
    delete frame;
    frame = nullptr;
    basic = nullptr;
    openWindow();
    vex_vexil_set_qsetting_value(setting, false);
    help = basic->Ui()->menuBasic_MainMenu_Help;
    ASSERT_NE(basic->languageTestAction(), nullptr);
    EXPECT_EQ(toolEntries(), 1);

    QString opened;
    answerNextModal<QDialog>([&](QDialog *dialog) {
        opened = QString::fromLatin1(dialog->metaObject()->className());
        screenshot("language_test_tool");
        dialog->reject();
    });
    QMenuBar *bar = basic->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(help->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return help->isVisible(); }, 10000));
    ASSERT_NO_FATAL_FAILURE(clickEntry(help, basic->languageTestAction()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 10000));
    EXPECT_EQ(opened, QStringLiteral("MutiLanguageTestView"));
}

// The main menus as the window's start leaves them: the collection menu keeps its management
// entry apart, Help checks for updates, and the remove key works in the scene list.
TEST_F(ProductMenuReactions, TheMenusCheckForUpdatesAndTheSceneListTakesTheRemoveKey)
{
    Ui_RIRBasic *form = basic->Ui();
    const QList<QAction *> collection = form->sceneCollectionMenu->actions();
    const qsizetype management = collection.indexOf(form->actionSceneCollectionManagement);
    ASSERT_GT(management, 0);
    EXPECT_TRUE(collection.at(management - 1)->isSeparator());
    EXPECT_EQ(std::count_if(collection.begin(), collection.end(), [](QAction *a) { return a->isSeparator(); }), 1);

    QMenu *help = form->menuBasic_MainMenu_Help;
    QAction *check = form->actionCheckForUpdates;
    ASSERT_TRUE(help->actions().contains(check));
    EXPECT_TRUE(check->isVisible());
    EXPECT_TRUE(check->isEnabled());
    services.offerNoUpdate();
    QString shown;
    answerNextModal<QDialog>([&](QDialog *dialog) {
        shown = dialog->windowTitle();
        screenshot("help_check_for_updates_newest");
        dialog->reject();
    });
    QMenuBar *bar = basic->menuBar();
    {
        OnlyTheTestsPointer pointer;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(help->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return help->isVisible(); }, 10000));
        ASSERT_NO_FATAL_FAILURE(clickEntry(help, check));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 20000));
    EXPECT_EQ(shown, QTStr("Mac.Title.Update")) << "the newest version is told";

    // The remove key works in the scene list as it does in the source list.
    QWidget *scenes = form->scenesFrame;
    EXPECT_TRUE(scenes->actions().contains(form->actionRemoveScene));
    EXPECT_EQ(form->actionRemoveScene->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    EXPECT_EQ(form->actionRemoveSource->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    EXPECT_TRUE(form->sources->actions().contains(form->actionRemoveSource));
}

namespace {

struct Channel
{
    const char *id;
    int dataType;
    const char *platform;
    const char *url;
    const char *displayName;
};

class ProductRtmpCheck : public ProductMenuReactions
{
protected:
    void SetUp() override
    {
        ProductMenuReactions::SetUp();
        VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
        store->clearAll();
        const Channel channels[] = {
            {"c1", 3, "Twitch", "rtmp://203.0.113.5/app", "Stray Twitch"},
            {"c2", 3, "Custom RTMP", "rtmp://203.0.113.6/live", "Own server"},
            {"c3", 3, "YouTube", "rtmps://a.rtmps.youtube.com:443/live2/", "My YouTube"},
            {"c4", 1, "Facebook", "rtmp://203.0.113.7/wrong", "Account channel"},
            {"c5", 4, "Facebook", "srt://203.0.113.9:9000", "Stray Facebook"},
            {"c6", 3, "Twitch", "rtmp://live.twitch.tv/app/", "My Twitch"},
        };
        for (const Channel &c : channels)
            store->setChannelData(QString::fromLatin1(c.id),
                                  {{channel_data::g_channelUUID, QString::fromLatin1(c.id)},
                                   {channel_data::g_data_type, c.dataType},
                                   {channel_data::g_channelName, QString::fromLatin1(c.platform)},
                                   {channel_data::g_channelRtmpUrl, QString::fromLatin1(c.url)},
                                   {QStringLiteral("display_name"), QString::fromLatin1(c.displayName)}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return basic->mainViewShown(); }, 5000));
        VEXAlertView::setRunHook([this](VEXAlertView *) {
            answerNextModal<VEXAlertView>([this](VEXAlertView *box) {
                alerts << box->messageLabel()->text();
                parents << box->parentWidget();
                if (alerts.size() == 1)
                    screenshot("rtmp_url_invalid_alert");
                box->buttonBox()->button(QDialogButtonBox::Ok)->click();
            });
        });
    }

    void refreshEnded() { emit VEXChannelDataAPI::getInstance()->sigEndRefreshRtmp(); }
    void libraryUpdated() { emit VEXSyncServerManager::instance()->libraryUpdateDone(); }

    // The two alerts of the stray channels, in the store's order.
    QStringList expectedAlerts() const
    {
        QStringList expected;
        for (const char *name : {"Stray Twitch", "Stray Facebook"})
            expected << QTStr("Channels.RtmpUrlInvalid").arg(QString::fromLatin1(name));
        return expected;
    }

    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // The first event alone checks nothing; the second runs the check, and
    // every later one of either kind runs it again.
    void runInOrder(const std::function<void()> &first, const std::function<void()> &second)
    {
        QSignalSpy invalid(VEXChannelDataAPI::getInstance(), &VEXChannelDataAPI::sigRtmpUrlIsInvalid);
        first();
        first();
        settle();
        EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
        second();
        ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() >= 2; }, 15000));
        settle();
        EXPECT_EQ(alerts, expectedAlerts());
        ASSERT_EQ(invalid.count(), 2);
        EXPECT_EQ(invalid.at(0).first().toString(), QStringLiteral("Stray Twitch"));
        EXPECT_EQ(invalid.at(1).first().toString(), QStringLiteral("Stray Facebook"));
        for (QWidget *parent : parents)
            EXPECT_EQ(parent, frame) << "the alerts sit over the main frame";
        for (const auto &again : {first, second}) {
            alerts.clear();
            again();
            ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() >= 2; }, 15000));
            settle();
            EXPECT_EQ(alerts, expectedAlerts());
        }
    }

    QStringList alerts;
    QList<QWidget *> parents;
};

} // namespace

TEST_F(ProductRtmpCheck, TheRefreshThenTheLibraryRunTheCheck)
{
    runInOrder([this] { refreshEnded(); }, [this] { libraryUpdated(); });
}

TEST_F(ProductRtmpCheck, TheLibraryThenTheRefreshRunTheCheck)
{
    runInOrder([this] { libraryUpdated(); }, [this] { refreshEnded(); });
}

// Both readiness signals may come while the login window shows, before the window's own start
// steps: the check runs all the same, and its alert waits for the frame.
class ProductRtmpCheckAtLogin : public ProductMenuReactions
{
protected:
    ProductRtmpCheckAtLogin() { showOnOpen = false; }

    VEXBasic *createWindow(VEXMainView *mainView) override
    {
        VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
        store->clearAll();
        const Channel channels[] = {
            {"c1", 3, "Twitch", "rtmp://203.0.113.5/app", "Stray Twitch"},
            {"c6", 3, "Twitch", "rtmp://live.twitch.tv/app/", "My Twitch"},
        };
        for (const Channel &c : channels)
            store->setChannelData(QString::fromLatin1(c.id),
                                  {{channel_data::g_channelUUID, QString::fromLatin1(c.id)},
                                   {channel_data::g_data_type, c.dataType},
                                   {channel_data::g_channelName, QString::fromLatin1(c.platform)},
                                   {channel_data::g_channelRtmpUrl, QString::fromLatin1(c.url)},
                                   {QStringLiteral("display_name"), QString::fromLatin1(c.displayName)}});
        auto *window = new VEXBasic(mainView);
        emit VEXSyncServerManager::instance()->libraryUpdateDone();
        emit store->sigEndRefreshRtmp();
        return window;
    }
};

TEST_F(ProductRtmpCheckAtLogin, SignalsBeforeTheWindowsStartStepsStillRunTheCheck)
{
    QStringList alerts;
    VEXAlertView::setRunHook([&](VEXAlertView *) {
        answerNextModal<VEXAlertView>([&](VEXAlertView *box) {
            alerts << box->messageLabel()->text();
            screenshot("rtmp_url_invalid_alert_after_login");
            box->buttonBox()->button(QDialogButtonBox::Ok)->click();
        });
    });
    ASSERT_NO_FATAL_FAILURE(showFrame());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 15000));
    EXPECT_EQ(alerts, QStringList{QTStr("Channels.RtmpUrlInvalid").arg(QStringLiteral("Stray Twitch"))});
    VEXAlertView::setRunHook({});
}

TEST(RtmpUrlCheck, AddressesAreMatchedWithTheirPlatformsServers)
{
    ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
    struct Case
    {
        const char *platform;
        const char *url;
        bool valid;
        const char *after;
    };
    const Case cases[] = {
        {"Custom RTMP", "anything at all", true, "anything at all"},
        {"Custom SRT", "", true, ""},
        {"Custom RIST", "rist://203.0.113.1/", true, "rist://203.0.113.1/"},
        {"Twitch", "rtmp://live.twitch.tv/app", true, "rtmp://live.twitch.tv/app"},
        {"Twitch", "rtmp://fra.contribute.live-video.net/app/key/", true,
         "rtmp://fra.contribute.live-video.net/app/key"},
        {"Twitch", "RTMP://LIVE.TWITCH.TV/app", false, "RTMP://LIVE.TWITCH.TV/app"},
        {"Twitch", "rtmps://a.rtmps.youtube.com:443/live2", false, "rtmps://a.rtmps.youtube.com:443/live2"},
        {"YouTube", "rtmps://a.rtmps.youtube.com:443/live2/", true, "rtmps://a.rtmps.youtube.com:443/live2"},
        {"YouTube", "rtmps://b.rtmps.youtube.com:443/live2?backup=1", true,
         "rtmps://b.rtmps.youtube.com:443/live2?backup=1"},
        {"YouTube", "rtmp://live.twitch.tv/app", false, "rtmp://live.twitch.tv/app"},
        {"Facebook", "rtmps://live-api-s.facebook.com:443/rtmp", true, "rtmps://live-api-s.facebook.com:443/rtmp"},
        {"Facebook", "rtmp://live.twitch.tv/app", false, "rtmp://live.twitch.tv/app"},
        // No preset for a platform the policy does not name: only an empty address passes.
        {"Nowhere TV", "rtmp://203.0.113.1/app", false, "rtmp://203.0.113.1/app"},
        {"Nowhere TV", "/", true, ""},
        {"custom rtmp", "rtmp://203.0.113.1/app", false, "rtmp://203.0.113.1/app"},
    };
    for (const Case &c : cases) {
        QString url = QString::fromLatin1(c.url);
        EXPECT_EQ(vex::channels::checkRtmpUrlIsValid(QString::fromLatin1(c.platform), url), c.valid)
            << c.platform << " " << c.url;
        EXPECT_EQ(url, QLatin1String(c.after)) << c.platform << " " << c.url;
    }

    // Servers of the start-up ingest list count for Twitch too.
    const QString ingest = QStringLiteral("rtmp://ingest.example.test/app");
    QString url = ingest + QStringLiteral("/key");
    EXPECT_FALSE(vex::channels::checkRtmpUrlIsValid(QStringLiteral("Twitch"), url)) << "not in the ingest list yet";
    const QJsonObject document{
        {"ingests", QJsonArray{QJsonObject{{"name", "Nearby"}, {"url_template", ingest + "/{stream_key}"}}}}};
    vex_set_config_path(GetAppConfigPath);
    QDir().mkpath(QFileInfo(VEXInitApiFlow::twitchIngestCachePath()).absolutePath());
    ASSERT_TRUE(vex_write_json(VEXInitApiFlow::twitchIngestCachePath(), document));
    ASSERT_TRUE(VEXInitApiFlow::instance().reloadTwitchServiceList());
    EXPECT_TRUE(vex::channels::checkRtmpUrlIsValid(QStringLiteral("Twitch"), url));
    EXPECT_FALSE(vex::channels::checkRtmpUrlIsValid(QStringLiteral("YouTube"), url));
    QFile::remove(VEXInitApiFlow::twitchIngestCachePath());
    VEXInitApiFlow::instance().reloadTwitchServiceList();

    const auto twitch = vex::channels::getRirServer(QStringLiteral("Twitch"));
    ASSERT_FALSE(twitch.isEmpty());
    EXPECT_EQ(twitch.first().second, QStringLiteral("rtmp://live.twitch.tv/app"));
    EXPECT_TRUE(vex::channels::getRirServer(QStringLiteral("No such service")).isEmpty());
    rir_shutdown();
}
