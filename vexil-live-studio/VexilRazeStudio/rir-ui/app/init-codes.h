#pragma once
// Texts of the start-up failure codes.
#include <vex-exit-codes.h>

#include <QString>

// The English alert text of a start-up failure; empty for codes without one.
QString getExceptionAlertString(VEXCode::init_exception_code code);
// "0x" + the code in lower-case hexadecimal + the enumerator's name.
QString getLaunchFailedText(VEXCode::init_exception_code code);
