/*
 * Ties the life of a librir display to a native Qt window. The constructor makes the window and
 * puts a filter on both widget and window; paint, resize, show and screen events then try
 * CreateDisplay, which does nothing until the window is exposed. When the surface is about to go,
 * the filter drops the display and sets surfaceGone, which blocks creation until a new window id
 * arrives and OnNativeWindowChanged clears it. Size changes go to the display in device pixels.
 */
#include "RIRQTDisplay.h"

#include <vex-ui-css.h>

#include <QLabel>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

// Kept outside the unnamed namespace because Q_INIT_RESOURCE cannot be used inside one. The static
// local makes the registration run once, however many displays are constructed.
static void InitPreviewResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(preview);
        return true;
    }();
    (void)done;
}

namespace {

// Red lands in the lowest byte and alpha in the highest: an opaque (255, 128, 0) packs to
// 0xFF0080FF. GetDisplayBackgroundColor unpacks in the same order, so the two have to change
// together.
uint32_t PackColor(const QColor &color)
{
    return uint32_t(color.red()) | (uint32_t(color.green()) << 8) | (uint32_t(color.blue()) << 16) |
           (uint32_t(color.alpha()) << 24);
}

QLabel *MakeLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    // Its own native window keeps it above the surface librir draws into.
    label->setAttribute(Qt::WA_NativeWindow);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setWordWrap(true);
    label->setIndent(-1);
    label->setObjectName(QLatin1String(name));
    label->hide();
    QSizePolicy policy = label->sizePolicy();
    // A hidden label takes no room in the layout, so the one being shown can fill the widget.
    policy.setRetainSizeWhenHidden(false);
    label->setSizePolicy(policy);
    return label;
}

} // namespace

SurfaceEventFilter::SurfaceEventFilter(RIRQTDisplay *display) : QObject(display), m_display(display) {}

// Serves the widget and its window through separate filter objects. It only watches: the base
// result is returned, so the events still reach their target.
bool SurfaceEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QObject::eventFilter(watched, event);
    if (event->type() == QEvent::PlatformSurface && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
                                                        QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
        // The display has to go while the surface still exists, since librir draws into it from
        // another thread.
        m_display->ResetDisplay();
        m_display->surfaceGone = true;
    } else if (watched == m_display && event->type() == QEvent::WinIdChange && m_display->internalWinId()) {
        m_display->OnNativeWindowChanged();
    }
    return result;
}

