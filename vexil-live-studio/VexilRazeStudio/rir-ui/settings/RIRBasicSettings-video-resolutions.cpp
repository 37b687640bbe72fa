// The Video page's canvas sizes: the base sizes offered (the screens, the
// common sizes and, with one canvas, their upright forms), the scaled sizes
// computed for a base size, the checks of typed sizes, the aspect ratios and
// the downscale filters.
#include "RIRBasicSettings.h"
#include <main-window-text.h>
#include "resolution-text.h"
#include "ui_RIRBasicSettings.h"
#include "ui_SettingOutputRecordPage.h"
#include "ui_SettingOutputStreamPage.h"
#include "ui_SettingVideoPage.h"

#include <VEXComboBox.h>
#include <main-window-constants.h>
#include <qt-wrappers.h>

#include <rir/config-file.h>
#include <rir/rir-vertical.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>

#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace {

namespace cfg = config;

// Pairs the translation key of a filter with the value kept as item data and compared with the
// stored ScaleType. The table's order is also the order of the items in the box.
struct DownscaleFilter
{
    const char *textKey;
    const char *data;
};
constexpr DownscaleFilter kDownscaleFilters[] = {
    {"Basic.Settings.Video.DownscaleFilter.Bilinear", "bilinear"},
    {"Basic.Settings.Video.DownscaleFilter.Area", "area"},
    {"Basic.Settings.Video.DownscaleFilter.Bicubic", "bicubic"},
    {"Basic.Settings.Video.DownscaleFilter.Lanczos", "lanczos"},
};
// Position of "bicubic" in the table above, counted from 0. It is the fallback selection, so it
// has to move along if the table is reordered.
constexpr int kBicubicIndex = 2;

QString resText(unsigned cx, unsigned cy)
{
    return QString::fromStdString(ResString(cx, cy));
}

// Returns whether the text could be read as a size. The UTF-8 copy is a temporary that lives until
// the call returns, so the pointer is valid only during it.
bool parse(const QString &text, unsigned &cx, unsigned &cy)
{
    return ConvertResText(text.toUtf8().constData(), cx, cy);
}

void addUnique(QComboBox *box, const QString &text)
{
    // A screen of 1920x1080 gives the same text as the fixed entry "1920x1080"; the exact match
    // keeps the second one out.
    if (box->findText(text, Qt::MatchExactly) < 0)
        box->addItem(text);
}

// The aspect-ratio line of a parsed size; false for a text that gives none.
bool aspectText(const char *text, QString &shown, unsigned *cx = nullptr, unsigned *cy = nullptr)
{
    unsigned width = 0;
    unsigned height = 0;
    // A zero side is refused as well, since no ratio can be made from it. On failure the caller's
    // text and sizes stay untouched, so a label keeps its last good ratio while someone is typing.
    if (!ConvertResText(text, width, height) || !width || !height)
        return false;
    const auto [x, y] = vex_reduced_aspect(width, height);
    // A text without its two place markers still shows the ratio.
    QString format = QTStr("AspectRatio");
    // Without a marker, arg() would have nowhere to put the numbers. A translation reading just
    // "Aspect" becomes "Aspect %1:%2", and 1920x1080 then shows as "Aspect 16:9".
    if (!format.contains(QLatin1String("%1")))
        format += QStringLiteral(" %1:%2");
    shown = format.arg(x).arg(y);
    if (cx)
        *cx = width;
    if (cy)
        *cy = height;
    return true;
}

} // namespace

// Checks that both texts can be read as sizes; the parsed numbers themselves aren't used. The base
// comes first, and an unreadable base ends the check before the output is looked at. Each alert is
// tied to its own box and cleared once that box reads correctly.
bool ValidResolutions(RIRBasicSettings *dialog, VEXEditableComboBox *base, VEXEditableComboBox *output)
{
    unsigned cx = 0;
    unsigned cy = 0;
    if (!parse(base->currentText(), cx, cy)) {
        dialog->updateAlertMessage(RIRBasicSettings::Error, base, QTStr("Basic.Settings.Video.InvalidResolution"));
        return false;
    }
    dialog->clearAlertMessage(RIRBasicSettings::Error, base, true);
    if (!parse(output->currentText(), cx, cy)) {
        dialog->updateAlertMessage(RIRBasicSettings::Error, output, QTStr("Basic.Settings.Video.InvalidResolution"));
        return false;
    }
    dialog->clearAlertMessage(RIRBasicSettings::Error, output, true);
    return true;
}

