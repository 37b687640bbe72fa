// The background music without a window: play-list entries and their
// messages, the supported files, clock texts, the library's selection, the
// covers extracted from files and where they may be deleted, the play list's
// rows and drops.
#include <GetCoverThread.h>
#include <RIRApp.h>
#include <VEXBgmControlsView.h>
#include <VEXBgmDataViewManager.h>
#include <VEXBgmDragView.h>
#include <VEXBgmItemDelegate.h>
#include <bgm-messages.h>
#include <vex-frontend-paths.h>
#include <vex-music-stand-in.h>

#include <rir/rir.h>

#include <gtest/gtest.h>
#include <vex-studio-screenshot.h>

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QSlider>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fills only cut 0, so these songs answer GetUrl(0) and GetDuration(0) with the given path and a
// length of 2. The path is stored as text and need not exist, which lets most tests use made-up
// ones such as "/m/a.mp3".
VEXBgmItemData localSong(const QString &path, const QString &title)
{
    VEXBgmItemData entry;
    entry.durationType = 0;
    entry.SetUrl(path, 0);
    entry.SetDuration(0, 2);
    entry.title = title;
    entry.producer = QStringLiteral("Tester");
    entry.isLocalFile = true;
    return entry;
}

TEST(MusicEntry, DurationTypesSelectTheirCutAndAllOthersTheFullSong)
{
    // A fresh entry has type -1, meaning no cut was chosen. The loop then gives each type its own
    // address and length, u0 with 10 up to u3 with 13, so a mixed-up slot shows in the value read
    // back.
    VEXBgmItemData entry;
    EXPECT_EQ(entry.durationType, -1);
    for (int type : {0, 1, 2, 3}) {
        entry.SetUrl(QStringLiteral("u%1").arg(type), type);
        entry.SetDuration(type, 10 + type);
    }
    EXPECT_EQ(entry.url15Seconds, "u0");
    EXPECT_EQ(entry.url60Seconds, "u2");
    // Type 3 is the full song, and both the unset -1 and the unknown 7 read that same slot. A
    // caller therefore gets the full song's u3 and 13 for them, not an empty text.
    for (int type : {-1, 3, 7}) {
        EXPECT_EQ(entry.GetUrl(type), "u3") << type;
        EXPECT_EQ(entry.GetDuration(type), 13) << type;
    }
    entry.title = QStringLiteral("Morning");
    entry.durationType = 3;
    // The key is the title followed by the type number, so two cuts of one song have different
    // keys.
    EXPECT_EQ(entry.GetKey(), "Morning3");
}

