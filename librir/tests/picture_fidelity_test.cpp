// The compositor's pictures against the ffmpeg command composing the same layer in RGB
// (fidelity/compose-reference.sh): 1:1 and cropped pictures bit-exact, each scale filter close to
// swscale's filter of that name on still, cropped, turned and media items, media colours as their
// tags say, media frames on the canvas's exact frame times, and sub-pixel positions.
#include "support/modules-test-support.h"

#include "rir/rir-display.h"
#include "rir/rir-scene.h"
#include "rir/rir-transition.h"
#include "rir/rir-video.h"

#include "graphics/gs-resample.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>

namespace {

QTemporaryDir *g_fixtures = nullptr;
constexpr int kCanvasW = 960, kCanvasH = 540;

QString fixture(const char *name)
{
    return g_fixtures->filePath(QString::fromUtf8(name));
}

bool run_script(const QStringList &args, QString *log)
{
    QProcess p;
    p.start(QStringLiteral(FIDELITY_SCRIPT), args);
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    *log = QString::fromUtf8(p.readAllStandardError());
    return ok;
}

bool reset_canvas(uint32_t fps)
{
    rir_video_info ovi{};
    ovi.graphics_module = "cpu";
    ovi.fps_num = fps;
    ovi.fps_den = 1;
    ovi.base_width = ovi.output_width = kCanvasW;
    ovi.base_height = ovi.output_height = kCanvasH;
    ovi.output_format = VIDEO_FORMAT_BGRA;
    // Frames come only from the offline renderer, from frame 0 on.
    return rir_reset_video(&ovi) == RIR_VIDEO_SUCCESS && vex_render_frames_offline(0);
}

QImage canvas()
{
    QImage out;
    rir_enter_graphics();
    gs_stagesurf_t *stage = gs_stagesurface_create(kCanvasW, kCanvasH, GS_BGRA);
    gs_stage_texture(stage, rir_get_main_texture());
    uint8_t *data = nullptr;
    uint32_t linesize = 0;
    if (gs_stagesurface_map(stage, &data, &linesize)) {
        out = QImage(data, kCanvasW, kCanvasH, int(linesize), QImage::Format_ARGB32_Premultiplied)
                  .convertToFormat(QImage::Format_RGB32);
        gs_stagesurface_unmap(stage);
    }
    gs_stagesurface_destroy(stage);
    rir_leave_graphics();
    return out;
}

// Peak signal-to-noise ratio over the region's RGB (only pixels `inside` says are the layer's);
// 99 for equal pictures.
double psnr(const QImage &a, const QImage &b, const QRect &region,
            const std::function<bool(double, double)> &inside = nullptr)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    const QRect r = region & x.rect() & y.rect();
    if (r.isEmpty() || x.size() != y.size())
        return 0.0;
    double sum = 0;
    qint64 count = 0;
    for (int j = r.top(); j <= r.bottom(); ++j)
        for (int i = r.left(); i <= r.right(); ++i) {
            if (inside && !inside(i + 0.5, j + 0.5))
                continue;
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            const int dr = qRed(p) - qRed(q), dg = qGreen(p) - qGreen(q), db = qBlue(p) - qBlue(q);
            sum += dr * dr + dg * dg + db * db;
            ++count;
        }
    if (count == 0)
        return 0.0;
    const double mse = sum / (3.0 * double(count));
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

struct Scene
{
    rir_scene_t *scene = rir_scene_create_private("fidelity");
    rir_source_t *source = nullptr;
    rir_sceneitem_t *item = nullptr;

