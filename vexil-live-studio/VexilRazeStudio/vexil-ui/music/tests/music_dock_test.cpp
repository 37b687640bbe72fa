// The background music in the product window, with librir running the fixture
// collection and a music source in its scene: the dock opened from the side bar,
// audio files dropped on it, songs of the free-music library (the stand-in's
// "music" category with MP3s that ffmpeg made) added through the library window,
// played in order into the mixer, paused, skipped and looped from the dock and
// from the context bar's player, and songs that cannot be played skipped. A library
// that cannot be downloaded offers a retry in its window.
#include "product-window-fixture.h"

#include <CategoryMusic.h>
#include <GetCoverThread.h>
#include <VEXBackgroundMusicView-ui.h>
#include <VEXBackgroundMusicView.h>
#include <VEXBgmControlsView.h>
#include <VEXBgmDataViewManager.h>
#include <VEXBgmHost.h>
#include <VEXBgmLibraryItem.h>
#include <VEXBgmLibraryView.h>
#include <VEXLabels.h>
#include <VEXPushButtons.h>
#include <VEXToastMsgFrame.h>
#include <bgm-messages.h>
#include <main-window-text.h>
#include <music-constants.h>
#include <vex-frontend-lookup.h>
#include <vex-frontend-paths.h>
#include <vex-music-stand-in.h>
#include <vex-rsm-manager.h>
#include <vex-sound-server.h>

#include <rir/rir-audio.h>
#include <rir/rir-scene.h>
#include <rir/rir-source-info.h>

#include <QAbstractButton>
#include <QJsonArray>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QWindow>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDebug>
#include <QDropEvent>
#include <QProcess>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QMimeData>
#include <QRadioButton>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QStyleFactory>
#include <VEXUiApp.h>
#include <vex-ui-css.h>
#include <vex-studio-screenshot.h>
#include <vex-x-test-pointer.h>

#include <atomic>
#include <mutex>

namespace {

using vex::test::MusicSong;

struct Peak
{
    std::mutex mutex;
    float max = -100.0f;
    void reset()
    {
        std::lock_guard lock(mutex);
        max = -100.0f;
    }
    float value()
    {
        std::lock_guard lock(mutex);
        return max;
    }
};

// The catalogue of every case: its songs are made once a round and served from one server that
// lives as long as the suite.
QList<MusicSong> catalogue()
{
    return {
        {"calm_1", "Calm", "Morning Light", "Vexil Sound", {{0, 1.0}, {3, 2.0}}, true, {}},
        {"calm_2", "Calm", "Quiet Harbour", "Ana Ruiz", {{1, 1.0}, {3, 2.0}}, false, {}},
        {"calm_3", "Calm", "Lost Track", "Ana Ruiz", {{3, 2.0}}, false, {3}},
        {"upbeat_1", "Upbeat", "City Run", "Kilo Park", {{3, 1.5}}, false, {}},
        {"empty_1", "Upbeat", "No Cut", "Nobody", {}, false, {}},
        {"upbeat_2", "Upbeat", "Short Only", "Kilo Park", {{0, 1.0}}, false, {}},
    };
}

// The white pixels of the widget's area in a picture of the whole screen, which is saved.
int whitePixels(const QWidget *widget, const char *name)
{
    QTest::qWait(150);
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    vex::test::saveScreenshot(screen, QStringLiteral("vexui-main_%1").arg(QLatin1String(name)));
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = screen.pixelColor(x, y);
            if (pixel.red() >= 0xf0 && pixel.green() >= 0xf0 && pixel.blue() >= 0xf0)
                ++count;
        }
    return count;
}

// Chooses the free-music library in the add button's menu, as the user does.
void openFreeMusicLibrary(Ui_VEXBackgroundMusicView *ui)
{
    vex::test::onNextPopup([](QMenu *menu) {
        for (QAction *action : menu->actions())
            if (action->text() == QTStr("Bgm.Add.Free.Music"))
                action->trigger();
    });
    QTest::mouseClick(ui->addMusicBtn, Qt::LeftButton);
}

class MusicDock : public vex::test::ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        sound = new vex::test::SoundServer;
        soundRunning = sound->start();
        ProductWindowFixture::SetUpTestSuite();
        vex_set_config_path(GetAppConfigPath);
        vex::rsm::startup();
        // Again after an earlier round's cleanup.
        vex::rsm::getResourceManager()->registerCategory(&CategoryMusic::instance());
        ASSERT_TRUE(vex::test::openBundleModule("vexil-music-source"));
        ASSERT_TRUE(vex::test::openBundleModule("rir-ffmpeg-media"));
        files = new vex::test::StandInServer;
        ASSERT_TRUE(files->start());
        songFolder = new QTemporaryDir;
    }

    static void TearDownTestSuite()
    {
        // A later round (--gtest_repeat) reads the category list of its own server again.
        vex::rsm::cleanup();
        urls.clear();
        delete files;
        files = nullptr;
        delete songFolder;
        songFolder = nullptr;
        ProductWindowFixture::TearDownTestSuite();
        delete sound;
        sound = nullptr;
    }

    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        basic->InitRIRCallbacks();
        QObject::connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked);
        // The songs and their catalogue are made once; later cases list the same catalogue, which a
        // case that starts the manager again downloads again.
        if (urls.isEmpty())
            urls = vex::test::offerMusicLibrary(services, songFolder->path(), catalogue(), 100, files);
        else
            services.offerCategory(QJsonObject{{"categoryId", "music"},
                                               {"version", 100},
                                               {"categoryUniqueKey", "music"},
                                               {"resourceUrl", files->url("/res/music/100/music.json").toString()},
                                               {"fallbackUrl", QString()}});
        auto done = std::make_shared<std::atomic<bool>>(false);
        vex::rsm::downloadAll([done] { *done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done->load(); }, 30000));
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                const QList<vex::rsm::Group> groups = CategoryMusic::instance().getGroups();
                return !groups.isEmpty() && groups.first().groupId() == QLatin1String("HOT");
            },
            10000));
        files->clearRequests();
    }

    void TearDown() override
    {
        if (meter)
            rir_volmeter_destroy(meter);
        meter = nullptr;
        if (music) {
            rir_source_remove(music);
            rir_source_release(music);
            music = nullptr;
        }
        ProductWindowFixture::TearDown();
    }

    // A music source in the current scene, selected in the source list.
    rir_sceneitem_t *addMusicSource(const char *name = "Music")
    {
        music = rir_source_create("vexil_bgm_source", name, nullptr, nullptr);
        EXPECT_NE(music, nullptr);
        RIRSourceAutoRelease sceneSource(basic->GetCurrentScene());
        rir_sceneitem_t *item = rir_scene_add(rir_scene_from_source(sceneSource), music);
        QTest::qWait(300);
        return item;
    }

    VEXBackgroundMusicView *openDock()
    {
        QAbstractButton *button = frame->sideBarButton(WindowConfigEnum::BgmConfig);
        EXPECT_NE(button, nullptr);
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        VEXBackgroundMusicView *dock = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                dock = basic->bgmHost()->dock();
                return dock && dock->isVisible();
            },
            5000));
        return dock;
    }

    void meterOn()
    {
        meter = rir_volmeter_create(RIR_FADER_LOG);
        rir_volmeter_attach_source(meter, music);
        rir_volmeter_add_callback(
            meter,
            [](void *p, const float *, const float *peak, const float *) {
                auto *r = static_cast<Peak *>(p);
                std::lock_guard lock(r->mutex);
                r->max = std::max(r->max, peak[0]);
            },
            &peak);
    }

    static void dropFiles(QWidget *target, const QStringList &paths)
    {
        QMimeData mime;
        QList<QUrl> list;
        for (const QString &path : paths)
            list.append(QUrl::fromLocalFile(path));
        mime.setUrls(list);
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
    }

    QList<VEXBgmItemData> sourceList() const
    {
        RIRData reply = vex::bgm::queryCurrent(music);
        return vex::bgm::playList(reply);
    }

    QString playingTitle() const { return vex::bgm::currentSong(music).title; }

    rir_media_state state() const { return rir_source_media_get_state(music); }

    // Clicks the pane's loop button until the source keeps that mode.
    void loopUntil(Ui_VEXBackgroundMusicView *ui, const char *mode)
    {
        for (int i = 0; i < 3; ++i) {
            RIRData priv = vex::bgm::queryCurrent(music);
            const char *now = rir_data_get_string(priv, "loopMode");
            if (now && QByteArray(now) == mode)
                return;
            QTest::mouseClick(ui->loopBtn, Qt::LeftButton);
        }
        RIRData priv = vex::bgm::queryCurrent(music);
        EXPECT_STREQ(rir_data_get_string(priv, "loopMode"), mode);
    }

    // The list lays its rows out in a later pass of the event loop: a row just added has no
    // place yet, and a click there would land on nothing.
    static void clickRow(VEXBgmDragView *list, int row)
    {
        QRect rect;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                rect = list->visualRect(list->GetModelIndex(row));
                return !rect.isEmpty() && list->viewport()->rect().contains(rect.center());
            },
            5000))
            << "row " << row << " is not laid out";
        const QPoint point(rect.left() + 80, rect.center().y());
        // A toast or other widget over the row would take the click: it waits until the row is uncovered.
        QWidget *top = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                top = list->window()->childAt(list->viewport()->mapTo(list->window(), point));
                return top == list->viewport() || list->viewport()->isAncestorOf(top);
            },
            10000))
            << "row " << row << " is covered by " << (top ? top->metaObject()->className() : "nothing");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
    }

    static inline vex::test::SoundServer *sound = nullptr;
    static inline bool soundRunning = false;
    static inline vex::test::StandInServer *files = nullptr;
    static inline QTemporaryDir *songFolder = nullptr;
    static inline QMap<QString, QString> urls;
    rir_source_t *music = nullptr;
    rir_volmeter_t *meter = nullptr;
    Peak peak;
    QTemporaryDir local;
};

