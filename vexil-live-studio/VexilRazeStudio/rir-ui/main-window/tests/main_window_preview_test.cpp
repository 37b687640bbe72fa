// The main window with a collection of several scenes (colour, picture, text
// and media sources, and a vertical canvas): its preview shows the canvas as
// rir-render draws it, a save writes the collection back with the same
// scenes, items, transforms and settings, and a new canvas size in the
// profile resets video and the preview follows.
#include <RIRBasic.h>
#include <RIRBasicPreview.h>
#include <ui_RIRBasic.h>

#include <RIRApp.h>

#include <rir/rir-display.h>
#include <rir/rir-module.h>
#include <rir/rir-scene.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include "vex-test-x11.h"
#include "vex-bundle-module.h"
#include <vex-studio-config.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <cstdlib>
#include <vex-test-files.h>

namespace {

using vex::test::readJson;
using vex::test::userPath;
using vex::test::writeFile;

using vex::test::openBundleModule;

// The collection: three scenes; the first holds a colour back, a picture,
// a media clip of one colour and a text, and has its own vertical items.
QByteArray fixtureCollection(const QString &picture, const QString &media, int cx, int cy)
{
    // Clip is the one item with a scale: 160x120 at 0.5 covers 80x60 from (200, 24), that is x 200
    // to 279 and y 24 to 83. The pixel (240, 50) that the preview test reads lies inside it, so
    // moving or resizing Clip means moving that pixel too.
    const QString mainItems = QStringLiteral(R"(
      {"name": "Back", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true},
      {"name": "Picture", "id": 2, "pos": {"x": 20, "y": 30}, "visible": true},
      {"name": "Clip", "id": 3, "pos": {"x": 200, "y": 24}, "scale": {"x": 0.5, "y": 0.5}, "visible": true},
      {"name": "Label", "id": 4, "pos": {"x": 150, "y": 120}, "visible": true})");
    // The vertical items use ids 5 and 6, going on from the main items' 1 to 4. Both lists belong
    // to the scene Main, whose id_counter of 6 is the highest id of the two.
    const QString verticalItems = QStringLiteral(R"(
      {"name": "Back", "id": 5, "pos": {"x": 0, "y": 0}, "visible": true},
      {"name": "Label", "id": 6, "pos": {"x": 10, "y": 200}, "visible": true})");
    // The call of arg with four strings fills %1 to %4 in one pass, and each later arg fills the
    // lowest marker left, so cx goes to %5 and cy to %6. A new marker has to keep this numbering,
    // or the values land in the wrong fields.
    const QString sources = QStringLiteral(R"(
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 6, "items": [%1],
     "vertical_items": [%2]}},
    {"id": "scene", "versioned_id": "scene", "name": "Second", "settings": {"id_counter": 1, "items": [
      {"name": "Other", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "scene", "versioned_id": "scene", "name": "Third", "settings": {"id_counter": 0, "items": []}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Back",
     "settings": {"color": 4282400832, "width": %5, "height": %6}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Other",
     "settings": {"color": 4278235391, "width": 100, "height": 100}},
    {"id": "image_source", "versioned_id": "image_source", "name": "Picture", "settings": {"file": "%3"}},
    {"id": "ffmpeg_source", "versioned_id": "ffmpeg_source", "name": "Clip",
     "settings": {"is_local_file": true, "local_file": "%4", "looping": true}},
    {"id": "text_ft2_source", "versioned_id": "text_ft2_source_v2", "name": "Label",
     "settings": {"text": "Preview", "font": {"face": "DejaVu Sans", "size": 28, "flags": 1}}})")
                                .arg(mainItems, verticalItems, picture, media)
                                .arg(cx)
                                .arg(cy);
    // The sources go in first as %1 and have no markers left by then, so the next two arg calls
    // reach the resolution's %2 and %3.
    const QString body = QStringLiteral(R"(
  "current_scene": "Main", "current_program_scene": "Main", "name": "Fixture",
  "scene_order": [{"name": "Main"}, {"name": "Second"}, {"name": "Third"}],
  "resolution": {"x": %2, "y": %3}, "version": 2,
  "transition_duration": 500, "current_transition": "",
  "sources": [%1])")
                             .arg(sources)
                             .arg(cx)
                             .arg(cy);
    // Both %1 markers take the same body, so the top level and its dualOutput copy start out
    // equal, vertical items included. The save test therefore has to ignore the vertical items
    // when it compares the top level.
    return QStringLiteral("{%1, \"dualOutput\": {%1}}").arg(body).toUtf8();
}

// Brings the screen grab and the rendered file to one pixel format without alpha, so that
// transparency in either cannot count as a difference. A null image stays null and is then caught
// by the size checks.
QImage opaque(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// Counts the pixels in which at least one colour channel is off by more than the tolerance. With a
// tolerance of 3, a red of 40 against 43 still matches and 40 against 44 counts.
int differingPixels(const QImage &a, const QImage &b, int tolerance)
{
    // Images of different size give one more than the pixel count of the first, which is above
    // every limit taken as a share of that image. For 320x180 the result is 57601.
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            // The three channels are joined by "or", so a pixel counts once however many of its
            // channels are off.
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++count;
        }
    return count;
}

// The scene records of a collection by name: their items (name, position,
// scale, rotation, visibility) and, when asked, their vertical items. Only
// the scenes named in only (when given) are kept.
QJsonObject scenesOf(const QJsonObject &collection, bool withVertical, const QStringList &only = {})
{
    // The result is keyed by scene name, so the order of the sources in a file does not matter to
    // a comparison. The items stay in arrays, so their order within a scene does matter.
    QJsonObject scenes;
    for (const QJsonValue &value : collection.value(QStringLiteral("sources")).toArray()) {
        const QJsonObject source = value.toObject();
        if (source.value(QStringLiteral("id")).toString() != QStringLiteral("scene"))
            continue;
        // An empty list lets all scenes through. The save test passes the names of the original
        // scenes, so a further scene in the saved dual-output copy does not fail the comparison.
        if (!only.isEmpty() && !only.contains(source.value(QStringLiteral("name")).toString()))
            continue;
        const QJsonObject settings = source.value(QStringLiteral("settings")).toObject();
        QJsonObject scene;
        for (const char *list : {"items", "vertical_items"}) {
            // The key is left out altogether here. When vertical items are wanted, a scene without
            // such a list gets an empty array instead, so a missing list and an empty one compare
            // equal, as for Second and Third.
            if (!withVertical && QLatin1String(list) == QLatin1String("vertical_items"))
                continue;
            QJsonArray items;
            for (const QJsonValue &itemValue : settings.value(QLatin1String(list)).toArray()) {
                const QJsonObject item = itemValue.toObject();
                QJsonObject kept;
                // The item's id is not among the kept keys, so a save that numbers the items
                // differently still compares equal.
                for (const char *key : {"name", "pos", "visible"})
                    kept.insert(QLatin1String(key), item.value(QLatin1String(key)));
                // Three of the fixture's four main items have no scale. Filling in 1.0 by 1.0
                // makes such an item equal to one whose scale of 1 is written out in the file.
                kept.insert(QStringLiteral("scale"),
                            item.contains(QStringLiteral("scale"))
                                ? item.value(QStringLiteral("scale"))
                                : QJsonObject{{QStringLiteral("x"), 1.0}, {QStringLiteral("y"), 1.0}});
                kept.insert(QStringLiteral("rot"), item.value(QStringLiteral("rot")).toDouble());
                items.append(kept);
            }
            scene.insert(QLatin1String(list), items);
        }
        scenes.insert(source.value(QStringLiteral("name")).toString(), scene);
    }
    return scenes;
}

// The settings of the collection's sources that are not scenes, by name.
QJsonObject sourceSettingsOf(const QJsonObject &collection)
{
    QJsonObject settings;
    for (const QJsonValue &value : collection.value(QStringLiteral("sources")).toArray()) {
        const QJsonObject source = value.toObject();
        if (source.value(QStringLiteral("id")).toString() == QStringLiteral("scene"))
            continue;
        // The whole settings object is kept, so a setting that a save adds, drops or changes shows
        // up as a difference. The versioned id is not compared.
        settings.insert(source.value(QStringLiteral("name")).toString(),
                        QJsonObject{{QStringLiteral("id"), source.value(QStringLiteral("id"))},
                                    {QStringLiteral("settings"), source.value(QStringLiteral("settings"))}});
    }
    return settings;
}

// The window under test, with a record of the steps of a video reset. The override below adds
// "encoding", and the canvas size test connects handlers that add "canvas" and "output" to the
// same list, which is how their order can be checked.
class ProductWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;
    // What a video reset told, in order.
    std::vector<std::string> resetSteps;

protected:
    bool IsProductWindowReady() const override { return true; }
    // Only notes the call and does not pass it on to the base class, so the status bar's encoding
    // text is not updated in these tests.
    void showEncodingInStatusBar() override { resetSteps.push_back("encoding"); }
};

// Each test gets a fresh folder, global config, picture, clip, collection and profile from SetUp,
// and then opens the window itself with openWindow. The librir startup is shared by the whole
// suite, so a test has to leave no window and no dual-output flag behind for the next one.
class MainWindowPreview : public ::testing::Test
{
protected:
    // The modules are opened once, after the startup and before a collection is loaded, because
    // the fixture's picture, text and media sources need their types registered.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        for (const char *name : {"rir-image-source", "rir-text", "rir-ffmpeg-media"})
            ASSERT_TRUE(openBundleModule(name)) << name;
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        // The global config names the profile and the collection that SetUp writes further down:
        // "fixture" goes with scenes/fixture.json and "Untitled" with profiles/Untitled. A name
        // changed in one place has to be changed in the other.
        ASSERT_TRUE(vex::test::openGlobalConfig(global, folder.filePath("global.ini")));
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        config_set_string(global, "Basic", "SceneCollection", "Fixture");
        config_set_string(global, "Basic", "SceneCollectionFile", "fixture");

