// Compositor micro-benchmarks: the standard scene S10 drawn with raw gs calls
// into a 1920x1080 canvas, plus its parts one by one.
//
// S10: a colour background; a full-screen JPEG; four alpha PNGs at 20-40 % of
// the canvas, scaled, one of them rotated; three text images; a 1280x720
// video-size image that changes every frame, scaled to 960x540; an animated GIF.
//
// The five-layer frame: a colour, a scaled JPEG, a rotated alpha PNG, a text and
// a 1920x1080 picture that changes every frame, its middle 1440x1080 scaled to 640x480; with all band
// threads and with one (the caller, pinned to one core), next to five plain
// full-frame copies on one core. Its picture arrives as a media source's does: the
// decoder converts into memory the texture then shows (its own thread's work, not
// measured here), so the frame takes no upload copy and no scan for alpha.
#include "support/gs-test-gif.h"
#include "rir/graphics.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kCanvasW = 1920;
constexpr int kCanvasH = 1080;
constexpr uint64_t kFrameNs = 33333333; // 30 fps

// A texture with its place on the canvas. Size 0 is handed on to gs_draw_sprite as it is and is
// used for items shown at their own size: background, texts and GIF. It does not own the texture;
// Scene destroys those, so short-lived copies that share a texture are fine.
struct Placed
{
    gs_texture_t *tex = nullptr;
    float x = 0, y = 0, cx = 0, cy = 0;
    float rotDeg = 0;
};

// An opaque picture with enough detail to be more than a plain gradient for the JPEG coder.
QImage photo(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor(30, 60, 110));
    g.setColorAt(1, QColor(200, 120, 40));
    p.fillRect(img.rect(), g);
    // A fixed seed, so that runs draw from the same random sequence and stay comparable.
    std::srand(7);
    for (int i = 0; i < 400; ++i) {
        p.setBrush(QColor(std::rand() % 256, std::rand() % 256, std::rand() % 256));
        p.setPen(Qt::NoPen);
        p.drawEllipse(std::rand() % w, std::rand() % h, 20 + std::rand() % 120, 20 + std::rand() % 120);
    }
    return img;
}

// Alpha falls from full at the centre to 120 at 80 % of the radius and to 0 at the rim, so most
// covered pixels need real blending. The radius is half the shorter side: 384 for a 1024x768
// sticker.
QImage sticker(int w, int h, QColor colour)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the shape does not cover the corners.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient g(w / 2.0, h / 2.0, std::min(w, h) / 2.0);
    g.setColorAt(0, colour);
    g.setColorAt(0.8, QColor(colour.red(), colour.green(), colour.blue(), 120));
    g.setColorAt(1, Qt::transparent);
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(img.rect(), w / 8.0, h / 8.0);
    return img;
}

QImage textImage(const QString &text, int pixelSize)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(true);
    const QFontMetrics metrics(font);
    // Sized from the font's metrics plus a small margin, so the texture's size depends on the
    // fonts of the machine.
    QImage img(metrics.horizontalAdvance(text) + 16, metrics.height() + 8, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setFont(font);
    p.setPen(QPen(Qt::black, 4));
    p.setPen(Qt::white);
    p.drawText(img.rect(), Qt::AlignCenter, text);
    return img;
}

// Frames 0 and 1 differ in background red (20 and 60) and in the place of the light box (x = 100
// and 300). Swapping them therefore changes almost the whole picture, and redrawing only what
// changed saves little inside it.
QImage videoFrame(int index, QSize size = QSize(1280, 720))
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor(20 + index * 40, 80, 140));
    p.fillRect(100 + index * 200, 100, 400, 300, QColor(240, 240, 240));
    return img;
}

// Needs a render target and a running effect loop. Push and pop restore the caller's matrix, so a
// scale set outside, as in renderS10Vertical, holds for every item.
void drawPlaced(const Placed &item)
{
    gs_matrix_push();
    gs_matrix_translate3f(item.x, item.y, 0);
    if (item.rotDeg != 0.0f) {
        // Turns the item about its centre: move to the centre, rotate, move back. The 880x660
        // sticker turns about (440, 330) by 12 * 0.01745 = 0.209 radians. With size 0 the pivot
        // would be the top-left corner.
        gs_matrix_translate3f(item.cx / 2, item.cy / 2, 0);
        gs_matrix_rotaa4f(0, 0, 1, item.rotDeg * 0.017453292f);
        gs_matrix_translate3f(-item.cx / 2, -item.cy / 2, 0);
    }
    gs_draw_sprite(item.tex, 0, uint32_t(item.cx), uint32_t(item.cy));
    gs_matrix_pop();
}

