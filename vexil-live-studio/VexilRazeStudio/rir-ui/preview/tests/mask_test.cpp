// The mask behind a display: its two colours, the preview rectangle its owner
// hands it (also through the paint callback), and the size of a hidden display.
#include <RIRQTDisplay.h>
#include <VEXPreviewMaskWidget.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QLayout>
#include <QTest>

TEST(PreviewMask, PaintsTheBackgroundAndThePreviewRectangle)
{
    // The cast picks the constructor that takes only a parent widget, the one without a display.
    VEXPreviewMaskWidget mask(static_cast<QWidget *>(nullptr));
    EXPECT_EQ(mask.layout(), nullptr) << "a mask without a display only paints";
    mask.resize(200, 100);
    QImage picture = mask.grab().toImage();
    EXPECT_EQ(picture.pixelColor(100, 50), QColor("#151515")) << "before a rectangle: background only";

    // Covers x 50 to 149 and y 25 to 74, so (100, 50) lies inside and (10, 10) outside; the
    // callback's rectangle below swaps the two.
    mask.setPreviewRect(QRectF(50, 25, 100, 50));
    mask.setRenderColor(QColor("#203040"));
    picture = mask.grab().toImage();
    EXPECT_EQ(picture.pixelColor(100, 50), QColor("#203040"));
    EXPECT_EQ(picture.pixelColor(10, 10), QColor("#151515"));

    int calls = 0;
    mask.setUpdatePreviewRectCallback([&] {
        ++calls;
        mask.setPreviewRect(0, 0, 20, 20);
    });
    mask.setBgColor(QColor("#000080"));
    picture = mask.grab().toImage();
    // At least one, since a grab may paint more than once.
    EXPECT_GE(calls, 1) << "the owner refreshes the rectangle before each paint";
    EXPECT_EQ(picture.pixelColor(10, 10), QColor("#203040"));
    EXPECT_EQ(picture.pixelColor(100, 50), QColor("#000080"));
}

TEST(PreviewMask, AHiddenDisplayFollowsTheMasksSize)
{
    // Made on the heap because the mask becomes its parent and deletes it.
    auto *display = new RIRQTDisplay;
    VEXPreviewMaskWidget mask(display, nullptr);
    ASSERT_NE(mask.layout(), nullptr);
    EXPECT_EQ(display->parentWidget(), &mask);
    // A Qt layout passes over hidden widgets, so the mask itself has to hand its size on.
    display->hide();
    mask.resize(320, 180);
    mask.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mask));
    EXPECT_EQ(display->size(), QSize(320, 180));
    mask.resize(400, 225);
    EXPECT_EQ(display->size(), QSize(400, 225));
}
