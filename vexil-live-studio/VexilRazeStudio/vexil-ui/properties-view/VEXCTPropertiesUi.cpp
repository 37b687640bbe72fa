// The chat-widget source's template lists and style sections.
#include "VEXCTPropertiesUi.h"
#include "chat-platforms.h"

#include <vex-text-motion-template-helper.h>
#include "VEXPropertiesView.h"
#include "VEXTextMotionWidgets.h"

#include "properties-log.h"
#include "properties-view-resources.h"
#include "rir-app-text.h"
#include "SliderIgnoreScroll.h"

#include <VEXAlertView.h>
#include <VEXCheckBox.h>
#include <RIRBasic.h>
#include <VEXMotionFlowLayout.h>
#include <properties-view.hpp>
#include <QComboBox>
#include <QVBoxLayout>
#include <vex-ui-css.h>
#include <QFrame>
#include <VEXRadioButton.h>
#include <VEXColorDialogView.h>
#include <VEXComboBox.h>
#include <VEXEdits.h>
#include <VEXMessageBox.h>
#include <VEXNameDialog.h>
#include <vex-frontend-api.h>
#include <vex-qobject-id.h>
#include <vex-ui-pixmap.h>

#include <rir/rir-source-info.h>
#include <rir-frontend-api.h>

#include <QButtonGroup>
#include <QPointer>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QSignalBlocker>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSpacerItem>

#include <cstring>

static QString utf8(const char *text)
{
    // Null becomes an empty string, so results of the C getters can be passed in unchecked.
    return QString::fromUtf8(text ? text : "");
}

// The simple tile for the fixed theme list: a picture label over a caption built from the id. The
// lang and style properties let a style sheet tell the tiles apart.
ChatTemplate::ChatTemplate(QButtonGroup *group, int id, bool checked)
{
    setObjectName("chatTemplateList_template");
    setProperty("lang", vex_get_current_language());
    setProperty("style", id);
    setCheckable(true);
    setChecked(checked);
    // The group id equals the template id, which is what ChatTemplateListChanged later reads
    // through checkedId and stores.
    if (group)
        group->addButton(this, id);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto *icon = new QLabel;
    icon->setObjectName("icon");
    icon->setScaledContents(true);
    auto *text = new QLabel(QString("Style %1").arg(id));
    text->setObjectName("text");
    box->addWidget(icon, 1);
    box->addWidget(text, 0);
}

// The tile for templates with a picture file of their own. The template id is kept twice: as the
// group's id and as the ID property, which addCTBKTemplate, rename and remove read back.
ChatTemplate::ChatTemplate(QButtonGroup *group, int id, QString name_, QString resourcePath_, bool isCustom,
                           const QString &backgroundColour)
    : name(name_.toStdString()), resourcePath(resourcePath_)
{
    enableLabel = new QLabel(this);
    enableLabel->setObjectName("enableLabel");
    enableLabel->setMouseTracking(true);
    // Only a custom tile gets the frame with the remove and rename buttons; the checks on
    // editFrame elsewhere separate the two kinds.
    createFrame(isCustom);
    setObjectName("chat_template_btn");
    setProperty("lang", vex_get_current_language());
    setProperty("style", id);
    setProperty("ID", id);
    setCheckable(true);
    setChecked(false);
    if (group)
        group->addButton(this, id);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // The path is made absolute and put into the platform's form before the picture is loaded from
    // it.
    const QString path = QDir::toNativeSeparators(QFileInfo(resourcePath).absoluteFilePath());
    iconLabel = new QLabel(this);
    // The label lets mouse events through, so that clicks and hovering reach the button beneath
    // it.
    iconLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    iconLabel->setObjectName("icon");
    iconLabel->setScaledContents(true);
    if (isCustom) {
        auto *inner = new QHBoxLayout(iconLabel);
        inner->setContentsMargins(0, 0, 0, 0);
        auto *custom = new QLabel;
        custom->setObjectName("icon_custom");
        custom->setAlignment(Qt::AlignHCenter);
        custom->setScaledContents(true);
        // The custom picture is an SVG drawn at 392 by 172 and laid over a label that carries the
        // background colour. That label is then renamed to icon1, so a style rule written for icon
        // no longer applies to it.
        custom->setPixmap(vex_load_svg(path, QSize(392, 172)));
        inner->addWidget(custom);
        iconLabel->setStyleSheet(QString("background-color:%1;").arg(backgroundColour));
        iconLabel->setObjectName("icon1");
    } else {
        iconLabel->setPixmap(QPixmap(path));
    }
    box->addWidget(iconLabel);
    textLabel = new QLabel(this);
    textLabel->setObjectName("chat_text");
    textLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Just the caption is cut, to 100 pixels with an ellipsis at the end. The full text stays in
    // name, which rename and remove work with.
    textLabel->setText(fontMetrics().elidedText(name_, Qt::ElideRight, 100));
    box->addWidget(textLabel);
    box->setAlignment(Qt::AlignHCenter);
    iconLabel->setAlignment(Qt::AlignHCenter);
}

void ChatTemplate::createFrame(bool isCustom)
{
    if (!isCustom)
        return;
    // Drawn once at 471 by 471 and scaled to the frame's size each time eventFilter paints it.
    selectPixmap = vex_load_svg(":/resource/images/text-template/select.svg", QSize(471, 471));
    // Owned by the tile from the start: a tile that is never shown still takes it along.
    editFrame = new QFrame(this);
    editFrame->hide();
    editFrame->setObjectName("chatTemplateEditFrame");
    // The frame covers the tile, so the mark of a checked tile has to be painted on the frame. The
    // tile watches its events for that purpose.
    editFrame->installEventFilter(this);
    auto *removeButton = new QPushButton;
    removeButton->setObjectName("chatTemplateRemoveBtn");
    connect(removeButton, &QPushButton::clicked, this, &ChatTemplate::remove);
    auto *editButton = new QPushButton;
    editButton->setObjectName("chatTemplateEditBtn");
    connect(editButton, &QPushButton::clicked, this, &ChatTemplate::rename);
    auto *box = new QVBoxLayout(editFrame);
    box->setSpacing(0);
    box->setContentsMargins(0, 4, 0, 10);
    auto *top = new QHBoxLayout;
    top->setSpacing(0);
    top->setContentsMargins(0, 0, 4, 0);
    top->setAlignment(Qt::AlignRight);
    top->addWidget(removeButton, 0, Qt::AlignRight);
    box->addLayout(top);
    // The expanding spacer pushes the remove button to the top and the rename button to the
    // bottom.
    box->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding));
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    bottom->setContentsMargins(0, 0, 10, 0);
    bottom->setAlignment(Qt::AlignRight);
    bottom->addWidget(editButton, 0, Qt::AlignRight);
    box->addLayout(bottom);
}

void ChatTemplate::showEvent(QShowEvent *event)
{
    QPushButton::showEvent(event);
    if (editFrame) {
        editFrame->setParent(this);
        // The frame is in no layout, so it is given the tile's size each time the tile is shown.
        // Its buttons start hidden and wait for the pointer.
        editFrame->resize(size());
        editFrame->show();
        setEditBtnVisible(false);
    }
    if (enableLabel) {
        enableLabel->resize(size());
        const QVariant enabled = property("isEnable");
        // A tile without the isEnable property counts as enabled. For a disabled one the cover is
        // raised above the rest, and the tile itself lets mouse events pass, so it cannot be
        // clicked. The property is read here, at show time, so it has to be set before the tile
        // appears.
        if (!enabled.isValid() || enabled.toBool()) {
            enableLabel->hide();
            setAttribute(Qt::WA_TransparentForMouseEvents, false);
        } else {
            enableLabel->show();
            enableLabel->raise();
            setAttribute(Qt::WA_TransparentForMouseEvents, true);
        }
    }
}

bool ChatTemplate::event(QEvent *e)
{
    // Entering and leaving just toggle the edit buttons. The event still goes to the base class,
    // which needs it for the button's own hover look.
    if (e->type() == QEvent::HoverEnter)
        setEditBtnVisible(true);
    else if (e->type() == QEvent::HoverLeave)
        setEditBtnVisible(false);
    return QPushButton::event(e);
}

void ChatTemplate::setEditBtnVisible(bool visible)
{
    if (!editFrame || !vex_object_is_valid(editFrame))
        return;
    // The buttons are toggled, not the frame: the frame has to stay visible for the mark of a
    // checked tile to be painted on it.
    for (QPushButton *button : editFrame->findChildren<QPushButton *>())
        button->setVisible(visible);
}

