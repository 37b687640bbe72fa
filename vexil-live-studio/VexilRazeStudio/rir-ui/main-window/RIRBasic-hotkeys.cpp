// The main window's hotkeys: registration with their saved bindings, key
// texts, and every core hotkey callback carried onto the main thread.
#include "RIRBasic.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"

#include <VEXChannelDataAPI.h>

#include <liblog.h>

#include <rir-frontend-api.h>

#include <rir/profiler.h>
#include <rir/rir-data.h>
#include <rir/rir-display.h>
#include <rir/rir-hotkey.h>

#include <QJsonDocument>
#include <QMetaObject>
#include <QPushButton>
#include <object-thread-call.h>
#include <vex-async.h>

namespace {

// Undoes the conversion to void pointer made when the window was handed to the core. The cast
// checks nothing, so whatever is registered as data must start out as a RIRBasic pointer, not as
// one to a base class, or the address may be wrong.
RIRBasic *windowOf(void *data)
{
    return static_cast<RIRBasic *>(data);
}

// The "bindings" array of a [Hotkeys] value; null when absent or unreadable.
rir_data_array_t *savedBindings(config_t *config, const char *name)
{
    // A missing key and an empty value both end in null before any JSON is parsed, so callers see
    // "never bound" and "unreadable" alike.
    const char *value = config_get_string(config, "Hotkeys", name);
    if (!value || !*value)
        return nullptr;
    rir_data_t *data = rir_data_create_from_json(value);
    if (!data)
        return nullptr;
    // The parsed object can go at once because the array comes back with a reference of its own.
    // That reference passes to the caller: loadSingle and loadPair release it once the bindings
    // are loaded.
    rir_data_array_t *bindings = rir_data_get_array(data, "bindings");
    rir_data_release(data);
    return bindings;
}

// Queues the hotkey's work to the window's thread (hotkeys fire on librir's).
template <typename Fn> void queueToWindow(void *data, Fn work)
{
    RIRBasic *window = windowOf(data);
    // Both captures are by value, since the callback's locals may be gone when the queued lambda
    // runs. The work receives the window as a reference and so needs no captures of its own.
    vex_async_call(window, [window, work] { work(*window); });
}

} // namespace

