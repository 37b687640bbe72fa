// The product checkbox, switch, simple font, colour checkboxes, sponsor and
// capture-guide rows, and the list with a listen button.
#include "VEXPropertiesView.h"
#include "VEXTextMotionWidgets.h"

#include "properties-log.h"
#include "rir-app-text.h"
#include "SliderIgnoreScroll.h"

#include <VEXCheckBox.h>
#include <VEXColorDialogView.h>
#include <VEXComboBox.h>
#include <VEXEdits.h>
#include <VEXLabels.h>
#include <VEXRadioButton.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-net-url-values.h>
#include <vex-ui-css.h>
#include <vex-ui-pixmap.h>

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOption>
#include <QUrl>

// The studio page of the Tavik platform where sponsorship notifications are set up, on the
// deployment's studio host.
static QString tavikNotificationPage()
{
    // The path is appended as it stands, so the host value has to bring its own scheme and end
    // without a slash. AddTavikSponsor hands the result straight to openUrl.
    return g_vexTavikStudioHost + QStringLiteral("/notification");
}

namespace {
// The switch row's box: the product check box, drawn as the style sheets draw "switch" (its
// checked state selects the picture) instead of a check box's square.
class SwitchBox : public VEXCheckBox
{
public:
    SwitchBox()
    {
        // Named before the sheet goes on, so that rules selecting on the name match as soon as the
        // sheet is applied.
        setObjectName(QStringLiteral("switch"));
        // In its own sheet, after the check box's, so that the switch's size wins.
        vex_add_css(this, {QStringLiteral("VEXPropertiesView")});
        // Qt matches style sheet rules when a widget is polished and does not match them again
        // when a property value changes. Unpolishing and polishing on a toggle makes it look
        // again; without that the picture of the old state could stay.
        connect(this, &VEXCheckBox::toggled, this, [this] {
            style()->unpolish(this);
            style()->polish(this);
            update();
        });
    }

protected:
    // The base paintEvent is not called, so no check box square appears. PE_Widget has the style
    // draw the background, border and picture that the style sheet gives this widget, which a
    // widget with its own paintEvent does not get unasked.
    void paintEvent(QPaintEvent *) override
    {
        QStyleOption option;
        option.initFrom(this);
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    }
};
} // namespace

// Null text gives an empty string, so the results of the property and data getters can be passed
// in unchecked.
static QString utf8(const char *text)
{
    return QString::fromUtf8(text ? text : "");
}

// Puts the check box in a row that spans both columns of the form, since its own text does the
// work of a label. AddSpacer comes before addRow because the gap belongs above the row.
void VEXPropertiesView::AddVexilCheckbox(rir_property_t *property, QFormLayout *layout, Qt::LayoutDirection direction)
{
    const char *name = rir_property_name(property);
    auto *row = new QWidget(this);
    auto *box = new QHBoxLayout(row);
    box->setAlignment(Qt::AlignLeft);
    box->setContentsMargins(0, 0, 0, 0);
    auto *check = new VEXCheckBox(utf8(rir_property_description(property)));
    check->setObjectName("formCheckBox");
    // The stored state goes in before the connection below, so that loading it is not reported as
    // an edit by the user.
    check->setChecked(rir_data_get_bool(settings, name));
    check->setLayoutDirection(direction);
    box->addWidget(check);
    VEXWidgetInfo *info = bind(property, check);
    connect(check, &VEXCheckBox::clicked, info, &VEXWidgetInfo::ControlChanged);
    AddSpacer(rir_property_get_type(property), layout);
    if (layout)
        layout->addRow(row);
}

