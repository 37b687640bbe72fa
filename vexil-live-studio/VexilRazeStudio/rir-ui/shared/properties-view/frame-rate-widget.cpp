/*
 * Builds the frame-rate row of a properties view and keeps its controls, its labels and the stored
 * setting in agreement. AddFrameRate reads the stored rate, fills the pages, chooses the starting
 * mode and connects the signals last. A change then goes through ControlChanged to HandleChange,
 * which stores a rate or an option and copies a rate to the controls of the other page. The shared
 * updating flag keeps those copies from starting another write. UpdateFPSLabels takes the rate it
 * shows from the settings, so it has to run after the write.
 */
#include "frame-rate-widget.hpp"

#include "SpinBoxIgnoreScroll.h"
#include "properties-view.hpp"

#include <VEXComboBox.h>
#include <vex-async.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The item data of modeSelect. Simple and Rational equal both their combo index and their page
// number. The name is set for options only and is held as a bare pointer, not a copy.
struct frame_rate_tag
{
    enum Kind { Simple = 0, Rational = 1, Option = 2 };
    int kind = Simple;
    const char *name = nullptr;
};

struct common_frame_rate
{
    const char *name;
    media_frames_per_second fps;
};

// The order matters: the highest rate comes first, and vex_frame_rate_simple_list relies on it to
// find the place of an extra rate.
const common_frame_rate common_fps[] = {
    {"240", {240, 1}},         {"144", {144, 1}},        {"120", {120, 1}}, {"119.88", {120000, 1001}},
    {"60", {60, 1}},           {"59.94", {60000, 1001}}, {"50", {50, 1}},   {"48", {48, 1}},
    {"30", {30, 1}},           {"29.97", {30000, 1001}}, {"25", {25, 1}},   {"24", {24, 1}},
    {"23.976", {24000, 1001}},
};

double rate(media_frames_per_second f)
{
    return double(f.numerator) / double(f.denominator);
}

// Seconds per frame, so the higher rate has the smaller value: 50/1 gives 0.02.
double interval(media_frames_per_second f)
{
    return double(f.denominator) / double(f.numerator);
}

// Compares the fractions as written, not their values: 60/1 and 120/2 differ here.
bool equal(media_frames_per_second a, media_frames_per_second b)
{
    return a.numerator == b.numerator && a.denominator == b.denominator;
}

// A zero in either part means no rate; 0/0 is the form used for that throughout.
bool valid(media_frames_per_second f)
{
    return f.numerator && f.denominator;
}

// The comparison is on intervals, so the ends trade places: range.first, the lowest rate, has the
// longest interval. For 30/1 to 60/1, the rate 50/1 passes as 0.0167 <= 0.02 <= 0.0333. Both ends
// belong to the range.
bool inRange(const std::pair<media_frames_per_second, media_frames_per_second> &range, media_frames_per_second f)
{
    const double i = interval(f);
    return interval(range.second) <= i && i <= interval(range.first);
}

// The shortest form that reads back as the same double (16.666666666666668 for 1000/60).
QString number(double value)
{
    return QString("%1").arg(value, 0, 'g', QLocale::FloatingPointShortest);
}

// The rate and the option are independent: either can be present without the other. A null option
// means that none is named.
struct StoredRate
{
    media_frames_per_second fps{0, 0};
    bool isValid = false;
    const char *option = nullptr;
};

// With autoselectFirst an autoselected rate wins over the plain one, which is used when the first
// is absent or has a zero part. A setting that is not there gives the empty result.
StoredRate readStored(rir_data_t *settings, const char *name, bool autoselectFirst)
{
    StoredRate out;
    rir_data_item_t *item = rir_data_item_byname(settings, name);
    if (!item)
        return out;
    const char *option = nullptr;
    if (autoselectFirst && rir_data_item_get_autoselect_frames_per_second(item, &out.fps, nullptr) && valid(out.fps))
        out.isValid = true;
    else
        out.isValid = rir_data_item_get_frames_per_second(item, &out.fps, nullptr) && valid(out.fps);
    // A separate read for the option name. Its rate goes to a throwaway variable so that an
    // autoselected rate already in out.fps is not overwritten.
    media_frames_per_second ignored{};
    rir_data_item_get_frames_per_second(item, &ignored, &option);
    out.option = option && *option ? option : nullptr;
    rir_data_item_release(&item);
    return out;
}

} // namespace

