// The filters window's row, the audio plug-in filter's form and the line-edit
// completer, driven as a user would under Xvfb.
#include "VEXCompleter.h"
#include "VEXFiltersItemView.h"
#include "VEXVstFilterView.h"

#include <vex-studio-screenshot.h>
#include <vex-window-faults.h>
#include <VEXCheckBox.h>

#include <rir/calldata.h>
#include <rir/rir-core.h>
#include <rir/rir-module.h>
#include <rir/rir-source-info.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>
#include "vex-bundle-module.h"

namespace {

constexpr auto openModule = vex::test::openBundleModule;

// The core is started and the audio filter module loaded once for the whole suite, before a test
// creates a "vst_filter" source; the tests share that core, so each releases its own sources.
class FilterWidgets : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_TRUE(openModule("rir-audio-filters"));
    }
    static void TearDownTestSuite() { rir_shutdown(); }
};

void screenshot(QWidget *window, const QString &name)
{
    vex::test::saveScreenshot(window, name);
}

using vex::test::drawsSomething;

// Plays the filter's part: sends the state signal on the handler of filter but names from as its
// source, so that a report of another filter can be imitated. The call data is freed right after
// the signal, so a receiver that works later must have copied the path.
void reportState(rir_source_t *filter, rir_source_t *from, const QString &path, int state)
{
    calldata_t cd{};
    calldata_set_ptr(&cd, "source", from);
    calldata_set_string(&cd, "vst_path", path.toUtf8().constData());
    calldata_set_int(&cd, "vst_state", state);
    signal_handler_signal(rir_source_get_signal_handler(filter), "vst_state_changed", &cd);
    calldata_free(&cd);
}

TEST_F(FilterWidgets, FilterRowFollowsTheFilterAndElidesItsName)
{
    // Declared before the list, so it is released after the list and its row are destroyed.
    RIRSourceAutoRelease filter =
        rir_source_create_private("vst_filter", "A filter with a rather long name that does not fit", nullptr);
    QListWidget list;
    list.resize(240, 200);
    auto *item = new QListWidgetItem(&list);
    auto *row = new VEXFiltersItemView(filter, nullptr);
    list.setItemWidget(item, row);
    list.setItemDelegate(new VEXFiltersItemDelegate(&list));
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QLabel *name = row->form()->nameLabel;
    // 0x2026 is the ellipsis character. The test waits because the text can only be shortened once
    // the row has its width.
    ASSERT_TRUE(QTest::qWaitFor([&] { return name->text().endsWith(QChar(0x2026)); }, 3000))
        << "a long name is not elided: " << name->text().toStdString();
    EXPECT_EQ(name->toolTip(), "A filter with a rather long name that does not fit");
    EXPECT_EQ(name->property("status").toString(), "visible.unselected");

    // The check box shows on hover; unchecking disables the filter, and the look follows its signal.
    QTest::mouseMove(row, row->rect().center());
    // The enter event is also sent by hand, so that the check box does not depend on the window
    // system delivering the mouse move as one.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(row, &enter);
    ASSERT_TRUE(row->form()->visibleButton->isVisible());
    QTest::mouseClick(row->form()->visibleButton, Qt::LeftButton);
    EXPECT_FALSE(rir_source_enabled(filter));
    // The property joins two facts, visibility and selection, as in "invisible.unselected"; here
    // only the first half changes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return name->property("status").toString() == "invisible.unselected"; }, 3000));

    // A rename elsewhere reaches label and tool tip; SetText only the label.
    rir_source_set_name(filter, "Short");
    ASSERT_TRUE(QTest::qWaitFor([&] { return name->text() == "Short"; }, 3000));
    EXPECT_EQ(name->toolTip(), "Short");
    row->SetText("Shown");
    EXPECT_EQ(name->text(), "Shown");
    EXPECT_EQ(name->toolTip(), "Short");

    // Selecting the item restyles the name through the delegate.
    list.setCurrentItem(item);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->GetCurrentState(); }, 3000));
    // The filter is still disabled from the click above, so only the second half of the status
    // changes now.
    EXPECT_EQ(name->property("status").toString(), "invisible.selected");
    screenshot(&list, "filter-row");

    QSignalSpy menu(row, &VEXFiltersItemView::OnCreateCustomContextMenu);
    QTest::mouseClick(row->form()->advButton, Qt::LeftButton);
    ASSERT_EQ(menu.count(), 1);
    // The second argument of the signal is the flag for asynchronous video.
    EXPECT_FALSE(menu.at(0).at(1).toBool()) << "an audio filter reported as asynchronous video";
}