bool ChatTemplate::eventFilter(QObject *object, QEvent *e)
{
    // While the tile is checked, the selection picture takes the place of the frame's own
    // painting, and returning true keeps the frame from handling the event afterwards. The edit
    // buttons are child widgets and paint themselves. An unchecked tile leaves the event to the
    // base class.
    if (object == editFrame && e->type() == QEvent::Paint && isChecked()) {
        QPainter painter(editFrame);
        painter.drawPixmap(0, 0,
                           selectPixmap.scaled(editFrame->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        return true;
    }
    return QPushButton::eventFilter(object, e);
}

void ChatTemplate::updateTemplateRes(const QString &path)
{
    resourcePath = path;
    // The simple tile's constructor does not set iconLabel, hence the check.
    if (iconLabel)
        iconLabel->setPixmap(QPixmap(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())));
}

bool ChatTemplate::isChatTemplateNameExist(const QString &text)
{
    // Without a helper the name counts as free; rename then stops at its own helper check. The
    // comparison is exact, so names that differ in case are different names.
    ITextMotionTemplateHelper *helper = vex_get_chat_template_helper_instance();
    return helper && helper->getChatTemplateName().contains(text);
}

// Asks until a usable name is given or the user gives up. Cancelling, or leaving the name as it
// was, ends without a change. An empty or taken name brings a warning and another round that
// starts from the last entry.
void ChatTemplate::rename()
{
    const std::string oldName = name;
    std::string entered = name;
    for (;;) {
        if (!VEXNameDialog::AskForName(this, tr("ChatTemplate.Rename.Title"), tr("ChatTemplate.Rename.Content"),
                                       entered, QString::fromStdString(entered), 100))
            return;
        // Compared before the search for duplicates, because the helper's set can hold this tile's
        // own name, which would then be refused as taken.
        if (entered == oldName)
            return;
        if (entered.empty()) {
            VEXMessageBox::warning(this, tr("Alert.Title"), tr("NoNameEntered.Text"));
            continue;
        }
        if (isChatTemplateNameExist(QString::fromStdString(entered))) {
            VEXMessageBox::warning(this, tr("Alert.Title"), tr("ChatTemplate.Rename.Exist"));
            continue;
        }
        ITextMotionTemplateHelper *helper = vex_get_chat_template_helper_instance();
        if (!helper)
            return;
        name = entered;
        // The helper gets the full name, the caption a shortened one.
        helper->updateCustomTemplateName(QString::fromStdString(entered), property("ID").toInt());
        textLabel->setText(fontMetrics().elidedText(QString::fromStdString(name), Qt::ElideRight, 100));
        return;
    }
}

void ChatTemplate::remove()
{
    const auto answer = VEXAlertView::information(
        this, tr("Alert.Title"), tr("Ct.Remove.Custom.Template").arg(QString::fromStdString(name)),
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel, QDialogButtonBox::Ok);
    if (answer != QDialogButtonBox::Ok)
        return;
    // The id is read first and the signal goes out while the helper still has the template, so
    // receivers can move the source off it. Removal comes last, and no member is used after it, as
    // the tile itself may go with its template.
    const int id = property("ID").toInt();
    emit resetSourceProperties(id);
    if (ITextMotionTemplateHelper *helper = vex_get_chat_template_helper_instance())
        helper->removeCustomTemplate(id);
}

// Marks the chat page as changed, as every chat-template handler does.
static void markChanged(VEXPropertiesView *view, rir_data_t *settings, QPushButton *saveButton)
{
    (void)view;
    // The mark is kept in the settings and not in a widget, so it does not depend on the save
    // button, which a page may lack.
    rir_data_set_bool(settings, "ctParamChanged", true);
    if (saveButton)
        saveButton->setEnabled(true);
}

void VEXPropertiesView::AddChatTemplateList(rir_property_t *property, QFormLayout *layout)
{
    const char *name = rir_property_name(property);
    auto *container = new QWidget;
    container->setObjectName("chatTemplateList");
    auto *box = new QVBoxLayout(container);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(15);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(10);
    auto *nameLabel = new QLabel(utf8(rir_property_description(property)));
    nameLabel->setObjectName("chatTemplateList_nameLabel");
    header->addWidget(nameLabel);
    // While a stream is active the longer description is left out and a stretch takes its place.
    if (!rir_frontend_streaming_active()) {
        auto *desc = new QLabel(utf8(rir_property_long_description(property)));
        desc->setObjectName("chatTemplateList_descLabel");
        desc->setWordWrap(true);
        header->addWidget(desc, 1);
    } else {
        header->addStretch(1);
    }
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    const int value = int(rir_data_get_int(settings, name));
    // The layout owns the group, so the group goes with the page.
    auto *group = new QButtonGroup(buttons);
    group->setExclusive(true);
    // When idClicked arrives, checkedId is already the new id. The id applied last is therefore
    // kept on the group, and comparing the two lets a click on the checked tile pass without a
    // change.
    group->setProperty("selected", value);
    // The list has the ids 1 to 4. A stored value outside them leaves every tile unchecked.
    for (int id = 1; id <= 4; ++id)
        buttons->addWidget(new ChatTemplate(group, id, id == value));
    box->addLayout(header, 0);
    box->addLayout(buttons, 1);
    AddSpacer(rir_property_get_type(property), layout);
    if (layout)
        layout->addRow(container);
    VEXWidgetInfo *info = bind(property, group);
    connect(group, &QButtonGroup::idClicked, info, [group, info](int id) {
        const int previous = group->property("selected").toInt();
        if (id == previous)
            return;
        // Set before ControlChanged, since the group may no longer exist after it. With 2 stored
        // and a click on 3, previous is 2, selected becomes 3, the change is stored, and then
        // tiles 2 and 3 are styled again if they are still there.
        group->setProperty("selected", id);
        // The change may rebuild the page: the buttons are held weakly.
        const QPointer<QAbstractButton> old = group->button(previous);
        const QPointer<QAbstractButton> clicked = group->button(id);
        info->ControlChanged();
        VEX_PROP_STEP(QString("property-window: chat theme button %1").arg(id).toUtf8().constData());
        // The style sheets follow the checked state of both buttons.
        if (old)
            vex_flush_style_recursive(old, -1);
        if (clicked)
            vex_flush_style_recursive(clicked, -1);
    });
}

void VEXWidgetInfo::ChatTemplateListChanged(const char *name)
{
    // The object is what AddChatTemplateList bound, the group itself; an object of another kind is
    // passed over.
    if (auto *group = qobject_cast<QButtonGroup *>(object))
        rir_data_set_int(view->viewSettings(), name, group->checkedId());
}

void VEXPropertiesView::AddChatFontSize(rir_property_t *property, QFormLayout *layout)
{
    auto *container = new QWidget;
    container->setObjectName("chatFontSize");
    auto *row = new QHBoxLayout(container);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    auto *label = new QLabel(utf8(rir_property_description(property)));
    label->setObjectName("label");
    row->addWidget(label);
    auto *inner = new QHBoxLayout;
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(10);
    row->addLayout(inner, 1);
    const int min = vex_property_chat_font_size_min(property);
    const int max = vex_property_chat_font_size_max(property);
    // A step of 0 or less from the property is raised to 1, so the arrows move the value.
    const int step = std::max(1, vex_property_chat_font_size_step(property));
    const int value = int(rir_data_get_int(settings, rir_property_name(property)));
    auto *slider = new SliderIgnoreScroll(Qt::Horizontal);
    slider->setObjectName("slider");
    // The range comes before the value, because slider and spin box both clamp to the range in
    // force. A stored size outside the limits is shown clamped.
    slider->setRange(min, max);
    slider->setPageStep(step);
    slider->setValue(value);
    auto *spin = new VEXSpinBox;
    spin->setObjectName("spinBox");
    spin->setRange(min, max);
    spin->setSingleStep(step);
    spin->setValue(value);
    inner->addWidget(slider, 1);
    inner->addWidget(spin);
    AddSpacer(rir_property_get_type(property), layout);
    if (layout)
        layout->addRow(container);
    // The two follow each other without going round in circles: valueChanged is sent just for a
    // real change, so the second setValue finds the same number and stops. These connections come
    // after the first setValue calls, so filling in the row stores nothing.
    connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
    connect(spin, &QSpinBox::valueChanged, slider, &QSlider::setValue);
    // The spin box alone is bound. A move of the slider reaches the settings through the spin box
    // that follows it.
    VEXWidgetInfo *info = bind(property, spin);
    connect(spin, &QSpinBox::valueChanged, info, &VEXWidgetInfo::ControlChanged);
}

void VEXWidgetInfo::ChatFontSizeChanged(const char *name)
{
    if (auto *spin = qobject_cast<QSpinBox *>(object))
        rir_data_set_int(view->viewSettings(), name, spin->value());
}

void VEXPropertiesView::addCTBKTemplate(rir_property_t *property, QFormLayout *layout)
{
    const int value = int(rir_data_get_int(settings, rir_property_name(property)));
    // A negative stored id, or a missing helper, leaves the whole row out of the page.
    if (value < 0 || !chatTemplateHelper)
        return;
    const bool enabled = rir_property_enabled(property);
    // The buttons come from the helper and are placed here, not created. Their style is reset
    // first, as they may have been shown before.
    QButtonGroup *group = chatTemplateHelper->getBKTemplateButtons();
    if (!group)
        return;
    chatTemplateHelper->resetButtonStyle();
    auto *grid = new QGridLayout;
    grid->setSpacing(12);
    grid->setAlignment(Qt::AlignLeft);
    for (QAbstractButton *button : group->buttons()) {
        // The tile reads this property in its showEvent, so it is set before the tile is placed.
        button->setProperty("isEnable", enabled);
        const int id = button->property("ID").toInt();
        // The group id is set again from the ID property, so that button(value) below and
        // checkedId in the handler both speak of template ids. The same id gives the place in four
        // columns: 6 goes to row 6 / 4 = 1 and column 6 % 4 = 2.
        group->setId(button, id);
        grid->addWidget(button, id / 4, id % 4);
    }
    if (QAbstractButton *button = group->button(value))
        button->setChecked(true);
    VEXWidgetInfo *info = bind(property, group);
    // With info as the receiver the connection ends together with it, even though the group
    // belongs to the helper and not to this page.
    connect(group, &QButtonGroup::idClicked, info, &VEXWidgetInfo::ControlChanged);
    auto *labelRow = new QHBoxLayout;
    labelRow->setContentsMargins(0, 20, 0, 20);
    auto *label = new QLabel(utf8(rir_property_description(property)));
    label->setObjectName("tmLabel");
    labelRow->addWidget(label);
    setLayoutEnable(labelRow, enabled);
    if (layout) {
        layout->addRow(labelRow);
        layout->addRow(grid);
    }
}

void VEXWidgetInfo::CTBKColorTemplateChanged(const char *name)
{
    auto *group = qobject_cast<QButtonGroup *>(object);
    VEXPropertiesView *pv = productView();
    if (!group || !pv)
        return;
    const int id = group->checkedId();
    rir_data_t *settings = pv->viewSettings();
    // With no button checked the id is -1, and a click on the stored template gives an equal id.
    // In both cases nothing is written and the page is not marked as changed.
    if (id >= 0 && id != rir_data_get_int(settings, name)) {
        markChanged(pv, settings, pv->chatSaveButton);
        rir_data_set_int(settings, name, id);
    }
}

// One colour swatch with its pick button, bound through the swatch.
static QHBoxLayout *colorButtonNoSlider(VEXPropertiesView *view, rir_property_t *property, long long colour, int index,
                                        const std::function<VEXWidgetInfo *(QObject *)> &bindFn)
{
    auto *row = new QHBoxLayout;
    row->setAlignment(Qt::AlignLeft);
    row->setSpacing(0);
    auto *swatch = new QLabel;
    swatch->setObjectName("colorLabel");
    swatch->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // The index tells the change handlers which colour a swatch stands for, as all swatches of a
    // section share one property.
    swatch->setProperty("index", index);
    view->setLabelColor(swatch, colour, 255, true);
    auto *button = new QPushButton;
    button->setObjectName("textColorBtn");
    row->addWidget(swatch);
    row->addWidget(button);
    // The bound object is the swatch, not the button: a click on the button runs the handler with
    // the swatch, whose text gives the colour to start from.
    VEXWidgetInfo *info = bindFn(swatch);
    QObject::connect(button, &QPushButton::clicked, info, &VEXWidgetInfo::ControlChanged);
    (void)property;
    return row;
}

void VEXPropertiesView::addCTBKCustomColor(rir_property_t *property, QFormLayout *layout)
{
    // The colours are stored as decimal numbers with commas between them: 255,65280 gives two
    // swatches with the indices 0 and 1. A part that is no number counts as 0.
    const QStringList colours = utf8(rir_data_get_string(settings, rir_property_name(property))).split(',');
    const bool enabled = rir_property_enabled(property);
    auto *box = new QHBoxLayout;
    box->setSpacing(10);
    box->setContentsMargins(0, 20, 0, 0);
    box->setAlignment(Qt::AlignLeft);
    auto bindFn = [this, property](QObject *o) { return bind(property, o); };
    for (int i = 0; i < colours.size(); ++i)
        box->addLayout(colorButtonNoSlider(this, property, colours[i].toLongLong(), i, bindFn));
    // Applied after the loop, so that it covers all the swatches just added.
    setLayoutEnable(box, enabled);
    if (layout)
        layout->addRow(nullptr, box);
}

// The keys each chat style section keeps in its sub-object; a change carries these over.
namespace {
// Lists the keys that a change copies for each kind of section. A stored key that is not listed is
// gone from the sub-object after the next change, so a new setting of a section has to be added
// here as well as to its controls.
const std::vector<const char *> &sectionKeys(uint32_t kind)
{
    static const std::vector<const char *> font{"chatFontFamily",
                                                "chatFontStyle",
                                                "chatFontSize",
                                                "chatFontOutlineSize",
                                                "chatFontOutlineColor",
                                                "isEnableChatFontOutlineColor",
                                                "isEnableChatFontOutlineSize",
                                                "isEnableChatCommonFont",
                                                "isEnableChatFontSize",
                                                "isEnableChatFont"};
    static const std::vector<const char *> textColour{
        "isCheckNickTextSingleColor", "nickTextDefaultColor",     "mgrNickTextColor",
        "subcribeTextColor",          "messageTextColor",         "isEnableSingleNickTextColor",
        "isEnableRadomNickTextColor", "isEnableMgrNickTextColor", "isEnableSubcribeTextColor",
        "isEnableMessageTextColor",   "isEnableChatTextColor"};
    static const std::vector<const char *> background{
        "chatSingleColorStyle",      "chatSingleBkColor", "chatSingleBkAlpha",          "isCheckChatSingleBkColor",
        "isEnableChatSingleBkColor", "chatTotalBkColor",  "chatTotalBkAlpha",           "isCheckChatTotalBkColor",
        "isEnableChatTotalBkColor",  "chatWindowAlpha",   "isEnableChatBackgroundColor"};
    static const std::vector<const char *> display{
        "selectPlatformList", "isEnablePlatformType", "isCheckPlatformIcon",
        "isCheckLevelIcon",   "isCheckIdIcon",        "isEnablePlatformIcon",
        "isEnableLevelIcon",  "isEnableIdIcon",       "isEnablePlatformIconDisplay",
        "isEnableChatDisplay"};
    static const std::vector<const char *> options{
        "isCheckChatWrap",     "isEnableChatWrap",          "isCheckLeftChatAlign",
        "isEnableChatAlign",   "isCheckChatDisapperEffect", "isEnableChatDisapperEffect",
        "isEnableChatBoxSize", "isEnableChatSort",          "isEnableChatOption"};
    static const std::vector<const char *> motion{"chatMotionStyle", "isCheckChatMotion", "isEnableChatMotion"};
    switch (kind) {
    case VEX_PROPERTY_CT_FONT:
        return font;
    case VEX_PROPERTY_CT_TEXT_COLOR:
        return textColour;
    case VEX_PROPERTY_CT_BK_COLOR:
        return background;
    case VEX_PROPERTY_CT_DISPLAY:
        return display;
    case VEX_PROPERTY_CT_OPTIONS:
        return options;
    // This is the motion section's case; a kind not named above would be given the same keys.
    default:
        return motion;
    }
}

} // namespace

// A chat section change marks the page and starts a new sub-object holding the
// section's keys as they are stored.
static RIRDataAutoRelease copyCtSection(VEXPropertiesView *view, rir_property_t *property, const char *name)
{
    // The caller changes its one value in the returned copy and then puts the copy in the place of
    // the stored sub-object. To turn chatFontSize from 20 into 24, the listed keys are copied with
    // 20, the handler overwrites it with 24, and the result is stored. A handler that returns
    // early leaves the stored sub-object as it was.
    rir_data_t *settings = view->viewSettings();
    const std::vector<const char *> &keys = sectionKeys(uint32_t(rir_property_get_type(property)));
    // The button is found by its object name among the view's children. When there is none, the
    // change mark is still set.
    markChanged(view, settings, view->findChild<QPushButton *>("CtChatSaveButton"));
    RIRDataAutoRelease old = rir_data_get_obj(settings, name);
    RIRDataAutoRelease fresh = rir_data_create();
    for (const char *key : keys) {
        // A missing sub-object or key is skipped and given no value, so what was unset before
        // stays unset in the copy.
        rir_data_item_t *item = old.Get() ? rir_data_item_byname(old, key) : nullptr;
        if (!item)
            continue;
        switch (rir_data_item_gettype(item)) {
        case RIR_DATA_STRING:
            rir_data_set_string(fresh, key, rir_data_item_get_string(item));
            break;
        case RIR_DATA_NUMBER:
            // Numbers are carried over as whole numbers.
            rir_data_set_int(fresh, key, rir_data_item_get_int(item));
            break;
        case RIR_DATA_BOOLEAN:
            rir_data_set_bool(fresh, key, rir_data_item_get_bool(item));
            break;
        default:
            break;
        }
        // Each item found is released again, also when its type was not one of those copied.
        rir_data_item_release(&item);
    }
    return fresh;
}

// ---- The options and motion sections, with their own controls.

namespace {
QLabel *ctSubLabel(const char *key, bool wrap = true)
{
    auto *label = new QLabel(QObject::tr(key));
    label->setObjectName("subLabel");
    label->setWordWrap(wrap);
    return label;
}

// Makes a frame with a row in it and hands the row out through the reference for the caller to
// fill. The frame owns the row.
QFrame *ctRowFrame(const char *name, QHBoxLayout *&row, int spacing)
{
    auto *frame = new QFrame;
    frame->setObjectName(name);
    frame->setFrameStyle(0);
    frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row = new QHBoxLayout(frame);
    row->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return frame;
}

VEXRadioButtonGroup *ctRadioGroup(const char *name, QFrame *frame, QHBoxLayout *row, const QStringList &texts)
{
    auto *group = new VEXRadioButtonGroup(frame);
    group->setObjectName(name);
    for (int i = 0; i < texts.size(); ++i) {
        auto *button = new VEXRadioButton(texts[i], frame);
        button->setObjectName(texts[i]);
        // A button's id is its place in the list of texts, and the handlers store or compare that
        // id. The order of the texts is therefore part of the stored format: in the motion section
        // shaking is 0, random 1 and wave 2.
        group->addButton(button, i);
        row->addWidget(button);
    }
    return group;
}

QFormLayout *ctInnerLayout()
{
    // Shared by the options, motion and display sections. The vertical spacing is 0 because they
    // set the gaps between rows with spacer items.
    auto *inner = new QFormLayout;
    inner->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    inner->setHorizontalSpacing(20);
    inner->setVerticalSpacing(0);
    return inner;
}

// The closing rows of a section and its place in the page.
// The section's title, for the row's completion to style; null without a page layout.
QLabel *finishCtSection(rir_property_t *property, QFormLayout *layout, QFormLayout *inner, int a, int b)
{
    // The first number is the space under the last row, the second the space between the section's
    // title and its content.
    inner->addItem(new QSpacerItem(10, a, QSizePolicy::Fixed, QSizePolicy::Fixed));
    auto *line = new QWidget;
    line->setObjectName("horiLine");
    inner->addRow(line);
    if (!layout) {
        delete inner;
        return nullptr;
    }
    auto *title = new QLabel(utf8(rir_property_description(property)));
    title->setObjectName("tmLabel");
    layout->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Fixed));
    layout->addRow(title);
    layout->addItem(new QSpacerItem(10, b, QSizePolicy::Fixed, QSizePolicy::Fixed));
    layout->addRow(inner);
    return title;
}

} // namespace

