// Scenes in the real main window under Xvfb, driven as a user would: scenes are
// clicked in the scene dock, added, copied and deleted from the menus with their
// prompts answered, then undone and redone; studio mode keeps the program apart from
// the preview (both read back from their pixels) until a transition sends it; per-
// scene override transitions, fading to black and an interrupted transition are
// followed on output channel 0.
#include <RIRBasic.h>
#include <RIRBasicPreview.h>
#include <RIRBasicSourceSelect.h>
#include <RIRProjector.h>
#include <SourceTree.h>
#include <RIRQTDisplay.h>
#include <VEXSceneDataMgr.h>
#include <VEXSceneItemView.h>
#include <VEXSceneListView.h>
#include <VEXAlertView.h>
#include <VEXNameDialog.h>
#include <ui_RIRBasic.h>

#include <RIRApp.h>
#include <global-config.h>

#include <rir/rir-display-frame.hpp>
#include <rir/graphics.h>
#include <rir/rir-display.h>
#include <rir/rir-module.h>
#include <rir/rir-scene.h>
#include <rir/rir-transition.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrlQuery>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QSpinBox>
#include <QTest>

#include <deque>
#include <functional>
#include <vex-stand-in-server.h>
#include <vex-test-files.h>

namespace {

using vex::test::writeFile;

[[maybe_unused]] const bool kPlatformChosen = [] {
    if (std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}();

bool openBundleModule(const char *name)
{
    const std::string contents = std::string(VEX_BUNDLE_DIR) + "/plugins/" + name + ".plugin/Contents";
    const std::string bin = contents + "/MacOS/" + name + ".so";
    const std::string data = contents + "/Resources";
    rir_module_t *module = nullptr;
    if (rir_open_module(&module, bin.c_str(), data.c_str()) != MODULE_SUCCESS)
        return false;
    return rir_init_module(module);
}

QString userPath(const char *relative)
{
    char path[1024];
    if (GetAppConfigPath(path, sizeof(path), relative) <= 0)
        return {};
    return QString::fromUtf8(path);
}

constexpr int kCanvasCX = 320;
constexpr int kCanvasCY = 180;

// Two scenes that fill the canvas: "Red" with a red plane, "Blue" with a blue plane
// and a small white square at (10, 10).
QByteArray fixtureCollection()
{
    return QStringLiteral(R"({
  "current_scene": "Red", "current_program_scene": "Red", "name": "Studio",
  "scene_order": [{"name": "Red"}, {"name": "Blue"}], "resolution": {"x": %1, "y": %2}, "version": 2,
  "transition_duration": 300, "current_transition": "",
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

enum class Shade { Red, Blue, White, Other };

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

class ProductWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;
    QStringList tips;
    std::vector<bool> frameChecks;

protected:
    bool IsProductWindowReady() const override { return true; }
    void mainViewStudioModeTips(const QString &text) override { tips.append(text); }
    void mainViewStudioModeChecked(bool checked) override { frameChecks.push_back(checked); }
};

class MainWindowScenes : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        for (const char *name : {"rir-image-source", "rir-text", "rir-ffmpeg-media", "rir-browser"})
            ASSERT_TRUE(openBundleModule(name)) << name;
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        vex_user_config_defaults(global);
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        config_set_string(global, "Basic", "SceneCollection", "Studio");
        config_set_string(global, "Basic", "SceneCollectionFile", "studio");
        config_set_bool(global, "BasicWindow", "SceneDuplicationMode", true);
        SetGlobalConfig(global);
        collectionPath = userPath("VexilRazeStudio/basic/scenes/studio.json");
        writeFile(collectionPath, fixtureCollection());
        writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                  QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=%1\nBaseCY=%2\nOutputCX=%1\nOutputCY=%2\n"
                                 "FPSType=1\nFPSInt=30\nColorFormat=BGRA\n")
                      .arg(kCanvasCX)
                      .arg(kCanvasCY)
                      .toUtf8());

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
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->ResizePreview(UINT32_MAX, UINT32_MAX);
        dock = window->SceneDock();
        ASSERT_TRUE(dock);
        redScene = RIRSourceAutoRelease(rir_get_source_by_name("Red"));
        blueScene = RIRSourceAutoRelease(rir_get_source_by_name("Blue"));
        ASSERT_TRUE(redScene && blueScene);
    }

    void TearDown() override
    {
        if (window) {
            window->SetPreviewProgramMode(false);
            redScene = RIRSource();
            blueScene = RIRSource();
            window->ClearSceneData();
            window.reset();
        }
        vex_set_dual_output_on(false);
        SetGlobalConfig(nullptr);
        if (global)
            config_close(global);
    }

    // A click on the scene's tile in the dock, as a user makes it.
    void ClickScene(const char *name)
    {
        const QList<VEXSceneItemView *> views = dock->FindItems(QString::fromUtf8(name));
        ASSERT_EQ(views.size(), 1) << name;
        QTest::mouseClick(views.front()->Display(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    }

    static RIRSource OutputTransition()
    {
        RIRSourceAutoRelease output(rir_get_output_source(0));
        return RIRSource(output.Get());
    }
    // The name of the scene channel 0 shows, or shows until its transition ends.
    static QString ProgramName()
    {
        RIRSource transition = OutputTransition();
        if (!transition)
            return {};
        RIRSourceAutoRelease shown(rir_transition_get_source(transition, RIR_TRANSITION_SOURCE_A));
        return shown.Get() ? QString::fromUtf8(rir_source_get_name(shown.Get())) : QString();
    }
    // Whether a transition towards a scene runs (it ends once the render loop has finished it).
    static bool TransitionRunning()
    {
        RIRSource transition = OutputTransition();
        RIRSourceAutoRelease target(transition ? rir_transition_get_source(transition, RIR_TRANSITION_SOURCE_B)
                                               : nullptr);
        return target.Get() != nullptr;
    }
    QString CurrentName()
    {
        RIRSourceAutoRelease current(window->GetCurrentScene());
        return current.Get() ? QString::fromUtf8(rir_source_get_name(current.Get())) : QString();
    }

    // The shade a display shows at a canvas point of the given layout, after new frames.
    static Shade ShownAt(RIRQTDisplay *display, QRect layout, float scale, int x, int y)
    {
        rir_display_t *handle = display ? display->GetDisplayHandle() : nullptr;
        if (!handle || scale <= 0.0f)
            return Shade::Other;
        const QImage frame = vex_display_get_frame(handle);
        if (frame.isNull())
            return Shade::Other;
        const QPoint at(layout.x() + int(float(x) * scale), layout.y() + int(float(y) * scale));
        if (!frame.rect().contains(at))
            return Shade::Other;
        return ShadeOf(frame.pixel(at));
    }
    Shade ProgramShows(int x, int y)
    {
        return ShownAt(window->ProgramDisplay(), window->ProgramRect(), window->ProgramScale(), x, y);
    }
    Shade PreviewShows(int x, int y)
    {
        const QPoint origin = window->PreviewOrigin();
        return ShownAt(window->Ui()->preview, QRect(origin, window->PreviewSize()), window->PreviewScale(), x, y);
    }

    void SaveScreenshot(const char *name)
    {
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        QGuiApplication::primaryScreen()
            ->grabWindow(window->winId())
            .save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QString::fromUtf8(name)));
    }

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
    void WhenDialogsOpen(std::vector<Answer> answers)
    {
        auto pending = std::make_shared<std::deque<Answer>>(answers.begin(), answers.end());
        auto last = std::make_shared<QPointer<QWidget>>();
        auto *poll = new QTimer(window.get());
        QObject::connect(poll, &QTimer::timeout, poll, [poll, pending, last] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == last->data() || pending->empty())
                return;
            *last = modal;
            const Answer answer = pending->front();
            pending->pop_front();
            answer(modal);
            if (pending->empty())
                poll->deleteLater();
        });
        poll->start(20);
        unanswered = pending;
    }
    bool AllAnswered() const { return !unanswered || unanswered->empty(); }
    // Types a name into the name prompt (checking what it offered first) and confirms.
    Answer TypeName(const QString &text, const QString &offered = QString())
    {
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
        return [this, button](QWidget *modal) {
            auto *alert = qobject_cast<VEXAlertView *>(modal);
            ASSERT_TRUE(alert) << "a message box";
            alerts.append(alert->messageLabel()->text());
            alert->done(button);
        };
    }
    static Answer Cancel()
    {
        return [](QWidget *modal) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        };
    }
    std::vector<std::string> DockOrder()
    {
        std::vector<std::string> names;
        for (const VEXSceneEntry &entry : VEXSceneDataMgr::Instance()->GetDisplayVector())
            names.push_back(entry.first.toStdString());
        return names;
    }
    static bool SceneExists(const char *name)
    {
        RIRSourceAutoRelease source(rir_get_source_by_name(name));
        return source.Get() && !rir_source_removed(source.Get());
    }
    QString TopUndoName()
    {
        const auto &entries = window->UndoStack().undo_entries();
        return entries.empty() ? QString() : entries.front().name;
    }

    std::shared_ptr<std::deque<Answer>> unanswered;
    QStringList prompts;
    QStringList alerts;
    QTemporaryDir folder;
    config_t *global = nullptr;
    QString collectionPath;
    std::unique_ptr<ProductWindow> window;
    VEXSceneListView *dock = nullptr;
    RIRSource redScene;
    RIRSource blueScene;
};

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
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return PreviewShows(100, 100) == Shade::Blue && ProgramShows(100, 100) == Shade::Red; }, 10000))
        << "the preview shows Blue while the program still shows Red";
    SaveScreenshot("studio-mode-preview-and-program");

    // Editing the preview's scene leaves the program's duplicate alone until it is sent.
    rir_sceneitem_t *square = rir_scene_find_source(rir_scene_from_source(blueScene), "WhiteSquare");
    ASSERT_TRUE(square);
    window->TransitionClicked();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ProgramName() == QStringLiteral("Blue") && !TransitionRunning(); }, 10000));
    EXPECT_EQ(window->ProgramSceneSource().Get(), blueScene.Get());
    EXPECT_EQ(window->LastProgramSceneSource().Get(), redScene.Get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ProgramShows(20, 20) == Shade::White; }, 10000));
    struct vec2 moved = {200.0f, 100.0f};
    rir_sceneitem_set_pos(square, &moved);
    EXPECT_TRUE(QTest::qWaitFor([&] { return PreviewShows(210, 110) == Shade::White; }, 10000));
    EXPECT_EQ(ProgramShows(20, 20), Shade::White) << "the program keeps the square where it was sent";
    EXPECT_EQ(ProgramShows(210, 110), Shade::Blue);

    // Back to Red in the preview, then studio mode off: the program's scene (Blue) goes
    // to the output at once and becomes current.
    ClickScene("Red");
    EXPECT_EQ(CurrentName(), QStringLiteral("Red"));
    ASSERT_TRUE(window->SetPreviewProgramMode(false));
    EXPECT_FALSE(window->PreviewProgramMode());
    EXPECT_FALSE(config_get_bool(global, "BasicWindow", "PreviewProgramMode"));
    EXPECT_FALSE(window->ProgramDisplay());
    EXPECT_EQ(CurrentName(), QStringLiteral("Blue"));
    RIRSourceAutoRelease active(rir_transition_get_active_source(OutputTransition()));
    EXPECT_EQ(active.Get(), blueScene.Get());
    EXPECT_FALSE(window->PreviewSceneSource());
    EXPECT_FALSE(window->ProgramSceneSource());
    EXPECT_EQ(window->Ui()->actionStudioMode->text(), QTStr("Basic.MainMenu.View.StudioModeOn"));
    EXPECT_EQ(window->Ui()->previewContainer->property("studio_mode").toString(), QStringLiteral("off"));
}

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
    const Case cases[] = {
        {"off asked off", false, false, false, true, false},
        {"on asked on", false, true, true, true, true},
        {"dual output refuses on", true, false, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        window->SetPreviewProgramMode(c.startOn);
        vex_set_dual_output_on(c.dualOutput);
        window->tips.clear();
        config_set_bool(global, "BasicWindow", "PreviewProgramMode", !c.after);
        const QString text = window->Ui()->actionStudioMode->text();
        const bool hadDisplay = window->ProgramDisplay() != nullptr;

        EXPECT_EQ(window->SetPreviewProgramMode(c.ask), c.result);
        EXPECT_EQ(window->PreviewProgramMode(), c.after);
        EXPECT_EQ(window->Ui()->actionStudioMode->text(), text);
        EXPECT_EQ(window->ProgramDisplay() != nullptr, hadDisplay);
        EXPECT_EQ(config_get_bool(global, "BasicWindow", "PreviewProgramMode"), !c.after)
            << "the configuration is not written";
        if (c.dualOutput) {
            ASSERT_EQ(window->tips.size(), 1);
            EXPECT_EQ(window->tips.front(), QTStr("DualOutput.StudioModeDisabled"));
            ASSERT_FALSE(window->frameChecks.empty());
            EXPECT_FALSE(window->frameChecks.back()) << "the frame's button is unchecked";
        } else {
            EXPECT_TRUE(window->tips.isEmpty());
        }
        vex_set_dual_output_on(false);
    }
}

