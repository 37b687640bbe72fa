// The preview's zoom controls: the percentage and the fixed modes with their texts.
#include "preview-test-support.h"

#include <RIRPreviewScaling.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QSignalSpy>

#include "vex-test-x11.h"

namespace {

// The combo box as the main window's form fills it: window and canvas entries.
struct Combo
{
    // The box under test starts with only the two fixed entries, so an Output entry added later
    // gets index 2.
    RIRPreviewScalingComboBox box;
    Combo()
    {
        box.addItem(QStringLiteral("Window"));
        box.addItem(QStringLiteral("Canvas"));
    }
};

TEST(PreviewScaling, LabelShowsTheFlooredPercentage)
{
    RIRPreviewScalingLabel label;
    struct Case
    {
        // Values such as 0.29f, 0.57f, 1.13f and 2.01f are stored slightly below the written
        // decimal, so flooring the exact product would give 28 for 0.29f; the label has to show 29
        // and still cut 0.6667 down to 66.
        float scale;
        const char *text;
    } cases[] = {{0.5f, "50%"},  {0.6667f, "66%"}, {1.0f, "100%"},  {2.25f, "225%"}, {0.0f, "0%"},
                 {0.29f, "29%"}, {0.57f, "57%"},   {1.13f, "113%"}, {2.01f, "201%"}, {0.01f, "1%"}};
    for (const Case &c : cases) {
        label.PreviewScaleChanged(c.scale);
        EXPECT_EQ(label.text(), QLatin1String(c.text)) << c.scale;
    }
}

// The zoom percentage under the preview as the user sees it, given the scale the preview announces.
TEST(PreviewScaling, TheZoomLabelShowsTheScalesPercentOnScreen)
{
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    auto *label = new RIRPreviewScalingLabel(&window);
    label->setObjectName(QStringLiteral("previewScalePercent"));
    // The starting text differs from the expected 29%, so the check below cannot pass on a label
    // that was never updated.
    label->setText(QStringLiteral("100%"));
    row->addWidget(label);
    row->addStretch();
    window.resize(320, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    label->PreviewScaleChanged(0.29f);
    EXPECT_EQ(label->text(), QStringLiteral("29%"));

    // The text is checked before this skip, so that part of the test counts on every platform and
    // only the picture depends on X11.
    if (!previewtest::OnX11())
        GTEST_SKIP() << "the picture of the screen needs an X server (run under xvfb-run)";
    // qWait keeps the event loop running, which lets the new text be painted before the screen is
    // grabbed.
    QTest::qWait(200);
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    ASSERT_FALSE(screen.isNull());
    previewtest::SaveScreenshot(screen, "preview-zoom-percent");
}

TEST(PreviewScaling, FixedModesAreSelectedByTheScale)
{
    Combo combo;
    // The spy starts after the constructor has filled the box, because the first addItem selects
    // entry 0 and would be counted.
    QSignalSpy changed(&combo.box, &QComboBox::currentIndexChanged);
    combo.box.CanvasResized(1920, 1080);
    // Both sizes have to arrive before the scales: 1280 / 1920 is the ratio by which the Output
    // entry is recognised.
    combo.box.OutputResized(1280, 720);
    ASSERT_EQ(combo.box.count(), 3);
    combo.box.PreviewFixedScalingChanged(true);
    struct Case
    {
        float scale;
        // The scale 0.6667 is the output's ratio and selects 2, 1.0 is the canvas and selects 1,
        // and 0.75 matches neither, so nothing is selected.
        int index;
    } cases[] = {{1280.0f / 1920.0f, 2}, {0.75f, -1}, {1.0f, 1}};
    for (const Case &c : cases) {
        combo.box.PreviewScaleChanged(c.scale);
        EXPECT_EQ(combo.box.currentIndex(), c.index) << c.scale;
    }
    // The loop ended on entry 1, so an unmatched scale is sent again: QComboBox shows its
    // placeholder only at index -1.
    combo.box.PreviewScaleChanged(0.75f);
    EXPECT_FALSE(combo.box.placeholderText().isEmpty());
    EXPECT_EQ(changed.count(), 0) << "selections made by the box itself emit nothing";

    // Following the window: entry 0, whatever the scale.
    combo.box.PreviewFixedScalingChanged(false);
    combo.box.PreviewScaleChanged(0.3f);
    EXPECT_EQ(combo.box.currentIndex(), 0);
}

TEST(PreviewScaling, OutputEntryComesAndGoesWithTheOutputSize)
{
    Combo combo;
    combo.box.CanvasResized(1920, 1080);
    // An output as large as the canvas would repeat the Canvas entry, so the count stays at two.
    combo.box.OutputResized(1920, 1080);
    EXPECT_EQ(combo.box.count(), 2);
    combo.box.OutputResized(1280, 720);
    EXPECT_EQ(combo.box.count(), 3);
    // The fixture filled this entry with "Canvas"; the box has replaced it with its own text.
    EXPECT_EQ(combo.box.itemText(1), QStringLiteral("Basic.MainMenu.Edit.Scale.Canvas")) << "a key without text";
    combo.box.OutputResized(1920, 1080);
    EXPECT_EQ(combo.box.count(), 2);
    // A second smaller size checks that the entry returns after its removal, once and at the end.
    combo.box.OutputResized(960, 540);
    ASSERT_EQ(combo.box.count(), 3);
    EXPECT_EQ(combo.box.itemText(2), QStringLiteral("Basic.MainMenu.Edit.Scale.Output"));

    // The canvas at 100 % is entry 1 even with an output of the canvas size.
    combo.box.OutputResized(1920, 1080);
    combo.box.PreviewFixedScalingChanged(true);
    combo.box.PreviewScaleChanged(1.0f);
    EXPECT_EQ(combo.box.currentIndex(), 1);
}

} // namespace
