// The collection registry with the main window: the scenes folder listed,
// converted and merged with the order file; exact lookups; the manager window
// and the popup driven as a user would (create, rename, duplicate, switch,
// remove) with the files, the order file and the configuration following;
// export and import back; the hand-over of an opened collection file.
#include <vex-studio-screenshot.h>
#include <VEXSceneCollectionItem.h>
#include <VEXSceneCollectionListView.h>
#include <VEXSceneCollectionManagement.h>
#include <VEXSceneCollectionView.h>
#include <VEXSceneCollections.h>
#include <VEXVexilShareMemory.h>
#include <scene-collection-util.h>

#include <RIRApp.h>
#include <RIRBasic.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <VEXMenuPushButton.h>
#include <VEXNameDialog.h>
#include <VEXLabels.h>
#include <VEXUiApp.h>
#include <vex-ui-css.h>
#include <vex-modal-answer.h>
#include <vex-app-info.h>

#include <rir/bmem.h>
#include <rir/rir.h>
#include <rir/text-lookup.h>
#include <rir-frontend-api.h>
#include <vex-frontend-api.h>

#include <gtest/gtest.h>

#include <QStackedWidget>
#include <VEXEdits.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDateTime>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <functional>

#include "vex-test-x11.h"

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// GoogleTest finds PrintTo through the namespace of the printed type. The overloads for QSize and
// QPoint therefore stand in the global namespace, where those types live, and not in the unnamed
// namespace below, where the lookup would miss them.
inline void PrintTo(const QSize &size, std::ostream *out)
{
    *out << size.width() << " x " << size.height();
}

inline void PrintTo(const QPoint &point, std::ostream *out)
{
    *out << "(" << point.x() << ", " << point.y() << ")";
}

namespace {

// A main window whose IsProductWindowReady answers true from the start. The override is virtual,
// so code that asks through RIRBasic gets the same answer, and the tests can use the window
// without having to bring it to that state.
class ProductWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

protected:
    bool IsProductWindowReady() const override { return true; }
};

// A file that is missing, cannot be opened or does not hold a JSON object gives an empty object.
// Reading a value from it then yields an empty string or array, so the caller's comparison fails
// with a readable text and nothing crashes.
QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The ASSERT leaves this helper and not the test that called it: the failure is recorded and the
// test runs on. The QFile closes at the end of the function, so the bytes are in the file by the
// time the caller lists or loads it.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// A collection of one scene named after it, holding colour sources.
QByteArray collectionJson(const QString &name, const QStringList &sourceNames = {})
{
    // "Show" gets the scene "Show scene". The scene's name stays the same when a collection is
    // renamed or copied, so the tests read it to learn whose contents are loaded, apart from the
    // name the collection bears at that moment.
    const QString scene = name + QStringLiteral(" scene");
    QJsonArray sources{QJsonObject{{"id", "scene"},
                                   {"versioned_id", "scene"},
                                   {"name", scene},
                                   {"settings", QJsonObject{{"id_counter", 0}, {"items", QJsonArray{}}}}}};
    // The colour is above 2147483647, the largest signed 32-bit value, so it is written as a
    // double, which holds it exactly. Without source names the loop adds nothing and the scene is
    // the sole source.
    for (const QString &source : sourceNames)
        sources.append(QJsonObject{{"id", "color_source"},
                                   {"versioned_id", "color_source_v3"},
                                   {"name", source},
                                   {"settings", QJsonObject{{"color", 4282400832.0}, {"width", 64}, {"height", 36}}}});
    return QJsonDocument(QJsonObject{{"name", name},
                                     {"current_scene", scene},
                                     {"current_program_scene", scene},
                                     {"scene_order", QJsonArray{QJsonObject{{"name", scene}}}},
                                     {"sources", sources}})
        .toJson();
}

QString currentSceneName(RIRBasic *window)
{
    // The reference taken here is released again below. The name is copied into a QString first,
    // because its characters belong to the source. An empty result stands for no current scene.
    rir_source_t *scene = window->GetCurrentScene();
    const QString name = scene ? QString::fromUtf8(rir_source_get_name(scene)) : QString();
    rir_source_release(scene);
    return name;
}

QStringList namesOf(const QList<VEXSceneCollectionData> &records)
{
    // The order of the records is kept, so a comparison of two such lists also compares their
    // order. Tests that do not care about the order sort the result themselves.
    QStringList names;
    for (const VEXSceneCollectionData &record : records)
        names << record.name;
    return names;
}

// The entries of the order file as name and path pairs.
QList<QPair<QString, QString>> orderFile()
{
    // Reads the file from disk on each call, so the result is what was written and not what the
    // registry has in memory. A missing file or a missing "order" entry gives an empty list, and
    // the stored user-local path is left out.
    QList<QPair<QString, QString>> entries;
    for (const QJsonValue &value : readJson(VEXSceneCollectionView::ConfigPath()).value("order").toArray())
        entries.append({value.toObject().value("name").toString(), value.toObject().value("path").toString()});
    return entries;
}

// Gives the records the same shape as orderFile(), so one EXPECT_EQ compares names, paths and
// order at once.
QList<QPair<QString, QString>> pairsOf(const QList<VEXSceneCollectionData> &records)
{
    QList<QPair<QString, QString>> pairs;
    for (const VEXSceneCollectionData &record : records)
        pairs.append({record.name, record.path});
    return pairs;
}

// The collections the main menu's scene-collection menu offers, sorted.
QStringList menuNames(RIRBasic *window)
{
    // Entries without the collection_name property are passed over, so other commands in the same
    // menu do not count. A menu that is not found gives an empty list, which fails the comparison
    // with the registry's names.
    QStringList names;
    if (auto *menu = window->findChild<QMenu *>(QStringLiteral("sceneCollectionMenu")))
        for (QAction *action : menu->actions())
            if (action->property("collection_name").isValid())
                names << action->property("collection_name").toString();
    names.sort();
    return names;
}

// The counterpart of menuNames(). With both sides sorted the order does not matter, but an old
// name left in the menu, a missing one or one offered twice still makes the lists differ.
QStringList sortedNamesOf(const QList<VEXSceneCollectionData> &records)
{
    QStringList names = namesOf(records);
    names.sort();
    return names;
}

// Answers the next name prompt with text (OK) or cancels it.
void answerName(const QString &text, bool accept = true)
{
    // Call this before the action that opens the prompt, since a modal dialog holds up the code
    // that opened it. The text and the choice are captured by value because the answer runs after
    // this function has returned.
    vex::test::answerNextModal<VEXNameDialog>([text, accept](VEXNameDialog *dialog) {
        dialog->userText->setText(text);
        accept ? dialog->accept() : dialog->reject();
    });
}

