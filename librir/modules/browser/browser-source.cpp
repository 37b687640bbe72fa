// "browser_source": a web page drawn off screen at the source's size and frame rate.
//
// The page lives on the GUI thread (SourceHost); the core's callbacks come on its own threads
// and only post work there, in order. Frames come back through the shared FrameSlot and are
// uploaded into the source's texture on the render thread.
#include "browser-source.h"

#include "browser-interaction.h"
#include "browser-log.h"
#include "browser-source-host.h"

#include "rir/graphics.h"
#include "rir/rir-data.h"
#include "rir/rir-display.h"
#include "rir/rir-module.h"
#include "rir/rir-properties.h"
#include "rir/rir-source-info.h"
#include "rir/rir-source.h"
#include "rir/signal.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>

#include <cstring>
#include <functional>
#include <memory>

namespace rirbrowser {

namespace {

// The clear body background lets whatever lies below the source show through, and the hidden
// overflow removes scroll bars. It is only the default value of the "css" setting, so text set by
// the user replaces it as a whole.
const char *kDefaultCss = "body { background-color: rgba(0, 0, 0, 0); margin: 0px auto; overflow: hidden; }";
// Limit for width and height, shared by browser_update and the property fields. At four bytes per
// pixel, a frame of 8192 by 8192 takes 256 MiB.
constexpr int kMaxSize = 8192;

// GUI-thread objects of one source.
struct GuiSide
{
    // Created by the first work that apply_to_host posts and deleted by the work browser_destroy
    // posts. Other posted work has to check it for null.
    SourceHost *host = nullptr;
    // A QPointer, so it turns null by itself when the window is deleted elsewhere, and
    // ShowInteract then makes a new one.
    QPointer<InteractionWindow> interaction;
};

struct BrowserSource
{
    // Both parts are shared pointers because posted work and the host may still use them after
    // browser_destroy has deleted this struct.
    std::shared_ptr<FrameSlot> slot = std::make_shared<FrameSlot>();
    std::shared_ptr<GuiSide> gui = std::make_shared<GuiSide>();
    // Copied once in browser_create and never written again, so it is read without the mutex.
    std::string name;

    // Settings; written by update (any thread), read by the size callbacks.
    std::mutex mutex;
    PageSettings page;
    bool shutdown = false;
    bool restartWhenActive = false;
    // Set by browser_show and cleared by browser_hide. It only matters while shutdown is on.
    bool showing = false;

