// What the user edited, per widget and per page, and every way of leaving
// the dialog with or without those edits.
#include "RIRBasicSettings.h"
#include <main-window-text.h>
#include "ui_RIRBasicSettings.h"
#include "ui_SettingAccessPage.h"

#include <VEXCheckBox.h>
#include <VEXDialogButtonBox.h>
#include <global-vars.h>
#include <qt-wrappers.h>
#include <vex-app-info.h>

#include <rir/config-file.h>
#include <rir/rir-data.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

// Tracks edits at two levels: a "changed" property on the edited widget, which the Save helpers
// test, and one flag per page, which decides whether leaving the dialog asks first. The page slots
// raise both through markChanged(), whose result tells them if the edit counted; while the pages
// load, nothing counts. The buttons, closeEvent() and reject() first settle pending edits and
// clear the page flags, so the close that follows has nothing left to ask about.
bool RIRBasicSettings::markChanged(bool &pageFlag)
{
    if (loading)
        return false;
    pageFlag = true;
    // sender() is null when a slot is called directly and not by a signal; then only the page flag
    // and the Apply button change.
    if (QObject *widget = sender())
        widget->setProperty("changed", true);
    applyButton()->setEnabled(true);
    return true;
}

void RIRBasicSettings::GeneralChanged()
{
    if (markChanged(generalChanged))
        updateAlertMessage();
}

void RIRBasicSettings::Stream1Changed()
{
    markChanged(stream1Changed);
}

void RIRBasicSettings::OutputsChanged()
{
    // Multitrack video: every output edit applies its locks again (not while loading).
    if (markChanged(outputsChanged))
        UpdateMultitrackVideo();
}

void RIRBasicSettings::AudioChanged()
{
    markChanged(audioChanged);
}

void RIRBasicSettings::VideoChanged()
{
    markChanged(videoChanged);
}

void RIRBasicSettings::A11yChanged()
{
    // The sender is matched by object name: an edit of colorCheckBox marks the whole colour group
    // as changed too.
    QObject *widget = sender();
    if (markChanged(a11yChanged) && accessPageUi && widget && widget->objectName() == QLatin1String("colorCheckBox"))
        accessPageUi->colorsGroupBox->setProperty("changed", true);
}

void RIRBasicSettings::AdvancedChanged()
{
    markChanged(advancedChanged);
}

bool RIRBasicSettings::anyPageChanged() const
{
    return generalChanged || stream1Changed || outputsChanged || audioChanged || videoChanged || hotkeysChanged ||
           a11yChanged || advancedChanged;
}

// Lowers the page flags only; the "changed" properties on the widgets are not touched here. Once
// this has run, AskIfCanCloseSettings() returns true without a question.
void RIRBasicSettings::ClearChanged()
{
    generalChanged = false;
    stream1Changed = false;
    outputsChanged = false;
    audioChanged = false;
    videoChanged = false;
    hotkeysChanged = false;
    a11yChanged = false;
    advancedChanged = false;
    applyButton()->setEnabled(false);
}

bool RIRBasicSettings::QueryAllowedToClose()
{
    // Output page: its encoder, container and track checks.
    return QueryOutputAllowedToClose();
}

