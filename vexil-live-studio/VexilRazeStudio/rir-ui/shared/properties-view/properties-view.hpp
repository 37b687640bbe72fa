#pragma once
// The generic properties form: one row of widgets per visible property of a
// core property set, each bound to the edited object's settings. The form is
// thrown away and rebuilt whenever the set or its values ask for it.
#include "scroll-areas.h"

#include <rir/rir-properties-vex.h>
#include <rir/rir.hpp>

#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFormLayout;
class QLabel;
class QPushButton;
class VEXCommonScrollBar;
class VEXLoadingButton;
class WidgetInfo;

using PropertiesReloadCallback = std::function<rir_properties_t *(void *obj)>;
using PropertiesUpdateCallback = std::function<void(void *obj, rir_data_t *oldSettings, rir_data_t *newSettings)>;
using PropertiesVisualUpdateCb = std::function<void(void *obj, rir_data_t *settings)>;

// The settings key that holds the shown text of a list.
#define PROPERTY_LIST_SELECTED_KEY "_selected_name"

// Output names of the camera-effects application.
#define CSTR_VEXIL_LEN1 "VEXIL Lens 1"
#define CSTR_VEXIL_LEN2 "VEXIL Lens 2"
#define CSTR_VEXIL_LEN3 "VEXIL Lens 3"

// A container with w followed by a help icon carrying tip.
QWidget *vexCreateHelpQWidget(QWidget *w, const QString &tip, const char *propertyName = nullptr,
                              const QVariant &propertyValue = QVariant());

QColor color_from_int(long long value);
long long color_to_int(QColor color);
// Applies a stored font object to out; with limit the size is capped (see AddFont).
void MakeQFont(rir_data_t *font, QFont &out, bool limit = false);
QVariant propertyListToQVariant(rir_property_t *property, size_t index);

class RIRPropertiesView : public VScrollArea
{
    Q_OBJECT
    friend class WidgetInfo;
    friend class RIRFrameRatePropertyWidget;

public:
    // The label column at least this wide, also after a rebuild (forms shown one after another in one place
    // keep their fields' column where the others have it).
    void setLabelColumnMinimum(int width);
    // The value boxes beside sliders at least this wide, also after a rebuild (their column, too, stays where
    // the other forms shown in that place have it).
    void setSliderBoxMinimum(int width);
    // The width a value box beside the property's slider takes among this view's sheets; 0 for a property
    // without a slider.
    int sliderBoxWidth(rir_property_t *property);
    // Object form: the edited source is held through a weak reference.
    RIRPropertiesView(RIRData settings, rir_source_t *source, PropertiesReloadCallback reloadCallback,
                      PropertiesUpdateCallback callback, PropertiesVisualUpdateCb visUpdateCb = nullptr,
                      int minSize = 0);
    // Raw-pointer form: any object (outputs, encoders, services) the caller keeps alive.
    RIRPropertiesView(RIRData settings, void *obj, PropertiesReloadCallback reloadCallback,
                      PropertiesUpdateCallback callback, PropertiesVisualUpdateCb visUpdateCb, int minSize,
                      bool rawPointer);
    // Type-id form: the default property set of a type; no callbacks.
    RIRPropertiesView(RIRData settings, const char *type, PropertiesReloadCallback reloadCallback, int minSize = 0,
                      bool compact = false);
    ~RIRPropertiesView() override;

    virtual void AddInt(rir_property_t *property, QFormLayout *layout, QLabel **label);
    virtual QWidget *AddList(rir_property_t *property, bool &warning);
    virtual void AddProperty(rir_property_t *property, QFormLayout *layout);

    void updateUIWhenAfterAddProperty(rir_property_t *property, QFormLayout *layout, QLabel *label, QWidget *widget,
                                      bool warning);
    void AddSpacer(const rir_property_type &type, QFormLayout *layout);
    // True when the property, once shown, puts its description into the form's label column.
    bool hasColumnLabel(rir_property_t *property) const;
    void keepLabelColumn(QFormLayout *form, rir_property_t *first);
    void alignSliderBoxes();
    int labelColumnMinimum = 0;
    int sliderBoxMinimum = 0;
    void centreLabelsOnFields(QFormLayout *form);

    template <typename Widget, typename SignalClass, typename... Args>
    QWidget *NewWidget(rir_property_t *property, Widget *widget, void (SignalClass::*signal)(Args...));

    void GetScrollPos(int &h, int &v, int &hend, int &vend);
    void SetScrollPos(int h, int v, int hend, int vend);
    void setContentMarginAndWidth();
    void showFilterButton(bool noProperties, const char *sourceId);
    void SetDisabled(bool disabled);
    void UpdateSettings();