TEST_F(MainWindowScenes, ProgramSwitchWhileATransitionRunsIsDropped)
{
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
    rir_transition_interrupt(transition);
}

TEST_F(MainWindowScenes, ProgramLayoutKeepsItsMarginAndASmallDisplayIsWidened)
{
    ASSERT_TRUE(window->SetPreviewProgramMode(true));
    RIRQTDisplay *program = window->ProgramDisplay();
    ASSERT_TRUE(program);
    struct Case
    {
        QSize widget;
        float scale;
        QPoint origin;
    };
    const qreal ratio = program->devicePixelRatioF();
    if (ratio != 1.0)
        GTEST_SKIP() << "the layout table needs a pixel ratio of 1";
    const Case cases[] = {
        {{340, 200}, 1.0f, {10, 10}},        // 320 x 180 inside the margins
        {{660, 200}, 1.0f, {170, 10}},       // wide: height decides, centred across
        {{15, 100}, 1.0f / 320.0f, {10, 50}} // widened to 21: one pixel wide
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.widget.width()).arg(c.widget.height()).toStdString());
        program->setFixedSize(c.widget);
        QCoreApplication::processEvents();
        window->ResizeProgram(kCanvasCX, kCanvasCY);
        EXPECT_FLOAT_EQ(window->ProgramScale(), c.scale);
        EXPECT_EQ(window->ProgramRect().topLeft(), c.origin);
    }
}

