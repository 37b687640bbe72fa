/*
 * Declares loaders that turn a directory, a language and a default language into tables of key and
 * text, and a QTranslator that keeps its texts in such a hash instead of Qt's own message data.
 * One loader deals in QString and one in UTF-8 byte arrays.
 */
#pragma once

// Language files: INI files of key = "text", one complete base name per language.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTranslator>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class Translator : public QTranslator
{
    Q_OBJECT
public:
    explicit Translator(QObject *parent = nullptr);
    ~Translator() override;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    // QTranslator answers this for the messages it loaded itself; the texts here sit in a separate
    // hash, so the class has to answer for itself.
    bool isEmpty() const override;

    // Hands out the translator's own hash by reference: an insert through it changes what this
    // object holds, and no lock guards it.
    QHash<QString, QString> &table() { return m_table; }
    const QHash<QString, QString> &table() const { return m_table; }

private:
    QHash<QString, QString> m_table;
};

QHash<QString, QString> vex_load_language_values(const QString &dir, const QString &language,
                                                 const QString &defaultLanguage);
QHash<QByteArray, QByteArray> vex_load_language_values_utf8(const QString &dir, const QString &language,
                                                            const QString &defaultLanguage);
// An untranslated key is added with itself as its text.
const QByteArray &vex_translate_language_utf8(QHash<QByteArray, QByteArray> &table, const QByteArray &key);
Translator *vex_load_language_translator(const QString &dir, const QString &language, const QString &defaultLanguage);
void vex_load_language(const QString &dir, const QString &language, const QString &defaultLanguage);

VEX_WIDGETS_END_EXPORTS
