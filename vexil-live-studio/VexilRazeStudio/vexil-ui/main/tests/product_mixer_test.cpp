// The mixer in the product window: strips come for the loaded collection's
// audio sources in the collection's saved mixer order, an order the user
// drags is saved with the collection and comes back after a reload, each
// scene keeps its own order (laid out again when the scene changes), and a
// strip's mute and volume changes are entries of the window's undo stack that
// undo and redo them.
#include "product-window-fixture.h"
#include "tone-source.h"

#include <RIRStudioAPI.h>
#include <VEXMixerContent.h>
#include <VEXMixerOrderHelper.h>
#include <VolControl.h>
#include <VEXAudioControl.h>
#include <VEXDock.h>
#include <VEXNameDialog.h>
#include <SourceTree.h>
#include <SourceTreeItem.h>

#include <rir/rir-audio.h>

#include <QApplication>
#include <QBoxLayout>
#include <QDragMoveEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

using vex::test::readJson;
using vex::test::writeFile;

// The same uuids serve as the sources' own ids and as keys in the stored mixer order, and
// savedOrder() looks a scene's list up by them. An entry whose uuid differs from its source's
// would no longer describe that source.
constexpr const char *kMain = "6a1f0c52-2f0e-4c1a-9a51-000000000001";
constexpr const char *kSecond = "6a1f0c52-2f0e-4c1a-9a51-000000000002";
constexpr const char *kAlpha = "6a1f0c52-2f0e-4c1a-9a51-00000000000a";
constexpr const char *kBravo = "6a1f0c52-2f0e-4c1a-9a51-00000000000b";
constexpr const char *kCharlie = "6a1f0c52-2f0e-4c1a-9a51-00000000000c";

// Any name other than Alpha and Bravo gets Charlie's uuid. A further source therefore needs a
// branch here or an entry written by hand, as the Desk device has in its test.
QString uuidOf(const QString &name)
{
    if (name == QStringLiteral("Alpha"))
        return QString::fromLatin1(kAlpha);
    if (name == QStringLiteral("Bravo"))
        return QString::fromLatin1(kBravo);
    return QString::fromLatin1(kCharlie);
}

// Makes one scene's list for "mixer_order". The order of the names is the order of the entries,
// and each entry carries both the name and the uuid.
QJsonArray orderOf(const QStringList &names)
{
    QJsonArray order;
    for (const QString &name : names)
        order.append(QJsonObject{{"source_name", name}, {"source_uuid", uuidOf(name)}});
    return order;
}

// Makes a scene source that holds the three tones as visible items, so that each tone is active,
// and gets a strip, once the scene is shown.
QJsonObject sceneWithTones(const char *name, const char *uuid)
{
    QJsonArray items;
    // The counter is raised before use, so the items get the ids 1, 2 and 3. It is then stored as
    // "id_counter" with the value 3, the highest id given out.
    int id = 0;
    for (const char *tone : {"Alpha", "Bravo", "Charlie"})
        items.append(QJsonObject{{"name", tone}, {"id", ++id}, {"visible", true}});
    return QJsonObject{{"id", "scene"},
                       {"versioned_id", "scene"},
                       {"name", name},
                       {"uuid", uuid},
                       {"settings", QJsonObject{{"id_counter", id}, {"items", items}}}};
}

// "Main" and "Second" both hold the three tones; Main's saved order is not
// their name order, Second has its own.
QByteArray mixerCollection()
{
    // The scenes come first in the array, then the tones they refer to by name. "Main" is current
    // at load because of "current_scene" below, not because of its place here.
    QJsonArray sources{sceneWithTones("Main", kMain), sceneWithTones("Second", kSecond)};
    for (const char *tone : {"Alpha", "Bravo", "Charlie"})
        sources.append(QJsonObject{{"id", "mixer_test_tone"},
                                   {"versioned_id", "mixer_test_tone"},
                                   {"name", tone},
                                   {"uuid", uuidOf(QString::fromLatin1(tone))},
                                   {"settings", QJsonObject{{"level_db", -20.0}}}});
    // Both lists differ from the name order Alpha, Bravo, Charlie and from each other. A mixer
    // that sorted by name, or that used one list for both scenes, would fail the order checks.
    const QJsonArray mixerOrder{
        QJsonObject{{"scene_uuid", kMain}, {"order", orderOf({"Charlie", "Alpha", "Bravo"})}},
        QJsonObject{{"scene_uuid", kSecond}, {"order", orderOf({"Bravo", "Alpha", "Charlie"})}},
    };
    const QJsonObject collection{
        {"current_scene", "Main"},
        {"current_program_scene", "Main"},
        {"name", "Fixture"},
        {"scene_order", QJsonArray{QJsonObject{{"name", "Main"}}, QJsonObject{{"name", "Second"}}}},
        {"version", 2},
        {"transition_duration", 0},
        {"current_transition", ""},
        {"sources", sources},
        {"mixer_order", mixerOrder}};
    return QJsonDocument(collection).toJson();
}