TEST_F(MainWindowScenes, OverrideTransitionRunsOnceAndTheViewsTransitionComesBack)
{
    const RIRSource chosen = window->GetCurrentTransition();
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(window->CutTransition() && window->FadeTransition());
    ASSERT_EQ(OutputTransition().Get(), chosen.Get());
    const QString cut = TransitionName(window->CutTransition());
    const QString other = cut == TransitionName(chosen) ? TransitionName(window->FadeTransition()) : cut;
    rir_source_t *otherSource = cut == other ? window->CutTransition() : window->FadeTransition();

    struct Case
    {
        const char *name;
        const char *override;
        bool swapped;
        int duration;
    };
    const Case cases[] = {
        {"override of its own", nullptr, true, 50},
        {"a transition no longer in the list", "Gone", false, 50},
        {"none", "", false, 50},
    };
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
        EXPECT_EQ(window->OverridingTransition(), c.swapped);
        if (c.swapped) {
            EXPECT_EQ(OutputTransition().Get(), otherSource) << "the override runs on channel 0";
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !window->OverridingTransition() && ProgramName() == QString::fromUtf8(targets[i]); }, 10000));
        EXPECT_EQ(OutputTransition().Get(), chosen.Get()) << "the view's transition is back";
        ++i;
    }
    EXPECT_FALSE(window->GetOverrideTransition(RIRSource()));
    EXPECT_EQ(window->GetOverrideTransitionDuration(RIRSource()), 300);
}

