// The missing-files window against image sources whose files moved: choosing a file,
// the folder search that follows it, clearing, and what Apply and Cancel hand to the
// sources.
#include <MissingFilesModel.h>
#include <RIRMissingFiles.h>
#include <ui_RIRMissingFiles.h>

#include "preview-test-support.h"
#include "recording-tools-test-support.h"

#include "vex-test-files.h"

#include <rir/rir-missing-files.h>
#include <rir/rir.hpp>

#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using recordingtools::AlertAnswer;
using recordingtools::screenshot;

// Gives each test its own temporary folder, image sources whose files are absent, and helpers that
// drive the window as a user would. The tests name paths under old/ that are never created and put
// the real pictures under moved/.
class MissingFilesWindow : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Holds a reference to each source made by imageAt, which keeps the raw pointers used in the
    // tests valid until the fixture is destroyed.
    QList<RIRSource> sources;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previewtest::StartCore();
    }
    QString picture(const QString &name, const QColor &colour = Qt::red)
    {
        const QString path = dir.filePath(name);
        // Saving an image does not create folders, so a name such as moved/logo.png needs its
        // folder made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The width of 24 is what a test later reads back from a source to see that it has loaded
        // the picture.
        QImage image(24, 16, QImage::Format_ARGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // An image source pointed at a file that is not there (yet).
    rir_source_t *imageAt(const char *name, const QString &path)
    {
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "file", path.toUtf8().constData());
        rir_source_t *source = rir_source_create("image_source", name, settings, nullptr);
        rir_data_release(settings);
        sources.append(RIRSource(RIRSourceAutoRelease(source)));
        return source;
    }
    static QString fileOf(rir_source_t *source)
    {
        // The settings come with a reference that has to be released. The string belongs to them,
        // so it is copied into a QString before they go.
        RIRDataAutoRelease settings(rir_source_get_settings(source));
        return QString::fromUtf8(rir_data_get_string(settings.Get(), "file"));
    }
    // Merges the missing files of several sources into one list. The order of the arguments
    // becomes the order of the rows: with {logo, frame}, row 0 is the logo. The tests pass the
    // result to the window and do not destroy it themselves.
    static rir_missing_files_t *missingOf(std::initializer_list<rir_source_t *> list)
    {
        rir_missing_files_t *all = rir_missing_files_create();
        for (rir_source_t *source : list) {
            rir_missing_files_t *one = rir_source_get_missing_files(source);
            rir_missing_files_append(all, one);
            // Only the per-source list is destroyed here; its entries live on in the merged list.
            rir_missing_files_destroy(one);
        }
        return all;
    }
    std::unique_ptr<RIRMissingFiles> open(rir_missing_files_t *files)
    {
        auto window = std::make_unique<RIRMissingFiles>(files, nullptr);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    // Types a path into the new-file cell of a row and presses Enter, as a user does.
    static void typeNewPath(RIRMissingFiles *window, int row, const QString &path)
    {
        // This helper must keep returning void, because ASSERT_TRUE leaves the function with a
        // plain return.
        QTableView *table = window->Form()->tableView;
        // Away and back, so that the cell's editor opens again.
        table->setCurrentIndex(window->Model()->index(row, MissingFilesColumn::MissingFile));
        table->setCurrentIndex(window->Model()->index(row, MissingFilesColumn::NewFile));
        QLineEdit *line = nullptr;
        // The editor is a child of the table's viewport and is looked up by its object name. It
        // may not be there at once, so the search is repeated until it is visible.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            line = table->viewport()->findChild<QLineEdit *>(QStringLiteral("text"));
            return line && line->isVisible();
        }));
        // The old text is removed first, since typing would otherwise add to it. With an empty
        // path nothing is typed, and Enter commits an empty cell.
        line->clear();
        QTest::keyClicks(line, path);
        QTest::keyClick(line, Qt::Key_Return);
        // The view commits an edit ended by Enter from its event loop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->Model()->files.value(row).newPath == path; }, 5000));
    }
    // value() returns a default entry for a row out of range, so a wrong row gives a wrong state
    // instead of a crash.
    static MissingFilesState state(RIRMissingFiles *window, int row) { return window->Model()->files.value(row).state; }
};

