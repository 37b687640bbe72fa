/*
 * Builds and runs one source's row of advanced audio settings: volume, mono, balance, sync offset,
 * monitoring and tracks. An edit goes from the widget to the source and is recorded as an undo
 * action holding the old and the new value. Changes made elsewhere, undo and redo included, come
 * back as source signals; static callbacks copy the value, move to the control's thread and update
 * the widget with its own signals blocked. That blocking keeps an incoming change from being
 * written back or recorded as another edit.
 */
#include "RIRAdvAudioCtrl.h"

#include "AbsoluteSlider.h"
#include "mixer-main-window.h"

#include <RIRApp.h>
#include <qt-wrappers.h>

#include <VEXCheckBox.h>
#include <VEXComboBox.h>
#include <VEXEdits.h>
#include <liblog.h>
#include <vex-async.h>

#include <rir/base.h>
#include <rir/config-file.h>

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>

#include <cmath>
#include <object-thread-call.h>

#define ADV_AUDIO_MODULE "audio-mixer-adv"

namespace {

constexpr uint32_t kForceMonoFlag = RIR_SOURCE_FLAG_FORCE_MONO;

// Log text only, so it is not translated; an unknown type gives an empty string.
const char *monitoringText(int type)
{
    switch (type) {
    case RIR_MONITORING_TYPE_NONE:
        return "none";
    case RIR_MONITORING_TYPE_MONITOR_ONLY:
        return "monitor only";
    case RIR_MONITORING_TYPE_MONITOR_AND_OUTPUT:
        return "monitor and output";
    default:
        return "";
    }
}

// Undo and redo find the source again by its uuid.
template <typename Fn> MixerUndoFunction onSource(Fn fn)
{
    // The action keeps fn by value and no pointer to the control or source, so it can outlive the
    // row. If no source has the uuid any more, nothing happens. The auto-release holder gives back
    // the reference once fn has run.
    return [fn](const std::string &uuid) {
        RIRSourceAutoRelease source = rir_get_source_by_uuid(uuid.c_str());
        if (source)
            fn(source.Get());
    };
}

// Changes the one bit and writes the other flags back as they were.
void setForceMono(rir_source_t *source, bool on)
{
    uint32_t flags = rir_source_get_flags(source);
    if (on)
        flags |= kForceMonoFlag;
    else
        flags &= ~kForceMonoFlag;
    rir_source_set_flags(source, flags);
}

} // namespace