        // The gradient runs corner to corner, so a picture drawn shifted or scaled gives other
        // pixel values and not only a moved edge. The new QImage holds undefined pixels until
        // fillRect covers all of it.
        QImage picture(120, 80, QImage::Format_ARGB32);
        QPainter painter(&picture);
        QLinearGradient gradient(0, 0, 120, 80);
        gradient.setColorAt(0, QColor(250, 40, 40));
        gradient.setColorAt(1, QColor(40, 40, 250));
        painter.fillRect(picture.rect(), gradient);
        // Painting is finished before the image is saved, as a painter should not be active on an
        // image that is read elsewhere.
        painter.end();
        picturePath = folder.filePath("picture.png");
        ASSERT_TRUE(picture.save(picturePath));

        mediaPath = folder.filePath("clip.mp4");
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
        // The clip has one colour throughout, so the comparison does not depend on which frame is
        // on screen when the window is grabbed. Constant quantiser 0 and yuv444p keep coding loss
        // and chroma subsampling out of the picture.
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {"-loglevel", "error", "-f", "lavfi", "-i", "color=c=0x30c060:s=160x120:r=30:d=2", "-pix_fmt",
                      "yuv444p", "-c:v", "libx264", "-qp", "0", "-y", mediaPath});
        // This also fails when ffmpeg is not installed, since waitForFinished returns false for a
        // process that never started. The merged channels put its error text into the message.
        ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0) << ffmpeg.readAll().toStdString();

        collectionPath = userPath("VexilRazeStudio/basic/scenes/fixture.json");
        writeFile(collectionPath, fixtureCollection(picturePath, mediaPath, kCanvasCX, kCanvasCY));
        // Parsed before a window is open, because the save test has the window write over this
        // same file.
        original = readJson(collectionPath);
        // The vertical sizes take the two numbers swapped, so the main canvas is 320x180 and the
        // vertical one 180x320.
        writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                  QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=%1\nBaseCY=%2\nOutputCX=%1\nOutputCY=%2\n"
                                 "BaseCXV=%2\nBaseCYV=%1\nOutputCXV=%2\nOutputCYV=%1\nFPSType=1\nFPSInt=30\n"
                                 "ColorFormat=BGRA\n")
                      .arg(kCanvasCX)
                      .arg(kCanvasCY)
                      .toUtf8());
    }

    void TearDown() override
    {
        // The window can be null here, as in a test that was skipped before openWindow. Otherwise
        // the scenes are cleared first and the window is destroyed next, while the global config
        // is still open.
        if (window) {
            window->ClearSceneData();
            window.reset();
        }
        // The flag is not part of the window and would stay on for the next test.
        vex_set_dual_output_on(false);
        vex::test::closeGlobalConfig(global);
    }

    // The window as the initialisation leaves it for this collection.
    void openWindow()
    {
        window = std::make_unique<ProductWindow>();
        ASSERT_TRUE(window->InitBasicConfig());
        ASSERT_TRUE(window->ResetAudio());
        // Switched on before the video reset and the load, so that both already run with dual
        // output on and the window gets its vertical view.
        vex_set_dual_output_on(true);
        ASSERT_EQ(window->ResetVideo(), RIR_VIDEO_SUCCESS);
        window->InitPrimitives();
        window->Load(collectionPath.toUtf8().constData());
        window->DeferSaveEnd();
        window->ConnectPreviewDisplay();
        // The canvas at its own size: pixels compare one to one.
        RIRBasicPreview *preview = window->Ui()->preview;
        preview->SetFixedScaling(true);
        preview->SetScalingAmount(1.0f);
        // At 900x700 the window leaves room for the whole canvas at scale 1, and at the origin it
        // lies on the screen, which grabWindow needs.
        window->resize(900, 700);
        window->move(0, 0);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The canvas part of the preview once it has drawn a canvas of cx by cy.
    QImage shownCanvas(int cx, int cy)
    {
        RIRBasicPreview *preview = window->Ui()->preview;
        window->ResizePreview(UINT32_MAX, UINT32_MAX);
        vex_display_stats stats{};
        // Gives 0 as long as the preview has no display or the display has no figures yet, so the
        // waits below can poll it from the start.
        auto presented = [&] {
            rir_display_t *display = preview->GetDisplayHandle();
            if (!display || !vex_display_get_stats(display, &stats))
                return uint64_t(0);
            return stats.presented;
        };
        // The expectations here are the non-fatal kind because a method that returns a value
        // cannot use the ASSERT macros.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->PreviewSize() == QSize(cx, cy); }, 10000))
            << "drawn " << window->PreviewSize().width() << "x" << window->PreviewSize().height();
        // The count is taken after the size has changed, so the five further frames were all
        // presented with the new canvas and the grab cannot catch an old one.
        const uint64_t before = presented();
        EXPECT_TRUE(QTest::qWaitFor([&] { return presented() >= before + 5; }, 10000)) << "frames shown";
        QTest::qWait(100);
        return grabCanvas(cx, cy);
    }

    // Grabs the preview's own native window and cuts the canvas out at the preview's origin. This
    // takes one canvas pixel for one screen pixel, so it holds only at scale 1 and a device pixel
    // ratio of 1.
    QImage grabCanvas(int cx, int cy)
    {
        window->raise();
        const QImage whole =
            opaque(QGuiApplication::primaryScreen()->grabWindow(window->Ui()->preview->winId()).toImage());
        return whole.copy(QRect(window->PreviewOrigin(), QSize(cx, cy)));
    }

    // Grabs until the canvas matches (another test's window may cover it a moment).
    int differingUntilMatch(QImage &shown, const QImage &expected, int limit)
    {
        // The image is passed by reference and replaced by each new grab, so after the call the
        // caller's copy is the one the returned count belongs to. The wait's own result is
        // dropped, since the count already tells whether the limit was met.
        int differing = differingPixels(shown, expected, 3);
        (void)QTest::qWaitFor(
            [&] {
                if (differing <= limit)
                    return true;
                shown = grabCanvas(expected.width(), expected.height());
                differing = differingPixels(shown, expected, 3);
                return differing <= limit;
            },
            5000);
        return differing;
    }

    QImage reference(const QString &collection)
    {
        const QString out = folder.filePath("reference.png");
        // An older picture is removed first. If the run then writes nothing, the returned image is
        // null and the callers' check of its size stops the test.
        QFile::remove(out);
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(RIR_RENDER_FILE), {"--collection", collection, "--frame", "0", "--out", out});
        EXPECT_TRUE(process.waitForFinished(60000) && process.exitCode() == 0) << process.readAll().toStdString();
        return opaque(QImage(out));
    }

    // With 320x180 the canvas has 57600 pixels, and the limit of half a percent used by the tests
    // comes to 288.
    static constexpr int kCanvasCX = 320;
    static constexpr int kCanvasCY = 180;
    // Declared before the window, so the folder is deleted after the window is gone, because
    // members are destroyed in reverse order.
    QTemporaryDir folder;
    config_t *global = nullptr;
    QString picturePath;
    QString mediaPath;
    QString collectionPath;
    QJsonObject original;
    std::unique_ptr<ProductWindow> window;
};