// Gives the core its translated key names, then takes over the delivery of hotkey events. It
// registers no hotkey itself; CreateHotkeys does that.
void RIRBasic::InitHotkeys()
{
    profile_start("RIRBasic::InitHotkeys");
    // Held for the life of the process: the core keeps the pointers.
    static std::vector<std::string> texts;
    // The vector is static, so without this a second call would append behind the old texts and
    // next would hand out the old ones again from index 0.
    texts.clear();
    auto tr = [](const char *key) { return QTStr(key).toStdString(); };
    // The order here must match the order of the next() calls below, as nothing but position links
    // a key to its field. "Hotkeys.Super" is the 18th entry, so it lands in texts[17] and is read
    // by the 18th call, the one for t.meta. Inserting a key in one list alone shifts every later
    // name by one.
    const char *keys[] = {"Hotkeys.Insert",
                          "Hotkeys.Delete",
                          "Hotkeys.Home",
                          "Hotkeys.End",
                          "Hotkeys.PageUp",
                          "Hotkeys.PageDown",
                          "Hotkeys.NumLock",
                          "Hotkeys.ScrollLock",
                          "Hotkeys.CapsLock",
                          "Hotkeys.Backspace",
                          "Hotkeys.Tab",
                          "Hotkeys.Print",
                          "Hotkeys.Pause",
                          "Hotkeys.Left",
                          "Hotkeys.Right",
                          "Hotkeys.Up",
                          "Hotkeys.Down",
                          "Hotkeys.Super",
                          "Hotkeys.Menu",
                          "Hotkeys.Space",
                          "Hotkeys.NumpadNum",
                          "Hotkeys.NumpadDivide",
                          "Hotkeys.NumpadMultiply",
                          "Hotkeys.NumpadSubtract",
                          "Hotkeys.NumpadAdd",
                          "Hotkeys.NumpadDecimal",
                          "Hotkeys.AppleKeypadNum",
                          "Hotkeys.AppleKeypadDivide",
                          "Hotkeys.AppleKeypadMultiply",
                          "Hotkeys.AppleKeypadSubtract",
                          "Hotkeys.AppleKeypadAdd",
                          "Hotkeys.AppleKeypadDecimal",
                          "Hotkeys.AppleKeypadEqual",
                          "Hotkeys.MouseButton",
                          "Hotkeys.Escape"};
    texts.reserve(std::size(keys));
    for (const char *key : keys)
        texts.push_back(tr(key));
    size_t i = 0;
    // Pointers are taken only after the last push_back, because a growing vector moves its strings
    // and can invalidate earlier c_str results. The index is not checked: the 35 keys serve
    // exactly 35 calls, from insert at 0 to escape at 34, so a new field needs a new key as well.
    auto next = [&] { return texts[i++].c_str(); };
    // Value-initialised, so a field that is not assigned below stays null instead of holding a
    // stray pointer.
    rir_hotkeys_translations t{};
    t.insert = next();
    t.del = next();
    t.home = next();
    t.end = next();
    t.page_up = next();
    t.page_down = next();
    t.num_lock = next();
    t.scroll_lock = next();
    t.caps_lock = next();
    t.backspace = next();
    t.tab = next();
    t.print = next();
    t.pause = next();
    t.left = next();
    t.right = next();
    t.up = next();
    t.down = next();
    // Shift, Alt and Control keep the core's own names.
    t.meta = next();
    t.menu = next();
    t.space = next();
    t.numpad_num = next();
    t.numpad_divide = next();
    t.numpad_multiply = next();
    t.numpad_minus = next();
    t.numpad_plus = next();
    t.numpad_decimal = next();
    t.apple_keypad_num = next();
    t.apple_keypad_divide = next();
    t.apple_keypad_multiply = next();
    t.apple_keypad_minus = next();
    t.apple_keypad_add = next();
    t.apple_keypad_decimal = next();
    t.apple_keypad_equal = next();
    t.mouse_num = next();
    t.escape = next();
    rir_hotkeys_set_translations_s(&t, sizeof(t));

    const std::string mute = tr("Mute"), unmute = tr("Unmute"), pushToMute = tr("Push-to-mute"),
                      pushToTalk = tr("Push-to-talk");
    rir_hotkeys_set_audio_hotkeys_translations(mute.c_str(), unmute.c_str(), pushToMute.c_str(), pushToTalk.c_str());
    const std::string show = tr("SceneItemShow"), hide = tr("SceneItemHide");
    rir_hotkeys_set_sceneitem_hotkeys_translations(show.c_str(), hide.c_str());

    // With rerouting on, the core reports each hotkey event to HotkeyTriggered instead of running
    // the registered callback itself. The window goes along as data, which is what windowOf casts
    // back.
    rir_hotkey_enable_callback_rerouting(true);
    rir_hotkey_set_callback_routing_func(RIRBasic::HotkeyTriggered, this);
    hotkeyWindow = this;
    profile_end("RIRBasic::InitHotkeys");
}

// A QPointer goes null by itself when the window is destroyed, so this static never keeps a
// dangling address. It is set at the end of InitHotkeys.
QPointer<RIRBasic> RIRBasic::hotkeyWindow;

// Null until InitHotkeys has run and again once that window is destroyed, so callers must test the
// result.
RIRBasic *RIRBasic::HotkeyWindow()
{
    return hotkeyWindow.data();
}

// First half of the route: called by the core on its own thread, it does no more than move the
// event to the window's thread, where ProcessHotkey takes over. The id and the pressed flag are
// copied into the lambda because they are parameters of this call.
void RIRBasic::HotkeyTriggered(void *data, rir_hotkey_id id, bool pressed)
{
    auto *main = windowOf(data);
    RunOnObjectThread(main, [main, id, pressed] { main->ProcessHotkey(id, pressed); });
}

// Second half of the route: hands the id back to the core, which now runs the callback registered
// for it. Since this happens on the window's thread, the callbacks in CreateHotkeys can read
// widgets such as the pause button directly.
void RIRBasic::ProcessHotkey(rir_hotkey_id id, bool pressed)
{
    rir_hotkey_trigger_routed_callback(id, pressed);
}

// Finds single hotkeys only. CreateHotkeys files pairs in hotkeyPairIds, so "VEXBasic.Screenshot"
// yields its id while "VEXBasic.StartStreaming" yields RIR_INVALID_HOTKEY_ID, as does any unknown
// name.
rir_hotkey_id RIRBasic::HotkeyId(const char *name) const
{
    // A null name is swapped for a literal first, so the lookup never works on a null pointer.
    auto it = hotkeyIds.find(name ? name : "");
    return it == hotkeyIds.end() ? RIR_INVALID_HOTKEY_ID : it->second;
}