// Returns the row for the caller to place and adds nothing to the form itself. The property's
// description is not shown here; only the long description appears, as the tooltip.
QWidget *VEXPropertiesView::AddSwitch(rir_property_t *property, QFormLayout *)
{
    auto *row = new QWidget(this);
    auto *box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto *check = new SwitchBox;
    // Set before the binding is connected, so a stored true does not come back as a change.
    // SwitchBox connected its own restyling in its constructor, so the picture still follows this
    // call.
    check->setChecked(rir_data_get_bool(settings, rir_property_name(property)));
    check->setEnabled(rir_property_enabled(property));
    box->addWidget(check, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // A product binding, so that toggling the switch stores its bool.
    VEXWidgetInfo *info = bind(property, check);
    connect(check, &VEXCheckBox::toggled, info, &VEXWidgetInfo::ControlChanged);
    check->setToolTip(utf8(rir_property_long_description(property)));
    return row;
}

// Writes the bool under name. A binding whose object is not a check box, or a null name, changes
// nothing.
void VEXWidgetInfo::SwitchChanged(const char *name)
{
    auto *check = qobject_cast<VEXCheckBox *>(object);
    if (check && name)
        rir_data_set_bool(view->viewSettings(), name, check->isChecked());
}

// Builds two boxes over one stored object: "font-family" fills the first and "font-weight", which
// holds a style name, the second. The new label is handed back through the reference parameter.
// FontSimpleChanged is the counterpart that writes the object.
void VEXPropertiesView::AddFontSimple(rir_property_t *property, QFormLayout *layout, QLabel *&label)
{
    const char *name = rir_property_name(property);
    RIRDataAutoRelease font = rir_data_get_obj(settings, name);
    QString family = utf8(rir_data_get_string(font, "font-family"));
    const QString style = utf8(rir_data_get_string(font, "font-weight"));
    // These two names mean the same font, listed under its Korean name on Korean systems and its
    // English name elsewhere. Settings that hold the Korean name are therefore looked up as
    // "Malgun Gothic" on an English system, instead of counting as a missing font.
    if (family == "Malgun Gothic" || family == QString::fromUtf8("맑은 고딕"))
        family = QLocale::system().language() == QLocale::Korean ? QString::fromUtf8("맑은 고딕") : "Malgun Gothic";

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // A stored family this machine lacks is drawn in the font system's substitute: the boxes show that one
    // and its styles, not the first family of the list with no style at all.
    family = vexDrawnFontFamily(family);
    // The box starts with the current family alone, so the row can be shown at once; the full list
    // follows in the deferred call below.
    auto *familyBox = new VEXComboBox;
    familyBox->setObjectName("FontCheckedFamilyBox");
    familyBox->addItem(family);
    familyBox->setCurrentIndex(0);
    auto *styleBox = new VEXComboBox;
    {
        // A non-editable box ignores a text it does not hold, so if the family has no style of the
        // stored name, the choice made by vexUpdateFontStyle stays.
        const QSignalBlocker blocker(styleBox);
        vexUpdateFontStyle(family, styleBox);
        styleBox->setCurrentText(style);
    }
    styleBox->setObjectName("FontCheckedWidgetBox");
    // Qt runs slots in the order they were connected, so this refill is done before the family's
    // ControlChanged, connected further down. The blocker keeps the refill from reaching the style
    // box's own binding, which would store the font a second time for one choice of family.
    connect(
        familyBox, &QComboBox::currentIndexChanged, styleBox,
        [familyBox, styleBox](int index) {
            const QSignalBlocker blocker(styleBox);
            vexUpdateFontStyle(familyBox->itemText(index), styleBox);
        },
        Qt::DirectConnection);
    // The form may be rebuilt before the deferred call runs, which would delete the box; the
    // QPointer is then null and the call does nothing.
    QPointer<VEXComboBox> guard(familyBox);
    vex_async_invoke(familyBox, [guard, family] {
        if (!guard)
            return;
        // Clearing and refilling moves the current index. Unblocked, that would empty and refill
        // the style box, losing the stored style, and would write settings the user never touched.
        const QSignalBlocker blocker(guard.data());
        guard->clear();
        guard->addItems(vexFilteredFontFamilies());
        guard->setCurrentText(family);
    });
    // These are stretch factors, not widths: the boxes share the free width 292 to 210. In a row
    // 512 wide, with its spacing of 10, that comes to 292 and 210, as far as the size limits of
    // the boxes allow.
    row->addWidget(familyBox, 292);
    row->addWidget(styleBox, 210);
    AddSpacer(rir_property_get_type(property), layout);
    // The row's completion styles and disables the label.
    label = new QLabel(utf8(rir_property_description(property)));
    if (layout)
        layout->addRow(label, row);
    // Both bindings carry the same property and differ only in their object. They are connected
    // after the boxes got their stored values, so building the row stores nothing.
    VEXWidgetInfo *familyInfo = bind(property, familyBox);
    connect(familyBox, &QComboBox::currentIndexChanged, familyInfo, &VEXWidgetInfo::ControlChanged);
    VEXWidgetInfo *styleInfo = bind(property, styleBox);
    connect(styleBox, &QComboBox::currentIndexChanged, styleInfo, &VEXWidgetInfo::ControlChanged);
    if (!rir_property_enabled(property)) {
        familyBox->setEnabled(false);
        styleBox->setEnabled(false);
    }
}

// Works on a copy of the stored font object, changes the key that belongs to the box that sent the
// change, and stores the copy. Keys not handled here survive because of the copy.
void VEXWidgetInfo::FontSimpleChanged(const char *name)
{
    rir_data_t *settings = view->viewSettings();
    RIRDataAutoRelease old = rir_data_get_obj(settings, name);
    RIRDataAutoRelease font = rir_data_create();
    if (old.Get())
        rir_data_apply(font, old);
    else
        VEX_PROP_WARN("property window:font checked, the font_obj is nil");
    auto *box = qobject_cast<QComboBox *>(object);
    if (!box)
        return;
    // The object names given in AddFontSimple tell the two boxes apart. Renaming one there without
    // renaming it here would store the font unchanged.
    if (box->objectName() == "FontCheckedFamilyBox") {
        const QString family = box->currentText();
        // A new family rarely has the old style under the same name, so its first style is stored
        // with it. A family without styles stores an empty string.
        const QStringList styles = QFontDatabase::styles(family);
        rir_data_set_string(font, "font-family", family.toUtf8().constData());
        rir_data_set_string(font, "font-weight", styles.isEmpty() ? "" : styles.first().toUtf8().constData());
        VEX_PROP_STEP("property window:family");
    } else if (box->objectName() == "FontCheckedWidgetBox") {
        rir_data_set_string(font, "font-weight", box->currentText().toUtf8().constData());
        VEX_PROP_STEP("property window:font-weight ");
    }
    rir_data_set_obj(settings, name, font);
}

// Fills in the swatch, button and row that the caller created, and binds the swatch to the
// property. The caller keeps the pointers, so AddColorCheckbox can switch swatch and button on and
// off afterwards.
void VEXPropertiesView::createColorTemplate(rir_property_t *property, QLabel *swatch, QPushButton *button,
                                            QHBoxLayout *row)
{
    const char *name = rir_property_name(property);
    swatch->setObjectName("baseColorLabel");
    long long value = 0;
    // The colour checkbox keeps its colour as "color_val" inside an object, next to "is_enable";
    // for other types the property's own value is the colour.
    if (uint32_t(rir_property_get_type(property)) == VEX_PROPERTY_COLOR_CHECKBOX) {
        RIRDataAutoRelease obj = rir_data_get_obj(settings, name);
        value = rir_data_get_int(obj, "color_val");
    } else {
        value = rir_data_get_int(settings, name);
    }
    const QString tip = utf8(rir_property_long_description(property));
    button->setProperty("themeID", "settingsButtons");
    button->setText(utf8(Str("Basic.PropertiesWindow.SelectColor")));
    button->setToolTip(tip);
    button->setStyleSheet("font-weight:bold;");
    // The swatch shows an opaque colour whatever alpha is stored. Only the local colour changes;
    // the setting keeps its alpha.
    QColor colour = vex_qint64_to_qcolor(value);
    colour.setAlpha(255);
    swatch->setFrameStyle(QFrame::Sunken | QFrame::Panel);
    swatch->setText(colour.name(QColor::HexRgb));
    // QPalette built from one colour takes it as the window colour and picks a contrasting text
    // colour: black on #ffffff, white on #000000. The style sheet below repeats both, because a
    // style sheet wins over the palette.
    const QPalette palette(colour);
    swatch->setPalette(palette);
    swatch->setStyleSheet(QString("background-color :%1; color: %2;")
                              .arg(palette.color(QPalette::Window).name(QColor::HexRgb))
                              .arg(palette.color(QPalette::WindowText).name(QColor::HexRgb)));
    swatch->setAutoFillBackground(true);
    swatch->setAlignment(Qt::AlignCenter);
    swatch->setToolTip(tip);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(swatch);
    row->addSpacing(10);
    row->addWidget(button);
    // The button is clicked but the swatch is the bound object. ColorCheckBoxChanged depends on
    // this, as it tells a colour choice from a tick by the object's name.
    VEXWidgetInfo *info = bind(property, swatch);
    connect(button, &QPushButton::clicked, info, &VEXWidgetInfo::ControlChanged);
}

// The swatch's own style sheet holds its colours in every state, so switched off it looked as active as
// before beside its greyed button: off, it is drawn faded as well.
static void setSwatchEnabled(QLabel *swatch, bool enabled)
{
    swatch->setEnabled(enabled);
    // The effect is made on the first call and found again on later ones; setGraphicsEffect gives
    // it to the swatch, which deletes it.
    auto *faded = qobject_cast<QGraphicsOpacityEffect *>(swatch->graphicsEffect());
    if (!faded) {
        faded = new QGraphicsOpacityEffect(swatch);
        faded->setOpacity(0.4);
        swatch->setGraphicsEffect(faded);
    }
    // The effect is on exactly when the swatch is off: disabled gives 0.4 opacity, and with the
    // effect disabled the swatch is drawn at full strength.
    faded->setEnabled(!enabled);
}

// Makes a row whose label is the check box itself, so the label reference is left alone. Two
// bindings share the property: the swatch's from createColorTemplate, for the colour, and the
// check box's at the end, for "is_enable".
void VEXPropertiesView::AddColorCheckbox(rir_property_t *property, QFormLayout *layout, QLabel *&)
{
    auto *button = new QPushButton;
    auto *swatch = new QLabel;
    auto *check = new VEXCheckBox(utf8(rir_property_description(property)));
    check->setEnabled(true);
    // Right-to-left layout puts the box after its words.
    check->setLayoutDirection(Qt::RightToLeft);
    check->setObjectName("formCheckBox");
    // It stands in the label column: its words take the size of the labels above and below it.
    if (auto *words = check->findChild<QLabel *>(QStringLiteral("vexCheckBox_text")))
        words->setStyleSheet(
            QStringLiteral("font-size: %1px;").arg(QFontInfo(QApplication::font("QLabel")).pixelSize()));
    auto *row = new QHBoxLayout;
    createColorTemplate(property, swatch, button, row);
    // A property with nothing stored reads as off, so swatch and button start disabled and the box
    // unticked.
    RIRDataAutoRelease obj = rir_data_get_obj(settings, rir_property_name(property));
    const bool enabled = rir_data_get_bool(obj, "is_enable");
    setSwatchEnabled(swatch, enabled);
    button->setEnabled(enabled);
    check->setChecked(enabled);
    // This handler changes only the look of the row. The setting is written through the toggled
    // connection below.
    connect(
        check, &VEXCheckBox::clicked, swatch,
        [swatch, button](bool on) {
            setSwatchEnabled(swatch, on);
            button->setEnabled(on);
        },
        Qt::DirectConnection);
    AddSpacer(rir_property_get_type(property), layout);
    if (layout)
        layout->addRow(check, row);
    VEXWidgetInfo *info = bind(property, check);
    connect(check, &VEXCheckBox::toggled, info, &VEXWidgetInfo::ControlChanged);
}

// Serves both bindings of the colour checkbox row. The swatch's goes on to ColorChanged; the check
// box's updates "is_enable" and then refreshes the view for this property.
void VEXWidgetInfo::ColorCheckBoxChanged(const char *name)
{
    // In this file "formCheckBox" is given to VEXCheckBox objects only, which is what makes the
    // static_cast further down valid. Another kind of widget with that name would break it.
    if (!object || object->objectName() != "formCheckBox") {
        ColorChanged(name);
        return;
    }
    rir_data_t *settings = view->viewSettings();
    RIRDataAutoRelease old = rir_data_get_obj(settings, name);
    RIRDataAutoRelease obj = rir_data_create();
    // The old keys are copied first, since the new object replaces the stored one. Without this a
    // tick would lose "color_val".
    if (old.Get())
        rir_data_apply(obj, old);
    rir_data_set_bool(obj, "is_enable", static_cast<VEXCheckBox *>(object)->isChecked());
    rir_data_set_obj(settings, name, obj);
    if (VEXPropertiesView *pv = productView())
        pv->refreshViewAfterUIChanged(property);
}

// Writes one key of the colour-alpha object under name, keeping the others.
template <typename Write> static void updateColorAlpha(rir_data_t *settings, const char *name, Write write)
{
    RIRDataAutoRelease old = rir_data_get_obj(settings, name);
    RIRDataAutoRelease obj = rir_data_create();
    if (old.Get())
        rir_data_apply(obj, old);
    // The write comes after the copy, so the new value wins over the old one under the same key.
    write(obj.Get());
    rir_data_set_obj(settings, name, obj);
}

// One object under the property's name holds "color", "enabled" and "alpha". The handlers below
// write their own key through updateColorAlpha first and call ControlChanged second, so that
// whatever reacts to the change reads the new value.
void VEXPropertiesView::AddColorAlphaCheckbox(rir_property_t *property, QFormLayout *layout, QLabel *&)
{
    const char *name = rir_property_name(property);
    RIRDataAutoRelease obj = rir_data_get_obj(settings, name);
    const long long colour = rir_data_get_int(obj, "color");
    const bool checked = rir_data_get_bool(obj, "enabled");
    const int alpha = int(rir_data_get_int(obj, "alpha"));
    const bool enabled = rir_property_enabled(property);
    // The colour and opacity parts need both an enabled property and a ticked box. The check box
    // itself follows the property alone, or an unticked row could not be ticked again.
    const bool active = enabled && checked;

    auto *check = new VEXCheckBox(utf8(rir_property_description(property)));
    check->setLayoutDirection(Qt::RightToLeft);
    check->setObjectName("formCheckBox");
    check->setChecked(checked);
    check->setEnabled(enabled);

    auto *row = new QWidget;
    row->setObjectName("colorAlphaCheckboxWidget");
    auto *box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(20);
    auto *colourPart = new QHBoxLayout;
    colourPart->setContentsMargins(0, 0, 0, 0);
    colourPart->setSpacing(0);
    auto *swatch = new QLabel;
    swatch->setObjectName("colorAlphaCheckbox_colorLabel");
    swatch->setEnabled(active);
    swatch->setAlignment(Qt::AlignCenter);
    setLabelColor(swatch, colour, 0, false);
    auto *colourButton = new QPushButton;
    colourButton->setObjectName("colorAlphaCheckbox_colorButton");
    colourButton->setEnabled(active);
    colourPart->addWidget(swatch);
    colourPart->addWidget(colourButton);
    box->addLayout(colourPart);

    auto *alphaPart = new QHBoxLayout;
    alphaPart->setContentsMargins(0, 0, 0, 0);
    alphaPart->setSpacing(20);
    auto *alphaLabel = new QLabel(tr("textmotion.opacity"));
    alphaLabel->setObjectName("colorAlphaCheckbox_alphaLabel");
    alphaLabel->setAlignment(Qt::AlignCenter);
    alphaLabel->setEnabled(active);
    auto *slider = new SliderIgnoreScroll(Qt::Horizontal);
    slider->setObjectName("colorAlphaCheckbox_alphaSlider");
    slider->setRange(0, 100);
    slider->setSingleStep(1);
    // The slider and the spin box limit the value to 0 to 100, so a stored 140 shows as 100. The
    // setting keeps 140 until the user edits it, because the handlers are connected later.
    slider->setValue(alpha);
    slider->setEnabled(active);
    auto *spin = new VEXSpinBox;
    spin->setObjectName("colorAlphaCheckbox_alphaSpinBox");
    spin->setSuffix("%");
    spin->setRange(0, 100);
    spin->setSingleStep(1);
    spin->setValue(alpha);
    spin->setEnabled(active);
    alphaPart->addWidget(alphaLabel);
    alphaPart->addWidget(slider, 1);
    alphaPart->addWidget(spin);
    box->addLayout(alphaPart, 1);

    VEXWidgetInfo *info = bind(property, check);
    // The handlers hold the binding weakly and the name as a copy, so they need neither the
    // property nor a binding that is still alive. With the binding gone the value is still stored,
    // but nobody is told.
    QPointer<VEXWidgetInfo> binding(info);
    const std::string key = name;
    rir_data_t *own = settings;
    const QString title = utf8(rir_property_description(property));
    connect(colourButton, &QPushButton::clicked, this, [this, binding, key, own, swatch, title] {
        // Read at the click and not when the row is built, so a second visit to the dialog starts
        // from the colour chosen in the first.
        RIRDataAutoRelease current = rir_data_get_obj(own, key.c_str());
        QColor chosen =
            VEXColorDialogView::getColor(vex_qint64_to_qcolor(rir_data_get_int(current, "color")), this, title);
        // The dialog blocks while it is open, and the application may be closing by the time it
        // returns. An invalid colour means the user cancelled, and the old one stays.
        if (vex_get_app_exiting() || !chosen.isValid())
            return;
        chosen.setAlpha(255);
        const long long value = vex_qcolor_to_qint64(chosen);
        setLabelColor(swatch, value, 0, false);
        updateColorAlpha(own, key.c_str(), [value](rir_data_t *o) { rir_data_set_int(o, "color", value); });
        if (binding)
            binding->ControlChanged();
    });
    // Blocking the spin box while it follows the slider stops its own handler from running.
    // Dragging to 40 shows 40 in both, but stores "alpha" and reports the change once. The spin
    // box's handler below mirrors this.
    connect(slider, &QSlider::valueChanged, this, [binding, key, own, spin](int v) {
        const QSignalBlocker blocker(spin);
        spin->setValue(v);
        updateColorAlpha(own, key.c_str(), [v](rir_data_t *o) { rir_data_set_int(o, "alpha", v); });
        if (binding)
            binding->ControlChanged();
    });
    connect(spin, &QSpinBox::valueChanged, this, [binding, key, own, slider](int v) {
        const QSignalBlocker blocker(slider);
        slider->setValue(v);
        updateColorAlpha(own, key.c_str(), [v](rir_data_t *o) { rir_data_set_int(o, "alpha", v); });
        if (binding)
            binding->ControlChanged();
    });
    // The new state alone decides here, without asking the property again: a disabled property has
    // its check box disabled, so no click from the user arrives.
    connect(check, &VEXCheckBox::clicked, this,
            [binding, key, own, swatch, colourButton, alphaLabel, slider, spin](bool on) {
                for (QWidget *w : std::initializer_list<QWidget *>{swatch, colourButton, alphaLabel, slider, spin})
                    w->setEnabled(on);
                updateColorAlpha(own, key.c_str(), [on](rir_data_t *o) { rir_data_set_bool(o, "enabled", on); });
                if (binding)
                    binding->ControlChanged();
            });

    // The viewer count source takes a fixed gap of 10 instead of the usual spacer.
    // lastPropertyType is set by hand because AddSpacer is not called on this path.
    if (getSourceId() == "vexil_viewer_count_source") {
        if (layout)
            layout->addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
        lastPropertyType = uint32_t(rir_property_get_type(property));
    } else {
        AddSpacer(rir_property_get_type(property), layout);
    }
    if (layout)
        layout->addRow(check, row);
}

// Paints a label in an opaque version of the colour and writes its #rrggbb name as the text. The
// frame is added only when withFrame is set.
void VEXPropertiesView::setLabelColor(QLabel *label, long long colour, int, bool withFrame)
{
    QColor c = vex_qint64_to_qcolor(colour);
    c.setAlpha(255);
    const QPalette palette(c);
    if (withFrame)
        label->setFrameStyle(QFrame::Sunken | QFrame::Panel);
    label->setText(c.name(QColor::HexRgb));
    label->setPalette(palette);
    label->setStyleSheet(QString("font-weight: normal;background-color :%1; color: %2;")
                             .arg(palette.color(QPalette::Window).name(QColor::HexRgb))
                             .arg(palette.color(QPalette::WindowText).name(QColor::HexRgb)));
    label->setAutoFillBackground(true);
    vex_flush_style(label);
}

// Changes one entry of a comma-separated list of colours stored as numbers. The swatch supplies
// two inputs: its "index" property says which entry, and its text is the colour the dialog starts
// from, so the text has to stay a colour name.
void VEXWidgetInfo::colorToolButtonChanged(const char *name)
{
    auto *swatch = qobject_cast<QLabel *>(object);
    VEXPropertiesView *pv = productView();
    if (!swatch || !pv)
        return;
    rir_data_t *settings = pv->viewSettings();
    // An empty setting splits into one empty entry, not none, so index 0 can still be written
    // then.
    QStringList list = utf8(rir_data_get_string(settings, name)).split(',');
    const int index = swatch->property("index").toInt();
    QColor chosen = VEXColorDialogView::getColor(QColor(swatch->text()), pv->parentWidget(),
                                                 utf8(rir_property_description(property)));
    if (!chosen.isValid())
        return;
    chosen.setAlpha(255);
    // A confirmed choice marks the chat settings as changed and enables the save button, if there
    // is one. Cancelling has already returned above.
    rir_data_set_bool(settings, "ctParamChanged", true);
    if (pv->chatSaveButton)
        pv->chatSaveButton->setEnabled(true);
    const QPalette palette(chosen);
    swatch->setText(chosen.name(QColor::HexRgb));
    swatch->setPalette(palette);
    swatch->setStyleSheet(QString("font-weight: normal;background-color :%1; color: %2;")
                              .arg(palette.color(QPalette::Window).name(QColor::HexRgb))
                              .arg(palette.color(QPalette::WindowText).name(QColor::HexRgb)));
    // With "10,20,30" and index 1 only the 20 is replaced. An index outside the list leaves the
    // stored text alone rather than making it longer.
    if (index >= 0 && index < list.size()) {
        list[index] = QString::number(vex_qcolor_to_qint64(chosen));
        rir_data_set_string(settings, name, list.join(',').toUtf8().constData());
    }
}

// Nests a form of its own inside one spanning row: the description, the three sponsorship types
// and the link to the studio page. The chosen type is kept under a fixed key, not under the
// property's name, both here and in TavikSponsorTypeChanged.
void VEXPropertiesView::AddTavikSponsor(rir_property_t *property, QFormLayout *layout)
{
    const long long type = rir_data_get_int(settings, "TAVIK.Sponsor.Url.Type");
    auto *inner = new QFormLayout;
    inner->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    inner->setHorizontalSpacing(20);
    inner->setVerticalSpacing(0);
    auto *describe = new QLabel(tr("TAVIKSponsor.Describe"));
    describe->setObjectName("TAVIKSponsorDescribe");
    inner->addRow(describe);
    auto *notification = new QLabel(tr("TAVIKSponsor.Notification"));
    notification->setWordWrap(true);
    notification->setObjectName("TAVIKSponsorNotification");
    notification->setStyleSheet(QString("min-width:%1px;").arg(175));
    auto *frame = new QFrame;
    frame->setFrameShape(QFrame::NoFrame);
    frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    frame->setObjectName("TAVIKSponsorGroupFrame");
    auto *row = new QHBoxLayout(frame);
    row->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    auto *group = new VEXRadioButtonGroup(frame);
    group->setObjectName("TAVIKSponsorGroup");
    const QStringList names = {"TAVIKSponsor.Chat.Sponsorship", "TAVIKSponsor.Video.Sponsorship",
                               "TAVIKSponsor.Mission.Sponsorship"};
    // The position in the list is the button's id and also the number that is stored: 0 for chat,
    // 1 for video, 2 for mission. Reordering the names would change the meaning of settings
    // already saved.
    for (int i = 0; i < names.size(); ++i) {
        const QString text = tr(names[i].toUtf8().constData());
        auto *button = new VEXRadioButton(text, frame);
        button->setObjectName(text);
        group->addButton(button, i);
        row->addWidget(button);
    }
    // A stored type without a button leaves the group with nothing chosen. The choice is made
    // before idClicked is connected.
    if (VEXRadioButton *button = group->button(int(type)))
        button->setChecked(true);
    VEXWidgetInfo *info = bind(property, group);
    connect(group, &VEXRadioButtonGroup::idClicked, info, &VEXWidgetInfo::ControlChanged);
    inner->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Fixed));
    inner->addRow(notification, frame);

    auto *linkRow = new QWidget;
    linkRow->setObjectName("formLeftWidget");
    auto *linkBox = new QHBoxLayout(linkRow);
    linkBox->setContentsMargins(0, 0, 0, 0);
    linkBox->setAlignment(Qt::AlignLeft);
    linkBox->setSpacing(0);
    // This check box serves as a link: a click opens the page in the desktop's browser, and its
    // checked state is stored nowhere here.
    auto *link = new QCheckBox(tr("TAVIKSponsor.GotoStudio"));
    link->setLayoutDirection(Qt::RightToLeft);
    link->setObjectName("gotoBtn");
    connect(link, &QCheckBox::clicked, link, [] { QDesktopServices::openUrl(QUrl(tavikNotificationPage())); });
    auto *help = new VEXHelpIcon(linkRow, true);
    help->setToolTip(tr("TAVIKSponsor.Tooltip"));
    linkBox->addWidget(link);
    linkBox->addWidget(help);
    inner->addItem(new QSpacerItem(10, 30, QSizePolicy::Fixed, QSizePolicy::Fixed));
    inner->addRow(linkRow);
    if (layout)
        layout->addRow(inner);
}

