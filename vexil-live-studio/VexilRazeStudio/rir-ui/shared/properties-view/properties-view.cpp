/*
 * Builds a scrolling form of controls from a property list and the settings that the list edits.
 * The constructors share init(), which hands ReloadProperties() to vex_async_call; that method
 * fetches the list through the reload callback and passes on to RefreshProperties(). There the old
 * bindings and form are dropped, AddProperty() and updateUIWhenAfterAddProperty() turn visible
 * properties into rows, and helpers then even out column widths before scroll position and focus
 * are restored. The steps share members such as widget, mainLayout, lastPropertyType and
 * lastFocused, so their order matters. Margins, label styles and the filter button also depend on
 * the id of the edited source, looked up afresh when needed.
 */
#include "properties-view.hpp"
#include "font-name-label.h"

#include "properties-view-log.h"
#include "rir-app-text.h"

#include <VEXCopyLabel.h>
#include <VEXLabels.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-frontend-lookup.h>
#include <vex-qobject-id.h>
#include <vex-text-motion-template-helper.h>
#include <vex-ui-geometry.h>

#include <rir-frontend-api.h>

#include <QAbstractSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSpacerItem>

#include <algorithm>
#include <cstring>

// The layout makes the new container the parent of w and of the icon, so the caller must place or
// delete the container and no longer w itself. A null propertyName leaves the icon without the
// extra property.
QWidget *vexCreateHelpQWidget(QWidget *w, const QString &tip, const char *propertyName, const QVariant &propertyValue)
{
    auto *container = new QWidget;
    container->setObjectName("formLeftWidget");
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignLeft);
    layout->setSpacing(0);
    auto *icon = new VEXHelpIcon(container, true);
    icon->setToolTip(tip);
    if (propertyName)
        icon->setProperty(propertyName, propertyValue);
    layout->addWidget(w);
    layout->addWidget(icon);
    return container;
}

// Holds a weak reference, so an open view does not keep the source alive; editedObject() tries to
// turn it into a strong one at the time of use.
RIRPropertiesView::RIRPropertiesView(RIRData settings_, rir_source_t *source, PropertiesReloadCallback reloadCallback_,
                                     PropertiesUpdateCallback callback_, PropertiesVisualUpdateCb visUpdateCb_,
                                     int minSize_)
    : VScrollArea(nullptr), settings(settings_), weakObj(RIRGetWeakRef(source)),
      reloadCallback(std::move(reloadCallback_)), callback(std::move(callback_)), visUpdateCb(std::move(visUpdateCb_)),
      minSize(minSize_)
{
    init();
}

// Takes no reference on obj: nothing in this view extends its life. The unnamed bool is not read
// here.
RIRPropertiesView::RIRPropertiesView(RIRData settings_, void *obj, PropertiesReloadCallback reloadCallback_,
                                     PropertiesUpdateCallback callback_, PropertiesVisualUpdateCb visUpdateCb_,
                                     int minSize_, bool)
    : VScrollArea(nullptr), settings(settings_), rawObj(obj), reloadCallback(std::move(reloadCallback_)),
      callback(std::move(callback_)), visUpdateCb(std::move(visUpdateCb_)), minSize(minSize_)
{
    init();
}

// With no object to edit, ReloadProperties() takes its other branch and passes the type name to
// the reload callback. A null type_ becomes an empty string, because std::string may not be built
// from null. The compact flag sets two things at once: a minimum height that fits the content, and
// no bottom margin.
RIRPropertiesView::RIRPropertiesView(RIRData settings_, const char *type_, PropertiesReloadCallback reloadCallback_,
                                     int minSize_, bool compact)
    : VScrollArea(nullptr), settings(settings_), type(type_ ? type_ : ""), reloadCallback(std::move(reloadCallback_)),
      minSize(minSize_), fitContentHeight(compact), noBottomMargin(compact)
{
    init();
}

void RIRPropertiesView::init()
{
    setVerticalScrollBar(new VEXCommonScrollBar);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vex_scroll_area_clips_to_bounds(this, true);
    setFrameShape(QFrame::NoFrame);
    vex_async_call(this, [this] { ReloadProperties(); });
}

