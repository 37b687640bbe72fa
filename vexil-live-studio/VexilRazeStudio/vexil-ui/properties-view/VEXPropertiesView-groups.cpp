// Groups of choices, fixed rows, the mobile camera's rows and the region picker.
#include "VEXPropertiesView.h"
#include "VEXPropertyButtons.h"

#include "properties-log.h"
#include "rir-app-text.h"

#include <VEXEdits.h>
#include <VEXLabels.h>
#include <VEXPushButtons.h>
#include <VEXRadioButton.h>
#include <VEXRegionCapture.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-frontend-lookup.h>
#include <vex-qobject-id.h>
#include <vex-ui-css.h>

#include <rir/rir-core.h>

#include <QButtonGroup>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>

// Builds the form rows for the product's grouped, image, music, mobile and region properties, and
// stores what the user changes in them. The Add methods read the current state from the settings
// or the property's getters, set it on the widgets, and connect the editable ones to a binding
// afterwards, so that loading is not taken for an edit. The handlers find the item that changed
// through dynamic properties such as "idx" and "child_name", which the Add methods must therefore
// set. Some handlers also call the property's callback, and a true result queues a rebuild of the
// form, so that widgets are not replaced in the middle of their own signal. For chat sources,
// changes can also set "ctParamChanged" and enable the save button.
static QString utf8(const char *text)
{
    return QString::fromUtf8(text ? text : "");
}

// Adds a gap of a set size that does not stretch. A null layout adds nothing.
static void fixedSpacer(QFormLayout *layout, int w, int h)
{
    if (layout)
        layout->addItem(new QSpacerItem(w, h, QSizePolicy::Fixed, QSizePolicy::Fixed));
}

namespace {

// The music list scrolls its own rows, so it asks for no height of its own: the stock list's 192 px
// made the form taller than the page, and the word-wrapped tips row keeps the form at its preferred
// height. The list's expanding policy still gives it the room left under the other rows.
class MusicList : public QListWidget
{
public:
    QSize sizeHint() const override { return {QListWidget::sizeHint().width(), minimumSizeHint().height()}; }
};

} // namespace

// Does nothing for a null layout, so callers need no check. A null label leaves the label column
// empty, with the field still in its own column.
static void addRow(QFormLayout *layout, QWidget *label, QWidget *field)
{
    if (layout)
        layout->addRow(label, field);
}

// The same for a field that is a bare layout and not a widget.
static void addRow(QFormLayout *layout, QWidget *label, QLayout *field)
{
    if (layout)
        layout->addRow(label, field);
}

// The setting holds the index of the chosen item. With three items and a stored 1 the second
// button is checked; a stored value outside the range leaves none checked. Each button gets its
// own binding, and BoolGroupChanged sorts out their signals.
void VEXPropertiesView::AddRadioButtonGroup(rir_property_t *property, QFormLayout *layout)
{
    const char *name = rir_property_name(property);
    const std::string id = getSourceId();
    const bool chat = id == "vexil_chatv2_source";
    if (chat && std::strcmp(name, "Chat.Bk.Color.Mode") == 0)
        fixedSpacer(layout, 10, 5);
    const long long value = rir_data_get_int(settings, name);
    const size_t count = vex_property_bool_group_item_count(property);
    // A group without items gets no label or buttons.
    if (count == 0)
        return;

    auto *row = new QWidget;
    auto *box = new QHBoxLayout(row);
    box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    box->setSpacing(20);
    box->setContentsMargins(0, 0, 0, 0);
    auto *group = new VEXRadioButtonGroup(row);
    for (size_t i = 0; i < count; ++i) {
        auto *button = new VEXRadioButton(utf8(vex_property_bool_group_item_desc(property, i)), this);
        // The id is left to the group, since BoolGroupChanged reads the item's index from "idx".
        group->addButton(button, -1);
        // Set before toggled is connected, so the button that matches the stored value does not
        // report itself while the row is being built.
        button->setChecked(static_cast<long long>(i) == value);
        button->setProperty("idx", int(i));
        button->setEnabled(vex_property_bool_group_item_enabled(property, i));
        const char *tip = vex_property_bool_group_item_tooltip(property, i);
        if (tip && *tip) {
            button->setToolTip(utf8(tip));
            if (!button->isEnabled())
                button->setAttribute(Qt::WA_AlwaysShowToolTips);
        }
        VEXWidgetInfo *info = bind(property, button);
        connect(button, &VEXRadioButton::toggled, info, &VEXWidgetInfo::ControlChanged);
        box->addWidget(button);
    }

    // These sources take a fixed gap of 20 instead of the usual spacer. As AddSpacer is skipped,
    // lastPropertyType is recorded here.
    if (id == "vexil_viewer_count_source" || id == "vexil_timer_source") {
        fixedSpacer(layout, 10, 20);
        lastPropertyType = uint32_t(rir_property_get_type(property));
    } else {
        AddSpacer(rir_property_get_type(property), layout);
    }

    const QString desc = utf8(rir_property_description(property));
    const char *longDesc = rir_property_long_description(property);
    QWidget *labelWidget = nullptr;
    // A long description turns the label into a small frame holding the text and a help button
    // with that description as its tooltip. Without one a plain label is enough.
    if (longDesc && *longDesc) {
        auto *frame = new QWidget;
        frame->setObjectName("formLabelFrame");
        auto *h = new QHBoxLayout(frame);
        h->setSpacing(5);
        h->setContentsMargins(0, 2, 0, 0);
        auto *label = new QLabel(desc);
        label->setObjectName("formLabel");
        label->setProperty("autoWidth", true);
        h->addWidget(label);
        auto *v = new QVBoxLayout;
        auto *help = new QPushButton;
        help->setObjectName("formLabelHelpButton");
        help->setToolTip(utf8(longDesc));
        v->addWidget(help);
        h->addLayout(v);
        h->addStretch(1);
        labelWidget = frame;
    } else {
        auto *label = new QLabel(desc);
        label->setObjectName("formLabel");
        if (id == "vexil_timer_source")
            label->setWordWrap(true);
        // In a chat source the label and all the buttons follow the property's enabled state.
        // Disabling the row disables its children too, whatever their own setting.
        if (chat) {
            label->setEnabled(rir_property_enabled(property));
            row->setEnabled(rir_property_enabled(property));
            label->setObjectName("tmLabel");
            fixedSpacer(layout, 10, 4);
        }
        labelWidget = label;
    }
    addRow(layout, labelWidget, row);
}

