// The product main window's side bar, status panel, scene display method and
// indicators, driven through the real window in its frame: what each side-bar
// id opens, the camera-effects application's watch and a properties view's
// loading indicator while it starts, where the status panel sits and when a press hides it, how the
// stored display method reads, the fall-back from live thumbnails past ten
// scenes, the recent colours, multiview flags and the live indicators.
#include "lens-entry.h"
#include "product-window-fixture.h"

#include <BrowserDock.h>
#include <CheckCamProcessWorker.h>
#include <properties-view.hpp>
#include <VEXLoginDataHandler.h>
#include <VEXOCB2bBrowserSettings.h>
#include <VEXLoginUserInfo.h>
#include <VEXBasicStatusBar.h>
#include <VEXLivingMsgView.h>
#include <VEXSceneDataMgr.h>
#include <VEXSceneItemView.h>
#include <VEXSceneListView.h>
#include <VEXPreviewProgramTitle.h>
#include <VEXSyncServerManager.h>

#include <vex-frontend-api.h>
#include <vex-mac-api.h>
#include <vex-path.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <vex-studio-screenshot.h>
#include <VEXDialogButtonBox.h>
#include <VEXAlertView.h>
#include <QLabel>
#include <QCursor>
#include <QImage>
#include <QScreen>
#include <QGuiApplication>
#include <QPushButton>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <vex-frontend-paths.h>

namespace {
using vex::test::LensEntry;
using vex::test::ProductWindowFixture;
using vex::test::writeFile;

// Every address the window hands to the desktop, in order.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

class ProductSideBar : public ProductWindowFixture
{
protected:
    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        // The librir signals reach the window as in the program.
        basic->InitRIRCallbacks();
    }

    bool messagesShown() const { return frame->livingMsgView() && frame->livingMsgView()->isVisible(); }
};

TEST_F(ProductSideBar, EachButtonIdOpensItsWindow)
{
    frame->initToastMsgView(false);
    ASSERT_NE(frame->livingMsgView(), nullptr);
    // The window each id opens, as its state after the click: the raze-message
    // list (id 4) and dual output (id 16) toggle; the others open windows of
    // their own (checked in FeatureWindowsOpenFromTheirButtons) or only log
    // their step, so nothing here changes.
    struct Case
    {
        int id;
        bool messages;
        bool dualOutput;
    } cases[] = {{-1, false, false}, {0, false, false},  {1, false, false},  {6, false, false}, {7, false, false},
                 {11, false, false}, {17, false, false}, {4, true, false},   {2, true, false},  {3, true, false},
                 {8, true, false},   {10, true, false},  {13, true, false},  {14, true, false}, {15, true, false},
                 {16, true, true},   {4, false, true},   {16, false, false}, {99, false, false}};
    // The camera-effects button (13) asks to install the application, which is not here, and the
    // reaction-sticker panel (8) finds no catalogue and says its download failed: "Cancel" to both.
    int installAsked = 0;
    VEXAlertView::setRunHook([&](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>(
            [](VEXAlertView *box) { box->buttonBox()->button(QDialogButtonBox::Cancel)->click(); }, &installAsked);
    });
    qputenv("XDG_DATA_DIRS", folder.path().toUtf8());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        basic->OnSideBarButtonClicked(c.id);
        EXPECT_TRUE(QTest::qWaitFor([&] { return vex_is_dual_output_on() == c.dualOutput; }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return messagesShown() == c.messages; }, 2000));
        if (c.id == 16 && c.dualOutput)
            screenshot("side_bar_dual_output");
    }
    qunsetenv("XDG_DATA_DIRS");
    EXPECT_TRUE(QTest::qWaitFor([&] { return installAsked >= 2; }, 10000));
    EXPECT_EQ(installAsked, 2);
}