RIRPropertiesView::~RIRPropertiesView()
{
    // Bindings settle their pending bursts while the view is still whole.
    for (const std::shared_ptr<WidgetInfo> &info : children)
        info->settlePendingUpdate();
    // Releases the bindings last added first. Each pop gives up just this view's share, so a
    // binding with another owner lives on.
    while (!children.empty())
        children.pop_back();
    // A binding kept alive elsewhere (a colour dialog's caller, a child widget's slot) may go only
    // while the base classes tear down, after this view's members: it must find the view gone.
    vex_object_remove(this);
}

// The returned pointer carries no reference, since strong is released on return. Code that must
// hold on to the source uses editedSource() instead.
void *RIRPropertiesView::editedObject() const
{
    if (weakObj) {
        RIRSource strong = RIRGetStrongRef(weakObj.Get());
        if (strong)
            return strong.Get();
    }
    return rawObj;
}

RIRSource RIRPropertiesView::editedSource() const
{
    // The address is looked up rather than cast, because a view built on a raw pointer may be
    // editing something that is not a source. Callers have to allow for an empty result.
    return vex_get_source_by_pointer_address(editedObject());
}

// Gives an empty string when there is no source or it has no id, so callers can compare ids
// without a null check.
std::string RIRPropertiesView::sourceId() const
{
    RIRSource source = editedSource();
    if (!source)
        return {};
    const char *id = rir_source_get_id(source);
    // The id is copied into the result before source drops its reference at the end of this scope.
    return id ? id : "";
}

// Returns the first binding whose property has this name, or null. The pointer is borrowed from
// children and must not be kept across RefreshProperties(), which empties that container.
WidgetInfo *RIRPropertiesView::findBinding(const char *name) const
{
    for (const std::shared_ptr<WidgetInfo> &info : children) {
        const char *own = rir_property_name(info->boundProperty());
        if (own && name && std::strcmp(own, name) == 0)
            return info.get();
    }
    return nullptr;
}

void RIRPropertiesView::appendBinding(const std::shared_ptr<WidgetInfo> &info)
{
    children.emplace_back(info);
}

void RIRPropertiesView::ReloadProperties()
{
    if (weakObj || rawObj) {
        // If the object is gone, properties keeps its former list and the form is rebuilt from
        // that.
        void *obj = editedObject();
        if (obj && reloadCallback)
            properties.reset(reloadCallback(obj));
    } else {
        // The callback gets the characters of type through a void pointer here, so a callback used
        // with the type constructor has to read its argument as a C string, not as an object.
        if (reloadCallback)
            properties.reset(reloadCallback((void *)type.c_str()));
        // No live object stands behind this list, so the settings are applied to it here, before
        // RefreshProperties() asks which properties are visible.
        if (properties)
            rir_properties_apply_settings(properties.get(), settings);
    }
    const uint32_t flags = properties ? rir_properties_get_flags(properties.get()) : 0;
    // Deferring needs both sides to agree: the list must carry the flag and the view must allow
    // it.
    deferUpdate = (flags & RIR_PROPERTIES_DEFER_UPDATE) && allowDeferUpdate;
    RefreshProperties();
}