// Returns true when the choice was stored and false when the signal was ignored. Moving from item
// 0 to item 2 brings two signals: button 0 going off returns false, and button 2 coming on stores
// 2.
bool VEXWidgetInfo::BoolGroupChanged(const char *name)
{
    const int idx = object ? object->property("idx").toInt() : 0;
    VEXPropertiesView *pv = productView();
    if (!pv)
        return false;
    auto *button = qobject_cast<VEXRadioButton *>(object);
    // Each button of the group reports its toggle; only the newly checked one counts.
    if (button && !button->isChecked())
        return false;
    rir_data_t *settings = pv->viewSettings();
    const std::string id = pv->getSourceId();
    const long long stored = rir_data_get_int(settings, name);
    if (id == "vexil_timer_source" && stored == idx) {
        VEX_PROP_INFO("PropertyOperation %s: %d ignored, because it's already on", name, idx);
        return false;
    }
    // Only a real difference marks the chat settings as changed, so the old value has to be read
    // before the new one is written below.
    if (id == "vexil_chatv2_source" && stored != idx) {
        rir_data_set_bool(settings, "ctParamChanged", true);
        if (pv->chatSaveButton)
            pv->chatSaveButton->setEnabled(true);
    }
    rir_data_set_int(settings, name, idx);
    VEX_PROP_INFO("PropertyOperation %s: %d", name, idx);
    // The callback runs after the value is stored, so it can read the new choice from the
    // settings. If it asks for a refresh, the changing flag is cleared first and the rebuild is
    // queued until this signal has been dealt with.
    if (vex_property_bool_group_clicked(property, pv->editedObject(), size_t(idx))) {
        setIsControlChanging(false);
        QMetaObject::invokeMethod(pv, &VEXPropertiesView::RefreshProperties, Qt::QueuedConnection);
    }
    return true;
}