// The feature windows behind the side bar, opened by clicking its buttons as a
// user does: the scene-template gallery, the business platform's browser-dock
// settings, the drawing-pen tool area with its preview lock, and the laboratory.
TEST_F(ProductSideBar, FeatureWindowsOpenFromTheirButtons)
{
    // As the application start connects them.
    QObject::connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked);
    auto click = [&](WindowConfigEnum::FeatureId id) {
        QAbstractButton *button = frame->sideBarButton(id);
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isVisibleTo(frame)) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    };

    // Scene templates: asked hidden first, it is made hidden; then each ask.
    EXPECT_EQ(basic->sceneTemplateView(), nullptr);
    basic->OnSceneTemplateClicked(1);
    QWidget *gallery = basic->sceneTemplateView();
    ASSERT_NE(gallery, nullptr);
    EXPECT_FALSE(gallery->isVisible());
    EXPECT_TRUE(gallery->inherits("VEXSceneTemplateContainer"));
    ASSERT_NO_FATAL_FAILURE(click(WindowConfigEnum::SceneTemplateConfig));
    ASSERT_TRUE(QTest::qWaitFor([&] { return gallery->isVisible(); }, 5000));
    EXPECT_TRUE(config_get_bool(global, "SceneTemplateConfig", "showMode"));
    screenshot("scene_templates");
    ASSERT_NO_FATAL_FAILURE(click(WindowConfigEnum::SceneTemplateConfig));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gallery->isVisible(); }, 5000));
    EXPECT_FALSE(config_get_bool(global, "SceneTemplateConfig", "showMode"));
    for (auto [show, visible] : {std::pair{0, true}, {0, true}, {1, false}, {1, false}, {7, true}, {2, false}}) {
        SCOPED_TRACE(show);
        basic->OnSceneTemplateClicked(show);
        EXPECT_EQ(gallery->isVisible(), visible);
        EXPECT_EQ(basic->sceneTemplateView(), gallery);
    }

    // Business browser settings: only an account of a business service gets the button.
    basic->initOcb2bBrowserSettingsVisible();
    EXPECT_EQ(basic->ocb2bBrowserSettings(), nullptr);
    EXPECT_FALSE(frame->sideBarButton(WindowConfigEnum::Ocb2bBrowserSettings)->isVisibleTo(frame));
    VEXLoginUserInfo::getInstance()->setUserData(QJsonObject{{"OCP_service_name", "Acme"}});
    BrowserDock *shop = basic->addOcb2bCustomDock(QStringLiteral("Acme_Shop"), QStringLiteral("http://127.0.0.1:9/"),
                                                  QString(), true, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return shop->isVisible(); }, 5000));
    basic->initOcb2bBrowserSettingsVisible();
    QWidget *settings = basic->ocb2bBrowserSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->isVisible()) << "made hidden at start-up";
    EXPECT_TRUE(frame->sideBarButton(WindowConfigEnum::Ocb2bBrowserSettings)->isVisibleTo(frame));
    EXPECT_EQ(frame->sideBarButton(WindowConfigEnum::Ocb2bBrowserSettings)->toolTip(),
              QTStr("Ocpb2b.Browser.Settings.Tooltip").replace(QLatin1String("%1"), QLatin1String("Acme")));
    EXPECT_NE(qobject_cast<VEXOCB2bBrowserSettings *>(settings), nullptr);
    // The rows and docks are the dialog's own tests; here the button shows and hides it.
    ASSERT_NO_FATAL_FAILURE(click(WindowConfigEnum::Ocb2bBrowserSettings));
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings->isVisible(); }, 5000));
    EXPECT_TRUE(frame->sideBarButton(WindowConfigEnum::Ocb2bBrowserSettings)->property("showMode").toBool());
    screenshot("business_browser_settings");
    ASSERT_NO_FATAL_FAILURE(click(WindowConfigEnum::Ocb2bBrowserSettings));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings->isVisible(); }, 5000));
    EXPECT_FALSE(frame->sideBarButton(WindowConfigEnum::Ocb2bBrowserSettings)->property("showMode").toBool());
    EXPECT_TRUE(shop->isVisible()) << "a failed page fetch leaves the docks as they were";
    basic->RemoveDockWidget(QStringLiteral("Acme_Shop"));
    VEXLoginUserInfo::getInstance()->setUserData({});

    // The drawing pen locks the previews while it draws; off, the user's own lock comes back.
    QWidget *pen = basic->drawPenView();
    ASSERT_NE(pen, nullptr);
    EXPECT_FALSE(pen->isVisible());
    EXPECT_TRUE(basic->Ui()->centralwidget->isAncestorOf(pen));
    RIRBasicPreview *preview = basic->Ui()->preview;
    basic->Ui()->toggleContextBar->setChecked(true);
    for (bool userLocked : {false, true}) {
        SCOPED_TRACE(userLocked ? "locked by the user" : "unlocked");
        if (preview->UserLocked() != userLocked)
            basic->Ui()->actionLockPreview->trigger();
        ASSERT_EQ(preview->UserLocked(), userLocked);
        ASSERT_NO_FATAL_FAILURE(click(WindowConfigEnum::DrawPenConfig));
        ASSERT_TRUE(QTest::qWaitFor([&] { return pen->isVisible(); }, 5000));
        EXPECT_FALSE(basic->Ui()->contextContainer->isVisible());
        EXPECT_TRUE(preview->Locked());
        EXPECT_TRUE(basic->Ui()->actionLockPreview->isChecked());
        if (!userLocked)
            screenshot("draw_pen_on");
        ASSERT_NO_FATAL_FAILURE(click(WindowConfigEnum::DrawPenConfig));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !pen->isVisible(); }, 5000));
        EXPECT_EQ(preview->Locked(), userLocked);
        EXPECT_EQ(basic->Ui()->actionLockPreview->isChecked(), userLocked);
        EXPECT_TRUE(basic->Ui()->contextContainer->isVisible());
    }
    if (preview->UserLocked())
        basic->Ui()->actionLockPreview->trigger();

    // The laboratory: one dialog over the window, shown again while it lives.
    EXPECT_EQ(VEXBasic::laboratoryDialog(), nullptr);
    basic->actionLaboratory_triggered();
    QPointer<QDialog> lab = VEXBasic::laboratoryDialog();
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->objectName(), QStringLiteral("VEXLaboratory"));
    EXPECT_EQ(lab->parentWidget(), basic);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lab->isVisible(); }, 5000));
    lab->hide();
    basic->actionLaboratory_triggered();
    EXPECT_EQ(VEXBasic::laboratoryDialog(), lab.data());
    EXPECT_TRUE(lab->isVisible());
    delete lab;
    EXPECT_EQ(VEXBasic::laboratoryDialog(), nullptr);
}

// The side-bar windows dock beside a main frame that stands near the screen's right edge: fitted back inside
// the screen they stay off the side bar, so that the button that opened each one is still there to be clicked,
// and a click on what stands at that spot closes the window again.
TEST_F(ProductSideBar, SideBarWindowsLeaveTheirButtonsReachable)
{
    QObject::connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked);
    frame->initToastMsgView(false);
    // The sticker panel finds no catalogue here and says so: "Cancel" to that.
    VEXAlertView::setRunHook([](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>(
            [](VEXAlertView *box) { box->buttonBox()->button(QDialogButtonBox::Cancel)->click(); });
    });
    const auto unhook = qScopeGuard([] { VEXAlertView::setRunHook({}); });
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    frame->move(screen.right() - frame->frameGeometry().width() - 100, 40);
    QTest::qWait(300);
    auto *sideBar = frame->findChild<QWidget *>(QStringLiteral("rightArea"));
    ASSERT_NE(sideBar, nullptr);

    auto openSideWindow = [] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->inherits("VEXSideBarDialogView") && window->isVisible())
                return window;
        return static_cast<QWidget *>(nullptr);
    };
    const struct
    {
        WindowConfigEnum::FeatureId id;
        const char *name;
    } cases[] = {{WindowConfigEnum::LivingMsgView, "notices"},
                 {WindowConfigEnum::VexilStickerConfig, "stickers"},
                 {WindowConfigEnum::GiphyStickersConfig, "gif_stickers"},
                 {WindowConfigEnum::BgmConfig, "music"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QAbstractButton *button = frame->sideBarButton(c.id);
        ASSERT_NE(button, nullptr);
        const QPoint spot = button->mapToGlobal(button->rect().center());
        QTest::mouseClick(button, Qt::LeftButton);
        QWidget *window = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (window = openSideWindow()) != nullptr; }, 5000));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        QTest::qWait(400);
        const QRect bar(sideBar->mapToGlobal(QPoint()), sideBar->size());
        EXPECT_FALSE(window->frameGeometry().intersects(bar))
            << "the window stands over the side bar: " << window->frameGeometry().x() << " < " << bar.right();
        EXPECT_TRUE(screen.contains(window->frameGeometry())) << "the window stays on the screen";
        vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_side_window_beside_bar_%1").arg(c.name));
        // What a user's click at the button's place reaches.
        QWidget *under = QApplication::widgetAt(spot);
        ASSERT_EQ(under, button) << "the button is covered";
        QTest::mouseClick(under, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000)) << "the button closes it";
    }
}