TEST_F(MainWindowPreview, PreviewShowsTheCollectionAsRirRenderDrawsIt)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    // The reference is rendered before the window opens, from the collection as SetUp wrote it.
    const QImage expected = reference(collectionPath);
    ASSERT_EQ(expected.size(), QSize(kCanvasCX, kCanvasCY));
    openWindow();
    if (window->devicePixelRatioF() != 1.0)
        GTEST_SKIP() << "the comparison needs a pixel ratio of 1";

    EXPECT_EQ(window->CollectionState().sceneOrder, (std::vector<std::string>{"Main", "Second", "Third"}));
    EXPECT_TRUE(window->HasVerticalView());
    QImage shown = shownCanvas(kCanvasCX, kCanvasCY);
    ASSERT_EQ(shown.size(), expected.size());
    const int differing = differingUntilMatch(shown, expected, kCanvasCX * kCanvasCY / 200);
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    // Two pictures are kept: the widgets as Qt paints them into an image, and the window as it
    // stands on the screen.
    window->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/main-window-preview-form.png"));
    QGuiApplication::primaryScreen()
        ->grabWindow(window->winId())
        .save(QStringLiteral(VEX_SCREENSHOT_DIR "/main-window-preview.png"));
    EXPECT_LE(differing, kCanvasCX * kCanvasCY / 200) << "at most half a percent differ";
    // The clip's green is 0xc0, or 192, well over the limit of 150. This catches a missing clip by
    // itself, apart from the count of differing pixels.
    EXPECT_TRUE(QColor(shown.pixel(240, 50)).green() > 150) << "the media clip is on the canvas";
}

