// The Accessibility page: the ten colours the preview and the mixer's meters
// take instead of their own, from a preset or picked one by one. They live in
// the global configuration and reach it only on save.
#include "RIRBasicSettings.h"
#include <main-window-text.h>
#include "ui_RIRBasicSettings.h"
#include "ui_SettingAccessPage.h"

#include <RIRApp.h>
#include <VEXColorDialogView.h>

#include <vex-ui-geometry.h>

#include <rir/config-file.h>

#include <QColor>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QPalette>

#include <algorithm>
#include <iterator>

using namespace vex::settings;

namespace {

// Every read, default and write of this page uses this one section of the global configuration.
constexpr const char *kSection = "Accessibility";

// Red sits in the lowest byte and alpha in the highest: 0x00FF8040 gives red 64, green 128, blue
// 255 and alpha 0.
QColor unpack(uint32_t color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF), int((color >> 24) & 0xFF));
}

// Exact inverse of unpack; opaque red becomes 0xFF0000FF. QColor::rgba() cannot stand in for it,
// as it keeps red and blue the other way round.
uint32_t pack(const QColor &color)
{
    return uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16 |
           uint32_t(color.alpha()) << 24;
}

// Paints one swatch with the colour at full opacity and a text colour that
// the palette derives from it.
void SetStyle(QLabel *label, uint32_t color)
{
    QColor background = unpack(color);
    // Only this copy is made opaque; the stored number keeps its alpha byte, which may be 0.
    background.setAlpha(255);
    const QPalette palette(background);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setText(background.name(QColor::HexRgb));
    label->setPalette(palette);
    // The same two colours are also given as a style sheet, because style sheet rules win over a
    // widget's palette.
    label->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                             .arg(palette.color(QPalette::Window).name(QColor::HexRgb),
                                  palette.color(QPalette::WindowText).name(QColor::HexRgb)));
    label->setAutoFillBackground(true);
    label->setAlignment(Qt::AlignCenter);
}

} // namespace

// Builds the page once, with accessPageUi as the guard. The signals are connected before the first
// load, so loading is raised to mark the values set meanwhile as not coming from the user.
void RIRBasicSettings::initAccessPage()
{
    if (accessPageUi)
        return;
    loading = true;
    accessPageUi = std::make_unique<Ui_SettingAccessPage>();
    accessPageUi->setupUi(ui->accessPage);

    // The position in this array is the index into a11yColors and kA11yColorKeys, and the tenth
    // button stands at index 3. The swatches in UpdateA11yColors follow the same order, so both
    // lists have to change together.
    QPushButton *const buttons[kA11yColorCount] = {accessPageUi->choose1,  accessPageUi->choose2, accessPageUi->choose3,
                                                   accessPageUi->choose10, accessPageUi->choose4, accessPageUi->choose5,
                                                   accessPageUi->choose6,  accessPageUi->choose7, accessPageUi->choose8,
                                                   accessPageUi->choose9};
    for (int i = 0; i < kA11yColorCount; ++i)
        connect(buttons[i], &QPushButton::clicked, this, [this, i] { pickA11yColor(i); });
    connect(accessPageUi->colorPreset, &QComboBox::currentIndexChanged, this,
            &RIRBasicSettings::on_colorPreset_currentIndexChanged);
    QGroupBox *group = accessPageUi->colorsGroupBox;
    // clicked comes from the user only, not from setChecked, which is why LoadA11ySettings enables
    // the group itself.
    connect(accessPageUi->colorCheckBox, &VEXCheckBox::clicked, accessPageUi->colorCheckBox,
            [group](bool checked) { group->setEnabled(checked); });
    // After the preset slot, so that a preset change is applied before it
    // counts as an edit.
    HookWidget(accessPageUi->colorCheckBox, &VEXCheckBox::toggled, &RIRBasicSettings::A11yChanged);
    HookWidget(accessPageUi->colorPreset, &QComboBox::currentIndexChanged, &RIRBasicSettings::A11yChanged);

    LoadA11ySettings(false);
    alignLabels(ui->accessPage);
    vex_scroll_area_clips_to_bounds(accessPageUi->scrollArea_7, true);
    loading = false;
}

