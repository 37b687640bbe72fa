// Facebook through the product window under Xvfb, against the loopback Graph
// stand-in: a channel added to the bar is refreshed through its handler, the
// go-live opens the Facebook live information, OK checks the permissions and
// creates the live video, frames reach the ingest at the address the video
// named, and the end ends the video once; a page list whose permission was
// declined opens Facebook's dialog in the browser view, and closing it ends
// with the refusal and no page request, while granting it lists the pages.
#include "product-window-fixture.h"

#include <ChannelModuleEntry.h>
#include <VEXAPICommon.h>
#include <VEXBrowserView.h>
#include <VEXChatDialog.h>
#include <main-window-text.h>
#include <VEXFacebookDataHandler.h>
#include <VEXLoadingCombox.h>
#include <VEXLoadingComboxMenu.h>
#include <VEXLoadingMenuItem.h>
#include <VEXPlatformFacebook.h>
#include <VEXPlatformLookups.h>
#include <VEXRazeInfoFacebook.h>
#include <vex-raze-info.h>

#include <VEXEdits.h>
#include <browser-panel.h>
#include <rir-browser-qcef.h>
#include <vex-browser-test-env.h>
#include <vex-facebook-stand-in.h>
#include <vex-media-servers.h>
#include <vex-net-url-values.h>

#include <QFile>
#include <QListWidget>
#include <QUrlQuery>

#include <algorithm>

extern VEXQCef *vexCef;

using namespace channel_data;
using vex::test::FacebookStandIn;
using vex::test::ProductWindowFixture;

