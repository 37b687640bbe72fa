/*
 * Runs a timer whose face is a web page in a private browser child. Settings and control actions
 * go to the page as JSON, and events from the page come back to move the control state in
 * m_status. Hotkeys, page messages, frontend events and settings updates are queued to the
 * object's thread instead of being handled where they arrive. The page and the audio thread are
 * made only after the core reports the source as complete; until then, messages to the page are
 * dropped. Each video tick draws the child into a texture, which the render callback then puts on
 * screen.
 */
#include "timer-source.h"
#include "audio-convert-thread.h"
#include "timer-designs.h"
#include "timer-source-log.h"

#include "rir/calldata.h"
#include "rir/rir-display.h"
#include "rir/rir-module.h"
#include "rir/rir-source-info.h"
#include "rir/signal.h"
#include "vex-frontend-api.h"
#include "vex-path.h"

#include <QJsonDocument>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QUrl>

#include <rir-frontend-api.h>

namespace vex::timer {

namespace {

// How long the destruction waits for the audio thread to end.
constexpr unsigned long kAudioThreadWaitMs = 2000;

const char *actionWord(int state)
{
    switch (state) {
    case kIdle:
        return "cancel";
    case kRunning:
        return "start";
    case kPaused:
        return "pause";
    case kResumed:
        return "resume";
    case kFinished:
        return "stop";
    default:
        return "";
    }
}

// The page's event names; -1 for a name that changes nothing.
int getStatus(const QString &name, int current)
{
    if (name == "start" || name == "stop" || name == "restart" || name == "resume")
        return kRunning;
    // A finish that was still queued when the user cancelled arrives in kIdle. It is ignored, so
    // it neither changes the buttons nor plays the end sound.
    if (name == "finish")
        return current == kIdle ? -1 : kFinished;
    if (name == "pause")
        return kPaused;
    // A count time changed during a run puts the buttons back to their idle state, just as a
    // cancel does.
    if (name == "cancel" || name == "countTimeChangeWhenWorking")
        return kIdle;
    return -1;
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The shortest form with up to six significant digits: 1, 0.5, 0.37.
QString opacityText(long long percent)
{
    // QString::number ignores the user's locale, so the page gets a decimal point and not a comma:
    // 37 becomes "0.37" and 100 becomes "1".
    return QString::number(double(percent) / 100.0, 'g', 6);
}

void onRirFrontendEvent(enum rir_frontend_event event, void *data)
{
    if (event == RIR_FRONTEND_EVENT_STREAMING_STOPPED)
        static_cast<TimerSource *>(data)->razeStatusChangedToReloadUI(false);
}

void onVexFrontendEvent(vex_frontend_event event, const QList<QVariant> &, void *data)
{
    // Compared as a plain number because the event constants of this plug-in are ints, not members
    // of the enum.
    const int number = int(event);
    if (number == kEventRehearsalToLive)
        TIMER_INFO("rehearsal switch to live to reload live time");
    if (number == kEventRehearsalToLive || number == kEventLiveDurationStarted)
        static_cast<TimerSource *>(data)->razeStatusChangedToReloadUI(true);
}

} // namespace

// One flag for all timers of the process. It is atomic because event callbacks write it while
// timers read it, and as a function-local static it is initialised on first use.
std::atomic_bool &TimerSource::livingFlag()
{
    static std::atomic_bool the_tool{false};
    return the_tool;
}

TimerSource::TimerSource(rir_source_t *source, rir_data_t *settings) : m_source(source), m_settings(settings)
{
    // The reference keeps the settings alive as long as the timer. It is taken before the early
    // return below because the destructor releases it in either case.
    rir_data_addref(m_settings);
    // A timer added in the middle of a broadcast gets no start event, so it asks for the current
    // state.
    livingFlag() = vex_is_streaming();
    if (!m_source) {
        TIMER_ERROR("timer create failed, because out of memory.");
        return;
    }
    rir_source_set_monitoring_type(m_source, RIR_MONITORING_TYPE_MONITOR_ONLY);
    // Audio stays off until timerSourceUpdate finds a countdown with a sound chosen.
    if (rir_source_audio_active(m_source))
        rir_source_set_audio_active(m_source, false);

    signal_handler_connect(rir_get_signal_handler(), "source_create_finished", onSourceCreateFinished, this);
    rir_frontend_add_event_callback(onRirFrontendEvent, this);
    vex_frontend_add_event_callback(onVexFrontendEvent, this);
    // Tells the destructor that there are callbacks to remove; after the early return above there
    // are none.
    m_callbacksAdded = true;

    // A saved "playing" state would show the listen button as pressed while no preview is running.
    if (rir_data_get_bool(m_settings, kListenButton))
        rir_data_set_bool(m_settings, kListenButton, false);
    // Declares the signal on this source; a signal has to be declared before it can be connected
    // or sent.
    signal_handler_add(rir_source_get_signal_handler(m_source),
                       "void update_properties_ok_button_enable(ptr source, bool enable)");

    m_startHotkey =
        rir_hotkey_register_source(m_source, kStartHotkey, rir_module_text("timer.btn.start"), onHotkey, this);
    m_cancelHotkey =
        rir_hotkey_register_source(m_source, kCancelHotkey, rir_module_text("timer.btn.cancel"), onHotkey, this);
    // The registered descriptions stand until the control buttons set their texts.
}

// Queues a call to the timer's thread. The call may outlive the timer, so the guard is tested when
// it runs, not when it is posted; a call for a destroyed timer does nothing.
void postToTimer(TimerSource *timer, std::function<void(TimerSource *)> call)
{
    QPointer<TimerSource> guard(timer);
    // The application object outlives every timer, unlike the timer itself as the call's context.
    QObject *context = QCoreApplication::instance();
    // The application object is used only when it lives on the timer's thread. Testing a QPointer
    // on another thread would leave room for the timer to go away between the test and the call.
    if (!context || context->thread() != timer->thread())
        context = timer;
    QMetaObject::invokeMethod(
        context,
        [guard, call = std::move(call)] {
            // The call runs inside the graphics context. Enter and leave stay outside the guard's
            // test so that they are balanced even when the timer is gone.
            rir_enter_graphics();
            if (guard)
                call(guard.data());
            rir_leave_graphics();
        },
        Qt::QueuedConnection);
}

TimerSource::~TimerSource()
{
    // Closes an open edit as not accepted while m_settings is still held; from the next step on it
    // is null.
    if (m_editing)
        propertiesEditEnd(false);
    rir_data_release(m_settings);
    m_settings = nullptr;
    // Callbacks carrying this pointer are removed before the children are torn down, so no
    // frontend event reaches a half-destroyed timer.
    if (m_callbacksAdded) {
        rir_frontend_remove_event_callback(onRirFrontendEvent, this);
        vex_frontend_remove_event_callback(onVexFrontendEvent, this);
        signal_handler_disconnect(rir_get_signal_handler(), "source_create_finished", onSourceCreateFinished, this);
    }
    if (m_startHotkey != RIR_INVALID_HOTKEY_ID)
        rir_hotkey_unregister(m_startHotkey);
    if (m_cancelHotkey != RIR_INVALID_HOTKEY_ID)
        rir_hotkey_unregister(m_cancelHotkey);
    // Has to come before the audio thread ends, because the capture callback of the end sound
    // writes into that thread.
    releaseEndSound();
    if (m_web) {
        // Disconnected first so that no page message arrives during the release. The two
        // decrements undo the increments made in sourceCreated.
        signal_handler_disconnect(rir_source_get_signal_handler(m_web), "sub_web_receive", onSubWebReceive, this);
        rir_source_dec_showing(m_web);
        rir_source_dec_active(m_web);
        rir_source_release(m_web);
        m_web = nullptr;
    }
    // The captures are gone, so nothing new reaches the thread; what it still holds is
    // dropped, since its source is being destroyed.
    if (m_audioThread) {
        // Destroying a QThread that is still running aborts the program, so the object is deleted
        // only once the thread has really ended.
        if (m_audioThread->stopAndWait(kAudioThreadWaitMs))
            delete m_audioThread;
        else
            TIMER_WARN("timer audio thread did not end in time");
        m_audioThread = nullptr;
    }
    // The texture was created inside the graphics context and is destroyed inside it as well.
    rir_enter_graphics();
    gs_texrender_destroy(m_texture);
    rir_leave_graphics();
}

int TimerSource::timerType() const
{
    // With no settings, as in the destructor, the type reads as 0, the clock.
    return m_settings ? int(rir_data_get_int(m_settings, kTimerType)) : 0;
}

uint32_t TimerSource::width() const
{
    return m_webWidth;
}

uint32_t TimerSource::height() const
{
    return m_webHeight;
}

// Any thread: the page is created on the object's thread once the main program reports
// that this source is complete.
void TimerSource::onSourceCreateFinished(void *data, calldata_t *cd)
{
    auto *self = static_cast<TimerSource *>(data);
    // The signal comes from the core's global handler and reports other sources too, so the
    // address is compared with this timer's own.
    if (calldata_ptr(cd, "source_address") != self->m_source)
        return;
    QMetaObject::invokeMethod(
        self, [self] { self->sourceCreated(); }, Qt::QueuedConnection);
}

// May run more than once: an existing audio thread or page is kept. The thread comes first and
// does not depend on the page, so it exists even if the page fails to load.
void TimerSource::sourceCreated()
{
    if (!m_audioThread) {
        m_audioThread = new AudioConvertThread(m_source);
        m_audioThread->start(QThread::InheritPriority);
    }
    if (m_web)
        return;
    char *page = rir_find_module_file(rir_current_module(), kPageFile);
    // Without the page file there is no address to load: no child, and the error is logged,
    // rather than a browser child opening an address made from no path.
    if (!page) {
        TIMER_ERROR("timer page file is missing");
        return;
    }
    // Full encoding escapes characters that a URL can't hold, so a folder "My Files" becomes
    // "My%20Files" in the address.
    const QString url = QUrl::fromLocalFile(vex_to_abs_path(QString::fromUtf8(page))).toString(QUrl::FullyEncoded);
    bfree(page);
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "url", url.toUtf8().constData());
    // False although the page is on disk, because the location is given as a complete file URL in
    // "url".
    rir_data_set_bool(settings, "is_local_file", false);
    rir_data_set_bool(settings, "reroute_audio", true);
    rir_data_set_bool(settings, "ignore_reload", true);
    rir_data_set_int(settings, "width", kPageWidth);
    rir_data_set_int(settings, "height", kPageHeight);
    m_web = rir_source_create_private("browser_source", rir_source_get_name(m_source), settings);
    rir_data_release(settings);
    if (!m_web) {
        TIMER_ERROR("timer page source could not be created");
        return;
    }
    // The signal is declared on the child before the connection below, which needs it to exist.
    signal_handler_add(rir_source_get_signal_handler(m_web), "void sub_web_receive(ptr source, string msg)");
    signal_handler_connect(rir_source_get_signal_handler(m_web), "sub_web_receive", onSubWebReceive, this);
    // No audio capture on the child: this core's browser source gives no sound, so the page's
    // end sound is played by a media child of the timer (timer-sound.cpp).
    rir_source_inc_active(m_web);
    // The child belongs to no scene, so the timer itself counts it as active and shown. The
    // destructor has to undo both.
    rir_source_inc_showing(m_web);
}

void TimerSource::onSubWebReceive(void *data, calldata_t *cd)
{
    auto *self = static_cast<TimerSource *>(data);
    const char *msg = calldata_string(cd, "msg");
    // Copies the text, since the signal's data does not last until the queued call runs; a null
    // message becomes an empty string, which is later dropped as no JSON object.
    const QString text = QString::fromUtf8(msg ? msg : "");
    QMetaObject::invokeMethod(
        self, [self, text] { self->webDidReceiveMessage(text); }, Qt::QueuedConnection);
}

// Expects a message such as {"module":"timerClockWidget","data":{"eventName":"finish"}}. Here that
// turns kRunning into kFinished and, for a countdown, starts the end sound.
void TimerSource::webDidReceiveMessage(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject() || doc.object().value("module").toString() != kPageModule)
        return;
    TIMER_INFO("timer did receive web message:%s", text.toUtf8().constData());
    QJsonObject data;
    const QJsonValue value = doc.object().value("data");
    if (value.isObject())
        data = value.toObject();
    else if (value.isString())
        data = QJsonDocument::fromJson(value.toString().toUtf8()).object();
    const QString event = data.value("eventName").toString();
    // A freshly loaded page knows nothing of the settings, so it gets them now.
    if (event == "pageLoaded") {
        timerSourceUpdate();
        return;
    }
    const int next = getStatus(event, m_status);
    if (next < 0)
        return;
    // Nothing is sent back to the page: it reported the change itself, and a control message would
    // ask it to act again.
    updateControlButtons(next, nullptr, false, true);
    if (next == kFinished)
        onPageFinished();
}

