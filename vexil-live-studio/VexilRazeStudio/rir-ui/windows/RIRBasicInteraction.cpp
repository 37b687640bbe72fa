/*
 * Turns Qt input on a preview widget into librir interaction calls for one source, and draws that
 * source in the same widget. Events reach FilterEvent through eventFilter, and it hands them to
 * one handler per kind. Mouse positions go through GetSourceRelativeXY, which shares Place with
 * DrawPreview, so a click lands on the pixel seen under the pointer. The draw callback is
 * registered once the display exists, and the drawing flag records that it must be taken off
 * again, on close or on destruction. The source's remove and rename signals pass through
 * RunOnObjectThread before they touch the window.
 */
#include "RIRBasicInteraction.h"

#include <RIRApp.h>
#include <RIRQTDisplay.h>
#include <scene-dock-main.h>

#include <rir/base.h>
#include <rir/config-file.h>
#include <rir/graphics.h>
#include <rir/rir-display.h>
#include <rir/rir-interaction.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <cmath>
#include <object-thread-call.h>

using vex::scenedock::Text;

namespace {

// Top-left corner of the drawn source in window pixels, and the factor from source pixels to
// window pixels.
struct Placement
{
    int x = 0;
    int y = 0;
    float scale = 1.0f;
};

// The source scaled to fit cx x cy and centred, as drawn and as mapped.
Placement Place(uint32_t sourceCX, uint32_t sourceCY, int cx, int cy)
{
    // The caller must pass a source size of at least 1 x 1, or these divisions break down.
    // Example: a 200x100 source in a 400x400 window has aspect 2 against 1, so the width limits
    // it: scale 2, drawn 400x200, at x 0 and y 200 - 100 = 100.
    const double windowAspect = double(cx) / double(cy);
    const double baseAspect = double(sourceCX) / double(sourceCY);
    Placement p;
    int newCX, newCY;
    // A window wider in shape than the source is limited by its height and gets bars left and
    // right; otherwise the bars are above and below.
    if (windowAspect > baseAspect) {
        p.scale = float(cy) / float(sourceCY);
        newCX = int(double(cy) * baseAspect);
        newCY = cy;
    } else {
        p.scale = float(cx) / float(sourceCX);
        newCX = cx;
        newCY = int(double(cx) / baseAspect);
    }
    // One of the two sizes equals the window's, so at least one offset is 0. GetSourceRelativeXY
    // relies on this.
    p.x = cx / 2 - newCX / 2;
    p.y = cy / 2 - newCY / 2;
    return p;
}

// Halves go away from zero, 2.5 to 3 and -2.5 to -3, where a plain cast would cut them to 2 and
// -2.
int RoundAway(double value)
{
    return int(std::lround(value));
}

} // namespace

// Pass withButtons only for mouse-like events, because the event is then cast to QSinglePointEvent
// without a check. HandleKeyEvent therefore passes false.
uint32_t vex_interaction_modifiers(const QInputEvent *event, bool withButtons, bool withKeypad)
{
    uint32_t flags = 0;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::ShiftModifier)
        flags |= INTERACT_SHIFT_KEY;
    // Here Qt's Control is the Ctrl key and Meta the Super key (Qt swaps them on macOS only).
    if (mods & Qt::ControlModifier)
        flags |= INTERACT_CONTROL_KEY;
    if (mods & Qt::AltModifier)
        flags |= INTERACT_ALT_KEY;
    if (mods & Qt::MetaModifier)
        flags |= INTERACT_COMMAND_KEY;
    if (withKeypad && (mods & Qt::KeypadModifier))
        flags |= INTERACT_IS_KEY_PAD;
    if (withButtons) {
        // Qt reports the buttons held after the event, so a press includes its own button and a
        // release no longer does.
        const Qt::MouseButtons buttons = static_cast<const QSinglePointEvent *>(event)->buttons();
        if (buttons & Qt::LeftButton)
            flags |= INTERACT_MOUSE_LEFT;
        if (buttons & Qt::MiddleButton)
            flags |= INTERACT_MOUSE_MIDDLE;
        if (buttons & Qt::RightButton)
            flags |= INTERACT_MOUSE_RIGHT;
    }
    return flags;
}

