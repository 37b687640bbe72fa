// The Audio page's "Hotkeys" group: one row per audio source with its
// push-to-mute and push-to-talk switches and delays. The values live in the
// sources; the rows follow changes made elsewhere without counting as edits,
// are rebuilt when sources come and go, and are written back on save.
#include "RIRBasicSettings.h"
#include "SilentUpdateCheckBox.h"
#include "SilentUpdateSpinBox.h"
#include "ui_RIRBasicSettings.h"
#include "ui_SettingAudioPage.h"

#include <SourceLabel.h>
#include <main-window-text.h>
#include <qt-wrappers.h>
#include <vex-async.h>

#include <rir/rir-source.h>
#include <rir/signal.h>

#include <QFormLayout>
#include <QGroupBox>

#include <algorithm>
#include <climits>
#include <functional>

namespace {

constexpr int kSourceNameLimit = 80;
constexpr int kSourceLabelMinWidth = 170;

void setFormSpacing(QFormLayout *form)
{
    form->setVerticalSpacing(10);
    form->setHorizontalSpacing(20);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
}

SilentUpdateSpinBox *delayBox(uint64_t delay)
{
    auto *box = new SilentUpdateSpinBox;
    box->setRange(0, INT_MAX);
    box->setSuffix(QStringLiteral("\u00A0ms"));
    box->setValue(int(std::min<uint64_t>(delay, INT_MAX)));
    return box;
}

// The core's signals of one source arrive on whatever thread changed it.
void onSwitchChanged(void *data, calldata_t *params)
{
    auto *box = static_cast<SilentUpdateCheckBox *>(data);
    const bool enabled = calldata_bool(params, "enabled");
    vex_async_call(vex::QObjectPtr<SilentUpdateCheckBox>(box), [box, enabled] { box->setCheckedSilently(enabled); });
}

void onDelayChanged(void *data, calldata_t *params)
{
    auto *box = static_cast<SilentUpdateSpinBox *>(data);
    const auto delay = int(std::clamp<long long>(calldata_int(params, "delay"), 0, INT_MAX));
    vex_async_call(vex::QObjectPtr<SilentUpdateSpinBox>(box), [box, delay] { box->setValueSilently(delay); });
}

// "source_create" and "channel_change" of the core: a new or moved audio
// source is listed on the page's next build.
void onSourceAppeared(void *data, calldata_t *params)
{
    auto *source = static_cast<rir_source_t *>(calldata_ptr(params, "source"));
    if (!source || !(rir_source_get_output_flags(source) & RIR_SOURCE_AUDIO))
        return;
    auto *dialog = static_cast<RIRBasicSettings *>(data);
    vex_async_call(vex::QObjectPtr<RIRBasicSettings>(dialog), [dialog] { dialog->ReloadAudioSources(); });
}

} // namespace

void RIRBasicSettings::connectAudioSourceSignals()
{
    signal_handler_t *handler = rir_get_signal_handler();
    sourceCreateSignal.Connect(handler, "source_create", onSourceAppeared, this);
    channelChangeSignal.Connect(handler, "channel_change", onSourceAppeared, this);
}

void RIRBasicSettings::ReloadAudioSources()
{
    if (ui->settingsPages->currentWidget() != ui->audioPage) {
        audioSourcesReloadPending = true;
        return;
    }
    LoadAudioSources();
    alignLabels(ui->audioPage);
}

