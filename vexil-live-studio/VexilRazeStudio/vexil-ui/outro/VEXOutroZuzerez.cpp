/*
 * Shows a closing picture with text on an output channel for a limited time while all audio is
 * muted. Start builds one set of sources per canvas, puts the scene on the channel, lays the sets
 * out and starts a single-shot timer, whose end calls Stop. Items stay hidden from buildSet until
 * layoutSet has placed them. Stop and the destructor share clear, which takes everything down
 * again, but only Stop reports to the callback. The text is drawn by Qt into a PNG file and shown
 * through an ordinary image source.
 */
#include "VEXOutroZuzerez.h"

#include "outro-log.h"

#include <vex-rsm-manager.h>

#include <rir/rir-core.h>
#include <rir/rir-data.h>
#include <rir/rir-source.h>
#include <rir/rir-transition.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

constexpr int kDefaultDurationMs = 3000;
// Space in canvas pixels between the image's box and the text below it.
constexpr int kGap = 26;
// 0xFF000000, full alpha and no colour. The value does not fit a signed 32-bit int, hence the
// wider type.
constexpr long long kOpaqueBlack = 4278190080LL;

struct CanvasSize
{
    uint32_t width = 0;
    uint32_t height = 0;
};

// Gives the base size of the chosen canvas, or 0 x 0 when there is no video information; code that
// uses the size has to cope with zero.
CanvasSize canvasSize(bool vertical)
{
    rir_video_info info{};
    const bool ok = vertical ? vex_get_vertical_video_info(&info) : rir_get_video_info(&info);
    return ok ? CanvasSize{info.base_width, info.base_height} : CanvasSize{};
}

// Used both to measure the text and to draw it. With different flags the lines would break
// differently and be cut off by the pixmap.
constexpr int kTextFlags = Qt::TextWordWrap | Qt::AlignTop | Qt::AlignHCenter;

} // namespace

QString make_source_name(const char *name, bool vertical)
{
    if (!name)
        return {};
    QString result = QString::fromUtf8(name);
    // Keeps the names of the two canvases apart: "Outro image" becomes "Outro image_v".
    if (vertical)
        result += QStringLiteral("_v");
    return result;
}

// Brings the vertical call, which takes four arguments, to the two-argument form of AddFn, so
// buildSet can serve both canvases.
rir_sceneitem_t *vertical_scene_add(rir_scene_t *scene, rir_source_t *source)
{
    return vex_vertical_scene_add(scene, source, nullptr, nullptr);
}

std::shared_ptr<VEXOutro> vex_create_outro(const QJsonObject &description, CustomChannel channel,
                                           std::function<void(OutroState)> callback)
{
    return std::make_shared<VEXOutroZuzerez>(description, channel, std::move(callback));
}

VEXOutroZuzerez::VEXOutroZuzerez(const QJsonObject &description, CustomChannel channel,
                                 std::function<void(OutroState)> callback)
    : VEXOutro(description, channel, std::move(callback))
{
    // Has to be set before buildSet runs, since canvas size, source names and text file are chosen
    // by it; clearSet preserves it for the next start.
    m_vertical.vertical = true;
}

VEXOutroZuzerez::~VEXOutroZuzerez()
{
    // Also stops the timer, whose lambda holds a bare pointer to this object. The callback is not
    // told.
    clear();
}

// The description given to the constructor stays in use; a new one is ignored.
void VEXOutroZuzerez::Update(const QJsonObject &) {}

