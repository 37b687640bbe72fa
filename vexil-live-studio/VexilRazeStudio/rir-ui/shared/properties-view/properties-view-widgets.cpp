// Builders of the stock property types: check boxes, numbers, texts, paths,
// lists, editable lists, colours, fonts, groups and buttons.
#include "double-slider.hpp"
#include "font-name-label.h"
#include "properties-view.hpp"
#include "rir-app-text.h"

#include <VEXCheckBox.h>
#include <VEXComboBox.h>
#include <VEXEdits.h>
#include <VEXLoadingView.h>
#include <VEXRadioButton.h>
#include <vex-frontend-api.h>

#include <QAbstractItemView>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QUuid>

#include <cmath>
#include <memory>
#include <cstring>

#include "RIRPlainTextEdit.h"

// Turns null into an empty text, so the builders can pass on property and settings strings without
// checking them.
static QString utf8(const char *text)
{
    return QString::fromUtf8(text ? text : "");
}

static QString descriptionOf(rir_property_t *property)
{
    return utf8(rir_property_description(property));
}

static QString longDescriptionOf(rir_property_t *property)
{
    return utf8(rir_property_long_description(property));
}

// Red is in the lowest byte, followed by green, blue and alpha. 0xff0000ff therefore gives red
// 255, green 0, blue 0, alpha 255: opaque red.
QColor color_from_int(long long value)
{
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff), int((value >> 24) & 0xff));
}

// The inverse of color_from_int. Each part is widened before the shift, because 255 << 24 is
// 4278190080 and does not fit a signed 32-bit int.
long long color_to_int(QColor color)
{
    const auto shift = [](int c, int s) { return (long long)(c & 0xff) << s; };
    return shift(color.red(), 0) | shift(color.green(), 8) | shift(color.blue(), 16) | shift(color.alpha(), 24);
}

// Applies the stored font to out and leaves alone whatever the data does not give: an empty face
// keeps family and style, a size of 0 keeps the size, and a cleared flag bit keeps that attribute.
void MakeQFont(rir_data_t *font, QFont &out, bool limit)
{
    const char *face = rir_data_get_string(font, "face");
    const char *style = rir_data_get_string(font, "style");
    const int size = int(rir_data_get_int(font, "size"));
    const uint32_t flags = uint32_t(rir_data_get_int(font, "flags"));
    if (face && *face) {
        out.setFamily(QString::fromUtf8(face));
        out.setStyleName(utf8(style));
    }
    if (size) {
        // The limit keeps a preview readable without letting it grow too large. With an out font
        // of 9 points, a stored 72 becomes 28 and a stored 12 stays 12; an out font already at 40
        // points raises the limit to 40.
        if (limit)
            out.setPointSize(std::min(size, std::max(out.pointSize(), 28)));
        else
            out.setPointSize(size);
    }
    // The flags are independent bits that add up: a value of 5 is 1 + 4, bold and underlined.
    if (flags & 0x1)
        out.setWeight(QFont::Bold);
    if (flags & 0x2)
        out.setItalic(true);
    if (flags & 0x4)
        out.setUnderline(true);
    if (flags & 0x8)
        out.setStrikeOut(true);
}

// Must produce the same QVariant type per format as currentListValue, because AddList finds the
// current item by comparing the two. Unknown formats give an invalid variant.
QVariant propertyListToQVariant(rir_property_t *property, size_t index)
{
    switch (rir_property_list_format(property)) {
    case RIR_COMBO_FORMAT_INT:
        return QVariant::fromValue<long long>(rir_property_list_item_int(property, index));
    case RIR_COMBO_FORMAT_FLOAT:
        return QVariant::fromValue<double>(rir_property_list_item_float(property, index));
    case RIR_COMBO_FORMAT_STRING:
        return QByteArray(rir_property_list_item_string(property, index));
    case RIR_COMBO_FORMAT_BOOL:
        return QVariant::fromValue<bool>(rir_property_list_item_bool(property, index));
    default:
        return QVariant();
    }
}

// Reads the setting in the list's own format, either the stored value or, with autoselect, the
// value the source picked by itself.
static QVariant currentListValue(rir_property_t *property, rir_data_t *settings, bool autoselect)
{
    const char *name = rir_property_name(property);
    switch (rir_property_list_format(property)) {
    case RIR_COMBO_FORMAT_INT:
        return QVariant::fromValue<long long>(autoselect ? rir_data_get_autoselect_int(settings, name)
                                                         : rir_data_get_int(settings, name));
    case RIR_COMBO_FORMAT_FLOAT:
        return QVariant::fromValue<double>(autoselect ? rir_data_get_autoselect_double(settings, name)
                                                      : rir_data_get_double(settings, name));
    case RIR_COMBO_FORMAT_STRING: {
        const char *text =
            autoselect ? rir_data_get_autoselect_string(settings, name) : rir_data_get_string(settings, name);
        // The byte array copies the text, so the variant does not depend on the settings keeping
        // their string.
        return QByteArray(text ? text : "");
    }
    case RIR_COMBO_FORMAT_BOOL:
        return QVariant::fromValue<bool>(autoselect ? rir_data_get_autoselect_bool(settings, name)
                                                    : rir_data_get_bool(settings, name));
    default:
        return QVariant();
    }
}

