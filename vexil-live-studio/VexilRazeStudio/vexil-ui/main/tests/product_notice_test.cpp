// Service notices in the product main window against the product services'
// stand-in: a notice shows once at the first show and neither on the next
// poll nor on the next start, the polling follows the outputs, and an update
// offer opens at once with the notice over it.
#include "product-window-fixture.h"

#include <VEXLoginUserInfo.h>
#include <VEXNoticeHandler.h>
#include <VEXNoticeView.h>
#include <vex-ui-modal.h>

#include <vex-frontend-paths.h>
#include <vex-http-client.h>

#include <QApplication>
#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTimer>

namespace {

using vex::test::ProductStandIn;
using vex::test::ProductWindowFixture;
using vex::test::Reply;
using vex::test::userPath;

constexpr char kNotices[] = R"([
  {"noticeSeq": 3, "title": "Old maintenance", "content": "{base}/notice/3", "detailLink": "",
   "validUntilAt": 1000},
  {"noticeSeq": 7, "title": "Maintenance tonight", "content": "{base}/notice/7", "detailLink": ""}
])";

QByteArray seenNotices()
{
    QFile file(VEXNoticeHandler::seenNoticeFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers every notice dialog that opens: keeps its title, takes the
// screenshot once its page had time to paint, then closes it.
class NoticeAnswerer : public QObject
{
public:
    explicit NoticeAnswerer(std::function<void()> screenshot) : m_screenshot(std::move(screenshot))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(50);
    }

    QStringList titles;
    QStringList windowTitles;
    // For each notice: whether an update dialog was open when it came.
    QList<bool> overUpdate;

private:
    void poll()
    {
        // The screenshot runs events: no second answer from inside it.
        if (m_busy)
            return;
        m_busy = true;
        answer();
        m_busy = false;
    }

    void answer()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *view = qobject_cast<VEXNoticeView *>(w);
            if (!view || !view->isVisible())
                continue;
            if (view != m_current) {
                m_current = view;
                m_ticks = 0;
                QStringList labels;
                for (QLabel *label : view->findChildren<QLabel *>())
                    labels << label->text();
                titles << labels.join(QLatin1Char('|'));
                bool update = false;
                for (QWidget *other : QApplication::topLevelWidgets())
                    update = update || (other->inherits("VEXUpdateView") && other->isVisible());
                overUpdate << update;
                windowTitles << view->windowTitle();
            }
            if (++m_ticks < 20)
                return;
            if (titles.size() == 1 && m_screenshot)
                m_screenshot();
            view->accept();
            m_current = nullptr;
        }
    }

    std::function<void()> m_screenshot;
    QTimer m_timer;
    QPointer<VEXNoticeView> m_current;
    int m_ticks = 0;
    bool m_busy = false;
};

class ProductNotice : public ProductWindowFixture
{
protected:
    void SetUp() override
    {
        vex::http::Initializer::startup();
        services.setNotices(notices);
        for (const char *path : {"/notice/3", "/notice/7"})
            services.server().route("GET", path,
                                    Reply::withStatus(200,
                                                      "<html><body style='background:#fff'><h1>Maintenance tonight</h1>"
                                                      "<p>The studio services pause from 02:00.</p></body></html>")
                                        .header("Content-Type", "text/html"));
        answerer = std::make_unique<NoticeAnswerer>([this] { screenshot(noticeShot); });
        ProductWindowFixture::SetUp();
    }
    void TearDown() override
    {
        answerer.reset();
        ProductWindowFixture::TearDown();
        vex::http::Initializer::cleanup();
    }

    int noticeRequests()
    {
        int count = 0;
        for (const auto &request : services.server().requests())
            count += request.path == ProductStandIn::noticePath() ? 1 : 0;
        return count;
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // The start-up batch's reply: the stand-in's list, with its pages' addresses.
    void storeStartUpNotices() override
    {
        if (noticesAtStart)
            VEXNoticeHandler::getInstance()->saveNoticeInfo(
                QByteArray(notices).replace("{base}", services.server().baseUrl().toUtf8()));
    }

    std::unique_ptr<NoticeAnswerer> answerer;
    // The list the stand-in answers: a process keeps the first list it gets.
    QByteArray notices = kNotices;
    // False: the start-up batch's list is still on its way when the window opens.
    bool noticesAtStart = true;
    const char *noticeShot = "notice";
};

TEST_F(ProductNotice, TheStandInsNoticeShowsOnceAtStartAndNotOnThePollOrTheNextStart)
{
    // First show, signed in: the newest valid notice of the start-up list is shown, with no request of
    // the window's own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer->titles.size() == 1; }, 30000));
    EXPECT_TRUE(answerer->titles.first().contains("Maintenance tonight")) << answerer->titles.first().toStdString();
    EXPECT_EQ(answerer->windowTitles.first(), QTStr("Mac.Title.Notice"));
    EXPECT_EQ(seenNotices(), " 7");
    EXPECT_EQ(noticeRequests(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 10000));
    EXPECT_TRUE(basic->isNoticePolling());
    EXPECT_EQ(basic->noticePollingIntervalMs(), 600000);

    // The poll asks again; the shown notice stays shown and the expired one
    // is passed over (and recorded), so nothing opens.
    const int before = noticeRequests();
    basic->pollNoticeAndUpdate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seenNotices() == " 7 3"; }, 30000));
    EXPECT_GT(noticeRequests(), before);
    settle();
    EXPECT_EQ(answerer->titles.size(), 1);

    // The next start of the window finds nothing new either.
    basic->ClearSceneData();
    delete frame;
    frame = nullptr;
    basic = nullptr;
    openWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->mainViewShown(); }, 10000));
    settle();
    EXPECT_EQ(answerer->titles.size(), 1);
    EXPECT_EQ(seenNotices(), " 7 3");
}

