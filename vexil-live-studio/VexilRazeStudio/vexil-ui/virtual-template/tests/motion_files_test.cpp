// The motion file manager: the user's files checked and added on the add
// thread with their error bits, the thumbnails written (also into a fresh
// user folder), the lists stored and forgotten by name, the validity rule,
// the thumbnail cache's answers and the tile pool's batches.
#include "picker-test-support.h"

#include <QSignalSpy>
#include <QThread>

namespace {

using namespace pickertest;

// Adds animated pictures to what the base fixture offers; the tests below work on its file
// manager, category and temporary folder.
class MotionFiles : public PickerFixture
{
protected:
    // Needs ffmpeg on the search path. The source runs 2 seconds at 10 pictures a second, so it
    // can supply at most 20 frames. A program that does not start, runs over a minute or exits
    // with an error gives false.
    bool makeGif(const QString &path, int frames)
    {
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
        ffmpeg.start("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i", "testsrc=s=160x90:r=10:d=2", "-frames:v",
                                QString::number(frames), "-y", path});
        return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
    }
};

// What one requester has been told. An error of -1 means that its batch has not ended, 0 that it
// ended well; records and last grow together, one entry per reported file.
struct Added
{
    int error = -1;
    QList<MotionData> records;
    QList<bool> last;
};

// Each file is sent as a batch of its own with its own requester object, because the signals name
// only the requester and the error is given per batch.
TEST_F(MotionFiles, EachFileGetsItsTypeOrItsErrorBit)
{
    struct Case
    {
        QString name;
        std::function<bool(const QString &)> make;
        int error;
        MotionType type;
    };
    // Makes a maker for a given size. The inner lambda copies w and h, since it is called long
    // after the outer one has returned.
    const auto picture = [](int w, int h) { return [w, h](const QString &p) { return makeMedia(p, w, h); }; };
    // The cases sit on the borders of the rules: 3840x2160 is refused and one row less is
    // accepted, a GIF of 3 frames is still and one of 4 is motion, and the suffix is matched
    // without regard to case. A folder named like a picture counts as no file, as does a missing
    // one.
    const QList<Case> cases = {
        {"fourk.png", picture(3840, 2160), MotionAddTooLarge, MotionType::None},
        {"nearly.png", picture(3840, 2159), 0, MotionType::Static},
        {"upper.PNG", picture(64, 36), 0, MotionType::Static},
        {"photo.jpeg", picture(64, 36), MotionAddWrongType, MotionType::None},
        {"folder.png", [](const QString &p) { return QDir().mkpath(p); }, MotionAddNotAFile, MotionType::None},
        {"three.gif", [this](const QString &p) { return makeGif(p, 3); }, 0, MotionType::Static},
        {"four.gif", [this](const QString &p) { return makeGif(p, 4); }, 0, MotionType::Motion},
        {"clip.mp4", [](const QString &p) { return makeMedia(p, 160, 90); }, 0, MotionType::Motion},
        {"broken.png",
         [](const QString &p) {
             QFile f(p);
             // The suffix passes but the content cannot be decoded, so the failure comes at the
             // first frame. QFile closes the file when the lambda returns.
             return f.open(QIODevice::WriteOnly) && f.write("not a picture") > 0;
         },
         MotionAddNoFirstFrame, MotionType::None},
        {"empty.mp4",
         [](const QString &p) {
             QFile f(p);
             // Opening for writing creates a file of zero bytes, which fails sooner than the
             // broken picture: no media information can be read.
             return f.open(QIODevice::WriteOnly);
         },
         MotionAddNoMediaInfo, MotionType::None},
        {"missing.png", [](const QString &) { return true; }, MotionAddNotAFile, MotionType::None},
    };
    // Each object is held by pointer, so its address stays the same while the vector grows, and it
    // lives to the end of the test. Both are needed because the address is the key in results.
    std::vector<std::unique_ptr<QObject>> requesters;
    QMap<QObject *, Added> results;
    // Declared after results and therefore destroyed before it, which cuts the connections while
    // the captured map still exists.
    QObject receiver;
    QObject::connect(files, &VEXMotionFileManager::addResourceFinished, &receiver,
                     [&](QObject *ui, const MotionData &md, bool isLast) {
                         results[ui].records.append(md);
                         results[ui].last.append(isLast);
                     });
    QObject::connect(files, &VEXMotionFileManager::addResourcesFinished, &receiver,
                     [&](QObject *ui, int error) { results[ui].error = error; });
    for (const Case &c : cases) {
        const QString path = folder.filePath(c.name);
        ASSERT_TRUE(c.make(path)) << c.name.toStdString();
        requesters.push_back(std::make_unique<QObject>());
        files->addMyResources(requesters.back().get(), {path});
    }
    ASSERT_TRUE(vex::test::waitUntil(
        [&] {
            // value gives a default Added for a requester not yet heard of, whose -1 counts as
            // unfinished.
            for (const auto &r : requesters)
                if (results.value(r.get()).error < 0)
                    return false;
            return true;
        },
        60000));
    // Cases and requesters were filled in the same order, so one index fits both.
    for (size_t i = 0; i < size_t(cases.size()); ++i) {
        const Case &c = cases[int(i)];
        const Added added = results.value(requesters[i].get());
        EXPECT_EQ(added.error, c.error) << c.name.toStdString();
        // A failed file is known only through the error of its batch; no record is sent for it.
        if (c.error) {
            EXPECT_TRUE(added.records.isEmpty()) << c.name.toStdString() << ": no report of a failed file";
            continue;
        }
        ASSERT_EQ(added.records.size(), 1) << c.name.toStdString();
        const MotionData &d = added.records[0];
        EXPECT_EQ(d.type, c.type) << c.name.toStdString();
        EXPECT_EQ(d.title, c.name);
        EXPECT_EQ(d.groupId, "MY");
        EXPECT_EQ(d.itemId.size(), 32) << "a uuid without braces or hyphens";
        EXPECT_TRUE(files->isValidMotionData(d, false)) << c.name.toStdString();
        // In a batch of one the only file is also the last.
        EXPECT_TRUE(added.last[0]);
    }
}