// Gives each test a window with the three-tone collection loaded and its strips made. The helpers
// read the strip order at three places: the layout, the window's own list and the collection file.
class ProductMixer : public vex::test::ProductWindowFixture
{
protected:
    // The tone type is registered once for the suite, after the base class has set itself up and
    // before a test loads a collection whose sources have the id "mixer_test_tone".
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        mixertest::register_tone_type();
    }

    void SetUp() override
    {
        // A failed ASSERT in the base's SetUp returns from that function and not from this one.
        // The check below stops the rest from running on a window that was not set up.
        ProductWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The core's source signals, as the window's start connects them.
        basic->InitRIRCallbacks();
        // The dock is shown before the load, so the strips that come with the collection are laid
        // out in a visible mixer.
        basic->Ui()->mixerDock->show();
        writeFile(collectionPath, mixerCollection());
        reload();
    }

    // Clears the window and loads the collection file again. It expects exactly three strips, so
    // tests whose collections give four strips or none do their own clear and load. Its ASSERTs
    // leave this function alone; a caller that must stop on failure wraps the call in
    // ASSERT_NO_FATAL_FAILURE.
    void reload()
    {
        basic->ClearSceneData();
        // As at a restart: the cleared collection's sources are gone first.
        const auto left = [] {
            int count = 0;
            rir_enum_all_sources(
                [](void *param, rir_source_t *) {
                    ++*static_cast<int *>(param);
                    return true;
                },
                &count);
            return count;
        };
        // The load brings back sources with the same names and uuids, so it must not start while
        // old ones live. A lookup by name could otherwise find a source of the cleared collection.
        ASSERT_TRUE(QTest::qWaitFor([&] { return left() == 0; }, 5000)) << left() << " sources outlive the clear";
        basic->Load(collectionPath.toUtf8().constData());
        ASSERT_TRUE(QTest::qWaitFor([&] { return basic->VolumeControls().size() == 3; }, 5000))
            << "each active tone of the collection gets a strip";
        // The strips exist now, but layout work may still be queued. Running the queue here lets
        // callers read the order directly after this returns.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // There are two mixer contents, "hVolumeWidgets" and "vVolumeWidgets". This returns the first
    // whatever layout is shown, so shownOrder() and dragStrip() work on that one alone.
    VEXMixerContent *content() const { return basic->findChild<VEXMixerContent *>(QStringLiteral("hVolumeWidgets")); }

    // The strips' source names as the mixer shows them, and as the window keeps them.
    QStringList shownOrder() const
    {
        QStringList names;
        // The layout may hold items that are not strips. A spacer's widget() is null, and
        // qobject_cast turns null or a widget of another type into null, so such items are left
        // out of the names.
        QBoxLayout *layout = content()->boxLayout();
        for (int i = 0; i < layout->count(); ++i)
            if (auto *strip = qobject_cast<VolControl *>(layout->itemAt(i)->widget()))
                names << strip->GetName();
        return names;
    }
    QStringList keptOrder() const
    {
        QStringList names;
        for (VolControl *strip : basic->VolumeControls())
            names << strip->GetName();
        return names;
    }

    // Returns the first strip with this name, or null when there is none. The pointer is good
    // until the window remakes its strips, so tests look it up anew after a reload.
    VolControl *strip(const QString &name) const
    {
        for (VolControl *control : basic->VolumeControls())
            if (control->GetName() == name)
                return control;
        return nullptr;
    }

    // Main's saved order in the collection file.
    QStringList savedOrder(const char *sceneUuid) const
    {
        // The file is read again on each call, so a test can poll this until a save has landed.
        // The uuid picks the scene, so it works for any of them. A scene without a list gives an
        // empty result, the same as a scene with an empty list.
        QStringList names;
        for (const QJsonValue &list : readJson(collectionPath).value("mixer_order").toArray())
            if (list.toObject().value("scene_uuid").toString() == QLatin1String(sceneUuid))
                for (const QJsonValue &entry : list.toObject().value("order").toArray())
                    names << entry.toObject().value("source_name").toString();
        return names;
    }

    // A drag of the strip at a layout index onto a half of another, made of
    // the events the drag delivers.
    void dragStrip(int from, int onto, bool lowerHalf)
    {
        // The indexes count layout items from 0 at the top, and the geometry is in the content's
        // coordinates, which are also those the events below carry.
        QBoxLayout *layout = content()->boxLayout();
        const QRect g = layout->itemAt(onto)->widget()->geometry();
        // The point lies one pixel inside the strip's top or bottom edge, so it is clearly in one
        // half. For a strip from y 0 to 59 that is y 1 for the upper half and y 58 for the lower.
        const QPoint point(g.right() - 2, lowerHalf ? g.bottom() - 1 : g.top() + 1);
        QMimeData mime;
        // The payload names the dragged strip by its layout index, so the order must not change
        // between this call and the drop.
        mime.setData(VEXMixerContent::kMimeType, VEXMixerContent::payloadFor(from));
        // Enter, move and drop follow in the order Qt delivers them. sendEvent() runs the handlers
        // at once, so the drop has been handled when this function returns, and the events and
        // their mime data can live on the stack.
        QDragEnterEvent enter(point, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(content(), &enter);
        QDragMoveEvent move(point, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(content(), &move);
        QDropEvent drop(QPointF(point), Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(content(), &drop);
    }

    void switchScene(const char *name)
    {
        // The holder releases the reference that the lookup gives when this function ends. An
        // unknown name stops the helper at the ASSERT below, before the scene is used.
        RIRSourceAutoRelease scene(rir_get_source_by_name(name));
        ASSERT_NE(scene.Get(), nullptr);
        // What a click on the scene's row in the dock does.
        basic->SetScene(RIRScene(rir_scene_from_source(scene.Get())));
        // This runs what the switch has queued so far. The strips of the new scene may still come
        // later, so callers wait for the order they expect.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
};

TEST_F(ProductMixer, StripsFollowTheSavedOrderAndADraggedOrderIsSavedAndRestored)
{
    ASSERT_NE(content(), nullptr) << "the form's mixer content is the product's";
    // A widget set into a scroll area is a child of the area's viewport, so the area itself is the
    // parent's parent.
    EXPECT_NE(qobject_cast<QScrollArea *>(content()->parentWidget()->parentWidget()), nullptr)
        << "it sits in the mixer dock's scroll area";
    ASSERT_NE(basic->findChild<VEXMixerContent *>(QStringLiteral("vVolumeWidgets")), nullptr);
    EXPECT_EQ(shownOrder(), (QStringList{"Charlie", "Alpha", "Bravo"})) << "the saved order, not the name order";
    // The layout and the window's list are separate records of the order. They are compared after
    // the load and again after the drag, because a change to one alone would show an order that is
    // not kept.
    EXPECT_EQ(keptOrder(), shownOrder());
    screenshot("mixer_strips_saved_order");

    // Bravo onto the upper half of Charlie: it lands first.
    dragStrip(2, 0, false);
    // The trace: index 2 of Charlie, Alpha, Bravo is Bravo. The upper half of index 0 means before
    // Charlie, so the other two move down by one.
    EXPECT_EQ(shownOrder(), (QStringList{"Bravo", "Charlie", "Alpha"}));
    EXPECT_EQ(keptOrder(), shownOrder()) << "the window keeps the dragged order";
    // The dragged order is in the window at once, but the file may be written later, so the file
    // is polled for up to five seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return savedOrder(kMain) == QStringList{"Bravo", "Charlie", "Alpha"};
        },
        5000))
        << "the drag saves the collection with the new order";
    // Saving writes the lists of both scenes. Second's must come out as it was stored, although
    // the drag happened while Main was shown.
    EXPECT_EQ(savedOrder(kSecond), (QStringList{"Bravo", "Alpha", "Charlie"})) << "other scenes keep theirs";

    // Each scene shows its own order; coming back shows Main's again.
    switchScene("Second");
    // The switch lays the strips out in a later turn of the event loop, so a direct comparison
    // here could still see Main's order.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return shownOrder() == QStringList{"Bravo", "Alpha", "Charlie"};
        },
        5000))
        << shownOrder().join(',').toStdString();
    switchScene("Main");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return shownOrder() == QStringList{"Bravo", "Charlie", "Alpha"};
        },
        5000))
        << shownOrder().join(',').toStdString();

    // After a reload (as at the next start) the dragged order comes back.
    reload();
    // The strips may come and go more than once while the new scene takes over the program.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return shownOrder() == QStringList{"Bravo", "Charlie", "Alpha"};
        },
        5000))
        << shownOrder().join(',').toStdString() << " kept " << keptOrder().join(',').toStdString();
    screenshot("mixer_strips_restored_order");

    // A new audio source joins the current scene's order at its sorted place.
    RIRSourceAutoRelease main(rir_get_source_by_name("Main"));
    // This source is made in the core by the test and is not part of the collection file. It gets
    // its strip by being added to the current scene below.
    rir_source_t *delta = mixertest::make_tone("Delta", -20.0);
    rir_scene_add(rir_scene_from_source(main.Get()), delta);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Delta comes after the three dragged strips, which keep their places among
            // themselves. A sort of the whole list by name would move Bravo and Charlie behind
            // Alpha.
            return shownOrder() == QStringList{"Bravo", "Charlie", "Alpha", "Delta"};
        },
        5000))
        << shownOrder().join(',').toStdString() << " kept " << keptOrder().join(',').toStdString();
    // An immediate save is asked for, so the file can be read without polling.
    basic->SaveProjectNow();
    EXPECT_EQ(savedOrder(kMain), (QStringList{"Bravo", "Charlie", "Alpha", "Delta"}));
    // The window's scenes are cleared first, so Main's item for Delta goes before the test gives
    // up its own hold on the source.
    basic->ClearSceneData();
    mixertest::drop_tone(delta);
}

