#include "RIRDock.h"

RIRDock::RIRDock(QWidget *parent) : VEXDock(parent) {}