// The category list without the library: the library window, finding no groups, asks for the
// library, which cannot come; the user is offered a retry, and a second failure is answered OK.
TEST_F(MusicDock, ALibraryThatCannotBeDownloadedOffersARetryInItsWindow)
{
    const QJsonArray noLibrary{QJsonObject{{"categoryId", "sticker"},
                                           {"version", 1},
                                           {"categoryUniqueKey", "sticker"},
                                           {"resourceUrl", services.server().url("/res/none.json").toString()},
                                           {"fallbackUrl", QString()}}};
    services.server().route("GET", vex::test::ProductStandIn::categoriesPath(),
                            vex::test::Reply::json(QJsonDocument(noLibrary).toJson()));
    // The manager reads the list once per start: a start of its own reads this one.
    const auto restart = [] {
        vex::rsm::cleanup();
        vex::rsm::getResourceManager()->registerCategory(&CategoryMusic::instance());
        vex::rsm::startup();
    };
    restart();
    const auto restore = qScopeGuard(restart);
    auto done = std::make_shared<std::atomic<bool>>(false);
    vex::rsm::downloadAll([done] { *done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done->load(); }, 30000));
    ASSERT_TRUE(CategoryMusic::instance().getGroups().isEmpty());

    addMusicSource();
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    QStringList alerts;
    QWidget *alertParent = nullptr;
    VEXAlertView::setRunHook([&](VEXAlertView *box) {
        alerts.append(box->messageLabel() ? box->messageLabel()->text() : QStringLiteral("(no text)"));
        alertParent = box->parentWidget();
        const bool retry = alerts.size() == 1;
        QTimer::singleShot(50, box, [box, retry] {
            if (retry)
                vex::test::saveScreenScreenshot(QStringLiteral("vexui-music_library_download_failed"));
            box->buttonBox()->button(retry ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
    });
    int groups = -1;
    vex::test::answerNextModal<VEXBgmLibraryView>([&](VEXBgmLibraryView *library) {
        groups = int(library->groupButtons().size());
        EXPECT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 2; }, 20000)) << "the failed download reached no one";
        QTest::qWait(300);
        QTest::mouseClick(library->buttonBox()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    openFreeMusicLibrary(dock->form());
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 2; }, 30000)) << alerts.size();
    QTest::qWait(300);
    VEXAlertView::setRunHook({});
    EXPECT_EQ(groups, 0);
    EXPECT_EQ(alerts.size(), 2) << "the retry asked again, and the answer OK ends it";
    EXPECT_EQ(alerts.value(0).toStdString(), vex_translate_qstr("Basic.resource.downlaod.failed.retry").toStdString());
    EXPECT_EQ(alertParent, static_cast<QWidget *>(VEXBgmHost::mainWindow())) << "the alert is not over the main window";
}

// The share of the rectangle's pixels that two pictures of the whole screen show alike.
double samePixels(const QImage &a, const QImage &b, const QRect &rect)
{
    const QRect area = rect & a.rect() & b.rect();
    if (area.isEmpty())
        return 0.0;
    qint64 same = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            same += a.pixel(x, y) == b.pixel(x, y);
    return double(same) / (qint64(area.width()) * area.height());
}

