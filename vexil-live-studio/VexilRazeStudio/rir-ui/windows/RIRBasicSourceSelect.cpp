#include "RIRBasicSourceSelect.h"

#include <RIRApp.h>
#include <RIRMainWindow.h>
#include <qt-wrappers.h>
#include <scene-dock-main.h>
#include <source-list-host.h>
#include <undo_stack.h>

#include <rir/rir-source-info.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString freeSourceName(const QString &base)
{
    QString name = base;
    for (int i = 2;; ++i) {
        RIRSourceAutoRelease taken(rir_get_source_by_name(name.toUtf8().constData()));
        if (!taken.Get())
            return name;
        name = QStringLiteral("%1 %2").arg(base).arg(i);
    }
}

void applyCopy(rir_sceneitem_t *item, const SourceCopyInfo &info)
{
    rir_sceneitem_defer_update_begin(item);
    rir_sceneitem_set_info2(item, &info.transform);
    rir_sceneitem_set_crop(item, &info.crop);
    rir_sceneitem_set_blending_method(item, info.blend_method);
    rir_sceneitem_set_blending_mode(item, info.blend_mode);
    rir_sceneitem_set_visible(item, info.visible);
    rir_sceneitem_defer_update_end(item);
}

} // namespace

RIRBasicSourceSelect::RIRBasicSourceSelect(QWidget *parent, const char *type, undo_stack &undo)
    : QDialog(parent), id(type ? type : ""), undo_s(undo)
{
    setObjectName(QStringLiteral("RIRBasicSourceSelect"));
    setWindowTitle(vex::scenedock::Text("Basic.SourceSelect"));
    auto *layout = new QVBoxLayout(this);
    createNew = new QRadioButton(vex::scenedock::Text("Basic.SourceSelect.CreateNew"), this);
    createNew->setObjectName(QStringLiteral("createNew"));
    sourceName = new QLineEdit(this);
    sourceName->setObjectName(QStringLiteral("sourceName"));
    selectExisting = new QRadioButton(vex::scenedock::Text("Basic.SourceSelect.AddExisting"), this);
    selectExisting->setObjectName(QStringLiteral("selectExisting"));
    sourceList = new QListWidget(this);
    sourceList->setObjectName(QStringLiteral("sourceList"));
    sourceVisible = new QCheckBox(vex::scenedock::Text("Basic.SourceSelect.AddVisible"), this);
    sourceVisible->setObjectName(QStringLiteral("sourceVisible"));
    sourceVisible->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    for (QWidget *widget :
         {static_cast<QWidget *>(createNew), static_cast<QWidget *>(sourceName), static_cast<QWidget *>(selectExisting),
          static_cast<QWidget *>(sourceList), static_cast<QWidget *>(sourceVisible), static_cast<QWidget *>(buttons)})
        layout->addWidget(widget);
    connect(buttons, &QDialogButtonBox::accepted, this, &RIRBasicSourceSelect::on_buttonBox_accepted);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const char *display = rir_source_get_display_name(id.c_str());
    sourceName->setText(freeSourceName(QString::fromUtf8(display ? display : id.c_str())));
    createNew->setChecked(true);

    // Existing sources of the same kind, scenes listed as scenes.
    struct Fill
    {
        const std::string *id;
        QListWidget *list;
    } fill{&id, sourceList};
    rir_enum_sources(
        [](void *param, rir_source_t *source) {
            auto *f = static_cast<Fill *>(param);
            const char *own = rir_source_get_unversioned_id(source);
            if (own && *f->id == own && !rir_source_removed(source))
                f->list->addItem(QString::fromUtf8(rir_source_get_name(source)));
            return true;
        },
        &fill);
    if (id == "scene")
        rir_enum_scenes(
            [](void *param, rir_source_t *source) {
                static_cast<Fill *>(param)->list->addItem(QString::fromUtf8(rir_source_get_name(source)));
                return true;
            },
            &fill);
    selectExisting->setEnabled(sourceList->count() > 0);
}