namespace {

// One pair of the table: names, description keys and its two actions.
struct PairRow
{
    // Rows are filled by position and the first four fields share one type, so a swapped name and
    // description would still compile. The names are also the config keys of the saved bindings,
    // so renaming one loses what the user had bound to it.
    const char *name0;
    const char *name1;
    const char *text0;
    const char *text1;
    // Each action returns true when it took the press and false when it declined, either because
    // the key was released or because the state it would bring about is already there.
    rir_hotkey_active_func first;
    rir_hotkey_active_func second;
};

} // namespace

// Registers each hotkey with the core, remembers its id and then loads its saved binding, in that
// order because loading needs the id. The callbacks are plain function pointers, so their lambdas
// capture nothing and reach the window through data. Config must already hold the profile whose
// bindings are wanted.
void RIRBasic::CreateHotkeys()
{
    profile_start("RIRBasic::CreateHotkeys");
    // This forgets ids without unregistering anything, so ClearHotkeys has to run before the table
    // is built a second time; otherwise the earlier registrations could no longer be reached by
    // id.
    hotkeyIds.clear();
    hotkeyPairIds.clear();

    // When nothing is saved the array is null and is passed on as such. The release balances the
    // reference that savedBindings handed over.
    auto loadSingle = [this](const char *name, rir_hotkey_id id) {
        rir_data_array_t *bindings = savedBindings(Config, name);
        rir_hotkey_load(id, bindings);
        rir_data_array_release(bindings);
    };
    // Each half has its own config entry, so the two can be bound to different keys or to the same
    // one.
    auto loadPair = [this](const char *name0, const char *name1, rir_hotkey_pair_id id) {
        rir_data_array_t *first = savedBindings(Config, name0);
        rir_data_array_t *second = savedBindings(Config, name1);
        rir_hotkey_pair_load(id, first, second);
        rir_data_array_release(first);
        rir_data_array_release(second);
    };
    auto single = [&](const char *name, const char *text, rir_hotkey_func func) {
        const std::string description = QTStr(text).toStdString();
        const rir_hotkey_id id = rir_hotkey_register_frontend(name, description.c_str(), func, this);
        hotkeyIds[name] = id;
        loadSingle(name, id);
    };
    auto pair = [&](const PairRow &row) {
        const std::string d0 = QTStr(row.text0).toStdString(), d1 = QTStr(row.text1).toStdString();
        const rir_hotkey_pair_id id = rir_hotkey_pair_register_frontend(row.name0, d0.c_str(), row.name1, d1.c_str(),
                                                                        row.first, row.second, this, this);
        // The pair has one id for both halves and is filed under the first name alone.
        // ClearHotkeys must therefore ask for "VEXBasic.StartStreaming"; asking for
        // "VEXBasic.StopStreaming" finds nothing.
        hotkeyPairIds[row.name0] = id;
        loadPair(row.name0, row.name1, id);
    };

    // Starting requires both the window and the channel store to be idle, and stopping requires
    // both to be live. While they disagree, say StreamingActive is false but isLiving is already
    // true, both halves decline, so a second press during a change of state does nothing. The work
    // itself is left to whoever listens to the store's signals.
    pair({"VEXBasic.StartStreaming", "VEXBasic.StopStreaming", "Basic.Main.StartStreaming", "Basic.Main.StopStreaming",
          [](void *data, rir_hotkey_pair_id, rir_hotkey_t *, bool pressed) {
              VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
              if (!pressed || windowOf(data)->StreamingActive() || store->isLiving())
                  return false;
              blog(LOG_INFO, "Starting stream due to hotkey");
              emit store->toStartBroadcast();
              return true;
          },
          [](void *data, rir_hotkey_pair_id, rir_hotkey_t *, bool pressed) {
              VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
              if (!pressed || !windowOf(data)->StreamingActive() || !store->isLiving())
                  return false;
              blog(LOG_INFO, "Stopping stream due to hotkey");
              emit store->toStopBroadcast(2);
              return true;
          }});
    // Looks at the window's output alone and calls it directly, bypassing the store. It therefore
    // still works when StreamingActive is true but isLiving is false, a state in which the
    // ordinary stop declines.
    single("VEXBasic.ForceStopStreaming", "Basic.Main.ForceStopStreaming",
           [](void *data, rir_hotkey_id, rir_hotkey_t *, bool pressed) {
               if (pressed && windowOf(data)->StreamingActive())
                   windowOf(data)->ForceStopStreaming();
           });
    // Same rule as for streaming, with HandlerRecordingActive and the store's isRecording: both
    // must be false to start and both true to stop.
    pair({"VEXBasic.StartRecording", "VEXBasic.StopRecording", "Basic.Main.StartRecording", "Basic.Main.StopRecording",
          [](void *data, rir_hotkey_pair_id, rir_hotkey_t *, bool pressed) {
              VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
              if (!pressed || windowOf(data)->HandlerRecordingActive() || store->isRecording())
                  return false;
              blog(LOG_INFO, "Starting recording due to hotkey");
              emit store->toStartRecord();
              return true;
          },
          [](void *data, rir_hotkey_pair_id, rir_hotkey_t *, bool pressed) {
              VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
              if (!pressed || !windowOf(data)->HandlerRecordingActive() || !store->isRecording())
                  return false;
              blog(LOG_INFO, "Stopping recording due to hotkey");
              emit store->toStopRecord();
              return true;
          }});
    // The button's checked state serves as the paused state. When there is no button both halves
    // decline, so the null test has to come before isChecked.
    pair({"VEXBasic.PauseRecording", "VEXBasic.UnpauseRecording", "Basic.Main.PauseRecording",
          "Basic.Main.UnpauseRecording",
          [](void *data, rir_hotkey_pair_id, rir_hotkey_t *, bool pressed) {
              QPushButton *pause = windowOf(data)->PauseButton();
              if (!pressed || !pause || pause->isChecked())
                  return false;
              blog(LOG_INFO, "Pausing recording due to hotkey");
              windowOf(data)->PauseRecording();
              return true;
          },
          [](void *data, rir_hotkey_pair_id, rir_hotkey_t *, bool pressed) {
              QPushButton *pause = windowOf(data)->PauseButton();
              if (!pressed || !pause || !pause->isChecked())
                  return false;
              blog(LOG_INFO, "Unpausing recording due to hotkey");
              windowOf(data)->UnpauseRecording();
              return true;
          }});
    // Callbacks hear of the release as well as the press. Without the test on pressed, one
    // keystroke would ask for two splits.
    single("VEXBasic.SplitFile", "Basic.Main.SplitFile", [](void *, rir_hotkey_id, rir_hotkey_t *, bool pressed) {
        if (pressed)
            rir_frontend_recording_split_file();
    });
    // The marker is requested without a name, so null is passed on purpose.
    single("RIRBasic.AddChapterMarker", "Basic.Main.AddChapterMarker",
           [](void *, rir_hotkey_id, rir_hotkey_t *, bool pressed) {
               if (pressed)
                   rir_frontend_recording_add_chapter(nullptr);
           });
    // One flag decides both halves, so for a press in a given state exactly one of the two guards
    // lets it through. Unlike streaming and recording, the window is called directly and the store
    // is not involved.
    pair({"VEXBasic.StartReplayBuffer", "VEXBasic.StopReplayBuffer", "Basic.Main.StartReplayBuffer",
          "Basic.Main.StopReplayBuffer",
          [](void *data, rir_hotkey_pair_id, rir_hotkey_t *, bool pressed) {
              if (!pressed || windowOf(data)->ReplayBufferActive())
                  return false;
              blog(LOG_INFO, "Starting replay buffer due to hotkey");
              windowOf(data)->StartReplayBuffer();
              return true;
          },
          [](void *data, rir_hotkey_pair_id, rir_hotkey_t *, bool pressed) {
              if (!pressed || !windowOf(data)->ReplayBufferActive())
                  return false;
              blog(LOG_INFO, "Stopping replay buffer due to hotkey");
              windowOf(data)->StopReplayBuffer();
              return true;
          }});
    // Without a virtual camera its pair is neither offered nor bound.
    if (vcamEnabled) {
        // When this block is skipped no id is stored under "VEXBasic.StartVirtualCam", and
        // ClearHotkeys passes over the name because its lookup misses.
        pair({"VEXBasic.StartVirtualCam", "VEXBasic.StopVirtualCam", "Basic.Main.StartVirtualCam",
              "Basic.Main.StopVirtualCam",
              [](void *data, rir_hotkey_pair_id, rir_hotkey_t *, bool pressed) {
                  if (!pressed || windowOf(data)->VirtualCamActive())
                      return false;
                  blog(LOG_INFO, "Starting virtual camera due to hotkey");
                  windowOf(data)->StartVirtualCam();
                  return true;
              },
              [](void *data, rir_hotkey_pair_id, rir_hotkey_t *, bool pressed) {
                  if (!pressed || !windowOf(data)->VirtualCamActive())
                      return false;
                  blog(LOG_INFO, "Stopping virtual camera due to hotkey");
                  windowOf(data)->StopVirtualCam();
                  return true;
              }});
    }
    // The guards compare previewEnabled alone; preview-program mode is looked at only after a
    // press has been accepted.
    pair({"VEXBasic.EnablePreview", "VEXBasic.DisablePreview", "Basic.Main.PreviewConextMenu.Enable",
          "Basic.Main.Preview.Disable",
          [](void *data, rir_hotkey_pair_id, rir_hotkey_t *, bool pressed) {
              RIRBasic *window = windowOf(data);
              if (!pressed || window->previewEnabled)
                  return false;
              blog(LOG_INFO, "Enabling preview due to hotkey");
              // In preview-program mode the press still counts as taken and returns true, but flag
              // and display both stay as they are. Outside it the two change together, so that
              // previewEnabled keeps matching what is shown.
              if (!window->PreviewProgramMode()) {
                  window->previewEnabled = true;
                  window->SwitchPreviewDisplay(true);
              }
              return true;
          },
          [](void *data, rir_hotkey_pair_id, rir_hotkey_t *, bool pressed) {
              RIRBasic *window = windowOf(data);
              if (!pressed || !window->previewEnabled)
                  return false;
              blog(LOG_INFO, "Disabling preview due to hotkey");
              if (!window->PreviewProgramMode()) {
                  window->previewEnabled = false;
                  window->SwitchPreviewDisplay(false);
              }
              return true;
          }});

    // An old single studio-mode key becomes the binding of both halves.
    if (const char *old = config_get_string(Config, "Hotkeys", "RIRBasic.TogglePreviewProgram"); old && *old) {
        // This has to run before the pair below is registered, because loadPair reads the two new
        // names from Config. The value is copied first, so the writes do not lean on a pointer
        // that belongs to the config being changed. Anything already stored under the new names is
        // replaced.
        const std::string value = old;
        config_set_string(Config, "Hotkeys", "RIRBasic.EnablePreviewProgram", value.c_str());
        config_set_string(Config, "Hotkeys", "RIRBasic.DisablePreviewProgram", value.c_str());
        // Removing the old entry makes the move a one-time step. If it stayed, each later start
        // would overwrite whatever the user had since bound to either half.
        config_remove_value(Config, "Hotkeys", "RIRBasic.TogglePreviewProgram");
        config_save_safe(Config, "tmp", nullptr);
    }
    pair({"RIRBasic.EnablePreviewProgram", "RIRBasic.DisablePreviewProgram", "Basic.EnablePreviewProgramMode",
          "Basic.DisablePreviewProgramMode",
          [](void *data, rir_hotkey_pair_id, rir_hotkey_t *, bool pressed) {
              RIRBasic *window = windowOf(data);
              if (!pressed || window->PreviewProgramMode())
                  return false;
              blog(LOG_INFO, "Enabling preview program due to hotkey");
              window->SetPreviewProgramMode(true);
              return true;
          },
          [](void *data, rir_hotkey_pair_id, rir_hotkey_t *, bool pressed) {
              RIRBasic *window = windowOf(data);
              if (!pressed || !window->PreviewProgramMode())
                  return false;
              blog(LOG_INFO, "Disabling preview program due to hotkey");
              window->SetPreviewProgramMode(false);
              return true;
          }});
    // The guards ask the container whether it is visible, not the toggle button whether it is
    // checked. Qt reports a widget as invisible while a parent is hidden too, so with the window
    // hidden the hide half declines.
    pair({"VEXBasic.ShowContextBar", "VEXBasic.HideContextBar", "Basic.Main.ShowContextBar",
          "Basic.Main.HideContextBar",
          [](void *data, rir_hotkey_pair_id, rir_hotkey_t *, bool pressed) {
              RIRBasic *window = windowOf(data);
              if (!pressed || window->ui->contextContainer->isVisible())
                  return false;
              blog(LOG_INFO, "Showing Context Bar due to hotkey");
              // The slot is called directly to switch the bar, and the button is then set to agree
              // with it, so a later click on the button starts from the right state.
              window->on_toggleContextBar_toggled(true);
              window->ui->toggleContextBar->setChecked(true);
              return true;
          },
          [](void *data, rir_hotkey_pair_id, rir_hotkey_t *, bool pressed) {
              RIRBasic *window = windowOf(data);
              if (!pressed || !window->ui->contextContainer->isVisible())
                  return false;
              blog(LOG_INFO, "Hiding Context Bar due to hotkey");
              window->on_toggleContextBar_toggled(false);
              window->ui->toggleContextBar->setChecked(false);
              return true;
          }});
    // From here on the work is queued instead of run inside the callback, so the core's call
    // returns without waiting for it. The press is tested before queueing, which keeps releases
    // out of the queue.
    single("VEXBasic.Transition", "Transition", [](void *data, rir_hotkey_id, rir_hotkey_t *, bool pressed) {
        if (pressed)
            queueToWindow(data, [](RIRBasic &window) { window.TransitionClicked(); });
    });
    single("VEXBasic.ResetStats", "Basic.Stats.ResetStats",
           [](void *data, rir_hotkey_id, rir_hotkey_t *, bool pressed) {
               if (pressed)
                   queueToWindow(data, [](RIRBasic &window) { window.ResetStatsHotkey(); });
           });
    single("VEXBasic.Screenshot", "Screenshot", [](void *data, rir_hotkey_id, rir_hotkey_t *, bool pressed) {
        if (pressed)
            queueToWindow(data, [](RIRBasic &window) { window.Screenshot(); });
    });
    single("VEXBasic.SelectedSourceScreenshot", "Screenshot.SourceHotkey",
           [](void *data, rir_hotkey_id, rir_hotkey_t *, bool pressed) {
               if (pressed)
                   queueToWindow(data, [](RIRBasic &window) { window.ScreenshotSelectedSource(); });
           });
    profile_end("RIRBasic::CreateHotkeys");
}