// Holds all textures and render targets of the benchmarks. The constructor, which makes them, and
// the destructor enter the graphics context themselves; the tick, hand-over and render methods
// expect the caller to have entered it. A frame is tick or handOverFrame, then a render method,
// then gs_flush by the caller.
class Scene
{
public:
    Scene()
    {
        rir_enter_graphics();
        const QString jpeg = m_dir.filePath("background.jpg");
        photo(kCanvasW, kCanvasH).save(jpeg, "JPEG", 85);
        // The file is already as large as the canvas, so it is drawn unscaled at size 0.
        m_background = Placed{gs_texture_create_from_file(jpeg.toUtf8().constData()), 0, 0, 0, 0, 0};

        // Each sticker is placed at another size than its file has, so none is a plain copy: the
        // first shrinks from 1024x768 to 800x600, a factor of 0.78.
        const std::array<QSize, 4> sourceSizes{QSize(1024, 768), QSize(1200, 900), QSize(1280, 720), QSize(1100, 825)};
        const std::array<QRectF, 4> placed{QRectF(60, 60, 800, 600), QRectF(980, 80, 900, 680),
                                           QRectF(100, 440, 1000, 560), QRectF(900, 360, 880, 660)};
        const std::array<QColor, 4> colours{Qt::red, Qt::green, Qt::cyan, Qt::magenta};
        for (size_t i = 0; i < 4; ++i) {
            const QString png = m_dir.filePath(QStringLiteral("sticker%1.png").arg(i));
            sticker(sourceSizes[i].width(), sourceSizes[i].height(), colours[i]).save(png, "PNG");
            // Only the last sticker is rotated; renderFiveLayers and item 4 of BM_S10Item rely on
            // that.
            m_pngs[i] = Placed{gs_texture_create_from_file(png.toUtf8().constData()),
                               float(placed[i].x()),
                               float(placed[i].y()),
                               float(placed[i].width()),
                               float(placed[i].height()),
                               i == 3 ? 12.0f : 0.0f};
        }

        const std::array<QString, 3> texts{QStringLiteral("Live from the studio"), QStringLiteral("Round 3 of 5"),
                                           QStringLiteral("Thanks for watching, see you tomorrow!")};
        const std::array<int, 3> sizes{64, 40, 48};
        for (size_t i = 0; i < 3; ++i) {
            const QImage img = textImage(texts[i], sizes[i]);
            // The three texts sit at x = 80 and y = 40, 340 and 640, at their own size.
            m_texts[i] = Placed{uploaded(img), 80.0f, 40.0f + 300.0f * float(i), 0, 0, 0};
        }

        m_videoFrames = {videoFrame(0), videoFrame(1)};
        // Dynamic, because tick writes new pixels into it each frame. It starts with frame 0 and
        // the first tick uploads frame 1, so even that one brings a change.
        m_video = Placed{uploaded(m_videoFrames[0], GS_DYNAMIC), 920, 500, 960, 540, 0};
        // Two textures filled once here and then shown in turn. GS_BGRX carries no alpha, so they
        // count as opaque without their pixels being looked at.
        for (size_t i = 0; i < m_handedOver.size(); ++i)
            m_handedOver[i] = uploaded(videoFrame(int(i), QSize(1920, 1080)), GS_DYNAMIC, GS_BGRX);

        std::vector<QImage> frames;
        // The circle moves 20 px per frame and changes hue. In the last frame it spans x = 160 to
        // 280, still inside the 320 px width.
        for (int i = 0; i < 8; ++i) {
            QImage f(320, 240, QImage::Format_ARGB32);
            f.fill(Qt::transparent);
            QPainter p(&f);
            p.setBrush(QColor::fromHsv(i * 45, 255, 255));
            p.setPen(Qt::NoPen);
            p.drawEllipse(20 + i * 20, 40, 120, 120);
            frames.push_back(f);
        }
        const QString gif = m_dir.filePath("sticker.gif");
        vexWriteTestGif(gif, frames, std::vector<int>(frames.size(), 4), true);
        // Decoding comes first, since the texture is made from the decoded image.
        gs_image_file2_init(&m_gif, gif.toUtf8().constData());
        gs_image_file2_init_texture(&m_gif);

        // Three separate targets, so a benchmark can draw the canvas, its half-size preview and
        // the upright output in one frame. The vertical one swaps the canvas's width and height.
        m_canvas = gs_texture_create(kCanvasW, kCanvasH, GS_BGRA, 1, nullptr, GS_RENDER_TARGET);
        m_preview = gs_texture_create(960, 540, GS_BGRA, 1, nullptr, GS_RENDER_TARGET);
        m_vertical = gs_texture_create(kCanvasH, kCanvasW, GS_BGRA, 1, nullptr, GS_RENDER_TARGET);
        rir_leave_graphics();
    }