// Throws the whole form away and builds a new one from the current list. Pointers to controls or
// bindings of the old form are stale afterwards.
void RIRPropertiesView::RefreshProperties()
{
    PROPERTY_LOG_INFO("RIRPropertiesView RefreshProperties() method start");
    int h = 0, v = 0, hend = 0, vend = 0;
    // Must be read while the old form is still in place, as taking it out changes the scroll
    // range.
    GetScrollPos(h, v, hend, vend);

    while (!children.empty())
        children.pop_back();

    const std::string id = sourceId();

    // The template helpers own the template buttons shown in the old form: take them out first.
    ITextMotionTemplateHelper *helper = nullptr;
    if (id == "vexil_text_motion_source")
        helper = vex_get_text_motion_template_helper_instance();
    else if (id == "vexil_chatv2_source")
        helper = vex_get_chat_template_helper_instance();
    if (helper)
        helper->removeParent();

    if (widget) {
        // A control of the old form may still be inside its own signal (a list change whose
        // handler showed a modal box): the old form goes once the event loop is back, deaf until then.
        QWidget *old = widget;
        // Cleared before the form is taken out, so that a scroll bar change caused by the removal
        // finds no widget in OnShowScrollBar() and does nothing.
        widget = nullptr;
        // takeWidget() gives ownership back to this code. Otherwise the later setWidget() would
        // delete the old form at once, which the delayed deletion is there to prevent.
        if (QScrollArea::widget() == old)
            takeWidget();
        old->setParent(nullptr);
        old->blockSignals(true);
        // Blocking signals on a parent does not cover its children, so every descendant is
        // silenced as well.
        for (QObject *child : old->findChildren<QObject *>())
            child->blockSignals(true);
        old->deleteLater();
    }

    widget = new QWidget;
    widget->setFocus(Qt::OtherFocusReason);
    widget->setObjectName("PropertiesContainer");
    setContentMarginAndWidth();

    rir_property_t *first = properties ? rir_properties_first(properties.get()) : nullptr;
    QFormLayout *form = nullptr;
    // This one case uses a plain box layout and leaves form null. The code below, and the row code
    // that receives form as its layout, must therefore allow for null.
    if (first && !showFiltersButton && id == "vexil_background_template_source") {
        auto *box = new QVBoxLayout;
        box->setContentsMargins(9, 0, 5, 0);
        box->setSpacing(0);
        mainLayout = box;
    } else {
        form = new QFormLayout;
        form->setContentsMargins(0, 0, 0, 0);
        form->setHorizontalSpacing(id == "vexil_timer_source" ? 10 : 20);
        form->setVerticalSpacing(0);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        mainLayout = form;
    }
    widget->setLayout(mainLayout);
    widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    // Zero means that no row has been placed yet, so AddSpacer() puts no gap above the first one.
    lastPropertyType = 0;
    for (rir_property_t *property = first; property; rir_property_next(&property))
        AddProperty(property, form);

    if (form) {
        // These passes walk finished rows and existing boxes, so they have to follow the loop that
        // adds them.
        keepLabelColumn(form, first);
        alignSliderBoxes();
        centreLabelsOnFields(form);
    }

    if (!first && form)
        form->addRow(new QLabel(tr("Basic.PropertiesWindow.NoProperties")));
    if (showFiltersButton)
        showFilterButton(!first, id.empty() ? nullptr : id.c_str());
    // This stretching item takes up spare height and keeps the rows together at the top; it has to
    // stay the last item of the form.
    if (form)
        form->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Expanding));

    setWidgetResizable(true);
    // The scroll area takes ownership of the form here. Its layout has to be set already, or the
    // form would not show properly.
    setWidget(widget);
    // Follows setWidget(), because a scroll bar clamps its value to the range that the current
    // content gives it.
    SetScrollPos(h, v, hend, vend);
    scrollBar = qobject_cast<VEXCommonScrollBar *>(verticalScrollBar());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    if (fitContentHeight)
        setMinimumHeight(std::max(widget->minimumSizeHint().height(), widget->sizeHint().height()));

    // The name is cleared only after the loop, where the rows were compared with it. A match left
    // its control in lastWidget, which gets the focus once and is then forgotten.
    lastFocused.clear();
    if (lastWidget) {
        lastWidget->setFocus(Qt::OtherFocusReason);
        lastWidget = nullptr;
    }
    PROPERTY_LOG_INFO("RIRPropertiesView RefreshProperties() method end");
}

// Turns one property into controls. Depending on the kind, a builder hands back a control in w, is
// given label to fill, or gets neither, as for groups. If both are still null at the end, as for
// an unknown kind, the finishing step returns at once.
void RIRPropertiesView::AddProperty(rir_property_t *property, QFormLayout *layout)
{
    const rir_property_type kind = rir_property_get_type(property);
    // A hidden property gets no row at all, so showing it later takes a new RefreshProperties().
    if (!rir_property_visible(property))
        return;

    QLabel *label = nullptr;
    QWidget *w = nullptr;
    bool warning = false;

    switch (kind) {
    case RIR_PROPERTY_INVALID:
        return;
    case RIR_PROPERTY_BOOL:
        w = AddCheckbox(layout, property);
        break;
    case RIR_PROPERTY_INT:
        AddInt(property, layout, &label);
        break;
    case RIR_PROPERTY_FLOAT:
        AddFloat(property, layout, &label);
        break;
    case RIR_PROPERTY_TEXT:
        w = AddText(property, layout, label);
        break;
    case RIR_PROPERTY_PATH:
        AddPath(property, layout, &label);
        break;
    case RIR_PROPERTY_LIST:
        w = AddList(property, warning);
        break;
    case RIR_PROPERTY_COLOR:
        AddColorInternal(property, layout, label, false);
        break;
    case RIR_PROPERTY_BUTTON:
        w = AddButton(property);
        break;
    case RIR_PROPERTY_FONT:
        AddFont(property, layout, label);
        break;
    case RIR_PROPERTY_EDITABLE_LIST:
        AddEditableList(property, layout, label);
        break;
    case RIR_PROPERTY_FRAME_RATE:
        AddFrameRate(property, warning, layout, label);
        break;
    case RIR_PROPERTY_GROUP:
        AddGroup(property, layout);
        break;
    case RIR_PROPERTY_COLOR_ALPHA:
        AddColorInternal(property, layout, label, true);
        break;
    default:
        break;
    }

    updateUIWhenAfterAddProperty(property, layout, label, w, warning);
}