// The free-music library opens beside the music window: its right edge just left of the music window's
// left edge, its top on the music window's top, off the side bar and inside the screen, and on the
// screen the music window shows as it did before. Where the screen has no room on that side, the library
// moves only as far as the screen needs.
TEST_F(MusicDock, TheLibraryOpensBesideTheMusicWindowOffTheSideBarAndInsideTheScreen)
{
    addMusicSource();
    frame->setGeometry(160, 72, 1600, 964);
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    QTest::qWait(300);
    const QRect area = dock->screen()->availableGeometry();
    struct Case
    {
        const char *name;
        int dockLeft; // -1: where the side bar put it
    };
    const Case cases[] = {{"beside_dock", -1}, {"dock_near_left_edge", area.left() + 200}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dockLeft >= 0) {
            dock->move(c.dockLeft, dock->frameGeometry().top());
            QTest::qWait(300);
        }
        const QRect own = dock->frameGeometry();
        const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        QRect library;
        QImage during;
        vex::test::answerNextModal<VEXBgmLibraryView>([&](VEXBgmLibraryView *view) {
            QTest::qWait(300);
            library = view->frameGeometry();
            during = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            vex::test::saveScreenshot(during, QStringLiteral("vexui-music_library_place_%1").arg(c.name));
            QTest::mouseClick(view->buttonBox()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        openFreeMusicLibrary(dock->form());
        ASSERT_TRUE(QTest::qWaitFor([&] { return library.isValid(); }, 10000)) << "no library window";
        const auto where = [&] {
            return QStringLiteral("library %1,%2 %3x%4, music window %5,%6 %7x%8")
                .arg(library.x())
                .arg(library.y())
                .arg(library.width())
                .arg(library.height())
                .arg(own.x())
                .arg(own.y())
                .arg(own.width())
                .arg(own.height())
                .toStdString();
        };
        EXPECT_TRUE(area.contains(library)) << where();
        EXPECT_EQ(library.top(), own.top()) << where();
        if (QWidget *sideBar = frame->findChild<QWidget *>(QStringLiteral("rightArea"));
            sideBar && sideBar->isVisible()) {
            const QRect bar(sideBar->mapToGlobal(QPoint(0, 0)), sideBar->size());
            EXPECT_FALSE(library.intersects(bar)) << "over the side bar at x " << bar.x() << "; " << where();
        }
        if (c.dockLeft < 0) {
            EXPECT_FALSE(library.intersects(own)) << where();
            EXPECT_LT(library.right(), own.left()) << where();
            EXPECT_LE(own.left() - library.right(), 20) << "not just left of the music window; " << where();
            EXPECT_GE(samePixels(before, during, own), 0.98) << "the music window is covered; " << where();
        } else {
            EXPECT_EQ(library.left(), area.left()) << "moved further than the screen needs; " << where();
        }
    }
}

// The library takes the keyboard when it opens: a real X Escape closes it as its Cancel does, as it opens
// and after clicks inside it (a tab, a song's add button), and drops the selection.
TEST_F(MusicDock, ARealEscapeClosesTheLibraryAsItsCancelDoes)
{
    vex::test::XTestPointer x;
    ASSERT_TRUE(x.ready()) << "the X server's test extension";
    addMusicSource();
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    VEXBgmDataViewManager *manager = VEXBgmDataViewManager::Instance();
    const auto clickAt = [&](QWidget *widget) {
        x.moveTo(widget->mapToGlobal(widget->rect().center()));
        QTest::qWait(100);
        x.click();
    };
    for (const bool clickInside : {false, true}) {
        SCOPED_TRACE(clickInside ? "after clicks inside" : "as it opens");
        bool open = true;
        int result = -1;
        qsizetype selected = -1;
        vex::test::answerNextModal<VEXBgmLibraryView>([&](VEXBgmLibraryView *library) {
            QPointer<VEXBgmLibraryView> guard(library);
            QObject::connect(library, &QDialog::finished, library, [&](int r) { result = r; });
            EXPECT_TRUE(QTest::qWaitForWindowExposed(library));
            QTest::qWait(300);
            if (clickInside) {
                QPushButton *tab = library->groupButtons().value(1);
                ASSERT_NE(tab, nullptr);
                clickAt(tab);
                EXPECT_TRUE(QTest::qWaitFor([&] { return library->currentGroup() == "Calm"; }, 5000));
                VEXBgmLibraryItem *row = library->rows("Calm").value("Morning Light");
                ASSERT_NE(row, nullptr);
                QTest::qWait(200);
                clickAt(row->addButton());
                EXPECT_TRUE(QTest::qWaitFor([&] { return row->checked(); }, 5000)) << "the add click was lost";
                selected = manager->GetCachePlayList().size();
            }
            x.key(0xff1b);
            open = !QTest::qWaitFor([&] { return !guard || !guard->isVisible(); }, 3000);
            if (open && guard)
                QTest::mouseClick(guard->buttonBox()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        openFreeMusicLibrary(dock->form());
        ASSERT_TRUE(QTest::qWaitFor([&] { return result != -1; }, 20000)) << "the library did not run or close";
        EXPECT_FALSE(open) << "Escape leaves the library open";
        EXPECT_EQ(result, int(QDialog::Rejected));
        EXPECT_TRUE(manager->GetCachePlayList().isEmpty()) << "the selection outlives Escape";
        QTest::qWait(300);
        EXPECT_EQ(dock->form()->playListWidget->Count(), 0) << "Escape handed the selection to the play list";
        if (clickInside) {
            EXPECT_EQ(selected, 1);
        }
    }
}

TEST_F(MusicDock, TheTimeRowHoldsASpacerAndAScreenChangeLaysTheDockOutAgain)
{
    addMusicSource();
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    Ui_VEXBackgroundMusicView *ui = dock->form();
    auto *times = dock->findChild<QHBoxLayout *>(QStringLiteral("horizontalLayout_4"));
    ASSERT_NE(times, nullptr);
    ASSERT_EQ(times->count(), 4);
    EXPECT_EQ(times->itemAt(0)->widget(), ui->currentTimeLabel);
    EXPECT_EQ(times->itemAt(1)->widget(), ui->playingSlider);
    EXPECT_NE(times->itemAt(2)->spacerItem(), nullptr);
    EXPECT_EQ(times->itemAt(3)->widget(), ui->durationLabel);
    EXPECT_EQ(times->stretch(1), 0);

    // A move to another screen: one pixel smaller (within the minimum size) and back, after the signal.
    QWindow *window = dock->windowHandle();
    ASSERT_NE(window, nullptr);
    const QSize before = dock->size();
    QList<QSize> sizes;
    struct Sizes : QObject
    {
        QList<QSize> *seen;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Resize)
                seen->append(static_cast<QResizeEvent *>(event)->size());
            return false;
        }
    } filter;
    filter.seen = &sizes;
    dock->installEventFilter(&filter);
    emit window->screenChanged(window->screen());
    EXPECT_TRUE(sizes.isEmpty()) << "queued";
    const QSize smaller = (before - QSize(1, 1)).expandedTo(dock->minimumSize());
    EXPECT_TRUE(QTest::qWaitFor([&] { return sizes.contains(smaller); }, 5000)) << "sizes seen: " << sizes.size();
    QTest::qWait(100);
    dock->removeEventFilter(&filter);
    EXPECT_EQ(dock->size(), before);
    screenshot("music_dock_time_row");
}

TEST_F(MusicDock, TheNarrowDockShowsTheWholeSourceNameItsTitleApartAndASeekBarAcrossItsRow)
{
    addMusicSource("Background Music");
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    Ui_VEXBackgroundMusicView *ui = dock->form();
    dock->resize(dock->minimumWidth(), dock->height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock->width() == 298; }, 5000)) << dock->width();
    QTest::qWait(300);
    EXPECT_EQ(ui->sourceNameLabel->text(), QStringLiteral("Background Music")) << "the source's name is cut";
    // The seek bar fills the room between its two times.
    const int room = ui->durationLabel->geometry().left() - ui->currentTimeLabel->geometry().right();
    EXPECT_GE(ui->playingSlider->width(), room - 2 * 6 - 2)
        << "the seek bar takes " << ui->playingSlider->width() << " of " << room << " px";
    // "No song is being played" keeps a gap under the title bar.
    EXPECT_GE(ui->noSongLabel->mapTo(dock, ui->noSongLabel->contentsRect().topLeft()).y() -
                  ui->noSongFrame->parentWidget()->mapTo(dock, QPoint(0, 0)).y(),
              8);
    screenshot("music_dock_narrow");
}

TEST_F(MusicDock, DroppedFilesPlayInOrderAndPauseNextAndLoopWorkFromTheDock)
{
    addMusicSource();
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    Ui_VEXBackgroundMusicView *ui = dock->form();
    EXPECT_EQ(ui->stackedWidget->currentWidget(), ui->playListPage);
    EXPECT_EQ(ui->sourceNameLabel->Text(), "Music");
    EXPECT_TRUE(ui->noPlayListFrame->isVisible()) << "the empty-list hint";
    screenshot("music_dock_empty");

    const QString first = vex::test::makeMp3(local.path(), "first", 2.0, "First Song", "Tester");
    const QString second = vex::test::makeMp3(local.path(), "second", 2.0, "Second Song", "Tester");
    const QString notes = local.filePath("notes.txt");
    QFile(notes).open(QIODevice::WriteOnly);
    ASSERT_FALSE(first.isEmpty() || second.isEmpty());
    dropFiles(ui->noPlayListFrame, {first, second, notes, local.filePath("gone.mp3")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui->playListWidget->Count() == 2; }, 5000));
    EXPECT_EQ(ui->playListWidget->Get(0).title, "First Song") << "the ID3 title";
    EXPECT_EQ(ui->playListWidget->Get(0).producer, "Tester");
    EXPECT_EQ(ui->playListWidget->Get(1).GetDuration(0), 2);
    const QList<VEXBgmItemData> stored = sourceList();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0).GetUrl(0), first);
    EXPECT_TRUE(stored.at(1).isLocalFile);

    dropFiles(ui->playListWidget->viewport(), {second});
    EXPECT_EQ(ui->playListWidget->Count(), 2) << "a song already listed is not added again";
    EXPECT_TRUE(QTest::qWaitFor([&] { return dock->toast()->isVisible(); }, 5000))
        << "the toast shows in a queued step";
    EXPECT_EQ(dock->toast()->message(), QTStr("Bgm.Existed.Same.Url.Tips"));

    // No loop: the two songs play once, in order, into the mixer.
    loopUntil(ui, "NoLoop");
    EXPECT_EQ(ui->loopBtn->property("loopMode").toString(), "NoLoop");
    meterOn();
    clickRow(ui->playListWidget, 0);
    // A starved main thread may poll past the whole of a two-second song: the titles are noted
    // from the click on, and the start is also seen by the sound it sent to the meter.
    QStringList order;
    const auto noteTitle = [&] {
        const QString title = playingTitle();
        if (!title.isEmpty() && (order.isEmpty() || order.last() != title))
            order.append(title);
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            noteTitle();
            return state() == RIR_MEDIA_STATE_PLAYING || peak.value() > -30.0f;
        },
        10000))
        << "no song started: state " << int(state()) << ", titles " << order.join(",").toStdString();
    const bool bothPlayed = QTest::qWaitFor(
        [&] {
            noteTitle();
            return order.size() == 2 && state() != RIR_MEDIA_STATE_PLAYING;
        },
        20000);
    EXPECT_TRUE(bothPlayed) << order.join(",").toStdString();
    // The end of the list stays the end: no song starts again.
    QTest::qWait(2500);
    EXPECT_NE(state(), RIR_MEDIA_STATE_PLAYING) << playingTitle().toStdString();
    EXPECT_EQ(order, (QStringList{"First Song", "Second Song"}));
    EXPECT_GT(peak.value(), -30.0f) << "the songs reach the mixer";

    // A longer song dropped on the list joins it at the head; back to repeat all, then play,
    // pause, resume and next from the pane.
    const QString third = vex::test::makeMp3(local.path(), "third", 8.0, "Third Song", "Tester");
    dropFiles(ui->playListWidget->viewport(), {third});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui->playListWidget->Count() == 3; }, 5000));
    EXPECT_EQ(ui->playListWidget->Get(0).title, "Third Song");
    EXPECT_EQ(sourceList().value(0).title, "Third Song");
    QTest::mouseClick(ui->loopBtn, Qt::LeftButton);
    RIRData priv = vex::bgm::queryCurrent(music);
    EXPECT_STREQ(rir_data_get_string(priv, "loopMode"), "LoopAll") << "no repeat goes to repeat all";
    EXPECT_EQ(ui->loopBtn->property("loopMode").toString(), "LoopAll");
    clickRow(ui->playListWidget, 0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return state() == RIR_MEDIA_STATE_PLAYING && playingTitle() == "Third Song"; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui->playBtn->property("state").toString() == "pause"; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui->playListWidget->Get(0).mediaStatus == MediaPlaying; }, 5000));
    // The pane's slider shows its round handle only under the pointer.
    QTest::mouseMove(ui->playingSlider, ui->playingSlider->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui->playingSlider->property("enter").toBool(); }, 3000));
    EXPECT_GE(whitePixels(ui->playingSlider, "music_dock_slider_hovered"), 20);
    screenshot("music_dock_playing");
    QTest::mouseMove(ui->playBtn, ui->playBtn->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ui->playingSlider->property("enter").toBool(); }, 3000));
    EXPECT_EQ(whitePixels(ui->playingSlider, "music_dock_slider_left"), 0);
    QTest::mouseClick(ui->playBtn, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state() == RIR_MEDIA_STATE_PAUSED; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui->playListWidget->Get(0).mediaStatus == MediaPaused; }, 5000))
        << ui->playListWidget->GetCurrentRow() << " " << ui->playListWidget->GetCurrent().title.toStdString() << " "
        << int(ui->playListWidget->Get(0).mediaStatus) << " " << playingTitle().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui->playBtn->property("state").toString() == "play"; }, 5000));
    QTest::mouseClick(ui->playBtn, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state() == RIR_MEDIA_STATE_PLAYING; }, 5000));
    QTest::mouseClick(ui->nextBtn, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return playingTitle() == "First Song"; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui->playListWidget->GetCurrent().title == "First Song"; }, 5000));
}

