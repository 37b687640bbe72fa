/*
 * Runs one web page in a view kept off the screen and turns its repaints into images. A paint
 * event on the view's content widget leads through eventFilter to frameArrived, which either
 * captures at once or starts a timer, and capture pushes the image into the FrameSlot. Input goes
 * the other way, as Qt events built by hand and sent to the same content widget. That widget
 * exists only while a page is open and may be replaced during loading, so the methods look it up
 * anew and do nothing when it is null.
 */
#include "browser-source-host.h"

#include "browser-log.h"

#include "rir/calldata.h"
#include "rir/rir-interaction.h"
#include "rir/rir-source.h"
#include "rir/signal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWebEngineView>
#include <QWheelEvent>

#include <cmath>

namespace rirbrowser {

namespace {

// The most captures that can be saved up, so after a long quiet spell two frames may follow each
// other at once, not more.
constexpr double kBucketSize = 2.0;
// The cap lets a page run a little fast (timers round 33.3 ms down) without losing frames.
constexpr double kRateTolerance = 1.05;

// The flags are independent: shift and control together give both Qt modifiers.
Qt::KeyboardModifiers to_qt_modifiers(uint32_t modifiers)
{
    Qt::KeyboardModifiers result;
    if (modifiers & INTERACT_SHIFT_KEY)
        result |= Qt::ShiftModifier;
    if (modifiers & INTERACT_CONTROL_KEY)
        result |= Qt::ControlModifier;
    if (modifiers & INTERACT_ALT_KEY)
        result |= Qt::AltModifier;
    if (modifiers & INTERACT_COMMAND_KEY)
        result |= Qt::MetaModifier;
    return result;
}

// A value that is neither middle nor right counts as the left button.
Qt::MouseButton to_qt_button(int button)
{
    switch (button) {
    case MOUSE_MIDDLE:
        return Qt::MiddleButton;
    case MOUSE_RIGHT:
        return Qt::RightButton;
    default:
        return Qt::LeftButton;
    }
}

// X11 key symbols of the keys that carry no text.
int to_qt_key(uint32_t keysym, const QString &text)
{
    switch (keysym) {
    case 0xff08:
        return Qt::Key_Backspace;
    case 0xff09:
        return Qt::Key_Tab;
    case 0xff0d:
        return Qt::Key_Return;
    case 0xff1b:
        return Qt::Key_Escape;
    case 0xff50:
        return Qt::Key_Home;
    case 0xff51:
        return Qt::Key_Left;
    case 0xff52:
        return Qt::Key_Up;
    case 0xff53:
        return Qt::Key_Right;
    case 0xff54:
        return Qt::Key_Down;
    case 0xff55:
        return Qt::Key_PageUp;
    case 0xff56:
        return Qt::Key_PageDown;
    case 0xff57:
        return Qt::Key_End;
    case 0xffff:
        return Qt::Key_Delete;
    default:
        break;
    }
    // The key symbol is tried first, so Return stays Key_Return even if it brings text. Otherwise
    // the first character decides: "a" becomes "A" and then Qt::Key_A. A key with no text and no
    // entry above ends as Key_unknown.
    if (!text.isEmpty())
        return QKeySequence(text.left(1).toUpper())[0].key();
    return Qt::Key_unknown;
}

} // namespace

SourceHost::SourceHost(std::shared_ptr<FrameSlot> slot) : m_slot(std::move(slot))
{
    m_pending.setSingleShot(true);
    connect(&m_pending, &QTimer::timeout, this, &SourceHost::capture);
    m_clock.start();
}

SourceHost::~SourceHost()
{
    closePage();
}

// Only a new address or style costs a reload. A new size resizes the open view, the audio flag is
// set on the live page, and a new fps takes effect at the next frame because the pacing reads
// m_settings each time. After closePage there is no view, so the same settings open the page
// again.
void SourceHost::apply(const PageSettings &settings, bool forceReload)
{
    const bool pageChanged = !m_haveSettings || settings.url != m_settings.url || settings.css != m_settings.css;
    m_settings = settings;
    m_haveSettings = true;
    if (!m_view || pageChanged || forceReload) {
        closePage();
        openView();
        return;
    }
    m_view->resize(m_settings.width, m_settings.height);
    m_page->setAudioMuted(m_settings.rerouteAudio);
}

// Without a profile or settings nothing is created and m_view stays null, so the next apply or
// reload tries again.
void SourceHost::openView()
{
    ProfileHandle profile = default_profile();
    if (!profile || !m_haveSettings)
        return;
    m_view = new QWebEngineView;
    // Laid out and painted like a shown window, but never mapped on a screen.
    m_view->setAttribute(Qt::WA_DontShowOnScreen);
    m_view->setAttribute(Qt::WA_ShowWithoutActivating);
    m_page = new BridgedPage(profile, this);
    m_page->setBackgroundColor(Qt::transparent);
    m_page->setAllowPopups(false);
    m_page->setCss(m_settings.css);
    m_page->setAudioMuted(m_settings.rerouteAudio);
    m_view->setPage(m_page);
    m_view->resize(m_settings.width, m_settings.height);
    connect(m_page, &BridgedPage::messageReceived, this, [this](const QString &, const QString &msg) {
        // Kept in a local so that the pointer given to the signal stays valid until the handlers
        // have returned.
        const QByteArray text = msg.toUtf8();
        // withSource holds source_mutex during the whole signal, so browser_destroy waits for it,
        // and after that the message is dropped.
        m_slot->withSource([&](rir_source_t *source) {
            calldata_t cd;
            calldata_init(&cd);
            calldata_set_ptr(&cd, "source", source);
            calldata_set_string(&cd, "msg", text.constData());
            signal_handler_signal(rir_source_get_signal_handler(source), "sub_web_receive", &cd);
            calldata_free(&cd);
        });
    });
    // The content widget of the view appears (and may be replaced) as the page loads.
    connect(m_page, &QWebEnginePage::loadStarted, this, &SourceHost::watchContent);
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        watchContent();
        if (!ok)
            browser_log(LOG_WARNING, "a browser source could not load its page");
    });
    // Loading starts last, so the style, mute state, size and connections are in place for the
    // first document.
    m_page->openTrusted(m_settings.url);
    watchContent();
}

