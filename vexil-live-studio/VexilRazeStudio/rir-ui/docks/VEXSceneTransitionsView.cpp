/*
 * Keeps a combo box of scene transitions and the program's output in step. Picking, loading,
 * adding or clearing items changes the combo's current index, and the slot of that signal hands
 * the current transition to SetTransition, which puts it on the output, adapts the controls and
 * informs the host. Loading and adding call InitTransition before they append an item, because an
 * appended item can go on the output at once and its stop signals must reach the host by then. The
 * item data owns the references, so the plain pointers that searches return are good only while
 * their item exists.
 */
#include "VEXSceneTransitionsView.h"

#include "VEXNameDialog.h"
#include "scene-dock-main.h"
#include "ui_VEXSceneTransitionsView.h"

#include <VEXComboBox.h>
#include <qt-wrappers.h>
#include <VEXEdits.h>
#include <vex-ui-css.h>

#include <rir/rir-source-info.h>
#include <rir/rir-transition.h>

#include <QCursor>
#include <QMenu>

using vex::scenedock::Text;

namespace {

// Runs as a signal callback and touches no widget: the event goes on through QueueToHost.
// InitTransition registers it with null user data, so a transition that outlives this window can
// still signal without reaching a deleted view.
void TransitionVideoStopped(void *, calldata_t *)
{
    vex::scenedock::QueueToHost([](ISceneDockHost &main) { main.TransitionStopped(); });
}

void TransitionFullyStopped(void *, calldata_t *)
{
    vex::scenedock::QueueToHost([](ISceneDockHost &main) { main.TransitionFullyStopped(); });
}

// Trims the ends and turns each inner run of white space into one space, so "  Fade   2 " becomes
// "Fade 2". Input of nothing but blanks becomes empty, which AskName refuses.
QString Simplified(const std::string &text)
{
    return QString::fromStdString(text).simplified();
}

} // namespace

VEXSceneTransitionsView::VEXSceneTransitionsView(QWidget *parent)
    : VEXDialogView(parent), ui(new Ui::VEXSceneTransitionsView)
{
    VEXInitSceneDockResources();
    setFixedSize(410, 240);
    initSize(QSize(410, 240));
    resize(410, 240);
    ui->setupUi(content());
    // setupUi is given content(), and Qt connects slots by name on the widget it is given, so the
    // on_ slots of this class are connected by hand.
    connect(ui->transitions, &QComboBox::currentIndexChanged, this,
            &VEXSceneTransitionsView::on_transitions_currentIndexChanged);
    connect(ui->transitionAdd, &QPushButton::clicked, this, &VEXSceneTransitionsView::on_transitionAdd_clicked);
    connect(ui->transitionRemove, &QPushButton::clicked, this, &VEXSceneTransitionsView::on_transitionRemove_clicked);
    connect(ui->transitionProps, &QPushButton::clicked, this, &VEXSceneTransitionsView::on_transitionProps_clicked);
    connect(ui->transitionDuration, &QSpinBox::valueChanged, this,
            &VEXSceneTransitionsView::on_transitionDuration_valueChanged);
    vex_add_css(this, {QStringLiteral("VEXSceneTransitionsView")});
    setResizeEnabled(false);
    initSize(QSize(410, 280));
    resize(410, 280);
    setWindowTitle(Text("Basic.Hotkeys.SelectScene"));
    ui->sceneNameLabel->setText(Text("Basic.Hotkeys.SelectScene"));
    ui->transitionDurationLabel->setText(Text("Basic.TransitionDuration"));
    // The button has nothing to apply: choices in this window take effect when they are made.
    connect(ui->okBtn, &QPushButton::clicked, this, &QWidget::close);
}

VEXSceneTransitionsView::~VEXSceneTransitionsView()
{
    delete ui;
}

void VEXSceneTransitionsView::showEvent(QShowEvent *event)
{
    VEXDialogView::showEvent(event);
}

// Compares source pointers, not names, so it still finds an item after the transition was renamed.
// Returns -1 if no item holds the transition.
int VEXSceneTransitionsView::FindItem(rir_source_t *transition) const
{
    for (int i = 0; i < ui->transitions->count(); ++i)
        if (ui->transitions->itemData(i).value<RIRSource>().Get() == transition)
            return i;
    return -1;
}

// Wrapping the pointer in RIRSource gives the item a reference of its own, so callers still
// release theirs. Appending to an empty combo also selects the new item, which runs SetTransition
// before this returns.
void VEXSceneTransitionsView::AppendItem(rir_source_t *transition, const QString &name) const
{
    ui->transitions->addItem(name, QVariant::fromValue(RIRSource(transition)));
}