// Makes a row of push buttons that act when clicked and hold no value. A click reaches
// ButtonGroupClicked with the button's "idx".
void VEXPropertiesView::AddButtonGroup(rir_property_t *property, QFormLayout *layout)
{
    const size_t count = vex_property_button_group_item_count(property);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->setContentsMargins(0, 0, 0, 0);
    bool defaultHighlight = false;
    // The edited object need not be a source. If the lookup finds none, the default highlight
    // stays off and the items decide for themselves.
    if (RIRSource source = vex_get_source_by_pointer_address(editedObject())) {
        RIRDataAutoRelease priv = rir_source_get_private_settings(source);
        defaultHighlight = rir_data_get_bool(priv, "set_default_highlight");
    }
    const bool fixed = vex_property_get_flags(property) & VEX_PROPERTY_FLAG_BUTTON_WIDTH_FIXED;
    for (size_t i = 0; i < count; ++i) {
        auto *button = new VEXPushButton(this);
        button->setText(utf8(vex_property_button_group_item_desc(property, i)));
        button->setEnabled(vex_property_button_group_item_enabled(property, i));
        VEXWidgetInfo *info = bind(property, button);
        connect(button, &QPushButton::clicked, info, &VEXWidgetInfo::ControlChanged);
        button->setProperty("themeID", "settingsButtons");
        button->setProperty("idx", int(i));
        button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
        // With the default highlight set on the source, no button is marked, even if its item asks
        // for it.
        button->setProperty("yellowText",
                            defaultHighlight ? false : vex_property_button_group_item_highlight(property, i));
        // The name is there for the style sheets to select on. Buttons of fixed width share one
        // name, while others are numbered from 1, so item 0 becomes "button1".
        button->setObjectName(fixed ? QString("FixedButton") : QString("button%1").arg(i + 1));
        row->addWidget(button);
    }
    AddSpacer(rir_property_get_type(property), layout);
    auto *label = new QLabel(utf8(rir_property_description(property)));
    label->setObjectName("formLabel");
    if (getSourceId() == "vexil_timer_source")
        label->setWordWrap(true);
    addRow(layout, label, row);
}

// Stores nothing itself: the index goes to the property's callback, along with the object being
// edited.
void VEXWidgetInfo::ButtonGroupClicked(const char *)
{
    const int idx = object ? object->property("idx").toInt() : 0;
    if (VEXPropertiesView *pv = productView())
        vex_property_button_group_clicked(property, pv->editedObject(), size_t(idx));
}

// Puts several spin boxes in one row, each with a setting of its own. The property's name is not
// used as a key here; the item's key travels in "child_name" to CustomButtonGroupClicked.
void VEXPropertiesView::AddCustomGroup(rir_property_t *property, QFormLayout *layout, QLabel *&label)
{
    const size_t count = vex_property_custom_group_item_count(property);
    auto *row = new QHBoxLayout;
    row->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->setSpacing(7);
    row->setContentsMargins(0, 0, 0, 0);
    for (size_t i = 0; i < count; ++i) {
        // These starting values stand for an item if the call below leaves them unchanged.
        int min = 0, max = 0, step = 1;
        const char *setting = nullptr, *subLabel = nullptr;
        vex_property_custom_group_item_int_params(property, i, &min, &max, &step);
        vex_property_custom_group_item_params(property, i, &setting, &subLabel);
        auto *spin = new VEXSpinBox(this);
        spin->setAlignment(Qt::AlignVCenter);
        spin->setObjectName("spinBox");
        spin->setEnabled(true);
        spin->setSuffix(QString());
        // The range has to come before the value, because setValue limits to the range in force. A
        // QSpinBox starts with 0 to 99, so a stored 150 in a range up to 200 would be cut to 99.
        spin->setRange(min, max);
        spin->setSingleStep(step);
        spin->setToolTip(utf8(rir_property_long_description(property)));
        spin->setValue(int(rir_data_get_int(settings, setting ? setting : "")));
        spin->setProperty("child_name", utf8(setting));
        VEXWidgetInfo *info = bind(property, spin);
        connect(spin, &QSpinBox::valueChanged, info, &VEXWidgetInfo::ControlChanged);
        row->addWidget(spin);
        auto *sub = new QLabel(utf8(subLabel));
        sub->setObjectName("spinSubLabel");
        row->addWidget(sub);
    }
    AddSpacer(rir_property_get_type(property), layout);
    // The row's completion styles the label.
    label = new QLabel(utf8(rir_property_description(property)));
    addRow(layout, label, row);
}

void VEXWidgetInfo::CustomButtonGroupClicked(const char *)
{
    auto *spin = qobject_cast<QSpinBox *>(object);
    VEXPropertiesView *pv = productView();
    if (!spin || !pv)
        return;
    // The key is kept in a local QByteArray, since constData points into it and must stay valid
    // through the call.
    const QByteArray key = spin->property("child_name").toString().toUtf8();
    rir_data_set_int(pv->viewSettings(), key.constData(), spin->value());
}

