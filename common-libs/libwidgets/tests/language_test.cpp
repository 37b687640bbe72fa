// Language files: loading with a default language, clean-up of values, translators.
#include "vex-ui-language.h"
#include "widgets-test-support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Creates the folder first, because opening a file for writing doesn't create missing folders such
// as "more". A failed ASSERT here leaves this helper but not the test that called it.
void write(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Gives every test its own temporary folder of language files, which is removed together with the
// fixture.
class Language : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        write(path("en-US.ini"), "only.default=\"Default text\"\n"
                                 "both=\"English\"\n"
                                 "lines=\"first\\nsecond\"\n"
                                 "quoted=\"say \\\"hi\\\"\"\n"
                                 "comma=one, two\n"
                                 "quotedComma=\"one, two\"\n"
                                 "[Section]\n"
                                 "key=\"in a section\"\n");
        write(path("de-DE.ini"), "both=\"Deutsch\"\nsub=\"top\"\n");
        write(path("more/de-DE.txt"), "sub=\"from the subfolder\"\n");
        // Neither requested language matches this file's name, so its "never" must not turn up
        // under "both".
        write(path("more/other.ini"), "both=\"never\"\n");
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString dir() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(Language, RequestedLanguageOverridesTheDefaultKeyByKey)
{
    // "both" exists in the two languages and comes out in German, while "only.default" has no
    // German entry and keeps the English one. A section name becomes a prefix of its keys, joined
    // by a slash.
    const auto table = vex_load_language_values(dir(), "de-DE", "en-US");
    EXPECT_EQ(table.value("both"), "Deutsch");
    EXPECT_EQ(table.value("only.default"), "Default text");
    EXPECT_EQ(table.value("Section/key"), "in a section");
    // Files of a folder come before those of its subfolders: the subfolder wins.
    EXPECT_EQ(table.value("sub"), "from the subfolder");
}

TEST_F(Language, ValuesAreCleanedUp)
{
    struct Case
    {
        const char *key;
        QString text;
    };
    const auto table = vex_load_language_values(dir(), "en-US", "en-US");
    // A comma outside quotes gives an empty value, while the same text in quotes is kept whole.
    for (const Case &c : {Case{"lines", "first\nsecond"}, Case{"quoted", "say \"hi\""}, Case{"comma", ""},
                          Case{"quotedComma", "one, two"}}) {
        // value() also returns an empty string for an absent key, so without this check the
        // "comma" case would pass even if the key had been dropped.
        ASSERT_TRUE(table.contains(c.key)) << c.key;
        EXPECT_EQ(table.value(c.key), c.text) << c.key;
    }
}

TEST_F(Language, SameLanguageAsDefaultLoadsOnce)
{
    vextest::LogSink sink;
    // The table would look the same after a second load, so the log is what gives it away. The
    // sink has to exist before the call.
    vex_load_language_values(dir(), "en-US", "en-US");
    EXPECT_EQ(vextest::LogSink::find("libwidget", "Load locale file en-US.ini").size(), 1);
}

TEST_F(Language, TranslatorFallsBackToTheSourceText)
{
    Translator *translator = vex_load_language_translator(dir(), "de-DE", "en-US");
    QCoreApplication::installTranslator(translator);
    EXPECT_EQ(QCoreApplication::translate("Any", "both"), "Deutsch");
    EXPECT_EQ(QCoreApplication::translate("Other", "only.default"), "Default text");
    // The translator has no text for this key, so Qt hands back the source text. The context name
    // plays no part: "Any" and "Other" both find their keys.
    EXPECT_EQ(QCoreApplication::translate("Any", "missing.key"), "missing.key");
    EXPECT_TRUE(translator->translate("Any", "").isNull());
    EXPECT_FALSE(translator->isEmpty());
    // The caller owns the translator, and it is taken out of the application before being deleted.
    QCoreApplication::removeTranslator(translator);
    delete translator;

    Translator empty;
    EXPECT_TRUE(empty.isEmpty());
    // A missing folder gives an empty table.
    EXPECT_TRUE(vex_load_language_values(dir() + "/missing", "de-DE", "en-US").isEmpty());
}

// The table is passed as a changeable object because looking up an unknown key adds it. The first
// "absent" grows the table by one and the second finds that entry, so the size ends at before + 1.
TEST_F(Language, Utf8TableAddsAnUntranslatedKeyOnce)
{
    auto table = vex_load_language_values_utf8(dir(), "de-DE", "en-US");
    EXPECT_EQ(table.value("both"), "Deutsch");
    const int before = int(table.size());
    EXPECT_EQ(vex_translate_language_utf8(table, "absent"), "absent");
    EXPECT_EQ(vex_translate_language_utf8(table, "absent"), "absent");
    EXPECT_EQ(int(table.size()), before + 1);
    EXPECT_EQ(vex_translate_language_utf8(table, "both"), "Deutsch");
}
