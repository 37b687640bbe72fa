// Scenes in the real main window under Xvfb, driven as a user would: scenes are
// clicked in the scene dock, added, copied and deleted from the menus with their
// prompts answered, then undone and redone; studio mode keeps the program apart from
// the preview (both read back from their pixels) until a transition sends it; per-
// scene override transitions, fading to black and an interrupted transition are
// followed on output channel 0.
#include <RIRBasic.h>
#include <RIRBasicStudioMode.h>
#include <RIRBasicPreview.h>
#include <RIRBasicSourceSelect.h>
#include <VEXDialogButtonBox.h>
#include <VEXCheckBox.h>
#include <VEXRadioButton.h>
#include <Multiview.h>
#include <RIRProjector.h>
#include <SourceTree.h>
#include <SourceTreeItem.h>
#include <VEXColorDialogView.h>
#include <color-select.h>
#include <RIRQTDisplay.h>
#include <VEXSceneDataMgr.h>
#include <VEXSceneItemView.h>
#include <VEXSceneListView.h>
#include <VEXAlertView.h>
#include <VEXPermissionHelper.h>
#include <VEXDialogView.h>
#include <VEXNameDialog.h>
#include <ui_RIRBasic.h>

#include <RIRApp.h>
#include <global-config.h>
#include <rir-app-text.h>

#include <rir/bmem.h>
#include <rir/rir-display-frame.hpp>
#include <rir/graphics.h>
#include <rir/rir-display.h>
#include <rir/rir-module.h>
#include <rir/rir-scene.h>
#include <rir/rir-transition.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <vex-studio-config.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QPushButton>
#include <QTimer>
#include <QComboBox>
#include <QDir>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrlQuery>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTest>
#include <QWidgetAction>

#include <deque>
#include <map>
#include <functional>
#include <vex-stand-in-server.h>
#include <vex-test-files.h>

#include "english-words.h"
#include "vex-test-x11.h"

namespace {

using vex::test::userPath;
using vex::test::writeFile;

// Both paths follow the bundle layout: for "rir-text" the binary is
// plugins/rir-text.plugin/Contents/MacOS/rir-text.so under VEX_BUNDLE_DIR, and its data lies in
// Contents/Resources. Opening and initialising are separate steps, and a failure of either comes
// back as false. rir_startup has to have run before, as SetUpTestSuite does it.
bool openBundleModule(const char *name)
{
    const std::string contents = std::string(VEX_BUNDLE_DIR) + "/plugins/" + name + ".plugin/Contents";
    const std::string bin = contents + "/MacOS/" + name + ".so";
    const std::string data = contents + "/Resources";
    rir_module_t *module = nullptr;
    // A failed open returns here, so rir_init_module is not called with a module pointer that may
    // still be null.
    if (rir_open_module(&module, bin.c_str(), data.c_str()) != MODULE_SUCCESS)
        return false;
    return rir_init_module(module);
}

// The size goes into the collection's planes, into the profile's base and output sizes and into
// the arithmetic of the layout tests. The expected scales and origins there, such as 340 x 200
// giving a scale of 1, are worked out for 320 x 180 and have to be redone when either number
// changes.
constexpr int kCanvasCX = 320;
constexpr int kCanvasCY = 180;

// Two scenes that fill the canvas: "Red" with a red plane, "Blue" with a blue plane
// and a small white square at (10, 10).
QByteArray fixtureCollection()
{
    // QString::arg replaces each occurrence of the lowest marker left, so the first call fills %1
    // in the resolution and in both plane widths, and the second fills %2 in the heights. Inside
    // an item list the lower item comes first: WhiteSquare follows BluePlane and is therefore
    // drawn over it. The transition_duration of 300 is the default that the override tests expect
    // to read back.
    return QStringLiteral(R"({
  "current_scene": "Red", "current_program_scene": "Red", "name": "Studio",
  "scene_order": [{"name": "Red"}, {"name": "Blue"}], "resolution": {"x": %1, "y": %2}, "version": 2,
  "transition_duration": 300, "current_transition": "Fade",
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Red", "settings": {"id_counter": 1, "items": [
      {"name": "RedPlane", "id": 1, "pos": {"x": 0, "y": 0}, "align": 5, "visible": true}]}},
    {"id": "scene", "versioned_id": "scene", "name": "Blue", "settings": {"id_counter": 2, "items": [
      {"name": "BluePlane", "id": 1, "pos": {"x": 0, "y": 0}, "align": 5, "visible": true},
      {"name": "WhiteSquare", "id": 2, "pos": {"x": 10, "y": 10}, "align": 5, "visible": true}]}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "RedPlane",
     "settings": {"color": 4278190335, "width": %1, "height": %2}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "BluePlane",
     "settings": {"color": 4294901760, "width": %1, "height": %2}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "WhiteSquare",
     "settings": {"color": 4294967295, "width": 40, "height": 40}}]})")
        .arg(kCanvasCX)
        .arg(kCanvasCY)
        .toUtf8();
}

// Coarse classes instead of exact colours, so that small rounding in rendering does not matter.
// Other doubles as "no picture": ShownAt returns it for a missing display, an empty frame or a
// point outside the frame, which lets an expectation on a named shade fail in the ordinary way.
enum class Shade { Red, Blue, White, Other };

// The limits are strict and leave gaps between the shades, so a half-finished fade counts as none
// of them. Red fading to blue passes through about (190, 0, 65), which is Other because its blue
// is not below 60. A wait for Shade::Blue therefore ends only when the fade is nearly complete.
Shade ShadeOf(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    if (r > 200 && g > 200 && b > 200)
        return Shade::White;
    if (r > 180 && g < 60 && b < 60)
        return Shade::Red;
    if (b > 180 && r < 60 && g < 60)
        return Shade::Blue;
    return Shade::Other;
}

// Replaces hooks of the main window with recorders, so that a test can read what the window asked
// for without a surrounding frame. The lists grow for the whole life of the window; a test that
// compares a whole list clears it first or takes the last entry.
class ProductWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;
    // Texts passed to mainViewStudioModeTips, oldest first. The refusal of studio mode under dual
    // output is expected to add exactly one.
    QStringList tips;
    // The checked states requested for the frame's studio mode button, oldest first; the last one
    // is the state the button would be left in.
    std::vector<bool> frameChecks;
    // The scenes the drawing pen was handed, with the collection-loading flag.
    std::vector<std::pair<QString, bool>> penScenes;

protected:
    // A fixed answer that depends on no state. By the rules of C++ it takes effect once the base
    // constructor has finished, since virtual calls made during that constructor still reach the
    // base's own version.
    bool IsProductWindowReady() const override { return true; }
    void mainViewStudioModeTips(const QString &text) override { tips.append(text); }
    void mainViewStudioModeChecked(bool checked) override { frameChecks.push_back(checked); }
    void UpdateDrawPenView(RIRSource scene, bool loading) override
    {
        // The name is copied into a QString at once, so an entry stays readable after the scene is
        // renamed or released. A call with no scene is recorded under an empty name, which keeps
        // "called with nothing" apart from "not called".
        penScenes.emplace_back(QString::fromUtf8(scene ? rir_source_get_name(scene) : ""), loading);
    }
};

// The core and its modules are started once per suite, while the configuration, the collection
// file and the window are made anew for each test. Tests may therefore change scenes, settings and
// undo history freely, but whatever they set process-wide has to be put back. Test bodies work
// through the members below and through the static helpers that read output channel 0.
class MainWindowScenes : public ::testing::Test
{
protected:
    // googletest calls this once before the first test of a suite. The class derived further down
    // inherits it and forms a suite of its own, so the core is started again for that one after
    // the first has been shut down. The core has to run before a module is opened, and the loop
    // stops at the first module that fails, naming it.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        for (const char *name : {"rir-image-source", "rir-text", "rir-ffmpeg-media", "rir-browser", "rir-filters"})
            ASSERT_TRUE(openBundleModule(name)) << name;
    }
    // Runs after the last test of the suite, when its TearDown has already destroyed the window
    // and let go of the scene references, so the core is shut down with none of the fixture's own
    // references outstanding.
    static void TearDownTestSuite() { rir_shutdown(); }

    // The files come before the window, because the window reads the profile and the collection
    // from them. A failed assertion or a skip leaves this function early; googletest then omits
    // the test body but still calls TearDown, which has to cope with a half-built fixture.
    void SetUp() override
    {
        // The tests send clicks to native windows and read pixels back from the X screen, which
        // the offscreen and minimal Qt platforms do not offer. Skipping here, before a window or
        // configuration exists, keeps such a run from counting as a failure.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        ASSERT_TRUE(vex::test::openGlobalConfig(global, folder.filePath("global.ini")));
        // Defaults are filled in first and the values of this test laid over them, so keys that
        // are not mentioned below have the defaults of a fresh installation.
        vex_user_config_defaults(global);
        config_set_string(global, "Basic", "Profile", "Untitled");
        // ProfileDir has to match the directory in the path of basic.ini below, and
        // SceneCollectionFile has to match studio.json without its extension. If one of them
        // drifts, the window looks for its profile or collection somewhere other than where the
        // fixture wrote it.
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        config_set_string(global, "Basic", "SceneCollection", "Studio");
        config_set_string(global, "Basic", "SceneCollectionFile", "studio");
        // With duplication on, the program shows a private copy of the scene that was sent. The
        // first studio mode test depends on this when it moves an item and expects the program to
        // stand still.
        config_set_bool(global, "BasicWindow", "SceneDuplicationMode", true);
        collectionPath = userPath("VexilRazeStudio/basic/scenes/studio.json");
        writeFile(collectionPath, fixtureCollection());
        // Base and output sizes are equal, so a screenshot of the output comes out at 320 x 180
        // without scaling. FPSType 1 makes FPSInt count, which gives 30 frames a second.
        writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                  QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=%1\nBaseCY=%2\nOutputCX=%1\nOutputCY=%2\n"
                                 "FPSType=1\nFPSInt=30\nColorFormat=BGRA\n")
                      .arg(kCanvasCX)
                      .arg(kCanvasCY)
                      .toUtf8());

        // The steps depend on each other: the basic configuration supplies the sizes and the frame
        // rate for the video reset, and the collection is loaded only when audio and video stand,
        // because its sources are created during the load.
        window = std::make_unique<ProductWindow>();
        ASSERT_TRUE(window->InitBasicConfig());
        ASSERT_TRUE(window->ResetAudio());
        ASSERT_EQ(window->ResetVideo(), RIR_VIDEO_SUCCESS);
        window->InitRIRCallbacks();
        window->InitPrimitives();
        window->Load(collectionPath.toUtf8().constData());
        window->DeferSaveEnd();
        window->ConnectPreviewDisplay();
        window->resize(1200, 700);
        window->move(0, 0);
        // A window has to be exposed before its displays have native windows to draw into. Without
        // the wait the first clicks and frame reads of a test could run against displays that do
        // not exist yet. The fixed size and position above put the window at a known place for the
        // screenshots.
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->ResizePreview(UINT32_MAX, UINT32_MAX);
        dock = window->SceneDock();
        ASSERT_TRUE(dock);
        // The lookup hands out a counted reference. The auto-release temporary gives that one back
        // at the end of the statement, after the member has taken its own, so the fixture holds
        // exactly one reference to each scene.
        redScene = RIRSourceAutoRelease(rir_get_source_by_name("Red"));
        blueScene = RIRSourceAutoRelease(rir_get_source_by_name("Blue"));
        ASSERT_TRUE(redScene && blueScene);
    }

    // Undoes SetUp from the inside out: studio mode ends first because the preview and the program
    // refer to scenes, then the fixture's references go, then the scene data, then the window. The
    // configuration is closed last, since the window uses it until it is destroyed.
    void TearDown() override
    {
        // Without a window, as after a skip or an early failure in SetUp, there is nothing to take
        // apart.
        if (window) {
            window->SetPreviewProgramMode(false);
            // These references would otherwise outlive the clearing of the scene data and keep
            // both scenes in existence past it.
            redScene = RIRSource();
            blueScene = RIRSource();
            window->ClearSceneData();
            window.reset();
        }
        // Dual output is a process-wide switch rather than a property of the window, so a test
        // that failed while it was on would pass it on to the next one.
        vex_set_dual_output_on(false);
        vex::test::closeGlobalConfig(global);
    }

    // A click on the scene's tile in the dock, as a user makes it.
    void ClickScene(const char *name)
    {
        // Exactly one tile has to carry the name, or the click would be ambiguous. The assertion
        // leaves this helper and not the calling test, which is why callers check or wait for
        // CurrentName afterwards.
        const QList<VEXSceneItemView *> views = dock->FindItems(QString::fromUtf8(name));
        ASSERT_EQ(views.size(), 1) << name;
        // The click goes to the widget inside the tile that shows the picture. QTest delivers
        // press and release before it returns, so what the window does directly in its handler is
        // visible on the next line, while queued work still needs a wait.
        QTest::mouseClick(views.front()->Display(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    }

    // Reading a channel yields a counted reference, which the auto-release object returns; the
    // result carries its own. It is null when the channel is empty, and the helpers below test for
    // that.
    static RIRSource OutputTransition()
    {
        RIRSourceAutoRelease output(rir_get_output_source(0));
        return RIRSource(output.Get());
    }
    // The name of the scene channel 0 shows, or shows until its transition ends.
    static QString ProgramName()
    {
        // Side A of a transition is what it shows at rest, and it stays the old scene until a
        // running transition has ended. The empty string covers both an empty channel and an empty
        // side A, and the fade-to-black test takes the latter as black.
        RIRSource transition = OutputTransition();
        if (!transition)
            return {};
        RIRSourceAutoRelease shown(rir_transition_get_source(transition, RIR_TRANSITION_SOURCE_A));
        return shown.Get() ? QString::fromUtf8(rir_source_get_name(shown.Get())) : QString();
    }
    // Whether a transition towards a scene runs (it ends once the render loop has finished it).
    static bool TransitionRunning()
    {
        // Side B holds the target while a transition runs and is empty at rest, so its presence is
        // the sign of a running one. With an empty channel there is no transition to ask, and the
        // answer is false.
        RIRSource transition = OutputTransition();
        RIRSourceAutoRelease target(transition ? rir_transition_get_source(transition, RIR_TRANSITION_SOURCE_B)
                                               : nullptr);
        return target.Get() != nullptr;
    }
    // Names the scene the user is working on. In studio mode that is the scene of the preview, not
    // that of the program, which is why the tests read ProgramName beside it.
    QString CurrentName()
    {
        RIRSourceAutoRelease current(window->GetCurrentScene());
        return current.Get() ? QString::fromUtf8(rir_source_get_name(current.Get())) : QString();
    }

    // The shade a display shows at a canvas point of the given layout, after new frames.
    static Shade ShownAt(RIRQTDisplay *display, QRect layout, float scale, int x, int y)
    {
        // A canvas point is scaled, truncated to whole pixels and shifted by the layout's origin:
        // with the origin at (10, 10) and a scale of 1, canvas point (100, 100) is read at pixel
        // (110, 110). A missing display or a scale that has not been worked out yet yields Other,
        // so the caller's wait simply polls again.
        rir_display_t *handle = display ? display->GetDisplayHandle() : nullptr;
        if (!handle || scale <= 0.0f)
            return Shade::Other;
        const QImage frame = vex_display_get_frame(handle);
        if (frame.isNull())
            return Shade::Other;
        const QPoint at(layout.x() + int(float(x) * scale), layout.y() + int(float(y) * scale));
        // The frame can still have an older size than the layout just after a resize. The check
        // keeps such a point from being looked up outside the image.
        if (!frame.rect().contains(at))
            return Shade::Other;
        return ShadeOf(frame.pixel(at));
    }
    Shade ProgramShows(int x, int y)
    {
        // Rectangle and scale are read from the window on each call, because they change when
        // studio mode rearranges the row. While there is no program display the result is Other.
        return ShownAt(window->ProgramDisplay(), window->ProgramRect(), window->ProgramScale(), x, y);
    }
    Shade PreviewShows(int x, int y)
    {
        // The preview keeps its origin and size apart, so the rectangle is put together here.
        // ShownAt uses just its top left corner and the scale.
        const QPoint origin = window->PreviewOrigin();
        return ShownAt(window->Ui()->preview, QRect(origin, window->PreviewSize()), window->PreviewScale(), x, y);
    }

    // Pictures for people to look at. The result of the save is not part of a test, so a missing
    // directory or a full disk does not turn a passing test into a failing one.
    void SaveScreenshot(const char *name)
    {
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        QGuiApplication::primaryScreen()
            ->grabWindow(window->winId())
            .save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QString::fromUtf8(name)));
    }

    // The private settings object is shared with the scene, so the two values are in effect as
    // soon as they are set; the release gives back the counted reference and discards nothing. An
    // empty transition name means that the scene has no override.
    void SetOverride(rir_source_t *scene, const char *transition, int duration)
    {
        rir_data_t *settings = rir_source_get_private_settings(scene);
        rir_data_set_string(settings, "transition", transition);
        rir_data_set_int(settings, "transition_duration", duration);
        rir_data_release(settings);
    }
    QString TransitionName(rir_source_t *transition)
    {
        return transition ? QString::fromUtf8(rir_source_get_name(transition)) : QString();
    }

    // Answers the modal dialogs that open next, one answer each, as a user would.
    using Answer = std::function<void(QWidget *)>;
    // A modal dialog runs an event loop inside the call that opens it, so the test cannot act
    // after that call. The answers are queued beforehand, and a timer that fires within the
    // dialog's own loop hands them out in order. This has to be called before the action that
    // opens the dialogs.
    void WhenDialogsOpen(std::vector<Answer> answers)
    {
        // The queue outlives this call and is shared by the timer, which empties it, and by
        // AllAnswered, which looks at what is left.
        auto pending = std::make_shared<std::deque<Answer>>(answers.begin(), answers.end());
        // Remembers the dialog answered most recently, so that one still on its way out does not
        // swallow the next answer. Being a QPointer it turns null when the dialog is destroyed,
        // and a later dialog at the same address counts as new. A dialog that remains open gets a
        // second answer only after another modal one has come between.
        auto last = std::make_shared<QPointer<QWidget>>();
        // Owned by the window, so a timer whose dialogs never came is destroyed together with it
        // instead of firing into the next test.
        auto *poll = new QTimer(window.get());
        QObject::connect(poll, &QTimer::timeout, poll, [poll, pending, last] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == last->data() || pending->empty())
                return;
            *last = modal;
            // The answer is taken off the queue before it runs, because it may start an event loop
            // of its own, such as a warning raised by a click. The timer then fires again inside
            // that loop and has to find the next answer at the front, not this one.
            const Answer answer = pending->front();
            pending->pop_front();
            answer(modal);
            // deleteLater is used because this code runs inside the timer's own signal. After
            // nested answers several levels may see the empty queue, and repeated deleteLater
            // calls on one object still delete it once.
            if (pending->empty())
                poll->deleteLater();
        });
        poll->start(20);
        // A new batch takes the place of the previous one in AllAnswered, so a test checks one
        // batch before it queues the next.
        unanswered = pending;
    }
    // True also when no batch was ever queued. It says that the dialogs appeared, not that the
    // answers met the right ones: an assertion inside an answer records its failure and leaves
    // just that answer.
    bool AllAnswered() const { return !unanswered || unanswered->empty(); }
    // Types a name into the name prompt (checking what it offered first) and confirms.
    Answer TypeName(const QString &text, const QString &offered = QString())
    {
        // The strings are copied into the answer, because it runs long after this call has
        // returned. The offered name is compared before it is overwritten, and an empty one means
        // that the test does not care what was offered. The title is noted before accept closes
        // the prompt.
        return [this, text, offered](QWidget *modal) {
            auto *dialog = qobject_cast<VEXNameDialog *>(modal);
            ASSERT_TRUE(dialog) << "a name prompt";
            if (!offered.isEmpty()) {
                EXPECT_EQ(dialog->userText->text(), offered);
            }
            dialog->userText->setText(text);
            prompts.append(dialog->windowTitle());
            dialog->accept();
        };
    }
    Answer Press(QDialogButtonBox::StandardButton button)
    {
        // The message is noted first, since the box may be gone after it closes. done ends the box
        // with the button's value as its result, which is what the code waiting for it receives
        // after a real press.
        return [this, button](QWidget *modal) {
            auto *alert = qobject_cast<VEXAlertView *>(modal);
            ASSERT_TRUE(alert) << "a message box";
            alerts.append(alert->messageLabel()->text());
            alert->done(button);
        };
    }
    static Answer Cancel()
    {
        // Works for each QDialog regardless of its kind, so it serves the name prompt as well as
        // the colour dialog. It records nothing, and AllAnswered is the only trace it leaves.
        return [](QWidget *modal) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        };
    }
    // Reads the order from the scene data behind the dock and not from the tiles on the screen.
    // Standard strings are used so that googletest can print both lists when they differ.
    std::vector<std::string> DockOrder()
    {
        std::vector<std::string> names;
        for (const VEXSceneEntry &entry : VEXSceneDataMgr::Instance()->GetDisplayVector())
            names.push_back(entry.first.toStdString());
        return names;
    }
    // A name may still lead to a scene that has been removed but is kept alive by a reference
    // somewhere. Such a scene counts as gone, hence the second condition.
    static bool SceneExists(const char *name)
    {
        RIRSourceAutoRelease source(rir_get_source_by_name(name));
        return source.Get() && !rir_source_removed(source.Get());
    }
    QString TopUndoName()
    {
        // The newest step stands at the front of the list. With no step to undo the result is
        // empty, which differs from the step names the tests expect.
        const auto &entries = window->UndoStack().undo_entries();
        return entries.empty() ? QString() : entries.front().name;
    }

    // The queue of the latest WhenDialogsOpen call; null until the first one.
    std::shared_ptr<std::deque<Answer>> unanswered;
    // Titles of the name prompts answered through TypeName, in the order they came.
    QStringList prompts;
    // Messages of the alerts answered through Press, and of those that a test's own answer adds.
    // It accumulates over a test, so a test that counts from a certain point clears it there.
    QStringList alerts;
    // Holds the configuration file and the files some tests create. Members are destroyed in
    // reverse order, so the directory is removed after the window declared below it.
    QTemporaryDir folder;
    // Opened in SetUp and closed in TearDown; the window reads and writes the same object, which
    // is how a test changes a setting under a running window.
    config_t *global = nullptr;
    QString collectionPath;
    // Held by a smart pointer so that TearDown decides when the window dies, namely before the
    // configuration is closed and before the core shuts down.
    std::unique_ptr<ProductWindow> window;
    // Belongs to the window and is borrowed here, so it is valid for as long as the window exists.
    VEXSceneListView *dock = nullptr;
    // Counted references that keep the scenes alive while a test compares pointers. A test that
    // deletes a scene has to empty its member first, or the deleted scene would live on through
    // it.
    RIRSource redScene;
    RIRSource blueScene;
};

