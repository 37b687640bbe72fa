// Service notices in the product main window against the product services'
// stand-in: a notice shows once at the first show and neither on the next
// poll nor on the next start, and the polling follows the outputs.
#include "product-window-fixture.h"

#include <VEXNoticeHandler.h>
#include <VEXNoticeView.h>

#include <vex-http-client.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>

namespace {

using vex::test::ProductStandIn;
using vex::test::ProductWindowFixture;
using vex::test::Reply;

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
        services.setNotices(kNotices);
        for (const char *path : {"/notice/3", "/notice/7"})
            services.server().route("GET", path,
                                    Reply::withStatus(200,
                                                      "<html><body style='background:#fff'><h1>Maintenance tonight</h1>"
                                                      "<p>The studio services pause from 02:00.</p></body></html>")
                                        .header("Content-Type", "text/html"));
        answerer = std::make_unique<NoticeAnswerer>([this] { screenshot("notice"); });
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

    std::unique_ptr<NoticeAnswerer> answerer;
};

TEST_F(ProductNotice, TheStandInsNoticeShowsOnceAtStartAndNotOnThePollOrTheNextStart)
{
    // First show: the list is fetched, the newest valid notice shown.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer->titles.size() == 1; }, 30000));
    EXPECT_TRUE(answerer->titles.first().contains("Maintenance tonight")) << answerer->titles.first().toStdString();
    EXPECT_EQ(answerer->windowTitles.first(), QTStr("Mac.Title.Notice"));
    EXPECT_EQ(seenNotices(), " 7");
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

} // namespace