TEST_F(MainWindowScenes, PerSceneMenuStoresTheOverrideOfTheCurrentScene)
{
    std::unique_ptr<QMenu> menu(window->CreatePerSceneTransitionMenu());
    EXPECT_EQ(menu->title(), QTStr("TransitionOverride"));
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

    choices.at(1)->trigger();
    spin->setValue(750);
    rir_data_t *settings = rir_source_get_private_settings(redScene);
    EXPECT_EQ(QString::fromUtf8(rir_data_get_string(settings, "transition")),
              TransitionName(dock->GetTransitionComboItem(0)));
    EXPECT_EQ(rir_data_get_int(settings, "transition_duration"), 750);
    choices.front()->trigger();
    EXPECT_STREQ(rir_data_get_string(settings, "transition"), "");
    rir_data_release(settings);

    std::unique_ptr<QMenu> again(window->CreatePerSceneTransitionMenu());
    EXPECT_EQ(again->findChild<QSpinBox *>(QStringLiteral("transitionOverrideDuration"))->value(), 750);
}

TEST_F(MainWindowScenes, FadeToBlackAndBackAndAnInterruptedSwitch)
{
    dock->SetTransitionDurationValue(100);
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
    window->SetCurrentScene(redScene, true);
    EXPECT_EQ(ProgramName(), QStringLiteral("Blue")) << "the running transition ended at its target";
    EXPECT_FALSE(TransitionRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return TransitionRunning(); }, 5000)) << "the deferred switch animates";
    EXPECT_EQ(CurrentName(), QStringLiteral("Red"));
    rir_transition_interrupt(OutputTransition());
    EXPECT_EQ(ProgramName(), QStringLiteral("Red"));
}