// Creates the widgets, connects the source's signals, loads the present values and only then
// connects the widgets. The row is not placed in a grid here; ShowAudioControl does that.
RIRAdvAudioCtrl::RIRAdvAudioCtrl(QGridLayout *, rir_source_t *source_) : source(source_)
{
    signal_handler_t *handler = rir_source_get_signal_handler(source);
    const char *rawName = rir_source_get_name(source);
    const QString sourceName = QString::fromUtf8(rawName ? rawName : "");
    const float vol = rir_source_get_volume(source);
    const uint32_t flags = rir_source_get_flags(source);
    // Keeps the lowest six bits, one for each track.
    const uint32_t mixerMask = rir_source_get_audio_mixers(source) & 0x3F;
    const bool monitoringAvailable = rir_audio_monitoring_available();

    mixerContainer = new QWidget();
    balanceContainer = new QWidget();
    labelContainer = new QWidget();
    monoContainer = new QWidget();
    nameLabel = new QLabel();
    active = new QLabel();
    stackedWidget = new QStackedWidget();
    volume = new VEXDoubleSpinBox();
    percent = new VEXSpinBox();
    forceMono = new VEXCheckBox();
    balance = new AbsoluteSlider(Qt::Horizontal);
    // Without audio monitoring there is no combo box and no signal for it, so later code tests the
    // pointer before using it.
    if (monitoringAvailable) {
        monitoringType = new VEXComboBox();
        monitoringType->setMinimumSize(184, 34);
    }
    syncOffset = new VEXSpinBox();
    for (auto &box : mixers)
        box = new VEXCheckBox();
    labelL = new QLabel();
    labelR = new QLabel();

    // The widgets exist by now, since a callback writes to them. Four activity signals share two
    // callbacks, because the shown status depends on the source and on its audio.
    signals_.emplace_back(handler, "activate", RIRSourceActivated, this);
    signals_.emplace_back(handler, "deactivate", RIRSourceDeactivated, this);
    signals_.emplace_back(handler, "audio_activate", RIRSourceActivated, this);
    signals_.emplace_back(handler, "audio_deactivate", RIRSourceDeactivated, this);
    signals_.emplace_back(handler, "volume", RIRSourceVolumeChanged, this);
    signals_.emplace_back(handler, "audio_sync", RIRSourceSyncChanged, this);
    signals_.emplace_back(handler, "update_flags", RIRSourceFlagsChanged, this);
    if (monitoringAvailable)
        signals_.emplace_back(handler, "audio_monitoring", RIRSourceMonitoringTypeChanged, this);
    signals_.emplace_back(handler, "audio_mixers", RIRSourceMixersChanged, this);
    signals_.emplace_back(handler, "audio_balance", RIRSourceBalanceChanged, this);
    signals_.emplace_back(handler, "rename", RIRSourceRenamed, this);

    auto *mixerLayout = new QHBoxLayout(mixerContainer);
    mixerLayout->setContentsMargins(0, 0, 0, 0);
    mixerLayout->setSpacing(11);
    auto *balanceLayout = new QHBoxLayout(balanceContainer);
    balanceLayout->setContentsMargins(0, 0, 0, 0);
    balanceContainer->setFixedWidth(160);
    labelL->setText(QStringLiteral("L"));
    labelR->setText(QStringLiteral("R"));

    nameLabel->setAlignment(Qt::AlignVCenter);
    const bool isActive = rir_source_active(source) && rir_source_audio_active(source);
    active->setText(MixerStr(isActive ? "Basic.Stats.Status.Active" : "Basic.Stats.Status.Inactive"));
    if (isActive)
        setClasses(active, QStringLiteral("text-danger"));
    active->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);

    // The minimum lies one step below -96.0 dB and stands for silence. A spin box shows its
    // special text in place of the number exactly when it is at its minimum, so -96.1 reads "-inf
    // dB" once that text is set.
    volume->setMinimum(-96.1);
    volume->setMaximum(26.0);
    volume->setSingleStep(0.1);
    volume->setDecimals(1);
    volume->setSuffix(QStringLiteral(" dB"));
    volume->setValue(double(rir_mul_to_db(vol)));
    volume->setAccessibleName(MixerStr("Basic.AdvAudio.VolumeSource").arg(sourceName));
    if (volume->value() < -96.0) {
        volume->setSpecialValueText(QStringLiteral("-inf dB"));
        volume->setAccessibleDescription(QStringLiteral("-inf dB"));
    }

    percent->setMinimum(0);
    // 2000% is a multiplier of 20, about 26 dB, so both volume boxes end at roughly the same
    // level.
    percent->setMaximum(2000);
    percent->setSuffix(QStringLiteral("%"));
    percent->setValue(int(vol * 100.0f));
    percent->setAccessibleName(MixerStr("Basic.AdvAudio.VolumeSource").arg(sourceName));

    stackedWidget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    stackedWidget->addWidget(volume);
    stackedWidget->addWidget(percent);
    config_t *global = GetGlobalConfig();
    // The stored choice decides which of the two volume boxes is visible. Any other number leaves
    // the stack on its first page, the dB box.
    const int64_t volumeType = global ? config_get_int(global, "BasicWindow", "AdvAudioVolumeType") : 0;
    if (volumeType == int64_t(VolumeType::dB) || volumeType == int64_t(VolumeType::Percent))
        SetVolumeWidget(VolumeType(volumeType));

    auto *monoLayout = new QHBoxLayout(monoContainer);
    monoLayout->setContentsMargins(0, 0, 1, 0);
    auto *labelLayout = new QHBoxLayout(labelContainer);
    labelLayout->setContentsMargins(0, 0, 0, 0);
    forceMono->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    forceMono->setChecked((flags & kForceMonoFlag) != 0);
    forceMono->setAccessibleName(MixerStr("Basic.AdvAudio.MonoSource").arg(sourceName));

    balance->setOrientation(Qt::Horizontal);
    balance->setMinimum(0);
    balance->setMaximum(100);
    balance->setTickPosition(QSlider::TicksAbove);
    balance->setTickInterval(50);
    balance->setAccessibleName(MixerStr("Basic.AdvAudio.BalanceSource").arg(sourceName));
    // Balance has no effect to offer with a mono output, so the slider is off when the profile's
    // channel setup is "Mono". Further down, the whole balance box is disabled for a source that
    // is not stereo.
    config_t *profile = MixerProfileConfig();
    const char *channelSetup = profile ? config_get_string(profile, "Audio", "ChannelSetup") : nullptr;
    if (channelSetup && strcmp(channelSetup, "Mono") == 0)
        balance->setEnabled(false);
    // The source keeps balance as a fraction and the slider as a percentage: 0.5 is the middle,
    // 50.
    balance->setValue(int(rir_source_get_balance_value(source) * 100.0f));

    syncOffset->setMinimum(-950);
    syncOffset->setMaximum(20000);
    syncOffset->setSuffix(QStringLiteral(" ms"));
    // The source counts in nanoseconds, the box in milliseconds: 250000000 shows as 250 ms.
    syncOffset->setValue(int(rir_source_get_sync_offset(source) / 1000000));
    syncOffset->setAccessibleName(MixerStr("Basic.AdvAudio.SyncOffsetSource").arg(sourceName));

    if (monitoringType) {
        monitoringType->addItem(MixerStr("Basic.AdvAudio.Monitoring.None"), int(RIR_MONITORING_TYPE_NONE));
        monitoringType->addItem(MixerStr("Basic.AdvAudio.Monitoring.MonitorOnly"),
                                int(RIR_MONITORING_TYPE_MONITOR_ONLY));
        monitoringType->addItem(MixerStr("Basic.AdvAudio.Monitoring.Both"),
                                int(RIR_MONITORING_TYPE_MONITOR_AND_OUTPUT));
        // The entry is looked up by its stored type, so the order of the entries may change
        // without breaking the selection.
        monitoringType->setCurrentIndex(monitoringType->findData(int(rir_source_get_monitoring_type(source))));
        monitoringType->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        monitoringType->setAccessibleName(MixerStr("Basic.AdvAudio.MonitoringSource").arg(sourceName));
    }

    // Bit i belongs to the box labelled i + 1: a mask of 5 ticks tracks 1 and 3.
    for (int i = 0; i < kTracks; ++i) {
        mixers[i]->setText(QString::number(i + 1));
        mixers[i]->setChecked((mixerMask & (1u << i)) != 0);
        mixers[i]->setAccessibleName(
            MixerStr(QStringLiteral("Basic.Settings.Output.Adv.Audio.Track%1").arg(i + 1).toUtf8().constData()));
    }

    balanceLayout->addWidget(labelL);
    balanceLayout->addWidget(balance);
    balanceLayout->addWidget(labelR);
    if (rir_source_get_speaker_layout(source) != SPEAKERS_STEREO)
        balanceContainer->setEnabled(false);
    for (auto &box : mixers)
        mixerLayout->addWidget(box);
    mixerContainer->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);

    // The widgets are connected only after their first values are set. Connected earlier, loading
    // those values would write them back to the source and fill the undo history. The check boxes
    // use clicked, which setChecked does not emit, so only the user's clicks count.
    connect(volume, &QDoubleSpinBox::valueChanged, this, &RIRAdvAudioCtrl::volumeChanged);
    connect(percent, &QSpinBox::valueChanged, this, &RIRAdvAudioCtrl::percentChanged);
    connect(forceMono, &VEXCheckBox::clicked, this, &RIRAdvAudioCtrl::downmixMonoChanged);
    connect(balance, &QSlider::valueChanged, this, &RIRAdvAudioCtrl::balanceChanged);
    connect(balance, &AbsoluteSlider::doubleClicked, this, &RIRAdvAudioCtrl::ResetBalance);
    connect(syncOffset, &QSpinBox::valueChanged, this, &RIRAdvAudioCtrl::syncOffsetChanged);
    if (monitoringType)
        connect(monitoringType, &QComboBox::currentIndexChanged, this, &RIRAdvAudioCtrl::monitoringTypeChanged);
    for (int i = 0; i < kTracks; ++i)
        connect(
            mixers[i], &VEXCheckBox::clicked, mixers[i], [this, i](bool checked) { setMixerFromBox(i, checked); },
            Qt::DirectConnection);

    setObjectName(sourceName);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    active->setObjectName(QStringLiteral("activeLabel"));
    forceMono->setObjectName(QStringLiteral("forceMono"));
    monoContainer->setObjectName(QStringLiteral("monoContainer"));
    monoLayout->addWidget(forceMono, 0, Qt::AlignRight);
    labelLayout->addWidget(nameLabel);
    monoContainer->setFixedWidth(23);
    labelContainer->setFixedWidth(140);
    percent->setFixedWidth(110);
    volume->setFixedWidth(110);
    syncOffset->setFixedWidth(110);
    stackedWidget->setFixedWidth(110);
    if (monitoringType)
        monitoringType->setFixedWidth(200);

    // SetSourceName shortens the text to the label's width, which no layout has settled yet, so
    // the call goes through vex_async_call instead of being made here.
    vex_async_call(this, [this, sourceName] { SetSourceName(sourceName); });
}

