// The guide tips over a small main window under Xvfb: the version gate and the
// definition file of the bundle, the widget lookup by object-name paths, the
// show sequence with its tips at their widgets and the cover, the first click
// closing everything, and a tip whose widget leaves its scroll area. (Without a compositing
// manager the tips are child widgets of the frame: guide_tips_screen_test.cpp.)
#include <GuideRegister.h>
#include <GuideRegisterManager.h>
#include <VEXGuideTipsFrame.h>
#include <VEXLaunchWizardView.h>

#include <RIRApp.h>
#include <liblog.h>
#include <vex-app-info.h>
#include <vex-studio-screenshot.h>
#include <vex-ui-modal.h>

#include <rir-app-text.h>

#include <rir/config-file.h>
#include <rir/text-lookup.h>

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QJsonObject>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using vex::test::saveScreenScreenshot;

namespace {

// Despite its name this holds five entries, each a parsing case: a doubled dot in a path, an empty
// name between commas, displayOS in mixed letter case or blank, an unknown watchType, and a
// repeated sourceText. After loading, three remain: the ONLYWIN entry is dropped and the last
// b.scene replaces the first.
constexpr char kTwoTips[] = R"({"tipsContent": [
  {"sourceText": "b.scene", "aliginWidgetName": "VEXMainView..sceneDock", "refrenceWidget": "VEXMainView",
   "otherListenedWidgets": "", "displayOS": "WinAndMac", "watchType": "DockType"},
  {"sourceText": "a.resolution", "aliginWidgetName": "VEXMainView.ResolutionBtn", "refrenceWidget": "VEXMainView",
   "otherListenedWidgets": "sceneDock,,nowhere", "displayOS": "onlyMac", "watchType": "ButtonType"},
  {"sourceText": "c.windows", "aliginWidgetName": "ResolutionBtn", "refrenceWidget": "VEXMainView",
   "displayOS": "ONLYWIN", "watchType": "ButtonType"},
  {"sourceText": "d.scrolled", "aliginWidgetName": "VEXMainView.inList", "refrenceWidget": "VEXMainView",
   "displayOS": "", "watchType": "Unknown"},
  {"sourceText": "b.scene", "aliginWidgetName": "VEXMainView.sceneDock", "refrenceWidget": "VEXMainView",
   "otherListenedWidgets": "", "displayOS": "WinAndMac", "watchType": "DockType"}
]})";

