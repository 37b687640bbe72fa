/*
 * Builds one mixer strip for one audio source and keeps its widgets and the source in step. A
 * user's change goes from a widget to the source or its fader, and mute and volume changes also
 * leave an undo entry that holds the source's uuid. A change made elsewhere comes in through the
 * static callbacks, most of which pass it on to the strip's thread, where the widgets are updated
 * in ways that do not write back to the source. The callbacks carry a bare pointer to the strip,
 * so the constructor registers them once the widgets they use exist, and the destructor removes
 * them before anything is destroyed.
 */
#include "VolControl.h"

#include "VolumeMeter.h"
#include "mixer-main-window.h"

#include <RIRApp.h>

#include <VEXAlertView.h>
#include <VEXIconButton.h>
#include <liblog.h>
#include <vex-async.h>
#include <vex-ui-css.h>

#include <rir/config-file.h>

#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>

#include <cmath>
#include <object-thread-call.h>

#define MIXER_MODULE "audio-mixer"

// Q_INIT_RESOURCE cannot be used inside a namespace, so this stands at file scope. It runs at load
// time and again from each VolControl constructor; the static local makes the second and later
// calls do nothing.
static void initMixerResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(mixer);
        return true;
    }();
    (void)done;
}
// The main window styles the mixer dock with the mixer's sheet before any strip exists.
Q_CONSTRUCTOR_FUNCTION(initMixerResources)

namespace {

// The tooltip names what a click would do, not the present state: a checked (muted) box offers to
// unmute.
QString muteToolTip(bool checked)
{
    return MixerStr(checked ? "Basic.Main.UnmuteAudioControl" : "Basic.Main.MuteAudioControl");
}

// Undo and redo of a strip find the source again by its uuid; a source
// removed meanwhile is left alone.
template <typename Fn> MixerUndoFunction onSource(Fn fn)
{
    // The returned function holds only copied values and no pointer to a strip, so an undo entry
    // can outlive the strip that made it. The local reference keeps the source alive while fn runs
    // and is released afterwards.
    return [fn](const std::string &uuid) {
        RIRSourceAutoRelease source = rir_get_source_by_uuid(uuid.c_str());
        if (source)
            fn(source.Get());
    };
}

} // namespace

VolumeSlider::VolumeSlider(rir_fader_t *fader, QWidget *parent) : AbsoluteSlider(parent), fad(fader) {}

VolumeSlider::VolumeSlider(rir_fader_t *fader, Qt::Orientation orientation, QWidget *parent)
    : AbsoluteSlider(orientation, parent), fad(fader)
{
}

MuteCheckBox::MuteCheckBox(QWidget *parent) : QCheckBox(parent)
{
    setTristate(true);
    setProperty("class", "indicator-mute");
}