void Ui_RIRBasicInteraction::setupUi(QDialog *dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("RIRBasicInteraction"));
    // A starting size, which the constructor replaces when a larger one was stored.
    dialog->resize(664, 562);
    dialog->setSizeGripEnabled(true);
    dialog->setWindowTitle(QStringLiteral("Dialog"));
    auto *layout = new QVBoxLayout(dialog);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    preview = new RIRQTDisplay(dialog);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The minimum also keeps the layout from squeezing the preview to nothing, which would give
    // Place a scale of 0 for GetSourceRelativeXY to divide by.
    preview->setMinimumSize(20, 20);
    layout->addWidget(preview);
}

RIRBasicInteraction::RIRBasicInteraction(QWidget *parent, RIRSource source_)
    : QDialog(parent), mainWindow(parent), ui(std::make_unique<Ui_RIRBasicInteraction>()), source(source_)
{
    // Both handlers get this as their data pointer and cast it back. Without a source there is
    // nothing to listen to, and the window opens with an empty name in its title.
    if (source) {
        signal_handler_t *handler = rir_source_get_signal_handler(source);
        removedSignal.Connect(handler, "remove", &RIRBasicInteraction::SourceRemoved, this);
        renamedSignal.Connect(handler, "rename", &RIRBasicInteraction::SourceRenamed, this);
    }
    // The lambda captures this, so the filter must not outlive the window; the destructor deletes
    // it.
    eventFilter =
        new RIREventFilter(parent, [this](QObject *object, QEvent *event) { return FilterEvent(object, event); });
    config_t *global = GetGlobalConfig();
    const int cx = global ? int(config_get_int(global, "InteractionWindow", "cx")) : 0;
    const int cy = global ? int(config_get_int(global, "InteractionWindow", "cy")) : 0;
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    // Without tracking, Qt reports moves only while a button is held, and hovering would not reach
    // the source.
    ui->preview->setMouseTracking(true);
    // Key events go to the focused widget, so the preview must accept focus by click and by Tab.
    ui->preview->setFocusPolicy(Qt::StrongFocus);
    ui->preview->installEventFilter(eventFilter);
    // Both sides must exceed 400. A stored 1200x400 is ignored and the 664x562 of setupUi stays.
    if (cx > 400 && cy > 400)
        resize(cx, cy);
    const char *name = source ? rir_source_get_name(source) : "";
    setWindowTitle(Text("Basic.InteractionWindow").arg(QString::fromUtf8(name ? name : "")));
    // The display handle is not there yet, so the callback waits for this signal. A direct
    // connection runs the lambda inside the emit, so drawing is set up before the emitter goes on.
    connect(
        ui->preview, &RIRQTDisplay::DisplayCreated, this,
        [this](RIRQTDisplay *display) {
            rir_display_add_draw_callback(display->GetDisplayHandle(), &RIRBasicInteraction::DrawPreview, this);
            drawing = true;
        },
        Qt::DirectConnection);
}

RIRBasicInteraction::~RIRBasicInteraction()
{
    // Comes first, so that no frame is drawn with a half-destroyed window as its data. After an
    // accepted close drawing is false and nothing is removed twice.
    if (drawing && ui->preview->GetDisplayHandle())
        rir_display_remove_draw_callback(ui->preview->GetDisplayHandle(), &RIRBasicInteraction::DrawPreview, this);
    // The preview is a child widget and lives until the QDialog base is destroyed, so it must let
    // go of the filter before the filter is deleted.
    ui->preview->removeEventFilter(eventFilter);
    delete eventFilter;
    renamedSignal.Disconnect();
    removedSignal.Disconnect();
}

void RIRBasicInteraction::Init()
{
    show();
}

RIRQTDisplay *RIRBasicInteraction::Preview() const
{
    return ui->preview;
}

// False leaves native messages to Qt's normal handling.
bool RIRBasicInteraction::nativeEvent(const QByteArray &, void *, qintptr *)
{
    return false;
}

void RIRBasicInteraction::closeEvent(QCloseEvent *event)
{
    // The base class settles whether the close is accepted. If it is refused, the window stays
    // open and must go on drawing.
    QDialog::closeEvent(event);
    if (!event->isAccepted())
        return;
    if (config_t *global = GetGlobalConfig()) {
        // The constructor reads these two values back for the next window.
        config_set_int(global, "InteractionWindow", "cx", width());
        config_set_int(global, "InteractionWindow", "cy", height());
    }
    if (drawing && ui->preview->GetDisplayHandle())
        rir_display_remove_draw_callback(ui->preview->GetDisplayHandle(), &RIRBasicInteraction::DrawPreview, this);
    drawing = false;
}