// Music items shown, hidden, added and removed in the scene reach the dock through the main
// window: with every item hidden the dock offers to add a source, a shown item becomes the
// current one, an added item starts with repeat all whatever it stored, and the removal of
// another item puts the current one back to play in order.
TEST_F(MusicDock, TheDockFollowsTheScenesMusicItems)
{
    rir_sceneitem_t *lower = addMusicSource("Music");
    ASSERT_NE(lower, nullptr);
    rir_sceneitem_select(lower, false);
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    Ui_VEXBackgroundMusicView *ui = dock->form();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock->currentSourceName() == "Music"; }, 5000));
    const auto stored = [](rir_source_t *source, const char *key) {
        RIRData reply = vex::bgm::queryCurrent(source);
        return QString::fromUtf8(rir_data_get_string(reply, key));
    };

    rir_sceneitem_set_visible(lower, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui->stackedWidget->currentWidget() == ui->noSourcePage; }, 5000));
    EXPECT_TRUE(dock->currentSourceName().isEmpty());
    EXPECT_TRUE(ui->addSourceBtn->isVisible()) << "the dock offers to add a music source";
    EXPECT_FALSE(ui->addMusicBtn->isVisible());
    screenshot("music_dock_every_source_hidden");
    rir_sceneitem_set_visible(lower, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock->currentSourceName() == "Music"; }, 5000));
    EXPECT_EQ(ui->stackedWidget->currentWidget(), ui->playListPage);
    EXPECT_EQ(ui->sourceNameLabel->Text(), "Music");

    // A source stored with no repeat joins the scene on top: it starts with repeat all and, the
    // first visible item in scene order with nothing selected, becomes current.
    RIRSourceAutoRelease other(rir_source_create("vexil_bgm_source", "Music 2", nullptr, nullptr));
    ASSERT_NE(other, nullptr);
    auto removeOther = qScopeGuard([&] { rir_source_remove(other); });
    vex::bgm::sendLoop(other, int(VEXBackgroundMusicView::NoLoop));
    ASSERT_EQ(stored(other, "loopMode"), "NoLoop");
    RIRSourceAutoRelease sceneSource(basic->GetCurrentScene());
    rir_sceneitem_t *upper = rir_scene_add(rir_scene_from_source(sceneSource), other);
    ASSERT_NE(upper, nullptr);
    rir_sceneitem_select(upper, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored(other, "loopMode") == "LoopAll"; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock->currentSourceName() == "Music 2"; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui->loopBtn->property("loopMode").toString() == "LoopAll"; }, 5000));
    EXPECT_EQ(ui->sourceNameLabel->Text(), "Music 2");

    // The lower item goes: the current source is put back to play in order and stays current.
    vex::bgm::sendPlayMode(other, int(VEXBackgroundMusicView::RandomMode));
    ASSERT_FALSE(rir_data_get_bool(RIRData(vex::bgm::queryCurrent(other)), "play in order"));
    rir_sceneitem_remove(lower);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return rir_data_get_bool(RIRData(vex::bgm::queryCurrent(other)), "play in order"); }, 5000));
    EXPECT_EQ(dock->currentSourceName(), "Music 2") << "another item's removal keeps the current source";
}

TEST_F(MusicDock, LibrarySongsAreAddedThroughTheLibraryWindowAndPlayInOrder)
{
    addMusicSource();
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    Ui_VEXBackgroundMusicView *ui = dock->form();
    QStringList hotGroups;
    bool twoCuts = false, noEmptyCut = true;
    QString countText, oneText;
    QString previewState;
    QSize librarySize;
    vex::test::answerNextModal<VEXBgmLibraryView>([&](VEXBgmLibraryView *library) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(library));
        librarySize = library->size();
        for (VEXCategoryButton *button : library->groupButtons())
            hotGroups.append(button->text());
        EXPECT_EQ(library->currentGroup(), "HOT");
        // Calm's list: the second song on its 30-second cut, the first on its full song.
        QTest::mouseClick(library->groupButtons().at(1), Qt::LeftButton);
        QMap<QString, VEXBgmLibraryItem *> rows;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                rows = library->rows("Calm");
                return library->currentGroup() == "Calm" && !rows.isEmpty();
            },
            5000));
        VEXBgmLibraryItem *morning = rows.value("Morning Light"), *harbour = rows.value("Quiet Harbour");
        ASSERT_TRUE(morning && harbour);
        twoCuts = !morning->cutButton(0)->isHidden() && !morning->cutButton(3)->isHidden() &&
                  morning->cutButton(1)->isHidden() && morning->cutButton(2)->isHidden();
        QTest::mouseClick(harbour->cutButton(1), Qt::LeftButton);
        // Choosing a cut previews it on the monitoring output only. The one-second cut may end
        // soon after it starts: its state is kept when it is seen playing.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                if (!library->previewSource())
                    return false;
                previewState = QString::number(rir_source_media_get_state(library->previewSource()));
                return previewState == QString::number(RIR_MEDIA_STATE_PLAYING);
            },
            10000));
        if (library->previewSource()) {
            EXPECT_EQ(rir_source_get_monitoring_type(library->previewSource()), RIR_MONITORING_TYPE_MONITOR_ONLY);
        }
        QTest::mouseClick(harbour->addButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return harbour->checked(); }, 3000));
        oneText = library->countLabel()->text();
        QTest::mouseClick(morning->addButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return morning->checked() && harbour->checked(); }, 3000));
        countText = library->countLabel()->text();
        vex::test::saveScreenshot(library, QStringLiteral("vexui-music_library"));
        QTest::mouseClick(library->buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    openFreeMusicLibrary(ui);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui->playListWidget->Count() == 2; }, 20000));
    EXPECT_EQ(hotGroups.value(0), "HOT");
    EXPECT_EQ(librarySize, QSize(720, 610)) << "the library window's initial size";
    EXPECT_TRUE(hotGroups.contains("Calm") && hotGroups.contains("Upbeat"));
    EXPECT_TRUE(twoCuts) << "only cuts with a URL have buttons";
    EXPECT_EQ(previewState, QString::number(RIR_MEDIA_STATE_PLAYING));
    EXPECT_FALSE(oneText.isEmpty());
    EXPECT_FALSE(countText.isEmpty());
    EXPECT_NE(oneText, countText) << "one song and several songs are counted apart";
    EXPECT_TRUE(noEmptyCut);
    const QList<VEXBgmItemData> stored = sourceList();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0).title, "Morning Light") << "the newest selection first";
    EXPECT_EQ(stored.at(0).durationType, 3);
    EXPECT_EQ(stored.at(1).title, "Quiet Harbour");
    EXPECT_EQ(stored.at(1).durationType, 1);
    EXPECT_EQ(stored.at(1).GetUrl(1), urls.value("calm_2/1"));

    // Repeat none: both songs stream from the stand-in in order.
    loopUntil(ui, "NoLoop");
    meterOn();
    files->clearRequests();
    clickRow(ui->playListWidget, 0);
    QStringList order;
    QList<int> statesSeen;
    const bool bothPlayed = QTest::qWaitFor(
        [&] {
            const rir_media_state now = state();
            if (statesSeen.isEmpty() || statesSeen.last() != now)
                statesSeen.append(now);
            const QString title = now == RIR_MEDIA_STATE_PLAYING ? playingTitle() : QString();
            if (!title.isEmpty() && (order.isEmpty() || order.last() != title))
                order.append(title);
            return order.size() == 2;
        },
        30000);
    QStringList asked;
    for (const vex::test::RecordedRequest &request : files->requests())
        asked.append(QString::fromLatin1(request.path));
    EXPECT_TRUE(bothPlayed) << "played: " << order.join(",").toStdString()
                            << "; states: " << QDebug::toString(statesSeen).toStdString()
                            << "; asked of the file server: " << asked.join(",").toStdString();
    EXPECT_EQ(order, (QStringList{"Morning Light", "Quiet Harbour"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return peak.value() > -30.0f; }, 5000)) << "library songs reach the mixer";
    screenshot("music_dock_library_songs");
}

