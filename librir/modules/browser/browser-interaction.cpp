/*
 * Shows the frames of a browser source in a window and turns Qt input into the source's own
 * events. A timer drives repaints; each paint copies the newest frame from the shared slot into
 * m_frame, and the mouse handlers map window points through that same copy, so a click lands on
 * what the user sees. Input reaches the source through the slot's withSource, with no source
 * pointer kept here. The window's size is written back to the shared settings and to the program.
 */
#include "browser-interaction.h"

#include "rir/rir-data.h"
#include "rir/rir-interaction.h"
#include "rir/rir-source-info.h"
#include "rir/rir-source.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace rirbrowser {

namespace {

// 33 ms gives about 30 repaints a second.
constexpr int kRepaintMs = 33;

// Packs keys and held buttons into one bit set: Shift with the left button down gives
// INTERACT_SHIFT_KEY | INTERACT_MOUSE_LEFT.
uint32_t to_interact_modifiers(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    uint32_t result = INTERACT_NONE;
    if (modifiers & Qt::ShiftModifier)
        result |= INTERACT_SHIFT_KEY;
    if (modifiers & Qt::ControlModifier)
        result |= INTERACT_CONTROL_KEY;
    if (modifiers & Qt::AltModifier)
        result |= INTERACT_ALT_KEY;
    if (modifiers & Qt::MetaModifier)
        result |= INTERACT_COMMAND_KEY;
    if (buttons & Qt::LeftButton)
        result |= INTERACT_MOUSE_LEFT;
    if (buttons & Qt::MiddleButton)
        result |= INTERACT_MOUSE_MIDDLE;
    if (buttons & Qt::RightButton)
        result |= INTERACT_MOUSE_RIGHT;
    return result;
}

int to_button(Qt::MouseButton button)
{
    switch (button) {
    case Qt::MiddleButton:
        return MOUSE_MIDDLE;
    case Qt::RightButton:
        return MOUSE_RIGHT;
    default:
        return MOUSE_LEFT;
    }
}

} // namespace

// One instance for the whole process, without a lock. A window reads it in its constructor, so
// changes show in windows opened later.
InteractionSettings &interaction_settings()
{
    static InteractionSettings settings;
    return settings;
}

InteractionWindow::InteractionWindow(const QString &sourceName, std::shared_ptr<FrameSlot> slot)
    : QWidget(nullptr, Qt::Window), m_slot(std::move(slot))
{
    setObjectName(QStringLiteral("browserInteraction"));
    setWindowTitle(QStringLiteral("Interact: %1").arg(sourceName));
    // Without tracking, Qt reports moves only while a button is held, and the page would get no
    // hover.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent has to fill the whole window itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (!interaction_settings().font.isEmpty())
        setFont(QFont(interaction_settings().font));
    resize(interaction_settings().size);
    connect(&m_repaint, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_repaint.start(kRepaintMs);
}

QRect InteractionWindow::frameRect() const
{
    if (m_frame.isNull())
        return {};
    // A 1920x1080 frame in an 800x600 window is fitted to 800x450 and centred at (0, 75), which
    // leaves black bars of 75 pixels above and below.
    const QSize fitted = m_frame.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

bool InteractionWindow::toSource(const QPointF &point, int &x, int &y) const
{
    const QRect area = frameRect();
    if (area.isEmpty())
        return false;
    // Undoes the scaling of frameRect. With the 1920x1080 frame at (0, 75) in 800x600, window
    // point (400, 300) gives x = 400 * 1920 / 800 = 960 and y = 225 * 1080 / 450 = 540. A point at
    // y = 60 gives -36 and so false.
    x = int((point.x() - area.x()) * m_frame.width() / area.width());
    y = int((point.y() - area.y()) * m_frame.height() / area.height());
    return x >= 0 && y >= 0 && x < m_frame.width() && y < m_frame.height();
}

void InteractionWindow::paintEvent(QPaintEvent *)
{
    {
        // The lock covers just the copy, which shares the pixels, so the drawing below does not
        // hold up whoever delivers frames.
        std::lock_guard lock(m_slot->mutex);
        m_frame = m_slot->latest;
    }
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_frame.isNull())
        painter.drawImage(frameRect(), m_frame);
}

void InteractionWindow::sendClick(QMouseEvent *event, bool up, int clicks)
{
    int x = 0, y = 0;
    // Clicks on the black bars, or before the first frame has been painted, are dropped.
    if (!toSource(event->position(), x, y))
        return;
    rir_mouse_event mouse{to_interact_modifiers(event->modifiers(), event->buttons()), x, y};
    m_slot->withSource([&](rir_source_t *source) {
        rir_source_send_mouse_click(source, &mouse, to_button(event->button()), up, uint32_t(clicks));
    });
}

void InteractionWindow::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    sendClick(event, false, 1);
}

