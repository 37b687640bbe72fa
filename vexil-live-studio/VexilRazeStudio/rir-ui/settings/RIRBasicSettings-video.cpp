// The Video page: its form, the frame rate, the save of both canvases, the
// lock while outputs run, the one- and two-canvas layouts and the
// dual-output switch, which acts at once and is no edit of the page.
#include "ISettingsHost.h"
#include "RIRBasicSettings.h"
#include <main-window-text.h>
#include "resolution-text.h"
#include "ui_RIRBasicSettings.h"
#include "ui_SettingOutputStreamPage.h"
#include "ui_SettingVideoPage.h"

#include <main-window-constants.h>
#include <qt-wrappers.h>

#include <rir/config-file.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <QFontMetrics>
#include <QFormLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolTip>

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

namespace cfg = config;

// The "FPSCommon" entry shown when the stored one is not in the list ("29.97").
constexpr int kDefaultFpsCommonIndex = 4;
// FPSType is stored as an index, so this is the first value out of range: 0, 1 and 2 are taken as
// they are, and LoadFPSData turns 3 and above into 0.
constexpr int kFpsTypeCount = 3;

// Moves a label and its field, as one row, from one form to the end of the other.
void moveRow(QFormLayout *to, QFormLayout *from, QWidget *label, QWidget *field)
{
    // The label stands for the whole row, since label and field travel together. A row that is
    // already in place is left alone, so a repeated call neither moves nor doubles it.
    if (to->indexOf(label) >= 0)
        return;
    int row = -1;
    QFormLayout::ItemRole role;
    // A label that is not in this form gives row -1. Nothing is taken out then, and the pair is
    // still appended to the target.
    from->getWidgetPosition(label, &row, &role);
    if (row >= 0) {
        // takeRow, unlike removeRow, keeps the widgets alive and hands over the two layout items.
        // The items belong to the caller and are deleted here; deleting them does not delete the
        // label or the field.
        const QFormLayout::TakeRowResult taken = from->takeRow(row);
        delete taken.labelItem;
        delete taken.fieldItem;
    }
    to->addRow(label, field);
}

} // namespace