// Escape, pressed where the keyboard focus is, closes the side-bar windows (their buttons light off again) and
// the dialogs that have a "Cancel" or "Close" of their own, as the user expects of them.
TEST_F(ProductSideBar, EscapeClosesTheSideWindowsAndTheDialogs)
{
    QObject::connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked);
    frame->initToastMsgView(false);
    VEXAlertView::setRunHook([](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>(
            [](VEXAlertView *box) { box->buttonBox()->button(QDialogButtonBox::Cancel)->click(); });
    });
    const auto unhook = qScopeGuard([] { VEXAlertView::setRunHook({}); });
    const auto pressEscape = [](QWidget *window) {
        window->activateWindow();
        // Without a window manager the activation may go unreported; the key goes to the window then.
        (void)QTest::qWaitForWindowActive(window, 2000);
        QWidget *target = QApplication::focusWidget();
        if (!target || target->window() != window)
            target = window;
        QTest::keyClick(target, Qt::Key_Escape);
    };
    const auto shownWindowOf = [](const char *className) {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->inherits(className) && window->isVisible())
                return window;
        return static_cast<QWidget *>(nullptr);
    };

    // The side-bar windows, each opened from its button.
    const struct
    {
        WindowConfigEnum::FeatureId id;
        const char *className;
        const char *name;
    } windows[] = {{WindowConfigEnum::LivingMsgView, "VEXLivingMsgView", "notices"},
                   {WindowConfigEnum::VexilStickerConfig, "VEXVexilSticker", "stickers"},
                   {WindowConfigEnum::GiphyStickersConfig, "VEXGiphyStickerView", "gif_stickers"},
                   {WindowConfigEnum::BgmConfig, "VEXBackgroundMusicView", "music"},
                   {WindowConfigEnum::SceneTemplateConfig, "VEXSceneTemplateContainer", "scene_templates"},
                   {WindowConfigEnum::RemoteControlConfig, "VEXRemoteControlConfigView", "remote_control"}};
    for (const auto &w : windows) {
        SCOPED_TRACE(w.name);
        QAbstractButton *button = frame->sideBarButton(w.id);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QWidget *window = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (window = shownWindowOf(w.className)) != nullptr; }, 5000));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        pressEscape(window);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 3000)) << "Escape closes it";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !button->property("showMode").toBool(); }, 3000))
            << "its button lights off";
    }

    // Advanced Audio Properties, a window of its own with a "Close" button.
    basic->Ui()->actionAdvAudioProperties->trigger();
    QWidget *audio = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (audio = shownWindowOf("RIRBasicAdvAudio")) != nullptr; }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(audio));
    QPointer<QWidget> audioAlive(audio);
    pressEscape(audio);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !audioAlive || !audioAlive->isVisible(); }, 3000));

    // Contact us and the new collection's name: modal, with "Cancel"; Escape ends them with no answer.
    const struct
    {
        QAction *action;
        const char *className;
        const char *name;
    } modals[] = {{basic->Ui()->actionContactUs, "VEXContactView", "contact_us"},
                  {basic->Ui()->actionNewSceneCollection, "VEXNameDialog", "add_scene_collection"}};
    for (const auto &m : modals) {
        SCOPED_TRACE(m.name);
        bool seen = false;
        bool closed = false;
        QTimer poll;
        poll.setInterval(100);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (seen || !modal || !modal->inherits(m.className))
                return;
            seen = true;
            vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_escape_%1_open").arg(m.name), 100);
            pressEscape(modal);
            QPointer<QWidget> still(modal);
            QTimer::singleShot(1000, &poll, [&closed, still] {
                closed = !still || !still->isVisible();
                // Still open: the test ends it, so that the menu action returns.
                if (!closed)
                    static_cast<QDialog *>(still.data())->reject();
            });
        });
        poll.start();
        m.action->trigger();
        // The check above runs a second after the Escape, also once the dialog has gone.
        QTest::qWait(1200);
        poll.stop();
        EXPECT_TRUE(seen) << "the dialog opened";
        EXPECT_TRUE(closed) << "Escape closes it";
    }
}

// Counts the paint events a widget gets while it lives.
struct PaintCounter : QObject
{
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
    int count = 0;
};

TEST_F(ProductSideBar, TheCameraEffectsButtonStartsTheInstalledApplicationAndWatchesIt)
{
    LensEntry lens;
    // Only a system-wide installation counts; a copy in the user's own folder does not.
    struct Install
    {
        const char *where;
        bool installed;
    };
    for (const Install &c : {Install{"nowhere", false}, Install{"user", false}, Install{"system", true}}) {
        SCOPED_TRACE(c.where);
        if (QLatin1String(c.where) == QLatin1String("user"))
            lens.installIn(vex_get_user_folder(VexUserFolder::Data));
        else if (QLatin1String(c.where) == QLatin1String("system"))
            lens.installIn(lens.root.filePath("system"));
        QString program = QStringLiteral("left over");
        EXPECT_EQ(basic->CheckKamvioInstalled(program), c.installed);
        EXPECT_EQ(program, c.installed ? lens.program : QString());
    }

    // The side bar's button starts it with its argument and starts the watch once.
    QAbstractButton *button = frame->sideBarButton(13);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(basic->camWorker(), nullptr);
    basic->OnSideBarButtonClicked(13);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lens.launches().size() == 1; }, 10000));
    EXPECT_EQ(lens.launches().first(), QStringLiteral("--display_control=top"));
    CheckCamProcessWorker *worker = basic->camWorker();
    ASSERT_NE(worker, nullptr);
    // The running check every 2 s gives the button its running style.
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->property("showMode").toBool(); }, 15000));
    EXPECT_TRUE(worker->getCamProcessState());
    screenshot("side_bar_camera_effects_running");
    {
        // The same answer again and again repaints nothing (each repaint costs a window flush).
        PaintCounter paints(button);
        int reports = 0;
        QObject context;
        QObject::connect(
            worker, &CheckCamProcessWorker::checkRunning, &context, [&reports](bool) { ++reports; },
            Qt::QueuedConnection);
        ASSERT_TRUE(QTest::qWaitFor([&] { return reports >= 3; }, 15000));
        QTest::qWait(100);
        EXPECT_EQ(paints.count, 0);
        EXPECT_TRUE(button->property("showMode").toBool());
    }
    basic->OnSideBarButtonClicked(13);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lens.launches().size() == 2; }, 10000));
    EXPECT_EQ(basic->camWorker(), worker) << "one watch for the life of the window";

    // The application ends: the button's style follows.
    lens.stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !button->property("showMode").toBool(); }, 15000));
    EXPECT_FALSE(worker->getCamProcessState());
}