// A global audio device enters the mixer order as it is loaded, before the scenes are created: a
// scene without a stored order starts with it, also when another scene's stored order placed it.
TEST_F(ProductMixer, ASceneWithoutAStoredOrderStartsWithTheGlobalDevices)
{
    constexpr const char *kThird = "6a1f0c52-2f0e-4c1a-9a51-000000000003";
    constexpr const char *kDesk = "6a1f0c52-2f0e-4c1a-9a51-00000000000d";
    // Starts from the usual collection and changes three things: a third scene with no items and
    // no stored order, a global device, and an entry for that device at the end of Main's order.
    QJsonObject collection = QJsonDocument::fromJson(mixerCollection()).object();
    QJsonArray sources = collection.value("sources").toArray();
    sources.append(QJsonObject{{"id", "scene"},
                               {"versioned_id", "scene"},
                               {"name", "Third"},
                               {"uuid", kThird},
                               {"settings", QJsonObject{{"id_counter", 0}, {"items", QJsonArray()}}}});
    collection.insert("sources", sources);
    // A global device stands under its own key at the top level of the collection and not in
    // "sources". It plays whatever scene is shown, so it brings a fourth strip.
    collection.insert("DesktopAudioDevice1", QJsonObject{{"id", "mixer_test_tone"},
                                                         {"versioned_id", "mixer_test_tone"},
                                                         {"name", "Desk"},
                                                         {"uuid", kDesk},
                                                         {"settings", QJsonObject{{"level_db", -20.0}}}});
    // Qt's JSON containers are values, and toArray() and toObject() return copies. Each changed
    // level has to be put back into the one above it: the order into Main's entry, the entry into
    // the list, the list into the collection.
    QJsonArray stored = collection.value("mixer_order").toArray();
    QJsonObject main = stored.at(0).toObject();
    QJsonArray mainOrder = main.value("order").toArray();
    // The entry is written out because uuidOf("Desk") would return Charlie's uuid.
    mainOrder.append(QJsonObject{{"source_name", "Desk"}, {"source_uuid", kDesk}});
    main.insert("order", mainOrder);
    stored.replace(0, main);
    collection.insert("mixer_order", stored);
    writeFile(collectionPath, QJsonDocument(collection).toJson());

    basic->ClearSceneData();
    // The holder is a temporary and releases its reference at the end of each poll. Kept in a
    // variable that outlives the poll, it would itself keep Alpha alive and the wait would run
    // out.
    ASSERT_TRUE(QTest::qWaitFor([] { return !RIRSourceAutoRelease(rir_get_source_by_name("Alpha")).Get(); }, 5000));
    basic->Load(collectionPath.toUtf8().constData());
    // Four strips are expected, the three tones of Main and the device, which is why reload() with
    // its count of three is not used.
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->VolumeControls().size() == 4; }, 5000))
        << basic->VolumeControls().size();
    basic->SaveProjectNow();
    // Every list the load made for a scene without a stored one starts with the device.
    int made = 0;
    for (const QJsonValue &list : readJson(collectionPath).value("mixer_order").toArray()) {
        const QString scene = list.toObject().value("scene_uuid").toString();
        // Main and Second brought their lists with the file, so they say nothing about how a
        // missing list is made.
        if (scene == QLatin1String(kMain) || scene == QLatin1String(kSecond))
            continue;
        // Counts the lists that were checked. Without the count the loop would also pass when no
        // list was made at all.
        ++made;
        EXPECT_EQ(savedOrder(scene.toUtf8().constData()), QStringList{"Desk"}) << scene.toStdString();
    }
    EXPECT_GT(made, 0) << "Third has no list";
    EXPECT_EQ(savedOrder(kMain), (QStringList{"Charlie", "Alpha", "Bravo", "Desk"})) << "Main keeps its stored order";
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_mixer_third_scene_devices"));
}

TEST_F(ProductMixer, ASceneChangeLaysTheStripsOutInTheScenesOrderAgainATurnLater)
{
    // This is Main's order from the fixture's collection, which nothing in this test saves over.
    const QStringList stored{"Charlie", "Alpha", "Bravo"};
    ASSERT_EQ(shownOrder(), stored);
    // The first strip moved to the end by hand: the stored order is unchanged.
    QBoxLayout *layout = content()->boxLayout();
    // removeWidget() takes the strip out of the layout without deleting it. With Charlie out,
    // Alpha and Bravo have the indexes 0 and 1, so index 2 puts Charlie directly after them.
    QWidget *first = layout->itemAt(0)->widget();
    layout->removeWidget(first);
    layout->insertWidget(2, first);
    const QStringList moved{"Alpha", "Bravo", "Charlie"};
    ASSERT_EQ(shownOrder(), moved);

    // The event is raised by hand while Main stays the current scene, so the layout that follows
    // can come from the event alone and not from a real switch.
    basic->getApi()->on_event(RIR_FRONTEND_EVENT_SCENE_CHANGED);
    // No event has been processed since the call above, so queued work cannot have run. The wait
    // that follows runs the event loop and lets it.
    EXPECT_EQ(shownOrder(), moved) << "queued, not at once";
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownOrder() == stored; }, 5000)) << shownOrder().join(',').toStdString();
}

