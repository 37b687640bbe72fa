#pragma once
// The text of a translation key in the current locale: the application's
// locale, else the frontend API's translation, else the key itself.
#include <rir-app-text.h>
#include <vex-frontend-api.h>

#include <QString>

#include <cstring>

inline QString platformText(const char *key)
{
    const char *text = Str(key);
    if (text && std::strcmp(text, key) != 0)
        return QString::fromUtf8(text);
    const char *translated = vex_translate(key);
    return QString::fromUtf8(translated && *translated ? translated : key);
}
