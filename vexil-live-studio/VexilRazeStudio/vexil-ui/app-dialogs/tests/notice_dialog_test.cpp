// The notice dialog: the learn-more target comes from the detail page's
// detail-link tag, fetched from a loopback server while the dialog is built;
// only web addresses are opened, each time the button is clicked.
#include <vex-studio-screenshot.h>
#include <VEXNoticeView.h>

#include <libnetclient.h>
#include <vex-stand-in-server.h>

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// Stands in for the desktop's URL opener. QDesktopServices finds the slot by name through the
// meta-object, so Q_OBJECT and a slot taking one QUrl are both needed.
class Opened : public QObject
{
    Q_OBJECT
public:
    // Keeps order and duplicates, so two clicks on the same link show up as two entries.
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

TEST(NoticeDetail, TheFirstDetailLinkTagAsWritten)
{
    // nullopt means no tag matched, while QString() means a tag matched with empty content.
    // Whitespace between attributes may vary, line breaks included, but swapped attributes or
    // single quotes count as no match, and with two tags the first wins.
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {R"(<meta name="detail-link" content="https://a.example/x">)", QStringLiteral("https://a.example/x")},
        {"<meta\n  name=\"detail-link\"\n\tcontent=\"https://b.example/\">", QStringLiteral("https://b.example/")},
        {R"(<meta content="https://c.example/" name="detail-link">)", std::nullopt},
        {R"(<meta name='detail-link' content='https://d.example/'>)", std::nullopt},
        {R"(<meta name="detail-link" content="one"><meta name="detail-link" content="two">)", QStringLiteral("one")},
        {R"(<meta name="detail-link" content="">)", QString()},
        {"<html></html>", std::nullopt},
    };
    for (const auto &[html, expected] : cases)
        EXPECT_EQ(vex::notice::detailUrl(QString::fromLatin1(html)), expected) << html;

    for (const auto &[url, openable] :
         std::initializer_list<std::pair<const char *, bool>>{{"https://a.example/x", true},
                                                              {"http://a.example/", true},
                                                              {"file:///etc/passwd", false},
                                                              {"javascript:alert(1)", false},
                                                              {"", false},
                                                              {"https://", false}})
        EXPECT_EQ(vex::notice::isOpenableTarget(QString::fromLatin1(url)), openable) << url;
}

// Each test gets a new fixture, so the server's routes and the list of opened URLs start out
// empty.
class NoticeDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        vex::http::Initializer::startup();
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &opened, "open");
        // The file scheme is caught too, so a local target that did get through would be recorded
        // in the list instead of reaching the desktop.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    }
    void TearDown() override
    {
        // URL handlers are registered for the whole process, so they must go before this fixture's
        // receiver is destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        vex::http::Initializer::cleanup();
    }
    vex::test::StandInServer server;
    Opened opened;
};

TEST_F(NoticeDialog, LearnMoreOpensTheTargetOfTheDetailPage)
{
    server.route("GET", "/detail",
                 vex::test::Reply::text(R"(<html><head><meta name="detail-link" content="https://notice.example/more">)"
                                        "</head></html>"));
    // The constructor fetches the page, so the route has to be registered first and the target can
    // be read straight afterwards, before the dialog is shown.
    VEXNoticeView view(QString(), QStringLiteral("New features are here"), server.url("/detail").toString());
    EXPECT_EQ(view.learnMoreUrl(), QStringLiteral("https://notice.example/more"));
    EXPECT_EQ(view.size(), QSize(720, 488));
    EXPECT_FALSE(view.hasPage()) << "no content page given";
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto *learnMore = view.findChild<QPushButton *>(QStringLiteral("learnMoreButton"));
    ASSERT_NE(learnMore, nullptr);
    EXPECT_TRUE(learnMore->isVisible());
    vex::test::saveScreenshot(&view, QStringLiteral("notice_dialog"));
    // Before any page the middle frame shows the dialog's own background, with no colour of its own.
    QTest::qWait(200);
    // Grabs the composed screen rather than rendering the widget, so the check covers the
    // background that really shows behind the middle frame.
    const QImage screen = view.screen()->grabWindow(0).toImage();
    auto *middle = view.findChild<QWidget *>(QStringLiteral("middleWidget"));
    ASSERT_NE(middle, nullptr);
    const int area = middle->width() * middle->height();
    // Multiplying first keeps the integer division from giving zero: an area of 1000 needs more
    // than 900 matching pixels.
    EXPECT_GT(vex::test::pixelsNear(screen, middle, QColor("#1e1e1e")), area * 9 / 10);
    EXPECT_EQ(vex::test::pixelsNear(screen, middle, QColor("#111111")), 0);
    vex::test::saveScreenScreenshot(QStringLiteral("notice_dialog_screen"));
    // The second click shows that the first neither disabled the button nor closed the dialog.
    QTest::mouseClick(learnMore, Qt::LeftButton);
    QTest::mouseClick(learnMore, Qt::LeftButton);
    EXPECT_EQ(opened.urls, (QList<QUrl>{QUrl("https://notice.example/more"), QUrl("https://notice.example/more")}));
    EXPECT_TRUE(view.isVisible());
    QTest::mouseClick(view.findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
    EXPECT_EQ(view.result(), QDialog::Accepted);
}

TEST_F(NoticeDialog, NoLinkHidesTheButtonAndALocalTargetIsNotOpened)
{
    // Requests are compared with this starting count after the dialog is built and shown.
    const int before = int(server.requests().size());
    VEXNoticeView plain(QString(), QStringLiteral("Maintenance"), QString());
    plain.show();
    // Checked after show(), because a child of an unshown window is never visible and the test
    // would pass without proving anything.
    EXPECT_FALSE(plain.findChild<QPushButton *>(QStringLiteral("learnMoreButton"))->isVisible());
    EXPECT_EQ(server.requests().size(), before) << "no request without a detail link";

    server.route("GET", "/local", vex::test::Reply::text(R"(<meta name="detail-link" content="file:///etc/passwd">)"));
    VEXNoticeView local(QString(), QStringLiteral("Odd"), server.url("/local").toString());
    // The target is kept as written even when it may not be opened; the refusal comes at the
    // click.
    EXPECT_EQ(local.learnMoreUrl(), QStringLiteral("file:///etc/passwd"));
    local.show();
    QTest::mouseClick(local.findChild<QPushButton *>(QStringLiteral("learnMoreButton")), Qt::LeftButton);
    EXPECT_TRUE(opened.urls.isEmpty());

    // A page that cannot be fetched leaves the target empty.
    server.route("GET", "/gone", vex::test::Reply::withStatus(404));
    VEXNoticeView gone(QString(), QStringLiteral("Gone"), server.url("/gone").toString());
    EXPECT_TRUE(gone.learnMoreUrl().isEmpty());
}

} // namespace

#include "notice_dialog_test.moc"
