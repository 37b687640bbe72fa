#pragma once
// The product's properties form: the generic form plus the product's own
// property kinds, capture sources built on the worker thread behind a loading
// overlay, and the encoder view of the settings dialog.
#include "VEXGetPropertiesThread.h"

#include <properties-view.hpp>
#include <widget-info.hpp>

#include <QPointer>

#include <memory>

class ITextMotionTemplateHelper;
class QBoxLayout;
class QButtonGroup;
class QGridLayout;
class QHBoxLayout;
class QPushButton;
class VEXCheckBox;
class VEXWidgetInfo;

// Settings dialog whose stream encoder view resizes after each refresh.
class IVEXEncoderPropsSizeReceiver
{
public:
    virtual ~IVEXEncoderPropsSizeReceiver() = default;
    virtual void updateStreamEncoderPropsSize(class VEXPropertiesView *view) = 0;
};

// The template helpers the forms use when the frontend's table gives none
// (the helpers are process-wide; their owner registers them at start-up).
void vex_properties_set_template_helpers(ITextMotionTemplateHelper *textMotion, ITextMotionTemplateHelper *chat);

// True when object has the dynamic property and its object name is name.
bool _isValidComparedObj(const QObject *object, const char *propertyName, const QString &name);

class VEXPropertiesView : public RIRPropertiesView
{
    Q_OBJECT
    friend class VEXWidgetInfo;

public:
    VEXPropertiesView(RIRData settings, rir_source_t *source, PropertiesReloadCallback reloadCallback,
                      PropertiesUpdateCallback callback, PropertiesVisualUpdateCb visUpdateCb = nullptr,
                      int minSize = 0, int maxSize = -1, bool showFiltersButton = false, bool unused1 = false,
                      bool unused2 = true, bool refreshAfterLoad = true, bool loadNow = true);
    VEXPropertiesView(RIRData settings, void *obj, PropertiesReloadCallback reloadCallback,
                      PropertiesUpdateCallback callback, PropertiesVisualUpdateCb visUpdateCb, int minSize, int maxSize,
                      bool showFiltersButton, bool unused1, bool unused2, bool refreshAfterLoad, bool loadNow,
                      bool rawPointer);
    // The encoder view of the settings dialog.
    VEXPropertiesView(IVEXEncoderPropsSizeReceiver *settingsDialog, RIRData settings, const char *type,
                      PropertiesReloadCallback reloadCallback, int minSize, int maxSize, bool showFiltersButton,
                      bool unused1, bool unused2, bool refreshAfterLoad, bool loadNow, bool showKeyframeNote,
                      bool compact);
    ~VEXPropertiesView() override;

    void AddProperty(rir_property_t *property, QFormLayout *layout) override;
    QWidget *AddList(rir_property_t *property, bool &warning) override;
    void AddInt(rir_property_t *property, QFormLayout *layout, QLabel **label) override;

    void ReloadPropertiesByBool(bool refresh);
    void ShowLoading();
    void HideLoading();
    bool isLoading() const { return loadingView != nullptr; }
    std::string getSourceId() const;
    std::string getSourceId(RIRSource &out) const;
    void CheckValues();
    void refreshViewAfterUIChanged(rir_property_t *property);
    void addWidgetToBottom(QWidget *widget);
    static void setLayoutEnable(const QLayout *layout, bool enable);
    // The id of the pending worker request, 0 when none.
    quint64 pendingRequestId() const { return requestId; }

    void setLabelColor(QLabel *label, long long colour, int alpha, bool withFrame);

signals:
    void okButtonControl(bool enable);
    void OpenFilters();
    void OpenStickers();
    void OpenMusicButtonClicked(RIRSource source);

public slots:
    void ReloadProperties() override;
    void RefreshProperties() override;
    void PropertyUpdateNotify(QString name) const;
    void ResetProperties(rir_properties_t *newProperties);

private slots:
    void removeCustomChatTemplate(int removeTemplateId);

protected:
    void setInitData(bool showFiltersButton, bool refreshAfterLoad, bool loadNow);
    void onWorkerProperties(const PropertiesParam_t &result);
    bool isChatWidget() const;
    VEXWidgetInfo *bind(rir_property_t *property, QObject *object);
    ITextMotionTemplateHelper *templateHelper() const;
    // The helper whose buttons this view's source shows, null for every other source.
    ITextMotionTemplateHelper *ownTemplateHelper() const;