// Makes one spin box for AddvirtualCustomGroup. The caller has to set "child_type" and
// "child_name" on the result, as CustomGroupChanged ignores a box without the first and takes the
// key from the second.
QWidget *VEXPropertiesView::addIntForCustomGroup(rir_property_t *property, int index)
{
    auto *spin = new VEXSpinBox(this);
    spin->setObjectName("spinBox");
    spin->setEnabled(rir_property_enabled(property));
    const char *setting = nullptr, *label = nullptr;
    vex_property_visualizer_custom_group_item_params(property, size_t(index), &setting, &label);
    // A range of 0 to 100 in steps of 1 applies where the item's own parameters leave these
    // untouched.
    int min = 0, max = 100, step = 1;
    vex_property_visualizer_custom_group_item_int_params(property, &min, &max, &step, size_t(index));
    spin->setRange(min, max);
    spin->setSingleStep(step);
    if (const char *suffix = vex_property_visualizer_custom_group_item_int_suffix(property, size_t(index)))
        spin->setSuffix(utf8(suffix));
    // An item without a setting shows 0, limited to the range set above. The value goes in before
    // the connection, so it is not stored back.
    spin->setValue(setting ? int(rir_data_get_int(settings, setting)) : 0);
    spin->setToolTip(utf8(rir_property_long_description(property)));
    VEXWidgetInfo *info = bind(property, spin);
    connect(spin, &QSpinBox::valueChanged, info, &VEXWidgetInfo::ControlChanged);
    return spin;
}

// Lays the items out in a grid, filling each row before starting the next. An item has its own
// small label, and those of the integer type get a spin box beside it. With the no-label flag the
// grid spans the form and the label reference is left as the caller set it.
void VEXPropertiesView::AddvirtualCustomGroup(rir_property_t *property, QFormLayout *layout, QLabel *&label)
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(10);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->setContentsMargins(0, 0, 0, 0);
    int first = 0, columns = 0;
    vex_property_visualizer_custom_group_params(property, &first, &columns);
    // The column count is a divisor below, so zero or a negative number is raised to 1, giving one
    // item per row.
    columns = std::max(columns, 1);
    const size_t count = vex_property_visualizer_custom_group_item_count(property);
    for (size_t i = 0; i < count; ++i) {
        const int type = vex_property_visualizer_custom_group_item_type(property, i);
        // An end item closes the group; the items before it keep their row.
        if (type == VEX_CUSTOM_GROUP_END)
            break;
        auto *item = new QHBoxLayout;
        item->setContentsMargins(0, 0, 0, 0);
        item->setSpacing(20);
        const char *setting = nullptr, *text = nullptr;
        vex_property_visualizer_custom_group_item_params(property, i, &setting, &text);
        auto *sub = new QLabel(utf8(text));
        sub->setObjectName("subLabel");
        item->addWidget(sub);
        // With two columns, item 3 lands in row 1, column 1, both counted from zero.
        grid->addLayout(item, int(i) / columns, int(i) % columns);
        if (type == VEX_CUSTOM_GROUP_INT) {
            QWidget *spin = addIntForCustomGroup(property, int(i));
            spin->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            spin->setProperty("idx", int(i));
            // CustomGroupChanged compares this with the same number, so the two have to change
            // together.
            spin->setProperty("child_type", 4);
            spin->setProperty("child_name", utf8(setting));
            item->addWidget(spin);
        }
    }
    AddSpacer(rir_property_get_type(property), layout);
    if (vex_property_get_flags(property) & VEX_PROPERTY_FLAG_NO_LABEL_SINGLE) {
        if (layout)
            layout->addRow(grid);
    } else {
        label = new QLabel(utf8(rir_property_description(property)));
        addRow(layout, label, grid);
    }
}

// Stores the value under the item's own key. Spin boxes whose "child_type" does not match are left
// alone, and a missing property reads as 0, so they are too.
void VEXWidgetInfo::CustomGroupChanged(const char *)
{
    auto *spin = qobject_cast<QSpinBox *>(object);
    VEXPropertiesView *pv = productView();
    if (!spin || !pv || spin->property("child_type").toInt() != 4)
        return;
    const QByteArray key = spin->property("child_name").toString().toUtf8();
    rir_data_set_int(pv->viewSettings(), key.constData(), spin->value());
}