TEST_F(MusicDock, OkAddsTheChosenSongsThePlayListLacksAndOnlyThose)
{
    addMusicSource();
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    auto song = [](const char *title, const QString &url) {
        VEXBgmItemData d;
        d.title = QString::fromLatin1(title);
        d.producer = QStringLiteral("Vexil Sound");
        d.durationType = 3;
        d.SetUrl(url, 3);
        d.group = QStringLiteral("Calm");
        return d;
    };
    const VEXBgmItemData held = song("Morning Light", urls.value("calm_1/3"));
    dock->OnAddCachePlayList({held});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock->form()->playListWidget->Count() == 1; }, 5000));

    QStringList emitted;
    bool sawLibrary = false;
    vex::test::answerNextModal<VEXBgmLibraryView>([&](VEXBgmLibraryView *library) {
        sawLibrary = true;
        VEXBgmDataViewManager *manager = VEXBgmDataViewManager::Instance();
        // What the rows' add buttons put into the selection, oldest first.
        manager->AddCachePlayList(held);
        manager->AddCachePlayList(song("No Address", QString()));
        manager->AddCachePlayList(song("Local Path", QStringLiteral("file:///etc/hostname")));
        manager->AddCachePlayList(song("Quiet Harbour", urls.value("calm_2/1")));
        QObject::connect(library, &VEXBgmLibraryView::AddCachePlayList, library,
                         [&](const QList<VEXBgmItemData> &songs) {
                             for (const VEXBgmItemData &d : songs)
                                 emitted.append(d.title);
                         });
        QTest::mouseClick(library->buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    openFreeMusicLibrary(dock->form());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sawLibrary; }, 10000));
    EXPECT_EQ(emitted, (QStringList{"Quiet Harbour", "No Address"}))
        << "the song already in the play list and the one with a local path are left out, no other";
}

TEST_F(MusicDock, TheContextBarPlayerDrivesTheSelectedSource)
{
    rir_sceneitem_t *item = addMusicSource();
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    const QString song = vex::test::makeMp3(local.path(), "long", 6.0, "Long Song", "Tester");
    const QString other = vex::test::makeMp3(local.path(), "other", 6.0, "Other Song", "Tester");
    dock->OnAudioFileDraggedIn({song, other});
    ASSERT_EQ(dock->form()->playListWidget->Count(), 2);
    basic->Ui()->sources->SelectItem(item, true);
    basic->UpdateContextBar(true);
    VEXBgmControlsView *player = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            player = basic->bgmHost()->toolbar();
            return player && player->isVisible();
        },
        5000));
    auto *play = player->findChild<QPushButton *>("playBtn");
    auto *next = player->findChild<QPushButton *>("nextBtn");
    auto *loop = player->findChild<QRadioButton *>("loopBtn");
    ASSERT_TRUE(play && next && loop);
    EXPECT_TRUE(play->isEnabled()) << "the dock's current song is selected";
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state() == RIR_MEDIA_STATE_PLAYING; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return play->property("state").toString() == "pause"; }, 5000))
        << "the display follows the source's notice";
    screenshot("music_context_bar_playing");
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state() == RIR_MEDIA_STATE_PAUSED; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return play->property("state").toString() == "play"; }, 5000));
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state() == RIR_MEDIA_STATE_PLAYING; }, 5000));
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return playingTitle() == "Other Song"; }, 5000));
    // Three clicks step through the three modes and back; only "no repeat" stops looping.
    RIRData priv = vex::bgm::queryCurrent(music);
    const QString start = QString::fromUtf8(rir_data_get_string(priv, "loopMode"));
    const QStringList cycle{"LoopAll", "LoopOne", "NoLoop"};
    ASSERT_TRUE(cycle.contains(start)) << start.toStdString();
    for (int step = 1; step <= 3; ++step) {
        QTest::mouseClick(loop, Qt::LeftButton);
        const QString mode = cycle.at((cycle.indexOf(start) + step) % 3);
        RIRData now = vex::bgm::queryCurrent(music);
        EXPECT_EQ(QString::fromUtf8(rir_data_get_string(now, "loopMode")), mode);
        EXPECT_EQ(rir_data_get_bool(now, "is_loop"), mode != "NoLoop");
        EXPECT_EQ(loop->property("loopMode").toString(), mode);
    }
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QString::fromLatin1(vex::bgm::loopKey(int(dock->loopMode()))) == start; }, 3000))
        << "the dock follows the source's loop notices";
}

// The pane's loop and play-mode buttons show a picture of their own for each mode, as the user
// steps through the modes.
TEST_F(MusicDock, ThePaneShowsAPictureForEachLoopAndPlayMode)
{
    addMusicSource();
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    Ui_VEXBackgroundMusicView *ui = dock->form();
    dock->OnAudioFileDraggedIn({vex::test::makeMp3(local.path(), "song", 2.0, "Song", "Tester")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui->loopBtn->isEnabled() && ui->refreshBtn->isEnabled(); }, 5000));
    // The mode the button shows after a click, and its picture.
    const auto clickAndGrab = [](QAbstractButton *button, const char *property) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
        return std::make_pair(button->property(property).toString(), button->grab().toImage());
    };
    QMap<QString, QImage> loops;
    QImage firstLoop;
    for (int i = 0; i < 4; ++i) {
        const auto [mode, picture] = clickAndGrab(ui->loopBtn, "loopMode");
        if (i == 0) {
            firstLoop = picture;
        } else if (i == 3) {
            EXPECT_EQ(picture, firstLoop) << "back to the first mode, back to its picture";
        }
        if (i < 3)
            loops.insert(mode, picture);
    }
    ASSERT_EQ(loops.keys(), (QStringList{"LoopAll", "LoopOne", "NoLoop"}));
    EXPECT_NE(loops.value("LoopAll"), loops.value("LoopOne"));
    EXPECT_NE(loops.value("LoopOne"), loops.value("NoLoop"));
    EXPECT_NE(loops.value("NoLoop"), loops.value("LoopAll"));
    const auto [firstMode, firstPicture] = clickAndGrab(ui->refreshBtn, "playMode");
    const auto [secondMode, secondPicture] = clickAndGrab(ui->refreshBtn, "playMode");
    EXPECT_NE(firstMode, secondMode);
    EXPECT_NE(firstPicture, secondPicture) << "in order and shuffle look apart";
    screenshot("music_dock_modes");
}