    // Render targets and hand-over textures are destroyed apart from the others because all() does
    // not list them. The GIF's texture belongs to m_gif and goes with it.
    ~Scene()
    {
        rir_enter_graphics();
        gs_image_file2_free(&m_gif);
        for (Placed *p : all())
            gs_texture_destroy(p->tex);
        gs_texture_destroy(m_canvas);
        gs_texture_destroy(m_preview);
        gs_texture_destroy(m_vertical);
        for (gs_texture_t *tex : m_handedOver)
            gs_texture_destroy(tex);
        rir_leave_graphics();
    }

    // False if any texture or target could not be made; ready() then skips the benchmark. The
    // const_cast is there only because all() hands out mutable pointers; nothing is changed here.
    bool valid() const
    {
        for (Placed *p : const_cast<Scene *>(this)->all())
            if (!p->tex)
                return false;
        return m_canvas && m_preview && m_vertical && m_gif.image.texture && m_handedOver[0] && m_handedOver[1];
    }

    // Starts drawing into a target with one unit per pixel. It also resets the matrix, so an extra
    // scale or offset has to be set after this call.
    void begin(gs_texture_t *target, int w, int h)
    {
        gs_set_render_target(target, nullptr);
        gs_set_viewport(0, 0, w, h);
        gs_ortho(0, float(w), 0, float(h), -100, 100);
        gs_matrix_identity();
    }

    // Per-frame source work: the video uploads a new frame, the GIF advances.
    void tick()
    {
        // The counter is shared with handOverFrame; both use only its parity to switch between two
        // pictures.
        m_frame++;
        const QImage &frame = m_videoFrames[m_frame % 2];
        gs_texture_set_image(m_video.tex, frame.constBits(), uint32_t(frame.bytesPerLine()), false);
        // The GIF's texture is rewritten only when the elapsed time has brought up another GIF
        // frame.
        if (gs_image_file2_tick(&m_gif, kFrameNs))
            gs_image_file2_update_texture(&m_gif);
    }

    // The five-layer frame's picture: the next decoded frame now lies in the texture's memory.
    gs_texture_t *handOverFrame()
    {
        m_frame++;
        gs_texture_t *tex = m_handedOver[m_frame % 2];
        uint8_t *data = nullptr;
        uint32_t linesize = 0;
        // Maps and unmaps without writing a byte. The pixels were put there by the constructor, so
        // the timed frame holds no copy of them.
        if (gs_texture_map(tex, &data, &linesize))
            gs_texture_unmap(tex);
        return tex;
    }

    // The same layout fitted into the 1080x1920 canvas of the vertical output.
    void renderS10Vertical()
    {
        begin(m_vertical, kCanvasH, kCanvasW);
        // The scale is 1080 / 1920 = 0.5625, so the layout becomes 1080 x 607.5 and is centred by
        // an offset of (1920 - 607.5) / 2 = 656.25. The translation comes before the scale, so the
        // offset counts in target pixels. The areas above and below keep the black of the clear in
        // drawItems.
        const float scale = float(kCanvasH) / float(kCanvasW);
        gs_matrix_translate3f(0, (float(kCanvasW) - float(kCanvasH) * scale) / 2, 0);
        gs_matrix_scale3f(scale, scale, 1);
        drawItems();
    }

    void renderS10()
    {
        begin(m_canvas, kCanvasW, kCanvasH);
        drawItems();
    }

