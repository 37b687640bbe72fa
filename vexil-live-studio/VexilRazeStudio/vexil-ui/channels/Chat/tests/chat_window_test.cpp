// The chat window in the product window's chat dock, with the browser module
// running: the placeholder without channels and its add-chat-source button; a
// live on a custom channel and two platforms (stand-ins of the platform class
// that send their chat through the product's service) shows the all-chats tab
// and one tab per platform with its local page, the font pop-up scales the
// page, a page's menu answers the page, and a message written on the page
// reaches the service; tabs stay while everything is live and follow the
// selection afterwards; YouTube's chat page comes back from the watch page
// and from its error page; without the browser module a tab stays empty.
#include <vex-browser-test-env.h>

#include "product-window-fixture.h"

#include <ChannelDataBaseHandler.h>
#include <ChannelModuleEntry.h>
#include <RIRBasicSourceSelect.h>
#include <VEXChannelDataAPI.h>
#include <VEXGeneralFrontendAPI.h>
#include <VEXChatDialog.h>
#include <VEXChatFontZoomFrame.h>
#include <VEXChatHelper.h>
#include <main-window-text.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformBase.h>
#include <VEXPlatformLookups.h>
#include <VEXPlatformYoutube.h>
#include <VEXYoutubeLiveinfoData.h>
#include <browser-panel.h>
#include <channel-data.h>
#include <chat-page-bridge.h>
#include <platform-test-support.h>
#include <vex-media-servers.h>
#include <vex-platform-registry.h>
#include <vex-test-log-lines.h>
#include <vex-youtube-stand-in.h>
#include <vex-deployment.h>
#include <vex-net-url-values.h>
#include <vex_channel_const.h>

#include <rir-browser-qcef.h>
#include <rir/platform.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <atomic>
#include <memory>

using namespace channel_data;

namespace {

using vex::test::openBundleModule;

// A platform that takes part in a live as the product's service sees it and
// whose chat goes through the service's chat route.
class ChatStandInPlatform : public VEXPlatformBase
{
public:
    explicit ChatStandInPlatform(VEXServiceType type) : type(type) {}
    int getServiceType() const override { return int(type); }
    bool isSendChatToMqtt() const override { return true; }

private:
    VEXServiceType type;
};

// Platform channels answer their refresh as they are stored.
class StoredChannelHandler : public ChannelDataBaseHandler
{
public:
    explicit StoredChannelHandler(QString platform) : platform(std::move(platform)) {}
    QString getPlatformName() const override { return platform; }
    bool tryToUpdate(const QVariantMap &record, const UpdateCallback &callback) override
    {
        QTimer::singleShot(50, VEXChannelDataAPI::getInstance(), [callback, record] { callback({record}); });
        return true;
    }

private:
    QString platform;
};

// The addresses handed to the system browser, by scheme.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    UrlSink()
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// Points deployment hosts elsewhere for as long as it lives.
class HostsOverride
{
public:
    HostsOverride(std::initializer_list<std::pair<const char *, QString>> values)
        : previous(qgetenv("VEXIL_DEPLOYMENT_FILE"))
    {
        QJsonObject settings = vex_deployment_settings();
        QJsonObject hosts = settings.value(QStringLiteral("hosts")).toObject();
        for (const auto &[key, value] : values)
            hosts.insert(QLatin1String(key), value);
        settings.insert(QStringLiteral("hosts"), hosts);
        QFile file(folder.filePath(QStringLiteral("deployment.json")));
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(settings).toJson());
        file.close();
        qputenv("VEXIL_DEPLOYMENT_FILE", file.fileName().toUtf8());
        vex_deployment_reload();
        vex_net_values_reload();
    }
    ~HostsOverride()
    {
        qputenv("VEXIL_DEPLOYMENT_FILE", previous);
        vex_deployment_reload();
        vex_net_values_reload();
    }

private:
    QTemporaryDir folder;
    QByteArray previous;
};