// Builds a grid of picture buttons of which the stored index is checked. One binding covers the
// whole group, unlike the radio buttons, and ImageGroupChanged takes the choice from the group's
// checked id. The index passed to each button therefore has to be its id in the group.
void VEXPropertiesView::AddImageGroup(rir_property_t *property, QFormLayout *layout, QLabel *&label)
{
    const char *name = rir_property_name(property);
    const long long value = rir_data_get_int(settings, name);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setContentsMargins(0, 0, 0, 0);
    // The grid is the group's parent, so the group is deleted together with the row.
    QPointer<QButtonGroup> group = new QButtonGroup(grid);
    int rows = 0, columns = 0;
    vex_image_style_type style = VEX_IMAGE_STYLE_TYPE_0;
    vex_property_image_group_params(property, &rows, &columns, &style);
    // At least one column is needed, as the count divides the index further down.
    rows = std::max(rows, 1);
    columns = std::max(columns, 1);
    // The style decides the spacing and so replaces the 10 set above. A style without a case here
    // would keep that 10.
    switch (style) {
    case VEX_IMAGE_STYLE_TYPE_0:
    case VEX_IMAGE_STYLE_TYPE_4:
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(12);
        break;
    case VEX_IMAGE_STYLE_TYPE_1:
        grid->setHorizontalSpacing(8);
        break;
    case VEX_IMAGE_STYLE_TYPE_2:
        grid->setHorizontalSpacing(9);
        break;
    case VEX_IMAGE_STYLE_TYPE_3:
        grid->setHorizontalSpacing(6);
        grid->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    case VEX_IMAGE_STYLE_TYPE_5:
        grid->setHorizontalSpacing(6);
        grid->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->setContentsMargins(0, 3, 0, 0);
        break;
    }
    const size_t count = vex_property_image_group_item_count(property);
    for (size_t i = 0; i < count; ++i) {
        const QString url = utf8(vex_property_image_group_item_url(property, i));
        const bool checked = static_cast<long long>(i) == value;
        QAbstractButton *button = nullptr;
        // Style 5 uses the same button as style 3, built as type 3, and differs in the last
        // argument. Its other difference is the top margin of 3 set above.
        if (style == VEX_IMAGE_STYLE_TYPE_3 || style == VEX_IMAGE_STYLE_TYPE_5)
            button = new BorderImageButton(group, VEX_IMAGE_STYLE_TYPE_3, url, int(i), checked,
                                           style == VEX_IMAGE_STYLE_TYPE_3);
        else if (style == VEX_IMAGE_STYLE_TYPE_4)
            button = new ImageAPNGButton(group, style, url, int(i), checked, QSize(157, 88));
        else
            button = new ImageButton(group, style, url, int(i), checked);
        // With five columns, item 7 goes to row 1, column 2.
        grid->addWidget(button, int(i) / columns, int(i) % columns);
    }
    VEXWidgetInfo *info = bind(property, group);
    connect(group, &QButtonGroup::buttonClicked, info, &VEXWidgetInfo::ControlChanged);

    AddSpacer(rir_property_get_type(property), layout);
    QLabel *own = nullptr;
    if (vex_property_get_flags(property) & VEX_PROPERTY_FLAG_NO_LABEL_SINGLE) {
        if (layout)
            layout->addRow(grid);
    } else {
        own = new QLabel(utf8(rir_property_description(property)));
        own->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        addRow(layout, own, grid);
    }
    // In the chat widget the label and the grid follow the property's enabled state, and a
    // separate setting decides whether the label is seen. This comes after addRow because a widget
    // shown without a parent would open as a window of its own.
    if (isChatWidget()) {
        const bool enabled = rir_property_enabled(property);
        if (own) {
            own->setEnabled(enabled);
            own->setVisible(rir_data_get_bool(settings, "Chat.Bk.Color.Mode.Default.Label"));
        }
        setLayoutEnable(grid, enabled);
    }
    // These styles get a further small gap under the pictures.
    if (style == VEX_IMAGE_STYLE_TYPE_1 || style == VEX_IMAGE_STYLE_TYPE_3 || style == VEX_IMAGE_STYLE_TYPE_5)
        fixedSpacer(layout, 10, 4);
    // Null when the no-label flag is set, so the caller has to expect a row without a label.
    label = own;
}

// Stores the checked id as the new index, refreshes the look of the buttons and then informs the
// property's callback. A click in the chat widget marks its settings as changed even if the same
// picture was chosen again.
void VEXWidgetInfo::ImageGroupChanged(const char *name)
{
    auto *group = qobject_cast<QButtonGroup *>(object);
    VEXPropertiesView *pv = productView();
    if (!group || !pv)
        return;
    rir_data_t *settings = pv->viewSettings();
    if (pv->isChatWidget()) {
        rir_data_set_bool(settings, "ctParamChanged", true);
        if (pv->chatSaveButton)
            pv->chatSaveButton->setEnabled(true);
    }
    const int checked = group->checkedId();
    rir_data_set_int(settings, name, checked);
    // The whole group is gone through, not just the clicked button, because the one that lost the
    // choice has to drop its checked look as well.
    for (QAbstractButton *button : group->buttons())
        vex_flush_style_recursive(button, "checked", button == group->checkedButton(), -1);
    // Called after the index is stored, so the callback sees the new choice. A true result queues
    // the refresh, because this code still runs inside a signal from the group's buttons.
    if (vex_property_image_group_clicked(property, pv->editedObject(), size_t(checked)))
        QMetaObject::invokeMethod(pv, &VEXPropertiesView::RefreshProperties, Qt::QueuedConnection);
}