// Every test gets its own window, config file and bundle folder, but GuideRegisterManager and the
// launch wizard are single instances shared by the whole process. Whatever a test leaves in them
// reaches the next one, so TearDown has to empty the manager.
class GuideTips : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { vex_log_init("p", "", "k", "", "2.0.2.271", "test", "guide-tips"); }
    static void TearDownTestSuite() { vex_log_cleanup(); }

    void SetUp() override
    {
        // The folder is new for each test, so the config starts without a stored version and the
        // version gate is open.
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        SetGlobalConfig(global);
        qputenv("VEX_BUNDLE_DIR", folder.filePath("bundle").toUtf8());
        // Opening a QFile for writing creates the file but no folders, so this path must exist
        // before writeDefinitions runs.
        QDir().mkpath(folder.filePath("bundle/data/data/vexil-studio"));

        // The object names set here are the segments of the paths in the definitions, such as
        // VEXMainView.ResolutionBtn; renaming one breaks the lookups.
        window.setObjectName(QStringLiteral("VEXMainView"));
        window.resize(1000, 640);
        auto *central = new QWidget(&window);
        auto *layout = new QVBoxLayout(central);
        resolution = new QPushButton(QStringLiteral("1920x1080"), central);
        resolution->setObjectName(QStringLiteral("ResolutionBtn"));
        resolution->setFixedSize(120, 30);
        // The alignment puts the button in the top-right quarter of the window, which the expected
        // direction 5 relies on.
        layout->addWidget(resolution, 0, Qt::AlignRight | Qt::AlignTop);
        scroll = new QScrollArea(central);
        scroll->setFixedSize(300, 200);
        auto *content = new QWidget;
        // The content is 1000 high in a 200 high area, so the button at y 40 is in view at first
        // and can be scrolled out of it.
        content->resize(280, 1000);
        auto *inList = new QPushButton(QStringLiteral("in the list"), content);
        inList->setObjectName(QStringLiteral("inList"));
        inList->setGeometry(10, 40, 120, 30);
        scroll->setWidget(content);
        layout->addWidget(scroll, 0, Qt::AlignRight);
        layout->addStretch();
        window.setCentralWidget(central);
        dock = new QDockWidget(QStringLiteral("Scenes"), &window);
        dock->setObjectName(QStringLiteral("sceneDock"));
        dock->setWidget(new QLabel(QStringLiteral("scene list")));
        window.addDockWidget(Qt::LeftDockWidgetArea, dock);
        window.show();
        // The tests compare global positions, which mean little until the window is really on the
        // screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        vex_set_main_view(&window);
    }
    void TearDown() override
    {
        GuideRegisterManager *manager = GuideRegisterManager::instance();
        // A test that stops at a failed assertion can leave registrations without a cover. The
        // cover is created first, then closeAll is asked to clear them.
        if (!manager->cover() && !manager->registers().isEmpty())
            manager->createCover();
        manager->closeAll();
        // Runs pending deleteLater calls now, while the window still exists, instead of leaving
        // them to an event loop of the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        vex_set_main_view(nullptr);
        qunsetenv("VEX_BUNDLE_DIR");
        // The global pointer is reset before the config is closed, so nothing can reach a closed
        // config through it.
        SetGlobalConfig(nullptr);
        config_close(global);
    }

    // A failed assertion here returns from this helper only; the calling test goes on. The file is
    // flushed and closed when the QFile goes out of scope, so load() can read it straight after
    // the call.
    void writeDefinitions(const QByteArray &text)
    {
        QFile file(GuideRegisterManager::definitionFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << GuideRegisterManager::definitionFile().toStdString();
        file.write(text);
    }
    // A missing key gives an empty string, which the tests read as "no version recorded".
    QString storedVersion() const
    {
        const char *value = config_get_string(global, "NewFunctionTipConfig", "DisplayVerison");
        return value ? QString::fromUtf8(value) : QString();
    }
    // allWidgets() has no defined order, so callers use the count, or first() once they know there
    // is exactly one tip.
    QList<VEXGuideTipsFrame *> visibleTips() const
    {
        QList<VEXGuideTipsFrame *> tips;
        // Windows of their own on a compositing desktop, else child widgets of the frame.
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *tip = qobject_cast<VEXGuideTipsFrame *>(widget); tip && tip->isVisible())
                tips.append(tip);
        }
        return tips;
    }

    // Deleted with its contents when the fixture is destroyed, which happens after TearDown has
    // closed the config file in it.
    QTemporaryDir folder;
    config_t *global = nullptr;
    QMainWindow window;
    // These three are not owned here: they are children inside the window and are deleted with it.
    QPushButton *resolution = nullptr;
    QScrollArea *scroll = nullptr;
    QDockWidget *dock = nullptr;
};

// Has to stay the first test, since it checks the first close request of the process and an
// earlier test would use that up. GoogleTest runs the tests of a suite in the order they are
// written unless shuffling is switched on.
TEST_F(GuideTips, TheWizardGetsItsFirstShowAndHoldsQuickClicks)
{
    GuideRegisterManager *manager = GuideRegisterManager::instance();
    VEXLaunchWizardView *wizard = VEXLaunchWizardView::instance();
    writeDefinitions(R"({"tipsContent": [{"sourceText": "a.resolution", "aliginWidgetName": "ResolutionBtn",
        "refrenceWidget": "VEXMainView", "otherListenedWidgets": "", "displayOS": "WinAndMac", "watchType": "ButtonType"}]})");
    manager->load();
    manager->beginShow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->cover() != nullptr; }, 2000));
    wizard->show();

    // With the wizard in front, the first close request of the process (this
    // test comes first) and quick repeats only raise the cover.
    manager->closeAll();
    // The three requests fall at about 0, 100 and 700 ms. The first two leave the registration and
    // the cover in place; the third, 600 ms after the second, clears them.
    QTest::qWait(100);
    manager->closeAll();
    EXPECT_EQ(manager->registers().size(), 1);
    EXPECT_NE(manager->cover(), nullptr);
    QTest::qWait(600);
    manager->closeAll();
    EXPECT_TRUE(manager->registers().isEmpty());
    // The wizard is shared, so left in front it would also hold the cover click of the next test.
    wizard->hide();
}