// One batch of five files must give five reports, just the fifth marked as last, and a single
// closing signal.
TEST_F(MotionFiles, FiveFilesAreReportedOneByOneAndFinishedOnce)
{
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        paths.append(folder.filePath(QStringLiteral("file%1.png").arg(i)));
        ASSERT_TRUE(makeMedia(paths.last(), 64, 36));
    }
    QObject requester;
    QList<bool> last;
    QList<int> finished;
    QObject receiver;
    QObject::connect(files, &VEXMotionFileManager::addResourceFinished, &receiver,
                     [&](QObject *, const MotionData &, bool isLast) { last.append(isLast); });
    QObject::connect(files, &VEXMotionFileManager::addResourcesFinished, &receiver,
                     [&](QObject *, int error) { finished.append(error); });
    files->addMyResources(&requester, paths);
    // The folder of the chosen files is remembered by the call itself, without waiting for the
    // files to be processed.
    EXPECT_EQ(files->getChooseFileDir(), QFileInfo(paths[0]).absolutePath());
    ASSERT_TRUE(vex::test::waitUntil([&] { return !finished.isEmpty(); }, 30000));
    // The wait above ends at the first closing signal. This pause gives a second, unwanted one
    // time to arrive.
    QTest::qWait(1500);
    EXPECT_EQ(last, QList<bool>({false, false, false, false, true}));
    EXPECT_EQ(finished, QList<int>({0})) << "one end of the batch, with no error";
}

