// What every settings page shows a user, with the bundle's English texts: words
// instead of text keys, and texts that their widgets do not cut.
#include "english-texts.h"
#include "settings-window-fixture.h"

#include <VEXCheckBox.h>
#include <VEXUiApp.h>
#include <vex-ui-css.h>

#include <QApplication>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStyleOptionGroupBox>
#include <QSvgRenderer>
#include <QComboBox>
#include <QStackedWidget>
#include <QAbstractItemView>
#include <QTabBar>
#include <QTabWidget>

#include <cstdlib>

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

// The dialog's buttons say "OK", "Cancel" and "Apply", in that order, as the product's notices say "OK".
TEST_F(SettingsTexts, TheButtonsReadOkCancelApplyAsTheNoticesDo)
{
    EnglishTexts english;
    ASSERT_TRUE(english.loaded());
    openWindow();
    openDialog();
    QStringList shown;
    QList<QPushButton *> buttons;
    for (QDialogButtonBox::StandardButton which :
         {QDialogButtonBox::Ok, QDialogButtonBox::Cancel, QDialogButtonBox::Apply}) {
        QPushButton *pressed = button(which);
        ASSERT_NE(pressed, nullptr);
        buttons << pressed;
        shown << pressed->text();
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Apply")}));
    EXPECT_LT(buttons[0]->mapToGlobal(QPoint()).x(), buttons[1]->mapToGlobal(QPoint()).x());
    EXPECT_LT(buttons[1]->mapToGlobal(QPoint()).x(), buttons[2]->mapToGlobal(QPoint()).x());
    screenScreenshot("buttons_ok_cancel_apply");
}

// Every group's title is drawn clear of the group's own rows ("General" was covered by the language
// row, so that only its "G" showed).
TEST_F(SettingsTexts, EveryGroupsTitleStandsClearOfItsRows)
{
    openWindow();
    openDialog();
    for (int page : {int(RIRBasicSettings::GeneralPage), int(RIRBasicSettings::AdvancedPage)}) {
        showPage(page);
        for (QGroupBox *group : pageHost(page)->findChildren<QGroupBox *>()) {
            if (!group->isVisible() || group->title().isEmpty())
                continue;
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.textAlignment = group->alignment();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            const QRect title =
                group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
            for (QWidget *row : group->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                if (row->isVisible()) {
                    EXPECT_FALSE(title.intersects(row->geometry()))
                        << group->objectName().toStdString() << " title under " << row->objectName().toStdString();
                }
            }
        }
    }
    showPage(RIRBasicSettings::GeneralPage);
    screenScreenshot("group_titles");
}

// The Video page's group and the spacer under it stand on the page itself, without margins: nothing
// scrolls, the group spans the page's width, and the typed sizes are drawn as the page's other typed
// field (the frame-rate number), the lists to choose from as lists.
TEST_F(SettingsTexts, TheVideoPageStandsOnItsPageWithTypedSizesDrawnAsFields)
{
    openWindow();
    openDialog();
    showPage(RIRBasicSettings::VideoPage);
    QWidget *page = pageHost(RIRBasicSettings::VideoPage);
    auto *group = child<QGroupBox>("videoGeneral");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->parentWidget(), page);
    EXPECT_TRUE(page->findChildren<QScrollArea *>().isEmpty());
    QLayout *layout = page->layout();
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->count(), 2);
    EXPECT_EQ(layout->itemAt(0)->widget(), group);
    ASSERT_NE(layout->itemAt(1)->spacerItem(), nullptr);
    EXPECT_TRUE(layout->itemAt(1)->expandingDirections() & Qt::Vertical);
    const QRect shown(group->mapTo(dialog, QPoint()), group->size());
    const QRect pageRect(page->mapTo(dialog, QPoint()), page->size());
    EXPECT_EQ(shown.left(), pageRect.left());
    EXPECT_EQ(pageRect.right(), shown.right()) << "the page's layout has no margins";
    EXPECT_EQ(page->layout()->contentsMargins(), QMargins());

    // The frame-rate type whose field is a number to type.
    auto *fpsType = child<QComboBox>("fpsType");
    if (fpsType->currentIndex() != 1) {
        ASSERT_NO_FATAL_FAILURE(chooseIndex(fpsType, 1));
    }
    QTest::mouseMove(child<QWidget>("listWidget"));
    QTest::qWait(200);
    // Right of the text and left of the arrow or the step buttons.
    const auto fill = [](QWidget *shownWidget) {
        return QColor(shownWidget->grab().toImage().pixel(shownWidget->width() - 40, shownWidget->height() / 2));
    };
    const QColor typedNumber = fill(child<QWidget>("fpsInteger"));
    const QColor chooseOnly = fill(fpsType);
    for (const char *name : {"baseResolution", "outputResolution"}) {
        SCOPED_TRACE(name);
        const QColor typedSize = fill(child<QWidget>(name));
        EXPECT_LE(std::abs(typedSize.value() - typedNumber.value()), 8)
            << typedSize.name().toStdString() << " against " << typedNumber.name().toStdString();
        EXPECT_GT(chooseOnly.value() - typedSize.value(), 20) << "a list to choose from stays lighter";
    }
    screenScreenshot("video_page_on_its_page");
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