void RIRBasicInteraction::SourceRemoved(void *data, calldata_t *)
{
    auto *window = static_cast<RIRBasicInteraction *>(data);
    // Widgets may be touched only on their own thread, and the signal may come from another. Going
    // through close also runs closeEvent, so the size is stored as after a close by hand.
    RunOnObjectThread(window, [window] { window->close(); });
}

void RIRBasicInteraction::SourceRenamed(void *data, calldata_t *params)
{
    const char *name = calldata_string(params, "new_name");
    // The title is built before the hand-over, so the lambda carries its own string and needs
    // nothing from params later.
    const QString title = Text("Basic.InteractionWindow").arg(QString::fromUtf8(name ? name : ""));
    auto *window = static_cast<RIRBasicInteraction *>(data);
    RunOnObjectThread(window, [window, title] { window->setWindowTitle(title); });
}

void RIRBasicInteraction::DrawPreview(void *data, uint32_t cx, uint32_t cy)
{
    auto *window = static_cast<RIRBasicInteraction *>(data);
    rir_source_t *shown = window->source;
    if (!shown)
        return;
    // A source without a size yet reports 0; raising it to 1 keeps Place from dividing by zero.
    const uint32_t sourceCX = std::max(1u, rir_source_get_width(shown));
    const uint32_t sourceCY = std::max(1u, rir_source_get_height(shown));
    const Placement p = Place(sourceCX, sourceCY, int(cx), int(cy));
    gs_viewport_push();
    gs_projection_push();
    const bool previous = gs_get_linear_srgb();
    gs_set_linear_srgb(true);
    // The projection spans the source in its own pixels and the viewport does the scaling. For
    // 200x100 in 400x400 the viewport is 400x200 at (0, 100).
    gs_ortho(0.0f, float(sourceCX), 0.0f, float(sourceCY), -100.0f, 100.0f);
    gs_set_viewport(p.x, p.y, int(p.scale * float(sourceCX)), int(p.scale * float(sourceCY)));
    rir_source_video_render(shown);
    // State is restored in reverse order of the pushes above, so whatever is drawn next finds it
    // unchanged.
    gs_set_linear_srgb(previous);
    gs_projection_pop();
    gs_viewport_pop();
}

bool RIRBasicInteraction::GetSourceRelativeXY(int mouseX, int mouseY, int &relX, int &relY)
{
    // Qt gives positions and sizes in logical units, so both are turned into device pixels first.
    // Example at ratio 1: a 400x400 preview of a 200x100 source has scale 2 and y offset 100, so
    // (200, 200) maps to (100, 50).
    const double pixelRatio = devicePixelRatioF();
    const int mouseXscaled = RoundAway(double(float(mouseX) * float(pixelRatio)));
    const int mouseYscaled = RoundAway(double(float(mouseY) * float(pixelRatio)));
    const double previewRatio = ui->preview->devicePixelRatioF();
    const int cx = RoundAway(double(ui->preview->width()) * previewRatio);
    const int cy = RoundAway(double(ui->preview->height()) * previewRatio);
    const uint32_t sourceCX = source ? std::max(1u, rir_source_get_width(source)) : 1u;
    const uint32_t sourceCY = source ? std::max(1u, rir_source_get_height(source)) : 1u;
    const Placement p = Place(sourceCX, sourceCY, cx, cy);
    // At most one offset is above 0, so taking off that one is enough.
    if (p.x > 0) {
        relX = int(float(mouseXscaled - p.x) / p.scale);
        relY = int(float(mouseYscaled) / p.scale);
    } else {
        relX = int(float(mouseXscaled) / p.scale);
        relY = int(float(mouseYscaled - p.y) / p.scale);
    }
    // Both ends count as inside: a 200 pixel wide source accepts 0 to 200. The outputs are filled
    // in even when the result is false, and the click and move handlers may still send them.
    return relX >= 0 && relX <= int(sourceCX) && relY >= 0 && relY <= int(sourceCY);
}