    explicit Scene(rir_source_t *s) : source(s)
    {
        item = rir_scene_add(scene, source);
        rir_set_output_source(0, rir_scene_get_source(scene));
    }
    ~Scene()
    {
        rir_set_output_source(0, nullptr);
        rir_scene_release(scene);
        rir_source_release(source);
        rir_wait_for_destroy_queue();
    }
};

rir_source_t *layer_source(const QString &path)
{
    const bool still = path.endsWith(".png");
    rir_data_t *settings = rir_data_create();
    if (still) {
        rir_data_set_string(settings, "file", path.toUtf8().constData());
    } else {
        rir_data_set_bool(settings, "is_local_file", true);
        rir_data_set_string(settings, "local_file", path.toUtf8().constData());
    }
    rir_source_t *s = rir_source_create_private(still ? "image_source" : "ffmpeg_source", "layer", settings);
    rir_data_release(settings);
    return s;
}

const char *swscale_name(rir_scale_type filter)
{
    switch (filter) {
    case RIR_SCALE_POINT:
        return "neighbor";
    case RIR_SCALE_BICUBIC:
        return "bicubic";
    case RIR_SCALE_LANCZOS:
        return "lanczos";
    case RIR_SCALE_BILINEAR:
        return "bilinear";
    default:
        return "area"; // what the default does when shrinking
    }
}

// One layer: what the item shows and where, and how the reference makes the same.
struct Layer
{
    const char *name;
    const char *input;
    int frame;               // of a clip
    rir_sceneitem_crop crop; // kept part
    QSize size;              // scaled size; empty for 1:1
    rir_scale_type filter;
    float rotation;  // degrees, clockwise
    QPoint at;       // the reference's position of its (turned) box
    QSize turnedBox; // the reference's box for a turned layer
    double min_psnr; // 99: bit-exact
};

QSize kept_size(const QSize &full, const rir_sceneitem_crop &c)
{
    return QSize(full.width() - c.left - c.right, full.height() - c.top - c.bottom);
}

class PictureFidelity : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        for (const char *name : {"rir-image-source", "rir-ffmpeg-media"})
            ASSERT_TRUE(rirtest::open_builtin_module(name)) << name;
        g_fixtures = new QTemporaryDir;
        QString log;
        ASSERT_TRUE(run_script({"make-fixtures", g_fixtures->path()}, &log)) << log.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete g_fixtures;
        g_fixtures = nullptr;
        rir_shutdown();
    }

    // Renders the layer as an item and as the reference; PSNR over the layer's box.
    void compare(const Layer &c)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(reset_canvas(30));
        const QString input = fixture(c.input);
        const QSize full = QString(c.input).endsWith(".png") ? QSize(800, 600) : QSize(640, 360);
        const QSize kept = kept_size(full, c.crop);
        const QSize shown = c.size.isEmpty() ? kept : c.size;
        Scene scene(layer_source(input));
        ASSERT_TRUE(scene.item);
        rir_sceneitem_set_crop(scene.item, &c.crop);
        vec2 scale{float(shown.width()) / kept.width(), float(shown.height()) / kept.height()};
        rir_sceneitem_set_scale(scene.item, &scale);
        rir_sceneitem_set_scale_filter(scene.item, c.filter);
        QRect region(c.at, shown);
        std::function<bool(double, double)> inside;
        vec2 pos{float(c.at.x()), float(c.at.y())};
        if (c.rotation != 0) {
            // Turned about the item's corner so that its centre lands on the reference box's centre.
            const double a = c.rotation * M_PI / 180.0;
            const double hx = shown.width() / 2.0, hy = shown.height() / 2.0;
            const double cx = c.at.x() + c.turnedBox.width() / 2.0, cy = c.at.y() + c.turnedBox.height() / 2.0;
            pos = vec2{float(cx - (hx * std::cos(a) - hy * std::sin(a))),
                       float(cy - (hx * std::sin(a) + hy * std::cos(a)))};
            rir_sceneitem_set_rot(scene.item, c.rotation);
            region = QRect(c.at, c.turnedBox);
            // A turned layer's edge pixels are a matter of how each side smooths edges (the ffmpeg
            // command puts them half a pixel in): the layer less a 2-pixel rim is compared.
            inside = [=](double px, double py) {
                const double dx = px - cx, dy = py - cy;
                const double u = dx * std::cos(a) + dy * std::sin(a), v = -dx * std::sin(a) + dy * std::cos(a);
                return std::fabs(u) <= hx - 2 && std::fabs(v) <= hy - 2;
            };
        }
        rir_sceneitem_set_pos(scene.item, &pos);
        ASSERT_TRUE(vex_render_frames_offline(uint32_t(c.frame) + 1));
        const QImage ours = canvas();

        QStringList args{"--out",    g_fixtures->filePath(QString("%1.png").arg(c.name)),
                         "--canvas", QString("%1x%2").arg(kCanvasW).arg(kCanvasH),
                         "--input",  input,
                         "--at",     QString("%1,%2").arg(c.at.x()).arg(c.at.y())};
        if (!QString(c.input).endsWith(".png"))
            args << "--frame" << QString::number(c.frame) << "--matrix"
                 << "bt709"
                 << "--range"
                 << "tv";
        if (c.crop.left || c.crop.top || c.crop.right || c.crop.bottom)
            args << "--crop"
                 << QString("%1:%2:%3:%4").arg(c.crop.left).arg(c.crop.top).arg(kept.width()).arg(kept.height());
        if (!c.size.isEmpty())
            args << "--scale" << QString("%1x%2").arg(shown.width()).arg(shown.height()) << "--filter"
                 << swscale_name(c.filter);
        if (c.rotation != 0)
            args << "--rotate"
                 << QString("%1:%2:%3").arg(c.rotation).arg(c.turnedBox.width()).arg(c.turnedBox.height());
        QString log;
        ASSERT_TRUE(run_script(args, &log)) << log.toStdString();
        const QImage reference(g_fixtures->filePath(QString("%1.png").arg(c.name)));
        const double value = psnr(ours, reference, region, inside);
        if (c.min_psnr >= 99)
            EXPECT_EQ(value, 99.0) << "not bit-exact";
        else
            EXPECT_GE(value, c.min_psnr);
        if (HasFailure())
            ours.save(g_fixtures->filePath(QString("%1-ours.png").arg(c.name)));
    }
};