// Builds three rows: wrapping with alignment, the disappearing effect, and the chat's size. Width
// and height are top-level settings, while the flag that enables their boxes lies in the section's
// sub-object with the rest. The title goes back through label.
void VEXPropertiesView::AddCtOptions(rir_property_t *property, QFormLayout *layout, QLabel *&label)
{
    RIRDataAutoRelease obj = rir_data_get_obj(settings, rir_property_name(property));
    const int width = int(rir_data_get_int(settings, "chatWidth"));
    const int height = int(rir_data_get_int(settings, "chatHeight"));
    QFormLayout *inner = ctInnerLayout();

    QHBoxLayout *sortRow = nullptr;
    QFrame *sortFrame = ctRowFrame("CTChatAlignFrame", sortRow, 25);
    auto *wrap = new VEXCheckBox(tr("ChatTemplate.option.warp"), sortFrame);
    wrap->setObjectName("CTOptionCheckWarp");
    wrap->setSpac(5);
    wrap->setEnabled(rir_data_get_bool(obj, "isEnableChatWrap"));
    wrap->setChecked(rir_data_get_bool(obj, "isCheckChatWrap"));
    // clicked is sent for the user's clicks and not for setChecked, so showing the stored state
    // writes nothing.
    connect(wrap, &VEXCheckBox::clicked, bind(property, wrap), &VEXWidgetInfo::ControlChanged);
    sortRow->addWidget(wrap);
    VEXRadioButtonGroup *align =
        ctRadioGroup("CTChatAlignGroup", sortFrame, sortRow,
                     {tr("ChatTemplate.option.left.align"), tr("ChatTemplate.option.right.align")});
    // Id 0 is left and id 1 is right, so a stored false selects right. CTOptionsChanged turns the
    // id back the same way.
    if (VEXRadioButton *checked = align->button(rir_data_get_bool(obj, "isCheckLeftChatAlign") ? 0 : 1))
        checked->setChecked(true);
    for (VEXRadioButton *button : align->buttons())
        button->setEnabled(rir_data_get_bool(obj, "isEnableChatAlign"));
    connect(align, &VEXRadioButtonGroup::idClicked, bind(property, align), &VEXWidgetInfo::ControlChanged);
    inner->addRow(ctSubLabel("ChatTemplate.option.sort"), sortFrame);
    inner->addItem(new QSpacerItem(10, 30, QSizePolicy::Fixed, QSizePolicy::Fixed));

    QHBoxLayout *disappearRow = nullptr;
    QFrame *disappearFrame = ctRowFrame("CTChatDisapperFrame", disappearRow, 25);
    VEXRadioButtonGroup *disappear =
        ctRadioGroup("CTChatDisapperGroup", disappearFrame, disappearRow,
                     {tr("ChatTemplate.option.disapper.on"), tr("ChatTemplate.option.disapper.off")});
    // The first button, id 0, means on: a stored true checks it and a stored false checks the
    // second.
    if (VEXRadioButton *checked = disappear->button(rir_data_get_bool(obj, "isCheckChatDisapperEffect") ? 0 : 1))
        checked->setChecked(true);
    disappearFrame->setEnabled(rir_data_get_bool(obj, "isEnableChatDisapperEffect"));
    connect(disappear, &VEXRadioButtonGroup::idClicked, bind(property, disappear), &VEXWidgetInfo::ControlChanged);
    QLabel *disappearLabel = ctSubLabel("ChatTemplate.option.disapper");
    disappearLabel->setEnabled(rir_data_get_bool(obj, "isEnableChatDisapperEffect"));
    inner->addRow(disappearLabel, disappearFrame);
    inner->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Fixed));

    auto *sizeRow = new QHBoxLayout;
    sizeRow->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sizeRow->setContentsMargins(0, 0, 0, 0);
    sizeRow->setSpacing(20);
    const auto sizeFrame = [&](const char *frameName, const char *labelName, const char *text, const char *spinName,
                               int min, int max, int value) {
        QHBoxLayout *row = nullptr;
        QFrame *frame = ctRowFrame(frameName, row, 10);
        auto *caption = new QLabel(tr(text), frame);
        caption->setObjectName(labelName);
        auto *spin = new VEXSpinBox(frame);
        // The name is how CTOptionsChanged tells the two boxes apart, and how isWidth below picks
        // the side of the size.
        spin->setObjectName(spinName);
        spin->setRange(min, max);
        spin->setSingleStep(1);
        // The value is set before the connection is made. A stored width of 100 is shown as 150,
        // the lower limit, without being written back.
        spin->setValue(value);
        connect(spin, &QSpinBox::valueChanged, bind(property, spin), &VEXWidgetInfo::ControlChanged);
        // The chat resized on the canvas: the boxes show its size without writing it back.
        if (RIRBasic *main = RIRBasic::Get()) {
            const bool isWidth = std::strcmp(spinName, "widthSpinBox") == 0;
            // With the spin box as the context, the connection ends when the page and its boxes
            // go.
            connect(
                main, &RIRBasic::updateChatV2PropertBrowserSize, spin,
                [this, spin, isWidth](QSize size) {
                    {
                        // The inner block ends the blocker right after setValue, so just this one
                        // change goes without a signal.
                        const QSignalBlocker blocker(spin);
                        spin->setValue(isWidth ? size.width() : size.height());
                    }
                    // The page still counts as changed, but only where there is a save button to
                    // enable.
                    if (chatSaveButton) {
                        rir_data_set_bool(settings, "ctParamChanged", true);
                        chatSaveButton->setEnabled(true);
                    }
                },
                Qt::QueuedConnection);
        }
        row->addWidget(caption);
        row->addWidget(spin, 1);
        sizeRow->addWidget(frame);
    };
    sizeFrame("CTChatWidthFrame", "CTChatWidthLable", "ChatTemplate.option.width", "widthSpinBox", 150, 1024, width);
    sizeFrame("CTChatHeightFrame", "CTChatHegihtLable", "ChatTemplate.option.height", "heightSpinBox", 70, 768, height);
    // Called once both frames are in the row, so that the flag reaches both boxes.
    setLayoutEnable(sizeRow, rir_data_get_bool(obj, "isEnableChatBoxSize"));
    inner->addRow(ctSubLabel("ChatTemplate.option.size"), sizeRow);

    label = finishCtSection(property, layout, inner, 20, 31);
}

