#pragma once
// The add-source dialog (main thread), the product's frameless dialog: a new source of one type under a free name, or
// an existing source of that type (for "scene" an existing scene, for "group" a group
// the current scene lacks), added to the current scene as a new item with one undo
// entry. The entry's undo removes exactly the item it added (found by the scene's,
// the item's and the source's identities); its redo brings the same item id back.
// After exec, newSource holds the created source (none when an existing one was
// added). Pasting copied items and the placement rules of the product's source types
// live here too.
#include <rir/rir.hpp>
#include <rir/rir-scene.h>

#include <VEXDialogView.h>

#include <QDialog>
#include <QModelIndex>
#include <QSize>

#include <functional>
#include <string>

class VEXCheckBox;
class QLabel;
class VEXDialogButtonBox;
class QLineEdit;
class QListWidget;
class VEXRadioButton;
class undo_stack;

// The copied state of one item (the first of a pair) and its vertical twin (the second).
struct SourceCopyInfo
{
    RIRWeakSource weak_source;
    bool visible = false;
    rir_sceneitem_crop crop{};
    rir_transform_info transform{};
    rir_blending_method blend_method{};
    rir_blending_type blend_mode{};
};

// A source name no source has yet: name itself, else format ("%s %d") with 2, 3, ...
// The result is librir's; the caller frees it with bfree.
char *get_new_source_name(const char *name, const char *format);

class RIRBasicSourceSelect : public VEXDialogView
{
    Q_OBJECT

public:
    RIRBasicSourceSelect(QWidget *parent, const char *id, undo_stack &undo);

    // The current scene gets a new item of the pair's source (or of a duplicate of it
    // under a free name), placed as the copied item was.
    static void SourcePaste(const std::pair<SourceCopyInfo, SourceCopyInfo> &info, bool duplicate);
    // Creates a source and adds it on top of the current scene. Without a parent no
    // name check is made and no message shown.
    static bool AddNew(QWidget *parent, const char *id, const char *name, bool visible, RIRSource &newSource,
                       RIRSceneItem &newItem);
    // The size the main window's preview draws the canvas at (for the centred placements).
    static void SetPreviewSizeReader(std::function<QSize()> reader);

    RIRSource newSource;
    VEXRadioButton *createNew = nullptr;
    VEXRadioButton *selectExisting = nullptr;
    QLineEdit *sourceName = nullptr;
    QListWidget *sourceList = nullptr;
    VEXCheckBox *sourceVisible = nullptr;
    // Stands in the list's place when there is nothing to add.
    QLabel *noneExisting = nullptr;
    VEXDialogButtonBox *buttonBox = nullptr;

private slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    void FillList();
    void AddExistingChosen();
    void AddNewTyped();

    std::string id;
    undo_stack &undoStack;
    QModelIndex lastListIndex;
};
