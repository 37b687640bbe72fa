#pragma once
// The application's text lookup by key: the translation, or the key itself.
const char *Str(const char *key);