    // Render thread only.
    gs_texture_t *texture = nullptr;
    uint64_t uploaded = 0;
};

// Runs work on the GUI thread, after everything posted before it.
void post(BrowserSource *s, std::function<void(GuiSide &)> work)
{
    // Without a QApplication there is no GUI thread for widgets, and the work is dropped without
    // being run.
    QCoreApplication *app = QCoreApplication::instance();
    if (!qobject_cast<QApplication *>(app))
        return;
    // The lambda keeps the GuiSide alive by itself and must not capture the BrowserSource, which
    // may be gone by the time it runs. Callers therefore copy what they need into the work.
    QMetaObject::invokeMethod(
        app, [gui = s->gui, work = std::move(work)] { work(*gui); }, Qt::QueuedConnection);
}

// Returns an empty address when no file is chosen or the scheme is refused. Only the setting
// picked by "is_local_file" is read, so the other may hold anything.
QUrl page_url(rir_data_t *settings)
{
    if (rir_data_get_bool(settings, "is_local_file")) {
        const QString file = QString::fromUtf8(rir_data_get_string(settings, "local_file"));
        return file.isEmpty() ? QUrl() : QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
    }
    const QString text = QString::fromUtf8(rir_data_get_string(settings, "url")).trimmed();
    // Completes loose input, so a bare host name gets a scheme and passes the check below. The
    // default "about:blank" has the scheme "about" and comes out as an empty address.
    QUrl url = QUrl::fromUserInput(text);
    // Pages only: a source never opens another kind of address. A "data:" address carries
    // its page in itself.
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("file") &&
        scheme != QLatin1String("data"))
        return {};
    return url;
}

const char *browser_get_name(void *)
{
    return rir_module_text("BrowserSource");
}

void browser_defaults(rir_data_t *settings)
{
    rir_data_set_default_string(settings, "url", "about:blank");
    rir_data_set_default_int(settings, "width", 800);
    rir_data_set_default_int(settings, "height", 600);
    rir_data_set_default_int(settings, "fps", 30);
    rir_data_set_default_bool(settings, "shutdown", false);
    rir_data_set_default_bool(settings, "restart_when_active", false);
    rir_data_set_default_bool(settings, "reroute_audio", false);
    rir_data_set_default_string(settings, "css", kDefaultCss);
}

// Brings the GUI side in line with the current settings. This is the one place that decides
// whether the page is open, so update, show and hide all end here.
void apply_to_host(BrowserSource *s, bool forceReload)
{
    PageSettings page;
    bool open = true;
    {
        // The settings are copied under the mutex and the copy travels with the work; a later
        // update cannot change it halfway and posts a copy of its own.
        std::lock_guard lock(s->mutex);
        page = s->page;
        // Closed only when shutdown is on and the source is hidden. With shutdown off the page
        // stays open while hidden.
        open = !s->shutdown || s->showing;
    }
    post(s, [slot = s->slot, page, open, forceReload](GuiSide &gui) {
        // Built here and not in browser_create, because a QObject belongs to the thread that
        // creates it and this code runs on the GUI thread.
        if (!gui.host)
            gui.host = new SourceHost(slot);
        if (open)
            gui.host->apply(page, forceReload);
        else
            gui.host->closePage();
    });
}

// Also called by browser_create for the first settings. The values are stored under the mutex,
// which must be free again before apply_to_host takes it.
void browser_update(void *data, rir_data_t *settings)
{
    auto *s = static_cast<BrowserSource *>(data);
    {
        std::lock_guard lock(s->mutex);
        s->page.url = page_url(settings);
        s->page.css = QString::fromUtf8(rir_data_get_string(settings, "css"));
        // Stored settings need not have come through the property fields, so the limits are
        // enforced here too: a width of 0 becomes 1 and 10000 becomes 8192. SourceHost can thus
        // count on a size and rate of at least 1.
        s->page.width = std::clamp(int(rir_data_get_int(settings, "width")), 1, kMaxSize);
        s->page.height = std::clamp(int(rir_data_get_int(settings, "height")), 1, kMaxSize);
        s->page.fps = std::clamp(int(rir_data_get_int(settings, "fps")), 1, 120);
        s->page.rerouteAudio = rir_data_get_bool(settings, "reroute_audio");
        s->shutdown = rir_data_get_bool(settings, "shutdown");
        s->restartWhenActive = rir_data_get_bool(settings, "restart_when_active");
    }
    apply_to_host(s, false);
}

// The order matters: the slot must know the source and the signal must be declared before
// browser_update, since that may open the page and the page may send a message soon after.
void *browser_create(rir_data_t *settings, rir_source_t *source)
{
    auto *s = new BrowserSource;
    s->slot->source = source;
    s->name = rir_source_get_name(source) ? rir_source_get_name(source) : "";
    signal_handler_add(rir_source_get_signal_handler(source), "void sub_web_receive(ptr source, string msg)");
    // Only logged, not treated as a failure: the source is still created, its size callbacks work,
    // and post drops the GUI work.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        browser_log(LOG_ERROR, "'%s' needs a GUI application; it stays empty", s->name.c_str());
    browser_update(s, settings);
    return s;
}

// Takes the source apart in three steps: cut the link to the core, post the deletion of the GUI
// objects, then free the texture and the struct here.
void browser_destroy(void *data)
{
    auto *s = static_cast<BrowserSource *>(data);
    {
        // No call into the core for this source after this point.
        std::lock_guard lock(s->slot->source_mutex);
        s->slot->source = nullptr;
    }
    // Runs after all work posted earlier, so that work still finds its host. It touches only the
    // GuiSide, which lets this function delete the BrowserSource without waiting.
    post(s, [](GuiSide &gui) {
        delete gui.interaction;
        delete gui.host;
        gui.host = nullptr;
    });
    rir_enter_graphics();
    if (s->texture)
        gs_texture_destroy(s->texture);
    rir_leave_graphics();
    delete s;
}

// Reports the setting, not the texture. After a resize the old texture is still drawn at its own
// size until a frame with the new size has been uploaded.
uint32_t browser_width(void *data)
{
    auto *s = static_cast<BrowserSource *>(data);
    std::lock_guard lock(s->mutex);
    return uint32_t(s->page.width);
}

uint32_t browser_height(void *data)
{
    auto *s = static_cast<BrowserSource *>(data);
    std::lock_guard lock(s->mutex);
    return uint32_t(s->page.height);
}

// Reloads past the cache. browser_set_private_data calls it too, with null for the first two
// arguments, so it must not use them.
bool refresh_clicked(rir_properties_t *, rir_property_t *, void *data)
{
    auto *s = static_cast<BrowserSource *>(data);
    post(s, [](GuiSide &gui) {
        if (gui.host)
            gui.host->reload(true);
    });
    return false;
}

// A local page shows its file, a web page its address.
bool browser_local_file_toggled(rir_properties_t *props, rir_property_t *, rir_data_t *settings)
{
    // Only the visibility changes; the hidden setting keeps its value and is there again when the
    // user switches back.
    const bool local = rir_data_get_bool(settings, "is_local_file");
    rir_property_set_visible(rir_properties_get(props, "local_file"), local);
    rir_property_set_visible(rir_properties_get(props, "url"), !local);
    return true;
}

// The setting names must match those read in page_url and browser_update, and the number ranges
// match the limits there.
rir_properties_t *browser_properties(void *data)
{
    rir_properties_t *props = rir_properties_create();
    rir_property_t *local = rir_properties_add_bool(props, "is_local_file", rir_module_text("LocalFile"));
    rir_property_set_modified_callback(local, browser_local_file_toggled);
    rir_properties_add_path(props, "local_file", rir_module_text("Local"), RIR_PATH_FILE,
                            "HTML Files (*.html *.htm);;All Files (*.*)", nullptr);
    rir_properties_add_text(props, "url", rir_module_text("URL"), RIR_TEXT_DEFAULT);
    rir_properties_add_int(props, "width", rir_module_text("Width"), 1, kMaxSize, 1);
    rir_properties_add_int(props, "height", rir_module_text("Height"), 1, kMaxSize, 1);
    rir_properties_add_int(props, "fps", rir_module_text("FPS"), 1, 120, 1);
    rir_properties_add_bool(props, "reroute_audio", rir_module_text("RerouteAudio"));
    rir_properties_add_text(props, "css", rir_module_text("CSS"), RIR_TEXT_MULTILINE);
    rir_properties_add_bool(props, "shutdown", rir_module_text("ShutdownSourceNotVisible"));
    rir_properties_add_bool(props, "restart_when_active", rir_module_text("RefreshBrowserActive"));
    // The button needs a live source, since refresh_clicked casts data and posts to it. Without
    // one only the plain settings are listed.
    if (data)
        rir_properties_add_button(props, "refreshnocache", rir_module_text("RefreshNoCache"), refresh_clicked);
    return props;
}

// Needs no work on the page unless shutdown is on, because otherwise it was never closed. If it
// was closed, apply finds no view and opens it with the unchanged settings.
void browser_show(void *data)
{
    auto *s = static_cast<BrowserSource *>(data);
    bool reopen = false;
    {
        std::lock_guard lock(s->mutex);
        s->showing = true;
        reopen = s->shutdown;
    }
    if (reopen)
        apply_to_host(s, false);
}

// The counterpart of browser_show: with shutdown on, the page is closed and its texture cleared;
// with it off, only the flag changes.
void browser_hide(void *data)
{
    auto *s = static_cast<BrowserSource *>(data);
    bool close = false;
    {
        std::lock_guard lock(s->mutex);
        s->showing = false;
        close = s->shutdown;
    }
    if (close)
        apply_to_host(s, false);
}

// Unlike the refresh button, this reload may use the cache. If the page is closed at that moment,
// reload opens it instead.
void browser_activate(void *data)
{
    auto *s = static_cast<BrowserSource *>(data);
    bool restart = false;
    {
        std::lock_guard lock(s->mutex);
        restart = s->restartWhenActive;
    }
    if (restart)
        post(s, [](GuiSide &gui) {
            if (gui.host)
                gui.host->reload(false);
        });
}

// Uploads at most one waiting frame per call. When none is waiting the texture stays as it is, so
// a page that does not repaint keeps showing its last frame.
void browser_tick(void *data, float)
{
    auto *s = static_cast<BrowserSource *>(data);
    QImage frame;
    {
        std::lock_guard lock(s->slot->mutex);
        if (s->slot->pending.empty())
            return;
        // Only the move out of the queue happens under the lock, so the GUI thread can push new
        // frames while this one is being uploaded.
        frame = std::move(s->slot->pending.front());
        s->slot->pending.pop_front();
    }
    rir_enter_graphics();
    // closePage pushes a null image; dropping the texture makes browser_render draw nothing until
    // the next real frame.
    if (frame.isNull()) {
        if (s->texture)
            gs_texture_destroy(s->texture);
        s->texture = nullptr;
    } else {
        const uint32_t cx = uint32_t(frame.width());
        const uint32_t cy = uint32_t(frame.height());
        // A texture cannot change its size, so after a resize it is destroyed here and made again
        // just below.
        if (s->texture && (gs_texture_get_width(s->texture) != cx || gs_texture_get_height(s->texture) != cy)) {
            gs_texture_destroy(s->texture);
            s->texture = nullptr;
        }
        if (!s->texture) {
            // Rows of a 32-bit QImage follow each other without padding, so the whole image can
            // serve as the one plane of the new texture.
            const uint8_t *planes[] = {frame.constBits()};
            s->texture = gs_texture_create(cx, cy, GS_BGRA, 1, planes, GS_DYNAMIC);
        } else {
            uint8_t *ptr = nullptr;
            uint32_t linesize = 0;
            if (gs_texture_map(s->texture, &ptr, &linesize)) {
                // Copied row by row because the mapped texture may use more bytes per row than the
                // image. At 800 pixels a row carries 3200 bytes, whatever linesize says.
                for (uint32_t y = 0; y < cy; ++y)
                    std::memcpy(ptr + size_t(y) * linesize, frame.constScanLine(int(y)), size_t(cx) * 4);
                gs_texture_unmap(s->texture);
            }
        }
        ++s->uploaded;
    }
    rir_leave_graphics();
}

// Draws the texture at its own size. The effect passed in is not used; the default one is fetched
// instead.
void browser_render(void *data, gs_effect_t *)
{
    auto *s = static_cast<BrowserSource *>(data);
    if (!s->texture)
        return;
    gs_effect_t *effect = rir_get_base_effect(RIR_EFFECT_DEFAULT);
    gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), s->texture);
    while (gs_effect_loop(effect, "Draw"))
        gs_draw_sprite(s->texture, 0, gs_texture_get_width(s->texture), gs_texture_get_height(s->texture));
}

