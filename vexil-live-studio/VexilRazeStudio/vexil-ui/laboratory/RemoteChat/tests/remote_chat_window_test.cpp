// Remote chat in the product window with the browser module running: the
// laboratory's detail-page button opens the remote chat window, whose guide page
// (served by the studio's own HTTP server on 127.0.0.1) connects to the web
// socket with the opening's token and receives the live's chat; a client's chat
// reaches the stand-in's chat-write route; without the package the alert sits on
// the laboratory and the switch goes off.
#include <vex-browser-test-env.h>

#include "product-window-fixture.h"
#include "remote-chat-test-support.h"

#include <VEXAccountService.h>
#include <VEXCancel.h>
#include <VEXGeneralFrontendAPI.h>
#include <VEXLaboratory.h>
#include <VEXLaboratoryInstallView.h>
#include <VEXLaboratoryItem.h>
#include <VEXLaboratoryManage.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformBase.h>
#include <VEXPlatformVexil.h>
#include <VEXRemoteChatManage.h>
#include <VEXRemoteChatView.h>

#include <main-window-text.h>
#include <remote-chat-helpers.h>
#include <ui_RIRBasic.h>
#include <vex-browser.h>
#include <vex-chat-write-stand-in.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-json.h>
#include <vex-laboratory-stand-in.h>
#include <vex-test-log-lines.h>
#include <vex-window-faults.h>
#include <vex-x-test-pointer.h>
#include <vex_channel_const.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QMenu>
#include <QScreen>
#include <QStandardPaths>
#include <QUrlQuery>

#include <optional>

namespace {

using namespace laboratory_data;
using namespace remote_chat;
using vex::test::answerNextModal;
using vex::test::ChatClient;
using vex::test::LabOffer;
using vex::test::LaboratoryStandIn;
using vex::test::openBundleModule;

// The guide page of the test package: it connects to the web socket its query
// names and shows what it hears as its title.
const QByteArray kGuidePageHtml = R"(<html><head><title>guide</title></head><body><script>
const query = new URLSearchParams(location.search);
const socket = new WebSocket('ws://' + query.get('wsip') + ':' + query.get('wsport') + '/?token=' +
                             encodeURIComponent(query.get('token')));
socket.onmessage = (event) => {
    const message = JSON.parse(event.data);
    if (message.type === 'razeStatus')
        document.title = 'razeStatus:' + message.data.isLiving;
    else if (message.type === 'vexilChatMessage')
        document.title = 'chat:' + JSON.parse(message.data.message)[0].text;
};
socket.onclose = () => { document.title = 'closed'; };
</script></body></html>)";

void removeFolder(const QString &path)
{
    ASSERT_TRUE(QDir::isAbsolutePath(path) && path.startsWith(QDir::homePath() + QLatin1Char('/')))
        << path.toStdString();
    QDir(path).removeRecursively();
}