    // Groups and mobile rows.
    void AddRadioButtonGroup(rir_property_t *property, QFormLayout *layout);
    void AddButtonGroup(rir_property_t *property, QFormLayout *layout);
    void AddCustomGroup(rir_property_t *property, QFormLayout *layout, QLabel *&label);
    void AddvirtualCustomGroup(rir_property_t *property, QFormLayout *layout, QLabel *&label);
    QWidget *addIntForCustomGroup(rir_property_t *property, int index);
    void AddImageGroup(rir_property_t *property, QFormLayout *layout, QLabel *&label);
    void AddHLine(rir_property_t *property, QFormLayout *layout, QLabel *&label);
    void AddDefaultText(rir_property_t *property, QFormLayout *layout, QLabel *&label) const;
    void AddTips(rir_property_t *property, QFormLayout *layout);
    void AddMusicList(rir_property_t *property, QFormLayout *layout);
    QWidget *AddTextContent(rir_property_t *property);
    void AddMobileGuider(rir_property_t *property, QFormLayout *layout);
    void AddMobileHelp(rir_property_t *property, QFormLayout *layout);
    QWidget *AddMobileName(rir_property_t *property);
    QWidget *AddMobileStatus(rir_property_t *property);
    QWidget *AddSelectRegion(rir_property_t *property, bool &warning);

    // Checkbox, switch, font, colour and sponsor rows.
    void AddVexilCheckbox(rir_property_t *property, QFormLayout *layout, Qt::LayoutDirection direction);
    QWidget *AddSwitch(rir_property_t *property, QFormLayout *layout);
    void AddFontSimple(rir_property_t *property, QFormLayout *layout, QLabel *&label);
    void AddColorCheckbox(rir_property_t *property, QFormLayout *layout, QLabel *&label);
    void AddColorAlphaCheckbox(rir_property_t *property, QFormLayout *layout, QLabel *&label);
    void AddTavikSponsor(rir_property_t *property, QFormLayout *layout);
    void addCaptureGuide(rir_property_t *property, QFormLayout *layout);
    void createColorTemplate(rir_property_t *property, QLabel *swatch, QPushButton *button, QHBoxLayout *row);

    // Text motion.
    void AddTmTab(rir_property_t *property, QFormLayout *layout);
    void AddTmTemplateTab(rir_property_t *property, QFormLayout *layout);
    void AddTmTabTemplateList(rir_property_t *property, QFormLayout *layout);
    void AddTmTextContent(rir_property_t *property, QFormLayout *layout);
    void creatTMTextWidget(rir_property_t *property, int textCount, rir_data_t *contents, QHBoxLayout *&row);
    void updateTMTemplateButtons(int, const QString &groupKey, QGridLayout *grid);
    void AddTmText(rir_property_t *property, QFormLayout *layout, QLabel *&label);
    void AddTmColor(rir_property_t *property, QFormLayout *layout, QLabel *&label);
    void AddTmMotion(rir_property_t *property, QFormLayout *layout, QLabel *&label);

    // Chat templates.
    void AddChatTemplateList(rir_property_t *property, QFormLayout *layout);
    void AddChatFontSize(rir_property_t *property, QFormLayout *layout);
    void AddCtTabTemplateList(rir_property_t *property, QFormLayout *layout);
    void addCTBKTemplate(rir_property_t *property, QFormLayout *layout);
    void addCTBKCustomColor(rir_property_t *property, QFormLayout *layout);
    void AddCtDisplay(rir_property_t *property, QFormLayout *layout, QLabel *&label);
    void AddCtOptions(rir_property_t *property, QFormLayout *layout, QLabel *&label);
    void AddCtMotion(rir_property_t *property, QFormLayout *layout, QLabel *&label);
    void AddCtFont(rir_property_t *property, QFormLayout *layout, QLabel *&label);
    void AddCtTextColor(rir_property_t *property, QFormLayout *layout, QLabel *&label);
    void AddCtBkColor(rir_property_t *property, QFormLayout *layout, QLabel *&label);