// The player row's end buttons, repeat at the left and play order at the right, keep the same margin to the
// window's edges, as the times under them do.
TEST_F(MusicDock, ThePlayerRowKeepsTheSameMarginAtBothEdges)
{
    addMusicSource();
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    Ui_VEXBackgroundMusicView *ui = dock->form();
    QTest::qWait(300);
    const QRect shown = dock->rect();
    const int left = ui->loopBtn->mapTo(dock, QPoint(0, 0)).x() - shown.left();
    const int right = shown.right() - ui->refreshBtn->mapTo(dock, QPoint(ui->refreshBtn->width() - 1, 0)).x();
    EXPECT_GE(left, 10) << "the repeat button stands " << left << " px from the left edge";
    EXPECT_NEAR(left, right, 1) << "repeat " << left << " px from the left, play order " << right
                                << " px from the right";
    const int timeLeft = ui->currentTimeLabel->mapTo(dock, QPoint(0, 0)).x();
    EXPECT_NEAR(left, timeLeft, 1) << "the row lines up with the time under it";
    screenshot("music_dock_player_row");
}

// As the screen shows it, with the application's sheets and style, the dock at its narrowest at the
// right of the screen: the row's first and last pictures keep the same margin to the window's edges,
// and the empty list's hint is drawn on the list's own background, with no strip of another shade.
TEST_F(MusicDock, OnTheScreenThePlayerRowsPicturesKeepEvenMarginsAndTheHintHasNoStrip)
{
    vex_set_global_css(VEXUiApp::globalCssNames(), {QString()});
    QApplication::setStyle(new VEXStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    const auto sheets = qScopeGuard([] {
        vex_set_global_css({}, {});
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    });
    addMusicSource();
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    Ui_VEXBackgroundMusicView *ui = dock->form();
    dock->resize(dock->minimumWidth(), 900);
    dock->move(1405, 60);
    QTest::qWait(500);
    ASSERT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("vexui-music_dock_row_on_screen")));
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QRect window(dock->mapToGlobal(QPoint(0, 0)), dock->size());

    // The drawn pictures of the row: the columns whose pixels stand out from the row's background.
    const QRect row(window.left(), ui->loopBtn->mapToGlobal(QPoint(0, 0)).y(), window.width(), ui->loopBtn->height());
    const QColor background = screen.pixelColor(window.left() + 2, row.center().y());
    const auto differs = [&](const QColor &c) {
        return std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                   std::abs(c.blue() - background.blue()) >
               60;
    };
    int first = -1;
    int last = -1;
    for (int x = row.left() + 1; x < row.right(); ++x)
        for (int y = row.top(); y <= row.bottom(); ++y)
            if (differs(screen.pixelColor(x, y))) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    ASSERT_GE(first, 0) << "the row draws nothing";
    const int left = first - window.left();
    const int right = window.right() - last;
    EXPECT_GE(left, 10);
    EXPECT_NEAR(left, right, 2) << "repeat drawn " << left << " px from the left edge, play order " << right
                                << " px from the right (window x " << window.left() << "-" << window.right() << ")";

    // The hint's line and the rows above and below it: one shade from edge to edge of the list.
    ASSERT_TRUE(ui->noPlayListLabel->isVisible());
    const QRect hint(ui->noPlayListLabel->mapToGlobal(QPoint(0, 0)), ui->noPlayListLabel->size());
    const QRect list(ui->noPlayListFrame->mapToGlobal(QPoint(0, 0)), ui->noPlayListFrame->size());
    const QColor listShade = screen.pixelColor(list.left() + 2, hint.top() - 6);
    for (const int y : {hint.top() + 1, hint.bottom() - 1, hint.top() - 3, hint.bottom() + 3})
        for (const int x : {list.left() + 2, hint.left() + 2, list.center().x(), hint.right() - 2, list.right() - 2})
            EXPECT_EQ(screen.pixelColor(x, y).name().toStdString(), listShade.name().toStdString())
                << "at " << x - list.left() << ", " << y - hint.top() << " from the hint's row";
}

// The library's first listen click tells the user that the preview is heard on the monitoring
// output only; a notice stands above the window's buttons once it has laid out its text, also
// a longer one that takes more lines than the one before.
TEST_F(MusicDock, TheLibraryNoticeStandsAboveItsButtons)
{
    addMusicSource();
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    QString message;
    QList<QRect> placed;
    QRect bottom;
    vex::test::answerNextModal<VEXBgmLibraryView>([&](VEXBgmLibraryView *library) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(library));
        const QList<VEXBgmLibraryItem *> rows = library->shownRows();
        ASSERT_FALSE(rows.isEmpty());
        VEXToastMsgFrame *toast = library->toast();
        QTest::mouseClick(rows.first()->listenButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return toast->isVisible(); }, 5000));
        QTest::qWait(200);
        message = toast->message();
        placed.append(toast->geometry());
        const QString longer = QStringList(20, QStringLiteral("a notice that goes on")).join(QLatin1Char(' '));
        library->ShowToastView(longer);
        QTest::qWait(200);
        placed.append(toast->geometry());
        if (auto *frame = library->findChild<QFrame *>("frame_bottom"))
            bottom = QRect(frame->mapTo(library, QPoint(0, 0)), frame->size()); // the toast's coordinates
        vex::test::saveScreenshot(library, QStringLiteral("vexui-music_library_notice"));
        QTest::mouseClick(library->buttonBox()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    openFreeMusicLibrary(dock->form());
    ASSERT_TRUE(QTest::qWaitFor([&] { return placed.size() == 2; }, 20000));
    EXPECT_EQ(message, QTStr("Bgm.Preview.Played"));
    ASSERT_FALSE(bottom.isNull());
    EXPECT_GT(placed.at(1).height(), placed.at(0).height()) << "the longer notice takes more lines";
    for (const QRect &toast : placed) {
        EXPECT_EQ(toast.left(), bottom.left() + 10);
        EXPECT_EQ(toast.top() + toast.height(), bottom.top() - 10) << "toast " << toast.top() << "+" << toast.height();
    }
}

// Every text the widgets of a window show.
QString shownTexts(QWidget *window)
{
    QStringList texts;
    for (QLabel *label : window->findChildren<QLabel *>())
        texts << label->text();
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        texts << button->text();
    return texts.join(QLatin1Char('|'));
}

TEST_F(MusicDock, AnOpenPropertiesWindowShowsTheSongsTheDockAdds)
{
    rir_sceneitem_t *item = addMusicSource();
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    basic->Ui()->sources->SelectItem(item, true);
    basic->CreatePropertiesWindow(music, 0u);
    QPointer<QWidget> window = basic->GetPropertiesWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible(); }, 5000));
    // The window counts the songs of the play list, in words over the list: the count, then what it
    // counts, with no word twice.
    EXPECT_TRUE(shownTexts(window).contains(QStringLiteral("0 songs"))) << shownTexts(window).toStdString();
    {
        auto *count = window->findChild<QLabel *>(QStringLiteral("songCountLabel"));
        auto *about = window->findChild<VEXLabel *>(QStringLiteral("songTipsLabel"));
        ASSERT_TRUE(count && about);
        EXPECT_EQ((count->text() + QLatin1Char(' ') + about->Text()).toStdString(), "0 songs in the play list");
        screenshot("music_properties_empty");
    }
    // The tips text is never cut, however narrow its label gets (the form may still be rebuilt
    // once: the label is looked up again until one survives the narrowing).
    bool checked = false;
    for (int attempt = 0; attempt < 5 && !checked; ++attempt) {
        QPointer<VEXLabel> tips = window->findChild<VEXLabel *>(QStringLiteral("songTipsLabel"));
        ASSERT_FALSE(tips.isNull());
        const QString full = tips->Text();
        ASSERT_FALSE(full.isEmpty());
        tips->setFixedWidth(tips->fontMetrics().horizontalAdvance(full) / 2);
        QTest::qWait(150);
        if (!tips)
            continue;
        EXPECT_EQ(tips->text(), full);
        checked = true;
    }
    EXPECT_TRUE(checked) << "no tips label stayed";

    const QString song = vex::test::makeMp3(local.path(), "dock", 3.0, "Dock Song", "Tester");
    dock->OnAudioFileDraggedIn({song});
    ASSERT_EQ(dock->form()->playListWidget->Count(), 1);
    // One song, in the singular.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (!window)
                return false;
            auto *count = window->findChild<QLabel *>(QStringLiteral("songCountLabel"));
            auto *about = window->findChild<VEXLabel *>(QStringLiteral("songTipsLabel"));
            return count && about && count->text() + QLatin1Char(' ') + about->Text() == "1 song in the play list";
        },
        5000))
        << (window ? shownTexts(window).toStdString() : std::string("closed"));
    screenshot("music_properties_reloaded");
    window->close();
}