TEST(MusicEntry, ClockTexts)
{
    // Below an hour the text has two fields; from 3600 on it gains the hours, "01:00:00". A whole
    // day, 86400, and a negative count lie outside the range and give an empty text.
    const std::pair<int, const char *> cases[] = {{0, "00:00"},       {59, "00:59"}, {3599, "59:59"},
                                                  {3600, "01:00:00"}, {86400, ""},   {-1, ""}};
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(VEXBgmDataViewManager::ConvertIntToTimeString(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(MusicEntry, OnlyAWholeAudioSuffixIsSupported)
{
    // A part of a pattern or an empty suffix is no audio file.
    const std::pair<const char *, bool> cases[] = {{"Song.MP3", true},  {"/a/b.flac", true}, {"x.aif", true},
                                                   {"song.mp4", false}, {"x.mp", false},     {"x.a", false},
                                                   {"x.", false},       {"noext", false},    {"dir.mp3/file", false}};
    // The suffix is compared whole and without regard to case: "MP3" passes, while "mp" and "a",
    // which are only parts of known suffixes, do not. In "dir.mp3/file" the dot belongs to the
    // folder, so the file has no suffix at all.
    for (const auto &[path, supported] : cases)
        EXPECT_EQ(VEXBgmDataViewManager::IsSupportFormat(QString::fromLatin1(path)), supported) << path;
    // An empty list is refused, and one supported file is enough for a mixed list: the text file
    // comes first here and does not spoil the answer.
    EXPECT_FALSE(VEXBgmDataViewManager::IsSupportFormat(QList<QUrl>{}));
    EXPECT_TRUE(VEXBgmDataViewManager::IsSupportFormat(
        QList<QUrl>{QUrl::fromLocalFile("/t/notes.txt"), QUrl::fromLocalFile("/t/My%20Song.wav")}));
}

TEST(MusicEntry, TheLibrarySelectionKeepsOneEntryPerTitleAndCut)
{
    // The manager is one shared instance, so its list is emptied before and after to keep entries
    // from leaking between tests.
    VEXBgmDataViewManager *manager = VEXBgmDataViewManager::Instance();
    manager->ClearCachePlayList();
    VEXBgmItemData a;
    a.title = QStringLiteral("A");
    a.durationType = 3;
    VEXBgmItemData shortA = a;
    shortA.durationType = 0;
    // The second add of the same title and type changes nothing. The short cut differs in type
    // alone and counts as another entry, which makes two.
    manager->AddCachePlayList(a);
    manager->AddCachePlayList(a);
    manager->AddCachePlayList(shortA);
    ASSERT_EQ(manager->GetCachePlayListSize(), 2);
    EXPECT_EQ(manager->GetCachePlayList().first().durationType, 0) << "newest first";
    // Deleting matches title and type together, so the short cut with the same title has to stay.
    manager->DeleteCachePlayList(a);
    EXPECT_FALSE(manager->CachePlayListExisted(a));
    EXPECT_TRUE(manager->CachePlayListExisted(shortA));
    manager->ClearCachePlayList();

    auto *button = new QPushButton;
    manager->AddGroupButton(QStringLiteral("g"), button);
    EXPECT_EQ(manager->GetGroupButton(QStringLiteral("g")), button);
    // The button is deleted behind the manager's back. The lookup must then answer null, because a
    // kept raw pointer would lead to freed memory.
    delete button;
    EXPECT_EQ(manager->GetGroupButton(QStringLiteral("g")), nullptr);
}

TEST(MusicMessages, AnEntryObjectReadsBackWithoutItsGroup)
{
    VEXBgmItemData entry = localSong(QStringLiteral("/m/a.mp3"), QStringLiteral("A"));
    entry.group = QStringLiteral("Calm");
    entry.coverPath = QStringLiteral("/c.png");
    entry.hasCover = true;
    // Released by its wrapper at the end of the test, so an early return from a failed check does
    // not leak it.
    RIRDataAutoRelease object(rir_data_create());
    vex::bgm::writeEntry(object, entry);
    // Numbers travel as texts in the message: type 0 as "0" and the length 2 as "2". A reader that
    // asked the object for integers would not find them in this form.
    EXPECT_STREQ(rir_data_get_string(object, "duration_type"), "0");
    EXPECT_STREQ(rir_data_get_string(object, "music"), "/m/a.mp3");
    EXPECT_STREQ(rir_data_get_string(object, "duration"), "2");
    const VEXBgmItemData back = vex::bgm::readEntry(object);
    EXPECT_EQ(back.title, "A");
    EXPECT_EQ(back.GetUrl(0), "/m/a.mp3");
    EXPECT_EQ(back.GetDuration(0), 2);
    EXPECT_TRUE(back.isLocalFile && back.hasCover);
    EXPECT_EQ(back.coverPath, "/c.png");
    // The group was set to "Calm" above but is not restored by the reader, so code that needs it
    // has to get it elsewhere.
    EXPECT_TRUE(back.group.isEmpty());

    // Text that is no number reads as type 0, the first cut, while a null object gives a default
    // entry with type -1. The two cases can thus be told apart.
    rir_data_set_string(object, "duration_type", "abc");
    EXPECT_EQ(vex::bgm::readEntry(object).durationType, 0);
    EXPECT_EQ(vex::bgm::readEntry(nullptr).durationType, -1);
    // Loop modes are stored by name. Mode 2 is "NoLoop", "LoopOne" is mode 1, and an unknown name
    // gives -1, which leaves the choice of a fallback to the caller.
    EXPECT_EQ(QString::fromLatin1(vex::bgm::loopKey(2)), "NoLoop");
    EXPECT_EQ(vex::bgm::loopFromKey(QStringLiteral("LoopOne")), 1);
    EXPECT_EQ(vex::bgm::loopFromKey(QStringLiteral("Sometimes")), -1);
}

// Fixture for the tests that use the play list or cover files; each test gets its own instance and
// so its own folder.
class MusicList : public testing::Test
{
protected:
    // Installed before the test body runs, so that code asking for a configuration path gets the
    // program's own function.
    void SetUp() override { vex_set_config_path(GetAppConfigPath); }
    // Deleted with its contents when the test ends.
    QTemporaryDir dir;
};

TEST(MusicCovers, APictureWithTooFewBytesGivesNoImage)
{
    // Four bytes per pixel make 2 x 2 x 4 = 16 bytes, exactly what the picture needs.
    const QByteArray pixels(2 * 2 * 4, char(0x7f));
    const QImage whole = GetCoverThread::CaptureImage(2, 2, pixels.constData(), int(pixels.size()));
    ASSERT_FALSE(whole.isNull());
    EXPECT_EQ(whole.size(), QSize(2, 2));
    // Reading a 2 x 2 picture from 6 bytes would read past them.
    EXPECT_TRUE(GetCoverThread::CaptureImage(2, 2, pixels.constData(), 6).isNull());
    // The stated size of 16 would be enough, so only the missing data can be the reason for the
    // null image.
    EXPECT_TRUE(GetCoverThread::CaptureImage(2, 2, nullptr, 16).isNull());
}

TEST(MusicCovers, StoredCoversAreBoundedTo390)
{
    // The longer side is brought down to 390 and the ratio kept: 1000 x 500 is scaled by 0.39 to
    // 390 x 195. A picture already at the limit keeps its size.
    const std::pair<QSize, QSize> cases[] = {
        {{1000, 500}, {390, 195}}, {{500, 1000}, {195, 390}}, {{390, 390}, {390, 390}}};
    for (const auto &[size, stored] : cases) {
        QImage image(size, QImage::Format_RGBA8888);
        image.fill(Qt::red);
        EXPECT_EQ(GetCoverThread::boundCover(image).size(), stored) << size.width();
    }
}

TEST_F(MusicList, CoversSavedInOneMillisecondGetTheirOwnFiles)
{
    // Named by the millisecond, the second cover overwrote the first and a song showed another's cover.
    QSet<QString> paths;
    // Twenty calls in a tight loop usually fall within the same few milliseconds. The set drops
    // duplicates, so any repeated name would bring its size below 20.
    for (int i = 0; i < 20; ++i)
        paths.insert(GetCoverThread::GetTempImageFilePath(QStringLiteral(".png"), 0));
    EXPECT_EQ(paths.size(), 20);
    // Deletion is limited to the cover folder, so a cover stored elsewhere would never be removed
    // with its song.
    for (const QString &path : paths) {
        EXPECT_TRUE(path.startsWith(VEXBgmDragView::coverFolder())) << path.toStdString();
        EXPECT_FALSE(path.startsWith(QDir::tempPath())) << "not in the shared temporary folder";
    }
}

TEST_F(MusicList, ARemovedOrClearedSongDeletesOnlyACoverOfTheProgramsOwnFolder)
{
    // Cover paths come from the collection: a shared one may name any file.
    const QString outside = dir.filePath("photo.png");
    // The outside picture must really exist, or the later check that it survived would prove
    // nothing.
    QImage(4, 4, QImage::Format_RGB32).save(outside);
    // Clearing the list and removing single songs are separate ways to drop a cover, and both have
    // to keep the rule.
    for (const bool clear : {false, true}) {
        SCOPED_TRACE(clear ? "clear" : "remove");
        // Each round needs a new cover of its own, because the round before has deleted its file.
        // The call only gives a path; saving the image creates the file.
        const QString own = GetCoverThread::GetTempImageFilePath(QStringLiteral(".png"), 0);
        QImage(4, 4, QImage::Format_RGB32).save(own);
        VEXBgmDragView view;
        VEXBgmItemData a = localSong(dir.filePath("a.mp3"), "A"), b = localSong(dir.filePath("b.mp3"), "B");
        a.coverPath = outside;
        b.coverPath = own;
        view.UpdateWidget({a, b});
        if (clear) {
            view.Clear();
        } else {
            view.Remove(a);
            view.Remove(b);
        }
        // Both songs leave the list whatever happens to their covers; the folder decides about the
        // file alone.
        EXPECT_EQ(view.Count(), 0);
        EXPECT_TRUE(QFileInfo::exists(outside));
        EXPECT_FALSE(QFileInfo::exists(own));
    }
}

TEST_F(MusicList, RowsAnswerTheirStatesAndLookups)
{
    VEXBgmDragView view;
    VEXBgmItemData a = localSong("/m/a.mp3", "A"), b = localSong("/m/b.mp3", "B");
    view.InsertWidget({a, b});
    ASSERT_EQ(view.Count(), 2);
    EXPECT_EQ(view.Get(0).title, "A") << "inserted at the top in list order";
    // An index before the first or after the last row gives a default entry, with type -1 and an
    // empty title, so callers can tell a miss without checking the count first.
    EXPECT_EQ(view.Get(-1).durationType, -1);
    EXPECT_EQ(view.Get(2).title, "");
    // Rows are looked up by address, and the id is the row number counted from 0.
    EXPECT_TRUE(view.Existed("/m/b.mp3"));
    EXPECT_EQ(view.GetId("/m/b.mp3"), 1);
    // The current row takes the entry whole, its media status included.
    view.SetMediaStatus(1, MediaOpening);
    // The copy keeps b's address and type but gets another title, so row 1 must be found without
    // the help of the title. The row then takes over both the new title and the playing status.
    VEXBgmItemData playing = b;
    playing.mediaStatus = MediaPlaying;
    playing.title = QStringLiteral("B (renamed)");
    view.SetCurrentRow(playing);
    EXPECT_EQ(view.GetCurrentRow(), 1);
    EXPECT_EQ(view.Get(1).mediaStatus, MediaPlaying);
    EXPECT_EQ(view.Get(1).title, "B (renamed)");
    // An invalid status marks the row as disabled, and the mark is sticky: a later playing status
    // leaves it set, and it goes with MediaNone.
    view.SetMediaStatus(0, MediaInvalid);
    EXPECT_TRUE(view.Get(0).isDisable);
    view.SetMediaStatus(0, MediaPlaying);
    EXPECT_TRUE(view.Get(0).isDisable) << "only none clears the mark";
    view.SetMediaStatus(0, MediaNone);
    EXPECT_FALSE(view.Get(0).isDisable);
    // Row -1 gives an invalid model index; writing to it must be refused and not reach a row.
    EXPECT_FALSE(view.GetStm()->setData(view.GetStm()->index(-1, 0), QVariant::fromValue(a), BgmDataRole));
}

TEST_F(MusicList, DroppedFilesKeepOnlyExistingAudio)
{
    // Makes a real audio file, since the drop keeps only files that exist on disk.
    const QString song = vex::test::makeMp3(dir.path(), "tone", 0.3);
    ASSERT_FALSE(song.isEmpty());
    const QString text = dir.filePath("notes.txt");
    // The temporary QFile creates an empty file and closes it at the end of the statement. The
    // text file thus exists and can only be turned down for its suffix.
    QFile(text).open(QIODevice::WriteOnly);
    VEXBgmDragView view;
    view.resize(300, 300);
    view.show();
    QSignalSpy dropped(&view, &VEXBgmDragView::AudioFileDraggedIn);
    // Drag and drop events do not take ownership of their mime data, so both objects are deleted
    // at the end, after the last event that refers to them.
    auto *mime = new QMimeData;
    mime->setUrls(
        {QUrl::fromLocalFile(song), QUrl::fromLocalFile(dir.filePath("gone.mp3")), QUrl::fromLocalFile(text)});
    // A scroll area receives its drags through the viewport, so the events are sent there. The
    // entering drag is accepted although one of its three files is no audio.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &drop);
    // sendEvent delivers at once, so the signal has already arrived. Of the three files one
    // remains: "gone.mp3" has the right suffix but does not exist, and "notes.txt" is no audio.
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped.at(0).at(0).value<QList<QString>>(), QList<QString>{song});

    // With nothing but a text file the drag is refused on entering, before any drop could happen.
    auto *texts = new QMimeData;
    texts->setUrls({QUrl::fromLocalFile(text)});
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, texts, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    delete mime;
    delete texts;
}

// The whole screen's picture, saved for people to look at.
QImage screenPicture(const QString &name)
{
    // Runs the event loop for a moment so that pending repaints reach the screen before it is
    // grabbed.
    QTest::qWait(150);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    // Saving does not create folders, so the folder has to be there first.
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    screen.save(QStringLiteral(VEX_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
    return screen.toImage();
}

using vex::test::pixelsNear;

// The context bar's player shows the slider's handle only under the pointer or while a song
// plays, the times in grey and the elapsed time in yellow while playing.
TEST(MusicPlayerLook, TheSliderHandleShowsOnlyWhileThePlayerCanSeek)
{
    QWidget window;
    window.setStyleSheet(QStringLiteral("background: #272727;"));
    window.setGeometry(100, 100, 560, 48);
    auto *player = new VEXBgmControlsView(&window);
    player->setGeometry(0, 0, 560, 48);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The parts are found by object name, so renaming one in the view breaks this test; the check
    // below stops it before a null pointer is used.
    auto *slider = player->findChild<QSlider *>(QStringLiteral("playingSlider"));
    auto *elapsed = player->findChild<QLabel *>(QStringLiteral("currentTimeLabel"));
    auto *total = player->findChild<QLabel *>(QStringLiteral("durationLabel"));
    ASSERT_TRUE(slider && elapsed && total);
    const QColor handle(0xff, 0xff, 0xff), grey(0xba, 0xba, 0xba), yellow(0xef, 0xfc, 0x35);

    player->UpdateUI();
    const QImage idle = screenPicture(QStringLiteral("music_player_without_song"));
    EXPECT_EQ(pixelsNear(idle, slider, handle), 0) << "no handle while there is nothing to seek";

    VEXBgmItemData song;
    song.durationType = 0;
    song.SetDuration(0, 75);
    song.title = QStringLiteral("Song");
    // A selected song that does not play shows its times, but both in grey and still without the
    // handle.
    player->setSelectState(song);
    const QImage selected = screenPicture(QStringLiteral("music_player_song_selected"));
    EXPECT_EQ(pixelsNear(selected, slider, handle), 0);
    EXPECT_GT(pixelsNear(selected, total, grey), 0) << "the song's length in grey";
    EXPECT_GT(pixelsNear(selected, elapsed, grey), 0);
    EXPECT_EQ(pixelsNear(selected, elapsed, yellow), 0);

    // The pointer over the slider brings the handle, leaving it takes the handle away.
    QTest::mouseMove(slider, slider->rect().center());
    // Pointer moves arrive through the window system with a delay, so the test waits for the
    // slider's "enter" property before taking the picture.
    ASSERT_TRUE(QTest::qWaitFor([&] { return slider->property("enter").toBool(); }, 3000));
    const QImage hovered = screenPicture(QStringLiteral("music_player_slider_hovered"));
    // Asks for 20 pixels and not just one, so that a few stray light pixels do not pass for the
    // handle.
    EXPECT_GE(pixelsNear(hovered, slider, handle), 20) << "the round handle at the slider's start";
    QTest::mouseMove(&window, QPoint(5, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !slider->property("enter").toBool(); }, 3000));
    EXPECT_EQ(pixelsNear(screenPicture(QStringLiteral("music_player_slider_left")), slider, handle), 0);

    // The play state's look as the source's notice sets it.
    player->SetPlayingState();
    // The pointer was moved off the slider above, so the handle in this picture comes from the
    // playing state alone.
    const QImage playing = screenPicture(QStringLiteral("music_player_playing"));
    EXPECT_GT(pixelsNear(playing, elapsed, yellow), 0) << "the elapsed time in yellow while playing";
    EXPECT_GE(pixelsNear(playing, slider, handle), 20);
}

TEST(MusicPainter, AnimationFramesWrapAndTitlesGetTheRoomLeft)
{
    // The frame counters are static and shared by all delegates, so the test sets them itself.
    // With 8 frames, the step after frame 8 leads back to 1, and setting 9, past the end, gives 1
    // too.
    VEXBgmItemDelegate::totalFrame(8);
    VEXBgmItemDelegate::setCurrentFrame(8);
    VEXBgmItemDelegate::nextLoadFrame();
    EXPECT_EQ(VEXBgmItemDelegate::currentFrame(), 1);
    VEXBgmItemDelegate::setCurrentFrame(9);
    EXPECT_EQ(VEXBgmItemDelegate::currentFrame(), 1);
    // Fixes the scale, so that the widths compared below differ only by the row's state.
    VEXBgmItemDelegate::setDpi(1.0f);
    // For the same 300 wide row, hovering leaves the title less room, and a local file leaves it
    // more.
    const int hovered = VEXBgmItemDelegate::titleSpace(300, true, false);
    EXPECT_LT(hovered, VEXBgmItemDelegate::titleSpace(300, false, false));
    EXPECT_LT(VEXBgmItemDelegate::titleSpace(300, false, false), VEXBgmItemDelegate::titleSpace(300, false, true))
        << "a local file has no badge";
}

} // namespace