// The list name picks the group: "propertyRecentList" stores under RECENT, "myFileList" under MY,
// and "virtualRecentList" is accepted but stores nothing.
TEST_F(MotionFiles, ListsAreStoredAndForgottenByName)
{
    const MotionData sky = category->getMotionDataById("BG_M");
    ASSERT_FALSE(sky.itemId.isEmpty());
    // The returned record is marked deletable even though nothing was stored.
    EXPECT_EQ(files->insertMotionData(sky, "virtualRecentList").canDelete, true);
    EXPECT_TRUE(category->getRecentList().isEmpty()) << "the panel's recent list stores nothing";
    const MotionData recent = files->insertMotionData(sky, "propertyRecentList");
    EXPECT_EQ(recent.groupId, "RECENT");
    EXPECT_EQ(ids(category->getRecentList()), QStringList({"BG_M"}));
    EXPECT_TRUE(files->isValidMotionData(category->getRecentList()[0], false))
        << "a recent entry of the product group is valid in its group";
    // True means that the list name is known, not that something was removed; an unknown name
    // gives false.
    EXPECT_TRUE(files->deleteMotionData(nullptr, recent, "virtualRecentList", false, false));
    EXPECT_EQ(category->getRecentList().size(), 1) << "removes nothing";
    EXPECT_FALSE(files->deleteMotionData(nullptr, recent, "elsewhere", false, false));

    // An own file, recorded and used, then deleted: out of both lists.
    const QString png = folder.filePath("own.png");
    ASSERT_TRUE(makeMedia(png));
    MotionData own;
    QObject receiver;
    QObject::connect(files, &VEXMotionFileManager::addResourceFinished, &receiver,
                     [&](QObject *, const MotionData &md, bool) { own = md; });
    files->addMyResources(&receiver, {png});
    ASSERT_TRUE(vex::test::waitUntil([&] { return !own.itemId.isEmpty(); }, 20000));
    // The record delivered by the signal is entered under the user's files here; inserting returns
    // it with the group it was stored in.
    const MotionData mine = files->insertMotionData(own, "myFileList");
    EXPECT_EQ(mine.groupId, "MY");
    EXPECT_EQ(ids(category->getMyList()), QStringList({own.itemId}));
    files->insertMotionData(category->getMyList()[0], "propertyRecentList");
    // The latest use comes first, ahead of BG_M. value(0) yields an empty string on an empty list,
    // so a failure is reported instead of stopping the program.
    EXPECT_EQ(ids(category->getRecentList()).value(0), own.itemId);
    // Set up before the deletion, since a spy records only what is sent after it was made.
    QSignalSpy gone(files, &VEXMotionFileManager::deleteResourceFinished);
    EXPECT_TRUE(files->deleteMotionData(&receiver, category->getMyList()[0], "myFileList", true, false));
    EXPECT_TRUE(category->getMyList().isEmpty());
    EXPECT_EQ(ids(category->getRecentList()), QStringList({"BG_M"})) << "the own file left the recent list";
    // The thumbnail was made for the list and goes with the entry, whereas the picture belongs to
    // the user and is only referred to.
    EXPECT_FALSE(QFile::exists(own.thumbnailPath));
    EXPECT_TRUE(QFile::exists(png)) << "the user's file stays";
    ASSERT_EQ(gone.size(), 1);
    EXPECT_EQ(gone[0][1].toString(), own.itemId);
    EXPECT_TRUE(gone[0][2].toBool()) << "the flags pass through";
}

// Clearing the user's files has three effects checked here: MY is emptied, the recent list loses
// only the own entries, and a source showing one of the files is reset.
TEST_F(MotionFiles, DeletingAllOwnFilesKeepsTheOtherRecentEntries)
{
    const QString png = folder.filePath("own.png");
    ASSERT_TRUE(makeMedia(png));
    MotionData own;
    QObject receiver;
    QObject::connect(files, &VEXMotionFileManager::addResourceFinished, &receiver,
                     [&](QObject *, const MotionData &md, bool) { own = md; });
    files->addMyResources(&receiver, {png});
    ASSERT_TRUE(vex::test::waitUntil([&] { return !own.itemId.isEmpty(); }, 20000));
    files->insertMotionData(own, "myFileList");
    files->insertMotionData(category->getMotionDataById("BG_M"), "propertyRecentList");
    // A source that uses the file about to be deleted, to show that it is let go as well.
    rir_source_t *source = backgroundSource("shows it", own.itemId);
    QSignalSpy starting(files, &VEXMotionFileManager::deleteMyResources);
    files->deleteAllMyResources(&receiver);
    EXPECT_EQ(starting.size(), 1);
    EXPECT_TRUE(category->getMyList().isEmpty());
    EXPECT_EQ(ids(category->getRecentList()), QStringList({"BG_M"}));
    // The lists are empty as soon as the call returns, but the files are removed on another
    // thread, so this has to be waited for.
    ASSERT_TRUE(vex::test::waitUntil([&] { return !QFile::exists(own.thumbnailPath); }, 5000))
        << "the delete thread removes the thumbnail";
    EXPECT_TRUE(QFile::exists(png));
    // The settings are fetched after the deletion, and the wrapper releases them at the end of the
    // scope.
    RIRDataAutoRelease settings = rir_source_get_settings(source);
    EXPECT_STREQ(rir_data_get_string(settings, "item_id"), "");
}