class SceneCollections : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite. The started library is shared by the tests,
    // so what a test loads has to be gone after its TearDown, before TearDownTestSuite shuts the
    // library down. The dialog attribute is set here so that it holds before a file dialog is
    // made.
    static void SetUpTestSuite()
    {
        // The file dialogs are the toolkit's own, which a test can answer (a
        // desktop portal's are another process).
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        // This process's own hand-over slot.
        VEXVexilShareMemory::setInstanceKey(
            QStringLiteral("VEXLauncherSharedMemory-test-%1").arg(QCoreApplication::applicationPid()));
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        // The whole scenes folder is deleted and made again, so no collection file from an earlier
        // test is listed. The steps are asserted because the tests build their paths on this
        // folder, and an empty name would send the deletion elsewhere.
        scenes = vex_collection_scenes_folder();
        ASSERT_FALSE(scenes.isEmpty());
        QDir(scenes).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(scenes));
        // The configuration file lies in the fixture's own temporary folder. GoogleTest makes a
        // new fixture object for each test, so the current collection set by one test is not seen
        // by the next.
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        SetGlobalConfig(global);
        // Alerts answer OK and keep their texts.
        VEXAlertView::setRunHook([this](VEXAlertView *) {
            // The hook runs as an alert is about to show and arms one answer for it. alertAnswer
            // is read when the box is answered, so a test can switch between OK and Cancel from
            // one click to the next without setting the hook again.
            vex::test::answerNextModal<VEXAlertView>([this](VEXAlertView *box) {
                alerts << box->messageLabel()->text();
                alertNames << box->nameLabel()->text();
                box->buttonBox()->button(alertAnswer)->click();
            });
        });
    }

    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it goes first. The scene data is cleared
        // while the window still exists, and the configuration is taken back from its users before
        // it is closed, so that none of them is left with a closed one. A test that made no window
        // skips the middle part.
        VEXAlertView::setRunHook({});
        if (window) {
            window->ClearSceneData();
            window.reset();
        }
        SetGlobalConfig(nullptr);
        config_close(global);
    }

    // scenes ends in a slash, which this and the plain concatenations in the tests rely on: the
    // folder "/s/" and "Show" give "/s/Show.json".
    QString pathOf(const QString &file) const { return scenes + file + QStringLiteral(".json"); }

    // The main window with its registry, started on the configured collection.
    void open(const QString &name, const QString &file)
    {
        // Name and file are set apart because they can differ: the collection "Third show" lives
        // in the file "Third_show". Both are written before the window and the registry are made,
        // and the folder is listed before the configured file is loaded.
        config_set_string(global, "Basic", "SceneCollection", name.toUtf8().constData());
        config_set_string(global, "Basic", "SceneCollectionFile", file.toUtf8().constData());
        window = std::make_unique<ProductWindow>();
        registry = new VEXSceneCollections(window.get());
        registry->InitSceneCollections();
        // Kept in a variable of its own so that the pointer handed to LoadProfile stays valid. The
        // temporary for the file's base name lives until the end of that call, which is enough.
        const QByteArray current = pathOf(file).toUtf8();
        registry->LoadProfile(current.constData(), file.toUtf8().constData(), DefaultLoad);
        // Saves are held until the start has finished.
        window->DeferSaveEnd();
    }

    // The user opens the scenes dock's collection menu (a click on its button runs the menu); once it
    // shows, look reads it from inside the menu's loop, and the menu is closed after.
    void whileCollectionMenuShows(const std::function<void(QMenu *)> &look)
    {
        // The look is armed before showMenu, which returns once the menu has closed. Pending
        // events are handled first, so look measures widgets that have been laid out. Since
        // showMenu blocks, look may write to the caller's local variables by reference.
        vex::test::onNextPopup([look](QMenu *menu) {
            QCoreApplication::processEvents();
            look(menu);
        });
        registry->MenuButton()->showMenu();
    }

    void expectOrderFileFollows()
    {
        // Compares the three places that keep the order: the file on disk against the registry
        // with names and paths, then the popup's list against the registry by name. Call it after
        // a change to the list, as a stale copy in one place shows up here.
        EXPECT_EQ(orderFile(), pairsOf(registry->GetDatas()));
        EXPECT_EQ(namesOf(registry->Popup()->GetDatas()), namesOf(registry->GetDatas()));
    }

    // Also serves as the place outside the scenes folder for exported, copied and handed-over
    // files. It is deleted together with the fixture.
    QTemporaryDir folder;
    QString scenes;
    config_t *global = nullptr;
    // Reset by hand in TearDown and not left to the member's destructor, which would run after the
    // configuration has been closed.
    std::unique_ptr<ProductWindow> window;
    // A plain pointer that the fixture does not delete. It is set in open(), so a test that works
    // without a window must not use it, and it is not to be used once the window is gone.
    VEXSceneCollections *registry = nullptr;
    // Grows with alertNames in step: the entries at one position come from the same alert. Both
    // collect over the whole test, so a test that checks a single alert clears them first or
    // counts from the start.
    QStringList alerts;
    QStringList alertNames;
    QDialogButtonBox::StandardButton alertAnswer = QDialogButtonBox::Ok;
};

} // namespace

TEST_F(SceneCollections, FolderIsListedConvertedAndWrittenToTheOrderFile)
{
    // Four files should be listed and one ignored. Show.json is taken, so Show.vsc has to become
    // Show2.json, and its inner name "Carried" gives way to "Show2". Upper.JSON differs from the
    // wanted suffix in case alone and is converted too, and notes.txt is no collection.
    writeBytes(pathOf("Show"), collectionJson("Show"));
    writeBytes(scenes + "Show.vsc", collectionJson("Carried"));
    writeBytes(scenes + "Upper.JSON", collectionJson("Upper case"));
    writeBytes(pathOf("Unnamed"), collectionJson(""));
    writeBytes(scenes + "notes.txt", "not a collection");
    open("Show", "Show");

    QStringList names = namesOf(registry->GetDatas());
    names.sort();
    // A file of another suffix becomes a free ".json" file named after it;
    // a file without a name is listed under its file name.
    EXPECT_EQ(names, (QStringList{"Show", "Show2", "Unnamed", "Upper"}));
    EXPECT_FALSE(QFile::exists(scenes + "Show.vsc"));
    EXPECT_EQ(readJson(pathOf("Show2")).value("name").toString(), QStringLiteral("Show2"));
    EXPECT_EQ(readJson(pathOf("Upper")).value("name").toString(), QStringLiteral("Upper"));
    EXPECT_EQ(readJson(pathOf("Show")).value("name").toString(), QStringLiteral("Show"));
    // Counting the flags, and not just looking for one, also catches a second record left marked
    // as current.
    int current = 0;
    for (const VEXSceneCollectionData &record : registry->GetDatas())
        current += record.current ? 1 : 0;
    EXPECT_EQ(current, 1);
    EXPECT_EQ(registry->MenuButton()->GetText(), QStringLiteral("Show"));
    EXPECT_EQ(currentSceneName(window.get()), QStringLiteral("Show scene"));
    expectOrderFileFollows();

    // The order the user gave survives the next start; a newcomer joins it.
    QList<QPair<QString, QString>> reversed = orderFile();
    // With four different entries the reversed order cannot equal the order just written, so a
    // registry that ignored the stored file would fail here. The entry "Gone" added below has no
    // file on disk and must drop out of the merged list.
    std::reverse(reversed.begin(), reversed.end());
    QJsonArray order;
    for (const auto &[name, path] : reversed)
        order.append(QJsonObject{{"name", name}, {"path", path}, {"userLocalPath", ""}});
    order.append(QJsonObject{{"name", "Gone"}, {"path", pathOf("Gone")}, {"userLocalPath", ""}});
    writeBytes(VEXSceneCollectionView::ConfigPath(), QJsonDocument(QJsonObject{{"order", order}}).toJson());
    registry->InitSceneCollections();
    EXPECT_EQ(pairsOf(registry->GetDatas()), reversed) << "the stored order, without the missing file";
    expectOrderFileFollows();
}

// Plug-ins get the folder's collection files as they are (all suffixes, nothing converted);
// the window's own list is the registry's, in its order.
TEST_F(SceneCollections, PluginsGetTheFoldersNamesAndTheWindowTheRegistrysList)
{
    writeBytes(pathOf("Home"), collectionJson("Home"));
    open("Home", "Home");
    // Written after the registry has listed the folder, so the two files are known to a fresh look
    // at the folder but not to the registry. That difference tells the plug-in's list from the
    // window's list.
    writeBytes(scenes + "Later.vsc", collectionJson("Later"));
    writeBytes(scenes + "broken.json", "{ not json");
    QStringList names;
    char **told = rir_frontend_get_scene_collections();
    // The array ends with a null pointer, and the loop also bears a null array. The names are
    // copied into QStrings before bfree gives the memory back.
    for (char **name = told; name && *name; ++name)
        names << QString::fromUtf8(*name);
    bfree(told);
    // The default sort goes by character code, so capitals come before small letters and "broken"
    // stands last in the expected list.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Home", "Later", "broken"})) << "listed by file name when unreadable";
    EXPECT_TRUE(QFile::exists(scenes + "Later.vsc")) << "the plug-in's question converts nothing";

    // Offered to callers by name too.
    bool invokable = false;
    const QMetaObject *meta = window->metaObject();
    // The meta object lists methods that can be called by name, inherited ones included. A plain
    // C++ method would be missing from it, although the direct call below would still compile.
    for (int i = 0; i < meta->methodCount(); ++i)
        invokable = invokable || meta->method(i).name() == "GetSceneCollections";
    EXPECT_TRUE(invokable);
    const QStringList listed = window->GetSceneCollections();
    EXPECT_EQ(listed, namesOf(registry->GetDatas()));
    EXPECT_FALSE(listed.contains(QStringLiteral("Later")));
    EXPECT_EQ(vex_get_scene_collections(), listed) << "the product's callers get the window's list";
}

TEST_F(SceneCollections, AnEmptyFolderAtStartWritesTheConfiguredCollection)
{
    // No file is written beforehand, so the configured name has nothing to match in the folder and
    // the registry has to create the file on its own.
    open("Untitled", "Untitled");
    // Saving is held while the window starts; the collection gets its file all the same.
    EXPECT_TRUE(QFile::exists(pathOf("Untitled")));
    EXPECT_EQ(readJson(pathOf("Untitled")).value("name").toString(), QStringLiteral("Untitled"));
    // Asserted and not merely expected, because front() on an empty list below would be undefined.
    ASSERT_EQ(namesOf(registry->GetDatas()), QStringList{QStringLiteral("Untitled")});
    EXPECT_TRUE(registry->GetDatas().front().current);
    EXPECT_EQ(registry->MenuButton()->GetText(), QStringLiteral("Untitled"));
    EXPECT_EQ(namesOf(registry->Popup()->GetDatas()), QStringList{QStringLiteral("Untitled")});
    expectOrderFileFollows();
}