TEST_F(GuideTips, AFirstStartShowsTheTipsAtTheirWidgetsOnceAndTheCoverClosesThem)
{
    GuideRegisterManager *manager = GuideRegisterManager::instance();
    writeDefinitions(kTwoTips);
    manager->load();
    // The version is recorded by load() itself, before anything has been shown.
    EXPECT_EQ(storedVersion(), vex_get_vexil_version_string());
    // The Windows-only entry is dropped; the later duplicate wins; map order is by text.
    EXPECT_EQ(manager->registers().keys(),
              (QStringList{QStringLiteral("a.resolution"), QStringLiteral("b.scene"), QStringLiteral("d.scrolled")}));
    // The single dot proves which duplicate was kept: the first b.scene entry has two dots in its
    // path.
    EXPECT_EQ(manager->registers().value(QStringLiteral("b.scene")).aliginWidgetName,
              QStringLiteral("VEXMainView.sceneDock"));
    // Splitting at commas keeps empty parts, so "sceneDock,,nowhere" gives three names with an
    // empty one in the middle.
    EXPECT_EQ(manager->registers().value(QStringLiteral("a.resolution")).otherListenedWidgetNames,
              (QList<QString>{QStringLiteral("sceneDock"), QString(), QStringLiteral("nowhere")}));
    // An unrecognised watchType becomes -1 and the entry is still kept.
    EXPECT_EQ(manager->registers().value(QStringLiteral("d.scrolled")).watchType, -1);
    EXPECT_EQ(manager->registers().value(QStringLiteral("b.scene")).watchType, 2);

    // Connected before beginShow so that an early emission would be seen; the check at 300 ms
    // depends on that.
    QSignalSpy shown(manager, &GuideRegisterManager::allShowed);
    manager->beginShow();
    // A copy, taken before the event loop runs again: the widgets are looked up inside beginShow,
    // and only the showing is delayed.
    const GuideRegister built = manager->registers().value(QStringLiteral("a.resolution"));
    EXPECT_TRUE(built.isBuilt);
    EXPECT_EQ(built.aliginWidget.data(), resolution);
    // "sceneDock" and the empty name (the first unnamed widget) are found; "nowhere" is skipped.
    ASSERT_EQ(built.listenedWidgets.size(), 2);
    EXPECT_EQ(built.listenedWidgets.first().data(), dock);
    QTest::qWait(300);
    EXPECT_TRUE(shown.isEmpty()) << "the tips wait 500 ms";
    ASSERT_TRUE(shown.wait(1000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTips().size() == 3; }, 2000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->cover() != nullptr; }, 1000));
    // The frames align once more about 100 ms after their layout settles, so the positions are
    // measured after that.
    QTest::qWait(200);

    // The resolution tip points at the button from below (top-right quarter).
    VEXGuideTipsFrame *tip = manager->registers().value(QStringLiteral("a.resolution")).tipFrame;
    ASSERT_NE(tip, nullptr);
    // Directions as these tests use them: 1 opens to the right of the widget, 2 to the left, 4
    // above, and 3 and 5 below, for a widget in the left or right half.
    EXPECT_EQ(tip->direction(), 5);
    // The anchor is the middle of the button's lower edge, (60, 30) in its own coordinates for 120
    // by 30. It must meet the tip of the triangle; up to 2 pixels of total offset are accepted.
    const QPoint anchor = resolution->mapToGlobal(QPoint(resolution->width() / 2, resolution->height()));
    const QPoint triangleTop = tip->triangleLabel()->mapToGlobal(QPoint(tip->triangleLabel()->width() / 2, 0));
    EXPECT_LE((anchor - triangleTop).manhattanLength(), 2);
    // The left dock's tip opens to its right.
    EXPECT_EQ(manager->registers().value(QStringLiteral("b.scene")).tipFrame->direction(), 1);
    saveScreenScreenshot(QStringLiteral("guide_tips_shown"));

    // The show step gives the launch wizard its first show (a second later);
    // it is put away here, since a click while it stands in front is held.
    VEXLaunchWizardView *wizard = VEXLaunchWizardView::instance();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->shownInThisRun(); }, 3000));
    wizard->hide();
    QTest::qWait(600);
    QTest::mouseClick(manager->cover(), Qt::LeftButton);
    EXPECT_TRUE(manager->registers().isEmpty());
    // The registrations are gone as soon as the click returns, while the frames may need the event
    // loop to disappear, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return visibleTips().isEmpty(); }, 1000));

    // The next start of this version shows none.
    manager->load();
    EXPECT_TRUE(manager->registers().isEmpty());
}