// Follows one scene through studio mode: both sides start on Red, Blue is chosen in the preview,
// sent, edited in the preview and finally left on the output when the mode ends. Scenes are
// compared by pointer where the window remembers them, and by name where the output shows a
// private duplicate.
TEST_F(MainWindowScenes, PreviewAndProgramDifferUntilTheTransitionSendsThePreviewScene)
{
    ASSERT_EQ(CurrentName(), QStringLiteral("Red"));
    ASSERT_TRUE(window->SetPreviewProgramMode(true));
    EXPECT_TRUE(window->PreviewProgramMode());
    EXPECT_TRUE(window->IsPreviewProgramMode());
    EXPECT_TRUE(config_get_bool(global, "BasicWindow", "PreviewProgramMode"));
    EXPECT_TRUE(window->Ui()->actionStudioMode->isChecked());
    EXPECT_EQ(window->Ui()->actionStudioMode->text(), QTStr("Basic.MainMenu.View.StudioModeOff"));
    EXPECT_EQ(window->Ui()->previewContainer->property("studio_mode").toString(), QStringLiteral("on"));
    ASSERT_TRUE(window->ProgramDisplay());
    EXPECT_EQ(window->ProgramDisplay()->objectName(), QStringLiteral("mainPreviewDisplay"));
    EXPECT_EQ(window->PreviewSceneSource().Get(), redScene.Get());
    EXPECT_EQ(window->ProgramSceneSource().Get(), redScene.Get());
    // The program shows a private duplicate of the scene, not the scene itself.
    {
        // The active source is what the transition is currently showing. A different pointer under
        // the same name is the mark of a duplicate, which is why ProgramName compares names.
        RIRSourceAutoRelease active(rir_transition_get_active_source(OutputTransition()));
        ASSERT_TRUE(active.Get());
        EXPECT_NE(active.Get(), redScene.Get());
        EXPECT_EQ(QString::fromUtf8(rir_source_get_name(active.Get())), QStringLiteral("Red"));
    }

    // Choosing Blue in the dock changes the preview only.
    ClickScene("Blue");
    EXPECT_EQ(CurrentName(), QStringLiteral("Blue"));
    EXPECT_EQ(window->PreviewSceneSource().Get(), blueScene.Get());
    EXPECT_EQ(window->ProgramSceneSource().Get(), redScene.Get());
    EXPECT_EQ(ProgramName(), QStringLiteral("Red"));
    // Point (100, 100) lies outside the white square, which covers 10 to 50 both ways, so it shows
    // the bare plane on either side. Both shades are required in the same poll, because the
    // displays get their frames independently.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return PreviewShows(100, 100) == Shade::Blue && ProgramShows(100, 100) == Shade::Red; }, 10000))
        << "the preview shows Blue while the program still shows Red";
    SaveScreenshot("studio-mode-preview-and-program");

    // Editing the preview's scene leaves the program's duplicate alone until it is sent.
    rir_sceneitem_t *square = rir_scene_find_source(rir_scene_from_source(blueScene), "WhiteSquare");
    ASSERT_TRUE(square);
    // Sends the preview's scene. The old scene stays on side A until the transition has ended, so
    // the wait asks for the new name and for an empty side B before the references are compared.
    window->TransitionClicked();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ProgramName() == QStringLiteral("Blue") && !TransitionRunning(); }, 10000));
    EXPECT_EQ(window->ProgramSceneSource().Get(), blueScene.Get());
    EXPECT_EQ(window->LastProgramSceneSource().Get(), redScene.Get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProgramShows(20, 20) == Shade::White; }, 10000));
    // The square moves from 10..50 to 200..240 across and 100..140 down. Point (210, 110)
    // therefore turns white in the preview, while (20, 20) stays white in a program that did not
    // follow.
    struct vec2 moved = {200.0f, 100.0f};
    rir_sceneitem_set_pos(square, &moved);
    EXPECT_TRUE(QTest::qWaitFor([&] { return PreviewShows(210, 110) == Shade::White; }, 10000));
    // These are single reads made after the preview has been seen to change. A program that shared
    // the edited scene would have had time to move by now, so no further wait is needed.
    EXPECT_EQ(ProgramShows(20, 20), Shade::White) << "the program keeps the square where it was sent";
    EXPECT_EQ(ProgramShows(210, 110), Shade::Blue);

    // Back to Red in the preview, then studio mode off: the program's scene (Blue) goes
    // to the output at once and becomes current.
    ClickScene("Red");
    EXPECT_EQ(CurrentName(), QStringLiteral("Red"));
    // The preview stands on Red and the program on Blue at this point, so the current scene read
    // afterwards shows which of the two wins when the mode ends.
    ASSERT_TRUE(window->SetPreviewProgramMode(false));
    EXPECT_FALSE(window->PreviewProgramMode());
    EXPECT_FALSE(config_get_bool(global, "BasicWindow", "PreviewProgramMode"));
    EXPECT_FALSE(window->ProgramDisplay());
    EXPECT_EQ(CurrentName(), QStringLiteral("Blue"));
    // On the way out the duplicate is replaced by the real scene; the pointer comparison would
    // fail if the private copy stayed on the output.
    RIRSourceAutoRelease active(rir_transition_get_active_source(OutputTransition()));
    EXPECT_EQ(active.Get(), blueScene.Get());
    EXPECT_FALSE(window->PreviewSceneSource());
    EXPECT_FALSE(window->ProgramSceneSource());
    EXPECT_EQ(window->Ui()->actionStudioMode->text(), QTStr("Basic.MainMenu.View.StudioModeOn"));
    EXPECT_EQ(window->Ui()->previewContainer->property("studio_mode").toString(), QStringLiteral("off"));
}

// The layout setting is read when studio mode starts, when the scene changes and when the mode
// ends. The test flips the setting just before each of these moments, so each expected direction
// can only come from the step directly before it.
TEST_F(MainWindowScenes, StudioModeAndSceneSwitchesLayOutThePreviewRowAsConfigured)
{
    QBoxLayout *row = window->Ui()->previewLayout;
    ASSERT_TRUE(row);
    config_set_bool(global, "BasicWindow", "StudioPortraitLayout", true);
    ASSERT_TRUE(window->SetPreviewProgramMode(true));
    EXPECT_EQ(row->direction(), QBoxLayout::BottomToTop) << "portrait: the program under the preview";
    config_set_bool(global, "BasicWindow", "StudioPortraitLayout", false);
    ClickScene("Blue");
    EXPECT_EQ(row->direction(), QBoxLayout::LeftToRight) << "a scene switch lays the row out again";
    // Set back to portrait while the row still stands left to right, so that leaving studio mode
    // has a visible change to make.
    config_set_bool(global, "BasicWindow", "StudioPortraitLayout", true);
    ASSERT_TRUE(window->SetPreviewProgramMode(false));
    EXPECT_EQ(row->direction(), QBoxLayout::BottomToTop);
    config_set_bool(global, "BasicWindow", "StudioPortraitLayout", false);
}

// A switch that changes nothing reports success, and one that is refused reports failure; both
// have to leave the menu text, the program display and the stored setting alone. The table gives
// the starting state, the request and the expected outcome.
TEST_F(MainWindowScenes, SwitchesThatChangeNothingOrAreRefused)
{
    struct Case
    {
        const char *name;
        bool dualOutput;
        bool startOn;
        bool ask;
        bool result;
        bool after;
    };
    // The third row starts with studio mode off, asks for it while dual output is on, and expects
    // false with the mode still off. In the other two rows the request equals the state, so the
    // result is true.
    const Case cases[] = {
        {"off asked off", false, false, false, true, false},
        {"on asked on", false, true, true, true, true},
        {"dual output refuses on", true, false, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The starting state is set up before dual output is switched on, because dual output
        // would refuse to let studio mode start.
        window->SetPreviewProgramMode(c.startOn);
        vex_set_dual_output_on(c.dualOutput);
        window->tips.clear();
        // The setting is deliberately given the opposite of the final state. If the call wrote the
        // setting it would store the real state, and the comparison below would notice; with the
        // matching value a needless write would go unseen.
        config_set_bool(global, "BasicWindow", "PreviewProgramMode", !c.after);
        const QString text = window->Ui()->actionStudioMode->text();
        const bool hadDisplay = window->ProgramDisplay() != nullptr;

        EXPECT_EQ(window->SetPreviewProgramMode(c.ask), c.result);
        EXPECT_EQ(window->PreviewProgramMode(), c.after);
        EXPECT_EQ(window->Ui()->actionStudioMode->text(), text);
        EXPECT_EQ(window->ProgramDisplay() != nullptr, hadDisplay);
        EXPECT_EQ(config_get_bool(global, "BasicWindow", "PreviewProgramMode"), !c.after)
            << "the configuration is not written";
        // A refusal has two visible effects: one explanatory tip, and a request to uncheck the
        // frame's button, which a user's click had already checked.
        if (c.dualOutput) {
            ASSERT_EQ(window->tips.size(), 1);
            EXPECT_EQ(window->tips.front(), QTStr("DualOutput.StudioModeDisabled"));
            ASSERT_FALSE(window->frameChecks.empty());
            EXPECT_FALSE(window->frameChecks.back()) << "the frame's button is unchecked";
        } else {
            EXPECT_TRUE(window->tips.isEmpty());
        }
        // Switched off inside the loop because the next row has to be able to reach its own
        // starting state.
        vex_set_dual_output_on(false);
    }
}

// A second send during a running transition moves the window's notion of program and last program,
// but the output keeps heading for the first target. Program becomes Red and last program Blue,
// while side B still says Blue.
TEST_F(MainWindowScenes, ProgramSwitchWhileATransitionRunsIsDropped)
{
    // A minute is far longer than the test, so the transition cannot end by itself between two
    // checks.
    dock->SetTransitionDurationValue(60000);
    ASSERT_TRUE(window->SetPreviewProgramMode(true));
    ClickScene("Blue");
    window->TransitionClicked();
    ASSERT_TRUE(TransitionRunning());
    ClickScene("Red");
    window->TransitionClicked();
    // The references move on, but the running transition is left alone.
    EXPECT_EQ(window->ProgramSceneSource().Get(), redScene.Get());
    EXPECT_EQ(window->LastProgramSceneSource().Get(), blueScene.Get());
    EXPECT_TRUE(TransitionRunning());
    RIRSource transition = OutputTransition();
    RIRSourceAutoRelease target(rir_transition_get_source(transition, RIR_TRANSITION_SOURCE_B));
    ASSERT_TRUE(target.Get());
    EXPECT_EQ(QString::fromUtf8(rir_source_get_name(target.Get())), QStringLiteral("Blue"));
    // Ends the minute-long transition, so that the teardown does not start with one still running.
    rir_transition_interrupt(transition);
}

// Without a transition on channel 0 a click on a scene switches the preview but leaves the
// channel as it was: nothing is put there in the transition's place.
TEST_F(MainWindowScenes, WithoutATransitionOnTheOutputASwitchLeavesTheOutputAlone)
{
    // Kept by the test because the loop replaces it on the channel; it is put back at the end so
    // that clicks animate again.
    const RIRSource transition = OutputTransition();
    ASSERT_TRUE(transition);
    const struct
    {
        const char *what;
        rir_source_t *onOutput;
    } cases[] = {{"an empty channel", nullptr}, {"a scene on the channel", redScene.Get()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Returns to Red first, so that the click on Blue further down is a real change in both
        // rounds.
        ClickScene("Red");
        rir_set_output_source(0, c.onOutput);
        ClickScene("Blue");
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->GetCurrentSceneSource().Get() == blueScene.Get(); }, 5000))
            << "the preview follows the click";
        // Nothing is expected to happen on the channel, so there is no condition to wait for. The
        // pause gives an unwanted switch the time to show itself before the channel is read.
        QTest::qWait(100);
        RIRSourceAutoRelease output(rir_get_output_source(0));
        EXPECT_EQ(output.Get(), c.onOutput);
        if (!c.onOutput)
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QStringLiteral(VEX_SCREENSHOT_DIR "/main-window-switch-without-transition.png"));
    }
    // The channel gets its own transition back, and the click with its wait proves that switching
    // works again before the fixture is taken down.
    rir_set_output_source(0, transition);
    ClickScene("Red");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !TransitionRunning() && ProgramName() == QStringLiteral("Red"); }, 10000));
}

// The core counts how many places show a source, and the preview has to add itself once and take
// itself off once. The test observes that through rir_source_showing on a scene nobody else shows,
// and then checks which scene ProgramBack returns to.
TEST_F(MainWindowScenes, ThePreviewCountsItsSceneAsShowingOnceAndTheProgramGoesBackOnlyToAScene)
{
    // A private scene: no dock tile shows it, so only the preview counts it.
    RIRSceneAutoRelease hidden(rir_scene_create_private("Hidden"));
    ASSERT_TRUE(hidden.Get());
    RIRSource scene(rir_scene_get_source(hidden.Get()));
    ASSERT_FALSE(rir_source_showing(scene));
    ASSERT_TRUE(window->SetPreviewProgramMode(true));
    RIRBasicStudioMode &mode = window->StudioMode();

    // Before the first switch there is no earlier program scene, so the result is empty and the
    // program reference stays where it was.
    EXPECT_FALSE(mode.ProgramBack()) << "no scene before the first switch";
    EXPECT_EQ(window->ProgramSceneSource().Get(), redScene.Get());

    mode.ShowInPreview(scene);
    EXPECT_TRUE(rir_source_showing(scene));
    EXPECT_EQ(window->PreviewSceneSource().Get(), scene.Get());
    // The repetition is the point of this step: if each call added to the count, replacing the
    // scene once would leave one behind and the scene would still be reported as showing.
    mode.ShowInPreview(scene);
    mode.ShowInPreview(redScene);
    EXPECT_FALSE(rir_source_showing(scene)) << "shown twice in a row, counted once";

    // The program moves from Red to Blue, which makes Red the last program scene. ProgramBack then
    // returns Red and makes it the program scene again.
    mode.ProgramSwitched(blueScene);
    EXPECT_EQ(window->LastProgramSceneSource().Get(), redScene.Get());
    EXPECT_EQ(mode.ProgramBack().Get(), redScene.Get());
    EXPECT_EQ(window->ProgramSceneSource().Get(), redScene.Get());

    // Studio mode ends while the preview still shows the private scene, so the count has to be
    // given back by leaving the mode and not by a following scene.
    mode.ShowInPreview(scene);
    ASSERT_TRUE(window->SetPreviewProgramMode(false));
    EXPECT_FALSE(rir_source_showing(scene)) << "the preview's count ends with studio mode";
    EXPECT_FALSE(window->PreviewSceneSource());
}

// Sends Blue, lets it arrive, and sends it a second time. A duplicate is a new source on each
// send, so the second one differs from what is shown and animates; the scene itself is already on
// the output, and nothing starts.
TEST_F(MainWindowScenes, TheProgramShowsADuplicateOrTheSceneItselfAsConfigured)
{
    struct Case
    {
        const char *name;
        bool duplicate;
        // A second send of the scene the program shows starts a transition.
        bool resendRuns;
    };
    const Case cases[] = {
        {"duplicate", true, true},
        {"the scene itself", false, false},
    };
    dock->SetTransitionDurationValue(60000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before studio mode begins, because entering the mode already puts a scene on the
        // program.
        window->StudioMode().SetSceneDuplication(c.duplicate);
        ASSERT_TRUE(window->SetPreviewProgramMode(true));
        ClickScene("Blue");
        window->TransitionClicked();
        ASSERT_TRUE(TransitionRunning());
        RIRSourceAutoRelease target(rir_transition_get_source(OutputTransition(), RIR_TRANSITION_SOURCE_B));
        ASSERT_TRUE(target.Get());
        EXPECT_EQ(QString::fromUtf8(rir_source_get_name(target.Get())), QStringLiteral("Blue"));
        // One expression covers both rows: the target has to be Blue itself exactly when
        // duplication is off.
        EXPECT_EQ(target.Get() == blueScene.Get(), !c.duplicate);
        // Puts the target straight onto the output. Waiting for a transition of 60000 ms is out of
        // the question, and an arrived scene is needed before the second send means anything.
        rir_transition_set(OutputTransition(), target.Get());
        ASSERT_FALSE(TransitionRunning());

        window->TransitionClicked();
        EXPECT_EQ(TransitionRunning(), c.resendRuns);
        EXPECT_EQ(window->ProgramSceneSource().Get(), blueScene.Get());
        rir_transition_interrupt(OutputTransition());
        // Leaving studio mode makes the program's scene current, which is Blue here, so Red has to
        // be clicked once more afterwards for the next row to start from it.
        ClickScene("Red");
        ASSERT_TRUE(window->SetPreviewProgramMode(false));
        ClickScene("Red");
    }
    window->StudioMode().SetSceneDuplication(true);
}

// The program picture keeps ten pixels free around it, takes the smaller of the two scales and is
// centred. ResizeProgram is given the canvas size directly, so the result depends on just the
// widget's size and these two numbers.
TEST_F(MainWindowScenes, ProgramLayoutKeepsItsMarginAndASmallDisplayIsWidened)
{
    ASSERT_TRUE(window->SetPreviewProgramMode(true));
    RIRQTDisplay *program = window->ProgramDisplay();
    ASSERT_TRUE(program);
    // The display expands both ways and sets no floor of its own: a small one is widened by the layout.
    EXPECT_EQ(program->minimumSize(), QSize(0, 0));
    EXPECT_EQ(program->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(program->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    struct Case
    {
        QSize widget;
        float scale;
        QPoint origin;
    };
    const qreal ratio = program->devicePixelRatioF();
    // With another pixel ratio the widget sizes in the table would stand for different numbers of
    // pixels, and the expected origins would no longer apply.
    if (ratio != 1.0)
        GTEST_SKIP() << "the layout table needs a pixel ratio of 1";
    // For 340 x 200 the room is 320 x 180, so the scale is 1. For 660 x 200 the width would allow
    // 2 but the height allows 1, and (660 - 320) / 2 = 170 is the left edge. For 15 x 100 the
    // width is raised to 21, leaving one pixel for 320, and the flat picture starts halfway down
    // at 50.
    const Case cases[] = {
        {{340, 200}, 1.0f, {10, 10}},        // 320 x 180 inside the margins
        {{660, 200}, 1.0f, {170, 10}},       // wide: height decides, centred across
        {{15, 100}, 1.0f / 320.0f, {10, 50}} // widened to 21: one pixel wide
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.widget.width()).arg(c.widget.height()).toStdString());
        program->setFixedSize(c.widget);
        // The layout gives the display its size on a later turn of the event loop under load.
        ASSERT_TRUE(QTest::qWaitFor([&] { return program->size() == c.widget; }, 5000))
            << program->width() << "x" << program->height();
        // Called by hand with the canvas size, so that the values read next belong to the size
        // just set and not to an earlier layout.
        window->ResizeProgram(kCanvasCX, kCanvasCY);
        EXPECT_FLOAT_EQ(window->ProgramScale(), c.scale);
        EXPECT_EQ(window->ProgramRect().topLeft(), c.origin);
    }
}

// A scene may name a transition and a duration of its own. Switching to it puts that transition on
// channel 0 for the one switch, after which the transition chosen in the view has to return. A
// name that is unknown or empty leaves the chosen one in place, though the stored duration is
// still reported.
TEST_F(MainWindowScenes, OverrideTransitionRunsOnceAndTheViewsTransitionComesBack)
{
    const RIRSource chosen = window->GetCurrentTransition();
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(window->CutTransition() && window->FadeTransition());
    ASSERT_EQ(OutputTransition().Get(), chosen.Get());
    const QString cut = TransitionName(window->CutTransition());
    // Picks a transition that is certainly not the chosen one: Fade when Cut is chosen, otherwise
    // Cut. Without the difference, the swap on channel 0 could not be seen. The line below finds
    // the source that belongs to the picked name.
    const QString other = cut == TransitionName(chosen) ? TransitionName(window->FadeTransition()) : cut;
    rir_source_t *otherSource = cut == other ? window->CutTransition() : window->FadeTransition();

    struct Case
    {
        const char *name;
        const char *override;
        bool swapped;
        int duration;
    };
    // A null name stands for the transition picked above, whose name is known only at run time.
    // "Gone" matches no transition, and the empty text means no override at all.
    const Case cases[] = {
        {"override of its own", nullptr, true, 50},
        {"a transition no longer in the list", "Gone", false, 50},
        {"none", "", false, 50},
    };
    // The targets alternate, starting from Red, so that each click is a switch to another scene.
    // The choice of the scene reference inside the loop follows the same pattern: even rounds take
    // Blue, odd ones Red.
    const char *targets[] = {"Blue", "Red", "Blue"};
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RIRSource target(i % 2 == 0 ? blueScene : redScene);
        const QByteArray name = c.override ? QByteArray(c.override) : other.toUtf8();
        SetOverride(target, name.constData(), c.duration);
        EXPECT_EQ(window->GetOverrideTransition(target).Get(), c.swapped ? otherSource : nullptr);
        EXPECT_EQ(window->GetOverrideTransitionDuration(target), c.duration);
        ClickScene(targets[i]);
        // Read directly after the click, while the transition of 50 ms may still be running; the
        // flag says whether the channel currently holds a borrowed transition.
        EXPECT_EQ(window->OverridingTransition(), c.swapped);
        if (c.swapped) {
            EXPECT_EQ(OutputTransition().Get(), otherSource) << "the override runs on channel 0";
        }
        // Both conditions are needed: the name alone could be right while the override is still on
        // the channel, and the comparison that follows expects the chosen transition there.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !window->OverridingTransition() && ProgramName() == QString::fromUtf8(targets[i]); }, 10000));
        EXPECT_EQ(OutputTransition().Get(), chosen.Get()) << "the view's transition is back";
        ++i;
    }
    // Without a scene there is nothing to override, and the duration falls back to the 300 ms the
    // collection was loaded with.
    EXPECT_FALSE(window->GetOverrideTransition(RIRSource()));
    EXPECT_EQ(window->GetOverrideTransitionDuration(RIRSource()), 300);
}