// The object names given in AddCtOptions decide which key is written, so a name changed there has
// to be changed here too.
void VEXWidgetInfo::CTOptionsChanged(const char *name)
{
    VEXPropertiesView *pv = productView();
    if (!pv || !object)
        return;
    rir_data_t *settings = pv->viewSettings();
    RIRDataAutoRelease fresh = copyCtSection(pv, property, name);
    const QString which = object->objectName();
    if (which == "CTChatAlignGroup") {
        rir_data_set_bool(fresh, "isCheckLeftChatAlign", static_cast<VEXRadioButtonGroup *>(object)->checkedId() == 0);
    } else if (which == "CTOptionCheckWarp") {
        rir_data_set_bool(fresh, "isCheckChatWrap", static_cast<VEXCheckBox *>(object)->isChecked());
    } else if (which == "CTChatDisapperGroup") {
        rir_data_set_bool(fresh, "isCheckChatDisapperEffect",
                          static_cast<VEXRadioButtonGroup *>(object)->checkedId() == 0);
    } else if (which == "widthSpinBox") {
        // Width and height go straight to the top level of the settings; the section's copy is
        // then stored below with its values unchanged.
        rir_data_set_int(settings, "chatWidth", static_cast<QSpinBox *>(object)->value());
    } else if (which == "heightSpinBox") {
        rir_data_set_int(settings, "chatHeight", static_cast<QSpinBox *>(object)->value());
    }
    rir_data_set_obj(settings, name, fresh);
}

void VEXPropertiesView::AddCtMotion(rir_property_t *property, QFormLayout *layout, QLabel *&label)
{
    RIRDataAutoRelease obj = rir_data_get_obj(settings, rir_property_name(property));
    const long long style = rir_data_get_int(obj, "chatMotionStyle");
    const bool on = rir_data_get_bool(obj, "isCheckChatMotion");
    const bool enabled = rir_data_get_bool(obj, "isEnableChatMotion");
    QFormLayout *inner = ctInnerLayout();

    QHBoxLayout *stylesRow = nullptr;
    QFrame *styles = ctRowFrame("CTMotionGroupFrame", stylesRow, 25);
    VEXRadioButtonGroup *group = ctRadioGroup(
        "CTMotionGroup", styles, stylesRow,
        {tr("ChatTemplate.motion.shaking"), tr("ChatTemplate.motion.random"), tr("ChatTemplate.motion.wave")});
    // The stored style is checked just while motion is on, so a switched-off section shows no
    // choice although the style is still stored. The value -1 means that there is no style.
    if (style != -1 && on)
        if (VEXRadioButton *checked = group->button(int(style)))
            checked->setChecked(true);
    // The styles can be chosen only if the template allows motion and the switch is on.
    styles->setEnabled(on && enabled);
    connect(group, &VEXRadioButtonGroup::idClicked, bind(property, group), &VEXWidgetInfo::ControlChanged);

    QHBoxLayout *switchRow = nullptr;
    QFrame *switchFrame = ctRowFrame("CTMotionCheckboxFrame", switchRow, 6);
    auto *caption = new QLabel(tr("ChatTemplate.motions"), switchFrame);
    caption->setProperty("showHandCursor", true);
    caption->setWordWrap(true);
    caption->setEnabled(enabled);
    auto *box = new VEXCheckBox(switchFrame);
    box->setObjectName("CTMotionCheckbox");
    box->setEnabled(enabled);
    box->setChecked(on);
    switchRow->addWidget(caption);
    switchRow->addWidget(box);
    connect(box, &VEXCheckBox::clicked, bind(property, box), &VEXWidgetInfo::ControlChanged);
    // The lambda keeps its own copy of the name, so it does not rely on the property's string
    // later. A null name becomes an empty one.
    const std::string name = rir_property_name(property) ? rir_property_name(property) : "";
    // This connection was made after the one to ControlChanged and runs after it, so the settings
    // read here are already the new ones. They still hold the style, because switching leaves it
    // alone: off clears the marks, and on with a stored 2 checks wave again.
    connect(box, &VEXCheckBox::clicked, group, [this, group, styles, name](bool checked) {
        if (checked) {
            RIRDataAutoRelease stored = rir_data_get_obj(settings, name.c_str());
            const long long chosen = rir_data_get_int(stored, "chatMotionStyle");
            if (chosen != -1)
                if (VEXRadioButton *button = group->button(int(chosen)))
                    button->setChecked(true);
        } else {
            group->uncheckAllBut(nullptr);
        }
        styles->setEnabled(checked);
    });
    // Label and field are in reverse here: the switch with its caption stands where other rows
    // have their label.
    inner->insertRow(0, switchFrame, styles);

    label = finishCtSection(property, layout, inner, 30, 31);
}