void SourceHost::showView()
{
    // Shown only once the page has its content widget: Qt makes a window again when a child
    // that draws through OpenGL joins it after it was made, and maps the new one on the screen
    // whatever WA_DontShowOnScreen says (an empty window at the screen's corner). Made with its
    // content widget, the window has the right surface from the start and is never mapped.
    if (m_view && !m_view->isVisible() && content())
        m_view->show();
}

// Also runs when no page is open. A frameArrived call still queued from the old page does no harm,
// since capture finds no content widget and returns.
void SourceHost::closePage()
{
    m_pending.stop();
    if (m_view) {
        // This lock must end with its block: the mutex is not recursive and is taken again below.
        std::lock_guard lock(m_slot->mutex);
        browser_log(LOG_DEBUG, "page closed after %llu frames (%llu repaints)", (unsigned long long)m_slot->captured,
                    (unsigned long long)m_arrived);
    }
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = nullptr;
    delete m_view;
    m_view = nullptr;
    delete m_page;
    m_page = nullptr;
    std::lock_guard lock(m_slot->mutex);
    // Waiting frames of the old page are dropped first, so the null image is the next thing the
    // render thread takes and the texture clears at once.
    m_slot->pending.clear();
    m_slot->push(QImage());
}

void SourceHost::reload(bool bypassCache)
{
    if (m_page)
        m_page->triggerAction(bypassCache ? QWebEnginePage::ReloadAndBypassCache : QWebEnginePage::Reload);
    else
        openView();
}

void SourceHost::sendToPage(const QString &type, const QString &msg)
{
    if (m_page)
        m_page->sendToPage(type, msg);
}

QWidget *SourceHost::content() const
{
    return m_view ? m_view->focusProxy() : nullptr;
}