// The menu writes straight into the private settings of the current scene, Red here. The test
// triggers entries without opening the menu, reads the stored values, and builds the menu anew to
// see that it takes its state from them.
TEST_F(MainWindowScenes, PerSceneMenuStoresTheOverrideOfTheCurrentScene)
{
    std::unique_ptr<QMenu> menu(window->CreatePerSceneTransitionMenu());
    EXPECT_EQ(menu->title(), QTStr("TransitionOverride"));
    // The checkable entries are the choices: None and one for each transition in the dock's box.
    // The duration field sits in the menu too but is not checkable, so it stays out of the count.
    QList<QAction *> choices;
    for (QAction *action : menu->actions())
        if (action->isCheckable())
            choices.append(action);
    ASSERT_EQ(choices.size(), dock->GetTransitionComboBoxCount() + 1);
    EXPECT_EQ(choices.front()->text(), QTStr("None"));
    EXPECT_TRUE(choices.front()->isChecked()) << "None for a scene that never had an override";
    auto *spin = menu->findChild<QSpinBox *>(QStringLiteral("transitionOverrideDuration"));
    ASSERT_TRUE(spin);
    EXPECT_EQ(spin->value(), 300);
    EXPECT_EQ(spin->minimum(), 50);
    EXPECT_EQ(spin->maximum(), 20000);

    // None takes index 0, so entry 1 belongs to item 0 of the transition box; the comparison below
    // relies on that shift by one.
    choices.at(1)->trigger();
    spin->setValue(750);
    // The settings object is shared with the scene. It is fetched once, and the change made by the
    // later trigger can be read through the same pointer without asking again.
    rir_data_t *settings = rir_source_get_private_settings(redScene);
    EXPECT_EQ(QString::fromUtf8(rir_data_get_string(settings, "transition")),
              TransitionName(dock->GetTransitionComboItem(0)));
    EXPECT_EQ(rir_data_get_int(settings, "transition_duration"), 750);
    choices.front()->trigger();
    EXPECT_STREQ(rir_data_get_string(settings, "transition"), "");
    rir_data_release(settings);

    // A menu built after the override was set back to None still offers 750: clearing the
    // transition does not clear the duration.
    std::unique_ptr<QMenu> again(window->CreatePerSceneTransitionMenu());
    EXPECT_EQ(again->findChild<QSpinBox *>(QStringLiteral("transitionOverrideDuration"))->value(), 750);
}

// Two independent parts. The first makes the same call twice, which goes to black and comes back;
// the second interrupts a long transition by choosing another scene.
TEST_F(MainWindowScenes, FadeToBlackAndBackAndAnInterruptedSwitch)
{
    dock->SetTransitionDurationValue(100);
    // The first call remembers Red and empties the output; the second finds the remembered scene,
    // forgets it and brings it back. An empty ProgramName is reached only when the fade has ended,
    // since side A keeps Red until then.
    window->TransitionToScene(redScene, false, false, 0, true);
    EXPECT_EQ(window->FadeToBlackSource().Get(), redScene.Get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ProgramName().isEmpty(); }, 10000)) << "black";
    window->TransitionToScene(redScene, false, false, 0, true);
    EXPECT_FALSE(window->FadeToBlackSource());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !TransitionRunning() && ProgramName() == QStringLiteral("Red"); }, 10000));

    // A click while a long transition runs cuts it short; the new switch follows on
    // the next pass of the event loop, animated.
    dock->SetTransitionDurationValue(60000);
    ClickScene("Blue");
    ASSERT_TRUE(TransitionRunning());
    // Red is requested while Blue is still fading in. The running transition is ended at its
    // target within the call, so Blue is on the output and nothing runs when it returns; the
    // switch to Red starts later from the event loop.
    window->SetCurrentScene(redScene, true);
    EXPECT_EQ(ProgramName(), QStringLiteral("Blue")) << "the running transition ended at its target";
    EXPECT_FALSE(TransitionRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return TransitionRunning(); }, 5000)) << "the deferred switch animates";
    EXPECT_EQ(CurrentName(), QStringLiteral("Red"));
    // An interrupt jumps to the target, so the name can be compared at once instead of waiting for
    // the rest of the minute.
    rir_transition_interrupt(OutputTransition());
    EXPECT_EQ(ProgramName(), QStringLiteral("Red"));
}

// The File menu's new collection asks for its name, and asks again after an empty or a taken one.
TEST_F(MainWindowScenes, ANewCollectionFromTheMenuAsksAgainForAnEmptyOrTakenName)
{
    // Five modal windows in a row: a prompt, a warning, a prompt, a warning and a prompt. Blanks
    // alone count as no name, "Studio" is the collection already loaded, and "  New   Show " is
    // trimmed and reduced to single blanks.
    WhenDialogsOpen({TypeName(QStringLiteral("   ")), Press(QDialogButtonBox::Ok), TypeName(QStringLiteral("Studio")),
                     Press(QDialogButtonBox::Ok), TypeName(QStringLiteral("  New   Show "))});
    // The trigger returns when the last dialog has been answered, so the results can be checked
    // without waiting. The file name replaces the blank with an underscore: "New Show" becomes
    // New_Show.json.
    window->Ui()->actionNewSceneCollection->trigger();
    EXPECT_TRUE(AllAnswered());
    EXPECT_EQ(alerts, (QStringList{QTStr("NoNameEntered.Text"), QTStr("NameExists.Text")}));
    ASSERT_EQ(prompts.size(), 3);
    EXPECT_EQ(prompts.first(), QTStr("Basic.Main.AddSceneCollection.Title"));
    EXPECT_STREQ(config_get_string(global, "Basic", "SceneCollection"), "New Show");
    EXPECT_TRUE(QFileInfo::exists(userPath("VexilRazeStudio/basic/scenes/New_Show.json")));
    EXPECT_EQ(vex::test::readJson(collectionPath).value("name").toString(), QStringLiteral("Studio"))
        << "the collection left is kept";
}

// Covers the whole way of a new scene: the name offered, two refusals, the creation, undo, redo
// and a cancelled prompt. The dock follows through queued updates, so its tiles are waited for,
// whereas the scene itself can be checked immediately.
TEST_F(MainWindowScenes, AddSceneRefusesEmptyAndTakenNamesAndUndoRedoIt)
{
    // The pattern comes from the locale text. When that has no place for a number, one is
    // appended, so the names built from it below stay distinct.
    QString pattern = QTStr("Basic.Main.DefaultSceneName.Text");
    if (!pattern.contains(QStringLiteral("%1")))
        pattern += QStringLiteral(" %1");
    // The default skips a taken name.
    RIRSceneAutoRelease taken(rir_scene_create(pattern.arg(2).toUtf8().constData()));
    // Number 2 was occupied just before, so the first prompt is expected to offer number 3.
    // "BluePlane" is a colour source, which shows that the check covers names of all sources and
    // not merely those of scenes.
    WhenDialogsOpen({TypeName(QStringLiteral("   "), pattern.arg(3)), Press(QDialogButtonBox::Ok),
                     TypeName(QStringLiteral("BluePlane")), Press(QDialogButtonBox::Ok),
                     TypeName(QStringLiteral("  My   Scene "))});
    window->Ui()->actionAddScene->trigger();
    EXPECT_TRUE(AllAnswered());
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[0], QTStr("NoNameEntered.Text"));
    EXPECT_EQ(alerts[1], QTStr("NameExists.Text")) << "a name of a source that is not a scene is taken too";
    ASSERT_TRUE(SceneExists("My Scene")) << "inner blanks become one";
    EXPECT_EQ(CurrentName(), QStringLiteral("My Scene"));
    EXPECT_EQ(TopUndoName(), QTStr("Undo.Add").arg(QStringLiteral("My Scene")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock->FindItems(QStringLiteral("My Scene")).size() == 1; }, 5000));

    // The undo removes the scene and its tile, and the redo creates it again and makes it current.
    // Existence is checked by name, since the recreated scene is another object.
    window->Ui()->actionMainUndo->trigger();
    EXPECT_FALSE(SceneExists("My Scene"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock->FindItems(QStringLiteral("My Scene")).isEmpty(); }, 5000));
    window->Ui()->actionMainRedo->trigger();
    EXPECT_TRUE(SceneExists("My Scene"));
    EXPECT_EQ(CurrentName(), QStringLiteral("My Scene"));

    // Cancelling adds nothing and records nothing.
    const size_t entries = window->UndoStack().undo_entries().size();
    // The number of undo steps before and after is compared instead of the top name, because a
    // second step of the same name would go unnoticed otherwise.
    WhenDialogsOpen({Cancel()});
    window->Ui()->actionAddScene->trigger();
    EXPECT_EQ(window->UndoStack().undo_entries().size(), entries);
}

// A copy is a new scene whose items refer to the sources of the original. Undo removes the copy,
// and redo makes a fresh one from the original as it is at that moment, which the test shows by
// moving an item in between.
TEST_F(MainWindowScenes, DuplicateSceneSharesTheSourcesAndUndoRedoIt)
{
    // Occupies "Red 2", so that the offered name has to move on to "Red 3".
    RIRSceneAutoRelease blocker(rir_scene_create("Red 2"));
    // The new scene became the current one; the user goes back to Red to copy it.
    ASSERT_EQ(CurrentName(), QStringLiteral("Red 2"));
    ClickScene("Red");
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Red"); }, 5000));
    // The name has two blanks on purpose: unlike the name of a new scene, the name of a copy is
    // expected to stay as typed.
    WhenDialogsOpen({TypeName(QStringLiteral("Red  Copy"), QStringLiteral("Red 3"))});
    window->DuplicateSelectedScene();
    EXPECT_TRUE(AllAnswered());
    ASSERT_TRUE(SceneExists("Red  Copy")) << "a copy's name keeps its inner blanks";
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Red  Copy"); }, 5000));
    EXPECT_EQ(TopUndoName(), QTStr("Undo.Scene.Duplicate").arg(QStringLiteral("Red  Copy")));
    RIRSourceAutoRelease copy(rir_get_source_by_name("Red  Copy"));
    rir_sceneitem_t *item = rir_scene_find_source(rir_scene_from_source(copy.Get()), "RedPlane");
    ASSERT_TRUE(item);
    RIRSourceAutoRelease plane(rir_get_source_by_name("RedPlane"));
    EXPECT_EQ(rir_sceneitem_get_source(item), plane.Get()) << "the copy shows the same source";
    // The test's own reference is given back before the undo, so that it is not the test that
    // keeps the removed copy alive while a scene of the same name is made by the redo.
    copy = RIRSourceAutoRelease();

    window->Ui()->actionMainUndo->trigger();
    EXPECT_FALSE(SceneExists("Red  Copy"));
    // The redo copies the scene as it is then.
    struct vec2 moved = {30.0f, 40.0f};
    // The original is moved while the copy does not exist. A redo that restored stored data would
    // put the item at (0, 0); copying anew gives (30, 40).
    rir_sceneitem_set_pos(rir_scene_find_source(rir_scene_from_source(redScene), "RedPlane"), &moved);
    window->Ui()->actionMainRedo->trigger();
    ASSERT_TRUE(SceneExists("Red  Copy"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Red  Copy"); }, 5000));
    RIRSourceAutoRelease again(rir_get_source_by_name("Red  Copy"));
    struct vec2 pos = {};
    rir_sceneitem_get_pos(rir_scene_find_source(rir_scene_from_source(again.Get()), "RedPlane"), &pos);
    EXPECT_FLOAT_EQ(pos.x, 30.0f);
    EXPECT_FLOAT_EQ(pos.y, 40.0f);
}

// Takes Blue through a declined deletion, a confirmed one, undo and redo, and then deals with Red
// as the last scene, which is emptied instead of deleted. After each step the scene, the dock, the
// source list and the undo step are compared.
TEST_F(MainWindowScenes, DeleteSceneAndUndoBringsItBackInPlaceWithItsNestedUses)
{
    // Blue is nested in Red.
    rir_sceneitem_t *nested = rir_scene_add(rir_scene_from_source(redScene), blueScene);
    ASSERT_TRUE(nested);
    struct vec2 at = {64.0f, 32.0f};
    // A position away from the origin tells a restored item from one that was merely added again.
    rir_sceneitem_set_pos(nested, &at);
    ClickScene("Blue");
    ASSERT_EQ(CurrentName(), QStringLiteral("Blue"));

    // Declining changes nothing.
    const size_t entries = window->UndoStack().undo_entries().size();
    // Declining has to leave the number of undo steps unchanged as well as the scene, otherwise an
    // undo would later act on something that did not happen.
    WhenDialogsOpen({Press(QDialogButtonBox::Cancel)});
    window->Ui()->actionRemoveScene->trigger();
    EXPECT_TRUE(AllAnswered());
    EXPECT_TRUE(SceneExists("Blue"));
    EXPECT_EQ(window->UndoStack().undo_entries().size(), entries);

    // Lets go of the fixture's reference so that the deleted scene can really disappear. From here
    // on Blue is looked up by name, because the scene brought back by the undo is a new object.
    blueScene = RIRSource();
    QString asked;
    QString askedName;
    // Written out instead of using Press, because title and name label are needed too. Capturing
    // local variables by reference works here, since the trigger does not return before the dialog
    // has been answered.
    WhenDialogsOpen({[&](QWidget *modal) {
        auto *alert = qobject_cast<VEXAlertView *>(modal);
        ASSERT_TRUE(alert);
        asked = alert->windowTitle() + QLatin1Char('|') + alert->messageLabel()->text();
        askedName = alert->nameLabel()->text();
        alerts.append(alert->messageLabel()->text());
        alert->done(QDialogButtonBox::Ok);
    }});
    window->Ui()->actionRemoveScene->trigger();
    EXPECT_TRUE(AllAnswered());
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[1], QTStr("ConfirmRemove.Text.title"));
    EXPECT_TRUE(asked.endsWith(QTStr("ConfirmRemove.Text.title"))) << asked.toStdString();
    EXPECT_TRUE(askedName.startsWith(QStringLiteral("Blue")))
        << "the name stands after the message: " << askedName.toStdString();
    // The two lines read as one question: the message leads into the name, which carries the only "?".
    const QString question = alerts[1] + QLatin1Char(' ') + askedName;
    EXPECT_EQ(question.count(QLatin1Char('?')), 1) << question.toStdString();
    EXPECT_TRUE(question.endsWith(QStringLiteral(" Blue?"))) << question.toStdString();
    EXPECT_FALSE(SceneExists("Blue"));
    EXPECT_EQ(TopUndoName(), QTStr("Undo.Delete").arg(QStringLiteral("Blue")));
    // Red held an item that showed Blue. With Blue gone this item has to go too, and the undo step
    // has to remember it, as the checks after the undo require.
    EXPECT_FALSE(rir_scene_find_source(rir_scene_from_source(redScene), "Blue")) << "the nested use is dropped";
    ASSERT_TRUE(QTest::qWaitFor([&] { return DockOrder() == std::vector<std::string>{"Red"}; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Red"); }, 5000));

    // The undo brings the scene, its own sources and the nested item back.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The undo is triggered again on each poll until Blue exists, and the wait ends with
            // the first attempt that succeeds. Checking the name right after the trigger prevents
            // a further undo from being made after that.
            window->Ui()->actionMainUndo->trigger();
            return SceneExists("Blue");
        },
        10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Blue"); }, 5000));
    EXPECT_TRUE(SceneExists("WhiteSquare"));
    RIRSourceAutoRelease blue(rir_get_source_by_name("Blue"));
    EXPECT_TRUE(rir_scene_find_source(rir_scene_from_source(blue.Get()), "WhiteSquare"));
    rir_sceneitem_t *back = rir_scene_find_source(rir_scene_from_source(redScene), "Blue");
    ASSERT_TRUE(back) << "the nested use is restored";
    struct vec2 pos = {};
    rir_sceneitem_get_pos(back, &pos);
    EXPECT_FLOAT_EQ(pos.x, 64.0f);
    // The nested item has to show the restored scene itself and not merely something of the same
    // name.
    EXPECT_EQ(rir_sceneitem_get_source(back), blue.Get());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return DockOrder() == std::vector<std::string>{"Red", "Blue"};
        },
        5000))
        << "back at its place in the dock";
    // Released before the redo deletes Blue a second time, for the same reason as the member
    // above.
    blue = RIRSourceAutoRelease();

    // Redo deletes it again without asking.
    alerts.clear();
    window->Ui()->actionMainRedo->trigger();
    EXPECT_FALSE(SceneExists("Blue"));
    EXPECT_TRUE(alerts.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return DockOrder() == std::vector<std::string>{"Red"}; }, 5000));

    // The last scene is never deleted: its items go instead, in one undo step, without asking.
    rir_scene_t *red = rir_scene_from_source(redScene);
    // Counts the items by walking the scene through the core's callback, which knows nothing of
    // the source list. It gives the true state at once, while rows() below follows with a delay.
    const auto redItems = [&] {
        int count = 0;
        rir_scene_enum_items(
            red,
            [](rir_scene_t *, rir_sceneitem_t *, void *param) {
                ++*static_cast<int *>(param);
                return true;
            },
            &count);
        return count;
    };
    const auto rows = [&] { return window->Ui()->sources->Count(); };
    // The list has to show Red's single row before the action, so that the later wait for zero
    // rows really observes a change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Red") && rows() == 1; }, 5000));
    // Red is the last scene now. The same menu entry that deleted Blue empties it, without a
    // question, and names the step after the single item it removed.
    window->Ui()->actionRemoveScene->trigger();
    EXPECT_TRUE(alerts.isEmpty()) << "emptying the last scene asks nothing";
    EXPECT_TRUE(SceneExists("Red"));
    EXPECT_EQ(redItems(), 0);
    EXPECT_EQ(TopUndoName(), QTStr("Undo.Delete").arg(QStringLiteral("RedPlane")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows() == 0; }, 5000)) << "the source list empties";
    SaveScreenshot("main-window-last-scene-emptied");
    window->Ui()->actionMainUndo->trigger();
    EXPECT_EQ(redItems(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows() == 1; }, 5000)) << "the undo brings the item back";

    // Two items: one step named by their count.
    RIRSourceAutoRelease plane(rir_get_source_by_name("RedPlane"));
    // The same source is added a second time, which makes two items of one source. The step is
    // then named by the number of items and not by a source name.
    ASSERT_TRUE(rir_scene_add(red, plane.Get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows() == 2; }, 5000));
    window->Ui()->actionRemoveScene->trigger();
    EXPECT_EQ(redItems(), 0);
    EXPECT_EQ(TopUndoName(), QTStr("Undo.Sources.Multi").arg(QStringLiteral("2")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows() == 0; }, 5000));
    window->Ui()->actionMainUndo->trigger();
    EXPECT_EQ(redItems(), 2);
    window->Ui()->actionMainRedo->trigger();
    EXPECT_EQ(redItems(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows() == 0; }, 5000));

    // An empty last scene: the final-scene box, and nothing changes.
    const size_t steps = window->UndoStack().undo_entries().size();
    // With no other scene and no items there is nothing left to remove. The box informs only, so
    // the scene and the number of undo steps have to be unchanged after it closes.
    WhenDialogsOpen({[this](QWidget *modal) {
        auto *alert = qobject_cast<VEXAlertView *>(modal);
        ASSERT_TRUE(alert);
        alerts.append(alert->messageLabel()->text());
        alert->done(QDialogButtonBox::Ok);
    }});
    window->Ui()->actionRemoveScene->trigger();
    EXPECT_TRUE(AllAnswered());
    EXPECT_TRUE(SceneExists("Red"));
    ASSERT_FALSE(alerts.isEmpty());
    EXPECT_EQ(alerts.back(), QTStr("FinalScene.Text"));
    EXPECT_EQ(window->UndoStack().undo_entries().size(), steps);
}

// The virtual camera stores the name of what it shows, so a rename has to be carried into its
// configuration. The test renames through the dock first and through the core afterwards, and
// counts the window's rename signal in both cases.
TEST_F(MainWindowScenes, ARenamedSceneOrSourceStaysTheVirtualCamerasAndIsAnnounced)
{
    struct Renamed
    {
        QString id, newName, prevName;
    };
    QList<Renamed> renames;
    // Collects the arguments of each signal in order, so that later steps can wait for the count
    // to rise and then look at the newest entry.
    QObject::connect(window.get(), &RIRBasic::sourceRenmame, window.get(),
                     [&](qint64, QString id, QString newName, QString prevName) {
                         renames.append({id, newName, prevName});
                     });

    // The camera shows Blue; the user renames Blue in the dock.
    window->UpdateVirtualCamConfig(VCamConfig{1, "Blue", ""});
    ClickScene("Blue");
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Blue"); }, 5000));
    // Opens the line editor on the tile. A tile may hold several line edits, and the one that is
    // not hidden is the one being edited.
    window->EditSceneName();
    QLineEdit *editor = nullptr;
    for (VEXSceneItemView *view : dock->FindItems(QStringLiteral("Blue")))
        for (QLineEdit *edit : view->findChildren<QLineEdit *>())
            if (!edit->isHidden())
                editor = edit;
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Navy"));
    // Return commits the name. The wait looks at the camera's configuration, because that is the
    // last thing expected to follow from the rename.
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->VirtualCamConfig().scene == "Navy"; }, 5000))
        << window->VirtualCamConfig().scene;
    ASSERT_EQ(renames.size(), 1);
    EXPECT_EQ(renames[0].id, QStringLiteral("scene"));
    EXPECT_EQ(renames[0].newName, QStringLiteral("Navy"));
    EXPECT_EQ(renames[0].prevName, QStringLiteral("Blue"));

    // A renamed source changes a camera that shows a scene of that name no more; one that shows it follows.
    RIRSourceAutoRelease square(rir_get_source_by_name("WhiteSquare"));
    // The source is renamed behind the interface while the camera shows a scene. The second signal
    // is awaited first, so that the unchanged "Navy" is read after the rename has been handled and
    // not before.
    rir_source_set_name(square.Get(), "Square");
    ASSERT_TRUE(QTest::qWaitFor([&] { return renames.size() == 2; }, 5000));
    EXPECT_EQ(window->VirtualCamConfig().scene, "Navy");
    // Now the source field is filled and the scene field empty, so the next rename has to reach
    // the configuration.
    window->UpdateVirtualCamConfig(VCamConfig{2, "", "Square"});
    rir_source_set_name(square.Get(), "Tile");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->VirtualCamConfig().source == "Tile"; }, 5000));
    // The identifier may carry a version suffix, as color_source_v3 does in the collection, so the
    // beginning alone is compared.
    EXPECT_TRUE(renames.back().id.startsWith(QLatin1String("color_source"))) << renames.back().id.toStdString();
    blueScene = RIRSourceAutoRelease(rir_get_source_by_name("Navy"));
}