// Finishes what a builder began. With a label but no w it just styles the label and adds no row;
// with a w it also adds the gap, the help icon and the row itself.
void RIRPropertiesView::updateUIWhenAfterAddProperty(rir_property_t *property, QFormLayout *layout, QLabel *label,
                                                     QWidget *w, bool warning)
{
    const rir_property_type kind = rir_property_get_type(property);
    if (!label && !w)
        return;

    // These kinds may go without a label. For others that bring a control but no label, one is
    // made from the description.
    const bool unlabelled =
        !label && (kind == RIR_PROPERTY_BOOL || kind == RIR_PROPERTY_BUTTON || kind == RIR_PROPERTY_GROUP);
    if (!label && !unlabelled) {
        const char *desc = rir_property_description(property);
        label = new QLabel(QString::fromUtf8(desc ? desc : ""));
    }

    const uint32_t flags = vex_property_get_flags(property);
    if (label) {
        if (warning)
            label->setStyleSheet("QLabel { color: #C34151; }");
        // A nonzero minSize also switches labels to right alignment, which centreLabelsOnFields()
        // later preserves.
        if (minSize) {
            label->setMinimumWidth(minSize);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        if (!rir_property_enabled(property))
            label->setEnabled(false);
        label->setObjectName((flags & VEX_PROPERTY_FLAG_SUB_LABEL) ? "subLabel" : "formLabel");

        const std::string id = sourceId();
        if (id == "vexil_audio_visualizer_source" && !(flags & VEX_PROPERTY_FLAG_SUB_LABEL)) {
            label->setObjectName("titleLabel");
        } else if (id == "vexil_lens" || id == "vexil_lens_mobile") {
            const char *desc = rir_property_description(property);
            label->setText(QString::fromUtf8(Str(desc ? desc : "")));
            label->setProperty("lensSource", true);
        } else if (id == "vexil_chatv2_source") {
            label->setObjectName("tmLabel");
        }

        // Runs last, so its object name wins over those chosen above. The colour for default text
        // likewise replaces the warning colour, since setStyleSheet() overwrites the earlier
        // sheet.
        const uint32_t k = uint32_t(kind);
        if (k == VEX_PROPERTY_TM_TEXT || k == VEX_PROPERTY_TM_COLOR || k == VEX_PROPERTY_TM_MOTION)
            label->setObjectName("tmLabel");
        else if (k == VEX_PROPERTY_DEFAULT_TEXT)
            label->setStyleSheet("QLabel { color: #bababa;}");
    }
    if (!w)
        return;

    if (!rir_property_enabled(property))
        w->setEnabled(false);

    QWidget *leftWidget = label;
    const char *longDesc = rir_property_long_description(property);
    if (label && longDesc && *longDesc) {
        const QString tip = QString::fromUtf8(longDesc);
        label->setToolTip(tip);
        // The label now sits inside the container, so deleting leftWidget below removes both.
        leftWidget = vexCreateHelpQWidget(label, tip);
    }

    // Comes before the row is added, so that the gap lands above it.
    AddSpacer(kind, layout);

    if (!layout) {
        // Only product kinds place their widgets into a box layout.
        if (leftWidget)
            delete leftWidget;
        if (mainLayout)
            mainLayout->addWidget(w);
    } else if (rir_data_get_bool(settings, "noLabelHeader") || (flags & VEX_PROPERTY_FLAG_NO_LABEL_SINGLE)) {
        // The single-argument addRow() spans both columns, so the unused label is discarded.
        layout->addRow(w);
        if (leftWidget)
            leftWidget->deleteLater();
    } else if (leftWidget) {
        layout->addRow(leftWidget, w);
    } else {
        layout->addRow(nullptr, w);
    }

    if (!lastFocused.empty()) {
        const char *name = rir_property_name(property);
        if (name && lastFocused == name)
            lastWidget = w;
    }
}

// Tells whether a property would have a label in the left column, even while it has no row. The
// first test mirrors the condition for spanning rows in updateUIWhenAfterAddProperty(); change the
// two together, or hidden rows are measured wrongly.
bool RIRPropertiesView::hasColumnLabel(rir_property_t *property) const
{
    const uint32_t kind = uint32_t(rir_property_get_type(property));
    const uint32_t flags = vex_property_get_flags(property);
    if (rir_data_get_bool(settings, "noLabelHeader") || (flags & VEX_PROPERTY_FLAG_NO_LABEL_SINGLE))
        return false;
    switch (kind) {
    case RIR_PROPERTY_INT:
    case RIR_PROPERTY_FLOAT:
    case RIR_PROPERTY_TEXT:
    case RIR_PROPERTY_PATH:
    case RIR_PROPERTY_LIST:
    case RIR_PROPERTY_COLOR:
    case RIR_PROPERTY_COLOR_ALPHA:
    case RIR_PROPERTY_FONT:
    case RIR_PROPERTY_EDITABLE_LIST:
    case RIR_PROPERTY_FRAME_RATE:
    case VEX_PROPERTY_BOOL_GROUP:
    case VEX_PROPERTY_BUTTON_GROUP:
    case VEX_PROPERTY_CUSTOM_GROUP:
    case VEX_PROPERTY_IMAGE_GROUP:
        return true;
    default:
        return false;
    }
}

// The label column is as wide as the widest label of the whole form, hidden rows included,
// so that a tick or a choice that shows other rows does not move the fields sideways.
void RIRPropertiesView::keepLabelColumn(QFormLayout *form, rir_property_t *first)
{
    int widest = 0;
    for (rir_property_t *property = first; property; rir_property_next(&property)) {
        // Visible properties are skipped because their real labels already widen the column by
        // themselves.
        if (rir_property_visible(property) || !hasColumnLabel(property))
            continue;
        const char *desc = rir_property_description(property);
        if (!desc || !*desc)
            continue;
        // The probe is a child of the form and carries the usual label name, so style sheet rules
        // for font and padding apply to it before it is measured. It is destroyed at the end of
        // each pass.
        QLabel probe(QString::fromUtf8(desc), widget);
        probe.setObjectName("formLabel");
        probe.ensurePolished();
        widest = std::max(widest, probe.sizeHint().width());
    }
    // With hidden labels up to 120 px wide and a minimum of 90, the column gets 120; with a
    // minimum of 150 it gets 150.
    widest = std::max(widest, labelColumnMinimum);
    if (widest <= 0)
        return;
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole);
        QWidget *label = item ? item->widget() : nullptr;
        if (label && label->minimumWidth() < widest)
            label->setMinimumWidth(widest);
    }
}