// Builds the page once; later calls return at once. The edit hooks go on first and the values are
// loaded under the loading flag. The handlers that act on the page are connected only after the
// load, so that filling the fields does not run them.
void RIRBasicSettings::initVideoPage()
{
    if (videoPageUi)
        return;
    loading = true;
    videoPageUi = std::make_unique<Ui_SettingVideoPage>();
    Ui_SettingVideoPage *form = videoPageUi.get();
    form->setupUi(ui->videoPage);

    HookWidget(form->baseResolution, &QComboBox::editTextChanged, &RIRBasicSettings::VideoChangedResolution);
    HookWidget(form->outputResolution, &QComboBox::editTextChanged, &RIRBasicSettings::VideoChangedResolution);
    HookWidget(form->downscaleFilter, &QComboBox::currentIndexChanged, &RIRBasicSettings::VideoChanged);
    HookWidget(form->fpsType, &QComboBox::currentIndexChanged, &RIRBasicSettings::VideoChanged);
    HookWidget(form->fpsCommon, &QComboBox::currentIndexChanged, &RIRBasicSettings::VideoChanged);
    HookWidget(form->fpsInteger, &QSpinBox::valueChanged, &RIRBasicSettings::VideoChanged);
    HookWidget(form->fpsNumerator, &QSpinBox::valueChanged, &RIRBasicSettings::VideoChanged);
    HookWidget(form->fpsDenominator, &QSpinBox::valueChanged, &RIRBasicSettings::VideoChanged);
    HookWidget(form->baseResolution_2, &QComboBox::editTextChanged, &RIRBasicSettings::VideoChanged);
    HookWidget(form->outputResolution_2, &QComboBox::editTextChanged, &RIRBasicSettings::VideoChanged);
    // The form's own link: the frame-rate page follows its kind.
    connect(form->fpsType, &QComboBox::currentIndexChanged, form->fpsTypes, &QStackedWidget::setCurrentIndex);

    LoadVideoSettings();
    // LoadVideoSettings leaves the flag false on its way out, so it is raised again for the rest
    // of the set-up, which still changes widgets that are hooked.
    loading = true;

    // Only the horizontal fields are held to the pattern while typing; the
    // vertical ones are checked when their text is parsed.
    resolutionValidator =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{1,5}x\\d{1,5}")), this);
    // Each side takes one to five digits: "1920x1080" passes, a sixth digit is refused. A
    // half-typed "1920x" is let through as unfinished, which is why the save parses the text
    // again.
    form->baseResolution->lineEdit()->setValidator(resolutionValidator);
    form->outputResolution->lineEdit()->setValidator(resolutionValidator);

    alignVideoPage();

    // Set before toggled is connected. The other way round, showing the present state would run
    // onDualOutputToggled and ask the host for a switch.
    form->checkBoxDualOutput->setChecked(vex_is_dual_output_on());
    // The layout follows the host's notice and not the click: onDualOutputToggled only asks the
    // host, and onDualOutputSwitched rearranges the pages.
    if (host)
        host->connectDualOutputSwitched(this, [this](bool on) { onDualOutputSwitched(on); });
    connect(form->checkBoxDualOutput, &VEXCheckBox::toggled, this, &RIRBasicSettings::onDualOutputToggled);

    // The layout for the state at opening. The tab's currentChanged is connected further down, so
    // choosing tab 0 here moves no rows and does not refill the filter list.
    if (vex_is_dual_output_on()) {
        form->verticalLayoutVideoHorizontal->addWidget(form->widget_VideoNormal);
        form->tabWidgetDualOutputVideo->setCurrentIndex(0);
        form->stackedWidgetVideoDuaOutput->setCurrentIndex(1);
    } else {
        showNormalSetting(true, false);
    }

    connect(form->baseResolution, &QComboBox::editTextChanged, this,
            &RIRBasicSettings::on_baseResolution_editTextChanged);
    connect(form->outputResolution, &QComboBox::editTextChanged, this,
            &RIRBasicSettings::on_outputResolution_editTextChanged);
    connect(form->baseResolution_2, &QComboBox::editTextChanged, this,
            &RIRBasicSettings::on_baseResolution_2_editTextChanged);
    connect(form->outputResolution_2, &QComboBox::editTextChanged, this,
            &RIRBasicSettings::on_outputResolution_2_editTextChanged);
    connect(form->tabWidgetDualOutputVideo, &QTabWidget::currentChanged, this,
            &RIRBasicSettings::on_tabWidgetDualOutputVideo_currentChanged);

    ShowToolTipOnClick(form->labelDualOutputTooltip);
    form->labelDualOutputTooltip->setCursor(Qt::PointingHandCursor);

    alignLabels(ui->videoPage);
    loading = false;
}

// Fills the page from the stored settings, both on first showing and when LoadSettings reloads
// edited pages. Before the page is built there is nothing to fill, and the call does nothing.
void RIRBasicSettings::LoadVideoSettings()
{
    if (!videoPageUi)
        return;
    Ui_SettingVideoPage *form = videoPageUi.get();
    loading = true;
    if (rir_video_active()) {
        // With two canvases the switch, its tooltip label and the two tab widgets are locked one
        // by one; tabWidgetDualOutputVideo itself is not in the list. With one canvas the whole
        // group is locked.
        if (vex_is_dual_output_on()) {
            for (QWidget *widget : {static_cast<QWidget *>(form->checkBoxDualOutput),
                                    static_cast<QWidget *>(form->labelDualOutputTooltip), form->tabVideoHorizontal,
                                    form->tabVideoVertical})
                widget->setEnabled(false);
        } else {
            form->videoGeneral->setEnabled(false);
        }
        // Keyed by the form, not the page host, whose warning line is the
        // output-activity line.
        updateAlertMessage(Warning, form->videoGeneral, QTStr("Basic.Settings.Video.CurrentlyActive"));
    }
    LoadResolutionLists();
    LoadVerticalResolutionLists();
    LoadFPSData();
    // True asks for the horizontal canvas's filters, as on_tabWidgetDualOutputVideo_currentChanged
    // does for tab 0.
    LoadDownscaleFilters(true);
    loading = false;
}