// Lets a QVariant carry the tag as combo item data. The macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(frame_rate_tag)

std::vector<std::pair<const char *, media_frames_per_second>>
vex_frame_rate_simple_list(const std::vector<std::pair<media_frames_per_second, media_frames_per_second>> &ranges)
{
    // First the common rates that the ranges allow are collected, then the ends of the ranges are
    // added where no listed rate is close to them.
    std::vector<std::pair<const char *, media_frames_per_second>> list;
    for (const common_frame_rate &row : common_fps) {
        const double i = interval(row.fps);
        // Allows for the same rate written as another fraction. With a range up to 5994/100, the
        // common 60000/1001 lies just outside, but the intervals differ by about 0.000000017
        // against a tolerance of 0.00000017. The entry "59.94" is then listed with the range's own
        // 5994/100.
        const double tolerance = i * 0.00001;
        bool contained = false;
        const media_frames_per_second *end = nullptr;
        for (const auto &range : ranges) {
            if (inRange(range, row.fps)) {
                // Being inside any range wins over a near end found in an earlier one, and the
                // common fraction is then listed as it is.
                contained = true;
                break;
            }
            if (std::fabs(interval(range.second) - i) < tolerance)
                end = &range.second;
            else if (std::fabs(interval(range.first) - i) < tolerance)
                end = &range.first;
        }
        if (contained)
            list.emplace_back(row.name, row.fps);
        else if (end)
            list.emplace_back(row.name, *end);
    }
    // Keeps the list falling and skips a rate within 0.01 of a listed one. For the range 15/1 to
    // 60/1, 60 is already present and 15 finds no lower rate, so it goes to the end without a
    // name.
    const auto insert = [&list](media_frames_per_second fps) {
        auto it = list.begin();
        for (; it != list.end(); ++it) {
            if (std::fabs(rate(it->second) - rate(fps)) < 0.01)
                return;
            if (rate(it->second) < rate(fps))
                break;
        }
        list.emplace(it, nullptr, fps);
    };
    for (const auto &range : ranges) {
        insert(range.first);
        insert(range.second);
    }
    return list;
}

// Shows the limits of the chosen range in Rational mode only, then the stored rate and its
// interval. Needs settings, settingName and rowLabel to be set.
void UpdateFPSLabels(RIRFrameRatePropertyWidget *w)
{
    const frame_rate_tag tag = w->modeSelect->currentData().value<frame_rate_tag>();
    bool ok = false;
    // With no ranges the combo has no current data, so ok turns false and the limits stay hidden.
    const size_t rangeIndex = w->fpsRange->currentData().toULongLong(&ok);
    if (tag.kind == frame_rate_tag::Rational && ok && rangeIndex < w->fpsRanges.size()) {
        const auto &range = w->fpsRanges[rangeIndex];
        w->minFpsLabel->setText(QString("Min FPS: %1/%2").arg(range.first.numerator).arg(range.first.denominator));
        w->maxFpsLabel->setText(QString("Max FPS: %1/%2").arg(range.second.numerator).arg(range.second.denominator));
        w->minFpsLabel->show();
        w->maxFpsLabel->show();
    } else {
        w->minFpsLabel->hide();
        w->maxFpsLabel->hide();
    }

    // Prefers the autoselected rate, so the labels can show another rate than the controls, which
    // AddFrameRate fills from the plain one.
    const StoredRate stored = readStored(w->settings, w->settingName, true);
    const auto errorStyle = [w](bool error) {
        w->rowLabel->setObjectName(error ? "errorLabel" : "");
        w->rowLabel->setProperty("class", error ? "text-danger" : "");
    };
    if (stored.isValid) {
        w->currentFpsLabel->show();
        w->frameIntervalLabel->show();
        // Only a plain rate is checked against the ranges, and one range holding it is enough. A
        // rate that comes with a named option is not marked as an error.
        if (!stored.option) {
            bool contained = false;
            for (const auto &range : w->fpsRanges)
                contained = contained || inRange(range, stored.fps);
            errorStyle(!contained);
        } else {
            errorStyle(false);
        }
        w->currentFpsLabel->setText(QString("FPS: %1").arg(number(rate(stored.fps))));
        w->frameIntervalLabel->setText(QString("Frame Interval: %1").arg(number(interval(stored.fps) * 1000.0)) +
                                       QChar(0x00A0) + "ms");
    } else {
        w->currentFpsLabel->hide();
        w->frameIntervalLabel->hide();
        // Neither a rate nor an option is stored, which is marked like a rate outside the ranges.
        if (!stored.option)
            errorStyle(true);
    }
}