TEST_F(PictureFidelity, LayersMatchFfmpegsComposition)
{
    const rir_sceneitem_crop none{0, 0, 0, 0};
    const rir_sceneitem_crop crop{130, 70, 190, 110};   // 480x420 kept of the still
    const rir_sceneitem_crop clipCrop{60, 40, 100, 20}; // 480x300 kept of a clip
    std::vector<Layer> cases = {
        {"still-1to1", "still.png", 0, none, {}, RIR_SCALE_DISABLE, 0, {37, 21}, {}, 99},
        {"still-crop-1to1", "still.png", 0, crop, {}, RIR_SCALE_DISABLE, 0, {300, 40}, {}, 99},
        {"still-default-shrunk", "still.png", 0, none, {240, 180}, RIR_SCALE_DISABLE, 0, {40, 30}, {}, 40},
    };
    const struct
    {
        rir_scale_type filter;
        const char *name;
    } filters[] = {{RIR_SCALE_POINT, "point"},
                   {RIR_SCALE_BILINEAR, "bilinear"},
                   {RIR_SCALE_BICUBIC, "bicubic"},
                   {RIR_SCALE_LANCZOS, "lanczos"},
                   {RIR_SCALE_AREA, "area"}};
    static std::vector<std::string> names;
    names.reserve(64);
    for (const auto &f : filters) {
        auto name = [&](const char *kind) { return names.emplace_back(std::string(kind) + "-" + f.name).c_str(); };
        cases.push_back({name("still"), "still.png", 0, none, {240, 180}, f.filter, 0, {40, 30}, {}, 40});
        cases.push_back({name("still-enlarged"), "still.png", 0, crop, {720, 630}, f.filter, 0, {100, 0}, {}, 40});
        cases.push_back({name("cropped"), "still.png", 0, crop, {144, 126}, f.filter, 0, {500, 300}, {}, 40});
        cases.push_back({name("turned"), "still.png", 0, none, {240, 180}, f.filter, 30, {200, 100}, {300, 280}, 40});
        cases.push_back({name("media"), "clip709.mp4", 12, clipCrop, {192, 120}, f.filter, 0, {600, 80}, {}, 40});
        cases.push_back(
            {name("media-turned"), "clip709.mp4", 5, none, {192, 108}, f.filter, -20, {300, 300}, {224, 168}, 40});
    }
    for (const Layer &c : cases)
        compare(c);
}