void RIRBasicSettings::LoadFPSData()
{
    if (!videoPageUi)
        return;
    Ui_SettingVideoPage *form = videoPageUi.get();
    config_t *config = main ? main->ProfileConfig() : nullptr;
    const QString common = QString::fromUtf8(config_get_string(config, cfg::kSectionVideo, cfg::kFPSCommon));
    const int index = form->fpsCommon->findText(common, Qt::MatchExactly);
    form->fpsCommon->setCurrentIndex(index >= 0 ? index : kDefaultFpsCommonIndex);

    // The config holds 64-bit values, the spin box takes an int. A stored 3000000000 becomes
    // 2147483647 here; a bare cast would make it negative. The spin box then applies its own
    // range.
    const auto spinValue = [](uint64_t value) { return int(std::min<uint64_t>(value, uint64_t(INT32_MAX))); };
    form->fpsInteger->setValue(spinValue(config_get_uint(config, cfg::kSectionVideo, cfg::kFPSInt)));
    form->fpsNumerator->setValue(spinValue(config_get_uint(config, cfg::kSectionVideo, cfg::kFPSNum)));
    form->fpsDenominator->setValue(spinValue(config_get_uint(config, cfg::kSectionVideo, cfg::kFPSDen)));

    // A stored 7 is shown as kind 0. Passed on as it is, an index beyond the list would leave the
    // combo box with no selection.
    uint64_t type = config_get_uint(config, cfg::kSectionVideo, cfg::kFPSType);
    if (type >= uint64_t(kFpsTypeCount))
        type = 0;
    form->fpsType->setCurrentIndex(int(type));
    // Set directly as well, because the combo box emits currentIndexChanged only on a real change.
    // If it already stands at the stored kind, the link made in initVideoPage does not fire.
    form->fpsTypes->setCurrentIndex(int(type));
}

// Writes edited fields to the profile's config in memory. SaveSettings calls this first, then
// ResetVideo, and writes the files to disk after that.
void RIRBasicSettings::SaveVideoSettings()
{
    if (!videoPageUi || !main)
        return;
    Ui_SettingVideoPage *form = videoPageUi.get();
    config_t *config = main->ProfileConfig();
    const auto saveResolution = [config](QComboBox *box, const char *keyX, const char *keyY) {
        unsigned cx = 0;
        unsigned cy = 0;
        // An unedited box is not even parsed. Text that does not parse leaves both stored numbers
        // as they were, so width and height are replaced together or not at all: "1280x720" stores
        // 1280 and 720.
        if (!box->property("changed").toBool() || !ConvertResText(box->currentText().toUtf8().constData(), cx, cy))
            return;
        config_set_uint(config, cfg::kSectionVideo, keyX, cx);
        config_set_uint(config, cfg::kSectionVideo, keyY, cy);
    };
    saveResolution(form->baseResolution, cfg::kBaseCX, cfg::kBaseCY);
    saveResolution(form->outputResolution, cfg::kOutputCX, cfg::kOutputCY);
    // With no selection currentIndex is -1, which as uint64_t would be a huge number; max stores 0
    // instead.
    if (form->fpsType->property("changed").toBool())
        config_set_uint(config, cfg::kSectionVideo, cfg::kFPSType,
                        uint64_t(std::max(0, form->fpsType->currentIndex())));
    SaveCombo(form->fpsCommon, cfg::kSectionVideo, cfg::kFPSCommon);
    SaveSpinBox(form->fpsInteger, cfg::kSectionVideo, cfg::kFPSInt);
    SaveSpinBox(form->fpsNumerator, cfg::kSectionVideo, cfg::kFPSNum);
    SaveSpinBox(form->fpsDenominator, cfg::kSectionVideo, cfg::kFPSDen);
    SaveComboData(form->downscaleFilter, cfg::kSectionVideo, cfg::kScaleType);
    SaveVerticalVideoSettings();
}