void VEXSceneTransitionsView::InitTransition(rir_source_t *transition)
{
    if (!transition)
        return;
    signal_handler_t *handler = rir_source_get_signal_handler(transition);
    signal_handler_connect(handler, "transition_video_stop", TransitionVideoStopped, nullptr);
    signal_handler_connect(handler, "transition_stop", TransitionFullyStopped, nullptr);
}

void VEXSceneTransitionsView::InitLoadTransition(rir_data_array_t *transitions, rir_source_t *fallback, int duration,
                                                 const QString &currentName, TransitionLoadCallback callback,
                                                 void *param)
{
    // Loading comes first, since the name can only be found among items that exist. Each loaded
    // item is selected in passing, so the explicit SetTransition at the end decides which one
    // stays on the output; an unknown name ends with the fallback.
    if (transitions)
        LoadTransitions(transitions, callback, param);
    rir_source_t *found = FindTransition(currentName.toUtf8().constData());
    SetTransitionDurationValue(duration);
    SetTransition(found ? found : fallback);
}

void VEXSceneTransitionsView::LoadTransitions(rir_data_array_t *transitions, TransitionLoadCallback callback,
                                              void *param)
{
    const size_t count = rir_data_array_count(transitions);
    for (size_t i = 0; i < count; ++i) {
        rir_data_t *item = rir_data_array_item(transitions, i);
        const char *name = rir_data_get_string(item, "name");
        const char *id = rir_data_get_string(item, "id");
        rir_data_t *settings = rir_data_get_obj(item, "settings");
        // An entry whose source can't be created, or is invalid, is skipped without stopping the
        // loop, and the releases below still run for it.
        rir_source_t *source = rir_source_create_private(id, name, settings);
        if (source && !rir_obj_invalid(source)) {
            InitTransition(source);
            AppendItem(source, QString::fromUtf8(name));
            // Changes the output through the index slot, so the callback below gets a transition
            // that is already selected.
            ui->transitions->setCurrentIndex(ui->transitions->count() - 1);
            if (callback)
                callback(param, source);
        }
        // The name pointer belongs to the item's data, so the item may be released only after the
        // last use of the name. Releasing the source leaves the reference held by the combo.
        rir_data_release(settings);
        rir_data_release(item);
        rir_source_release(source);
    }
}

rir_source_t *VEXSceneTransitionsView::FindTransition(const char *name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < ui->transitions->count(); ++i) {
        const RIRSource transition = ui->transitions->itemData(i).value<RIRSource>();
        const char *own = transition ? rir_source_get_name(transition) : nullptr;
        // The local reference ends with this return. The pointer stays valid because the combo
        // item holds another one, so a caller that may remove the item must take its own reference
        // first.
        if (own && strcmp(own, name) == 0)
            return transition.Get();
    }
    return nullptr;
}

void VEXSceneTransitionsView::SetTransitionDurationValue(int value)
{
    // The spin box limits the value to its range. If the value changes, its signal informs the
    // host just as typing does.
    ui->transitionDuration->setValue(value);
}

// Puts the transition on the output and then sets the controls to what it allows. It is taken by
// value, so a reference is held for the whole call even if the combo's item goes away meanwhile. A
// null transition clears the output.
void VEXSceneTransitionsView::SetTransition(RIRSource transition)
{
    RIRSourceAutoRelease old(rir_get_output_source(0));
    if (old.Get()) {
        if (transition) {
            // The swap has to enclose the change of output: begin while the old source is still on
            // the channel, end once the new one has replaced it.
            rir_transition_swap_begin(transition, old.Get());
            // True when a caller chose the transition rather than the user in the combo. A
            // transition without an item leaves the selection as it is.
            if (GetCurrentTransition().Get() != transition.Get()) {
                const int index = FindItem(transition);
                if (index >= 0) {
                    // With signals on, setCurrentIndex would run the index slot and enter
                    // SetTransition again in the middle of the swap. The earlier blocking state is
                    // restored, not simply switched off.
                    const bool blocked = ui->transitions->blockSignals(true);
                    ui->transitions->setCurrentIndex(index);
                    ui->transitions->blockSignals(blocked);
                }
            }
            rir_set_output_source(0, transition);
            rir_transition_swap_end(transition, old.Get());
        } else {
            rir_set_output_source(0, nullptr);
        }
    } else {
        rir_set_output_source(0, transition);
    }

    // A fixed transition brings its own length, so the duration controls are hidden for it. With
    // no transition they stay visible, while remove and properties are disabled.
    const bool fixed = transition && rir_transition_fixed(transition);
    ui->transitionDurationLabel->setVisible(!fixed);
    ui->transitionDuration->setVisible(!fixed);
    const bool configurable = transition && rir_source_configurable(transition);
    ui->transitionRemove->setEnabled(configurable);
    ui->transitionProps->setEnabled(configurable);
    vex::scenedock::WithHost([](ISceneDockHost &main) { main.OnTransitionSet(); });
}