TEST_F(SceneCollections, OrderFileMergePlacesNewcomersByBirthTime)
{
    // These paths name no real files. InitSceneCollectionConfig gets the records and the birth
    // times from the test, so the result depends on neither the disk nor the clock, and no window
    // is opened. The stored order also holds B under an upper-case path and A a second time: both
    // must be left out, and A keeps the user-local path of its first entry.
    const QString a = pathOf("A"), b = pathOf("B"), n = pathOf("N");
    QJsonArray order{QJsonObject{{"name", "A"}, {"path", a}, {"userLocalPath", "/outside/a.vsc"}},
                     QJsonObject{{"name", "B"}, {"path", b}, {"userLocalPath", ""}},
                     QJsonObject{{"name", "B"}, {"path", b.toUpper()}, {"userLocalPath", ""}},
                     QJsonObject{{"name", "A"}, {"path", a}, {"userLocalPath", "repeated"}}};
    writeBytes(VEXSceneCollectionView::ConfigPath(), QJsonDocument(QJsonObject{{"order", order}}).toJson());
    struct Case
    {
        qint64 newcomerBorn;
        QStringList expected;
    };
    // A is born at 10 and B at 5: the last stored entry is never displaced.
    const Case cases[] = {{7, {"A", "B", "N"}}, {12, {"N", "A", "B"}}, {3, {"A", "B", "N"}}};
    // A newcomer goes before the first stored entry that is older than it, and otherwise to the
    // end. Born at 12, N is newer than A (10) and comes first. Born at 7, it is older than A and
    // newer than B (5), but B is the last stored entry, so N follows it. Born at 3, it is older
    // than both and also ends up last.
    for (const Case &c : cases) {
        QList<VEXSceneCollectionData> list;
        // The records go in as N, B, A, an order that none of the cases expects, so a merge that
        // left the list untouched would fail. The list is built anew for each case because the
        // call reorders it in place.
        for (const auto &[name, path] : {std::pair{"N", n}, std::pair{"B", b}, std::pair{"A", a}}) {
            VEXSceneCollectionData record;
            record.name = QString::fromLatin1(name);
            record.path = path;
            record.userLocalPath = QStringLiteral("enumerated");
            list.append(record);
        }
        VEXSceneCollectionView::InitSceneCollectionConfig(list, [&](const QString &path) -> qint64 {
            return path == a ? 10 : path == b ? 5 : c.newcomerBorn;
        });
        EXPECT_EQ(namesOf(list), c.expected) << "newcomer born at " << c.newcomerBorn;
        for (const VEXSceneCollectionData &record : list) {
            // The stored user-local path wins, also when it is empty.
            const QString expected = record.name == "A"   ? QStringLiteral("/outside/a.vsc")
                                     : record.name == "B" ? QString()
                                                          : QStringLiteral("enumerated");
            EXPECT_EQ(record.userLocalPath, expected) << record.name.toStdString();
        }
    }
}

TEST_F(SceneCollections, LookupsAreExactAndUnreadableFilesNeverMatch)
{
    // The file name has an underscore where the collection's name has a blank, so a lookup that
    // went by file name would not find "Talk show".
    writeBytes(pathOf("Talk_show"), collectionJson("Talk show"));
    writeBytes(pathOf("Other"), collectionJson("Other"));
    open("Other", "Other");

    struct Case
    {
        const char *name;
        bool exists;
    };
    // The names that must fail are a prefix, another case, a trailing blank and the empty text.
    // Each of them would match under a looser comparison.
    const Case cases[] = {{"Talk show", true},   {"Talk", false}, {"talk show", false},
                          {"Talk show ", false}, {"", false},     {"Other", true}};
    for (const Case &c : cases)
        EXPECT_EQ(registry->SceneCollectionExists(c.name), c.exists) << '"' << c.name << '"';
    EXPECT_EQ(registry->GetSceneCollectionPathByName("Talk"), QString());
    EXPECT_EQ(registry->GetSceneCollectionPathByName("Talk show"), pathOf("Talk_show"));

    // The same bytes outside the folder are the same collection; a file that
    // cannot be read matches nothing, not even another unreadable file.
    const QString copy = folder.filePath("copy.vsc");
    ASSERT_TRUE(QFile::copy(pathOf("Talk_show"), copy));
    // The copy has another folder, file name and suffix, so the contents are what makes it the
    // same. The next line shows that the copy does not match a different collection.
    EXPECT_TRUE(registry->CheckSameSceneCollection("Talk show", copy));
    EXPECT_FALSE(registry->CheckSameSceneCollection("Other", copy));
    ASSERT_TRUE(QFile::remove(pathOf("Talk_show")));
    EXPECT_FALSE(registry->CheckSameSceneCollection("Talk show", folder.filePath("missing.vsc")));

    // Imported names take the first free "name (n)" and a file-safe file.
    registry->AddSceneCollectionItem("Talk", pathOf("Talk"), QString());
    registry->AddSceneCollectionItem("Talk (2)", pathOf("Talk_2"), QString());
    // "Talk" and "Talk (2)" are taken, so the first free number is 3. Name and path are both
    // rewritten through the references, and the name comes back in its file-safe form, "Talk_3".
    QString name = QStringLiteral("Talk");
    QString path;
    ASSERT_TRUE(registry->CheckSceneCollectionNameAndPath(scenes, name, path));
    EXPECT_EQ(name, QStringLiteral("Talk_3"));
    EXPECT_EQ(path, pathOf("Talk_3"));
    // A name that reads like a relative path must not lead out of the folder. absolutePath()
    // returns the folder without a closing slash, so one is added before the comparison with
    // scenes.
    name = QStringLiteral("../../up/and/away");
    ASSERT_TRUE(registry->CheckSceneCollectionNameAndPath(scenes, name, path));
    EXPECT_EQ(QFileInfo(path).absolutePath() + "/", scenes) << path.toStdString();
}

TEST(SceneCollectionRow, ModifiedTimeTextAtItsBoundaries)
{
    struct Case
    {
        qint64 seconds;
        bool shown;
        QString text;
    };
    // The upper bounds belong to the smaller unit: 3600 seconds still count as minutes and 3601 as
    // hours, 86400 as hours and 86401 as days. After 604800 seconds, which is seven days, the time
    // is hidden and its text is empty. The expected texts are lookup keys, not translated words.
    const Case cases[] = {
        {0, true, "Scene.Collection.Save.Minute"},
        {3600, true, "Scene.Collection.Save.Minute"},
        {3601, true, "Scene.Collection.Save.Hour"},
        {86400, true, "Scene.Collection.Save.Hour"},
        {86401, true, "Scene.Collection.Save.Day"},
        {604800, true, "Scene.Collection.Save.Day"},
        {604801, false, ""},
    };
    for (const Case &c : cases) {
        // Starts as the opposite of the expected value, so the check fails if the function leaves
        // the flag untouched.
        bool shown = !c.shown;
        const QString text = VEXSceneCollectionItem::ModifiedTimeText(c.seconds, shown);
        EXPECT_EQ(shown, c.shown) << c.seconds;
        EXPECT_EQ(text, c.text) << c.seconds;
    }
    // A row in popup style keeps its buttons hidden even when asked to show them, and it has no
    // time either. The path need not exist for this.
    VEXSceneCollectionItem popupRow("Name", "/none.json", false, true);
    popupRow.SetButtonVisible(true);
    EXPECT_FALSE(popupRow.ButtonsVisible());
    EXPECT_FALSE(popupRow.TimeShown());
}

namespace {

// The row widget of a collection in a list, or null.
VEXSceneCollectionItem *rowOf(VEXSceneCollectionListView *list, const QString &name)
{
    // A record's position in the data is also its widget's row. The first match wins, and the
    // pointer should be fetched again after the list has changed, since the row may have got a new
    // widget.
    const QList<VEXSceneCollectionData> records = list->GetDatas();
    for (int row = 0; row < records.size(); ++row)
        if (records[row].name == name)
            return list->GetItemWidget(row);
    return nullptr;
}

// The pointer enters the row: its buttons show.
void hover(VEXSceneCollectionItem *row)
{
    // The event is sent straight to the row, so the real pointer stays where it is. sendEvent
    // returns after the row has handled it, so the buttons can be clicked on the next line.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(row, &enter);
}

// Chooses an entry of the next popup menu by its position.
void chooseMenuEntry(int index)
{
    // Arm this before the click that opens the menu. Positions count from 0, and at() requires
    // that the entry exists.
    vex::test::onNextPopup([index](QMenu *menu) { menu->actions().at(index)->trigger(); });
}

} // namespace