// Returns the widget to place in the row, which is the box itself or a wrapper with a help mark
// around it.
QWidget *RIRPropertiesView::AddCheckbox(QFormLayout *layout, rir_property_t *property)
{
    const char *name = rir_property_name(property);
    const bool checked = rir_data_get_bool(settings, name);
    auto *box = new VEXCheckBox(descriptionOf(property));
    box->setObjectName("checkbox");
    box->setChecked(checked);

    const std::string id = sourceId();
    if (id == "vexil_audio_visualizer_source") {
        // Replaces the object name given above, so style rules written for "checkbox" no longer
        // match this box.
        box->setObjectName("tmLabel");
    } else if (std::strcmp(name, "use_custom_audio_device") == 0 && (id == "vexil_lens" || id == "vexil_lens_mobile")) {
        QString path;
        // The custom audio device is of use only with the application installed, so the box is
        // disabled without it.
        box->setEnabled(vex_is_install_kam_vio(path));
    }
    if ((id == "av_capture_input_v2" || id == "av_capture_input") && layout)
        layout->addItem(new QSpacerItem(22, 14, QSizePolicy::Fixed, QSizePolicy::Fixed));

    // The stored state is already set at this point, so it does not count as a change by the user.
    // The binding refers to the box, even when a wrapper is returned below.
    NewWidget(property, box, &VEXCheckBox::stateChanged);
    const QString longDesc = longDescriptionOf(property);
    if (!longDesc.isEmpty())
        return vexCreateHelpQWidget(box, longDesc);
    return box;
}

// Adds its own row to the layout and hands the new label back through the pointer.
void RIRPropertiesView::AddInt(rir_property_t *property, QFormLayout *layout, QLabel **label)
{
    const char *name = rir_property_name(property);
    const rir_number_type kind = rir_property_int_type(property);
    const int value = int(rir_data_get_int(settings, name));
    auto *box = new VEXSpinBox(this);
    box->makeTextVCenter();
    box->setObjectName("spinBox");
    box->setEnabled(rir_property_enabled(property));

    const int min = rir_property_int_min(property);
    const int max = rir_property_int_max(property);
    const int step = rir_property_int_step(property);
    // The range must come before the value, since a spin box clamps to its current range. With
    // Qt's default maximum of 99, a stored 500 would otherwise turn into 99.
    box->setMinimum(min);
    box->setMaximum(max);
    box->setSingleStep(step);
    box->setValue(value);
    box->setToolTip(longDescriptionOf(property));
    box->setSuffix(utf8(rir_property_int_suffix(property)));

    // The local pointer ends with this method, so the raw pointer used in the connections below
    // lives only as long as a copy passed to appendBinding.
    auto info = std::make_shared<WidgetInfo>(this, property, box);
    appendBinding(info);

    auto *row = new QHBoxLayout;
    // The slider gets the same range and start value as the box before the two are connected.
    if (kind == RIR_NUMBER_SLIDER) {
        auto *slider = new SliderIgnoreScroll;
        slider->setMinimum(min);
        slider->setMaximum(max);
        slider->setPageStep(step);
        slider->setValue(value);
        slider->setOrientation(Qt::Horizontal);
        slider->setEnabled(rir_property_enabled(property));
        row->addWidget(slider);
        row->addSpacing(20);
        box->setProperty("besideSlider", true);
        // The two controls follow each other. This does not loop, because setting a value that is
        // already present emits nothing.
        vex_connect(slider, &QSlider::valueChanged, box, &QSpinBox::setValue);
        vex_connect(box, &QSpinBox::valueChanged, slider, &QSlider::setValue);
    }
    WidgetInfo *raw = info.get();
    // Listening to the box alone is enough, since slider moves reach it through the connection
    // above. Connecting this late keeps the initial value from being reported as a change.
    vex_connect(box, &QSpinBox::valueChanged, raw, [raw]() { raw->ControlChanged(); });
    row->addWidget(box);

    *label = new QLabel(descriptionOf(property));
    AddSpacer(rir_property_get_type(property), layout);
    layout->addRow(*label, row);
}