// A recording stops the polling; its end asks for notices at once and starts
// a full interval again. The update check is offered only while nothing runs.
TEST_F(ProductNotice, PollingStopsWhileRecordingAndAsksAgainAtItsEnd)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->mainViewShown() && basic->isNoticePolling(); }, 30000));
    QAction *check = basic->Ui()->actionCheckForUpdates;
    // A recording with its own encoder, no stream needed.
    config_set_string(basic->ProfileConfig(), "SimpleOutput", "RecQuality", "Small");
    basic->ResetOutputs();
    basic->StartRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->IsRecordingActive(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !basic->isNoticePolling(); }, 10000));
    EXPECT_FALSE(check->isEnabled());

    const int before = noticeRequests();
    basic->StopRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !basic->IsRecordingActive(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->isNoticePolling() && noticeRequests() > before; }, 20000));
    EXPECT_TRUE(check->isEnabled());
}

// Answers the update dialog "later" once a notice has come and gone over it (or after ten
// seconds without one), noting how many notices had shown when it closed and whether the
// window already counted as shown while it was open.
class UpdateAnswerer : public QObject
{
public:
    UpdateAnswerer(const NoticeAnswerer &notices, const VEXBasic *basic) : m_notices(notices), m_basic(basic)
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(50);
    }

    int noticesAtClose = -1;
    bool shownWhileOpen = false;
    bool closed() const { return noticesAtClose >= 0; }

private:
    void poll()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(w);
            if (!dialog || !w->inherits("VEXUpdateView") || !w->isVisible())
                continue;
            if (dialog != m_offered) {
                m_offered = dialog;
                m_ticks = 0;
            }
            shownWhileOpen = shownWhileOpen || m_basic->mainViewShown();
            bool noticeOpen = false;
            for (QWidget *other : QApplication::topLevelWidgets())
                noticeOpen = noticeOpen || (qobject_cast<VEXNoticeView *>(other) && other->isVisible());
            const bool noticeCame = !m_notices.overUpdate.isEmpty() && m_notices.overUpdate.last() && !noticeOpen;
            if (!noticeCame && ++m_ticks < 200)
                return;
            noticesAtClose = int(m_notices.titles.size());
            dialog->reject();
        }
    }

    const NoticeAnswerer &m_notices;
    const VEXBasic *m_basic;
    QTimer m_timer;
    QPointer<QDialog> m_offered;
    int m_ticks = 0;
};

// Each case below runs in a program of its own (see TheNoticeAndTheUpdateOfferComeInTheirOrder): a
// process keeps the first notice list it gets and shows each notice once.
class ProductNoticePoll : public ProductNotice
{
protected:
    void SetUp() override
    {
        notices = R"([
  {"noticeSeq": 4, "title": "Late notice", "content": "{base}/notice/7", "detailLink": ""},
  {"noticeSeq": 5, "title": "Upgrade night", "content": "{base}/notice/7", "detailLink": ""},
  {"noticeSeq": 7, "title": "Maintenance tonight", "content": "{base}/notice/7", "detailLink": ""}
])";
        ProductNotice::SetUp();
    }
};