void RIRBasicSettings::LoadAudioSources()
{
    if (!audioPageUi)
        return;
    audioSourcesReloadPending = false;
    QFormLayout *layout = audioPageUi->audioSourceLayout;
    if (layout->rowCount() > 0) {
        const QFormLayout::TakeRowResult taken = layout->takeRow(0);
        for (QLayoutItem *item : {taken.labelItem, taken.fieldItem}) {
            if (item && item->widget()) {
                item->widget()->hide();
                item->widget()->deleteLater();
            }
            delete item;
        }
    }
    audioSourceSignals.clear();
    audioSources.clear();

    auto *container = new QWidget;
    auto *rows = new QFormLayout(container);
    setFormSpacing(rows);
    layout->addRow(container);

    const QString pushToMuteText = QTStr("Basic.Settings.Audio.EnablePushToMute");
    const QString pushToMuteDelayText = QTStr("Basic.Settings.Audio.PushToMuteDelay");
    const QString pushToTalkText = QTStr("Basic.Settings.Audio.EnablePushToTalk");
    const QString pushToTalkDelayText = QTStr("Basic.Settings.Audio.PushToTalkDelay");

    const std::function<void(rir_source_t *)> addSource = [&](rir_source_t *source) {
        auto *sourceForm = new QFormLayout;
        setFormSpacing(sourceForm);
        auto *pushToMute = new SilentUpdateCheckBox;
        pushToMute->setText(pushToMuteText);
        pushToMute->setChecked(rir_source_push_to_mute_enabled(source));
        SilentUpdateSpinBox *pushToMuteDelay = delayBox(rir_source_get_push_to_mute_delay(source));
        auto *pushToTalk = new SilentUpdateCheckBox;
        pushToTalk->setText(pushToTalkText);
        pushToTalk->setChecked(rir_source_push_to_talk_enabled(source));
        SilentUpdateSpinBox *pushToTalkDelay = delayBox(rir_source_get_push_to_talk_delay(source));
        sourceForm->addRow(pushToMute);
        sourceForm->addRow(pushToMuteDelayText, pushToMuteDelay);
        sourceForm->addRow(pushToTalk);
        sourceForm->addRow(pushToTalkDelayText, pushToTalkDelay);

        HookWidget(pushToMute, &VEXCheckBox::toggled, &RIRBasicSettings::AudioChanged);
        HookWidget(pushToMuteDelay, &QSpinBox::valueChanged, &RIRBasicSettings::AudioChanged);
        HookWidget(pushToTalk, &VEXCheckBox::toggled, &RIRBasicSettings::AudioChanged);
        HookWidget(pushToTalkDelay, &QSpinBox::valueChanged, &RIRBasicSettings::AudioChanged);

        signal_handler_t *handler = rir_source_get_signal_handler(source);
        audioSourceSignals.reserve(audioSourceSignals.size() + 4);
        audioSourceSignals.emplace_back(handler, "push_to_mute_changed", onSwitchChanged, pushToMute);
        audioSourceSignals.emplace_back(handler, "push_to_mute_delay", onDelayChanged, pushToMuteDelay);
        audioSourceSignals.emplace_back(handler, "push_to_talk_changed", onSwitchChanged, pushToTalk);
        audioSourceSignals.emplace_back(handler, "push_to_talk_delay", onDelayChanged, pushToTalkDelay);

        audioSources.push_back({RIRWeakSource(RIRWeakSourceAutoRelease(rir_source_get_weak_source(source))), pushToMute,
                                pushToMuteDelay, pushToTalk, pushToTalkDelay});

        auto *label = new RIRSourceLabel(source);
        // The row shows the shortened name as a right-aligned label text. The source label also
        // paints a text of its own (left-aligned, over the label's): that one stays empty, or the
        // name would be drawn twice.
        const auto shorten = [label](const QString &name) {
            TruncateLabel(label, name, kSourceNameLimit);
            label->SourceLabel::setText(QString());
        };
        shorten(QString::fromUtf8(rir_source_get_name(source)));
        connect(label, &RIRSourceLabel::Renamed, label,
                [shorten](const char *name) { shorten(QString::fromUtf8(name ? name : "")); });
        label->setMinimumWidth(kSourceLabelMinWidth);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setIndent(0);
        connect(label, &RIRSourceLabel::Removed, this, &RIRBasicSettings::ReloadAudioSources);
        connect(label, &RIRSourceLabel::Destroyed, this, &RIRBasicSettings::ReloadAudioSources);

        rows->addRow(label, sourceForm);
        label->setProperty("useFor", QStringLiteral("FormLabelRole"));
    };
    rir_enum_sources(
        [](void *param, rir_source_t *source) {
            if (!rir_source_removed(source) && (rir_source_get_output_flags(source) & RIR_SOURCE_AUDIO))
                (*static_cast<const std::function<void(rir_source_t *)> *>(param))(source);
            return true;
        },
        const_cast<std::function<void(rir_source_t *)> *>(&addSource));

    audioPageUi->audioHotkeysGroupBox->setVisible(rows->rowCount() > 0);
}

void RIRBasicSettings::SaveAudioSources()
{
    for (const AudioSourceRow &row : audioSources) {
        RIRSourceAutoRelease source(rir_weak_source_get_source(row.source.Get()));
        if (!source.Get() || !row.pushToMute || !row.pushToMuteDelay || !row.pushToTalk || !row.pushToTalkDelay)
            continue;
        rir_source_enable_push_to_mute(source.Get(), row.pushToMute->isChecked());
        rir_source_set_push_to_mute_delay(source.Get(), uint64_t(row.pushToMuteDelay->value()));
        rir_source_enable_push_to_talk(source.Get(), row.pushToTalk->isChecked());
        rir_source_set_push_to_talk_delay(source.Get(), uint64_t(row.pushToTalkDelay->value()));
    }
}

void RIRBasicSettings::resetAudioSourceHotkeys()
{
    for (const AudioSourceRow &row : audioSources) {
        RIRSourceAutoRelease source(rir_weak_source_get_source(row.source.Get()));
        if (!source.Get())
            continue;
        rir_source_enable_push_to_mute(source.Get(), false);
        rir_source_set_push_to_mute_delay(source.Get(), 0);
        rir_source_enable_push_to_talk(source.Get(), false);
        rir_source_set_push_to_talk_delay(source.Get(), 0);
    }
}
