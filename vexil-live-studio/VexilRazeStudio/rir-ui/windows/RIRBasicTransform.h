#pragma once
// The edit-transform dialog (main thread): the position, rotation, size,
// alignment, bounds and crop of one item, written to the item as the user
// types. It follows the selection and the items of the shown scene and the
// program scene, and when it goes it records one undo entry for what changed
// in the main window's current scene while it was open.
#include <VEXDialogView.h>

#include <rir/rir.hpp>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QDialogButtonBox;
class QListWidgetItem;
class QSpinBox;
class VEXComboBox;
class VEXDoubleSpinBox;
struct calldata;
typedef struct calldata calldata_t;

// What the dialog needs of the main window.
struct RIRTransformDialogHost
{
    // The transform snapshot of the main window's current scene.
    std::function<std::string()> snapshot;
    // The name of the main window's current scene.
    std::function<QString()> currentSceneName;
    // Records a transform-state undo entry with the two snapshots.
    std::function<void(const QString &name, const std::string &undo, const std::string &redo)> addUndo;
    // The main window's Reset Transform.
    std::function<void()> reset;
    // The event filter that keeps the hotkeys working while the dialog has focus.
    QObject *shortcutFilter = nullptr;
};

struct RIRBasicTransformForm
{
    QWidget *container = nullptr;
    VEXDoubleSpinBox *positionX = nullptr;
    VEXDoubleSpinBox *positionY = nullptr;
    VEXDoubleSpinBox *rotation = nullptr;
    VEXDoubleSpinBox *sizeX = nullptr;
    VEXDoubleSpinBox *sizeY = nullptr;
    VEXComboBox *align = nullptr;
    VEXComboBox *boundsType = nullptr;
    VEXComboBox *boundsAlign = nullptr;
    VEXDoubleSpinBox *boundsWidth = nullptr;
    VEXDoubleSpinBox *boundsHeight = nullptr;
    QCheckBox *cropToBounds = nullptr;
    QSpinBox *cropLeft = nullptr;
    QSpinBox *cropRight = nullptr;
    QSpinBox *cropTop = nullptr;
    QSpinBox *cropBottom = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    void setupUi(QWidget *widget);
};

class RIRBasicTransform : public VEXDialogView
{
    Q_OBJECT
public:
    RIRBasicTransform(RIRSceneItem item, QWidget *parent, RIRTransformDialogHost host);
    ~RIRBasicTransform() override;

    RIRBasicTransformForm *Form() const { return form; }
    RIRSceneItem CurrentItem() const { return currentItem; }

public slots:
    void OnSceneChanged(QListWidgetItem *current, QListWidgetItem *prev);

private slots:
    void RefreshControls();
    void SetItemQt(RIRSceneItem newItem);
    void OnBoundsType(int index);
    void OnControlChanged();
    void OnCropChanged();
    void SetEnabled(bool enable);

private:
    void SetScene(RIRScene scene);
    void SetItem(RIRSceneItem item);

    static void RIRChannelChanged(void *param, calldata_t *data);
    static void RIRSceneItemTransform(void *param, calldata_t *data);
    static void RIRSceneItemRemoved(void *param, calldata_t *data);
    static void RIRSceneItemSelect(void *param, calldata_t *data);
    static void RIRSceneItemDeselect(void *param, calldata_t *data);
    static void RIRSceneItemLocked(void *param, calldata_t *data);

    RIRBasicTransformForm *form = nullptr;
    RIRTransformDialogHost host;
    RIRSceneItem currentItem;
    RIRSignal channelSignal;
    std::vector<RIRSignal> sceneSignals;
    std::string undoSnapshot;
    bool applyingTransform = false;
    bool refreshingControls = false;
};