// Measures how wide the number box beside a slider would be, by building a temporary one. Range,
// suffix and decimals must be set as in AddInt and AddFloat, because the size hint depends on the
// longest text the box can show. Properties without a slider give 0.
int RIRPropertiesView::sliderBoxWidth(rir_property_t *property)
{
    const enum rir_property_type type = rir_property_get_type(property);
    std::unique_ptr<QAbstractSpinBox> probe;
    if (type == RIR_PROPERTY_INT && rir_property_int_type(property) == RIR_NUMBER_SLIDER) {
        auto *box = new VEXSpinBox(this);
        box->makeTextVCenter();
        box->setMinimum(rir_property_int_min(property));
        box->setMaximum(rir_property_int_max(property));
        box->setSuffix(utf8(rir_property_int_suffix(property)));
        probe.reset(box);
    } else if (type == RIR_PROPERTY_FLOAT && rir_property_float_type(property) == RIR_NUMBER_SLIDER) {
        auto *box = new VEXDoubleSpinBox(this);
        const double step = rir_property_float_step(property);
        if (step < 1.0) {
            // The same rounding as in AddFloat; a different number of decimals would change the
            // measured width.
            const int decimals = std::min(int(std::log10(1.0 / step) + 0.99), 8);
            if (decimals > box->decimals())
                box->setDecimals(decimals);
        }
        box->setMinimum(rir_property_float_min(property));
        box->setMaximum(rir_property_float_max(property));
        box->setSuffix(utf8(rir_property_float_suffix(property)));
        probe.reset(box);
    }
    if (!probe)
        return 0;
    probe->hide();
    // The same name and property as on the real box, so that the same style rules apply. Polishing
    // must come before the size hint, or the style's font and padding would not be counted.
    probe->setObjectName("spinBox");
    probe->setProperty("besideSlider", true);
    probe->ensurePolished();
    return probe->sizeHint().width();
}

// The counterpart of AddInt for fractional numbers, with the same out parameter and the same
// pairing of slider and box.
void RIRPropertiesView::AddFloat(rir_property_t *property, QFormLayout *layout, QLabel **label)
{
    const char *name = rir_property_name(property);
    const rir_number_type kind = rir_property_float_type(property);
    const double value = rir_data_get_double(settings, name);
    auto *box = new VEXDoubleSpinBox;
    box->setObjectName("spinBox");
    if (!rir_property_enabled(property))
        box->setEnabled(false);

    const double min = rir_property_float_min(property);
    const double max = rir_property_float_max(property);
    const double step = rir_property_float_step(property);
    // Derives enough decimals to show one step. A step of 0.001 gives log10(1000) = 3, plus 0.99
    // is 3.99, cut to 3; a step of 0.05 gives 1.30 + 0.99 = 2.29, cut to 2. The result is at most
    // 8 and never lowers what the box already has.
    if (step < 1.0) {
        const int decimals = std::min(int(std::log10(1.0 / step) + 0.99), 8);
        if (decimals > box->decimals())
            box->setDecimals(decimals);
    }
    // The decimals have to be set first, because the box rounds its limits and its value to them.
    // The value follows the range so that it is not clamped to the default one.
    box->setMinimum(min);
    box->setMaximum(max);
    box->setSingleStep(step);
    box->setValue(value);
    box->setToolTip(longDescriptionOf(property));
    box->setSuffix(utf8(rir_property_float_suffix(property)));

    auto info = std::make_shared<WidgetInfo>(this, property, box);
    appendBinding(info);

    auto *row = new QHBoxLayout;
    if (kind == RIR_NUMBER_SLIDER) {
        auto *slider = new DoubleSlider;
        // The slider is given the real limits and step along with the start value, all before the
        // connections exist.
        slider->setDoubleConstraints(min, max, step, value);
        slider->setOrientation(Qt::Horizontal);
        row->addWidget(slider);
        row->addSpacing(20);
        box->setProperty("besideSlider", true);
        vex_connect(slider, &DoubleSlider::doubleValChanged, box, &QDoubleSpinBox::setValue);
        vex_connect(box, &QDoubleSpinBox::valueChanged, slider, &DoubleSlider::setDoubleVal);
    }
    WidgetInfo *raw = info.get();
    // Reports changes from both controls, as slider moves arrive through the box.
    vex_connect(box, &QDoubleSpinBox::valueChanged, raw, [raw]() { raw->ControlChanged(); });
    row->addWidget(box);

    *label = new QLabel(descriptionOf(property));
    AddSpacer(rir_property_get_type(property), layout);
    layout->addRow(*label, row);
}