// A row's label stands level with its field: the form put a label at the top of a field taller than it (a
// list with a play button beside it), some pixels above the field's own text. A plain label as high as its
// field, its text centred in that height, lines up with the field's text.
void RIRPropertiesView::centreLabelsOnFields(QFormLayout *form)
{
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem *labelItem = form->itemAt(row, QFormLayout::LabelRole);
        QLayoutItem *fieldItem = form->itemAt(row, QFormLayout::FieldRole);
        // A label wrapped with its help icon is a plain QWidget container, so the cast gives null
        // and that row is left as it is.
        auto *label = labelItem ? qobject_cast<QLabel *>(labelItem->widget()) : nullptr;
        if (!label || !fieldItem)
            continue;
        label->ensurePolished();
        if (QWidget *field = fieldItem->widget())
            field->ensurePolished();
        const int fieldHeight = fieldItem->sizeHint().height();
        // A font's sample is one line however large its font: its label is centred on it too (it stood at
        // the row's top, some 10 px above the sample's middle).
        bool oneLine = fieldHeight < 3 * label->sizeHint().height();
        if (QLayout *row = fieldItem->layout())
            for (int i = 0; i < row->count() && !oneLine; ++i)
                oneLine = qobject_cast<FontNameLabel *>(row->itemAt(i)->widget()) != nullptr;
        if (fieldHeight > label->sizeHint().height() && oneLine) {
            label->setMinimumHeight(fieldHeight);
            // Replaces just the vertical part of the alignment, so right-aligned labels stay
            // right-aligned.
            label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
        }
    }
}