// The simple page's Replay Buffer group draws its check box with the pictures every check box of
// the dialog wears, in both states, not the style's own white box.
TEST_F(SettingsTexts, TheReplayBufferGroupsBoxWearsTheCheckBoxPictures)
{
    openWindow();
    openDialog();
    showPage(RIRBasicSettings::OutputPage);
    auto *group = child<QGroupBox>("simpleReplayBuf");
    ASSERT_NE(group, nullptr);
    group->ensurePolished();
    child<QScrollArea>("simpleOutScroll")->ensureWidgetVisible(group);
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked);
        if (group->isChecked() != checked) {
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
            option.features = QStyleOptionFrame::None;
            option.text = group->title();
            const QRect box =
                group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, group);
            QTest::mouseClick(group, Qt::LeftButton, {}, box.center());
            ASSERT_EQ(group->isChecked(), checked);
        }
        QTest::mouseMove(child<QWidget>("listWidget"));
        QTest::qWait(100);
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
        option.text = group->title();
        const QRect box =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, group);
        ASSERT_EQ(box.size(), QSize(15, 15));
        const QImage drawn = group->grab(box).toImage().convertToFormat(QImage::Format_RGB32);
        // The picture of a check box in that state, on the group's own background.
        const QColor background = group->grab(QRect(box.left() - 3, box.top(), 1, 1)).toImage().pixelColor(0, 0);
        QImage expected(box.size() * drawn.devicePixelRatio(), QImage::Format_RGB32);
        expected.fill(background);
        {
            QPainter painter(&expected);
            QSvgRenderer(QStringLiteral(":/libwidget/resource/images/txt-%1box-normal.svg")
                             .arg(QLatin1String(checked ? "cheked" : "uncheked")))
                .render(&painter, QRectF(QPointF(), QSizeF(expected.size())));
        }
        ASSERT_EQ(drawn.size(), expected.size());
        qint64 difference = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor a = drawn.pixelColor(x, y), b = expected.pixelColor(x, y);
                difference +=
                    std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            }
        EXPECT_LT(difference / (drawn.width() * drawn.height()), 40) << "a box unlike the check box pictures";
        screenScreenshot(checked ? "replay_group_box_checked" : "replay_group_box_unchecked");
    }
}

// Without a channel the Output page's service box is empty and greyed; its hint then says where the
// service comes from instead of asking for a server and key that the page has no field for, and the
// audio bitrate list, whose entries are bare numbers, names its unit.
TEST_F(SettingsTexts, TheOutputPagesHintAndAudioBitrateSayWhatTheyAre)
{
    EnglishTexts english;
    openWindow();
    openDialog();
    showPage(RIRBasicSettings::OutputPage);
    QWidget *page = pageHost(RIRBasicSettings::OutputPage);
    auto *service = child<QComboBox>("service");
    EXPECT_EQ(service->count(), 0);
    EXPECT_FALSE(service->isEnabled());
    const QString hint = child<QLabel>("severiceExplainLabel")->text();
    EXPECT_TRUE(hint.contains(QLatin1String("channel"))) << hint.toStdString();
    EXPECT_FALSE(hint.contains(QLatin1String("enter"), Qt::CaseInsensitive)) << hint.toStdString();
    // No field of the page takes a server or key of one's own while no channel is chosen.
    for (QLineEdit *edit : page->findChildren<QLineEdit *>())
        EXPECT_FALSE(edit->isVisibleTo(page) && edit->objectName() == QLatin1String("customServer"));
    const QString audio = child<QLabel>("simpleOutputABitrateLabel")->text();
    EXPECT_TRUE(audio.contains(QLatin1String("Kbps")) ||
                child<QComboBox>("simpleOutputABitrate")->currentText().contains(QLatin1String("Kbps")))
        << audio.toStdString();
    screenScreenshot("output_hint_and_units");
}

// The warning lines stand under the page, not over it: the page ends where they begin, and its
// "Recording Format" row, cut at that edge, scrolls into full view above them.
TEST_F(SettingsTexts, TheWarningLinesStandUnderThePageWhoseRowsScrollAboveThem)
{
    EnglishTexts english;
    openWindow();
    openDialog();
    showPage(RIRBasicSettings::OutputPage);
    auto *alerts = child<QScrollArea>("alertMessageFrame");
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts->isVisible(); }, 5000)) << "a warning line shows";
    QTest::qWait(100);
    auto *scroll = child<QScrollArea>("simpleOutScroll");
    const int pageBottom = scroll->viewport()->mapTo(dialog, QPoint(0, scroll->viewport()->height())).y();
    const int alertsTop = alerts->mapTo(dialog, QPoint(0, 0)).y();
    EXPECT_LE(pageBottom, alertsTop) << "the page runs under the warning lines";
    screenScreenshot("output_warning_under_page");

    auto *format = child<QWidget>("simpleOutRecFormat");
    scroll->ensureWidgetVisible(format);
    QTest::qWait(100);
    const QRect shown(format->mapTo(dialog, QPoint(0, 0)), format->size());
    EXPECT_LE(shown.bottom(), alertsTop) << "the row scrolled into view stands above the warning lines";
    EXPECT_EQ(format->visibleRegion().boundingRect().size(), format->size()) << "the whole row shows";
    screenScreenshot("output_warning_format_row");
}

} // namespace
