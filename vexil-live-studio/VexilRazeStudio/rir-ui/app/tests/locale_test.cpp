// Translations: English underneath, the chosen locale on top, files found in
// sub-folders by their exact base name.
#include <RIRApp.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <optional>

namespace {

const QString kFolder = QStringLiteral(VEX_TEST_SOURCE_DIR "/tests/fixtures/locale");

// Gives nullopt for a null lookup, for a key that isn't found and for a null text, so a case can
// expect "no text" as a value. The text is copied into a string and stays valid after the lookup
// is destroyed.
std::optional<std::string> lookup(lookup_t *texts, const char *key)
{
    const char *out = nullptr;
    if (!texts || !text_lookup_getstr(texts, key, &out) || !out)
        return std::nullopt;
    return std::string(out);
}

} // namespace

TEST(Locale, TheChosenLocaleFallsBackToEnglish)
{
    struct Case
    {
        const char *locale;
        std::optional<std::string> greeting, farewell, nested;
    };
    // "Farewell" is English even for ko-KR, which shows the fallback working key by key and not
    // for a whole file. "Nested" has no English text, so it is found only when ko-KR is chosen.
    const Case cases[] = {
        {"ko-KR", "안녕하세요", "Goodbye", "중첩"},
        {"en-US", "Hello", "Goodbye", std::nullopt},
        {"fr-FR", "Hello", "Goodbye", std::nullopt}, // no file of its own
        {"", "Hello", "Goodbye", std::nullopt},      // no choice: English only
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        // Must start as null: the loader receives the pointer by reference and sets it, and each
        // case frees its own lookup at the end of the loop.
        lookup_t *texts = nullptr;
        vex_load_locale(texts, kFolder, c.locale);
        ASSERT_TRUE(texts);
        EXPECT_EQ(lookup(texts, "Greeting"), c.greeting);
        EXPECT_EQ(lookup(texts, "Farewell"), c.farewell) << "ko-kr.ini is not ko-KR";
        EXPECT_EQ(lookup(texts, "Nested"), c.nested);
        text_lookup_destroy(texts);
    }
}

TEST(Locale, WithoutEnglishTheFirstFileOfTheLocaleStartsTheLookup)
{
    lookup_t *texts = nullptr;
    // The sub-folder yields nothing for en-US, so the pointer stays null instead of becoming an
    // empty lookup. The ko-KR call below then starts from null and has to create the lookup
    // itself.
    loadLocaleDir(texts, kFolder + QStringLiteral("/sub"), QStringLiteral("en-US"), QString());
    EXPECT_EQ(texts, nullptr);
    loadLocaleDir(texts, kFolder + QStringLiteral("/sub"), QStringLiteral("ko-KR"), QStringLiteral("sub"));
    ASSERT_TRUE(texts);
    EXPECT_EQ(lookup(texts, "Nested"), std::optional<std::string>("중첩"));
    text_lookup_destroy(texts);
}

TEST(Locale, TheLanguageListComesFromTheBundle)
{
    const auto names = GetLocaleNames();
    ASSERT_FALSE(names.empty());
    // English has to be the first entry. Korean may stand anywhere in the list, so it is searched
    // for.
    EXPECT_EQ(names.front(), std::make_pair(std::string("en-US"), std::string("English")));
    EXPECT_NE(std::find(names.begin(), names.end(), std::make_pair(std::string("ko-KR"), std::string("한국어"))),
              names.end());
}

TEST(Locale, WithoutAnApplicationObjectAKeyStandsForItself)
{
    EXPECT_STREQ(Str("Untitled"), "Untitled");
}

TEST(Locale, KeysAreToldFromWords)
{
    const std::pair<const char *, bool> cases[] = {
        {"Basic.Settings.General", true},
        {"main.giphy.title", true},
        {"Basic.MainMenu.Help.Logs.ViewCurrentLog", true},
        {"Push-to-talk", false},
        {"Add Source", false},
        {"Properties for 'Color.1'", false},
        {"2.0.2.271", false},
        {"scene.json", false},
        {"www.example.com", false},
        {"Ctrl+Shift+V", false},
        {"Settings", false},
        {"", false},
    };
    for (const auto &[text, isKey] : cases)
        EXPECT_EQ(vex_is_text_key(QString::fromUtf8(text)), isKey) << text;
}

// A key given twice hides one of its texts; the bundle's files name each key once.
TEST(Locale, TheBundlesTextFilesNameEachKeyOnce)
{
    const QDir folder(QStringLiteral(VEX_TEST_SOURCE_DIR "/../../../../data/data/vexil-studio/locale"));
    const QStringList files = folder.entryList({QStringLiteral("*.ini")}, QDir::Files);
    // Without this check a wrong path would give an empty list, and the loop would pass with
    // nothing read.
    ASSERT_FALSE(files.isEmpty()) << folder.path().toStdString();
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QSet<QString> seen;
        QStringList twice;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            // Only the first equals sign splits the line, so a text may contain further ones. The
            // test for 0 or less below skips both a line without the sign (-1) and a line with
            // nothing before it (0).
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('[')) || equals <= 0)
                continue;
            // Trimmed so that spacing can't hide a repeat: "Key = a" and "Key=b" both give "Key".
            const QString key = line.left(equals).trimmed();
            // A key is listed once for each repeat after its first line, so one that stands three
            // times appears twice in the failure message.
            if (seen.contains(key))
                twice << key;
            seen.insert(key);
        }
        EXPECT_TRUE(twice.isEmpty()) << twice.join(QStringLiteral(", ")).toStdString();
    }
}

// The alert of a channel without a broadcast channel (code 10005) takes its text from the locale
// through the error table's key: every entry of that code has its English text there, the table's
// own words, so that other languages can translate it.
TEST(Locale, TheEmptyChannelAlertsOfTheErrorTableHaveTheirEnglishTexts)
{
    const QString data = QStringLiteral(VEX_TEST_SOURCE_DIR "/../../../../data");
    lookup_t *texts = nullptr;
    vex_load_locale(texts, data + QStringLiteral("/data/vexil-studio/locale"), "en-US");
    ASSERT_TRUE(texts);
    QFile file(data + QStringLiteral("/errorCode.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
    QStringList keys;
    // Iterating over a QJsonObject gives its values, so the section names play no part. A section
    // without a "data" array gives an empty array and is passed over.
    for (const QJsonValue &section : table) {
        for (const QJsonValue &entry : section.toObject().value("data").toArray()) {
            const QJsonObject error = entry.toObject().value("err").toObject();
            // toInt() gives 0 for a missing or non-numeric code, so such entries are skipped like
            // those of other codes.
            if (error.value("vexilCode").toInt() != 10005)
                continue;
            const QString key = error.value("msgKey").toString();
            keys << key;
            SCOPED_TRACE(key.toStdString());
            const std::optional<std::string> english = lookup(texts, key.toUtf8().constData());
            ASSERT_TRUE(english.has_value()) << "no English text";
            // An entry without its own words needs only some English text. With them, the two must
            // be equal, so a change in the table has to be made in en-US as well.
            if (error.contains("msgText")) {
                EXPECT_EQ(QString::fromStdString(*english), error.value("msgText").toString());
            }
        }
    }
    text_lookup_destroy(texts);
    // Shows that the loop really met entries of this code; with none found, the checks inside it
    // would never have run.
    EXPECT_TRUE(keys.contains(QStringLiteral("Channels.GotoYoutubetoSet"))) << keys.join(", ").toStdString();
}