// Builds one of four kinds of text property. Multi-line and plain fields are returned for the
// caller to place; password and info texts add their own rows, set label themselves and return
// null so that they are not placed twice.
QWidget *RIRPropertiesView::AddText(rir_property_t *property, QFormLayout *layout, QLabel *&label)
{
    const char *name = rir_property_name(property);
    const QString value = utf8(rir_data_get_string(settings, name));
    const bool monospace = rir_property_text_monospace(property);
    const rir_text_type kind = rir_property_text_type(property);

    if (kind == RIR_TEXT_MULTILINE) {
        auto *edit = new RIRPlainTextEdit(this, monospace);
        edit->setPlainText(value);
        edit->setTabStopDistance(40);
        return NewWidget(property, edit, &QPlainTextEdit::textChanged);
    }

    // The row holds the field and a button that shows or hides the password.
    if (kind == RIR_TEXT_PASSWORD) {
        auto *row = new QHBoxLayout;
        auto *edit = new VEXLineEdit;
        auto *show = new QPushButton(tr("Show"));
        show->setCheckable(true);
        edit->setText(value);
        edit->setEchoMode(QLineEdit::Password);
        row->addWidget(edit);
        row->addWidget(show);

        auto info = std::make_shared<WidgetInfo>(this, property, edit);
        WidgetInfo *raw = info.get();
        vex_connect(show, &QAbstractButton::toggled, raw, &WidgetInfo::TogglePasswordText);
        // The button's caption names what the next click does, so it is swapped on every toggle.
        vex_connect(
            show, &QAbstractButton::toggled, show,
            [show](bool checked) { show->setText(checked ? tr("Hide") : tr("Show")); }, {}, Qt::DirectConnection);
        appendBinding(info);

        label = new QLabel(descriptionOf(property));
        layout->addRow(label, row);
        AddSpacer(rir_property_get_type(property), layout);
        edit->setToolTip(longDescriptionOf(property));
        // textEdited is emitted for typing by the user only, not when code calls setText.
        vex_connect(edit, &QLineEdit::textEdited, raw, [raw]() { raw->ControlChanged(); });
        return nullptr;
    }

    if (kind == RIR_TEXT_INFO) {
        const QString desc = descriptionOf(property);
        const char *longDesc = rir_property_long_description(property);
        const rir_text_info_type infoType = rir_property_text_info_type(property);
        auto *valueLabel = new QLabel(value);
        QWidget *rowWidget = valueLabel;
        // With neither a value nor a long description, the description alone fills the row and
        // there is no label.
        if (valueLabel->text().isEmpty() && !longDesc) {
            label = nullptr;
            valueLabel->setText(desc);
        } else {
            label = new QLabel(desc);
            // A long description becomes a tooltip with a help mark when there is a value, and
            // takes the value's place when there is none. An empty value with the long text "Needs
            // restart" shows that text beside the label.
            if (longDesc) {
                const QString tip = QString::fromUtf8(longDesc);
                if (!valueLabel->text().isEmpty()) {
                    valueLabel->setToolTip(tip);
                    rowWidget = vexCreateHelpQWidget(valueLabel, tip);
                } else {
                    valueLabel->setText(tip);
                }
            }
        }
        // Lets links in the text open in the browser instead of only emitting a signal.
        valueLabel->setOpenExternalLinks(true);
        valueLabel->setWordWrap(rir_property_text_info_word_wrap(property));
        if (infoType == RIR_TEXT_INFO_ERROR) {
            valueLabel->setObjectName("errorLabel");
            valueLabel->setProperty("class", "text-danger");
        } else if (infoType == RIR_TEXT_INFO_WARNING) {
            valueLabel->setObjectName("warningLabel");
            valueLabel->setProperty("class", "text-warning");
        } else {
            valueLabel->setObjectName("infoLabel");
        }
        // The label shares the object name, so errors and warnings are styled alike on both sides
        // of the row. It is null when the description fills the row.
        if (label)
            label->setObjectName(valueLabel->objectName());

        appendBinding(std::make_shared<WidgetInfo>(this, property, valueLabel));
        // When lastPropertyType is 0 there is no earlier property to keep a distance from, so the
        // text gets a fixed 22-pixel gap above and below instead.
        if (lastPropertyType != 0) {
            AddSpacer(rir_property_get_type(property), layout);
            layout->addRow(label, rowWidget);
        } else {
            layout->addItem(new QSpacerItem(22, 22, QSizePolicy::Fixed, QSizePolicy::Fixed));
            layout->addRow(label, rowWidget);
            layout->addItem(new QSpacerItem(22, 22, QSizePolicy::Fixed, QSizePolicy::Fixed));
        }
        return nullptr;
    }

    // What remains is a single-line field. Its text is set before NewWidget gets the change
    // signal.
    auto *edit = new VEXLineEdit;
    edit->setText(value);
    edit->setToolTip(longDescriptionOf(property));
    edit->setObjectName("lineedit");
    const char *placeholder = vex_property_get_placeholder(property);
    if (placeholder && *placeholder)
        edit->setPlaceholderText(QString::fromUtf8(placeholder));
    return NewWidget(property, edit, &QLineEdit::textEdited);
}

