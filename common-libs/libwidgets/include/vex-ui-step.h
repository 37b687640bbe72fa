/*
 * Declares two families of registration calls, one for buttons and one for other controls, that
 * tie a QObject and a signal named by text to the fields of a logged step. The long forms take six
 * strings; the shorter ones take fewer and leave some fields out. Within a family the number of
 * strings selects the overload, so adding or dropping one argument changes what the others mean.
 * The optional getter comes last and supplies action data.
 */
#pragma once

// UI-step recording: clicks of buttons, and signals that an object describes
// for itself, are logged as UI steps without any call to the logger.

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

using vex_uistep_getter_t = std::function<QVariant()>;

// An omitted getter arrives as an empty std::function. Calling an empty one throws
// std::bad_function_call, so it has to be tested before use.
void vex_button_uistep_custom(QObject *object, const QString &signal, const QString &moduleName,
                              const QString &controlFullname, const QString &controls, const QString &additional,
                              const QString &action, const vex_uistep_getter_t &getActionData = {});
void vex_control_uistep_custom(QObject *object, const QString &signal, const QString &moduleName,
                               const QString &controlFullname, const QString &controls, const QString &additional,
                               const QString &action, const vex_uistep_getter_t &getActionData = {});

// Shorter forms.
void vex_button_uistep_custom(QObject *object, const vex_uistep_getter_t &getActionData = {});
void vex_button_uistep_custom(QObject *object, const QString &signal, const vex_uistep_getter_t &getActionData = {});
// With two strings the second is the action; with three, as below, the second is the module and
// the action moves to the third place.
void vex_button_uistep_custom(QObject *object, const QString &signal, const QString &action,
                              const vex_uistep_getter_t &getActionData = {});
void vex_button_uistep_custom(QObject *object, const QString &signal, const QString &moduleName, const QString &action,
                              const vex_uistep_getter_t &getActionData = {});
void vex_button_uistep_custom(QObject *object, const QString &signal, const QString &moduleName,
                              const QString &controlFullname, const QString &action,
                              const vex_uistep_getter_t &getActionData = {});
// With five strings the third one is controls, while in the form with four it is controlFullname.
void vex_button_uistep_custom(QObject *object, const QString &signal, const QString &moduleName,
                              const QString &controls, const QString &additional, const QString &action,
                              const vex_uistep_getter_t &getActionData = {});

// Unlike buttons, controls have no form without a signal: the shortest one needs both signal and
// action.
void vex_control_uistep_custom(QObject *object, const QString &signal, const QString &action,
                               const vex_uistep_getter_t &getActionData = {});
void vex_control_uistep_custom(QObject *object, const QString &signal, const QString &moduleName, const QString &action,
                               const vex_uistep_getter_t &getActionData = {});
void vex_control_uistep_custom(QObject *object, const QString &signal, const QString &moduleName,
                               const QString &controlFullname, const QString &action,
                               const vex_uistep_getter_t &getActionData = {});
void vex_control_uistep_custom(QObject *object, const QString &signal, const QString &moduleName,
                               const QString &controls, const QString &additional, const QString &action,
                               const vex_uistep_getter_t &getActionData = {});

// The control path the recorder logs for a widget: classes and object names up to its top-level view.
QString vex_uistep_control_text(QObject *sender, const QString &fullName, const QString &controls,
                                const QString &additional);

VEX_WIDGETS_END_EXPORTS