class RemoteChatWindow : public vex::test::ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        // The product's services behind the general table, as the application's start installs them.
        InitializeGeneralAPIInterface();
        VEXAccountService::install();
        vex_set_config_path(GetAppConfigPath);
        ASSERT_TRUE(openBundleModule("rir-browser"));
        ASSERT_TRUE(vex::browser::init());
    }

    static void TearDownTestSuite()
    {
        vex::browser::cleanup();
        ProductWindowFixture::TearDownTestSuite();
    }

    void SetUp() override
    {
        VEXLaboratoryManage::resetInstance();
        removeFolder(vex_get_user_path(g_laboratoryUserFolder));
        ProductWindowFixture::SetUp();
        deployment = std::make_unique<vex::test::LoopbackChatDeployment>(services.deploymentFile());
    }

    void TearDown() override
    {
        VEXRemoteChatManage::instance()->closeRemoteChat();
        EXPECT_TRUE(QTest::qWaitFor([] { return !VEXRemoteChatManage::instance()->webServer(); }, 5000));
        QPointer<QDialog> dialog = VEXBasic::laboratoryDialog();
        if (dialog) {
            dialog->close();
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
        }
        VEXAlertView::setRunHook({});
        VEXLaboratoryManage::resetInstance();
        deployment.reset();
        ProductWindowFixture::TearDown();
    }

    static LabOffer remoteChat()
    {
        LabOffer offer{QString::fromLatin1(kLabId), QStringLiteral("Remote Message")};
        offer.packageName = QStringLiteral("remoteChat.zip");
        offer.files = {{QStringLiteral("remoteChat/index.html"), "<html>chat page</html>"},
                       {QStringLiteral("remoteChat/guidePage.html"), kGuidePageHtml}};
        return offer;
    }

    // The catalogue as the last start downloaded it, and the package installed when asked.
    void prepare(bool installed)
    {
        lab.offer({remoteChat()});
        ASSERT_TRUE(vex_write_data(VEXLaboratoryManage::instance()->getFilePath(g_catalogueFileName), lab.catalogue()));
        VEXLaboratoryManage::resetInstance();
        // A new start runs the laboratory's passes over its files.
        VEXLaboratoryManage::instance()->checkLabDllUpdate();
        if (!installed)
            return;
        std::optional<bool> done;
        QObject receiver;
        VEXLaboratoryManage::instance()->downloadLabZipFile(cancel, &receiver, QString::fromLatin1(kLabId),
                                                            [&](bool ok, DownloadZipErrorType) { done = ok; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.has_value(); }, 20000));
        ASSERT_TRUE(*done);
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return VEXLaboratoryManage::instance()->isValidForLabFunc(QString::fromLatin1(kLabId)); }, 5000));
    }

    // File > Laboratory, with the remote chat row chosen and its detail page loaded.
    VEXLaboratory *openFeature()
    {
        basic->actionLaboratory_triggered();
        auto *dialog = qobject_cast<VEXLaboratory *>(VEXBasic::laboratoryDialog());
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000));
        return chooseRemoteChat(dialog);
    }

    // Clicks the remote chat row and waits for its detail page.
    static VEXLaboratory *chooseRemoteChat(VEXLaboratory *dialog)
    {
        VEXLaboratoryItem *item = nullptr;
        for (VEXLaboratoryItem *candidate : dialog->items())
            if (candidate->itemName() == QLatin1String("Remote Message"))
                item = candidate;
        EXPECT_NE(item, nullptr);
        auto *page = qobject_cast<vex::browser::BrowserWidget *>(dialog->browserView());
        if (!item || !page)
            return nullptr;
        QString title;
        const QMetaObject::Connection watch = QObject::connect(page, &vex::browser::BrowserWidget::titleChanged,
                                                               [&](const QString &text) { title = text; });
        QTest::mouseClick(item, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return title.endsWith(QLatin1String("Button")); }, 20000));
        QObject::disconnect(watch);
        return dialog;
    }

    // What the detail page's "open" button sends.
    static void clickOpenOnTheDetailPage(VEXLaboratory *dialog)
    {
        dialog->receiveWebViewJsMessage(QJsonObject{{QStringLiteral("page"), QStringLiteral("remoteChat")},
                                                    {QStringLiteral("action"), QStringLiteral("clickButton")},
                                                    {QStringLiteral("info"), QStringLiteral("openRemoteChat")}});
    }

    static void shot(const char *name)
    {
        vex::test::saveScreenScreenshot(QStringLiteral("vexui-remote-chat_%1").arg(QLatin1String(name)));
    }

    LaboratoryStandIn lab{services};
    std::unique_ptr<vex::test::LoopbackChatDeployment> deployment;
    VEXCancel cancel;
};