// Screenshots are written in the background: the request returns at once, ScreenshotInProgress
// stays true until the file is done, and GetLastScreenshot then names it. The test goes through
// the whole output, a single source, an occupied name and a path that cannot be written.
TEST_F(MainWindowScenes, ScreenshotsOfTheCanvasAndASourceAreWrittenAsPng)
{
    QDir shots(folder.filePath(QStringLiteral("shots")));
    ASSERT_TRUE(shots.mkpath(QStringLiteral(".")));
    config_t *profile = window->ProfileConfig();
    // In simple output mode the folder is taken from the SimpleOutput section, so both values have
    // to be set for the files to land in the test's own directory.
    config_set_string(profile, "Output", "Mode", "Simple");
    config_set_string(profile, "SimpleOutput", "FilePath", shots.absolutePath().toUtf8().constData());
    config_set_string(profile, "Output", "FilenameFormatting", "shot");
    config_set_bool(profile, "Output", "OverwriteIfExists", false);
    QTest::qWait(100);

    // The whole output; a second request while it runs is refused.
    window->Screenshot();
    EXPECT_TRUE(window->ScreenshotInProgress());
    // The request made while the first one runs is dropped and not queued, as the count of one
    // file further down confirms.
    window->Screenshot(RIRSourceAutoRelease(rir_get_source_by_name("WhiteSquare")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->ScreenshotInProgress(); }, 10000));
    const QString first = window->GetLastScreenshot();
    // The file name is a fixed word followed by the configured formatting, here the plain text
    // "shot" without a date, which makes the name predictable.
    EXPECT_EQ(first, shots.filePath(QStringLiteral("Screenshot shot.png")));
    QImage canvas(first);
    ASSERT_FALSE(canvas.isNull());
    EXPECT_EQ(canvas.size(), QSize(kCanvasCX, kCanvasCY));
    EXPECT_EQ(ShadeOf(canvas.pixel(100, 100)), Shade::Red);
    EXPECT_EQ(qAlpha(canvas.pixel(100, 100)), 255);
    EXPECT_EQ(shots.entryList(QDir::Files).size(), 1) << "the refused request wrote nothing";
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    canvas.save(QStringLiteral(VEX_SCREENSHOT_DIR "/main-window-screenshot-canvas.png"));

    // A source at its own size; the same name a second time gets its own file.
    RIRSourceAutoRelease square(rir_get_source_by_name("WhiteSquare"));
    // A source is rendered at its own 40 x 40 and not at the canvas size. With overwriting
    // switched off, the occupied name gets a number, which gives "Screenshot shot (2).png".
    window->Screenshot(RIRSource(square.Get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->ScreenshotInProgress(); }, 10000));
    const QString second = window->GetLastScreenshot();
    EXPECT_EQ(second, shots.filePath(QStringLiteral("Screenshot shot (2).png")));
    QImage source(second);
    EXPECT_EQ(source.size(), QSize(40, 40));
    EXPECT_EQ(ShadeOf(source.pixel(20, 20)), Shade::White);

    // A file that cannot be written is not reported as taken.
    config_set_bool(profile, "Output", "OverwriteIfExists", true);
    config_set_string(profile, "Output", "FilenameFormatting", "blocked");
    // A directory of the wanted name blocks the file. Overwriting is switched on first, because
    // otherwise the occupied name would be avoided with a number and the write would succeed.
    ASSERT_TRUE(shots.mkpath(QStringLiteral("Screenshot blocked.png")));
    window->Screenshot();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->ScreenshotInProgress(); }, 10000));
    EXPECT_EQ(window->GetLastScreenshot(), second) << "the last screenshot stays the one written";
    EXPECT_TRUE(QFileInfo(shots.filePath(QStringLiteral("Screenshot blocked.png"))).isDir());
}

// A source added to the current scene takes the selection of its item in the last other scene that
// shows it. An item in a group ends only the group's walk: an item of the source after the group, in
// the same scene, decides.
// An item added to the current scene comes in as the top row with a widget of its own; the rows
// already there keep their widgets (the list is not built again).
TEST_F(MainWindowScenes, AnAddedItemIsInsertedAsTheTopRowAndTheOtherRowsKeepTheirWidgets)
{
    ClickScene("Red");
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Red"); }, 5000));
    SourceTree *list = window->Ui()->sources;
    // The row count and the row widgets are taken before the addition. Comparing the widget
    // pointers afterwards is what tells an insertion from a rebuild, which would show the same
    // names in new widgets.
    const int before = list->model()->rowCount();
    ASSERT_GT(before, 0);
    QList<QWidget *> widgets;
    for (int row = 0; row < before; ++row)
        widgets << list->indexWidget(list->model()->index(row, 0));
    // A row without a widget would make the later comparison meaningless, as null equals null.
    ASSERT_FALSE(widgets.contains(nullptr));
    RIRDataAutoRelease settings(rir_data_create_from_json(R"({"width": 16, "height": 16})"));
    RIRSourceAutoRelease added(rir_source_create("color_source", "Added", settings.Get(), nullptr));
    ASSERT_TRUE(rir_scene_add(rir_scene_from_source(redScene), added.Get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == before + 1; }, 5000));
    // The model has its new row before the widget for it need exist, so pending events are
    // processed once more before the widgets are compared.
    QCoreApplication::processEvents();
    EXPECT_STREQ(rir_source_get_name(rir_sceneitem_get_source(list->GetStm()->Get(0))), "Added");
    EXPECT_NE(list->indexWidget(list->model()->index(0, 0)), nullptr);
    // The new item takes row 0, so the widget that was in row r is looked for in row r + 1.
    for (int row = 0; row < before; ++row)
        EXPECT_EQ(list->indexWidget(list->model()->index(row + 1, 0)), widgets[row]) << "row " << row;
}

// When a source is added to a scene, the new item copies the selected state of an item of the same
// source in another scene. Several candidates are walked from bottom to top, and the last one
// counts. The test builds a group with one item and, in some cases, another item above it.
TEST_F(MainWindowScenes, AnAddedItemTakesTheSelectionOfTheLastItemOfItsSourceInAnotherScene)
{
    ClickScene("Red");
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Red"); }, 5000));
    rir_scene_t *blue = rir_scene_from_source(blueScene);
    rir_scene_t *red = rir_scene_from_source(redScene);
    RIRDataAutoRelease settings(rir_data_create_from_json(R"({"width": 16, "height": 16})"));
    RIRSourceAutoRelease shared(rir_source_create("color_source", "Shared", settings.Get(), nullptr));
    ASSERT_TRUE(shared.Get());

    // In the first two rows the item above the group differs from the grouped one and has to win.
    // In the third row there is none, so the grouped item's state is taken over.
    struct Case
    {
        bool inGroup;  // the group's item, visited first
        bool hasLater; // an item above the group, visited after it
        bool later;
        bool expected; // the new item in Red
    } cases[] = {
        {false, true, true, true},
        {true, true, false, false},
        {true, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "in the group " << c.inGroup << ", later " << c.hasLater << " " << c.later);
        // The order of the calls sets the order of the walk: the shared source is added, a group
        // is placed above it and takes it in, and the optional later item goes on top of the
        // group.
        rir_sceneitem_t *grouped = rir_scene_add(blue, shared.Get());
        rir_sceneitem_t *group = rir_scene_add_group(blue, "Shared group");
        ASSERT_TRUE(grouped && group);
        rir_sceneitem_group_add_item(group, grouped);
        rir_sceneitem_t *top = c.hasLater ? rir_scene_add(blue, shared.Get()) : nullptr;
        ASSERT_TRUE(top || !c.hasLater);
        // The window's own selection of each addition comes first.
        QTest::qWait(300);
        rir_sceneitem_select(grouped, c.inGroup);
        if (top)
            rir_sceneitem_select(top, c.later);
        QTest::qWait(100);
        // Makes sure that the prepared state has held before the addition that depends on it.
        ASSERT_EQ(rir_sceneitem_selected(grouped), c.inGroup);

        rir_sceneitem_t *added = rir_scene_add(red, shared.Get());
        ASSERT_TRUE(added);
        SourceTree *list = window->Ui()->sources;
        auto *model = qobject_cast<SourceTreeModel *>(list->model());
        // The row appears later than the item, and the selection later still, hence the wait for
        // the row followed by a pause before both are compared.
        ASSERT_TRUE(QTest::qWaitFor([&] { return model->RowOf(added) >= 0; }, 5000));
        QTest::qWait(300);
        // The selection exists twice, in the scene item and in the list's selection model; the two
        // have to agree with each other and with the table.
        EXPECT_EQ(rir_sceneitem_selected(added), c.expected);
        EXPECT_EQ(list->selectionModel()->isRowSelected(model->RowOf(added), QModelIndex()), c.expected);
        if (c.hasLater) {
            // What the user sees: the source list's row of the new item, drawn selected or not.
            QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QStringLiteral(VEX_SCREENSHOT_DIR "/main-window-added-item-follows-the-later-item-%1.png")
                    .arg(c.expected ? QStringLiteral("selected") : QStringLiteral("not-selected")));
        }

        // Takes the items of this case out again, so that the next one walks just the candidates
        // it builds itself.
        rir_sceneitem_remove(added);
        if (top)
            rir_sceneitem_remove(top);
        rir_sceneitem_remove(group);
        QTest::qWait(100);
    }
}

// A dropped path is sorted by its extension, a web address is offered as a browser source after a
// question, and plain text becomes a text source. The test drives the window's own drag and drop
// handlers and inspects the scene's items and the settings of the new sources.
TEST_F(MainWindowScenes, DroppedFilesAndAddressesBecomeSourcesOfTheirKind)
{
    QDir files(folder.filePath(QStringLiteral("drops")));
    // Despite its name this is a directory. It shows that the extension decides as soon as the
    // path exists.
    ASSERT_TRUE(files.mkpath(QStringLiteral("folder.png")));
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(files.filePath(QStringLiteral("picture.png"))));
    // The contents are the same few bytes for each file, so the kind cannot be derived from them.
    // "Notes.TXT" checks that upper case makes no difference.
    for (const char *name : {"Notes.TXT", "clip.mkv", "archive.tar.gz", "noextension"})
        writeFile(files.filePath(QString::fromUtf8(name)), QByteArray("data"));

    // Anywhere on the window, also on a dock: the main window takes what reaches it.
    bool onDock = false;
    // Sends the enter event and then the drop to the main window, with the position of the chosen
    // child translated into window coordinates. The enter event has to be accepted, because
    // otherwise a real drag would not lead to a drop. The lambda takes over the data and deletes
    // it, so a caller passes a new object each time.
    auto drop = [&](QMimeData *mime) {
        QWidget *target = onDock ? static_cast<QWidget *>(window->Ui()->mixerDock) : window->Ui()->preview;
        const QPoint at = target->mapTo(window.get(), target->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &dropped);
        delete mime;
    };
    // Names in the scene's own order from bottom to top, read from the core, so that the result
    // does not depend on the source list having caught up.
    auto items = [&] {
        QStringList names;
        RIRSourceAutoRelease current(window->GetCurrentScene());
        rir_scene_enum_items(
            rir_scene_from_source(current.Get()),
            [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
                static_cast<QStringList *>(param)->append(
                    QString::fromUtf8(rir_source_get_name(rir_sceneitem_get_source(item))));
                return true;
            },
            &names);
        return names;
    };
    // Yields an empty object when there is no source of that name, which lets a test state that
    // nothing was created.
    auto settingsOf = [](const QString &name) {
        RIRSourceAutoRelease source(rir_get_source_by_name(name.toUtf8().constData()));
        return source.Get() ? RIRDataAutoRelease(rir_source_get_settings(source.Get())) : RIRDataAutoRelease();
    };

    struct Case
    {
        const char *file;
        const char *created; // null: nothing
        const char *id;
        const char *key;
    };
    const QString textName = QString::fromUtf8(rir_source_get_display_name("text_ft2_source"));
    // The identifier column decides what a row expects: without one, nothing is created. A row
    // with an identifier but no name expects the text type's display name, since a dropped text
    // file is not named after the file. Dropping clip.mkv twice gives the second source the name
    // "clip.mkv (2)".
    const Case cases[] = {
        {"picture.png", "picture.png", "image_source", "file"},
        {"Notes.TXT", nullptr, "text_ft2_source", "text_file"},
        {"clip.mkv", "clip.mkv", "ffmpeg_source", "local_file"},
        {"clip.mkv", "clip.mkv (2)", "ffmpeg_source", "local_file"},
        // A path that exists is taken by its extension, a folder's too.
        {"folder.png", "folder.png", "image_source", "file"},
        {"archive.tar.gz", "", nullptr, nullptr},
        {"noextension", "", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // Alternates between the preview and the mixer dock, so that both positions on the window
        // are tried within one table.
        onDock = !onDock;
        const QStringList before = items();
        const size_t entries = window->UndoStack().undo_entries().size();
        auto *mime = new QMimeData;
        const QString path = files.filePath(QString::fromUtf8(c.file));
        mime->setUrls({QUrl::fromLocalFile(path)});
        drop(mime);
        const QStringList after = items();
        // A refused file has to leave the items as well as the undo history as they were.
        if (c.id == nullptr) {
            EXPECT_EQ(after, before) << "nothing is created";
            EXPECT_EQ(window->UndoStack().undo_entries().size(), entries);
            continue;
        }
        ASSERT_EQ(after.size(), before.size() + 1);
        const QString name = c.created ? QString::fromUtf8(c.created) : textName;
        EXPECT_TRUE(after.contains(name)) << name.toStdString();
        RIRSourceAutoRelease created(rir_get_source_by_name(name.toUtf8().constData()));
        ASSERT_TRUE(created.Get());
        EXPECT_STREQ(rir_source_get_unversioned_id(created.Get()), c.id);
        RIRDataAutoRelease settings = settingsOf(name);
        EXPECT_EQ(QString::fromUtf8(rir_data_get_string(settings.Get(), c.key)), path);
        EXPECT_EQ(TopUndoName(), QTStr("Undo.Add").arg(name));
    }
    // The text source reads its content from the file, which needs this switch in addition to the
    // path compared in the loop.
    RIRDataAutoRelease text = settingsOf(textName);
    EXPECT_TRUE(rir_data_get_bool(text.Get(), "from_file"));

    // Undoing the five drops removes their sources from the scene; redoing brings them back.
    const QStringList dropped = {QStringLiteral("picture.png"), textName, QStringLiteral("clip.mkv"),
                                 QStringLiteral("clip.mkv (2)"), QStringLiteral("folder.png")};
    // Five rows of the table create a source, one undo step each, so five undos return to the
    // state before the first drop.
    for (int i = 0; i < 5; ++i)
        window->Ui()->actionMainUndo->trigger();
    for (const QString &name : dropped)
        EXPECT_FALSE(items().contains(name)) << name.toStdString();
    for (int i = 0; i < 5; ++i)
        window->Ui()->actionMainRedo->trigger();
    for (const QString &name : dropped)
        EXPECT_TRUE(items().contains(name)) << name.toStdString();

    // A web address on loopback asks once; Yes makes a browser source of the asked size and name.
    vex::test::StandInServer server;
    ASSERT_TRUE(server.start());
    server.route("GET", "/chat", vex::test::Reply::text("chat"));
    // Parameters beginning with "layer-" describe the source and are taken out of the address,
    // while room=7 belongs to the page and stays. In the style sheet a plus sign stands for a
    // blank and %7B for an opening brace, giving "body { color: red }".
    const QString address = QStringLiteral("http://127.0.0.1:%1/chat?layer-width=800&layer-height=600&layer-name=Chat&"
                                           "layer-css=body+%7B+color%3A+red+%7D&room=7")
                                .arg(server.port());
    alerts.clear();
    WhenDialogsOpen({Press(QDialogButtonBox::Yes)});
    auto *web = new QMimeData;
    web->setUrls({QUrl(address)});
    // Browsers often deliver an address together with a text. The address has to win, so no source
    // may come from the text.
    web->setText(QStringLiteral("ignored beside the address"));
    drop(web);
    EXPECT_TRUE(AllAnswered());
    EXPECT_EQ(alerts.size(), 1);
    RIRDataAutoRelease chat = settingsOf(QStringLiteral("Chat"));
    ASSERT_TRUE(chat.Get());
    EXPECT_EQ(rir_data_get_int(chat.Get(), "width"), 800);
    EXPECT_EQ(rir_data_get_int(chat.Get(), "height"), 600);
    EXPECT_STREQ(rir_data_get_string(chat.Get(), "css"), "body { color: red }");
    EXPECT_EQ(QString::fromUtf8(rir_data_get_string(chat.Get(), "url")),
              QStringLiteral("http://127.0.0.1:%1/chat?room=7").arg(server.port()));
    EXPECT_FALSE(settingsOf(QStringLiteral("ignored beside the address")).Get());
    SaveScreenshot("main-window-dropped-sources");

    // Only http and https addresses are offered; No adds nothing.
    const QStringList before = items();
    // An address of another scheme, a script address and a local file that does not exist. None of
    // them may ask or create anything, and the count of alerts below shows that none did.
    for (const QString &refused : {QStringLiteral("ftp://127.0.0.1/file"), QStringLiteral("javascript:alert(1)"),
                                   QUrl::fromLocalFile(files.filePath(QStringLiteral("gone.png"))).toString()}) {
        auto *mime = new QMimeData;
        mime->setUrls({QUrl(refused)});
        drop(mime);
    }
    WhenDialogsOpen({Press(QDialogButtonBox::No)});
    auto *declined = new QMimeData;
    declined->setUrls({QUrl(QStringLiteral("https://127.0.0.1:%1/other").arg(server.port()))});
    drop(declined);
    EXPECT_TRUE(AllAnswered());
    EXPECT_EQ(items(), before);
    // One alert is the accepted address from before and one the declined https address, which
    // makes two.
    EXPECT_EQ(alerts.size(), 2) << "only the https address asked";

    // Plain text becomes a text source showing it.
    auto *plain = new QMimeData;
    plain->setText(QStringLiteral("Hello there"));
    drop(plain);
    const QStringList withText = items();
    ASSERT_EQ(withText.size(), before.size() + 1);
    // The new source is searched by its content instead of its name, because the text type's
    // display name is already taken by the dropped file.
    bool found = false;
    for (const QString &name : withText) {
        RIRDataAutoRelease own = settingsOf(name);
        if (own.Get() && QString::fromUtf8(rir_data_get_string(own.Get(), "text")) == QStringLiteral("Hello there"))
            found = true;
    }
    EXPECT_TRUE(found);
}

// Projectors come as windows of their own and as full-screen ones on a monitor, and share one
// list. The test checks the picture of a scene window pixel by pixel, and then how places in the
// list are filled, freed and reused.
TEST_F(MainWindowScenes, ProjectorsShowTheirPictureAndShareTheListOfOpenOnes)
{
    // A window of the current scene shows it.
    ClickScene("Blue");
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Blue"); }, 5000));
    window->OpenSceneWindow();
    std::vector<RIRProjector *> open = window->OpenProjectors();
    ASSERT_EQ(open.size(), 1u);
    RIRProjector *scene = open.front();
    EXPECT_EQ(scene->GetProjectorType(), ProjectorType::Scene);
    // A monitor of -1 marks a projector that lives in an ordinary window.
    EXPECT_EQ(scene->GetMonitor(), -1);
    EXPECT_EQ(scene->GetSource().Get(), blueScene.Get());
    QWidget *host = scene->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host));
    EXPECT_EQ(host->size(), QSize(480, 320));
    EXPECT_EQ(qobject_cast<VEXDialogView *>(host)->initialSize(), QSize(480, 320));
    // The picture keeps the canvas's aspect, centred: the white square sits at the top left of it.
    auto shown = [&](float x, float y) {
        rir_display_t *display = scene->GetDisplayHandle();
        const QImage frame = display ? vex_display_get_frame(display) : QImage();
        if (frame.isNull())
            return Shade::Other;
        const double fit = std::min(double(frame.width()) / kCanvasCX, double(frame.height()) / kCanvasCY);
        const double left = (frame.width() - kCanvasCX * fit) / 2, top = (frame.height() - kCanvasCY * fit) / 2;
        return ShadeOf(frame.pixel(int(left + x * fit), int(top + y * fit)));
    };
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shown(30, 30) == Shade::White && shown(200, 120) == Shade::Blue; }, 10000));
    host->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/main-window-scene-projector.png"));

    // Program and multiview windows join the list; a screen that does not exist opens nothing.
    window->OpenStudioProgramWindow();
    window->OpenMultiviewWindow();
    EXPECT_EQ(window->OpenProjectors().size(), 3u);
    // Monitors are numbered from 0, so the number of screens is the first index that does not
    // exist.
    const int screens = int(QGuiApplication::screens().size());
    for (int monitor : {screens, 10})
        EXPECT_EQ(window->OpenProjector(blueScene, monitor, int(ProjectorType::Scene)), nullptr) << monitor;
    EXPECT_EQ(window->OpenProjectors().size(), 3u);

    // A closed projector's place is taken by the next one.
    host->close();
    // Scene, program and multiview were open, and two remain after the close. The new preview
    // projector then stands at the front of the list, where the scene window had been, and not at
    // its end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->OpenProjectors().size() == 2u; }, 5000));
    window->OpenPreviewWindow();
    open = window->OpenProjectors();
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open.front()->GetProjectorType(), ProjectorType::Preview) << "the first empty place is reused";

    // Full screen on the first monitor closes the others there when asked to; windows stay.
    config_set_bool(global, "BasicWindow", "CloseExistingProjectors", true);
    QWidget *first = window->OpenProjector(redScene, 0, int(ProjectorType::Scene));
    ASSERT_TRUE(first);
    QWidget *second = window->OpenProjector(blueScene, 0, int(ProjectorType::Scene));
    ASSERT_TRUE(second);
    open = window->OpenProjectors();
    EXPECT_EQ(open.size(), 4u) << "three windows and the newest full-screen projector";
    int fullScreen = 0;
    for (RIRProjector *projector : open)
        if (projector->GetMonitor() == 0) {
            ++fullScreen;
            EXPECT_EQ(projector->GetSource().Get(), blueScene.Get());
        }
    EXPECT_EQ(fullScreen, 1);

    window->ClearProjectors();
    EXPECT_TRUE(window->OpenProjectors().empty());
}