// The event is copied here because the pointer belongs to the caller and the work runs later on
// the GUI thread. The other input callbacks do the same.
void browser_mouse_click(void *data, const rir_mouse_event *event, int32_t type, bool up, uint32_t clicks)
{
    const rir_mouse_event e = *event;
    post(static_cast<BrowserSource *>(data), [e, type, up, clicks](GuiSide &gui) {
        if (gui.host)
            gui.host->mouseClick(e.x, e.y, e.modifiers, type, up, int(clicks));
    });
}

void browser_mouse_move(void *data, const rir_mouse_event *event, bool leave)
{
    const rir_mouse_event e = *event;
    post(static_cast<BrowserSource *>(data), [e, leave](GuiSide &gui) {
        if (gui.host)
            gui.host->mouseMove(e.x, e.y, e.modifiers, leave);
    });
}

void browser_mouse_wheel(void *data, const rir_mouse_event *event, int dx, int dy)
{
    const rir_mouse_event e = *event;
    post(static_cast<BrowserSource *>(data), [e, dx, dy](GuiSide &gui) {
        if (gui.host)
            gui.host->mouseWheel(e.x, e.y, e.modifiers, dx, dy);
    });
}

void browser_focus(void *data, bool focus)
{
    post(static_cast<BrowserSource *>(data), [focus](GuiSide &gui) {
        if (gui.host)
            gui.host->focus(focus);
    });
}

