// The dual-output title bar: made and dropped with dual output in the product
// window, its toggles hide the previews and follow them, its settings button
// opens the video settings and is disabled while a go-live is pending; its
// halves carry the platform icons of the channels on each canvas, and a
// narrow bar drops the names first, then the icons, and brings them back.
#include "product-window-fixture.h"

#include <RIRBasicSettings.h>
#include <VEXChannelDataAPI.h>
#include <VEXDualOutputTitle.h>
#include <channel-data.h>
#include <vex_channel_const.h>

#include <QImage>
#include <QRadioButton>

using namespace channel_data;

namespace {

class DualOutputTitle : public vex::test::ProductWindowFixture
{
protected:
    void TearDown() override
    {
        bar.reset();
        ProductWindowFixture::TearDown();
    }

    static void addChannel(const QString &uuid, ChannelDualOutput side)
    {
        VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
        store->setChannelData(uuid, {{g_channelUUID, uuid},
                                     {g_data_type, int(ChannelType)},
                                     {g_channelName, QStringLiteral("YouTube")},
                                     {g_channelStatus, int(Valid)},
                                     {g_channelDualOutput, int(side)}});
        emit store->channelAdded(uuid);
    }

    // The channel ids of the icons a half shows, in their order.
    static QStringList iconsOf(QWidget *bar, const char *half)
    {
        QStringList ids;
        auto *container = bar->findChild<QWidget *>(QLatin1String(half));
        for (QLabel *label : container->findChildren<QLabel *>(QStringLiteral("platformIcon")))
            ids << label->property("id").toString();
        return ids;
    }

    static bool shown(QWidget *bar, const char *name)
    {
        return !bar->findChild<QWidget *>(QLatin1String(name))->isHidden();
    }

    static bool iconsShown(QWidget *bar, const char *half)
    {
        const QList<QLabel *> icons =
            bar->findChild<QWidget *>(QLatin1String(half))->findChildren<QLabel *>(QStringLiteral("platformIcon"));
        return !icons.isEmpty() &&
               std::all_of(icons.begin(), icons.end(), [](QLabel *icon) { return !icon->isHidden(); });
    }

    void openBar(int width)
    {
        bar = std::make_unique<VEXDualOutputTitle>();
        bar->resize(width, 40);
        bar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
        QTest::qWait(50);
    }

    std::unique_ptr<VEXDualOutputTitle> bar;
};

} // namespace