// Two sources with different items show that a reset reaches only those whose item_id is in the
// list.
TEST_F(MotionFiles, SourcesAreResetOnlyForTheNamedItems)
{
    rir_source_t *other = backgroundSource("other", "BG_S");
    rir_source_t *chosen = backgroundSource("chosen", "BG_M");
    // An empty list means no items, not all of them: BG_S must still be set afterwards.
    sourceClearBackgroundTemplate({});
    sourceClearBackgroundTemplate({"BG_M"});
    RIRDataAutoRelease o = rir_source_get_settings(other);
    RIRDataAutoRelease c = rir_source_get_settings(chosen);
    EXPECT_STREQ(rir_data_get_string(o, "item_id"), "BG_S");
    EXPECT_STREQ(rir_data_get_string(o, "file_path"), "/somewhere/file.png");
    EXPECT_STREQ(rir_data_get_string(c, "item_id"), "");
    EXPECT_EQ(rir_data_get_int(c, "item_type"), 0);
    EXPECT_STREQ(rir_data_get_string(c, "thumbnail_file_path"), "");
    bool camera = true;
    bool used = false;
    // BG_S is in use because the first source still names it. BG_M is not, since the only source
    // that had it was reset above.
    VEXVirtualBgManager::instance()->checkResourceIsUsed("BG_S", camera, used);
    EXPECT_TRUE(camera) << "passes through";
    EXPECT_TRUE(used);
    camera = false;
    used = false;
    VEXVirtualBgManager::instance()->checkResourceIsUsed("BG_M", camera, used);
    EXPECT_FALSE(used);
}

// A record needs an id, a title, a type and existing files. The group is asked about only for
// deletable records, which must be in MY or RECENT, and the second argument waives just that
// question.
TEST_F(MotionFiles, TheValidityRule)
{
    const QString file = folder.filePath("a.png");
    const QString thumb = folder.filePath("a_thumb.png");
    ASSERT_TRUE(makeMedia(file));
    ASSERT_TRUE(makeMedia(thumb));
    MotionData base;
    base.itemId = "x";
    base.title = "a.png";
    base.type = MotionType::Static;
    base.resourcePath = file;
    base.thumbnailPath = thumb;
    base.staticImgPath = thumb;
    struct Case
    {
        const char *name;
        std::function<void(MotionData &)> change;
        bool valid;
        bool validSkippingGroup;
    };
    // A still with its own path must exist on disk. When it names the resource itself there is
    // nothing more to find, so that case stays valid.
    const QList<Case> cases = {
        {"product item", [](MotionData &) {}, true, true},
        {"own file of MY", [](MotionData &d) { d.canDelete = true, d.groupId = "MY"; }, true, true},
        {"own file of RECENT", [](MotionData &d) { d.canDelete = true, d.groupId = "RECENT"; }, true, true},
        {"own file of another group", [](MotionData &d) { d.canDelete = true, d.groupId = "VEXIL"; }, false, true},
        {"no id", [](MotionData &d) { d.itemId.clear(); }, false, false},
        {"no title", [](MotionData &d) { d.title.clear(); }, false, false},
        {"no type", [](MotionData &d) { d.type = MotionType::None; }, false, false},
        {"file gone", [&](MotionData &d) { d.resourcePath = folder.filePath("gone.png"); }, false, false},
        {"still of its own gone", [&](MotionData &d) { d.staticImgPath = folder.filePath("gone.png"); }, false, false},
        {"still is the file", [&](MotionData &d) { d.staticImgPath = d.resourcePath; }, true, true},
    };
    for (const Case &c : cases) {
        // A fresh copy for each case, so that changes do not add up.
        MotionData d = base;
        c.change(d);
        EXPECT_EQ(files->isValidMotionData(d, false), c.valid) << c.name;
        EXPECT_EQ(files->isValidMotionData(d, true), c.validSkippingGroup) << c.name;
    }
    QList<MotionData> out;
    QList<MotionData> removed;
    MotionData gone = base;
    gone.itemId = "gone";
    gone.resourcePath.clear();
    // Invalid records are left out of the result and collected in removed. The answer tells
    // whether the result differs from the earlier list given second: an empty one here, the same
    // one in the next call.
    EXPECT_TRUE(files->copyList(out, {}, {base, gone}, &removed));
    EXPECT_EQ(ids(out), QStringList({"x"}));
    EXPECT_EQ(ids(removed), QStringList({"gone"}));
    QList<MotionData> again;
    EXPECT_FALSE(files->copyList(again, out, {base}));
    QList<MotionData> newly;
    QList<MotionData> before{gone};
    // Not a repeatable question: with the same variables passed again, the entry counts as known
    // the first time and as new the second, when it also lands in newly.
    EXPECT_FALSE(files->isRemovedChanged(newly, removed, before)) << "reported already";
    EXPECT_TRUE(files->isRemovedChanged(newly, removed, before));
    EXPECT_EQ(ids(newly), QStringList({"gone"}));
}

