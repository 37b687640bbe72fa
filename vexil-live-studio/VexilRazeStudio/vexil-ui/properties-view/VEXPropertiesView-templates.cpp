// Template lists (viewer-count templates) and the virtual-background rows.
#include "VEXPropertiesView.h"
#include <CategoryVirtualTemplate.h>
#include <VEXVirtualBackgroundResourceList.h>
#include "VEXPropertyButtons.h"
#include "VEXPropertyModel.h"

#include "properties-log.h"

#include <vex-frontend-api.h>
#include <vex-frontend-lookup.h>
#include <vex-frontend-paths.h>
#include <vex-qobject-id.h>

#include <rir-frontend-api.h>

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QThread>
#include <QVBoxLayout>

// Builds form rows for template lists and virtual backgrounds, and stores what the user picks in
// the view's settings. The Add methods create the widgets and tie them to a property with bind(),
// whose VEXWidgetInfo then receives the widget's changes. For virtual backgrounds, its slots write
// the settings first and call ControlChanged() last. A template list's buttons arrive through a
// callback, so the view and its layout box are tracked with QPointer until then.
static QString utf8(const char *text)
{
    return QString::fromUtf8(text ? text : "");
}

// The frontend's model, else the viewer-count model for its own source type.
static vex::IPropertyModel *propertyModelFor(rir_source_t *source, rir_data_t *settings, rir_properties_t *props,
                                             rir_property_t *property)
{
    // A frontend model that doesn't implement IPropertyModel yields null here; the viewer-count
    // fallback below isn't tried in that case.
    if (QObject *model = vex_get_property_model(source, settings, props, property))
        return dynamic_cast<vex::IPropertyModel *>(model);
    const char *id = source ? rir_source_get_id(source) : nullptr;
    // The shared viewer-count model is handed out only on the application's own thread; a call
    // from another thread gets null.
    if (id && std::strcmp(id, "vexil_viewer_count_source") == 0 &&
        uint32_t(rir_property_get_type(property)) == VEX_PROPERTY_TEMPLATE_LIST &&
        QThread::currentThread() == qApp->thread())
        return VEXViewerCountTemplateListPropertyModel::instance();
    return nullptr;
}

void VEXPropertiesView::AddTemplateList(rir_property_t *property, QFormLayout *layout)
{
    // The box joins the form before the buttons exist, so the row already has its place when the
    // callback fills it.
    auto *box = new QVBoxLayout;
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    if (layout)
        layout->addRow(box);
    if (!(vex_property_get_flags(property) & VEX_PROPERTY_FLAG_NO_LABEL_SINGLE)) {
        box->setContentsMargins(0, 26, 0, 0);
        box->setSpacing(17);
        auto *description = new QLabel(utf8(rir_property_description(property)));
        description->setObjectName("templateListDescription");
        box->addWidget(description);
    }
    RIRSource source = vex_get_source_by_pointer_address(editedObject());
    vex::IPropertyModel *model = propertyModelFor(source, settings, properties.get(), property);
    if (!model)
        return;
    auto *list = dynamic_cast<vex::ITemplateListPropertyModel *>(model);
    // The getButtons() callback will never run on this path, so the model's reference is given
    // back here.
    if (!list) {
        model->release();
        return;
    }
    // Read now and captured by value: the callback preselects the button that matched the settings
    // at the time of the request.
    const int value = int(rir_data_get_int(settings, rir_property_name(property)));
    // Either object may be gone when the callback runs. The lambda also holds box as a raw
    // pointer, which may be used only after boxGuard has been checked.
    QPointer<VEXPropertiesView> guard(this);
    QPointer<QObject> boxGuard(box);
    list->getButtons(
        this, [] {},
        [guard, boxGuard, value, property, box, list](bool success,
                                                      vex::ITemplateListPropertyModel::IButtonGroup *group) {
            // The model has to stay referenced until its answer arrives, so the release comes
            // first in the callback, ahead of the early returns.
            list->release();
            if (!success || !group)
                return;
            // The group was delivered but has no row to go into, so it is released instead of
            // shown.
            if (!guard || !boxGuard) {
                group->release();
                return;
            }
            // Selecting before connectSlot() keeps the restored choice from being reported as a
            // change by the user.
            group->selectButton(value);
            VEXWidgetInfo *info = guard->bind(property, group->widget());
            QPointer<VEXWidgetInfo> binding(info);
            group->connectSlot(guard, [binding](auto *, auto *) {
                if (binding)
                    binding->ControlChanged();
            });
            box->addWidget(group->widget());
        });
}

