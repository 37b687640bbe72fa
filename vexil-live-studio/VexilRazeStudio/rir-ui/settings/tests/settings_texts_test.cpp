// What every settings page shows a user, with the bundle's English texts: words
// instead of text keys, and texts that their widgets do not cut.
#include "english-texts.h"
#include "settings-window-fixture.h"

#include <VEXCheckBox.h>
#include <VEXUiApp.h>
#include <vex-ui-css.h>

#include <QApplication>
#include <QComboBox>
#include <QStackedWidget>
#include <QAbstractItemView>
#include <QTabBar>
#include <QTabWidget>

namespace {

using vex::test::EnglishTexts;
using vex::test::SettingsWindowFixture;

class SettingsTexts : public SettingsWindowFixture
{
protected:
    // The program's look: its style and its global style sheets.
    static void SetUpTestSuite()
    {
        SettingsWindowFixture::SetUpTestSuite();
        QApplication::setStyle(new VEXStyle);
        vex_add_global_css(VEXUiApp::globalCssNames(), {QString()});
    }

    QWidget *pageHost(int page) const { return child<QStackedWidget>("settingsPages")->widget(page); }

    // Opens the list and clicks the entry, as a user does.
    static void chooseIndex(QComboBox *box, int wanted)
    {
        ASSERT_GE(wanted, 0);
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        box->showPopup();
        QAbstractItemView *view = box->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
        const QModelIndex index = box->model()->index(wanted, 0);
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 5000));
        QCoreApplication::processEvents();
    }

    // The page's texts as the user sees them now, and a picture of the whole screen.
    void checkShown(const EnglishTexts &english, QWidget *shown, const QString &name)
    {
        SCOPED_TRACE(name.toStdString());
        QTest::qWait(300);
        const QStringList keys = english.bareKeys(shown);
        const QStringList cut = EnglishTexts::cutTexts(shown);
        EXPECT_TRUE(keys.isEmpty()) << keys.join(QStringLiteral("\n")).toStdString();
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("\n")).toStdString();
        screenScreenshot(qPrintable(QStringLiteral("texts_%1").arg(name)));
    }
};

TEST_F(SettingsTexts, EveryPageShowsWordsAndWholeTexts)
{
    EnglishTexts english;
    ASSERT_TRUE(english.loaded());
    openWindow();
    openDialog();
    const struct
    {
        int page;
        const char *name;
    } pages[] = {{RIRBasicSettings::GeneralPage, "general"},  {RIRBasicSettings::OutputPage, "output"},
                 {RIRBasicSettings::AudioPage, "audio"},      {RIRBasicSettings::VideoPage, "video"},
                 {RIRBasicSettings::HotkeysPage, "hotkeys"},  {RIRBasicSettings::AccessibilityPage, "accessibility"},
                 {RIRBasicSettings::AdvancedPage, "advanced"}};
    for (const auto &page : pages) {
        showPage(page.page);
        checkShown(english, pageHost(page.page), QLatin1String(page.name));
    }

    // The frame-rate list with its longest entries chosen.
    showPage(RIRBasicSettings::VideoPage);
    auto *fpsType = child<QComboBox>("fpsType");
    for (int entry : {0, 2}) {
        ASSERT_NO_FATAL_FAILURE(chooseIndex(fpsType, entry));
        checkShown(english, pageHost(RIRBasicSettings::VideoPage), QStringLiteral("video_fps_%1").arg(entry));
    }

    // The advanced output mode and each of its tabs.
    showPage(RIRBasicSettings::OutputPage);
    ASSERT_NO_FATAL_FAILURE(chooseIndex(child<QComboBox>("outputMode"), 1));
    auto *tabs = child<QTabWidget>("advOutTabs");
    for (int tab = 0; tab < tabs->count(); ++tab) {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
        ASSERT_EQ(tabs->currentIndex(), tab);
        checkShown(english, pageHost(RIRBasicSettings::OutputPage), QStringLiteral("output_advanced_%1").arg(tab));
    }
}

// A disabled Apply is drawn grey like any disabled button, not in Ok's blue; an edit turns it blue.
TEST_F(SettingsTexts, ADisabledApplyLooksDisabledBesideOk)
{
    openWindow();
    openDialog();
    QPushButton *apply = button(QDialogButtonBox::Apply);
    QPushButton *ok = button(QDialogButtonBox::Ok);
    ASSERT_FALSE(apply->isEnabled());
    ASSERT_TRUE(ok->isEnabled());
    // The button's own colour, at its left padding where no text is.
    const auto fill = [](QPushButton *shown) { return QColor(shown->grab().toImage().pixel(4, shown->height() / 2)); };
    QTest::qWait(100);
    const QColor okBlue = fill(ok);
    const QColor offGrey = fill(apply);
    EXPECT_NE(offGrey, okBlue);
    EXPECT_LT(offGrey.saturation(), 40) << offGrey.name().toStdString();
    EXPECT_LT(offGrey.value(), okBlue.value()) << "darker than Ok";
    screenScreenshot("apply_disabled");

    QTest::mouseClick(child<VEXCheckBox>("snappingEnabled"), Qt::LeftButton);
    ASSERT_TRUE(apply->isEnabled());
    QTest::qWait(100);
    EXPECT_EQ(fill(apply), okBlue);
    screenScreenshot("apply_enabled");
}

} // namespace
