#include "VEXPropertiesView.h"

#include <VEXUIFunc.h>

#include <vex-text-motion-template-helper.h>
#include "properties-log.h"
#include "properties-view-resources.h"
#include "rir-app-text.h"

#include <vex-frontend-api.h>
#include <vex-frontend-lookup.h>
#include <vex-qobject-id.h>
#include <vex-ui-css.h>

#include <rir/rir-source-info.h>

#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QSpacerItem>

#include <cstring>

bool _isValidComparedObj(const QObject *object, const char *propertyName, const QString &name)
{
    return object && object->property(propertyName).isValid() && object->objectName() == name;
}

static ITextMotionTemplateHelper *registeredTextMotionHelper = nullptr;
static ITextMotionTemplateHelper *registeredChatHelper = nullptr;

void vex_properties_set_template_helpers(ITextMotionTemplateHelper *textMotion, ITextMotionTemplateHelper *chat)
{
    registeredTextMotionHelper = textMotion;
    registeredChatHelper = chat;
}

static ITextMotionTemplateHelper *textMotionHelperInstance()
{
    ITextMotionTemplateHelper *helper = vex_get_text_motion_template_helper_instance();
    return helper ? helper : registeredTextMotionHelper;
}

static ITextMotionTemplateHelper *chatHelperInstance()
{
    ITextMotionTemplateHelper *helper = vex_get_chat_template_helper_instance();
    return helper ? helper : registeredChatHelper;
}

VEXPropertiesView::VEXPropertiesView(RIRData settings_, rir_source_t *source, PropertiesReloadCallback reload,
                                     PropertiesUpdateCallback update, PropertiesVisualUpdateCb visual, int minSize_,
                                     int, bool showFilters, bool, bool, bool refreshAfterLoad, bool loadNow)
    : RIRPropertiesView(settings_, source, std::move(reload), std::move(update), std::move(visual), minSize_)
{
    textMotionHelper = textMotionHelperInstance();
    chatTemplateHelper = chatHelperInstance();
    setInitData(showFilters, refreshAfterLoad, loadNow);
}

VEXPropertiesView::VEXPropertiesView(RIRData settings_, void *obj, PropertiesReloadCallback reload,
                                     PropertiesUpdateCallback update, PropertiesVisualUpdateCb visual, int minSize_,
                                     int, bool showFilters, bool, bool, bool refreshAfterLoad, bool loadNow, bool)
    : RIRPropertiesView(settings_, obj, std::move(reload), std::move(update), std::move(visual), minSize_, true)
{
    textMotionHelper = textMotionHelperInstance();
    chatTemplateHelper = chatHelperInstance();
    setInitData(showFilters, refreshAfterLoad, loadNow);
}

VEXPropertiesView::VEXPropertiesView(IVEXEncoderPropsSizeReceiver *dialog, RIRData settings_, const char *type_,
                                     PropertiesReloadCallback reload, int minSize_, int, bool showFilters, bool, bool,
                                     bool refreshAfterLoad, bool loadNow, bool keyframeNote, bool compact)
    : RIRPropertiesView(settings_, type_, std::move(reload), minSize_, compact)
{
    textMotionHelper = textMotionHelperInstance();
    chatTemplateHelper = chatHelperInstance();
    settingsDialog = dialog;
    showKeyframeNote = keyframeNote;
    setInitData(showFilters, refreshAfterLoad, loadNow);
}

VEXPropertiesView::~VEXPropertiesView()
{
    if (chatTemplateHelper && isChatWidget())
        chatTemplateHelper->clearChatTemplateButton();
    // The helper of this view's source owns the template buttons in its form: take them out before
    // the form goes. Another helper's buttons may sit in another open form and stay there.
    if (ITextMotionTemplateHelper *helper = ownTemplateHelper())
        helper->removeParent();
    if (workerConnection)
        disconnect(workerConnection);
    HideLoading();
}

void VEXPropertiesView::setInitData(bool showFilters, bool refreshAfterLoad, bool loadNow)
{
    vex_properties_view_init_resources();
    vex_add_css(this, {"VEXPropertiesView", "VEXMotionImageListView"});
    setProperty("sourceId", QString::fromStdString(getSourceId()));
    showFiltersButton = showFilters;
    if (loadNow && getSourceId() != "av_capture_input" && !isVexilLensOrMobileSource())
        ReloadPropertiesByBool(refreshAfterLoad);
    if (chatTemplateHelper && isChatWidget())
        chatTemplateHelper->initTemplateButtons();
}

bool VEXPropertiesView::isChatWidget() const
{
    return getSourceId() == "vexil_chatv2_source";
}

ITextMotionTemplateHelper *VEXPropertiesView::templateHelper() const
{
    return isChatWidget() ? chatTemplateHelper : textMotionHelper;
}