bool RIRBasicInteraction::FilterEvent(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return HandleMouseClickEvent(static_cast<QMouseEvent *>(event));
    // Leave carries no position, so these three go on as a plain QEvent and the handler sorts them
    // out.
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
        return HandleMouseMoveEvent(event);
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return HandleKeyEvent(static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        return HandleFocusEvent(static_cast<QFocusEvent *>(event));
    case QEvent::Wheel:
        return HandleMouseWheelEvent(static_cast<QWheelEvent *>(event));
    default:
        return false;
    }
}

bool RIRBasicInteraction::HandleMouseClickEvent(QMouseEvent *event)
{
    rir_mouse_event mouse{};
    mouse.modifiers = vex_interaction_modifiers(event, true, false);
    int32_t button;
    // librir's numbers are 0 for left, 1 for middle and 2 for right; other buttons are logged and
    // reported as not handled.
    switch (event->button()) {
    case Qt::LeftButton:
        button = 0;
        break;
    case Qt::MiddleButton:
        button = 1;
        break;
    case Qt::RightButton:
        button = 2;
        break;
    default:
        blog(LOG_WARNING, "unknown button type %d", int(event->button()));
        return false;
    }
    const QPointF pos = event->position();
    const bool onSource = GetSourceRelativeXY(RoundAway(pos.x()), RoundAway(pos.y()), mouse.x, mouse.y);
    const bool mouseUp = event->type() == QEvent::MouseButtonRelease;
    // Qt sends the second press of a double click as MouseButtonDblClick instead of a press, so it
    // goes out as a press with count 2.
    const uint32_t clicks = event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
    // A release is sent even off the source; otherwise a press dragged outside would leave the
    // button held down there. A press outside is dropped.
    if (mouseUp || onSource)
        rir_source_send_mouse_click(source, &mouse, button, mouseUp, clicks);
    return true;
}

bool RIRBasicInteraction::HandleMouseMoveEvent(QEvent *event)
{
    rir_mouse_event mouse{};
    if (event->type() == QEvent::Leave) {
        rir_source_send_mouse_move(source, &mouse, true);
        return true;
    }
    // Enter events carry a position and the keyboard state like moves.
    auto *point = static_cast<QSinglePointEvent *>(event);
    mouse.modifiers = vex_interaction_modifiers(point, true, false);
    const QPointF pos = point->position();
    const bool onSource = GetSourceRelativeXY(RoundAway(pos.x()), RoundAway(pos.y()), mouse.x, mouse.y);
    // A position in the bars beside the picture is reported as the pointer having left the source.
    rir_source_send_mouse_move(source, &mouse, !onSource);
    return true;
}

bool RIRBasicInteraction::HandleMouseWheelEvent(QWheelEvent *event)
{
    rir_mouse_event mouse{};
    mouse.modifiers = vex_interaction_modifiers(event, false, false);
    int xDelta = 0, yDelta = 0;
    const QPoint pixel = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    // Pixel deltas are preferred where the device gives them, but the angle picks the axis. Angle
    // (0, 120) without pixels gives yDelta 120; angle (10, 40) gives xDelta 10 alone, as one axis
    // is sent per event.
    if (!pixel.isNull()) {
        if (angle.x() != 0)
            xDelta = pixel.x();
        else
            yDelta = pixel.y();
    } else {
        if (angle.x() != 0)
            xDelta = angle.x();
        else
            yDelta = angle.y();
    }
    const QPointF pos = event->position();
    if (GetSourceRelativeXY(int(pos.x()), int(pos.y()), mouse.x, mouse.y))
        rir_source_send_mouse_wheel(source, &mouse, xDelta, yDelta);
    return true;
}

bool RIRBasicInteraction::HandleFocusEvent(QFocusEvent *event)
{
    rir_source_send_focus(source, event->type() == QEvent::FocusIn);
    return true;
}

bool RIRBasicInteraction::HandleKeyEvent(QKeyEvent *event)
{
    rir_key_event key{};
    key.modifiers = vex_interaction_modifiers(event, false, true);
    // key.text points into this array, so it must stay a named variable until the send has
    // returned. Keys without text give an empty string, not null.
    QByteArray text = event->text().toUtf8();
    key.text = text.data();
    key.native_modifiers = event->nativeModifiers();
    key.native_scancode = event->nativeScanCode();
    key.native_vkey = event->nativeVirtualKey();
    rir_source_send_key_click(source, &key, event->type() == QEvent::KeyRelease);
    return true;
}