// The widgets were created without a parent and are not children of this object, so the row has to
// remove them itself. Volume and percent go with the stacked widget, and the slider, its L and R
// labels and the track boxes go with their containers. A widget listed together with its container
// is not deleted twice, since Qt drops the pending deletion of an object that is already
// destroyed.
RIRAdvAudioCtrl::~RIRAdvAudioCtrl()
{
    for (QWidget *widget :
         std::initializer_list<QWidget *>{nameLabel, active, stackedWidget, forceMono, balanceContainer, monoContainer,
                                          labelContainer, syncOffset, monitoringType, mixerContainer})
        if (widget)
            widget->deleteLater();
    signals_.clear();
}

// Adds the row below the existing ones. Columns are counted as they are filled: the track boxes
// land in column 7, or in column 6 when there is no monitoring box.
void RIRAdvAudioCtrl::ShowAudioControl(QGridLayout *layout)
{
    const int row = layout->rowCount();
    int column = 0;
    layout->addWidget(labelContainer, row, column++);
    layout->addWidget(active, row, column++);
    layout->addWidget(stackedWidget, row, column++);
    layout->addWidget(monoContainer, row, column++);
    layout->addWidget(balanceContainer, row, column++);
    layout->addWidget(syncOffset, row, column++);
    if (monitoringType)
        layout->addWidget(monitoringType, row, column++);
    layout->addWidget(mixerContainer, row, column++);
    layout->setAlignment(mixerContainer, Qt::AlignVCenter);
    layout->setHorizontalSpacing(15);
}