void TimerSource::razeStatusChangedToReloadUI(bool living)
{
    // Set at once and not in the queued call, so that the call, and other timers reading the flag,
    // see the new value.
    livingFlag() = living;
    postToTimer(this, [](TimerSource *self) {
        if (self->timerType() == kLiveTime)
            self->dispatchControlJsToWeb();
    });
}

// The update callback comes on the video thread; its work is queued to the object's
// thread, where the control state lives.
void TimerSource::update()
{
    postToTimer(this, [](TimerSource *self) { self->timerSourceUpdate(); });
}

void TimerSource::timerSourceUpdate()
{
    if (!m_source)
        return;
    // The settings go first, so the page already knows its mold when a control action follows.
    dispatchNormalJsToWeb();
    const int type = timerType();
    // A clock has no run state. When a running countdown is switched to a clock, the state returns
    // to idle and the page is told "cancel".
    if (m_status != kIdle && type == kClock) {
        updateControlButtons(kIdle, nullptr, false, true);
        dispatchControlJsToWeb();
    } else if (m_status == kIdle && type == kLiveTime) {
        // While nothing is live there is no start time to send, so the settings message is enough.
        if (livingFlag())
            dispatchControlJsToWeb();
    }
    const bool audio = type == kCountdown && *rir_data_get_string(m_settings, kListenList);
    // Compared first, so that an unchanged state is not set again on each settings update.
    if (rir_source_audio_active(m_source) != audio)
        rir_source_set_audio_active(m_source, audio);
}

