#pragma once
// The add-source dialog (main thread): a new source of one type under a free name, or
// an existing source of that type, added to the current scene as a new item with one
// undo entry. After exec, newSource holds the created source (none when nothing was
// created); pasting a copied item is also done here.
#include <rir/rir.hpp>
#include <rir/rir-scene.h>

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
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

class RIRBasicSourceSelect : public QDialog
{
    Q_OBJECT
public:
    RIRBasicSourceSelect(QWidget *parent, const char *id, undo_stack &undo);

    // The current scene gets a new item of the pair's source (or of a duplicate of it),
    // placed as the copied item was.
    static void SourcePaste(const std::pair<SourceCopyInfo, SourceCopyInfo> &info, bool duplicate);

    RIRSource newSource;
    QRadioButton *createNew = nullptr;
    QRadioButton *selectExisting = nullptr;
    QLineEdit *sourceName = nullptr;
    QListWidget *sourceList = nullptr;
    QCheckBox *sourceVisible = nullptr;

private slots:
    void on_buttonBox_accepted();

private:
    std::string id;
    undo_stack &undo_s;
};