TEST_F(SceneCollections, ManagerWindowAndPopupDriveTheCollections)
{
    writeBytes(pathOf("First"), collectionJson("First"));
    writeBytes(pathOf("Second"), collectionJson("Second"));
    open("First", "First");
    registry->ShowSceneCollectionView();
    VEXSceneCollectionView *view = registry->View();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    VEXSceneCollectionListView *list = view->form()->listView;
    // Reads the configured name and file afresh on each call. The pair is compared as a whole, so
    // a switch that updated just one of the two is caught.
    const auto config = [this] { return std::pair{vex_collection_current_name(), vex_collection_current_file()}; };

    // New: the add tile asks for a name, the new empty collection is current.
    answerName(QStringLiteral("  Third   show "));
    // The blanks around the typed name are cut and the run between the words shrinks to one, so "
    // Third   show " is listed as "Third show" and stored as Third_show.json. The wait below
    // allows for a creation that finishes after the click has returned.
    QTest::mouseClick(view->form()->newButton->baseContent, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return registry->SceneCollectionExists("Third show"); }, 10000));
    EXPECT_EQ(registry->GetDatas().front().name, QStringLiteral("Third show"));
    EXPECT_TRUE(registry->GetDatas().front().current);
    EXPECT_EQ(config(), std::pair(QStringLiteral("Third show"), QStringLiteral("Third_show")));
    EXPECT_TRUE(QFile::exists(pathOf("Third_show")));
    EXPECT_EQ(readJson(pathOf("First")).value("name").toString(), QStringLiteral("First")) << "saved before";
    expectOrderFileFollows();

    // Rename a collection that is not current: its file moves, the
    // configuration stays.
    VEXSceneCollectionItem *second = rowOf(list, "Second");
    ASSERT_TRUE(second);
    // A row's buttons show while the pointer is over it, so each click on one of them in this test
    // follows a hover.
    hover(second);
    ASSERT_TRUE(second->ButtonsVisible());
    answerName(QStringLiteral("Renamed"));
    QTest::mouseClick(second->findChild<QPushButton *>("renameBtn"), Qt::LeftButton);
    EXPECT_TRUE(registry->SceneCollectionExists("Renamed"));
    EXPECT_FALSE(registry->SceneCollectionExists("Second"));
    EXPECT_FALSE(QFile::exists(pathOf("Second")));
    EXPECT_EQ(readJson(pathOf("Renamed")).value("name").toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(config(), std::pair(QStringLiteral("Third show"), QStringLiteral("Third_show")));
    expectOrderFileFollows();
    // The main menu offers the new name, not the old one.
    EXPECT_EQ(menuNames(window.get()), sortedNamesOf(registry->GetDatas()));

    // Switch by a double click: the collection left is saved, the new one loads.
    VEXSceneCollectionItem *first = rowOf(list, "First");
    ASSERT_TRUE(first);
    // In the manager a double click switches, whereas a row of the popup further down switches on
    // a single press.
    QTest::mouseDClick(first, Qt::LeftButton);
    EXPECT_EQ(currentSceneName(window.get()), QStringLiteral("First scene"));
    EXPECT_EQ(config(), std::pair(QStringLiteral("First"), QStringLiteral("First")));
    EXPECT_TRUE(rowOf(list, "First") && registry->GetDatas().at(list->GetModel()->GetCurrentRow()).name == "First");

    // Duplicate the current collection from the more-menu: the copy becomes
    // current and holds the same scenes.
    first = rowOf(list, "First");
    // The row was looked up again after the switch, so an older pointer is not relied on. Two
    // answers are then armed before the one click: entry 0 of the more-menu starts the
    // duplication, and the prompt it opens gets the name "Copy".
    hover(first);
    answerName(QStringLiteral("Copy"));
    chooseMenuEntry(0);
    QTest::mouseClick(first->findChild<QPushButton *>("advBtn"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return registry->SceneCollectionExists("Copy"); }, 10000));
    EXPECT_EQ(config(), std::pair(QStringLiteral("Copy"), QStringLiteral("Copy")));
    // The copied file still names "First scene" as its current scene while its own name is "Copy":
    // the contents were taken over and the collection's name was replaced.
    EXPECT_EQ(readJson(pathOf("Copy")).value("current_scene").toString(), QStringLiteral("First scene"));
    EXPECT_EQ(readJson(pathOf("Copy")).value("name").toString(), QStringLiteral("Copy"));
    expectOrderFileFollows();

    // Switch from the popup: a press on its row.
    VEXSceneCollectionListView *popupList = registry->Popup()->form()->listview;
    registry->Popup()->show();
    VEXSceneCollectionItem *renamedRow = rowOf(popupList, "Renamed");
    ASSERT_TRUE(renamedRow);
    EXPECT_TRUE(renamedRow->IsPopupStyle());
    QTest::mousePress(renamedRow, Qt::LeftButton);
    // The collection now called "Renamed" still holds "Second scene", since renaming changes the
    // collection's name and file but not the scenes in it.
    EXPECT_EQ(currentSceneName(window.get()), QStringLiteral("Second scene"));
    EXPECT_EQ(config(), std::pair(QStringLiteral("Renamed"), QStringLiteral("Renamed")));
    EXPECT_TRUE(rowOf(popupList, "Renamed")->IsCurrent());
    registry->Popup()->Resize(5);
    vex::test::saveScreenshot(registry->Popup(), QStringLiteral("scene-collection-popup"));
    registry->Popup()->hide();

    // Remove a collection that is not current, with the question answered.
    VEXSceneCollectionItem *third = rowOf(list, "Third show");
    hover(third);
    // Earlier steps may have left texts behind. With both lists empty, the comparisons below show
    // that the click raised exactly one question.
    alerts.clear();
    alertNames.clear();
    QTest::mouseClick(third->findChild<QPushButton *>("deleteBtn"), Qt::LeftButton);
    // The question names the collection on a line of its own.
    EXPECT_EQ(alerts, QStringList{QStringLiteral("ConfirmRemove.Text.title")});
    EXPECT_EQ(alertNames, QStringList{QStringLiteral("'Third show'?")});
    EXPECT_FALSE(registry->SceneCollectionExists("Third show"));
    EXPECT_FALSE(QFile::exists(pathOf("Third_show")));
    EXPECT_EQ(config(), std::pair(QStringLiteral("Renamed"), QStringLiteral("Renamed")));
    expectOrderFileFollows();
    EXPECT_EQ(menuNames(window.get()), sortedNamesOf(registry->GetDatas())) << "the removed one is not offered";

    // Cancelled, nothing goes.
    alertAnswer = QDialogButtonBox::Cancel;
    VEXSceneCollectionItem *copyRow = rowOf(list, "Copy");
    hover(copyRow);
    QTest::mouseClick(copyRow->findChild<QPushButton *>("deleteBtn"), Qt::LeftButton);
    EXPECT_TRUE(registry->SceneCollectionExists("Copy"));
    alertAnswer = QDialogButtonBox::Ok;

    // Remove the current one: the first of the list loads, and the removed
    // file is not written again.
    VEXSceneCollectionItem *renamed = rowOf(list, "Renamed");
    hover(renamed);
    QTest::mouseClick(renamed->findChild<QPushButton *>("deleteBtn"), Qt::LeftButton);
    EXPECT_FALSE(registry->SceneCollectionExists("Renamed"));
    const VEXSceneCollectionData top = registry->GetDatas().front();
    EXPECT_EQ(config(), std::pair(top.name, vex_collection_base_name(top.path)));
    EXPECT_EQ(currentSceneName(window.get()), readJson(top.path).value("current_scene").toString());
    // A save is forced here because one that still aimed at the removed collection's path would
    // bring its file back, which the next line rules out.
    window->SaveProjectNow();
    EXPECT_FALSE(QFile::exists(pathOf("Renamed")));
    expectOrderFileFollows();

    // One collection left: its delete button is disabled.
    while (registry->GetDatas().size() > 1) {
        // The last row is taken each time and the size is read again for each round. The loop
        // comes to an end because the alerts answer OK again; a Cancel left over from above would
        // keep the list at its size.
        const VEXSceneCollectionData last = registry->GetDatas().back();
        VEXSceneCollectionItem *row = rowOf(list, last.name);
        hover(row);
        QTest::mouseClick(row->findChild<QPushButton *>("deleteBtn"), Qt::LeftButton);
    }
    // The row is looked up anew in each round of the wait, because the list may be filled again in
    // between. If one row is left, its delete button has to turn disabled.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !rowOf(list, registry->GetDatas().front().name)->findChild<QPushButton *>("deleteBtn")->isEnabled();
        },
        5000));
    vex::test::saveScreenshot(view, QStringLiteral("scene-collection-manager"));
}

