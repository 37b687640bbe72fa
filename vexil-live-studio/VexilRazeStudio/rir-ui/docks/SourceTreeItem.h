#pragma once
// One row of the source list (main thread): icon, name, visibility per canvas, lock and
// delete controls, in-place renaming, group expansion, background colour and the drop
// indicator. It follows the item through the librir signals of the item's scene.
#include <rir-metatypes.h>

#include <rir/rir.hpp>

#include <QWidget>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class RIRSourceLabel;
class SourceTree;

// One style rule: the row's background for a status.
QString GenerateSourceItemBg(const char *status, const char *color);

class SourceTreeItem : public QWidget
{
    Q_OBJECT
    friend class SourceTree;
    friend class SourceTreeModel;

public:
    enum IndicatorType { None = 0, Above = 1, Below = 2 };
    enum SourceItemBgType { DefaultBg = 0, PresetBg = 1, CustomBg = 2 };

    SourceTreeItem(SourceTree *tree, RIRSceneItem item);
    ~SourceTreeItem() override;

    RIRSceneItem SceneItem() const { return sceneitem; }
    bool IsEditing() const { return editor != nullptr; }
    void Update(bool force);
    int RowKind() const { return type; }
    bool Selected() const { return selected; }

    void ReconnectSignals();
    void DisconnectSignals();
    // A twin made after the row was connected: the row hears the twin's scene from now on.
    void HearTwin(rir_sceneitem_t *twin);
    // Shows another item: everything the row shows and hears comes from it.
    void Bind(RIRSceneItem item);
    // Let go of by the list: it hears and holds its item no more.
    void Release();
    // Whether the list may bind it to another item (not being renamed, not a group).
    bool Reusable() const;

    void OnIconTypeChanged(const QString &value);
    void SetBgColor(SourceItemBgType bgType, void *param);
    void OnMouseStatusChanged(const char *status);
    void UpdateRightMargin();
    void UpdateIndicator(IndicatorType indicator);

    void OnSelectChanged(bool select, RIRSceneItem item, bool notify);
    bool checkItemSelected(bool sel);
    void SelectGroupItem(bool select);
    void resetMousePressed(bool pressed) { mousePressed = pressed; }
    bool getMousePressed() const { return mousePressed; }

    QCheckBox *VisibilityBox() const { return vis; }
    QCheckBox *HorizontalBox() const { return horVis; }
    QCheckBox *VerticalBox() const { return verVis; }
    QCheckBox *LockBox() const { return lock; }
    QPushButton *DeleteButton() const { return deleteBtn; }
    QCheckBox *ExpandBox() const { return expand; }
    QLabel *IconLabel() const { return iconLabel; }
    RIRSourceLabel *NameLabel() const { return label; }
    QLineEdit *Editor() const { return editor; }
    QLabel *TopLine() const { return topLine; }
    QLabel *BottomLine() const { return bottomLine; }

signals:
    void SelectItemChanged(RIRSceneItem item, bool selected);
    void VisibleItemChanged(RIRSceneItem item, bool visible);

public slots:
    void Clear();
    void EnterEditMode();
    void ExitEditMode(bool save);

private slots:
    void HorVisibilityChanged(bool visible);
    void VerVisibilityChanged(bool visible);
    void LockedChanged(bool locked);
    void ExpandClicked(bool checked);
    void Select();
    void Deselect();
    void verItemSelect(RIRSceneItem item, bool select);

public slots:
    void OnSourceScrollShow(bool shown);
    void UpdateNameColor(bool selected, bool visible);
    void UpdateIcon(bool visible);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void ExitEditModeInternal(bool save);
    void RecordVisibilityUndo(rir_sceneitem_t *item, bool visible, bool bothCanvases);
    void ShowNameWithDevice(const char *name);
    void AfterSelection();

    static void RemoveHandler(void *data, calldata_t *params);
    static void VisibleHandler(void *data, calldata_t *params);
    static void LockedHandler(void *data, calldata_t *params);
    static void SelectHandler(void *data, calldata_t *params);
    static void DeselectHandler(void *data, calldata_t *params);
    static void ReorderHandler(void *data, calldata_t *params);

    int type = 0;
    QSpacerItem *spacer = nullptr;
    QCheckBox *expand = nullptr;
    QLabel *iconLabel = nullptr;
    QCheckBox *horVis = nullptr;
    QCheckBox *verVis = nullptr;
    QCheckBox *vis = nullptr;
    QCheckBox *lock = nullptr;
    QHBoxLayout *boxLayout = nullptr;
    RIRSourceLabel *label = nullptr;
    QPushButton *deleteBtn = nullptr;
    QLineEdit *editor = nullptr;
    std::string newName;
    QLabel *topLine = nullptr;
    QLabel *bottomLine = nullptr;
    QSpacerItem *s1 = nullptr;
    QSpacerItem *s2 = nullptr;
    QSpacerItem *s3 = nullptr;
    QSpacerItem *s4 = nullptr;
    QSpacerItem *s5 = nullptr;
    SourceTree *tree = nullptr;
    RIRSceneItem sceneitem;
    std::vector<RIRSignal> sigs;
    rir_scene_t *heardTwinScene = nullptr; // the twin's scene, when heard beside the item's own
    bool selected = false;
    bool scrollShown = false;
    bool normalStatus = true;
    bool editing = false;
    bool mousePressed = false;
    bool bound = false; // Bind ran once
    // Changes with each release: calls posted for an earlier binding find it changed.
    std::atomic<uint64_t> binding{0};
};