// With false the stored preset and override state are read first; with true a11yPreset was just
// set by the preset slot and only the colours are replaced.
void RIRBasicSettings::LoadA11ySettings(bool presetChanged)
{
    if (!accessPageUi)
        return;
    config_t *config = GetGlobalConfig();
    loading = true;
    if (!presetChanged) {
        a11yPreset = int(config_get_int(config, kSection, "ColorPreset"));
        QComboBox *presets = accessPageUi->colorPreset;
        // Without the block, selecting the entry would run the preset slot, which calls this
        // method again. The unsigned comparison turns -1 into 4294967295, so the minimum is the
        // last index.
        const bool blocked = presets->blockSignals(true);
        // 99, like any value from 2 up and any negative one, is the last entry.
        presets->setCurrentIndex(int(std::min(unsigned(presets->count() - 1), unsigned(a11yPreset))));
        presets->blockSignals(blocked);
        const bool overrideColors = config_get_bool(config, kSection, "OverrideColors");
        accessPageUi->colorCheckBox->setChecked(overrideColors);
        accessPageUi->colorsGroupBox->setEnabled(overrideColors);
    }

    switch (a11yPreset) {
    case kPresetCustom:
        // The colours shown until now become the defaults before the keys are read, so a key
        // without a stored value keeps its present colour instead of turning to 0.
        SetDefaultColors();
        for (int i = 0; i < kA11yColorCount; ++i)
            a11yColors[i] = uint32_t(config_get_int(config, kSection, kA11yColorKeys[i]));
        break;
    case kPresetColorBlind:
        // The copy has to come first, since SetDefaultColors takes its values from a11yColors.
        std::copy(std::begin(kColorBlindPalette), std::end(kColorBlindPalette), a11yColors);
        SetDefaultColors();
        break;
    case kPresetDefault:
        std::copy(std::begin(kDefaultPalette), std::end(kDefaultPalette), a11yColors);
        SetDefaultColors();
        break;
    // Any other stored number leaves a11yColors as it was.
    default:
        break;
    }
    UpdateA11yColors();
    loading = false;
}

// Writes all ten colours whichever preset is chosen, so a later change to the custom preset starts
// from them.
void RIRBasicSettings::SaveA11ySettings()
{
    if (!accessPageUi)
        return;
    config_t *config = GetGlobalConfig();
    config_set_bool(config, kSection, "OverrideColors", accessPageUi->colorCheckBox->isChecked());
    config_set_int(config, kSection, "ColorPreset", a11yPreset);
    for (int i = 0; i < kA11yColorCount; ++i)
        config_set_int(config, kSection, kA11yColorKeys[i], a11yColors[i]);
    if (main)
        main->RefreshVolumeColors();
}

// A default is returned only for a key without a stored value, so colours the user saved earlier
// are not overwritten here.
void RIRBasicSettings::SetDefaultColors()
{
    config_t *config = GetGlobalConfig();
    for (int i = 0; i < kA11yColorCount; ++i)
        config_set_default_int(config, kSection, kA11yColorKeys[i], a11yColors[i]);
}

void RIRBasicSettings::UpdateA11yColors()
{
    QLabel *const labels[] = {accessPageUi->colorSelectLabel_1, accessPageUi->colorSelectLabel_2,
                              accessPageUi->colorSelectLabel_3, accessPageUi->colorSelectLabel_4,
                              accessPageUi->colorSelectLabel_5, accessPageUi->colorSelectLabel_6,
                              accessPageUi->colorSelectLabel_7, accessPageUi->colorSelectLabel_8,
                              accessPageUi->colorSelectLabel_9, accessPageUi->colorSelectLabel_10};
    for (QLabel *label : labels)
        label->setWordWrap(true);
    QLabel *const swatches[kA11yColorCount] = {
        accessPageUi->color1, accessPageUi->color2, accessPageUi->color3, accessPageUi->color10, accessPageUi->color4,
        accessPageUi->color5, accessPageUi->color6, accessPageUi->color7, accessPageUi->color8,  accessPageUi->color9};
    for (int i = 0; i < kA11yColorCount; ++i)
        SetStyle(swatches[i], a11yColors[i]);
}

QColor RIRBasicSettings::GetColor(uint32_t color, const QString &title)
{
    return VEXColorDialogView::getColor(unpack(color), this, title);
}

void RIRBasicSettings::on_colorPreset_currentIndexChanged(int index)
{
    // The last entry stands for the custom preset and the others use their index as number: with
    // three entries, 2 becomes kPresetCustom while 0 and 1 stay.
    a11yPreset = index == accessPageUi->colorPreset->count() - 1 ? kPresetCustom : index;
    LoadA11ySettings(true);
}

void RIRBasicSettings::pickA11yColor(int index)
{
    const QByteArray key = QByteArray("Basic.Settings.Accessibility.ColorOverrides.") + kA11yColorKeys[index];
    const QColor chosen = GetColor(a11yColors[index], QTStr(key.constData()));
    // An invalid colour counts as no choice, and colours, preset and changed state stay as they
    // are.
    if (!chosen.isValid())
        return;
    a11yColors[index] = pack(chosen);
    // One picked colour turns the whole set into a custom one; the other nine keep the values the
    // preset gave them.
    a11yPreset = kPresetCustom;
    QComboBox *presets = accessPageUi->colorPreset;
    // The preset slot must not run here: it would reload the stored custom colours over the one
    // just picked.
    const bool blocked = presets->blockSignals(true);
    presets->setCurrentIndex(presets->count() - 1);
    presets->blockSignals(blocked);
    // With the signals blocked the hooked handler did not run, so the edit is reported directly.
    A11yChanged();
    UpdateA11yColors();
}
