/*
 * Shows and steers the playback of one media source. SetSource keeps a weak reference, connects
 * the source's media signals and lets RefreshControls read the present state. From then on, button
 * clicks only send commands to the source; icons, labels and timers follow when its signals come
 * back and are handed to the thread of the controls. While media plays, mediaTimer moves the
 * slider every second. During a drag the source is paused and seekTimer passes on the newest
 * slider position, until the release sends the last one and resumes playback.
 */
#include "MediaControls.h"

#include "AbsoluteSlider.h"
#include "scene-dock-main.h"

#include <ClickableLabel.h>
#include <RIRApp.h>
#include <vex-ui-css.h>

#include <rir/base.h>
#include <rir/calldata.h>
#include <rir/proc.h>
#include <rir/rir-data.h>
#include <rir/rir-source-info.h>

#include <QAction>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolTip>
#include <object-thread-call.h>

using vex::scenedock::Text;

namespace {

// The output flag bit a source must have; RefreshControls hides and disables the controls for a
// source without it.
constexpr uint32_t kControllableMedia = 1u << 13;

// A style sheet rule that selects on a dynamic property is not evaluated again when the property
// changes, so the widget is unpolished and polished to get its new icon. The early return spares
// that work when repeated signals ask for the same theme.
void SetThemeID(QWidget *widget, const QString &theme)
{
    if (widget->property("themeID").toString() == theme)
        return;
    widget->setProperty("themeID", theme);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

QPushButton *TransportButton(QWidget *parent, const char *name, const char *tip, const char *shortcut, bool icon20)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setMinimumSize(22, 22);
    if (icon20)
        button->setIconSize(QSize(20, 20));
    button->setFlat(true);
    button->setToolTip(Text(tip));
    button->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    return button;
}

// Gives the three time labels the same size rules. It returns the plain QLabel pointer, which is
// why durationLabel is assigned separately and keeps its ClickableLabel type.
QLabel *TimeLabel(QLabel *label, const char *name)
{
    label->setObjectName(QString::fromLatin1(name));
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    label->setMinimumHeight(22);
    return label;
}

} // namespace