QVariantMap platformChannel(const QString &uuid, const QString &platform, int order)
{
    return {{g_channelUUID, uuid},
            {g_data_type, int(ChannelType)},
            {g_channelName, platform},
            {g_fixPlatformName, platform},
            {g_nickName, platform + QStringLiteral(" host")},
            {g_displayLine1, platform + QStringLiteral(" host")},
            {g_displayOrder, order},
            {g_channelStatus, int(Valid)},
            {g_channelUserStatus, 1},
            {g_displayState, true},
            {g_isUpdated, true},
            {g_isLeader, true}};
}

class ChatWindow : public vex::test::ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "chat");
        // The product's account and connection services, as the application installs them.
        InitializeGeneralAPIInterface();
        ASSERT_TRUE(openBundleModule("rir-ffmpeg-media"));
        ASSERT_TRUE(openBundleModule("rir-browser"));
        for (VEXServiceType type : {VEXServiceType::Facebook, VEXServiceType::Kasto})
            vex_register_platform(type,
                                  [type] { return static_cast<VEXPlatformBase *>(new ChatStandInPlatform(type)); });
    }

    // The main window takes the browser module's interface with it when it goes.
    static void startBrowserModule()
    {
        rir_module_t *module = rir_get_module("rir-browser");
        ASSERT_NE(module, nullptr);
        auto create = reinterpret_cast<rir_browser_create_qcef_t>(
            os_dlsym(rir_get_module_lib(module), "rir_browser_create_qcef"));
        ASSERT_NE(create, nullptr);
        cef = create();
        ASSERT_NE(cef, nullptr);
        vexCef = dynamic_cast<VEXQCef *>(cef);
        cef->init_browser();
        cef->wait_for_browser_init();
    }

    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        startBrowserModule();
        vex::test::removeAllChannels();
        basic->mainViewIsShown();
        setPlatformRegistration([](VEXChannelDataAPI *store) {
            store->registerPlatformHandler(new StoredChannelHandler(QStringLiteral("Facebook")));
            store->registerPlatformHandler(new StoredChannelHandler(QStringLiteral("KASTO")));
        });
        // Alerts are noted and answered: the question with Yes, the others closed.
        VEXAlertView::setRunHook([this](VEXAlertView *box) {
            const bool question = box->buttonBox()->button(QDialogButtonBox::Yes) != nullptr;
            alerts << box->messageLabel()->text();
            QTimer::singleShot(200, box, [box, question] {
                if (QAbstractButton *yes = question ? box->buttonBox()->button(QDialogButtonBox::Yes) : nullptr)
                    yes->click();
                else
                    box->reject();
            });
        });
        chat = basic->findChild<VEXChatDialog *>(QStringLiteral("chatWidget"));
        ASSERT_NE(chat, nullptr) << "the product window puts the chat window into the chat dock";
        frame->showChatView(true, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return chat->isVisible(); }, 5000));
    }

    void TearDown() override
    {
        // The case's alert answers hold through the waits below.
        setPlatformRegistration({});
        VEXOutputHandler &outputs = basic->OutputHandler();
        if (outputs && outputs.StreamingActive()) {
            basic->StopStreaming(true);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !outputs.StreamingActive(); }, 30000));
        }
        EXPECT_TRUE(QTest::qWaitFor([] { return VEXChannelDataAPI::getInstance()->isEmptyToAcquire(); }, 10000));
        // As the main window's close does, before the browser module goes with the window.
        if (chat)
            chat->quitAppToReleaseCefData();
        ProductWindowFixture::TearDown();
    }

    void signInAndWait()
    {
        basic->getApi()->on_event(vex_frontend_event(5), {});
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
                return store->isInitialized() && store->isEmptyToAcquire();
            },
            20000));
    }

    // Adds the channel as the store's add does: stored unselected, announced, then selected through the
    // store, whose selection signal is what makes its platform take part.
    void addPlatformChannel(const QString &uuid, const QString &platform, int order)
    {
        VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
        QVariantMap unselected = platformChannel(uuid, platform, order);
        unselected.insert(g_channelUserStatus, 0);
        store->addChannelInfo(unselected, false);
        emit store->channelAdded(uuid);
        store->setChannelUserStatus(uuid, 1, true, true);
        emit store->sigOperationChannelDone();
    }

    QCefWidget *page(int index) const { return dynamic_cast<QCefWidget *>(chat->tabs()[size_t(index)].widget.data()); }

    // Runs the script in the page and waits for the title it sets.
    QString askPage(QCefWidget *target, const QString &script)
    {
        QString title;
        QMetaObject::Connection seen = QObject::connect(target, &QCefWidget::titleChanged, target,
                                                        [&title](const QString &text) { title = text; });
        const QString marker = QStringLiteral("answer:");
        target->executeJavaScript(
            QStringLiteral("document.title = '%1' + (function(){ %2 })();").arg(marker, script).toStdString());
        (void)QTest::qWaitFor([&] { return title.startsWith(marker); }, 10000);
        QObject::disconnect(seen);
        return title.mid(marker.size());
    }

    // The page has loaded its script (its answer to a question shows in its title).
    bool pageReady(QCefWidget *target)
    {
        return QTest::qWaitFor(
            [&] { return askPage(target, QStringLiteral("return typeof vexilChat;")) == QLatin1String("object"); },
            20000);
    }

    QStringList shownTabs() const
    {
        QStringList names;
        for (const VEXChatDialog::ChatDatas &entry : chat->tabs())
            if (entry.btn && !entry.btn->isHidden())
                names << entry.btn->objectName();
        return names;
    }

    VEXChatDialog *chat = nullptr;
    QStringList alerts;
};

} // namespace