TEST_F(RemoteChatWindow, TheDetailPagesButtonOpensTheGuidePageThatHearsTheLive)
{
    vex::test::ChatWriteStandIn chatWrites(services.server());
    ASSERT_NO_FATAL_FAILURE(prepare(true));
    VEXLaboratory *dialog = openFeature();
    ASSERT_NE(dialog, nullptr);

    clickOpenOnTheDetailPage(dialog);
    ASSERT_TRUE(QTest::qWaitFor([] { return VEXRemoteChatManage::remoteChatView() != nullptr; }, 5000));
    QPointer<VEXRemoteChatView> view = VEXRemoteChatManage::remoteChatView();
    VEXRemoteChatManage *manager = VEXRemoteChatManage::instance();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Remote Message"));
    EXPECT_EQ(view->size(), QSize(820, 560));
    EXPECT_EQ(view->minimumSize(), view->maximumSize());

    vex::browser::BrowserWidget *page = view->browser();
    ASSERT_NE(page, nullptr);
    const QUrl address(page->url());
    EXPECT_EQ(address.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(address.port(), manager->webServer()->serverPort());
    EXPECT_EQ(address.path(), QLatin1String(kGuidePage));
    const QUrlQuery query(address);
    EXPECT_EQ(query.queryItemValue(QLatin1String(kChatPageUrlKey), QUrl::FullyDecoded),
              QStringLiteral("http://127.0.0.1:%1/index.html?token=%2")
                  .arg(manager->webServer()->serverPort())
                  .arg(manager->accessToken()));
    EXPECT_EQ(query.queryItemValue(QLatin1String(kWsPortKey)).toInt(), manager->webSocketServer()->getListenPort());
    EXPECT_EQ(query.queryItemValue(QLatin1String(kLangKey)), QStringLiteral("en"));

    // The page, from the studio's own origin, is let in with the token and hears the live.
    QString title;
    QObject::connect(page, &vex::browser::BrowserWidget::titleChanged, [&](const QString &text) { title = text; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return title == QLatin1String("razeStatus:false"); }, 20000))
        << title.toStdString();
    emit VEXPlatformApi::instance()->sendWebChatDataJsonObject(
        QJsonObject{{QStringLiteral("message"), QStringLiteral(R"([{"text":"hello from the live"}])")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return title == QLatin1String("chat:hello from the live"); }, 10000));
    shot("guide_page");

    // A second press only brings the window forward.
    const quint16 httpPort = manager->webServer()->serverPort();
    clickOpenOnTheDetailPage(dialog);
    QTest::qWait(200);
    EXPECT_EQ(VEXRemoteChatManage::remoteChatView(), view.data());
    EXPECT_EQ(manager->webServer()->serverPort(), httpPort);

    // Chat a client writes goes to the live platforms through the gateway.
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    store->setChannelData(QStringLiteral("tw"), QVariantMap{{channel_data::g_channelUUID, QStringLiteral("tw")},
                                                            {channel_data::g_data_type, 1},
                                                            {channel_data::g_fixPlatformName, QStringLiteral("Twitch")},
                                                            {channel_data::g_channelName, QStringLiteral("Twitch")},
                                                            {channel_data::g_displayOrder, 1},
                                                            {channel_data::g_channelStatus, 7},
                                                            {channel_data::g_channelUserStatus, 1}});
    VEXPlatformApi *platforms = VEXPlatformApi::instance();
    platforms->onAddChannel(QStringLiteral("tw"));
    platforms->onActive(QStringLiteral("tw"));
    ASSERT_FALSE(platforms->getActivePlatforms().empty());
    for (VEXPlatformBase *platform : platforms->getActivePlatforms())
        platform->onRazeStarted();
    VEXPlatformVexil::instance()->horizontalVideoSeq = 4242;

    QUrl socketUrl;
    socketUrl.setScheme(QStringLiteral("ws"));
    socketUrl.setHost(manager->webSocketServer()->getListenHostHost());
    socketUrl.setPort(manager->webSocketServer()->getListenPort());
    socketUrl.setQuery(QStringLiteral("token=%1").arg(manager->accessToken()));
    ChatClient client;
    ASSERT_TRUE(client.open(socketUrl));
    client.send(kVexilChatMessageSend, QJsonObject{{QStringLiteral("message"), QStringLiteral("hi from the phone")},
                                                   {QStringLiteral("platform"), QString()}});
    ASSERT_TRUE(chatWrites.waitForWrites(1)) << [&] {
        QStringList paths;
        for (const vex::test::RecordedRequest &request : services.server().requests())
            paths << QString::fromUtf8(request.method + ' ' + request.path);
        return paths.join(QLatin1Char(' ')).toStdString();
    }();
    const vex::test::ChatWriteStandIn::Write write = chatWrites.writes().first();
    EXPECT_EQ(write.videoSeq, 4242);
    const QJsonArray messages = write.body.value(QStringLiteral("messages")).toArray();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().toObject().value(QStringLiteral("message")).toString(),
              QStringLiteral("hi from the phone"));
    VEXPlatformVexil::instance()->horizontalVideoSeq = 0;
    platforms->onClearChannel();
    store->clearAll();

    // Closing the window frees both ports; switching the feature off closes it too.
    const quint16 socketPort = quint16(manager->webSocketServer()->getListenPort());
    const bool closed = view->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isNull(); }, 5000))
        << closed << " visible " << (view ? view->isVisible() : false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager->webServer(); }, 5000));
    EXPECT_FALSE(vex::test::listening(httpPort));
    EXPECT_FALSE(vex::test::listening(socketPort));
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.closed; }, 5000));

    clickOpenOnTheDetailPage(dialog);
    ASSERT_TRUE(QTest::qWaitFor([] { return VEXRemoteChatManage::remoteChatView() != nullptr; }, 5000));
    view = VEXRemoteChatManage::remoteChatView();
    EXPECT_NE(manager->webServer()->serverPort(), httpPort);
    vex_laboratory_click_open_button(QString::fromLatin1(kLabId), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isNull() && !manager->webServer(); }, 5000));
}