namespace {

QVariantMap facebookChannel(const QString &uuid)
{
    QVariantMap record =
        createDefaultChannelInfoMap(QStringLiteral("Facebook"), ChannelType, QStringLiteral("Facebook"));
    record.insert(g_channelUUID, uuid);
    record.insert(g_channelToken, FacebookStandIn::userToken());
    record.insert(g_channelStatus, int(Valid));
    record.insert(g_nickName, QStringLiteral("Facebook"));
    return record;
}

void saveShot(QWidget *widget, const char *name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    widget->window()->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/vexui-platform-facebook_%1.png").arg(name));
}

// The row of an open loading menu with that title.
QListWidgetItem *rowTitled(QMenu *menu, const QString &title)
{
    auto *list = menu->findChild<QListWidget *>(QStringLiteral("loadingListWidget"));
    if (!list)
        return nullptr;
    for (int i = 0; i < list->count(); ++i) {
        auto *item = qobject_cast<VEXLoadingMenuItem *>(list->itemWidget(list->item(i)));
        if (item && item->title() == title)
            return list->item(i);
    }
    return nullptr;
}

// Picks a row of the next loading menu, as a click on it does.
void pickInNextMenu(const QString &title, bool *picked = nullptr)
{
    vex::test::onNextPopup([title, picked](QMenu *menu) {
        auto *combo = qobject_cast<VEXLoadingComboxMenu *>(menu);
        if (!combo)
            return;
        (void)QTest::qWaitFor([&] { return rowTitled(menu, title) != nullptr; }, 10000);
        if (QListWidgetItem *row = rowTitled(menu, title)) {
            saveShot(menu, "loading-menu");
            emit combo->listWidget()->itemClicked(row);
            if (picked)
                *picked = true;
        }
    });
}

VEXPlatformFacebook *platformOf(VEXRazeInfoFacebook *dialog)
{
    return qobject_cast<VEXPlatformFacebook *>(dialog->platform());
}

class FacebookGoLive : public ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        ASSERT_TRUE(vex::test::openBundleModule("rir-ffmpeg-media"));
        // The browser views run in the browser module, as the program starts it.
        ASSERT_TRUE(vex::test::openBundleModule("rir-browser"));
        rir_module_t *module = rir_get_module("rir-browser");
        ASSERT_NE(module, nullptr);
        auto create = reinterpret_cast<rir_browser_create_qcef_t>(
            os_dlsym(rir_get_module_lib(module), "rir_browser_create_qcef"));
        ASSERT_NE(create, nullptr);
        cef = create();
        ASSERT_NE(cef, nullptr);
        cef->init_browser();
        cef->wait_for_browser_init();
    }

    static void TearDownTestSuite()
    {
        // The browser views' cookie stores go before the module.
        vex_release_browser_module();
        delete cef;
        cef = nullptr;
        ProductWindowFixture::TearDownTestSuite();
    }

    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        // A main window that closes lets the browser go; each window has it again.
        vexCef = dynamic_cast<VEXQCef *>(cef);
        // The main window's browser too: the browser views read the cookies of its panel stores.
        ::cef = cef;
        QString error;
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        ASSERT_TRUE(facebook.start(&error)) << error.toStdString();
        ASSERT_TRUE(facebook.pointDeploymentAt(services.deploymentFile(), &error)) << error.toStdString();
        vex_deployment_reload();
        vex_net_values_reload();
        facebook.setIngest(ingest.server_url());
        // The cache goes too: the sign-in below brings back no channel of an earlier case.
        vex::test::removeAllChannels();
        basic->mainViewIsShown();
        setPlatformRegistration(
            [](VEXChannelDataAPI *store) { store->registerPlatformHandler(new VEXFacebookDataHandler); });
        VEXAlertView::setRunHook([this](VEXAlertView *box) {
            alerts << box->messageLabel()->text();
            QTimer::singleShot(200, box, [box] {
                if (QAbstractButton *button = box->buttonBox()->button(QDialogButtonBox::Ok))
                    button->click();
                else
                    box->reject();
            });
        });
        initialized =
            std::make_unique<QSignalSpy>(VEXChannelDataAPI::getInstance(), &VEXChannelDataAPI::toDoinitialize);
        basic->getApi()->on_event(vex_frontend_event(5), {});
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
                return initialized->count() > 0 && store->isInitialized() && store->isEmptyToAcquire();
            },
            20000));
        EXPECT_TRUE(VEXChannelDataAPI::getInstance()->isEmpty()) << "the sign-in loaded a channel of an earlier case";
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
        vex::test::removeAllChannels();
        // The window's shut-down releases the panel stores and leaves the module to this suite.
        ::cef = nullptr;
        ProductWindowFixture::TearDown();
        vex_net_values_reload();
        ingest.stop();
    }

    // Adds the channel as the add command does and waits for its refresh.
    void addFacebookChannel(const QString &uuid)
    {
        VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
        store->addChannelInfo(facebookChannel(uuid), true);
        // Selected as a click on its capsule does, when the add did not select it.
        (void)QTest::qWaitFor([&] { return vex::test::managerHasActiveChannel(uuid); }, 5000);
        if (!vex::test::managerHasActiveChannel(uuid))
            store->setChannelUserStatus(uuid, 1, true, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return vex::test::managerHasActiveChannel(uuid); }, 15000))
            << facebook.graphLog().join(',').toStdString() << " | "
            << QJsonDocument(QJsonObject::fromVariantMap(VEXChannelDataAPI::getInstance()->getChannelInfo(uuid)))
                   .toJson(QJsonDocument::Compact)
                   .toStdString();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return VEXChannelDataAPI::getInstance()->getChannelInfo(uuid).value(g_nickName).toString() ==
                       FacebookStandIn::userName();
            },
            15000));
    }

    static inline QCef *cef = nullptr;
    vex::test::RtmpIngest ingest;
    FacebookStandIn facebook;
    QStringList alerts;
    std::unique_ptr<QSignalSpy> initialized;
};

} // namespace