// Only changes which box is seen. No value is converted, because SourceVolumeChanged keeps both
// boxes up to date.
void RIRAdvAudioCtrl::SetVolumeWidget(VolumeType type)
{
    switch (type) {
    case VolumeType::dB:
        stackedWidget->setCurrentWidget(volume);
        break;
    case VolumeType::Percent:
        stackedWidget->setCurrentWidget(percent);
        break;
    }
}

void RIRAdvAudioCtrl::SetIconVisible(bool) {}

// An activation alone is not enough: the audio must be active too, so a source that is shown with
// its audio off still reads as inactive.
void RIRAdvAudioCtrl::SourceActiveChanged(bool isActive)
{
    if (isActive && rir_source_audio_active(source)) {
        active->setText(MixerStr("Basic.Stats.Status.Active"));
        setClasses(active, QStringLiteral("text-danger"));
    } else {
        active->setText(MixerStr("Basic.Stats.Status.Inactive"));
        setClasses(active, QString());
    }
}

void RIRAdvAudioCtrl::SourceVolumeChanged(float value)
{
    volume->blockSignals(true);
    percent->blockSignals(true);
    volume->setValue(double(rir_mul_to_db(value)));
    percent->setValue(int(std::round(value * 100.0f)));
    percent->blockSignals(false);
    volume->blockSignals(false);
}

void RIRAdvAudioCtrl::SourceBalanceChanged(int value)
{
    balance->blockSignals(true);
    balance->setValue(value);
    balance->blockSignals(false);
}