TEST_F(GuideTips, AMissingOrBrokenFileShowsNoneAndRecordsNothing)
{
    GuideRegisterManager *manager = GuideRegisterManager::instance();
    // In order: no file at all (the empty text is not written), invalid JSON, an array at the top
    // level, and an object without tipsContent.
    for (const QByteArray &text : {QByteArray(), QByteArray("{not json"), QByteArray("[1, 2]"), QByteArray("{}")}) {
        QFile::remove(GuideRegisterManager::definitionFile());
        if (!text.isEmpty())
            writeDefinitions(text);
        manager->load();
        EXPECT_TRUE(manager->registers().isEmpty()) << text.constData();
        // Recording the version here would make the gate skip this version's tips even after a
        // readable file is in place.
        EXPECT_TRUE(storedVersion().isEmpty()) << text.constData();
    }
    // A stored version that differs only in letter case or blanks is another version.
    config_set_string(global, "NewFunctionTipConfig", "DisplayVerison",
                      (QStringLiteral(" ") + vex_get_vexil_version_string()).toUtf8().constData());
    writeDefinitions(R"({"tipsContent": []})");
    manager->load();
    EXPECT_EQ(storedVersion(), vex_get_vexil_version_string()) << "an empty list still records the version";

    QSignalSpy shown(manager, &GuideRegisterManager::allShowed);
    manager->beginShow();
    // allShowed is emitted even when there is nothing to show, so it can't be taken as proof of a
    // visible tip.
    ASSERT_TRUE(shown.wait(1500));
    // The cover follows the tips by about 100 ms, so this wait gives a wrongly created one time to
    // appear.
    QTest::qWait(200);
    EXPECT_EQ(manager->cover(), nullptr) << "no cover without tips";
}

TEST_F(GuideTips, AMenuOpenWhenTheTipsAppearStaysOpen)
{
    // A menu the user opened in the first second of the start.
    GuideRegisterManager *manager = GuideRegisterManager::instance();
    // Registered directly, so neither the definition file nor the version gate plays a part.
    manager->registerGuide(QStringLiteral("a.resolution"), resolution, &window, {}, 1, QStringLiteral("WinAndMac"));
    QMenu menu(resolution);
    menu.addAction(QStringLiteral("Add channels"));
    bool openWithTips = false;
    // exec() below blocks in its own event loop, so the work is queued beforehand and runs inside
    // that loop. The menu's visibility is read before close(), and close() is reached even if the
    // wait times out, so exec() returns either way.
    QTimer::singleShot(0, &menu, [&] {
        manager->beginShow();
        openWithTips =
            QTest::qWaitFor([&] { return manager->cover() && visibleTips().size() == 1; }, 3000) && menu.isVisible();
        menu.close();
    });
    menu.exec(resolution->mapToGlobal(QPoint(0, resolution->height())));
    EXPECT_TRUE(openWithTips) << "the tips and their cover close no open menu";
}

TEST_F(GuideTips, ATipWhoseWidgetLeavesItsScrollAreaCloses)
{
    GuideRegisterManager *manager = GuideRegisterManager::instance();
    writeDefinitions(R"({"tipsContent": [{"sourceText": "d.scrolled", "aliginWidgetName": "VEXMainView.inList",
        "refrenceWidget": "VEXMainView", "otherListenedWidgets": "", "displayOS": "WinAndMac", "watchType": "WidgetType"}]})");
    manager->load();
    QSignalSpy shown(manager, &GuideRegisterManager::allShowed);
    manager->beginShow();
    ASSERT_TRUE(shown.wait(1500));
    ASSERT_TRUE(QTest::qWaitFor([&] { return visibleTips().size() == 1; }, 2000));
    // Closing may delete the frame or only hide it; the guarded pointer lets the last check accept
    // both.
    const QPointer<VEXGuideTipsFrame> tip = visibleTips().first();
    // Moves the button from y 40 to -460 relative to the viewport, well out of view.
    scroll->verticalScrollBar()->setValue(500);
    QWidget *inList = scroll->widget()->findChild<QWidget *>(QStringLiteral("inList"));
    // Scrolling moves the content widget, not the button within it, so the button gets no move
    // event of its own. Growing it by one pixel sends it a resize event.
    inList->resize(inList->width() + 1, inList->height());
    EXPECT_TRUE(QTest::qWaitFor([&] { return tip.isNull() || !tip->isVisible(); }, 2000));
}