// Receives thumbnails as a tile does.
struct Receiver : VEXResourcesThumbnailProcessFinished
{
    // Atomic because the test polls it without the lock while the thumbnail thread writes. It is
    // raised last, so whoever sees the new count also finds the pictures of that answer in place.
    std::atomic<int> calls{0};
    QThread *thread = nullptr;
    QImage normal;
    QImage selected;
    QMutex lock;
    void processThumbnailFinished(QThread *on, const QString &, const QImage &n, const QImage &s) override
    {
        QMutexLocker locker(&lock);
        thread = on;
        normal = n;
        selected = s;
        ++calls;
    }
};

// The receiver is a local object that the thumbnail thread calls back, so every request is waited
// for before the next step and before the test ends.
TEST_F(MotionFiles, ThumbnailsComeFromTheThumbnailThread)
{
    const MotionData sky = category->getMotionDataById("BG_M");
    Receiver r;
    QSize before;
    QMargins margins;
    int radius = 0;
    files->getThumbnailPixmapSize(before, margins, radius, true);
    // Answered inside the call with null pictures, which is why the count can be checked without
    // waiting.
    files->getThumbnailPixmapAsync(&r, sky, QSize(0, 0), 4.0, true);
    EXPECT_EQ(r.calls, 1) << "an empty size is answered at once";
    EXPECT_TRUE(r.normal.isNull());
    QSize after;
    files->getThumbnailPixmapSize(after, margins, radius, true);
    EXPECT_EQ(after, before) << "and leaves the geometry";

    // Two sizes are asked for in a row and both requests are answered, which makes three calls
    // with the one before. The pictures follow the later size: 157x88 times 4 is 628x352.
    files->getThumbnailPixmapAsync(&r, sky, QSize(100, 50), 4.0, true);
    files->getThumbnailPixmapAsync(&r, sky, QSize(157, 88), 4.0, true);
    ASSERT_TRUE(vex::test::waitUntil([&] { return r.calls == 3; }, 10000));
    {
        QMutexLocker locker(&r.lock);
        EXPECT_NE(r.thread, QThread::currentThread()) << "made off the main thread";
        EXPECT_EQ(r.normal.size(), QSize(628, 352)) << "the latest size of the look, four times over";
        EXPECT_EQ(r.selected.size(), QSize(628, 352));
        // Two pixels below the middle of the top edge, where only the selected picture's frame can
        // supply the colour.
        EXPECT_EQ(r.selected.pixelColor(r.selected.width() / 2, 2), QColor(Qt::yellow)) << "the yellow frame";
        EXPECT_EQ(qAlpha(r.normal.pixel(0, 0)), 0) << "rounded corners";
    }
    files->getThumbnailPixmapSize(after, margins, radius, true);
    EXPECT_EQ(margins, QMargins(8, 8, 8, 8));
    EXPECT_EQ(radius, 12);
    // The cache answers by item, look and exact size: the pair made above has the scaled size.
    QImage normal;
    QImage selected;
    EXPECT_TRUE(files->getThumbnailPixmap(normal, selected, "BG_M", QSize(628, 352), true));
    EXPECT_EQ(selected.size(), QSize(628, 352));
    EXPECT_FALSE(files->getThumbnailPixmap(normal, selected, "BG_M", QSize(157, 88), true)) << "not the widget size";
    EXPECT_FALSE(files->getThumbnailPixmap(normal, selected, "BG_M", QSize(628, 352), false)) << "not the panel look";

    MotionData none;
    none.itemId = "nothing";
    // An item without a picture is still answered, with null pictures, so a tile is not left
    // waiting.
    files->getThumbnailPixmapAsync(&r, none, QSize(157, 88), 4.0, true);
    ASSERT_TRUE(vex::test::waitUntil([&] { return r.calls == 4; }, 10000));
    EXPECT_TRUE(r.normal.isNull()) << "no picture, null answers";

    files->updateThumbnailPixmap("BG_M", QImage());
    EXPECT_FALSE(files->hasThumbnailPixmap("BG_M")) << "a null picture empties the entry";
}

