// The background-music source in the product's real properties dialog under Xvfb: the
// song count, the rows of its play list and the two switches, one of them clicked as a
// user would.
#include "VEXBasicProperties.h"
#include "VEXPropertiesView.h"
#include "VEXPropertyModel.h"

#include <VEXCheckBox.h>
#include <VEXDialogButtonBox.h>
#include <vex-studio-screenshot.h>

#include "rir/rir-core.h"
#include "rir/rir-data.h"
#include "rir/rir-source-info.h"
#include "rir/rir-source.h"

#include <QLabel>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QPointer>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QApplication>

#include <VEXUiApp.h>
#include <vex-ui-css.h>

#include <vex-core-video.h>
#include <vex-test-x11.h>

#include <gtest/gtest.h>

#include <cstring>
#include "vex-bundle-module.h"

namespace {

// Walks the view's bindings for the one whose property carries this name, and returns null when no
// check box is bound to it. The view keeps ownership of the box.
VEXCheckBox *boundCheckBox(VEXPropertiesView *view, const char *name)
{
    for (const auto &info : view->bindings()) {
        const char *own = rir_property_name(info->boundProperty());
        if (!own || std::strcmp(own, name) != 0)
            continue;
        QObject *object = info->boundWidget();
        // For the product's own bindings the object to look at comes from boundObject, not from
        // boundWidget.
        if (auto *product = qobject_cast<VEXWidgetInfo *>(info.get()))
            object = product->boundObject();
        // A binding with the right name but another kind of widget does not end the search.
        if (auto *box = qobject_cast<VEXCheckBox *>(object))
            return box;
    }
    return nullptr;
}

class MusicDialog : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The order matters: the core, then video, then the modules. The media module provides the
        // "ffmpeg_source" type that the music source makes its child from, so it is opened before
        // the music plug-in.
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_EQ(vex::test::resetCpuVideo(734, 242), RIR_VIDEO_SUCCESS);
        for (const char *name :
             {"rir-ffmpeg-media", "rir-text", "rir-image-source", "rir-filters", "vexil-music-source"})
            ASSERT_TRUE(vex::test::openBundleModule(name)) << name;
    }
    static void TearDownTestSuite()
    {
        // Runs the event loop once more, so that deletions still pending are done while the core
        // is up.
        QTest::qWait(100);
        rir_shutdown();
    }
};

TEST_F(MusicDialog, TheDialogShowsTheSongsAndItsSwitches)
{
    rir_source_t *music = rir_source_create("vexil_bgm_source", "Music", nullptr, nullptr);
    ASSERT_TRUE(music);
    rir_data_t *insert = rir_data_create_from_json(R"({"method":"bgm_insert_playlist","play list":[
        {"music":"/songs/a.m4a","title":"Morning","producer":"Studio","duration_type":"1","duration":"60","is_local_file":true},
        {"music":"/songs/b.m4a","title":"Evening","producer":"Studio","duration_type":"1","duration":"90","is_local_file":true}]})");
    // The list is filled before the dialog is built, so the rows are there when the form is first
    // laid out.
    vex_source_set_private_data(music, insert);
    rir_data_release(insert);

    auto *dialog = new VEXBasicProperties(nullptr, RIRSource(music), 0);
    // The dialog has no parent and deletes itself on close; the guarded pointer turns null at that
    // moment, which is how the test knows it is gone.
    QPointer<VEXBasicProperties> guard(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->Init();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    VEXPropertiesView *view = dialog->view();
    QListWidget *list = nullptr;
    // The condition assigns as it tests: the wait ends with the first non-null pointer, and list
    // then holds it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (list = view->findChild<QListWidget *>("propertyMusicList")); }, 5000));

    auto *count = view->findChild<QLabel *>("songCountLabel");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), "2 songs");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "Evening - Studio") << "inserted songs go first, the last on top";
    EXPECT_EQ(list->item(1)->text(), "Morning - Studio");
    VEXCheckBox *show = boundCheckBox(view, "is_show");
    ASSERT_NE(show, nullptr);
    ASSERT_NE(boundCheckBox(view, "scene enable"), nullptr);
    vex::test::saveScreenshot(dialog, "music-dialog");

    // A mouse click lands on a position in the window, so the box has to be scrolled into the
    // visible part first.
    if (auto *scroll = qobject_cast<QScrollArea *>(view))
        scroll->ensureWidgetVisible(show);
    // Eight pixels from the left edge at half height hits the box itself; the middle of a row
    // wider than its label could miss it.
    QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(8, show->height() / 2));
    rir_data_t *settings = rir_source_get_settings(music);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rir_data_get_bool(settings, "is_show"); }, 5000))
        << "the switch reaches the source";
    EXPECT_TRUE(show->isChecked());
    rir_data_release(settings);
    vex::test::saveScreenshot(dialog, "music-dialog-shown");
    // OK keeps the change.
    QTest::mouseClick(dialog->form()->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    // The settings are read again only after the dialog is gone, so a change rolled back on
    // closing would show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
    settings = rir_source_get_settings(music);
    EXPECT_TRUE(rir_data_get_bool(settings, "is_show"));
    rir_data_release(settings);
    rir_source_release(music);
}

