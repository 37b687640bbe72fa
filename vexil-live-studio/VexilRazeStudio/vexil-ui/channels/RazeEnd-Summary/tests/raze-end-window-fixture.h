#pragma once
// The product window around the live-end summary: platforms that take part in a live as the
// product's service sees them (and may run it as a rehearsal), channels answering their
// refresh as stored, the addresses handed to the system browser, and what a row shows.
#include "product-window-fixture.h"

#include <golive-test-support.h>
#include <platform-test-support.h>

#include <ChannelDataBaseHandler.h>
#include <ChannelModuleEntry.h>
#include <RazeEnd-Summary-constants.h>
#include <VEXChannelDataAPI.h>
#include <VEXGeneralFrontendAPI.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformBase.h>
#include <VEXPlatformVexil.h>
#include <VEXPushButtons.h>
#include <VEXRazeEndDialog.h>
#include <VEXRazeEndItem.h>
#include <channel-data.h>
#include <channel-names.h>
#include <vex-mac-wrappers.h>
#include <vex-media-servers.h>
#include <vex-mqtt-broker.h>
#include <vex-output-settings-host.h>
#include <vex-platform-registry.h>
#include <vex_channel_const.h>

#include <QScrollArea>
#include <QScrollBar>

#include <QDesktopServices>
#include <QUrl>

#include <memory>