// Applies the width to the present form and keeps it for later ones, so it may be called before
// the first form exists. Labels here are widened but not narrowed; a smaller value takes effect
// with the next rebuild.
void RIRPropertiesView::setLabelColumnMinimum(int width)
{
    labelColumnMinimum = width;
    auto *form = widget ? qobject_cast<QFormLayout *>(widget->layout()) : nullptr;
    if (!form)
        return;
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole);
        QWidget *label = item ? item->widget() : nullptr;
        if (label && label->minimumWidth() < width)
            label->setMinimumWidth(width);
    }
}

// The number boxes beside sliders share one width, so every slider of the form ends at the same x.
void RIRPropertiesView::alignSliderBoxes()
{
    QList<QAbstractSpinBox *> boxes;
    int widest = 0;
    for (QAbstractSpinBox *box : widget->findChildren<QAbstractSpinBox *>()) {
        // Boxes without this dynamic property return an invalid QVariant, which reads as false,
        // and keep their own width.
        if (!box->property("besideSlider").toBool())
            continue;
        boxes.append(box);
        box->ensurePolished();
        // Uses the size hint and not the current width, so a minimum set by an earlier call does
        // not feed back into the result. Hints of 48 and 62 with a minimum of 50 give both boxes
        // 62.
        widest = std::max(widest, box->sizeHint().width());
    }
    widest = std::max(widest, sliderBoxMinimum);
    for (QAbstractSpinBox *box : boxes)
        box->setMinimumWidth(widest);
}

void RIRPropertiesView::setSliderBoxMinimum(int width)
{
    sliderBoxMinimum = width;
    if (widget)
        alignSliderBoxes();
}

static bool isStockEditable(uint32_t t)
{
    // Relies on the numeric order of the enum: both ends count, along with whatever values lie
    // between them.
    return t >= RIR_PROPERTY_INT && t <= RIR_PROPERTY_FRAME_RATE;
}

// Chooses the gap from the pair of previous and current kinds, then remembers the current one for
// the next call. The branches are tried in order, so a line on either side gives 20 whatever its
// neighbour is.
void RIRPropertiesView::AddSpacer(const rir_property_type &kind, QFormLayout *layout)
{
    const uint32_t prev = lastPropertyType;
    const uint32_t cur = uint32_t(kind);
    if (prev != 0 && layout) {
        int h = 10;
        const auto in = [](uint32_t t, std::initializer_list<uint32_t> list) {
            return std::find(list.begin(), list.end(), t) != list.end();
        };
        if (prev == VEX_PROPERTY_H_LINE || cur == VEX_PROPERTY_H_LINE || cur == VEX_PROPERTY_MOBILE_NAME) {
            h = 20;
        } else if (prev == VEX_PROPERTY_MOBILE_GUIDER ||
                   (prev >= VEX_PROPERTY_CHAT_TEMPLATE_LIST && prev <= VEX_PROPERTY_TM_TAB_TEMPLATE_LIST) ||
                   (prev >= VEX_PROPERTY_TM_TEXT_CONTENT && prev <= VEX_PROPERTY_TM_MOTION) ||
                   prev == VEX_PROPERTY_CAMERA_VIRTUAL_BACKGROUND_STATE ||
                   prev == VEX_PROPERTY_VIRTUAL_BACKGROUND_RESOURCE) {
            h = 15;
        } else if (isStockEditable(prev) || in(prev, {VEX_PROPERTY_CUSTOM_GROUP, VEX_PROPERTY_IMAGE_GROUP,
                                                      VEX_PROPERTY_FONT_SIMPLE, VEX_PROPERTY_COLOR_CHECKBOX})) {
            h = (isStockEditable(cur) || in(cur, {VEX_PROPERTY_BUTTON_GROUP, VEX_PROPERTY_IMAGE_GROUP,
                                                  VEX_PROPERTY_FONT_SIMPLE, VEX_PROPERTY_COLOR_CHECKBOX}))
                    ? 10
                    : 15;
        } else if (prev == RIR_PROPERTY_BOOL) {
            // A checkbox followed by another gets 10, keeping the two together; one followed by a
            // number field gets 15.
            h = (cur == RIR_PROPERTY_BOOL || cur == VEX_PROPERTY_CHECKBOX) ? 10 : 15;
        }
        layout->addItem(new QSpacerItem(10, h, QSizePolicy::Fixed, QSizePolicy::Fixed));
    }
    // Updated even when no gap was added, as the first row must still count as the previous one
    // for the second.
    lastPropertyType = cur;
}