TEST_F(MainWindowScenes, AddSceneRefusesEmptyAndTakenNamesAndUndoRedoIt)
{
    QString pattern = QTStr("Basic.Main.DefaultSceneName.Text");
    if (!pattern.contains(QStringLiteral("%1")))
        pattern += QStringLiteral(" %1");
    // The default skips a taken name.
    RIRSceneAutoRelease taken(rir_scene_create(pattern.arg(2).toUtf8().constData()));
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

    window->Ui()->actionMainUndo->trigger();
    EXPECT_FALSE(SceneExists("My Scene"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock->FindItems(QStringLiteral("My Scene")).isEmpty(); }, 5000));
    window->Ui()->actionMainRedo->trigger();
    EXPECT_TRUE(SceneExists("My Scene"));
    EXPECT_EQ(CurrentName(), QStringLiteral("My Scene"));

    // Cancelling adds nothing and records nothing.
    const size_t entries = window->UndoStack().undo_entries().size();
    WhenDialogsOpen({Cancel()});
    window->Ui()->actionAddScene->trigger();
    EXPECT_EQ(window->UndoStack().undo_entries().size(), entries);
}

TEST_F(MainWindowScenes, DuplicateSceneSharesTheSourcesAndUndoRedoIt)
{
    RIRSceneAutoRelease blocker(rir_scene_create("Red 2"));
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
    copy = RIRSourceAutoRelease();

    window->Ui()->actionMainUndo->trigger();
    EXPECT_FALSE(SceneExists("Red  Copy"));
    // The redo copies the scene as it is then.
    struct vec2 moved = {30.0f, 40.0f};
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

TEST_F(MainWindowScenes, DeleteSceneAndUndoBringsItBackInPlaceWithItsNestedUses)
{
    // Blue is nested in Red.
    rir_sceneitem_t *nested = rir_scene_add(rir_scene_from_source(redScene), blueScene);
    ASSERT_TRUE(nested);
    struct vec2 at = {64.0f, 32.0f};
    rir_sceneitem_set_pos(nested, &at);
    ClickScene("Blue");
    ASSERT_EQ(CurrentName(), QStringLiteral("Blue"));

    // Declining changes nothing.
    const size_t entries = window->UndoStack().undo_entries().size();
    WhenDialogsOpen({Press(QDialogButtonBox::No)});
    window->Ui()->actionRemoveScene->trigger();
    EXPECT_TRUE(AllAnswered());
    EXPECT_TRUE(SceneExists("Blue"));
    EXPECT_EQ(window->UndoStack().undo_entries().size(), entries);

    blueScene = RIRSource();
    WhenDialogsOpen({Press(QDialogButtonBox::Yes)});
    window->Ui()->actionRemoveScene->trigger();
    EXPECT_TRUE(AllAnswered());
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[1], QTStr("ConfirmRemove.Text").arg(QStringLiteral("Blue")));
    EXPECT_FALSE(SceneExists("Blue"));
    EXPECT_EQ(TopUndoName(), QTStr("Undo.Delete").arg(QStringLiteral("Blue")));
    EXPECT_FALSE(rir_scene_find_source(rir_scene_from_source(redScene), "Blue")) << "the nested use is dropped";
    ASSERT_TRUE(QTest::qWaitFor([&] { return DockOrder() == std::vector<std::string>{"Red"}; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Red"); }, 5000));

    // The undo brings the scene, its own sources and the nested item back.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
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
    EXPECT_EQ(rir_sceneitem_get_source(back), blue.Get());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return DockOrder() == std::vector<std::string>{"Red", "Blue"};
        },
        5000))
        << "back at its place in the dock";
    blue = RIRSourceAutoRelease();

    // Redo deletes it again without asking.
    alerts.clear();
    window->Ui()->actionMainRedo->trigger();
    EXPECT_FALSE(SceneExists("Blue"));
    EXPECT_TRUE(alerts.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return DockOrder() == std::vector<std::string>{"Red"}; }, 5000));

    // The last scene is never deleted.
    WhenDialogsOpen({[this](QWidget *modal) {
        auto *alert = qobject_cast<VEXAlertView *>(modal);
        ASSERT_TRUE(alert);
        alerts.append(alert->messageLabel()->text());
        alert->done(QDialogButtonBox::Ok);
    }});
    window->Ui()->actionRemoveScene->trigger();
    EXPECT_TRUE(SceneExists("Red"));
    EXPECT_EQ(alerts.back(), QTStr("FinalScene.Text"));
}

