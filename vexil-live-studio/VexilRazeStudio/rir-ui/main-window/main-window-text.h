#pragma once
// The texts of the main window and its dialogs, from the application's text lookup.
#include <QString>

// The translation of a key from the application's text lookup, or the key.
QString QTStr(const char *key);
