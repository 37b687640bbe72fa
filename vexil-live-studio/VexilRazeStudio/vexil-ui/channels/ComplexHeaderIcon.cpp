/*
 * Composes a main picture and a platform badge into one pixmap on a worker thread and paints it
 * over an optional live ring. Picture setters store their values and restart a short timer; when
 * it fires, delayDraw() snapshots the state and hands the copy to a task, which loads, scales and
 * draws. The result returns to the main thread, where paintingFinished() triggers a repaint. A
 * counter and a closing flag, held jointly by widget and tasks, let queued work be skipped and the
 * destructor wait.
 */
#include "ComplexHeaderIcon.h"

#include "channels-resources.h"

#include <VEXChannelDataAPI.h>
#include <channel-data.h>
#include <vex-async.h>
#include <vex-ui-pixmap.h>
#include <vex_channel_const.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QThread>
#include <QWindow>

#include <cmath>

namespace {
constexpr qint64 kCloseWaitMs = 1000;

int roundHalfAway(double value)
{
    return int(std::lround(value));
}

// The factor is fixed and independent of the screen ratio: a 30x30 main size asks for a 120x120
// pixmap, which is scaled down when drawn.
QSize timesFour(const QSize &size)
{
    return QSize(roundHalfAway(size.width() * 4.0), roundHalfAway(size.height() * 4.0));
}

// Unpolish and polish make the style evaluate its rules for the widget again; update() then
// schedules the repaint.
void refreshStyle(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}
} // namespace