TEST_F(ChatWindow, WithoutChannelsThePlaceholderShowsAndItsButtonOpensTheChatSourceDialog)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->selectedIndex() == 1; }, 5000));
    auto *title = chat->findChild<QWidget *>(QStringLiteral("titleWidget"));
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(title->isVisible()) << "no tab strip without a chat";
    auto *stack = chat->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    ASSERT_NE(stack, nullptr);
    ASSERT_NE(stack->currentWidget(), nullptr);
    EXPECT_EQ(stack->currentWidget()->objectName(), QStringLiteral("rtmpWidget"));
    auto *text = chat->findChild<QLabel *>(QStringLiteral("rtmpPlaceTextLabel"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), QTStr("chat.rtmp.placehoder.nochannel"));
    ASSERT_TRUE(chat->placeholderSourceButton()->isVisible());
    screenshot("chat-placeholder");

    int opened = 0;
    vex::test::answerNextModal<RIRBasicSourceSelect>([](RIRBasicSourceSelect *dialog) { dialog->reject(); }, &opened);
    QWidget *button = chat->placeholderSourceButton();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(6, 6));
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened == 1; }, 10000)) << "the add-source dialog of the chat source";
}

TEST_F(ChatWindow, ALiveOnACustomChannelAndTwoPlatformsShowsTheirPagesWhichZoomAnswerAndSend)
{
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    // A relayed live: the product's service streams to the platforms from the ingest.
    ownService.service.setPublishUrl(ingest.server_url() + QStringLiteral("/relay"));
    signInAndWait();
    addPlatformChannel(QStringLiteral("fb"), QStringLiteral("Facebook"), 1);
    addPlatformChannel(QStringLiteral("kasto"), QStringLiteral("KASTO"), 2);
    ASSERT_TRUE(vex::test::addCustomRtmpChannel(QStringLiteral("custom"), ingest.server_url(), QStringLiteral("live")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return shownTabs() == QStringList({"allbtn", "facebookbtn", "kastobtn"});
        },
        10000))
        << shownTabs().join(' ').toStdString();

    auto *button = basic->ControlsDock()->findChild<QPushButton *>(QStringLiteral("streamButton"));
    ASSERT_NE(button, nullptr);
    basic->ControlsDock()->show();
    QTest::mouseClick(button, Qt::LeftButton);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // The start's notice over the pages: the custom channel's chat is not shown. It stands for 5 s from
    // the start, which on a loaded machine can end before the broadcast state says all started.
    const auto toastText = [this]() -> QString {
        auto *toast = chat->findChild<QFrame *>(QStringLiteral("CheckInvalidTipFrame"));
        auto *label = toast && toast->isVisible() ? toast->findChild<QLabel *>(QStringLiteral("labelToast")) : nullptr;
        return label ? label->text() : QString();
    };
    // What the start's notice depends on, for a run where it did not show.
    const auto toastState = [this]() -> QString {
        VEXPlatformApi *manager = VEXPlatformApi::instance();
        QStringList types;
        for (const VEXPlatformBase *platform : manager->getActivePlatforms())
            types << QString::number(platform->getServiceType());
        QString text;
        const bool shown = VEXChatHelper::instance()->showToastWhenStart(text);
        return QStringLiteral("custom channel stored %6, chat visible %1, relayed %2, active platforms [%3], notice "
                              "now %4 \"%5\"")
            .arg(chat->isVisible())
            .arg(manager->isVexilRaze())
            .arg(types.join(','))
            .arg(shown)
            .arg(text)
            .arg(VEXChannelDataAPI::getInstance()->isChannelInfoExists(QStringLiteral("custom")));
    };
    QString toastSeen;
    const auto noteToast = [&] {
        if (toastSeen.isEmpty())
            toastSeen = toastText();
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            noteToast();
            return VEXPlatformApi::instance()->getRazeStatus() == AllRazeStarted &&
                   VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
        },
        30000))
        << "broadcast state " << store->currentBroadcastState() << "; alerts: " << alerts.join('|').toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            noteToast();
            return toastSeen == QTStr("Chat.Toast.RTMP.Not.Supported");
        },
        5000))
        << "seen \"" << toastSeen.toStdString() << "\"; " << toastState().toStdString();
    screenshot("chat-start-notice");

    // The all-chats tab is selected first, on the bundle's page.
    ASSERT_EQ(chat->selectedIndex(), 0);
    QCefWidget *all = page(0);
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(QString::fromStdString(chat->tabs()[0].url).endsWith(QStringLiteral("/chat/all.html?lang=en")));
    ASSERT_TRUE(pageReady(all));
    EXPECT_EQ(chat->tabs()[0].btn->property("status").toString(), QStringLiteral("select"));
    ASSERT_TRUE(chat->fontButton()->isVisible());
    EXPECT_TRUE(chat->fontButton()->isEnabled()) << "a product page";
    screenshot("chat-live-all");

    // The font pop-up's plus step stores 115 and scales the page.
    config_set_int(global, "VEXChatFontZoom", "scale", 100);
    QTest::mouseClick(chat->fontButton(), Qt::LeftButton);
    VEXChatFontZoomFrame *popup = nullptr;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (popup = chat->fontButton()->findChild<VEXChatFontZoomFrame *>()); }, 3000));
    auto *plus = popup->findChild<QPushButton *>(QStringLiteral("pushButton_plus"));
    ASSERT_NE(plus, nullptr);
    plus->click();
    EXPECT_EQ(config_get_int(global, "VEXChatFontZoom", "scale"), 115);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return askPage(all, QStringLiteral("return document.body.dataset.scale;")) == QLatin1String("1.15"); },
        10000))
        << "the page received the scale event";
    EXPECT_EQ(askPage(all, QStringLiteral("return getComputedStyle(document.body).fontSize;")),
              QStringLiteral("14.95px"));
    screenshot("chat-font-zoom");
    popup->close();

    // A menu of the page: the second item goes back to the page.
    vex::test::onNextPopup([](QMenu *menu) {
        ASSERT_GE(menu->actions().size(), 2);
        menu->actions().at(1)->trigger();
    });
    askPage(all, QStringLiteral(
                     "vexilChat.addMessage('FACEBOOK', 'viewer', 'hello there');"
                     "document.querySelector('.message').dispatchEvent(new MouseEvent('contextmenu', {bubbles: true}));"
                     "return 'asked';"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return askPage(all, QStringLiteral("var m = vexilChat.state.lastMenu; return m ? m.id : '';")) ==
                   QLatin1String("hide");
        },
        10000))
        << "the chosen item answers the page";

    // A menu closed without a choice answers the page with the empty id.
    askPage(all, QStringLiteral("vexilChat.state.lastMenu = null; return 'reset';"));
    vex::test::onNextPopup([](QMenu *menu) { menu->close(); });
    askPage(all, QStringLiteral(
                     "document.querySelector('.message').dispatchEvent(new MouseEvent('contextmenu', {bubbles: true}));"
                     "return 'asked';"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return askPage(all,
                           QStringLiteral("var m = vexilChat.state.lastMenu; return m ? 'id:' + m.id : 'none';")) ==
                   QLatin1String("id:");
        },
        10000))
        << "the closed menu answers the page once with the cancel object";

    // A page opens web addresses in the system browser, and nothing else.
    UrlSink urls;
    askPage(all, QStringLiteral("window.vexilBrowser.send('open_browser', 'file:///etc/passwd');"
                                "window.vexilBrowser.send('open_browser', 'https://help.example/chat?a=1');"
                                "return 'asked';"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !urls.opened.isEmpty(); }, 5000));
    QTest::qWait(200);
    EXPECT_EQ(urls.opened, QList<QUrl>({QUrl(QStringLiteral("https://help.example/chat?a=1"))}));

    // A message written on the page reaches the product's chat route.
    const int before = int(services.server().requests().size());
    askPage(all, QStringLiteral("document.getElementById('input').value = 'hi from the page';"
                                "document.getElementById('send').click(); return 'sent';"));
    QJsonObject written;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<vex::test::RecordedRequest> requests = services.server().requests();
            for (qsizetype i = before; i < requests.size(); ++i)
                if (requests[i].method == "PUT" && requests[i].path.endsWith("/write") &&
                    requests[i].path.contains("/chat/")) {
                    written = QJsonDocument::fromJson(requests[i].body).object();
                    return true;
                }
            return false;
        },
        10000));
    const QJsonArray messages = written.value(QStringLiteral("messages")).toArray();
    ASSERT_EQ(messages.size(), 2) << "one per platform that takes the chat";
    EXPECT_EQ(messages[0].toObject().value(QStringLiteral("message")).toString(), QStringLiteral("hi from the page"));

    // A platform's own tab: its local page is made on its first selection.
    QTest::mouseClick(chat->tabs()[4].btn, Qt::LeftButton);
    EXPECT_EQ(chat->selectedIndex(), 4);
    ASSERT_NE(page(4), nullptr);
    EXPECT_TRUE(QString::fromStdString(chat->tabs()[4].url)
                    .contains(QStringLiteral("/chat/mqtt.html?lang=en&platform=FACEBOOK")));
    ASSERT_TRUE(pageReady(page(4)));
    EXPECT_EQ(askPage(page(4), QStringLiteral("return document.body.dataset.scale;")), QStringLiteral("1.15"))
        << "a new page gets the stored scale when it has loaded";
    screenshot("chat-live-facebook");

    // While everything is live the tabs stay as they are.
    store->setValueOfChannel(QStringLiteral("kasto"), g_channelUserStatus, 0);
    emit store->sigOperationChannelDone();
    QTest::qWait(500);
    EXPECT_EQ(shownTabs(), QStringList({"allbtn", "facebookbtn", "kastobtn"}));

    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->currentBroadcastState() == 0 && !basic->OutputHandler().StreamingActive(); }, 30000));
    // After the live the deselected platform's tab goes, and the all-chats page with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTabs() == QStringList({"facebookbtn"}); }, 10000))
        << shownTabs().join(' ').toStdString();
    EXPECT_EQ(chat->tabs()[0].widget, nullptr) << "the all-chats page is destroyed with its tab";
    EXPECT_FALSE(chat->tabs()[0].isCefCreated);
    EXPECT_EQ(chat->tabs()[4].btn->property("status").toString(), QStringLiteral("onlyOne"));
    EXPECT_TRUE(chat->titleSourceButton()->isVisible()) << "one platform: the small add-chat-source button";
    screenshot("chat-after-live");
}