void InteractionWindow::mouseReleaseEvent(QMouseEvent *event)
{
    sendClick(event, true, 1);
}

void InteractionWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press of a double click here instead of to mousePressEvent, so it
    // goes out as a press with count 2.
    sendClick(event, false, 2);
}

void InteractionWindow::mouseMoveEvent(QMouseEvent *event)
{
    int x = 0, y = 0;
    const bool inside = toSource(event->position(), x, y);
    rir_mouse_event mouse{to_interact_modifiers(event->modifiers(), event->buttons()), x, y};
    // Moves are sent even outside the frame, flagged as a leave, so that the page can end its
    // hover state on the black bars too.
    m_slot->withSource([&](rir_source_t *source) { rir_source_send_mouse_move(source, &mouse, !inside); });
}

void InteractionWindow::leaveEvent(QEvent *)
{
    rir_mouse_event mouse{};
    m_slot->withSource([&](rir_source_t *source) { rir_source_send_mouse_move(source, &mouse, true); });
}

void InteractionWindow::wheelEvent(QWheelEvent *event)
{
    int x = 0, y = 0;
    if (!toSource(event->position(), x, y))
        return;
    rir_mouse_event mouse{to_interact_modifiers(event->modifiers(), event->buttons()), x, y};
    m_slot->withSource([&](rir_source_t *source) {
        rir_source_send_mouse_wheel(source, &mouse, event->angleDelta().x(), event->angleDelta().y());
    });
}

void InteractionWindow::sendKey(QKeyEvent *event, bool up)
{
    // key.text points into this array, so it has to outlive the send; the lambda also captures by
    // reference and must run before withSource returns.
    QByteArray text = event->text().toUtf8();
    rir_key_event key{};
    key.modifiers = to_interact_modifiers(event->modifiers(), Qt::NoButton);
    key.text = text.data();
    key.native_modifiers = event->nativeModifiers();
    key.native_scancode = event->nativeScanCode();
    key.native_vkey = event->nativeVirtualKey();
    m_slot->withSource([&](rir_source_t *source) { rir_source_send_key_click(source, &key, up); });
}

void InteractionWindow::keyPressEvent(QKeyEvent *event)
{
    sendKey(event, false);
}

void InteractionWindow::keyReleaseEvent(QKeyEvent *event)
{
    sendKey(event, true);
}

void InteractionWindow::focusInEvent(QFocusEvent *)
{
    m_slot->withSource([&](rir_source_t *source) { rir_source_send_focus(source, true); });
}

void InteractionWindow::focusOutEvent(QFocusEvent *)
{
    m_slot->withSource([&](rir_source_t *source) { rir_source_send_focus(source, false); });
}

void InteractionWindow::resizeEvent(QResizeEvent *)
{
    // The size is the program's to keep: it reads it back from the type's private data.
    if (!isVisible())
        return;
    interaction_settings().size = size();
    rir_data_t *data = rir_data_create();
    rir_data_set_int(data, "interaction_cx", width());
    rir_data_set_int(data, "interaction_cy", height());
    vex_plugin_set_private_data("browser_source", data);
    rir_data_release(data);
}

} // namespace rirbrowser
