// The business platform's live-information dialog with the product's English
// texts: every privacy choice reads as a word, none as its locale key. The
// privacy list is built once per program from the texts active at its first
// use, so this program installs the English texts before anything asks for it.
#include <VEXPlatformOCB2B.h>
#include <ocb2b/VEXRazeInfoOCB2B.h>

#include <vex-studio-screenshot.h>
#include <vex-window-faults.h>

#include <liblog.h>
#include <rir/rir.h>
#include <vex-frontend-api.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

namespace {

QHash<QByteArray, QByteArray> &englishTexts()
{
    static QHash<QByteArray, QByteArray> texts;
    return texts;
}

bool readEnglishTexts(QString *error)
{
    QFile file(QStringLiteral(VEX_ENGLISH_TEXTS));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = file.fileName() + QStringLiteral(" cannot be read");
        return false;
    }
    static const QRegularExpression line(QStringLiteral(R"re(^([^=;\s][^=]*)="(.*)"\s*$)re"));
    for (const QByteArray &bytes : file.readAll().split('\n')) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(bytes).trimmed());
        if (match.hasMatch())
            englishTexts().insert(match.captured(1).toUtf8(), match.captured(2).toUtf8());
    }
    return true;
}

const char *translate(const char *key)
{
    const auto found = englishTexts().constFind(QByteArray(key));
    return found == englishTexts().constEnd() ? "" : found->constData();
}

class Ocb2bTexts : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "ocb2b-texts");
        QString error;
        ASSERT_TRUE(readEnglishTexts(&error)) << error.toStdString();
        vex_set_translate_cb(&translate);
    }
    static void TearDownTestSuite()
    {
        vex_set_translate_cb(nullptr);
        vex_log_cleanup();
        rir_shutdown();
    }
};

} // namespace

TEST_F(Ocb2bTexts, ThePrivacyChoicesOfTheLiveInformationReadAsWords)
{
    VEXPlatformOCB2B platform;
    VEXRazeInfoOCB2B dialog(&platform, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    auto *privacy = dialog.findChild<QComboBox *>(QStringLiteral("comboBoxPrivacy"));
    ASSERT_NE(privacy, nullptr);
    QStringList shown;
    for (int i = 0; i < privacy->count(); ++i)
        shown << privacy->itemText(i);
    EXPECT_EQ(shown, (QStringList{"Public", "Unlisted", "Private"})) << shown.join('|').toStdString();

    // The same texts stand for the scopes wherever the privacy list is shown (the channel capsule too).
    QStringList listed;
    for (const auto &[scope, text] : VEXPlatformOCB2B::getPrivacyList())
        listed << scope + '=' + text;
    EXPECT_EQ(listed, (QStringList{"PUBLIC=Public", "LIMITED=Unlisted", "PRIVATE=Private"}));

    vex::test::LocaleTexts texts;
    QString error;
    ASSERT_TRUE(texts.read({QStringLiteral(VEX_ENGLISH_TEXTS)}, &error)) << error.toStdString();
    // The resolution guide's button reads the application's own locale, which this program does not load.
    QStringList keys = vex::test::bareKeys(&dialog, texts);
    keys.removeIf([](const QString &fault) { return fault.contains(QStringLiteral("/ResolutionFrame/")); });
    EXPECT_TRUE(keys.isEmpty()) << keys.join('\n').toStdString();

    privacy->setCurrentIndex(1);
    privacy->showPopup();
    QTest::qWait(100);
    vex::test::saveScreenScreenshot(QStringLiteral("ocb2b-liveinfo-privacy-choices"));
    privacy->hidePopup();
    dialog.reject();
}