// Qt's own cycle for a three-state box would let a click land on PartiallyChecked, which here is
// only a display state for an unassigned source. A click therefore toggles between two states:
// PartiallyChecked goes to Checked (mute), and Checked goes to Unchecked. If the source is still
// unassigned after unmuting, the source's mute signal brings PartiallyChecked back through
// applyMuteState.
void MuteCheckBox::nextCheckState()
{
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Takes over the caller's source reference. Start values are put into the widgets before their
// signals are connected, so that filling in the strip is not taken for a user's edit and adds no
// undo entry.
VolControl::VolControl(RIRSource source_, bool showConfig, bool vertical_)
    : source(std::move(source_)), fader(rir_fader_create(RIR_FADER_LOG)), volmeter(rir_volmeter_create(RIR_FADER_LOG)),
      vertical(vertical_)
{
    initMixerResources();
    const QString sourceName = QString::fromUtf8(rir_source_get_name(source));

    nameLabel_ = new QLabel();
    volLabel = new QLabel();
    mute = new MuteCheckBox();
    volLabel->setObjectName(QStringLiteral("volLabel"));
    volLabel->setAlignment(Qt::AlignCenter);
    monitorCheck = new VEXSwitchButton();
    nameLabel_->setObjectName(QStringLiteral("nameLabel"));
    // Mouse events over the two labels go to the strip itself.
    nameLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    volLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The strip filters its own events, so eventFilter sees them ahead of the strip's normal
    // handlers.
    installEventFilter(this);
    setAttribute(Qt::WA_StyledBackground);
    vex_set_css(this, {QStringLiteral("VEXAudioMixer")});
    // MonitorChange writes to monitorCheck, so the switch has to be created before this
    // registration.
    vex_frontend_add_event_callback(MonitorChange, this);
    mute->setAttribute(Qt::WA_LayoutUsesWidgetRect);
    setObjectName(sourceName);

    if (showConfig) {
        config = new QPushButton(this);
        config->setProperty("themeID", "menuIconSmall");
        config->setAutoDefault(false);
        config->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        config->setAccessibleName(MixerStr("VolControl.Properties").arg(sourceName));
        config->setObjectName(QStringLiteral("volumeMenuButton"));
        config->setToolTip(tr("Dock.Advance.More"));
        connect(config, &QPushButton::clicked, this, &VolControl::EmitConfigClicked);
    }

    volMeter = new VolumeMeter(nullptr, volmeter, vertical);
    slider = new VolumeSlider(fader, vertical ? Qt::Vertical : Qt::Horizontal, nullptr);
    slider->setWheelEventEnabled(true);
    // Keeps the low end of a horizontal slider on the left even in a right-to-left interface.
    slider->setLayoutDirection(Qt::LeftToRight);
    volMeter->setFocusProxy(slider);

    QBoxLayout *mainLayout = new QVBoxLayout;
    if (vertical) {
        mainLayout->setContentsMargins(0, 6, 0, 10);
        mainLayout->setSpacing(10);

        auto *textLayout = new QVBoxLayout;
        textLayout->setContentsMargins(0, 0, 0, 0);
        textLayout->setSpacing(2);
        nameLabel_->setAlignment(Qt::AlignCenter);
        textLayout->addWidget(nameLabel_);
        textLayout->addWidget(volLabel);

        auto *monitorLayout = new QHBoxLayout;
        monitorLayout->setContentsMargins(0, 0, 0, 0);
        monitorLayout->setSpacing(0);
        monitorLayout->addWidget(monitorCheck);
        monitorLayout->setAlignment(Qt::AlignCenter);

        auto *meterLayout = new QHBoxLayout;
        meterLayout->setContentsMargins(0, 0, 0, 0);
        meterLayout->setSpacing(6);
        volMeter->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        slider->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        meterLayout->addWidget(volMeter);
        meterLayout->addWidget(slider);
        meterLayout->setAlignment(Qt::AlignCenter);

        auto *muteLayout = new QHBoxLayout;
        muteLayout->setContentsMargins(0, 0, 0, 0);
        muteLayout->setSpacing(13);
        muteLayout->addWidget(mute);
        muteLayout->addItem(new QSpacerItem(3, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
        if (config) {
            muteLayout->addItem(new QSpacerItem(3, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
            muteLayout->addWidget(config);
        }
        muteLayout->setAlignment(Qt::AlignCenter);

        mainLayout->addLayout(textLayout);
        mainLayout->addLayout(monitorLayout);
        mainLayout->addLayout(meterLayout);
        mainLayout->addLayout(muteLayout);

        // The smaller font and the fixed width must be in place before SetName below, which
        // measures the text with both.
        QFont font = nameLabel_->font();
        font.setPointSizeF(font.pointSizeF() * 0.8);
        nameLabel_->setFont(font);
        setMinimumHeight(246);
        setFixedWidth(120);
    } else {
        mainLayout->setContentsMargins(12, 4, 0, 13);
        mainLayout->setSpacing(0);

        auto *topLayout = new QHBoxLayout;
        topLayout->setContentsMargins(0, 0, 12, 8);
        topLayout->setSpacing(0);

        auto *textLayout = new QHBoxLayout;
        textLayout->setContentsMargins(0, 0, 0, 0);
        textLayout->setSpacing(5);
        auto *separator = new QLabel;
        separator->setObjectName(QStringLiteral("volumeSperatorLabel"));
        textLayout->addWidget(nameLabel_);
        textLayout->addWidget(separator);
        textLayout->addWidget(volLabel);

        auto *monitorLayout = new QHBoxLayout;
        monitorLayout->setContentsMargins(15, 0, 0, 2);
        monitorLayout->setSpacing(0);
        monitorLayout->addWidget(monitorCheck);

        topLayout->addLayout(textLayout);
        topLayout->setAlignment(textLayout, Qt::AlignLeft);
        topLayout->addStretch();
        topLayout->addLayout(monitorLayout);
        topLayout->setAlignment(monitorLayout, Qt::AlignRight);

        auto *controlsLayout = new QHBoxLayout;
        controlsLayout->setContentsMargins(0, 3, 0, 0);
        controlsLayout->setSpacing(10);
        controlsLayout->addWidget(slider);
        controlsLayout->addWidget(mute);
        if (config)
            controlsLayout->addWidget(config);

        mainLayout->addLayout(topLayout);
        mainLayout->addWidget(volMeter);
        mainLayout->addLayout(controlsLayout);
    }

    // The widgets made without a parent become children of the strip here, and are deleted with
    // it.
    setLayout(mainLayout);
    // This also fills fullName, which updateText needs when VolumeChanged runs further down.
    SetName(sourceName);
    slider->setMinimum(0);
    slider->setMaximum(kSliderRange);

    // The state is set directly and not through VolumeMuted, so building a strip for an unassigned
    // source does not raise the warning.
    const bool muted = rir_source_muted(source);
    mute->setCheckState(muteStateOf(muted));
    mute->setToolTip(muteToolTip(mute->checkState() == Qt::Checked));
    volMeter->muted = muted || isUnassigned();
    mute->setAccessibleName(MixerStr("VolControl.Mute").arg(sourceName));

    rir_fader_add_callback(fader, RIRVolumeChanged, this);
    rir_volmeter_add_callback(volmeter, RIRVolumeLevel, this);
    signal_handler_t *handler = rir_source_get_signal_handler(source);
    sigs.emplace_back(handler, "mute", RIRVolumeMuted, this);
    // Both signals share a handler because isUnassigned depends on the mixer bits as well as on
    // the monitoring type.
    sigs.emplace_back(handler, "audio_mixers", RIRMixersOrMonitoringChanged, this);
    sigs.emplace_back(handler, "audio_monitoring", RIRMixersOrMonitoringChanged, this);
    sigs.emplace_back(handler, "rename", RIRVolumeRename, this);

    connect(slider, &QSlider::valueChanged, this, &VolControl::SliderChanged);
    // clicked is not emitted by setCheckState, so only a user's click reaches SetMuted and adds an
    // undo entry. stateChanged fires for both, which keeps the tooltip right when the state is set
    // from code.
    connect(mute, &QCheckBox::clicked, this, &VolControl::SetMuted);
    connect(mute, &QCheckBox::stateChanged, this, &VolControl::MuteStateChanged);

    MonitorStateChangeFromAdv(int(rir_source_get_monitoring_type(source)));
    monitorCheck->setObjectName(QStringLiteral("volumeMonitorCheck"));
    connect(monitorCheck, &VEXSwitchButton::stateChanged, this, &VolControl::MonitorStateChange);

    rir_fader_attach_source(fader, source);
    rir_volmeter_attach_source(volmeter, source);
    // Reads the level from the fader, so it has to follow the attach calls.
    VolumeChanged();
    setProperty("vertical", vertical);
    vex_flush_style(this);

    // VolumeChanged has already started this timer. QTimer looks at the single-shot flag when it
    // expires, so that first run also ends after one log line.
    volumeLogTimer.setSingleShot(true);
    connect(&volumeLogTimer, &QTimer::timeout, this, &VolControl::LogVolumeChanged);
}

// Everything that could call back with this pointer is stopped or removed before the meter and
// fader are destroyed. The slider and meter widgets were given those same pointers but are deleted
// later, by the QWidget destructor, so their own teardown must not use them.
VolControl::~VolControl()
{
    volumeLogTimer.stop();
    rir_fader_remove_callback(fader, RIRVolumeChanged, this);
    rir_volmeter_remove_callback(volmeter, RIRVolumeLevel, this);
    vex_frontend_remove_event_callback(MonitorChange, this);
    while (!sigs.empty())
        sigs.pop_back();
    if (contextMenu)
        contextMenu->close();
    rir_volmeter_destroy(volmeter);
    rir_fader_destroy(fader);
}

// A source counts as unassigned when none of its low six mixer bits is set, unless it is
// monitor-only, which needs no mixer. For example, mixers 0x41 & 0x3F leaves 0x01, so it is
// assigned; 0x40 leaves 0, so it is unassigned.
bool VolControl::isUnassigned() const
{
    return (rir_source_get_audio_mixers(source) & 0x3F) == 0 &&
           rir_source_get_monitoring_type(source) != RIR_MONITORING_TYPE_MONITOR_ONLY;
}

// Muted wins over unassigned: a muted source without mixers shows Checked, and shows
// PartiallyChecked only once it is unmuted.
Qt::CheckState VolControl::muteStateOf(bool muted) const
{
    if (muted)
        return Qt::Checked;
    return isUnassigned() ? Qt::PartiallyChecked : Qt::Unchecked;
}

void VolControl::applyMuteState(bool muted)
{
    const Qt::CheckState state = muteStateOf(muted);
    if (mute->checkState() != state)
        mute->setCheckState(state);
    // Set even when the box did not change: after a click the box already has its new state by the
    // time the mute signal arrives, but the meter does not.
    volMeter->muted = muted || isUnassigned();
}

// The argument is ignored because a check box also reports a partial state as true; the exact
// state is read from the box instead.
void VolControl::SetMuted(bool)
{
    const bool checked = mute->checkState() == Qt::Checked;
    // Must be read before the source is changed, since undo restores this value.
    const bool prev = rir_source_muted(source);
    rir_source_set_muted(source, checked);

    const QString name = MixerStr(checked ? "Undo.Volume.Mute" : "Undo.Volume.Unmute").arg(fullName);
    const std::string uuid = rir_source_get_uuid(source);
    MixerAddUndoAction(name, onSource([prev](rir_source_t *s) { rir_source_set_muted(s, prev); }),
                       onSource([checked](rir_source_t *s) { rir_source_set_muted(s, checked); }), uuid, uuid, false);
}

// Turns the slider position into a deflection from 0 to 1, so the middle of the range gives 0.5.
// The source's volume is read before and after the fader moves, and undo and redo restore those
// volumes rather than slider positions.
void VolControl::SliderChanged(int vol)
{
    const float prev = rir_source_get_volume(source);
    rir_fader_set_deflection(fader, float(vol) / float(kSliderRange));
    updateText();
    const float next = rir_source_get_volume(source);

    const QString name = MixerStr("Undo.Volume.Change").arg(fullName);
    const std::string uuid = rir_source_get_uuid(source);
    MixerAddUndoAction(name, onSource([prev](rir_source_t *s) { rir_source_set_volume(s, prev); }),
                       onSource([next](rir_source_t *s) { rir_source_set_volume(s, next); }), uuid, uuid, true);
    // Starting a running timer restarts it, so a drag is logged once, 300 ms after the last move.
    volumeLogTimer.start(300);
}

// Shows the fader's level on the slider without going through SliderChanged. The conversion to int
// drops any fraction of a step, so with signals left on, the cut-off value would be written back
// to the source and an undo entry added for a change the user did not make here.
void VolControl::VolumeChanged()
{
    if (vex_get_app_exiting())
        return;
    slider->blockSignals(true);
    slider->setValue(int(rir_fader_get_deflection(fader) * float(kSliderRange)));
    slider->blockSignals(false);
    updateText();
    volumeLogTimer.start(300);
}

void VolControl::updateText()
{
    const float db = rir_fader_get_db(fader);
    // Exactly -96 dB still prints as "-96.0 dB"; anything lower, including minus infinity, prints
    // as "-inf dB". A level of -6.04 prints as "-6.0 dB".
    volLabel->setText(db < -96.0f ? QStringLiteral("-inf dB") : QString::number(db, 'f', 1) + QStringLiteral(" dB"));
    const bool muted = rir_source_muted(source);
    slider->setAccessibleName(MixerStr(muted ? "VolControl.SliderMuted" : "VolControl.SliderUnmuted").arg(fullName));
}

// Follows the source's mute signal. The warning is due only when unmuting leaves a source that is
// still unassigned, and either of the two settings suppresses it. Without a global config it is
// shown.
void VolControl::VolumeMuted(bool muted)
{
    if (vex_get_app_exiting())
        return;
    applyMuteState(muted);
    if (!isUnassigned() || muted)
        return;
    config_t *global = GetGlobalConfig();
    if (global && (config_get_bool(global, "General", "WarnedAboutUnassignedSources") ||
                   config_get_bool(global, "General", "WarnedAboutClosingDocks")))
        return;
    // A null name becomes an empty one, as std::string cannot be built from null.
    const std::string name = rir_source_get_name(source) ? rir_source_get_name(source) : "";
    // Queued on the application object with its own copy of the name, so the alert does not hold
    // up this handler and does not depend on the strip still existing.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [name] { ShowUnassignedWarning(name.c_str()); }, Qt::QueuedConnection);
}

// Recomputes the state with the mute flag unchanged. Clearing the last mixer bit of an unmuted
// source, for instance, moves the box from Unchecked to PartiallyChecked. No warning is raised on
// this path.
void VolControl::MixersOrMonitoringChanged()
{
    applyMuteState(rir_source_muted(source));
}

// Writes the user's choice to the source. The switch has two positions for three monitoring types:
// a monitor-only source shows as on, and turning it off and on again leaves it at monitor and
// output. The event is raised after the source is updated, so listeners read the new type.
void VolControl::MonitorStateChange(int state)
{
    const char *typeText;
    if (state == Qt::Checked) {
        rir_source_set_monitoring_type(source, RIR_MONITORING_TYPE_MONITOR_AND_OUTPUT);
        monitorCheck->setToolTip(MixerStr("audio.mixer.monitor.off"));
        typeText = "monitor and output";
    } else if (state == Qt::Unchecked) {
        rir_source_set_monitoring_type(source, RIR_MONITORING_TYPE_NONE);
        monitorCheck->setToolTip(MixerStr("audio.mixer.monitor.on"));
        typeText = "none";
    } else {
        return;
    }
    MixerRaiseEvent(VEX_FRONTEND_EVENT_MIXER_MONITORING_CHANGED);
    // The line is an argument, not the format: a '%' in a source name is not read as a conversion.
    VEX_LOG_INFO(
        MIXER_MODULE, "%s",
        qUtf8Printable(QStringLiteral("[%1 : %2] monitoring control: %3")
                           .arg(QString::fromUtf8(rir_source_get_id(source)), fullName, QString::fromUtf8(typeText))));
}

// Shows the source's type on the switch without writing it back. Signals are blocked because
// MonitorStateChange would otherwise turn a monitor-only source into monitor and output. The
// earlier blocking state is restored at the end, and an unknown type leaves the switch as it was.
void VolControl::MonitorStateChangeFromAdv(int type)
{
    const bool blocked = monitorCheck->blockSignals(true);
    switch (type) {
    case RIR_MONITORING_TYPE_NONE:
        monitorCheck->setChecked(false);
        monitorCheck->setToolTip(MixerStr("audio.mixer.monitor.on"));
        break;
    case RIR_MONITORING_TYPE_MONITOR_ONLY:
    case RIR_MONITORING_TYPE_MONITOR_AND_OUTPUT:
        monitorCheck->setChecked(true);
        monitorCheck->setToolTip(MixerStr("audio.mixer.monitor.off"));
        break;
    default:
        break;
    }
    monitorCheck->blockSignals(blocked);
}

void VolControl::MuteStateChanged(int state)
{
    mute->setToolTip(muteToolTip(state == Qt::Checked));
}

// Keeps the full name for undo texts, logs and accessible names, and shortens only the label. A
// vertical strip 120 wide leaves 120 - 20 = 100 pixels for the text; a horizontal one 400 wide
// leaves 252. The result depends on the current width, so eventFilter calls this again after a
// resize.
void VolControl::SetName(const QString &name)
{
    fullName = name;
    const int available = width() - (vertical ? 20 : 148);
    const QFontMetrics metrics(nameLabel_->font());
    if (metrics.horizontalAdvance(name) > available) {
        nameLabel_->setText(metrics.elidedText(name, Qt::ElideRight, available));
        nameLabel_->setToolTip(name);
    } else {
        nameLabel_->setText(name);
        nameLabel_->setToolTip(QString());
    }
}

void VolControl::SetMeterDecayRate(double rate)
{
    volMeter->setPeakDecayRate(rate);
}

void VolControl::setPeakMeterType(enum rir_peak_meter_type type)
{
    volMeter->setPeakMeterType(type);
}

void VolControl::EnableSlider(bool enable)
{
    slider->setEnabled(enable);
    vex_flush_style(this);
}

void VolControl::refreshColors()
{
    volMeter->setBackgroundNominalColor(volMeter->getBackgroundNominalColor());
    volMeter->setBackgroundWarningColor(volMeter->getBackgroundWarningColor());
    volMeter->setBackgroundErrorColor(volMeter->getBackgroundErrorColor());
    volMeter->setForegroundNominalColor(volMeter->getForegroundNominalColor());
    volMeter->setForegroundWarningColor(volMeter->getForegroundWarningColor());
    volMeter->setForegroundErrorColor(volMeter->getForegroundErrorColor());
}

// The property sits on the strip but the labels are restyled, because Qt does not re-evaluate
// style sheet rules by itself when a dynamic property changes.
void VolControl::setClickState(bool pressed)
{
    setProperty("pressed", pressed);
    vex_flush_style(nameLabel_);
    vex_flush_style(volLabel);
}

// The property changes at once, while the restyling waits for the event loop. If Enter and Leave
// come in quick succession, both pending refreshes see the final value. The strip is the timer's
// context object, so a pending refresh is dropped if the strip is destroyed.
void VolControl::updateMouseState(bool hover)
{
    setProperty("hover", hover);
    QTimer::singleShot(0, this, [this] {
        if (vex_get_app_exiting())
            return;
        if (style())
            vex_flush_style(this);
        if (volMeter->style())
            vex_flush_style(volMeter);
    });
}

// Showing with a null type leaves the border as it is; hiding sets "none" whatever the type.
void VolControl::displayBorder(bool show, const char *type)
{
    if (show) {
        if (type)
            vex_flush_style(this, "borderType", QString::fromUtf8(type));
    } else {
        vex_flush_style(this, "borderType", QStringLiteral("none"));
    }
}

bool VolControl::eventFilter(QObject *obj, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter:
        updateMouseState(true);
        break;
    case QEvent::Leave:
        updateMouseState(false);
        break;
    case QEvent::Resize:
        // SetName changes the label, so it is deferred until the resize is over and then measures
        // against the new width.
        vex_async_call(this, [this] {
            if (!vex_get_app_exiting())
                SetName(fullName);
        });
        // Ends the event here, so a resizeEvent override in the strip would not be reached. The
        // layout still adapts, because Qt passes the event to it before object filters run.
        return true;
    default:
        break;
    }
    return QFrame::eventFilter(obj, event);
}

void VolControl::EmitConfigClicked()
{
    emit ConfigClicked();
}

void VolControl::LogVolumeChanged()
{
    // The check avoids a division by zero. The percentage is cut off, not rounded: 2 of 3 steps
    // logs 66%.
    const int range = slider->maximum() - slider->minimum();
    if (range <= 0)
        return;
    VEX_LOG_INFO(MIXER_MODULE, "Audio source:'%s'(%p) volume changed: %d%%", rir_source_get_name(source),
                 static_cast<void *>(source.Get()), int(double(slider->value()) / double(range) * 100.0));
}

// The passed level is ignored. VolumeChanged reads the fader when it runs, so calls that pile up
// all show the latest level.
void VolControl::RIRVolumeChanged(void *data, float)
{
    if (vex_get_app_exiting())
        return;
    auto *control = static_cast<VolControl *>(data);
    RunOnObjectThread(control, [control] { control->VolumeChanged(); });
}

// Unlike the other source callbacks, this one does not switch threads, so setLevels must cope with
// whichever thread delivers the levels.
void VolControl::RIRVolumeLevel(void *data, const float magnitude[MAX_AUDIO_CHANNELS],
                                const float peak[MAX_AUDIO_CHANNELS], const float inputPeak[MAX_AUDIO_CHANNELS])
{
    if (vex_get_app_exiting())
        return;
    static_cast<VolControl *>(data)->volMeter->setLevels(magnitude, peak, inputPeak);
}

void VolControl::RIRVolumeMuted(void *data, calldata_t *calldata)
{
    // Values are copied out of the calldata before the hand-over, because it belongs to the signal
    // call and the lambda may run later.
    const bool muted = calldata_bool(calldata, "muted");
    if (vex_get_app_exiting())
        return;
    auto *control = static_cast<VolControl *>(data);
    RunOnObjectThread(control, [control, muted] { control->VolumeMuted(muted); });
}

void VolControl::RIRMixersOrMonitoringChanged(void *data, calldata_t *)
{
    auto *control = static_cast<VolControl *>(data);
    vex_async_call(control, [control] { control->MixersOrMonitoringChanged(); });
}

void VolControl::RIRVolumeRename(void *data, calldata_t *calldata)
{
    const char *name = calldata_string(calldata, "new_name");
    const QString newName = QString::fromUtf8(name ? name : "");
    if (vex_get_app_exiting())
        return;
    auto *control = static_cast<VolControl *>(data);
    RunOnObjectThread(control, [control, newName] { control->SetName(newName); });
}

// The event names no source, so every registered strip gets it and reads its own source again.
// MonitorStateChange raises a different event, so a strip's own switch does not lead back here.
void VolControl::MonitorChange(vex_frontend_event event, const QList<QVariant> &, void *data)
{
    if (int(event) != VEX_FRONTEND_EVENT_ADV_AUDIO_MONITORING_CHANGED || vex_get_app_exiting())
        return;
    auto *strip = static_cast<VolControl *>(data);
    strip->MonitorStateChangeFromAdv(int(rir_source_get_monitoring_type(strip->source)));
}

// Waits for the user's answer and stores it only if the box was ticked. VolumeMuted checks the
// same setting before it queues another warning. Without a global config the choice is not kept.
void ShowUnassignedWarning(const char *name)
{
    QWidget *parent = MixerMainWindow();
    const VEXAlertView::Result result = VEXAlertView::information(
        parent, MixerStr("Alert.Title"), MixerStr("audio.mixer.unassigned.warning.text").arg(QString::fromUtf8(name)),
        MixerStr("DoNotShowAgain"), QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    if (!result.isChecked)
        return;
    config_t *global = GetGlobalConfig();
    if (!global)
        return;
    config_set_bool(global, "General", "WarnedAboutUnassignedSources", true);
    config_save_safe(global, "tmp", nullptr);
}