// Wherever the main window stands, the remote chat window opens beside it where there is room, else moved
// just far enough left to fit the screen (its right edge on the screen's, its top on the frame's), always whole
// inside the screen and in front of the main window.
TEST_F(RemoteChatWindow, TheWindowOpensInsideTheScreenInFrontOfTheMainWindow)
{
    ASSERT_NO_FATAL_FAILURE(prepare(true));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GE(screen.width(), 1400) << "the cases are laid out for a screen of 1920 x 1080";
    constexpr QPoint kOnlyFits(-1, -1);
    constexpr QPoint kAtTheScreensRightEdge(-2, -2);
    struct Case
    {
        const char *name;
        QRect frame;
        QPoint expected; // where the window docks, kAtTheScreensRightEdge, or kOnlyFits where it only has to fit
    };
    const Case cases[] = {
        {"with room on its right", QRect(40, 60, 1000, 700), QPoint(40 + 1000 + kViewGap, 60)},
        // The frame of 1600 px short of the right edge: the window moves left to the screen's edge and no more.
        {"short of the right edge", QRect(screen.left() + 160, 60, screen.width() - 320, 800), kAtTheScreensRightEdge},
        {"filling the screen", screen, kOnlyFits},
        {"low on the screen", QRect(100, screen.bottom() - 380, 1000, 380), kOnlyFits},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The window's place of an earlier case is forgotten: each opens as for the first time.
        config_remove_value(GetGlobalConfig(), "LaboratoryConfig", "geometry");
        frame->setGeometry(c.frame);
        QTest::qWait(300);
        VEXLaboratory *dialog = openFeature();
        ASSERT_NE(dialog, nullptr);
        clickOpenOnTheDetailPage(dialog);
        ASSERT_TRUE(QTest::qWaitFor([] { return VEXRemoteChatManage::remoteChatView() != nullptr; }, 5000));
        QPointer<VEXRemoteChatView> view = VEXRemoteChatManage::remoteChatView();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        QTest::qWait(600);
        shot(qPrintable(QStringLiteral("placed_%1").arg(QString::fromLatin1(c.name).replace(QLatin1Char(' '), '_'))));

        EXPECT_EQ(vex::test::outsideScreen(view).toStdString(), "");
        if (c.expected == kAtTheScreensRightEdge) {
            // Fitted with its right edge on the screen's, a pixel's gap at most.
            EXPECT_NEAR(view->frameGeometry().right(), screen.right(), 1) << "moved just far enough left";
            EXPECT_EQ(view->frameGeometry().top(), frame->frameGeometry().top()) << "top edges aligned";
        } else if (c.expected != kOnlyFits) {
            EXPECT_EQ(view->frameGeometry().topLeft(), c.expected) << "beside the main window, top edges aligned";
        }
        // In front of the main window: where the window stands, the screen shows the window's own drawing.
        const QPoint corner = view->mapToGlobal(QPoint(0, 0));
        const QImage seen =
            view->screen()->grabWindow(0, corner.x(), corner.y(), view->width(), view->height()).toImage();
        const QImage own = view->grab().toImage().convertToFormat(seen.format());
        ASSERT_EQ(seen.size(), own.size());
        qint64 same = 0;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) {
                const QRgb a = seen.pixel(x, y);
                const QRgb b = own.pixel(x, y);
                same += std::abs(qRed(a) - qRed(b)) <= 4 && std::abs(qGreen(a) - qGreen(b)) <= 4 &&
                        std::abs(qBlue(a) - qBlue(b)) <= 4;
            }
        }
        EXPECT_GE(double(same) / double(seen.width() * seen.height()), 0.9) << "the window is covered";

        vex_laboratory_click_open_button(QString::fromLatin1(kLabId), false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.isNull(); }, 5000));
        QPointer<QDialog> laboratory = VEXBasic::laboratoryDialog();
        laboratory->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return laboratory.isNull(); }, 5000));
    }
}

