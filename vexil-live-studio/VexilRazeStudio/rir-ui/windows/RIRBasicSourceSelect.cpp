/*
 * Adds a source to the current scene, newly made or already existing, and records either choice
 * from the dialog as an undo entry. Each way in fills an AddSourceData, lets applyPlacementRule
 * set a position for certain source types, and calls insert, which makes the change in one atomic
 * scene update. AddExistingChosen and SourcePaste get there through addExisting, AddNewTyped and
 * its redo through AddNew. Undo and redo keep uuids and item ids instead of pointers and look the
 * objects up when they run, since these may have been removed or made anew in between. SourcePaste
 * uses none of the dialog's state and records no undo entry itself.
 */
#include "RIRBasicSourceSelect.h"

#include <RIRApp.h>
#include <RIRMainWindow.h>
#include <VEXSceneDataMgr.h>
#include <VEXSceneItemView.h>
#include <qt-wrappers.h>
#include <rir-app-text.h>
#include <source-list-host.h>
#include <undo_stack.h>
#include <VEXCheckBox.h>
#include <VEXDialogButtonBox.h>
#include <VEXRadioButton.h>
#include <vex-ui-css.h>
#include <vex-frontend-api.h>

#include <rir/bmem.h>
#include <rir/dstr.h>
#include <rir/rir-graphics-lock.h>
#include <rir/rir-source-info.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

namespace {

// One reader shared by all dialogs, built on first use and empty until SetPreviewSizeReader fills
// it. Test it before calling, as calling an empty std::function throws.
std::function<QSize()> &previewSizeReader()
{
    static std::function<QSize()> reader;
    return reader;
}

QString Text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

// A null source gives an empty string, which sourceByUuid turns back into an empty RIRSource, so
// an undo or redo with nothing to find can stop early.
std::string uuidOf(rir_source_t *source)
{
    const char *uuid = source ? rir_source_get_uuid(source) : nullptr;
    return uuid ? uuid : "";
}

RIRSource sourceByUuid(const std::string &uuid)
{
    // The lookup hands over a reference. The AutoRelease holder gives it back once the RIRSource
    // has taken its own; this pairing recurs wherever a source is looked up or created below.
    return uuid.empty() ? RIRSource() : RIRSource(RIRSourceAutoRelease(rir_get_source_by_uuid(uuid.c_str())));
}

// The work record of one insertion, handed to the scene's atomic update.
struct AddSourceData
{
    // Borrowed: the caller holds the reference until insert has returned.
    rir_source_t *source = nullptr;
    bool visible = true;
    // In these four pointers null means that nothing is set on the item. Otherwise they point into
    // the caller's SourceCopyInfo, which must outlive the insertion.
    const rir_transform_info *transform = nullptr;
    const rir_sceneitem_crop *crop = nullptr;
    const rir_blending_method *blendMethod = nullptr;
    const rir_blending_type *blendMode = nullptr;
    // The result, written by AddSource. It stays null when the scene did not take the source.
    rir_sceneitem_t *sceneItem = nullptr;
    // While this is false, placement is ignored and the item keeps librir's default place.
    bool placementSet = false;
    rir_transform_info placement{};

    AddSourceData()
    {
        // The zeroed struct would otherwise give a scale of 0 and an item with no visible size.
        placement.scale.x = 1.0f;
        placement.scale.y = 1.0f;
        placement.alignment = RIR_ALIGN_LEFT | RIR_ALIGN_TOP;
    }