ComplexHeaderIcon::ComplexHeaderIcon(QWidget *parent) : QLabel(parent)
{
    vex_channels_init_resources();
    state.mainSize = QSize(30, 30);
    state.badgeSize = QSize(16, 16);
    state.defaultPath = channel_data::g_defaultHeaderIcon;
    liveRing =
        vex_load_pixmap(QStringLiteral(":/channels/resource/images/ChannelsSource/badge-liveon.svg"), QSize(152, 152));
    drawTimer.setParent(this);
    // Single shot plus restart merges bursts: setMainPixmap() and setPlatformPixmap() called
    // within 100 ms of each other lead to one composition.
    drawTimer.setSingleShot(true);
    drawTimer.setInterval(100);
    connect(&drawTimer, &QTimer::timeout, this, &ComplexHeaderIcon::delayDraw, Qt::QueuedConnection);
    connect(this, &ComplexHeaderIcon::paintingFinished, this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
    // Starts a first composition even if no setter is called, so the default picture can appear.
    drawTimer.start();
    setFocusPolicy(Qt::NoFocus);
}

ComplexHeaderIcon::~ComplexHeaderIcon()
{
    // A queued task sees the flag and drops its work; one composing is waited for (for a
    // bounded time: it only touches its own copies), unless the application exits.
    shared->closing = true;
    drawTimer.stop();
    QElapsedTimer waited;
    waited.start();
    while (shared->pending > 0 && !vex_get_app_exiting() && waited.elapsed() < kCloseWaitMs)
        QThread::msleep(2);
}

// Counts requests from delayDraw() until their task ends. Zero does not mean the result is in
// place, since it may still be waiting for delivery on the main thread.
int ComplexHeaderIcon::pendingCompositions() const
{
    return shared->pending;
}

void ComplexHeaderIcon::restartTimer()
{
    drawTimer.start();
}

// Takes effect when the timer fires, not at once. The last parameter is ignored.
void ComplexHeaderIcon::setMainPixmap(const QString &path, const QSize &size, bool circular, double)
{
    state.mainPath = path;
    state.mainSize = size;
    state.mainCircular = circular;
    restartTimer();
}

void ComplexHeaderIcon::setPlatformPixmap(const QString &path, const QSize &size, bool circular)
{
    state.badgePath = path;
    state.badgeSize = size;
    state.badgeCircular = circular;
    restartTimer();
}

void ComplexHeaderIcon::setDefaultIconPath(const QString &path)
{
    state.defaultPath = path;
}

// Needs no new composition, because the ring is not part of the composed pixmap but is drawn in
// paintEvent().
void ComplexHeaderIcon::setActive(bool active)
{
    state.active = active;
    refreshStyle(this);
}

void ComplexHeaderIcon::setUseContentsRect(bool use)
{
    state.useContentsRect = use;
    update();
}

void ComplexHeaderIcon::setPadding(int padding)
{
    state.padding = padding;
    update();
}

// Runs on the main thread and reads everything the task needs from the widget there. Each
// increment of pending is matched by one decrement on whichever path the task leaves.
void ComplexHeaderIcon::delayDraw()
{
    if (shared->closing)
        return;
    ++shared->pending;
    QWidget *top = window();
    const double r = top->devicePixelRatioF();
    state.ratio = r;
    state.enabled = isEnabled();
    const QRect contents = contentsRect();
    // This QRect constructor takes an inclusive bottom-right corner, hence the minus one: 30 units
    // at ratio 1.5 are 45 pixels, so the corner lies at 44.
    state.contentsArea =
        QRect(QPoint(0, 0), QPoint(roundHalfAway(contents.width() * r) - 1, roundHalfAway(contents.height() * r) - 1));
    state.widgetArea = QRect(QPoint(0, 0), QPoint(roundHalfAway(width() * r) - 1, roundHalfAway(height() * r) - 1));
    state.composedWidth = int(width() * r);
    state.composedHeight = int(height() * r);

    // The task works on this copy, so setters may change state meanwhile. The shared pointer keeps
    // counter and flag alive if the widget is destroyed first.
    PaintObject copy = state;
    const std::shared_ptr<Shared> task = shared;
    const QPointer<ComplexHeaderIcon> icon(this);
    VEXChannelDataAPI::getInstance()->runTaskInOtherThread([copy, task, icon]() mutable {
        if (vex_get_app_exiting() || task->closing) {
            --task->pending;
            return;
        }
        // Only the last of several queued requests composes.
        if (task->pending >= 2) {
            // The count includes this task, so two or more means another request is still
            // outstanding.
            --task->pending;
            return;
        }
        preparePictures(copy);
        // At least one pixel each way, because a zero-sized pixmap would be null and could not be
        // painted on.
        copy.composed = QPixmap(std::max(copy.composedWidth, 1), std::max(copy.composedHeight, 1));
        copy.composed.fill(Qt::transparent);
        drawOnDevice(copy);
        // Lowered before the result is posted, so a waiting destructor is not held up by a call
        // that needs its own thread.
        --task->pending;
        if (task->closing)
            return;
        // The icon is touched on the main thread only, and only while it lives.
        vex_async_call(QCoreApplication::instance(), [copy, icon] {
            if (!icon)
                return;
            // Copies back only the results; assigning the whole copy would overwrite paths or
            // sizes set while the task ran.
            icon->state.mainPixmap = copy.mainPixmap;
            icon->state.badgePixmap = copy.badgePixmap;
            icon->state.composed = copy.composed;
            emit icon->paintingFinished();
        });
    });
}

void ComplexHeaderIcon::preparePictures(PaintObject &object)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const double r = object.ratio;
    const QSize mainWanted = timesFour(object.mainSize);
    QPixmap main = object.mainPath.isEmpty() ? QPixmap() : store->updateImage(object.mainPath, mainWanted);
    // The default picture covers both an empty path and one that yielded no image.
    if (main.isNull())
        channel_data::loadPixmap(main, object.defaultPath, mainWanted);
    if (!main.isNull() && main.size() != mainWanted) {
        main = main.scaled(mainWanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        main.setDevicePixelRatio(r);
    }
    if (object.mainCircular && !main.isNull()) {
        // Applies to non-square sizes, such as 120x80 from a main size of 30x20, and must come
        // before the circle mask.
        if (main.width() != main.height())
            vex_shared_get_cube_pix(main);
        vex_shared_circle_mask_image(main);
    }
    object.mainPixmap = main;

    QPixmap badge =
        object.badgePath.isEmpty() ? QPixmap() : store->updateImage(object.badgePath, timesFour(object.badgeSize));
    // Unlike the main picture, the badge is brought to its final pixel size here: 16 units at
    // ratio 1.5 give 24 pixels.
    const QSize badgeWanted(roundHalfAway(object.badgeSize.width() * r), roundHalfAway(object.badgeSize.height() * r));
    if (!badge.isNull() && badge.size() != badgeWanted) {
        badge = badge.scaled(badgeWanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        badge.setDevicePixelRatio(r);
    }
    if (object.badgeCircular && !badge.isNull())
        vex_shared_circle_mask_image(badge);
    object.badgePixmap = badge;
}

void ComplexHeaderIcon::drawOnDevice(PaintObject &object)
{
    if (object.composed.isNull())
        return;
    const QColor dimming(10, 10, 10, 50);
    QPainter painter(&object.composed);
    painter.setBrush(Qt::transparent);
    painter.setPen(Qt::transparent);
    painter.setRenderHint(QPainter::Antialiasing);
    QRect area = object.useContentsRect ? object.contentsArea : object.widgetArea;
    // Padding is converted to device pixels and truncated: 3 at ratio 1.5 gives 4, so an area
    // spanning 0 to 44 shrinks to 4 to 40, 37 pixels wide.
    const int k = int(object.ratio * object.padding);
    area.adjust(k, k, -k, -k);
    if (!object.mainPixmap.isNull()) {
        painter.save();
        const QPixmap main = object.mainPixmap.scaled(area.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap(area, main);
        if (!object.enabled) {
            painter.setBrush(dimming);
            painter.drawEllipse(area);
        }
        painter.restore();
    }
    if (!object.badgePixmap.isNull()) {
        const int bw = object.badgePixmap.width();
        const int bh = object.badgePixmap.height();
        const int m = 6 * int(object.ratio);
        // Shifts the badge past the right edge of the area. With right and bottom at 44, a 24
        // pixel badge and m = 6, it starts at x = 26, y = 20 and spans x 26 to 49.
        const QRect badgeArea(area.right() - bw + m, area.bottom() - bh, bw, bh);
        const QPixmap badge = object.badgePixmap.scaled(QSize(bw, bh), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawPixmap(badgeArea, badge);
        if (!object.enabled) {
            painter.setBrush(dimming);
            painter.drawEllipse(badgeArea);
        }
    }
}

void ComplexHeaderIcon::paintEvent(QPaintEvent *)
{
    // Nothing is drawn until the first composition has arrived. QLabel's own painting is not
    // called.
    if (state.composed.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setBrush(Qt::transparent);
    if (state.active && !liveRing.isNull()) {
        const double d = devicePixelRatioF();
        QPixmap ring = liveRing.scaled(QSize(roundHalfAway(38 * d), roundHalfAway(38 * d)), Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation);
        // Lets the ring keep full resolution: at ratio 1.5 it has 57 pixels for 38 units.
        ring.setDevicePixelRatio(d);
        painter.drawPixmap(QRect(2, 2, 38, 38), ring);
    }
    // Drawn after the ring, so it covers it where opaque. The target rectangle is in widget units,
    // which maps the device-pixel composition back to the widget's size.
    painter.drawPixmap(QRect(0, 0, width(), height()), state.composed);
}