// Nanoseconds to whole milliseconds; the remainder is dropped.
void RIRAdvAudioCtrl::SourceSyncChanged(qint64 offset)
{
    syncOffset->blockSignals(true);
    syncOffset->setValue(int(offset / 1000000));
    syncOffset->blockSignals(false);
}

void RIRAdvAudioCtrl::SourceFlagsChanged(uint flags)
{
    forceMono->blockSignals(true);
    forceMono->setChecked((flags & kForceMonoFlag) != 0);
    forceMono->blockSignals(false);
}

// A type that is not among the entries gives index -1, which clears the selection.
void RIRAdvAudioCtrl::SourceMonitoringTypeChanged(int type)
{
    if (!monitoringType)
        return;
    monitoringType->blockSignals(true);
    monitoringType->setCurrentIndex(monitoringType->findData(type));
    monitoringType->blockSignals(false);
}

void RIRAdvAudioCtrl::SourceMixersChanged(uint mask)
{
    for (int i = 0; i < kTracks; ++i) {
        mixers[i]->blockSignals(true);
        mixers[i]->setChecked((mask & (1u << i)) != 0);
        mixers[i]->blockSignals(false);
    }
}

// A name wider than the label is cut with an ellipsis, and the tooltip then holds it in full. The
// width is read at the time of the call, so the label must already have its final size.
void RIRAdvAudioCtrl::SetSourceName(QString newName)
{
    if (!nameLabel)
        return;
    const QFontMetrics metrics(nameLabel->font());
    const int width = nameLabel->width();
    if (metrics.horizontalAdvance(newName) > width) {
        nameLabel->setText(metrics.elidedText(newName, Qt::ElideRight, width));
        nameLabel->setToolTip(newName);
    } else {
        nameLabel->setText(newName);
    }
}

void RIRAdvAudioCtrl::volumeChanged(double db)
{
    // The old value has to be read before the new one is set, since undo restores it. The other
    // edit methods keep the same order.
    const float prev = rir_source_get_volume(source);
    // Only the lowest step, -96.1, gets here. It is passed on as minus infinity, so the bottom of
    // the range means silence and not merely a very low level.
    if (db < -96.0) {
        volume->setSpecialValueText(QStringLiteral("-inf dB"));
        db = -INFINITY;
    }
    const float next = rir_db_to_mul(float(db));
    rir_source_set_volume(source, next);

    const std::string uuid = rir_source_get_uuid(source);
    MixerAddUndoAction(MixerStr("Undo.Volume.Change").arg(QString::fromUtf8(rir_source_get_name(source))),
                       onSource([prev](rir_source_t *s) { rir_source_set_volume(s, prev); }),
                       onSource([next](rir_source_t *s) { rir_source_set_volume(s, next); }), uuid, uuid, true);
}

void RIRAdvAudioCtrl::percentChanged(int value)
{
    const float prev = rir_source_get_volume(source);
    // 150% becomes a multiplier of 1.5.
    const float next = float(value) / 100.0f;
    rir_source_set_volume(source, next);

    const std::string uuid = rir_source_get_uuid(source);
    MixerAddUndoAction(MixerStr("Undo.Volume.Change").arg(QString::fromUtf8(rir_source_get_name(source))),
                       onSource([prev](rir_source_t *s) { rir_source_set_volume(s, prev); }),
                       onSource([next](rir_source_t *s) { rir_source_set_volume(s, next); }), uuid, uuid, true);
}

// Returns without an undo entry when the source already has the wanted setting. Past that check
// the old state is known to be the opposite, so undo can simply apply !checked.
void RIRAdvAudioCtrl::downmixMonoChanged(bool checked)
{
    const bool current = (rir_source_get_flags(source) & kForceMonoFlag) != 0;
    if (current == checked)
        return;
    setForceMono(source, checked);

    const std::string uuid = rir_source_get_uuid(source);
    MixerAddUndoAction(MixerStr(checked ? "Undo.ForceMono.On" : "Undo.ForceMono.Off")
                           .arg(QString::fromUtf8(rir_source_get_name(source))),
                       onSource([checked](rir_source_t *s) { setForceMono(s, !checked); }),
                       onSource([checked](rir_source_t *s) { setForceMono(s, checked); }), uuid, uuid, false);
}