ITextMotionTemplateHelper *VEXPropertiesView::ownTemplateHelper() const
{
    const std::string id = getSourceId();
    if (id == "vexil_text_motion_source")
        return textMotionHelper;
    return id == "vexil_chatv2_source" ? chatTemplateHelper : nullptr;
}

std::string VEXPropertiesView::getSourceId() const
{
    RIRSource unused;
    return getSourceId(unused);
}

std::string VEXPropertiesView::getSourceId(RIRSource &out) const
{
    void *obj = editedObject();
    if (!obj)
        return {};
    RIRSource source = vex_get_source_by_pointer_address(obj);
    out = source;
    if (!source)
        return {};
    const char *id = rir_source_get_id(source);
    return id ? id : "";
}

VEXWidgetInfo *VEXPropertiesView::bind(rir_property_t *property, QObject *object)
{
    auto info = std::make_shared<VEXWidgetInfo>(this, property, object);
    appendBinding(info);
    return info.get();
}

void VEXPropertiesView::ShowLoading()
{
    if (loadingView)
        return;
    // The account windows' loading overlay: a dimmed layer with a spinner and the tip.
    loadingView = VEXUIFunc::showLoadingView(this, QString::fromUtf8(Str("main.camera.loading.devicelist")));
}

void VEXPropertiesView::HideLoading()
{
    if (loadingView)
        delete loadingView.data();
    loadingView = nullptr;
}

static uint32_t flagsOf(rir_properties_t *properties)
{
    return properties ? rir_properties_get_flags(properties) : 0;
}

void VEXPropertiesView::ReloadProperties()
{
    if (!weakObj && !rawObj) {
        if (reloadCallback)
            properties.reset(reloadCallback((void *)type.c_str()));
        if (properties)
            rir_properties_apply_settings(properties.get(), settings);
    } else if (void *obj = editedObject()) {
        RIRSource source = vex_get_source_by_pointer_address(obj);
        const char *id = source ? rir_source_get_id(source) : nullptr;
        const bool capture =
            source && ((id && std::strcmp(id, "av_capture_input") == 0) || isVexilLensOrMobileSource());
        if (capture) {
            // A fresh id per request rather than the view's address: a view built where a closed one
            // stood would take that one's set, and an older answer would replace a newer one.
            VEXGetPropertiesThread *worker = VEXGetPropertiesThread::Instance();
            disconnect(worker, nullptr, this, nullptr);
            ShowLoading();
            requestId = VEXGetPropertiesThread::NewRequestId();
            workerConnection = connect(worker, &VEXGetPropertiesThread::OnProperties, this,
                                       &VEXPropertiesView::onWorkerProperties, Qt::QueuedConnection);
            worker->GetPropertiesBySource(source, requestId);
            return;
        }
        if (reloadCallback)
            properties.reset(reloadCallback(obj));
    }
    deferUpdate = (flagsOf(properties.get()) & RIR_PROPERTIES_DEFER_UPDATE) != 0;
    RefreshProperties();
}

void VEXPropertiesView::onWorkerProperties(const PropertiesParam_t &result)
{
    if (!requestId || result.id != requestId || !result.properties)
        return;
    rir_properties_t *claimed = result.claim();
    if (!claimed)
        return;
    requestId = 0;
    HideLoading();
    properties.reset(claimed);
    deferUpdate = (flagsOf(properties.get()) & RIR_PROPERTIES_DEFER_UPDATE) != 0;
    RefreshProperties();
}

void VEXPropertiesView::ReloadPropertiesByBool(bool refresh)
{
    if (!reloadCallback)
        return;
    textMotionInitPending = true;
    if (void *obj = editedObject()) {
        properties.reset(reloadCallback(obj));
    } else {
        properties.reset(reloadCallback((void *)type.c_str()));
        if (properties)
            rir_properties_apply_settings(properties.get(), settings);
    }
    deferUpdate = (flagsOf(properties.get()) & RIR_PROPERTIES_DEFER_UPDATE) != 0;
    if (refresh)
        RefreshProperties();
}

void VEXPropertiesView::ResetProperties(rir_properties_t *newProperties)
{
    if (!newProperties || !reloadCallback)
        return;
    properties.reset(newProperties);
    if (!editedObject())
        rir_properties_apply_settings(properties.get(), settings);
    deferUpdate = (flagsOf(properties.get()) & RIR_PROPERTIES_DEFER_UPDATE) != 0;
}