QJsonObject TimerSource::settingsMessage() const
{
    const DesignData design = getColorData(m_settings);
    const int type = timerType();
    // Indexed by TimerType, so the order must match the enum: 2 gives "countDown". A stored value
    // outside 0 to 3 falls back to "clock".
    static const char *molds[] = {"clock", "razeTimer", "countDown", "countUp"};
    QJsonObject data;
    data["type"] = design.type;
    data["mold"] = (type >= 0 && type <= 3) ? molds[type] : "clock";
    data["color"] = design.color;
    data["hasBackground"] = design.hasBackground;
    data["background"] = design.background;
    data["opacity"] = opacityText(rir_data_get_int(m_settings, kOpacity));
    // -1 marks a type that has no duration to count down.
    data["countTime"] = type == kCountdown ? getCountTime(m_settings) : -1;
    rir_data_t *font = rir_data_get_obj(m_settings, kFont);
    data["fontName"] = QString::fromUtf8(font ? rir_data_get_string(font, "font-family") : "");
    data["fontWeight"] = QString::fromUtf8(font ? rir_data_get_string(font, "font-weight") : "");
    rir_data_release(font);
    data["endMusicName"] = QString::fromUtf8(rir_data_get_string(m_settings, kListenList));
    // The countdown has no single caption; its texts are the start and end texts below, which are
    // sent for all types.
    const char *textKey = type == kClock       ? kTextCurrent
                          : type == kLiveTime  ? kTextStream
                          : type == kStopwatch ? kTextStopwatch
                                               : nullptr;
    data["text"] = textKey ? QString::fromUtf8(rir_data_get_string(m_settings, textKey)) : QString();
    data["startText"] = QString::fromUtf8(rir_data_get_string(m_settings, kTextStart));
    data["endText"] = QString::fromUtf8(rir_data_get_string(m_settings, kTextStop));
    return QJsonObject{{"type", "setting"}, {"data", data}};
}

