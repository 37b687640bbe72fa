// The timer's properties page: its rows, the visibility rules, the modified callbacks,
// the properties-edit start and end and the Defaults command.
#include "timer-designs.h"
#include "timer-source-log.h"
#include "timer-source.h"

#include "rir/rir-module.h"
#include "rir/rir-properties-vex.h"
#include "rir/rir-source-info.h"

#include <QLocale>
#include <QMetaObject>
#include <QPointer>

namespace vex::timer {

namespace {

// The %1 takes the translated label and a coloured asterisk follows it; pre-wrap keeps the label's
// own spaces and line breaks.
const char *kMarked = "<html><head/><body><p style='white-space: pre-wrap;'>%1<span "
                      "style='color:#c34151;font-weight:normal;'>*</span></p></body></html>";

// Returns a buffer that owns the text. Where constData() is called on the temporary, the pointer
// is valid only until the end of that statement; keep the QByteArray in a variable to use it
// longer.
QByteArray marked(const char *key)
{
    return QString::fromLatin1(kMarked).arg(QString::fromUtf8(rir_module_text(key))).toUtf8();
}

// The parameter is the TimerSource that properties() passed when it created the page, which is why
// the cast holds. A page built with another parameter must not use these callbacks.
TimerSource *timerOf(rir_properties_t *props)
{
    return props ? static_cast<TimerSource *>(rir_properties_get_param(props)) : nullptr;
}

// True once for a change the user made: the view sets the flag just before the callback.
bool takeUiClick(rir_data_t *settings)
{
    // Clearing the flag uses the click up: a further callback without a new click gets false.
    // Callers therefore ask once and act on the answer, which keeps changes made by code from
    // being treated as user input.
    if (!settings || !rir_data_get_bool(settings, kUiClick))
        return false;
    rir_data_set_bool(settings, kUiClick, false);
    return true;
}

// A name that is not on the page is skipped, so callers need not check which rows exist.
void setVisible(rir_properties_t *props, const char *name, bool visible)
{
    if (rir_property_t *p = rir_properties_get(props, name))
        rir_property_set_visible(p, visible);
}

// Derives the visibility of the rows from the tab, design and timer type in the settings. Tab 0
// shows the design list; another tab shows the type row and whatever the design and type call for.
// Run it after a change to these settings, since it keeps no state of its own.
void uiPageCheckVisible(rir_properties_t *props, rir_data_t *settings)
{
    const bool tab = rir_data_get_int(settings, kTab) != 0;
    const long long design = rir_data_get_int(settings, kTemplate);
    const long long type = rir_data_get_int(settings, kTimerType);

    if (rir_property_t *control = rir_properties_get(props, "control_group")) {
        const QByteArray title = type == kStopwatch ? marked("timer.stopwatch.control.title")
                                                    : QByteArray(rir_module_text("timer.clock.control.title"));
        rir_property_set_description(control, title.constData());
    }
    if (rir_property_t *types = rir_properties_get(props, kTimerType)) {
        // Designs 4 and 5 only count down, so the other three types are disabled for them. The
        // numbers are item positions in the order properties() adds them; item 2 stays enabled for
        // every design.
        const bool others = design != 4 && design != 5;
        for (size_t i : {0, 1, 3})
            vex_property_bool_group_set_item_enabled(types, i, others);
        vex_property_bool_group_set_item_enabled(types, 2, true);
    }
    setVisible(props, kTemplate, !tab);
    setVisible(props, kTimerType, tab);
    setVisible(props, "line_timerType", tab);
    setVisible(props, "control_group", tab && (type == kCountdown || type == kStopwatch));
    setVisible(props, "line_timerControl", tab && (type == kCountdown || type == kStopwatch));
    setVisible(props, "control_tip", tab && type == kCountdown);
    setVisible(props, "stopwatch_tip", tab && type == kStopwatch);

    // An unknown design number hides the rows from the countdown fields downwards, while the type
    // row still follows the tab alone.
    const bool shown = tab && design >= 0 && design <= 5;
    const bool countdown = type == kCountdown;
    // The split between the groups matches getCountTime, so the fields on show are the ones that
    // are added up. With design 4 and a countdown, the minute and second group is shown and the
    // other two are hidden.
    const char *group = design == 4   ? "timer_checkbox_group_ms"
                        : design == 5 ? "timer_checkbox_group_s"
                                      : "timer_checkbox_group_hms";
    for (const char *g : {"timer_checkbox_group_hms", "timer_checkbox_group_ms", "timer_checkbox_group_s"})
        setVisible(props, g, shown && countdown && qstrcmp(g, group) == 0);
    setVisible(props, kListenList, shown && countdown);

    const bool basic = shown && design == 0;
    setVisible(props, kFont, basic);
    setVisible(props, kFontColor, basic);
    setVisible(props, kBgColor, basic);
    // Each list is shown for the designs whose colour getColorData reads from that key. Showing a
    // different one would let the user pick a colour that has no effect.
    setVisible(props, kColors1, shown && (design == 1 || design == 2));
    setVisible(props, kColors2, shown && (design == 3 || design == 4));
    setVisible(props, kColors3, shown && design == 5);
    const bool message = shown && design == 3;
    // Only the message design has texts, and each type shows its own; a countdown has two, one for
    // the start and one for the end. updateOKButtonEnable checks the same texts.
    setVisible(props, kTextCurrent, message && type == kClock);
    setVisible(props, kTextStream, message && type == kLiveTime);
    setVisible(props, kTextStart, message && type == kCountdown);
    setVisible(props, kTextStop, message && type == kCountdown);
    setVisible(props, kTextStopwatch, message && type == kStopwatch);
    setVisible(props, kOpacity, shown);
    setVisible(props, "line_font", shown);
}

// A tab switch alters no timer data, so the click flag is neither needed nor used up here.
bool topButtonsChanged(rir_properties_t *props, rir_property_t *, rir_data_t *settings)
{
    uiPageCheckVisible(props, settings);
    return true;
}

// Runs for a user's choice of design only. Row visibility is not recomputed: the design list shows
// on tab 0, where the rows that depend on the design are hidden, and topButtonsChanged recomputes
// them on the tab switch.
bool templateChanged(rir_properties_t *props, rir_property_t *, rir_data_t *settings)
{
    TimerSource *timer = timerOf(props);
    if (!timer || !takeUiClick(settings))
        return false;
    // kTemplate already holds the new design while kAllSeconds still holds the length from the old
    // one, so this carries the length over into the new fields.
    resetCountdownIfNeed(settings);
    timer->updateOKButtonEnable();
    timerSetSomePartDefault(settings);
    // All three lists get the title, though at most one is shown. Design 3 gives the background
    // label, design 4 the text colour label.
    const QByteArray title = getColorTitle(int(rir_data_get_int(settings, kTemplate))).toUtf8();
    for (const char *name : {kColors1, kColors2, kColors3})
        if (rir_property_t *p = rir_properties_get(props, name))
            rir_property_set_description(p, title.constData());
    timer->setHotkeyVisible();
    timer->updateControlButtons(timer->status(), props, true, false);
    return false;
}

// A new type ends the current run: the preview stops and the buttons go back to idle. The OK
// button and the visible rows are worked out again because the required texts and the countdown
// rows depend on the type.
bool topTypeRadiusChanged(rir_properties_t *props, rir_property_t *, rir_data_t *settings)
{
    TimerSource *timer = timerOf(props);
    if (!timer || !takeUiClick(settings))
        return false;
    timer->markChangedWhileEditing();
    timer->stopPreview();
    timer->updateControlButtons(kIdle, props, true, false);
    timer->updateOKButtonEnable();
    timer->setHotkeyVisible();
    uiPageCheckVisible(props, settings);
    return true;
}

// Serves all three countdown groups, since getCountTime picks the fields by design. A change
// during a run returns the timer to idle and tells the page; a change while idle can only affect
// whether the start button is enabled.
bool timeIntGroupCallback(rir_properties_t *props, rir_property_t *, rir_data_t *settings)
{
    TimerSource *timer = timerOf(props);
    if (!timer || !takeUiClick(settings) || !rir_properties_get(props, "control_group"))
        return false;
    timer->markChangedWhileEditing();
    const int count = getCountTime(settings);
    // Keeps the total in step with the fields, because a later design change starts from
    // kAllSeconds rather than from the fields.
    rir_data_set_int(settings, kAllSeconds, count);
    if (timer->status() != kIdle) {
        timer->updateControlButtons(kIdle, props, false, false);
        timer->dispatchControlJsToWeb();
        return true;
    }
    if (rir_data_get_int(settings, kTimerType) == kCountdown) {
        rir_property_t *group = rir_properties_get(props, "control_group");
        // Item 0 is the start button, enabled for a countdown of at least one second. Going from 5
        // to 0 seconds finds it enabled with a count of 0, so an update is posted; going from 5 to
        // 6 changes nothing and posts nothing.
        const bool shownEnabled = vex_property_button_group_item_enabled(group, 0);
        if (shownEnabled != (count >= 1)) {
            postToTimer(timer, [](TimerSource *t) { t->updateControlButtons(kIdle, nullptr, true, true); });
        }
    }
    return false;
}

// Typing affects only whether OK is allowed. The text itself is not sent to the page from here.
bool textDidChangedCallback(rir_properties_t *props, rir_property_t *, rir_data_t *settings)
{
    TimerSource *timer = timerOf(props);
    if (timer && takeUiClick(settings))
        timer->updateOKButtonEnable();
    return false;
}

bool timeListenCallback(rir_properties_t *props, rir_property_t *, rir_data_t *settings)
{
    TimerSource *timer = timerOf(props);
    if (!timer || !takeUiClick(settings))
        return false;
    return timer->previewSound(settings);
}

// Only the types from kCountdown upwards react; for the two clock types a click changes nothing.
// The status serves as an index into the table of following states, so its range is tested before
// the lookup.
bool startButtonClicked(rir_properties_t *props, rir_property_t *, void *, int)
{
    if (TimerSource *timer = timerOf(props)) {
        static const int after[] = {kRunning, kPaused, kResumed, kRunning, kIdle};
        if (timer->timerType() >= kCountdown && timer->status() >= kIdle && timer->status() <= kFinished) {
            timer->markChangedWhileEditing();
            // The view does not redraw on the answer of a button row; the core asks it to.
            timer->updateControlButtons(after[timer->status()], props, false, true);
            timer->dispatchControlJsToWeb();
        }
    }
    return true;
}

// Leads to idle from whatever state the timer is in, under the same type test as the start button.
// The new state is set first and then sent to the page.
bool stopButtonClicked(rir_properties_t *props, rir_property_t *, void *, int)
{
    if (TimerSource *timer = timerOf(props)) {
        if (timer->timerType() >= kCountdown) {
            timer->markChangedWhileEditing();
            timer->updateControlButtons(kIdle, props, false, true);
            timer->dispatchControlJsToWeb();
        }
    }
    return true;
}

// Nothing to do for a single item: topTypeRadiusChanged, the modified callback of the whole row,
// handles the choice.
bool typeItemClicked(rir_properties_t *, rir_property_t *, void *, int)
{
    return false;
}

// The one limit goes both to the input and into the placeholder, so the two cannot disagree. The
// translated placeholder needs a %1, which a limit of 15 replaces with "15".
rir_property_t *addText(rir_properties_t *props, const char *name, const char *label, int limit)
{
    rir_property_t *p = rir_properties_add_text(props, name, marked(label).constData(), RIR_TEXT_DEFAULT);
    vex_property_set_length_limit(p, limit);
    const QByteArray placeholder = QString::fromUtf8(rir_module_text("timer.placeholder")).arg(limit).toUtf8();
    vex_property_set_placeholder(p, placeholder.constData());
    rir_property_set_modified_callback(p, textDidChangedCallback);
    return p;
}

// The value of an item is its position in the table, which is what colorAt later looks up. The 13
// equals the number of rows in each table, so a table that grows or shrinks needs it changed too.
void addColorList(rir_properties_t *props, const char *name, int table, const QByteArray &title)
{
    rir_property_t *p = vex_properties_add_image_group(props, name, title.constData(), 1, 13, VEX_IMAGE_STYLE_TYPE_3);
    long long index = 0;
    for (const ColorData &c : VEXColorData::instance().table(table))
        vex_property_image_group_add_item(p, c.name.toUtf8().constData(), c.thumbnail.toUtf8().constData(), index++);
}

} // namespace

// Builds the page from top to bottom in the order the rows are added. Passing this as the
// parameter is what lets timerOf find the timer in the callbacks, so the timer must outlive any
// use of the page.
rir_properties_t *TimerSource::properties()
{
    rir_properties_t *props = rir_properties_create_param(this, nullptr);
    rir_property_t *tab = vex_properties_tm_add_tab(props, kTab, "");
    rir_property_set_modified_callback(tab, topButtonsChanged);

    rir_property_t *designs = vex_properties_add_image_group(props, kTemplate, "", 1, 4, VEX_IMAGE_STYLE_TYPE_4);
    vex_property_set_flags(designs, VEX_PROPERTY_FLAG_NO_LABEL_SINGLE);
    const QString images = QStringLiteral(":/timer-source/resource/images/");
    const QString language = QLocale().name();
    // The message picture contains text and so depends on the language. QLocale names look like
    // "ko_KR": Korean is recognised by the start of the name, Japanese by the full "ja_JP", and
    // other locales get the English picture.
    const QString message = language.startsWith("ko")            ? "Message_Ko.png"
                            : language == QLatin1String("ja_JP") ? "Message_Ja.png"
                                                                 : "Message_En.png";
    // The position in this array becomes the stored design number, so the order must match the
    // cases in getColorData: Flip, the third entry, is design 2.
    const std::pair<const char *, QString> pictures[] = {{"template_btn_one", "Basic.png"},
                                                         {"template_btn_two", "Round.png"},
                                                         {"template_btn_three", "Flip.png"},
                                                         {"template_btn_four", message},
                                                         {"template_btn_five", "timer_digital_thumb.png"},
                                                         {"template_btn_six", "countdown_thumb.png"}};
    long long position = 0;
    for (const auto &[name, file] : pictures)
        vex_property_image_group_add_item(designs, name, (images + file).toUtf8().constData(), position++);
    rir_property_set_modified_callback(designs, templateChanged);

    rir_property_t *types = vex_properties_add_bool_group(props, kTimerType, marked("timer.clock.type").constData());
    // The order sets the item positions that uiPageCheckVisible uses to enable and disable types,
    // so a new type cannot simply be inserted in between.
    for (const char *key :
         {"timer.type.current.time", "timer.type.raze.time", "timer.type.timer.time", "timer.type.stopwatch.time"})
        vex_property_bool_group_add_item(types, rir_module_text(key), nullptr, true, typeItemClicked);
    rir_property_set_modified_callback(types, topTypeRadiusChanged);
    vex_properties_add_line(props, "line_timerType", "");

    rir_property_t *hms = vex_properties_add_custom_group(props, "timer_checkbox_group_hms",
                                                          marked("timer.timer.time").constData(), 1, 3);
    // The upper limits add up to 99:59:59, or 359999 seconds, the same bound that
    // resetCountdownIfNeed applies.
    vex_property_custom_group_add_int(hms, kHmsHour, rir_module_text("timer.h"), 0, 99, 1);
    vex_property_custom_group_add_int(hms, kHmsMin, rir_module_text("timer.m"), 0, 59, 1);
    vex_property_custom_group_add_int(hms, kHmsSecond, rir_module_text("timer.s"), 0, 59, 1);
    rir_property_set_modified_callback(hms, timeIntGroupCallback);
    rir_property_t *ms =
        vex_properties_add_custom_group(props, "timer_checkbox_group_ms", marked("timer.timer.time").constData(), 1, 2);
    // At most 59:59, or 3599 seconds. This is why resetCountdownIfNeed treats 3600 and more as too
    // long for design 4.
    vex_property_custom_group_add_int(ms, kMsMin, rir_module_text("timer.m"), 0, 59, 1);
    vex_property_custom_group_add_int(ms, kMsSecond, rir_module_text("timer.s"), 0, 59, 1);
    rir_property_set_modified_callback(ms, timeIntGroupCallback);
    rir_property_t *s =
        vex_properties_add_custom_group(props, "timer_checkbox_group_s", marked("timer.timer.time").constData(), 1, 1);
    // The limit of 999 agrees with the test for less than 1000 in resetCountdownIfNeed.
    vex_property_custom_group_add_int(s, kSSecond, rir_module_text("timer.s"), 0, 999, 1);
    rir_property_set_modified_callback(s, timeIntGroupCallback);

    rir_property_t *sounds = rir_properties_add_list(props, kListenList, marked("timer.when.timer.ends").constData(),
                                                     RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
    vex_property_set_flags(sounds, VEX_PROPERTY_FLAG_LIST_LISTEN_BUTTON);
    // The stored value is the file name, not the translated label, so a saved choice does not
    // depend on the language. The first row stores an empty string for no sound.
    for (const SoundData &sound : VEXColorData::instance().sounds())
        rir_property_list_add_string(sounds, rir_module_text(sound.textKey), sound.file.toUtf8().constData());
    rir_property_set_modified_callback(sounds, timeListenCallback);

    rir_property_t *control =
        vex_properties_add_button_group(props, "control_group", rir_module_text("timer.clock.control.title"));
    vex_property_set_flags(control, VEX_PROPERTY_FLAG_BUTTON_WIDTH_FIXED);
    // The page can be opened during a run, so the button texts and states come from the timer
    // rather than from fixed defaults.
    QString startText, cancelText;
    bool startEnabled = false, cancelEnabled = false;
    getControlButtonTextAndEnable(0, startText, startEnabled);
    getControlButtonTextAndEnable(1, cancelText, cancelEnabled);
    // The start button must be added first: the calls for its text and highlight, and the check in
    // timeIntGroupCallback, address it as item 0.
    vex_property_button_group_add_item(control, kStartButton, startText.toUtf8().constData(), startEnabled,
                                       startButtonClicked);
    vex_property_button_group_add_item(control, kStopButton, cancelText.toUtf8().constData(), cancelEnabled,
                                       stopButtonClicked);
    vex_property_button_group_set_item_highlight(control, 0, m_status != kIdle);
    vex_properties_add_tips(props, "control_tip", rir_module_text("timer.timer.control.tip"));
    vex_properties_add_tips(props, "stopwatch_tip", rir_module_text("timer.timer.stopwatch.tip"));
    vex_properties_add_line(props, "line_timerControl", "");

    addText(props, kTextCurrent, "timer.text", 15);
    addText(props, kTextStream, "timer.text", 11);
    addText(props, kTextStart, "timer.starting.text", 11);
    addText(props, kTextStop, "timer.ending.text", 11);
    addText(props, kTextStopwatch, "timer.text", 11);

    vex_properties_add_font_simple(props, kFont, rir_module_text("timer.font"));
    rir_properties_add_color(props, kFontColor, rir_module_text("timer.text.color"));
    vex_properties_add_color_checkbox(props, kBgColor, rir_module_text("timer.background.color.title"));
    // The title fits the design stored at this moment; templateChanged replaces it when the user
    // picks another one.
    const QByteArray title = getColorTitle(int(rir_data_get_int(m_settings, kTemplate))).toUtf8();
    addColorList(props, kColors1, 1, title);
    addColorList(props, kColors2, 2, title);
    addColorList(props, kColors3, 3, title);
    rir_properties_add_int_slider(props, kOpacity, rir_module_text("timer.transparency"), 0, 100, 1);
    vex_properties_add_line(props, "line_font", "");
    // Must come after the last row, since rows are looked up by name and one added later would
    // miss its visibility rule.
    uiPageCheckVisible(props, m_settings);
    return props;
}

// Only the message design can block OK, when a text its type needs is blank. Text of spaces alone
// counts as blank, and a countdown needs both texts: a start of "  " with an end of "Done"
// disables the button.
void TimerSource::updateOKButtonEnable()
{
    bool enabled = true;
    if (rir_data_get_int(m_settings, kTemplate) == 3) {
        auto blank = [this](const char *key) {
            return QString::fromUtf8(rir_data_get_string(m_settings, key)).trimmed().isEmpty();
        };
        switch (timerType()) {
        case kClock:
            enabled = !blank(kTextCurrent);
            break;
        case kLiveTime:
            enabled = !blank(kTextStream);
            break;
        case kCountdown:
            enabled = !blank(kTextStart) && !blank(kTextStop);
            break;
        case kStopwatch:
            enabled = !blank(kTextStopwatch);
            break;
        default:
            break;
        }
    }
    vex_source_properties_view_ok_button_enable(m_source, enabled);
}

// Opens an editing session with no change recorded. A click flag left in the settings is cleared
// so that the first callback is not mistaken for user input, and the total is computed afresh from
// the stored fields.
void TimerSource::propertiesEditStart(rir_data_t *)
{
    m_changedWhileEditing = false;
    m_editing = true;
    rir_data_set_bool(m_settings, kUiClick, false);
    rir_data_set_int(m_settings, kAllSeconds, getCountTime(m_settings));
    // Copied so that the posted update uses the status at opening, even if m_status has changed by
    // the time it runs.
    const int state = m_status;
    postToTimer(this, [state](TimerSource *timer) { timer->updateControlButtons(state, nullptr, true, true); });
}

// Closes the session once: a call without a matching start, or a second one, returns at the guard.
void TimerSource::propertiesEditEnd(bool accepted)
{
    if (!m_editing)
        return;
    m_editing = false;
    rir_data_set_bool(m_settings, kUiClick, false);
    resetTextToDefaultWhenEmpty();
    // Cancelling does not leave a run going after the user changed something in the dialog. If the
    // user presses start and then cancels, the timer returns to idle; after OK, or with nothing
    // changed, it keeps running.
    if (m_changedWhileEditing && !accepted && m_status != kIdle) {
        updateControlButtons(kIdle, nullptr, false, false);
        dispatchControlJsToWeb();
    }
    releasePreview();
}

// Fills a blank text with its translated default, so the message design is not left without one
// when editing ends. It checks the same texts as updateOKButtonEnable for the current type, and
// the page gets the settings even if none was blank.
void TimerSource::resetTextToDefaultWhenEmpty()
{
    if (rir_data_get_int(m_settings, kTemplate) != 3)
        return;
    auto reset = [this](const char *key, const char *text) {
        if (QString::fromUtf8(rir_data_get_string(m_settings, key)).trimmed().isEmpty())
            rir_data_set_string(m_settings, key, rir_module_text(text));
    };
    switch (timerType()) {
    case kClock:
        reset(kTextCurrent, "timer.current.type.text");
        break;
    case kLiveTime:
        reset(kTextStream, "timer.stream.type.text");
        break;
    case kCountdown:
        reset(kTextStart, "timer.timer.type.text.start");
        reset(kTextStop, "timer.timer.type.text.stop");
        break;
    case kStopwatch:
        reset(kTextStopwatch, "timer.stopwatch.type.text");
        break;
    default:
        break;
    }
    dispatchNormalJsToWeb();
}

// Returns to design 0 on the first tab with the first timer type, and ends a run or preview in
// progress. The page is told about the idle state first and gets the default look afterwards.
void TimerSource::didClickDefaultsButton()
{
    stopPreview();
    rir_data_set_bool(m_settings, kNeedForceSetData, false);
    // Must precede timerSetSomePartDefault, which reads the design: with 0 it picks the colour
    // rows 4, 2 and 5 and leaves the timer type alone, whereas with 4 or 5 it would set the type
    // to countdown again.
    rir_data_set_int(m_settings, kTemplate, 0);
    rir_data_set_int(m_settings, kTab, 0);
    rir_data_set_int(m_settings, kTimerType, 0);
    updateControlButtons(kIdle, nullptr, false, false);
    dispatchControlJsToWeb();
    timerSetSomePartDefault(m_settings);
    dispatchNormalJsToWeb();
    setHotkeyVisible();
}

} // namespace vex::timer
