// The scheduled-live notice and the guide button under Xvfb: the elided title
// that grows back, the message, OK's step line and result; the button's
// hover and press states and its click only on a release inside.
#include <GuideButton.h>
#include <VEXScheRazeNotice.h>

#include <liblog.h>
#include <vex-modal-answer.h>
#include <vex-studio-screenshot.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QMutex>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using vex::test::answerNextModal;
using vex::test::saveScreenshot;

namespace {

QMutex g_linesLock;
QStringList g_lines;

void captureLine(bool region, vex_log_level_t, const char *, const vex_datetime_t &, unsigned, const char *, int,
                 const char *message, void *)
{
    if (region)
        return;
    QMutexLocker lock(&g_linesLock);
    g_lines.append(QString::fromUtf8(message));
}

bool logged(const QString &text)
{
    QMutexLocker lock(&g_linesLock);
    return !g_lines.filter(text).isEmpty();
}

class KitNotice : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vex_set_log_handler(captureLine, nullptr);
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "kit-notice");
    }
    static void TearDownTestSuite()
    {
        vex_log_cleanup();
        vex_reset_log_handler();
    }
};

TEST_F(KitNotice, NoticeElidesTheTitleAndOkAccepts)
{
    const QString title = QStringLiteral("Spring collection live ") + QString(180, QLatin1Char('x'));
    VEXScheRazeNotice notice(nullptr, title, QStringLiteral("2026-12-31 21:00"));
    notice.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&notice));
    auto *titleLabel = notice.findChild<QLabel *>(QStringLiteral("scheRazeTitleLabel"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return titleLabel->text().endsWith(QChar(0x2026)); }, 2000));
    EXPECT_TRUE(titleLabel->text().startsWith(QStringLiteral("Spring collection live")));
    EXPECT_EQ(notice.findChild<QLabel *>(QStringLiteral("scheRazeStartTimeLabel"))->text(),
              QStringLiteral("2026-12-31 21:00"));
    EXPECT_EQ(notice.messageText(), QStringLiteral("Schedule.Raze.Notice.Message"));
    saveScreenshot(&notice, QStringLiteral("kit_scheduled_live_notice"));

    // Wider, more of the title shows.
    const int before = titleLabel->text().size();
    titleLabel->resize(titleLabel->width() + 200, titleLabel->height());
    EXPECT_GT(titleLabel->text().size(), before);

    notice.setMessageText(QStringLiteral("Your live starts soon."));
    EXPECT_EQ(notice.findChild<QLabel *>(QStringLiteral("messageLabel"))->text(),
              QStringLiteral("Your live starts soon."));
    notice.hide();

    // Run modally as the platforms do: OK accepts and logs the step.
    VEXScheRazeNotice modal(nullptr, QStringLiteral("Short"), QString());
    answerNextModal<VEXScheRazeNotice>([](VEXScheRazeNotice *dialog) {
        EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("scheRazeStartTimeLabel"))->text().isEmpty());
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    EXPECT_EQ(modal.exec(), QDialog::Accepted);
    EXPECT_TRUE(QTest::qWaitFor([] { return logged(QStringLiteral("Schedule Raze Notice's Ok Button")); }, 10000));
}

TEST_F(KitNotice, GuideButtonCallsBackOnAReleaseInside)
{
    QWidget window;
    window.resize(300, 100);
    int clicks = 0;
    auto *button = new GuideButton(QStringLiteral("Manage"), false, &window, [&] { ++clicks; });
    button->setGeometry(20, 20, 120, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Text first, then the icon.
    EXPECT_LT(button->findChild<QLabel *>(QStringLiteral("guideButtonText"))->x(),
              button->findChild<QLabel *>(QStringLiteral("guideButtonIcon"))->x());

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->property("pressed").toBool());

    const auto send = [button](QEvent::Type type, const QPoint &at) {
        QMouseEvent event(type, QPointF(at), QPointF(button->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &event);
    };
    send(QEvent::MouseButtonPress, QPoint(10, 10));
    EXPECT_TRUE(button->property("pressed").toBool());
    send(QEvent::MouseMove, QPoint(10, 12));
    EXPECT_TRUE(button->property("hovered").toBool());
    send(QEvent::MouseMove, QPoint(400, 12));
    send(QEvent::MouseButtonRelease, QPoint(400, 12));
    EXPECT_EQ(clicks, 1) << "dragged out before the release";
    EXPECT_FALSE(button->property("pressed").toBool());
    EXPECT_FALSE(button->property("hovered").toBool());
    saveScreenshot(&window, QStringLiteral("kit_guide_button"));
}

} // namespace