TEST_F(FacebookGoLive, ATimelineLiveIsCreatedStreamedToItsAddressAndEndedOnce)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    addFacebookChannel(QStringLiteral("fb-live"));
    EXPECT_EQ(facebook.graphLog().mid(0, 2), (QStringList{"GET oauth/access_token", "GET me"}))
        << "the refresh exchanges the token, then reads the user";
    EXPECT_EQ(store->getChannelInfo(QStringLiteral("fb-live")).value(g_channelToken).toString(),
              FacebookStandIn::longUserToken());
    screenshot("facebook-channel");
    facebook.server().clearRequests();

    int dialogs = 0;
    vex::test::answerNextModal<VEXRazeInfoFacebook>(
        [this](VEXRazeInfoFacebook *dialog) {
            // Opened with the product main window as its parent: over its frame and centred on it.
            QTest::qWait(300);
            screenshot("facebook-liveinfo-over-window");
            EXPECT_EQ(dialog->parentWidget(), basic);
            const QPoint offset = dialog->frameGeometry().center() - basic->window()->frameGeometry().center();
            EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
            EXPECT_EQ(dialog->shareFirstObject()->getComboBoxTitle(),
                      vex_facebook_text("facebook.channel.type.timeline"));
            EXPECT_EQ(dialog->shareSecondObject()->getComboBoxId(), TimelinePublicId);
            dialog->titleField()->setFocus();
            QTest::keyClicks(dialog->titleField(), QStringLiteral("Morning on Facebook"));
            QTest::qWait(100);
            saveShot(dialog, "dialog-timeline");
            // Under its form the window shows its own background, not the main window's.
            const QImage shot = dialog->grab().toImage();
            EXPECT_EQ(shot.pixelColor(10, 400).name().toStdString(), shot.pixelColor(10, 3).name().toStdString());
            EXPECT_EQ(shot.pixelColor(10, 30).name().toStdString(), shot.pixelColor(10, 3).name().toStdString());
            EXPECT_TRUE(dialog->okButton()->isEnabled());
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        },
        &dialogs);
    auto *button = basic->ControlsDock()->findChild<QPushButton *>(QStringLiteral("streamButton"));
    ASSERT_NE(button, nullptr);
    basic->ControlsDock()->show();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return VEXPlatformApi::instance()->getRazeStatus() == AllRazeStarted &&
                   VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
        },
        40000))
        << alerts.join('|').toStdString();
    EXPECT_EQ(dialogs, 1);
    // The go-live's checks refresh the channel first; OK then checks, creates and reads back.
    const QStringList log = facebook.graphLog();
    const QStringList graph = log.mid(log.indexOf(QStringLiteral("GET me/permissions")));
    ASSERT_GE(graph.size(), 4) << log.join(',').toStdString();
    EXPECT_EQ(graph.mid(0, 2), (QStringList{"GET me/permissions", "POST me/raze_videos"}));
    EXPECT_TRUE(graph.at(2).startsWith("GET 42")) << "the privacy of the video";
    EXPECT_EQ(graph.at(3), QStringLiteral("GET me"));
    const QUrlQuery form(QString::fromUtf8(facebook.graphRequests("me/raze_videos").value(0).body));
    EXPECT_EQ(form.queryItemValue("title", QUrl::FullyDecoded), QStringLiteral("Morning on Facebook"));
    EXPECT_EQ(form.queryItemValue("status"), QStringLiteral("RAZE_NOW"));
    auto *platform = VEXPlatformFacebook::first();
    ASSERT_NE(platform, nullptr);
    const QString razeId = platform->getPrepareInfo().razeId;
    EXPECT_FALSE(razeId.isEmpty());
    EXPECT_EQ(store->getChannelInfo(QStringLiteral("fb-live")).value(g_shareUrl).toString(),
              platform->getPrepareInfo().shareLink);
    EXPECT_EQ(store->getChannelInfo(QStringLiteral("fb-live")).value(g_catogry).toString(),
              vex_facebook_text("facebook.privacy.type.all"));
    // The target's picture is read back into the platforms' temporary picture folder.
    const QString icon = store->getChannelInfo(QStringLiteral("fb-live")).value(g_userIconCachePath).toString();
    EXPECT_TRUE(icon.startsWith(VEXAPICommon::getTmpCacheDir() + QLatin1Char('/'))) << icon.toStdString();
    EXPECT_TRUE(QFile::exists(icon)) << icon.toStdString();
    screenshot("facebook-live");
    QTest::qWait(2500);

    // While live the dialog reads the video back; OK updates it and closes.
    vex::test::answerNextModal<VEXRazeInfoFacebook>(
        [](VEXRazeInfoFacebook *dialog) {
            // The read-back of the title and then of the privacy.
            EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isLoading(); }, 10000));
            QTest::qWait(300);
            EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isLoading(); }, 10000));
            EXPECT_EQ(dialog->titleField()->text(), QStringLiteral("Morning on Facebook"));
            dialog->titleField()->selectAll();
            QTest::keyClicks(dialog->titleField(), QStringLiteral("Still live"));
            saveShot(dialog, "dialog-living");
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        },
        &dialogs);
    const int updated = vex_exec_raze_Info_facebook(QStringLiteral("fb-live"), {}, basic);
    EXPECT_EQ(updated, int(QDialog::Accepted));
    EXPECT_EQ(dialogs, 2);
    const QList<vex::test::RecordedRequest> updates = facebook.graphRequests(razeId.toUtf8());
    QStringList titles;
    for (const vex::test::RecordedRequest &request : updates)
        if (request.method == "POST")
            titles << QUrlQuery(QString::fromUtf8(request.body)).queryItemValue("title", QUrl::FullyDecoded);
    EXPECT_EQ(titles, QStringList{QStringLiteral("Still live")});
    EXPECT_TRUE(VEXPlatformApi::instance()->getRazeStatus() == AllRazeStarted) << "still live";

    const QString key = facebook.lastStreamKey();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->currentBroadcastState() == 0 && !basic->OutputHandler().StreamingActive(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !facebook.endedVideos().isEmpty(); }, 10000));
    QTest::qWait(500);
    EXPECT_EQ(facebook.endedVideos(), QStringList{razeId}) << "the end ends the video once";
    EXPECT_TRUE(platform->getPrepareInfo().razeId.isEmpty()) << "the end clears the prepared live";
    EXPECT_TRUE(store->getChannelInfo(QStringLiteral("fb-live")).value(g_shareUrl).toString().isEmpty());
    ingest.stop();
    const vex::test::ProbeResult probe = vex::test::probe_media(ingest.recording(key), true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_GT(probe.video_frames, 10);
}