// A point-sampled media item shows exactly the source pixel under each pixel's centre: the
// ffmpeg decode of the kept part, sampled at those centres.
TEST_F(PictureFidelity, PointSampledMediaCopiesSourcePixels)
{
    const rir_sceneitem_crop crop{60, 40, 100, 20};
    const QSize kept(480, 300), shown(192, 120);
    const QPoint at(600, 80);
    ASSERT_TRUE(reset_canvas(30));
    const QString input = fixture("clip709.mp4");
    Scene scene(layer_source(input));
    ASSERT_TRUE(scene.item);
    rir_sceneitem_set_crop(scene.item, &crop);
    vec2 scale{float(shown.width()) / kept.width(), float(shown.height()) / kept.height()};
    rir_sceneitem_set_scale(scene.item, &scale);
    rir_sceneitem_set_scale_filter(scene.item, RIR_SCALE_POINT);
    vec2 pos{float(at.x()), float(at.y())};
    rir_sceneitem_set_pos(scene.item, &pos);
    ASSERT_TRUE(vex_render_frames_offline(13));
    const QImage ours = canvas();

    const QString out = g_fixtures->filePath("media-kept-1to1.png");
    QString log;
    ASSERT_TRUE(
        run_script({"--out", out, "--canvas", QString("%1x%2").arg(kCanvasW).arg(kCanvasH), "--input", input, "--frame",
                    "12", "--matrix", "bt709", "--range", "tv", "--crop", "60:40:480:300", "--at", "0,0"},
                   &log))
        << log.toStdString();
    const QImage decoded = QImage(out).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(decoded.isNull());
    QImage expected(ours.size(), QImage::Format_RGB32);
    expected.fill(Qt::black);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const int sx = int((x + 0.5) * kept.width() / shown.width());
            const int sy = int((y + 0.5) * kept.height() / shown.height());
            expected.setPixel(at.x() + x, at.y() + y, decoded.pixel(sx, sy));
        }
    EXPECT_EQ(psnr(ours, expected, QRect(at, shown)), 99.0) << "not a copy of the source pixels";
}

// Decodes frame 0 of a clip 1:1 and compares it with the ffmpeg decode with the given matrix.
double decode_psnr(const char *clip, const char *matrix)
{
    EXPECT_TRUE(reset_canvas(30));
    Scene scene(layer_source(fixture(clip)));
    EXPECT_TRUE(vex_render_frames_offline(1));
    const QImage ours = canvas();
    const QString out = g_fixtures->filePath(QString("%1-%2.png").arg(clip, matrix));
    QString log;
    EXPECT_TRUE(run_script({"--out", out, "--canvas", QString("%1x%2").arg(kCanvasW).arg(kCanvasH), "--input",
                            fixture(clip), "--frame", "0", "--matrix", matrix, "--range", "tv", "--at", "0,0"},
                           &log))
        << log.toStdString();
    return psnr(ours, QImage(out), QRect(0, 0, 640, 360));
}

TEST_F(PictureFidelity, MediaColoursFollowTheFramesTags)
{
    EXPECT_GE(decode_psnr("clip709.mp4", "bt709"), 40.0);
    EXPECT_GE(decode_psnr("clip601.mp4", "smpte170m"), 40.0);
    // The other matrix is far off: the comparison tells them apart.
    EXPECT_LT(decode_psnr("clip709.mp4", "smpte170m"), 35.0);
}

// The number that frame N of a numbered clip shows (one 8-pixel block per bit).
int number_shown(const QImage &picture)
{
    int n = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (qGreen(picture.pixel(bit * 8 + 4, 8)) > 128)
            n |= 1 << bit;
    return n;
}