void RIRAdvAudioCtrl::balanceChanged(int val)
{
    float next = float(val) / 100.0f;
    // The middle attracts the handle: 41 to 59 all become 50. A drag to 42 sets 0.5, while one to
    // 40 sets 0.4. The slider is blocked while it is moved to 50, so this method is not entered a
    // second time.
    if (std::abs(50 - val) <= 9) {
        balance->blockSignals(true);
        balance->setValue(50);
        balance->blockSignals(false);
        next = 0.5f;
    }
    const float prev = rir_source_get_balance_value(source);
    rir_source_set_balance_value(source, next);

    const std::string uuid = rir_source_get_uuid(source);
    MixerAddUndoAction(MixerStr("Undo.Balance.Change").arg(QString::fromUtf8(rir_source_get_name(source))),
                       onSource([prev](rir_source_t *s) { rir_source_set_balance_value(s, prev); }),
                       onSource([next](rir_source_t *s) { rir_source_set_balance_value(s, next); }), uuid, uuid, true);
}

// Goes through the normal edit: the new value triggers balanceChanged, which updates the source
// and records the undo. If the slider is already at 50, no signal follows and nothing is recorded.
void RIRAdvAudioCtrl::ResetBalance()
{
    balance->setValue(50);
}

void RIRAdvAudioCtrl::syncOffsetChanged(int milliseconds)
{
    const int64_t prev = rir_source_get_sync_offset(source);
    // Compared in milliseconds, so an offset such as 1500000 ns, shown as 1 ms, is not rounded off
    // when the box reports 1.
    if (prev / 1000000 == int64_t(milliseconds))
        return;
    // Widened before multiplying: 20000 ms is 20000000000 ns, too large for a 32-bit int.
    const int64_t next = int64_t(milliseconds) * 1000000;
    rir_source_set_sync_offset(source, next);

    const std::string uuid = rir_source_get_uuid(source);
    MixerAddUndoAction(MixerStr("Undo.SyncOffset.Change").arg(QString::fromUtf8(rir_source_get_name(source))),
                       onSource([prev](rir_source_t *s) { rir_source_set_sync_offset(s, prev); }),
                       onSource([next](rir_source_t *s) { rir_source_set_sync_offset(s, next); }), uuid, uuid, true);
}

// The type is taken from the entry's data, not from its position. The change is also written to
// both logs, under the name the source has now.
void RIRAdvAudioCtrl::monitoringTypeChanged(int index)
{
    const int prev = int(rir_source_get_monitoring_type(source));
    const int next = monitoringType->itemData(index).toInt();
    rir_source_set_monitoring_type(source, rir_monitoring_type(next));

    const char *name = rir_source_get_name(source);
    blog(LOG_INFO, "User changed audio monitoring for source '%s' to: %s", name ? name : "(null)",
         monitoringText(next));

    const std::string uuid = rir_source_get_uuid(source);
    MixerAddUndoAction(
        MixerStr("Undo.MonitoringType.Change").arg(QString::fromUtf8(name ? name : "")),
        onSource([prev](rir_source_t *s) { rir_source_set_monitoring_type(s, rir_monitoring_type(prev)); }),
        onSource([next](rir_source_t *s) { rir_source_set_monitoring_type(s, rir_monitoring_type(next)); }), uuid, uuid,
        false);

    // The line is an argument, not the format: a '%' in a source name is not read as a conversion.
    VEX_LOG_INFO(
        ADV_AUDIO_MODULE, "%s",
        qUtf8Printable(QStringLiteral("[%1 : %2]Audio Monitoring ComboBox %3")
                           .arg(QString::fromUtf8(rir_source_get_id(source)), QString::fromUtf8(name ? name : ""),
                                QString::fromUtf8(monitoringText(next)))));
    // Raised last, so a listener that asks the source already gets the new type.
    MixerRaiseEvent(VEX_FRONTEND_EVENT_ADV_AUDIO_MONITORING_CHANGED);
}

