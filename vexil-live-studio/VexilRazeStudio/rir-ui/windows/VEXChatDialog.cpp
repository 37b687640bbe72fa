/*
 * Constructs an empty chat view that only passes on its parent.
 */
#include "VEXChatDialog.h"

VEXChatDialog::VEXChatDialog(QWidget *parent) : QWidget(parent) {}