// While a public timeline live runs, Facebook reports the video only-me when the
// live information is read back: the chat window's notice says the chat turned
// private; once Facebook reports it public again, the notice goes.
TEST_F(FacebookGoLive, TheChatWindowSaysSoWhenFacebookTurnsTheLivesChatPrivate)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    auto *chat = basic->findChild<VEXChatDialog *>(QStringLiteral("chatWidget"));
    ASSERT_NE(chat, nullptr);
    frame->showChatView(true, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->isVisible(); }, 5000));
    addFacebookChannel(QStringLiteral("fb-private"));
    vex::test::answerNextModal<VEXRazeInfoFacebook>([](VEXRazeInfoFacebook *dialog) {
        QTest::keyClicks(dialog->titleField(), QStringLiteral("Public at first"));
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    auto *button = basic->ControlsDock()->findChild<QPushButton *>(QStringLiteral("streamButton"));
    ASSERT_NE(button, nullptr);
    basic->ControlsDock()->show();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return VEXPlatformApi::instance()->getRazeStatus() == AllRazeStarted &&
                   VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
        },
        40000))
        << alerts.join('|').toStdString();
    QTest::qWait(1000);
    const auto toastText = [chat]() -> QString {
        auto *toast = chat->findChild<QFrame *>(QStringLiteral("CheckInvalidTipFrame"));
        auto *label = toast && toast->isVisible() ? toast->findChild<QLabel *>(QStringLiteral("labelToast")) : nullptr;
        return label ? label->text() : QString();
    };
    EXPECT_NE(toastText(), QTStr("facebook.living.chat.Private")) << "a public live's chat is not private";

    struct Step
    {
        const char *name;
        const char *reported;
        bool notice;
    };
    for (const Step &step : {Step{"turned only-me", "SELF", true}, Step{"public again", "EVERYONE", false}}) {
        SCOPED_TRACE(step.name);
        facebook.setReportedPrivacy(QString::fromLatin1(step.reported));
        vex::test::answerNextModal<VEXRazeInfoFacebook>([](VEXRazeInfoFacebook *dialog) {
            EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isLoading(); }, 10000));
            QTest::qWait(300);
            EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isLoading(); }, 10000));
            dialog->reject();
        });
        vex_exec_raze_Info_facebook(QStringLiteral("fb-private"), {}, basic);
        if (step.notice) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return toastText() == QTStr("facebook.living.chat.Private"); }, 10000))
                << toastText().toStdString();
            screenshot("facebook-chat-private-notice");
        } else {
            EXPECT_TRUE(QTest::qWaitFor([&] { return toastText().isEmpty(); }, 10000)) << toastText().toStdString();
        }
    }
    EXPECT_EQ(VEXPlatformApi::instance()->getRazeStatus(), AllRazeStarted) << "still live";
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->currentBroadcastState() == 0 && !basic->OutputHandler().StreamingActive(); }, 30000));
}