TEST_F(GuideTips, ATipTextWithMarkupShowsItsWordsInBold)
{
    // The tip's text is its translation, as the bundle's locale gives it.
    const QString ini = folder.filePath("tips.ini");
    QFile texts(ini);
    ASSERT_TRUE(texts.open(QIODevice::WriteOnly));
    texts.write("tip.bold=\"Switch resolutions in <b>one</b> click\"\n");
    texts.close();
    lookup_t *lookup = text_lookup_create(ini.toUtf8().constData());
    ASSERT_NE(lookup, nullptr);
    SetTextsWithoutApp(lookup);

    GuideRegisterManager *manager = GuideRegisterManager::instance();
    // At the scene dock, which stands on the screen of this test's display.
    writeDefinitions(R"({"tipsContent": [{"sourceText": "tip.bold", "aliginWidgetName": "VEXMainView.sceneDock",
        "refrenceWidget": "VEXMainView", "otherListenedWidgets": "", "displayOS": "WinAndMac", "watchType": "DockType"}]})");
    manager->load();
    manager->beginShow();
    const bool shown = QTest::qWaitFor([&] { return visibleTips().size() == 1; }, 2000);
    // The lookup is taken out of use before it is destroyed, and both happen before the assertion,
    // so a failure can't leave later tests with a dangling pointer. It had to stay until the tip
    // was visible with its text.
    SetTextsWithoutApp(nullptr);
    text_lookup_destroy(lookup);
    ASSERT_TRUE(shown);
    QTest::qWait(200);

    VEXGuideTipsFrame *tip = visibleTips().first();
    // The form's placeholders: the window title and the badge's hidden text.
    EXPECT_EQ(tip->windowTitle(), "Frame");
    auto *icon = tip->findChild<QLabel *>(QStringLiteral("Icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->text(), "icon");
    auto *label = tip->findChild<QLabel *>(QStringLiteral("TextLabel"));
    ASSERT_NE(label, nullptr);
    // Parsing the label's markup lets the test check words and weight without depending on the
    // exact tags.
    QTextDocument shownText;
    shownText.setHtml(label->text());
    EXPECT_EQ(shownText.toPlainText().toStdString(), "Switch resolutions in one click");
    const QTextCursor bold = shownText.find(QStringLiteral("one"));
    ASSERT_FALSE(bold.isNull());
    // A cursor's charFormat() describes the character before its position; find() leaves the
    // position at the end of the match, so this is the last letter of "one".
    EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold);
    saveScreenScreenshot(QStringLiteral("guide_tips_markup"));
}

TEST_F(GuideTips, WidgetPathsAndDirections)
{
    EXPECT_EQ(getWidgetFromTop(QList<QString>{QStringLiteral("VEXMainView"), QStringLiteral("ResolutionBtn")}),
              resolution);
    // The starting widget itself can match, not only its descendants.
    EXPECT_EQ(getWidget(QStringLiteral("VEXMainView"), &window), &window);
    EXPECT_EQ(getWidgetFromTop(QList<QString>{}), nullptr);
    EXPECT_EQ(getWidgetFromTop(QList<QString>{QStringLiteral("VEXMainView"), QStringLiteral("none")}), nullptr);

    GuideRegister empty = convertJsonToGuideRegister(QJsonObject{{QStringLiteral("sourceText"), QStringLiteral("x")}});
    buildGuideTip(empty);
    // Without a widget name there is nothing to point at, so the register stays unbuilt.
    EXPECT_FALSE(empty.isBuilt);
    // A missing key yields one empty name rather than an empty list, as splitting an empty string
    // does.
    EXPECT_EQ(empty.otherListenedWidgetNames, QList<QString>{QString()});

    // Centres in the quarters of the reference: top-left below, bottom-left above,
    // the right edge's middle to the left, exactly on x = 100 in the left strip.
    struct Case
    {
        QRect geometry;
        int direction;
        bool nearEdge;
    };
    // In window coordinates, with odd sizes so that the centre is a whole pixel: 80 + 20 = 100 for
    // the last case. That case is near the edge yet still opens below, because its centre at y 110
    // is not near the middle of the height.
    const Case cases[] = {
        {QRect(200, 100, 41, 21), 3, false},
        {QRect(200, 500, 41, 21), 4, false},
        {QRect(900, 300, 41, 21), 2, true},
        {QRect(80, 100, 41, 21), 3, true},
    };
    for (const Case &c : cases) {
        QPushButton target(window.centralWidget());
        // The target is a child of the central widget, which the left dock pushes aside, so its
        // offset is subtracted to make the geometry hold for the window.
        target.setGeometry(c.geometry.translated(-window.centralWidget()->pos()));
        target.show();
        // Declared after the target and therefore destroyed before it, so the target never deletes
        // a frame that lives on the stack.
        VEXGuideTipsFrame frame(&target);
        frame.setAliginWidget(&target);
        frame.setBackgroundWidget(&window);
        EXPECT_EQ(frame.calculatePositon(), c.direction) << c.geometry.x() << "," << c.geometry.y();
        EXPECT_EQ(frame.nearSideEdge(), c.nearEdge) << c.geometry.x();
    }
    VEXGuideTipsFrame floating(resolution);
    floating.setAliginWidget(resolution);
    floating.setIsFloat(true);
    // The same button gives 5 for an ordinary tip; a floating one opens above.
    EXPECT_EQ(floating.calculatePositon(), 4);
}

} // namespace