// Hands the row's label back through label, and sets warning when the stored value matches no
// option, no simple entry and no range.
void RIRPropertiesView::AddFrameRate(rir_property_t *property, bool &warning, QFormLayout *layout, QLabel *&label)
{
    const char *name = rir_property_name(property);
    const bool enabled = rir_property_enabled(property);
    const StoredRate stored = readStored(settings, name, false);
    const char *longDesc = rir_property_long_description(property);
    const QString tip = QString::fromUtf8(longDesc ? longDesc : "");

    auto *w = new RIRFrameRatePropertyWidget;
    for (size_t i = 0; i < rir_property_frame_rate_fps_ranges_count(property); ++i) {
        media_frames_per_second min{}, max{};
        rir_property_frame_rate_fps_range_min(property, i, &min);
        rir_property_frame_rate_fps_range_max(property, i, &max);
        w->fpsRanges.emplace_back(min, max);
    }

    auto *layoutBox = new QVBoxLayout(w);
    layoutBox->setContentsMargins(0, 0, 0, 0);
    w->modeSelect = new VEXComboBox;
    w->modeSelect->setObjectName("modeSelect");
    w->modeSelect->addItem(tr("Basic.PropertiesView.FPS.Simple"), QVariant::fromValue(frame_rate_tag{}));
    w->modeSelect->addItem(tr("Basic.PropertiesView.FPS.Rational"),
                           QVariant::fromValue(frame_rate_tag{frame_rate_tag::Rational, nullptr}));
    w->modeSelect->setToolTip(tip);
    bool optionFound = false;
    const size_t options = rir_property_frame_rate_options_count(property);
    // The separator takes a combo index of its own: Simple is 0, Rational 1, the separator 2, and
    // the options start at 3.
    if (options > 0)
        w->modeSelect->insertSeparator(w->modeSelect->count());
    for (size_t i = 0; i < options; ++i) {
        const char *optionName = rir_property_frame_rate_option_name(property, i);
        const char *optionDesc = rir_property_frame_rate_option_description(property, i);
        w->modeSelect->addItem(QString::fromUtf8(optionDesc ? optionDesc : ""),
                               QVariant::fromValue(frame_rate_tag{frame_rate_tag::Option, optionName}));
        if (stored.option && optionName && std::strcmp(stored.option, optionName) == 0) {
            w->modeSelect->setCurrentIndex(w->modeSelect->count() - 1);
            optionFound = true;
        }
    }
    layoutBox->addWidget(w->modeSelect, 0, Qt::AlignTop);

    w->modeDisplay = new QStackedWidget;
    w->modeDisplay->setObjectName("modeDisplay");

    // Simple page.
    auto *simplePage = new QWidget;
    simplePage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *simpleLayout = new QVBoxLayout(simplePage);
    simpleLayout->setContentsMargins(0, 0, 0, 0);
    w->simpleFps = new VEXComboBox;
    // The blank first entry holds 0/0 and stands for no rate; HandleChange returns to it when a
    // rational rate has no entry in this list.
    w->simpleFps->addItem(QString(), QVariant::fromValue(media_frames_per_second{0, 0}));
    bool simpleSelected = false;
    for (const auto &[itemName, fps] : vex_frame_rate_simple_list(w->fpsRanges)) {
        w->simpleFps->addItem(itemName ? QString::fromUtf8(itemName) : number(rate(fps)), QVariant::fromValue(fps));
        // Only the same fraction selects an entry. A stored 120/2 does not select 60/1 and can
        // still be shown on the Rational page.
        if (stored.isValid && equal(fps, stored.fps)) {
            w->simpleFps->setCurrentIndex(w->simpleFps->count() - 1);
            simpleSelected = true;
        }
    }
    simpleLayout->addWidget(w->simpleFps, 0, Qt::AlignTop);
    w->modeDisplay->addWidget(simplePage);
    bool modeChosen = false;
    if (simpleSelected && !optionFound) {
        w->modeDisplay->setCurrentIndex(0);
        w->modeSelect->setCurrentIndex(0);
        modeChosen = true;
    }

    // Rational page.
    auto *rationalPage = new QWidget;
    rationalPage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *rationalLayout = new QFormLayout(rationalPage);
    rationalLayout->setContentsMargins(0, 0, 0, 0);
    rationalLayout->setSpacing(4);
    w->fpsRange = new VEXComboBox;
    w->fpsRange->setObjectName("fpsRange");
    w->fpsRange->setStyleSheet("width: 100%;");
    bool rateInRange = false;
    for (size_t i = 0; i < w->fpsRanges.size(); ++i) {
        const auto &range = w->fpsRanges[i];
        // The item data is the index into fpsRanges, which UpdateFPSLabels reads back to find the
        // limits.
        w->fpsRange->addItem(QString("%1 - %2").arg(number(rate(range.first)), number(rate(range.second))),
                             QVariant::fromValue<qulonglong>(i));
        if (stored.isValid && inRange(range, stored.fps)) {
            w->fpsRange->setCurrentIndex(int(i));
            rateInRange = true;
        }
    }
    rationalLayout->addRow(tr("Basic.PropertiesView.FPS.ValidFPSRanges"), w->fpsRange);
    w->numeratorEdit = new SpinBoxIgnoreScroll;
    w->denominatorEdit = new SpinBoxIgnoreScroll;
    for (SpinBoxIgnoreScroll *edit : {w->numeratorEdit, w->denominatorEdit}) {
        // The upper end is the largest value of a 32-bit int, which is what the spin box holds;
        // zero is allowed so that an unset rate can be shown.
        edit->setRange(0, 2147483647);
        edit->setStyleSheet("width: 100%;");
    }
    if (stored.isValid) {
        w->numeratorEdit->setValue(int(stored.fps.numerator));
        w->denominatorEdit->setValue(int(stored.fps.denominator));
    }
    rationalLayout->addRow(tr("Basic.Settings.Video.Numerator"), w->numeratorEdit);
    rationalLayout->addRow(tr("Basic.Settings.Video.Denominator"), w->denominatorEdit);
    w->modeDisplay->addWidget(rationalPage);
    if (!modeChosen && rateInRange) {
        w->modeDisplay->setCurrentIndex(1);
        w->modeSelect->setCurrentIndex(1);
        modeChosen = true;
    }

    // The third page is empty, since a named option needs no further controls. All options share
    // it.
    w->modeDisplay->addWidget(new QWidget);
    if (optionFound) {
        w->modeDisplay->setCurrentIndex(2);
    } else if (!modeChosen) {
        // Nothing matched. A rate outside the ranges opens on the Rational page, where the edits
        // show its numbers; with no valid rate the Simple page opens on its blank entry.
        const int page = stored.isValid ? 1 : 0;
        w->modeDisplay->setCurrentIndex(page);
        w->modeSelect->setCurrentIndex(page);
        warning = true;
    }

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(w->modeDisplay, 0, Qt::AlignTop);
    w->labelsWidget = new QWidget;
    w->labelsWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *labels = new QVBoxLayout(w->labelsWidget);
    labels->setContentsMargins(0, 0, 0, 0);
    w->currentFpsLabel = new QLabel("FPS: 22");
    w->frameIntervalLabel = new QLabel(QString("Frame Interval: 0.123") + QChar(0x00A0) + "ms");
    w->minFpsLabel = new QLabel("Min FPS: 1/1");
    w->maxFpsLabel = new QLabel("Max FPS: 2/1");
    for (QLabel *l : {w->minFpsLabel, w->maxFpsLabel}) {
        l->hide();
        l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    for (QLabel *l : {w->currentFpsLabel, w->frameIntervalLabel, w->minFpsLabel, w->maxFpsLabel})
        labels->addWidget(l);
    row->addWidget(w->labelsWidget);
    layoutBox->addLayout(row);

    auto info = std::make_shared<WidgetInfo>(this, property, w);
    w->setToolTip(tip);
    // The name, the settings and the row label have to be in place before the call of
    // UpdateFPSLabels below, which uses all three.
    w->settingName = name;
    w->settings = settings;
    for (QWidget *control : std::initializer_list<QWidget *>{w->modeSelect, w->simpleFps, w->fpsRange, w->numeratorEdit,
                                                             w->denominatorEdit})
        control->setEnabled(enabled);
    const char *desc = rir_property_description(property);
    label = new QLabel(QString::fromUtf8(desc ? desc : ""));
    w->rowLabel = label;

    AddSpacer(rir_property_get_type(property), layout);
    layout->addRow(label, w);
    appendBinding(info);
    UpdateFPSLabels(w);
    w->modeDisplay->setToolTip(tip);
    w->modeSelect->setToolTip(tip);

    WidgetInfo *raw = info.get();
    const QSet<vex::QObjectPtr<QObject>> guards{vex::QObjectPtr<QObject>(w)};
    // The signals are connected after the starting values are set, so building the row does not
    // store anything.
    vex_connect(
        w->modeSelect, &QComboBox::currentIndexChanged, raw,
        [w, raw](int i) {
            // Options have indexes from 3 up but share page 2: index 4 gives min(4, 2) = 2.
            w->modeDisplay->setCurrentIndex(std::min(i, w->modeDisplay->count() - 1));
            if (w->updating)
                return;
            // Called here as well because HandleChange leaves the labels alone when nothing new is
            // stored. Going from Simple to Rational at the same rate still has to bring up the
            // range limits.
            UpdateFPSLabels(w);
            raw->ControlChanged();
        },
        guards);
    vex_connect(
        w->simpleFps, &QComboBox::currentIndexChanged, raw,
        [w, raw]() {
            if (!w->updating)
                raw->ControlChanged();
        },
        guards);
    // Choosing a range only changes which limits are shown; it stores nothing.
    vex_connect(w->fpsRange, &QComboBox::currentIndexChanged, w, [w]() {
        if (!w->updating)
            UpdateFPSLabels(w);
    });
    for (SpinBoxIgnoreScroll *edit : {w->numeratorEdit, w->denominatorEdit})
        vex_connect(
            edit, &QSpinBox::valueChanged, raw,
            [w, raw]() {
                if (!w->updating)
                    raw->ControlChanged();
            },
            guards);
}

// Compares the current mode's controls with the stored value and writes only a difference. A rate
// chosen on one page is copied to the other, so switching modes shows the same rate.
bool RIRFrameRatePropertyWidget::HandleChange(WidgetInfo *info, const char *setting)
{
    auto *w = qobject_cast<RIRFrameRatePropertyWidget *>(info->boundWidget());
    if (!w || !w->modeSelect->currentData().canConvert<frame_rate_tag>())
        return false;
    const frame_rate_tag tag = w->modeSelect->currentData().value<frame_rate_tag>();

    // The setValue and setCurrentIndex calls below emit change signals, whose handlers would call
    // ControlChanged again. Each return after this point has to clear the flag first.
    w->updating = true;
    // Creates an entry when the user has set none, ahead of the lookup whose item the cases below
    // write through.
    if (!rir_data_has_user_value(w->settings, setting))
        rir_data_set_obj(w->settings, setting, nullptr);
    rir_data_item_t *item = rir_data_item_byname(w->settings, setting);
    media_frames_per_second storedFps{0, 0};
    const char *storedOption = nullptr;
    const bool storedValid =
        item && rir_data_item_get_frames_per_second(item, &storedFps, &storedOption) && valid(storedFps);

    bool changed = false;
    switch (tag.kind) {
    case frame_rate_tag::Simple: {
        const QVariant data = w->simpleFps->currentData();
        if (!data.canConvert<media_frames_per_second>())
            break;
        const media_frames_per_second fps = data.value<media_frames_per_second>();
        // The same fraction is already stored, so changed stays false. This is the usual path when
        // only the mode was switched.
        if (storedValid && equal(fps, storedFps))
            break;
        rir_data_item_set_frames_per_second(&item, fps, nullptr);
        changed = true;
        if (valid(fps)) {
            // Selects the first range that holds the rate; if none does, the range selection stays
            // as it was.
            for (size_t i = 0; i < w->fpsRanges.size(); ++i) {
                if (inRange(w->fpsRanges[i], fps)) {
                    w->fpsRange->setCurrentIndex(int(i));
                    break;
                }
            }
            w->numeratorEdit->setValue(int(fps.numerator));
            w->denominatorEdit->setValue(int(fps.denominator));
        } else {
            // The blank entry was chosen: 0/0 has been stored, and the edits follow it.
            w->numeratorEdit->setValue(0);
            w->denominatorEdit->setValue(0);
        }
        break;
    }
    case frame_rate_tag::Rational: {
        const media_frames_per_second fps{uint32_t(w->numeratorEdit->value()), uint32_t(w->denominatorEdit->value())};
        if (storedValid && valid(fps) && equal(fps, storedFps))
            break;
        rir_data_item_set_frames_per_second(&item, fps, nullptr);
        changed = true;
        // Index 0 is the blank entry, so the search starts at 1. A typed 60/1 selects the entry
        // with that fraction if it is listed, while 120/2, or a fraction with a zero part, leaves
        // the simple list blank.
        int index = 0;
        if (valid(fps)) {
            for (int i = 1; i < w->simpleFps->count(); ++i) {
                if (equal(w->simpleFps->itemData(i).value<media_frames_per_second>(), fps)) {
                    index = i;
                    break;
                }
            }
        }
        w->simpleFps->setCurrentIndex(index);
        break;
    }
    case frame_rate_tag::Option:
        // Names are compared by content, and picking the option already stored writes nothing. A
        // new option is stored by name with the rate 0/0.
        if (tag.name && storedOption && std::strcmp(tag.name, storedOption) == 0)
            break;
        rir_data_item_set_frames_per_second(&item, media_frames_per_second{0, 0}, tag.name);
        changed = true;
        break;
    default:
        break;
    }

    // Nothing was written, so the labels need no refresh, but the item is released and the flag
    // cleared as on the other path.
    if (!changed) {
        rir_data_item_release(&item);
        w->updating = false;
        return false;
    }
    rir_data_item_release(&item);
    // Runs after the write because the labels read the rate back from the settings.
    UpdateFPSLabels(w);
    w->updating = false;
    return true;
}