TEST_F(ProductMixer, AStripsMuteAndVolumeChangesAreUndoneFromTheWindow)
{
    // A change is made through the strip's widgets, while its effect is read from the core's
    // source. The same predicate serves before the change, after it, and after each undo and redo.
    struct Case
    {
        const char *what;
        std::function<void(VolControl *)> change;
        std::function<bool(rir_source_t *)> changed;
    };
    // Turns a share of the slider's range into a point in the widget. On a horizontal slider 200
    // wide, 0.3 is x 60. On a vertical one 100 high it is y 70, because y grows downwards while
    // the value grows upwards.
    const auto sliderPoint = [](QSlider *slider, double deflection) {
        return slider->orientation() == Qt::Horizontal
                   ? QPoint(int(slider->width() * deflection), slider->height() / 2)
                   : QPoint(slider->width() / 2, int(slider->height() * (1.0 - deflection)));
    };
    const std::vector<Case> cases = {
        {"a click on the mute button",
         [](VolControl *strip) { QTest::mouseClick(strip->muteButton(), Qt::LeftButton); },
         [](rir_source_t *source) { return rir_source_muted(source); }},
        {"a click on the slider's groove",
         [&](VolControl *strip) {
             QTest::mouseClick(strip->volumeSlider(), Qt::LeftButton, {}, sliderPoint(strip->volumeSlider(), 0.3));
         },
         [](rir_source_t *source) { return rir_mul_to_db(rir_source_get_volume(source)) < -3.0f; }},
    };
    undo_stack &undo = basic->UndoStack();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VolControl *alpha = strip(QStringLiteral("Alpha"));
        ASSERT_NE(alpha, nullptr);
        rir_source_t *source = alpha->GetSource();
        // The state must start unchanged, or the check after the click would prove nothing. The
        // first case leaves it so by ending with an undo.
        ASSERT_FALSE(c.changed(source));
        // The size is taken for each case, so the check below asks for one new entry whatever is
        // on the stack already.
        const size_t before = undo.undo_entries().size();
        c.change(alpha);
        EXPECT_TRUE(c.changed(source)) << "the change reaches the core";
        ASSERT_EQ(undo.undo_entries().size(), before + 1) << "one entry in the window's undo stack";
        // trigger() does nothing on a disabled action, so this tells an action that was not
        // enabled from an undo that did not work.
        EXPECT_TRUE(basic->Ui()->actionMainUndo->isEnabled());
        basic->Ui()->actionMainUndo->trigger();
        EXPECT_FALSE(c.changed(source)) << "the Edit menu's undo takes it back";
        basic->Ui()->actionMainRedo->trigger();
        EXPECT_TRUE(c.changed(source)) << "redo makes it again";
        // After the redo, one more undo, this time straight on the stack, puts the source back for
        // the next case.
        undo.undo();
        EXPECT_FALSE(c.changed(source));
    }
    screenshot("mixer_strip_undo");
}

TEST_F(ProductMixer, TheDockTitleButtonsAddMuteAllAndTurnTheMixer)
{
    // Finds a title button by its object name, and gives null when the dock has none of that name.
    auto button = [](VEXDock *dock, const char *name) -> QToolButton * {
        for (QToolButton *one : dock->titleWidget()->getButtons())
            if (one->objectName() == QLatin1String(name))
                return one;
        return nullptr;
    };
    Ui_RIRBasic *form = basic->Ui();
    // The scenes dock as the user sees it: shown, its title's buttons laid out.
    form->scenesDock->show();
    ASSERT_NE(button(form->scenesDock, "switchEffectBtn"), nullptr);
    ASSERT_NE(button(form->sourcesDock, "addSourceBtn"), nullptr);

    // The scenes dock's add button asks for a name and adds the scene.
    QToolButton *addScene = button(form->scenesDock, "addBtn");
    ASSERT_NE(addScene, nullptr);
    // The click goes to the middle of the button, so the button must be visible and have a size
    // first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return addScene->isVisible() && addScene->width() > 0; }, 5000));
    int asked = 0;
    // The answer must be set up before the click. The dialog is modal, so the click does not
    // return until the dialog is closed, and the code after it would come too late to fill it in.
    vex::test::answerNextModal<VEXNameDialog>(
        [](VEXNameDialog *dialog) {
            dialog->userText->setText(QStringLiteral("Added"));
            dialog->accept();
        },
        &asked);
    QTest::mouseClick(addScene, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    RIRSourceAutoRelease added(rir_get_source_by_name("Added"));
    EXPECT_NE(added.Get(), nullptr) << "the new scene exists";

    // The mixer's master button mutes every strip and unmutes them again (the control as the
    // window's start makes it).
    VEXAudioControl *control = VEXAudioControl::instance();
    control->ConnectRirSignals();
    // The control gets a function that looks the button up by name, and not a pointer to one
    // button.
    control->SetMasterButton(
        [this] { return basic->findChild<QAbstractButton *>(QStringLiteral("audioMasterControl")); });
    QToolButton *master = button(form->mixerDock, "audioMasterControl");
    ASSERT_NE(master, nullptr);
    ASSERT_NE(button(form->mixerDock, "audioAdvanced"), nullptr);
    // Both buttons show their pictures: a speaker, crossed in red while everything is muted.
    const auto pixelsNear = [](QWidget *widget, QColor color) {
        const QImage picture = widget->grab().toImage();
        int count = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                        std::abs(c.blue() - color.blue()) <
                    60)
                    ++count;
            }
        return count;
    };
    const QColor grey(0xba, 0xba, 0xba), red(0xff, 0x4c, 0x4c);
    EXPECT_GT(pixelsNear(button(form->mixerDock, "audioAdvanced"), grey), 6);
    // The state at the start is read and not assumed, and the checks that follow are written
    // relative to it, so they hold whether the master begins on or off.
    const bool before = VEXAudioControl::instance()->GetMuteState();
    EXPECT_GT(pixelsNear(master, grey), 6);
    EXPECT_EQ(pixelsNear(master, red) > 0, before);
    QTest::mouseClick(master, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return VEXAudioControl::instance()->GetMuteState() != before; }));
    EXPECT_EQ(master->property("muteAllAudio").toBool(), !before);
    EXPECT_EQ(pixelsNear(master, red) > 0, !before) << "the crossed speaker follows the master mute";
    // The tip names what the next press does. If the master was off before, the press has muted
    // everything and the tip now offers to unmute.
    EXPECT_EQ(master->toolTip(), QTStr(before ? "Basic.Main.MuteAllAudio" : "Basic.Main.UnmuteAllAudio"));
    // The second press brings the state found at the start back.
    QTest::mouseClick(master, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return VEXAudioControl::instance()->GetMuteState() == before; }));

    // The layout entry of the advanced menu turns the mixer and names the other layout.
    QAction *layout = nullptr;
    for (QAction *action : form->mixerDock->titleWidget()->GetAdvButtonActions())
        if (action->objectName() == QStringLiteral("mixerLayoutBtn"))
            layout = action;
    ASSERT_NE(layout, nullptr);
    const bool vertical = config_get_bool(GetGlobalConfig(), "BasicWindow", "VerticalVolControl");
    // The entry offers the layout that is not in use: with the vertical one on, its text is the
    // horizontal one's.
    EXPECT_EQ(layout->text(), QTStr(vertical ? "Basic.MainMenu.Mixer.Horizontal" : "Basic.MainMenu.Mixer.Vertical"));
    layout->trigger();
    EXPECT_EQ(config_get_bool(GetGlobalConfig(), "BasicWindow", "VerticalVolControl"), !vertical);
    EXPECT_EQ(layout->text(), QTStr(vertical ? "Basic.MainMenu.Mixer.Vertical" : "Basic.MainMenu.Mixer.Horizontal"));
    // Turned a second time to restore the setting, which lives in the global config and not in the
    // collection. The area colour test, for one, requires the horizontal layout at its start.
    layout->trigger();
    screenshot("product_dock_title_buttons");
}