// The line spans both columns and is bound to nothing, as it has no value.
void VEXPropertiesView::AddHLine(rir_property_t *property, QFormLayout *layout, QLabel *&)
{
    auto *line = new QWidget(this);
    line->setObjectName("horiLine");
    AddSpacer(rir_property_get_type(property), layout);
    if (layout)
        layout->addRow(line);
}

// Shows the text for a source without properties, in a row across both columns. It ignores the
// property and uses a fixed gap, and the label goes back to the caller.
void VEXPropertiesView::AddDefaultText(rir_property_t *, QFormLayout *layout, QLabel *&label) const
{
    fixedSpacer(layout, 10, 10);
    label = new QLabel(tr("Basic.PropertiesWindow.NoProperties"));
    if (layout)
        layout->addRow(label);
}

// Up to two texts share the row: the property's name is shown as it is, such as a song count, and
// its description follows as the tip. An empty one is left out.
void VEXPropertiesView::AddTips(rir_property_t *property, QFormLayout *layout)
{
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::NoFrame);
    auto *box = new QHBoxLayout(frame);
    box->setAlignment(Qt::AlignLeft);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(10);
    const QString name = utf8(rir_property_name(property));
    // The timer names its tips by identifiers ("control_tip"), not by a text to show beside them.
    if (!name.isEmpty() && getSourceId() != "vexil_timer_source") {
        auto *count = new QLabel(name);
        count->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        // The audio visualizer takes a different object name, and so the style sheet rules of that
        // name.
        count->setObjectName(getSourceId() == "vexil_audio_visualizer_source" ? "tmLabel" : "songCountLabel");
        box->addWidget(count);
    }
    const uint32_t flags = vex_property_get_flags(property);
    const QString desc = utf8(rir_property_description(property));
    if (!desc.isEmpty()) {
        // Flag 0x20 keeps the whole text: the label wraps it instead of eliding.
        auto *tips = new VEXLabel(this, !(flags & VEX_PROPERTY_FLAG_TIPS_NOT_ELIDED));
        tips->SetText(desc);
        tips->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        tips->setObjectName("songTipsLabel");
        box->addWidget(tips);
    }
    AddSpacer(rir_property_get_type(property), layout);
    if (!layout)
        return;
    // Either flag lets the tip span the whole form. Otherwise the label column stays empty and the
    // tip lines up with the fields of the other rows.
    if (flags & (VEX_PROPERTY_FLAG_NO_LABEL_HEADER | VEX_PROPERTY_FLAG_NO_LABEL_SINGLE))
        layout->addRow(frame);
    else
        layout->addRow(nullptr, frame);
}

// Fills a list with the property's music items and gives it a row across the whole form. More than
// one row can be selected at a time.
void VEXPropertiesView::AddMusicList(rir_property_t *property, QFormLayout *layout)
{
    auto *frame = new QFrame(this);
    frame->setObjectName("frameContianer");
    // The list's row, rather than the tips row above it, takes the page's spare height.
    QSizePolicy grows(QSizePolicy::Preferred, QSizePolicy::Expanding);
    grows.setVerticalStretch(1);
    frame->setSizePolicy(grows);
    auto *box = new QVBoxLayout(frame);
    box->setContentsMargins(0, 3, 0, 3);
    box->setSpacing(0);
    auto *list = new MusicList;
    list->setProperty("notShowHandCursor", true);
    list->setObjectName("propertyMusicList");
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setContentsMargins(0, 0, 0, 0);
    // The list is bound without connecting a signal here, so filling or selecting rows does not
    // call ControlChanged through this method.
    bind(property, list);
    const size_t count = vex_property_bgm_list_item_count(property);
    for (size_t i = 0; i < count; ++i) {
        const QString name = utf8(vex_property_bgm_list_item_name(property, i));
        const QString producer = utf8(vex_property_bgm_list_item_producer(property, i));
        // Items lacking a name or a producer are skipped, so a row number is not always the
        // property's item index. If item 1 of three has no producer, row 1 shows item 2.
        if (name.isEmpty() || producer.isEmpty())
            continue;
        const QString text = name + " - " + producer;
        auto *item = new QListWidgetItem(text);
        item->setToolTip(text);
        const QSignalBlocker blocker(list);
        list->addItem(item);
    }
    list->setStyleSheet("font-weight: bold;");
    AddSpacer(rir_property_get_type(property), layout);
    box->addWidget(list);
    if (layout)
        layout->addRow(frame);
}