// Checks the save through the parsed files and not through pixels, so unlike the other two tests
// it asks neither for an X server nor for a pixel ratio.
TEST_F(MainWindowPreview, SavedCollectionLoadsToTheSameScenesItemsAndSettings)
{
    openWindow();
    window->SaveProjectNow();
    const QJsonObject saved = readJson(collectionPath);
    // The top level leaves the vertical canvas out; the dual-output copy has it.
    EXPECT_EQ(scenesOf(saved, false), scenesOf(original, false));
    EXPECT_EQ(sourceSettingsOf(saved), sourceSettingsOf(original));
    ASSERT_TRUE(saved.contains(QStringLiteral("dualOutput")));
    const QJsonObject dual = saved.value(QStringLiteral("dualOutput")).toObject();
    const QJsonObject originalDual = original.value(QStringLiteral("dualOutput")).toObject();
    const QStringList names = scenesOf(originalDual, true).keys();
    EXPECT_EQ(scenesOf(dual, true, names), scenesOf(originalDual, true));
    // Both levels of the saved file have to carry the order, current scene, name and transition
    // time, each compared with the same expected values.
    for (const QJsonObject &file : {saved, dual}) {
        EXPECT_EQ(file.value(QStringLiteral("scene_order")), original.value(QStringLiteral("scene_order")));
        EXPECT_EQ(file.value(QStringLiteral("current_scene")).toString(), QStringLiteral("Main"));
        EXPECT_EQ(file.value(QStringLiteral("name")).toString(), QStringLiteral("Fixture"));
        EXPECT_EQ(file.value(QStringLiteral("transition_duration")).toInt(), 500);
    }

    // Loaded again, the saved file gives the same file.
    window->ClearSceneData();
    // The scenes were cleared just before, so what the second save writes can come only from this
    // load of the saved file.
    window->Load(collectionPath.toUtf8().constData());
    window->SaveProjectNow();
    const QJsonObject again = readJson(collectionPath);
    EXPECT_EQ(scenesOf(again, false), scenesOf(saved, false));
    EXPECT_EQ(scenesOf(again.value(QStringLiteral("dualOutput")).toObject(), true, names), scenesOf(dual, true, names));
    EXPECT_EQ(sourceSettingsOf(again), sourceSettingsOf(saved));
}

