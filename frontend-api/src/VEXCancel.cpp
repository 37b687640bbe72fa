/*
 * A QObject that its parent, when given, owns and deletes.
 */
#include "VEXCancel.h"

VEXCancel::VEXCancel(QObject *parent) : QObject(parent) {}

VEXCancel::~VEXCancel() = default;