void browser_key_click(void *data, const rir_key_event *event, bool up)
{
    // A null text is turned into an empty one, and to_qt_key then depends on the key symbol alone.
    const QString text = event->text ? QString::fromUtf8(event->text) : QString();
    const uint32_t modifiers = event->modifiers, vkey = event->native_vkey, scancode = event->native_scancode;
    post(static_cast<BrowserSource *>(data), [=](GuiSide &gui) {
        if (gui.host)
            gui.host->key(modifiers, text, vkey, scancode, up);
    });
}

// Type-wide settings from the program: the interaction window's size and font.
void apply_interaction_settings(rir_data_t *params)
{
    // A reference to settings that all browser sources share, so one call changes them for every
    // source.
    InteractionSettings &settings = interaction_settings();
    // Width and height only count as a pair: if one is missing, zero or negative, the earlier size
    // stays.
    if (rir_data_has_user_value(params, "interaction_cx") && rir_data_has_user_value(params, "interaction_cy")) {
        const int cx = int(rir_data_get_int(params, "interaction_cx"));
        const int cy = int(rir_data_get_int(params, "interaction_cy"));
        if (cx > 0 && cy > 0)
            settings.size = QSize(cx, cy);
    }
    if (rir_data_has_user_value(params, "font"))
        settings.font = QString::fromUtf8(rir_data_get_string(params, "font"));
}