RIRSource VEXSceneTransitionsView::GetCurrentTransition() const
{
    return ui->transitions->count() ? ui->transitions->currentData().value<RIRSource>() : RIRSource();
}

RIRSource VEXSceneTransitionsView::GetTransitionByIndex(int index) const
{
    // An index out of range, -1 included, gives an empty reference, which callers must test for.
    if (index < 0 || index >= ui->transitions->count())
        return RIRSource();
    return ui->transitions->itemData(index).value<RIRSource>();
}

// Writes name, id and settings, the three fields LoadTransitions reads. Transitions without
// configurable settings are left out, so they have to be supplied again by other means, such as
// AddTransitionsItem. The array isn't released here: the caller owns it.
rir_data_array_t *VEXSceneTransitionsView::SaveTransitions()
{
    rir_data_array_t *array = rir_data_array_create();
    for (int i = 0; i < ui->transitions->count(); ++i) {
        const RIRSource transition = ui->transitions->itemData(i).value<RIRSource>();
        if (!transition || !rir_source_configurable(transition))
            continue;
        rir_data_t *item = rir_data_create();
        rir_data_t *settings = rir_source_get_settings(transition);
        rir_data_set_string(item, "name", rir_source_get_name(transition));
        rir_data_set_string(item, "id", rir_source_get_id(transition));
        rir_data_set_obj(item, "settings", settings);
        rir_data_array_push_back(array, item);
        rir_data_release(settings);
        rir_data_release(item);
    }
    return array;
}

void VEXSceneTransitionsView::ClearTransition() const
{
    // Emptying a filled combo sets its index to -1, so the index slot calls SetTransition with
    // null and the output is cleared too.
    ui->transitions->clear();
}

// Connects no stop signals: InitTransition is a separate call for these transitions. The first
// item of the combo ends up selected; with nothing in the combo the index stays -1.
void VEXSceneTransitionsView::AddTransitionsItem(const QList<RIRSource> &transitions) const
{
    for (const RIRSource &transition : transitions)
        AppendItem(transition, QString::fromUtf8(rir_source_get_name(transition)));
    ui->transitions->setCurrentIndex(0);
}

QComboBox *VEXSceneTransitionsView::GetTransitionCombobox() const
{
    return ui->transitions;
}

QSpinBox *VEXSceneTransitionsView::GetTransitionDuration() const
{
    return ui->transitionDuration;
}

int VEXSceneTransitionsView::GetTransitionComboBoxCount() const
{
    return ui->transitions->count();
}

int VEXSceneTransitionsView::GetTransitionDurationValue() const
{
    return ui->transitionDuration->value();
}

void VEXSceneTransitionsView::EnableTransitionWidgets(bool enable) const
{
    ui->transitions->setEnabled(enable);
    ui->transitionAdd->setEnabled(enable);
    ui->transitionDuration->setEnabled(enable);
    const RIRSource current = GetCurrentTransition();
    // Enabling must not switch on these two buttons for a transition that can't be configured, so
    // the rule of SetTransition is applied again here.
    const bool configurable = enable && current && rir_source_configurable(current);
    ui->transitionProps->setEnabled(configurable);
    ui->transitionRemove->setEnabled(configurable);
}

void VEXSceneTransitionsView::on_transitions_currentIndexChanged(int)
{
    SetTransition(GetCurrentTransition());
}

void VEXSceneTransitionsView::on_transitionDuration_valueChanged(int value)
{
    vex::scenedock::WithHost([value](ISceneDockHost &main) { main.OnTransitionDurationValueChanged(value); });
}

void VEXSceneTransitionsView::on_transitionAdd_clicked()
{
    QMenu menu(this);
    const char *id = nullptr;
    for (size_t i = 0; rir_enum_transition_types(i, &id); ++i) {
        if (!rir_is_source_configurable(id))
            continue;
        QAction *action = menu.addAction(QString::fromUtf8(rir_source_get_display_name(id)));
        // Stored as a string of its own, since the loop overwrites id in the next round while the
        // action is read later, in AddTransition.
        action->setProperty("id", QString::fromUtf8(id));
        // The signal comes while exec below is still running, so the menu on the stack and its
        // action outlive the slot, name dialog included.
        connect(action, &QAction::triggered, this, &VEXSceneTransitionsView::AddTransition);
    }
    if (!menu.actions().isEmpty())
        menu.exec(QCursor::pos());
}