void RIRBasicSettings::LoadResolutionLists()
{
    if (!videoPageUi)
        return;
    Ui_SettingVideoPage *form = videoPageUi.get();
    config_t *config = main ? main->ProfileConfig() : nullptr;
    const auto baseCX = unsigned(config_get_uint(config, cfg::kSectionVideo, cfg::kBaseCX));
    const auto baseCY = unsigned(config_get_uint(config, cfg::kSectionVideo, cfg::kBaseCY));
    const auto outCX = unsigned(config_get_uint(config, cfg::kSectionVideo, cfg::kOutputCX));
    const auto outCY = unsigned(config_get_uint(config, cfg::kSectionVideo, cfg::kOutputCY));

    QComboBox *base = form->baseResolution;
    base->clear();
    std::vector<std::pair<unsigned, unsigned>> screens;
    for (QScreen *screen : QGuiApplication::screens()) {
        // Qt reports a screen in logical units, so the ratio turns it into real pixels: 1536x864
        // at 1.25 gives 1920x1080. Rounding keeps a product that falls just short of a whole
        // number from losing a pixel.
        const qreal ratio = screen->devicePixelRatio();
        const auto cx = unsigned(std::lround(screen->size().width() * ratio));
        const auto cy = unsigned(std::lround(screen->size().height() * ratio));
        addUnique(base, resText(cx, cy));
        screens.emplace_back(cx, cy);
    }
    addUnique(base, QStringLiteral("1920x1080"));
    addUnique(base, QStringLiteral("1280x720"));
    // Width and height are swapped, so a 2560x1440 screen also offers 1440x2560. These follow the
    // unswapped sizes in the list, and addUnique drops the ones a rotated screen has already
    // supplied.
    if (!vex_is_dual_output_on()) {
        for (const auto &[cx, cy] : screens)
            addUnique(base, resText(cy, cx));
        addUnique(base, QStringLiteral("1080x1920"));
        addUnique(base, QStringLiteral("720x1280"));
    }

    const QString baseText = resText(baseCX, baseCY);
    const QString outputText = resText(outCX, outCY);
    base->setCurrentText(baseText);
    // Must run before ResetDownscales: it stores outputCX and outputCY, which that method takes as
    // the current output size. The output text is set again afterwards because the rebuild
    // replaces the box's contents.
    RecalcOutputResPixels(outputText.toUtf8().constData());
    ResetDownscales(baseCX, baseCY, true, false, false);
    form->outputResolution->setCurrentText(outputText);
    RecalcResPixels(form->baseAspect, baseText.toUtf8().constData());
}

// Sets texts and ratio lines only and builds no lists. It uses RecalcResPixels for the output too,
// so outputCX and outputCY keep describing the first canvas.
void RIRBasicSettings::LoadVerticalResolutionLists()
{
    if (!videoPageUi)
        return;
    Ui_SettingVideoPage *form = videoPageUi.get();
    config_t *config = main ? main->ProfileConfig() : nullptr;
    const QString baseText = resText(unsigned(config_get_uint(config, cfg::kSectionVideo, cfg::kBaseCXV)),
                                     unsigned(config_get_uint(config, cfg::kSectionVideo, cfg::kBaseCYV)));
    const QString outputText = resText(unsigned(config_get_uint(config, cfg::kSectionVideo, cfg::kOutputCXV)),
                                       unsigned(config_get_uint(config, cfg::kSectionVideo, cfg::kOutputCYV)));
    form->baseResolution_2->setCurrentText(baseText);
    RecalcResPixels(form->scaledAspect_2, outputText.toUtf8().constData());
    form->outputResolution_2->setCurrentText(outputText);
    RecalcResPixels(form->baseAspect_2, baseText.toUtf8().constData());
}

