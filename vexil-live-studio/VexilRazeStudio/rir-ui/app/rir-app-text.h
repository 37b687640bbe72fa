#pragma once
// The application's text lookup by key: the translation, or the key itself.
const char *Str(const char *key);

struct text_lookup;
// The lookup Str reads in a process whose application is not the studio's own (a tool or a window test
// that shows the studio's windows); null reads the keys.
void SetTextsWithoutApp(struct text_lookup *lookup);