TEST_F(ProductMixer, TheLayoutEntryFollowsEveryTurnAndAdvancedAudioOpensItsWindow)
{
    Ui_RIRBasic *form = basic->Ui();
    QAction *layout = nullptr;
    for (QAction *action : form->mixerDock->titleWidget()->GetAdvButtonActions())
        if (action->objectName() == QStringLiteral("mixerLayoutBtn"))
            layout = action;
    ASSERT_NE(layout, nullptr);
    // Works out the expected text from the config at each call, so it can be compared after every
    // turn.
    auto offered = [] {
        const bool vertical = config_get_bool(GetGlobalConfig(), "BasicWindow", "VerticalVolControl");
        return QTStr(vertical ? "Basic.MainMenu.Mixer.Horizontal" : "Basic.MainMenu.Mixer.Vertical");
    };
    // The mixer menu's own layout entry turns the mixer: the title's entry names the other layout.
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        const bool before = config_get_bool(GetGlobalConfig(), "BasicWindow", "VerticalVolControl");
        bool found = false;
        // The handler is armed before the menu is opened, so that it can act while the menu is up.
        // It sets the flag just before it triggers the entry, and the ASSERT below then tells a
        // missing entry from one without effect.
        vex::test::onNextPopup([&found](QMenu *menu) {
            for (QAction *action : menu->actions())
                if (action->text() == QTStr("VerticalLayout")) {
                    found = true;
                    action->trigger();
                }
        });
        form->actionMixerToolbarMenu->trigger();
        ASSERT_TRUE(found);
        ASSERT_EQ(config_get_bool(GetGlobalConfig(), "BasicWindow", "VerticalVolControl"), !before);
        EXPECT_EQ(layout->text(), offered());
    }

    QToolButton *advanced = nullptr;
    for (QToolButton *one : form->mixerDock->titleWidget()->getButtons())
        if (one->objectName() == QLatin1String("audioAdvanced"))
            advanced = one;
    ASSERT_NE(advanced, nullptr);
    EXPECT_EQ(advanced->toolTip(), QTStr("Basic.MainMenu.Edit.AdvAudio"));
    QTest::mouseClick(advanced, Qt::LeftButton);
    QWidget *window = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The window is recognised by its class name through Qt's meta-object, so its header
            // is not needed here. It counts once it is visible, not merely created.
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (widget->inherits("RIRBasicAdvAudio") && widget->isVisible())
                    window = widget;
            return window != nullptr;
        },
        5000));
    screenshot("product_mixer_advanced_audio");
    // Left open, the window could cover the mixer in a later picture of the whole screen.
    window->close();
}