// Shows the property's text in a disabled edit. It has no binding, so nothing typed or stored
// passes through it.
QWidget *VEXPropertiesView::AddTextContent(rir_property_t *property)
{
    auto *edit = new VEXLineEdit(this);
    edit->setText(utf8(vex_property_get_text_content(property)));
    edit->setObjectName("lineedit");
    edit->setEnabled(false);
    return edit;
}

// The description may be a lookup key or finished text. Lens and mobile sources, and the one key
// compared below, have it looked up with Str; others show it as it is. If the result is empty, the
// caption of the mobile name button takes its place.
void VEXPropertiesView::AddMobileGuider(rir_property_t *property, QFormLayout *layout)
{
    const bool lens = isVexilLensOrMobileSource();
    const char *desc = rir_property_description(property);
    QString text = utf8(desc);
    if (lens || text == "main.property.vexil.lens.mac.audio.desc")
        text = utf8(Str(desc ? desc : ""));
    if (text.isEmpty())
        text = utf8(vex_property_mobile_name_button_desc(property));
    AddSpacer(rir_property_get_type(property), layout);
    auto *guide = new QLabel(text);
    guide->setWordWrap(true);
    guide->setObjectName(lens ? "vexilLensLabelGuide" : "vexilMobileLabelGuide");
    const char *name = rir_property_name(property);
    // The audio guide alone has a title in the label column, looked up from the property's name.
    // It gets a gap of 15 in addition to the usual spacer, and returns before the common row is
    // added.
    if (name && std::strcmp(name, "main.property.vexil.lens.audio") == 0) {
        auto *nameLabel = new QLabel(utf8(Str(name)));
        nameLabel->setObjectName("formLabel");
        guide->setObjectName("vexilLensAudioLabel");
        fixedSpacer(layout, 10, 15);
        addRow(layout, nameLabel, guide);
        return;
    }
    addRow(layout, nullptr, guide);
    // Lens and mobile guides may grow in width, and have a gap below them.
    if (lens) {
        guide->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        fixedSpacer(layout, 10, 15);
    }
}

void VEXPropertiesView::AddMobileHelp(rir_property_t *property, QFormLayout *layout)
{
    auto *row = new QHBoxLayout;
    row->setAlignment(Qt::AlignLeft);
    row->setSpacing(5);
    row->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(utf8(rir_property_description(property)));
    label->setObjectName("vexilMobileLabelHelp");
    // The label is held to the width of its text, so the help button sits right after it and not
    // at the far end of the row.
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    auto *button = new QPushButton(this);
    button->setObjectName("vexilMobileButtonHelp");
    row->addWidget(label);
    row->addWidget(button);
    AddSpacer(rir_property_get_type(property), layout);
    if (layout)
        layout->addRow(row);
}

// Shows the connected name in an edit that cannot be typed in, beside the button that acts on it.
// Only the button is bound; its click reaches TextButtonClicked.
QWidget *VEXPropertiesView::AddMobileName(rir_property_t *property)
{
    const QString value = utf8(vex_property_mobile_name_value(property));
    auto *row = new QWidget(this);
    auto *box = new QHBoxLayout(row);
    box->setAlignment(Qt::AlignLeft);
    box->setSpacing(10);
    box->setContentsMargins(0, 0, 0, 0);
    auto *edit = new VEXLineEdit;
    edit->setObjectName("lineedit");
    edit->setText(value);
    edit->setEnabled(false);
    edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    edit->setToolTip(utf8(rir_property_long_description(property)));
    // A present name is drawn in white. Without one the placeholder stands in its place, in grey,
    // so that it does not read as a name.
    if (!value.isEmpty()) {
        edit->setStyleSheet("padding-left: /*hdpi*/ 12px; color: white;");
    } else {
        edit->setPlaceholderText(utf8(vex_property_get_placeholder(property)));
        edit->setStyleSheet("padding-left: /*hdpi*/ 12px; color: #666666;");
    }
    auto *button = new QPushButton(utf8(vex_property_mobile_name_button_desc(property)), this);
    // A name that is present keeps the button usable even if the property reports it as disabled.
    // It is greyed only when both the permission and the name are missing.
    button->setEnabled(vex_property_mobile_name_button_enabled(property) || !value.isEmpty());
    button->setFixedSize(128, 40);
    VEXWidgetInfo *info = bind(property, button);
    connect(button, &QPushButton::clicked, info, &VEXWidgetInfo::ControlChanged);
    box->addWidget(edit);
    box->addWidget(button);
    return row;
}