// Under the program's own style sheets the manager's three tiles are tiles of one size, the
// template tile with its picture, title and guide; the popup's bar has room for its English text.
TEST_F(SceneCollections, TheTilesAndThePopupsBarShowTheirWordsUnderTheProgramsStyle)
{
    writeBytes(pathOf("First"), collectionJson("First"));
    open("First", "First");
    vex_add_global_css(VEXUiApp::globalCssNames(), {});
    // The style sheets apply to the whole application, so they are taken off again however the
    // test ends, including a return from a failed ASSERT. Other tests measure widgets without
    // them.
    const auto unstyle = qScopeGuard([] { vex_set_global_css({}, {}); });
    registry->ShowSceneCollectionView();
    VEXSceneCollectionView *view = registry->View();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QCoreApplication::processEvents();

    QWidget *added = view->form()->newButton;
    QPushButton *templates = view->form()->sceneTemplateButton;
    EXPECT_EQ(templates->size(), added->size())
        << "the template tile is " << templates->width() << " x " << templates->height();
    for (const char *name : {"imageLabel", "textLabel", "descLabel"}) {
        SCOPED_TRACE(name);
        auto *part = templates->findChild<QLabel *>(QLatin1String(name));
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(part->isVisible());
        // geometry() is given in the coordinates of the label's parent, which is why it can be
        // compared with the tile's own rectangle.
        EXPECT_TRUE(templates->rect().contains(part->geometry()))
            << "drawn at " << part->y() << ".." << part->geometry().bottom() << " of a tile " << templates->height()
            << " high";
        // Compared through std::string, since two plain character pointers would compare addresses
        // and not letters. The picture is left out because a line of text is no measure for its
        // height.
        if (name != std::string("imageLabel")) {
            EXPECT_GE(part->height(), part->fontMetrics().height()) << "its text is cut";
        }
    }
    vex::test::saveScreenScreenshot(QStringLiteral("scene-collection-manager-tiles"));

    // The popup's bar: the English text of its label fits beside the go button.
    const QByteArray english = QByteArrayLiteral(VEX_SOURCE_DIR "/data/data/vexil-studio/locale/en-US.ini");
    // The English text is read straight from the locale file, so the width check does not depend
    // on what the label shows in the test. It is copied into a QString before the lookup it
    // belongs to is destroyed.
    lookup_t *texts = text_lookup_create(english.constData());
    ASSERT_NE(texts, nullptr);
    const char *text = nullptr;
    ASSERT_TRUE(text_lookup_getstr(texts, "Scene.Collection.View.Management", &text));
    const QString management = QString::fromUtf8(text);
    text_lookup_destroy(texts);
    view->close();
    // The user opens the scenes dock's collection menu.
    int labelWidth = -1;
    // Stays false if the menu does not show. The checks in the callback would then be skipped
    // without a sound, and the expectation after it reports that.
    bool labelShown = false;
    whileCollectionMenuShows([&](QMenu *menu) {
        QLabel *label = registry->Popup()->form()->managementLabel;
        labelShown = label->isVisible();
        labelWidth = label->width();
        // The bar's label and button show inside the menu.
        for (QWidget *part :
             {static_cast<QWidget *>(label), static_cast<QWidget *>(registry->Popup()->form()->goBtn)}) {
            // The line its text or picture takes: the part's middle, a text line high.
            const int line = label->fontMetrics().height();
            // Takes a strip one text line high from the middle of the part. A part 40 high with a
            // line of 16 gives a strip at 12 that ends at 27, so the part's empty margins may
            // reach past the menu while its words may not.
            const QRect inMenu(part->mapTo(menu, QPoint(0, (part->height() - line) / 2)), QSize(part->width(), line));
            EXPECT_TRUE(menu->rect().contains(inMenu))
                << part->objectName().toStdString() << " lies at " << inMenu.y() << ".." << inMenu.bottom()
                << " of a menu " << menu->height() << " high";
        }
        EXPECT_LE(label->fontMetrics().horizontalAdvance(management), labelWidth)
            << "\"" << management.toStdString() << "\" is cut in the popup's bar";
        vex::test::saveScreenScreenshot(QStringLiteral("scene-collection-popup-bar"));
    });
    EXPECT_TRUE(labelShown) << "the collection menu showed no bar";
}

// The scenes dock's collection menu grows a row per listed collection, with one row for its bar, up
// to five rows; it opens below the dock's corner.
TEST_F(SceneCollections, TheCollectionMenuIsSizedByTheListedCollections)
{
    writeBytes(pathOf("C1"), collectionJson("C1"));
    open("C1", "C1");
    struct Case
    {
        int collections;
        int height;
        bool fixed;
    };
    const Case cases[] = {{1, 83, true}, {3, 163, false}, {4, 203, false}, {6, 203, false}};
    // The heights follow 40 for each row plus 3, with one row more than there are collections and
    // five at most. One collection gives 2 * 40 + 3 = 83, three give 163, four give 203, and six
    // stay at 203. The cases run in rising order because files are added and not removed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.collections);
        // Writes just the files still missing: with one collection listed and three wanted, C2 and
        // C3 are added. The assertion below makes sure the registry has taken them in before the
        // menu is measured.
        for (qsizetype n = registry->GetDatas().size() + 1; n <= c.collections; ++n) {
            const QString name = QStringLiteral("C%1").arg(n);
            writeBytes(pathOf(name), collectionJson(name));
        }
        // The lists are filled again as after a load.
        registry->InitSceneCollections();
        ASSERT_EQ(registry->GetDatas().size(), c.collections);

        QSize menuSize;
        QPoint menuPos;
        QSize popupSize;
        QVariant fixed;
        whileCollectionMenuShows([&](QMenu *menu) {
            menuSize = menu->size();
            menuPos = menu->pos();
            popupSize = registry->Popup()->size();
            // Read as a QVariant, so a property that was not set at all comes back invalid and
            // differs from a plain false.
            fixed = registry->Popup()->form()->listview->property("fixed");
            if (c.collections == 6)
                vex::test::saveScreenScreenshot(QStringLiteral("scene-collection-popup-five-rows"));
        });
        EXPECT_EQ(menuSize, QSize(200, c.height));
        EXPECT_EQ(popupSize, QSize(198, c.height - 2)) << "inside the menu's borders";
        EXPECT_EQ(fixed, QVariant(c.fixed));
        QWidget *dock = window->findChild<QWidget *>(QStringLiteral("scenesDock"));
        const QPoint corner = dock ? dock->mapToGlobal(QPoint(0, 0)) : QPoint();
        // The offset counts from the dock's upper left corner in screen coordinates: 20 to the
        // right and 45 down.
        EXPECT_EQ(menuPos, corner + QPoint(20, 45));
    }
}

// Under the program's sheets the collection menu ends in its border line below the popup's bar (the
// popup covered it, so the menu stopped flat over the scenes below).
TEST_F(SceneCollections, TheCollectionMenuShowsItsLowerEdge)
{
    writeBytes(pathOf("C1"), collectionJson("C1"));
    writeBytes(pathOf("C2"), collectionJson("C2"));
    open("C1", "C1");
    vex_add_global_css(VEXUiApp::globalCssNames(), {});
    const auto unstyle = qScopeGuard([] { vex_set_global_css({}, {}); });
    registry->InitSceneCollections();
    // The colours start invalid and the sizes start empty, so the comparisons below fail if the
    // menu does not open and the callback does not run.
    QColor lowest;
    QColor bar;
    QSize popupSize;
    QSize menuSize;
    whileCollectionMenuShows([&](QMenu *menu) {
        QTest::qWait(100);
        const QImage drawn = menu->grab().toImage();
        // Two collections and the bar make three rows, so the menu is 3 * 40 + 3 = 123 high. The
        // samples are taken at row 122, the last one, which belongs to the border, and at row 117,
        // which lies in the bar above it.
        lowest = drawn.pixelColor(drawn.width() / 2, drawn.height() - 1);
        bar = drawn.pixelColor(drawn.width() / 2, drawn.height() - 6);
        popupSize = registry->Popup()->size();
        menuSize = menu->size();
        vex::test::saveScreenScreenshot(QStringLiteral("scene-collection-popup-lower-edge"));
    });
    EXPECT_EQ(menuSize, QSize(200, 3 * 40 + 3));
    EXPECT_EQ(popupSize, QSize(198, 3 * 40 + 1));
    EXPECT_EQ(lowest, QColor(0x11, 0x11, 0x11)) << lowest.name().toStdString();
    EXPECT_EQ(bar, QColor(0x2d, 0x2d, 0x2d)) << bar.name().toStdString();
}