    // Sized so the main window's preview draws it width by height pixels large, centred.
    void centerShow(int width, int height)
    {
        // Turns preview pixels into canvas pixels. Example: canvas 1920x1080, preview 960 wide,
        // source 840x200, called with (210, 0): w = 210 / 960 * 1920 = 420, h = 200 / 840 * 420 =
        // 100, scale 0.5, top-left corner at (960 - 210, 540 - 50) = (750, 490).
        placementSet = true;
        rir_video_info ovi{};
        rir_get_video_info(&ovi);
        const float bw = float(ovi.base_width);
        const float bh = float(ovi.base_height);
        const QSize preview = previewSizeReader() ? previewSizeReader()() : QSize();
        const float pw = float(preview.width());
        const float ph = float(preview.height());
        const float sw = float(rir_source_get_width(source));
        const float sh = float(rir_source_get_height(source));
        float w = sw;
        float h = sh;
        // A side given as 0 follows from the other by the source's own proportions; with both 0
        // the source keeps its size. A preview side of 0 also falls back to the source's size
        // instead of dividing by zero.
        if (width && height) {
            w = pw != 0.0f ? float(width) / pw * bw : sw;
            h = ph != 0.0f ? float(height) / ph * bh : sh;
        } else if (width) {
            w = pw != 0.0f ? float(width) / pw * bw : sw;
            h = sw != 0.0f ? sh / sw * w : sh;
        } else if (height) {
            h = ph != 0.0f ? float(height) / ph * bh : sh;
            w = sh != 0.0f ? sw / sh * h : sw;
        }
        placement.pos.x = bw / 2.0f;
        placement.pos.y = bh / 2.0f;
        // The position first names the canvas centre. Under the constructor's top-left alignment
        // it has to name the corner, so half the size comes off; an alignment of 0 keeps the
        // centre itself.
        if (placement.alignment != 0) {
            placement.pos.x -= w / 2.0f;
            placement.pos.y -= h / 2.0f;
        }
        // A source that has no size yet keeps the scale of 1.
        if (sw != 0.0f && sh != 0.0f) {
            placement.scale.x = w / sw;
            placement.scale.y = h / sh;
        }
    }
};

// The placement rules of the product's own source types.
void applyPlacementRule(AddSourceData &data, const std::string &id)
{
    // Types not named below leave placementSet false unless it was set before, and so stay at
    // librir's default place.
    rir_video_info ovi{};
    rir_get_video_info(&ovi);
    const float bw = float(ovi.base_width);
    const float bh = float(ovi.base_height);
    if (id == "vexil_chatv2_source") {
        data.placementSet = true;
        // Centred through the top-left corner, with the size the source has at this moment:
        // 400x600 on a 1920x1080 canvas goes to (760, 240).
        data.placement.pos.x = bw / 2.0f - float(rir_source_get_width(data.source)) / 2.0f;
        data.placement.pos.y = bh / 2.0f - float(rir_source_get_height(data.source)) / 2.0f;
        data.placement.alignment = RIR_ALIGN_LEFT | RIR_ALIGN_TOP;
    } else if (id == "vexil_audio_visualizer_source") {
        // 210 preview pixels wide; the height follows the source's proportions.
        data.centerShow(210, 0);
    } else if (id == "vexil_mobile" || id == "vexil_timer_source" || id == "vexil_viewer_count_source" ||
               id == "vexil_text_motion_source" || id == "vexil_tavik_sponsor") {
        // Aligned by its centre, so the item stays in the middle when the source's size changes
        // later. No size is needed here, unlike the corner arithmetic above.
        data.placementSet = true;
        data.placement.alignment = RIR_ALIGN_CENTER;
        data.placement.pos.x = bw / 2.0f;
        data.placement.pos.y = bh / 2.0f;
    } else if (id == "vexil_background_template_source") {
        // A virtual background fills the canvas as Fit to screen places it: at librir's
        // default place a picture smaller than the canvas covered only its top-left part.
        data.placementSet = true;
        // The inner bounds scale the picture to fit the canvas in proportion, up as well as down:
        // 1280x720 fills 1920x1080. The position stays (0, 0), the corner of the canvas.
        data.placement.bounds_type = RIR_BOUNDS_SCALE_INNER;
        data.placement.bounds_alignment = RIR_ALIGN_CENTER;
        data.placement.bounds.x = bw;
        data.placement.bounds.y = bh;
    }
}

// Runs as the callback of rir_scene_atomic_update, with the AddSourceData as its param.
void AddSource(void *param, rir_scene_t *scene)
{
    auto *data = static_cast<AddSourceData *>(param);
    rir_sceneitem_t *item = rir_scene_add(scene, data->source);
    if (!item)
        return;
    if (data->placementSet)
        rir_sceneitem_set_info2(item, &data->placement);
    // Set after the placement rule, so a copied transform replaces the rule's. The other way
    // round, a pasted item would lose its place.
    if (data->transform)
        rir_sceneitem_set_info2(item, data->transform);
    if (data->crop)
        rir_sceneitem_set_crop(item, data->crop);
    if (data->blendMethod)
        rir_sceneitem_set_blending_method(item, *data->blendMethod);
    if (data->blendMode)
        rir_sceneitem_set_blending_mode(item, *data->blendMode);
    rir_sceneitem_set_visible(item, data->visible);
    // Written last, so a non-null sceneItem means the item has all its settings.
    data->sceneItem = item;
}

// One insertion inside the graphics context, as one atomic update of the scene.
void insert(rir_scene_t *scene, AddSourceData &data)
{
    // The graphics context is entered first and left last, around the whole update. data usually
    // sits on the caller's stack, and callers read data.sceneItem right after this returns.
    rir_enter_graphics();
    rir_scene_atomic_update(scene, AddSource, &data);
    rir_leave_graphics();
}

// Puts source, or with duplicate a copy of it, into the scene and returns the new item, or null
// when something is lacking or the add fails. copy may be null; its settings are used only during
// the call.
rir_sceneitem_t *addExisting(rir_scene_t *scene, rir_source_t *source, bool visible, bool duplicate,
                             const SourceCopyInfo *copy)
{
    if (!scene || !source)
        return nullptr;
    RIRSource added(source);
    if (duplicate) {
        // The copy needs a name of its own, for instance "Camera 2" beside "Camera". The string
        // comes from librir's allocator, hence bfree.
        char *name = get_new_source_name(rir_source_get_name(source), "%s %d");
        added = RIRSource(RIRSourceAutoRelease(rir_source_duplicate(source, name, false)));
        bfree(name);
        if (!added)
            return nullptr;
    }
    AddSourceData data;
    data.source = added;
    data.visible = visible;
    if (copy) {
        data.transform = &copy->transform;
        data.crop = &copy->crop;
        data.blendMethod = &copy->blend_method;
        data.blendMode = &copy->blend_mode;
    }
    const char *id = rir_source_get_id(added);
    // The rule runs for pasted items too, but AddSource then sets the copied transform over it.
    applyPlacementRule(data, id ? id : "");
    insert(scene, data);
    return data.sceneItem;
}

// Passes an empty source on as a null scene, which addExisting and addedItem both accept.
rir_scene_t *sceneOf(const RIRSource &source)
{
    return source ? rir_scene_from_source(source) : nullptr;
}

// The item an entry added, when it is still in its scene and still shows that source.
rir_sceneitem_t *addedItem(rir_scene_t *scene, int64_t itemId, const std::string &sourceUuid)
{
    rir_sceneitem_t *item = scene ? rir_scene_find_sceneitem_by_id(scene, itemId) : nullptr;
    if (!item || uuidOf(rir_sceneitem_get_source(item)) != sourceUuid)
        return nullptr;
    return item;
}

void removeWithTwin(rir_sceneitem_t *item)
{
    // The pairing is taken out of the map while the item is still in its scene; once it has been
    // removed, the map could no longer be asked for its twin in the same way.
    if (ISceneItemTwinMap *map = vex::sourcelist::TwinMap())
        if (RIRSceneItem twin = map->getVerticalSceneitem(RIRSceneItem(item)))
            map->removeItem(RIRSceneItem(item), false);
    rir_sceneitem_remove(item);
}

void switchToDualOutputMode()
{
    if (ISceneItemTwinMap *map = vex::sourcelist::TwinMap())
        map->switchToDualOutputMode();
}

// Carries the dialog's state through the void pointer of the enumeration. It borrows all three
// pointers, and current is null when there is no current scene.
struct SourceFill
{
    const std::string *id;
    rir_scene_t *current;
    QListWidget *list;
};

bool EnumSources(void *param, rir_source_t *source)
{
    auto *fill = static_cast<SourceFill *>(param);
    // True tells librir to go on with the next source, so a skipped source returns it as well.
    if (rir_source_is_hidden(source) || rir_source_removed(source))
        return true;
    const char *own = rir_source_get_unversioned_id(source);
    // The unversioned id is compared, so sources made with an older version of the type are listed
    // too.
    if (own && *fill->id == own)
        fill->list->insertItem(fill->list->count(), QString::fromUtf8(rir_source_get_name(source)));
    return true;
}

bool EnumGroups(void *param, rir_source_t *source)
{
    auto *fill = static_cast<SourceFill *>(param);
    const char *own = rir_source_get_unversioned_id(source);
    const char *name = rir_source_get_name(source);
    // A group that the current scene already holds is left out. Without a current scene that test
    // is skipped and the other conditions decide.
    if (own && *fill->id == own && !rir_source_removed(source) &&
        !(fill->current && rir_scene_get_group(fill->current, name)))
        fill->list->insertItem(fill->list->count(), QString::fromUtf8(name));
    return true;
}

} // namespace

