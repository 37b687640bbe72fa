// The chat window's small widgets: the font-zoom pop-up (its ends, its steps
// and the presses that close it) and the add-chat-source button (a click is a
// press and a release inside it).
#include <ChatSourceButton.h>
#include <VEXChatFontZoomFrame.h>
#include <VEXChatHelper.h>

#include <RIRApp.h>

#include <rir-frontend-api.h>
#include <rir/config-file.h>

#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

int g_sent = 0;

void countEvent(const char *, const char *)
{
    ++g_sent;
}

class ChatWidgets : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        SetGlobalConfig(global);
        g_sent = 0;
        vex_frontend_set_dispatch_js_event_cb(&countEvent);
        window.resize(400, 300);
        button = new QPushButton(&window);
        button->setGeometry(300, 10, 30, 34);
        pages = new QWidget(&window);
        pages->setGeometry(0, 60, 400, 240);
        window.show();
    }
    void TearDown() override
    {
        vex_frontend_set_dispatch_js_event_cb(nullptr);
        SetGlobalConfig(nullptr);
        config_close(global);
    }

    VEXChatFontZoomFrame *openPopup()
    {
        auto *popup = new VEXChatFontZoomFrame(button, pages);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        popup->setWindowFlags(Qt::Popup | Qt::NoDropShadowWindowHint);
        popup->show();
        return popup;
    }

    static void press(QObject *target, const QPointF &local, const QPointF &global)
    {
        QMouseEvent event(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }

    QTemporaryDir folder;
    config_t *global = nullptr;
    QWidget window;
    QPushButton *button = nullptr;
    QWidget *pages = nullptr;
};

} // namespace

TEST_F(ChatWidgets, ThePopupStepsTheStoredScaleAndStopsAtBothEnds)
{
    config_set_int(global, "VEXChatFontZoom", "scale", 85);
    QPointer<VEXChatFontZoomFrame> popup = openPopup();
    auto *minus = popup->findChild<QPushButton *>("pushButton_minus");
    auto *plus = popup->findChild<QPushButton *>("pushButton_plus");
    auto *label = popup->findChild<QLabel *>("sizeLabel");
    ASSERT_TRUE(minus && plus && label);
    EXPECT_EQ(label->text(), QStringLiteral("85%"));
    // Placed with its right edge 2 px left of the button's, 6 px below it.
    const QPoint corner = button->mapToGlobal(QPoint(button->width(), button->height()));
    EXPECT_EQ(popup->pos(), QPoint(corner.x() - 174, corner.y() + 6));

    minus->click();
    EXPECT_EQ(label->text(), QStringLiteral("75%"));
    EXPECT_FALSE(minus->isEnabled()) << "the smallest step";
    EXPECT_TRUE(plus->isEnabled());
    minus->setEnabled(true);
    minus->click();
    EXPECT_EQ(label->text(), QStringLiteral("75%")) << "no step below the smallest";
    EXPECT_EQ(VEXChatHelper::getFontScaleSize(), 75);
    EXPECT_EQ(g_sent, 2) << "each step is sent, the refused one too";
    ASSERT_FALSE(popup.isNull()) << "steps leave the pop-up open";

    config_set_int(global, "VEXChatFontZoom", "scale", 400);
    plus->click();
    EXPECT_EQ(label->text(), QStringLiteral("500%"));
    EXPECT_FALSE(plus->isEnabled()) << "the largest step";
    popup->close();
}

TEST_F(ChatWidgets, APressOnTheFontButtonOrThePagesClosesThePopupAndGoesNoFurther)
{
    for (QWidget *target : {static_cast<QWidget *>(button), pages}) {
        QPointer<VEXChatFontZoomFrame> popup = openPopup();
        const QPoint global = target->mapToGlobal(QPoint(target->width() - 1, target->height() - 1));
        QMouseEvent event(QEvent::MouseButtonPress, popup->mapFromGlobal(global), global, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        EXPECT_TRUE(isClickInWidget(&event, target)) << "the bottom-right corner is inside";
        QCoreApplication::sendEvent(popup, &event);
        EXPECT_TRUE(event.isAccepted());
        EXPECT_FALSE(popup.isNull()) << "the close is queued";
        EXPECT_TRUE(QTest::qWaitFor([&] { return popup.isNull(); }, 2000));
    }
    QMouseEvent outside(QEvent::MouseButtonPress, QPointF(0, 0), QPointF(-50, -50), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
    EXPECT_FALSE(isClickInWidget(&outside, button));
    EXPECT_FALSE(isClickInWidget(nullptr, button));
    EXPECT_FALSE(isClickInWidget(&outside, nullptr));
}

TEST_F(ChatWidgets, TheSourceButtonCallsBackOnAReleaseInsideOnly)
{
    int clicks = 0;
    auto *source = new ChatSourceButton(QStringLiteral("Add chat"), &window, [&] { ++clicks; });
    source->setGeometry(20, 100, 160, 27);
    source->show();
    QLabel *text = source->textLabel();
    EXPECT_EQ(text->text(), QStringLiteral("Add chat"));
    EXPECT_EQ(source->objectName(), QStringLiteral("chatSourceButton"));

    QTest::mousePress(source, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(source->property("pressed").toBool());
    QTest::mouseRelease(source, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(source->property("pressed").toBool());

    QTest::mousePress(source, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(source, Qt::LeftButton, {}, QPoint(300, 10));
    EXPECT_EQ(clicks, 1) << "released outside";
    EXPECT_FALSE(source->property("pressed").toBool());
}