// Undoes CreateHotkeys. Each id leaves its map as soon as it is unregistered, so the sweep at the
// end cannot unregister it a second time. Saved bindings in Config are left alone, so a later
// CreateHotkeys loads them again.
void RIRBasic::ClearHotkeys()
{
    // The outputs' pairs and hotkeys first, then the preview's and the program's, in the order they belong together.
    const auto pairNamed = [this](const char *name) {
        if (auto it = hotkeyPairIds.find(name); it != hotkeyPairIds.end()) {
            // The id is read through the iterator, so the entry may be erased only after this
            // call.
            rir_hotkey_pair_unregister(it->second);
            hotkeyPairIds.erase(it);
        }
    };
    // A name that is not in the map is skipped, which also makes a second ClearHotkeys in a row
    // harmless.
    const auto singleNamed = [this](const char *name) {
        if (auto it = hotkeyIds.find(name); it != hotkeyIds.end()) {
            rir_hotkey_unregister(it->second);
            hotkeyIds.erase(it);
        }
    };
    // Pairs are listed by their first name; that one id covers the stop or unpause half as well.
    for (const char *name : {"VEXBasic.StartStreaming", "VEXBasic.StartRecording", "VEXBasic.PauseRecording"})
        pairNamed(name);
    for (const char *name : {"VEXBasic.SplitFile", "RIRBasic.AddChapterMarker"})
        singleNamed(name);
    for (const char *name : {"VEXBasic.StartReplayBuffer", "VEXBasic.StartVirtualCam", "VEXBasic.EnablePreview",
                             "VEXBasic.ShowContextBar", "RIRBasic.EnablePreviewProgram"})
        pairNamed(name);
    // With these names each hotkey that CreateHotkeys registers today has been dealt with. One
    // added there but not here is still caught by the loops below, just without a fixed place in
    // the order.
    for (const char *name : {"VEXBasic.ForceStopStreaming", "VEXBasic.Transition", "VEXBasic.ResetStats",
                             "VEXBasic.Screenshot", "VEXBasic.SelectedSourceScreenshot"})
        singleNamed(name);
    // Any other the table gained.
    for (auto &[name, id] : hotkeyPairIds)
        rir_hotkey_pair_unregister(id);
    for (auto &[name, id] : hotkeyIds)
        rir_hotkey_unregister(id);
    // The loops above unregister without erasing, since erasing would upset the iteration.
    // Emptying the maps afterwards drops the dead ids, and HotkeyId then answers
    // RIR_INVALID_HOTKEY_ID for every name.
    hotkeyPairIds.clear();
    hotkeyIds.clear();
}