// Opened from a source's properties view: the view shows its loading indicator
// until the watch finds the application running, then the view is let go.
TEST_F(ProductSideBar, APropertiesViewKeepsItsCameraEffectsLoadingUntilTheApplicationRuns)
{
    // The entry's command takes a while before the application itself runs.
    LensEntry lens(5);
    lens.installSystemWide();
    RIRSourceAutoRelease back = rir_get_source_by_name("Back");
    ASSERT_NE(back.Get(), nullptr);
    basic->CreatePropertiesWindow(RIRSource(back.Get()));
    QPointer<QWidget> dialog = basic->GetPropertiesWindow();
    ASSERT_FALSE(dialog.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    auto *view = dialog->findChild<RIRPropertiesView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->openLensLoadingShown());

    // As the view's open button asks for it.
    vex_open_kam_vio({QStringLiteral("--display_control=top")}, view, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->camWorker() != nullptr; }, 5000));
    EXPECT_TRUE(view->openLensLoadingShown());
    QList<bool> reports;
    QObject context;
    QObject::connect(
        basic->camWorker(), &CheckCamProcessWorker::checkRunning, &context,
        [&reports](bool running) { reports.append(running); }, Qt::QueuedConnection);

    // Not running yet: the indicator stays.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.contains(false); }, 15000));
    EXPECT_TRUE(view->openLensLoadingShown());
    screenshot("camera_effects_properties_loading");
    // Running: the indicator goes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.contains(true); }, 30000));
    EXPECT_FALSE(view->openLensLoadingShown());
    EXPECT_EQ(lens.launches(), QStringList{QStringLiteral("--display_control=top")});

    // The view was let go: the next report of the running application leaves it as it is.
    view->showOpenLensLoading(true);
    const qsizetype seen = reports.size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() > seen && reports.last(); }, 15000));
    EXPECT_TRUE(view->openLensLoadingShown());
    view->showOpenLensLoading(false);
}

TEST_F(ProductSideBar, WithoutTheCameraEffectsApplicationItsDownloadPageIsOffered)
{
    LensEntry lens;
    OpenedUrls opened;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &opened, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opened, "open");
    struct Case
    {
        QDialogButtonBox::StandardButton answer;
        bool pageOpened;
    };
    for (const Case &c : {Case{QDialogButtonBox::Cancel, false}, Case{QDialogButtonBox::Ok, true}}) {
        SCOPED_TRACE(c.answer);
        opened.urls.clear();
        QString okText, cancelText, message;
        int asked = 0;
        VEXAlertView::setRunHook([&](VEXAlertView *) {
            vex::test::answerNextModal<VEXAlertView>(
                [&](VEXAlertView *box) {
                    okText = box->buttonBox()->button(QDialogButtonBox::Ok)->text();
                    cancelText = box->buttonBox()->button(QDialogButtonBox::Cancel)->text();
                    message = box->messageLabel()->text();
                    box->buttonBox()->button(c.answer)->click();
                },
                &asked);
        });
        basic->OnKamvioClicked({QStringLiteral("--display_control=top")}, basic, false);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(message, QTStr("Main.Install.Kam.Vio"));
        EXPECT_EQ(okText, QTStr("Main.cam.install.now"));
        EXPECT_EQ(cancelText, QTStr("OK"));
        if (c.pageOpened) {
            ASSERT_EQ(opened.urls.size(), 1);
            EXPECT_EQ(opened.urls.first(), QUrl(host("web") + "/en_us/lens.html"));
        } else {
            EXPECT_TRUE(opened.urls.isEmpty());
        }
    }
    EXPECT_TRUE(lens.launches().isEmpty());
    EXPECT_EQ(basic->camWorker(), nullptr);
}

// "Install Now" on a machine with no web browser: the prompt closes and a box says that the download page
// cannot be shown, with its address, instead of nothing happening.
TEST_F(ProductSideBar, InstallNowWithoutABrowserSaysWhereTheDownloadPageIs)
{
    LensEntry lens;
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", emptyPath.path().toUtf8());
    QStringList said;
    VEXAlertView::setRunHook([&](VEXAlertView *box) {
        said << box->messageLabel()->text();
        QPushButton *install = said.size() == 1 ? box->buttonBox()->button(QDialogButtonBox::Ok) : nullptr;
        QTimer::singleShot(200, box, [box, install] {
            if (install)
                install->click();
            else
                box->reject();
        });
    });
    const auto restore = qScopeGuard([&] {
        qputenv("PATH", path);
        VEXAlertView::setRunHook({});
    });
    basic->OnKamvioClicked({QStringLiteral("--display_control=top")}, basic, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return said.size() == 2; }, 5000)) << said.join('|').toStdString();
    EXPECT_EQ(said.first(), QTStr("Main.Install.Kam.Vio"));
    EXPECT_TRUE(said.last().contains(host("web") + QStringLiteral("/en_us/lens.html"))) << said.last().toStdString();
}

// The side bar's help pop-up opens beside the side bar, its foot level with the help button's, so that it cuts
// none of the side bar's icons: the whole column stays as it was, every icon whole beside the pop-up's edge.
TEST_F(ProductSideBar, TheHelpPopUpOpensBesideTheSideBarAndCutsNoneOfItsIcons)
{
    auto *help = frame->findChild<QPushButton *>(QStringLiteral("help"));
    auto *sideBar = frame->findChild<QWidget *>(QStringLiteral("rightArea"));
    ASSERT_TRUE(help && sideBar);
    QMenu *menu = frame->helpMenu();
    const QRect bar(sideBar->mapToGlobal(QPoint()), sideBar->size());
    QCursor::setPos(help->mapToGlobal(help->rect().center()));
    QTest::qWait(200);
    const QImage before =
        QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    QImage shot;
    QRect place;
    QTimer::singleShot(600, frame, [&] {
        place = menu->geometry();
        vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_side_bar_help_pop_up"), 0);
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        menu->hide();
    });
    // Clicked as a user does, the pointer on the button.
    QTest::mouseClick(help, Qt::LeftButton);
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(place.isValid());
    EXPECT_FALSE(bar.intersects(place)) << "the pop-up stands beside the side bar, over none of it";
    EXPECT_EQ(place.right() + 1, bar.left());
    EXPECT_EQ(place.bottom(), help->mapToGlobal(QPoint(0, help->height() - 1)).y());
    // The side bar's column looks as it did before the pop-up opened.
    // (The help button itself shows its pressed look.)
    const QRect button(help->mapToGlobal(QPoint()), help->size());
    int changed = 0;
    for (int y = bar.top(); y <= bar.bottom(); ++y)
        for (int x = bar.left(); x <= bar.right(); x += 2)
            if (!button.adjusted(-4, -4, 4, 4).contains(x, y) && shot.pixel(x, y) != before.pixel(x, y))
                ++changed;
    EXPECT_LT(changed, 40) << "the side bar's icons stay whole";
}