// The first missing file becomes current after the window is built, also when the view already
// made another cell current before (its focus, a click as it opens).
TEST_F(MissingFilesWindow, TheWindowOpensOnTheFirstMissingFileWhateverWasCurrentBefore)
{
    rir_source_t *logo = imageAt("Logo", dir.filePath(QStringLiteral("old/logo.png")));
    rir_source_t *frame = imageAt("Frame", dir.filePath(QStringLiteral("old/frame.png")));
    // Built without open(), because the current cell has to be changed between construction and
    // show().
    auto window = std::make_unique<RIRMissingFiles>(missingOf({logo, frame}), nullptr);
    QTableView *table = window->Form()->tableView;
    // Row 1 in the new-file column differs from the expected cell in both row and column, so the
    // check below cannot pass unless the window itself moves the selection.
    table->setCurrentIndex(window->Model()->index(1, MissingFilesColumn::NewFile));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return table->currentIndex() == window->Model()->index(0, MissingFilesColumn::MissingFile); }, 5000))
        << "current: " << table->currentIndex().row() << "," << table->currentIndex().column();
    screenshot(window.get(), "missing-files-first-row");
}

// Follows the main path: one chosen file, one question, one more file found by the search, and
// then Apply. Three files are missing but only two pictures exist in moved/, so the badge shows
// what happens to an entry the search cannot find.
TEST_F(MissingFilesWindow, ChoosingOneFileFindsTheOthersInItsFolderAfterOneQuestionAndApplyHandsThemOver)
{
    rir_source_t *logo = imageAt("Logo", dir.filePath(QStringLiteral("old/logo.png")));
    rir_source_t *frame = imageAt("Frame", dir.filePath(QStringLiteral("old/frame.png")));
    rir_source_t *badge = imageAt("Badge", dir.filePath(QStringLiteral("old/badge.png")));
    const QString movedLogo = picture(QStringLiteral("moved/logo.png"));
    const QString movedFrame = picture(QStringLiteral("moved/frame.png"), Qt::blue);
    auto window = open(missingOf({logo, frame, badge}));
    ASSERT_EQ(window->Model()->rowCount(), 3);
    EXPECT_EQ(window->Model()->index(0, MissingFilesColumn::MissingFile).data().toString(), QStringLiteral("logo.png"));
    EXPECT_EQ(window->Model()->index(0, MissingFilesColumn::Source).data().toString(), QStringLiteral("Logo"));
    EXPECT_EQ(window->Form()->found->text(), QStringLiteral("MissingFiles.NumFound"))
        << "an untranslated key has no placeholders to fill";
    QTableView *table = window->Form()->tableView;
    EXPECT_TRUE(QTest::qWaitFor([&] { return table->currentIndex().isValid(); }, 5000));
    EXPECT_EQ(table->currentIndex(), window->Model()->index(0, MissingFilesColumn::MissingFile))
        << "the window opens on the first missing file";
    EXPECT_EQ(table->viewport()->findChild<QLineEdit *>(QStringLiteral("text")), nullptr)
        << "no cell editor is open before the user picks a cell";
    screenshot(window.get(), "missing-files");

    // Must exist before the path is typed, since the question comes up while the edit is being
    // committed. It answers Yes and records how often it was asked and with what text.
    AlertAnswer yes(QDialogButtonBox::Yes);
    typeNewPath(window.get(), 0, movedLogo);
    EXPECT_EQ(yes.count, 1) << "one question for the folder";
    EXPECT_TRUE(yes.shown.contains(QStringLiteral("MissingFiles.AutoSearchText")));
    EXPECT_EQ(state(window.get(), 0), Found);
    EXPECT_EQ(state(window.get(), 1), Found) << "its file is in the same folder";
    EXPECT_EQ(window->Model()->files[1].newPath, movedFrame);
    EXPECT_EQ(state(window.get(), 2), Missing) << "no badge in that folder";
    // The chosen logo and the frame found by the search count; the missing badge does not, giving
    // 2 of 3.
    EXPECT_EQ(window->Model()->found(), 2);
    screenshot(window.get(), "missing-files-found");

    QTest::mouseClick(window->Form()->doneButton, Qt::LeftButton);
    EXPECT_EQ(window->result(), QDialog::Accepted);
    // The sources are read only after Apply; until then the new paths are checked in the model
    // alone.
    EXPECT_EQ(fileOf(logo), movedLogo);
    EXPECT_EQ(fileOf(frame), movedFrame);
    EXPECT_EQ(fileOf(badge), dir.filePath(QStringLiteral("old/badge.png"))) << "a missing entry is left alone";
    // The new setting is visible at once, but the picture may load later, so the width is polled
    // until it is the 24 pixels of the saved image.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rir_source_get_width(logo) == 24; }, 5000))
        << "the source shows the chosen file";
}