TEST_F(MusicDock, ASongThatCannotBePlayedIsSkippedWithItsNotice)
{
    addMusicSource();
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    Ui_VEXBackgroundMusicView *ui = dock->form();
    const QString gone = vex::test::makeMp3(local.path(), "gone", 2.0, "Gone Song", "Tester");
    const QString kept = vex::test::makeMp3(local.path(), "kept", 4.0, "Kept Song", "Tester");
    dock->OnAudioFileDraggedIn({gone, kept});
    ASSERT_EQ(ui->playListWidget->Count(), 2);
    QFile::remove(gone);
    clickRow(ui->playListWidget, 0);
    // The player finds the file gone only once it tries to open it: slow on a loaded machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dock->toast()->isVisible(); }, 30000));
    EXPECT_EQ(dock->toast()->message(), QTStr("Bgm.Songs.Invalid.Toast").replace("%1", "Gone Song"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui->playListWidget->Get(0).mediaStatus == MediaInvalid; }, 5000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return state() == RIR_MEDIA_STATE_PLAYING && playingTitle() == "Kept Song"; }, 30000))
        << "the play list goes on";
    EXPECT_TRUE(sourceList().at(0).isDisable);
    screenshot("music_dock_invalid_song");

    // The file comes back: the next show of the dock checks it off the main thread and enables it.
    ASSERT_TRUE(QFile::copy(kept, gone));
    dock->hide();
    dock->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sourceList().at(0).isDisable; }, 10000));
}

TEST_F(MusicDock, ALibrarySongOfAnotherSourceIsNotOpenedOnTheMainThread)
{
    // A second music source plays a library song, then a local one; the dock shows the first source.
    addMusicSource();
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    rir_source_t *other = rir_source_create("vexil_bgm_source", "Other music", nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    // Heard as if it stood in another scene on air.
    rir_source_inc_active(other);
    const QString streamed = vex::test::makeMp3(local.path(), "streamed", 6.0, "Streamed", "Tester");
    QFile file(streamed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    files->route("GET", "/other.mp3",
                 vex::test::Reply::withStatus(200, file.readAll()).header("Content-Type", "audio/mpeg"));
    VEXBgmItemData library;
    library.title = QStringLiteral("Streamed");
    library.producer = QStringLiteral("Tester");
    library.durationType = 3;
    library.SetUrl(files->baseUrl() + "/other.mp3", 3);
    VEXBgmItemData after = library;
    after.title = QStringLiteral("After");
    after.SetUrl(vex::test::makeMp3(local.path(), "after", 2.0), 3);
    after.isLocalFile = true;
    vex::bgm::sendInsert(other, {library, after});
    QTest::qWait(300);
    vex::bgm::play(other, library, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_source_media_get_state(other) == RIR_MEDIA_STATE_PLAYING; }, 10000))
        << rir_source_media_get_state(other) << " " << vex::bgm::currentSong(other).title.toStdString() << " "
        << files->requestCount();
    // Its opening notice reaches the dock first, which lets the source take further switches.
    QTest::qWait(500);
    // From now on the song's server takes three seconds to answer: a stop report of that source
    // that opened the song on the main thread would hold the window that long.
    files->route("GET", "/other.mp3", vex::test::Reply::withStatus(404, "gone").delayed(3000));
    QElapsedTimer held;
    held.start();
    dock->OnMediaStateChanged(QStringLiteral("Other music"), RIR_MEDIA_STATE_STOPPED);
    EXPECT_LT(held.elapsed(), 1500) << "the stop report waited for the song's server";
    rir_source_dec_active(other);
    rir_source_remove(other);
    rir_source_release(other);
}

TEST_F(MusicDock, ACutThatAnswers404ReturnsTheRowToItsNormalLook)
{
    addMusicSource();
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    bool restored = false;
    QString previewUrl = "unset";
    vex::test::answerNextModal<VEXBgmLibraryView>([&](VEXBgmLibraryView *library) {
        QTest::mouseClick(library->groupButtons().at(1), Qt::LeftButton);
        QTest::qWait(100);
        VEXBgmLibraryItem *lost = library->rows("Calm").value("Lost Track");
        ASSERT_NE(lost, nullptr);
        QTest::mouseClick(lost->listenButton(), Qt::LeftButton);
        restored = QTest::qWaitFor(
            [&] {
                return files->requestCount() > 0 && !lost->listenButton()->isHidden() &&
                       lost->loadingButton()->isHidden() && library->currentPreviewUrl().isEmpty();
            },
            10000);
        previewUrl = library->currentPreviewUrl();
        QTest::mouseClick(library->buttonBox()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    dock->OnLibraryBtnClicked();
    EXPECT_TRUE(restored);
    EXPECT_TRUE(previewUrl.isEmpty());
}

// Listening to a song on a cut it does not have while another song plays stops that preview:
// the playing row returns to its normal look and the preview loads nothing.
TEST_F(MusicDock, ListeningToACutASongDoesNotHaveStopsTheRunningPreview)
{
    addMusicSource();
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    bool played = false, stopped = false;
    QString loadedFile = "unset";
    vex::test::answerNextModal<VEXBgmLibraryView>([&](VEXBgmLibraryView *library) {
        QTest::mouseClick(library->groupButtons().at(1), Qt::LeftButton);
        VEXBgmLibraryItem *morning = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (morning = library->rows("Calm").value("Morning Light")); }, 5000));
        QTest::mouseClick(morning->cutButton(3), Qt::LeftButton);
        played = QTest::qWaitFor([&] { return morning->listenButton()->property("play").toBool(); }, 10000);
        QTest::mouseClick(library->groupButtons().at(2), Qt::LeftButton);
        // Its row stands on its full song, which it does not have.
        VEXBgmLibraryItem *shortOnly = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (shortOnly = library->rows("Upbeat").value("Short Only")); }, 5000));
        QTest::mouseClick(shortOnly->listenButton(), Qt::LeftButton);
        stopped = QTest::qWaitFor(
            [&] {
                return !morning->listenButton()->property("play").toBool() && library->currentPreviewUrl().isEmpty();
            },
            5000);
        if (library->previewSource()) {
            RIRData settings = vex_get_source_setting(library->previewSource());
            loadedFile = QString::fromUtf8(rir_data_get_string(settings, "local_file"));
        }
        vex::test::saveScreenScreenshot(QStringLiteral("vexui-music_library_preview_stopped"));
        QTest::mouseClick(library->buttonBox()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    dock->OnLibraryBtnClicked();
    EXPECT_TRUE(played) << "the chosen cut plays first";
    EXPECT_TRUE(stopped) << "the playing row shows it stopped";
    EXPECT_EQ(loadedFile, QString()) << "the preview loads nothing";
}

} // namespace