TEST_F(FilterWidgets, CompleterOffersMatchingSuggestionsUnderTheLineEdit)
{
    QWidget window;
    window.resize(400, 400);
    auto *edit = new QLineEdit(&window);
    edit->setGeometry(20, 20, 300, 30);
    auto *other = new QLineEdit(&window);
    other->setGeometry(20, 300, 300, 30);
    const QStringList items = {"alpha", "beta", "Gamma", "delta", "epsilon", "zeta", "eta"};
    VEXCompleter *completer = VEXCompleter::attachLineEdit(&window, edit, items);
    ASSERT_NE(completer, nullptr);
    // A line edit takes one completer at a time; a second attach returns null until detachLineEdit
    // is called, as the end of this test checks.
    EXPECT_EQ(VEXCompleter::attachLineEdit(&window, edit, items), nullptr) << "a second completer was attached";
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    VEXCompleterPopupList *popup = completer->popupList();

    // Focus-in on an empty line edit offers everything, at most five rows high, under the edit.
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 3000));
    // Seven suggestions are capped at five rows of 40 px, plus 5 px: 205 in all.
    EXPECT_EQ(popup->height(), 5 * 40 + 5);
    EXPECT_EQ(popup->width(), edit->width());
    EXPECT_EQ(popup->pos(), edit->mapToGlobal(QPoint(0, edit->height())));
    screenshot(popup, "completer-popup");

    // Typing filters case-sensitively; a text that matches nothing closes it.
    QTest::keyClicks(edit, "g");
    // "Gamma" is the only suggestion with that letter and has it in upper case, so nothing may
    // remain.
    std::vector<QString> shown;
    for (QLabel *label : popup->labels())
        if (!label->isHidden())
            shown.push_back(label->text());
    EXPECT_TRUE(shown.empty()) << "an upper-case G matched a lower-case g";
    EXPECT_FALSE(popup->isVisible());
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, "ta");
    shown.clear();
    // Labels of filtered-out suggestions stay in the list and are only hidden. isHidden reads that
    // flag of the label itself, whether or not the popup is open.
    for (QLabel *label : popup->labels())
        if (!label->isHidden())
            shown.push_back(label->text());
    // "ta" is found at the end of these four, so the filter looks inside the text, not just at its
    // start; the order of the suggestions is kept.
    EXPECT_EQ(shown, (std::vector<QString>{"beta", "delta", "zeta", "eta"}));
    ASSERT_TRUE(popup->isVisible());
    // Four matches shrink the popup: 4 * 40 + 5 is 165.
    EXPECT_EQ(popup->height(), 4 * 40 + 5);

    // A click on a row fills the edit without a change signal of the edit, and reports it once.
    QSignalSpy changed(edit, &QLineEdit::textChanged);
    QSignalSpy activated(completer, &VEXCompleter::activated);
    // The index counts all suggestions, hidden ones included, so 5 is "zeta" although it is the
    // third row shown.
    QLabel *zeta = popup->labels().at(5);
    QTest::mouseClick(zeta, Qt::LeftButton);
    EXPECT_EQ(edit->text(), "zeta");
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_FALSE(popup->isVisible());

    // Empties the edit first, so that the letters typed next are its whole text and not an
    // addition to "zeta".
    edit->clear();
    QTest::keyClicks(edit, "xyz");
    EXPECT_FALSE(popup->isVisible()) << "a text that matches nothing left the popup open";

    VEXCompleter::detachLineEdit(edit);
    EXPECT_NE(VEXCompleter::attachLineEdit(&window, edit, items), nullptr) << "detach left the marker";
}