void Ui_MediaControls::setupUi(QWidget *controls)
{
    if (controls->objectName().isEmpty())
        controls->setObjectName(QStringLiteral("MediaControls"));
    controls->resize(888, 22);
    controls->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    controls->setMinimumHeight(22);
    controls->setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QHBoxLayout(controls);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(5);
    layout->setContentsMargins(0, 0, 0, 0);
    playPauseButton =
        TransportButton(controls, "playPauseButton", "ContextBar.MediaControls.RestartMedia", "Space", false);
    previousButton =
        TransportButton(controls, "previousButton", "ContextBar.MediaControls.PlaylistPrevious", "P", true);
    stopButton = TransportButton(controls, "stopButton", "ContextBar.MediaControls.StopMedia", "S", true);
    nextButton = TransportButton(controls, "nextButton", "ContextBar.MediaControls.PlaylistNext", "N", true);
    slider = new AbsoluteSlider(controls);
    slider->setObjectName(QStringLiteral("slider"));
    slider->setMinimumHeight(22);
    // The slider holds a fraction of the duration, not a time: value / 1024. In media of 60000 ms,
    // 512 stands for 30000 ms. The conversions read maximum(), so the range can change here alone.
    slider->setRange(0, 1024);
    slider->setTracking(false);
    slider->setOrientation(Qt::Horizontal);
    slider->setAccessibleName(Text("ContextBar.MediaControls.BlindSeek"));
    timerLabel = TimeLabel(new QLabel(QStringLiteral("--:--:--"), controls), "timerLabel");
    label = TimeLabel(new QLabel(QStringLiteral("/"), controls), "label");
    durationLabel = new ClickableLabel(QStringLiteral("--:--:--"), controls);
    TimeLabel(durationLabel, "durationLabel");
    // Takes up the spare width when the slider is hidden for a slide show; RefreshControls shows
    // one or the other.
    emptySpaceAgain = new QFrame(controls);
    emptySpaceAgain->setObjectName(QStringLiteral("emptySpaceAgain"));
    emptySpaceAgain->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(playPauseButton);
    layout->addWidget(previousButton);
    layout->addWidget(stopButton);
    layout->addWidget(nextButton);
    layout->addItem(new QSpacerItem(15, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->addWidget(slider);
    layout->addWidget(timerLabel);
    layout->addWidget(label);
    layout->addWidget(durationLabel);
    layout->addWidget(emptySpaceAgain);
}

MediaControls::MediaControls(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui_MediaControls>())
{
    ui->setupUi(this);
    // setupUi does not call QMetaObject::connectSlotsByName, so the slots are connected by hand.
    // Adding that call would connect the on_..._clicked slots a second time, and a click on the
    // duration label would then toggle its mode twice.
    connect(ui->playPauseButton, &QPushButton::clicked, this, &MediaControls::on_playPauseButton_clicked);
    connect(ui->stopButton, &QPushButton::clicked, this, &MediaControls::on_stopButton_clicked);
    connect(ui->nextButton, &QPushButton::clicked, this, &MediaControls::on_nextButton_clicked);
    connect(ui->previousButton, &QPushButton::clicked, this, &MediaControls::on_previousButton_clicked);
    connect(ui->durationLabel, &ClickableLabel::clicked, this, &MediaControls::on_durationLabel_clicked);
    vex_add_css(this, {QStringLiteral("MediaControls")});
    ui->playPauseButton->setProperty("themeID", QStringLiteral("playIcon"));
    ui->previousButton->setProperty("themeID", QStringLiteral("previousIcon"));
    ui->nextButton->setProperty("themeID", QStringLiteral("nextIcon"));
    ui->stopButton->setProperty("themeID", QStringLiteral("stopIcon"));
    setFocusPolicy(Qt::StrongFocus);

    // One second is the step of the clock labels; the 100 ms of the seek timer limit a drag to
    // about ten seeks a second, however many mouse moves arrive.
    mediaTimer.setInterval(1000);
    seekTimer.setInterval(100);
    connect(&mediaTimer, &QTimer::timeout, this, &MediaControls::SetSliderPosition);
    connect(&seekTimer, &QTimer::timeout, this, &MediaControls::SeekTimerCallback);
    connect(ui->slider, &AbsoluteSlider::sliderPressed, this, &MediaControls::AbsoluteSliderClicked);
    connect(ui->slider, &AbsoluteSlider::absoluteSliderHovered, this, &MediaControls::AbsoluteSliderHovered);
    connect(ui->slider, &AbsoluteSlider::sliderReleased, this, &MediaControls::AbsoluteSliderReleased);
    connect(ui->slider, &AbsoluteSlider::sliderMoved, this, &MediaControls::AbsoluteSliderMoved);

    config_t *global = GetGlobalConfig();
    // Without a global configuration the remaining time is shown.
    countDownTimer = global ? config_get_bool(global, "BasicWindow", "MediaControlsCountdownTimer") : true;

    auto addKey = [this](const QKeySequence &key, std::function<void()> fn) {
        auto *action = new QAction(this);
        action->setShortcut(key);
        // These keys work only while the controls or one of their children have the focus, so R
        // and the arrows stay free for the rest of the window. An action's shortcut is live only
        // once the action has been added to a widget, hence addAction below.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, std::move(fn));
        QWidget::addAction(action);
    };
    addKey(QKeySequence(Qt::Key_R), [this] { RestartMedia(); });
    addKey(QKeySequence(Qt::Key_Right), [this] { MoveSliderFoward(); });
    addKey(QKeySequence(Qt::Key_Left), [this] { MoveSliderBackwards(); });
    // Space is the play/pause button's own window-wide shortcut; a second Space here would make
    // both ambiguous while the controls have focus, and neither would fire.
}

MediaControls::~MediaControls()
{
    // Frees only the struct of pointers; the widgets are children of this object and are deleted
    // by QWidget's destructor.
    ui.reset();
    mediaTimer.stop();
    seekTimer.stop();
    weakSource = nullptr;
    while (!sigs.empty())
        sigs.pop_back();
}

// For example, 3725 seconds give 01:02:05, and 360000 seconds give 100:00:00.
QString MediaControls::FormatSeconds(int totalSeconds)
{
    return QString::asprintf("%02d:%02d:%02d", totalSeconds / 3600, (totalSeconds / 60) % 60, totalSeconds % 60);
}

// Serves media_play, media_restart and media_started alike. The signal may arrive on another
// thread, and widgets may be touched only on their own, so the work is passed to the thread of the
// controls. data is the this pointer given in SetSource.
void MediaControls::OnMediaPlay(void *data, calldata_t *)
{
    auto *control = static_cast<MediaControls *>(data);
    RunOnObjectThread(control, [control] { control->SetPlayingState(); });
}

void MediaControls::OnMediaPause(void *data, calldata_t *)
{
    auto *control = static_cast<MediaControls *>(data);
    RunOnObjectThread(control, [control] { control->SetPausedState(); });
}

// Used for both media_stopped and media_ended: either way the next useful action is a restart.
void MediaControls::OnMediaStopped(void *data, calldata_t *)
{
    auto *control = static_cast<MediaControls *>(data);
    RunOnObjectThread(control, [control] { control->SetRestartState(); });
}

void MediaControls::OnMediaSlide(void *data, calldata_t *)
{
    auto *control = static_cast<MediaControls *>(data);
    RunOnObjectThread(control, [control] { control->UpdateSlideCounter(); });
}

// The signal objects of the former source go first, so that sigs holds connections to the current
// source only. The weak reference does not keep the source alive, which is why the other methods
// fetch a strong one with GetSource and give up when it is null. Signals report only later
// changes, so the present state is read by RefreshControls at the end. A null source hides the
// controls.
void MediaControls::SetSource(RIRSource source)
{
    while (!sigs.empty())
        sigs.pop_back();
    if (!source) {
        weakSource = nullptr;
    } else {
        weakSource = RIRGetWeakRef(source);
        signal_handler_t *handler = rir_source_get_signal_handler(source);
        sigs.emplace_back(handler, "media_play", &MediaControls::OnMediaPlay, this);
        sigs.emplace_back(handler, "media_pause", &MediaControls::OnMediaPause, this);
        sigs.emplace_back(handler, "media_restart", &MediaControls::OnMediaPlay, this);
        sigs.emplace_back(handler, "media_stopped", &MediaControls::OnMediaStopped, this);
        sigs.emplace_back(handler, "media_started", &MediaControls::OnMediaPlay, this);
        sigs.emplace_back(handler, "media_ended", &MediaControls::OnMediaStopped, this);
        sigs.emplace_back(handler, "media_next", &MediaControls::OnMediaSlide, this);
        sigs.emplace_back(handler, "media_previous", &MediaControls::OnMediaSlide, this);
    }
    RefreshControls();
}

// Sets everything that depends on the kind of source and then on its state. It runs for each new
// source and again while the media is still opening.
void MediaControls::RefreshControls()
{
    RIRSource source = GetSource();
    if (!source || !(rir_source_get_output_flags(source) & kControllableMedia)) {
        SetRestartState();
        setEnabled(false);
        hide();
        return;
    }
    setEnabled(true);
    show();
    const char *unversioned = rir_source_get_unversioned_id(source);
    const QString id = QString::fromUtf8(unversioned ? unversioned : "");
    // An ffmpeg_source gets no previous and next buttons; other controllable sources do.
    ui->previousButton->setVisible(id != QLatin1String("ffmpeg_source"));
    ui->nextButton->setVisible(id != QLatin1String("ffmpeg_source"));
    isSlideshow = id == QLatin1String("slideshow");
    ui->slider->setVisible(!isSlideshow);
    ui->emptySpaceAgain->setVisible(isSlideshow);

    RIRDataAutoRelease settings(rir_source_get_settings(source));
    const char *file = rir_data_get_string(settings.Get(), "local_file");
    // An ffmpeg_source with no local file set is shown in the restart state without asking for its
    // media state.
    if ((!file || !*file) && id == QLatin1String("ffmpeg_source")) {
        SetRestartState();
    } else {
        switch (rir_source_media_get_state(source)) {
        case RIR_MEDIA_STATE_NONE:
            SetRestartState();
            break;
        case RIR_MEDIA_STATE_PLAYING:
            SetPlayingState();
            break;
        // Opening is a passing state, so the whole refresh is tried again every 100 ms until the
        // state has changed. The return leaves labels and slider untouched until then. With this
        // as context object the timer does not fire after the controls are destroyed.
        case RIR_MEDIA_STATE_OPENING: {
            blog(LOG_INFO, "Media state is opening, refresh controls in 100ms");
            QPointer<MediaControls> self(this);
            QTimer::singleShot(100, this, [self] {
                if (self)
                    self->RefreshControls();
            });
            return;
        }
        case RIR_MEDIA_STATE_PAUSED:
            SetPausedState();
            break;
        case RIR_MEDIA_STATE_STOPPED:
        case RIR_MEDIA_STATE_ENDED:
            SetRestartState();
            break;
        // Other states leave icon, labels and timer as they were.
        default:
            break;
        }
    }
    // SetRestartState has put dashes into the labels; for a slide show the counter now replaces
    // them with real numbers. SetSliderPosition keeps the dashes as long as the source reports no
    // elapsed time.
    if (isSlideshow)
        UpdateSlideCounter();
    else
        SetSliderPosition();
}

// Clearing prevPaused lets the next slider release resume playback. A slide show does not start
// mediaTimer, because its counter changes with the media_next and media_previous signals rather
// than with time.
void MediaControls::SetPlayingState()
{
    ui->slider->setEnabled(true);
    SetThemeID(ui->playPauseButton, QStringLiteral("pauseIcon"));
    ui->playPauseButton->setToolTip(Text("ContextBar.MediaControls.PauseMedia"));
    prevPaused = false;
    vex_flush_style(ui->timerLabel, "playing", true);
    UpdateSlideCounter();
    if (!isSlideshow && !mediaTimer.isActive())
        mediaTimer.start();
}

// prevPaused is deliberately not touched: the pause that AbsoluteSliderClicked makes for a drag
// also comes through here, and setting the flag would keep AbsoluteSliderReleased from resuming
// playback.
void MediaControls::SetPausedState()
{
    SetThemeID(ui->playPauseButton, QStringLiteral("playIcon"));
    ui->playPauseButton->setToolTip(Text("ContextBar.MediaControls.PlayMedia"));
    mediaTimer.stop();
}

// The look for no media, stopped or ended media: handle at the start, dashes for the times and no
// ticking. The slider is disabled, so nothing can be sought until SetPlayingState enables it
// again.
void MediaControls::SetRestartState()
{
    SetThemeID(ui->playPauseButton, QStringLiteral("restartIcon"));
    ui->playPauseButton->setToolTip(Text("ContextBar.MediaControls.RestartMedia"));
    ui->slider->setValue(0);
    vex_flush_style(ui->slider, "enter", false);
    if (isSlideshow) {
        ui->timerLabel->setText(QStringLiteral("-"));
        ui->durationLabel->setText(QStringLiteral("-"));
    } else {
        ui->timerLabel->setText(QStringLiteral("--:--:--"));
        ui->durationLabel->setText(QStringLiteral("--:--:--"));
        vex_flush_style(ui->timerLabel, "playing", false);
    }
    ui->slider->setEnabled(false);
    mediaTimer.stop();
}

// Chooses the command from the source's state at the moment of the click, not from the icon. The
// icon changes later, when the source's signal arrives. The second argument of
// rir_source_media_play_pause is true to pause and false to play.
void MediaControls::on_playPauseButton_clicked()
{
    RIRSource source = GetSource();
    if (!source)
        return;
    switch (rir_source_media_get_state(source)) {
    case RIR_MEDIA_STATE_NONE:
    case RIR_MEDIA_STATE_STOPPED:
    case RIR_MEDIA_STATE_ENDED:
        rir_source_media_restart(source);
        break;
    case RIR_MEDIA_STATE_PLAYING:
        rir_source_media_play_pause(source, true);
        break;
    case RIR_MEDIA_STATE_PAUSED:
        rir_source_media_play_pause(source, false);
        break;
    default:
        break;
    }
}

void MediaControls::RestartMedia()
{
    if (RIRSource source = GetSource())
        rir_source_media_restart(source);
}

void MediaControls::StopMedia()
{
    if (RIRSource source = GetSource())
        rir_source_media_stop(source);
}

void MediaControls::PlaylistNext()
{
    if (RIRSource source = GetSource())
        rir_source_media_next(source);
}

void MediaControls::PlaylistPrevious()
{
    if (RIRSource source = GetSource())
        rir_source_media_previous(source);
}

void MediaControls::PlayMedia()
{
    if (RIRSource source = GetSource())
        rir_source_media_play_pause(source, false);
}

void MediaControls::PauseMedia()
{
    if (RIRSource source = GetSource())
        rir_source_media_play_pause(source, true);
}

void MediaControls::on_stopButton_clicked()
{
    StopMedia();
}

void MediaControls::on_nextButton_clicked()
{
    PlaylistNext();
}

void MediaControls::on_previousButton_clicked()
{
    PlaylistPrevious();
}

// Asks the source's procedure handler for position and count. The index starts at 0 and is shown
// from 1: index 0 of 5 files reads "1" and "5". An empty show gets dashes.
void MediaControls::UpdateSlideCounter()
{
    if (!isSlideshow)
        return;
    RIRSource source = GetSource();
    if (!source)
        return;
    // One calldata serves both calls, so each result is read before it is used again, and it is
    // freed once at the end.
    calldata_t cd = {};
    proc_handler_t *ph = rir_source_get_proc_handler(source);
    proc_handler_call(ph, "current_index", &cd);
    const int current = int(calldata_int(&cd, "current_index"));
    proc_handler_call(ph, "total_files", &cd);
    const int total = int(calldata_int(&cd, "total_files"));
    calldata_free(&cd);
    if (total < 1) {
        ui->timerLabel->setText(QStringLiteral("-"));
        ui->durationLabel->setText(QStringLiteral("-"));
    } else {
        ui->timerLabel->setText(QString::number(current + 1));
        ui->durationLabel->setText(QString::number(total));
    }
}

// Slider value to media time in milliseconds: 256 of 1024 in media of 200000 ms gives 50000. A
// source that has gone gives 0. The float arithmetic represents whole milliseconds exactly up to
// 16777216, about 4.6 hours.
int64_t MediaControls::GetSliderTime(int val)
{
    RIRSource source = GetSource();
    if (!source)
        return 0;
    const float percent = float(val) / float(ui->slider->maximum());
    return int64_t(percent * float(rir_source_media_get_duration(source)));
}

// Runs on each mediaTimer tick and after a jump. 30000 ms of 120000 ms puts the handle at 256. A
// time of zero or less changes nothing, and a duration of zero is caught before the division and
// gives 0.
void MediaControls::SetSliderPosition()
{
    RIRSource source = GetSource();
    if (!source)
        return;
    const float time = float(rir_source_media_get_time(source));
    const float duration = float(rir_source_media_get_duration(source));
    if (time <= 0.0f)
        return;
    const int value = duration != 0.0f ? int(time / duration * float(ui->slider->maximum())) : 0;
    ui->slider->setValue(value);
    UpdateLabels(value);
}

// The time is worked out from the slider value and not from the source's clock, so that during a
// drag the labels follow the handle before the source has sought. Value 256 of 120000 ms shows
// 00:00:30, and beside it -00:01:30 when counting down or 00:02:00 otherwise.
void MediaControls::UpdateLabels(int val)
{
    RIRSource source = GetSource();
    if (!source)
        return;
    const float duration = float(rir_source_media_get_duration(source));
    const float time = float(val) / float(ui->slider->maximum()) * duration;
    ui->timerLabel->setText(FormatSeconds(int(time / 1000.0f)));
    if (countDownTimer)
        ui->durationLabel->setText(QStringLiteral("-") + FormatSeconds(int((duration - time) / 1000.0f)));
    else
        ui->durationLabel->setText(FormatSeconds(int(duration / 1000.0f)));
}

void MediaControls::AbsoluteSliderClicked()
{
    RIRSource source = GetSource();
    if (!source)
        return;
    const rir_media_state state = rir_source_media_get_state(source);
    if (state == RIR_MEDIA_STATE_PLAYING) {
        // Playback is halted for the drag, and mediaTimer with it, since a tick would pull the
        // handle away from the pointer. prevPaused records whether the release has to resume.
        prevPaused = false;
        rir_source_media_play_pause(source, true);
        mediaTimer.stop();
    } else if (state == RIR_MEDIA_STATE_PAUSED) {
        prevPaused = true;
    }
    // sliderPressed comes before the slider jumps, so this is still the old value; the sliderMoved
    // that follows replaces it with the clicked one. The timer has to be running by then, or
    // AbsoluteSliderMoved would not take the value.
    seek = ui->slider->value();
    seekTimer.start();
}

void MediaControls::AbsoluteSliderMoved(int val)
{
    if (seekTimer.isActive()) {
        seek = val;
        UpdateLabels(val);
    }
    // The slider already has this value when it emits the signal, and setting an equal value emits
    // nothing, so the call does not loop.
    ui->slider->setValue(val);
}

// Sends at most one seek per tick and none while the pointer rests. lastSeek starts at -1, which
// is no slider value, so the first tick of a drag does seek.
void MediaControls::SeekTimerCallback()
{
    if (seek != lastSeek) {
        if (RIRSource source = GetSource())
            rir_source_media_set_time(source, GetSliderTime(seek));
        lastSeek = seek;
    }
}

void MediaControls::AbsoluteSliderReleased()
{
    RIRSource source = GetSource();
    if (!source)
        return;
    if (seekTimer.isActive()) {
        seekTimer.stop();
        // Sends the position reached since the last tick. If that tick sent 300 and the pointer
        // went on to 310 before the release, 310 would otherwise be lost.
        if (seek != lastSeek)
            rir_source_media_set_time(source, GetSliderTime(seek));
        UpdateLabels(seek);
        // Back to -1, so that a later drag to the same position counts as new.
        seek = lastSeek = -1;
    }
    // Media that was paused before the drag stays paused at its new position.
    if (!prevPaused) {
        rir_source_media_play_pause(source, false);
        if (!isSlideshow && !mediaTimer.isActive())
            mediaTimer.start();
    }
}

// Shows the time under the pointer, whether or not a drag is going on; the division turns
// milliseconds into seconds.
void MediaControls::AbsoluteSliderHovered(int val)
{
    QToolTip::showText(QCursor::pos(), FormatSeconds(int(GetSliderTime(val) / 1000)), this);
}

// The right arrow uses the default of 5 seconds, so 12000 ms becomes 17000 ms. The slider is
// updated at once because mediaTimer does not run while the media is paused.
void MediaControls::MoveSliderFoward(int seconds)
{
    RIRSource source = GetSource();
    if (!source)
        return;
    const int ms = int(rir_source_media_get_time(source));
    rir_source_media_set_time(source, ms + seconds * 1000);
    SetSliderPosition();
}

void MediaControls::MoveSliderBackwards(int seconds)
{
    RIRSource source = GetSource();
    if (!source)
        return;
    const int ms = int(rir_source_media_get_time(source));
    rir_source_media_set_time(source, ms - seconds * 1000);
    SetSliderPosition();
}

// Switches between remaining and total time and stores the choice in the global configuration,
// where the constructor reads it. While media plays, the next tick redraws the label; paused media
// has no ticks, so it is redrawn here.
void MediaControls::on_durationLabel_clicked()
{
    countDownTimer = !countDownTimer;
    if (config_t *global = GetGlobalConfig())
        config_set_bool(global, "BasicWindow", "MediaControlsCountdownTimer", countDownTimer);
    RIRSource source = GetSource();
    if (source && rir_source_media_get_state(source) == RIR_MEDIA_STATE_PAUSED)
        SetSliderPosition();
}
