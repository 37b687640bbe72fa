#pragma once
// The window that edits one source's settings: a live preview above the
// properties form, OK (one undo entry), Cancel (the settings at opening come
// back) and Restore Defaults; closing with changes asks whether to keep them.
#include <ISourceWindow.h>
#include <VEXDialogView.h>

#include <rir-metatypes.h>
#include <rir/rir.hpp>

#include <atomic>
#include <memory>

#include <QAbstractButton>
#include <QRect>
class QFrame;
class QSplitter;
class QVBoxLayout;
class QWidget;
class RIRBasic;
class RIRQTDisplay;
class VEXDialogButtonBox;
class VEXPreviewMaskWidget;
class VEXPropertiesView;

struct Ui_RIRBasicProperties
{
    QVBoxLayout *verticalLayout = nullptr;
    QSplitter *windowSplitter = nullptr;
    VEXPreviewMaskWidget *previewFrame = nullptr;
    QVBoxLayout *verticalLayout_7 = nullptr;
    RIRQTDisplay *preview = nullptr;
    QFrame *propertiesFrame = nullptr;
    QVBoxLayout *propertiesLayout = nullptr;
    QWidget *bottomLineWidget = nullptr;
    QWidget *buttonboxWidget = nullptr;
    VEXDialogButtonBox *buttonBox = nullptr;

    void setupUi(QWidget *content);
};

class RIRBasicProperties : public VEXDialogView, public IPropertiesWindow
{
    Q_OBJECT

public:
    RIRBasicProperties(QWidget *parent, RIRSource source);
    ~RIRBasicProperties() override;

    void Init() override;
    // Closes through Cancel, restoring the settings the window opened with.
    void cancelSavePropertyData() override;
    void reloadProperties() override { ReloadProperties(); }
    RIRSource GetSource() const { return source; }
    void ReloadProperties();
    int CheckSettings();
    bool ConfirmQuit();
    void Cleanup();
    VEXPropertiesView *view() const { return propertiesView; }
    Ui_RIRBasicProperties *form() const { return ui.get(); }

    // Transitions: the preview scenes and the private copy played between them.
    rir_source_t *previewScene(bool first) const { return first ? transitionSceneA.Get() : transitionSceneB.Get(); }
    rir_source_t *previewTransition() const { return transitionClone.Get(); }

    // Where in a cx by cy display the preview draws the source; the source's size
    // (0 taken as 1) goes to sourceCX and sourceCY. Chat pages stand on the bottom edge.
    static QRect getRenderSize(const RIRBasicProperties *window, uint32_t cx, uint32_t cy, uint32_t &sourceCX,
                               uint32_t &sourceCY);
    // The device pixel ratio the graphics thread reads.
    double PixelRatio() const { return pixelRatio.load(); }
    void SetPixelRatio(double ratio) { pixelRatio.store(ratio); }

public slots:
    void on_buttonBox_clicked(QAbstractButton *button);
    void reject() override;
    // Adds the button that plays the transition between the preview scenes.
    void AddPreviewButton();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape answers as the Cancel button does.
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    static void SourceRemoved(void *data, calldata_t *params);
    static void SourceRenamed(void *data, calldata_t *params);
    static void UpdateProperties(void *data, calldata_t *params);
    static void DrawPreview(void *data, uint32_t cx, uint32_t cy);
    static void DrawTransitionPreview(void *data, uint32_t cx, uint32_t cy);
    void setUpTransitionPreview();
    void playTransitionPreview();
    void removeDrawCallbacks();
    void saveWindowSize();

    // The parent as main window (not owned; none when the parent is something else).
    RIRBasic *mainWindow = nullptr;
    std::unique_ptr<Ui_RIRBasicProperties> ui;
    bool userConfirmed = false;
    bool closing = false;
    RIRSource source;
    RIRSignal removedSignal;
    RIRSignal renamedSignal;
    RIRSignal updatePropertiesSignal;
    RIRData openingSettings;
    VEXPropertiesView *propertiesView = nullptr;
    RIRSourceAutoRelease transitionSceneA;
    RIRSourceAutoRelease transitionSceneB;
    RIRSourceAutoRelease transitionClone;
    bool previewForward = true;
    bool saveOnEditEnd = false;
    // Written on the main thread, read by the draw callback on the graphics thread.
    std::atomic<double> pixelRatio{1.0};
};