    // Draws the layers from back to front into the target and under the matrix the caller has set.
    // It changes neither, which lets the canvas and the vertical output share it.
    void drawItems()
    {
        vec4 black;
        vec4_set(&black, 0, 0, 0, 1);
        gs_clear(GS_CLEAR_COLOR, &black, 0, 0);
        gs_effect_t *solid = vex_gs_get_base_effect("Solid");
        gs_effect_set_color(gs_effect_get_param_by_name(solid, "color"), 0xFF203040);
        // There is no texture to take a size from, so the size must be given.
        while (gs_effect_loop(solid, "Solid"))
            gs_draw_sprite(nullptr, 0, kCanvasW, kCanvasH);

        gs_effect_t *draw = vex_gs_get_base_effect("Draw");
        while (gs_effect_loop(draw, "Draw")) {
            drawPlaced(m_background);
            for (const Placed &png : m_pngs)
                drawPlaced(png);
            for (const Placed &text : m_texts)
                drawPlaced(text);
            drawPlaced(m_video);
            // Looks up the texture in m_gif at draw time rather than keeping a copy of the
            // pointer.
            drawPlaced(Placed{m_gif.image.texture, 1500, 40, 0, 0, 0});
        }
    }

    // The five layers; the picture is cropped by 80 px on each side and scaled by 0.6.
    void renderFiveLayers()
    {
        // Switches the picture before any drawing, so the frame shows the new one.
        gs_texture_t *picture = handOverFrame();
        begin(m_canvas, kCanvasW, kCanvasH);
        gs_effect_t *solid = vex_gs_get_base_effect("Solid");
        gs_effect_set_color(gs_effect_get_param_by_name(solid, "color"), 0xFF203040);
        while (gs_effect_loop(solid, "Solid"))
            gs_draw_sprite(nullptr, 0, kCanvasW, kCanvasH);
        gs_effect_t *draw = vex_gs_get_base_effect("Draw");
        while (gs_effect_loop(draw, "Draw")) {
            // Scaled to 1600x900 and centred, which leaves a border of 160 px at the sides and 90
            // px above and below where the colour shows.
            drawPlaced(Placed{m_background.tex, 160, 90, 1600, 900, 0});
            drawPlaced(m_pngs[3]);
            drawPlaced(m_texts[0]);
            gs_matrix_push();
            gs_matrix_translate3f(1200, 560, 0);
            // Both factors are 0.444, so the shape is kept. The subregion starts at column 240 and
            // is 1440 wide, leaving out 240 columns on either side of the 1920. The result covers
            // (1200, 560) to (1840, 1040), inside the canvas.
            gs_matrix_scale3f(640.0f / 1440.0f, 480.0f / 1080.0f, 1);
            gs_draw_sprite_subregion(picture, 0, 240, 0, 1440, 1080);
            gs_matrix_pop();
        }
    }

    // Five opaque full-frame copies: the floor a frame of five layers is measured against.
    void renderFiveCopies()
    {
        // No clear is needed, as the first opaque copy already covers the whole canvas.
        begin(m_canvas, kCanvasW, kCanvasH);
        gs_effect_t *draw = vex_gs_get_base_effect("Draw");
        while (gs_effect_loop(draw, "Draw"))
            for (int i = 0; i < 5; ++i)
                gs_draw_sprite(m_background.tex, 0, 0, 0);
    }

    // Shows what m_canvas holds, so the canvas must have been rendered before.
    void renderPreview()
    {
        begin(m_preview, 960, 540);
        // Replaces the projection from begin: the viewport stays 960x540 but coordinates are in
        // canvas pixels, so the canvas drawn at its own size fills the preview at half scale.
        gs_ortho(0, float(kCanvasW), 0, float(kCanvasH), -100, 100);
        gs_effect_t *draw = vex_gs_get_base_effect("Draw");
        while (gs_effect_loop(draw, "Draw"))
            gs_draw_sprite(m_canvas, 0, 0, 0);
    }

    // Does not clear first, so the time is that of the item alone; what was on the canvas stays
    // around it.
    void renderOne(const Placed &item)
    {
        begin(m_canvas, kCanvasW, kCanvasH);
        gs_effect_t *draw = vex_gs_get_base_effect("Draw");
        while (gs_effect_loop(draw, "Draw"))
            drawPlaced(item);
    }

    void clearCanvas()
    {
        begin(m_canvas, kCanvasW, kCanvasH);
        vec4 c;
        vec4_set(&c, 0.1f, 0.2f, 0.3f, 1);
        gs_clear(GS_CLEAR_COLOR, &c, 0, 0);
    }