namespace razeendtest {

using namespace channel_data;

// A platform that takes part in a live as the product's service sees it.
class EndStandInPlatform : public VEXPlatformBase
{
public:
    explicit EndStandInPlatform(VEXServiceType type) : type(type) {}
    int getServiceType() const override { return int(type); }
    // As a platform whose live-information dialog chose a rehearsal.
    void onPrepareRaze(bool value) override
    {
        if (value && rehearsing)
            emit VEXChannelDataAPI::getInstance()->rehearsalBegin();
        VEXPlatformBase::onPrepareRaze(value);
    }
    static inline bool rehearsing = false;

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

// The addresses handed to the system browser.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    UrlSink()
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlSink() override
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// The platform manager reads the output format from the window's profile,
// as the application's main window gives it; the rest goes to the default.
class ProfileOfTheWindow : public IVEXOutputSettingsHost
{
public:
    explicit ProfileOfTheWindow(VEXBasic *window) : window(window), fallback(vex_output_settings_host())
    {
        vex_set_output_settings_host(this);
    }
    ~ProfileOfTheWindow() override { vex_set_output_settings_host(nullptr); }
    rir_data_t *loadServiceData() override { return fallback->loadServiceData(); }
    void setStreamingService(rir_service_t *service) override { fallback->setStreamingService(service); }
    void setVerticalService(rir_service_t *service) override { fallback->setVerticalService(service); }
    config_t *profileConfig() override { return window->Config; }
    void changeOutputCount(int step) override { fallback->changeOutputCount(step); }

private:
    VEXBasic *window;
    IVEXOutputSettingsHost *fallback;
};

inline QVariantMap platformChannel(const QString &uuid, const QString &platform, int order)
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

// What a row shows: its platform name and its visible counts, in order.
struct RowView
{
    QString uuid;
    QString platform;
    QStringList counts;
    QString share;
};

inline RowView viewOf(VEXRazeEndItem *row)
{
    RowView view;
    view.uuid = row->channelUuid();
    view.platform = row->findChild<QLabel *>(QStringLiteral("channelLabel"))->text();
    auto *status = row->findChild<QWidget *>(QStringLiteral("statusWidget"));
    if (!status->isVisible())
        return view;
    for (const char *name : {"statusLabel1", "statusLabel2", "statusLabel3"}) {
        auto *label = row->findChild<QLabel *>(QLatin1String(name));
        if (label->isVisible())
            view.counts << label->text();
    }
    auto *share = row->findChild<VEXImageTextButton *>(QStringLiteral("pushButton_share"));
    if (share->isEnabled())
        view.share = share->getTextLabel()->text();
    return view;
}

inline QList<VEXRazeEndItem *> rowsOf(VEXRazeEndDialog *dialog)
{
    QList<VEXRazeEndItem *> rows;
    auto *contents = dialog->findChild<QWidget *>(QStringLiteral("scrollAreaWidgetContentsChannel"));
    for (QObject *child : contents->children())
        if (auto *row = qobject_cast<VEXRazeEndItem *>(child))
            rows << row;
    return rows;
}

class RazeEndWindow : public vex::test::ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "raze-end");
        InitializeGeneralAPIInterface();
        for (VEXServiceType type : {VEXServiceType::YouTube, VEXServiceType::Facebook, VEXServiceType::Twitch,
                                    VEXServiceType::Kasto, VEXServiceType::OrbinVudizaraRaze})
            vex_register_platform(type,
                                  [type] { return static_cast<VEXPlatformBase *>(new EndStandInPlatform(type)); });
    }

    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        fixtureCloser = VEXRazeEndDialog::runHook();
        vex::test::removeAllChannels();
        basic->mainViewIsShown();
        setPlatformRegistration([](VEXChannelDataAPI *store) {
            for (const char *platform : {"YouTube", "Facebook", "Twitch", "KASTO", raze_end::kShoppingLive})
                store->registerPlatformHandler(new StoredChannelHandler(QString::fromLatin1(platform)));
        });
        profile = std::make_unique<ProfileOfTheWindow>(basic);
        VEXAlertView::setRunHook([this](VEXAlertView *box) {
            alerts << box->messageLabel()->text();
            QTimer::singleShot(200, box, [box] { box->reject(); });
        });
    }

    void TearDown() override
    {
        // The fixture's closer answers what the end of the outputs shows.
        VEXRazeEndDialog::setRunHook(fixtureCloser);
        setPlatformRegistration({});
        VEXOutputHandler &outputs = basic->OutputHandler();
        if (outputs && outputs.Active()) {
            outputs.StopStreaming(true, VEXOutputHandler::Both);
            outputs.StopRecording(true);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !outputs.Active(); }, 30000));
        }
        EXPECT_TRUE(QTest::qWaitFor([] { return VEXChannelDataAPI::getInstance()->isEmptyToAcquire(); }, 10000));
        mqttHosts.reset();
        profile.reset();
        ProductWindowFixture::TearDown();
    }

    // Waits for this sign-in's own channel load to end: the store keeps its loaded state from an
    // earlier case's sign-in, and a load ending later would put a live that started meanwhile
    // back to its ready state.
    void signInAndWait()
    {
        VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
        auto loaded = std::make_shared<int>(0);
        QMetaObject::Connection done =
            QObject::connect(store, &VEXChannelDataAPI::toDoinitialize, basic, [loaded] { ++*loaded; });
        basic->getApi()->on_event(vex_frontend_event(5), {});
        const bool signedIn =
            QTest::qWaitFor([&] { return *loaded > 0 && store->isInitialized() && store->isEmptyToAcquire(); }, 20000);
        QObject::disconnect(done);
        ASSERT_TRUE(signedIn) << "the channels of the sign-in did not load";
    }

    // Adds the channel as the store's add does: stored unselected, announced, then selected
    // through the store, whose selection signal is what makes its platform take part.
    void addPlatformChannel(const QVariantMap &record)
    {
        VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
        const QString uuid = record.value(g_channelUUID).toString();
        QVariantMap unselected = record;
        unselected.insert(g_channelUserStatus, int(Disabled));
        store->addChannelInfo(unselected, false);
        emit store->channelAdded(uuid);
        store->setChannelUserStatus(uuid, record.value(g_channelUserStatus, int(Enabled)).toInt(), true, true);
        emit store->sigOperationChannelDone();
    }

    QPushButton *controlButton(const char *name)
    {
        basic->ControlsDock()->show();
        return basic->ControlsDock()->findChild<QPushButton *>(QLatin1String(name));
    }

    // Every end view is handed to the check, then closed as a user would.
    void answerEndViews(std::function<void(VEXRazeEndDialog *)> check)
    {
        VEXRazeEndDialog::setRunHook([this, check](VEXRazeEndDialog *dialog) {
            ++endViews;
            QTimer::singleShot(300, dialog, [dialog, check] {
                check(dialog);
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
            });
        });
    }

    std::unique_ptr<vex::test::TestDeployment> mqttHosts;
    std::unique_ptr<ProfileOfTheWindow> profile;
    VEXRazeEndDialog::RunHook fixtureCloser;
    QStringList alerts;
    int endViews = 0;
};

} // namespace razeendtest