void VEXWidgetInfo::CTMotionChanged(const char *name)
{
    VEXPropertiesView *pv = productView();
    if (!pv || !object)
        return;
    RIRDataAutoRelease fresh = copyCtSection(pv, property, name);
    const QString which = object->objectName();
    if (which == "CTMotionGroup") {
        const int id = static_cast<VEXRadioButtonGroup *>(object)->checkedId();
        // The id is -1 when no button is checked; the copied style then stays as it was.
        if (id >= 0)
            rir_data_set_int(fresh, "chatMotionStyle", id);
    } else if (which == "CTMotionCheckbox") {
        rir_data_set_bool(fresh, "isCheckChatMotion", static_cast<VEXCheckBox *>(object)->isChecked());
    }
    rir_data_set_obj(pv->viewSettings(), name, fresh);
}

// ---- The default-font window of the chat font section.

FontSelectionWindow::FontSelectionWindow(const QList<ITextMotionTemplateHelper::VEXChatDefaultFamily> &families,
                                         const QString &currentFamily, QWidget *parent)
    : QFrame(parent)
{
    // The sheet and the font pictures live in this module's resources.
    vex_properties_view_init_resources();
    vex_add_css(this, {"FontSelectionWindow"});
    auto *main = new QVBoxLayout;
    main->setContentsMargins(0, 0, 0, 5);
    main->setSpacing(10);
    auto *first = new QFrame(this);
    first->setWindowFlag(Qt::FramelessWindowHint);
    auto *firstRow = new QHBoxLayout(first);
    firstRow->setContentsMargins(0, 0, 0, 0);
    firstRow->setSpacing(5);
    auto *rest = new QFrame(this);
    rest->setWindowFlag(Qt::FramelessWindowHint);
    // The fonts after the fifth flow in rows below the first row.
    auto *restFlow = new VEXMotionFlowLayout(rest);
    restFlow->setContentsMargins(0, 0, 0, 0);
    restFlow->setHorizontalSpacing(5);
    restFlow->setverticalSpacing(10);
    rest->hide();
    group = new QButtonGroup(this);
    // The group reports an id, but receivers need the button, whose qtFamily property names the
    // font.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { emit clickFontBtn(group->button(id)); });
    // Fewer than five families is logged as an error, yet the window is built with what there is.
    // An empty list leaves the first row with the more button alone.
    if (families.size() <= 4)
        VEX_LOG_ERROR(FONTSELECTIONWINDOW_MODULE, "init font count error");
    for (int i = 0; i < families.size(); ++i) {
        const auto &family = families[i];
        auto *button = new FontButton(family.resourceName, family.width, 35);
        button->setProperty("qtFamily", family.qtFamily);
        button->setCheckable(true);
        // A current family that is not among these fonts leaves all the buttons unchecked.
        button->setChecked(family.qtFamily == currentFamily);
        // The indices 0 to 4 fill the first row. Of eight families, five are seen at once and
        // three wait in the hidden frame.
        if (i < 5)
            firstRow->addWidget(button);
        else
            restFlow->addWidget(button);
        group->addButton(button, i);
    }
    // The buttons are shown one by one because they were put into the flow layout without a
    // parent; they appear when their frame is shown.
    for (int i = 0; i < restFlow->count(); ++i)
        if (QWidget *widget = restFlow->itemAt(i)->widget())
            widget->show();
    auto *more = new QPushButton(first);
    more->setObjectName("moreBtn");
    auto *moreBox = new QHBoxLayout(more);
    moreBox->setContentsMargins(0, 0, 0, 0);
    auto *moreIcon = new QLabel(more);
    moreIcon->setObjectName("moreBtnIcon");
    moreBox->addWidget(moreIcon, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    firstRow->addWidget(more);
    firstRow->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Fixed));
    // This goes one way: once opened, the further fonts stay visible and the more button stays
    // hidden until the window is built again.
    connect(more, &QPushButton::clicked, this, [main, rest, more] {
        main->setContentsMargins(0, 0, 0, 0);
        rest->show();
        more->hide();
    });
    main->addWidget(first);
    main->addWidget(rest);
    setLayout(main);
}

// The three pictures of a button share one name and differ in their ending. For a resource name
// Abc, the pointer over the button brings up btn_VEXILChat_Abc_over.svg.
FontButton::FontButton(const QString &resourceName, int width, int height)
    : normalPath(QString(":/resource/images/chatv2-source/btn_VEXILChat_%1_normal.svg").arg(resourceName)),
      overPath(QString(":/resource/images/chatv2-source/btn_VEXILChat_%1_over.svg").arg(resourceName)),
      selectPath(QString(":/resource/images/chatv2-source/btn_VEXILChat_%1_select.svg").arg(resourceName))
{
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    pictureLabel = new QLabel(this);
    pictureLabel->setObjectName("fontBgmLabel");
    // The picture covers the whole button, so it lets mouse events through. Otherwise the button
    // would miss the press, enter and leave that event() works with.
    pictureLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->addWidget(pictureLabel);
    updateFontButtonBgm(normalPath);
    setStyleSheet(QString("width:%1px;height:%2px;margin:0;padding:0;border:none;").arg(width).arg(height));
}

void FontButton::updateFontButtonBgm(const QString &picturePath)
{
    picture = picturePath;
    // The selector names the label, so the rule does not spread to other widgets.
    pictureLabel->setStyleSheet(QString("QLabel#fontBgmLabel{image:url(%1);}").arg(picturePath));
}

bool FontButton::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        // The press shows the selected picture at once, before the release changes the checked
        // state. Enter and Leave go by that state, so Leave puts the fitting picture back after a
        // press that did not select.
        updateFontButtonBgm(selectPath);
        break;
    case QEvent::Enter:
        updateFontButtonBgm(isChecked() ? selectPath : overPath);
        break;
    case QEvent::Leave:
        updateFontButtonBgm(isChecked() ? selectPath : normalPath);
        break;
    default:
        break;
    }
    return QPushButton::event(e);
}

// Covers changes that come without a mouse event on this button, such as its group unchecking it
// when another font is chosen.
void FontButton::checkStateSet()
{
    QPushButton::checkStateSet();
    updateFontButtonBgm(isChecked() ? selectPath : normalPath);
}

namespace {
// The styles a family is shown with; a few of the chat's own fonts have one fixed style.
void fillFontStyles(const QString &family, QComboBox *box)
{
    // Signals are blocked because clearing and filling change the current text, and the handler
    // bound to this box would store each of those styles. The former state is put back at the end
    // instead of plain false, so a caller that had already blocked the box keeps it blocked.
    const bool blocked = box->blockSignals(true);
    box->clear();
    // CTFontChanged has the same cases for these families; the two have to agree, or the stored
    // style would differ from the one shown. An empty family leaves the box empty.
    if (family == "VelmoraGothic" || family == "VelmoraMyeongjo")
        box->addItem("ExtraBold");
    else if (family == "S-Core Dream")
        box->addItem("5 Medium");
    else if (!family.isEmpty())
        box->addItems(QFontDatabase::styles(family));
    box->blockSignals(blocked);
}

QStringList filteredFontFamilies()
{
    QStringList families;
    // On macOS, names with a leading dot belong to hidden system fonts, so they are not offered.
    for (const QString &family : QFontDatabase::families())
        if (!family.startsWith('.'))
            families << family;
    return families;
}

// A slider and its spin box, both bound, each following the other.
void ctSliderRow(QHBoxLayout *row, int index, int min, int max, int value,
                 const std::function<VEXWidgetInfo *(QObject *)> &bindFn, bool percent = false)
{
    auto *slider = new SliderIgnoreScroll(Qt::Horizontal);
    slider->setObjectName("slider");
    // Slider and spin box carry the same index, by which the handler knows which value the pair
    // stands for.
    slider->setProperty("index", index);
    slider->setRange(min, max);
    slider->setPageStep(1);
    slider->setValue(value);
    auto *spin = new VEXSpinBox;
    spin->setObjectName("spinBox");
    spin->setProperty("index", index);
    spin->setRange(min, max);
    spin->setSingleStep(1);
    spin->setValue(value);
    // The suffix is for display; value() still gives the plain number.
    if (percent)
        spin->setSuffix("%");
    row->addWidget(slider, 1);
    row->addWidget(spin);
    // Each follows the other, and the round ends as soon as both have the same number, since an
    // unchanged value sends no signal.
    QObject::connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
    QObject::connect(spin, &QSpinBox::valueChanged, slider, &QSlider::setValue);
    // Both are bound, so one move can run the handler twice. CTFontChanged ignores the slider for
    // that reason, while CTBkColorChanged takes either and stores the same number again.
    QObject::connect(slider, &QSlider::valueChanged, bindFn(slider), &VEXWidgetInfo::ControlChanged);
    QObject::connect(spin, &QSpinBox::valueChanged, bindFn(spin), &VEXWidgetInfo::ControlChanged);
}

} // namespace