    const Placed &background() const { return m_background; }
    const Placed &png(size_t i) const { return m_pngs[i]; }
    const Placed &text(size_t i) const { return m_texts[i]; }
    const Placed &video() const { return m_video; }

private:
    // Makes a texture from any QImage by converting it to premultiplied 32-bit pixels, which lie
    // in memory as B, G, R, A on a little-endian machine and so fit GS_BGRA and GS_BGRX.
    gs_texture_t *uploaded(const QImage &image, uint32_t flags = 0, gs_color_format format = GS_BGRA)
    {
        const QImage img = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        std::vector<uint8_t> bytes(size_t(img.width()) * size_t(img.height()) * 4);
        // Copied row by row without padding, because gs_texture_create is given no row length. A
        // 1280x720 image takes 3,686,400 bytes.
        for (int y = 0; y < img.height(); ++y)
            std::memcpy(bytes.data() + size_t(y) * size_t(img.width()) * 4, img.constScanLine(y),
                        size_t(img.width()) * 4);
        const uint8_t *planes[] = {bytes.data()};
        return gs_texture_create(uint32_t(img.width()), uint32_t(img.height()), format, 1, planes, flags);
    }

    // The placed items whose textures Scene must check and destroy. A new Placed member that owns
    // a texture has to be added here, or valid() and the destructor will pass it by.
    std::vector<Placed *> all()
    {
        std::vector<Placed *> out{&m_background, &m_video};
        for (Placed &p : m_pngs)
            out.push_back(&p);
        for (Placed &p : m_texts)
            out.push_back(&p);
        return out;
    }

    QTemporaryDir m_dir;
    Placed m_background;
    std::array<Placed, 4> m_pngs;
    std::array<Placed, 3> m_texts;
    Placed m_video;
    std::vector<QImage> m_videoFrames;
    std::array<gs_texture_t *, 2> m_handedOver{};
    gs_image_file2_t m_gif{};
    gs_texture_t *m_canvas = nullptr;
    gs_texture_t *m_preview = nullptr;
    gs_texture_t *m_vertical = nullptr;
    uint64_t m_frame = 0;
};

// Built once, at the first call, and shared by all benchmarks. That call comes from ready(),
// before the timed loop and before the graphics context is entered. The texts need fonts, so
// QGuiApplication must exist by then.
Scene &scene()
{
    static Scene s;
    return s;
}

// How frames are drawn during a benchmark: again only where they changed (the default), or
// whole. Each frame ends with gs_flush, as reading its target for an output would.
class Redrawing
{
public:
    explicit Redrawing(bool partial) { vex_gs_set_partial_redraw(partial); }
    // Goes back to partial redrawing, not to the value found before, so these objects must not be
    // nested.
    ~Redrawing() { vex_gs_set_partial_redraw(true); }
    Redrawing(const Redrawing &) = delete;
    Redrawing &operator=(const Redrawing &) = delete;
};

// Builds the scene on first use. After a false the caller must return without entering its loop,
// as the error is already reported.
bool ready(benchmark::State &state)
{
    if (scene().valid())
        return true;
    state.SkipWithError("the scene's images could not be made");
    return false;
}

// Frame-time spread of a run, in milliseconds, as counters.
void reportFrameTimes(benchmark::State &state, std::vector<double> &ms)
{
    // Without a sample there is no last element to read.
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    // Picks a sample by rank without interpolation: with 200 samples p99 is index 198. Up to 100
    // samples it is simply the largest one. The clamp keeps q = 1 inside the array.
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, size_t(q * double(ms.size())))]; };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = ms.back();
}