// The mixer's area is the dock's dark colour around its strips and where there are none, in both layouts:
// never the light box of an unpainted widget.
TEST_F(ProductMixer, TheMixerAreaShowsTheDocksDarkColourWithOrWithoutStrips)
{
    Ui_RIRBasic *form = basic->Ui();
    QAction *layout = nullptr;
    for (QAction *action : form->mixerDock->titleWidget()->GetAdvButtonActions())
        if (action->objectName() == QStringLiteral("mixerLayoutBtn"))
            layout = action;
    ASSERT_NE(layout, nullptr);
    // The loop at the end expects the horizontal page first and the vertical one after a turn, so
    // the test must begin horizontal.
    ASSERT_FALSE(config_get_bool(GetGlobalConfig(), "BasicWindow", "VerticalVolControl"));

    // The shown page's pixels outside its strips, on a picture of the whole screen: how many there are and how
    // many have the dock's colour.
    struct Around
    {
        int all = 0;
        int dark = 0;
    };
    // Measures the page that is shown now. The picture is taken from the screen and not from the
    // widget, so it holds what the user sees, including places that no widget painted.
    const auto around = [&](const char *shot) {
        auto *area = qobject_cast<QScrollArea *>(form->stackedMixerArea->currentWidget());
        EXPECT_NE(area, nullptr);
        Around seen;
        // ASSERT cannot be used in a lambda that returns a value, so a missing area returns zero
        // counts, and the caller's check for more than 0 pixels fails as well.
        if (!area)
            return seen;
        QCoreApplication::sendPostedEvents();
        // A fixed wait gives the window time to reach the screen before the picture is taken.
        QTest::qWait(300);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        vex::test::saveScreenshot(screen, QStringLiteral("vexui-main_%1").arg(QLatin1String(shot)));
        // The strips, and the vertical layout's drop line, which stays drawn in a dark grey after a drag.
        QList<QRect> skipped;
        for (VolControl *strip : basic->VolumeControls())
            skipped << QRect(strip->mapToGlobal(QPoint(0, 0)), strip->size());
        if (auto *content = qobject_cast<VEXMixerContent *>(area->widget());
            content && content->orientation() == Qt::Vertical) {
            const QLine line = content->dropLine();
            // The line's ends may come in either order, so the rectangle is normalized. It is then
            // widened by a pixel on each side: a line from 10,0 to 10,50 covers x 9 to 11 and y -1
            // to 51.
            skipped << QRect(content->mapToGlobal(line.p1()), content->mapToGlobal(line.p2()))
                           .normalized()
                           .adjusted(-1, -1, 1, 1);
        }
        const QWidget *viewport = area->viewport();
        // The part outside the screen is cut off, since pixelColor() needs a position inside the
        // picture.
        const QRect shown = QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size()) & screen.rect();
        // The bounds are inclusive because QRect's bottom() and right() are the last row and
        // column inside the rectangle.
        for (int y = shown.top(); y <= shown.bottom(); ++y)
            for (int x = shown.left(); x <= shown.right(); ++x) {
                if (std::any_of(skipped.begin(), skipped.end(), [&](const QRect &r) { return r.contains(x, y); }))
                    continue;
                const QColor pixel = screen.pixelColor(x, y);
                ++seen.all;
                // Each channel may be off by 3. The dock's colour is 30,30,31, so red and green
                // from 27 to 33 and blue from 28 to 34 pass.
                if (qAbs(pixel.red() - 0x1e) <= 3 && qAbs(pixel.green() - 0x1e) <= 3 && qAbs(pixel.blue() - 0x1f) <= 3)
                    ++seen.dark;
            }
        return seen;
    };

    // Three strips: the margins around them.
    Around seen = around("mixer_area_with_strips");
    // With no pixels measured, the comparison below would be 0 with 0 and pass, so the count is
    // checked first.
    EXPECT_GT(seen.all, 0);
    EXPECT_EQ(seen.dark, seen.all) << "the area around the strips is not the dock's colour";

    // A collection without audio sources: the whole area, in both layouts.
    writeFile(collectionPath,
              QJsonDocument(
                  QJsonObject{{"current_scene", "Main"},
                              {"current_program_scene", "Main"},
                              {"name", "Fixture"},
                              {"scene_order", QJsonArray{QJsonObject{{"name", "Main"}}}},
                              {"version", 2},
                              {"sources", QJsonArray{QJsonObject{
                                              {"id", "scene"},
                                              {"versioned_id", "scene"},
                                              {"name", "Main"},
                                              {"uuid", kMain},
                                              {"settings", QJsonObject{{"id_counter", 0}, {"items", QJsonArray()}}}}}}})
                  .toJson());
    basic->ClearSceneData();
    // Alpha serves as the sign that the old collection is gone. reload() is no help here, as it
    // would wait for three strips that never come.
    ASSERT_TRUE(QTest::qWaitFor([] { return !RIRSourceAutoRelease(rir_get_source_by_name("Alpha")).Get(); }, 5000));
    basic->Load(collectionPath.toUtf8().constData());
    ASSERT_TRUE(basic->VolumeControls().empty());
    for (const char *shot : {"mixer_area_empty", "mixer_area_empty_vertical"}) {
        SCOPED_TRACE(shot);
        // Page 0 of the stack is the horizontal mixer and page 1 the vertical one. The trigger at
        // the end of each pass turns the layout, so the first pass sees 0, the second sees 1, and
        // the test ends horizontal again.
        EXPECT_EQ(form->stackedMixerArea->currentIndex(), std::strstr(shot, "vertical") ? 1 : 0);
        seen = around(shot);
        EXPECT_GT(seen.all, 0);
        EXPECT_EQ(seen.dark, seen.all) << "the empty mixer is not the dock's colour";
        layout->trigger();
    }
    EXPECT_FALSE(config_get_bool(GetGlobalConfig(), "BasicWindow", "VerticalVolControl"));
}

TEST_F(ProductMixer, TheMasterMuteFollowsRowsThatAreHiddenOrRemoved)
{
    // The control walks the collection's scenes, as the window's start sets it up.
    VEXAudioControl *control = VEXAudioControl::instance();
    control->ConnectRirSignals();
    // The control gets a function and not a list, so the scenes are enumerated anew whenever it
    // asks and a reload between the cases does not leave it with old ones.
    control->SetSceneList([] {
        std::vector<rir_source_t *> scenes;
        rir_enum_scenes(
            [](void *param, rir_source_t *scene) {
                static_cast<std::vector<rir_source_t *> *>(param)->push_back(scene);
                return true;
            },
            &scenes);
        return scenes;
    });
    SourceTree *tree = basic->Ui()->sources;
    auto *model = qobject_cast<SourceTreeModel *>(tree->model());
    ASSERT_NE(model, nullptr);
    // Finds a row of the source list by its source's name, or gives -1 when it is not there. Rows
    // move when items come or go, so the result is used before the list changes.
    auto rowOf = [&](const char *name) {
        for (int row = 0; row < model->rowCount(); ++row)
            if (QString::fromUtf8(rir_source_get_name(rir_sceneitem_get_source(model->Get(row)))) ==
                QLatin1String(name))
                return row;
        return -1;
    };
    struct Case
    {
        const char *name;
        bool remove;
    };
    // Alpha and Bravo are muted, Charlie is not: once Charlie's row no longer counts,
    // every source the scenes show is muted and so is the master switch. (Second
    // shows Charlie too: there it is hidden beforehand, without the list.)
    for (const Case &c : {Case{"hidden", false}, Case{"removed", true}}) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new load of the collection. The helper's own ASSERTs would let
        // the test run on, so the macro ends it when the load fails.
        ASSERT_NO_FATAL_FAILURE(reload());
        ASSERT_NO_FATAL_FAILURE(switchScene("Main"));
        for (const char *name : {"Alpha", "Bravo"}) {
            RIRSourceAutoRelease tone(rir_get_source_by_name(name));
            rir_source_set_muted(tone, true);
        }
        control->UpdateMasterSwitch(false);
        // The source list is filled after the scene switch, possibly in a later turn. Using the
        // row before it exists would pass -1 to the model.
        ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf("Charlie") >= 0; }, 5000)) << model->rowCount();
        const int row = rowOf("Charlie");
        if (c.remove) {
            rir_sceneitem_remove(model->Get(row));
        } else {
            RIRSourceAutoRelease second(rir_get_source_by_name("Second"));
            rir_sceneitem_t *other = rir_scene_find_source(rir_scene_from_source(second), "Charlie");
            ASSERT_NE(other, nullptr);
            // Hidden directly in the core, on the item in the scene that is not shown, so the
            // source list has no part in it.
            rir_sceneitem_set_visible(other, false);
            // Main still shows Charlie, unmuted, so the master must stay off here. The change that
            // turns it on is then the click on the eye and not the hiding in Second.
            ASSERT_FALSE(control->GetMuteState());
            auto *eye = tree->GetItemWidget(row)->findChild<QCheckBox *>(QStringLiteral("sourceIconViewCheckbox"));
            ASSERT_NE(eye, nullptr);
            ASSERT_TRUE(eye->isChecked());
            // A real click on the row's checkbox is used, so that the change takes the way it
            // takes for the user.
            eye->click();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return control->GetMuteState(); }, 5000));
    }
    control->UpdateMasterSwitch(false);
    // The control is a single instance that outlives the test, so the test's list is taken away
    // from it.
    control->SetSceneList({});
}