void VEXPropertiesView::AddCtFont(rir_property_t *property, QFormLayout *layout, QLabel *&label)
{
    RIRDataAutoRelease obj = rir_data_get_obj(settings, rir_property_name(property));
    const QString family = utf8(rir_data_get_string(obj, "chatFontFamily"));
    auto bindFn = [this, property](QObject *o) { return bind(property, o); };
    auto *inner = new QFormLayout;
    inner->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    inner->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    inner->setHorizontalSpacing(20);
    inner->setVerticalSpacing(10);

    // Without a helper the window gets an empty list of fonts, and the two boxes below still offer
    // the choice.
    auto *fonts = new FontSelectionWindow(chatTemplateHelper ? chatTemplateHelper->getChatCustomDefaultFamily()
                                                             : QList<ITextMotionTemplateHelper::VEXChatDefaultFamily>(),
                                          family);
    inner->addRow(ctSubLabel("ChatTemplate.Default.Font", false), fonts);

    auto *boxes = new QHBoxLayout;
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->setSpacing(10);
    auto *familyBox = new VEXComboBox;
    familyBox->setObjectName("tmFontBox");
    // At first the box holds just the stored family, which is enough to fill the style box and
    // show the page. The full list follows in the queued call below.
    familyBox->addItem(family);
    familyBox->setCurrentIndex(0);
    auto *styleBox = new VEXComboBox;
    styleBox->setObjectName("tmFontStyleBox");
    // The styles have to be in the box before the stored one can be selected.
    fillFontStyles(family, styleBox);
    styleBox->setCurrentText(utf8(rir_data_get_string(obj, "chatFontStyle")));
    boxes->addWidget(familyBox, 292);
    boxes->addWidget(styleBox, 210);
    inner->addRow(new QLabel, boxes);
    // Connected before the handler that stores the change, so on a new family the style box is
    // refilled first. Refilling sends no signal, and CTFontChanged writes the matching style
    // itself.
    connect(familyBox, &QComboBox::currentTextChanged, styleBox,
            [styleBox](const QString &text) { fillFontStyles(text, styleBox); });
    // A click on a font goes through the family box, so it refills the styles and is stored in the
    // same way as a choice made in the box.
    connect(fonts, &FontSelectionWindow::clickFontBtn, familyBox, [familyBox](QAbstractButton *button) {
        if (button)
            familyBox->setCurrentText(button->property("qtFamily").toString());
    });
    // The system's families come a turn later, so that building the page does not wait for them.
    QMetaObject::invokeMethod(
        familyBox,
        [familyBox, styleBox, family] {
            // Blocked, as clearing and filling would pass through other families and store each
            // one as a change. With an empty stored family the box ends on its first entry, and
            // the style box has to be filled by hand, because the blocked signal cannot do it.
            const bool blocked = familyBox->blockSignals(true);
            familyBox->clear();
            familyBox->addItems(filteredFontFamilies());
            if (!family.isEmpty())
                familyBox->setCurrentText(family);
            else
                fillFontStyles(familyBox->currentText(), styleBox);
            familyBox->blockSignals(blocked);
        },
        Qt::QueuedConnection);
    // The handlers are bound after the stored family and style have been set, so building the page
    // stores nothing.
    connect(familyBox, &QComboBox::currentTextChanged, bindFn(familyBox), &VEXWidgetInfo::ControlChanged);
    connect(styleBox, &QComboBox::currentTextChanged, bindFn(styleBox), &VEXWidgetInfo::ControlChanged);

    auto *sizeRow = new QHBoxLayout;
    sizeRow->setContentsMargins(0, 0, 0, 0);
    sizeRow->setSpacing(20);
    // The index 1 stands for the font size and 0, further down, for the outline size.
    // CTFontChanged chooses the key by these numbers.
    ctSliderRow(sizeRow, 1, 6, 72, int(rir_data_get_int(obj, "chatFontSize")), bindFn);
    inner->addRow(ctSubLabel("textmotion.size", false), sizeRow);

    auto *outline = new QGridLayout;
    outline->setHorizontalSpacing(20);
    outline->setVerticalSpacing(10);
    QLabel *outlineLabel = ctSubLabel("ChatTemplate.Outline", false);
    outlineLabel->setEnabled(rir_data_get_bool(obj, "isEnableChatFontOutlineColor"));
    outline->addWidget(outlineLabel, 0, 0);
    QHBoxLayout *outlineSwatch =
        colorButtonNoSlider(this, property, rir_data_get_int(obj, "chatFontOutlineColor"), 0, bindFn);
    outline->addLayout(outlineSwatch, 0, 1);
    auto *sizeLabel = new QLabel(tr("ChatTemplate.Outline.Size"));
    sizeLabel->setObjectName("sliderLabel");
    outline->addWidget(sizeLabel, 0, 2);
    auto *outlineRow = new QHBoxLayout;
    outlineRow->setContentsMargins(0, 0, 0, 0);
    outlineRow->setSpacing(20);
    // The outline goes from 0 to 4, and its index 0 keeps it apart from the font size, which uses
    // the same object names.
    ctSliderRow(outlineRow, 0, 0, 4, int(rir_data_get_int(obj, "chatFontOutlineSize")), bindFn);
    outline->addLayout(outlineRow, 0, 3);
    // The outline's colour, size and size label follow its switch; one template lets the
    // size follow its own flag.
    const bool outlineOn = rir_data_get_bool(obj, "isEnableChatFontOutlineColor");
    setLayoutEnable(outlineSwatch, outlineOn);
    setLayoutEnable(outlineRow, outlineOn);
    sizeLabel->setEnabled(outlineOn);
    // The name is tested for null before strcmp, which needs a real string. The template is judged
    // by its last digit, so 3, 13 and 23 all match. This comes after the general rule because it
    // overrides what was just set for the size and its label.
    const char *propertyName = rir_property_name(property);
    if (propertyName && std::strcmp(propertyName, "Chat.Font") == 0 &&
        rir_data_get_int(settings, "Chat.Template.List") % 10 == 3) {
        const bool sizeOn = rir_data_get_bool(obj, "isEnableChatFontOutlineSize");
        setLayoutEnable(outlineRow, sizeOn);
        sizeLabel->setEnabled(sizeOn);
    }
    inner->addRow(outline);

    label = finishCtSection(property, layout, inner, 0, 27);
}

void VEXWidgetInfo::CTFontChanged(const char *name)
{
    VEXPropertiesView *pv = productView();
    if (!pv || !object)
        return;
    RIRDataAutoRelease fresh = copyCtSection(pv, property, name);
    const QString which = object->objectName();
    if (which == "tmFontBox") {
        const QString family = static_cast<QComboBox *>(object)->currentText();
        // A new family also resets the style, since the old style may not exist in it. Apart from
        // the families with a fixed style, the first one listed is taken, the same one the
        // refilled style box shows. A family without styles stores an empty style.
        const QStringList styles = QFontDatabase::styles(family);
        QString style;
        if (!styles.isEmpty()) {
            if (family == "VelmoraGothic" || family == "VelmoraMyeongjo")
                style = "ExtraBold";
            else if (family == "S-Core Dream")
                style = "5 Medium";
            else
                style = styles.first();
        }
        rir_data_set_string(fresh, "chatFontFamily", family.toUtf8().constData());
        rir_data_set_string(fresh, "chatFontStyle", style.toUtf8().constData());
        VEX_PROP_STEP("property window:chatFontFamily ");
    } else if (which == "tmFontStyleBox") {
        rir_data_set_string(fresh, "chatFontStyle",
                            static_cast<QComboBox *>(object)->currentText().toUtf8().constData());
        VEX_PROP_STEP("property window:chatFontStyle ");
    } else if (_isValidComparedObj(object, "index", "spinBox")) {
        // The index comes from ctSliderRow: 0 is the outline size, 1 the font size. Any other
        // index changes nothing in the copy.
        const int index = object->property("index").toInt();
        const int value = static_cast<QSpinBox *>(object)->value();
        if (index == 0) {
            rir_data_set_int(fresh, "chatFontOutlineSize", value);
            VEX_PROP_STEP("property window:chatFontOutlineSize ");
        } else if (index == 1) {
            rir_data_set_int(fresh, "chatFontSize", value);
            VEX_PROP_STEP("property window:chatFontSize ");
        }
    } else if (_isValidComparedObj(object, "index", "slider")) {
        return; // its spin box follows and stores the value
    } else if (auto *swatch = qobject_cast<QLabel *>(object)) {
        QColor chosen = VEXColorDialogView::getColor(QColor(swatch->text()), pv->parentWidget(),
                                                     utf8(rir_property_description(property)));
        // Setting the alpha does not make an invalid colour valid, so the check after it still
        // catches one. The return then leaves the swatch and the stored section as they were.
        chosen.setAlpha(255);
        if (!chosen.isValid())
            return;
        // The swatch is updated first, as its text is what the next colour dialog starts from.
        pv->setLabelColor(swatch, vex_qcolor_to_qint64(chosen), 255, true);
        rir_data_set_int(fresh, "chatFontOutlineColor", vex_qcolor_to_qint64(chosen));
        VEX_PROP_STEP("property window:chatFontOutlineColor ");
    }
    rir_data_set_obj(pv->viewSettings(), name, fresh);
}

// ---- The text colour section.