TEST_F(DualOutputTitle, TheBarFollowsDualOutputAndItsButtonsDriveThePreviewsAndTheSettings)
{
    addChannel(QStringLiteral("wide"), HorizontalOutput);
    addChannel(QStringLiteral("tall"), VerticalOutput);
    ASSERT_TRUE(basic->setDualOutputEnabled(true, true));
    VEXDualOutputTitle *title = basic->dualOutputTitle();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return iconsOf(title, "hPlatformWidget") == QStringList{"wide"}; }, 3000));
    EXPECT_EQ(iconsOf(title, "vPlatformWidget"), QStringList{"tall"});
    EXPECT_EQ(title->height(), 40);
    screenshot("dual-output-title");

    // The vertical toggle hides that preview; the bar's right half goes and the left takes the bar.
    auto *vToggle = title->findChild<QPushButton *>(QStringLiteral("buttonVPreview"));
    QTest::mouseClick(vToggle, Qt::LeftButton);
    EXPECT_FALSE(basic->verticalPreviewContainer()->isVisible());
    EXPECT_FALSE(vToggle->isChecked());
    EXPECT_EQ(vToggle->toolTip(), QTStr("DualOutput.Preview.Title.Vertical.Tip.Show"));
    EXPECT_FALSE(shown(title, "vPlatformParent"));
    EXPECT_EQ(title->findChild<QWidget *>(QStringLiteral("hPlatformParent"))->geometry(), title->rect());
    // The main window's own call checks the toggle again without a second toggle.
    basic->showVerticalDisplay(true);
    EXPECT_TRUE(vToggle->isChecked());
    EXPECT_TRUE(basic->verticalPreviewContainer()->isVisible());
    EXPECT_EQ(vToggle->toolTip(), QTStr("DualOutput.Preview.Title.Vertical.Tip.Hide"));

    // Settings: disabled while a go-live is pending, else the video page.
    auto *settings = title->findChild<QRadioButton *>(QStringLiteral("buttonSetting"));
    emit frame->onGolivePending(true);
    EXPECT_FALSE(settings->isEnabled());
    emit frame->onGolivePending(false);
    int page = -1;
    int opened = 0;
    vex::test::answerNextModal<RIRBasicSettings>(
        [&](RIRBasicSettings *dialog) {
            page = dialog->currentPage();
            dialog->reject();
        },
        &opened);
    QTest::mouseClick(settings, Qt::LeftButton, {}, QPoint(settings->width() - 8, settings->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened == 1; }, 10000));
    EXPECT_EQ(page, int(RIRBasicSettings::VideoPage));

    // Disabled, each toggle keeps its own picture, and a checked one shows it is checked.
    auto *hToggle = title->findChild<QPushButton *>(QStringLiteral("buttonHPreview"));
    ASSERT_NE(hToggle, nullptr);
    const auto picture = [](QPushButton *button) { return button->grab().toImage(); };
    const QImage verticalOn = picture(vToggle);
    hToggle->setEnabled(false);
    vToggle->setEnabled(false);
    QTest::qWait(50);
    screenshot("dual-output-title-disabled");
    EXPECT_NE(picture(vToggle), picture(hToggle)) << "the vertical toggle has its own disabled picture";
    EXPECT_NE(picture(vToggle), verticalOn) << "disabled differs from enabled";
    vToggle->setChecked(false);
    const QImage verticalOffDisabled = picture(vToggle);
    vToggle->setChecked(true);
    EXPECT_NE(picture(vToggle), verticalOffDisabled) << "checked and unchecked differ while disabled";
    hToggle->setEnabled(true);
    vToggle->setEnabled(true);
    // Pressed, checked or not, each toggle shows its pressed picture; let go outside, nothing toggles.
    for (QPushButton *toggle : {hToggle, vToggle}) {
        for (const bool checked : {true, false}) {
            toggle->setChecked(checked);
            const QImage normal = picture(toggle);
            QTest::mousePress(toggle, Qt::LeftButton);
            EXPECT_NE(picture(toggle), normal) << toggle->objectName().toStdString() << " checked " << checked;
            QTest::mouseRelease(toggle, Qt::LeftButton, {}, QPoint(-4, -4));
            EXPECT_EQ(toggle->isChecked(), checked);
        }
        toggle->setChecked(true);
    }

    ASSERT_TRUE(basic->setDualOutputEnabled(false, true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return basic->dualOutputTitle() == nullptr; }, 2000));
}

TEST_F(DualOutputTitle, IconsFollowEachChannelsCanvasOnceAndTheLastOneTakesTheDot)
{
    addChannel(QStringLiteral("a"), HorizontalOutput);
    addChannel(QStringLiteral("b"), HorizontalOutput);
    addChannel(QStringLiteral("c"), VerticalOutput);
    openBar(1600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return iconsOf(bar.get(), "hPlatformWidget").size() == 2; }, 3000));
    EXPECT_EQ(iconsOf(bar.get(), "hPlatformWidget"), (QStringList{"a", "b"})) << "in the store's order";
    EXPECT_EQ(iconsOf(bar.get(), "vPlatformWidget"), QStringList{"c"});
    EXPECT_TRUE(shown(bar.get(), "hPlatformCircle"));

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // A side change moves the icon; the same side again adds no second one.
    emit store->sigSetChannelDualOutput(QStringLiteral("a"), VerticalOutput);
    emit store->sigSetChannelDualOutput(QStringLiteral("a"), VerticalOutput);
    EXPECT_EQ(iconsOf(bar.get(), "hPlatformWidget"), QStringList{"b"});
    EXPECT_EQ(iconsOf(bar.get(), "vPlatformWidget"), (QStringList{"c", "a"}));
    bar->addPlatformIcon(QStringLiteral("c"), false);
    EXPECT_EQ(iconsOf(bar.get(), "vPlatformWidget"), (QStringList{"c", "a"}));
    // Side 0 only removes; a channel added without a side adds nothing.
    emit store->sigSetChannelDualOutput(QStringLiteral("b"), NoSet);
    EXPECT_TRUE(iconsOf(bar.get(), "hPlatformWidget").isEmpty());
    EXPECT_FALSE(shown(bar.get(), "hPlatformCircle")) << "the last icon took the dot with it";
    addChannel(QStringLiteral("none"), NoSet);
    EXPECT_TRUE(iconsOf(bar.get(), "hPlatformWidget").isEmpty());
    EXPECT_EQ(iconsOf(bar.get(), "vPlatformWidget"), (QStringList{"c", "a"}));
    // A removed channel's icon goes.
    emit store->channelRemoved(QStringLiteral("c"), {});
    EXPECT_EQ(iconsOf(bar.get(), "vPlatformWidget"), QStringList{"a"});
}