void VEXWidgetInfo::templateListChanged(const char *name)
{
    // Does nothing if the bound object isn't a button group. With no button selected, the stored
    // value stays as it was.
    auto *group = dynamic_cast<vex::ITemplateListPropertyModel::IButtonGroup *>(object);
    if (!group)
        return;
    if (auto *selected = group->selectedButton())
        rir_data_set_int(view->viewSettings(), name, selected->value());
}

// Reads the state from the source's private settings, not from the view's settings. Any non-zero
// value under the property's name gives the "Using" text; zero or a null source gives "None".
static QString virtualBackgroundStateText(const VEXPropertiesView *view, RIRSource source, const char *name)
{
    const char *key = "CameraProperties.VirtualBackgroundState.State.None";
    if (source) {
        RIRDataAutoRelease priv = rir_source_get_private_settings(source);
        if (rir_data_get_int(priv, name))
            key = "CameraProperties.VirtualBackgroundState.State.Using";
    }
    return view->tr(key);
}

void VEXPropertiesView::AddCameraVirtualBackgroundState(rir_property_t *property, QFormLayout *layout, QLabel *&label)
{
    label = new QLabel(utf8(rir_property_description(property)));
    auto *container = new QWidget;
    container->setObjectName("cameraVirtualBackground");
    auto *box = new QHBoxLayout(container);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(20);
    // Copied into a std::string because the update lambda below keeps the name after this method
    // has returned.
    const std::string name = rir_property_name(property);
    auto *state = new QLabel(virtualBackgroundStateText(this, editedSource(), name.c_str()), container);
    state->setObjectName("cameraVirtualBackgroundState");
    auto *button = new CameraVirtualBackgroundStateButton(tr("CameraProperties.VirtualBackgroundState.State.Button"),
                                                          container, [] { vex_show_virtual_background(); });
    box->addWidget(state);
    box->addWidget(button);
    box->addStretch(1);
    VEXWidgetInfo *info = bind(property, container);
    // The label is the connection's context object, so the updates stop when it is destroyed. Each
    // one reads the private settings afresh.
    connect(info, &VEXWidgetInfo::PropertyUpdateNotify, state,
            [this, state, name] { state->setText(virtualBackgroundStateText(this, editedSource(), name.c_str())); });
    AddSpacer(rir_property_get_type(property), layout);
    if (layout)
        layout->addRow(label, container);
}

void VEXPropertiesView::AddVirtualBackgroundResource(rir_property_t *property, QBoxLayout *layout)
{
    if (!layout)
        return;
    const bool motionEnabled = rir_data_get_bool(settings, "motion_enabled");
    const QString itemId = utf8(rir_data_get_string(settings, "item_id"));
    // Only the product's own motion items can switch motion off.
    const auto itemType = MotionType(rir_data_get_int(settings, "item_type"));
    const bool checkEnabled = CategoryVirtualTemplate::instance()->isMotionEnabled(itemId, itemType);
    QPointer<VEXPropertiesView> guard(this);
    QWidget *list = vex_create_virtual_background_resource_widget(
        nullptr,
        [guard, property](QWidget *widget) {
            // The callback receives a plain QWidget, so its type is checked before the list's
            // signals are connected.
            auto *w = qobject_cast<VEXVirtualBackgroundResourceList *>(widget);
            if (!guard || !w) {
                if (widget)
                    VEX_PROP_WARN("the virtual background list is of an unknown kind: not connected");
                return;
            }
            using List = VEXVirtualBackgroundResourceList;
            connect(w, &List::filterButtonClicked, guard, &VEXPropertiesView::OnVirtualBackgroundResourceOpenFilter);
            VEXWidgetInfo *info = guard->bind(property, w);
            // With info as the receiver, Qt drops these connections when it is destroyed.
            connect(w, &List::checkState, info, &VEXWidgetInfo::VirtualBackgroundResourceMotionDisabledChanged);
            connect(w, &List::currentResourceChanged, info, &VEXWidgetInfo::VirtualBackgroundResourceSelected);
            connect(w, &List::deleteCurrentResource, info, &VEXWidgetInfo::VirtualBackgroundResourceDeleted);
            connect(w, &List::removeAllMyResource, info, &VEXWidgetInfo::VirtualBackgroundMyResourceDeleteAll);
        },
        true, itemId, !motionEnabled, checkEnabled, false);
    if (list)
        layout->addWidget(list, 1);
}