// The popup's rows are as high as its size counts them (five of 40 px fill it) and the row under
// the mouse is marked.
TEST_F(FilterWidgets, CompleterRowsFillThePopupAndTheRowUnderTheMouseIsMarked)
{
    QWidget window;
    window.resize(400, 400);
    auto *edit = new QLineEdit(&window);
    edit->setGeometry(20, 20, 300, 30);
    const QStringList items = {"{scene}", "{date}", "{time}", "{profile}", "{collection}", "{width}"};
    VEXCompleter *completer = VEXCompleter::attachLineEdit(&window, edit, items);
    ASSERT_NE(completer, nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    VEXCompleterPopupList *popup = completer->popupList();
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 3000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));

    // With six suggestions the first five must start at 0, 40, 80, 120 and 160, which leaves no
    // gap in the 200 px that the rows share.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        QLabel *label = popup->labels().at(i);
        EXPECT_EQ(label->height(), 40);
        EXPECT_EQ(label->mapTo(popup, QPoint(0, 0)).y(), i * 40) << "the rows do not fill the popup";
    }

    const QColor marked(0x41, 0x4c, 0xe8);
    QLabel *second = popup->labels().at(1);
    QTest::mouseMove(second, second->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->property("state").toString() == "hover"; }, 3000));
    // Gives the popup time to repaint after the property changed, before its pixels are read.
    QTest::qWait(100);
    const QImage drawn = popup->grab().toImage();
    // The point lies near the left edge, halfway down a row of 40 px; the same spot in the first
    // row serves as the counter-check.
    const QPoint inSecond = second->mapTo(popup, QPoint(4, 20));
    const QPoint inFirst = popup->labels().at(0)->mapTo(popup, QPoint(4, 20));
    EXPECT_EQ(QColor(drawn.pixel(inSecond)), marked) << "the row under the mouse is not marked";
    EXPECT_NE(QColor(drawn.pixel(inFirst)), marked);
    vex::test::saveScreenScreenshot("completer-popup-rows");
}