// Reads the offsets, and also refreshes scrollBar and its signal connection. A bar of another type
// leaves its offset at 0; the last two parameters are unused.
void RIRPropertiesView::GetScrollPos(int &h, int &v, int &, int &)
{
    h = v = 0;
    if (auto *bar = qobject_cast<VEXCommonScrollBar *>(horizontalScrollBar()))
        h = bar->value();
    auto *bar = qobject_cast<VEXCommonScrollBar *>(verticalScrollBar());
    scrollBar = bar;
    if (bar) {
        v = bar->value();
        // This runs on every rebuild, and the unique connection keeps the slot from being called
        // several times per signal.
        connect(bar, &VEXCommonScrollBar::isShowScrollBar, this, &RIRPropertiesView::OnShowScrollBar,
                Qt::UniqueConnection);
    }
}

void RIRPropertiesView::SetScrollPos(int h, int v, int, int)
{
    if (auto *bar = qobject_cast<VEXCommonScrollBar *>(horizontalScrollBar()))
        bar->setValue(h);
    if (auto *bar = qobject_cast<VEXCommonScrollBar *>(verticalScrollBar()))
        bar->setValue(v);
}

// The right margin makes room for the bar, so it is worked out again when the bar comes or goes.
void RIRPropertiesView::OnShowScrollBar(bool)
{
    if (widget)
        setContentMarginAndWidth();
}

void RIRPropertiesView::setContentMarginAndWidth()
{
    if (!widget)
        return;
    const std::string id = sourceId();
    const bool hasSource = bool(editedSource());
    int left = hasSource ? 10 : 0;
    int right = hasSource ? 19 : 0;
    const bool mobile = id == "vexil_mobile";
    const bool custom = getIsCustomContentMargins(nullptr);
    if (!limitContentWidth && !custom)
        return;
    // A visible bar takes its width out of the right margin, so the content keeps its distance
    // from the edge. With a source and a bar of 8 px, 19 becomes 11; a bar wider than the margin
    // would give a negative number, which is raised to 0.
    if (scrollBar && scrollBar->isVisible())
        right -= scrollBar->width();
    right = std::max(right, 0);
    // For the bottom margin the mobile id is tested first, so its 15 px apply even when
    // noBottomMargin is set.
    if (custom)
        widget->setContentsMargins(left, 0, right, mobile ? 15 : (noBottomMargin ? 0 : 50));
    if (limitContentWidth)
        widget->setMaximumWidth(width() - right);
}

// True when id has the characters of one of the candidates; a null id matches none.
static bool idIn(const char *id, std::initializer_list<const char *> candidates)
{
    if (!id)
        return false;
    for (const char *candidate : candidates)
        if (std::strcmp(id, candidate) == 0)
            return true;
    return false;
}