// Leaves the action to the property's callback and stores nothing. A true result rebuilds the form
// later, not during the click, since the button that sent it is part of that form.
void VEXWidgetInfo::TextButtonClicked()
{
    VEXPropertiesView *pv = productView();
    if (pv && vex_property_mobile_name_button_clicked(property, pv->editedObject()))
        QMetaObject::invokeMethod(pv, &VEXPropertiesView::RefreshProperties, Qt::QueuedConnection);
}

// Shows an icon and a state text, each only if the property supplies it. With neither, the row is
// still returned, but empty, so the caller gets a widget in all cases.
QWidget *VEXPropertiesView::AddMobileStatus(rir_property_t *property)
{
    auto *row = new QWidget(this);
    auto *box = new QHBoxLayout(row);
    box->setAlignment(Qt::AlignLeft);
    box->setSpacing(5);
    box->setContentsMargins(0, 0, 0, 0);
    const QString url = utf8(vex_property_mobile_state_image_url(property));
    if (!url.isEmpty()) {
        auto *icon = new QLabel;
        icon->setPixmap(vex_load_svg(url, QSize(18, 18)));
        box->addWidget(icon);
    }
    const QString state = utf8(vex_property_mobile_state_value(property));
    if (!state.isEmpty()) {
        auto *label = new QLabel(state);
        label->setObjectName("vexilMobileLabelStatus");
        box->addWidget(label);
    }
    return row;
}

QWidget *VEXPropertiesView::AddSelectRegion(rir_property_t *property, bool &)
{
    auto *row = new QWidget(this);
    auto *box = new QVBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 4);
    box->setSpacing(12);
    auto *button = new QPushButton(utf8(Str("Basic.PropertiesView.Capture.selectRegion")), this);
    button->setObjectName("selectRegionBtn");
    auto *tip = new QLabel(utf8(Str("Basic.PropertiesView.Capture.tips")), row);
    tip->setObjectName("selectCaptureRegionTip");
    box->addWidget(button);
    box->addWidget(tip);
    // Kept by the row, not the form's bindings: a rebuild while the picker runs leaves it alone.
    auto *info = new VEXWidgetInfo(this, property, row);
    // As a child of the row the binding is deleted with it, and no other owner has to free it.
    info->setParent(row);
    connect(button, &QPushButton::clicked, info, &VEXWidgetInfo::ControlChanged);
    return row;
}

// Opens the region picker and returns; the result arrives later in the lambda. That stores the
// region as an object under the property's name and refreshes the view for that property.
void VEXWidgetInfo::SelectRegionClicked(const char *name)
{
    VEXPropertiesView *pv = productView();
    if (!pv)
        return;
    // The largest texture size limits both sides of the region. At least 1 is passed on, so a
    // failed query giving zero or less does not turn into a huge number when converted to
    // unsigned.
    const quint64 size = quint64(std::max(vex_texture_get_max_size(), 1));
    auto *capture = new VEXRegionCapture(pv);
    QPointer<VEXPropertiesView> guard(pv);
    // The property may go with a reload: keep the name and look the property up again.
    const std::string key = name ? name : "";
    connect(capture, &VEXRegionCapture::selectedRegion, pv, [guard, capture, key](const QRect &rect) {
        // Comes before the early returns, so the picker is released whichever way this ends.
        // deleteLater is used because the picker is still emitting the signal.
        capture->deleteLater();
        if (vex_get_app_exiting() || !guard)
            return;
        VEX_PROP_INFO("user selected a new region=(%d,%d %dx%d)", rect.x(), rect.y(), rect.width(), rect.height());
        // An empty QRect has its right edge one less than its left, so it is turned away here and
        // the old region stays. A region one pixel wide has both edges equal and passes.
        if (rect.right() < rect.left() || rect.bottom() < rect.top())
            return;
        RIRDataAutoRelease region = rir_data_create();
        rir_data_set_int(region, "left", rect.left());
        rir_data_set_int(region, "top", rect.top());
        // QRect's right and bottom are the last pixels inside it, so 1 is added: from left 100 to
        // right 299 the width is 200.
        rir_data_set_int(region, "width", rect.right() - rect.left() + 1);
        rir_data_set_int(region, "height", rect.bottom() - rect.top() + 1);
        rir_data_set_obj(guard->viewSettings(), key.c_str(), region);
        // If the property no longer exists after a reload, the region is still stored and only the
        // refresh is left out.
        if (rir_properties_t *set = guard->propertySet())
            if (rir_property_t *property = rir_properties_get(set, key.c_str()))
                guard->refreshViewAfterUIChanged(property);
    });
    // Started after the connection is made, so that a selection cannot be reported before anyone
    // listens.
    capture->StartCapture(size, size);
}
