/*
 * Edits one setting of a capture source from a row of widgets: a combo box picks the device,
 * window or display, and a button switches a capture device on or off. After construction, Init
 * names the module and property, the combo is filled from the source's property list, and a pick
 * is written back as a settings update. SaveOldProperties must run before that update and
 * SetUndoProperties after it, since the pair turns both states into one undo entry. A user action
 * first needs a strong reference and does nothing once the source is gone. The on/off button uses
 * a procedure call and records no undo.
 */
#include "SourceToolbar.h"

#include "scene-dock-main.h"
#include "source-list-host.h"

#include <VEXComboBox.h>
#include <qt-wrappers.h>
#include <undo_stack.h>

#include <rir/base.h>
#include <rir/calldata.h>
#include <rir/proc.h>
#include <rir/rir-data.h>
#include <rir/rir-module.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>

using vex::scenedock::Text;
namespace host = vex::sourcelist;

SourceToolbar::SourceToolbar(QWidget *parent, RIRSource source)
    : QWidget(parent), weakSource(source ? RIRGetWeakRef(source) : RIRWeakSource()),
      props(source ? rir_source_properties(source) : nullptr)
{
}

SourceToolbar::~SourceToolbar()
{
    // The constructor obtained this set for the toolbar, which owns it; it stays null when the
    // toolbar was built without a source.
    if (props)
        rir_properties_destroy(props);
}

void SourceToolbar::SaveOldProperties(rir_source_t *source)
{
    // The settings are applied onto a fresh object so that the extra undo_suuid key goes into the
    // snapshot and not into the source's own settings.
    oldData = RIRDataAutoRelease(rir_data_create());
    RIRDataAutoRelease settings(rir_source_get_settings(source));
    rir_data_apply(oldData, settings.Get());
    rir_data_set_string(oldData, "undo_suuid", rir_source_get_uuid(source));
}

void SourceToolbar::SetUndoProperties(rir_source_t *source, bool repeatable)
{
    // A snapshot serves one entry: it is dropped at the end of this method, so every recorded
    // change needs its own SaveOldProperties call first.
    if (!oldData) {
        blog(LOG_ERROR, "%s: somehow oldData was null.", "SetUndoProperties");
        return;
    }
    RIRSource sceneSource = host::CurrentSceneSource();
    undo_stack *stack = host::UndoStack();
    if (!sceneSource || !stack)
        return;
    const std::string sceneUuid = rir_source_get_uuid(sceneSource);
    RIRData newData = RIRDataAutoRelease(rir_data_create());
    RIRDataAutoRelease settings(rir_source_get_settings(source));
    rir_data_apply(newData, settings.Get());
    rir_data_set_string(newData, "undo_suuid", rir_source_get_uuid(source));
    const std::string undoText = rir_data_get_json(oldData);
    const std::string redoText = rir_data_get_json(newData);
    // Both texts carry the same uuid, so they differ only if a setting changed; an update that
    // leaves the settings as they were adds no entry.
    if (undoText != redoText) {
        // One function serves undo and redo because the JSON names its source by uuid. It captures
        // only the scene's uuid, so the undo stack keeps neither object alive. If the source no
        // longer exists the settings step is skipped, but the scene switch and the context bar
        // update are still requested.
        auto restore = [sceneUuid](const std::string &json) {
            RIRDataAutoRelease data(rir_data_create_from_json(json.c_str()));
            RIRSourceAutoRelease target(rir_get_source_by_uuid(rir_data_get_string(data.Get(), "undo_suuid")));
            if (target.Get())
                rir_source_reset_settings(target.Get(), data.Get());
            RIRSourceAutoRelease scene(rir_get_source_by_uuid(sceneUuid.c_str()));
            host::SetCurrentScene(scene.Get());
            host::UpdateContextBarDeferred();
        };
        stack->add_action(Text("Undo.Properties").arg(QString::fromUtf8(rir_source_get_name(source))), restore, restore,
                          undoText, redoText, repeatable);
    }
    oldData = nullptr;
}