void RIRBasicSourceSelect::on_buttonBox_accepted()
{
    RIRSource scene = vex::sourcelist::CurrentSceneSource();
    if (!scene) {
        reject();
        return;
    }
    RIRSource source;
    bool created = false;
    if (selectExisting->isChecked()) {
        QListWidgetItem *chosen = sourceList->currentItem();
        if (!chosen)
            return;
        source = RIRSourceAutoRelease(rir_get_source_by_name(chosen->text().toUtf8().constData()));
    } else {
        const QString name = sourceName->text().simplified();
        if (name.isEmpty()) {
            RIRMessageBox::warning(this, vex::scenedock::Text("NoNameEntered.Title"),
                                   vex::scenedock::Text("NoNameEntered.Text"));
            return;
        }
        RIRSourceAutoRelease taken(rir_get_source_by_name(name.toUtf8().constData()));
        if (taken.Get()) {
            RIRMessageBox::warning(this, vex::scenedock::Text("NameExists.Title"),
                                   vex::scenedock::Text("NameExists.Text"));
            return;
        }
        source = RIRSourceAutoRelease(rir_source_create(id.c_str(), name.toUtf8().constData(), nullptr, nullptr));
        created = true;
    }
    if (!source) {
        reject();
        return;
    }

    rir_scene_t *target = rir_scene_from_source(scene);
    rir_sceneitem_t *item = rir_scene_add(target, source);
    if (item)
        rir_sceneitem_set_visible(item, sourceVisible->isChecked());
    const std::string sceneUuid = rir_source_get_uuid(scene) ? rir_source_get_uuid(scene) : "";
    const std::string sourceName8 = rir_source_get_name(source) ? rir_source_get_name(source) : "";
    const int64_t itemId = item ? rir_sceneitem_get_id(item) : 0;
    RIRDataAutoRelease saved(vex_save_source_smart(source, true));
    const char *json = saved.Get() ? rir_data_get_json(saved.Get()) : "";
    const bool visible = sourceVisible->isChecked();
    auto undo = [sceneUuid, itemId, created, sourceName8](const std::string &) {
        RIRSourceAutoRelease owner(rir_get_source_by_uuid(sceneUuid.c_str()));
        rir_scene_t *own = owner.Get() ? rir_scene_from_source(owner.Get()) : nullptr;
        if (!own)
            return;
        if (rir_sceneitem_t *added = rir_scene_find_sceneitem_by_id(own, itemId))
            rir_sceneitem_remove(added);
        if (created) {
            RIRSourceAutoRelease made(rir_get_source_by_name(sourceName8.c_str()));
            if (made.Get())
                rir_source_remove(made.Get());
        }
    };
    auto redo = [sceneUuid, sourceName8, visible](const std::string &data) {
        RIRSourceAutoRelease owner(rir_get_source_by_uuid(sceneUuid.c_str()));
        rir_scene_t *own = owner.Get() ? rir_scene_from_source(owner.Get()) : nullptr;
        if (!own)
            return;
        RIRSourceAutoRelease again(rir_get_source_by_name(sourceName8.c_str()));
        if (!again.Get() || rir_source_removed(again.Get())) {
            RIRDataAutoRelease parsed(rir_data_create_from_json(data.c_str()));
            again = RIRSourceAutoRelease(parsed.Get() ? rir_load_source(parsed.Get()) : nullptr);
        }
        if (rir_sceneitem_t *added = again.Get() ? rir_scene_add(own, again.Get()) : nullptr)
            rir_sceneitem_set_visible(added, visible);
    };
    undo_s.add_action(vex::scenedock::Text("Undo.Add").arg(QString::fromStdString(sourceName8)), undo, redo, "",
                      json ? json : "", false);
    newSource = source;
    accept();
}

void RIRBasicSourceSelect::SourcePaste(const std::pair<SourceCopyInfo, SourceCopyInfo> &info, bool duplicate)
{
    RIRSource scene = vex::sourcelist::CurrentSceneSource();
    RIRSource source = info.first.weak_source ? RIRGetStrongRef(info.first.weak_source) : RIRSource();
    if (!scene || !source)
        return;
    if (duplicate)
        source = RIRSourceAutoRelease(rir_source_duplicate(source, rir_source_get_name(source), false));
    if (!source)
        return;
    rir_sceneitem_t *item = rir_scene_add(rir_scene_from_source(scene), source);
    if (!item)
        return;
    applyCopy(item, info.first);
    if (vex_is_dual_output_on() && info.second.weak_source) {
        if (ISceneItemTwinMap *map = vex::sourcelist::TwinMap()) {
            map->switchToDualOutputMode();
            if (RIRSceneItem twin = vex::sourcelist::VerticalTwin(item))
                applyCopy(twin, info.second);
        }
    }
}