// Escape, pressed where the keyboard focus is, closes the Remote Message window and then the laboratory.
TEST_F(RemoteChatWindow, EscapeClosesTheWindowAndThenTheLaboratory)
{
    ASSERT_NO_FATAL_FAILURE(prepare(true));
    const auto pressEscape = [](QWidget *window) {
        window->activateWindow();
        // Without a window manager the activation may go unreported; the key goes to the window then.
        (void)QTest::qWaitForWindowActive(window, 2000);
        QWidget *target = QApplication::focusWidget();
        if (!target || target->window() != window)
            target = window;
        QTest::keyClick(target, Qt::Key_Escape);
    };
    QPointer<QDialog> laboratory = openFeature();
    ASSERT_NE(laboratory, nullptr);
    clickOpenOnTheDetailPage(static_cast<VEXLaboratory *>(laboratory.data()));
    ASSERT_TRUE(QTest::qWaitFor([] { return VEXRemoteChatManage::remoteChatView() != nullptr; }, 5000));
    QPointer<VEXRemoteChatView> view = VEXRemoteChatManage::remoteChatView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QTest::qWait(300);
    shot("escape_before");
    pressEscape(view);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.isNull() || !view->isVisible(); }, 5000)) << "the window closes";
    ASSERT_FALSE(laboratory.isNull());
    EXPECT_TRUE(laboratory->isVisible()) << "one Escape closes one window";
    pressEscape(laboratory);
    EXPECT_TRUE(QTest::qWaitFor([&] { return laboratory.isNull() || !laboratory->isVisible(); }, 5000))
        << "the laboratory closes";
    shot("escape_after");
    if (laboratory)
        laboratory->close();
}

// The X server's own keyboard and pointer: Escape goes to the window that has the input focus. With the
// Remote Message window closed the laboratory has it back, and after a click inside the laboratory too, so
// that Escape closes it.
TEST_F(RemoteChatWindow, ARealEscapeClosesTheLaboratoryAfterItsRemoteMessageWindowAndAfterAClickInIt)
{
    vex::test::XTestPointer pointer;
    ASSERT_TRUE(pointer.ready()) << "the X server's test extension";
    constexpr unsigned long kEscape = 0xff1b;
    ASSERT_NO_FATAL_FAILURE(prepare(true));
    frame->setGeometry(QRect(160, 60, 1600, 900));
    QTest::qWait(300);

    QPointer<QDialog> laboratory = openFeature();
    ASSERT_NE(laboratory, nullptr);
    clickOpenOnTheDetailPage(static_cast<VEXLaboratory *>(laboratory.data()));
    ASSERT_TRUE(QTest::qWaitFor([] { return VEXRemoteChatManage::remoteChatView() != nullptr; }, 5000));
    QPointer<VEXRemoteChatView> view = VEXRemoteChatManage::remoteChatView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QTest::qWait(500);
    // The user clicks the window's caption, then presses Escape.
    pointer.moveTo(view->mapToGlobal(QPoint(view->width() / 2, 12)));
    pointer.click();
    QTest::qWait(500);
    auto where = [] {
        QWidget *focus = QApplication::focusWidget();
        QWidget *active = QApplication::activeWindow();
        return std::string("active ") + (active ? active->metaObject()->className() : "none") + ", focus " +
               (focus ? focus->metaObject()->className() : "none");
    };
    pointer.key(kEscape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.isNull() || !view->isVisible(); }, 5000))
        << "Escape closes the Remote Message window; " << where();
    QTest::qWait(500);
    ASSERT_FALSE(laboratory.isNull());
    ASSERT_TRUE(laboratory->isVisible()) << "one Escape closes one window";
    shot("real_escape_after_remote_message");
    pointer.key(kEscape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return laboratory.isNull() || !laboratory->isVisible(); }, 5000))
        << "Escape after the Remote Message window closes the laboratory; " << where();
    if (laboratory)
        laboratory->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return laboratory.isNull(); }, 5000));

    // A click on the laboratory's detail page (the page then has the keyboard), then Escape.
    frame->activateWindow();
    QTest::qWait(300);
    laboratory = openFeature();
    ASSERT_NE(laboratory, nullptr);
    QTest::qWait(300);
    QWidget *page = static_cast<VEXLaboratory *>(laboratory.data())->browserView();
    ASSERT_NE(page, nullptr);
    pointer.moveTo(page->mapToGlobal(QPoint(page->width() / 2, page->height() - 20)));
    pointer.click();
    QTest::qWait(500);
    shot("real_escape_after_click");
    pointer.key(kEscape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return laboratory.isNull() || !laboratory->isVisible(); }, 5000))
        << "Escape after a click inside closes the laboratory; " << where();
}