// Opens the add-source menu once to learn which kinds it offers, and then adds one source of each
// through the menu and its dialog. The kinds are compared by display name, which is the text of
// the menu entries.
TEST_F(MainWindowScenes, EachSourceKindIsAddedFromTheMenuAndUndone)
{
    // The kinds the menu offers, read from it once.
    QStringList kinds;
    // The menu blocks the call that opens it, so a timer acts while it is open, as WhenDialogsOpen
    // does for dialogs. The entries are noted, and the wanted one is chosen with the keyboard;
    // when none matches, as with an empty wish, the menu is closed and nothing is created.
    auto pickFromMenu = [&](const QString &wanted) {
        auto *poll = new QTimer(window.get());
        QObject::connect(poll, &QTimer::timeout, poll, [poll, wanted, &kinds] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            poll->deleteLater();
            // The list is refilled each time the menu opens. The loop below therefore runs over
            // the copy in "offered", since it would otherwise iterate a list that changes under
            // it.
            kinds.clear();
            QAction *chosen = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                kinds.append(action->text());
                if (action->text() == wanted)
                    chosen = action;
            }
            if (chosen) {
                menu->setActiveAction(chosen);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                menu->close();
            }
        });
        poll->start(20);
    };
    pickFromMenu(QString());
    window->Ui()->actionAddSource->trigger();
    ASSERT_FALSE(kinds.isEmpty());
    const QStringList offered = kinds;
    for (const char *expected : {"image_source", "color_source", "text_ft2_source", "ffmpeg_source", "browser_source"})
        EXPECT_TRUE(offered.contains(QString::fromUtf8(rir_source_get_display_name(expected)))) << expected;

    int added = 0;
    for (const QString &kind : offered) {
        SCOPED_TRACE(kind.toStdString());
        RIRSourceAutoRelease current(window->GetCurrentScene());
        rir_scene_t *scene = rir_scene_from_source(current.Get());
        // Counts through the core. The comma expression raises the counter and then returns true,
        // which lets the walk go on.
        auto count = [scene] {
            int n = 0;
            rir_scene_enum_items(
                scene, [](rir_scene_t *, rir_sceneitem_t *, void *param) { return ++*static_cast<int *>(param), true; },
                &n);
            return n;
        };
        const int before = count();
        const QString name = QStringLiteral("Added %1").arg(added);
        // Two timers wait side by side: this one for the menu and the next one for the dialog.
        // They do not disturb each other, because a menu is a popup and not a modal widget.
        pickFromMenu(kind);
        WhenDialogsOpen({[name](QWidget *modal) {
            auto *dialog = qobject_cast<RIRBasicSourceSelect *>(modal);
            ASSERT_TRUE(dialog) << "the add-source dialog";
            dialog->sourceName->setText(name);
            // Looks up the real OK button and clicks it, so the dialog's own checks run as they
            // would for a user.
            dialog->buttonBox->button(QDialogButtonBox::Ok)->click();
        }});
        window->Ui()->actionAddSource->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return AllAnswered(); }, 5000));
        // A properties window that opened for the new source is closed as a user would.
        if (QWidget *properties = window->GetPropertiesWindow())
            properties->close();
        EXPECT_EQ(count(), before + 1);
        RIRSourceAutoRelease made(rir_get_source_by_name(name.toUtf8().constData()));
        ASSERT_TRUE(made.Get());
        // Going back from the created source to the display name of its type confirms that the
        // entry created the kind it names.
        EXPECT_EQ(QString::fromUtf8(rir_source_get_display_name(rir_source_get_id(made.Get()))), kind);
        EXPECT_TRUE(rir_scene_find_source(scene, name.toUtf8().constData()));
        ++added;
    }
    SaveScreenshot("main-window-sources-added-from-menu");
    // The last one is undone and redone.
    const QString last = QStringLiteral("Added %1").arg(added - 1);
    window->Ui()->actionMainUndo->trigger();
    EXPECT_FALSE(rir_scene_find_source(rir_scene_from_source(redScene), last.toUtf8().constData()));
    window->Ui()->actionMainRedo->trigger();
    EXPECT_TRUE(rir_scene_find_source(rir_scene_from_source(redScene), last.toUtf8().constData()));
}

// Copies an item from Blue to Red twice, once as a reference and once as a duplicate, undoes both,
// removes two items at once and finally moves an item to the top. Items are found by name again
// after steps that may recreate them.
TEST_F(MainWindowScenes, ItemsAreCopiedToAnotherSceneAsReferencesOrCopiesAndRemovedWithUndo)
{
    ClickScene("Blue");
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Blue"); }, 5000));
    SourceTree *list = window->Ui()->sources;
    auto *model = qobject_cast<SourceTreeModel *>(list->model());
    ASSERT_TRUE(model);
    // Clicks the middle of the row that shows the named source and returns its item, or null when
    // there is none. The edit menu and the tool bar are refreshed afterwards, because triggering a
    // disabled action has no effect.
    auto clickRow = [&](const char *name, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        for (int row = 0; row < model->rowCount(); ++row) {
            rir_sceneitem_t *item = model->Get(row);
            if (item && strcmp(rir_source_get_name(rir_sceneitem_get_source(item)), name) == 0) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                                  list->visualRect(model->index(row)).center());
                EXPECT_TRUE(list->selectionModel()->isRowSelected(row, QModelIndex())) << name;
                window->UpdateEditMenu();
                window->SourceToolBarActionsSetEnabled();
                return item;
            }
        }
        return static_cast<rir_sceneitem_t *>(nullptr);
    };

    rir_sceneitem_t *square = clickRow("WhiteSquare");
    ASSERT_TRUE(square);
    // Four different values for left, top, right and bottom, so that a mixed-up or lost side would
    // show in the pasted item.
    rir_sceneitem_crop crop{2, 3, 4, 5};
    rir_sceneitem_set_crop(square, &crop);
    window->Ui()->actionCopySource->trigger();
    EXPECT_EQ(window->ClipboardSize(), 1u);

    // Into Red: a reference shares the source; a copy has a new one with the same settings.
    ClickScene("Red");
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Red"); }, 5000));
    window->UpdateEditMenu();
    ASSERT_TRUE(window->Ui()->actionPasteRef->isEnabled());
    ASSERT_TRUE(window->Ui()->actionPasteDup->isEnabled());
    // The reference shares the source pointer but is an item of its own, to which position and
    // crop of the copied item are carried over.
    window->Ui()->actionPasteRef->trigger();
    rir_scene_t *red = rir_scene_from_source(redScene);
    rir_sceneitem_t *reference = rir_scene_find_source(red, "WhiteSquare");
    ASSERT_TRUE(reference);
    EXPECT_EQ(rir_sceneitem_get_source(reference), rir_sceneitem_get_source(square));
    struct vec2 pos = {};
    rir_sceneitem_get_pos(reference, &pos);
    EXPECT_FLOAT_EQ(pos.x, 10.0f);
    rir_sceneitem_crop kept{};
    rir_sceneitem_get_crop(reference, &kept);
    EXPECT_EQ(kept.left, 2);
    EXPECT_EQ(kept.bottom, 5);

    // The duplicate gets a new source under a name the test does not know. It is therefore found
    // by elimination among the colour sources in Red: neither the reference nor RedPlane.
    window->Ui()->actionPasteDup->trigger();
    std::vector<rir_sceneitem_t *> copies;
    rir_scene_enum_items(
        red,
        [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
            // The identifier without its version is compared, since the sources in the collection
            // are of color_source_v3.
            const char *id = rir_source_get_unversioned_id(rir_sceneitem_get_source(item));
            if (id && strcmp(id, "color_source") == 0)
                static_cast<std::vector<rir_sceneitem_t *> *>(param)->push_back(item);
            return true;
        },
        &copies);
    ASSERT_EQ(copies.size(), 3u) << "RedPlane, the reference and the copy";
    rir_sceneitem_t *copy = nullptr;
    for (rir_sceneitem_t *item : copies)
        if (item != reference && strcmp(rir_source_get_name(rir_sceneitem_get_source(item)), "RedPlane") != 0)
            copy = item;
    ASSERT_TRUE(copy);
    EXPECT_NE(rir_sceneitem_get_source(copy), rir_sceneitem_get_source(square)) << "a source of its own";
    RIRDataAutoRelease copied(rir_source_get_settings(rir_sceneitem_get_source(copy)));
    RIRDataAutoRelease original(rir_source_get_settings(rir_sceneitem_get_source(square)));
    EXPECT_EQ(rir_data_get_int(copied.Get(), "color"), rir_data_get_int(original.Get(), "color"));
    EXPECT_EQ(rir_data_get_int(copied.Get(), "width"), 40);
    SaveScreenshot("main-window-items-pasted");

    // Both pastes undo to Red's own item.
    window->Ui()->actionMainUndo->trigger();
    // Each paste is a step of its own, so two undos are needed before Red holds just its plane
    // again.
    window->Ui()->actionMainUndo->trigger();
    EXPECT_FALSE(rir_scene_find_source(red, "WhiteSquare"));

    // Two selected items go with one confirmation and come back with one undo.
    ClickScene("Blue");
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Blue"); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount() == 2; }, 5000));
    rir_sceneitem_t *first = clickRow("WhiteSquare");
    // The control key adds the second row to the selection. Both items have to be selected in the
    // scene as well, because the removal is expected to take both.
    rir_sceneitem_t *second = clickRow("BluePlane", Qt::ControlModifier);
    EXPECT_TRUE(first && rir_sceneitem_selected(first) && second && rir_sceneitem_selected(second));
    alerts.clear();
    WhenDialogsOpen({Press(QDialogButtonBox::Yes)});
    window->Ui()->actionRemoveSource->trigger();
    EXPECT_TRUE(AllAnswered());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.front(), QTStr("ConfirmRemove.TextMultiple").arg(QStringLiteral("2")));
    rir_scene_t *blue = rir_scene_from_source(blueScene);
    EXPECT_FALSE(rir_scene_find_source(blue, "WhiteSquare"));
    EXPECT_FALSE(rir_scene_find_source(blue, "BluePlane"));
    window->Ui()->actionMainUndo->trigger();
    EXPECT_TRUE(rir_scene_find_source(blue, "WhiteSquare"));
    EXPECT_TRUE(rir_scene_find_source(blue, "BluePlane"));

    // Moving the bottom item to the top, undone (once the list shows the restored items).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The undo has created new items, and the list takes them up later. The pointer is
            // compared and not merely the name, so the click that follows meets the restored item.
            rir_sceneitem_t *restored = rir_scene_find_source(blue, "BluePlane");
            for (int row = 0; row < model->rowCount(); ++row)
                if (model->Get(row) == restored)
                    return true;
            return false;
        },
        5000));
    rir_sceneitem_t *plane = clickRow("BluePlane");
    ASSERT_TRUE(plane);
    // Positions count from the bottom, so moving to the top has to raise the number, and the undo
    // has to bring back exactly this one.
    const int bottom = rir_sceneitem_get_order_position(plane);
    window->Ui()->actionMoveToTop->trigger();
    plane = rir_scene_find_source(blue, "BluePlane");
    EXPECT_GT(rir_sceneitem_get_order_position(plane), bottom);
    EXPECT_EQ(TopUndoName(), QTStr("Undo.MoveToTop").arg(QStringLiteral("BluePlane"), QStringLiteral("Blue")));
    window->Ui()->actionMainUndo->trigger();
    EXPECT_EQ(rir_sceneitem_get_order_position(rir_scene_find_source(blue, "BluePlane")), bottom);
}

} // namespace

namespace {

// The context menus of the window, opened where a user opens them: a right click
// delivers a context-menu event to the widget under the mouse, and the menu that runs
// is read, one of its entries chosen, and closed.
class MainWindowMenus : public MainWindowScenes
{
protected:
    // An entry per action: "-" for a separator, a sub-menu's title and ">", a shared
    // action of the form by its object name, any other by its text.
    static QStringList Entries(QMenu *menu)
    {
        // The order of the tests matters: a sub-menu and a widget entry are recognised before
        // names and texts, since they are actions as well. Actions of the form are listed by
        // object name because they are shared with the main menu. The menu passed in must not be
        // null.
        QStringList entries;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator())
                entries << QStringLiteral("-");
            else if (action->menu())
                entries << action->menu()->title() + QLatin1Char('>');
            else if (qobject_cast<QWidgetAction *>(action))
                entries << QStringLiteral("[widget]");
            else if (action->objectName().startsWith(QLatin1String("action")))
                entries << action->objectName();
            else
                entries << action->text();
        }
        return entries;
    }
    // The action at a path of sub-menu titles ending in an entry's label.
    static QAction *Find(QMenu *menu, const QStringList &path)
    {
        // Walks one level per path element. For {"BlendingMode", "BlendingMode.Additive"} the
        // first step has to find an entry with a sub-menu, and the second may find either kind. A
        // missing step or an empty path gives null, as does a null menu.
        QAction *found = nullptr;
        for (int i = 0; menu && i < path.size(); ++i) {
            found = nullptr;
            const bool last = i == path.size() - 1;
            for (QAction *action : menu->actions()) {
                const QString label = action->menu() ? action->menu()->title()
                                      : action->objectName().startsWith(QLatin1String("action")) ? action->objectName()
                                                                                                 : action->text();
                if (label == path[i] && (last || action->menu())) {
                    found = action;
                    break;
                }
            }
            if (!found)
                return nullptr;
            menu = last ? nullptr : found->menu();
        }
        return found;
    }
    // Null when the path leads nowhere or to a plain entry, so a caller asserts on the result
    // before reading entries from it.
    static QMenu *SubMenu(QMenu *menu, const QStringList &path)
    {
        QAction *action = Find(menu, path);
        return action ? action->menu() : nullptr;
    }

    // Right-clicks at a point of a widget (a context-menu event, as the mouse gives it)
    // and, while the menu runs, hands it to act; the menu is then closed. False when no
    // menu opened.
    bool RightClick(QWidget *widget, QPoint at, const std::function<void(QMenu *)> &act)
    {
        bool ran = false;
        // The event below blocks for as long as the menu runs, so the timer has to be started
        // before it is sent. It then fires inside the menu's own loop.
        QPointer<QTimer> poll = new QTimer(window.get());
        QObject::connect(poll, &QTimer::timeout, poll, [&ran, act, poll] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu || ran)
                return;
            // Marked and stopped before the callback runs, because the callback may process events
            // itself, and the timer would otherwise enter it a second time with the same menu.
            ran = true;
            poll->stop();
            act(menu);
            // If the callback did not choose an entry the menu is still open. Closing it ends the
            // menu's loop, without which the event below would not return.
            if (QWidget *open = QApplication::activePopupWidget())
                open->close();
        });
        poll->start(20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        // The real pointer is moved as well, so that code asking for the cursor position gets the
        // same point as the event.
        QCursor::setPos(widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &event);
        // Deleted before the return, because the timer's function refers to a local variable of
        // this call. Deleting the null of an already destroyed timer has no effect.
        delete poll.data();
        return ran;
    }
    // Chooses an entry as a click does: the menus close first, then the entry runs.
    static void Choose(QMenu *menu, const QStringList &path)
    {
        QAction *action = Find(menu, path);
        ASSERT_TRUE(action) << path.join(QLatin1Char('/')).toStdString();
        // Triggering a disabled action does nothing and reports nothing, so this is checked
        // separately to tell it from an entry without effect.
        ASSERT_TRUE(action->isEnabled()) << path.join(QLatin1Char('/')).toStdString();
        // Closing before triggering keeps the popup from lying over a dialog the entry may open,
        // and from holding the mouse and keyboard while the test answers it.
        menu->close();
        action->trigger();
    }
    // The menu shown where a user right-clicks, saved as a screenshot of the screen.
    static void ScreenOf(const char *name)
    {
        // The whole screen is taken, since a popup menu is a top-level window of its own and would
        // be missing from a picture of the main window.
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QString::fromUtf8(name)));
    }

    SourceTreeModel *Model() { return qobject_cast<SourceTreeModel *>(window->Ui()->sources->model()); }
    // Row 0 is the topmost item, the reverse of the core's order. The result is -1 when no row
    // shows the source, which the tests also use to see that an item is gone.
    int RowOf(const char *name)
    {
        SourceTreeModel *model = Model();
        for (int row = 0; model && row < model->rowCount(); ++row) {
            rir_sceneitem_t *item = model->Get(row);
            if (item && strcmp(rir_source_get_name(rir_sceneitem_get_source(item)), name) == 0)
                return row;
        }
        return -1;
    }
    // In the coordinates of the list's viewport, so it goes together with the viewport as the
    // widget that is clicked. The row has to exist.
    QPoint RowPoint(const char *name)
    {
        return window->Ui()->sources->visualRect(Model()->index(RowOf(name))).center();
    }
    rir_sceneitem_t *ClickRow(const char *name)
    {
        SourceTree *list = window->Ui()->sources;
        // The list and the scene trade their selections through queued calls:
        // the click counts once both still hold it after those have run.
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Looked up again on each attempt, as the rows may have moved while the events of the
            // previous one were handled.
            const int row = RowOf(name);
            if (row < 0)
                return nullptr;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, RowPoint(name));
            window->UpdateEditMenu();
            for (int round = 0; round < 5; ++round) {
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
            }
            // The selection of the list and that of the scene item have to agree before the item
            // is returned. After three attempts without agreement the result is null, which the
            // callers assert on.
            rir_sceneitem_t *item = Model()->Get(row).Get();
            if (list->selectionModel()->isRowSelected(row, QModelIndex()) && item && rir_sceneitem_selected(item))
                return item;
        }
        return nullptr;
    }
    // Clicks Blue and waits until it is current, since a right click on the source list before
    // that would still concern Red's items.
    void ShowBlue()
    {
        ClickScene("Blue");
        ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Blue"); }, 5000));
    }
    // Closes the open projectors once each shows its display (a projector is not
    // closed while its display is still being made).
    void ClearShownProjectors()
    {
        for (RIRProjector *projector : window->OpenProjectors()) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(projector->window()));
            ASSERT_TRUE(QTest::qWaitFor([&] { return projector->GetDisplayHandle() != nullptr; }, 5000));
        }
        window->ClearProjectors();
    }
    // The colour selector inside the background-colour sub-menu.
    static QWidget *ColourSelector(QMenu *colours)
    {
        // Looks for the entry that embeds a widget and returns that widget. A null menu gives
        // null, so the result of a failed sub-menu lookup can be passed in directly.
        for (QAction *action : colours ? colours->actions() : QList<QAction *>())
            if (auto *widgetAction = qobject_cast<QWidgetAction *>(action))
                return widgetAction->defaultWidget();
        return nullptr;
    }
    // A value that was never stored reads as 0, so 0 in "color-preset" cannot be told from "no
    // colour chosen"; the tests treat the two alike.
    static long long ItemSetting(rir_sceneitem_t *item, const char *name)
    {
        RIRDataAutoRelease settings(rir_sceneitem_get_private_settings(item));
        return rir_data_get_int(settings, name);
    }
    // An absent value reads as empty text, which stands for an item without a custom colour.
    static QString ItemText(rir_sceneitem_t *item, const char *name)
    {
        RIRDataAutoRelease settings(rir_sceneitem_get_private_settings(item));
        return QString::fromUtf8(rir_data_get_string(settings, name));
    }
};

// The main window's broadcast signal reaches the controls' broadcast button.
TEST_F(MainWindowMenus, TheBroadcastActiveSignalEnablesTheControlsBroadcastButton)
{
    auto *broadcast = window->ControlsDock()->findChild<QPushButton *>(QStringLiteral("broadcastButton"));
    ASSERT_NE(broadcast, nullptr);
    // Switched off by hand first, so that the enabled state checked below can come from the signal
    // alone.
    broadcast->setEnabled(false);
    emit window->BroadcastStreamActive();
    EXPECT_TRUE(broadcast->isEnabled());
}