TEST_F(PictureFidelity, MediaFramesFollowTheCanvasFrameTimes)
{
    const struct
    {
        int clipRate;
        uint32_t canvasRate;
    } cadences[] = {{30, 30}, {25, 25}, {25, 30}, {60, 30}};
    for (const auto &c : cadences) {
        SCOPED_TRACE(std::to_string(c.clipRate) + " fps on " + std::to_string(c.canvasRate));
        ASSERT_TRUE(reset_canvas(c.canvasRate));
        Scene scene(layer_source(fixture(("numbered" + std::to_string(c.clipRate) + ".mkv").c_str())));
        // Every render frame of the 2 s clip shows the media frame whose time is the newest not after
        // the frame's time: N * clip rate / canvas rate, rounded down.
        const int frames = int(c.canvasRate) * 2;
        for (int n = 0; n < frames; ++n) {
            ASSERT_TRUE(vex_render_frames_offline(1));
            ASSERT_EQ(number_shown(canvas()), n * c.clipRate / int(c.canvasRate) % 256) << "render frame " << n;
        }
    }
}

TEST_F(PictureFidelity, ScaledItemsKeepTheirSubPixelPosition)
{
    ASSERT_TRUE(reset_canvas(30));
    Scene scene(layer_source(fixture("still.png")));
    const rir_sceneitem_crop crop{200, 150, 400, 300}; // 200x150
    rir_sceneitem_set_crop(scene.item, &crop);
    const vec2 scale{1.5f, 1.5f};
    rir_sceneitem_set_scale(scene.item, &scale);
    rir_sceneitem_set_scale_filter(scene.item, RIR_SCALE_BILINEAR);
    const vec2 pos{100.5f, 200.25f};
    rir_sceneitem_set_pos(scene.item, &pos);
    ASSERT_TRUE(vex_render_frames_offline(1));
    const QImage ours = canvas();
    const QString out = g_fixtures->filePath("shifted.png");
    QString log;
    // The pad of one pixel around the layer puts its corner one pixel up and left.
    ASSERT_TRUE(run_script({"--out", out, "--canvas", QString("%1x%2").arg(kCanvasW).arg(kCanvasH), "--input",
                            fixture("still.png"), "--crop", "200:150:200:150", "--scale", "300x225", "--filter",
                            "bilinear", "--shift", "0.5,0.25", "--at", "99,199"},
                           &log))
        << log.toStdString();
    const QImage reference(out);
    const QRect region(101, 201, 298, 223);
    EXPECT_GE(psnr(ours, reference, region), 40.0);
    // Drawn a whole pixel off, it would not be.
    const QImage moved = ours.copy(QRect(1, 0, kCanvasW, kCanvasH));
    EXPECT_LT(psnr(moved, reference, region), 35.0);
}

} // namespace

