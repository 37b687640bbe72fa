#pragma once
// A window that shows one source and passes mouse, wheel, keyboard and focus input on to
// it (main thread), so that interactive sources such as web pages can be used on air.
#include <rir/rir.hpp>

#include <QDialog>

#include <memory>

class QFocusEvent;
class QInputEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class RIREventFilter;
class RIRQTDisplay;

struct Ui_RIRBasicInteraction
{
    RIRQTDisplay *preview = nullptr;
    void setupUi(QDialog *dialog);
};

class RIRBasicInteraction : public QDialog
{
    Q_OBJECT
public:
    RIRBasicInteraction(QWidget *parent, RIRSource source);
    ~RIRBasicInteraction() override;

    void Init();
    RIRQTDisplay *Preview() const;
    // Maps a widget position to source pixels; true when it lies on the drawn source.
    bool GetSourceRelativeXY(int mouseX, int mouseY, int &x, int &y);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    static void SourceRemoved(void *data, calldata_t *params);
    static void SourceRenamed(void *data, calldata_t *params);
    static void DrawPreview(void *data, uint32_t cx, uint32_t cy);

    bool FilterEvent(QObject *object, QEvent *event);
    bool HandleMouseClickEvent(QMouseEvent *event);
    bool HandleMouseMoveEvent(QEvent *event);
    bool HandleMouseWheelEvent(QWheelEvent *event);
    bool HandleFocusEvent(QFocusEvent *event);
    bool HandleKeyEvent(QKeyEvent *event);

    QWidget *mainWindow = nullptr;
    std::unique_ptr<Ui_RIRBasicInteraction> ui;
    RIRSource source;
    RIRSignal removedSignal;
    RIRSignal renamedSignal;
    RIREventFilter *eventFilter = nullptr;
    bool drawing = false;
};

// librir's interaction modifier flags for a Qt input event.
uint32_t vex_interaction_modifiers(const QInputEvent *event, bool withButtons, bool withKeypad);