// addBatchCache fills the pool up to the given number instead of adding that many: at 12 free
// tiles a request for 10 adds none, at 4 it adds 6.
TEST_F(MotionFiles, TheTilePoolAddsOnlyWhatIsMissing)
{
    std::vector<VEXMotionItemView *> taken;
    // Brings the pool to a known level first, as earlier use may have left more tiles in it.
    while (VEXMotionItemView::freeCount() > 12)
        taken.push_back(VEXMotionItemView::alloc(MotionData(), false));
    VEXMotionItemView::addBatchCache(10, true);
    EXPECT_EQ(VEXMotionItemView::freeCount(), 12);
    while (VEXMotionItemView::freeCount() > 4)
        taken.push_back(VEXMotionItemView::alloc(MotionData(), false));
    VEXMotionItemView::addBatchCache(10, true);
    EXPECT_EQ(VEXMotionItemView::freeCount(), 10);
    VEXMotionItemView *late = taken.back();
    MotionData other;
    other.itemId = "other";
    late->setMotionData(other, false);
    // Passing the tile's own thread makes it handle the answer at once, so the result can be
    // checked directly. The ids "earlier" and "other" differ, as when a tile is reused before its
    // old answer arrives.
    late->processThumbnailFinished(late->thread(), "earlier", QImage(8, 8, QImage::Format_ARGB32),
                                   QImage(8, 8, QImage::Format_ARGB32));
    EXPECT_FALSE(late->hasThumbnail()) << "an answer for another item is dropped";
    // Releasing returns a tile to the pool without destroying it, so late may still be called
    // below. The id matches this time, and only the release makes the tile refuse the pictures.
    for (VEXMotionItemView *view : taken)
        VEXMotionItemView::dealloc(view);
    late->processThumbnailFinished(late->thread(), "other", QImage(8, 8, QImage::Format_ARGB32),
                                   QImage(8, 8, QImage::Format_ARGB32));
    EXPECT_FALSE(late->hasThumbnail()) << "a released tile ignores late answers";
}

TEST_F(MotionFiles, ATileTakesAWorkersPicturesOnItsOwnThreadAndShowsCloseOnlyForOwnFiles)
{
    MotionData product;
    product.itemId = "product";
    product.title = "Product";
    VEXMotionItemView *view = VEXMotionItemView::alloc(product, false);
    view->setImageSize(QSize(1, 5));
    EXPECT_EQ(view->size(), QSize(1, 5)) << "the size is taken even when too small to ask for pictures";

    // An answer made on a worker thread is queued to the tile's thread.
    std::unique_ptr<QThread> worker(QThread::create([view] {
        // The worker passes its own thread, which tells the tile that it must not take the
        // pictures here.
        view->processThumbnailFinished(QThread::currentThread(), "product", QImage(8, 8, QImage::Format_ARGB32),
                                       QImage(8, 8, QImage::Format_ARGB32));
    }));
    worker->start();
    // Waiting for the worker does not run this thread's events, so the queued answer is still
    // pending at the next check and arrives only in the polling after it.
    ASSERT_TRUE(worker->wait(10000));
    EXPECT_FALSE(view->hasThumbnail()) << "not taken on the worker";
    EXPECT_TRUE(vex::test::waitUntil([&] { return view->hasThumbnail(); }, 5000));

    // A child widget counts as visible only while its parent is shown, so without this the close
    // button would read as hidden for own files too.
    view->show();
    const struct
    {
        bool own;
        bool shown;
    } cases[] = {{false, false}, {true, true}};
    // One tile shows the product's record first and the own file's next, so the button must follow
    // the current record and not the one the tile was allocated with.
    for (const auto &c : cases) {
        MotionData d = product;
        d.canDelete = c.own;
        view->setMotionData(d, false);
        QEvent enter(QEvent::Enter);
        // sendEvent delivers before it returns, so the button can be checked straight away.
        QCoreApplication::sendEvent(view, &enter);
        EXPECT_EQ(view->closeButton()->isVisible(), c.shown) << "own file: " << c.own;
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(view, &leave);
        EXPECT_FALSE(view->closeButton()->isVisible()) << "hidden once the cursor leaves";
    }
    // The released tile is hidden and detached from any parent, ready for another list, and the
    // pointer stays usable for the checks.
    VEXMotionItemView::dealloc(view);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->parentWidget(), nullptr);
}

} // namespace