// Goes through the form's whole path: files on disk become rows, a choice reaches the filter's
// settings, and reports, both real and imitated ones, change the widgets. Reports arrive through a
// deferred call, so the checks after them wait instead of reading at once.
TEST_F(FilterWidgets, AudioPluginViewListsPluginsAndShowsTheFiltersReport)
{
    // The user's own plug-in folder, found without VST_PATH; shared libraries and bundles.
    qunsetenv("VST_PATH");
    const QString folder = QDir::homePath() + "/.vst/";
    // The files stay empty, since the list goes by names alone. "sub/a.vst" must be found in its
    // subfolder and "notes.txt" must be left out.
    for (const char *name : {"b.vst", "A.so", "sub/a.vst", "notes.txt"}) {
        QDir().mkpath(QFileInfo(folder + QString::fromUtf8(name)).path());
        QFile file(folder + QString::fromUtf8(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    {
        // VST_PATH names the folders instead; a relative entry is not scanned.
        // Every ".vst" of a name goes from its row text, also one before the library's ".so".
        QTemporaryDir other;
        // The row texts are traced like this: "echo.vst.so" loses ".vst", then ".so", and gives
        // "echo"; "twin.vst.vst" loses both endings at once and gives "twin".
        for (const char *name : {"only.so", "echo.vst.so", "twin.vst.vst"}) {
            QFile file(other.filePath(QString::fromUtf8(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        qputenv("VST_PATH", (other.path() + ":relative/folder").toUtf8());
        RIRSourceAutoRelease probe = rir_source_create_private("vst_filter", "probe", nullptr);
        RIRDataAutoRelease probeSettings = rir_source_get_settings(probe);
        VEXVstFilterView listed(RIRData(probeSettings.Get()), RIRSource(probe.Get()));
        ComboBoxWithIcon *box = listed.form()->comboBox_vst_list;
        // The prompt row and the three files.
        ASSERT_EQ(box->count(), 4);
        const QStringList texts{box->itemText(1), box->itemText(2), box->itemText(3)};
        EXPECT_EQ(texts, (QStringList{"echo", "only", "twin"}));
        EXPECT_EQ(box->itemData(1).toString(), other.filePath("echo.vst.so"));
        EXPECT_EQ(box->itemData(2).toString(), other.filePath("only.so"));
        // Must be unset before the next form is made, or that one would search this temporary
        // folder and not the home folder.
        qunsetenv("VST_PATH");
    }
    RIRSourceAutoRelease filter = rir_source_create_private("vst_filter", "plug-in", nullptr);
    RIRSourceAutoRelease otherFilter = rir_source_create_private("vst_filter", "other", nullptr);
    RIRDataAutoRelease settings = rir_source_get_settings(filter);
    VEXVstFilterView view(RIRData(settings.Get()), RIRSource(filter.Get()));
    view.resize(500, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ComboBoxWithIcon *box = view.form()->comboBox_vst_list;
    ASSERT_EQ(box->count(), 4);
    // The sort goes by character code, so the upper-case "A" comes before "a"; the prompt is row
    // 0.
    EXPECT_EQ(box->itemText(1), "A");
    EXPECT_EQ(box->itemText(2), "a");
    EXPECT_EQ(box->itemText(3), "b");
    EXPECT_EQ(box->itemData(3).toString(), folder + "b.vst");
    EXPECT_EQ(box->itemData(1).toString(), folder + "A.so");
    EXPECT_FALSE(view.form()->frame->isVisible());

    // Choosing a plug-in writes its path; the filter's reports then drive the form.
    box->setCurrentIndex(3);
    RIRDataAutoRelease now = rir_source_get_settings(filter);
    EXPECT_EQ(QString::fromUtf8(rir_data_get_string(now, "plugin_path")), folder + "b.vst");
    const QString path = folder + "b.vst";
    // This system's filter cannot host plug-ins and says so at once.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view.form()->label_vst_tips->text() == "Basic.Filter.vstfilter.state.dllloadfaild"; }, 3000));
    EXPECT_TRUE(view.form()->frame->isVisible());
    EXPECT_TRUE(box->iconShown());
    // From here on the states are imitated, since the filter on this system does not get as far as
    // checking or running a plug-in.
    reportState(filter, filter, path, 111);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view.form()->label_vst_tips->text() == "Basic.Filter.vstfilter.state.checking"; }, 3000));
    EXPECT_TRUE(view.loadingShown());
    // The spinner steps the loading label through its frames, which its style sheet draws.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // A property that is not set reads as 0, so the range from 1 to 8 is met only after
            // the spinner has set a frame.
            const int frame = view.form()->label_loading->property("status").toInt();
            return frame >= 1 && frame <= 8;
        },
        3000));
    EXPECT_TRUE(view.form()->label_loading->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawsSomething(view.form()->label_loading); }, 3000))
        << "the spinner's frames are not drawn";
    screenshot(&view, "vst-filter-view-checking");
    EXPECT_FALSE(view.form()->btn_vst_interface->isEnabled());
    reportState(filter, filter, path, 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.form()->btn_vst_interface->isEnabled(); }, 3000));
    EXPECT_FALSE(view.loadingShown());
    EXPECT_FALSE(box->iconShown());
    // Remembered in the available state, to compare with the warning's colour below.
    const QColor availableText = view.form()->label_vst_tips->palette().color(QPalette::WindowText);
    QTest::mouseClick(view.form()->btn_vst_interface, Qt::LeftButton);
    // 112 has the same text as 104 and, like every state but 100 and 111, shows the icon.
    reportState(filter, filter, path, 112);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->iconShown(); }, 3000));
    EXPECT_EQ(view.form()->label_vst_tips->text(), "Basic.Filter.vstfilter.state.unstable");
    EXPECT_TRUE(view.form()->label_vst_tips->property("warning").toBool());
    EXPECT_NE(view.form()->label_vst_tips->palette().color(QPalette::WindowText), availableText)
        << "a warning reads like the available state";
    screenshot(&view, "vst-filter-view");

    // Reports about another plug-in or from another filter change nothing.
    reportState(filter, filter, folder + "A.so", 100);
    // Right path but another source, so handleVstStateChange ignores it. Either report, if
    // accepted, would hide the icon and enable the button.
    reportState(filter, otherFilter, path, 100);
    // Lets the deferred calls run first; without this wait the checks below would pass before the
    // reports were handled.
    QTest::qWait(50);
    EXPECT_TRUE(box->iconShown());
    EXPECT_FALSE(view.form()->btn_vst_interface->isEnabled());

    // The select row clears the choice and the report.
    box->setCurrentIndex(0);
    now = rir_source_get_settings(filter);
    EXPECT_STREQ(rir_data_get_string(now, "plugin_path"), "");
    EXPECT_FALSE(view.form()->frame->isVisible());
    EXPECT_FALSE(box->iconShown());

    // The filter itself reports a chosen plug-in that it cannot load; a form opened again on the
    // stored plug-in asks the filter for that state.
    box->setCurrentIndex(3);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view.form()->label_vst_tips->text() == "Basic.Filter.vstfilter.state.dllloadfaild"; }, 3000));
    // This form is never shown and nothing is waited for: its constructor asks the filter for the
    // state directly. The icon is therefore checked with iconShown, which does not need a visible
    // window.
    VEXVstFilterView again(RIRData(settings.Get()), RIRSource(filter.Get()));
    EXPECT_EQ(again.form()->comboBox_vst_list->currentIndex(), 3);
    EXPECT_EQ(again.form()->label_vst_tips->text(), "Basic.Filter.vstfilter.state.dllloadfaild");
    EXPECT_TRUE(again.form()->comboBox_vst_list->iconShown());
}

} // namespace
