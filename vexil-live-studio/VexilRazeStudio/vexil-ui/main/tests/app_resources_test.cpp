// What the application object and the start install from the bundle's resources before any
// window exists: the application fonts, which texts are drawn in, and the style sheets it adds
// to the global ones.
#include <VEXApp.h>
#include <run-program.h>

#include <vex-studio-screenshot.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {

struct FontCase
{
    const char *resource;
    const char *family;
    const char *style;
};

const FontCase kFonts[] = {
    {":/fonts/OpenSans-Regular.ttf", "Open Sans", "Regular"},
    {":/fonts/OpenSans-Bold.ttf", "Open Sans", "Bold"},
    {":/fonts/OpenSans-Italic.ttf", "Open Sans", "Italic"},
    {":/outro/Pretendard-Regular.ttf", "Pretendard", "Regular"},
};

} // namespace

TEST(AppResources, TheApplicationFontsAreRegisteredAndTextIsDrawnInThem)
{
    ASSERT_TRUE(vex_register_app_fonts()) << "a font of the resources could not be registered";
    for (const FontCase &font : kFonts) {
        SCOPED_TRACE(font.resource);
        ASSERT_TRUE(QFile::exists(QString::fromLatin1(font.resource)));
        const QString family = QString::fromLatin1(font.family);
        ASSERT_TRUE(QFontDatabase::families().contains(family));
        EXPECT_TRUE(QFontDatabase::styles(family).contains(QString::fromLatin1(font.style)))
            << QFontDatabase::styles(family).join(QLatin1Char(',')).toStdString();
    }

    // Labels set in each font, the way the windows and the outro ask for them.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Application fonts"));
    window.setStyleSheet(QStringLiteral("QWidget { background: #1e1e1e; } QLabel { color: #ffffff; }"));
    auto *layout = new QVBoxLayout(&window);
    QList<QLabel *> labels;
    for (const FontCase &font : kFonts) {
        auto *label = new QLabel(QStringLiteral("%1 %2: The quick brown fox 0123456789 한글")
                                     .arg(QString::fromLatin1(font.family), QString::fromLatin1(font.style)));
        QFont f(QString::fromLatin1(font.family), 20);
        f.setBold(QByteArray(font.style) == "Bold");
        f.setItalic(QByteArray(font.style) == "Italic");
        label->setFont(f);
        layout->addWidget(label);
        labels.append(label);
    }
    window.resize(900, 260);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(kFonts[i].resource);
        const QFontInfo shown(labels.at(i)->font());
        EXPECT_EQ(shown.family().toStdString(), kFonts[i].family) << "the text falls back to another font";
        EXPECT_EQ(shown.bold(), QByteArray(kFonts[i].style) == "Bold");
        EXPECT_EQ(shown.italic(), QByteArray(kFonts[i].style) == "Italic");
    }
    // The outro asks for its font by the full name.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Pretendard Regular"), 20)).family().toStdString(), "Pretendard");
    EXPECT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("app-fonts")));
}

// The style sheets the application object adds to the global ones are in the resources, where the
// widget library looks for a sheet by its name.
TEST(AppResources, TheApplicationsOwnStyleSheetsAreInTheResources)
{
    const QStringList names = VEXApp::globalStyleSheets();
    ASSERT_TRUE(names.contains(QStringLiteral("ThirdPlugins")));
    for (const QString &name : names) {
        const bool found = QFile::exists(QStringLiteral(":/resource/css/%1.css").arg(name)) ||
                           QFile::exists(QStringLiteral(":/css/%1.css").arg(name));
        EXPECT_TRUE(found) << "no style sheet " << name.toStdString() << " in the resources";
    }
}