// YouTube's chat page brought back to the selected broadcast's chat: from
// the watch page a login ends on, and from one error page ("Oops") after the
// broadcast stopped being private (none while it is private, one per arming);
// each loaded chat page gets the login button's script.
TEST_F(ChatWindow, TheYoutubeChatComesBackFromTheWatchPageAndFromOneErrorPageAfterItLeftPrivate)
{
    vex::test::LogLines logs;
    vex::test::YoutubeStandIn youtube;
    QString error;
    ASSERT_TRUE(youtube.start(&error)) << error.toStdString();
    // YouTube's web site on the stand-in: the chat pop-up with a signed-out
    // viewer's sign-in link (or, while asked, the error page) and the watch page.
    auto serveError = std::make_shared<std::atomic_bool>(false);
    youtube.server().route("GET", "/raze_chat", [serveError](const vex::test::RecordedRequest &) {
        const QByteArray body = *serveError
                                    ? "<html><head><title>Oops</title></head><body>Something went wrong</body></html>"
                                    : "<html><head><title>YouTube chat</title></head><body>"
                                      "<a id='sign-in' href='/accounts/login'>Sign in</a></body></html>";
        return vex::test::Reply::text(body).header("Content-Type", "text/html; charset=utf-8");
    });
    youtube.server().route("GET", "/watch",
                           vex::test::Reply::text("<html><head><title>Watch</title></head><body></body></html>")
                               .header("Content-Type", "text/html; charset=utf-8"));
    const HostsOverride hosts{{"youtubeWeb", youtube.baseUrl()}, {"youtubeStudio", youtube.baseUrl()}};

    // The YouTube channel answers its refresh as it is stored.
    setPlatformRegistration([](VEXChannelDataAPI *store) {
        for (const char *name : {"Facebook", "KASTO", "YouTube"})
            store->registerPlatformHandler(new StoredChannelHandler(QString::fromLatin1(name)));
    });
    signInAndWait();
    addPlatformChannel(QStringLiteral("yt"), QStringLiteral("YouTube"), 1);
    VEXPlatformYoutube *platform = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            platform = VEXPlatformApi::instance()->getPlatformYoutube();
            return platform && chat->selectedIndex() == 3 && page(3);
        },
        20000))
        << "selected " << chat->selectedIndex() << "; tabs " << shownTabs().join(' ').toStdString();
    // The broadcast the live-information dialog committed: private.
    VEXYoutubeLiveinfoData broadcast;
    broadcast.id = QStringLiteral("bc-chat");
    broadcast.title = QStringLiteral("Chat broadcast");
    broadcast.privacyStatus = QStringLiteral("private");
    platform->setSelectData(broadcast);
    // The tab's page as it is now (the window may make it again).
    const auto ask = [&](const QString &script) {
        QCefWidget *current = page(3);
        return current ? askPage(current, script) : QString();
    };
    // The chat of the broadcast is shown, with the button the loaded page's script adds.
    const auto onChat = [&] {
        return ask(QStringLiteral("var b = document.getElementById('vexil-login-btn');"
                                  "return location.pathname + ' ' + (b ? b.href : 'none');"))
            .startsWith(QStringLiteral("/raze_chat %1/raze_chat?is_popout=1&v=bc-chat").arg(youtube.baseUrl()));
    };
    // A document that was not loaded again keeps its mark.
    const auto mark = [&] { ask(QStringLiteral("window.vexMark = 'kept'; return 'marked';")); };
    const auto marked = [&] {
        return ask(QStringLiteral("return window.vexMark || 'none';")) == QLatin1String("kept");
    };
    const auto run = [&](const QString &script) {
        if (QCefWidget *current = page(3))
            current->executeJavaScript(script.toStdString());
    };
    const auto oops = [&] { run(QStringLiteral("document.title = 'Oops';")); };
    const QString armedReload = QStringLiteral("chat youtube will refreshed, because not private but title is oops");
    ASSERT_TRUE(QTest::qWaitFor(onChat, 15000))
        << "the selected broadcast's chat: " << chat->tabs()[3].url << " shows "
        << ask(QStringLiteral("return location.href + ' ' + document.title;")).toStdString();
    screenshot("chat-youtube-page");

    // A login that ends on the broadcast's watch page goes back to its chat.
    run(QStringLiteral("location.href = '%1/watch?v=bc-chat';").arg(youtube.baseUrl()));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return logs.countNow(QStringLiteral("chat youtube login succeed")) > 0; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor(onChat, 15000)) << "back on the chat";

    // Out of private the chat is loaded again and a reload is armed; private
    // again, YouTube's error page is still left as it is.
    broadcast.privacyStatus = QStringLiteral("public");
    mark();
    platform->setSelectData(broadcast);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !marked() && onChat(); }, 15000)) << "loaded again";
    broadcast.privacyStatus = QStringLiteral("private");
    platform->setSelectData(broadcast);
    mark();
    oops();
    QTest::qWait(2500);
    EXPECT_TRUE(marked()) << "no reload while the broadcast is private";
    ASSERT_TRUE(logs.settle()); // a line logged in that time has arrived
    EXPECT_EQ(logs.countNow(armedReload), 0);

    // Out of private: the chat is loaded again and shows the error page; that
    // one is loaded once more a moment later.
    *serveError = true;
    broadcast.privacyStatus = QStringLiteral("public");
    platform->setSelectData(broadcast);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logs.countNow(armedReload) > 0; }, 15000));
    *serveError = false;
    EXPECT_EQ(logs.count(QStringLiteral("chat youtube will refreshed now")), 1);
    EXPECT_TRUE(QTest::qWaitFor(onChat, 15000)) << "the error page was loaded again";
    screenshot("chat-youtube-recovered");

    // The reload is spent: a later error page stays.
    mark();
    oops();
    QTest::qWait(2500);
    EXPECT_TRUE(marked()) << "one reload per arming";
    ASSERT_TRUE(logs.settle()); // a line logged in that time has arrived
    EXPECT_EQ(logs.countNow(armedReload), 1);
}

TEST_F(ChatWindow, WithoutTheBrowserModuleATabStaysEmptyAndNothingBreaks)
{
    vex::test::LogLines logs;
    VEXQCef *kept = vexCef;
    vexCef = nullptr;
    signInAndWait();
    addPlatformChannel(QStringLiteral("fb"), QStringLiteral("Facebook"), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->selectedIndex() == 4; }, 10000));
    EXPECT_GE(logs.count(QStringLiteral("VEXChat Dialog Facebook create cef with new url, but failed")), 1);
    EXPECT_EQ(chat->tabs()[4].widget, nullptr);
    EXPECT_TRUE(chat->tabs()[4].isCefCreated) << "no second attempt";
    auto *stack = chat->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    EXPECT_EQ(stack->count(), 0) << "an empty page area";
    screenshot("chat-without-browser");
    vexCef = kept;
}

#include "chat_window_test.moc"