// A side-bar button lights while its window is open and looks as before once the window closes, by its button
// again or by Escape, as the screen shows it.
TEST_F(ProductSideBar, AButtonReturnsToItsNormalLookWhenItsWindowCloses)
{
    QObject::connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked,
                     Qt::UniqueConnection);
    // A notice a window opens (the stickers' catalogue that cannot be read here) is closed as a user would.
    VEXAlertView::setRunHook([](VEXAlertView *box) { QTimer::singleShot(100, box, [box] { box->reject(); }); });
    const auto unhook = qScopeGuard([] { VEXAlertView::setRunHook({}); });
    const auto look = [](QAbstractButton *button) {
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomLeft() + QPoint(2, -2));
        QTest::qWait(300);
        const QRect place(button->mapToGlobal(QPoint()), button->size());
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(place);
    };
    const struct
    {
        WindowConfigEnum::FeatureId id;
        const char *className;
        const char *name;
    } windows[] = {{WindowConfigEnum::VexilStickerConfig, "VEXVexilSticker", "stickers"},
                   {WindowConfigEnum::GiphyStickersConfig, "VEXGiphyStickerView", "gif_stickers"},
                   {WindowConfigEnum::BgmConfig, "VEXBackgroundMusicView", "music"},
                   {WindowConfigEnum::SceneTemplateConfig, "VEXSceneTemplateContainer", "scene_templates"}};
    const auto shownWindowOf = [](const char *className) {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->inherits(className) && window->isVisible())
                return window;
        return static_cast<QWidget *>(nullptr);
    };
    for (const auto &w : windows) {
        SCOPED_TRACE(w.name);
        QAbstractButton *button = frame->sideBarButton(w.id);
        ASSERT_NE(button, nullptr);
        const QImage normal = look(button);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownWindowOf(w.className) != nullptr; }, 5000));
        EXPECT_NE(look(button), normal) << "the button lights while its window is open";
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownWindowOf(w.className) == nullptr; }, 5000));
        EXPECT_EQ(look(button), normal) << "the button looks as before once its window closed";
    }
}

// With one side-bar window open, opening another over it: the first one's button shows whether the user can
// still see that window, and its next click brings the window before the user, never only a change of light.
TEST_F(ProductSideBar, OpeningAnotherSideWindowLeavesTheFirstButtonTrueToTheScreen)
{
    QObject::connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked,
                     Qt::UniqueConnection);
    VEXAlertView::setRunHook([](VEXAlertView *box) { QTimer::singleShot(100, box, [box] { box->reject(); }); });
    const auto unhook = qScopeGuard([] { VEXAlertView::setRunHook({}); });
    const auto shownWindowOf = [](const char *className) {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->inherits(className) && window->isVisible())
                return window;
        return static_cast<QWidget *>(nullptr);
    };
    // What a press reaches where the two windows overlap (the X server's stacking), or amid the window.
    const auto inFront = [](QWidget *window, QWidget *other) {
        const QRect overlap = window->frameGeometry() & other->frameGeometry();
        const QPoint spot = overlap.isEmpty() ? window->frameGeometry().center() : overlap.center();
        QWidget *under = QApplication::widgetAt(spot);
        return under && under->window() == window;
    };
    const struct
    {
        WindowConfigEnum::FeatureId first;
        const char *firstClass;
        WindowConfigEnum::FeatureId second;
        const char *secondClass;
        const char *name;
    } cases[] = {{WindowConfigEnum::BgmConfig, "VEXBackgroundMusicView", WindowConfigEnum::SceneTemplateConfig,
                  "VEXSceneTemplateContainer", "music_then_scene_templates"},
                 {WindowConfigEnum::VexilStickerConfig, "VEXVexilSticker", WindowConfigEnum::SceneTemplateConfig,
                  "VEXSceneTemplateContainer", "stickers_then_scene_templates"},
                 {WindowConfigEnum::GiphyStickersConfig, "VEXGiphyStickerView", WindowConfigEnum::BgmConfig,
                  "VEXBackgroundMusicView", "gif_stickers_then_music"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QAbstractButton *firstButton = frame->sideBarButton(c.first);
        QAbstractButton *secondButton = frame->sideBarButton(c.second);
        ASSERT_NE(firstButton, nullptr);
        ASSERT_NE(secondButton, nullptr);
        QTest::mouseClick(firstButton, Qt::LeftButton);
        QWidget *first = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (first = shownWindowOf(c.firstClass)) != nullptr; }, 5000));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
        QTest::mouseClick(secondButton, Qt::LeftButton);
        QWidget *second = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (second = shownWindowOf(c.secondClass)) != nullptr; }, 5000));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(second));
        QTest::qWait(600);
        vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_side_window_%1_second_open").arg(c.name));
        EXPECT_TRUE(secondButton->property("showMode").toBool());
        EXPECT_EQ(firstButton->property("showMode").toBool(), first->isVisible())
            << "the first button's light follows its window";
        // One click on the first button: its window is before the user, and its button lit.
        QTest::mouseClick(firstButton, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return first->isVisible(); }, 5000)) << "one click opens it";
        QTest::qWait(600);
        vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_side_window_%1_first_again").arg(c.name));
        EXPECT_TRUE(firstButton->property("showMode").toBool());
        EXPECT_TRUE(inFront(first, second)) << "the window stands in front on the screen";
        // Both closed for the next case.
        for (QWidget *window : {first, second})
            window->hide();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !firstButton->property("showMode").toBool(); }, 3000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !secondButton->property("showMode").toBool(); }, 3000));
    }
}