// Under the product's style and sheets, at the size the window opens with, the whole form shows and
// nothing scrolls: a new user's empty play list as well as a long one, whose songs scroll in the list
// itself. The Filters button under the switches, the last row, stands whole on the page.
TEST_F(MusicDialog, UnderTheProductsSheetsTheWholeFormShowsWithoutScrolling)
{
    // The style is remembered by name because QApplication deletes the old style object when a new
    // one is set.
    const QString styleName = QApplication::style()->name();
    const QString appSheet = qApp->styleSheet();
    QApplication::setStyle(new VEXStyle);
    vex_add_global_css(VEXUiApp::globalCssNames(), {QString()});
    // A scope guard, so a failed ASSERT, which returns early, still leaves the application's look
    // as it was for the next test. The saved sheet goes back after the global one is cleared.
    const auto restore = qScopeGuard([&] {
        vex_set_global_css({}, {});
        qApp->setStyleSheet(appSheet);
        QApplication::setStyle(styleName);
    });
    for (int songs : {0, 12}) {
        SCOPED_TRACE(songs);
        rir_source_t *music = rir_source_create("vexil_bgm_source", "New Music", nullptr, nullptr);
        ASSERT_TRUE(music);
        // With no songs no command is sent at all, so the list is that of an untouched new source.
        if (songs) {
            QString entries;
            // The first arg fills %1 and the second fills both places of %2. For i = 0 there is no
            // leading comma and the song is "/songs/0.m4a", "Song 0"; for i = 1 the entry starts
            // with the comma that separates it.
            for (int i = 0; i < songs; ++i)
                entries += QStringLiteral(R"(%1{"music":"/songs/%2.m4a","title":"Song %2","producer":"Studio",)"
                                          R"("duration_type":"1","duration":"60","is_local_file":true})")
                               .arg(i ? "," : "")
                               .arg(i);
            // The text behind qUtf8Printable lives only to the end of this statement, so it must
            // be parsed within it.
            rir_data_t *insert = rir_data_create_from_json(
                qUtf8Printable(QStringLiteral(R"({"method":"bgm_insert_playlist","play list":[%1]})").arg(entries)));
            vex_source_set_private_data(music, insert);
            rir_data_release(insert);
        }
        auto *dialog = new VEXBasicProperties(nullptr, RIRSource(music), 1);
        QPointer<VEXBasicProperties> guard(dialog);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->Init();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        VEXPropertiesView *view = dialog->view();
        QPushButton *filters = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (filters = view->findChild<QPushButton *>("previewBtn")); }, 5000));
        auto *list = view->findChild<QListWidget *>("propertyMusicList");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), songs);
        // Gives the layout time to settle before anything is measured.
        QTest::qWait(300);
        vex::test::saveScreenScreenshot(QStringLiteral("music-dialog-whole-form-%1-songs").arg(songs));

        QWidget *page = view->viewport();
        QScrollBar *bar = view->verticalScrollBar();
        // A scroll bar's maximum is the distance the content overhangs the page, so 0 means that
        // the form fits.
        EXPECT_EQ(bar->maximum(), 0) << "the form scrolls by " << bar->maximum() << " px on a page of "
                                     << page->height() << " px";
        EXPECT_FALSE(bar->isVisible());
        for (QWidget *row : {static_cast<QWidget *>(list), static_cast<QWidget *>(filters)}) {
            // The row's rectangle in the page's coordinates, so that contains() tells whether any
            // edge is cut off.
            const QRect shown(row->mapTo(page, QPoint(0, 0)), row->size());
            EXPECT_TRUE(page->rect().contains(shown)) << row->objectName().toStdString() << " ends at "
                                                      << shown.bottom() << " on a page of " << page->height();
        }
        // Without this lower bound a list squeezed to almost nothing would pass the checks above.
        EXPECT_GE(list->height(), 100) << "the list keeps the page's room left under the other rows";
        if (songs) {
            EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "a long play list scrolls in the list";
        }
        dialog->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
        // Released after the dialog, which was built on this source, has been deleted.
        rir_source_release(music);
    }
}

} // namespace