void VEXOutroZuzerez::Start()
{
    // A second start during a running outro changes nothing and does not call the callback again.
    if (m_running)
        return;
    m_scene = rir_scene_create_private("Outro Scene");
    if (!m_scene) {
        OUTRO_LOG_WARN("[%p] Failed to create scene.", static_cast<void *>(this));
        return;
    }
    buildSet(m_main, rir_scene_add);
    // Asked once per start. m_hasVertical remembers the answer, so clear takes down what was built
    // even if dual output is switched off meanwhile.
    if (vex_is_dual_output_on()) {
        buildSet(m_vertical, vertical_scene_add);
        m_hasVertical = true;
    }
    // The items are still hidden here, so nothing appears at a wrong place before layoutSet has
    // run.
    rir_set_output_source(m_channel, rir_scene_get_source(m_scene));
    layoutSet(m_main);
    if (m_hasVertical)
        layoutSet(m_vertical);

    // A whole number is taken as it is, 1500 as 1500 ms. A value of another type, such as the text
    // "1500", or a fraction gives 3000 ms, and so does a missing entry.
    if (m_description.contains(QStringLiteral("timeoutMs"))) {
        const QJsonValue value = m_description.value(QStringLiteral("timeoutMs"));
        m_durationMs = value.isDouble() ? value.toInt(kDefaultDurationMs) : kDefaultDurationMs;
    } else {
        OUTRO_LOG_WARN("[%p] Failed to apply outro duration, use default value: %d ms.", static_cast<void *>(this),
                       kDefaultDurationMs);
        m_durationMs = kDefaultDurationMs;
    }
    if (!m_timer) {
        m_timer = new QTimer;
        QObject::connect(m_timer, &QTimer::timeout, [this] { Stop(); });
    }
    m_timer->setInterval(m_durationMs);
    m_timer->setSingleShot(true);
    // Set before the callback, so that a listener asking IsRunning gets true.
    m_running = true;
    m_timer->start();
    vex_set_all_mute(true);
    if (m_callback)
        m_callback(OutroStarted);
}

void VEXOutroZuzerez::Stop()
{
    // Comes before the callback, so the listener finds the channel empty, the audio unmuted and
    // the outro no longer running.
    clear();
    if (m_callback)
        m_callback(OutroStopped);
}

void VEXOutroZuzerez::buildSet(SourceSet &set, AddFn add)
{
    // Returns null when the item could not be added; layoutSet then leaves the whole set hidden.
    auto addHidden = [this, add](rir_source_t *source) -> rir_sceneitem_t * {
        rir_sceneitem_t *item = add(m_scene, source);
        if (item)
            rir_sceneitem_set_visible(item, false);
        return item;
    };

    const CanvasSize canvas = canvasSize(set.vertical);
    rir_data_t *color = rir_data_create();
    rir_data_set_int(color, "color", kOpaqueBlack);
    rir_data_set_int(color, "width", canvas.width);
    rir_data_set_int(color, "height", canvas.height);
    set.background = rir_source_create_private(
        "color_source", make_source_name("Outro background color", set.vertical).toUtf8().constData(), color);
    rir_data_release(color);
    if (set.background)
        set.backgroundItem = addHidden(set.background);
    else
        OUTRO_LOG_WARN("[%p] Failed to create color source.", static_cast<void *>(this));

    // Never null: with an unusable file the settings are merely empty, and the source is still
    // requested. The object belongs to the caller, who releases it below.
    rir_data_t *image = buildImageSettings();
    set.image = rir_source_create_private("image_source",
                                          make_source_name("Outro image", set.vertical).toUtf8().constData(), image);
    rir_data_release(image);
    if (set.image)
        set.imageItem = addHidden(set.image);
    else
        OUTRO_LOG_WARN("[%p] Failed to create image source.", static_cast<void *>(this));

    rir_data_t *text = buildTextSettings(set.vertical);
    set.text = rir_source_create_private("image_source",
                                         make_source_name("Outro text", set.vertical).toUtf8().constData(), text);
    rir_data_release(text);
    if (set.text)
        set.textItem = addHidden(set.text);
    else
        OUTRO_LOG_WARN("[%p] Failed to create text source.", static_cast<void *>(this));
}

rir_data_t *VEXOutroZuzerez::buildImageSettings() const
{
    rir_data_t *settings = rir_data_create();
    const void *self = this;
    if (!m_description.contains(QStringLiteral("file"))) {
        OUTRO_LOG_WARN("[%p] Failed to load outro: invalid parameter.", self);
        return settings;
    }
    const QString file = m_description.value(QStringLiteral("file")).toString();
    if (file.isEmpty()) {
        OUTRO_LOG_WARN("[%p] Failed to load outro: outro file path is empty.", self);
        return settings;
    }
    // Also turns down a folder, which would pass a plain check for existence.
    if (!QFileInfo(file).isFile()) {
        OUTRO_LOG_WARN("[%p] Failed to load outro: outro file does not exist.", self);
        return settings;
    }
    rir_data_set_string(settings, "file", file.toUtf8().constData());
    rir_data_set_bool(settings, "unload", false);
    rir_data_set_bool(settings, "linear_alpha", false);
    return settings;
}