TEST_F(ProductSideBar, StatusPanelSitsAboveTheBottomAreaAndClosesOnPressesElsewhere)
{
    auto *bar = new VEXBasicStatusBar;
    frame->setStatusBar(bar);
    EXPECT_TRUE(basic->toggleStatusPanel(1));
    VEXBasicStatusPanel *panel = basic->statusPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    const QPoint origin = frame->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(panel->pos().x(), origin.x() + 5);
    EXPECT_EQ(panel->pos().y(), origin.y() + frame->height() - panel->height() - frame->getBottomAreaHeight() - 5);
    screenshot("status_panel");

    struct Case
    {
        int toggle;
        bool visible;
    } toggles[] = {{-1, false}, {-1, true}, {0, false}, {0, false}, {1, true}, {1, true}};
    for (const Case &c : toggles) {
        EXPECT_EQ(basic->toggleStatusPanel(c.toggle), c.visible) << c.toggle;
        EXPECT_EQ(panel->isVisible(), c.visible) << c.toggle;
    }
    // Presses on the panel or on the bar's panel button keep it; others close it.
    EXPECT_FALSE(basic->statusPanelPressed(panel->frameGeometry().center()));
    QWidget *button = bar->statsButton();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(basic->statusPanelPressed(button->mapToGlobal(button->rect().center())));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(basic->statusPanelPressed(frame->mapToGlobal(QPoint(frame->width() / 2, 40))));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(basic->statusPanelPressed(QPoint(0, 0)));
    // The View menu's statistics entry toggles it too.
    basic->Ui()->stats->trigger();
    EXPECT_TRUE(panel->isVisible());
    basic->Ui()->stats->trigger();
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(ProductSideBar, StoredDisplayMethodReadsInEveryForm)
{
    config_t *globalConfig = GetGlobalConfig();
    config_remove_value(globalConfig, "BasicWindow", "SceneDisplayMethod");
    EXPECT_EQ(VEXBasic::GetSceneDisplayMethod(), VEXSceneDisplay::ThumbnailView);
    EXPECT_STREQ(config_get_string(globalConfig, "BasicWindow", "SceneDisplayMethod"), "ThumbnailView");

    struct Case
    {
        const char *stored;
        int method;
    } cases[] = {{"", VEXSceneDisplay::ThumbnailView},
                 {"1", VEXSceneDisplay::ThumbnailView},
                 {"0", VEXSceneDisplay::DynamicRealtimeView},
                 {"2", VEXSceneDisplay::TextView},
                 {"7", 7},
                 {"TextView", VEXSceneDisplay::TextView},
                 {"DynamicRealtimeView", VEXSceneDisplay::DynamicRealtimeView},
                 {"ThumbnailView", VEXSceneDisplay::ThumbnailView},
                 {"InvalidMethod", VEXSceneDisplay::ThumbnailView},
                 {"Grid", VEXSceneDisplay::ThumbnailView}};
    for (const Case &c : cases) {
        config_set_string(globalConfig, "BasicWindow", "SceneDisplayMethod", c.stored);
        EXPECT_EQ(int(VEXBasic::GetSceneDisplayMethod()), c.method) << c.stored;
    }

    basic->SetSceneDisplayMethod(VEXSceneDisplay::TextView);
    EXPECT_STREQ(config_get_string(globalConfig, "BasicWindow", "SceneDisplayMethod"), "TextView");
    EXPECT_EQ(basic->SceneDock()->GetSceneDisplayMethod(), VEXSceneDisplay::TextView);
    basic->SetSceneDisplayMethod(VEXSceneDisplay::ThumbnailView);
    EXPECT_STREQ(config_get_string(globalConfig, "BasicWindow", "SceneDisplayMethod"), "ThumbnailView");
}

TEST_F(ProductSideBar, MoreThanTenScenesLeaveLiveThumbnailsOnceWithANotice)
{
    int notices = 0;
    VEXAlertView::setRunHook([&](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>(
            [&](VEXAlertView *box) {
                EXPECT_EQ(box->messageLabel()->text(), QTStr("Scene.Realtime.Limit.Tips"));
                box->buttonBox()->button(QDialogButtonBox::Ok)->click();
            },
            &notices);
    });
    basic->SetSceneDisplayMethod(VEXSceneDisplay::DynamicRealtimeView);
    addScenesUpTo(10);
    QTest::qWait(200);
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(VEXBasic::GetSceneDisplayMethod(), VEXSceneDisplay::DynamicRealtimeView);

    addScenesUpTo(11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices == 1; }, 5000));
    EXPECT_EQ(VEXBasic::GetSceneDisplayMethod(), VEXSceneDisplay::ThumbnailView);
    addScenesUpTo(12);
    QTest::qWait(200);
    EXPECT_EQ(notices, 1);

    // The menu keeps live thumbnails out of reach past ten scenes.
    std::unique_ptr<QMenu> menu(basic->CreateSceneDisplayMenu());
    EXPECT_EQ(menu->objectName(), "displayMethodMenu");
    ASSERT_EQ(menu->actions().size(), 3);
    emit menu->aboutToShow();
    EXPECT_TRUE(menu->actions().at(0)->isChecked());
    EXPECT_FALSE(menu->actions().at(1)->isEnabled());
    menu->actions().at(2)->trigger();
    EXPECT_EQ(VEXBasic::GetSceneDisplayMethod(), VEXSceneDisplay::TextView);
    emit menu->aboutToShow();
    EXPECT_TRUE(menu->actions().at(2)->isChecked());
    EXPECT_FALSE(menu->actions().at(0)->isChecked());

    // Back to ten scenes and live thumbnails; the eleventh switches again.
    removeLastScene();
    removeLastScene();
    ASSERT_TRUE(QTest::qWaitFor([] { return VEXSceneDataMgr::Instance()->GetSceneSize() == 10; }, 5000));
    emit menu->aboutToShow();
    EXPECT_TRUE(menu->actions().at(1)->isEnabled());
    menu->actions().at(1)->trigger();
    addScenesUpTo(11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices == 2; }, 5000));
    EXPECT_EQ(VEXBasic::GetSceneDisplayMethod(), VEXSceneDisplay::ThumbnailView);
    screenshot("scene_display_thumbnails");
}

// A side-bar tip passes the frame's pixel ratio on to the scene thumbnails each
// time the frame moves or resizes.
TEST_F(ProductSideBar, TheFramesPixelRatioReachesTheSceneThumbnails)
{
    addScenesUpTo(2);
    ASSERT_TRUE(QTest::qWaitFor([] { return VEXSceneDataMgr::Instance()->GetSceneSize() == 2; }, 5000));
    auto displays = [] {
        QList<VEXSceneDisplay *> found;
        for (const VEXSceneEntry &entry : VEXSceneDataMgr::Instance()->GetDisplayVector())
            if (entry.second && entry.second->Display())
                found.append(entry.second->Display());
        return found;
    };
    ASSERT_EQ(displays().size(), 2);
    basic->SceneDock()->SetDpi(0.5f);
    frame->showResolutionTips(QStringLiteral("Twitch"));
    emit frame->mainViewUIChanged();
    for (VEXSceneDisplay *display : displays())
        EXPECT_FLOAT_EQ(display->GetDpi(), float(frame->devicePixelRatioF()));
}