TEST_F(FacebookGoLive, ADeclinedPagePermissionOpensFacebooksDialogAndClosingItRefuses)
{
    addFacebookChannel(QStringLiteral("fb-page"));
    facebook.declinePermission(QStringLiteral("pages_show_list"));
    facebook.server().clearRequests();
    int views = 0;
    QString rerequest;
    bool pagePicked = false;
    int dialogs = 0;
    vex::test::answerNextModal<VEXRazeInfoFacebook>(
        [&](VEXRazeInfoFacebook *dialog) {
            // Page as the target: the second box asks for a page, and OK waits for one.
            pickInNextMenu(vex_facebook_text("facebook.channel.type.page"));
            QTest::mouseClick(dialog->shareFirstObject(), Qt::LeftButton);
            EXPECT_EQ(dialog->shareSecondObject()->getComboBoxTitle(),
                      vex_facebook_text("facebook.liveinfo.Select.Page"));
            EXPECT_FALSE(dialog->okButton()->isEnabled());

            // The page list's check finds the permission declined: Facebook's dialog opens, and is closed.
            vex::test::answerNextModal<VEXBrowserView>([&](VEXBrowserView *view) {
                ++views;
                // Closed once Facebook's dialog has reached the view, however long a busy machine takes to load it.
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] {
                        const auto seen = facebook.server().requests();
                        return std::any_of(seen.begin(), seen.end(),
                                           [](const auto &request) { return request.path == "/v18.0/dialog/oauth"; });
                    },
                    15000));
                QTest::qWait(300);
                saveShot(view, "permission-view");
                view->close();
            });
            QTest::mouseClick(dialog->shareSecondObject(), Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 15000));
            EXPECT_EQ(views, 1) << alerts.join('|').toStdString() << facebook.graphLog().join(',').toStdString();
            const auto dialogRequests = facebook.server().requests();
            for (const auto &request : dialogRequests)
                if (request.path == "/v18.0/dialog/oauth")
                    rerequest = request.queryValue(QStringLiteral("scope")) + "|" +
                                request.queryValue(QStringLiteral("auth_type"));
            EXPECT_TRUE(facebook.graphRequests("me/accounts").isEmpty()) << "no page request after the refusal";

            // Granted this time: the pages load behind Facebook's dialog.
            facebook.setGrantOnRerequest(true);
            QTest::mouseClick(dialog->shareSecondObject(), Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !platformOf(dialog)->getItemNameList(FacebookPageItemType).isEmpty(); }, 15000));
            EXPECT_EQ(facebook.graphRequests("me/accounts").size(), 1);
            // The next press shows the loading row, then the pages, and one is chosen.
            pickInNextMenu(QStringLiteral("Vexil Studio Page"), &pagePicked);
            QTest::mouseClick(dialog->shareSecondObject(), Qt::LeftButton);
            EXPECT_TRUE(pagePicked);
            EXPECT_EQ(dialog->shareSecondObject()->getComboBoxId(), FacebookStandIn::pageId());
            EXPECT_TRUE(dialog->okButton()->isEnabled());
            saveShot(dialog, "dialog-page");
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        },
        &dialogs);
    vex_exec_raze_Info_facebook(QStringLiteral("fb-page"),
                                VEXChannelDataAPI::getInstance()->getChannelInfo(QStringLiteral("fb-page")), frame);
    EXPECT_EQ(dialogs, 1);
    ASSERT_FALSE(alerts.isEmpty());
    EXPECT_TRUE(alerts.first().contains(QStringLiteral("You can no longer broadcast to this channel")))
        << alerts.first().toStdString();
    EXPECT_EQ(rerequest, QStringLiteral("pages_show_list,business_management|rerequest"))
        << "the whole set is asked again";
    EXPECT_EQ(facebook.graphRequests("me/accounts").size(), 2);
    EXPECT_EQ(facebook.graphRequests("me/accounts").value(0).queryValue("access_token"),
              FacebookStandIn::longUserToken());
}