// A poll that finds a new notice and a release: the update dialog opens from the reply at once and
// the notice shows over it. A notice that comes while the main window closes is not shown.
TEST_F(ProductNoticePoll, DISABLED_APollsUpdateOfferOpensAtOnceWithTheNewNoticeOverIt)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer->titles.size() == 1 && basic->mainViewShown(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 10000));
    QFile::remove(userPath("VexilRazeStudio/updates/update.ini"));
    services.offerRelease("2.0.4", "VexilRazeStudio_2.0.4.281.dmg", "package bytes");
    {
        UpdateAnswerer update(*answerer, basic);
        basic->pollNoticeAndUpdate();
        ASSERT_TRUE(QTest::qWaitFor([&] { return update.closed(); }, 30000)) << "no update dialog";
        EXPECT_EQ(update.noticesAtClose, 2);
        EXPECT_EQ(answerer->overUpdate, (QList<bool>{false, true}))
            << "the update dialog does not wait for the notice, which shows over it";
    }
    EXPECT_TRUE(answerer->titles.last().contains("Upgrade night")) << answerer->titles.last().toStdString();
    EXPECT_EQ(VEXBasic::skippedUpdateVersion(), "2.0.4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 10000));

    const auto updateChecks = [this] {
        int count = 0;
        for (const auto &request : services.server().requests())
            count += request.path == ProductStandIn::appUpdatePath() ? 1 : 0;
        return count;
    };
    services.offerNoUpdate();
    vex_set_main_window_closing(true);
    const int checks = updateChecks();
    basic->pollNoticeAndUpdate();
    // The reply's handler checks for an update, then queues the notice.
    EXPECT_TRUE(QTest::qWaitFor([&] { return updateChecks() > checks; }, 30000));
    QTest::qWait(500);
    settle();
    vex_set_main_window_closing(false);
    EXPECT_EQ(answerer->titles.size(), 2) << "nothing shows while the main window closes";
    EXPECT_EQ(seenNotices(), " 7 5 4") << "the notice came and was passed over";
}

class ProductNoticeFirstShow : public ProductNotice
{
protected:
    void SetUp() override
    {
        showOnOpen = false;
        noticeShot = "notice-over-update-offer";
        // The start-up reply's update answer, as the program's batch stores it before the window opens
        // (the first answer of a process counts). The package is never fetched: the offer is declined.
        QFile::remove(userPath("VexilRazeStudio/updates/update.ini"));
        VEXLoginDataHandler::instance()->updateApiSuccessHandle(QJsonDocument(
            QJsonObject{{"version", "2.0.3"}, {"fileUrl", "http://127.0.0.1:9/VexilRazeStudio_2.0.3.280.dmg"}}));
        ProductNotice::SetUp();
    }
};

// The start-up reply offered a release: at the first show the notice comes over the update dialog, and
// only once the user has answered that dialog does the window count as shown (held alerts come then);
// the offer was declined, so the warning of a disabled business service comes after it.
TEST_F(ProductNoticeFirstShow, DISABLED_TheUpdateOfferComesWithTheNoticeOverItAndTheWindowCountsAsShownAfter)
{
    // A business account whose service the gateway reports disabled.
    services.server().route("GET", ProductStandIn::businessServicePath("svc-7"),
                            Reply::json(R"({"code":"1101","message":"disabled"})", 400));
    const QJsonObject account{{"token", "t1"},
                              {"userCode", "U-1"},
                              {"ZEO_SES", "ZEO_SES=ses-1"},
                              {"OCP_service_id", "svc-7"},
                              {"OCP_service_name", "Shop"}};
    vex_set_config_path(GetAppConfigPath);
    ASSERT_TRUE(VEXLoginUserInfo::getInstance()->saveAccount(account));
    ASSERT_TRUE(VEXLoginUserInfo::getInstance()->getUserLoginInfo());
    VEXLoginDataHandler::instance()->getVexilThumbnail({});
    ASSERT_TRUE(QTest::qWaitFor([] { return VEXLoginDataHandler::instance()->isNeedShowB2BServiceAlert(); }, 20000));
    QStringList warnings;
    VEXAlertView::setRunHook([this, &warnings](VEXAlertView *box) {
        warnings << box->messageLabel()->text();
        const bool service = warnings.last() == QTStr("Ocb2b.Living.Service.Disable");
        QTimer::singleShot(service ? 500 : 0, box, [this, box, service] {
            if (service)
                screenshot("business-service-warning-after-declined-update");
            box->reject();
        });
    });

    UpdateAnswerer update(*answerer, basic);
    showFrame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return update.closed(); }, 30000)) << "no update dialog";
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->mainViewShown(); }, 10000));
    // The update was declined: the disabled service's warning comes all the same.
    EXPECT_TRUE(QTest::qWaitFor([&] { return warnings.contains(QTStr("Ocb2b.Living.Service.Disable")); }, 10000))
        << warnings.join(" | ").toStdString();
    EXPECT_EQ(update.noticesAtClose, 1);
    EXPECT_EQ(answerer->overUpdate, QList<bool>{true}) << "the notice shows over the open update dialog";
    EXPECT_FALSE(update.shownWhileOpen) << "the window counts as shown only after the update dialog";
    ASSERT_EQ(answerer->titles.size(), 1);
    EXPECT_TRUE(answerer->titles.first().contains("Maintenance tonight")) << answerer->titles.first().toStdString();
    EXPECT_EQ(VEXBasic::skippedUpdateVersion(), "2.0.3");
    VEXAlertView::setRunHook({});
}