void VEXPropertiesView::RefreshProperties()
{
    const std::string id = getSourceId();
    if (isControlChanging) {
        VEX_PROP_ERROR("This is fatal. The property window in the UI control is refreshed in the method stack of "
                       "the UI click event. Source ID: %s",
                       id.c_str());
        isControlChanging = false;
    }
    if (textMotionHelper && textMotionInitPending && id == "vexil_text_motion_source") {
        textMotionInitPending = false;
        textMotionHelper->initTemplateButtons();
    }
    // The own helper's buttons sit in the old form: take them out before it is deleted.
    if (ITextMotionTemplateHelper *helper = ownTemplateHelper())
        helper->removeParent();
    ctDisplayBoxes.clear();
    RIRPropertiesView::RefreshProperties();
    emit PropertiesRefreshed();
    if (settingsDialog)
        settingsDialog->updateStreamEncoderPropsSize(this);
}

void VEXPropertiesView::CheckValues()
{
    for (const std::shared_ptr<WidgetInfo> &info : children)
        info->CheckValue();
}

void VEXPropertiesView::refreshViewAfterUIChanged(rir_property_t *property)
{
    if (visUpdateCb && !deferUpdate)
        if (void *obj = editedObject())
            visUpdateCb(obj, settings);
    SignalChanged();
    if (rir_property_modified(property, settings)) {
        const char *name = rir_property_name(property);
        lastFocused = name ? name : "";
        QMetaObject::invokeMethod(this, &VEXPropertiesView::RefreshProperties, Qt::QueuedConnection);
    }
}

void VEXPropertiesView::PropertyUpdateNotify(QString name) const
{
    for (const std::shared_ptr<WidgetInfo> &info : children) {
        const char *own = rir_property_name(info->boundProperty());
        if (!own || !*own || name != QString::fromUtf8(own))
            continue;
        if (auto *product = qobject_cast<VEXWidgetInfo *>(info.get()))
            emit product->PropertyUpdateNotify();
        return;
    }
}

void VEXPropertiesView::addWidgetToBottom(QWidget *w)
{
    auto *form = qobject_cast<QFormLayout *>(mainLayout);
    if (!form)
        return;
    if (form->rowCount() > 0)
        form->removeRow(form->rowCount() - 1);
    form->addItem(new QSpacerItem(1, 15, QSizePolicy::Fixed, QSizePolicy::Minimum));
    form->addRow(w);
    form->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Expanding));
}

void VEXPropertiesView::setLayoutEnable(const QLayout *layout, bool enable)
{
    if (!layout)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *w = item->widget()) {
            w->setEnabled(enable);
            if (w->objectName() != "colorLabel")
                continue;
            auto *label = static_cast<QLabel *>(w);
            QString text = label->text();
            if (!enable && text == "#000000")
                text = "#363636";
            const QPalette palette{QColor(text)};
            label->setPalette(palette);
            label->setStyleSheet(
                QString("QLabel{border:solid 1px %1;font-weight: normal;background-color :%2; color: %3;}")
                    .arg(enable ? "#363636" : "#2d2d2d")
                    .arg(palette.color(QPalette::Current, enable ? QPalette::Window : QPalette::Dark).name())
                    .arg(palette.color(QPalette::Current, QPalette::WindowText).name()));
        } else if (QLayout *nested = item->layout()) {
            setLayoutEnable(nested, enable);
        }
    }
}

void VEXPropertiesView::removeCustomChatTemplate(int removeTemplateId)
{
    // The helper has dropped the template already (the button's removal): every chat widget
    // that used it falls back to its defaults, and the page is built again.
    RIRSource source;
    if (void *obj = editedObject())
        source = vex_get_source_by_pointer_address(obj);
    rir_enum_sources(
        [](void *param, rir_source_t *each) {
            const int id = *static_cast<const int *>(param);
            const char *sourceId = rir_source_get_id(each);
            if (sourceId && std::strcmp(sourceId, "vexil_chatv2_source") == 0) {
                RIRDataAutoRelease eachSettings(rir_source_get_settings(each));
                if (eachSettings && rir_data_get_int(eachSettings, "Chat.Template.List") == id)
                    rir_data_clear(eachSettings);
            }
            return true;
        },
        &removeTemplateId);
    if (source) {
        if (!deferUpdate)
            rir_source_update(source, nullptr);
        vex_source_properties_edit_start(source);
    }
    ReloadProperties();
}

// Binding of product kinds.

VEXWidgetInfo::VEXWidgetInfo(VEXPropertiesView *view_, rir_property_t *property_, QObject *object_)
    : WidgetInfo(view_, property_, qobject_cast<QWidget *>(object_)), object(object_)
{
}

VEXPropertiesView *VEXWidgetInfo::productView() const
{
    return qobject_cast<VEXPropertiesView *>(view);
}

VEXWidgetInfoControlNotify::VEXWidgetInfoControlNotify(WidgetInfo *info_) : info(info_)
{
    if (info)
        info->setIsControlChanging(true);
}

VEXWidgetInfoControlNotify::~VEXWidgetInfoControlNotify()
{
    if (info)
        info->setIsControlChanging(false);
}
