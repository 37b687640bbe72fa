#pragma once

// Window geometry helpers and the message-box / button-box button mapping.

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QRect>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class QWidget;

bool vex_is_visible_in_some_screen(const QRect &rect);
void vex_window_left_right_margin_fit(QWidget *window);
void vex_aligin_to_widget_center(QWidget *widget, const QWidget *target);
void vex_scroll_area_clips_to_bounds(QWidget *widget, bool clips);

QDialogButtonBox::StandardButton vex_to_standard_button(QMessageBox::StandardButton button);
QMessageBox::StandardButton vex_to_standard_button(QDialogButtonBox::StandardButton button);
QFlags<QDialogButtonBox::StandardButton> vex_to_standard_buttons(QFlags<QMessageBox::StandardButton> buttons);
QFlags<QMessageBox::StandardButton> vex_to_standard_buttons(QFlags<QDialogButtonBox::StandardButton> buttons);

VEX_WIDGETS_END_EXPORTS
