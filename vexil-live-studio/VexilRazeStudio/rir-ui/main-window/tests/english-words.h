#pragma once
// The bundle's English texts, to tell which of the keys a window shows have no English words.
#include <rir/text-lookup.h>

#include <QString>
#include <QStringList>

class EnglishWords
{
public:
    EnglishWords() : texts(text_lookup_create(path)) {}
    ~EnglishWords() { text_lookup_destroy(texts); }
    EnglishWords(const EnglishWords &) = delete;
    EnglishWords &operator=(const EnglishWords &) = delete;

    // Notes the key when the bundle has no English words for it.
    void check(const QString &key)
    {
        const char *found = nullptr;
        if (!text_lookup_getstr(texts, key.toUtf8().constData(), &found) || !found || !*found)
            missing << key;
    }

    static constexpr const char *path = VEX_SOURCE_DIR "/data/data/vexil-studio/locale/en-US.ini";
    lookup_t *const texts;
    // The keys checked that have no English words, in the order they were checked.
    QStringList missing;
};
