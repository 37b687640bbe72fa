/*
 * Classifies process exit codes by range and turns an initialisation code into the name of its
 * enumerator.
 */
#include "vex-exit-codes.h"

#include <QMetaEnum>

bool vex_is_init_exit_code(VEXCode::init_exception_code code)
{
    // Both bounds are markers and are themselves excluded.
    return code > VEXCode::init_code_min && code < VEXCode::init_code_max;
}

QString vex_get_init_exit_code_str(VEXCode::init_exception_code code)
{
    const QMetaEnum meta = QMetaEnum::fromType<VEXCode::init_exception_code>();
    // A value with no enumerator has a null key, which becomes a null string.
    return QString::fromLatin1(meta.valueToKey(static_cast<int>(code)));
}

bool vex_is_repull_exit_code(int code)
{
    if (code == 0 || code == 9)
        return false;
    // 0, 9 and 101 to 199 give false; 100, 200 and negative codes give true.
    return code < 101 || code > 199;
}