// Returns the first free name, which the caller must bfree. If "Camera" and "Camera 2" are taken,
// "%s %d" gives "Camera 3". The format must take a string and then an int.
char *get_new_source_name(const char *name, const char *format)
{
    struct dstr newName = {};
    dstr_copy(&newName, name ? name : "");
    for (int n = 2;; ++n) {
        RIRSourceAutoRelease taken(rir_get_source_by_name(newName.array ? newName.array : ""));
        if (!taken)
            break;
        // Formats from the original name, not the last attempt, so the numbers do not pile up as
        // in "Camera 2 3".
        dstr_printf(&newName, format, name ? name : "", n);
    }
    // An empty dstr may have no array at all. The copy of "" gives the caller a string it can
    // bfree in that case too.
    return newName.array ? newName.array : bstrdup("");
}

void RIRBasicSourceSelect::SetPreviewSizeReader(std::function<QSize()> reader)
{
    // Replaces the reader for dialogs already open as well, since centerShow asks for it at each
    // use.
    previewSizeReader() = std::move(reader);
}

// A null type becomes an empty id. Two ids are special, "scene" and "group"; others are taken as
// input types.
RIRBasicSourceSelect::RIRBasicSourceSelect(QWidget *parent, const char *type, undo_stack &undo)
    : VEXDialogView(parent), id(type ? type : ""), undoStack(undo)
{
    setObjectName(QStringLiteral("RIRBasicSourceSelect"));
    setWindowTitle(Text("Basic.SourceSelect"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    vex_add_css(this, {QStringLiteral("VEXBasicSourceSelect")});
    const QSize size = calcSize(QSize(410, 373));
    initSize(size);
    resize(size);

    QWidget *form = content();
    auto *layout = new QVBoxLayout(form);
    createNew = new VEXRadioButton(Text("Basic.SourceSelect.CreateNew"), form);
    createNew->setObjectName(QStringLiteral("createNew"));
    createNew->setChecked(true);
    sourceName = new QLineEdit(form);
    sourceName->setObjectName(QStringLiteral("sourceName"));
    selectExisting = new VEXRadioButton(Text("Basic.SourceSelect.AddExisting"), form);
    selectExisting->setObjectName(QStringLiteral("selectExisting"));
    sourceList = new QListWidget(form);
    sourceList->setObjectName(QStringLiteral("sourceList"));
    sourceList->setFrameShape(QFrame::NoFrame);
    sourceList->setSortingEnabled(true);
    // createNew starts out checked, so the list waits until selectExisting is chosen.
    sourceList->setEnabled(false);
    sourceList->setAttribute(Qt::WA_MacShowFocusRect, false);
    sourceVisible = new VEXCheckBox(Text("Basic.SourceSelect.AddVisible"), form);
    sourceVisible->setObjectName(QStringLiteral("sourceVisible"));
    sourceVisible->setChecked(true);
    noneExisting = new QLabel(Text("Basic.SourceSelect.NoneExisting"), form);
    noneExisting->setObjectName(QStringLiteral("noneExisting"));
    noneExisting->setAlignment(Qt::AlignCenter);
    noneExisting->setWordWrap(true);
    // The label takes the list's size policy, so it fills the same space when it stands in for an
    // empty list.
    noneExisting->setSizePolicy(sourceList->sizePolicy());
    noneExisting->hide();
    // The product's buttons, as its other dialogs have them.
    buttonBox = new VEXDialogButtonBox(form);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttonBox->setCenterButtons(true);
    // This order is the order on screen. The list and its label must stay neighbours, as one is
    // shown in the other's place.
    for (QWidget *widget :
         {static_cast<QWidget *>(createNew), static_cast<QWidget *>(sourceName), static_cast<QWidget *>(selectExisting),
          static_cast<QWidget *>(sourceList), static_cast<QWidget *>(noneExisting),
          static_cast<QWidget *>(sourceVisible), static_cast<QWidget *>(buttonBox)})
        layout->addWidget(widget);
    connect(buttonBox, &VEXDialogButtonBox::accepted, this, &RIRBasicSourceSelect::on_buttonBox_accepted);
    connect(buttonBox, &VEXDialogButtonBox::rejected, this, &RIRBasicSourceSelect::on_buttonBox_rejected);
    // Escape answers as Cancel does.
    setEscapeCloseEnabled(true);
    // Qt runs slots in the order they were connected, so the field is enabled before the next
    // handler gives it the focus.
    connect(createNew, &VEXRadioButton::toggled, sourceName, &QWidget::setEnabled);

    connect(createNew, &VEXRadioButton::toggled, this, [this](bool checked) {
        if (!checked)
            return;
        // The row is remembered before it is cleared, and the selectExisting handler puts it back
        // when the user returns to the list.
        lastListIndex = sourceList->currentIndex();
        sourceList->setCurrentIndex(QModelIndex());
        sourceList->setEnabled(false);
        sourceName->setFocus(Qt::OtherFocusReason);
    });
    connect(selectExisting, &VEXRadioButton::toggled, this, [this](bool checked) {
        if (!checked)
            return;
        // The product's radio buttons uncheck their siblings without a signal.
        sourceName->setEnabled(false);
        sourceList->setCurrentIndex(lastListIndex);
        sourceList->setFocus(Qt::OtherFocusReason);
        sourceList->setEnabled(true);
    });

    QString placeholder;
    // Scenes and groups are not input types, so their names come from the text table.
    if (id == "scene") {
        placeholder = Text("Basic.Scene");
    } else if (id == "group") {
        placeholder = Text("Group");
    } else {
        // Null for a type librir does not know; the id itself is then used for the name lookup.
        const char *latest = rir_get_latest_input_type_id(id.c_str());
        const char *type = latest ? latest : id.c_str();
        // The product's name translates the lens types; without its table, librir's name.
        const char *display = vex_source_get_display_name(type);
        if (!display)
            display = rir_source_get_display_name(type);
        placeholder = QString::fromUtf8(display ? display : "");
    }
    // The suggestion is free at this moment only. AddNew tests the name again on OK, as the user
    // may change it or another source may take it.
    char *name = get_new_source_name(placeholder.toUtf8().constData(), "%s %d");
    sourceName->setText(QString::fromUtf8(name));
    bfree(name);
    sourceName->setFocus();
    sourceName->selectAll();

    if (RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance()))
        installEventFilter(app->CreateShortcutFilter(parent));

    QPushButton *ok = buttonBox->button(QDialogButtonBox::Ok);
    // OK stays on for a new source even with an empty name; AddNewTyped turns that away later.
    connect(createNew, &VEXRadioButton::pressed, ok, [ok] { ok->setEnabled(true); });
    // pressed comes before toggled, so on a switch from createNew the list is still cleared and OK
    // goes off. If the toggled handler then restores an earlier row, the selection changes and the
    // connection below turns OK on again.
    connect(selectExisting, &VEXRadioButton::pressed, ok,
            [this, ok] { ok->setEnabled(!sourceList->selectedItems().isEmpty()); });
    connect(sourceList, &QListWidget::itemSelectionChanged, ok, [ok] { ok->setEnabled(true); });

    // Must follow the connections above: for scenes FillList checks selectExisting, and the
    // toggled handler is what enables the list.
    FillList();
    // With nothing to add, words in the empty list's place, and no choice that leads nowhere.
    if (sourceList->count() == 0) {
        sourceList->hide();
        noneExisting->show();
        selectExisting->setEnabled(false);
    }
}

void RIRBasicSourceSelect::FillList()
{
    RIRSource current = vex::sourcelist::CurrentSceneSource();
    if (id == "scene") {
        // A scene can only be picked from the existing ones here, so the dialog moves to the list
        // and closes the way back. Both buttons are set by hand, and OK stays off until a row is
        // selected.
        selectExisting->setChecked(true);
        createNew->setChecked(false);
        createNew->setEnabled(false);
        sourceName->setEnabled(false);
        sourceName->deselect();
        buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
        for (const VEXSceneEntry &entry : VEXSceneDataMgr::Instance()->GetDisplayVector()) {
            RIRScene scene = entry.second ? entry.second->GetData() : RIRScene();
            rir_source_t *source = scene ? rir_scene_get_source(scene) : nullptr;
            // The current scene is left out, as a scene cannot contain itself.
            if (source && source != current.Get())
                sourceList->insertItem(sourceList->count(), QString::fromUtf8(rir_source_get_name(source)));
        }
        return;
    }
    // fill lives on the stack and is used only while the enumeration runs.
    SourceFill fill{&id, sceneOf(current), sourceList};
    rir_enum_sources(id == "group" ? EnumGroups : EnumSources, &fill);
}

void RIRBasicSourceSelect::on_buttonBox_rejected()
{
    done(0);
}

void RIRBasicSourceSelect::on_buttonBox_accepted()
{
    if (selectExisting->isChecked())
        AddExistingChosen();
    else
        AddNewTyped();
}

void RIRBasicSourceSelect::AddExistingChosen()
{
    QListWidgetItem *chosen = sourceList->currentItem();
    // Without a chosen row nothing happens and the dialog stays open.
    if (!chosen)
        return;
    RIRSource scene = vex::sourcelist::CurrentSceneSource();
    // The rows hold only text, so the source is found again by its name.
    RIRSource source(RIRSourceAutoRelease(rir_get_source_by_name(chosen->text().toUtf8().constData())));
    const bool visible = sourceVisible->isChecked();
    rir_sceneitem_t *item = addExisting(sceneOf(scene), source, visible, false, nullptr);

    // The entry keeps who was added where: its undo removes that item and no other.
    const std::string sceneUuid = uuidOf(scene);
    const std::string sourceUuid = uuidOf(source);
    const int64_t itemId = item ? rir_sceneitem_get_id(item) : 0;
    // Captures plain values and not this, because the entry outlives the dialog. The scene is made
    // current first, so the user sees where the item goes away.
    auto undo = [sceneUuid, sourceUuid, itemId](const std::string &) {
        RIRSource owner = sourceByUuid(sceneUuid);
        if (!owner)
            return;
        vex::sourcelist::SetCurrentScene(owner);
        if (rir_sceneitem_t *added = addedItem(sceneOf(owner), itemId, sourceUuid))
            removeWithTwin(added);
    };
    // Redo adds the same source again, so it does nothing when that source or its scene is gone.
    auto redo = [sceneUuid, sourceUuid, itemId, visible](const std::string &) {
        RIRSource owner = sourceByUuid(sceneUuid);
        RIRSource again = sourceByUuid(sourceUuid);
        if (!owner || !again)
            return;
        vex::sourcelist::SetCurrentScene(owner);
        if (rir_sceneitem_t *added = addExisting(sceneOf(owner), again, visible, false, nullptr))
            rir_sceneitem_set_id(added, itemId);
        switchToDualOutputMode();
    };
    undoStack.add_action(Text("Undo.Add").arg(chosen->text()), undo, redo, "", "", false);
    done(1);
}

void RIRBasicSourceSelect::AddNewTyped()
{
    const QString typed = sourceName->text();
    // Refuses a name of nothing but white space. Otherwise the name is used as typed, spaces
    // included.
    if (typed.simplified().isEmpty()) {
        RIRMessageBox::warning(this, Text("Alert.Title"), Text("NoNameEntered.Text"));
        return;
    }
    const bool visible = sourceVisible->isChecked();
    RIRSceneItem item;
    // With this as parent, a taken name brings up a message and returns false, so the dialog stays
    // open for another try.
    if (!AddNew(this, id.c_str(), typed.toUtf8().constData(), visible, newSource, item))
        return;

    RIRDataAutoRelease redoData(rir_data_create());
    // The id as the dialog got it, not the versioned one, so a redo looks up the latest version
    // again.
    rir_data_set_string(redoData, "id", id.c_str());
    rir_data_set_int(redoData, "item_id", rir_sceneitem_get_id(item));
    rir_data_set_string(redoData, "name", typed.toUtf8().constData());
    rir_data_set_bool(redoData, "visible", visible);

    // The source is found again by its identity, which a redo renews.
    RIRSource scene = vex::sourcelist::CurrentSceneSource();
    const std::string sceneUuid = uuidOf(scene);
    // Shared by both lambdas: redo creates a new source with a new uuid and writes it here. With a
    // copy in each, the second undo would still look for the first source.
    auto sourceUuid = std::make_shared<std::string>(uuidOf(newSource));
    auto undo = [sceneUuid, sourceUuid](const std::string &) {
        // This action made the source, so undo removes the source itself and not just its item.
        // AddExistingChosen removes only the item, as its source was there before.
        if (RIRSource made = sourceByUuid(*sourceUuid))
            rir_source_remove(made);
        if (RIRSource owner = sourceByUuid(sceneUuid))
            vex::sourcelist::SetCurrentScene(owner);
    };
    auto redo = [sceneUuid, sourceUuid](const std::string &data) {
        RIRSource owner = sourceByUuid(sceneUuid);
        if (owner)
            vex::sourcelist::SetCurrentScene(owner);
        RIRDataAutoRelease saved(rir_data_create_from_json(data.c_str()));
        if (!saved)
            return;
        // A name another source took meanwhile gives way to a free one: two sources of one name
        // would mix up their items when the collection, which names sources by name, is loaded again.
        char *name = get_new_source_name(rir_data_get_string(saved, "name"), "%s %d");
        RIRSource made;
        RIRSceneItem added;
        // No parent, so no message box can appear during a redo; the name was made free just
        // above.
        if (AddNew(nullptr, rir_data_get_string(saved, "id"), name, rir_data_get_bool(saved, "visible"), made, added)) {
            // Puts the earlier item id back, so that entries recorded with that id can find the
            // item again.
            rir_sceneitem_set_id(added, rir_data_get_int(saved, "item_id"));
            *sourceUuid = uuidOf(made);
        }
        bfree(name);
        switchToDualOutputMode();
    };
    // Redo reads its data from the JSON; undo ignores the string it is handed and goes by the
    // captured uuids.
    undoStack.add_action(Text("Undo.Add").arg(typed), undo, redo, rir_source_get_name(newSource),
                         rir_data_get_json(redoData), false);
    done(1);
}

// Creates the source and adds it to the current scene. newSource and newItem are written only when
// it returns true. A parent makes it check the name and tell the user; without one the caller must
// bring a free name, as redo does.
bool RIRBasicSourceSelect::AddNew(QWidget *parent, const char *id, const char *name, bool visible, RIRSource &newSource,
                                  RIRSceneItem &newItem)
{
    RIRSource scene = vex::sourcelist::CurrentSceneSource();
    if (!scene || !id || !name)
        return false;
    if (parent) {
        RIRSourceAutoRelease taken(rir_get_source_by_name(name));
        if (taken) {
            RIRMessageBox::information(parent, Text("Alert.Title"), Text("NameExists.Text"));
            return false;
        }
    }
    // New sources use the latest version of their type; an id unknown to this lookup is tried as
    // it stands.
    const char *latest = rir_get_latest_input_type_id(id);
    RIRSource source(RIRSourceAutoRelease(rir_source_create(latest ? latest : id, name, nullptr, nullptr)));
    // The product main window configures its sponsor source.
    if (strcmp(id, "vexil_tavik_sponsor") == 0) {
        auto *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
        if (RIRMainWindow *main = app ? app->GetMainWindow() : nullptr)
            main->SourceCreatedByDialog(id, source);
    }
    if (!source)
        return false;

    AddSourceData data;
    data.source = source;
    data.visible = visible;
    // Comes after creation, because the rules read the size of the source itself.
    applyPlacementRule(data, id);
    insert(sceneOf(scene), data);

    newSource = source;
    newItem = RIRSceneItem(data.sceneItem);
    // Types that ask for it start out as monitor only. This happens here at creation, so a source
    // added through addExisting keeps the monitoring type it has.
    if (rir_source_get_output_flags(source) & RIR_SOURCE_MONITOR_BY_DEFAULT)
        rir_source_set_monitoring_type(source, RIR_MONITORING_TYPE_MONITOR_ONLY);
    return true;
}

void RIRBasicSourceSelect::SourcePaste(const std::pair<SourceCopyInfo, SourceCopyInfo> &info, bool duplicate)
{
    // The copy holds its source weakly, so copying does not keep it alive. If the source has gone
    // since, there is nothing to paste.
    RIRSource source = info.first.weak_source ? RIRGetStrongRef(info.first.weak_source) : RIRSource();
    if (!source)
        return;
    RIRSource scene = vex::sourcelist::CurrentSceneSource();
    // first describes the item itself; second, used below, describes its vertical twin.
    rir_sceneitem_t *item = addExisting(sceneOf(scene), source, info.first.visible, duplicate, &info.first);
    // Without dual output there is no twin to set up, and the paste is complete.
    if (!item || !vex_is_dual_output_on())
        return;
    // Has to come before the twin is asked for, because the item was added only a moment ago.
    switchToDualOutputMode();
    RIRSceneItem twin = vex::sourcelist::VerticalTwin(item);
    if (!twin)
        return;
    // Holds back the twin's update until the matching end, so transform and crop take effect
    // together. Nothing between the two may return early, or the twin would stay deferred.
    rir_sceneitem_defer_update_begin(twin);
    rir_sceneitem_set_info2(twin, &info.second.transform);
    rir_sceneitem_set_crop(twin, &info.second.crop);
    rir_sceneitem_set_blending_method(twin, info.second.blend_method);
    rir_sceneitem_set_blending_mode(twin, info.second.blend_mode);
    rir_sceneitem_set_visible(twin, info.second.visible);
    rir_sceneitem_defer_update_end(twin);
}
