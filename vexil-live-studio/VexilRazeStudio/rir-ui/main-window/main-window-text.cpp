/*
 * Looks the key up with Str and decodes it as UTF-8.
 */
#include "main-window-text.h"

#include <rir-app-text.h>

QString QTStr(const char *key)
{
    return QString::fromUtf8(Str(key));
}