void RIRPropertiesView::showFilterButton(bool noProperties, const char *id)
{
    auto *button = new QPushButton(QString::fromUtf8(Str("Filters")));
    button->setObjectName("previewBtn");
    vex_connect(button, &QPushButton::clicked, this, [this]() {
        // The source is looked up at the click and not captured, so the connection does not hold a
        // reference to it.
        RIRSource source = editedSource();
        rir_frontend_open_source_filters(source);
    });
    auto *gap = new QLabel(this);
    gap->setObjectName("spaceLabel");
    auto *form = qobject_cast<QFormLayout *>(mainLayout);
    if (!form)
        return;
    // In an otherwise empty form the button spans the row, and the choices by source id below do
    // not apply.
    if (noProperties) {
        gap->setFixedSize(10, 22);
        form->addRow(nullptr, gap);
        form->addRow(button);
        return;
    }
    const std::string sid = id ? id : "";
    if (sid == "vexil_viewer_count_source")
        gap->setFixedSize(10, 20);
    else if (sid == "vexil_text_motion_source")
        gap->setFixedSize(10, 18);
    else if (idIn(id, {"vexil_lens_mobile", "vexil_lens", "av_capture_input_v2", "av_capture_input"}))
        gap->setFixedSize(10, 40);
    else
        gap->setFixedSize(10, 30);
    form->addRow(nullptr, gap);

    if (idIn(id, {"vexil_chat_source", "vexil_text_motion_source", "vexil_bgm_source",
                  "vexil_background_template_source", "vexil_audio_visualizer_source", "vexil_timer_source",
                  "vexil_viewer_count_source", "vexil_tavik_sponsor"}) ||
        rir_data_get_bool(settings, "noLabelHeader")) {
        form->addRow(button);
    } else if (sid != "vexil_chatv2_source") {
        // The null label puts the button in the field column, in line with the controls above,
        // whereas the branch before it lets the button span the row.
        form->addRow(nullptr, button);
    } else {
        auto *box = new QHBoxLayout;
        box->setSpacing(0);
        box->setContentsMargins(0, 0, 0, 0);
        box->setAlignment(Qt::AlignRight);
        chatSaveButton = new QPushButton(tr("ChatTemplate.Save.Tempate.Button"));
        chatSaveButton->setEnabled(rir_data_get_bool(settings, "ctParamChanged"));
        chatSaveButton->setObjectName("CtChatSaveButton");
        // The chat template helper stores the settings as a custom template; the button stays
        // enabled while that did not happen. Without a helper nothing is saved.
        QPushButton *save = chatSaveButton;
        // The button is also the context object, so the connection ends with it and the captured
        // save pointer cannot outlive its target.
        connect(
            save, &QPushButton::clicked, save,
            [this, save]() {
                bool saved = false;
                if (ITextMotionTemplateHelper *helper = vex_get_chat_template_helper_instance())
                    saved = helper->saveCustomObj(settings, int(rir_data_get_int(settings, "Chat.Template.List")));
                save->setEnabled(!saved);
                rir_data_set_bool(settings, "ctParamChanged", false);
            },
            Qt::DirectConnection);
        box->addWidget(chatSaveButton);
        form->addRow(button, box);
        // Done after addRow() has given the button a parent, because showing a widget without one
        // would open it as a separate window. The button is hidden when Tab is 0 and shown for
        // other values.
        chatSaveButton->setVisible(rir_data_get_int(settings, "Tab") != 0);
    }
}

// Reaches all descendants, scroll bars included, not just the form's controls. Controls built by a
// later RefreshProperties() start with their own state.
void RIRPropertiesView::SetDisabled(bool disabled)
{
    for (QWidget *child : findChildren<QWidget *>())
        child->setDisabled(disabled);
}

void RIRPropertiesView::SignalChanged()
{
    emit Changed();
}

void RIRPropertiesView::resizeEvent(QResizeEvent *event)
{
    // Emitted before the base class handles the event, so listeners run while the content still
    // has its former layout.
    emit PropertiesResized();
    VScrollArea::resizeEvent(event);
}

void RIRPropertiesView::UpdateSettings()
{
    // The strong reference keeps the source alive while the callback runs. Only the weak reference
    // is consulted, so views built on a raw pointer or a type name pass null, and their callbacks
    // must accept it.
    RIRSource strong = weakObj ? RIRGetStrongRef(weakObj.Get()) : RIRSource();
    void *obj = strong.Get();
    if (callback)
        callback(obj, nullptr, settings);
    else if (visUpdateCb)
        visUpdateCb(obj, settings);
}

void RIRPropertiesView::updateTimerUiClickStatus(bool on)
{
    // The mark is kept in the settings, next to the edited values, and not in a member of the
    // view.
    rir_data_set_bool(settings, "is_ui_click_cb", on);
}