TEST_F(MainWindowPreview, NewCanvasSizeResetsVideoAndThePreviewFollows)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    openWindow();
    if (window->devicePixelRatioF() != 1.0)
        GTEST_SKIP() << "the comparison needs a pixel ratio of 1";
    // Called for its waiting alone: the first canvas has to be drawn before the size changes, and
    // the picture is not used.
    shownCanvas(kCanvasCX, kCanvasCY);

    std::vector<std::pair<uint32_t, uint32_t>> canvasSizes;
    // Connected after openWindow, so the video reset done there is not counted among the sizes.
    QObject::connect(window.get(), &RIRBasic::CanvasResized, [&](uint32_t cx, uint32_t cy) {
        canvasSizes.emplace_back(cx, cy);
        window->resetSteps.push_back("canvas");
    });
    QObject::connect(window.get(), &RIRBasic::OutputResized,
                     [&](uint32_t, uint32_t) { window->resetSteps.push_back("output"); });
    // Drops what the first reset in openWindow has noted, leaving only the steps of the reset
    // below.
    window->resetSteps.clear();
    config_set_uint(window->Config, "Video", "BaseCX", 240);
    config_set_uint(window->Config, "Video", "BaseCY", 240);
    config_set_uint(window->Config, "Video", "OutputCX", 240);
    config_set_uint(window->Config, "Video", "OutputCY", 240);
    // The checks follow without a wait, so the size signals and the encoding line have to be done
    // by the time ResetVideo returns.
    ASSERT_EQ(window->ResetVideo(), RIR_VIDEO_SUCCESS);
    EXPECT_EQ(canvasSizes, (std::vector<std::pair<uint32_t, uint32_t>>{{240u, 240u}}));
    // The status bar's encoding line follows the size signals.
    EXPECT_EQ(window->resetSteps, (std::vector<std::string>{"canvas", "output", "encoding"}));

    QImage shown = shownCanvas(240, 240);
    QGuiApplication::primaryScreen()
        ->grabWindow(window->winId())
        .save(QStringLiteral(VEX_SCREENSHOT_DIR "/main-window-preview-square.png"));
    // The renderer takes its canvas from the collection, so it gets a copy with the new
    // resolution. The replace changes both levels of the file and depends on the exact spacing of
    // the fixture's text. Back keeps its 320x180, so the lowest 60 rows of the square canvas stay
    // uncovered in both pictures.
    const QString square = folder.filePath("square.json");
    writeFile(square,
              fixtureCollection(picturePath, mediaPath, kCanvasCX, kCanvasCY)
                  .replace("\"resolution\": {\"x\": 320, \"y\": 180}", "\"resolution\": {\"x\": 240, \"y\": 240}"));
    const QImage expected = reference(square);
    ASSERT_EQ(expected.size(), QSize(240, 240));
    EXPECT_LE(differingUntilMatch(shown, expected, 240 * 240 / 200), 240 * 240 / 200);
}

} // namespace