// Halving both ways takes its own path; it gives the mean of each 2 x 2 block rounded to the
// nearest (halves to even), as the general area filter does, for opaque and translucent pictures,
// a source rectangle inside a larger picture and an odd output width.
TEST(Resample, HalvingGivesTheRoundedMeanOfEachBlock)
{
    QRandomGenerator random(7);
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        QImage image(80, 40, format);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<uint32_t *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const uint32_t a = format == QImage::Format_RGB32 ? 255 : random.bounded(256);
                const auto channel = [&] { return uint32_t(random.bounded(int(a) + 1)); };
                line[x] = (a << 24) | (channel() << 16) | (channel() << 8) | channel();
            }
        }
        const QRect src(2, 4, 66, 30); // 33 x 15 output pixels
        const vex::gs::AxisPlacement px{0.5, 5.0}, py{0.5, 3.0};
        const QRect box = vex::gs::placed_box(src, px, py);
        ASSERT_EQ(box, QRect(5, 3, 33, 15));
        const QImage out = vex::gs::resample(image, src, px, py, box, vex::gs::ScaleFilter::Area);
        ASSERT_EQ(out.size(), box.size());
        int wrong = 0;
        for (int y = 0; y < out.height(); ++y) {
            for (int x = 0; x < out.width(); ++x) {
                const int sx = src.left() + 2 * x, sy = src.top() + 2 * y;
                const uint32_t p[4] = {image.pixel(sx, sy), image.pixel(sx + 1, sy), image.pixel(sx, sy + 1),
                                       image.pixel(sx + 1, sy + 1)};
                uint32_t expected = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    double sum = 0;
                    for (const uint32_t q : p)
                        sum += (q >> shift) & 0xFF;
                    expected |= uint32_t(std::nearbyint(sum / 4.0)) << shift;
                }
                const uint32_t got = reinterpret_cast<const uint32_t *>(out.constScanLine(y))[x];
                if (got != expected && ++wrong <= 3)
                    ADD_FAILURE() << "format " << format << " pixel " << x << "," << y << ": " << std::hex << got
                                  << " not " << expected;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The pictures the fixed-point scaling gives, as bytes, over random pictures, crops, places and
// scales from a fifteenth (sixteen taps) to twice the size.
QByteArray fixed_point_pictures()
{
    using vex::gs::ScaleFilter;
    QRandomGenerator random(93);
    const ScaleFilter filters[] = {ScaleFilter::Default, ScaleFilter::Bilinear, ScaleFilter::Area};
    QByteArray out;
    for (int n = 0; n < 400; ++n) {
        const bool opaque = n % 2 == 0;
        QImage image(8 + random.bounded(300), 4 + random.bounded(40),
                     opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<uint32_t *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const uint32_t a = opaque ? 255 : random.bounded(256);
                const auto channel = [&] { return uint32_t(random.bounded(int(a) + 1)); };
                line[x] = (a << 24) | (channel() << 16) | (channel() << 8) | channel();
            }
        }
        const int sx = random.bounded(image.width() / 2);
        const QRect src(sx, 0, image.width() - sx - random.bounded(image.width() / 4), image.height());
        const vex::gs::AxisPlacement px{std::exp(random.generateDouble() * std::log(30.0)) / 15.0,
                                        random.generateDouble() * 4.0};
        const vex::gs::AxisPlacement py{0.5 + random.generateDouble(), random.generateDouble() * 2.0};
        const QRect box = vex::gs::placed_box(src, px, py);
        const QImage scaled = vex::gs::resample(image, src, px, py, box, filters[n % 3]);
        for (int y = 0; y < scaled.height(); ++y)
            out.append(reinterpret_cast<const char *>(scaled.constScanLine(y)), qsizetype(scaled.width()) * 4);
    }
    return out;
}

// Scaling gives the same pixels with the processor's vector units and without them (another run
// of this test program, told not to use them, writes what it gets).
TEST(Resample, FixedPointGivesTheSamePixelsWithAndWithoutVectorUnits)
{
    const QByteArray mine = fixed_point_pictures();
    if (const QString dump = qEnvironmentVariable("VEX_RESAMPLE_DUMP"); !dump.isEmpty()) {
        QFile file(dump);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(mine);
        return;
    }
    if (qEnvironmentVariableIsSet("VEX_GS_NO_AVX"))
        GTEST_SKIP() << "this run has no vector units to compare with";
    QTemporaryDir dir;
    const QString dump = dir.filePath("pictures");
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VEX_GS_NO_AVX"), QStringLiteral("1"));
    env.insert(QStringLiteral("VEX_RESAMPLE_DUMP"), dump);
    other.setProcessEnvironment(env);
    other.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {QStringLiteral("--gtest_filter=Resample.FixedPointGivesTheSamePixelsWithAndWithoutVectorUnits")});
    ASSERT_TRUE(other.waitForFinished(120000) && other.exitCode() == 0) << other.readAllStandardOutput().toStdString();
    QFile file(dump);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray theirs = file.readAll();
    ASSERT_EQ(theirs.size(), mine.size());
    qsizetype differing = 0, first = -1;
    for (qsizetype i = 0; i < mine.size(); ++i)
        if (mine[i] != theirs[i]) {
            ++differing;
            if (first < 0)
                first = i;
        }
    EXPECT_EQ(differing, 0) << "first at byte " << first;
}