bool RIRBasicSettings::QueryChanges()
{
    const QMessageBox::StandardButton button =
        RIRMessageBox::question(this, QTStr("Basic.Settings.ConfirmTitle"), QTStr("Basic.Settings.Confirm"),
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (button == QMessageBox::No) {
        // No reloads the stored values over the edits. The flags are cleared after the reload, so
        // none that it might raise survives.
        LoadSettings(true);
        GlobalVars::restart = false;
        ClearChanged();
        return true;
    }
    // Cancel, or dismissing the question, returns false, and the caller then keeps the dialog
    // open.
    if (button != QMessageBox::Yes)
        return false;
    // General page: a new language asks to restart at once.
    if (confirmLanguageChange(loadedLanguage.first))
        setResult(RestartNow);
    // The output checks run first, and a refusal skips the save. On either failure the page flags
    // stay up, so the edits still count as unsaved.
    if (!QueryAllowedToClose() || !SaveSettings())
        return false;
    ClearChanged();
    return true;
}

bool RIRBasicSettings::AskIfCanCloseSettings()
{
    return !anyPageChanged() || QueryChanges();
}

// OK and Apply share one path: output checks, language question, save, clear the flags, note a
// restart. A failed check or save returns early with the dialog open and the flags still up.
void RIRBasicSettings::on_buttonBox_clicked(QAbstractButton *button)
{
    const QDialogButtonBox::ButtonRole role = ui->buttonBox->buttonRole(button);
    if (role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::ApplyRole) {
        if (!QueryAllowedToClose())
            return;
        // General page: a new language the user agrees to restart for ends
        // the dialog, from Apply too.
        if (confirmLanguageChange(vex_vexil_get_locale())) {
            if (!SaveSettings())
                return;
            ClearChanged();
            done(RestartNow);
            return;
        }
        if (!SaveSettings())
            return;
        ClearChanged();
        // Advanced page: browser acceleration takes effect after a restart.
        if (browserAccelerationRestartNeeded())
            setResult(RestartNeeded);
        // Audio page: a new sample rate or speaker layout needs a restart.
        if (audioNeedsRestart())
            setResult(RestartNeeded);
        // Apply stays open here. For OK, close() runs through closeEvent() and reject(), which
        // passes result() to done(), so a RestartNeeded set above reaches the caller.
        if (role == QDialogButtonBox::AcceptRole)
            close();
    } else if (role == QDialogButtonBox::RejectRole) {
        // The result is set before close(), because reject() hands on whatever result() holds by
        // then. Clearing the flags drops the edits without a question.
        setResult(Cancelled);
        ClearChanged();
        close();
    }
}

void RIRBasicSettings::closeEvent(QCloseEvent *event)
{
    if (!AskIfCanCloseSettings()) {
        event->ignore();
        return;
    }
    // The base close ends in reject(), which then only finishes the close.
    closeAllowed = true;
    VEXDialogView::closeEvent(event);
    closeAllowed = false;
}

// Runs twice for one dismissal such as Escape. The first pass asks and calls close(); closeEvent()
// then comes back here with closeAllowed set, and done() finishes. Without that flag the second
// pass would call close() again. Yes and No both clear the page flags, so closeEvent() does not
// repeat the question.
void RIRBasicSettings::reject()
{
    if (closeAllowed) {
        done(result());
        return;
    }
    if (AskIfCanCloseSettings())
        close();
}

void RIRBasicSettings::cancel()
{
    // Once detached, the dialog is no longer deleted along with its former parent. The edits are
    // dropped unasked.
    setParent(nullptr);
    ClearChanged();
    close();
}

// Like the other Save helpers, writes to the profile only if the user edited the widget, so
// untouched settings keep their stored or default value. This one stores the visible text,
// SaveComboData() the data behind the entry.
void RIRBasicSettings::SaveCombo(QComboBox *widget, const char *section, const char *value)
{
    if (main && widget->property("changed").toBool())
        config_set_string(main->ProfileConfig(), section, value, widget->currentText().toUtf8().constData());
}

void RIRBasicSettings::SaveComboData(QComboBox *widget, const char *section, const char *value)
{
    if (!main || !widget->property("changed").toBool())
        return;
    // With no current entry an empty string is stored.
    const QString data = widget->currentIndex() < 0 ? QString() : widget->currentData().toString();
    config_set_string(main->ProfileConfig(), section, value, data.toUtf8().constData());
}

// With invert set, the key holds the opposite of the box: checked gives true != true, so false is
// stored.
void RIRBasicSettings::SaveCheckBox(VEXCheckBox *widget, const char *section, const char *value, bool invert)
{
    if (main && widget->property("changed").toBool())
        config_set_bool(main->ProfileConfig(), section, value, widget->isChecked() != invert);
}

void RIRBasicSettings::SaveEdit(QLineEdit *widget, const char *section, const char *value)
{
    if (main && widget->property("changed").toBool())
        config_set_string(main->ProfileConfig(), section, value, widget->text().toUtf8().constData());
}

void RIRBasicSettings::SaveSpinBox(QSpinBox *widget, const char *section, const char *value)
{
    if (main && widget->property("changed").toBool())
        config_set_int(main->ProfileConfig(), section, value, widget->value());
}

void RIRBasicSettings::SaveText(QPlainTextEdit *widget, const char *section, const char *value)
{
    if (!main || !widget->property("changed").toBool())
        return;
    // The text is wrapped as a JSON object with one "text" member, which escapes line breaks and
    // quotes. The JSON string belongs to data, so data is released only after the write.
    rir_data_t *data = rir_data_create();
    rir_data_set_string(data, "text", widget->toPlainText().toUtf8().constData());
    config_set_string(main->ProfileConfig(), section, value, rir_data_get_json(data));
    rir_data_release(data);
}

void RIRBasicSettings::SaveGroupBox(QGroupBox *widget, const char *section, const char *value)
{
    if (main && widget->property("changed").toBool())
        config_set_bool(main->ProfileConfig(), section, value, widget->isChecked());
}
