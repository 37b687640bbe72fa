#pragma once
// The widget that owns one librir display (main thread). librir draws into the
// widget's native window on its graphics thread through the draw callbacks that
// users add to GetDisplayHandle() once DisplayCreated is emitted. The display is
// created when the native window is exposed, follows the widget's pixel size,
// screen and pixel ratio, and goes before the native surface does. A native
// window made again (its window turned to OpenGL drawing for a web view) gets a
// new display, announced by DisplayCreated again.
#include <rir/rir-display.h>

#include <QColor>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class RIRQTDisplay;

// Drops the display of its widget before the native surface goes away, and lets it make one again
// when the widget gets a new native window.
class SurfaceEventFilter : public QObject
{
    Q_OBJECT
public:
    explicit SurfaceEventFilter(RIRQTDisplay *display);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    RIRQTDisplay *m_display;
};

class RIRQTDisplay : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor displayBackgroundColor READ GetDisplayBackgroundColor WRITE SetDisplayBackgroundColor)

    friend class SurfaceEventFilter;

public:
    explicit RIRQTDisplay(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~RIRQTDisplay() override;

    // The widget's size in device pixels (the display's size); fixed-size users override it.
    virtual QSize GetWidgetSize() const;

    rir_display_t *GetDisplayHandle() const { return display.get(); }

    QColor GetDisplayBackgroundColor() const;
    void SetDisplayBackgroundColor(const QColor &color);
    void UpdateDisplayBackgroundColor();

    // Creates the display unless it exists or the surface is going; without force only once the
    // native window is exposed.
    void CreateDisplay(bool force = false);
    // Destroys the core display for good (shut-down): no new one is made.
    void DestroyDisplay()
    {
        destroying = true;
        display.reset();
    }
    void ResizeDisplay();
    void OnMove();
    void OnDisplayChange();

    void showGuideText(const QString &text);
    void hideGuideText();
    void showFailedText(const QString &text);
    void hideFailedText();

    QPaintEngine *paintEngine() const override { return nullptr; }

    // Logical width and height times the device pixel ratio, rounded half away from zero.
    static QSize PixelSize(const QSize &logical, qreal ratio);

signals:
    void DisplayCreated(RIRQTDisplay *window);
    void DisplayResized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

    bool IsDestroying() const { return destroying || surfaceGone; }

private:
    struct DisplayDeleter
    {
        void operator()(rir_display_t *display) const { rir_display_destroy(display); }
    };

    void ResetDisplay(rir_display_t *replacement = nullptr);
    void ResizeToPixelSize();
    void OnVisibleChanged(bool visible);
    void OnScreenChanged(QScreen *screen);
    void ConnectNativeWindow();
    void OnNativeWindowChanged();

    std::unique_ptr<rir_display_t, DisplayDeleter> display;
    bool destroying = false;
    // The native surface went; a new native window of the widget brings it back.
    bool surfaceGone = false;
    QPointer<QWindow> connectedWindow;
    QLabel *guideLabel = nullptr;
    QLabel *failedLabel = nullptr;
    QMetaObject::Connection screenConnection;
    uint32_t backgroundColor = 0xFF4C4C4C; // red in the lowest byte
};