bool VEXSceneTransitionsView::AskName(const QString &initial, QString &name, rir_source_t *)
{
    // Asks again after each refused name, starting from the initial proposal and not from the
    // refused text. The checks run on the simplified name, which is also the one handed back.
    for (;;) {
        std::string answer;
        if (!VEXNameDialog::AskForName(this, Text("TransitionNameDlg.Title"), Text("TransitionNameDlg.Text"), answer,
                                       initial, 100))
            return false;
        name = Simplified(answer);
        if (name.isEmpty()) {
            RIRMessageBox::warning(this, Text("Alert.Title"), Text("NoNameEntered.Text"));
            continue;
        }
        if (FindTransition(name.toUtf8().constData())) {
            RIRMessageBox::warning(this, Text("Alert.Title"), Text("NameExists.Text"));
            continue;
        }
        return true;
    }
}

void VEXSceneTransitionsView::AddTransition()
{
    // Works only as a slot of a menu action that carries an "id" property; a direct call has no
    // sender and does nothing.
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QByteArray id = action->property("id").toString().toUtf8();
    const QString display = QString::fromUtf8(rir_source_get_display_name(id.constData()));
    QString proposal = display;
    // Counts up until the name is free: with "Fade" and "Fade (2)" taken, the proposal is "Fade
    // (3)".
    for (int n = 2; FindTransition(proposal.toUtf8().constData()); ++n)
        proposal = display + QStringLiteral(" (%1)").arg(n);

    QString name;
    if (!AskName(proposal, name, nullptr))
        return;
    rir_source_t *source = rir_source_create_private(id.constData(), name.toUtf8().constData(), nullptr);
    if (vex_source_context_data_valid(source)) {
        InitTransition(source);
        AppendItem(source, name);
        // Makes the new transition the output before its properties window opens, so changes made
        // there apply to the current transition.
        ui->transitions->setCurrentIndex(ui->transitions->count() - 1);
        vex::scenedock::WithHost([source](ISceneDockHost &main) { main.CreatePropertiesWindow(source, 0u); });
        vex::scenedock::WithHost([](ISceneDockHost &main) { main.OnTransitionAdded(); });
    }
    // Also reached when the new source turned out invalid. For a valid one the combo's reference
    // remains.
    rir_source_release(source);
}

void VEXSceneTransitionsView::on_transitionProps_clicked()
{
    const RIRSource transition = GetCurrentTransition();
    if (!transition || !rir_source_configurable(transition))
        return;
    QMenu menu(this);
    QAction *rename = menu.addAction(Text("Rename"));
    // RenameTransition reads the transition from this property, so it renames the one current when
    // the menu opened. The properties lambda below holds a reference for the same reason.
    rename->setProperty("transition", QVariant::fromValue(transition));
    connect(rename, &QAction::triggered, this, &VEXSceneTransitionsView::RenameTransition);
    QAction *properties = menu.addAction(Text("Transition.Properties"));
    connect(properties, &QAction::triggered, this, [transition] {
        vex::scenedock::WithHost(
            [transition](ISceneDockHost &main) { main.CreatePropertiesWindow(transition.Get(), 0u); });
    });
    menu.exec(QCursor::pos());
}

void VEXSceneTransitionsView::RenameTransition()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const RIRSource transition = action->property("transition").value<RIRSource>();
    if (!transition)
        return;
    QString name;
    if (!AskName(QString::fromUtf8(rir_source_get_name(transition)), name, transition))
        return;
    rir_source_set_name(transition, name.toUtf8().constData());
    // The item's text is a copy of the name and has to be changed as well. The index is looked up
    // after the dialog; if the item is gone by then, the source is renamed but the host isn't
    // told.
    const int index = FindItem(transition);
    if (index >= 0) {
        ui->transitions->setItemText(index, name);
        vex::scenedock::WithHost([](ISceneDockHost &main) { main.OnTransitionRenamed(); });
    }
}

void VEXSceneTransitionsView::on_transitionRemove_clicked()
{
    const RIRSource transition = GetCurrentTransition();
    if (!transition || !rir_source_configurable(transition) || !vex::scenedock::MainWindow())
        return;
    // Stays false if the host doesn't answer, so nothing is removed without a clear yes.
    bool confirmed = false;
    vex::scenedock::WithHost([&confirmed, &transition, this](ISceneDockHost &main) {
        confirmed = main.QueryRemoveSource(transition.Get(), this);
    });
    if (!confirmed)
        return;
    const int index = FindItem(transition);
    if (index >= 0) {
        // Removing the current item makes the combo select another one, so the output has normally
        // moved on before the host hears of the removal. The local reference keeps the removed
        // transition alive for that call.
        ui->transitions->removeItem(index);
        vex::scenedock::WithHost([transition](ISceneDockHost &main) { main.OnTransitionRemoved(transition); });
    }
}