// Does not ask whether dual output is on: an edited vertical size is stored either way. The two
// boxes are handled apart, so text that fails to parse in one does not hold back the other.
void RIRBasicSettings::SaveVerticalVideoSettings()
{
    if (!videoPageUi || !main)
        return;
    config_t *config = main->ProfileConfig();
    for (auto [box, keyX, keyY] : {std::tuple{videoPageUi->baseResolution_2, cfg::kBaseCXV, cfg::kBaseCYV},
                                   std::tuple{videoPageUi->outputResolution_2, cfg::kOutputCXV, cfg::kOutputCYV}}) {
        unsigned cx = 0;
        unsigned cy = 0;
        if (!box->property("changed").toBool() || !ConvertResText(box->currentText().toUtf8().constData(), cx, cy))
            continue;
        config_set_uint(config, cfg::kSectionVideo, keyX, cx);
        config_set_uint(config, cfg::kSectionVideo, keyY, cy);
    }
}

// Gives the labels of the page's forms one common minimum width. fpsType is measured with them
// because it sits in the label column of its row, with fpsTypes as the field.
void RIRBasicSettings::alignVideoPage()
{
    if (!videoPageUi)
        return;
    QList<QLabel *> labels;
    for (QFormLayout *form : ui->videoPage->findChildren<QFormLayout *>())
        labels.append(getLabelsFromForm(form));
    QComboBox *fpsType = videoPageUi->fpsType;
    // Measured with the fonts the style sheets give, not the ones before the page is polished.
    fpsType->ensurePolished();
    const QFontMetrics fpsMetrics(fpsType->font());
    int width = fpsMetrics.horizontalAdvance(fpsType->currentText());
    for (QLabel *label : labels) {
        label->ensurePolished();
        width = std::max(width, QFontMetrics(label->font()).horizontalAdvance(label->text()));
    }
    // A second pass, since the width is final only after every label has been measured. With texts
    // of 90, 120 and 140 pixels, all labels get 140.
    for (QLabel *label : labels) {
        label->setWordWrap(true);
        label->setMinimumWidth(width);
    }
    // The list's text needs that width inside the box, beside its padding and arrow, or it shows as
    // "Common FPS …": the box is as wide as its widest entry needs, at least the label width.
    int widest = width;
    for (int i = 0; i < fpsType->count(); ++i)
        widest = std::max(widest, fpsMetrics.horizontalAdvance(fpsType->itemText(i)));
    // The style adds its frame, padding and arrow to the bare text size. If the widest entry is
    // 160 and the style adds 30, the box gets 190 even where the labels need only 140.
    QStyleOptionComboBox option;
    option.initFrom(fpsType);
    option.currentText = fpsType->currentText();
    const QSize needed =
        fpsType->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, fpsMetrics.height()), fpsType);
    fpsType->setMinimumWidth(std::max(width, needed.width()));
}

// There is one set of filter and frame-rate widgets for both canvases, and it moves to the form of
// the tab being shown. moveRow appends, so the order of the two calls is the order of the rows. An
// index of -1, sent when no tab is current, is ignored.
void RIRBasicSettings::on_tabWidgetDualOutputVideo_currentChanged(int index)
{
    if (!videoPageUi || (index != 0 && index != 1))
        return;
    Ui_SettingVideoPage *form = videoPageUi.get();
    QFormLayout *to = index == 0 ? form->formLayout_3 : form->formLayout_15;
    QFormLayout *from = index == 0 ? form->formLayout_15 : form->formLayout_3;
    moveRow(to, from, form->label_11, form->downscaleFilter);
    moveRow(to, from, form->fpsType, form->fpsTypes);
    LoadDownscaleFilters(index == 0);
}