// A group the user folds in the source list hides its items from the master mute; unfolded,
// they count again.
TEST_F(ProductMixer, TheMasterMuteLeavesOutTheItemsOfAFoldedGroup)
{
    VEXAudioControl *control = VEXAudioControl::instance();
    ASSERT_NO_FATAL_FAILURE(switchScene("Main"));
    RIRSourceAutoRelease main(rir_get_source_by_name("Main"));
    rir_scene_t *scene = rir_scene_from_source(main);
    rir_sceneitem_t *charlie = rir_scene_find_source(scene, "Charlie");
    ASSERT_NE(charlie, nullptr);
    // The item is moved into a new group named Band, which then holds Charlie alone, while Alpha
    // and Bravo stay directly in the scene.
    ASSERT_NE(rir_scene_insert_group(scene, "Band", &charlie, 1), nullptr);
    for (const char *name : {"Alpha", "Bravo"}) {
        RIRSourceAutoRelease tone(rir_get_source_by_name(name));
        rir_source_set_muted(tone, true);
    }
    // The list is Main alone, so Charlie in Second does not count. The function holds a plain
    // pointer, and it is the holder above that keeps the scene alive while the list is in use.
    control->SetSceneList([shown = main.Get()] { return std::vector<rir_source_t *>{shown}; });

    SourceTree *tree = basic->Ui()->sources;
    auto *model = qobject_cast<SourceTreeModel *>(tree->model());
    ASSERT_NE(model, nullptr);
    QCheckBox *fold = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The search ends at the first row with a fold box. The scene has one group, so that
            // box is Band's. Row widgets may not exist yet, hence the null check and the wait
            // around it.
            for (int row = 0; row < model->rowCount() && !fold; ++row)
                if (SourceTreeItem *item = tree->GetItemWidget(row))
                    fold = item->findChild<QCheckBox *>(QStringLiteral("expandSubItem"));
            return fold != nullptr;
        },
        5000));
    // The expected count of sources and whether every one of them is muted. Open, the count is
    // Alpha, Bravo and the unmuted Charlie: 3 and false. Folded, Charlie drops out: 2 and true.
    // The third case shows that unfolding undoes it.
    struct Case
    {
        bool folded;
        int counted;
        bool allMuted;
    } cases[] = {
        {false, 3, false}, // Charlie, in the open group, is heard
        {true, 2, true},
        {false, 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folded ? "folded" : "open");
        // A checked box means folded. A click switches the state, so it is made just when the
        // state differs from the one wanted.
        if (fold->isChecked() != c.folded)
            fold->click();
        const VEXAudioControl::AudioStatus status = control->GetSourceAudioStatusCurrent();
        EXPECT_EQ(status.first, c.counted);
        EXPECT_EQ(status.second, c.allMuted);
    }
    control->SetSceneList({});
}

TEST_F(ProductMixer, ASourceWhoseStripAppearsWhileTheMasterMuteIsOnIsMuted)
{
    VEXAudioControl *control = VEXAudioControl::instance();
    control->ConnectRirSignals();
    // A collection saved with the master on whose tones were saved unmuted
    // (by hand, or by a build that kept their own state): each tone's strip
    // comes while the master is on, so each tone is muted.
    QJsonObject collection = QJsonDocument::fromJson(mixerCollection()).object();
    collection["all_muted"] = true;
    QJsonArray sources = collection["sources"].toArray();
    // QJsonValueRef refers to the element inside the array, so the assignment at the end of the
    // loop writes there although the loop variable is itself a copy. The object taken out of it is
    // a copy and must be assigned back.
    for (QJsonValueRef value : sources) {
        QJsonObject source = value.toObject();
        // The scenes are in the same array and are left as they are.
        if (source["id"].toString() != QLatin1String("mixer_test_tone"))
            continue;
        source["muted"] = false;
        source["private_settings"] = QJsonObject{{"previous_muted", false}};
        value = source;
    }
    // The array was copied out of the collection, so the edited one has to be put back before the
    // file is written.
    collection["sources"] = sources;
    writeFile(collectionPath, QJsonDocument(collection).toJson());
    ASSERT_NO_FATAL_FAILURE(reload());
    EXPECT_TRUE(control->GetMuteState());
    for (const char *name : {"Alpha", "Bravo", "Charlie"}) {
        RIRSourceAutoRelease tone(rir_get_source_by_name(name));
        EXPECT_TRUE(rir_source_muted(tone)) << name;
        // The core's mute and the strip's button are checked separately, since the button could
        // miss a mute that does not come from a click on it.
        EXPECT_TRUE(strip(QString::fromLatin1(name))->muteButton()->isChecked()) << name;
    }

    // The master's second press gives each tone its own state back: unmuted.
    control->TriggerMute();
    EXPECT_FALSE(control->GetMuteState());
    for (const char *name : {"Alpha", "Bravo", "Charlie"}) {
        RIRSourceAutoRelease tone(rir_get_source_by_name(name));
        EXPECT_FALSE(rir_source_muted(tone)) << name;
    }
}