void VEXPropertiesView::OnVirtualBackgroundResourceOpenFilter()
{
    rir_frontend_open_source_filters(editedSource());
}

void VEXWidgetInfo::VirtualBackgroundResourceMotionDisabledChanged(bool motionDisabled)
{
    // The list reports "disabled" while the setting stores "enabled", so the flag is inverted: a
    // checked true is saved as motion_enabled = false. AddVirtualBackgroundResource inverts it
    // back when it creates the list.
    rir_data_set_bool(view->viewSettings(), "motion_enabled", !motionDisabled);
    ControlChanged();
}

// Writes the whole selection before the single ControlChanged(), so listeners don't see a new
// item_id beside old paths. The motion_enabled setting is left alone.
void VEXWidgetInfo::VirtualBackgroundResourceSelected(const QString &itemId, int type, const QString &resourcePath,
                                                      const QString &staticImgPath, const QString &thumbnailPath,
                                                      bool vexilResource, const QString &, const QString &)
{
    VEX_PROP_STEP("property-window:virtual background resource");
    rir_data_t *settings = view->viewSettings();
    rir_data_set_bool(settings, "vexil_resource", vexilResource);
    rir_data_set_string(settings, "item_id", itemId.toUtf8().constData());
    rir_data_set_int(settings, "item_type", type);
    const auto store = [&](const char *key, const QString &path) {
        // Only the product's own resources go through the relative path conversion. With
        // vexilResource false, a path such as /home/me/bg.png is stored unchanged.
        const QString value = vexilResource ? vex_get_relative_config_path(path) : path;
        rir_data_set_string(settings, key, value.toUtf8().constData());
    };
    store("file_path", resourcePath);
    store("image_file_path", staticImgPath);
    store("thumbnail_file_path", thumbnailPath);
    ControlChanged();
}

// Resets the keys that describe the selection but not motion_enabled. With thumbnailToo false,
// thumbnail_file_path keeps its old value.
static void clearChosenBackground(rir_data_t *settings, bool thumbnailToo)
{
    rir_data_set_bool(settings, "vexil_resource", false);
    rir_data_set_string(settings, "item_id", "");
    rir_data_set_int(settings, "item_type", 0);
    rir_data_set_string(settings, "file_path", "");
    rir_data_set_string(settings, "image_file_path", "");
    if (thumbnailToo)
        rir_data_set_string(settings, "thumbnail_file_path", "");
}

void VEXWidgetInfo::VirtualBackgroundResourceDeleted(const QString &itemId)
{
    rir_data_t *settings = view->viewSettings();
    const QString current = utf8(rir_data_get_string(settings, "item_id"));
    // With nothing selected there is nothing to clear, so reloadOldSettings is emitted without
    // ControlChanged().
    if (current.isEmpty()) {
        emit view->reloadOldSettings();
        return;
    }
    // Deleting an item that isn't in use changes nothing: with "a" selected, deleting "b" returns
    // here.
    if (current != itemId)
        return;
    clearChosenBackground(settings, true);
    // Emitted after the clearing, so directly connected slots already see the empty selection.
    emit view->reloadOldSettings();
    ControlChanged();
}

// Works like the single delete, but matches the current item against a list: with "a" selected,
// {"a", "b"} clears it and {"b"} doesn't. The thumbnail path is kept here.
void VEXWidgetInfo::VirtualBackgroundMyResourceDeleteAll(const QStringList &itemIds)
{
    rir_data_t *settings = view->viewSettings();
    const QString current = utf8(rir_data_get_string(settings, "item_id"));
    if (current.isEmpty()) {
        emit view->reloadOldSettings();
        return;
    }
    if (!itemIds.contains(current))
        return;
    clearChosenBackground(settings, false);
    emit view->reloadOldSettings();
    ControlChanged();
}