TEST_F(MainWindowScenes, ScreenshotsOfTheCanvasAndASourceAreWrittenAsPng)
{
    QDir shots(folder.filePath(QStringLiteral("shots")));
    ASSERT_TRUE(shots.mkpath(QStringLiteral(".")));
    config_t *profile = window->ProfileConfig();
    config_set_string(profile, "Output", "Mode", "Simple");
    config_set_string(profile, "SimpleOutput", "FilePath", shots.absolutePath().toUtf8().constData());
    config_set_string(profile, "Output", "FilenameFormatting", "shot");
    config_set_bool(profile, "Output", "OverwriteIfExists", false);
    QTest::qWait(100);

    // The whole output; a second request while it runs is refused.
    window->Screenshot();
    EXPECT_TRUE(window->ScreenshotInProgress());
    window->Screenshot(RIRSourceAutoRelease(rir_get_source_by_name("WhiteSquare")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->ScreenshotInProgress(); }, 10000));
    const QString first = window->GetLastScreenshot();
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
    ASSERT_TRUE(shots.mkpath(QStringLiteral("Screenshot blocked.png")));
    window->Screenshot();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->ScreenshotInProgress(); }, 10000));
    EXPECT_EQ(window->GetLastScreenshot(), second) << "the last screenshot stays the one written";
    EXPECT_TRUE(QFileInfo(shots.filePath(QStringLiteral("Screenshot blocked.png"))).isDir());
}