TEST_F(SceneCollections, TheManagersSearchFindsNamesWithoutRegardToCase)
{
    for (const char *name : {"Morning Show", "late show", "Podcast"})
        writeBytes(pathOf(name), collectionJson(name));
    open("Podcast", "Podcast");
    registry->ShowSceneCollectionView();
    VEXSceneCollectionView *view = registry->View();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    const Ui_VEXSceneCollectionView *form = view->form();
    struct Case
    {
        const char *typed;
        QWidget *page;
        QStringList found;
    };
    // Each case names the page that must come up. "json" is part of the file names but of none of
    // the collection names, so it leads to the page without results. For the empty text no key is
    // pressed, and clearing the field alone has to bring the full list back.
    const Case cases[] = {
        {"SHOW", form->searchPage, {"late show", "Morning Show"}},
        {"morning", form->searchPage, {"Morning Show"}},
        {"cast", form->searchPage, {"Podcast"}},
        {"json", form->noDataPage, {}}, // only the name is searched, not the file
        {"", form->itemPage, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        form->searchLineEdit->clear();
        QCoreApplication::processEvents();
        QTest::keyClicks(form->searchLineEdit, QString::fromUtf8(c.typed));
        // Waits for the page because the search may answer some time after the last key.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->stackedWidget->currentWidget() == c.page; }, 5000));
        if (c.page != form->searchPage)
            continue;
        QStringList found = namesOf(form->searchListView->GetDatas());
        // Both lists are sorted the same way, so the order in which matches are shown is not part
        // of this test.
        found.sort(Qt::CaseInsensitive);
        QStringList expected = c.found;
        expected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(found, expected);
        // The number of collections, not of matches, decides whether a row can be deleted.
        for (const VEXSceneCollectionData &record : form->searchListView->GetDatas())
            EXPECT_FALSE(record.delButtonDisable) << record.name.toStdString();
    }
}

TEST_F(SceneCollections, OpenManagerRefreshesItsRowTimesEveryTenSeconds)
{
    for (const char *name : {"Morning Show", "Podcast"})
        writeBytes(pathOf(name), collectionJson(name));
    open("Podcast", "Podcast");
    registry->ShowSceneCollectionView();
    VEXSceneCollectionView *view = registry->View();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    // The timer is found by its object name, so renaming it in the manager breaks this test even
    // if the refresh still works.
    auto *timer = view->findChild<QTimer *>(QStringLiteral("timeStampTimer"));
    ASSERT_TRUE(timer) << "no refresh of the row times";
    EXPECT_EQ(timer->interval(), 10000);
    EXPECT_TRUE(timer->isActive());

    // Hides the helper of the same name above. It goes by the name the row widget itself bears and
    // not by the list's data, so it finds the row the user sees. A null list or a row without a
    // widget is passed over.
    const auto rowOf = [](VEXSceneCollectionListView *list, const QString &name) -> VEXSceneCollectionItem * {
        for (int row = 0; list && row < list->GetModel()->rowCount(); ++row)
            if (VEXSceneCollectionItem *item = list->GetItemWidget(row); item && item->Name() == name)
                return item;
        return nullptr;
    };
    const Ui_VEXSceneCollectionView *form = view->form();
    VEXSceneCollectionItem *row = rowOf(form->listView, "Morning Show");
    ASSERT_TRUE(row);
    bool shown = false;
    ASSERT_EQ(row->TimeText(), VEXSceneCollectionItem::ModifiedTimeText(0, shown));

    // The file ages by three days: the next tick shows it, in the list and in the search.
    QFile file(pathOf("Morning Show"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // setFileTime needs an open file. The new modification time lies three days back while the row
    // still shows the text for a fresh file, which the comparison before the tick confirms.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    file.close();
    QTest::keyClicks(form->searchLineEdit, "morning");
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->stackedWidget->currentWidget() == form->searchPage; }, 5000));
    VEXSceneCollectionItem *found = rowOf(form->searchListView, "Morning Show");
    ASSERT_TRUE(found);
    // Three days are 259200 seconds, between 86401 and 604800, so the text for days is expected,
    // which differs from the text for age 0.
    const QString threeDays = VEXSceneCollectionItem::ModifiedTimeText(3 * 86400, shown);
    EXPECT_NE(row->TimeText(), threeDays);
    // A new interval takes effect on the running timer, so the next tick comes after 20
    // milliseconds and the test need not wait for ten seconds. The refresh itself still runs
    // through the manager's own timer.
    timer->setInterval(20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return row->TimeText() == threeDays && found->TimeText() == threeDays; }, 5000))
        << row->TimeText().toStdString() << " / " << found->TimeText().toStdString();
    vex::test::saveScreenshot(view, QStringLiteral("scene_collections_row_times"));
}

TEST_F(SceneCollections, ARenameThatFailsChangesNothing)
{
    writeBytes(pathOf("Keep"), collectionJson("Keep"));
    writeBytes(pathOf("Other"), collectionJson("Other"));
    open("Keep", "Keep");
    // A copy taken before the failed rename. The registry's list and the order file are both
    // compared with it afterwards, so a change made before the failure and not undone would show.
    const QList<VEXSceneCollectionData> before = registry->GetDatas();
    // The file goes away behind the registry's back: the rename cannot move it.
    ASSERT_TRUE(QFile::remove(pathOf("Other")));
    answerName(QStringLiteral("Moved"));
    // The action is called directly with the path the registry still holds. The prompt has to be
    // answered with a usable name, so that the missing file and not the name is what stops the
    // rename.
    registry->on_actionRenameSceneCollection_triggered("Other", pathOf("Other"));
    EXPECT_EQ(alerts.size(), 1) << "the failure is reported";
    EXPECT_EQ(pairsOf(registry->GetDatas()), pairsOf(before));
    EXPECT_EQ(vex_collection_current_name(), QStringLiteral("Keep"));
    EXPECT_EQ(vex_collection_current_file(), QStringLiteral("Keep"));
    EXPECT_FALSE(QFile::exists(pathOf("Moved")));
    EXPECT_EQ(orderFile(), pairsOf(before));
}

TEST_F(SceneCollections, RowsDroppedInTheManagerReorderThePopupAndTheOrderFile)
{
    for (const char *name : {"R0", "R1", "R2", "R3", "R4"})
        writeBytes(pathOf(name), collectionJson(name));
    open("R0", "R0");
    registry->ShowSceneCollectionView();
    VEXSceneCollectionListView *list = registry->View()->form()->listView;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(registry->View()));
    struct Case
    {
        int from;
        int onto;
        int dy;
        int expected;
    };
    // Upper part of a row (dy up to 19) and lower part (20 and more).
    const Case cases[] = {{4, 1, 5, 1}, {4, 1, 30, 2}, {1, 3, 30, 3}, {1, 3, 5, 2}, {2, 2, 5, 2}};
    // A drop on the upper part inserts before the target row and one on the lower part after it.
    // Row 4 onto row 1 lands at 1 or 2. When a row moves down, its own removal shifts the rest up
    // by one: row 1 before or after row 3 lands at 2 or 3. Row 2 dropped on itself stays.
    for (const Case &c : cases) {
        // Taken again for each case, because the drops build on one another and the names are no
        // longer in their first order.
        const QList<VEXSceneCollectionData> before = registry->GetDatas();
        const int y = list->visualRect(list->GetModel()->index(c.onto)).top() + c.dy;
        list->DropRow(c.from, y);
        const QList<VEXSceneCollectionData> after = registry->GetDatas();
        EXPECT_EQ(after.at(c.expected).name, before.at(c.from).name)
            << "row " << c.from << " onto " << c.onto << " at " << c.dy;
        expectOrderFileFollows();
    }
}

TEST_F(SceneCollections, ARowDraggedWithTheMouseMovesOnceAndNoCollectionIsLost)
{
    for (const char *name : {"D0", "D1", "D2", "D3", "D4"})
        writeBytes(pathOf(name), collectionJson(name));
    open("D0", "D0");
    registry->ShowSceneCollectionView();
    VEXSceneCollectionListView *list = registry->View()->form()->listView;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(registry->View()));
    // The mouse events go to the native window and not to a widget, so they take the path of real
    // input, including the drag. The name hides the fixture's main window within this test.
    QWindow *window = list->window()->windowHandle();
    ASSERT_TRUE(window);
    QList<QPair<int, int>> signalled;
    QObject::connect(list, &VEXSceneCollectionListView::RowChanged, [&](int from, int to) {
        signalled.append({from, to});
    });

    // Press on a row, move past the start distance (the drag begins and runs its
    // own loop), then move onto the target and release from inside that loop.
    auto drag = [&](int from, int onto, int dy) {
        QWidget *viewport = list->viewport();
        const auto inWindow = [&](const QPoint &p) { return viewport->mapTo(list->window(), p); };
        const QPoint start = list->visualRect(list->GetModel()->index(from)).center();
        const QRect target = list->visualRect(list->GetModel()->index(onto));
        const QPoint end(target.center().x(), target.top() + dy);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, inWindow(start));
        // Both timers are prepared before the move that starts the drag, since that call does not
        // return until the drag has ended. They fire inside the drag's own loop: the first moves
        // onto the target, the second moves one pixel on and releases there. Without them the drag
        // would have no end.
        QTimer::singleShot(0, list, [&, end] {
            QTest::mouseMove(window, inWindow(end));
            QTimer::singleShot(0, list, [&, end] {
                QTest::mouseMove(window, inWindow(end + QPoint(1, 0)));
                QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, inWindow(end + QPoint(1, 0)));
            });
        });
        // Goes four pixels beyond the start distance, as a shorter move would count as a click and
        // begin no drag.
        QTest::mouseMove(window, inWindow(start + QPoint(0, QApplication::startDragDistance() + 4)));
        QCoreApplication::processEvents();
    };

    QStringList before;
    for (const VEXSceneCollectionData &record : registry->GetDatas())
        before << record.name;
    // The last row onto the upper part of row 1.
    drag(4, 1, 5);
    ASSERT_EQ(signalled.size(), 1) << "the drop reached the list";
    EXPECT_EQ(signalled.front(), qMakePair(4, 1));
    QStringList expected = before;
    // QList::move takes the entry out and puts it in at its new index: D0 D1 D2 D3 D4 would turn
    // into D0 D4 D1 D2 D3. The signal's second number is used in the same sense.
    expected.move(4, 1);
    QStringList names;
    for (const VEXSceneCollectionData &record : registry->GetDatas())
        names << record.name;
    EXPECT_EQ(names, expected) << "moved once, every collection still listed";
    EXPECT_EQ(vex_get_scene_collections(), expected) << "the product's callers get the list in its new order";
    // The registry's names alone would not show a row lost or left blank in the view, so the
    // model's row count and each row's widget are checked as well.
    EXPECT_EQ(list->GetModel()->rowCount(), 5);
    for (int row = 0; row < 5; ++row)
        EXPECT_TRUE(list->GetItemWidget(row)) << "row " << row << " keeps its widget";
    expectOrderFileFollows();

    // Row 1 onto the lower part of row 3.
    drag(1, 3, 30);
    ASSERT_EQ(signalled.size(), 2);
    EXPECT_EQ(signalled.back(), qMakePair(1, 3));
    // The lower part of row 3 is the gap before index 4. Taking row 1 out closes that up by one,
    // so the row ends at index 3.
    expected.move(1, 3);
    names.clear();
    for (const VEXSceneCollectionData &record : registry->GetDatas())
        names << record.name;
    EXPECT_EQ(names, expected);
    EXPECT_EQ(list->GetModel()->rowCount(), 5);
    expectOrderFileFollows();
}

