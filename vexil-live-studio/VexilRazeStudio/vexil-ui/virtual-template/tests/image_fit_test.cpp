// The covering fit of a camera's background image and the copy of a
// placement, with the numbers an editing front end relies on.
#include <VEXMotionListViews.h>
#include <VEXVirtualBgManager.h>

#include <gtest/gtest.h>

namespace {

// The fit takes the larger of the two ratios output/image, so neither side leaves a gap, and crops
// the overhang evenly. For a 2000x1000 image on 1280x720 the ratios are 0.64 and 0.72. At 0.72 the
// image is 1440 wide, 1280 of it shows (8/9), and 1/18 is cut on each side.
TEST(ImageFit, TheImageCoversTheOutputAtTheSmallestZoom)
{
    struct Case
    {
        const char *what;
        // W and H are the image's size, w and h the camera's.
        int W, H, w, h;
        // The src values are fractions of the image, not pixels, so a full side is 1.
        double zoom, srcX, srcY, srcCx, srcCy;
    };
    // In the taller case 1920/1000 beats 1080/1000. The image becomes 1920 high, 1080/1920 =
    // 0.5625 of it shows, and half of the rest, 0.21875, lies above. A size of 0 on either side
    // gives zoom 0 and the whole image instead of a division by zero.
    const Case cases[] = {
        {"same aspect", 1920, 1080, 1280, 720, 2.0 / 3, 0, 0, 1, 1},
        {"wider image: the sides cropped", 2000, 1000, 1280, 720, 0.72, 1.0 / 18, 0, 8.0 / 9, 1},
        {"taller image: top and bottom cropped", 1000, 1000, 1920, 1080, 1.92, 0, 0.21875, 1, 0.5625},
        {"no resource size", 0, 0, 1280, 720, 0, 0, 0, 1, 1},
        {"no camera size", 1920, 1080, 0, 720, 0, 0, 0, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VEXVirtualData data;
        data.resourceWidth = c.W;
        data.resourceHeight = c.H;
        data.sourceWidth = c.w;
        data.sourceHeight = c.h;
        // Flips and destination get values that the reset must overwrite, otherwise the last three
        // checks would not prove that it writes them.
        data.horizontalFlip = data.verticalFlip = true;
        data.dstRectX = 0.3;
        data.dstRectCx = 0.2;
        VEXVirtualBgManager::calcImageImageReset(data);
        EXPECT_NEAR(data.zoom, c.zoom, 1e-9);
        EXPECT_NEAR(data.minZoom, c.zoom, 1e-9);
        // The zoom range hangs on the fit: the fit itself is the lower end and three times it the
        // upper, so all three are 0 when a size is missing.
        EXPECT_NEAR(data.maxZoom, 3 * c.zoom, 1e-9);
        EXPECT_NEAR(data.srcRectX, c.srcX, 1e-9);
        EXPECT_NEAR(data.srcRectY, c.srcY, 1e-9);
        EXPECT_NEAR(data.srcRectCx, c.srcCx, 1e-9);
        EXPECT_NEAR(data.srcRectCy, c.srcCy, 1e-9);
        EXPECT_FALSE(data.horizontalFlip || data.verticalFlip);
        EXPECT_EQ(data.dstRectX, 0);
        EXPECT_EQ(data.dstRectCx, 1);
    }
}

TEST(ImageFit, CopyingAPlacementLeavesTheRestOfTheRecord)
{
    VEXVirtualData from;
    from.horizontalFlip = true;
    from.zoom = 1.5;
    from.minZoom = 0.5;
    from.maxZoom = 1.5;
    from.srcRectX = 0.05;
    from.dstRectX = 0.1;
    from.dstRectY = 0.2;
    from.dstRectCx = 0.5;
    from.dstRectCy = 0.6;
    from.path = "/from.mp4";
    from.resourceWidth = 10;
    VEXVirtualData to;
    // The target's own path, id and resource size differ from what the source holds, so a copy of
    // the whole record would show up in the last three checks.
    to.path = "/to.mp4";
    to.motionId = "BG_1";
    to.resourceWidth = 1920;
    VEXVirtualBgManager::copyImageEditData(from, to);
    EXPECT_TRUE(to.horizontalFlip);
    EXPECT_EQ(to.zoom, 1.5);
    EXPECT_EQ(to.srcRectX, 0.05);
    EXPECT_EQ(to.dstRectX, 0.1);
    EXPECT_EQ(to.dstRectY, 0.2);
    EXPECT_EQ(to.dstRectCx, 0.5);
    EXPECT_EQ(to.dstRectCy, 0.6);
    EXPECT_EQ(to.path, "/to.mp4");
    EXPECT_EQ(to.motionId, "BG_1");
    EXPECT_EQ(to.resourceWidth, 1920);
}

// calcImageViewport hands the scale back through its first argument and returns the visible part
// as fractions of the picture.
TEST(ImageFit, AThumbnailShowsTheMiddleOfItsPictureScaledToCover)
{
    struct Case
    {
        const char *what;
        QRectF image, view;
        double scale;
        QRectF shown;
    };
    // For 1080x1920 in 1600x900 the width decides: 1600/1080 makes the picture 2844.4 high, 900 of
    // that is 0.3164, and half of the remainder, 0.3418, is the top offset.
    const Case cases[] = {
        {"wider picture", {0, 0, 1920, 1080}, {0, 0, 1000, 1000}, 1000.0 / 1080, {0.21875, 0, 0.5625, 1}},
        {"taller picture", {0, 0, 1080, 1920}, {0, 0, 1600, 900}, 1600.0 / 1080, {0, 0.341796875, 1, 0.31640625}},
        {"same shape", {0, 0, 400, 300}, {0, 0, 200, 150}, 0.5, {0, 0, 1, 1}},
        {"origins are ignored", {50, 70, 1920, 1080}, {-5, 9, 1000, 1000}, 1000.0 / 1080, {0.21875, 0, 0.5625, 1}},
        {"view of width 0", {0, 0, 1920, 1080}, {0, 0, 0, 500}, 0, {0, 0, 1, 1}},
        {"empty picture", {0, 0, 0, 0}, {0, 0, 100, 100}, 0, {0, 0, 1, 1}},
    };
    for (const Case &c : cases) {
        // Starts at a value no case expects, so a scale of 0 has to come from the call.
        double scale = -1;
        const QRectF shown = calcImageViewport(scale, c.image, c.view);
        EXPECT_NEAR(scale, c.scale, 1e-9) << c.what;
        EXPECT_NEAR(shown.x(), c.shown.x(), 1e-9) << c.what;
        EXPECT_NEAR(shown.y(), c.shown.y(), 1e-9) << c.what;
        EXPECT_NEAR(shown.width(), c.shown.width(), 1e-9) << c.what;
        EXPECT_NEAR(shown.height(), c.shown.height(), 1e-9) << c.what;
    }
}

} // namespace