void TimerSource::dispatchNormalJsToWeb()
{
    // There is no child before sourceCreated or after a failed load. Nothing is kept for later:
    // "pageLoaded" brings the current settings.
    if (!m_web)
        return;
    const QByteArray json = compact(settingsMessage()).toUtf8();
    TIMER_INFO("timer log normal:%s", json.constData());
    vex_source_dispatch_cef_js(m_web, kPageModule, json.constData());
}

// The live time takes its action from the shared live flag, the other types from m_status. For
// those, m_status has to be updated before this is called.
void TimerSource::dispatchControlJsToWeb()
{
    if (!m_web)
        return;
    const int type = timerType();
    QJsonObject data;
    if (type == kLiveTime) {
        const bool living = livingFlag();
        data["action"] = living ? "start" : "stop";
        // Multiplied as a double because the result outgrows 32 bits: 1700000000 becomes
        // 1700000000000. The unsigned cast keeps values above 2147483647 positive.
        data["razeStartTime"] = living ? double(uint32_t(vex_get_raze_start_time())) * 1000.0 : -1.0;
    } else {
        data["action"] = actionWord(m_status);
        data["razeStartTime"] = -1;
    }
    data["countTime"] = type == kCountdown ? getCountTime(m_settings) : -1;
    const QByteArray json = compact(QJsonObject{{"type", "control"}, {"data", data}}).toUtf8();
    TIMER_INFO("timer Log control:%s", json.constData());
    vex_source_dispatch_cef_js(m_web, kPageModule, json.constData());
}

