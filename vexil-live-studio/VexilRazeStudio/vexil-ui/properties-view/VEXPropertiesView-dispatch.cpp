// Routing of the product's property kinds to their builders and handlers.
#include "VEXPropertiesView.h"

#include "properties-log.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>

void VEXPropertiesView::AddProperty(rir_property_t *property, QFormLayout *layout)
{
    RIRPropertiesView::AddProperty(property, layout);
    const uint32_t kind = uint32_t(rir_property_get_type(property));
    if (kind < VEX_PROPERTY_TYPE_BASE || !rir_property_visible(property))
        return;

    QLabel *label = nullptr;
    QWidget *w = nullptr;
    bool unusedWarning = false;
    switch (kind) {
    case VEX_PROPERTY_MOBILE_GUIDER:
        AddMobileGuider(property, layout);
        break;
    case VEX_PROPERTY_H_LINE:
        AddHLine(property, layout, label);
        label = nullptr;
        break;
    case VEX_PROPERTY_TEXT_CONTENT:
        w = AddTextContent(property);
        break;
    case VEX_PROPERTY_BOOL_GROUP:
        AddRadioButtonGroup(property, layout);
        return;
    case VEX_PROPERTY_BUTTON_GROUP:
        AddButtonGroup(property, layout);
        break;
    case VEX_PROPERTY_CUSTOM_GROUP:
        AddCustomGroup(property, layout, label);
        break;
    case VEX_PROPERTY_BGM_MUSIC_LIST:
        AddMusicList(property, layout);
        break;
    case VEX_PROPERTY_TIPS:
        AddTips(property, layout);
        break;
    case VEX_PROPERTY_CHAT_TEMPLATE_LIST:
        AddChatTemplateList(property, layout);
        break;
    case VEX_PROPERTY_CHAT_FONT_SIZE:
        AddChatFontSize(property, layout);
        break;
    case VEX_PROPERTY_TM_TAB:
        AddTmTab(property, layout);
        break;
    case VEX_PROPERTY_TM_TEMPLATE_TAB:
        AddTmTemplateTab(property, layout);
        break;
    case VEX_PROPERTY_TM_TAB_TEMPLATE_LIST:
        if (isChatWidget())
            AddCtTabTemplateList(property, layout);
        else
            AddTmTabTemplateList(property, layout);
        break;
    case VEX_PROPERTY_DEFAULT_TEXT:
        AddDefaultText(property, layout, label);
        break;
    case VEX_PROPERTY_TM_TEXT_CONTENT:
        AddTmTextContent(property, layout);
        break;
    case VEX_PROPERTY_TM_TEXT:
        AddTmText(property, layout, label);
        break;
    case VEX_PROPERTY_TM_COLOR:
        AddTmColor(property, layout, label);
        break;
    case VEX_PROPERTY_TM_MOTION:
        AddTmMotion(property, layout, label);
        break;
    case VEX_PROPERTY_SELECT_REGION:
        w = AddSelectRegion(property, unusedWarning);
        break;
    case VEX_PROPERTY_IMAGE_GROUP:
        AddImageGroup(property, layout, label);
        break;
    case VEX_PROPERTY_VISUALIZER_CUSTOM_GROUP:
        AddvirtualCustomGroup(property, layout, label);
        break;
    case VEX_PROPERTY_CHECKBOX:
        AddVexilCheckbox(property, layout, Qt::RightToLeft);
        break;
    case VEX_PROPERTY_CAMERA_VIRTUAL_BACKGROUND_STATE:
        AddCameraVirtualBackgroundState(property, layout, label);
        break;
    case VEX_PROPERTY_VIRTUAL_BACKGROUND_RESOURCE:
        AddVirtualBackgroundResource(property, qobject_cast<QBoxLayout *>(mainLayout));
        break;
    case VEX_PROPERTY_SWITCH:
        w = AddSwitch(property, layout);
        break;
    case VEX_PROPERTY_MOBILE_HELP:
        AddMobileHelp(property, layout);
        break;
    case VEX_PROPERTY_MOBILE_NAME:
        w = AddMobileName(property);
        break;
    case VEX_PROPERTY_MOBILE_STATUS:
        w = AddMobileStatus(property);
        break;
    case VEX_PROPERTY_FONT_SIMPLE:
        AddFontSimple(property, layout, label);
        break;
    case VEX_PROPERTY_COLOR_CHECKBOX:
        AddColorCheckbox(property, layout, label);
        label = nullptr;
        break;
    case VEX_PROPERTY_TEMPLATE_LIST:
        AddTemplateList(property, layout);
        break;
    case VEX_PROPERTY_COLOR_ALPHA_CHECKBOX:
        AddColorAlphaCheckbox(property, layout, label);
        label = nullptr;
        break;
    case VEX_PROPERTY_CT_DISPLAY:
        AddCtDisplay(property, layout, label);
        break;
    case VEX_PROPERTY_CT_OPTIONS:
        AddCtOptions(property, layout, label);
        break;
    case VEX_PROPERTY_CT_MOTION:
        AddCtMotion(property, layout, label);
        break;
    case VEX_PROPERTY_CT_FONT:
        AddCtFont(property, layout, label);
        break;
    case VEX_PROPERTY_CT_TEXT_COLOR:
        AddCtTextColor(property, layout, label);
        break;
    case VEX_PROPERTY_CT_BK_COLOR:
        AddCtBkColor(property, layout, label);
        break;
    case VEX_PROPERTY_CT_BK_TEMPLATE:
        addCTBKTemplate(property, layout);
        break;
    case VEX_PROPERTY_CT_BK_CUSTOM_COLOR:
        addCTBKCustomColor(property, layout);
        break;
    case VEX_PROPERTY_SPONSOR:
        AddTavikSponsor(property, layout);
        break;
    case VEX_PROPERTY_CAPTURE_GUIDE:
        addCaptureGuide(property, layout);
        break;
    default:
        break;
    }
    updateUIWhenAfterAddProperty(property, layout, label, w, false);
}