// The flags choose the pages to lay out: initVideoPage asks for the Video page alone, a switch of
// dual output for both.
void RIRBasicSettings::showNormalSetting(bool bVideoPage, bool bStreamPage)
{
    if (bStreamPage)
        layOutStreamTracks(false);
    if (!bVideoPage || !videoPageUi)
        return;
    Ui_SettingVideoPage *form = videoPageUi.get();
    // If the vertical tab was showing, the shared rows are still in formLayout_15 and must come
    // back before the single layout is shown. The test also spares a refill of the filter list
    // when they are already home.
    if (form->formLayout_3->indexOf(form->label_11) < 0) {
        moveRow(form->formLayout_3, form->formLayout_15, form->label_11, form->downscaleFilter);
        moveRow(form->formLayout_3, form->formLayout_15, form->fpsType, form->fpsTypes);
        LoadDownscaleFilters(true);
    }
    // Adding the widget to this layout takes it out of the one it was in, so the same fields serve
    // both layouts and keep what was typed.
    form->horizontalLayoutVideoNormal->addWidget(form->widget_VideoNormal);
    form->stackedWidgetVideoDuaOutput->setCurrentIndex(0);
}

void RIRBasicSettings::showDualoutputSetting(bool bVideoPage, bool bStreamPage)
{
    if (bStreamPage)
        layOutStreamTracks(true);
    if (!bVideoPage || !videoPageUi)
        return;
    Ui_SettingVideoPage *form = videoPageUi.get();
    form->verticalLayoutVideoHorizontal->addWidget(form->widget_VideoNormal);
    // Tab 0 matches where showNormalSetting leaves the shared rows. If the tab widget still stood
    // on tab 1, this emits currentChanged, and that handler finds the rows in place and refills
    // the filter list.
    form->tabWidgetDualOutputVideo->setCurrentIndex(0);
    form->stackedWidgetVideoDuaOutput->setCurrentIndex(1);
}

void RIRBasicSettings::layOutStreamTracks(bool dual)
{
    // The advanced streaming tab offers the vertical canvas's track with two canvases.
    Ui_SettingOutputStreamPage *f = advStreamPageUi.get();
    if (!f)
        return;
    for (QWidget *widget : {static_cast<QWidget *>(f->label_23), static_cast<QWidget *>(f->label_25),
                            static_cast<QWidget *>(f->label_27), static_cast<QWidget *>(f->advStreamTrackWidgetV)})
        widget->setVisible(dual);
    f->advStreamTrackWidgetLabel->setAlignment(Qt::AlignLeft | (dual ? Qt::AlignTop : Qt::AlignVCenter));
    f->verticalLayout_33->setContentsMargins(0, 0, 0, dual ? 7 : 0);
}

// Asks the host for the switch at once, without waiting for Apply. With no host, or when the host
// refuses, the box goes back to its former state and nothing else is touched.
void RIRBasicSettings::onDualOutputToggled(bool checked)
{
    VEXCheckBox *box = videoPageUi->checkBoxDualOutput;
    if (!host || !host->setDualOutputEnabled(checked)) {
        // Without the blocker, putting the box back would emit toggled and run this handler again,
        // asking the host for the opposite state.
        const QSignalBlocker blocker(box);
        box->setChecked(!checked);
        return;
    }
    // The hotkey list (split by canvas with dual output) and the per-source
    // rows are rebuilt on their pages' next view.
    hotkeyListStale = true;
    audioSourcesReloadPending = true;
    // The base list drops or regains its upright sizes; refilling it is no edit.
    const bool wasLoading = std::exchange(loading, true);
    LoadResolutionLists();
    loading = wasLoading;
}

void RIRBasicSettings::onDualOutputSwitched(bool on)
{
    if (on) {
        // The stream service rows take their next check as a new service.
        lastServiceIdx = -1;
        showDualoutputSetting(true, true);
    } else {
        showNormalSetting(true, true);
    }
}

// Overwrites only the data behind the current entry; the text shown stays the same. With no page
// or no selection it does nothing.
void RIRBasicSettings::resetDownscaleFilterInEffect()
{
    // The next fill of the list takes this as the filter in effect.
    if (videoPageUi && videoPageUi->downscaleFilter->currentIndex() >= 0)
        videoPageUi->downscaleFilter->setItemData(videoPageUi->downscaleFilter->currentIndex(),
                                                  QStringLiteral("bicubic"));
}