TEST_F(MissingFilesWindow, NoKeepsTheOthersMissingAndAnotherNameIsAReplacement)
{
    rir_source_t *logo = imageAt("Logo", dir.filePath(QStringLiteral("old/logo.png")));
    rir_source_t *frame = imageAt("Frame", dir.filePath(QStringLiteral("old\\frame.png")));
    // The frame does exist in the chosen folder, so it is the answer No, and not a failed search,
    // that leaves it missing.
    picture(QStringLiteral("moved/frame.png"));
    // The name differs from the missing logo.png, which makes the entry Replaced and not Found.
    const QString other = picture(QStringLiteral("moved/other.png"));
    auto window = open(missingOf({logo, frame}));
    EXPECT_EQ(window->Model()->files[1].missingPath, dir.filePath(QStringLiteral("old/frame.png")))
        << "backslashes read as slashes";

    AlertAnswer no(QDialogButtonBox::No);
    typeNewPath(window.get(), 0, other);
    EXPECT_EQ(no.count, 1) << "another name still searches the folder for the others";
    EXPECT_EQ(state(window.get(), 0), Replaced);
    EXPECT_EQ(window->Model()->files[0].newPath, other) << "the chosen entry keeps its path";
    EXPECT_EQ(state(window.get(), 1), Missing);

    // Emptying the cell returns the entry to missing; clearing marks it cleared.
    typeNewPath(window.get(), 0, QString());
    EXPECT_EQ(state(window.get(), 0), Missing);
    QTableView *table = window->Form()->tableView;
    // The clear button belongs to the cell's editor, so the cell has to become current before the
    // button can be looked up.
    table->setCurrentIndex(window->Model()->index(1, MissingFilesColumn::NewFile));
    QToolButton *clear = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        clear = table->viewport()->findChild<QToolButton *>(QStringLiteral("clearButton"));
        return clear && clear->isVisible();
    }));
    EXPECT_EQ(clear->property("For").toString(), QStringLiteral("ClearMissingFile"));
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(state(window.get(), 1), Cleared);
    // The model keeps a display text as the new path of a cleared entry. That text must not reach
    // the source, which is why the check after Apply expects an empty path.
    EXPECT_EQ(window->Model()->files[1].newPath, MissingFilesModel::ClearText());
    EXPECT_EQ(window->Model()->found(), 0) << "cleared entries are not counted as found";

    QTest::mouseClick(window->Form()->doneButton, Qt::LeftButton);
    EXPECT_EQ(fileOf(frame), QString()) << "a cleared entry hands over an empty path";
    // The logo was emptied back to missing, so Apply leaves its old path in place, unlike the
    // cleared frame.
    EXPECT_EQ(fileOf(logo), dir.filePath(QStringLiteral("old/logo.png")));
}

// Runs the search directly on the model, then shows that entries already found change no source
// unless they are applied.
TEST_F(MissingFilesWindow, TheFolderSearchAsksNothingAndCancelAppliesNothing)
{
    rir_source_t *logo = imageAt("Logo", dir.filePath(QStringLiteral("old/logo.png")));
    rir_source_t *frame = imageAt("Frame", dir.filePath(QStringLiteral("old/frame.png")));
    const QString movedLogo = picture(QStringLiteral("moved/logo.png"));
    picture(QStringLiteral("moved/frame.png"));
    auto window = open(missingOf({logo, frame}));

    // The folder search as the search button runs it, with the chosen folder.
    AlertAnswer none(QDialogButtonBox::Yes);
    // The final argument suppresses the question. Here no entry was chosen by hand, so both rows
    // have to be filled in by the search itself.
    window->Model()->fileCheckLoop(window->Model()->files, dir.filePath(QStringLiteral("moved/")), true);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(state(window.get(), 0), Found);
    EXPECT_EQ(state(window.get(), 1), Found);
    EXPECT_EQ(window->Model()->files[0].newPath, movedLogo);

    QTest::mouseClick(window->Form()->cancelButton, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(window->result(), QDialog::Accepted);
    // Both entries were Found in the model, yet the sources still hold their old paths after
    // Cancel.
    EXPECT_EQ(fileOf(logo), dir.filePath(QStringLiteral("old/logo.png")));
    EXPECT_EQ(fileOf(frame), dir.filePath(QStringLiteral("old/frame.png")));
}

} // namespace