TEST_F(ProductSideBar, RecentColoursKeepTheNewestEight)
{
    struct Step
    {
        const char *colour;
        QStringList after;
    } steps[] = {
        {"#000001", {"#000001"}},
        {"#000002", {"#000002", "#000001"}},
        {"#000001", {"#000002", "#000001"}},
        {"#000003", {"#000003", "#000002", "#000001"}},
    };
    for (const Step &s : steps) {
        basic->UpdateSourceRecentColorConfig(QString::fromLatin1(s.colour));
        EXPECT_EQ(basic->SourceRecentColors(), s.after) << s.colour;
    }
    for (int i = 4; i <= 9; ++i)
        basic->UpdateSourceRecentColorConfig(QStringLiteral("#00000%1").arg(i));
    const QStringList colours = basic->SourceRecentColors();
    ASSERT_EQ(colours.size(), 8);
    EXPECT_EQ(colours.first(), "#000009");
    EXPECT_EQ(colours.last(), "#000002");
    basic->UpdateSourceRecentColorConfig(QStringLiteral("#000005"));
    EXPECT_EQ(basic->SourceRecentColors(), colours);
}

TEST_F(ProductSideBar, MultiviewFlagsChangeOnlyFromTheOtherState)
{
    RIRSource scene = basic->GetCurrentSceneSource();
    ASSERT_TRUE(scene);
    RIRData priv = vex_get_source_private_setting(scene);
    rir_data_set_bool(priv, "show_in_multiview", false);
    struct Step
    {
        bool show;
        bool hideSlot;
        bool after;
    } steps[] = {{true, false, true},  {false, false, true},  {true, true, true},
                 {false, true, false}, {false, false, false}, {true, true, false}};
    for (const Step &s : steps) {
        if (s.hideSlot)
            basic->OnMultiviewHideTriggered(s.show);
        else
            basic->OnMultiviewShowTriggered(s.show);
        EXPECT_EQ(rir_data_get_bool(priv, "show_in_multiview"), s.after) << s.show << s.hideSlot;
    }
}

TEST_F(ProductSideBar, StudioModeShowsItsTitlesAndTheApplyButtonSendsThePreviewToTheProgram)
{
    addScenesUpTo(2);
    QCoreApplication::processEvents();
    // The added scene became the current one; the preview goes back to Main.
    RIRSourceAutoRelease mainScene(rir_get_source_by_name("Main"));
    ASSERT_NE(mainScene.Get(), nullptr);
    basic->SetCurrentScene(RIRSource(mainScene.Get()), true);
    ASSERT_TRUE(basic->SetPreviewProgramMode(true));
    VEXPreviewProgramTitle *title = basic->previewTitle();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->GetTotalArea()->isVisible(); }, 5000));
    QPushButton *apply = title->horApplyButton();
    EXPECT_TRUE(apply->isVisible());
    EXPECT_EQ(title->landscapeEdit()->sceneName(), QStringLiteral("Main"));
    EXPECT_EQ(title->landscapeRaze()->sceneName(), QStringLiteral("Main"));
    EXPECT_NE(title->landscapeRaze()->liveDisplay(), nullptr);

    // Another scene in the preview: the edit title follows, the program stays until applied.
    RIRSourceAutoRelease second(rir_get_source_by_name("Scene 2"));
    ASSERT_NE(second.Get(), nullptr);
    basic->SetCurrentScene(RIRSource(second.Get()), true);
    EXPECT_EQ(title->landscapeEdit()->sceneName(), QStringLiteral("Scene 2"));
    EXPECT_EQ(title->landscapeRaze()->sceneName(), QStringLiteral("Main"));
    screenshot("studio_mode_titles");
    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            RIRSource program = basic->GetProgramSource();
            return program && QString::fromUtf8(rir_source_get_name(program)) == QStringLiteral("Scene 2");
        },
        5000));
    EXPECT_EQ(title->landscapeRaze()->sceneName(), QStringLiteral("Scene 2"));

    ASSERT_TRUE(basic->SetPreviewProgramMode(false));
    EXPECT_FALSE(title->GetTotalArea()->isVisible());
}

// With the drawing pen on in studio mode, the edit title shows the pen's yellow badge before "EDIT";
// with the pen off the badge goes.
TEST_F(ProductSideBar, TheDrawingPenShowsItsBadgeInTheStudioModeEditTitle)
{
    QObject::connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked);
    ASSERT_TRUE(basic->SetPreviewProgramMode(true));
    VEXPreviewProgramTitle *title = basic->previewTitle();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->GetTotalArea()->isVisible(); }, 5000));
    QLabel *pen = title->landscapeEdit()->drawPenLabel();
    QAbstractButton *penButton = frame->sideBarButton(WindowConfigEnum::DrawPenConfig);
    ASSERT_NE(penButton, nullptr);
    const QColor badge(0xef, 0xfc, 0x35);

    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "pen on" : "pen off");
        QTest::mouseClick(penButton, Qt::LeftButton);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return basic->drawPenView() && basic->drawPenView()->isVisible() == on; }, 5000));
        EXPECT_EQ(pen->isVisible(), on);
        EXPECT_EQ(pen->property("studio_mode").toString(), QStringLiteral("on"));
        if (!on)
            break;
        EXPECT_GT(pen->width(), 0);
        screenshot("studio_mode_draw_pen_title");
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        EXPECT_GT(vex::test::pixelsNear(screen, pen, badge), pen->width() * pen->height() / 3)
            << "the pen's badge is drawn where the label stands";
        const QLabel *edit = title->landscapeEdit()->findChild<QLabel *>(QStringLiteral("editLabel"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(vex::test::pixelsNear(screen, edit, badge), 0) << "beside, not over, the EDIT label";
    }
    ASSERT_TRUE(basic->SetPreviewProgramMode(false));
}