// Called several times per load; a widget that is already watched is left alone, so the filter is
// never installed twice.
void SourceHost::watchContent()
{
    showView();
    QWidget *widget = content();
    if (!widget || widget == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = widget;
    widget->installEventFilter(this);
    // Counts as a frame, because the widget may have painted before the filter was in place.
    frameArrived();
}

bool SourceHost::eventFilter(QObject *watched, QEvent *event)
{
    // The view repaints its content once per frame the engine delivers.
    if (watched == m_watched && event->type() == QEvent::Paint && !m_capturing)
        QMetaObject::invokeMethod(this, &SourceHost::frameArrived, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

// Decides when to capture. At 30 fps the bucket refills at 31.5 tokens per second, so a frame
// after 33 ms adds 1.04 and passes at once. With 0.2 tokens left, the timer waits ceil(0.8 * 1000
// / 31.5) = 26 ms.
void SourceHost::frameArrived()
{
    ++m_arrived;
    const double fps = std::max(1, m_settings.fps) * kRateTolerance;
    const double elapsed = double(m_clock.restart()) / 1000.0;
    m_tokens = std::min(kBucketSize, m_tokens + elapsed * fps);
    if (m_tokens >= 1.0) {
        m_pending.stop();
        capture();
        return;
    }
    // Repaints that come during the wait share the one capture, which draws whatever the page
    // shows when the timer fires.
    if (!m_pending.isActive())
        m_pending.start(int(std::ceil((1.0 - m_tokens) * 1000.0 / fps)));
}

void SourceHost::capture()
{
    QWidget *widget = content();
    if (!widget || m_settings.width <= 0 || m_settings.height <= 0)
        return;
    const double fps = std::max(1, m_settings.fps) * kRateTolerance;
    // Adds the time since the last restart, which matters when the timer calls, then pays one
    // token. When frameArrived calls, the clock has just been restarted and adds almost nothing.
    m_tokens = std::min(kBucketSize, m_tokens + double(m_clock.restart()) / 1000.0 * fps) - 1.0;
    QImage image(m_settings.width, m_settings.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    m_capturing = true;
    {
        // The painter must be finished before the image is moved into the slot, hence the inner
        // block. The slot's mutex is taken only afterwards, so the render thread never waits for
        // the drawing.
        QPainter painter(&image);
        widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    m_capturing = false;
    std::lock_guard lock(m_slot->mutex);
    m_slot->push(std::move(image));
    ++m_slot->captured;
}

void SourceHost::mouseClick(int x, int y, uint32_t modifiers, int button, bool up, int clicks)
{
    QWidget *widget = content();
    if (!widget)
        return;
    // The button state is updated before the event is built, as Qt expects: a press lists its own
    // button as down, a release no longer does. mouseMove reuses the state, which makes drags
    // work.
    const Qt::MouseButton qtButton = to_qt_button(button);
    if (up)
        m_buttonsDown &= ~qtButton;
    else
        m_buttonsDown |= qtButton;
    const QPointF local(x, y);
    const QEvent::Type type =
        up ? QEvent::MouseButtonRelease : (clicks >= 2 ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress);
    QMouseEvent event(type, local, widget->mapToGlobal(local), qtButton, m_buttonsDown, to_qt_modifiers(modifiers));
    QApplication::sendEvent(widget, &event);
}

void SourceHost::mouseMove(int x, int y, uint32_t modifiers, bool leave)
{
    QWidget *widget = content();
    if (!widget)
        return;
    if (leave) {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(widget, &event);
        return;
    }
    const QPointF local(x, y);
    QMouseEvent event(QEvent::MouseMove, local, widget->mapToGlobal(local), Qt::NoButton, m_buttonsDown,
                      to_qt_modifiers(modifiers));
    QApplication::sendEvent(widget, &event);
}

void SourceHost::mouseWheel(int x, int y, uint32_t modifiers, int dx, int dy)
{
    QWidget *widget = content();
    if (!widget)
        return;
    const QPointF local(x, y);
    // The deltas are passed on as angle deltas, where Qt counts 120 for one notch of a common
    // wheel; the pixel delta stays empty.
    QWheelEvent event(local, widget->mapToGlobal(local), QPoint(), QPoint(dx, dy), m_buttonsDown,
                      to_qt_modifiers(modifiers), Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

void SourceHost::focus(bool focus)
{
    QWidget *widget = content();
    if (!widget)
        return;
    // The window is never activated on the screen, so the page learns about focus only from this
    // event.
    QFocusEvent event(focus ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(widget, &event);
}

void SourceHost::key(uint32_t modifiers, const QString &text, uint32_t nativeVkey, uint32_t nativeScancode, bool up)
{
    QWidget *widget = content();
    if (!widget)
        return;
    // Qt takes the scan code before the virtual key, the reverse of this method's parameters.
    QKeyEvent event(up ? QEvent::KeyRelease : QEvent::KeyPress, to_qt_key(nativeVkey, text), to_qt_modifiers(modifiers),
                    nativeScancode, nativeVkey, 0, text);
    QApplication::sendEvent(widget, &event);
}

} // namespace rirbrowser