// Adds a row with a field and a browse button, and returns the label through the pointer.
void RIRPropertiesView::AddPath(rir_property_t *property, QFormLayout *layout, QLabel **label)
{
    const char *name = rir_property_name(property);
    auto *row = new QHBoxLayout;
    auto *edit = new VEXLineEdit;
    edit->setObjectName("lineedit");
    auto *button = new QPushButton(tr("Browse"));
    if (!rir_property_enabled(property)) {
        edit->setEnabled(false);
        button->setEnabled(false);
    }
    edit->setText(utf8(rir_data_get_string(settings, name)));
    // The path can be read and copied but not typed; it changes through the button only.
    edit->setReadOnly(true);
    edit->setToolTip(longDescriptionOf(property));
    row->addWidget(edit);
    row->addWidget(button);

    auto info = std::make_shared<WidgetInfo>(this, property, edit);
    WidgetInfo *raw = info.get();
    // The click goes straight to ControlChanged, as the field itself emits no edits from the user.
    vex_connect(button, &QAbstractButton::clicked, raw, [raw]() { raw->ControlChanged(); });
    appendBinding(info);

    AddSpacer(rir_property_get_type(property), layout);
    *label = new QLabel(descriptionOf(property));
    layout->addRow(*label, row);
}

// Builds either radio buttons or a combo box and selects the stored value. The warning is written
// only for a non-editable combo box with a matching item, so the caller must initialise it.
QWidget *RIRPropertiesView::AddList(rir_property_t *property, bool &warning)
{
    const char *name = rir_property_name(property);
    const rir_combo_type kind = rir_property_list_type(property);
    const rir_combo_format format = rir_property_list_format(property);
    const size_t count = rir_property_list_item_count(property);
    const QVariant current = currentListValue(property, settings, false);

    if (kind == RIR_COMBO_TYPE_RADIO) {
        auto *group = new VEXRadioButtonGroup;
        auto *form = new QFormLayout;
        form->setContentsMargins(0, 0, 0, 0);
        for (size_t i = 0; i < count; ++i) {
            const QVariant itemValue = propertyListToQVariant(property, i);
            auto *button = new VEXRadioButton(utf8(rir_property_list_item_name(property, i)));
            // Without a match no button is checked; unlike the combo box below, nothing is chosen
            // in its place.
            button->setChecked(current == itemValue);
            // Keeps the typed value on the button, so a choice can be turned back into a setting
            // without its caption.
            button->setProperty("value", itemValue);
            group->addButton(button, -1);
            form->addRow(button);
        }
        auto *holder = new QWidget;
        holder->setLayout(form);
        // The group is not part of the form layout, so the parent is what ties its lifetime to the
        // returned widget.
        group->setParent(holder);
        // The binding needs one widget to refer to, and the first button stands for the whole
        // group. A list without items gets no binding.
        if (count > 0) {
            auto *first = qobject_cast<VEXRadioButton *>(form->itemAt(0)->widget());
            auto info = std::make_shared<WidgetInfo>(this, property, first);
            WidgetInfo *raw = info.get();
            appendBinding(info);
            // One connection on the group covers all of its buttons.
            vex_connect(group, &VEXRadioButtonGroup::buttonClicked, raw, [raw]() { raw->ControlChanged(); });
        }
        return holder;
    }

    auto *box = new VEXComboBox;
    box->view()->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    for (size_t i = 0; i < count; ++i) {
        const QString itemName = utf8(rir_property_list_item_name(property, i));
        box->addItem(itemName, propertyListToQVariant(property, i));
        if (rir_property_list_item_disabled(property, i)) {
            const int index = box->findText(itemName, Qt::MatchExactly | Qt::MatchCaseSensitive);
            auto *model = qobject_cast<QStandardItemModel *>(box->model());
            // An item without flags can be neither selected nor highlighted. The warning further
            // down tests for exactly this state.
            if (index >= 0 && model)
                model->item(index)->setFlags(Qt::NoItemFlags);
        }
    }
    if (kind == RIR_COMBO_TYPE_EDITABLE)
        box->setEditable(true);
    box->setMaxVisibleItems(40);
    box->setToolTip(longDescriptionOf(property));

    if (kind == RIR_COMBO_TYPE_EDITABLE) {
        // Only text lists restore their value into the edit field. For an editable box the typed
        // text counts, so this branch returns before the index handling below.
        if (format == RIR_COMBO_FORMAT_STRING)
            box->setEditText(QString::fromUtf8(current.toByteArray()));
        return NewWidget(property, box, &QComboBox::editTextChanged);
    }

    // Looks for the stored value among the item data, not the captions. -1 means that the stored
    // value is no longer offered, for example after a device was unplugged.
    const int idx = box->findData(current, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (idx != -1)
        box->setCurrentIndex(idx);

    if (rir_data_has_autoselect_value(settings, name)) {
        const QVariant autoValue = currentListValue(property, settings, true);
        const int autoIdx = box->findData(autoValue, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (autoIdx != -1 && autoIdx != idx)
            box->setItemText(
                idx, tr("Basic.PropertiesWindow.AutoSelectFormat").arg(box->itemText(idx), box->itemText(autoIdx)));
    }

    // Tells the caller that the stored choice is in the list but disabled.
    if (idx != -1)
        warning = box->model()->flags(box->model()->index(idx, 0)) == Qt::NoItemFlags;

    auto info = std::make_shared<WidgetInfo>(this, property, box);
    WidgetInfo *raw = info.get();
    // Connected after the stored index was set, so restoring it is not taken for a choice by the
    // user.
    vex_connect(box, &QComboBox::currentIndexChanged, raw, [raw]() { raw->ControlChanged(); });
    appendBinding(info);

    // A combo box selects an item by itself when it is first filled, and that happened before the
    // connection above. When the stored value was not found, ControlChanged is therefore called by
    // hand to treat the shown item as the new choice. The camera sources skip this for "device"
    // while the application is not installed, which leaves their stored device untouched.
    if (count > 0 && idx == -1) {
        QString path;
        const bool skip =
            isVexilLensOrMobileSource() && std::strcmp(name, "device") == 0 && !vex_is_install_kam_vio(path);
        if (!skip)
            raw->ControlChanged();
    }
    return box;
}

// Adds a flat button whose icon comes from the theme property and connects it to a method of the
// binding. The binding is the receiver, so it must outlive its use by the button.
static void NewButton(QLayout *layout, WidgetInfo *info, const char *themeIcon, void (WidgetInfo::*slot)())
{
    auto *button = new QPushButton;
    button->setProperty("themeID", themeIcon);
    button->setFlat(true);
    button->setProperty("toolButton", true);
    vex_connect(button, &QAbstractButton::clicked, info, slot);
    layout->addWidget(button);
}

// Shows the stored array as a list that can be reordered by dragging, with a column of buttons for
// adding, removing, editing and moving entries.
void RIRPropertiesView::AddEditableList(rir_property_t *property, QFormLayout *layout, QLabel *&label)
{
    const char *name = rir_property_name(property);
    RIRDataArrayAutoRelease array = rir_data_get_array(settings, name);
    auto *list = new QListWidget;
    if (!rir_property_enabled(property))
        list->setEnabled(false);
    list->setSortingEnabled(false);
    // Allows several rows to be selected, as the stored entries each carry their own selected
    // flag.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setToolTip(longDescriptionOf(property));
    list->setSpacing(1);

    // A setting that was never stored has no array and gives an empty list.
    const size_t count = array.Get() ? rir_data_array_count(array) : 0;
    for (size_t i = 0; i < count; ++i) {
        RIRDataAutoRelease item = rir_data_array_item(array, i);
        if (!item.Get())
            continue;
        list->addItem(utf8(rir_data_get_string(item, "value")));
        // Selection and visibility belong to the list view, so the row has to be in the list
        // before they can be set.
        QListWidgetItem *row = list->item(list->count() - 1);
        row->setSelected(rir_data_get_bool(item, "selected"));
        row->setHidden(rir_data_get_bool(item, "hidden"));
        QString uuid = utf8(rir_data_get_string(item, "uuid"));
        // Entries stored without an id get one now, and it is written back into the entry. From
        // then on the row and the stored entry can be matched even when two entries have the same
        // text or the order changes.
        if (uuid.isEmpty()) {
            uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
            rir_data_set_string(item, "uuid", uuid.toUtf8().constData());
        }
        row->setData(Qt::UserRole, uuid);
    }

    auto info = std::make_shared<WidgetInfo>(this, property, list);
    WidgetInfo *raw = info.get();
    // Dragging moves rows inside this list only. The model signal reports the new order, and as it
    // is connected after filling, loading the entries does not trigger it.
    list->setDragDropMode(QAbstractItemView::InternalMove);
    vex_connect(
        list->model(), &QAbstractItemModel::rowsMoved, raw, [raw]() { raw->EditableListChanged(); }, {},
        Qt::DirectConnection);

    auto *buttons = new QVBoxLayout;
    NewButton(buttons, raw, "addIconSmall", &WidgetInfo::EditListAdd);
    NewButton(buttons, raw, "removeIconSmall", &WidgetInfo::EditListRemove);
    NewButton(buttons, raw, "configIconSmall", &WidgetInfo::EditListEdit);
    NewButton(buttons, raw, "upArrowIconSmall", &WidgetInfo::EditListUp);
    NewButton(buttons, raw, "downArrowIconSmall", &WidgetInfo::EditListDown);
    buttons->addStretch();

    auto *row = new QHBoxLayout;
    row->addWidget(list);
    row->addLayout(buttons);

    appendBinding(info);
    label = new QLabel(descriptionOf(property));
    AddSpacer(rir_property_get_type(property), layout);
    layout->addRow(label, row);
}

// Shared by both colour types. The label shows the colour as its background with the hex code on
// it; the button leads to ControlChanged for choosing another.
void RIRPropertiesView::AddColorInternal(rir_property_t *property, QFormLayout *layout, QLabel *&label,
                                         bool supportAlpha)
{
    const char *name = rir_property_name(property);
    auto *button = new QPushButton;
    auto *colorLabel = new QLabel;
    QColor color = color_from_int(rir_data_get_int(settings, name));
    if (!rir_property_enabled(property)) {
        button->setEnabled(false);
        colorLabel->setEnabled(false);
    }
    button->setText(tr("Basic.PropertiesWindow.SelectColor"));
    button->setToolTip(longDescriptionOf(property));
    button->setStyleSheet("font-weight:bold;");

    // Colours without alpha may be stored with any top byte. A stored 0x000000ff would be fully
    // transparent red, so it is forced to be opaque.
    if (!supportAlpha)
        color.setAlpha(255);
    const QColor::NameFormat format = supportAlpha ? QColor::HexArgb : QColor::HexRgb;
    // Built from a single colour, the palette derives a text colour that contrasts with it: dark
    // text on a bright colour, light text on a dark one. That keeps the hex code legible.
    const QPalette palette(color);
    colorLabel->setFrameStyle(QFrame::Sunken | QFrame::Panel);
    colorLabel->setText(color.name(format));
    colorLabel->setPalette(palette);
    // The colours are repeated in a style sheet, because one set elsewhere in the application
    // would override the palette.
    colorLabel->setStyleSheet(QString("background-color :%1; color: %2;")
                                  .arg(palette.color(QPalette::Window).name(format))
                                  .arg(palette.color(QPalette::WindowText).name(format)));
    colorLabel->setAutoFillBackground(true);
    colorLabel->setAlignment(Qt::AlignCenter);
    colorLabel->setToolTip(longDescriptionOf(property));
    colorLabel->setObjectName("baseColorLabel");

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(colorLabel);
    row->addSpacing(10);
    row->addWidget(button);

    auto info = std::make_shared<WidgetInfo>(this, property, colorLabel);
    WidgetInfo *raw = info.get();
    // The button starts the change, while the binding itself refers to the colour label.
    vex_connect(button, &QAbstractButton::clicked, raw, [raw]() { raw->ControlChanged(); });
    appendBinding(info);

    label = new QLabel(descriptionOf(property));
    AddSpacer(rir_property_get_type(property), layout);
    layout->addRow(label, row);
}

void RIRPropertiesView::AddColor(rir_property_t *property, QFormLayout *layout, QLabel *&label)
{
    AddColorInternal(property, layout, label, false);
}

void RIRPropertiesView::AddColorAlpha(rir_property_t *property, QFormLayout *layout, QLabel *&label)
{
    AddColorInternal(property, layout, label, true);
}

// Shows the font's name in the font itself, next to a button for choosing another one.
void RIRPropertiesView::AddFont(rir_property_t *property, QFormLayout *layout, QLabel *&label)
{
    const char *name = rir_property_name(property);
    RIRDataAutoRelease fontObj = rir_data_get_obj(settings, name);
    const QString face = utf8(rir_data_get_string(fontObj, "face"));
    const QString style = utf8(rir_data_get_string(fontObj, "style"));
    auto *button = new QPushButton;
    auto *fontLabel = new FontNameLabel;
    if (!rir_property_enabled(property)) {
        button->setEnabled(false);
        fontLabel->setEnabled(false);
    }
    // Starts from the label's own font, so attributes missing in the settings, or a missing font
    // object, leave a usable preview. The limit keeps a large stored size from stretching the row;
    // the stored size is not changed.
    QFont font = fontLabel->font();
    if (fontObj.Get())
        MakeQFont(fontObj, font, true);

    button->setObjectName("fontButton");
    button->setProperty("themeID", "settingsButtons");
    button->setText(QString::fromUtf8(Str("Basic.PropertiesWindow.SelectFont")));
    button->setToolTip(longDescriptionOf(property));

    fontLabel->setFrameStyle(QFrame::Sunken | QFrame::Panel);
    fontLabel->setAlignment(Qt::AlignCenter);
    fontLabel->showName(font, QString("%1 %2").arg(face, style));
    fontLabel->setToolTip(longDescriptionOf(property));

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(fontLabel);
    row->addWidget(button);

    auto info = std::make_shared<WidgetInfo>(this, property, fontLabel);
    WidgetInfo *raw = info.get();
    vex_connect(button, &QAbstractButton::clicked, raw, [raw]() { raw->ControlChanged(); });
    appendBinding(info);

    label = new QLabel(descriptionOf(property));
    // With lastPropertyType at 0, as for the children of a group, a one-pixel gap is added above.
    if (lastPropertyType == 0)
        layout->addItem(new QSpacerItem(10, 1, QSizePolicy::Fixed, QSizePolicy::Fixed));
    AddSpacer(rir_property_get_type(property), layout);
    layout->addRow(label, row);
}

// Builds a group box and fills it by calling AddProperty for each child with the inner layout, so
// groups can be nested.
void RIRPropertiesView::AddGroup(rir_property_t *property, QFormLayout *layout)
{
    if (lastPropertyType != 0)
        layout->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Fixed));
    const char *name = rir_property_name(property);
    const bool checked = rir_data_get_bool(settings, name);
    const rir_group_type groupType = rir_property_group_type(property);

    auto *outer = new QWidget;
    outer->setObjectName("innerGroupWidget");
    auto *outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 15, 0, 0);

    auto *box = new QGroupBox(descriptionOf(property));
    box->setCheckable(groupType == RIR_GROUP_CHECKABLE);
    // A group without a check mark counts as checked whatever the settings hold.
    box->setChecked(groupType == RIR_GROUP_CHECKABLE ? checked : true);
    box->setAccessibleName("group");
    box->setEnabled(rir_property_enabled(property));
    outerLayout->addWidget(box);

    auto *inner = new QFormLayout;
    inner->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    box->setLayout(inner);

    // The children overwrite lastPropertyType, so it is saved and put back; otherwise the spacing
    // after the group would follow its last child.
    const uint32_t saved = lastPropertyType;
    for (rir_property_t *child = rir_properties_first(rir_property_group_content(property)); child;
         rir_property_next(&child)) {
        // Reset before every child, not just the first, so each one is laid out as if no property
        // came before it.
        lastPropertyType = 0;
        AddProperty(child, inner);
    }
    lastPropertyType = saved;

    // Inserting at the row count appends the group as a row that spans both columns. Here the
    // spacer is requested after the row, not before it as in the other builders.
    layout->insertRow(layout->rowCount(), outer);
    AddSpacer(RIR_PROPERTY_GROUP, layout);

    // The group's own binding is made after its children have been built. The toggled signal is
    // connected last, so setting the initial check state is not reported.
    auto info = std::make_shared<WidgetInfo>(this, property, box);
    WidgetInfo *raw = info.get();
    appendBinding(info);
    vex_connect(box, &QGroupBox::toggled, raw, [raw]() { raw->ControlChanged(); });
}