void VEXWidgetInfo::ControlChanged()
{
    VEXWidgetInfoControlNotify changing(this);
    const uint32_t kind = uint32_t(rir_property_get_type(property));
    if (kind < VEX_PROPERTY_TYPE_BASE) {
        WidgetInfo::ControlChanged();
        return;
    }
    const char *name = rir_property_name(property);
    if (!updatePending) {
        oldSettingsCache = RIRDataAutoRelease(rir_data_create());
        rir_data_apply(oldSettingsCache, view->viewSettings());
    }

    switch (kind) {
    case VEX_PROPERTY_BOOL_GROUP:
        if (!BoolGroupChanged(name))
            return;
        break;
    case VEX_PROPERTY_BUTTON_GROUP:
        setIsControlChanging(false);
        ButtonGroupClicked(name);
        return;
    case VEX_PROPERTY_CUSTOM_GROUP:
        CustomButtonGroupClicked(name);
        break;
    case VEX_PROPERTY_CHAT_TEMPLATE_LIST:
        ChatTemplateListChanged(name);
        break;
    case VEX_PROPERTY_CHAT_FONT_SIZE:
        ChatFontSizeChanged(name);
        break;
    case VEX_PROPERTY_TM_TAB:
        TMTextTabChanged(name);
        break;
    case VEX_PROPERTY_TM_TEMPLATE_TAB:
        TMTextTemplateTabChanged(name);
        break;
    case VEX_PROPERTY_TM_TAB_TEMPLATE_LIST:
        TMTextTemplateListChanged(name);
        break;
    case VEX_PROPERTY_TM_TEXT_CONTENT:
        TMTextContentChanged(name);
        break;
    case VEX_PROPERTY_TM_TEXT:
        TMTextChanged(name);
        break;
    case VEX_PROPERTY_TM_COLOR:
        TMTextColorChanged(name);
        break;
    case VEX_PROPERTY_TM_MOTION:
        TMTextMotionChanged(name);
        break;
    case VEX_PROPERTY_SELECT_REGION:
        SelectRegionClicked(name);
        break;
    case VEX_PROPERTY_IMAGE_GROUP:
        ImageGroupChanged(name);
        break;
    case VEX_PROPERTY_VISUALIZER_CUSTOM_GROUP:
        CustomGroupChanged(name);
        break;
    case VEX_PROPERTY_CHECKBOX:
        BoolChanged(name);
        break;
    case VEX_PROPERTY_SWITCH:
        SwitchChanged(name);
        break;
    case VEX_PROPERTY_MOBILE_NAME:
        TextButtonClicked();
        break;
    case VEX_PROPERTY_FONT_SIMPLE:
        FontSimpleChanged(name);
        break;
    case VEX_PROPERTY_COLOR_CHECKBOX:
        ColorCheckBoxChanged(name);
        break;
    case VEX_PROPERTY_TEMPLATE_LIST:
        templateListChanged(name);
        break;
    case VEX_PROPERTY_CT_DISPLAY:
        CTDisplayChanged(name);
        break;
    case VEX_PROPERTY_CT_OPTIONS:
        CTOptionsChanged(name);
        break;
    case VEX_PROPERTY_CT_MOTION:
        CTMotionChanged(name);
        break;
    case VEX_PROPERTY_CT_FONT:
        CTFontChanged(name);
        break;
    case VEX_PROPERTY_CT_TEXT_COLOR:
        CTTextColorChanged(name);
        break;
    case VEX_PROPERTY_CT_BK_COLOR:
        CTBkColorChanged(name);
        break;
    case VEX_PROPERTY_CT_BK_TEMPLATE:
        CTBKColorTemplateChanged(name);
        break;
    case VEX_PROPERTY_CT_BK_CUSTOM_COLOR:
        colorToolButtonChanged(name);
        break;
    case VEX_PROPERTY_SPONSOR:
        TavikSponsorTypeChanged(name);
        break;
    default:
        break;
    }
    ControlChangedToRefresh(name);
}

void VEXWidgetInfo::ListChanged(const char *setting)
{
    if (!(vex_property_get_flags(property) & VEX_PROPERTY_FLAG_LIST_LISTEN_BUTTON)) {
        WidgetInfo::ListChanged(setting);
        return;
    }
    rir_data_t *settings = view->viewSettings();
    const bool listening = rir_data_get_bool(settings, "listen_list_btn");
    if (!object || object->objectName() != "combobox") {
        rir_data_set_bool(settings, "listen_list_btn", !listening);
        return;
    }
    WidgetInfo::ListChanged(setting);
    if (listening)
        rir_data_set_bool(settings, "listen_list_btn", false);
}