// Rebuilds the scaled sizes for a base of cx by cy in the lists picked by the three flags. Pages
// that aren't built are skipped, and with no list left to fill it returns early.
void RIRBasicSettings::ResetDownscales(uint32_t cx, uint32_t cy, bool updateOutput, bool updateStream,
                                       bool updateRecord)
{
    // The rescale lists of the advanced streaming and recording tabs, when
    // built, with the texts they had.
    std::vector<std::pair<QComboBox *, QString>> rescales;
    if (updateStream && advStreamPageUi)
        rescales.emplace_back(advStreamPageUi->advOutRescale, advStreamPageUi->advOutRescale->currentText());
    if (updateRecord && advRecordPageUi) {
        rescales.emplace_back(advRecordPageUi->advOutRecRescale, advRecordPageUi->advOutRecRescale->currentText());
        rescales.emplace_back(advRecordPageUi->advOutFFRescale, advRecordPageUi->advOutFFRescale->currentText());
    }
    QComboBox *output = videoPageUi && updateOutput ? videoPageUi->outputResolution : nullptr;
    if (!output && rescales.empty())
        return;
    // Clearing and filling the box would otherwise run the edit handler on half-built contents.
    // The handler is called once by hand further down, when the final text is in place.
    const bool wasBlocked = output ? output->blockSignals(true) : false;
    if (output)
        output->clear();
    for (const auto &[list, text] : rescales)
        list->clear();

    unsigned ocx = cx;
    unsigned ocy = cy;
    QString previous = videoPageUi ? videoPageUi->baseResolution->currentText() : resText(cx, cy);
    // The last readable output size wins over the base size. Until one is known, the base stands
    // in for it and the aspects match trivially.
    if (outputCX && outputCY) {
        ocx = outputCX;
        ocy = outputCY;
        previous = QStringLiteral("%1x%2").arg(outputCX).arg(outputCY);
    }
    size_t closest = 0;
    const std::vector<VEXDownscale> list = vex_downscales(cx, cy, ocx, ocy, closest);
    // Each entry carries two sizes, one for the output box and one for the rescale lists, so the
    // same position may show different texts in them.
    for (const VEXDownscale &entry : list) {
        if (output)
            output->addItem(resText(entry.cx, entry.cy));
        for (const auto &[rescale, text] : rescales)
            rescale->addItem(resText(entry.rescaleCX, entry.rescaleCY));
    }

    if (output) {
        QString chosen = previous;
        // An output of the same shape is kept: going from a 1920x1080 to a 2560x1440 base leaves
        // 1280x720 alone. With a 1080x1920 base the shapes differ, so the closest entry replaces
        // it and the change is marked by hand, as the box's signals are blocked.
        if (!vex_same_aspect(cx, cy, ocx, ocy)) {
            chosen = resText(list[closest].cx, list[closest].cy);
            output->setProperty("changed", true);
            videoChanged = true;
        }
        output->setCurrentText(chosen);
        // Brings outputCX, outputCY, the ratio line and the filter list in line with the chosen
        // text. During loading the handler returns at once.
        on_outputResolution_editTextChanged(chosen);
        // Puts back the earlier state instead of simply unblocking, in case a caller had already
        // blocked the box.
        output->blockSignals(wasBlocked);
    }
    for (const auto &[rescale, text] : rescales)
        rescale->setCurrentText(text.isEmpty() ? resText(cx, cy) : text);
}

// Besides the label, this updates outputCX and outputCY, which ResetDownscales relies on.
// Unreadable text leaves both at the last good size.
void RIRBasicSettings::RecalcOutputResPixels(const char *text)
{
    if (!videoPageUi)
        return;
    QString shown;
    unsigned cx = 0;
    unsigned cy = 0;
    if (!aspectText(text, shown, &cx, &cy))
        return;
    outputCX = cx;
    outputCY = cy;
    videoPageUi->scaledAspect->setText(shown);
}

void RIRBasicSettings::RecalcResPixels(QLabel *label, const char *text)
{
    QString shown;
    if (label && aspectText(text, shown))
        label->setText(shown);
}