void TimerSource::getControlButtonTextAndEnable(int button, QString &text, bool &enabled) const
{
    // Leaves text and enabled as the caller set them, so callers initialise both.
    if (m_status < kIdle || m_status > kFinished)
        return;
    const int type = timerType();
    if (button == 0) {
        // The clock and the live time can't be started, nor can a countdown of 0 seconds; a
        // stopwatch always can.
        enabled = !(type < kCountdown || (type == kCountdown && getCountTime(m_settings) == 0));
        // Indexed by m_status. The text names what a press would do next: while running it reads
        // pause, while paused restart.
        static const char *keys[] = {"timer.btn.start", "timer.btn.pause", "timer.btn.restart", "timer.btn.pause",
                                     "timer.btn.stop"};
        text = QString::fromUtf8(rir_module_text(keys[m_status]));
    } else {
        text = QString::fromUtf8(rir_module_text(type == kStopwatch ? "timer.btn.reset" : "timer.btn.cancel"));
        if (type < kCountdown)
            enabled = false;
        else if (m_status == kIdle)
            enabled = false;
        else if (m_status == kFinished)
            enabled = type == kStopwatch;
        else
            enabled = true;
    }
}

// The hotkey settings list the two hotkeys by the texts of the two buttons.
void TimerSource::setHotkeyDescriptions(const QString &startText, const QString &cancelText) const
{
    // An empty text keeps the present description, so the hotkey list never shows a blank entry.
    if (m_startHotkey != RIR_INVALID_HOTKEY_ID && !startText.isEmpty())
        rir_hotkey_set_description(m_startHotkey, startText.toUtf8().constData());
    if (m_cancelHotkey != RIR_INVALID_HOTKEY_ID && !cancelText.isEmpty())
        rir_hotkey_set_description(m_cancelHotkey, cancelText.toUtf8().constData());
}