rir_data_t *VEXOutroZuzerez::buildTextSettings(bool vertical) const
{
    rir_data_t *settings = rir_data_create();
    const void *self = this;
    // The image is written before the source that loads it is created. The canvas width goes in so
    // that long text wraps inside that canvas.
    const QString path = generateTextImage(m_description, int(canvasSize(vertical).width), textImagePath(vertical));
    if (path.isEmpty()) {
        OUTRO_LOG_WARN("[%p] Failed to generate text image by Qt.", self);
        return settings;
    }
    if (!QFileInfo(path).isFile()) {
        OUTRO_LOG_WARN("[%p] The text image generated by Qt dose not exist.", self);
        return settings;
    }
    rir_data_set_string(settings, "file", path.toUtf8().constData());
    rir_data_set_bool(settings, "unload", false);
    rir_data_set_bool(settings, "linear_alpha", false);
    return settings;
}

QString VEXOutroZuzerez::textImagePath(bool vertical)
{
    // One file per canvas, because with dual output both images are needed at once and the
    // wrapping differs.
    const QString name = vertical ? QStringLiteral("outro_text_v.png") : QStringLiteral("outro_text.png");
    QString folder =
        vex::rsm::getItemPath(QStringLiteral("library"), vex::rsm::UniqueId{QStringLiteral("library_Policy_PC")},
                              QStringLiteral("Library_Policy_PC/"));
    // Without the policy item the image goes to the temporary folder, never
    // to the working folder.
    if (folder.isEmpty())
        folder = QDir::temp().filePath(QStringLiteral("vexil-outro/"));
    // The name is simply appended, so without the slash it would merge with the last folder's
    // name.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + name;
}