void RIRBasicSettings::LoadDownscaleFilters(bool horizontal)
{
    if (!videoPageUi)
        return;
    Ui_SettingVideoPage *form = videoPageUi.get();
    QComboBox *filters = form->downscaleFilter;
    const QSignalBlocker blocker(filters);
    // Read before the box is cleared, since the item data goes with the items. A choice not yet
    // saved thus outranks the stored filter, which is used only when the box has no data.
    QString inEffect = filters->currentData().toString();
    if (inEffect.isEmpty()) {
        config_t *config = main ? main->ProfileConfig() : nullptr;
        inEffect = QString::fromUtf8(config_get_string(config, cfg::kSectionVideo, cfg::kScaleType));
    }
    filters->clear();
    QComboBox *base = horizontal ? form->baseResolution : form->baseResolution_2;
    QComboBox *output = horizontal ? form->outputResolution : form->outputResolution_2;
    // Equal sizes need no scaling, so the box is disabled with a single entry. That entry carries
    // the filter as its data: with "lanczos" chosen, making the sizes equal and then different
    // again finds "lanczos" and selects index 3.
    if (base->currentText() == output->currentText()) {
        filters->setEnabled(false);
        filters->addItem(QTStr("Basic.Settings.Video.DownscaleFilter.Unavailable"), inEffect);
        return;
    }
    filters->setEnabled(true);
    int selected = kBicubicIndex;
    for (int i = 0; i < int(std::size(kDownscaleFilters)); ++i) {
        filters->addItem(QTStr(kDownscaleFilters[i].textKey), QString::fromLatin1(kDownscaleFilters[i].data));
        if (inEffect == QLatin1String(kDownscaleFilters[i].data))
            selected = i;
    }
    filters->setCurrentIndex(selected);
}

// A new base affects the output list and the rescale lists of the streaming and recording pages,
// so all three flags are set. The filter list follows through the output handler that
// ResetDownscales calls.
void RIRBasicSettings::on_baseResolution_editTextChanged(const QString &text)
{
    if (loading || !videoPageUi)
        return;
    if (!ValidResolutions(this, videoPageUi->baseResolution, videoPageUi->outputResolution))
        return;
    unsigned cx = 0;
    unsigned cy = 0;
    if (!parse(text, cx, cy))
        return;
    RecalcResPixels(videoPageUi->baseAspect, text.toUtf8().constData());
    ResetDownscales(cx, cy, true, true, true);
}

void RIRBasicSettings::on_outputResolution_editTextChanged(const QString &text)
{
    if (loading || !videoPageUi)
        return;
    // No validity check is needed here, because unreadable text is ignored by the call. The
    // filters are reloaded either way, as they depend on whether the two texts are equal.
    RecalcOutputResPixels(text.toUtf8().constData());
    LoadDownscaleFilters(true);
}

void RIRBasicSettings::VideoChangedResolution()
{
    if (loading || !videoPageUi)
        return;
    // The page counts as changed only while both sizes can be read; otherwise the alert is shown
    // and no change is marked.
    if (ValidResolutions(this, videoPageUi->baseResolution, videoPageUi->outputResolution))
        markChanged(videoChanged);
}

void RIRBasicSettings::on_baseResolution_2_editTextChanged(const QString &text)
{
    if (loading || !videoPageUi)
        return;
    // The second canvas has no scaled sizes to recompute, so only its ratio line and the filters
    // follow a new base.
    if (!ValidResolutions(this, videoPageUi->baseResolution_2, videoPageUi->outputResolution_2))
        return;
    RecalcResPixels(videoPageUi->baseAspect_2, text.toUtf8().constData());
    LoadDownscaleFilters(false);
}

void RIRBasicSettings::on_outputResolution_2_editTextChanged(const QString &text)
{
    if (loading || !videoPageUi)
        return;
    // Writes to the second canvas's label and leaves outputCX and outputCY alone, unlike the
    // handler of the first output box.
    RecalcResPixels(videoPageUi->scaledAspect_2, text.toUtf8().constData());
    LoadDownscaleFilters(false);
}