TEST_F(ProductMixer, TheAudioTrackTipIsOfferedOnceARunAndInAtMostThreeRuns)
{
    // Gives the tip when it exists and is visible, and null otherwise, so a tip that was closed
    // but not deleted counts as gone.
    auto tip = [this] {
        QWidget *shown = basic->audioTrackTip();
        return shown && shown->isVisible() ? shown : nullptr;
    };
    ASSERT_TRUE(QTest::qWaitForWindowExposed(basic->Ui()->mixerDock));
    // Shown in three runs already: not again.
    config_set_int(GetGlobalConfig(), "AudioMixerConfig", "AudioMixerShowTipsCount", 3);
    basic->ShowAudioMixerAudioTrackTips(true);
    // There is no event to wait for when nothing should happen, so a fixed time is given in which
    // a wrong tip could appear.
    QTest::qWait(300);
    EXPECT_EQ(tip(), nullptr);
    EXPECT_EQ(config_get_int(GetGlobalConfig(), "AudioMixerConfig", "AudioMixerShowTipsCount"), 3);

    // With two runs counted, one more is allowed. Showing the tip raises the count from 2 to 3
    // straight away, without waiting for it to be closed.
    config_set_int(GetGlobalConfig(), "AudioMixerConfig", "AudioMixerShowTipsCount", 2);
    basic->ShowAudioMixerAudioTrackTips(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip() != nullptr; }, 5000));
    EXPECT_EQ(config_get_int(GetGlobalConfig(), "AudioMixerConfig", "AudioMixerShowTipsCount"), 3);
    screenshot("product_mixer_audio_track_tip");
    // Switching dual output off closes it; switching on again in this run offers nothing.
    basic->ShowAudioMixerAudioTrackTips(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tip() == nullptr; }, 5000));
    // The count is put back to 0, so the limit of three cannot be what holds the tip back now.
    // That leaves the rule of once a run, and the count staying at 0 shows that nothing was
    // offered.
    config_set_int(GetGlobalConfig(), "AudioMixerConfig", "AudioMixerShowTipsCount", 0);
    basic->ShowAudioMixerAudioTrackTips(true);
    QTest::qWait(300);
    EXPECT_EQ(tip(), nullptr);
    EXPECT_EQ(config_get_int(GetGlobalConfig(), "AudioMixerConfig", "AudioMixerShowTipsCount"), 0);
}

} // namespace

namespace {

// The bottom docks made taller by `up` pixels, as a drag of the separator above them makes them.
void dragDocksSeparatorUp(QMainWindow *window, QDockWidget *dock, int up)
{
    // The new height is a request that the main window fits to the limits of its docks. Callers
    // therefore wait for the result and accept a little less: 250 of 300 pixels, or 180 of 200.
    window->resizeDocks({dock}, {dock->height() + up}, Qt::Vertical);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

// Strips keep their own height in a taller mixer: the name, meter and slider stay together at the top.
TEST_F(ProductMixer, StripsKeepTheirHeightAtTheTopOfATallerMixer)
{
    Ui_RIRBasic *form = basic->Ui();
    ASSERT_EQ(form->stackedMixerArea->currentIndex(), 0);
    // These pointers are used before and after the resize, so the collection must not be loaded
    // again in between.
    const std::vector<VolControl *> strips = basic->VolumeControls();
    ASSERT_EQ(strips.size(), 3u);
    QTest::qWait(200);
    // Where the slider sits inside its strip before the dock grows. A strip that stretched, or
    // spread its parts, would move it.
    const int sliderOffset = strips.front()->volumeSlider()->mapTo(strips.front(), QPoint(0, 0)).y();

    const int before = form->mixerDock->height();
    dragDocksSeparatorUp(basic, form->mixerDock, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->mixerDock->height() >= before + 250; }, 5000))
        << before << " -> " << form->mixerDock->height();
    QTest::qWait(200);
    // -1 stands for no strip seen yet, so the first one is not compared with a neighbour.
    int bottom = -1;
    for (VolControl *strip : strips) {
        SCOPED_TRACE(strip->GetName().toStdString());
        EXPECT_EQ(strip->height(), strip->sizeHint().height()) << "not stretched";
        EXPECT_EQ(strip->volumeSlider()->mapTo(strip, QPoint(0, 0)).y(), sliderOffset) << "the slider stays in place";
        if (bottom >= 0) {
            // QRect's bottom() is the last row inside the strip. A strip at y 0 that is 60 high
            // ends at 59, so the next must start at 60, with no gap.
            EXPECT_EQ(strip->y(), bottom + 1) << "one under the other";
        }
        bottom = strip->geometry().bottom();
    }
    // More than 100 pixels must be left below the last strip, so the added height was neither
    // shared out between the strips nor put above them.
    EXPECT_LT(bottom, content()->height() - 100) << "the room left is under the strips";
    screenshot("mixer_strips_in_a_taller_dock");
}

// The source list takes the height its dock gains from the separator: the rows fill it, none stays
// empty while others need the scroll bar.
TEST_F(ProductMixer, TheSourceListTakesTheHeightItsDockGains)
{
    Ui_RIRBasic *form = basic->Ui();
    RIRSourceAutoRelease scene(basic->GetCurrentScene());
    std::vector<RIRSourceAutoRelease> added;
    // With the three tones, eleven colour sources make 14 rows, enough to need the scroll bar
    // before the dock grows.
    for (int i = 0; i < 11; ++i) {
        RIRDataAutoRelease settings(rir_data_create());
        rir_data_set_int(settings, "width", 20);
        rir_data_set_int(settings, "height", 20);
        // The holders in the vector keep the test's references, so the sources can still be
        // reached for their removal at the end.
        added.emplace_back(rir_source_create("color_source", QStringLiteral("Colour %1").arg(i).toUtf8().constData(),
                                             settings, nullptr));
        ASSERT_TRUE(rir_scene_add(rir_scene_from_source(scene.Get()), added.back().Get()));
    }
    form->sourcesDock->show();
    SourceTree *list = form->sources;
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible() && list->model()->rowCount() == 14; }, 5000));
    const int before = list->height();

    dragDocksSeparatorUp(basic, form->sourcesDock, 200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->height() >= before + 180; }, 5000))
        << "the list stays " << list->height() << " high in a frame of " << form->sourcesFrame->height();
    QTest::qWait(200);
    // The toolbar takes room in the frame while it is visible, so its height counts just then.
    const int below = form->sourcesToolbar->isVisible() ? form->sourcesToolbar->height() : 0;
    // Four pixels are allowed for borders. In a frame 400 high with a toolbar of 30, the list must
    // be at least 366 high.
    EXPECT_GE(list->height() + below + 4, form->sourcesFrame->height()) << "no empty band under the list";
    int shown = 0;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        if (SourceTreeItem *widget = list->GetItemWidget(row);
            widget && widget->isVisible() && widget->geometry().bottom() < list->viewport()->height())
            ++shown;
    // Rows are taken as 40 pixels high: a viewport of 400 or of 430 shows ten whole rows. The
    // comparison needs the 14 rows to be enough, so it holds for viewports under 600 pixels.
    EXPECT_EQ(shown, list->viewport()->height() / 40) << "every row that fits shows";
    screenshot("source_list_in_a_taller_dock");
    // Removes the colour sources from the core while the vector still holds its references, which
    // are released when the test ends.
    for (RIRSourceAutoRelease &source : added)
        rir_source_remove(source.Get());
}