TEST_F(FacebookGoLive, AMissingPageAlertsKeepsTheDialogAndCancelGoesBackToTheTimeline)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    vex::test::OwnLiveServiceForLives ownService(services);
    addFacebookChannel(QStringLiteral("fb-missing"));
    facebook.failNext(FacebookStandIn::pageId().toUtf8() + "/raze_videos",
                      vex::test::Reply::json(R"({"error":{"code":100,"type":"GraphMethodException"}})", 400));
    bool picked = false;
    QString secondAfterCancel;
    vex::test::answerNextModal<VEXRazeInfoFacebook>([&](VEXRazeInfoFacebook *dialog) {
        // Both boxes open their lists as they are pressed, before the button is let go.
        bool targetPicked = false;
        pickInNextMenu(vex_facebook_text("facebook.channel.type.page"), &targetPicked);
        QTest::mousePress(dialog->shareFirstObject(), Qt::LeftButton);
        EXPECT_TRUE(targetPicked) << "the target list opened on the press";
        QTest::mouseRelease(dialog->shareFirstObject(), Qt::LeftButton);
        pickInNextMenu(QStringLiteral("Vexil Studio Page"), &picked);
        QTest::mousePress(dialog->shareSecondObject(), Qt::LeftButton);
        EXPECT_TRUE(picked) << "the page list opened on the press";
        QTest::mouseRelease(dialog->shareSecondObject(), Qt::LeftButton);
        // The title is cut to 250 bytes on a character boundary, with its alert.
        dialog->titleField()->setText(QString(249, QLatin1Char('a')) + QString::fromUtf8("\u20ac"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->titleField()->text().size() == 249; }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 5000));
        alerts.clear();
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 15000));
        EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open after the refusal";
        saveShot(dialog, "dialog-page-missing");
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        secondAfterCancel = platformOf(dialog)->getPrepareInfo().secondId;
    });
    auto *button = basic->ControlsDock()->findChild<QPushButton *>(QStringLiteral("streamButton"));
    ASSERT_NE(button, nullptr);
    basic->ControlsDock()->show();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !secondAfterCancel.isEmpty(); }, 40000));
    EXPECT_TRUE(alerts.value(0).contains(QStringLiteral("Facebook streaming permission has been removed")))
        << alerts.join('|').toStdString();
    EXPECT_EQ(secondAfterCancel, TimelinePublicId) << "the page that is gone is replaced by the public timeline";
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->currentBroadcastState() == 0; }, 20000));
    EXPECT_FALSE(basic->OutputHandler().StreamingActive());
    EXPECT_EQ(facebook.graphRequests(FacebookStandIn::pageId().toUtf8() + "/raze_videos").size(), 1);
    EXPECT_EQ(facebook.graphRequests(FacebookStandIn::pageId().toUtf8() + "/raze_videos")
                  .value(0)
                  .queryValue(QStringLiteral("access_token")),
              QString())
        << "the page's token travels in the form";
    const QUrlQuery form(
        QString::fromUtf8(facebook.graphRequests(FacebookStandIn::pageId().toUtf8() + "/raze_videos").value(0).body));
    EXPECT_EQ(form.queryItemValue("access_token"), FacebookStandIn::pageToken());
}