TEST_F(DualOutputTitle, TheHalvesSplitTheBarAndANarrowHalfDropsItsNameThenItsIcons)
{
    for (const char *id : {"a", "b", "c", "d", "e", "f"})
        addChannel(QString::fromLatin1(id), HorizontalOutput);
    openBar(801);
    ASSERT_TRUE(QTest::qWaitFor([&] { return iconsOf(bar.get(), "hPlatformWidget").size() == 6; }, 3000));
    auto *left = bar->findChild<QWidget *>(QStringLiteral("hPlatformParent"));
    auto *right = bar->findChild<QWidget *>(QStringLiteral("vPlatformParent"));
    EXPECT_EQ(left->geometry(), QRect(0, 0, 400, 40));
    EXPECT_EQ(right->geometry(), QRect(400, 0, 400, 40));
    bar->showHorizontalDisplay(false);
    EXPECT_EQ(right->geometry(), QRect(0, 0, 801, 40)) << "the vertical half takes the whole bar";
    bar->showHorizontalDisplay(true);

    // Wide enough for everything.
    bar->resize(1400, 40);
    QTest::qWait(100);
    EXPECT_TRUE(shown(bar.get(), "hTitleLabel"));
    EXPECT_TRUE(iconsShown(bar.get(), "hPlatformWidget"));
    QWidget *content = bar->findChild<QWidget *>(QStringLiteral("hPlatformWidget"));
    const int full = content->sizeHint().width();
    auto *name = bar->findChild<QLabel *>(QStringLiteral("hTitleLabel"));
    const int withoutName = full - name->sizeHint().width() - 4;

    // Narrower than the name needs, still room for the icons: only the name goes.
    bar->resize(2 * (withoutName + 2 * 66 + 2), 40);
    QTest::qWait(100);
    EXPECT_FALSE(shown(bar.get(), "hTitleLabel"));
    EXPECT_TRUE(iconsShown(bar.get(), "hPlatformWidget"));
    bar->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/vexui-main_dual-output-title-narrow.png"));
    // Narrower still: the icons and the dot go too.
    bar->resize(2 * (withoutName / 2 + 2 * 66), 40);
    QTest::qWait(100);
    EXPECT_FALSE(iconsShown(bar.get(), "hPlatformWidget"));
    EXPECT_FALSE(shown(bar.get(), "hPlatformCircle"));
    EXPECT_TRUE(shown(bar.get(), "iconHPlatform")) << "the canvas icon always stays";
    // Wide again: the icons come back first, then the name.
    bar->resize(1400, 40);
    QTest::qWait(200);
    EXPECT_TRUE(iconsShown(bar.get(), "hPlatformWidget"));
    EXPECT_TRUE(shown(bar.get(), "hTitleLabel"));
}

TEST_F(DualOutputTitle, TheSettingsButtonKeepsOnlyItsGearWhileItWouldTouchTheIcons)
{
    for (const char *id : {"a", "b", "c"})
        addChannel(QString::fromLatin1(id), VerticalOutput);
    openBar(1900);
    auto *settings = bar->findChild<QRadioButton *>(QStringLiteral("buttonSetting"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return iconsOf(bar.get(), "vPlatformWidget").size() == 3; }, 3000));
    EXPECT_EQ(settings->text(), QTStr("DualOutput.Preview.Title.Settings"));
    // The vertical half's content ends close to the button's left edge.
    auto *content = bar->findChild<QWidget *>(QStringLiteral("vPlatformWidget"));
    int width = 1900;
    while (!settings->text().isEmpty() && width > 500) {
        width -= 20;
        bar->resize(width, 40);
        QTest::qWait(30);
    }
    ASSERT_TRUE(settings->text().isEmpty()) << "the text went before the bar got too narrow";
    EXPECT_GE(settings->mapTo(bar.get(), QPoint()).x(), content->mapTo(bar.get(), QPoint(content->width(), 0)).x())
        << "the gear alone stays clear of the icons";
    // With both previews hidden there is nothing to touch: the text is back.
    bar->showHorizontalDisplay(false);
    bar->showVerticalDisplay(false);
    QTest::qWait(50);
    EXPECT_EQ(settings->text(), QTStr("DualOutput.Preview.Title.Settings"));
    // Shown again on the narrow bar it goes; a wide bar brings it back.
    bar->showHorizontalDisplay(true);
    bar->showVerticalDisplay(true);
    QTest::qWait(50);
    EXPECT_TRUE(settings->text().isEmpty());
    bar->resize(1900, 40);
    QTest::qWait(100);
    EXPECT_EQ(settings->text(), QTStr("DualOutput.Preview.Title.Settings"));
}