// Pins the complete order of the menu for a colour source and then for the empty space of the
// list, and checks that repeated openings do not pile up sub-menus. The entries are compared by
// their text keys.
TEST_F(MainWindowMenus, SourceListMenuOfAnItemListsItsEntriesInOrder)
{
    ShowBlue();
    ASSERT_TRUE(ClickRow("WhiteSquare"));
    SourceTree *list = window->Ui()->sources;
    QStringList top, advance, order, transform, blending, showTransition;
    // The menu exists only while it runs, so the callback copies the entry lists and the
    // comparisons are made after it has closed.
    ASSERT_TRUE(RightClick(list->viewport(), RowPoint("WhiteSquare"), [&](QMenu *menu) {
        top = Entries(menu);
        advance = Entries(SubMenu(menu, {"Basic.MainMenu.Advance"}));
        order = Entries(SubMenu(menu, {"Basic.MainMenu.Edit.Order"}));
        transform = Entries(SubMenu(menu, {"Basic.MainMenu.Edit.Transform"}));
        blending = Entries(SubMenu(menu, {"BlendingMode"}));
        showTransition = Entries(SubMenu(menu, {"ShowTransition"}));
        // Every entry, sub-menus too, tells it came from the horizontal canvas.
        for (QAction *action : menu->findChildren<QAction *>()) {
            if (action->property("isVerticalPreview").isValid()) {
                EXPECT_FALSE(action->property("isVerticalPreview").toBool());
            }
        }
        ScreenOf("context-menu-source-list");
    }));
    const QStringList expected{"Add.Source",
                               "-",
                               "Basic.Main.GroupItems",
                               "-",
                               "actionCopySource",
                               "actionPasteRef",
                               "actionPasteDup",
                               "-",
                               "Basic.MainMenu.Edit.Order>",
                               "Basic.MainMenu.Edit.Transform>",
                               "BlendingMode>",
                               "BlendingMethod>",
                               "-",
                               "Basic.MainMenu.Advance>",
                               "-",
                               "Basic.MainMenu.SourceProjector>",
                               "Screenshot.Source",
                               "-",
                               "ShowTransition>",
                               "HideTransition>",
                               "-",
                               "Filters",
                               "Properties",
                               "-",
                               "ChangeBG>",
                               "Rename",
                               "Delete"};
    EXPECT_EQ(top, expected);
    // A colour plane has video but no audio and is not asynchronous.
    EXPECT_EQ(advance, QStringList({"actionCopyFilters", "actionPasteFilters", "-", "ResizeOutputSizeOfSource",
                                    "ScaleFiltering>", "-"}));
    EXPECT_EQ(order, QStringList({"actionMoveUp", "actionMoveDown", "-", "actionMoveToTop", "actionMoveToBottom"}));
    EXPECT_EQ(transform.size(), 17);
    EXPECT_EQ(blending.size(), 7);
    ASSERT_GE(showTransition.size(), 5);
    EXPECT_EQ(showTransition.front(), QStringLiteral("None"));
    EXPECT_TRUE(showTransition.contains(QStringLiteral("[widget]")));
    // The last two entries concern the transition as a whole and follow the types and the duration
    // field, whose number depends on the loaded modules. That is why the end is compared and not
    // the full list.
    EXPECT_EQ(showTransition.mid(showTransition.size() - 2), QStringList({"Copy", "Paste"}));

    // Over empty space below Red's one row: no item entries, and the copy actions stay off afterwards.
    ClickScene("Red");
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Red"); }, 5000));
    list->clearSelection();
    ASSERT_EQ(Model()->rowCount(), 1);
    // A list tall enough to show space below its row.
    list->setMinimumHeight(200);
    // Four pixels under the only row, which lies in the viewport but on no item. The minimum
    // height set before makes room for it, and the wait lets the layout take effect.
    const QPoint below(10, list->visualRect(Model()->index(0)).bottom() + 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return below.y() < list->viewport()->height(); }, 5000));
    QStringList empty, emptyAdvance;
    // Preset to true, the opposite of what is expected, so that a callback that did not run cannot
    // pass for two disabled entries.
    bool advanceEnabled[2] = {true, true};
    ASSERT_TRUE(RightClick(list->viewport(), below, [&](QMenu *menu) {
        empty = Entries(menu);
        QMenu *sub = SubMenu(menu, {"Basic.MainMenu.Advance"});
        emptyAdvance = Entries(sub);
        advanceEnabled[0] = sub->actions().at(0)->isEnabled();
        advanceEnabled[1] = sub->actions().at(1)->isEnabled();
    }));
    EXPECT_EQ(empty, QStringList({"Add.Source", "-", "actionCopySource", "actionPasteRef", "actionPasteDup", "-",
                                  "Basic.MainMenu.Advance>"}));
    EXPECT_EQ(emptyAdvance, QStringList({"actionCopyFilters", "actionPasteFilters"}));
    EXPECT_FALSE(advanceEnabled[0]);
    EXPECT_FALSE(advanceEnabled[1]);
    // The menu shares these actions with the main menu, so their state has to be right after the
    // menu is gone, too.
    EXPECT_FALSE(window->Ui()->actionCopySource->isEnabled());
    EXPECT_FALSE(window->Ui()->actionCopyFilters->isEnabled());
    EXPECT_FALSE(window->Ui()->actionPasteFilters->isEnabled());

    // Opening twice keeps only the second build's per-item sub-menus.
    ASSERT_TRUE(ClickRow("RedPlane"));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(RightClick(list->viewport(), RowPoint("RedPlane"), [](QMenu *) {}));
    int colourMenus = 0;
    // Counted over all menus below the window by object name. A second one would be left over from
    // the first opening.
    for (QMenu *menu : window->findChildren<QMenu *>(QStringLiteral("colorMenu")))
        colourMenus += menu ? 1 : 0;
    EXPECT_EQ(colourMenus, 1);
}

// The source menu shows words: the text of every entry and sub-menu, and of the show and hide
// transition menus' own entries, is a key with English text in the bundle's locale file (the
// transition types show their own display names).
TEST_F(MainWindowMenus, EveryEntryOfTheSourceMenuHasEnglishWords)
{
    ShowBlue();
    ASSERT_TRUE(ClickRow("WhiteSquare"));
    // Loads the English texts and collects in "missing" the keys that have none, so one run
    // reports all the gaps together instead of stopping at the first.
    EnglishWords english;
    ASSERT_NE(english.texts, nullptr) << english.path;
    SourceTree *list = window->Ui()->sources;
    ASSERT_TRUE(RightClick(list->viewport(), RowPoint("WhiteSquare"), [&](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() || qobject_cast<QWidgetAction *>(action))
                continue;
            english.check(action->menu() ? action->menu()->title() : action->text());
        }
        for (const char *title : {"ShowTransition", "HideTransition"}) {
            QMenu *transitions = SubMenu(menu, {QString::fromLatin1(title)});
            ASSERT_NE(transitions, nullptr) << title;
            // Transition types are recognised by their "transition_id" property and left out,
            // because their names come from the modules and not from the locale file.
            for (QAction *action : transitions->actions())
                if (!action->isSeparator() && !qobject_cast<QWidgetAction *>(action) &&
                    action->property("transition_id").toString().isEmpty())
                    english.check(action->text());
        }
    }));
    EXPECT_TRUE(english.missing.isEmpty())
        << "shown as keys: " << english.missing.join(QStringLiteral(", ")).toStdString();
}

// Walks a table of menu entries and, after each, asks the core whether the item has changed. The
// rows build on one another: Bicubic replaces Bilinear, and None takes away the Fade set before,
// so their order must be kept for the final check of the marks.
TEST_F(MainWindowMenus, SourceMenuEntriesChangeTheItem)
{
    ShowBlue();
    rir_sceneitem_t *square = ClickRow("WhiteSquare");
    ASSERT_TRUE(square);
    SourceTree *list = window->Ui()->sources;
    // Read before the loop, since a newly chosen show transition is expected to start with the
    // duration of the window's own transition.
    const int transitionDuration = window->GetTransitionDuration();
    struct Case
    {
        QStringList path;
        std::function<bool()> done;
    };
    const std::vector<Case> cases = {
        {{"BlendingMode", "BlendingMode.Additive"},
         [&] { return rir_sceneitem_get_blending_mode(square) == RIR_BLEND_ADDITIVE; }},
        {{"BlendingMethod", "BlendingMethod.SrgbOff"},
         [&] { return rir_sceneitem_get_blending_method(square) == RIR_BLEND_METHOD_SRGB_OFF; }},
        {{"Basic.MainMenu.Advance", "ScaleFiltering", "ScaleFiltering.Bilinear"},
         [&] { return rir_sceneitem_get_scale_filter(square) == RIR_SCALE_BILINEAR; }},
        {{"Basic.MainMenu.Advance", "ScaleFiltering", "ScaleFiltering.Bicubic"},
         [&] { return rir_sceneitem_get_scale_filter(square) == RIR_SCALE_BICUBIC; }},
        {{"Basic.MainMenu.Edit.Order", "actionMoveToBottom"}, [&] { return RowOf("WhiteSquare") == 1; }},
        {{"ShowTransition", "Fade"},
         [&] {
             rir_source_t *shown = rir_sceneitem_get_transition(square, true);
             return shown && strcmp(rir_source_get_id(shown), "fade_transition") == 0 &&
                    int(rir_sceneitem_get_transition_duration(square, true)) == transitionDuration &&
                    TopUndoName().startsWith(QStringLiteral("Undo.ShowTransition"));
         }},
        {{"HideTransition", "Cut"},
         [&] {
             rir_source_t *hidden = rir_sceneitem_get_transition(square, false);
             return hidden && strcmp(rir_source_get_id(hidden), "cut_transition") == 0;
         }},
        {{"ShowTransition", "None"},
         [&] {
             return !rir_sceneitem_get_transition(square, true) &&
                    rir_sceneitem_get_transition_duration(square, true) == 0;
         }},
        {{"ChangeBG", "CustomColor"}, [&] { return ItemSetting(square, "color-preset") == 0; }},
        {{"Basic.MainMenu.SourceProjector", "Basic.MainMenu.SourceProjector.Window"},
         [&] {
             const std::vector<RIRProjector *> open = window->OpenProjectors();
             return open.size() == 1 && open.front()->GetProjectorType() == ProjectorType::Source &&
                    strcmp(rir_source_get_name(open.front()->GetSource()), "WhiteSquare") == 0;
         }},
    };
    for (const Case &entry : cases) {
        const std::string label = entry.path.join(QLatin1Char('/')).toStdString();
        // The answer has to be waiting before the entry is chosen, as the colour dialog blocks
        // inside the right click.
        if (entry.path.last() == QLatin1String("CustomColor"))
            WhenDialogsOpen({Cancel()});
        // Selected anew for each row, since the steps before may have changed the selection or
        // moved the item.
        ClickRow("WhiteSquare");
        ASSERT_TRUE(RightClick(list->viewport(), RowPoint("WhiteSquare"), [&](QMenu *menu) {
            Choose(menu, entry.path);
        })) << label;
        EXPECT_TRUE(QTest::qWaitFor(entry.done, 5000)) << label;
        EXPECT_TRUE(AllAnswered()) << label;
    }
    // The menus show the chosen values when they open again.
    QStringList checked;
    ClickRow("WhiteSquare");
    ASSERT_TRUE(RightClick(list->viewport(), RowPoint("WhiteSquare"), [&](QMenu *menu) {
        // One path for each group of choices that was changed. The count of five says that each of
        // them carries its mark, and the joined names in the message tell which one is missing.
        for (const QStringList &path :
             {QStringList{"BlendingMode", "BlendingMode.Additive"},
              QStringList{"BlendingMethod", "BlendingMethod.SrgbOff"},
              QStringList{"Basic.MainMenu.Advance", "ScaleFiltering", "ScaleFiltering.Bicubic"},
              QStringList{"HideTransition", "Cut"}, QStringList{"ShowTransition", "None"}})
            if (QAction *action = Find(menu, path); action && action->isChecked())
                checked << path.last();
    }));
    EXPECT_EQ(checked.size(), 5) << checked.join(QLatin1Char(',')).toStdString();

    // Undoing the last transition choice brings the fade back.
    EXPECT_TRUE(TopUndoName().startsWith(QStringLiteral("Undo.ShowTransition")));
    // The colour and projector rows leave no undo step above the transition's, so a single undo
    // takes back the choice of None and restores the fade.
    window->UndoStack().undo();
    EXPECT_TRUE(rir_sceneitem_get_transition(square, true));
    ClearShownProjectors();

    // Delete asks first, then removes the item.
    ClickRow("WhiteSquare");
    WhenDialogsOpen({Press(QDialogButtonBox::Ok)});
    ASSERT_TRUE(RightClick(list->viewport(), RowPoint("WhiteSquare"), [&](QMenu *menu) { Choose(menu, {"Delete"}); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return RowOf("WhiteSquare") < 0; }, 5000));
}

// Follows the stored values of an item's background: "color-preset" is 0 without a colour, 1 for a
// custom colour and the preset's number plus one for a preset. The text in "color" is filled for a
// custom colour alone.
TEST_F(MainWindowMenus, BackgroundColoursArePaintedStoredAndRemembered)
{
    ShowBlue();
    rir_sceneitem_t *square = ClickRow("WhiteSquare");
    ASSERT_TRUE(square);
    SourceTree *list = window->Ui()->sources;
    EXPECT_EQ(ItemSetting(square, "color-preset"), 0);

    // An item that never had a colour: "NoColor" is checked; preset 3 marks only itself.
    bool noneChecked = false;
    QStringList marked;
    ASSERT_TRUE(RightClick(list->viewport(), RowPoint("WhiteSquare"), [&](QMenu *menu) {
        QMenu *colours = SubMenu(menu, {"ChangeBG"});
        ASSERT_TRUE(colours);
        noneChecked = Find(colours, {"NoColor"})->isChecked();
        QWidget *selector = ColourSelector(colours);
        ASSERT_TRUE(selector);
        auto *preset = selector->findChild<ColorButton *>(QStringLiteral("preset3"));
        ASSERT_TRUE(preset);
        // The signal is emitted directly, because the selector sits inside an open menu where a
        // simulated click would depend on the menu's handling of the mouse.
        emit preset->released();
        for (ColorButton *button : selector->findChildren<ColorButton *>())
            if (button->Selected())
                marked << button->objectName();
    }));
    EXPECT_TRUE(noneChecked);
    EXPECT_EQ(marked, QStringList({"preset3"}));
    // Button "preset3" is stored as 3 + 1 = 4, which leaves 1 free for the custom colour.
    EXPECT_EQ(ItemSetting(square, "color-preset"), 4);
    EXPECT_EQ(ItemText(square, "color"), QString());
    SourceTreeItem *row = list->GetItemWidget(RowOf("WhiteSquare"));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->styleSheet().contains(QStringLiteral("rgba(55,158,55,55%)"))) << row->styleSheet().toStdString();

    // A custom colour chosen in the dialog is stored, painted and becomes the newest recent one.
    const QColor chosen(10, 200, 30, 128);
    WhenDialogsOpen({[&](QWidget *modal) {
        auto *dialog = qobject_cast<VEXColorDialogView *>(modal);
        ASSERT_TRUE(dialog) << "the colour dialog";
        // The dialog opens with a translucent red and not with the preset's colour, as the item
        // has no custom colour stored yet.
        EXPECT_EQ(dialog->currentColor().name(QColor::HexArgb), QStringLiteral("#55ff0000"));
        dialog->setCurrentColor(chosen);
        dialog->colorDialog()->accept();
    }});
    ASSERT_TRUE(RightClick(list->viewport(), RowPoint("WhiteSquare"), [&](QMenu *menu) {
        Choose(menu, {"ChangeBG", "CustomColor"});
    }));
    EXPECT_TRUE(AllAnswered());
    EXPECT_EQ(ItemSetting(square, "color-preset"), 1);
    // The alpha comes first in this notation: (10, 200, 30) with an alpha of 128 is stored as
    // "#800ac81e".
    EXPECT_EQ(ItemText(square, "color"), chosen.name(QColor::HexArgb));
    EXPECT_EQ(window->SourceRecentColors(), QStringList({chosen.name(QColor::HexArgb)}));

    // The recent colour's button is marked; "NoColor" clears the item.
    QStringList recent;
    ASSERT_TRUE(RightClick(list->viewport(), RowPoint("WhiteSquare"), [&](QMenu *menu) {
        QWidget *selector = ColourSelector(SubMenu(menu, {"ChangeBG"}));
        ASSERT_TRUE(selector);
        for (ColorButton *button : selector->findChildren<ColorButton *>())
            if (button->Selected())
                recent << button->objectName();
        Choose(menu, {"ChangeBG", "NoColor"});
    }));
    // The mark was read before the choice in the same callback, and the stored values are read
    // after the menu has closed, when "NoColor" has cleared both.
    EXPECT_EQ(recent, QStringList({"custom1"}));
    EXPECT_EQ(ItemSetting(square, "color-preset"), 0);
    EXPECT_EQ(ItemText(square, "color"), QString());
}

// The background-colour sub-menu as the user opens it: the selector under its entries
// takes the selector's own style sheet, and its rows lie on the menu's own background.
TEST_F(MainWindowMenus, TheColourSubMenuShowsTheSelectorInItsOwnStyle)
{
    ShowBlue();
    ASSERT_TRUE(ClickRow("WhiteSquare"));
    SourceTree *list = window->Ui()->sources;
    QString sheet;
    QColor menuBackground, presetRowBackground;
    ASSERT_TRUE(RightClick(list->viewport(), RowPoint("WhiteSquare"), [&](QMenu *menu) {
        QAction *entry = Find(menu, {"ChangeBG"});
        ASSERT_TRUE(entry && entry->menu());
        // A pointer resting on the entry would open the sub-menu in real use. Here the entry is
        // made active and the sub-menu is opened at its top right corner by hand.
        menu->setActiveAction(entry);
        QMenu *colours = entry->menu();
        colours->popup(menu->mapToGlobal(menu->actionGeometry(entry).topRight()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(colours));
        auto *selector = qobject_cast<ColorSelectNew *>(ColourSelector(colours));
        ASSERT_TRUE(selector);
        ASSERT_TRUE(QTest::qWaitFor([&] { return selector->isVisible(); }, 5000));
        sheet = selector->styleSheet();
        QWidget *presets = selector->findChild<QWidget *>(QStringLiteral("presetFrame"));
        ASSERT_TRUE(presets);
        // Being visible does not yet mean being painted; the pause gives the screen time to show
        // the sub-menu before the picture is taken.
        QTest::qWait(100);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        // Beside the "NoColor" entry's text, and on the preset row's edge between the menu's border and the first
        // button.
        const QRect none = colours->actionGeometry(Find(colours, {"NoColor"}));
        // Read four pixels inside the right edge of the entry, where no letters lie, and compared
        // with a point one pixel inside the preset row. Equal colours mean that the selector does
        // not paint a background of its own over the menu's.
        menuBackground = screen.pixelColor(colours->mapToGlobal(QPoint(none.right() - 4, none.center().y())));
        presetRowBackground = screen.pixelColor(presets->mapToGlobal(QPoint(1, presets->height() / 2)));
        ScreenOf("context-menu-background-colours");
        colours->close();
    }));
    // The style sheet is loaded independently of the selector and has to be contained in the
    // selector's own, which may have more added to it.
    const QString own = vex_load_css({QStringLiteral("ColorSelect")});
    ASSERT_FALSE(own.isEmpty()) << "no style sheet \"ColorSelect\" in the resources";
    EXPECT_TRUE(sheet.contains(own)) << sheet.toStdString();
    EXPECT_EQ(presetRowBackground.name(), menuBackground.name());
}

// The selector on its own: the recent row from "color-order", the preset rules and the rings of a marked button.
TEST(ColourSelector, RecentRowPresetsAndTheMarkedRings)
{
    // The first two rows both store nothing and differ in the label, which decides whether the
    // array is created at all. A missing array and an empty one have to look the same.
    struct Case
    {
        const char *label;
        QStringList stored;
    };
    const Case cases[] = {{"no array", {}}, {"empty array", {}}, {"three colours", {"#102030", "red", "#0a0b0c"}}};
    for (const Case &entry : cases) {
        RIRDataAutoRelease settings = rir_data_create();
        if (QLatin1String(entry.label) != QLatin1String("no array")) {
            RIRDataArrayAutoRelease order = rir_data_array_create();
            for (const QString &colour : entry.stored) {
                RIRDataAutoRelease item = rir_data_create();
                rir_data_set_string(item, "color", colour.toUtf8().constData());
                rir_data_array_push_back(order, item);
            }
            rir_data_set_array(settings, "color-order", order);
        }
        ColorSelectNew selector(nullptr);
        selector.UpdateRecentColorOrder(settings);
        selector.show();
        // The row of recent colours has to hide completely when there are none, so that no gap is
        // left above the presets.
        QFrame *recentRow = selector.findChild<QFrame *>(QStringLiteral("recentColorWidget"));
        ASSERT_TRUE(recentRow) << entry.label;
        EXPECT_EQ(recentRow->isVisible(), !entry.stored.isEmpty()) << entry.label;
        QStringList shown, hidden, texts, colours;
        for (ColorButton *button : recentRow->findChildren<ColorButton *>()) {
            (button->isVisible() ? shown : hidden) << button->objectName();
            // The property keeps the text as it was stored, whereas Color() gives the normalised
            // form: "red" stays "red" in one and becomes "#ff0000" in the other.
            texts << button->property("bgColor").toString();
            colours << button->Color();
        }
        if (entry.stored.isEmpty()) {
            EXPECT_TRUE(shown.isEmpty() && hidden.isEmpty()) << entry.label;
            continue;
        }
        // Stored order first; the gaps keep the row eight buttons wide.
        EXPECT_EQ(shown, QStringList({"custom1", "custom2", "custom3"}));
        // Three colours leave five fillers to reach eight places. The fillers are hidden and carry
        // the class name as object name and black as colour.
        EXPECT_EQ(hidden, QStringList(5, QStringLiteral("ColorButton")));
        EXPECT_EQ(texts.mid(0, 4), QStringList({"#102030", "red", "#0a0b0c", "#000000"}));
        EXPECT_EQ(colours.mid(0, 3), QStringList({"#102030", "#ff0000", "#0a0b0c"}));
        for (int n = 1; n <= 8; ++n) {
            ColorButton *preset = selector.findChild<ColorButton *>(QStringLiteral("preset%1").arg(n));
            ASSERT_TRUE(preset) << n;
            // The property holds the preset's number, which the style sheet uses to select the
            // background colour, as in the rule compared below for number 3.
            EXPECT_EQ(preset->property("bgColor").toInt(), n);
        }
        EXPECT_TRUE(selector.styleSheet().contains(
            QStringLiteral("ColorSelect QPushButton[bgColor=\"3\"] { background-color: #379e37; }")))
            << selector.styleSheet().toStdString();
        // Also without a main window the selector takes its own named sheet.
        const QString own = vex_load_css({QStringLiteral("ColorSelect")});
        EXPECT_FALSE(own.isEmpty());
        EXPECT_TRUE(selector.styleSheet().startsWith(own)) << selector.styleSheet().toStdString();

        // A marked button: light grey, dark, white, then its colour, from the outside in (edges antialiased).
        ColorButton *first = selector.findChild<ColorButton *>(QStringLiteral("custom1"));
        ASSERT_TRUE(first);
        first->SetSelect(true);
        const QImage picture = first->grab().toImage();
        // Half the width serves as x and as y, so the samples lie on the horizontal line through
        // the middle of a square button.
        const int c = first->width() / 2;
        const struct
        {
            int offset;
            // Offsets from the centre to the left: 12 pixels out lies the grey ring, 11 the dark
            // one, 9 the white one, and at 0 the colour itself. The sum of the three channel
            // differences may reach 45, which allows for the smoothed edges.
            QColor expected;
        } rings[] = {{-12, QColor("#bababa")}, {-11, QColor("#2d2d2d")}, {-9, Qt::white}, {0, QColor("#102030")}};
        for (const auto &ring : rings) {
            const QColor seen = picture.pixelColor(c + ring.offset, c);
            EXPECT_LE(std::abs(seen.red() - ring.expected.red()) + std::abs(seen.green() - ring.expected.green()) +
                          std::abs(seen.blue() - ring.expected.blue()),
                      45)
                << ring.offset << " " << seen.name().toStdString();
        }
    }
}

// Goes through three places that have menus of their own: the preview, the program display in
// studio mode and the placeholder shown while the preview is disabled. The selection is cleared
// first, since a selected item would add its entries to the preview's menu.
TEST_F(MainWindowMenus, PreviewProgramAndPlaceholderMenus)
{
    ShowBlue();
    window->Ui()->sources->clearSelection();
    RIRBasicPreview *preview = window->Ui()->preview;
    const QPoint centre(preview->width() / 2, preview->height() / 2);

    // The preview with no selected item: the preview entries, then the menu of no item.
    QStringList top, previewEntries;
    ASSERT_TRUE(RightClick(preview, centre, [&](QMenu *menu) {
        top = Entries(menu);
        previewEntries = Entries(SubMenu(menu, {"Basic.Main.Preview"}));
        ScreenOf("context-menu-preview");
    }));
    EXPECT_EQ(top, QStringList({"Basic.Main.Preview>", "Screenshot.Preview", "Add.Source", "-", "actionCopySource",
                                "actionPasteRef", "actionPasteDup", "-", "Basic.MainMenu.Advance>"}));
    EXPECT_EQ(previewEntries, QStringList({"Basic.Main.PreviewConextMenu.Enable", "actionLockPreview",
                                           "Basic.MainMenu.Edit.Scale>", "Basic.MainMenu.PreviewProjector>"}));
    ASSERT_TRUE(RightClick(preview, centre, [&](QMenu *menu) {
        Choose(menu,
               {"Basic.Main.Preview", "Basic.MainMenu.PreviewProjector", "Basic.MainMenu.PreviewProjector.Window"});
    }));
    // The menu entry has opened exactly one projector, and its type shows that it is the
    // preview's. It is closed again, so that the later count of one belongs to the program entry
    // alone.
    ASSERT_EQ(window->OpenProjectors().size(), 1u);
    EXPECT_EQ(window->OpenProjectors().front()->GetProjectorType(), ProjectorType::Preview);
    ClearShownProjectors();

    // In studio mode the enable entry is off and unchecked; the program display has its own menu.
    ASSERT_TRUE(window->SetPreviewProgramMode(true));
    // Both start as true, the opposite of the expected values, so that they prove the callback has
    // run.
    bool enableChecked = true, enableEnabled = true;
    ASSERT_TRUE(RightClick(preview, centre, [&](QMenu *menu) {
        QAction *enable = Find(menu, {"Basic.Main.Preview", "Basic.Main.PreviewConextMenu.Enable"});
        enableChecked = enable->isChecked();
        enableEnabled = enable->isEnabled();
    }));
    EXPECT_FALSE(enableChecked);
    EXPECT_FALSE(enableEnabled);
    RIRQTDisplay *program = window->ProgramDisplay();
    ASSERT_TRUE(program);
    QStringList programEntries;
    ASSERT_TRUE(RightClick(program, QPoint(program->width() / 2, program->height() / 2), [&](QMenu *menu) {
        // The entries are read before the choice, because choosing closes the menu.
        programEntries = Entries(menu);
        Choose(menu, {"StudioProgramWindow"});
    }));
    EXPECT_EQ(programEntries,
              QStringList({"StudioProgramProjector>", "StudioProgramWindow", "Screenshot.StudioProgram"}));
    ASSERT_EQ(window->OpenProjectors().size(), 1u);
    EXPECT_EQ(window->OpenProjectors().front()->GetProjectorType(), ProjectorType::StudioProgram);
    ClearShownProjectors();
    ASSERT_TRUE(window->SetPreviewProgramMode(false));

    // The placeholder of a disabled preview: its enable entry turns the preview back on.
    window->TogglePreview();
    QWidget *placeholder = window->Ui()->previewDisabledWidget;
    ASSERT_TRUE(QTest::qWaitFor([&] { return placeholder->isVisible(); }, 5000));
    QStringList placeholderEntries;
    bool checked = true;
    // Opened twice, so that the count below can show whether the first projector sub-menu was
    // removed when the second was built.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(RightClick(placeholder, QPoint(10, 10), [&](QMenu *menu) {
            placeholderEntries = Entries(menu);
            checked = menu->actions().front()->isChecked();
        }));
    EXPECT_EQ(placeholderEntries,
              QStringList({"Basic.Main.PreviewConextMenu.Enable", "PreviewProjector>", "PreviewWindow"}));
    EXPECT_FALSE(checked);
    int projectorMenus = 0;
    // Searches all widgets of the application and not the children of the window, so a leftover is
    // found whatever its parent is.
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->title() == QLatin1String("PreviewProjector"))
            ++projectorMenus;
    EXPECT_EQ(projectorMenus, 1);
    ASSERT_TRUE(RightClick(placeholder, QPoint(10, 10),
                           [&](QMenu *menu) { Choose(menu, {"Basic.Main.PreviewConextMenu.Enable"}); }));
    EXPECT_TRUE(window->PreviewEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !placeholder->isVisible(); }, 5000));
}

