/*
 * Reads translations from INI files in a folder tree into a hash from source text to translated
 * text, as QString or as UTF-8. The default language is loaded first and the requested one on top,
 * so missing entries fall back to the default. Translator serves such a table to Qt, and
 * vex_load_language builds one and installs it.
 */
#include "vex-ui-language.h"

#include "widgets-log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <functional>

Translator::Translator(QObject *parent) : QTranslator(parent) {}

Translator::~Translator() = default;

// Context, disambiguation and plural count are ignored, so one source text has the same
// translation everywhere. The null string returned for an unknown text makes Qt ask the next
// translator and finally show the source text.
QString Translator::translate(const char *, const char *sourceText, const char *, int) const
{
    if (!sourceText || !*sourceText)
        return {};
    const auto it = m_table.constFind(QString::fromUtf8(sourceText));
    if (it == m_table.constEnd())
        return {};
    return *it;
}

bool Translator::isEmpty() const
{
    return m_table.isEmpty();
}

namespace {

QString cleanUp(QString text)
{
    // The size check keeps a lone quote mark from counting as both the opening and the closing
    // one.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    text.replace(QLatin1String("\\\""), QLatin1String("\""));
    return text;
}

using EntrySink = std::function<void(const QString &key, const QString &text)>;

void loadFolder(const QString &dir, const QString &prefix, const QString &language, const EntrySink &sink)
{
    // Files come before subfolders, each group in name order. Since the sinks overwrite existing
    // keys, an entry in a subfolder replaces the same key from a file beside that folder.
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsLast);
    for (const QFileInfo &entry : entries) {
        const QString relative = prefix.isEmpty() ? entry.fileName() : prefix + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            loadFolder(entry.filePath(), relative, language, sink);
            continue;
        }
        // Everything before the last dot must equal the language: en.ini matches "en", en.ui.ini
        // does not. The extension itself is not checked.
        if (entry.completeBaseName() != language)
            continue;
        VEXW_INFO("libwidget", "Load locale file %s", relative.toUtf8().constData());
        QSettings settings(entry.filePath(), QSettings::IniFormat);
        // Keys inside a named section come back as "section/key", and that whole string becomes
        // the lookup key.
        for (const QString &key : settings.allKeys()) {
            const QVariant value = settings.value(key);
            // An unquoted comma makes the INI reader return a list: such a value reads as empty.
            const QString text = value.typeId() == QMetaType::QStringList ? QString() : value.toString();
            sink(key, cleanUp(text));
        }
    }
}

void loadLanguage(const QString &dir, const QString &language, const QString &defaultLanguage, const EntrySink &sink)
{
    // The order matters: a key present in both languages must be written last by the requested
    // one. If the two are equal, the files are read once.
    loadFolder(dir, QString(), defaultLanguage, sink);
    if (language != defaultLanguage)
        loadFolder(dir, QString(), language, sink);
}

} // namespace

QHash<QString, QString> vex_load_language_values(const QString &dir, const QString &language,
                                                 const QString &defaultLanguage)
{
    QHash<QString, QString> table;
    loadLanguage(dir, language, defaultLanguage,
                 [&table](const QString &key, const QString &text) { table.insert(key, text); });
    return table;
}

QHash<QByteArray, QByteArray> vex_load_language_values_utf8(const QString &dir, const QString &language,
                                                            const QString &defaultLanguage)
{
    QHash<QByteArray, QByteArray> table;
    loadLanguage(dir, language, defaultLanguage, [&table](const QString &key, const QString &text) {
        const QByteArray k = key.toUtf8();
        const QByteArray t = text.toUtf8();
        table.insert(k, t);
        qDebug("insert_text: %s=%s", k.constData(), t.constData());
    });
    return table;
}

const QByteArray &vex_translate_language_utf8(QHash<QByteArray, QByteArray> &table, const QByteArray &key)
{
    auto it = table.find(key);
    // An unknown key is stored as its own translation, so there is always an entry to refer to.
    // The returned reference points into the table and must not be held across later changes to
    // it.
    if (it == table.end())
        it = table.insert(key, key);
    return it.value();
}

Translator *vex_load_language_translator(const QString &dir, const QString &language, const QString &defaultLanguage)
{
    // The application object owns the translator and deletes it at shutdown.
    auto *translator = new Translator(QCoreApplication::instance());
    translator->table() = vex_load_language_values(dir, language, defaultLanguage);
    return translator;
}

void vex_load_language(const QString &dir, const QString &language, const QString &defaultLanguage)
{
    // Qt asks the newest translator first, so those installed earlier still answer for texts this
    // one lacks.
    QCoreApplication::installTranslator(vex_load_language_translator(dir, language, defaultLanguage));
}