    // Camera-effects application controls.
    bool isVexilLensOrMobileSource();
    int getVexilLensOutputIndex();
    static int getVexilLensOutputIndexByText(const QString &text);
    void showLensUninstallTips(bool isMobile);
    void showOpenLensLoading(bool loading);
    bool openLensLoadingShown() const { return isLensLoading; }
    void showOpenLensNotice(bool isMobile);
    bool getIsCustomContentMargins(const char *sourceId);

    void controlChangedToRefresh(rir_property_t *property, const char *setting);
    void textColorChanged(const QByteArray &setting, const QColor &color, QColor::NameFormat format);
    void updateTimerUiClickStatus(bool on);

    // Owner's choices, set before the first rebuild.
    bool limitContentWidth = false;
    bool showFiltersButton = false;
    bool allowDeferUpdate = true;

    rir_properties_t *propertySet() const { return properties.get(); }
    const std::vector<std::shared_ptr<WidgetInfo>> &bindings() const { return children; }
    // The binding of the named property in the current form, or null.
    WidgetInfo *findBinding(const char *name) const;
    rir_data_t *viewSettings() const { return settings.Get(); }
    QWidget *contentWidget() const { return widget; }
    bool deferredUpdates() const { return deferUpdate; }
    // The edited object (weak reference first, else the raw pointer); null when gone.
    void *editedObject() const;
    // The live source at the edited object's address, or empty.
    RIRSource editedSource() const;

signals:
    void PropertiesResized();
    void Changed();
    void PropertiesRefreshed();
    void reloadOldSettings();

public slots:
    void OnShowScrollBar(bool isShow);
    void OnOpenVexilLensClicked();
    virtual void ReloadProperties();
    virtual void RefreshProperties();
    void SignalChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

    QWidget *AddCheckbox(QFormLayout *layout, rir_property_t *property);
    void AddFloat(rir_property_t *property, QFormLayout *layout, QLabel **label);
    QWidget *AddText(rir_property_t *property, QFormLayout *layout, QLabel *&label);
    void AddPath(rir_property_t *property, QFormLayout *layout, QLabel **label);
    void AddEditableList(rir_property_t *property, QFormLayout *layout, QLabel *&label);
    void AddColorInternal(rir_property_t *property, QFormLayout *layout, QLabel *&label, bool supportAlpha);
    void AddColor(rir_property_t *property, QFormLayout *layout, QLabel *&label);
    void AddColorAlpha(rir_property_t *property, QFormLayout *layout, QLabel *&label);
    void AddFont(rir_property_t *property, QFormLayout *layout, QLabel *&label);
    void AddGroup(rir_property_t *property, QFormLayout *layout);
    QWidget *AddButton(rir_property_t *property);
    void AddFrameRate(rir_property_t *property, bool &warning, QFormLayout *layout, QLabel *&label);

    std::string sourceId() const;
    void appendBinding(const std::shared_ptr<WidgetInfo> &info);

    QLayout *mainLayout = nullptr;
    uint32_t lastPropertyType = 0;
    VEXCommonScrollBar *scrollBar = nullptr;
    bool isControlChanging = false;
    QWidget *widget = nullptr;
    std::unique_ptr<rir_properties_t, decltype(&rir_properties_destroy)> properties{nullptr, rir_properties_destroy};
    RIRData settings;
    RIRWeakSource weakObj;
    void *rawObj = nullptr;
    std::string type;
    PropertiesReloadCallback reloadCallback;
    PropertiesUpdateCallback callback;
    PropertiesVisualUpdateCb visUpdateCb;
    int minSize = 0;
    std::vector<std::shared_ptr<WidgetInfo>> children;
    std::string lastFocused;
    QWidget *lastWidget = nullptr;
    bool deferUpdate = false;
    bool fitContentHeight = false;
    bool noBottomMargin = false;
    bool isLensLoading = false;
    QPointer<QPushButton> chatSaveButton;
    QPointer<VEXLoadingButton> lensButton;

private:
    void init();
};

#include "widget-info.hpp"

template <typename Widget, typename SignalClass, typename... Args>
QWidget *RIRPropertiesView::NewWidget(rir_property_t *property, Widget *w, void (SignalClass::*signal)(Args...))
{
    const char *longDesc = rir_property_long_description(property);
    auto info = std::make_shared<WidgetInfo>(this, property, w);
    WidgetInfo *raw = info.get();
    vex_connect(w, signal, raw, [raw]() { raw->ControlChanged(); });
    children.emplace_back(info);
    w->setToolTip(QString::fromUtf8(longDesc ? longDesc : ""));
    return w;
}