// Covers the menu of the current scene and the actions behind it: hiding in the multiview, a scene
// window, copying filters between scenes and the double click.
TEST_F(MainWindowMenus, SceneListMenuListsTheSceneActionsAndCopiesFilters)
{
    ShowBlue();
    // The dock's current scene is the one whose tile was clicked.
    QStringList top, multiview;
    // The three flags start with the opposite of what is expected, so a value that was not read in
    // the callback makes the test fail.
    bool copyEnabled = true, pasteEnabled = true, showChecked = false;
    ASSERT_TRUE(RightClick(dock, QPoint(20, 20), [&](QMenu *menu) {
        top = Entries(menu);
        multiview = Entries(SubMenu(menu, {"ShowInMultiview"}));
        copyEnabled = Find(menu, {"Copy.Filters"})->isEnabled();
        pasteEnabled = Find(menu, {"Paste.Filters"})->isEnabled();
        showChecked = Find(menu, {"ShowInMultiview", "Show"})->isChecked();
        ScreenOf("context-menu-scene-list");
    }));
    EXPECT_EQ(top,
              QStringList({"Copy.Scene", "Rename", "Delete", "-", "Filters", "Copy.Filters", "Paste.Filters", "-",
                           "Projector>", "Screenshot.Scene", "-", "ShowInMultiview>", "TransitionOverride>", "-"}));
    EXPECT_EQ(multiview, QStringList({"Show", "-", "Hide"}));
    EXPECT_FALSE(copyEnabled) << "the scene has no filters";
    EXPECT_FALSE(pasteEnabled) << "nothing copied yet";
    EXPECT_TRUE(showChecked) << "a scene without the setting shows in the multiview";

    // Hide from the multiview; a window of the scene; filters copied from Blue and pasted on Red.
    ASSERT_TRUE(RightClick(dock, QPoint(20, 20), [&](QMenu *menu) { Choose(menu, {"ShowInMultiview", "Hide"}); }));
    {
        // The private settings are fetched again after the entry has run. The menu showed "Show"
        // as checked while nothing was stored, so the false read here comes from choosing "Hide".
        RIRDataAutoRelease settings(rir_source_get_private_settings(blueScene));
        EXPECT_FALSE(rir_data_get_bool(settings, "show_in_multiview"));
    }
    ASSERT_TRUE(RightClick(dock, QPoint(20, 20), [&](QMenu *menu) { Choose(menu, {"Projector", "SceneWindow"}); }));
    ASSERT_EQ(window->OpenProjectors().size(), 1u);
    EXPECT_EQ(window->OpenProjectors().front()->GetSource().Get(), blueScene.Get());
    ClearShownProjectors();

    RIRSourceAutoRelease filter(rir_source_create("color_filter_v2", "Tint", nullptr, nullptr));
    ASSERT_TRUE(filter.Get()) << "the filters module";
    rir_source_filter_add(blueScene, filter);
    ASSERT_TRUE(RightClick(dock, QPoint(20, 20), [&](QMenu *menu) { Choose(menu, {"Copy.Filters"}); }));
    // Pasting onto the scene it came from changes nothing.
    ASSERT_TRUE(RightClick(dock, QPoint(20, 20), [&](QMenu *menu) { Choose(menu, {"Paste.Filters"}); }));
    EXPECT_EQ(rir_source_filter_count(blueScene), 1u);
    ClickScene("Red");
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Red"); }, 5000));
    ASSERT_TRUE(RightClick(dock, QPoint(20, 20), [&](QMenu *menu) { Choose(menu, {"Paste.Filters"}); }));
    // Red had no filter, so one means that the paste arrived.
    EXPECT_EQ(rir_source_filter_count(redScene), 1u);

    // A double click sends the scene to the program only in studio mode with the setting on.
    struct DoubleClick
    {
        bool studio;
        bool setting;
        bool transitions;
    };
    // The three rows leave out one condition at a time: the setting without studio mode, studio
    // mode without the setting, and both together. The last one alone is expected to send Blue.
    for (const DoubleClick &entry :
         {DoubleClick{false, true, false}, DoubleClick{true, false, false}, DoubleClick{true, true, true}}) {
        ClickScene("Red");
        ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Red"); }, 5000));
        if (entry.studio) {
            ASSERT_TRUE(window->SetPreviewProgramMode(true));
        }
        config_set_bool(global, "BasicWindow", "TransitionOnDoubleClick", entry.setting);
        ClickScene("Blue");
        ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Blue"); }, 5000));
        // The program's scene before the double click. In studio mode this is Red, since clicking
        // Blue has changed the preview and not the program.
        const QString before = QString::fromUtf8(rir_source_get_name(window->ProgramSceneSource()));
        // The handler is called directly, because a real double click would consist of two clicks
        // with effects of their own.
        window->OnScenesItemDoubleClicked();
        if (entry.transitions) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return QString::fromUtf8(rir_source_get_name(window->ProgramSceneSource())) == "Blue"; }, 5000));
        } else if (entry.studio) {
            EXPECT_EQ(QString::fromUtf8(rir_source_get_name(window->ProgramSceneSource())), before);
        }
        ASSERT_TRUE(window->SetPreviewProgramMode(false));
    }
}

// Saves two projector windows with the collection, adds two records that match nothing, and loads
// the file with the setting off and on. Four records are in the file, and two windows may come
// back.
TEST_F(MainWindowMenus, ProjectorsAreSavedWithTheCollectionAndReopenAtLoad)
{
    ShowBlue();
    config_set_bool(global, "BasicWindow", "SaveProjectors", true);
    window->OpenSceneWindow();
    window->OpenPreviewWindow();
    std::vector<RIRProjector *> open = window->OpenProjectors();
    ASSERT_EQ(open.size(), 2u);
    QWidget *sceneHost = open.front()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sceneHost));
    // A position and size that no default would give, so that finding them again after the load
    // proves the geometry was stored and applied.
    sceneHost->setGeometry(140, 160, 500, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sceneHost->geometry().topLeft() == QPoint(140, 160); }, 5000));

    // The save that quitting makes writes one record per open projector.
    window->SaveProjectNow();
    // The file on the disk is read, not the window's state, because the records are what a later
    // start would find.
    QFile file(collectionPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    RIRDataAutoRelease data(rir_data_create_from_json(file.readAll().constData()));
    file.close();
    rir_data_array_t *saved = rir_data_get_array(data, "saved_projectors");
    ASSERT_TRUE(saved);
    ASSERT_EQ(rir_data_array_count(saved), 2u);
    RIRDataAutoRelease first(rir_data_array_item(saved, 0));
    RIRDataAutoRelease second(rir_data_array_item(saved, 1));
    // The record of type 1 comes back as the scene window below and that of type 2 as the preview.
    // The preview's record has no name, since it is tied to no particular source.
    EXPECT_EQ(rir_data_get_int(first, "type"), 1);
    EXPECT_STREQ(rir_data_get_string(first, "name"), "Blue");
    EXPECT_EQ(rir_data_get_int(first, "monitor"), -1);
    EXPECT_STRNE(rir_data_get_string(first, "geometry"), "");
    EXPECT_EQ(rir_data_get_int(second, "type"), 2);
    EXPECT_FALSE(rir_data_has_user_value(second, "name"));

    // Records that no longer match anything: a source renamed since, a screen that does not exist.
    auto addRecord = [&](int type, int monitor, const char *name) {
        // Adds to the array that belongs to the loaded data, so writing that data below includes
        // the new records. The array's reference is given back after the file has been written.
        RIRDataAutoRelease record(rir_data_create());
        rir_data_set_int(record, "type", type);
        rir_data_set_int(record, "monitor", monitor);
        rir_data_set_string(record, "geometry", "");
        rir_data_set_string(record, "name", name);
        rir_data_array_push_back(saved, record);
    };
    addRecord(0, -1, "Gone");
    // The number of screens is one past the last index, which makes this a projector for a screen
    // that does not exist.
    addRecord(4, int(QGuiApplication::screens().size()), "");
    rir_data_save_json(data, collectionPath.toUtf8().constData());
    rir_data_array_release(saved);

    struct Reload
    {
        bool setting;
        size_t reopened;
    };
    // The round with the setting off comes first, so that windows found in the second round can
    // only have come from that round's load.
    for (const Reload &entry : {Reload{false, 0}, Reload{true, 2}}) {
        // Clearing the scene data closes the projectors as well, which the assertion confirms
        // before each load.
        window->ClearSceneData();
        ASSERT_TRUE(window->OpenProjectors().empty());
        config_set_bool(global, "BasicWindow", "SaveProjectors", entry.setting);
        window->Load(collectionPath.toUtf8().constData());
        open = window->OpenProjectors();
        ASSERT_EQ(open.size(), entry.reopened) << entry.setting;
        if (!entry.reopened)
            continue;
        EXPECT_EQ(open[0]->GetProjectorType(), ProjectorType::Scene);
        EXPECT_STREQ(rir_source_get_name(open[0]->GetSource()), "Blue");
        EXPECT_FALSE(open[0]->isVertical);
        EXPECT_EQ(open[1]->GetProjectorType(), ProjectorType::Preview);
        QWidget *host = open[0]->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host));
        EXPECT_TRUE(QTest::qWaitFor([&] { return host->geometry().topLeft() == QPoint(140, 160); }, 5000))
            << host->geometry().x() << "," << host->geometry().y();
        host->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/main-window-reopened-projector.png"));
    }
    ClearShownProjectors();
}

// Two subjects share the window's vertical canvas: the event told to listeners when its view is
// made or removed, and the sizes and frame rate it takes from the profile. The values changed in
// the profile are put back at the end of the part about sizes.
TEST_F(MainWindowMenus, VerticalViewResetsTellTheProductAndTheFrameRateFollowsTheProfile)
{
    std::vector<int> events;
    // Captures nothing, so it converts to a plain function pointer. The list travels as the data
    // pointer, and the same pair has to be given again to remove the listener.
    auto listener = [](vex_frontend_event event, const QList<QVariant> &, void *data) {
        static_cast<std::vector<int> *>(data)->push_back(int(event));
    };
    ASSERT_TRUE(window->GetApi());
    window->GetApi()->vex_frontend_add_event_callback(listener, &events);
    auto viewEvents = [&] { return std::count(events.begin(), events.end(), 24); };
    // Made once; then removed and made again; then removed.
    window->ResetVerticalVideo();
    EXPECT_TRUE(window->HasVerticalView());
    // Making the view counts one event. Resetting an existing one removes it and makes it again,
    // which adds two and gives 3, and the removal brings the count to 4. Removing a view that is
    // not there adds nothing.
    EXPECT_EQ(viewEvents(), 1);
    window->ResetVerticalVideo();
    EXPECT_EQ(viewEvents(), 3);
    window->RemoveVerticalVideo();
    EXPECT_FALSE(window->HasVerticalView());
    EXPECT_EQ(viewEvents(), 4);
    window->RemoveVerticalVideo();
    EXPECT_EQ(viewEvents(), 4) << "nothing to remove";
    // The listener points at a local list, so it has to be taken off before this test returns,
    // while the window lives on until TearDown.
    window->GetApi()->vex_frontend_remove_event_callback(listener, &events);

    struct Rate
    {
        int type;
        const char *common;
        uint32_t num;
        uint32_t den;
    };
    // Different values for the integer and the fraction settings, so that the result shows which
    // of them a type has used.
    config_set_uint(window->Config, "Video", "FPSInt", 50);
    config_set_uint(window->Config, "Video", "FPSNum", 60000);
    config_set_uint(window->Config, "Video", "FPSDen", 1001);
    // The vertical canvas runs at the same rate as the profile gives the horizontal one.
    for (const Rate &rate :
         {Rate{1, "30", 50, 1}, Rate{2, "30", 60000, 1001}, Rate{0, "30", 30, 1}, Rate{0, "24 NTSC", 24000, 1001},
          Rate{0, "59.94", 60000, 1001}, Rate{0, "no such rate", 30, 1}}) {
        SCOPED_TRACE(std::to_string(rate.type) + " " + rate.common);
        config_set_uint(window->Config, "Video", "FPSType", uint64_t(rate.type));
        config_set_string(window->Config, "Video", "FPSCommon", rate.common);
        uint32_t num = 0, den = 0;
        window->GetConfigFPS(num, den);
        EXPECT_EQ(num, rate.num);
        EXPECT_EQ(den, rate.den);
        window->ResetVerticalVideo();
        rir_video_info vertical{};
        ASSERT_TRUE(vex_get_vertical_video_info(&vertical));
        EXPECT_EQ(vertical.fps_num, rate.num);
        EXPECT_EQ(vertical.fps_den, rate.den);
    }
    // An integer rate of zero cannot be used, and 30 takes its place.
    config_set_uint(window->Config, "Video", "FPSInt", 0);
    config_set_uint(window->Config, "Video", "FPSType", 1);
    window->ResetVerticalVideo();
    rir_video_info vertical{};
    ASSERT_TRUE(vex_get_vertical_video_info(&vertical));
    EXPECT_EQ(vertical.fps_num, 30u) << "no rate is 30";

    // The vertical sizes are the profile's own, small ones too; a canvas the core refuses
    // leaves no view, and the resize signals still carry the profile's sizes.
    std::map<std::string, uint64_t> kept;
    for (const char *key : {"BaseCXV", "BaseCYV", "OutputCXV", "OutputCYV"})
        kept[key] = config_get_uint(window->Config, "Video", key);
    // The spies are created right before the two resets they observe, so the expected count of two
    // leaves out the resets made earlier.
    QSignalSpy canvas(window.get(), &RIRBasic::CanvasResizedV);
    QSignalSpy output(window.get(), &RIRBasic::OutputResizedV);
    for (const char *key : {"BaseCXV", "BaseCYV"})
        config_set_uint(window->Config, "Video", key, 24);
    config_set_uint(window->Config, "Video", "OutputCXV", 16);
    config_set_uint(window->Config, "Video", "OutputCYV", 20);
    window->ResetVerticalVideo();
    EXPECT_TRUE(window->HasVerticalView());
    ASSERT_TRUE(vex_get_vertical_video_info(&vertical));
    EXPECT_EQ(vertical.base_width, 24u);
    EXPECT_EQ(vertical.base_height, 24u);
    EXPECT_EQ(vertical.output_width, 16u);
    EXPECT_EQ(vertical.output_height, 20u);
    // A canvas of width zero is refused, so no view exists afterwards. The signal carries (0, 24)
    // nevertheless, as it passes on the profile's sizes and not those of a view.
    config_set_uint(window->Config, "Video", "BaseCXV", 0);
    window->ResetVerticalVideo();
    EXPECT_FALSE(window->HasVerticalView()) << "no 1080 x 1920 stands in for a zero width";
    ASSERT_EQ(canvas.size(), 2);
    EXPECT_EQ(canvas.last(), (QList<QVariant>{0u, 24u}));
    EXPECT_EQ(output.last(), (QList<QVariant>{16u, 20u}));
    for (const auto &[key, value] : kept)
        config_set_uint(window->Config, "Video", key.c_str(), value);
    window->RemoveVerticalVideo();
}

} // namespace

