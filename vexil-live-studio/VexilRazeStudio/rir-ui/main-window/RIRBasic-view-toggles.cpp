// The View menu's toggles (context bar, status bar, source icons) and the
// reset of the user interface.
#include "RIRBasic.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <RIRBasicAdvAudio.h>
#include <SourceTree.h>

#include <QMetaObject>
#include <vex-async.h>

namespace {

// Changes the value in the loaded config and does not write the file itself. Without a global
// config the choice is dropped silently.
void setGlobalBool(const char *name, bool value)
{
    if (config_t *global = GetGlobalConfig())
        config_set_bool(global, "BasicWindow", name, value);
}

} // namespace

void RIRBasic::on_toggleListboxToolbars_toggled(bool) {}

void RIRBasic::on_toggleContextBar_toggled(bool visible)
{
    setGlobalBool("ShowContextToolbars", visible);
    // While the draw pen is on, the container is left as it is; the choice is stored all the same.
    if (!DrawPenModeOn())
        ui->contextContainer->setVisible(visible);
    vex_async_call(this, [this] { UpdateContextBar(true); });
}

void RIRBasic::ShowContextBar()
{
    // The handler is called directly because setChecked emits toggled only when the state changes;
    // an action that is already checked would otherwise show nothing.
    on_toggleContextBar_toggled(true);
    ui->toggleContextBar->setChecked(true);
}

void RIRBasic::HideContextBar()
{
    on_toggleContextBar_toggled(false);
    ui->toggleContextBar->setChecked(false);
}

void RIRBasic::on_toggleStatusBar_toggled(bool visible)
{
    if (auto *bar = qobject_cast<QWidget *>(FrameStatusBar()))
        bar->setVisible(visible);
    setGlobalBool("ShowStatusBar", visible);
}

void RIRBasic::on_toggleSourceIcons_toggled(bool visible)
{
    ui->sources->SetIconsVisible(visible);
    // The cast gives null when the advanced audio window isn't open, and then only the source list
    // changes.
    if (auto *audio = qobject_cast<RIRBasicAdvAudio *>(advAudioWindow.data()))
        audio->SetIconsVisible(visible);
    setGlobalBool("ShowSourceIcons", visible);
}

// Each setChecked that changes a state runs the matching toggle handler, which shows the part and
// stores the setting.
void RIRBasic::on_resetUI_triggered()
{
    on_resetDocks_triggered(false);
    ui->toggleListboxToolbars->setChecked(true);
    ui->toggleContextBar->setChecked(true);
    ui->toggleSourceIcons->setChecked(true);
    ui->toggleStatusBar->setChecked(true);
    setGlobalBool("gridMode", false);
}
