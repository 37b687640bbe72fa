#pragma once
// What the mixer asks of the main window, reached through the installed
// frontend callback table (so the mixer does not link the main window): its
// undo stack, the product frontend events, the profile configuration and
// the deferred collection save.
#include <rir/config-file.h>

#include <QString>

#include <functional>
#include <string>

class QWidget;

// The product frontend events the mixer raises and listens to.
enum : int {
    // A source's monitoring type was changed in the advanced audio window.
    VEX_FRONTEND_EVENT_ADV_AUDIO_MONITORING_CHANGED = 3,
    // A mixer strip's monitoring switch was changed.
    VEX_FRONTEND_EVENT_MIXER_MONITORING_CHANGED = 4,
};

using MixerUndoFunction = std::function<void(const std::string &)>;

// The main window, or null when no callback table is installed.
QWidget *MixerMainWindow();
// Adds an entry to the main window's undo stack.
void MixerAddUndoAction(const QString &name, const MixerUndoFunction &undo, const MixerUndoFunction &redo,
                        const std::string &undoData, const std::string &redoData, bool repeatable);
// Raises a product frontend event with an empty argument list.
void MixerRaiseEvent(int event);
// The current profile's configuration (basic.ini), or null.
config_t *MixerProfileConfig();
// Saves the current collection.
void MixerSaveProject();
// The translation of a key, or the key itself.
QString MixerStr(const char *key);
