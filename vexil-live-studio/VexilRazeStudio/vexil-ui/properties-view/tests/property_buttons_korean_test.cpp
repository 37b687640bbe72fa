// The tab button with a "new" badge in a Korean user interface: the badge's
// room grows by 4 px, the text alone does not.
#include "VEXPropertyButtons.h"

#include <vex-app-info.h>
#include <vex-frontend-paths.h>
#include <vex-studio-screenshot.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

QSize boldText(const QWidget &widget, const QString &text)
{
    QFont bold = widget.font();
    bold.setWeight(QFont::Bold);
    return QFontMetrics(bold).size(Qt::TextSingleLine, text);
}

TEST(NewFlagButtonKorean, TheBadgeTakesFourPixelsMoreAndTheTextAloneNone)
{
    // The interface locale is read once per process: set before anything asks for
    // it, from a locale table of a bundle of the test's own.
    QTemporaryDir bundle;
    qputenv("VEX_BUNDLE_DIR", bundle.path().toUtf8());
    const QString table = vex_locale_table_path();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(table).path()));
    QFile tableFile(table);
    ASSERT_TRUE(tableFile.open(QIODevice::WriteOnly));
    tableFile.write("[en-US]\nLID=1033\nName=English\n\n[ko-KR]\nLID=1042\nName=Korean\n");
    tableFile.close();
    vex_vexil_set_locale("ko-KR");
    ASSERT_EQ(vex_get_current_language_short_str(), QStringLiteral("ko")) << table.toStdString();

    QWidget window;
    window.resize(240, 60);
    const QString text = QStringLiteral("템플릿");
    auto *badged = new NewFlagButton(true, &window);
    badged->setText(text);
    ASSERT_TRUE(badged->badge());
    auto *plain = new NewFlagButton(false, &window);
    plain->setText(text);
    plain->move(0, 30);

    const QSize size = boldText(*badged, text);
    EXPECT_EQ(badged->minimumSizeHint(), QSize(size.width() + 34 + 4, size.height()));
    EXPECT_EQ(badged->sizeHint(), badged->minimumSizeHint());
    EXPECT_EQ(plain->minimumSizeHint(), size);

    badged->resize(badged->sizeHint().width(), 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(badged->badge()->geometry().right(), badged->width() - 1) << "the badge ends at the button's edge";
    vex::test::saveScreenshot(&window, "property_buttons_new_badge_korean");
}

} // namespace