class ProductNoticeLateShow : public ProductNotice
{
protected:
    void SetUp() override
    {
        showOnOpen = false;
        ProductNotice::SetUp();
    }
};

// A first show while the main window closes takes the notice but does not show it.
TEST_F(ProductNoticeLateShow, DISABLED_TheFirstShowsNoticeIsNotShownWhileTheWindowCloses)
{
    vex_set_main_window_closing(true);
    showFrame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->mainViewShown(); }, 30000));
    QTest::qWait(500);
    settle();
    vex_set_main_window_closing(false);
    EXPECT_TRUE(answerer->titles.isEmpty()) << answerer->titles.join(" | ").toStdString();
    EXPECT_EQ(seenNotices(), " 7");
}

class ProductNoticeLateList : public ProductNotice
{
protected:
    void SetUp() override
    {
        showOnOpen = false;
        noticesAtStart = false;
        ProductNotice::SetUp();
    }
};

// Signed in, the first show waits for the start-up list while it is on its way (asking for none of its
// own) and then decides on the update offer with the update check as it stands: a check that found a
// release meanwhile counts.
TEST_F(ProductNoticeLateList, DISABLED_TheFirstShowWaitsForTheStartUpListAndOffersTheUpdateFoundMeanwhile)
{
    QFile::remove(userPath("VexilRazeStudio/updates/update.ini"));
    ASSERT_FALSE(VEXNoticeHandler::getInstance()->hasNoticeList());
    bool offeredBefore = true;
    bool waited = false;
    // Queued after the window's own handler of the first show: runs inside its wait for the list. There
    // a check finds a release, then the batch's notice reply comes.
    QObject::connect(
        frame, &VEXMainView::isshowSignal, basic,
        [&](bool) {
            waited = !VEXNoticeHandler::getInstance()->hasNoticeList() && !basic->mainViewShown();
            offeredBefore = basic->getUpdateResult() == VEXBasic::UpdateAvailable;
            QTimer::singleShot(300, basic, [&] {
                services.offerRelease("2.0.5", "VexilRazeStudio_2.0.5.282.dmg", "package bytes");
                basic->CheckAppUpdate(false, false);
            });
            QTimer::singleShot(1500, basic, [&] {
                noticesAtStart = true;
                storeStartUpNotices();
            });
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    UpdateAnswerer update(*answerer, basic);
    showFrame();
    ASSERT_TRUE(QTest::qWaitFor([&] { return update.closed(); }, 30000)) << "no update dialog";
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->mainViewShown(); }, 10000));
    EXPECT_TRUE(waited) << "the first show was waiting for the list";
    EXPECT_FALSE(offeredBefore) << "nothing was offered when the window first showed";
    EXPECT_EQ(basic->getUpdateResult(), VEXBasic::UpdateAvailable);
    EXPECT_EQ(answerer->overUpdate, QList<bool>{true});
    ASSERT_EQ(answerer->titles.size(), 1);
    EXPECT_TRUE(answerer->titles.first().contains("Maintenance tonight")) << answerer->titles.first().toStdString();
    EXPECT_EQ(VEXBasic::skippedUpdateVersion(), "2.0.5");
    EXPECT_EQ(noticeRequests(), 0) << "the window asks for no second list";
}

// The cases above, each in a fresh run of this program.
TEST(ProductNoticeOrder, TheNoticeAndTheUpdateOfferComeInTheirOrder)
{
    for (const char *filter :
         {"ProductNoticePoll.DISABLED_*", "ProductNoticeFirstShow.DISABLED_*",
          "ProductNoticeLateShow.DISABLED_TheFirstShowsNoticeIsNotShownWhileTheWindowCloses",
          "ProductNoticeLateList.DISABLED_TheFirstShowWaitsForTheStartUpListAndOffersTheUpdateFoundMeanwhile"}) {
        SCOPED_TRACE(filter);
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + QLatin1String(filter),
                                                              QStringLiteral("--gtest_also_run_disabled_tests")});
        ASSERT_TRUE(child.waitForStarted(30000));
        const bool ended = child.waitForFinished(180000);
        if (!ended) {
            child.kill();
            child.waitForFinished(30000);
        }
        const QByteArray output = child.readAll();
        ASSERT_TRUE(ended) << output.toStdString();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();
    }
}

} // namespace