void BM_S10Frame(benchmark::State &state)
{
    if (!ready(state))
        return;
    Scene &s = scene();
    std::vector<double> ms;
    const Redrawing redrawing(state.range(0) != 0);
    rir_enter_graphics();
    for (auto _ : state) {
        // The clock covers upload, drawing and flush, so work left until gs_flush counts towards
        // the frame.
        const auto start = std::chrono::steady_clock::now();
        s.tick();
        s.renderS10();
        gs_flush();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    rir_leave_graphics();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    reportFrameTimes(state, ms);
}
// Arg 1: frames drawn again only where they changed; 0: whole.
BENCHMARK(BM_S10Frame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs `frame` per iteration, with `threads` band threads (0: all); with one, the calling
// thread is pinned to the core it runs on. The benchmark's argument says how frames are drawn
// (1: again only where they changed, 0: whole).
template <typename Frame> void runFrames(benchmark::State &state, int threads, Frame &&frame)
{
    if (!ready(state))
        return;
    // Kept so that the pin can be undone at the end; benchmarks that follow run on this same
    // thread.
    cpu_set_t before;
    pthread_getaffinity_np(pthread_self(), sizeof(before), &before);
    // Pinning stops the scheduler from moving the thread between cores in mid-run. It goes
    // together with a band limit of 1, so all drawing stays on that core.
    if (threads == 1) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
    }
    vex_gs_set_band_limit(threads);
    std::vector<double> ms;
    const Redrawing redrawing(state.range(0) != 0);
    rir_enter_graphics();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        gs_flush();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    rir_leave_graphics();
    // Undoes both settings, as they outlive this function: 0 allows all band threads again, and
    // the old mask frees the thread from its one core.
    vex_gs_set_band_limit(0);
    pthread_setaffinity_np(pthread_self(), sizeof(before), &before);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    reportFrameTimes(state, ms);
}

void BM_FiveLayers(benchmark::State &state)
{
    runFrames(state, 0, [] { scene().renderFiveLayers(); });
}
BENCHMARK(BM_FiveLayers)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FiveLayersOneCore(benchmark::State &state)
{
    runFrames(state, 1, [] { scene().renderFiveLayers(); });
}
BENCHMARK(BM_FiveLayersOneCore)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor for BM_FiveLayersOneCore, measured under the same pin and band limit.
void BM_FiveCopiesOneCore(benchmark::State &state)
{
    runFrames(state, 1, [] { scene().renderFiveCopies(); });
}
// Whole frames only: the copies are the same in each iteration, so redrawing just the changes
// would leave next to nothing to measure.
BENCHMARK(BM_FiveCopiesOneCore)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_S10FrameWithPreview(benchmark::State &state)
{
    if (!ready(state))
        return;
    Scene &s = scene();
    const Redrawing redrawing(true);
    rir_enter_graphics();
    for (auto _ : state) {
        s.tick();
        s.renderS10();
        // Must follow renderS10, since it scales the canvas just drawn.
        s.renderPreview();
        gs_flush();
    }
    rir_leave_graphics();
}
BENCHMARK(BM_S10FrameWithPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_S10DualOutput(benchmark::State &state)
{
    if (!ready(state))
        return;
    Scene &s = scene();
    const Redrawing redrawing(true);
    rir_enter_graphics();
    for (auto _ : state) {
        // One tick serves both outputs, so they show the same moment and the upload is paid for
        // once.
        s.tick();
        s.renderS10();
        s.renderS10Vertical();
        gs_flush();
    }
    rir_leave_graphics();
}
BENCHMARK(BM_S10DualOutput)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Preview960(benchmark::State &state)
{
    if (!ready(state))
        return;
    Scene &s = scene();
    const Redrawing redrawing(true);
    rir_enter_graphics();
    // Fills the canvas once outside the timed loop, so that only the scaling is measured.
    s.renderS10();
    for (auto _ : state)
        s.renderPreview(); // the canvas changes every frame: scaled again each time
    rir_leave_graphics();
}
BENCHMARK(BM_Preview960)->Unit(benchmark::kMillisecond)->UseRealTime();

// The parts of S10 one by one; item 0 full-screen JPEG, 1-4 PNGs (4 rotated),
// 5-7 text, 8 the changing video.
void BM_S10Item(benchmark::State &state)
{
    if (!ready(state))
        return;
    Scene &s = scene();
    const int64_t index = state.range(0);
    // The parts' own cost: drawn whole.
    const Redrawing redrawing(false);
    rir_enter_graphics();
    for (auto _ : state) {
        // Only the video item ticks; its time therefore includes the upload and the GIF's step,
        // while the other items measure drawing alone.
        if (index == 8)
            s.tick();
        // Index 4 becomes png(3), the rotated sticker, and index 5 becomes text(0).
        const Placed &item = index == 0   ? s.background()
                             : index <= 4 ? s.png(size_t(index - 1))
                             : index <= 7 ? s.text(size_t(index - 5))
                                          : s.video();
        s.renderOne(item);
    }
    rir_leave_graphics();
}
BENCHMARK(BM_S10Item)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ClearCanvas(benchmark::State &state)
{
    if (!ready(state))
        return;
    Scene &s = scene();
    const Redrawing redrawing(false);
    rir_enter_graphics();
    for (auto _ : state) {
        // The cost of a bare clear, for comparison with the items above.
        s.clearCanvas();
        gs_flush();
    }
    rir_leave_graphics();
}
BENCHMARK(BM_ClearCanvas)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Keeps a platform the user has chosen; otherwise no display is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Takes the benchmark library's own flags out of argv; whatever is left over ends the program
    // with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