// The undo of an addition has to find what it added even when other items or names have come in
// between. The test adds an existing source as a reference and then creates a new one, and
// disturbs each of them before undoing.
TEST_F(MainWindowScenes, AddSourceDialogsUndoRemovesExactlyTheItemOrSourceItAdded)
{
    ASSERT_EQ(CurrentName(), QStringLiteral("Red"));
    rir_scene_t *red = rir_scene_from_source(redScene);
    auto dialogOf = [](QWidget *modal) { return qobject_cast<RIRBasicSourceSelect *>(modal); };
    // The texts of the list in their displayed order, used to compare the offered sources as a
    // whole.
    auto listed = [](const QListWidget *list) {
        QStringList names;
        for (int row = 0; row < list->count(); ++row)
            names.append(list->item(row)->text());
        return names;
    };

    // An existing source as a reference: OK waits for a choice from the list.
    WhenDialogsOpen({[&](QWidget *modal) {
        RIRBasicSourceSelect *dialog = dialogOf(modal);
        ASSERT_TRUE(dialog) << "the add-source dialog";
        QPushButton *ok = dialog->buttonBox->button(QDialogButtonBox::Ok);
        EXPECT_EQ(listed(dialog->sourceList), (QStringList{"BluePlane", "RedPlane", "WhiteSquare"}));
        // The product's own look: its style sheet and its size, the product's buttons.
        EXPECT_TRUE(dialog->styleSheet().contains(QStringLiteral("QListWidget#sourceList")));
        EXPECT_EQ(dialog->initialSize(), QSize(410, 373));
        EXPECT_TRUE(dialog->sourceVisible->isChecked());
        // Choosing "existing" enables the list and disables the name field. OK stays off until a
        // row is chosen, because there would be nothing to add.
        QTest::mouseClick(dialog->selectExisting, Qt::LeftButton);
        EXPECT_TRUE(dialog->sourceList->isEnabled());
        EXPECT_FALSE(dialog->sourceName->isEnabled());
        EXPECT_FALSE(ok->isEnabled()) << "nothing chosen yet";
        const QList<QListWidgetItem *> square = dialog->sourceList->findItems("WhiteSquare", Qt::MatchExactly);
        ASSERT_EQ(square.size(), 1);
        QTest::mouseClick(dialog->sourceList->viewport(), Qt::LeftButton, Qt::NoModifier,
                          dialog->sourceList->visualItemRect(square.front()).center());
        EXPECT_TRUE(ok->isEnabled());
        dialog->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/add-source-existing.png"));
        QTest::mouseClick(ok, Qt::LeftButton);
    }});
    window->AddSource("color_source");
    ASSERT_TRUE(AllAnswered());
    EXPECT_EQ(window->GetPropertiesWindow(), nullptr) << "no new source to set up";
    rir_sceneitem_t *reference = rir_scene_find_source(red, "WhiteSquare");
    ASSERT_TRUE(reference);
    // The identifier is kept and not the pointer: undo destroys the item, and redo makes a new one
    // that has to carry the same identifier.
    const int64_t referenceId = rir_sceneitem_get_id(reference);
    RIRSourceAutoRelease square(rir_get_source_by_name("WhiteSquare"));
    EXPECT_EQ(rir_sceneitem_get_source(reference), square.Get()) << "a reference shares the source";

    // Another item lands on top afterwards; undo takes the reference and leaves it.
    RIRSourceAutoRelease plane(rir_get_source_by_name("BluePlane"));
    // This item is added behind the back of the undo history and lies on top. An undo that simply
    // removed the topmost item would take the wrong one.
    rir_sceneitem_t *later = rir_scene_add(red, plane.Get());
    ASSERT_TRUE(later);
    const int64_t laterId = rir_sceneitem_get_id(later);
    window->Ui()->actionMainUndo->trigger();
    EXPECT_EQ(rir_scene_find_sceneitem_by_id(red, referenceId), nullptr);
    EXPECT_NE(rir_scene_find_sceneitem_by_id(red, laterId), nullptr) << "the item added later stays";
    window->Ui()->actionMainRedo->trigger();
    rir_sceneitem_t *back = rir_scene_find_sceneitem_by_id(red, referenceId);
    ASSERT_TRUE(back) << "redo brings the same item id back";
    EXPECT_EQ(rir_sceneitem_get_source(back), square.Get());

    // A new source: the proposed name is the type's first free one, fully selected; a
    // blank name is refused and records nothing.
    const QString image = QString::fromUtf8(rir_source_get_display_name("image_source"));
    // Two image sources occupy the plain name and number 2, although they are in no scene. The
    // proposal is therefore number 3.
    RIRSourceAutoRelease first(rir_source_create("image_source", image.toUtf8().constData(), nullptr, nullptr));
    RIRSourceAutoRelease second(
        rir_source_create("image_source", (image + " 2").toUtf8().constData(), nullptr, nullptr));
    const QString proposed = image + " 3";
    const size_t entriesBefore = window->UndoStack().undo_entries().size();
    // Three answers for two windows: the dialog, the warning above it and the dialog again. The
    // dialog can be answered twice, because the warning came between as another modal window.
    WhenDialogsOpen({[&](QWidget *modal) {
                         RIRBasicSourceSelect *dialog = dialogOf(modal);
                         ASSERT_TRUE(dialog);
                         EXPECT_EQ(dialog->sourceName->text(), proposed);
                         EXPECT_EQ(dialog->sourceName->selectedText(), proposed);
                         dialog->sourceName->setText(QStringLiteral("  \t "));
                         // Clicked from the event loop: the warning runs a loop of its own.
                         QTimer::singleShot(0, dialog->buttonBox->button(QDialogButtonBox::Ok), &QPushButton::click);
                     },
                     Press(QDialogButtonBox::Ok),
                     [&](QWidget *modal) {
                         RIRBasicSourceSelect *dialog = dialogOf(modal);
                         ASSERT_TRUE(dialog) << "the dialog stays open";
                         EXPECT_EQ(window->UndoStack().undo_entries().size(), entriesBefore);
                         dialog->sourceName->setText(proposed);
                         QTest::mouseClick(dialog->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
                     }});
    window->AddSource("image_source");
    ASSERT_TRUE(AllAnswered());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.front(), QString::fromUtf8(Str("NoNameEntered.Text")));
    if (QWidget *properties = window->GetPropertiesWindow())
        properties->close();
    RIRSourceAutoRelease made(rir_get_source_by_name(proposed.toUtf8().constData()));
    ASSERT_TRUE(made.Get());
    rir_sceneitem_t *madeItem = rir_scene_find_source(red, proposed.toUtf8().constData());
    ASSERT_TRUE(madeItem);
    const int64_t madeId = rir_sceneitem_get_id(madeItem);
    // The refused blank name has left no step, and the accepted one exactly one.
    EXPECT_EQ(window->UndoStack().undo_entries().size(), entriesBefore + 1);

    // The new source is renamed and another takes its old name: undo removes the one it made.
    rir_source_set_name(made.Get(), "Logo");
    RIRSourceAutoRelease namesake(rir_source_create("image_source", proposed.toUtf8().constData(), nullptr, nullptr));
    ASSERT_TRUE(rir_scene_add(red, namesake.Get()));
    window->Ui()->actionMainUndo->trigger();
    EXPECT_TRUE(rir_source_removed(made.Get()));
    EXPECT_FALSE(rir_source_removed(namesake.Get())) << "the namesake added later stays";
    EXPECT_TRUE(rir_scene_find_source(red, proposed.toUtf8().constData()));

    // Redo makes the source again under a free name, with the same item id: two sources of one name
    // would swap items on the next load.
    window->Ui()->actionMainRedo->trigger();
    rir_sceneitem_t *again = rir_scene_find_sceneitem_by_id(red, madeId);
    ASSERT_TRUE(again);
    // The name is taken by the namesake, so a number is appended to the whole name: a proposal
    // ending in " 3" now ends in " 3 2". The item identifier is unchanged.
    EXPECT_EQ(QString::fromUtf8(rir_source_get_name(rir_sceneitem_get_source(again))), proposed + " 2");
    EXPECT_NE(rir_sceneitem_get_source(again), namesake.Get());
    if (QWidget *properties = window->GetPropertiesWindow())
        properties->close();
}

// For a screen capture the dialog comes first, and a warning follows only when there is no display
// to capture. The DISPLAY variable decides between the two rows; the running Qt application keeps
// the connection it opened at its start.
TEST_F(MainWindowScenes, AScreenKindWithoutADisplayToCaptureWarnsAfterTheDialogCloses)
{
    struct Case
    {
        const char *what;
        bool display;
        bool warned;
    };
    const QByteArray display = qgetenv("DISPLAY");
    for (const Case &c : {Case{"no display to capture", false, true}, Case{"a display to capture", true, false}}) {
        SCOPED_TRACE(c.what);
        alerts.clear();
        bool sawDialog = false;
        WhenDialogsOpen({[&](QWidget *modal) {
            sawDialog = qobject_cast<RIRBasicSourceSelect *>(modal) != nullptr;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        }});
        // Removed just for the one call and put back directly after it, so that the rest of the
        // test and those that follow find it as before.
        if (!c.display)
            qunsetenv("DISPLAY");
        window->AddSource("display_capture");
        qputenv("DISPLAY", display);
        ASSERT_TRUE(AllAnswered());
        EXPECT_TRUE(sawDialog) << "the add-source dialog ran first";
        if (c.warned) {
            // The answer to the warning is queued only now, after AddSource has returned. That the
            // alert is still found shows that it did not belong to the call itself.
            WhenDialogsOpen({Press(QDialogButtonBox::Ok)});
            EXPECT_TRUE(QTest::qWaitFor([&] { return AllAnswered(); }, 5000)) << "the alert comes after the call";
            ASSERT_EQ(alerts.size(), 1);
            EXPECT_EQ(alerts.front(), QTStr("Mac.Permission.Failed.Screen"));
        } else {
            // Without a condition to wait for, the pause gives an unwanted warning the time to
            // appear.
            QTest::qWait(200);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_TRUE(alerts.isEmpty());
        }
    }
}

// The number starts at 2 and rises until the formatted name is free. A name that nobody uses is
// returned as it is, without a number.
TEST_F(MainWindowScenes, ATakenSourceNameGetsTheFirstFreeNumber)
{
    {
        RIRSourceAutoRelease camera(rir_source_create("scene", "Camera", nullptr, nullptr));
        RIRSourceAutoRelease camera2(rir_source_create("scene", "Camera 2", nullptr, nullptr));
        struct Case
        {
            const char *name;
            const char *format;
            const char *expected;
        };
        // "Camera" and "Camera 2" exist. With "%s %d" number 2 is taken, so 3 follows; with "%s
        // (%d)" the text "Camera (2)" is free at once. "Mic" is free, so its format is not used.
        for (const Case &c : {Case{"Camera", "%s %d", "Camera 3"}, Case{"Camera", "%s (%d)", "Camera (2)"},
                              Case{"Mic", "%s (%d)", "Mic"}}) {
            char *name = get_new_source_name(c.name, c.format);
            EXPECT_STREQ(name, c.expected);
            // The caller owns the returned text and gives it back with the core's own allocator.
            bfree(name);
        }
    }
}

// The cell of a scene depends on the layout and on the window's size. The test asks a second
// layout object, set up like the window's, which points belong to Blue, and clicks the first one
// it finds.
TEST_F(MainWindowScenes, ClickingAMultiviewCellMakesItsSceneCurrent)
{
    ASSERT_EQ(CurrentName(), QStringLiteral("Red"));
    window->OpenMultiviewWindow();
    const std::vector<RIRProjector *> open = window->OpenProjectors();
    ASSERT_EQ(open.size(), 1u);
    RIRProjector *multiview = open.front();
    ASSERT_EQ(multiview->GetProjectorType(), ProjectorType::Multiview);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(multiview->window()));
    EXPECT_EQ(multiview->window()->windowTitle(), QString::fromUtf8(Str("MultiviewWindowed")));

    // Where Blue's cell lies in a window of the projector's size (the layout's own answer).
    Multiview layout;
    layout.Update(MultiviewLayout::HorizontalTop, false, false);
    QPoint blueCell(-1, -1);
    // Tries every fourth pixel row by row, which is fine enough for cells of this size. Both loops
    // end as soon as the point has been set, since they test it in their conditions.
    for (int y = 0; y < multiview->height() && blueCell.x() < 0; y += 4)
        for (int x = 0; x < multiview->width() && blueCell.x() < 0; x += 4)
            if (layout.GetSourceByPosition(x, y, multiview->width(), multiview->height()).Get() == blueScene.Get())
                blueCell = QPoint(x, y);
    ASSERT_GE(blueCell.x(), 0) << "no cell of Blue";

    QTest::mouseClick(multiview, Qt::LeftButton, Qt::NoModifier, blueCell);
    EXPECT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Blue"); }, 5000));
    window->ClearProjectors();
}

// A double click on a multiview cell sends its scene to the program only in studio mode with
// "TransitionOnDoubleClick" on; with "MultiviewMouseSwitch" off the cells take no clicks at all.
TEST_F(MainWindowScenes, ADoubleClickOnAMultiviewCellInStudioModeSendsItsSceneToTheProgram)
{
    window->OpenMultiviewWindow();
    const std::vector<RIRProjector *> open = window->OpenProjectors();
    ASSERT_EQ(open.size(), 1u);
    RIRProjector *multiview = open.front();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(multiview->window()));
    Multiview layout;
    layout.Update(MultiviewLayout::HorizontalTop, false, false);
    // The same search as in the test above. One point serves all the rows, because the projector
    // keeps its size.
    QPoint blueCell(-1, -1);
    for (int y = 0; y < multiview->height() && blueCell.x() < 0; y += 4)
        for (int x = 0; x < multiview->width() && blueCell.x() < 0; x += 4)
            if (layout.GetSourceByPosition(x, y, multiview->width(), multiview->height()).Get() == blueScene.Get())
                blueCell = QPoint(x, y);
    ASSERT_GE(blueCell.x(), 0) << "no cell of Blue";

    // The row without the mouse switch stays on Red. In the second row the click changes the
    // preview to Blue while the program remains on Red, and in the third the double click also
    // sends Blue to the program.
    struct Case
    {
        bool studio;
        bool mouseSwitch;
        bool onDoubleClick;
        const char *current; // the main window's (the preview's in studio mode) after the double click
        const char *program; // studio mode only
    };
    for (const Case &c : {Case{false, false, true, "Red", nullptr}, Case{true, true, false, "Blue", "Red"},
                          Case{true, true, true, "Blue", "Blue"}}) {
        SCOPED_TRACE(testing::Message() << "studio " << c.studio << ", switch " << c.mouseSwitch << ", double click "
                                        << c.onDoubleClick);
        ClickScene("Red");
        // The transition of the previous row has to end as well, or the switches of this row would
        // be deferred.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Red") && !TransitionRunning(); }, 10000));
        ASSERT_TRUE(window->SetPreviewProgramMode(c.studio));
        config_set_bool(global, "BasicWindow", "MultiviewMouseSwitch", c.mouseSwitch);
        config_set_bool(global, "BasicWindow", "TransitionOnDoubleClick", c.onDoubleClick);
        // Makes the open multiview projectors take over the settings changed just before.
        RIRProjector::UpdateMultiviewProjectors();

        QTest::mouseDClick(multiview, Qt::LeftButton, Qt::NoModifier, blueCell);
        // Room for a switch or a transition that must not come.
        QTest::qWait(500);
        EXPECT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QString::fromUtf8(c.current); }, 5000))
            << CurrentName().toStdString();
        if (c.program) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return QString::fromUtf8(rir_source_get_name(window->ProgramSceneSource())) == c.program; },
                5000))
                << rir_source_get_name(window->ProgramSceneSource());
        }
        ASSERT_TRUE(window->SetPreviewProgramMode(false));
    }
    window->ClearProjectors();
}

// A scene switch has two further receivers: the mark in the dock's data and the drawing pen. The
// test reads the first from the scene data and the second from the recording window class.
TEST_F(MainWindowScenes, ASwitchMarksTheScenesDockEntryAndHandsTheSceneToTheDrawingPen)
{
    using Pen = std::pair<QString, bool>;
    // Returns all marked names and not just one, so that a mark left on the old scene would show
    // as a second entry.
    const auto marked = [&] {
        QStringList names;
        for (const VEXSceneEntry &entry : VEXSceneDataMgr::Instance()->GetDisplayVector())
            if (entry.second && entry.second->GetCurrentFlag())
                names.append(entry.first);
        return names;
    };
    ClickScene("Blue");
    ASSERT_EQ(CurrentName(), QStringLiteral("Blue"));
    ASSERT_FALSE(window->penScenes.empty());
    EXPECT_EQ(window->penScenes.back(), Pen(QStringLiteral("Blue"), false));

    // A dock that lost its mark gets it back from a switch to the scene already current
    // (once the click's transition has ended, which would defer the switch).
    ASSERT_TRUE(QTest::qWaitFor([&] { return !TransitionRunning(); }, 10000));
    // Takes away the marks behind the window's back. The switch to the scene that is already
    // current then has to restore the right one and not skip it as unchanged.
    for (const VEXSceneEntry &entry : VEXSceneDataMgr::Instance()->GetDisplayVector())
        entry.second->SetCurrentFlag(false);
    // Cleared before the switch, so that the comparison covers the whole list and a second call to
    // the pen would be noticed.
    window->penScenes.clear();
    window->SetCurrentScene(blueScene, true);
    EXPECT_EQ(marked(), QStringList{QStringLiteral("Blue")});
    EXPECT_EQ(window->penScenes, std::vector<Pen>{Pen(QStringLiteral("Blue"), false)});

    // In studio mode the preview's scene goes to the pen; an empty source reaches neither.
    ASSERT_TRUE(window->SetPreviewProgramMode(true));
    window->penScenes.clear();
    ClickScene("Red");
    EXPECT_EQ(marked(), QStringList{QStringLiteral("Red")});
    EXPECT_EQ(window->penScenes, std::vector<Pen>{Pen(QStringLiteral("Red"), false)});
    // An empty source stands for no selection and must not wipe the existing mark, which still has
    // to be on Red.
    window->UpdateSceneSelection(RIRSource());
    EXPECT_EQ(marked(), QStringList{QStringLiteral("Red")});
}

// The source list follows the order of the current scene alone. The same reorder is made first
// while Red is current and then while Blue is, and the collection file on the disk shows whether a
// save followed.
TEST_F(MainWindowScenes, AReorderOfTheCurrentSceneMovesItsRowsAndOfAnotherSceneChangesNothing)
{
    SourceTree *list = window->Ui()->sources;
    const auto rowNames = [&] {
        QStringList names;
        for (const RIRSceneItem &item : list->GetItems())
            names.append(QString::fromUtf8(rir_source_get_name(rir_sceneitem_get_source(item))));
        return names;
    };
    QFile file(collectionPath);
    // Opens and reads the file anew on each call, so that a save made in between is seen.
    const auto saved = [&] {
        file.open(QIODevice::ReadOnly);
        const QByteArray text = file.readAll();
        file.close();
        return text;
    };
    // Writes the file once in the present state, so that the later comparison is with a file this
    // session has written and not with the fixture's text.
    window->SaveProjectNow();
    const QByteArray before = saved();

    // Blue is not current: its new order is neither shown nor saved by the reorder.
    rir_scene_t *blue = rir_scene_from_source(blueScene);
    rir_sceneitem_t *square = rir_scene_find_source(blue, "WhiteSquare");
    ASSERT_TRUE(square);
    const QStringList redRows = rowNames();
    rir_sceneitem_set_order(square, RIR_ORDER_MOVE_BOTTOM);
    // Nothing is expected to change, so a fixed pause stands in for a condition.
    QTest::qWait(200);
    EXPECT_EQ(rowNames(), redRows);
    EXPECT_EQ(saved(), before) << "a reorder of another scene saves nothing";

    // Blue current: the rows move with their widgets, and the order is saved.
    ClickScene("Blue");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowNames().size() == 2; }, 5000));
    // The order is read and not assumed, because the reorder made while Red was current has
    // already put the square at the bottom of Blue.
    const QStringList shown = rowNames();
    SourceTreeItem *first = list->GetItemWidget(0);
    SourceTreeItem *second = list->GetItemWidget(1);
    ASSERT_TRUE(first && second);
    // Moving the front row to the bottom of two swaps them. The widgets taken before have to be
    // found in swapped places, which shows that they were moved and not rebuilt.
    rir_sceneitem_set_order(rir_scene_find_source(blue, shown.front().toUtf8().constData()), RIR_ORDER_MOVE_BOTTOM);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowNames() == QStringList({shown.back(), shown.front()}); }, 5000));
    EXPECT_EQ(list->GetItemWidget(0), second) << "the row widgets move with their rows";
    EXPECT_EQ(list->GetItemWidget(1), first);
    // The save follows some time after the reorder, so the file is polled until it differs from
    // the first state.
    EXPECT_TRUE(QTest::qWaitFor([&] { return saved() != before; }, 5000));
}

namespace {

// A camera-effects kind whose librir name is a text key, as the lens application's is.
void registerLensKind(const char *id)
{
    rir_source_info info = {};
    info.id = id;
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_DEPRECATED; // kept out of the add-source menu
    // The name is a text key and not readable words, so a test can tell whether the product's name
    // or the core's was proposed.
    info.get_name = [](void *) { return "Siderbar.Kam.Vio.Title"; };
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
    info.destroy = [](void *data) { delete static_cast<int *>(data); };
    rir_register_source(&info);
}

// Hands every call on to the main window's table.
struct Forwarding : vex_frontend_callbacks
{
    // The member is initialised from the parameter of the same name. The table behind it is
    // borrowed and has to outlive this object.
    explicit Forwarding(vex_frontend_callbacks *inner) : inner(inner) {}
// Defines one override per entry of the callback list, passing its arguments on unchanged. The
// argument list arrives with its parentheses, so "inner->name arguments" is a complete call. The
// lists below are expanded with it, which means that an entry added to them is forwarded without a
// change here.
#define NAMES_TEST_RIR_SLOT(kind, result, name, parameters, arguments)                                                 \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return inner->name arguments;                                                                                  \
    }
    RIR_FRONTEND_CALLBACK_LIST(NAMES_TEST_RIR_SLOT)
#undef NAMES_TEST_RIR_SLOT
#define NAMES_TEST_VEX_SLOT(kind, result, name, forwarder, parameters, arguments)                                      \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return inner->name arguments;                                                                                  \
    }
    VEX_FRONTEND_CALLBACK_LIST(NAMES_TEST_VEX_SLOT)
#undef NAMES_TEST_VEX_SLOT
    vex_frontend_callbacks *inner;
};

// The product's name of the camera-effects kinds (the application object that
// translates their key is not part of this program).
struct ProductNames final : Forwarding
{
    using Forwarding::Forwarding;
    const char *vex_source_get_display_name(const char *id) override
    {
        // Two identifiers are answered here and the rest passed on. A null identifier fails the
        // first condition and goes to the inner table as well.
        const bool lens = id && (!strcmp(id, "vexil_lens") || !strcmp(id, "vexil_lens_mobile"));
        return lens ? "Camera Effects" : inner->vex_source_get_display_name(id);
    }
};

} // namespace

TEST_F(MainWindowScenes, TheAddSourceDialogProposesTheProductsNameOfACameraEffectsKind)
{
    // The kinds are registered once while the core runs; a kind that already has a display name is
    // not registered again.
    if (!rir_source_get_display_name("vexil_lens")) {
        registerLensKind("vexil_lens");
        registerLensKind("vexil_lens_mobile");
    }
    ASSERT_TRUE(rir_source_get_display_name("vexil_lens_mobile"));
    QTemporaryDir noDevices;
    // An empty directory takes the place of the device folder, so the result does not depend on
    // the cameras of the machine. The usual folder is set again near the end.
    VEXPermissionHelper::setDeviceFolder(noDevices.path());
    // Occupies the product's name, so that the dialog has to propose it with the number 2.
    RIRSourceAutoRelease taken(rir_source_create("scene", "Camera Effects", nullptr, nullptr));
    ProductNames names(window->GetApi());
    // The table is a local object, while the registration is process-wide. It is replaced by the
    // window's own table before this test leaves the function.
    vex_frontend_set_callbacks_internal(&names);

    QStringList proposed;
    auto readName = [&proposed](QWidget *modal) {
        auto *dialog = qobject_cast<RIRBasicSourceSelect *>(modal);
        ASSERT_TRUE(dialog) << "the add-source dialog";
        proposed.append(dialog->sourceName->text());
        dialog->reject();
    };
    WhenDialogsOpen({[&](QWidget *modal) {
        auto *dialog = qobject_cast<RIRBasicSourceSelect *>(modal);
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QStringLiteral(VEX_SCREENSHOT_DIR "/add-source-camera-effects-name.png"));
        readName(modal);
    }});
    window->AddSource("vexil_lens");
    // The result is kept in a variable and asserted only after the table and the device folder
    // have been restored. An assertion here would leave the function with the process still
    // pointing at the local table.
    bool answered = QTest::qWaitFor([&] { return AllAnswered(); }, 5000);
    if (answered) {
        WhenDialogsOpen({readName});
        window->AddSource("vexil_lens_mobile");
        answered = QTest::qWaitFor([&] { return AllAnswered(); }, 5000);
    }
    // Without the product's table the dialog still proposes librir's name.
    vex_frontend_set_callbacks_internal(nullptr);
    if (answered) {
        WhenDialogsOpen({readName});
        window->AddSource("vexil_lens");
        answered = QTest::qWaitFor([&] { return AllAnswered(); }, 5000);
    }
    vex_frontend_set_callbacks_internal(window->GetApi());
    VEXPermissionHelper::setDeviceFolder(QStringLiteral("/dev"));
    ASSERT_TRUE(answered);
    // The first two proposals carry the number because "Camera Effects" is occupied; the third is
    // free and appears without one.
    EXPECT_EQ(proposed, (QStringList{"Camera Effects 2", "Camera Effects 2", "Siderbar.Kam.Vio.Title"}));
}