TEST_F(RemoteChatWindow, TheShippedRemoteMessageInstallsFromTheFileMenuAndItsGuidePageConnects)
{
    vex_log_init("p", "", "k", "", "2.0.2.271", "test", "remote-chat-window");
    vex::test::LogLines logs;
    // The catalogue download fails: the bundled catalogue and its digest are the ones in use.
    lab.offerRemoteMessage(500);

    // File > Laboratory, chosen with the pointer.
    QMenu *file = basic->Ui()->menu_File;
    QAction *entry = basic->findChild<QAction *>(QStringLiteral("actionLaboratory"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(file->actions().contains(entry));
    EXPECT_EQ(entry->text(), QTStr("Basic.MainMenu.File.laboratory"));
    file->popup(frame->mapToGlobal(QPoint(60, 60)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return file->isVisible(); }, 10000));
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(entry).center());
    ASSERT_TRUE(QTest::qWaitFor([] { return VEXBasic::laboratoryDialog() != nullptr; }, 5000));
    auto *dialog = qobject_cast<VEXLaboratory *>(VEXBasic::laboratoryDialog());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000));
    ASSERT_EQ(chooseRemoteChat(dialog), dialog);
    EXPECT_FALSE(vex_get_laboratory_status(QString::fromLatin1(kLabId)));

    // The switch installs the served package, whose digest the bundled catalogue gives.
    int installs = 0;
    answerNextModal<VEXLaboratoryInstallView>(
        [](VEXLaboratoryInstallView *view) {
            QWidget *install = view->installButton();
            QTest::mousePress(install, Qt::LeftButton, {}, install->rect().center());
            QTest::mouseRelease(install, Qt::LeftButton, {}, install->rect().center());
        },
        &installs);
    QTest::mouseClick(dialog->openButton(), Qt::LeftButton);
    EXPECT_EQ(installs, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isOpenButtonChecked(); }, 20000));
    EXPECT_EQ(lab.requestsFor(LaboratoryStandIn::remoteMessagePackagePath()), 1);
    EXPECT_TRUE(vex_get_laboratory_status(QString::fromLatin1(kLabId)));
    const QString unzipped = VEXLaboratoryManage::instance()->getLabZipUnzipFolderPath(QString::fromLatin1(kLabId));
    EXPECT_TRUE(QFileInfo::exists(unzipped + QLatin1String(kGuidePage)));
    EXPECT_TRUE(QFileInfo::exists(unzipped + QLatin1String(kChatPage)));

    // Its detail page opens remote chat; the shipped guide page connects with the opening's token.
    clickOpenOnTheDetailPage(dialog);
    ASSERT_TRUE(QTest::qWaitFor([] { return VEXRemoteChatManage::remoteChatView() != nullptr; }, 5000));
    QPointer<VEXRemoteChatView> view = VEXRemoteChatManage::remoteChatView();
    vex::browser::BrowserWidget *page = view->browser();
    ASSERT_NE(page, nullptr);
    QString title;
    QObject::connect(page, &vex::browser::BrowserWidget::titleChanged, [&](const QString &text) { title = text; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return title == QLatin1String("Remote Message: connected"); }, 20000))
        << title.toStdString();
    const QString token = VEXRemoteChatManage::instance()->accessToken();
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(QUrlQuery(QUrl(page->url())).queryItemValue(QLatin1String(kTokenKey)), token);
    shot("shipped_guide_page");
    // The page is in the studio's dark look: no light browser field or button, and its message list fills
    // the window down to the field instead of leaving the lower half empty.
    QTest::qWait(500);
    const QImage screen =
        QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area(page->mapToGlobal(QPoint()), page->size());
    int light = 0;
    int list = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor colour = QColor(screen.pixel(x, y));
            if (colour.lightness() > 200)
                ++light;
            if (colour == QColor(0x1e, 0x1e, 0x1f))
                ++list;
        }
    const int all = area.width() * area.height();
    EXPECT_LT(light, all / 100) << "light pixels of browser controls: " << light << " of " << all;
    EXPECT_GT(list, all / 3) << "the message list's share of the window: " << list << " of " << all;

    // The token is in no log line; the lines that carried it are there, masked.
    EXPECT_GE(logs.count(QStringLiteral("create cef open url")), 1);
    EXPECT_GE(logs.count(QStringLiteral("webserver receive new connection")), 1);
    EXPECT_EQ(logs.matching(token), QStringList());
}