RIRQTDisplay::RIRQTDisplay(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    InitPreviewResources();
    // With these attributes and a null paintEngine(), Qt neither clears nor paints over what
    // librir draws. They are set before ConnectNativeWindow forces the window into being, so that
    // its ancestors are not made native with it.
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_StaticContents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setAttribute(Qt::WA_NativeWindow);

    vex_add_css(this, {QStringLiteral("VEXQTDisplay")});
    ConnectNativeWindow();
    installEventFilter(new SurfaceEventFilter(this));

    guideLabel = MakeLabel(this, "displayText");
    failedLabel = MakeLabel(this, "failedText");
    failedLabel->setStyleSheet(QStringLiteral("QLabel {   font-size: 14px;background-color:#151515;}"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(guideLabel);
    layout->addWidget(failedLabel);
}

RIRQTDisplay::~RIRQTDisplay()
{
    // Done here, before the QWidget destructor takes the native window down.
    ResetDisplay();
    QObject::disconnect(screenConnection);
}

void RIRQTDisplay::ConnectNativeWindow()
{
    QWindow *window = windowHandle();
    if (!window) {
        // Called for its side effect: it creates the native window, so that windowHandle() has
        // something to return.
        winId();
        window = windowHandle();
    }
    // A window already connected is skipped, or its signals and events would be handled twice.
    // connectedWindow is a QPointer and turns null when the old window is deleted, so a new one at
    // the same address is not mistaken for it.
    if (!window || window == connectedWindow)
        return;
    connectedWindow = window;
    connect(window, &QWindow::visibleChanged, this, &RIRQTDisplay::OnVisibleChanged, Qt::DirectConnection);
    connect(window, &QWindow::screenChanged, this, &RIRQTDisplay::OnScreenChanged, Qt::DirectConnection);
    window->installEventFilter(new SurfaceEventFilter(this));
}

void RIRQTDisplay::OnNativeWindowChanged()
{
    // Qt makes a native window again when its window turns to OpenGL drawing; the old surface
    // took the display with it.
    ConnectNativeWindow();
    if (!surfaceGone)
        return;
    // Cleared before the call is queued, because CreateDisplay returns early while it is set.
    // Queuing lets Qt finish the window change first; if the window is not exposed by then, a
    // later paint or resize creates the display.
    surfaceGone = false;
    QMetaObject::invokeMethod(
        this, [this] { CreateDisplay(false); }, Qt::QueuedConnection);
}

QSize RIRQTDisplay::PixelSize(const QSize &logical, qreal ratio)
{
    // For example, 401x300 at a ratio of 1.5 gives 601.5 by 450, returned as 602x450.
    return QSize(int(std::lround(logical.width() * ratio)), int(std::lround(logical.height() * ratio)));
}

QSize RIRQTDisplay::GetWidgetSize() const
{
    return PixelSize(size(), devicePixelRatioF());
}

void RIRQTDisplay::ResetDisplay(rir_display_t *replacement)
{
    // Resetting the pointer to the display it already holds would destroy that display and keep a
    // dangling handle.
    if (display.get() != replacement)
        display.reset(replacement);
}

// Creation and every resize use the widget's own pixel size: a subclass that reports a fixed
// size (the scene tile) must not get its display set back to that size in device pixels.
void RIRQTDisplay::ResizeToPixelSize()
{
    const QSize pixels = PixelSize(size(), devicePixelRatioF());
    rir_display_resize(display.get(), uint32_t(pixels.width()), uint32_t(pixels.height()));
}

void RIRQTDisplay::CreateDisplay(bool force)
{
    // This makes the call cheap to repeat from every event handler. Force skips the exposure test
    // below but not these conditions.
    if (display || destroying || surfaceGone)
        return;
    QWindow *window = windowHandle();
    if (!force && (!window || !window->isExposed()))
        return;

    const QSize pixels = PixelSize(size(), devicePixelRatioF());
    gs_init_data info{};
    info.window.id = uint64_t(winId());
    info.cx = uint32_t(pixels.width());
    info.cy = uint32_t(pixels.height());
    info.num_backbuffers = 0;
    info.format = GS_BGRA;
    info.zsformat = GS_ZS_NONE;
    info.adapter = 0;
    // The handle is stored before the signal goes out, so slots can add their draw callbacks
    // through GetDisplayHandle() at once.
    ResetDisplay(rir_display_create(&info, backgroundColor));
    emit DisplayCreated(this);
}

void RIRQTDisplay::ResizeDisplay()
{
    if (!display)
        return;
    ResizeToPixelSize();
    emit DisplayResized();
}

QColor RIRQTDisplay::GetDisplayBackgroundColor() const
{
    return QColor(int(backgroundColor & 0xFF), int((backgroundColor >> 8) & 0xFF), int((backgroundColor >> 16) & 0xFF),
                  int((backgroundColor >> 24) & 0xFF));
}

void RIRQTDisplay::SetDisplayBackgroundColor(const QColor &color)
{
    const uint32_t packed = PackColor(color);
    if (packed == backgroundColor)
        return;
    // Kept in the field as well, since CreateDisplay hands it to each display made later.
    backgroundColor = packed;
    rir_display_set_background_color(display.get(), backgroundColor);
}

void RIRQTDisplay::UpdateDisplayBackgroundColor()
{
    rir_display_set_background_color(display.get(), backgroundColor);
}

void RIRQTDisplay::OnMove()
{
    // A move can bring the widget to a monitor with another colour space.
    if (display)
        rir_display_update_color_space(display.get());
}

void RIRQTDisplay::OnDisplayChange()
{
    if (display)
        rir_display_update_color_space(display.get());
}

void RIRQTDisplay::showGuideText(const QString &text)
{
    guideLabel->setText(text);
    guideLabel->show();
}

void RIRQTDisplay::hideGuideText()
{
    guideLabel->hide();
}

void RIRQTDisplay::showFailedText(const QString &text)
{
    failedLabel->setText(text);
    failedLabel->show();
}

void RIRQTDisplay::hideFailedText()
{
    failedLabel->hide();
}

void RIRQTDisplay::paintEvent(QPaintEvent *event)
{
    CreateDisplay(false);
    QWidget::paintEvent(event);
}

void RIRQTDisplay::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    OnMove();
}

void RIRQTDisplay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Creation comes first, so on the first resize of an exposed window DisplayCreated is emitted
    // before DisplayResized.
    CreateDisplay(false);
    if (display) {
        ResizeToPixelSize();
        emit DisplayResized();
    }
}

bool RIRQTDisplay::nativeEvent(const QByteArray &, void *, qintptr *)
{
    // False lets Qt go on handling the native message.
    return false;
}

void RIRQTDisplay::OnVisibleChanged(bool visible)
{
    // Hiding keeps the display. Showing creates a lacking one or brings the existing one to the
    // current size, without emitting DisplayResized.
    if (!visible)
        return;
    if (!display)
        CreateDisplay(false);
    else
        ResizeToPixelSize();
}

void RIRQTDisplay::OnScreenChanged(QScreen *screen)
{
    CreateDisplay(false);
    // Only the current screen may trigger resizes, so the connection to the previous one is
    // dropped first.
    QObject::disconnect(screenConnection);
    if (screen) {
        // A changed density can alter the pixel size while the logical size stays the same, in
        // which case no resizeEvent comes.
        screenConnection = connect(screen, &QScreen::physicalDotsPerInchChanged, this, [this] {
            ResizeToPixelSize();
            emit DisplayResized();
        });
    }
    ResizeToPixelSize();
    emit DisplayResized();
}
