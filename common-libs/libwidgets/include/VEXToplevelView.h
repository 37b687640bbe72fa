#pragma once

// The product top-level view: a Qt top-level widget plus VEXToplevelWidget
// (initial size and centring, resize locks, the native-window controller) and
// VEXWidgetCloseHook (close vetoes and listeners). The templates are
// instantiated by every deliverable; the shared work is in vex::ui.

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QWidget>

#include <functional>
#include <utility>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class VEXCustomMacWindow;
class VEXToplevelWidget;
class QWindowStateChangeEvent;

class VEXResizeTracker : public QObject
{
    Q_OBJECT
public:
    explicit VEXResizeTracker(QObject *parent);

    void addWidget(QWidget *widget);
    void removeWidget(QWidget *widget);
    void checkEndResize();
    void enableTracking() { m_tracking = true; }
    void disableTracking(bool) { m_tracking = false; }
    bool isTracking() const { return m_tracking; }

signals:
    void beginResize();
    void endResize();

private:
    QSet<QWidget *> m_widgets;
    bool m_tracking = true;
};

class VEXShowWatcher : public QObject
{
    Q_OBJECT
public:
    explicit VEXShowWatcher(QWidget *watched);
    bool eventFilter(QObject *watched, QEvent *event) override;
signals:
    void signalShow(QWidget *widget);
};

class VEXHideWatcher : public QObject
{
    Q_OBJECT
public:
    explicit VEXHideWatcher(QWidget *watched);
    bool eventFilter(QObject *watched, QEvent *event) override;
signals:
    void signalHide(QWidget *widget);
};

class VEXResizeWatcher : public QObject
{
    Q_OBJECT
public:
    explicit VEXResizeWatcher(QWidget *watched);
    bool eventFilter(QObject *watched, QEvent *event) override;
signals:
    void signalSizeChanged(QSize size, QWidget *widget);
};

class VEXToplevelWidget
{
public:
    enum CreateWinId { NoCreateWinId = 0, CreateWinIdNow = 1 };

    VEXToplevelWidget();
    virtual ~VEXToplevelWidget();
    VEXToplevelWidget(const VEXToplevelWidget &) = delete;
    VEXToplevelWidget &operator=(const VEXToplevelWidget &) = delete;

    virtual QList<QWidget *> moveContentExcludeWidgetList();
    virtual QWidget *self() const = 0;
    virtual int titleBarHeight() const;
    virtual void initSize(const QSize &size);
    virtual QByteArray saveGeometry() const = 0;
    virtual bool restoreGeometry(const QByteArray &geometry) = 0;
    virtual void windowStateChanged(QWindowStateChangeEvent *event);
    virtual void winIdChanged(WId winId);
    virtual bool moveExcludeChild(QWidget *child) const;
    virtual void onRestoreGeometry();
    virtual void nativeResizeEvent(const QSize &oldSize, const QSize &newSize);

    void init(QWidget *widget, CreateWinId createWinId);

    VEXResizeTracker *resizeTracker() const;
    VEXCustomMacWindow *customMacWindow() const { return m_customMacWindow; }

    bool widthResizeEnabled() const { return m_widthResizeEnabled; }
    bool heightResizeEnabled() const { return m_heightResizeEnabled; }
    bool resizeEnabled() const { return m_widthResizeEnabled && m_heightResizeEnabled; }
    void setWidthResizeEnabled(bool enabled) { m_widthResizeEnabled = enabled; }
    void setHeightResizeEnabled(bool enabled) { m_heightResizeEnabled = enabled; }
    void setResizeEnabled(bool enabled) { m_widthResizeEnabled = m_heightResizeEnabled = enabled; }

    bool hasTitleBar() const { return titleBarHeight() != 0; }
    QSize calcSize(const QSize &size) const { return size; }
    QSize initialSize() const { return m_initSize; }

    bool restoreGeometryPending() const { return m_restoreGeometryPending; }
    void setRestoreGeometryPending(bool pending) { m_restoreGeometryPending = pending; }

    // No meaning on this platform; kept so that callers may call them.
    bool isAlwaysOnTop() const { return false; }
    static bool isAlwaysOnTop(const QWidget *) { return false; }
    void disableWinSystemBorder() const {}
    static void disableWinSystemBorder(const QWidget *) {}
    bool isAfterWin10() const { return false; }

protected:
    QSize m_initSize{-1, -1};
    bool m_widthResizeEnabled = true;
    bool m_heightResizeEnabled = true;
    bool m_restoreGeometryPending = true;
    int m_titleBarHeight = -1;
    mutable VEXResizeTracker *m_resizeTracker = nullptr;
    VEXCustomMacWindow *m_customMacWindow = nullptr;
};