void VEXWidgetInfo::TavikSponsorTypeChanged(const char *)
{
    auto *group = qobject_cast<VEXRadioButtonGroup *>(object);
    // The group's object name is checked as well as its type, so the name set in AddTavikSponsor
    // must stay the same.
    if (group && group->objectName() == "TAVIKSponsorGroup")
        rir_data_set_int(view->viewSettings(), "TAVIK.Sponsor.Url.Type", group->checkedId());
}

void VEXPropertiesView::addCaptureGuide(rir_property_t *property, QFormLayout *layout)
{
    const char *url = vex_property_get_capture_guide_url(property);
    // Without an address there is no row, and no spacer either, so no empty gap is left in the
    // form.
    if (!url || !*url)
        return;
    auto *link = new QLabel(this);
    link->setText(QString("<a href='%1'>%2</a>").arg(utf8(url).toHtmlEscaped(), tr("source.capture.guidance")));
    // The label opens the address itself, so no binding or handler is needed.
    link->setOpenExternalLinks(true);
    link->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    link->setObjectName("captureGuideLabel");
    AddSpacer(rir_property_get_type(property), layout);
    if (layout)
        layout->addRow(nullptr, link);
}

// Lets the stock method build the list, and only for a property with the listen flag rebinds the
// combo box and sets it beside a button. Other lists, and results that are not combo boxes, go
// back as they came.
QWidget *VEXPropertiesView::AddList(rir_property_t *property, bool &warning)
{
    QWidget *w = RIRPropertiesView::AddList(property, warning);
    auto *combo = qobject_cast<QComboBox *>(w);
    if (!(vex_property_get_flags(property) & VEX_PROPERTY_FLAG_LIST_LISTEN_BUTTON) || !combo)
        return w;
    // The last binding in the list gives way to the one made below for the same combo box. The
    // check is needed because pop_back on an empty container is undefined.
    if (!children.empty())
        children.pop_back();
    combo->setObjectName("combobox");
    VEXWidgetInfo *comboInfo = bind(property, combo);
    connect(combo, &QComboBox::currentIndexChanged, comboInfo, &VEXWidgetInfo::ControlChanged);

    auto *row = new QWidget;
    auto *box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(10);
    auto *listen = new QPushButton;
    listen->setObjectName("listenBtn");
    // The button takes its pressed look and its enabled state from two settings of their own, not
    // from the list's value. The tooltip follows the pressed look.
    const bool selected = rir_data_get_bool(settings, "listen_list_btn");
    listen->setProperty("selected", selected);
    listen->setEnabled(rir_data_get_bool(settings, "listen_list_btn_enabeled"));
    listen->setToolTip(selected ? tr("timer.source.listen.btn.checked.tip")
                                : tr("timer.source.listen.btn.no.checked.tip"));
    // List and button are bound to the same property, so only the object of the binding tells a
    // new choice from a click on listen.
    VEXWidgetInfo *listenInfo = bind(property, listen);
    connect(listen, &QPushButton::clicked, listenInfo, &VEXWidgetInfo::ControlChanged);
    vex_flush_style(listen);
    box->addWidget(combo);
    box->addWidget(listen);
    return row;
}

// Adds the stock row first and then, for the keyframe interval alone, a note below it.
void VEXPropertiesView::AddInt(rir_property_t *property, QFormLayout *layout, QLabel **label)
{
    RIRPropertiesView::AddInt(property, layout, label);
    const char *name = rir_property_name(property);
    // The name is checked for null before strcmp, which must not be given a null pointer. The
    // platform is asked last, only once the other conditions hold.
    if (!showKeyframeNote || !name || std::strcmp(name, "keyint_sec") != 0 || !vex_is_tavik_checked(true))
        return;
    AddSpacer(rir_property_get_type(property), layout);
    auto *note = new QLabel(tr("settings.tavik.keyframe.force.1s"));
    note->setWordWrap(true);
    note->setStyleSheet("font-weight: normal; color: #bababa");
    // The empty label fills the label column, so the note lines up with the field above it.
    if (layout)
        layout->addRow(new QLabel, note);
}