TEST_F(FacebookGoLive, AnExpiredTokenClosesTheDialogAndMarksTheChannelExpired)
{
    addFacebookChannel(QStringLiteral("fb-expired"));
    QSignalSpy expired(VEXChannelDataAPI::getInstance(), &VEXChannelDataAPI::channelExpired);
    facebook.failNext("me", vex::test::Reply::json(R"({"error":{"code":190,"type":"OAuthException"}})", 400));
    vex::test::answerNextModal<VEXRazeInfoFacebook>(
        [](VEXRazeInfoFacebook *dialog) { QTest::mouseClick(dialog->okButton(), Qt::LeftButton); });
    EXPECT_EQ(vex_exec_raze_Info_facebook(
                  QStringLiteral("fb-expired"),
                  VEXChannelDataAPI::getInstance()->getChannelInfo(QStringLiteral("fb-expired")), frame),
              0);
    ASSERT_EQ(alerts.size(), 1) << alerts.join('|').toStdString();
    EXPECT_TRUE(alerts.first().contains(QStringLiteral("authentication has expired"))) << alerts.first().toStdString();
    ASSERT_GE(expired.count(), 1);
    EXPECT_EQ(expired.first().at(0).toString(), QStringLiteral("fb-expired"));
    EXPECT_FALSE(expired.first().at(1).toBool());
}

// A description that looks like markup is shown and kept as the user wrote it:
// the dialog shows the text with its tags, and OK stores it back unchanged.
TEST_F(FacebookGoLive, ADescriptionWithTagsIsShownAndKeptAsWritten)
{
    addFacebookChannel(QStringLiteral("fb-markup"));
    auto *platform = VEXPlatformApi::instance()->getPlatformFacebook();
    ASSERT_NE(platform, nullptr);
    const QString written = QStringLiteral("Tonight <b>live</b> &amp; <i>loud</i>\nsecond line");
    VEXAPIFacebook::FacebookPrepareRazeInfo info = platform->getPrepareInfo();
    info.description = written;
    platform->setPrepareInfo(info);
    QString shown;
    vex::test::answerNextModal<VEXRazeInfoFacebook>([&](VEXRazeInfoFacebook *dialog) {
        shown = dialog->descriptionField()->toPlainText();
        screenshot("facebook-description-markup");
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    EXPECT_EQ(vex_exec_raze_Info_facebook(QStringLiteral("fb-markup"),
                                          VEXChannelDataAPI::getInstance()->getChannelInfo(QStringLiteral("fb-markup")),
                                          frame),
              int(QDialog::Accepted))
        << alerts.join('|').toStdString();
    EXPECT_EQ(shown, written) << "the description box shows the text with its tags";
    EXPECT_EQ(platform->getPrepareInfo().description, written) << "OK keeps the description as written";
}