QString VEXOutroZuzerez::generateTextImage(const QJsonObject &description, int canvasWidth, const QString &file) const
{
    if (description.isEmpty())
        return {};
    const QString text = description.value(QStringLiteral("text")).toString();
    if (text.isEmpty()) {
        OUTRO_LOG_WARN("[%p] Failed to apply outro text: outro text is empty.", static_cast<const void *>(this));
        return {};
    }
    QFont font(QStringLiteral("Pretendard Regular"));
    // The lowest bit of flags means bold: 1 and 3 give bold text, 2 does not.
    const bool bold =
        description.contains(QStringLiteral("flags")) && (description.value(QStringLiteral("flags")).toInt() & 1) != 0;
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setPointSize(description.contains(QStringLiteral("size")) ? description.value(QStringLiteral("size")).toInt()
                                                                   : 30);
    // The width is at least 1, so a failed canvas query still gives a valid rectangle. Only the
    // size of the result is used, since centring may shift its left edge.
    const QRect bounding =
        QFontMetrics(font).boundingRect(QRect(0, 0, std::max(canvasWidth, 1), 1000), kTextFlags, text);
    // An empty size would give a null pixmap, which can be neither painted nor saved.
    if (bounding.isEmpty())
        return {};
    QPixmap pixmap(bounding.size());
    // Black like the background source, so the edges of the text picture do not show.
    pixmap.fill(Qt::black);
    {
        // The inner block ends the painter before the pixmap is saved.
        QPainter painter(&pixmap);
        painter.setRenderHints(painter.renderHints() | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        painter.setFont(font);
        painter.setPen(QColor(255, 243, 243, 243));
        painter.drawText(pixmap.rect(), kTextFlags, text);
    }
    // Saving fails when the folder is missing, which is likely for the temporary one on first use.
    QDir().mkpath(QFileInfo(file).absolutePath());
    return pixmap.save(file) ? file : QString();
}

void VEXOutroZuzerez::imageBounds(uint32_t width, uint32_t height, float &boundsWidth, float &boundsHeight)
{
    // A height of 240 counts as landscape and 480 as not, whatever the width; otherwise the longer
    // side decides. A 1000 x 500 image gets 80 / 500 * 1000 = 160 by 80, and a 500 x 1000 one gets
    // 80 by 160. Height 0 gives width 0 instead of a division by zero.
    const bool landscape = height == 240 || (height != 480 && width > height);
    const float boxHeight = landscape ? 80.0f : 160.0f;
    const float widest = landscape ? 650.0f : 320.0f;
    boundsWidth = height ? std::min(boxHeight / float(height) * float(width), widest) : 0.0f;
    boundsHeight = boxHeight;
}

void VEXOutroZuzerez::layoutSet(SourceSet &set)
{
    // If one of the three items is missing, the whole set stays hidden.
    if (!set.imageItem || !set.textItem || !set.backgroundItem)
        return;
    const CanvasSize canvas = canvasSize(set.vertical);
    const float cx = float(canvas.width) / 2.0f;
    const float cy = float(canvas.height) / 2.0f;

    const vec2 origin{0.0f, 0.0f};
    const vec2 unit{1.0f, 1.0f};
    rir_sceneitem_set_pos(set.backgroundItem, &origin);
    rir_sceneitem_set_scale(set.backgroundItem, &unit);

    rir_sceneitem_set_bounds_type(set.imageItem, RIR_BOUNDS_STRETCH);
    rir_sceneitem_set_bounds_alignment(set.imageItem, 0);
    vec2 bounds{};
    imageBounds(rir_source_get_width(set.image), rir_source_get_height(set.image), bounds.x, bounds.y);
    rir_sceneitem_set_bounds(set.imageItem, &bounds);

    const float textHeight = float(rir_source_get_height(set.text));
    const float textWidth = float(rir_source_get_width(set.text));
    // Image, gap and text are centred as one block. On 320 x 240 with a 160 x 80 box and text 40
    // high, the block is 80 + 40 + 26 = 146 high, so the image starts at (80, 47) and the text at
    // 47 + 80 + 26 = 153.
    const vec2 imagePos{cx - bounds.x / 2.0f, cy - (bounds.y + textHeight + kGap) / 2.0f};
    rir_sceneitem_set_pos(set.imageItem, &imagePos);

    rir_sceneitem_set_scale(set.textItem, &unit);
    const vec2 textPos{cx - textWidth / 2.0f, imagePos.y + bounds.y + kGap};
    rir_sceneitem_set_pos(set.textItem, &textPos);

    rir_sceneitem_set_visible(set.imageItem, true);
    rir_sceneitem_set_visible(set.textItem, true);
    rir_sceneitem_set_visible(set.backgroundItem, true);
}

void VEXOutroZuzerez::clearSet(SourceSet &set)
{
    // Items leave the scene first, then the references from creating the sources are given back.
    // Null entries belong to parts that could not be created.
    for (rir_sceneitem_t *item : {set.backgroundItem, set.imageItem, set.textItem}) {
        if (item)
            rir_sceneitem_remove(item);
    }
    for (rir_source_t *source : {set.image, set.text, set.background}) {
        if (source)
            rir_source_release(source);
    }
    const bool vertical = set.vertical;
    // Forgets the released pointers, so another clear finds nothing to release twice.
    set = SourceSet();
    set.vertical = vertical;
}

void VEXOutroZuzerez::clear()
{
    vex_set_all_mute(false);
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        // A start before the deferred deletion runs makes a timer of its own.
        m_timer = nullptr;
    }
    // The channel lets go of the scene before the scene and its sources are taken apart.
    rir_set_output_source(m_channel, nullptr);
    if (m_scene)
        rir_source_remove(rir_scene_get_source(m_scene));
    clearSet(m_main);
    if (m_hasVertical)
        clearSet(m_vertical);
    m_hasVertical = false;
    if (m_scene) {
        // Released after both sets, because their items belong to this scene.
        rir_scene_release(m_scene);
        m_scene = nullptr;
    }
    m_running = false;
}