    // Templates and virtual backgrounds.
    void AddTemplateList(rir_property_t *property, QFormLayout *layout);
    void AddCameraVirtualBackgroundState(rir_property_t *property, QFormLayout *layout, QLabel *&label);
    void AddVirtualBackgroundResource(rir_property_t *property, QBoxLayout *layout);

protected slots:
    void OnVirtualBackgroundResourceOpenFilter();

protected:
    QPointer<QWidget> loadingView;
    ITextMotionTemplateHelper *textMotionHelper = nullptr;
    ITextMotionTemplateHelper *chatTemplateHelper = nullptr;
    bool textMotionInitPending = true;
    bool textMotionTemplateTabPending = false;
    QList<QPointer<VEXCheckBox>> ctDisplayBoxes;
    IVEXEncoderPropsSizeReceiver *settingsDialog = nullptr;
    bool showKeyframeNote = false;
    quint64 requestId = 0;
    QMetaObject::Connection workerConnection;
};

class VEXWidgetInfo : public WidgetInfo
{
    Q_OBJECT
    friend class VEXPropertiesView;

public:
    VEXWidgetInfo(VEXPropertiesView *view, rir_property_t *property, QObject *object);

    void ListChanged(const char *setting) override;
    QObject *boundObject() const { return object; }

signals:
    void PropertyUpdateNotify();

public slots:
    void ControlChanged() override;

private:
    VEXPropertiesView *productView() const;

    bool BoolGroupChanged(const char *name);
    void ButtonGroupClicked(const char *name);
    void CustomButtonGroupClicked(const char *name);
    void CustomGroupChanged(const char *name);
    void ImageGroupChanged(const char *name);
    void TextButtonClicked();
    void SelectRegionClicked(const char *name);
    void SwitchChanged(const char *name);
    void FontSimpleChanged(const char *name);
    void ColorCheckBoxChanged(const char *name);
    void TavikSponsorTypeChanged(const char *name);
    void colorToolButtonChanged(const char *name);
    void TMTextTabChanged(const char *name);
    void TMTextTemplateTabChanged(const char *name);
    void TMTextTemplateListChanged(const char *name);
    void TMTextContentChanged(const char *name);
    void TMTextChanged(const char *name);
    void TMTextColorChanged(const char *name);
    void TMTextMotionChanged(const char *name);
    void ChatTemplateListChanged(const char *name);
    void ChatFontSizeChanged(const char *name);
    void CTBKColorTemplateChanged(const char *name);
    void CTDisplayChanged(const char *name);
    void CTOptionsChanged(const char *name);
    void CTMotionChanged(const char *name);
    void CTFontChanged(const char *name);
    void CTTextColorChanged(const char *name);
    void CTBkColorChanged(const char *name);
    void templateListChanged(const char *name);

public slots:
    void VirtualBackgroundResourceMotionDisabledChanged(bool motionDisabled);
    void VirtualBackgroundResourceSelected(const QString &itemId, int type, const QString &resourcePath,
                                           const QString &staticImgPath, const QString &thumbnailPath,
                                           bool vexilResource, const QString &foregroundPath,
                                           const QString &foregroundStaticImgPath);
    void VirtualBackgroundResourceDeleted(const QString &itemId);
    void VirtualBackgroundMyResourceDeleteAll(const QStringList &itemIds);

private:
    QObject *object = nullptr;
};

// Marks a binding as changing for the life of the guard.
class VEXWidgetInfoControlNotify
{
public:
    explicit VEXWidgetInfoControlNotify(WidgetInfo *info);
    ~VEXWidgetInfoControlNotify();

private:
    QPointer<WidgetInfo> info;
};