TEST(RemoteChatLogLines, TokensInAddressesAndRequestLinesAreMasked)
{
    struct Case
    {
        const char *text, *masked;
    };
    const Case cases[] = {
        {"GET /index.html?token=0123abcd HTTP/1.1", "GET /index.html?token=****** HTTP/1.1"},
        {"http://h:1/guidePage.html?chatPageUrl=http%3A%2F%2Fh%3A1%2Findex.html%3Ftoken%3D0123abcd&wsip=h&token="
         "0123abcd",
         "http://h:1/guidePage.html?chatPageUrl=http%3A%2F%2Fh%3A1%2Findex.html%3Ftoken%3D******&wsip=h&token=******"},
        {"http://h/x?a=1&TOKEN=zz#frag", "http://h/x?a=1&TOKEN=******#frag"},
        {"http://h/x?mytoken=keep&a=1", "http://h/x?mytoken=keep&a=1"},
        {"GET /index.html HTTP/1.1", "GET /index.html HTTP/1.1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vex_remote_chat_masked_url(QString::fromLatin1(c.text)), QString::fromLatin1(c.masked)) << c.text;
}

TEST_F(RemoteChatWindow, WithoutThePackageTheAlertSitsOnTheLaboratoryAndTheSwitchGoesOff)
{
    ASSERT_NO_FATAL_FAILURE(prepare(false));
    VEXLaboratory *dialog = openFeature();
    ASSERT_NE(dialog, nullptr);
    // As though it had been switched on before its files went.
    dialog->changeCheckedState(QString::fromLatin1(kLabId), true);
    ASSERT_TRUE(dialog->isOpenButtonChecked());

    QList<QPair<QString, QWidget *>> alerts;
    VEXAlertView::setRunHook([&](VEXAlertView *) {
        answerNextModal<VEXAlertView>([&](VEXAlertView *box) {
            alerts.append({box->messageLabel()->text(), box->parentWidget()});
            shot("open_failed_alert");
            box->buttonBox()->button(QDialogButtonBox::Ok)->click();
        });
    });
    clickOpenOnTheDetailPage(dialog);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 5000));
    EXPECT_EQ(alerts.first().first, QTStr("laboratory.item.open.other.reason.failed.text"));
    EXPECT_EQ(alerts.first().second, dialog);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isOpenButtonChecked(); }, 5000));
    EXPECT_EQ(VEXRemoteChatManage::remoteChatView(), nullptr);
    EXPECT_EQ(VEXRemoteChatManage::instance()->webServer(), nullptr);
    EXPECT_EQ(VEXRemoteChatManage::instance()->webSocketServer(), nullptr);
}

} // namespace