TEST_F(MainWindowScenes, DroppedFilesAndAddressesBecomeSourcesOfTheirKind)
{
    QDir files(folder.filePath(QStringLiteral("drops")));
    ASSERT_TRUE(files.mkpath(QStringLiteral("folder.png")));
    QImage picture(24, 16, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(files.filePath(QStringLiteral("picture.png"))));
    for (const char *name : {"Notes.TXT", "clip.mkv", "archive.tar.gz", "noextension"})
        writeFile(files.filePath(QString::fromUtf8(name)), QByteArray("data"));

    auto drop = [&](QMimeData *mime) {
        const QPoint at = window->Ui()->preview->mapTo(window.get(), window->Ui()->preview->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &dropped);
        delete mime;
    };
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
    const Case cases[] = {
        {"picture.png", "picture.png", "image_source", "file"},
        {"Notes.TXT", nullptr, "text_ft2_source", "text_file"},
        {"clip.mkv", "clip.mkv", "ffmpeg_source", "local_file"},
        {"clip.mkv", "clip.mkv (2)", "ffmpeg_source", "local_file"},
        {"archive.tar.gz", "", nullptr, nullptr},
        {"noextension", "", nullptr, nullptr},
        {"folder.png", "", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QStringList before = items();
        const size_t entries = window->UndoStack().undo_entries().size();
        auto *mime = new QMimeData;
        const QString path = files.filePath(QString::fromUtf8(c.file));
        mime->setUrls({QUrl::fromLocalFile(path)});
        drop(mime);
        const QStringList after = items();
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
    RIRDataAutoRelease text = settingsOf(textName);
    EXPECT_TRUE(rir_data_get_bool(text.Get(), "from_file"));

    // Undoing the four drops removes their sources from the scene; redoing brings them back.
    const QStringList dropped = {QStringLiteral("picture.png"), textName, QStringLiteral("clip.mkv"),
                                 QStringLiteral("clip.mkv (2)")};
    for (int i = 0; i < 4; ++i)
        window->Ui()->actionMainUndo->trigger();
    for (const QString &name : dropped)
        EXPECT_FALSE(items().contains(name)) << name.toStdString();
    for (int i = 0; i < 4; ++i)
        window->Ui()->actionMainRedo->trigger();
    for (const QString &name : dropped)
        EXPECT_TRUE(items().contains(name)) << name.toStdString();

    // A web address on loopback asks once; Yes makes a browser source of the asked size and name.
    vex::test::StandInServer server;
    ASSERT_TRUE(server.start());
    server.route("GET", "/chat", vex::test::Reply::text("chat"));
    const QString address = QStringLiteral("http://127.0.0.1:%1/chat?layer-width=800&layer-height=600&layer-name=Chat&"
                                           "layer-css=body+%7B+color%3A+red+%7D&room=7")
                                .arg(server.port());
    alerts.clear();
    WhenDialogsOpen({Press(QDialogButtonBox::Yes)});
    auto *web = new QMimeData;
    web->setUrls({QUrl(address)});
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
    EXPECT_EQ(alerts.size(), 2) << "only the https address asked";

    // Plain text becomes a text source showing it.
    auto *plain = new QMimeData;
    plain->setText(QStringLiteral("Hello there"));
    drop(plain);
    const QStringList withText = items();
    ASSERT_EQ(withText.size(), before.size() + 1);
    bool found = false;
    for (const QString &name : withText) {
        RIRDataAutoRelease own = settingsOf(name);
        if (own.Get() && QString::fromUtf8(rir_data_get_string(own.Get(), "text")) == QStringLiteral("Hello there"))
            found = true;
    }
    EXPECT_TRUE(found);
}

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
    EXPECT_EQ(scene->GetMonitor(), -1);
    EXPECT_EQ(scene->GetSource().Get(), blueScene.Get());
    QWidget *host = scene->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host));
    EXPECT_EQ(host->size(), QSize(480, 320));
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
    const int screens = int(QGuiApplication::screens().size());
    for (int monitor : {screens, 10})
        EXPECT_EQ(window->OpenProjector(blueScene, monitor, int(ProjectorType::Scene)), nullptr) << monitor;
    EXPECT_EQ(window->OpenProjectors().size(), 3u);

    // A closed projector's place is taken by the next one.
    host->close();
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