void VEXPropertiesView::AddCtTextColor(rir_property_t *property, QFormLayout *layout, QLabel *&label)
{
    RIRDataAutoRelease obj = rir_data_get_obj(settings, rir_property_name(property));
    auto bindFn = [this, property](QObject *o) { return bind(property, o); };
    auto *inner = new QFormLayout;
    inner->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    inner->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    inner->setHorizontalSpacing(20);
    inner->setVerticalSpacing(10);

    QHBoxLayout *nickRow = nullptr;
    QFrame *nickFrame = ctRowFrame("commonNickFrame", nickRow, 25);
    nickFrame->setObjectName(QString());
    // Id 0 is the random colour and id 1 the single one. CTTextColorChanged stores whether the id
    // differs from 0.
    VEXRadioButtonGroup *nick =
        ctRadioGroup("commonNickGroup", nickFrame, nickRow, {tr("Radom.Color"), tr("Single.Color")});
    const bool single = rir_data_get_bool(obj, "isCheckNickTextSingleColor");
    // The group was just given exactly two buttons, so the ids 0 and 1 exist and need no null
    // check.
    nick->button(single ? 1 : 0)->setChecked(true);
    nick->button(0)->setEnabled(rir_data_get_bool(obj, "isEnableRadomNickTextColor"));
    nick->button(1)->setEnabled(rir_data_get_bool(obj, "isEnableSingleNickTextColor"));
    QHBoxLayout *nickSwatch =
        colorButtonNoSlider(this, property, rir_data_get_int(obj, "nickTextDefaultColor"), 0, bindFn);
    nickRow->addLayout(nickSwatch);
    // The swatch matters for the single colour alone, so it is enabled just for that choice, here
    // for the stored state and below for each click.
    setLayoutEnable(nickSwatch, single);
    // This connection keeps the swatch in step; the one after it stores the choice.
    connect(nick, &VEXRadioButtonGroup::idClicked, this,
            [nickSwatch](int id) { setLayoutEnable(nickSwatch, id == 1); });
    connect(nick, &VEXRadioButtonGroup::idClicked, bindFn(nick), &VEXWidgetInfo::ControlChanged);
    inner->addRow(ctSubLabel("ChatTemplate.Common.Nick", false), nickFrame);

    struct Entry
    {
        const char *text;
        const char *tooltip;
        const char *colour;
        const char *enabled;
    };
    const Entry entries[] = {
        {"ChatTemplate.Mgr.Nick", "ChatTemplate.Mgr.Nick.Tooltip", "mgrNickTextColor", "isEnableMgrNickTextColor"},
        {"ChatTemplate.Subcribe.Text", "ChatTemplate.Subcribe.Text.Tooltip", "subcribeTextColor",
         "isEnableSubcribeTextColor"},
        {"ChatTemplate.Message.Text", nullptr, "messageTextColor", "isEnableMessageTextColor"},
    };
    for (int i = 0; i < 3; ++i) {
        const Entry &e = entries[i];
        QWidget *head = nullptr;
        // Entries with a tooltip get a help widget around their text. It takes over the name
        // subLabel, so a style rule for that name fits both kinds.
        if (e.tooltip) {
            auto *text = new QLabel(tr(e.text));
            text->setObjectName("subLabelWithTips");
            head = vexCreateHelpQWidget(text, tr(e.tooltip), "ChatV2_MoveDown", true);
            head->setObjectName("subLabel");
        } else {
            head = ctSubLabel(e.text);
        }
        // The nickname's swatch has index 0, so these follow with 1 to 3. The order has to match
        // the keys in CTTextColorChanged: the first entry gets index 1 there and so
        // mgrNickTextColor.
        QHBoxLayout *swatch = colorButtonNoSlider(this, property, rir_data_get_int(obj, e.colour), i + 1, bindFn);
        setLayoutEnable(swatch, rir_data_get_bool(obj, e.enabled));
        inner->addRow(head, swatch);
    }

    label = finishCtSection(property, layout, inner, 0, 23);
}

void VEXWidgetInfo::CTTextColorChanged(const char *name)
{
    VEXPropertiesView *pv = productView();
    if (!pv || !object)
        return;
    RIRDataAutoRelease fresh = copyCtSection(pv, property, name);
    if (object->objectName() == "commonNickGroup") {
        const int id = static_cast<VEXRadioButtonGroup *>(object)->checkedId();
        // Without a checked button the id is -1, and the copied value stays.
        if (id >= 0)
            rir_data_set_bool(fresh, "isCheckNickTextSingleColor", id != 0);
        VEX_PROP_STEP("property window:color-tab ");
    } else if (auto *swatch = qobject_cast<QLabel *>(object)) {
        // A swatch's index is the position in this array, so its order is bound to the order in
        // which AddCtTextColor makes the swatches.
        static const char *const keys[] = {"nickTextDefaultColor", "mgrNickTextColor", "subcribeTextColor",
                                           "messageTextColor"};
        const int index = swatch->property("index").toInt();
        QColor chosen = VEXColorDialogView::getColor(QColor(swatch->text()), pv->parentWidget(),
                                                     utf8(rir_property_description(property)));
        chosen.setAlpha(255);
        // The index is checked before it is used on the array, which has the positions 0 to 3. An
        // invalid colour ends here too, before the swatch or the stored section is touched.
        if (!chosen.isValid() || index < 0 || index > 3)
            return;
        pv->setLabelColor(swatch, vex_qcolor_to_qint64(chosen), 255, true);
        rir_data_set_int(fresh, keys[index], vex_qcolor_to_qint64(chosen));
        VEX_PROP_STEP(QString("property window:%1").arg(keys[index]).toUtf8().constData());
    }
    rir_data_set_obj(pv->viewSettings(), name, fresh);
}

// ---- The background colour section.

namespace {
// A swatch, an alpha label and an alpha slider row in one grid row; the swatch has
// the entry's index, the slider and spin box that index plus five.
void ctColourEntry(VEXPropertiesView *view, rir_property_t *property, QGridLayout *grid, int row, int index,
                   long long colour, int alpha, const std::function<VEXWidgetInfo *(QObject *)> &bindFn,
                   QHBoxLayout *&swatch, QHBoxLayout *&sliders, QLabel *&caption)
{
    // The three reference parameters hand the parts back, so that the caller can enable or disable
    // them together.
    swatch = colorButtonNoSlider(view, property, colour, index, bindFn);
    grid->addLayout(swatch, row, 1);
    caption = new QLabel(QObject::tr("textmotion.opacity"));
    caption->setObjectName("sliderLabel");
    grid->addWidget(caption, row, 2);
    sliders = new QHBoxLayout;
    sliders->setContentsMargins(0, 0, 0, 0);
    sliders->setSpacing(20);
    // The offset of five keeps the sliders' indices apart from the swatches': the single colour's
    // alpha has 5 and the whole area's 6. CTBkColorChanged takes the five off again, so 6 leads to
    // keys[1], chatTotalBkAlpha.
    ctSliderRow(sliders, index + 5, 0, 100, alpha, bindFn, true);
    grid->addLayout(sliders, row, 3);
}

} // namespace

void VEXPropertiesView::AddCtBkColor(rir_property_t *property, QFormLayout *layout, QLabel *&label)
{
    RIRDataAutoRelease obj = rir_data_get_obj(settings, rir_property_name(property));
    auto bindFn = [this, property](QObject *o) { return bind(property, o); };
    const long long style = rir_data_get_int(obj, "chatSingleColorStyle");
    auto *inner = new QFormLayout;
    inner->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    inner->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    inner->setHorizontalSpacing(20);
    inner->setVerticalSpacing(10);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(10);
    QLabel *singleLabel = ctSubLabel("ChatTemplate.Single.Bk.Color");
    QHBoxLayout *swatch = nullptr;
    QHBoxLayout *sliders = nullptr;
    QLabel *caption = nullptr;
    // The stored style decides what the first part offers. Any value but -1 brings two ready
    // colour schemes, and -1 brings a free colour with its alpha in row 0 of the grid. The whole
    // area's entry uses row 1 in both cases.
    if (style != -1) {
        QHBoxLayout *schemeRow = nullptr;
        QFrame *schemes = ctRowFrame("singleBkFrame", schemeRow, 25);
        schemes->setObjectName(QString());
        VEXRadioButtonGroup *group =
            ctRadioGroup("singleBkGroup", schemes, schemeRow, {tr("Pastel.Color"), tr("Bibid.Color")});
        // A style that matches neither scheme gives a null button and leaves both unchecked.
        if (VEXRadioButton *checked = group->button(int(style)))
            checked->setChecked(true);
        connect(group, &VEXRadioButtonGroup::idClicked, bindFn(group), &VEXWidgetInfo::ControlChanged);
        inner->addRow(singleLabel, schemes);
    } else {
        singleLabel->setEnabled(rir_data_get_bool(obj, "isEnableChatSingleBkColor"));
        grid->addWidget(singleLabel, 0, 0);
        ctColourEntry(this, property, grid, 0, 0, rir_data_get_int(obj, "chatSingleBkColor"),
                      int(rir_data_get_int(obj, "chatSingleBkAlpha")), bindFn, swatch, sliders, caption);
        // The single colour's swatch, alpha row and label follow its own switch.
        const bool singleOn = rir_data_get_bool(obj, "isCheckChatSingleBkColor");
        setLayoutEnable(swatch, singleOn);
        setLayoutEnable(sliders, singleOn);
        caption->setEnabled(singleOn);
    }

    auto *totalFrame = new QFrame;
    totalFrame->setObjectName("ctColorFrame");
    auto *totalRow = new QHBoxLayout(totalFrame);
    totalRow->setSpacing(6);
    totalRow->setContentsMargins(0, 0, 0, 0);
    totalRow->setAlignment(Qt::AlignLeft);
    auto *totalText = new QLabel(tr("ChatTemplate.Total.Bk"));
    totalText->setWordWrap(true);
    totalText->setObjectName("bk_outlineLabel");
    auto *total = new TMCheckBox;
    total->setObjectName("checkBox");
    // The handler recognises this switch by its object name together with the index 1.
    total->setProperty("index", 1);
    total->setProperty("name", "totalBk");
    total->setChecked(rir_data_get_bool(obj, "isCheckChatTotalBkColor"));
    total->setEnabled(!rir_data_get_bool(obj, "is-bk-init-color-on"));
    totalRow->addWidget(totalText);
    totalRow->addWidget(total);
    connect(total, &VEXCheckBox::clicked, bindFn(total), &VEXWidgetInfo::ControlChanged);
    grid->addWidget(totalFrame, 1, 0);
    // The three variables are used again and from here on mean the whole area's parts; those of
    // the single colour were dealt with above.
    ctColourEntry(this, property, grid, 1, 1, rir_data_get_int(obj, "chatTotalBkColor"),
                  int(rir_data_get_int(obj, "chatTotalBkAlpha")), bindFn, swatch, sliders, caption);
    // The whole area's parts follow its switch and, while it is on, whether the template
    // lets the background be set at all.
    const bool control = rir_data_get_int(settings, "Chat.Bk.Control") != 0;
    // The pointers are captured by value, since these locals are gone when a click runs the
    // lambda. With control at 0 the parts stay disabled whatever the switch says.
    const auto follow = [swatch, sliders, caption, control](bool on) {
        const bool enabled = on && control;
        setLayoutEnable(swatch, enabled);
        setLayoutEnable(sliders, enabled);
        caption->setEnabled(enabled);
    };
    // Applied once for the stored state; the connection then repeats it for each click.
    follow(total->isChecked());
    connect(total, &VEXCheckBox::clicked, this, follow);
    totalFrame->setEnabled(rir_data_get_int(settings, "Chat.Bk.Control") != 0);
    inner->addRow(grid);

    auto *windowRow = new QHBoxLayout;
    windowRow->setContentsMargins(0, 0, 0, 0);
    windowRow->setSpacing(20);
    // Index 7 follows the two alphas at 5 and 6 and gives keys[2], chatWindowAlpha, in the
    // handler.
    ctSliderRow(windowRow, 7, 0, 100, int(rir_data_get_int(obj, "chatWindowAlpha")), bindFn);
    inner->addRow(ctSubLabel("ChatTemplate.Window.Alpha"), windowRow);

    label = finishCtSection(property, layout, inner, 0, 23);
}