TEST_F(SceneCollections, ExportSortsSourcesAndImportsBackEqual)
{
    // The names are out of order and of mixed case. A sort by character code would put "Show
    // scene" before "b", while the expected order ignores case. "Bare" has no sources entry, for
    // the export that must write nothing.
    writeBytes(pathOf("Show"), collectionJson("Show", {"b", "A", "c"}));
    writeBytes(pathOf("Bare"), QJsonDocument(QJsonObject{{"name", "Bare"}}).toJson());
    open("Show", "Show");
    const QString exported = folder.filePath("exported.vsc");
    int finished = 0;

    // The file the user chose in the export dialog.
    registry->OnSelectExportFile(
        exported, scenes, "Show", [&] { ++finished; }, true);
    EXPECT_EQ(finished, 1);
    QStringList sourceNames;
    for (const QJsonValue &source : readJson(exported).value("sources").toArray())
        sourceNames << source.toObject().value("name").toString();
    EXPECT_EQ(sourceNames, (QStringList{"A", "b", "c", "Show scene"}));
    // The export is listed once more under a free name, without a switch.
    EXPECT_TRUE(registry->SceneCollectionExists("Show_2"));
    EXPECT_EQ(vex_collection_current_name(), QStringLiteral("Show"));
    expectOrderFileFollows();

    // A collection without sources exports nothing.
    registry->OnSelectExportFile(
        folder.filePath("bare.vsc"), scenes, "Bare", [&] { ++finished; }, false);
    // The count stays at 1: the callback runs after an export that wrote its file and is not
    // called for the one that had nothing to write.
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(QFile::exists(folder.filePath("bare.vsc")));

    // Imported back from the menu: the same collection under a new name, and current.
    const QByteArray outsideBefore = [&] {
        // Read in a lambda of its own, so the file is closed again before the import opens it.
        QFile file(exported);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // The file the user chose in the import dialog.
    registry->ImportSceneCollection(window.get(), exported, ImportFromMenu, false);
    const VEXSceneCollectionData imported = registry->GetDatas().front();
    EXPECT_EQ(imported.userLocalPath, QString()) << "a menu import records no outside file";
    EXPECT_EQ(vex_collection_current_name(), imported.name);
    // The name is the one field that may differ after the import, so it is taken out of both
    // objects before they are compared whole. take() also returns it, which lets the same line
    // check it against the registry's record.
    QJsonObject back = readJson(imported.path);
    QJsonObject original = readJson(exported);
    EXPECT_EQ(back.take("name").toString(), imported.name);
    original.remove("name");
    EXPECT_EQ(back, original);
    EXPECT_EQ(currentSceneName(window.get()), QStringLiteral("Show scene"));
    QFile outside(exported);
    ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
    EXPECT_EQ(outside.readAll(), outsideBefore) << "the outside file is only read";
}

TEST_F(SceneCollections, OverlayFilesAreOfferedWhenTheProductSettingSupportsTemplates)
{
    writeBytes(pathOf("Show"), collectionJson("Show"));
    open("Show", "Show");
    const QVariant before = vex_vexil_get_qsetting_value(QStringLiteral("SupportExportTemplates"));
    // The setting is the product's own and outlives this test, so the old value is put back at the
    // end of the scope, also when an ASSERT returns early.
    const auto restore =
        qScopeGuard([before] { vex_vexil_set_qsetting_value(QStringLiteral("SupportExportTemplates"), before); });
    for (const bool supported : {false, true}) {
        SCOPED_TRACE(supported ? "templates supported" : "templates not supported");
        vex_vexil_set_qsetting_value(QStringLiteral("SupportExportTemplates"), supported);
        QStringList importFilters;
        QStringList exportFilters;
        // The answer is armed before the import is called, since the dialog holds that call up.
        // Rejecting it ends the action once the filters are noted, so nothing is imported or
        // exported.
        vex::test::answerNextModal<QFileDialog>([&](QFileDialog *dialog) {
            importFilters = dialog->nameFilters();
            dialog->reject();
        });
        registry->ImportSceneCollectionWithParent(window.get());
        vex::test::answerNextModal<QFileDialog>([&](QFileDialog *dialog) {
            exportFilters = dialog->nameFilters();
            dialog->reject();
        });
        registry->ExportSceneCollection("Show", "Show", window.get(), false, {});
        // An empty list means that the dialog did not come up. Without this check the case that
        // expects no overlay filter would pass for the wrong reason.
        ASSERT_FALSE(importFilters.isEmpty());
        ASSERT_FALSE(exportFilters.isEmpty());
        EXPECT_EQ(importFilters.filter(QStringLiteral(".overlay")).size(), supported ? 1 : 0)
            << importFilters.join("|").toStdString();
        EXPECT_EQ(exportFilters.filter(QStringLiteral(".overlay")).size(), supported ? 1 : 0)
            << exportFilters.join("|").toStdString();
    }
}

TEST_F(SceneCollections, HandedOverFilesAreFoundOrImportedOnce)
{
    writeBytes(pathOf("Home"), collectionJson("Home"));
    writeBytes(pathOf("Installed"), collectionJson("Installed"));
    open("Home", "Home");
    // The list starts with 2 collections, and the counts below build on that: 3 after the outside
    // file, still 3 after it is opened again and after the installed copy, 4 after the lookalike,
    // 5 after the dropped file, and still 5 after the broken one.
    const qsizetype listed = registry->GetDatas().size();

    // An outside file: imported once, then found again by its path.
    const QString handed = folder.filePath("handed.vsc");
    writeBytes(handed, collectionJson("Handed"));
    registry->SetHandedOverPath(handed);
    VEXVexilShareMemory *slot = VEXVexilShareMemory::instance();
    // The path is put into the shared slot as well as into the registry, so that the test can see
    // the slot emptied by the run.
    slot->sendFilePathToSharedMemeory(handed);
    ASSERT_EQ(slot->tryGetMemory(), handed);
    registry->RunVexilByVscPath();
    EXPECT_EQ(slot->tryGetMemory(), QString()) << "the hand-over clears the slot";
    EXPECT_EQ(registry->GetDatas().size(), listed + 1);
    EXPECT_EQ(registry->GetDatas().front().userLocalPath, handed);
    EXPECT_EQ(vex_collection_current_name(), QStringLiteral("Handed"));
    EXPECT_EQ(currentSceneName(window.get()), QStringLiteral("Handed scene"));
    registry->on_actionChangeSceneCollection_triggered("Home", pathOf("Home"), false);
    // No path is set again before this second run, so it works on the one handed over earlier. The
    // collection has to be found by its recorded outside path and switched to.
    registry->RunVexilByVscPath();
    EXPECT_EQ(registry->GetDatas().size(), listed + 1) << "not imported twice";
    EXPECT_EQ(vex_collection_current_name(), QStringLiteral("Handed"));

    // The same bytes as an installed collection of that name: recognised.
    const QString copy = folder.filePath("installed-copy.vsc");
    ASSERT_TRUE(QFile::copy(pathOf("Installed"), copy));
    registry->SetHandedOverPath(copy);
    registry->RunVexilByVscPath();
    EXPECT_EQ(registry->GetDatas().size(), listed + 1);
    EXPECT_EQ(vex_collection_current_name(), QStringLiteral("Installed"));
    // Besides being recognised by name and contents, the installed collection now carries the
    // copy's path, so it can be looked up by that path.
    EXPECT_EQ(registry->GetSceneCollectionDataWithUserLocalPath(copy).name, QStringLiteral("Installed"));

    // A path that only contains the scenes folder's text lies elsewhere: the
    // file is read and imported, never renamed or written.
    const QString lookalikeFolder = folder.filePath("x") + scenes;
    // The scenes path is appended to a folder in the temporary directory: "/tmp/t/x" and "/s/"
    // give "/tmp/t/x/s/". The scenes folder's whole text is in it, but not at its beginning, so a
    // search for the text within the path would take the file for one of the folder's own.
    ASSERT_TRUE(QDir().mkpath(lookalikeFolder));
    const QString lookalike = lookalikeFolder + "Lookalike.vsc";
    writeBytes(lookalike, collectionJson("Lookalike"));
    registry->SetHandedOverPath(lookalike);
    registry->RunVexilByVscPath();
    EXPECT_TRUE(QFile::exists(lookalike));
    EXPECT_EQ(readJson(lookalike).value("name").toString(), QStringLiteral("Lookalike"));
    EXPECT_EQ(vex_collection_current_name(), QStringLiteral("Lookalike"));
    EXPECT_EQ(registry->GetDatas().size(), listed + 2);

    // A file inside the scenes folder becomes a ".json" collection there; the
    // collection left keeps an edit not saved yet.
    writeBytes(scenes + "Dropped.vsc", collectionJson("Dropped"));
    {
        // The edit is made on the loaded scene itself and goes to the file through a save alone.
        // The reference is released here, inside the block, before the hand-over replaces the
        // scenes.
        rir_source_t *scene = window->GetCurrentScene();
        ASSERT_TRUE(scene);
        rir_source_set_name(scene, "Lookalike edited");
        rir_source_release(scene);
    }
    window->SaveProject();
    registry->SetHandedOverPath(scenes + "Dropped.vsc");
    registry->RunVexilByVscPath();
    // Gives a save that is still queued the chance to run after the switch. If it wrote to the
    // wrong collection, the checks below would see it in the files.
    QCoreApplication::processEvents();
    EXPECT_EQ(readJson(registry->GetSceneCollectionPathByName("Lookalike")).value("current_scene").toString(),
              QStringLiteral("Lookalike edited"));
    EXPECT_FALSE(QFile::exists(scenes + "Dropped.vsc"));
    EXPECT_EQ(vex_collection_current_file(), QStringLiteral("Dropped"));
    EXPECT_EQ(currentSceneName(window.get()), QStringLiteral("Dropped scene"));
    EXPECT_EQ(registry->GetDatas().front().path, pathOf("Dropped"));
    EXPECT_TRUE(registry->GetDatas().front().current);
    EXPECT_EQ(registry->MenuButton()->GetText(), QStringLiteral("Dropped"));
    const QList<VEXSceneCollectionData> popupRows = registry->Popup()->GetDatas();
    // Has to hold before front() is used below. The rest of the popup's rows, from the second on,
    // must not be marked as current.
    ASSERT_FALSE(popupRows.isEmpty());
    EXPECT_EQ(popupRows.front().path, pathOf("Dropped"));
    EXPECT_TRUE(popupRows.front().current);
    for (const VEXSceneCollectionData &row : popupRows.mid(1))
        EXPECT_FALSE(row.current) << row.name.toStdString();

    // A file that is no collection: one warning, nothing listed or loaded.
    const QString broken = folder.filePath("broken.vsc");
    writeBytes(broken, "{ not json");
    registry->SetHandedOverPath(broken);
    registry->RunVexilByVscPath();
    // The list has not been cleared since the test began, so a count of 1 also shows that the
    // earlier hand-overs raised no alert.
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_EQ(registry->GetDatas().size(), listed + 3);
    EXPECT_EQ(vex_collection_current_file(), QStringLiteral("Dropped"));
}

// A plug-in's switch by name goes through the list's own switch: the copied sources and filters
// of the collection left can no longer be pasted.
TEST_F(SceneCollections, APluginsSwitchByNameIsTheListsSwitch)
{
    writeBytes(pathOf("Home"), collectionJson("Home"));
    writeBytes(pathOf("Away"), collectionJson("Away"));
    open("Home", "Home");
    ASSERT_EQ(currentSceneName(window.get()), QStringLiteral("Home scene"));
    QStringList events;
    // The lambda captures nothing, so it converts to the plain function pointer that the callback
    // interface takes. The list travels through the extra parameter, and the same pair of function
    // and parameter takes the callback off again at the end.
    const auto record = [](rir_frontend_event event, void *param) {
        if (event == RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGING)
            static_cast<QStringList *>(param)->append(QStringLiteral("changing"));
        else if (event == RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGED)
            static_cast<QStringList *>(param)->append(QStringLiteral("changed"));
    };
    rir_frontend_add_event_callback(record, &events);
    // Returns the names of the paste actions that are still enabled, so a failure tells which one
    // was missed. An action that is not found counts as not enabled.
    const auto pasteEnabled = [this] {
        QStringList enabled;
        for (const char *name : {"actionPasteFilters", "actionPasteRef", "actionPasteDup"})
            if (auto *action = window->findChild<QAction *>(QLatin1String(name)); action && action->isEnabled())
                enabled << QLatin1String(name);
        return enabled;
    };
    // Nothing has been copied in this test, so the actions are enabled by hand. Otherwise they
    // might be disabled before the switch and the check after it would prove nothing.
    const auto enablePaste = [this] {
        for (const char *name : {"actionPasteFilters", "actionPasteRef", "actionPasteDup"})
            if (auto *action = window->findChild<QAction *>(QLatin1String(name)))
                action->setEnabled(true);
    };

    // Names that are not listed, also in another case, change nothing.
    enablePaste();
    // "away" differs from a listed name in case alone. Both calls must leave the configuration as
    // it is and send no event, not even the one that announces a change.
    for (const char *name : {"Nowhere", "away"})
        rir_frontend_set_current_scene_collection(name);
    EXPECT_EQ(vex_collection_current_name(), QStringLiteral("Home"));
    EXPECT_TRUE(events.isEmpty());

    rir_frontend_set_current_scene_collection("Away");
    EXPECT_EQ(vex_collection_current_name(), QStringLiteral("Away"));
    EXPECT_EQ(vex_collection_current_file(), QStringLiteral("Away"));
    EXPECT_EQ(currentSceneName(window.get()), QStringLiteral("Away scene"));
    EXPECT_TRUE(pasteEnabled().isEmpty()) << pasteEnabled().join(',').toStdString();
    EXPECT_EQ(events, QStringList({"changing", "changed"}));
    const QList<VEXSceneCollectionData> rows = registry->GetDatas();
    for (const VEXSceneCollectionData &row : rows)
        EXPECT_EQ(row.current, row.name == QStringLiteral("Away")) << row.name.toStdString();
    // The event list is a local variable, so the callback has to be gone before the test returns
    // and TearDown clears the window.
    rir_frontend_remove_event_callback(record, &events);
}

TEST(HandOverSlot, OneStringUnderTheLockReadByAnotherHandle)
{
    const QString key = QStringLiteral("VEXLauncherSharedMemory-slot-%1").arg(QCoreApplication::applicationPid());
    // Made first, so this object sets the segment up. The key holds the process id and differs
    // from the one of the suite, so test processes that run side by side do not read each other's
    // text.
    VEXVexilShareMemory creator(key);
    // A second slot on the same key finds the segment there and reads it.
    VEXVexilShareMemory reader(key);
    EXPECT_EQ(reader.tryGetMemory(), QString()) << "a new slot holds nothing";
    struct Case
    {
        QString written;
        QString read;
    };
    // 4 bytes of count and two per code unit: 2046 units fill the slot.
    const QString longest = QStringLiteral("/") + QString(2045, QLatin1Char('a'));
    // The longest text has 1 + 2045 = 2046 units and takes 4 + 2 * 2046 = 4096 bytes. One unit
    // more does not fit, and then the slot reads as empty: neither a cut text nor the one written
    // before. The short path after it shows that the slot still works and that no rest of a longer
    // text clings to it.
    const Case cases[] = {
        {QStringLiteral("/home/user/Show.vsc"), QStringLiteral("/home/user/Show.vsc")},
        {QStringLiteral("/tmp/\u00fcber Szene \u540d\u524d.vsc"),
         QStringLiteral("/tmp/\u00fcber Szene \u540d\u524d.vsc")},
        {longest, longest},
        {longest + QLatin1Char('b'), QString()},
        {QStringLiteral("/short.vsc"), QStringLiteral("/short.vsc")},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        creator.sendFilePathToSharedMemeory(c.written);
        // Both handles read the same text one after the other, so reading does not empty the slot.
        // It takes a new text, or the empty one in the last case, to replace what is there.
        EXPECT_EQ(reader.tryGetMemory(), c.read) << c.written.size();
        EXPECT_EQ(creator.tryGetMemory(), c.read) << c.written.size();
    }
}