// Stores the state, then refreshes what displays it. Hotkey texts and the notification go out on
// each call; the property page is touched only during an edit, and only if the state changed or
// force is set.
void TimerSource::updateControlButtons(int state, rir_properties_t *props, bool force, bool updateView)
{
    const int old = m_status;
    // Set before the texts are fetched, since getControlButtonTextAndEnable reads m_status.
    m_status = state;
    QString startText, cancelText;
    bool startEnabled = false, cancelEnabled = false;
    getControlButtonTextAndEnable(0, startText, startEnabled);
    getControlButtonTextAndEnable(1, cancelText, cancelEnabled);
    setHotkeyDescriptions(startText, cancelText);
    TIMER_INFO("timer current status:%d", state);
    vex_source_send_notify(m_source, kNotifyControlState, 0);
    if ((old == state && !force) || !m_editing)
        return;
    rir_properties_t *own = nullptr;
    if (!props) {
        // Properties fetched here are destroyed here; those passed in stay with the caller.
        own = rir_source_properties(m_source);
        props = own;
    }
    if (!props)
        return;
    if (rir_property_t *group = rir_properties_get(props, "control_group")) {
        // Both buttons are written by index, so a group with fewer than two items is left alone.
        if (vex_property_button_group_item_count(group) >= 2) {
            vex_property_button_group_set_item_desc(group, 0, startText.toUtf8().constData());
            vex_property_button_group_set_item_highlight(group, 0, m_status != kIdle);
            vex_property_button_group_set_item_enabled(group, 0, startEnabled);
            vex_property_button_group_set_item_desc(group, 1, cancelText.toUtf8().constData());
            vex_property_button_group_set_item_enabled(group, 1, cancelEnabled);
        }
    }
    if (own)
        rir_properties_destroy(own);
    if (updateView)
        rir_source_update_properties(m_source);
}

// Common path for hotkeys and private-data calls. Both can arrive while a button is greyed out, so
// its enabled state is worked out again before acting.
void TimerSource::onStartCancelClicked(const char *name)
{
    if (timerType() < kCountdown) {
        TIMER_INFO("timer type not support timer control, ignore this action");
        return;
    }
    QString text;
    bool startEnabled = false, cancelEnabled = false;
    getControlButtonTextAndEnable(0, text, startEnabled);
    getControlButtonTextAndEnable(1, text, cancelEnabled);
    int next = -1;
    if (qstrcmp(name, kStartButton) == 0 && startEnabled) {
        // Indexed by m_status: idle goes to running, running to paused, paused to resumed, and
        // finished back to idle.
        static const int after[] = {kRunning, kPaused, kResumed, kRunning, kIdle};
        next = after[m_status];
    } else if (qstrcmp(name, kStopButton) == 0 && cancelEnabled) {
        next = kIdle;
    }
    if (next < 0)
        return;
    m_changedWhileEditing = true;
    // Comes before the message to the page, which takes its action word from the new state: a
    // press while running sends "pause".
    updateControlButtons(next, nullptr, false, true);
    dispatchControlJsToWeb();
}

void TimerSource::onHotkey(void *data, rir_hotkey_id id, rir_hotkey_t *, bool pressed)
{
    auto *self = static_cast<TimerSource *>(data);
    // The release of the key is reported too; ignoring it makes one keystroke act once.
    if (!pressed)
        return;
    const char *name = id == self->m_startHotkey ? kStartButton : id == self->m_cancelHotkey ? kStopButton : nullptr;
    if (!name)
        return;
    // Capturing the bare pointer is enough, because name points to a string constant that outlives
    // the queued call.
    postToTimer(self, [name](TimerSource *timer) { timer->onStartCancelClicked(name); });
}

// Hides the two hotkeys for types that can't be controlled. The names are listed for all types;
// the flag decides whether the list applies.
void TimerSource::setHotkeyVisible()
{
    rir_data_t *priv = rir_source_get_private_settings(m_source);
    if (!priv)
        return;
    const int type = timerType();
    rir_data_set_bool(priv, "hotkey_invisible", type != kCountdown && type != kStopwatch);
    rir_data_array_t *list = rir_data_array_create();
    for (const char *name : {kStartHotkey, kCancelHotkey}) {
        rir_data_t *item = rir_data_create();
        rir_data_set_string(item, "hotkey_name", name);
        rir_data_array_push_back(list, item);
        // Drops the reference from rir_data_create; the array keeps the item.
        rir_data_release(item);
    }
    rir_data_set_array(priv, "invisible_lists", list);
    rir_data_array_release(list);
    rir_data_release(priv);
}