TEST_F(MainWindowScenes, EachSourceKindIsAddedFromTheMenuAndUndone)
{
    // The kinds the menu offers, read from it once.
    QStringList kinds;
    auto pickFromMenu = [&](const QString &wanted) {
        auto *poll = new QTimer(window.get());
        QObject::connect(poll, &QTimer::timeout, poll, [poll, wanted, &kinds] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            poll->deleteLater();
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
        auto count = [scene] {
            int n = 0;
            rir_scene_enum_items(
                scene, [](rir_scene_t *, rir_sceneitem_t *, void *param) { return ++*static_cast<int *>(param), true; },
                &n);
            return n;
        };
        const int before = count();
        const QString name = QStringLiteral("Added %1").arg(added);
        pickFromMenu(kind);
        WhenDialogsOpen({[name](QWidget *modal) {
            auto *dialog = qobject_cast<RIRBasicSourceSelect *>(modal);
            ASSERT_TRUE(dialog) << "the add-source dialog";
            dialog->sourceName->setText(name);
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        }});
        window->Ui()->actionAddSource->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return AllAnswered(); }, 5000));
        // A properties window that opened for the new source is closed as a user would.
        if (QWidget *properties = window->GetPropertiesWindow())
            properties->close();
        EXPECT_EQ(count(), before + 1);
        RIRSourceAutoRelease made(rir_get_source_by_name(name.toUtf8().constData()));
        ASSERT_TRUE(made.Get());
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

TEST_F(MainWindowScenes, ItemsAreCopiedToAnotherSceneAsReferencesOrCopiesAndRemovedWithUndo)
{
    ClickScene("Blue");
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Blue"); }, 5000));
    SourceTree *list = window->Ui()->sources;
    auto *model = qobject_cast<SourceTreeModel *>(list->model());
    ASSERT_TRUE(model);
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

    window->Ui()->actionPasteDup->trigger();
    std::vector<rir_sceneitem_t *> copies;
    rir_scene_enum_items(
        red,
        [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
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
    window->Ui()->actionMainUndo->trigger();
    EXPECT_FALSE(rir_scene_find_source(red, "WhiteSquare"));

    // Two selected items go with one confirmation and come back with one undo.
    ClickScene("Blue");
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentName() == QStringLiteral("Blue"); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount() == 2; }, 5000));
    rir_sceneitem_t *first = clickRow("WhiteSquare");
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
            rir_sceneitem_t *restored = rir_scene_find_source(blue, "BluePlane");
            for (int row = 0; row < model->rowCount(); ++row)
                if (model->Get(row) == restored)
                    return true;
            return false;
        },
        5000));
    rir_sceneitem_t *plane = clickRow("BluePlane");
    ASSERT_TRUE(plane);
    const int bottom = rir_sceneitem_get_order_position(plane);
    window->Ui()->actionMoveToTop->trigger();
    plane = rir_scene_find_source(blue, "BluePlane");
    EXPECT_GT(rir_sceneitem_get_order_position(plane), bottom);
    EXPECT_EQ(TopUndoName(), QTStr("Undo.MoveToTop").arg(QStringLiteral("BluePlane"), QStringLiteral("Blue")));
    window->Ui()->actionMainUndo->trigger();
    EXPECT_EQ(rir_sceneitem_get_order_position(rir_scene_find_source(blue, "BluePlane")), bottom);
}

} // namespace
