#include "native-surfaces.h"

#include "platform-log.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QList>
#include <QWidget>
#include <QWindow>

#include <private/qwidget_p.h>

#include <utility>

namespace {

class NativeSurfaceFollower : public QObject
{
public:
    using QObject::QObject;

    int followed = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_remaking)
            return false;
        switch (event->type()) {
        case QEvent::WinIdChange:
            if (watched->isWidgetType())
                schedule(static_cast<QWidget *>(watched)->window());
            break;
        case QEvent::UpdateRequest:
        case QEvent::Expose:
            // A window about to draw: its new native children follow first, or they would
            // draw once through a plain surface.
            if (!m_pending.isEmpty())
                followPending();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Native windows are made in bursts (a window and all its children): one pass per window,
    // once Qt has made them all and before they first draw.
    void schedule(QWidget *window)
    {
        if (!window || m_pending.contains(window))
            return;
        m_pending.append(window);
        if (m_pending.size() == 1)
            QMetaObject::invokeMethod(
                this, [this] { followPending(); }, Qt::QueuedConnection);
    }

    void followPending()
    {
        const QList<QPointer<QWidget>> windows = std::exchange(m_pending, {});
        for (const QPointer<QWidget> &window : windows)
            if (window)
                followWindow(window);
    }

    void followWindow(QWidget *window)
    {
        const QWindow *handle = window->windowHandle();
        if (!handle || handle->surfaceType() != QSurface::OpenGLSurface)
            return;
        // Parents before children: making a parent again makes its children again with plain
        // surfaces. Making windows can run events that delete widgets, hence the guards.
        QList<QPointer<QWidget>> order;
        collect(window, order);
        int count = 0;
        for (const QPointer<QWidget> &widget : order)
            if (widget && remake(widget))
                ++count;
        if (count == 0)
            return;
        followed += count;
        STUDIO_PLATFORM_INFO("%d native windows of '%s' made again for OpenGL drawing", count,
                             qUtf8Printable(window->objectName()));
    }

    static void collect(QWidget *parent, QList<QPointer<QWidget>> &order)
    {
        for (QObject *child : parent->children()) {
            if (!child->isWidgetType())
                continue;
            auto *widget = static_cast<QWidget *>(child);
            if (widget->isWindow())
                continue;
            if (widget->internalWinId())
                order.append(widget);
            collect(widget, order);
        }
    }

    bool remake(QWidget *widget)
    {
        QWindow *own = widget->windowHandle();
        if (!own || !own->handle() || own->surfaceType() == QSurface::OpenGLSurface ||
            widget->testAttribute(Qt::WA_PaintOnScreen) || widget->isWindow())
            return false;
        const bool visible = own->isVisible();
        m_remaking = true;
        own->destroy();
        own->setSurfaceType(QSurface::OpenGLSurface);
        own->create();
        // Qt flushes a child through OpenGL only when the child says it does.
        QWidgetPrivate::get(widget)->usesRhiFlush = true;
        m_remaking = false;
        if (visible)
            own->setVisible(true);
        return true;
    }

    QList<QPointer<QWidget>> m_pending;
    bool m_remaking = false;
};

NativeSurfaceFollower *&theFollower()
{
    static NativeSurfaceFollower *follower = nullptr;
    return follower;
}

} // namespace

void vex_follow_native_surfaces()
{
    if (theFollower() || !qApp)
        return;
    theFollower() = new NativeSurfaceFollower(qApp);
    qApp->installEventFilter(theFollower());
}

int vex_native_surfaces_followed()
{
    return theFollower() ? theFollower()->followed : 0;
}