// Studio mode beside a landscape canvas keeps the program level with the preview, whose zoom row
// sits under it while zooming is on; a portrait layout puts the program below the preview.
TEST_F(ProductSideBar, TheProgramDisplaySitsLevelWithThePreviewOrBelowIt)
{
    Ui_RIRBasic *form = basic->Ui();
    QWidget *container = form->previewContainer;
    auto bottomOf = [container](QWidget *widget) { return widget->mapTo(container, QPoint(0, widget->height())).y(); };
    struct Case
    {
        bool zoom;
        bool portrait;
        const char *shot;
    } cases[] = {
        {true, false, "studio_mode_program_level_zoom"},
        {false, false, "studio_mode_program_level"},
        {false, true, "studio_mode_program_below"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shot);
        config_set_bool(global, "BasicWindow", "PreviewZoomEnabled", c.zoom);
        config_set_bool(global, "BasicWindow", "StudioPortraitLayout", c.portrait);
        basic->UpdatePreviewZoomEnabled();
        ASSERT_TRUE(basic->SetPreviewProgramMode(true));
        QWidget *program = basic->ProgramDisplay();
        ASSERT_NE(program, nullptr);
        QWidget *preview = form->preview;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QCoreApplication::processEvents();
                return program->isVisible() && program->height() > 32 && preview->height() > 32;
            },
            5000));
        QTest::qWait(100);
        if (c.portrait) {
            EXPECT_GT(program->mapTo(container, QPoint()).y(), bottomOf(preview));
        } else {
            EXPECT_EQ(bottomOf(program), bottomOf(preview));
            EXPECT_GT(program->mapTo(container, QPoint()).x(), preview->mapTo(container, QPoint()).x());
        }
        screenshot(c.shot);
        ASSERT_TRUE(basic->SetPreviewProgramMode(false));
    }
    config_set_bool(global, "BasicWindow", "PreviewZoomEnabled", false);
    config_set_bool(global, "BasicWindow", "StudioPortraitLayout", false);
    basic->UpdatePreviewZoomEnabled();
}

TEST_F(ProductSideBar, LiveIndicatorsAreToldOncePerBroadcast)
{
    auto *bar = new VEXBasicStatusBar;
    frame->setStatusBar(bar);
    basic->CreatePreviewTitle();
    basic->CreatePreviewTitle();
    ASSERT_NE(basic->previewTitle(), nullptr);
    EXPECT_EQ(basic->Ui()->previewContainer->findChildren<VEXPreviewProgramTitle *>().size(), 1);
    const int start = basic->liveIndicatorUpdates();
    basic->updateRazeStartUI();
    basic->updateRazeStartUI();
    basic->rehearsalSwitchedToRaze();
    EXPECT_EQ(basic->liveIndicatorUpdates(), start + 1);
    EXPECT_TRUE(basic->liveIndicatorsOn());
    basic->updateRazeEndUI();
    EXPECT_FALSE(basic->liveIndicatorsOn());
    basic->rehearsalSwitchedToRaze();
    EXPECT_TRUE(basic->liveIndicatorsOn());
    EXPECT_EQ(basic->liveIndicatorUpdates(), start + 3);
    basic->updateRazeEndUI();

    // The transition duration reaches the product's listeners as event 0.
    struct Seen
    {
        QList<QVariant> args;
        int count = 0;
    } seen;
    auto listener = [](vex_frontend_event event, const QList<QVariant> &args, void *data) {
        if (int(event) != 0)
            return;
        auto *s = static_cast<Seen *>(data);
        s->args = args;
        ++s->count;
    };
    vex_frontend_add_event_callback(listener, &seen);
    basic->OnTransitionDurationValueChanged(450);
    vex_frontend_remove_event_callback(listener, &seen);
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.args, QList<QVariant>{450});
}

} // namespace

#include "product_sidebar_test.moc"

TEST_F(ProductSideBar, TheUserButtonRepaintsWithTheStoredAvatarAndShowsTheBlankOneWithoutIt)
{
    auto *user = frame->findChild<QPushButton *>(QStringLiteral("user"));
    ASSERT_TRUE(user);
    vex_set_config_path(GetAppConfigPath); // the account's files below the window's configuration folder
    const auto middle = [user] { return QColor(user->icon().pixmap(QSize(34, 34)).toImage().pixel(17, 17)); };
    VEXLoginUserInfo::getInstance()->setProfileThumbnailUrl(QStringLiteral("http://127.0.0.1:9/me.png"));
    QImage red(200, 200, QImage::Format_RGB32);
    red.fill(Qt::red);
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    ASSERT_TRUE(handler->saveThumbnail(QPixmap::fromImage(red), VEXLoginDataHandler::thumbnailPath()));
    emit handler->updateVexilLogo();
    EXPECT_TRUE(QTest::qWaitFor([&] { return middle() == QColor(Qt::red); }, 5000));
    screenshot("user_avatar");

    // The picture's download failed and its file is gone: the blank avatar.
    QFile::remove(VEXLoginDataHandler::thumbnailPath());
    emit handler->updateVexilLogo();
    EXPECT_TRUE(QTest::qWaitFor([&] { return middle() != QColor(Qt::red); }, 5000));
    EXPECT_FALSE(user->icon().isNull());
    VEXLoginUserInfo::getInstance()->setProfileThumbnailUrl(QString());
}

// The first show of the frame starts the collection view's time refresh; the
// side windows' start (once the frame is up) starts the camera-effects watch.
TEST_F(ProductSideBar, TheFirstShowRefreshesCollectionTimesAndTheSideWindowsWatchTheCameraEffects)
{
    const QTimer &times = basic->sceneCollectionTimeTimer();
    EXPECT_TRUE(times.isActive());
    EXPECT_EQ(times.interval(), 10000);
    EXPECT_EQ(basic->camWorker(), nullptr);
    basic->initSideBarWindowVisible();
    EXPECT_NE(basic->camWorker(), nullptr);
}

// Closing keeps the interaction window's size; without the browser module no
// size is known and the stored one stays.
TEST_F(ProductSideBar, ClosingKeepsTheStoredInteractionWindowSize)
{
    config_set_int(GetGlobalConfig(), "InteractionWindow", "cx", 800);
    config_set_int(GetGlobalConfig(), "InteractionWindow", "cy", 600);
    basic->closeMainBegin();
    EXPECT_EQ(config_get_int(GetGlobalConfig(), "InteractionWindow", "cx"), 800);
    EXPECT_EQ(config_get_int(GetGlobalConfig(), "InteractionWindow", "cy"), 600);
}

TEST_F(ProductSideBar, TheCommunityButtonOpensTheSyncedPolicysLink)
{
    OpenedUrls opened;
    for (const char *scheme : {"http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &opened, "open");
    auto *community = frame->findChild<QPushButton *>(QStringLiteral("discordBtn"));
    ASSERT_NE(community, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return community->isVisible(); }, 5000));
    QTest::mouseClick(community, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.urls.isEmpty(); }, 5000));
    ASSERT_EQ(opened.urls.size(), 1);
    // The launch wizard shows the same link.
    EXPECT_EQ(opened.urls.first(), QUrl(VEXSyncServerManager::instance()->getDiscordUrl()));
    for (const char *scheme : {"http", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}