void Ui_DeviceSelectToolbar::setupUi(QWidget *toolbar)
{
    if (toolbar->objectName().isEmpty())
        toolbar->setObjectName(QStringLiteral("DeviceSelectToolbar"));
    toolbar->resize(665, 22);
    toolbar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    toolbar->setMinimumHeight(22);
    toolbar->setWindowTitle(QStringLiteral("Form"));
    horizontalLayout_2 = new QHBoxLayout(toolbar);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(10);
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    deviceLabel = new QLabel(QStringLiteral("Device"), toolbar);
    deviceLabel->setObjectName(QStringLiteral("deviceLabel"));
    deviceLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    deviceLabel->setMinimumHeight(22);
    horizontalLayout_2->addWidget(deviceLabel);
    device = new VEXComboBox(toolbar);
    device->setObjectName(QStringLiteral("device"));
    device->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    device->setMinimumSize(0, 22);
    device->setMaximumWidth(600);
    // The combo's width does not follow its entries, so a long device or window name cannot
    // stretch the bar.
    device->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    horizontalLayout_2->addWidget(device, 1);
    deviceLabel->setBuddy(device);
    activateButton = new QPushButton(QStringLiteral("Activate"), toolbar);
    activateButton->setObjectName(QStringLiteral("activateButton"));
    activateButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    activateButton->setMinimumHeight(22);
    horizontalLayout_2->addWidget(activateButton);
    horizontalLayout_2->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

// Appends one row per list item, with the value kept as text for both integer and string lists,
// and returns the item whose value equals current. Integer items 0, 2 and 5 with current "2" give
// 1; no match or a null property gives -1, and with duplicates the last match wins. The result is
// also the combo's row only if the combo was empty before.
int FillPropertyCombo(QComboBox *combo, rir_property_t *property, const std::string &current, bool isInt)
{
    int result = -1;
    const size_t count = property ? rir_property_list_item_count(property) : 0;
    for (size_t i = 0; i < count; ++i) {
        std::string value;
        if (isInt) {
            value = std::to_string(rir_property_list_item_int(property, i));
        } else {
            const char *text = rir_property_list_item_string(property, i);
            value = text ? text : "";
        }
        if (value == current)
            result = int(i);
        const char *name = rir_property_list_item_name(property, i);
        combo->addItem(QString::fromUtf8(name ? name : ""), QString::fromStdString(value));
    }
    return result;
}

void UpdateSourceComboToolbarProperties(QComboBox *combo, RIRSource source, rir_properties_t *props,
                                        const char *propName, bool isInt)
{
    RIRDataAutoRelease settings(rir_source_get_settings(source));
    std::string current;
    if (isInt) {
        current = std::to_string(rir_data_get_int(settings.Get(), propName));
    } else {
        const char *text = rir_data_get_string(settings.Get(), propName);
        current = text ? text : "";
    }
    // Adding the first row to an empty combo changes its current index. Without the blocker that
    // would reach on_device_currentIndexChanged and write the first list entry into the source,
    // with an undo entry, merely because the toolbar was opened.
    const QSignalBlocker blocker(combo);
    rir_property_t *property = rir_properties_get(props, propName);
    int index = FillPropertyCombo(combo, property, current, isInt);
    if (index == -1) {
        // The stored value is not in the list, for instance because the device is unplugged. The
        // extra row shows that without changing the setting, and it is disabled so that it cannot
        // be picked. The list's own entries move down by one, item 0 to row 1.
        combo->insertItem(0, Text("Basic.Settings.Audio.UnknownAudioDevice"));
        index = 0;
        SetComboItemEnabled(combo, 0, false);
    } else if (rir_property_list_item_disabled(property, size_t(index))) {
        // Nothing was inserted in this branch, so the property's item index and the combo's row
        // are the same number.
        SetComboItemEnabled(combo, index, false);
    }
    combo->setCurrentIndex(index);
}

void UpdateSourceComboToolbarValue(QComboBox *combo, RIRSource source, int index, const char *propName, bool isInt)
{
    const QString value = combo->itemData(index).toString();
    RIRDataAutoRelease data(rir_data_create());
    if (isInt) {
        bool ok = false;
        const int parsed = value.toInt(&ok);
        rir_data_set_int(data.Get(), propName, ok ? parsed : 0);
    } else {
        rir_data_set_string(data.Get(), propName, value.toUtf8().constData());
    }
    rir_source_update(source, data.Get());
}

// The signal is connected before a property is known; until InitKind sets prop_name the slot
// returns without touching the source.
ComboSelectToolbar::ComboSelectToolbar(QWidget *parent, RIRSource source)
    : SourceToolbar(parent, source), ui(std::make_unique<Ui_DeviceSelectToolbar>())
{
    ui->setupUi(this);
    connect(ui->device, &QComboBox::currentIndexChanged, this, &ComboSelectToolbar::on_device_currentIndexChanged);
}

ComboSelectToolbar::~ComboSelectToolbar() = default;

void ComboSelectToolbar::Init()
{
    RIRSource source = GetSource();
    if (!source || !prop_name)
        return;
    UpdateSourceComboToolbarProperties(ui->device, source, props, prop_name, is_int);
}

bool ComboSelectToolbar::InitKind(const char *module, const char *labelKey, const char *propName, bool isInt)
{
    // Deleting the button also takes it out of the layout. The pointer is cleared because Form()
    // hands the struct out, and a repeated call then deletes null, which does nothing.
    delete ui->activateButton;
    ui->activateButton = nullptr;
    rir_module_t *mod = rir_get_module(module);
    if (!mod)
        return false;
    ui->deviceLabel->setText(QString::fromUtf8(rir_module_get_locale_text(mod, labelKey)));
    // Only the pointer is kept, so the name must outlive the toolbar; the Init overrides pass
    // string literals or constants. If the module was not found this line is not reached, and the
    // combo stays empty and without effect.
    prop_name = propName;
    is_int = isInt;
    // The qualified call is needed: a plain Init() would dispatch to the derived override, which
    // calls InitKind again, without end.
    ComboSelectToolbar::Init();
    return true;
}

void ComboSelectToolbar::on_device_currentIndexChanged(int index)
{
    RIRSource source = GetSource();
    // Qt reports -1 when the combo has no current row, which is not a choice to store.
    if (index == -1 || !source || !prop_name)
        return;
    SaveOldProperties(source);
    UpdateSourceComboToolbarValue(ui->device, source, index, prop_name, is_int);
    SetUndoProperties(source, false);
}

namespace {

// The module that brings the capture kinds on this system, and how its lists hold their values.
#ifdef Q_OS_MACOS
constexpr const char *kCaptureModule = "mac-capture";
constexpr bool kWindowIdsAreIntegers = true;
constexpr const char *kDisplayList = "display_uuid";
constexpr bool kDisplayIdsAreIntegers = false;
#else
// Here the core's own capture module brings them: its window list holds the window ids as text
// and its display list the X screens by number.
constexpr const char *kCaptureModule = "rir-capture";
constexpr bool kWindowIdsAreIntegers = false;
constexpr const char *kDisplayList = "display";
constexpr bool kDisplayIdsAreIntegers = true;
#endif

} // namespace

void AudioCaptureToolbar::Init()
{
    InitKind(kCaptureModule, "CoreAudio.Device", "device_id", false);
}

void WindowCaptureToolbar::Init()
{
    InitKind(kCaptureModule, "WindowUtils.Window", "window", kWindowIdsAreIntegers);
}

// Where this module is not loaded, InitKind returns early and the form keeps its "Device" label
// and an empty combo.
void ApplicationAudioCaptureToolbar::Init()
{
    InitKind("win-wasapi", "Window", "window", false);
}

void DisplayCaptureToolbar::Init()
{
    InitKind(kCaptureModule, "DisplayCapture.Display", kDisplayList, kDisplayIdsAreIntegers);
}

// Reuses the shared form but keeps only its button, the opposite of what InitKind removes.
DeviceCaptureToolbar::DeviceCaptureToolbar(QWidget *parent, RIRSource source)
    : QWidget(parent), weakSource(source ? RIRGetWeakRef(source) : RIRWeakSource()),
      ui(std::make_unique<Ui_DeviceSelectToolbar>())
{
    ui->setupUi(this);
    connect(ui->activateButton, &QPushButton::clicked, this, &DeviceCaptureToolbar::on_activateButton_clicked);
    delete ui->deviceLabel;
    ui->deviceLabel = nullptr;
    delete ui->device;
    ui->device = nullptr;
    RIRDataAutoRelease settings(source ? rir_source_get_settings(source) : nullptr);
    active = settings.Get() && rir_data_get_bool(settings.Get(), "active");
    if (rir_module_t *mod = rir_get_module("win-dshow")) {
        activateText = rir_module_get_locale_text(mod, "Activate");
        deactivateText = rir_module_get_locale_text(mod, "Deactivate");
        // The text names what a click will do, so an active device shows the deactivate text.
        ui->activateButton->setText(QString::fromUtf8(active ? deactivateText : activateText));
    }
}

DeviceCaptureToolbar::~DeviceCaptureToolbar() = default;

void DeviceCaptureToolbar::on_activateButton_clicked()
{
    RIRSource source = RIRGetStrongRef(weakSource);
    if (!source)
        return;
    RIRDataAutoRelease settings(rir_source_get_settings(source));
    const bool now = rir_data_get_bool(settings.Get(), "active");
    // The source's settings may have changed since the button was last set. If they say active
    // while the button's state is inactive, the click only flips the button to match and returns
    // below; the device is switched only when both agreed beforehand.
    const bool outOfStep = now != active;
    active = !active;
    // Without the device module there are no texts to switch to, which left the button blank;
    // it then shows the form's own words.
    const char *text = active ? deactivateText : activateText;
    ui->activateButton->setText(text ? QString::fromUtf8(text)
                                     : (active ? QStringLiteral("Deactivate") : QStringLiteral("Activate")));
    if (outOfStep)
        return;
    calldata_t cd = {};
    calldata_set_bool(&cd, "active", active);
    proc_handler_call(rir_source_get_proc_handler(source), "activate", &cd);
    calldata_free(&cd);
}