// Acts directly on the caller's thread, unlike the hotkeys, which are queued. Null params give an
// empty method that matches nothing.
void TimerSource::setPrivateData(rir_data_t *params)
{
    const std::string method = params ? rir_data_get_string(params, "method") : "";
    if (method == "start_clicked")
        onStartCancelClicked(kStartButton);
    else if (method == "cancel_clicked")
        onStartCancelClicked(kStopButton);
    else if (method == "default_properties")
        didClickDefaultsButton();
}

// The answer is written into the same object that carried the question. An unknown method leaves
// it unchanged.
void TimerSource::getPrivateData(rir_data_t *params)
{
    if (!m_source || !params || !rir_data_has_user_value(params, "method"))
        return;
    const std::string method = rir_data_get_string(params, "method");
    if (method == "get_timer_state") {
        QString startText, cancelText;
        bool startEnabled = false, cancelEnabled = false;
        // Uses the same source of text and state as the property page, so outside controls show
        // the same buttons.
        getControlButtonTextAndEnable(0, startText, startEnabled);
        getControlButtonTextAndEnable(1, cancelText, cancelEnabled);
        rir_data_set_string(params, "start_text", startText.toUtf8().constData());
        rir_data_set_string(params, "cancel_text", cancelText.toUtf8().constData());
        rir_data_set_bool(params, "start_highlight", m_status != kIdle);
        rir_data_set_bool(params, "cancel_highlight", false);
        rir_data_set_bool(params, "start_state", startEnabled);
        rir_data_set_bool(params, "cancel_state", cancelEnabled);
    } else if (method == "get_timer_type") {
        rir_data_set_bool(params, "is_timer", timerType() == kCountdown);
        rir_data_set_bool(params, "is_stopwatch", timerType() == kStopwatch);
    }
}

// Draws the page child into the timer's own texture and takes over the child's size, so the timer
// follows the page if that changes.
void TimerSource::videoTick()
{
    if (!m_web)
        return;
    const uint32_t cx = rir_source_get_width(m_web), cy = rir_source_get_height(m_web);
    m_webWidth = cx;
    m_webHeight = cy;
    rir_enter_graphics();
    if (cx && cy) {
        // Created on the first tick with a real size, inside the graphics context that it needs.
        if (!m_texture)
            m_texture = gs_texrender_create(GS_RGBA, GS_ZS_NONE);
        // Without the reset, begin would refuse to draw again into a target that has already been
        // rendered.
        gs_texrender_reset(m_texture);
        if (gs_texrender_begin(m_texture, cx, cy)) {
            vec4 clear;
            // Clears to fully transparent, so the scene shows through wherever the page draws
            // nothing.
            vec4_set(&clear, 0, 0, 0, 0);
            gs_clear(GS_CLEAR_COLOR, &clear, 1.0f, 0);
            gs_enable_depth_test(false);
            gs_set_cull_mode(GS_NEITHER);
            gs_ortho(0.0f, float(cx), 0.0f, float(cy), -100.0f, 100.0f);
            gs_set_viewport(0, 0, int(cx), int(cy));
            rir_source_video_render(m_web);
            gs_texrender_end(m_texture);
        }
    } else if (m_texture) {
        gs_texrender_reset(m_texture);
        if (gs_texrender_begin(m_texture, 1, 1)) {
            vec4 clear;
            vec4_set(&clear, 0, 0, 0, 0);
            gs_clear(GS_CLEAR_COLOR, &clear, 1.0f, 0);
            gs_texrender_end(m_texture);
        }
    }
    rir_leave_graphics();
}

void TimerSource::videoRender()
{
    gs_texture_t *tex = m_texture ? gs_texrender_get_texture(m_texture) : nullptr;
    // Before the first drawn tick there is no texture, and nothing is rendered.
    if (!tex)
        return;
    // The blend state is changed for this draw alone; the pop below gives the caller its own state
    // back.
    gs_blend_state_push();
    gs_reset_blend_state();
    gs_effect_t *effect = rir_get_base_effect(RIR_EFFECT_DEFAULT);
    gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), tex);
    while (gs_effect_loop(effect, "Draw"))
        gs_draw_sprite(tex, 0, gs_texture_get_width(tex), gs_texture_get_height(tex));
    gs_blend_state_pop();
}

} // namespace vex::timer