// Ordinary sources get a plain push button. The camera sources get a loading button instead, and
// their "activate" button comes with one beside it.
QWidget *RIRPropertiesView::AddButton(rir_property_t *property)
{
    QString text = descriptionOf(property);
    const bool lens = isVexilLensOrMobileSource();
    const char *name = rir_property_name(property);
    // For this button the description is a text key, so it is looked up once more before it is
    // shown.
    if (lens && std::strcmp(name, "openVexilLens") == 0)
        text = QString::fromUtf8(Str(rir_property_description(property)));

    if (!lens) {
        auto *button = new QPushButton(text);
        button->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
        return NewWidget(property, button, &QAbstractButton::clicked);
    }

    // Puts an additional button for opening the application to the left of the property's own
    // button. Only the property's button is bound to the property; the other calls
    // OnOpenVexilLensClicked directly.
    if (std::strcmp(name, "activate") == 0) {
        auto *activate = new QPushButton(text);
        activate->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
        QWidget *w = NewWidget(property, activate, &QAbstractButton::clicked);
        QString path;
        // Activating needs the installed application. The open button stays enabled, since without
        // the application it leads to the install hint.
        activate->setEnabled(vex_is_install_kam_vio(path));
        auto *container = new QWidget(this);
        auto *row = new QHBoxLayout(container);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        lensButton = new VEXLoadingButton(QString::fromUtf8(Str("main.property.vexil.lens.open")));
        vex_connect(lensButton.data(), &QAbstractButton::clicked, this, &RIRPropertiesView::OnOpenVexilLensClicked);
        lensButton->setObjectName("openVexilLens");
        lensButton->setLoadingText(QString::fromUtf8(Str("main.property.vexil.lens.openning")));
        // The form can be rebuilt while the application is still starting, so the new button takes
        // over the loading state kept in the view.
        lensButton->setLoading(isLensLoading);
        row->addWidget(lensButton);
        row->addWidget(w);
        return container;
    }

    // lensButton is kept so that showOpenLensLoading can reach the button later. This one is bound
    // to the property, and its click is reported like that of an ordinary button.
    lensButton = new VEXLoadingButton(text);
    lensButton->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    lensButton->setLoadingText(QString::fromUtf8(Str("main.property.vexil.lens.openning")));
    lensButton->setLoading(isLensLoading);
    return NewWidget(property, lensButton.data(), &QAbstractButton::clicked);
}