// Takes commands from the program by the name in "method". Without a name, params holds the
// type-wide settings instead. Work for the page or the window is posted, so it runs after this
// function has returned.
void browser_set_private_data(void *data, rir_data_t *params)
{
    auto *s = static_cast<BrowserSource *>(data);
    const std::string method = rir_data_get_string(params, "method");
    if (method.empty()) {
        // Copies of the plug-in's data come from the GUI thread; the settings live there.
        rir_data_addref(params);
        // params is captured as a plain pointer, so the reference added above keeps it alive until
        // this work has run and releases it.
        post(s, [params](GuiSide &) {
            apply_interaction_settings(params);
            rir_data_release(params);
        });
    } else if (method == "dispatch_js_event") {
        // Both strings are copied before posting, since params is only borrowed from the caller in
        // this branch.
        const QString event = QString::fromUtf8(rir_data_get_string(params, "event"));
        const QString text = QString::fromUtf8(rir_data_get_string(params, "text"));
        post(s, [event, text](GuiSide &gui) {
            if (gui.host)
                gui.host->sendToPage(event, text);
        });
    } else if (method == "ShowInteract") {
        post(s, [slot = s->slot, name = QString::fromStdString(s->name)](GuiSide &gui) {
            // An existing window is used again. Raising and activating it brings it to the front
            // even if it was already open behind others.
            if (!gui.interaction)
                gui.interaction = new InteractionWindow(name, slot);
            gui.interaction->show();
            gui.interaction->raise();
            gui.interaction->activateWindow();
        });
    } else if (method == "HideInterct") {
        post(s, [](GuiSide &gui) {
            if (gui.interaction)
                gui.interaction->hide();
        });
    } else if (method == "refresh") {
        refresh_clicked(nullptr, nullptr, s);
    } else {
        browser_log(LOG_DEBUG, "'%s' has no command '%s'", s->name.c_str(), method.c_str());
    }
}

void browser_get_private_data(void *, rir_data_t *params)
{
    const InteractionSettings &settings = interaction_settings();
    rir_data_set_int(params, "interaction_cx", settings.size.width());
    rir_data_set_int(params, "interaction_cy", settings.size.height());
}

} // namespace

// Ties the callbacks above to the id "browser_source". The braces set every field to zero first,
// so callbacks not named here stay null.
void register_browser_source()
{
    rir_source_info info{};
    info.id = "browser_source";
    info.type = RIR_SOURCE_TYPE_INPUT;
    // RIR_SOURCE_CUSTOM_DRAW goes with browser_render running its own effect loop, and
    // RIR_SOURCE_INTERACTION with the mouse, focus and key callbacks.
    info.output_flags = RIR_SOURCE_VIDEO | RIR_SOURCE_AUDIO | RIR_SOURCE_CUSTOM_DRAW | RIR_SOURCE_INTERACTION |
                        RIR_SOURCE_DO_NOT_DUPLICATE | RIR_SOURCE_SRGB;
    info.icon_type = RIR_ICON_TYPE_BROWSER;
    info.get_name = browser_get_name;
    info.create = browser_create;
    info.destroy = browser_destroy;
    info.get_width = browser_width;
    info.get_height = browser_height;
    info.get_defaults = browser_defaults;
    info.get_properties = browser_properties;
    info.update = browser_update;
    info.show = browser_show;
    info.hide = browser_hide;
    info.activate = browser_activate;
    info.video_tick = browser_tick;
    info.video_render = browser_render;
    info.mouse_click = browser_mouse_click;
    info.mouse_move = browser_mouse_move;
    info.mouse_wheel = browser_mouse_wheel;
    info.focus = browser_focus;
    info.key_click = browser_key_click;

    vex_source_info ext{};
    ext.set_private_data = browser_set_private_data;
    ext.get_private_data = browser_get_private_data;
    register_vex_source_info(&info, &ext);
    rir_register_source(&info);
}

} // namespace rirbrowser