void VEXWidgetInfo::CTBkColorChanged(const char *name)
{
    VEXPropertiesView *pv = productView();
    if (!pv || !object)
        return;
    RIRDataAutoRelease fresh = copyCtSection(pv, property, name);
    const QString which = object->objectName();
    const int index = object->property("index").toInt();
    // A missing index would read as 0, so its presence is tested as well. Slider and spin box both
    // have a value property, which lets one branch serve the two without a cast.
    if ((which == "spinBox" || which == "slider") && object->property("index").isValid()) {
        static const char *const keys[] = {"chatSingleBkAlpha", "chatTotalBkAlpha", "chatWindowAlpha"};
        // The limits protect the array: 5 to 7 become the positions 0 to 2, and any other index
        // writes nothing.
        if (index >= 5 && index <= 7) {
            rir_data_set_int(fresh, keys[index - 5], object->property("value").toInt());
            // The window alpha's step has no trailing blank.
            const QString step = index == 7 ? QString("property window:%1").arg(keys[index - 5])
                                            : QString("property window:%1 ").arg(keys[index - 5]);
            VEX_PROP_STEP(step.toUtf8().constData());
        }
    } else if (which == "checkBox" && index == 1) {
        rir_data_set_bool(fresh, "isCheckChatTotalBkColor", static_cast<VEXCheckBox *>(object)->isChecked());
    } else if (which == "singleBkGroup") {
        const int id = static_cast<VEXRadioButtonGroup *>(object)->checkedId();
        // Just a checked button's id is stored; -1 would otherwise stand for the free colour when
        // the page is built again.
        if (id >= 0)
            rir_data_set_int(fresh, "chatSingleColorStyle", id);
        VEX_PROP_STEP("property window:color-tab ");
    } else if (auto *swatch = qobject_cast<QLabel *>(object)) {
        QColor chosen = VEXColorDialogView::getColor(QColor(swatch->text()), pv->parentWidget(),
                                                     utf8(rir_property_description(property)));
        chosen.setAlpha(255);
        // Two swatches exist here, 0 for the single colour and 1 for the whole area. An invalid
        // colour or another index ends without touching the swatch or the stored section.
        if (!chosen.isValid() || index < 0 || index > 1)
            return;
        pv->setLabelColor(swatch, vex_qcolor_to_qint64(chosen), 255, true);
        rir_data_set_int(fresh, index == 0 ? "chatSingleBkColor" : "chatTotalBkColor", vex_qcolor_to_qint64(chosen));
        VEX_PROP_STEP(index == 0 ? "property window:chatSingleBkColor " : "property window:chatTotalBkColor");
    }
    // The copy replaces the stored sub-object only here, after the changed value is in it.
    rir_data_set_obj(pv->viewSettings(), name, fresh);
}

// ---- The display section. The chat platforms come from the channel store.

namespace {

// The platforms of the live, checked boxes, in the list's order.
QString checkedPlatforms(const QList<QPointer<VEXCheckBox>> &boxes)
{
    // The pointers are weak, so boxes that are already gone are passed over. With the boxes A, B
    // and C, of which A and C are checked, the result is A;C, and with none checked it is empty.
    QStringList names;
    for (const QPointer<VEXCheckBox> &box : boxes)
        if (box && box->isChecked())
            names.append(box->property("platformName").toString());
    return names.join(QLatin1Char(';'));
}

} // namespace

void VEXPropertiesView::AddCtDisplay(rir_property_t *property, QFormLayout *layout, QLabel *&label)
{
    RIRDataAutoRelease obj = rir_data_get_obj(settings, rir_property_name(property));
    auto bindFn = [this, property](QObject *o) { return bind(property, o); };
    QFormLayout *inner = ctInnerLayout();

    auto *platformText = new QLabel(tr("ChatTemplate.display.platformType"));
    QWidget *platformHead =
        vexCreateHelpQWidget(platformText, tr("ChatTemplate.display.platformType.tooltip"), "ChatV2_MoveDown", true);
    platformHead->setObjectName("platformTypehelp");
    auto *platforms = new QFrame;
    platforms->setObjectName("CTChatPlatformTypeFrame");
    auto *platformRow = new VEXMotionFlowLayout(platforms);
    platformRow->setContentsMargins(0, 0, 0, 0);
    platformRow->setHorizontalSpacing(25);
    platformRow->setverticalSpacing(15);
    platformRow->setReferenceWidth(513);
    // Whole names are compared below, so a name that is a part of another does not match it. An
    // empty setting splits into one empty entry.
    const QStringList selected =
        QString::fromUtf8(rir_data_get_string(obj, "selectPlatformList")).split(QLatin1Char(';'), Qt::KeepEmptyParts);
    // Emptied first, because the section can be built again with new boxes. CTDisplayChanged reads
    // this list, as the stored value always names all the checked platforms together.
    ctDisplayBoxes.clear();
    for (const VEXChatPlatform &platform : vex::properties::ChatPlatforms()) {
        auto *box = new VEXCheckBox(vex_load_pixmap(platform.picture, QSize(72, 72)), platform.text, false, QString());
        box->setObjectName("CTChatPlatformCheck");
        box->setSpac(5);
        // A copy, as the name may get a prefix. The test for that works on yet another copy, so
        // whatever the call does to its argument leaves this one alone.
        QString name = platform.name;
        // The signed-in user's business service is stored under its own prefix.
        if (QString probe = name; vex_is_ocp(probe))
            name.prepend(QStringLiteral("OCP_"));
        // This is the name that is stored and compared, so the prefix has to be on it before this
        // line and the selection test after it.
        box->setProperty("platformName", name);
        box->setChecked(selected.contains(name));
        platformRow->addWidget(box);
        ctDisplayBoxes.append(box);
        // Each platform box is bound by itself, but a click on one writes the whole list anew.
        connect(box, &VEXCheckBox::clicked, bindFn(box), &VEXWidgetInfo::ControlChanged);
    }
    // The boxes themselves, so that enabling the whole section afterwards keeps them as they are.
    setLayoutEnable(platformRow, rir_data_get_bool(obj, "isEnablePlatformType"));
    platformHead->setEnabled(rir_data_get_bool(obj, "isEnablePlatformType"));
    inner->addRow(platformHead, platforms);
    inner->addItem(new QSpacerItem(10, 37, QSizePolicy::Fixed, QSizePolicy::Fixed));

    QHBoxLayout *iconRow = nullptr;
    QFrame *icons = ctRowFrame("CTChatPlatformIconFrame", iconRow, 25);
    struct Icon
    {
        const char *text;
        const char *name;
        const char *enabled;
        const char *checked;
        const char *tooltip;
    };
    const Icon entries[] = {
        {"ChatTemplate.display.platformIcon", "platformIconCheck", "isEnablePlatformIcon", "isCheckPlatformIcon",
         nullptr},
        {"ChatTemplate.display.levelIcon", "levelIconCheck", "isEnableLevelIcon", "isCheckLevelIcon",
         "ChatTemplate.display.levelIcon.tooltip"},
        {"ChatTemplate.display.idIcon", "idIconCheck", "isEnableIdIcon", "isCheckIdIcon", nullptr},
    };
    for (const Icon &e : entries) {
        auto *box = new VEXCheckBox(tr(e.text));
        box->setObjectName(e.name);
        box->setSpac(5);
        box->setEnabled(rir_data_get_bool(obj, e.enabled));
        box->setChecked(rir_data_get_bool(obj, e.checked));
        connect(box, &VEXCheckBox::clicked, bindFn(box), &VEXWidgetInfo::ControlChanged);
        if (e.tooltip) {
            // The box moves into a help widget, which is enabled by the same flag as the box, as
            // it is the widget that stands in the row.
            QWidget *wrapped = vexCreateHelpQWidget(box, tr(e.tooltip), "ChatV2_MoveDown", true);
            wrapped->setObjectName("levelIconWidget");
            wrapped->setEnabled(rir_data_get_bool(obj, e.enabled));
            iconRow->addWidget(wrapped);
        } else {
            iconRow->addWidget(box);
        }
    }
    // Only the disabling is applied. Enabling the row here would undo the states that the boxes
    // have just been given by their own flags.
    if (!rir_data_get_bool(obj, "isEnablePlatformIconDisplay"))
        setLayoutEnable(iconRow, false);
    inner->addRow(ctSubLabel("ChatTemplate.display.icon.display"), icons);

    label = finishCtSection(property, layout, inner, 30, 28);
    setLayoutEnable(inner, rir_data_get_bool(obj, "isEnableChatDisplay"));
}

void VEXWidgetInfo::CTDisplayChanged(const char *name)
{
    VEXPropertiesView *pv = productView();
    if (!pv || !object)
        return;
    RIRDataAutoRelease fresh = copyCtSection(pv, property, name);
    const QString which = object->objectName();
    // The cast is tested first, so an object that is no check box counts as unchecked instead of
    // being read as one.
    const bool checked = qobject_cast<VEXCheckBox *>(object) && static_cast<VEXCheckBox *>(object)->isChecked();
    if (which == "platformIconCheck")
        rir_data_set_bool(fresh, "isCheckPlatformIcon", checked);
    else if (which == "levelIconCheck")
        rir_data_set_bool(fresh, "isCheckLevelIcon", checked);
    else if (which == "idIconCheck")
        rir_data_set_bool(fresh, "isCheckIdIcon", checked);
    else if (which == "CTChatPlatformCheck")
        rir_data_set_string(fresh, "selectPlatformList", checkedPlatforms(pv->ctDisplayBoxes).toUtf8().constData());
    // Stored in every case: an object with a name not listed above changes no value, and the copy
    // goes back with what it had.
    rir_data_set_obj(pv->viewSettings(), name, fresh);
}