namespace {

// An MP3 with a tone and an embedded picture of that size.
QString mp3WithCover(const QString &folder, const QSize &size)
{
    const QString picture = QDir(folder).filePath("cover.png");
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    if (!image.save(picture))
        return {};
    const QString path = QDir(folder).filePath("covered.mp3");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-y",
                            "-v",
                            "error",
                            "-f",
                            "lavfi",
                            "-i",
                            "sine=frequency=500:sample_rate=44100:duration=4",
                            "-i",
                            picture,
                            "-map",
                            "0:a",
                            "-map",
                            "1:v",
                            "-c:a",
                            "libmp3lame",
                            "-c:v",
                            "png",
                            "-disposition:v",
                            "attached_pic",
                            "-id3v2_version",
                            "3",
                            "-metadata",
                            "title=Covered",
                            "-metadata",
                            "artist=Tester",
                            path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 ? path : QString();
}

TEST_F(MusicDock, AnEmbeddedCoverIsShownAndStoredAndRowsMoveInTheSource)
{
    addMusicSource();
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    Ui_VEXBackgroundMusicView *ui = dock->form();
    const QString covered = mp3WithCover(local.path(), QSize(1000, 500));
    ASSERT_FALSE(covered.isEmpty());
    const QString plain = vex::test::makeMp3(local.path(), "plain", 4.0, "Plain", "Tester");
    dock->OnAudioFileDraggedIn({covered, plain});
    ASSERT_EQ(ui->playListWidget->Count(), 2);
    EXPECT_TRUE(ui->playListWidget->Get(0).hasCover);
    clickRow(ui->playListWidget, 0);
    // The picture is extracted on the cover thread, bounded to 390 and its file stored with the song.
    QString stored;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            stored = sourceList().value(0).coverPath;
            return !stored.isEmpty() && QFileInfo::exists(stored) && !stored.startsWith(':');
        },
        10000))
        << stored.toStdString();
    EXPECT_EQ(QImage(stored).size(), QSize(390, 195));
    EXPECT_TRUE(stored.startsWith(VEXBgmDragView::coverFolder()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ui->coverLabel->coverShown().isNull(); }, 5000));
    screenshot("music_dock_cover");

    // Moving the second row above the first moves it in the source too.
    ui->playListWidget->RowChanged(1, 0);
    EXPECT_EQ(sourceList().value(0).title, "Plain");
    EXPECT_EQ(ui->playListWidget->Get(0).title, "Plain");

    // Without network a library song that stops is disabled with its notice; back online, the next
    // show of the dock enables it again.
    VEXBgmItemData song;
    song.title = QStringLiteral("Morning Light");
    song.producer = QStringLiteral("Vexil Sound");
    song.durationType = 3;
    song.SetUrl(urls.value("calm_1/3"), 3);
    song.SetDuration(3, 2);
    song.group = QStringLiteral("Calm");
    dock->OnAddCachePlayList({song});
    clickRow(ui->playListWidget, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state() == RIR_MEDIA_STATE_PLAYING && playingTitle() == "Morning Light"; },
                                10000));
    EXPECT_EQ(ui->playListWidget->GetCurrent().title, "Morning Light") << "the pressed row is the current one";
    EXPECT_EQ(ui->playListWidget->Get(0).mediaStatus, MediaPlaying);
    dock->setNetworkState(false);
    dock->OnMediaStateChanged(QStringLiteral("Music"), RIR_MEDIA_STATE_STOPPED);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dock->toast()->isVisible(); }, 5000))
        << "the toast shows in a queued step";
    EXPECT_EQ(dock->toast()->message(), QTStr("Bgm.No.Network.Toast").replace("%1", "Morning Light"));
    EXPECT_EQ(ui->playListWidget->Get(0).mediaStatus, MediaInvalid);
    EXPECT_TRUE(QTest::qWaitFor([&] { return sourceList().value(0).isDisable; }, 5000));
    dock->setNetworkState(true);
    dock->hide();
    dock->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sourceList().value(0).isDisable; }, 5000));
}

TEST_F(MusicDock, AFileWithoutPictureIsReportedWithoutLeavingAnEmptyCoverFile)
{
    addMusicSource();
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    Ui_VEXBackgroundMusicView *ui = dock->form();
    const QString plain = vex::test::makeMp3(local.path(), "bare", 4.0, "Bare", "Tester");
    dock->OnAudioFileDraggedIn({plain});
    ASSERT_EQ(ui->playListWidget->Count(), 1);
    clickRow(ui->playListWidget, 0);
    const VEXBgmItemData song = ui->playListWidget->Get(0);

    const QDir folder(VEXBgmDragView::coverFolder());
    const QStringList before = folder.entryList(QDir::Files);
    GetCoverThread worker;
    QSignalSpy finished(&worker, &GetCoverThread::Finished), previews(&worker, &GetCoverThread::GetPreviewImage);
    // A file that opened is reported also without a picture; one that does not open only gets its null preview.
    struct Case
    {
        QString path;
        bool reported;
    };
    const Case cases[] = {{plain, true}, {local.filePath("missing.mp3"), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        finished.clear();
        previews.clear();
        VEXBgmItemData entry = song;
        entry.SetUrl(c.path, entry.durationType);
        worker.GetCoverImage(entry);
        ASSERT_TRUE(QTest::qWaitFor([&] { return previews.count() == 1; }, 10000));
        QTest::qWait(100);
        EXPECT_TRUE(previews.at(0).at(0).value<QImage>().isNull());
        ASSERT_EQ(finished.count(), c.reported ? 1 : 0);
        if (!c.reported)
            continue;
        const QString cover = finished.at(0).at(0).value<VEXBgmItemData>().coverPath;
        EXPECT_TRUE(cover.startsWith(folder.absolutePath())) << cover.toStdString();
        EXPECT_FALSE(QFileInfo::exists(cover)) << "an empty file would show a blank cover";
    }
    EXPECT_EQ(folder.entryList(QDir::Files), before);

    // The reported path reaches the row; the dock then shows and stores its default cover for the song.
    finished.clear();
    worker.GetCoverImage(song);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 10000));
    const VEXBgmItemData reported = finished.at(0).at(0).value<VEXBgmItemData>();
    dock->UpdateBgmCoverPath(reported);
    EXPECT_EQ(ui->playListWidget->Get(0).coverPath, reported.coverPath);
    dock->ShowCoverImage(ui->playListWidget->Get(0));
    EXPECT_EQ(ui->coverLabel->coverPath(), QString::fromLatin1(vex::config::music::kDefaultCover));
    EXPECT_EQ(ui->playListWidget->Get(0).coverPath, QString::fromLatin1(vex::config::music::kDefaultCover));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return sourceList().value(0).coverPath == QString::fromLatin1(vex::config::music::kDefaultCover); },
        5000));
    EXPECT_FALSE(ui->coverLabel->coverShown().isNull());
    screenshot("music_dock_default_cover");
}

} // namespace

// The main window reaches the scene-item notices by name through queued connections.
TEST_F(MusicDock, TheSceneItemNoticesAreSlotsWithTheirParameterTypes)
{
    const QMetaObject &meta = VEXBackgroundMusicView::staticMetaObject;
    for (const char *slot : {"AddSourceAndRefresh(QString,quint64)", "RemoveSourceAndRefresh(QString,quint64)",
                             "RemoveBgmSourceList(BgmSourceVecType)", "SetSourceSelect(QString,quint64,bool)",
                             "SetSourceVisible(QString,quint64,bool)", "OnSceneChanged()"}) {
        // Written in normal form, as a queued call by name looks them up.
        ASSERT_EQ(QMetaObject::normalizedSignature(slot), QByteArray(slot));
        const int index = meta.indexOfSlot(slot);
        ASSERT_GE(index, 0) << slot;
        EXPECT_EQ(meta.method(index).methodType(), QMetaMethod::Slot) << slot;
    }
}

TEST_F(MusicDock, TheDocksOwnLibraryWindowIsMadeOnceModalAndHandsItsSongsToTheDock)
{
    addMusicSource();
    VEXBackgroundMusicView *dock = openDock();
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->libraryView(), nullptr);
    dock->CreateLibraryView();
    QPointer<VEXBgmLibraryView> library = dock->libraryView();
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->parent(), dock);
    EXPECT_TRUE(library->isModal());
    dock->CreateLibraryView();
    EXPECT_EQ(dock->libraryView(), library.data()) << "made once";
    // Its chosen songs reach the dock's play list.
    VEXBgmItemData song;
    song.title = QStringLiteral("Morning Light");
    song.producer = QStringLiteral("Vexil Sound");
    song.durationType = 3;
    song.SetUrl(urls.value("calm_1/3"), 3);
    song.group = QStringLiteral("Calm");
    emit library->AddCachePlayList({song});
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock->form()->playListWidget->Count() == 1; }, 5000));
    EXPECT_EQ(dock->form()->playListWidget->Get(0).title, "Morning Light");
}
