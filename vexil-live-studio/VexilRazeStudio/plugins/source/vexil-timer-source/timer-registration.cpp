// The callbacks of "vexil_timer_source" and its registration with the extension table.
#include "timer-designs.h"
#include "timer-source.h"

#include "rir/rir-module.h"
#include "rir/rir-source-info.h"
#include "vex-source-plugin.h"

#include <QCoreApplication>

namespace vex::timer {

namespace {

TimerSource *timerOf(void *data)
{
    // Each callback casts with this helper, so the opaque pointer must be exactly what timerCreate
    // returned, a TimerSource and not some base of it.
    return static_cast<TimerSource *>(data);
}

const char *timerGetName(void *)
{
    return rir_module_text("timer.source.name");
}

void *timerCreate(rir_data_t *settings, rir_source_t *source)
{
    auto *timer = new TimerSource(source, settings);
    // The default of this flag is true, so settings with no stored value take this branch. Storing
    // false turns it into a user value, and the step is skipped when the same settings are loaded
    // again.
    if (rir_data_get_bool(settings, kNeedForceSetData)) {
        rir_data_set_bool(settings, kNeedForceSetData, false);
        timerSetSomePartDefault(settings);
    }
    // Reads the timer type from the settings, so it comes after the step that may still fill parts
    // of them.
    timer->setHotkeyVisible();
    return timer;
}

// Can block for a while: the destructor waits for the audio thread to end, up to its time limit.
void timerDestroy(void *data)
{
    delete timerOf(data);
}

uint32_t timerWidth(void *data)
{
    return timerOf(data)->width();
}

uint32_t timerHeight(void *data)
{
    return timerOf(data)->height();
}

void timerDefaults(rir_data_t *settings)
{
    rir_data_set_default_int(settings, kTemplate, 0);
    rir_data_set_default_int(settings, kTab, 0);
    rir_data_set_default_int(settings, kTimerType, 0);
    rir_data_set_default_string(settings, kTextCurrent, rir_module_text("timer.current.type.text"));
    rir_data_set_default_string(settings, kTextStream, rir_module_text("timer.stream.type.text"));
    rir_data_set_default_string(settings, kTextStart, rir_module_text("timer.timer.type.text.start"));
    rir_data_set_default_string(settings, kTextStop, rir_module_text("timer.timer.type.text.stop"));
    rir_data_set_default_string(settings, kTextStopwatch, rir_module_text("timer.stopwatch.type.text"));
    rir_data_set_default_string(settings, kListenList, "");
    // The three ways to enter a duration start out equal, and equal to the stored total: 0 h 1 min
    // 0 s, 1 min 0 s and 60 s all give 60 seconds. Change one and the others, with kAllSeconds,
    // have to follow.
    rir_data_set_default_int(settings, kHmsHour, 0);
    rir_data_set_default_int(settings, kHmsMin, 1);
    rir_data_set_default_int(settings, kHmsSecond, 0);
    rir_data_set_default_int(settings, kMsMin, 1);
    rir_data_set_default_int(settings, kMsSecond, 0);
    rir_data_set_default_int(settings, kSSecond, 60);
    rir_data_set_default_bool(settings, kListenButton, false);
    rir_data_set_default_bool(settings, kListenButtonEnabled, false);
    rir_data_set_default_int(settings, kAllSeconds, 60);
    rir_data_t *font = rir_data_create();
    rir_data_set_string(font, "font-family", "Apple SD Gothic Neo");
    rir_data_set_string(font, "font-weight", "Bold");
    rir_data_set_default_obj(settings, kFont, font);
    // Drops the reference from rir_data_create; the settings keep the object as their default. The
    // background object below is handled alike.
    rir_data_release(font);
    // All four bytes are 255, so this is opaque white whichever order the channels are read in.
    rir_data_set_default_int(settings, kFontColor, 0xFFFFFFFFll);
    rir_data_t *bg = rir_data_create();
    rir_data_set_int(bg, "color_val", 0);
    rir_data_set_bool(bg, "is_enable", false);
    rir_data_set_default_obj(settings, kBgColor, bg);
    rir_data_release(bg);
    rir_data_set_default_int(settings, kColors1, 2);
    rir_data_set_default_int(settings, kColors2, 1);
    rir_data_set_default_int(settings, kOpacity, 100);
    // Pairs with timerCreate, which stores false over this default the first time it runs.
    rir_data_set_default_bool(settings, kNeedForceSetData, true);
    rir_data_set_default_bool(settings, kUiClick, false);
}

// Without an instance there is no timer to build the properties from, so the result is null.
rir_properties_t *timerProperties(void *data)
{
    return data ? timerOf(data)->properties() : nullptr;
}

// The passed settings are ignored, because the timer reads the settings object it has held since
// its creation. The work is queued, so it may not be done when this returns.
void timerUpdate(void *data, rir_data_t *)
{
    timerOf(data)->update();
}

void timerTick(void *data, float)
{
    timerOf(data)->videoTick();
}

void timerRender(void *data, gs_effect_t *)
{
    timerOf(data)->videoRender();
}

void timerSetPrivateData(void *data, rir_data_t *params)
{
    if (data)
        timerOf(data)->setPrivateData(params);
}

void timerGetPrivateData(void *data, rir_data_t *params)
{
    if (data)
        timerOf(data)->getPrivateData(params);
}

void timerEditStart(void *data, rir_data_t *settings)
{
    if (data)
        timerOf(data)->propertiesEditStart(settings);
}

void timerEditEnd(void *data, rir_data_t *, bool accepted)
{
    if (data)
        timerOf(data)->propertiesEditEnd(accepted);
}

} // namespace

// Both structs start zeroed, so a callback that is not assigned here stays null.
void RegisterVEXILSTimerSource()
{
    rir_source_info info{};
    info.id = kSourceId;
    info.type = RIR_SOURCE_TYPE_INPUT;
    // The audio flag is there for the countdown's end sound. Custom draw means that the timer
    // picks its own effect in videoRender, which is why timerRender ignores the one it is given.
    info.output_flags = RIR_SOURCE_VIDEO | RIR_SOURCE_AUDIO | RIR_SOURCE_CUSTOM_DRAW;
    info.icon_type = static_cast<rir_icon_type>(VEX_ICON_TYPE_BASE + 11);
    info.get_name = timerGetName;
    info.create = timerCreate;
    info.destroy = timerDestroy;
    info.get_width = timerWidth;
    info.get_height = timerHeight;
    info.get_defaults = timerDefaults;
    info.get_properties = timerProperties;
    info.update = timerUpdate;
    info.video_tick = timerTick;
    info.video_render = timerRender;

    vex_source_info ext{};
    ext.set_private_data = timerSetPrivateData;
    ext.get_private_data = timerGetPrivateData;
    ext.properties_edit_start = timerEditStart;
    ext.properties_edit_end = timerEditEnd;
    vex::plugins::registerSource(info, &ext);
}

} // namespace vex::timer