class VEXWidgetCloseHook
{
public:
    virtual ~VEXWidgetCloseHook() = default;
    virtual QWidget *self() const = 0;

    void addCanCloseChecker(const std::function<bool()> &checker) { m_checkers.append(checker); }
    void addCloseListener(const std::function<void()> &listener) { m_listeners.append(listener); }
    bool canCloseCheck() const;
    void notifyClose() const;

private:
    QList<std::function<bool()>> m_checkers;
    QList<std::function<void()>> m_listeners;
};

namespace vex::ui {

void toplevelView_event(VEXToplevelWidget *view, QEvent *event);
bool toplevelView_nativeEvent(VEXToplevelWidget *view, const QByteArray &eventType, void *message, qintptr *result);
QByteArray toplevelView_saveGeometry(const VEXToplevelWidget *view);
bool toplevelView_restoreGeometry(VEXToplevelWidget *view, const QByteArray &geometry);
bool transparentForMouseEvents_nativeEvent(QWidget *widget, const QByteArray &eventType, void *message, qintptr *result,
                                           const std::function<bool(QWidget *)> &checker);
bool transparentForMouseEvents_moveExcludeChild(QWidget *child);

// The initial placement of a view: the geometry its first show gives it, or an
// empty rectangle when the initial size disables the centring.
QRect toplevelView_initialGeometry(const VEXToplevelWidget *view);

} // namespace vex::ui

template <typename T> class VEXWidgetCloseHookQt : public T, public VEXWidgetCloseHook
{
public:
    template <typename... Args> explicit VEXWidgetCloseHookQt(Args &&...args) : T(std::forward<Args>(args)...) {}

    QWidget *self() const override { return const_cast<VEXWidgetCloseHookQt *>(this); }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (!event->isAccepted())
            return;
        if (canCloseCheck()) {
            notifyClose();
            T::closeEvent(event);
        } else {
            event->ignore();
        }
    }
};

template <typename T> class VEXTransparentForMouseEvents : public T
{
public:
    template <typename... Args> explicit VEXTransparentForMouseEvents(Args &&...args) : T(std::forward<Args>(args)...)
    {
    }

    void setMoveExcludeChecker(const std::function<bool(QWidget *)> &checker) { m_checker = checker; }
    const std::function<bool(QWidget *)> &moveExcludeChecker() const { return m_checker; }

protected:
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override
    {
        if (vex::ui::transparentForMouseEvents_nativeEvent(this, eventType, message, result, m_checker))
            return true;
        return this->QWidget::nativeEvent(eventType, message, result);
    }

private:
    std::function<bool(QWidget *)> m_checker;
};

template <typename T> class VEXToplevelView : public VEXWidgetCloseHookQt<T>, public VEXToplevelWidget
{
public:
    explicit VEXToplevelView(QWidget *parent = nullptr, Qt::WindowFlags flags = {},
                             VEXToplevelWidget::CreateWinId createWinId = VEXToplevelWidget::NoCreateWinId)
        : VEXWidgetCloseHookQt<T>(parent, flags)
    {
        init(this, createWinId);
    }

    QWidget *self() const override { return const_cast<VEXToplevelView *>(this); }

    void initSize(const QSize &size) override
    {
        const QSize calculated = calcSize(size);
        VEXToplevelWidget::initSize(calculated);
        this->resize(calculated);
    }

    QByteArray saveGeometry() const override { return vex::ui::toplevelView_saveGeometry(this); }
    bool restoreGeometry(const QByteArray &geometry) override
    {
        return vex::ui::toplevelView_restoreGeometry(this, geometry);
    }

    template <typename U> void setMoveExcludeChecker(VEXTransparentForMouseEvents<U> *titlePart)
    {
        if (!titlePart)
            return;
        titlePart->setMoveExcludeChecker([this](QWidget *child) { return moveExcludeChild(child); });
    }

protected:
    bool event(QEvent *event) override
    {
        // A deferred delete destroys this view inside the base handling: touch nothing after it.
        if (event->type() == QEvent::DeferredDelete)
            return this->QWidget::event(event);
        const bool result = this->QWidget::event(event);
        vex::ui::toplevelView_event(this, event);
        return result;
    }

    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override
    {
        if (vex::ui::toplevelView_nativeEvent(this, eventType, message, result))
            return true;
        return this->QWidget::nativeEvent(eventType, message, result);
    }
};

VEX_WIDGETS_END_EXPORTS
