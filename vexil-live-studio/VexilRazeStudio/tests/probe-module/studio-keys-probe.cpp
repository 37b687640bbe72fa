// A plug-in module for the hotkey test. Loaded by the program from a plug-in folder of its own once
// its start-up has finished loading, it reads the keys of the "VEXBasic.StartRecording" hotkey as
// the hotkey field shows them, then presses Super+Shift+R and Ctrl+Shift+R in the main window as
// the X platform delivers them (native key codes, to the focused widget, through the application's
// key filter) and records after each whether a recording runs. Its report goes to the JSON file that
// VEX_KEYS_PROBE_REPORT names.
#include "probe-report.h"

#include <rir-frontend-api.h>
#include <rir/dstr.h>
#include <rir/rir-hotkey.h>
#include <rir/rir-module.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>

RIR_DECLARE_MODULE()

namespace {

constexpr quint32 kKeysymShiftedR = 0x52; // X keysym of R typed with Shift

QJsonArray startRecordingKeys()
{
    QJsonArray keys;
    rir_enum_hotkey_bindings(
        [](void *data, size_t, rir_hotkey_binding_t *binding) {
            rir_hotkey_t *hotkey = rir_hotkey_binding_get_hotkey(binding);
            const char *name = hotkey ? rir_hotkey_get_name(hotkey) : nullptr;
            if (!name || QLatin1String(name) != QLatin1String("VEXBasic.StartRecording"))
                return true;
            struct dstr text = {};
            rir_key_combination_to_str(rir_hotkey_binding_get_key_combination(binding), &text);
            static_cast<QJsonArray *>(data)->append(QString::fromUtf8(text.array ? text.array : ""));
            dstr_free(&text);
            return true;
        },
        &keys);
    return keys;
}

// A press and release of Shift+R with the modifier, as xcb hands them to the application.
void pressShiftR(QWidget *target, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_R, modifiers | Qt::ShiftModifier, 0x1b, kKeysymShiftedR, 0,
                    QStringLiteral("R"));
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_R, modifiers | Qt::ShiftModifier, 0x1b, kKeysymShiftedR, 0,
                      QStringLiteral("R"));
    QCoreApplication::sendEvent(target, &release);
}

void act()
{
    QPointer<QMainWindow> window = static_cast<QMainWindow *>(rir_frontend_get_main_window());
    if (!window)
        return;
    QJsonObject report{{"exposed", QTest::qWaitForWindowExposed(window->window(), 30000)},
                       {"keys", startRecordingKeys()}};
    window->window()->activateWindow();
    window->setFocus();
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.data();
    report.insert("target", QString::fromUtf8(target->metaObject()->className()));

    pressShiftR(target, Qt::MetaModifier);
    QTest::qWait(1500);
    report.insert("recordingAfterSuper", rir_frontend_recording_active());
    pressShiftR(target, Qt::ControlModifier);
    report.insert("recordingAfterCtrl", QTest::qWaitFor([] { return rir_frontend_recording_active(); }, 15000));
    vex_probe_write_report(qEnvironmentVariable("VEX_KEYS_PROBE_REPORT"), report);
}

void onEvent(enum rir_frontend_event event, void *)
{
    if (event == RIR_FRONTEND_EVENT_FINISHED_LOADING)
        QTimer::singleShot(1000, act);
}

} // namespace

bool rir_module_load(void)
{
    rir_frontend_add_event_callback(onEvent, nullptr);
    return true;
}

void rir_module_unload(void)
{
    rir_frontend_remove_event_callback(onEvent, nullptr);
}

const char *rir_module_description(void)
{
    return "Hotkey probe";
}