// Changes one bit of the full mask and leaves the rest alone: with tracks 1 and 2 on (3), ticking
// index 2 gives 7. Undo and redo set whole masks, so they restore every track as it was at that
// edit.
void RIRAdvAudioCtrl::setMixerFromBox(int index, bool checked)
{
    const uint32_t prev = rir_source_get_audio_mixers(source);
    const uint32_t bit = 1u << index;
    const uint32_t next = checked ? (prev | bit) : (prev & ~bit);
    rir_source_set_audio_mixers(source, next);

    const std::string uuid = rir_source_get_uuid(source);
    MixerAddUndoAction(MixerStr("Undo.Mixers.Change").arg(QString::fromUtf8(rir_source_get_name(source))),
                       onSource([prev](rir_source_t *s) { rir_source_set_audio_mixers(s, prev); }),
                       onSource([next](rir_source_t *s) { rir_source_set_audio_mixers(s, next); }), uuid, uuid, false);
}

// The static callbacks receive the control as param, as registered in the constructor, and may run
// on whichever thread raised the signal. RunOnObjectThread takes the widget update to the
// control's thread.
void RIRAdvAudioCtrl::RIRSourceActivated(void *param, calldata_t *)
{
    auto *control = static_cast<RIRAdvAudioCtrl *>(param);
    RunOnObjectThread(control, [control] { control->SourceActiveChanged(true); });
}

void RIRAdvAudioCtrl::RIRSourceDeactivated(void *param, calldata_t *)
{
    auto *control = static_cast<RIRAdvAudioCtrl *>(param);
    RunOnObjectThread(control, [control] { control->SourceActiveChanged(false); });
}

void RIRAdvAudioCtrl::RIRSourceVolumeChanged(void *param, calldata_t *calldata)
{
    // Read before the hand-over, because the calldata belongs to the sender and may be gone when
    // the lambda runs. The callbacks below do the same.
    const float value = float(calldata_float(calldata, "volume"));
    auto *control = static_cast<RIRAdvAudioCtrl *>(param);
    RunOnObjectThread(control, [control, value] { control->SourceVolumeChanged(value); });
}

void RIRAdvAudioCtrl::RIRSourceSyncChanged(void *param, calldata_t *calldata)
{
    const qint64 offset = qint64(calldata_int(calldata, "offset"));
    auto *control = static_cast<RIRAdvAudioCtrl *>(param);
    RunOnObjectThread(control, [control, offset] { control->SourceSyncChanged(offset); });
}

void RIRAdvAudioCtrl::RIRSourceFlagsChanged(void *param, calldata_t *calldata)
{
    const uint flags = uint(calldata_int(calldata, "flags"));
    auto *control = static_cast<RIRAdvAudioCtrl *>(param);
    RunOnObjectThread(control, [control, flags] { control->SourceFlagsChanged(flags); });
}

void RIRAdvAudioCtrl::RIRSourceMonitoringTypeChanged(void *param, calldata_t *calldata)
{
    const int type = int(calldata_int(calldata, "type"));
    auto *control = static_cast<RIRAdvAudioCtrl *>(param);
    RunOnObjectThread(control, [control, type] { control->SourceMonitoringTypeChanged(type); });
}

void RIRAdvAudioCtrl::RIRSourceMixersChanged(void *param, calldata_t *calldata)
{
    const uint mask = uint(calldata_int(calldata, "mixers"));
    auto *control = static_cast<RIRAdvAudioCtrl *>(param);
    RunOnObjectThread(control, [control, mask] { control->SourceMixersChanged(mask); });
}

void RIRAdvAudioCtrl::RIRSourceBalanceChanged(void *param, calldata_t *calldata)
{
    // From the source's fraction to the slider's 0 to 100: 0.25 becomes 25.
    const int value = int(float(calldata_float(calldata, "balance")) * 100.0f);
    auto *control = static_cast<RIRAdvAudioCtrl *>(param);
    RunOnObjectThread(control, [control, value] { control->SourceBalanceChanged(value); });
}

void RIRAdvAudioCtrl::RIRSourceRenamed(void *param, calldata_t *calldata)
{
    const char *name = calldata_string(calldata, "new_name");
    auto *control = static_cast<RIRAdvAudioCtrl *>(param);
    // The lambda holds its own QString, since the name pointer refers to memory inside the
    // calldata. A missing name becomes an empty one.
    RunOnObjectThread(
        control, [control, value = QString(QString::fromUtf8(name ? name : ""))] { control->SetSourceName(value); });
}