// Point, bilinear and area scaling run in fixed point: over random pictures, crops, places,
// scales (shrinking and enlarging) and target boxes, every channel lies within one level of the
// float path, partly covered edges included, and a flat picture keeps its colour exactly.
TEST(Resample, FixedPointStaysWithinOneLevelOfTheFloatPath)
{
    using vex::gs::ScaleFilter;
    QRandomGenerator random(48);
    const ScaleFilter filters[] = {ScaleFilter::Default, ScaleFilter::Point, ScaleFilter::Bilinear, ScaleFilter::Area};
    int casesDiffering = 0, worst = 0;
    for (int n = 0; n < 3000; ++n) {
        const bool opaque = n % 2 == 0;
        const bool flat = n % 10 == 1;
        QImage image(1 + random.bounded(60), 1 + random.bounded(40),
                     opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
        const uint32_t flatPixel = 0xFF000000u | random.generate();
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<uint32_t *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const uint32_t a = opaque ? 255 : random.bounded(256);
                const auto channel = [&] { return uint32_t(random.bounded(int(a) + 1)); };
                line[x] = flat ? flatPixel : (a << 24) | (channel() << 16) | (channel() << 8) | channel();
            }
        }
        const int sx = random.bounded(image.width()), sy = random.bounded(image.height());
        const QRect src(sx, sy, 1 + random.bounded(image.width() - sx), 1 + random.bounded(image.height() - sy));
        // Scales from a tenth to four times, at fractional places.
        const auto scale = [&] { return std::exp(random.generateDouble() * std::log(40.0)) / 10.0; };
        const vex::gs::AxisPlacement px{scale(), random.generateDouble() * 8.0};
        const vex::gs::AxisPlacement py{scale(), random.generateDouble() * 8.0};
        const ScaleFilter filter = filters[n % 4];
        const QRect placed = vex::gs::placed_box(src, px, py);
        // Sometimes only part of the placed box (a clipped draw), sometimes a margin around it.
        QRect box = placed;
        if (n % 3 == 1)
            box = placed.adjusted(random.bounded(placed.width()), 0, 0, -random.bounded(placed.height()));
        else if (n % 3 == 2)
            box = placed.adjusted(-2, -1, 1, 2);
        SCOPED_TRACE(testing::Message() << "case " << n << ": " << image.width() << "x" << image.height() << " src "
                                        << src.x() << "," << src.y() << " " << src.width() << "x" << src.height()
                                        << " scale " << px.scale << "," << py.scale << " filter " << int(filter));
        const QImage fast = vex::gs::resample(image, src, px, py, box, filter);
        const QImage floats = vex::gs::resample_in_floats(image, src, px, py, box, filter);
        ASSERT_EQ(fast.size(), box.size());
        ASSERT_EQ(fast.format(), floats.format());
        bool differs = false;
        for (int y = 0; y < box.height(); ++y) {
            const auto *a = reinterpret_cast<const uint32_t *>(fast.constScanLine(y));
            const auto *b = reinterpret_cast<const uint32_t *>(floats.constScanLine(y));
            for (int x = 0; x < box.width(); ++x) {
                for (int shift = 0; shift < 32; shift += 8) {
                    const int d = std::abs(int((a[x] >> shift) & 0xFF) - int((b[x] >> shift) & 0xFF));
                    worst = std::max(worst, d);
                    differs |= d != 0;
                    if (d > 1)
                        FAIL() << "pixel " << x << "," << y << ": " << std::hex << a[x] << " against " << b[x];
                }
                // A flat opaque picture keeps its colour exactly wherever it covers a whole pixel.
                if (flat && opaque && fast.format() == QImage::Format_RGB32) {
                    ASSERT_EQ(a[x], flatPixel) << "pixel " << x << "," << y;
                }
            }
        }
        casesDiffering += differs;
    }
    EXPECT_LE(worst, 1);
    // The fixed-point path was taken: now and then it rounds the other way.
    EXPECT_GT(casesDiffering, 0);
}
