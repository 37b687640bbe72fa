// The main window's projectors on their own: the records of the open ones,
// the collection's saved projectors opened again (a gone source's skipped),
// the reset that reopens the same set, and the window's shortcuts in them.
#include <RIRBasicProjectors.h>

#include <RIRApp.h>
#include <RIRProjector.h>

#include "preview-test-support.h"

#include <rir/config-file.h>

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

#include "vex-test-x11.h"

namespace {

// Counts the key presses that reach it.
class KeyCounter : public QObject
{
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        return false;
    }
};

class Projectors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previewtest::StartCore();
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        SetGlobalConfig(global);
        red = previewtest::CreateColor("red", 0xff0000ff);
        scene = previewtest::CreateSceneWith("Red scene", red);
        window.resize(400, 300);
        projectors = new RIRBasicProjectors(&window);
    }
    void TearDown() override
    {
        projectors->Clear();
        rir_scene_release(scene);
        rir_source_release(red);
        SetGlobalConfig(nullptr);
        config_close(global);
    }

    std::vector<ProjectorType> openTypes() const
    {
        std::vector<ProjectorType> types;
        for (RIRProjector *projector : projectors->OpenOnes())
            types.push_back(projector->GetProjectorType());
        return types;
    }

    QTemporaryDir folder;
    config_t *global = nullptr;
    rir_source_t *red = nullptr;
    rir_scene_t *scene = nullptr;
    QWidget window;
    RIRBasicProjectors *projectors = nullptr;
};

} // namespace

TEST_F(Projectors, SavedProjectorsOpenAgainAndAGoneSourceIsSkipped)
{
    QWidget *sceneWindow =
        projectors->Open(RIRSource(rir_scene_get_source(scene)), -1, int(ProjectorType::Scene), false);
    ASSERT_NE(sceneWindow, nullptr);
    sceneWindow->move(40, 50);
    ASSERT_NE(projectors->Open(RIRSource(), -1, int(ProjectorType::Preview), false), nullptr);
    ASSERT_NE(projectors->Open(RIRSource(red), -1, int(ProjectorType::Source), false), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sceneWindow));
    previewtest::SaveScreenshot(sceneWindow->grab().toImage(), "main-window-projector-scene");

    const std::vector<SavedProjectorInfo> records = projectors->Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].name, "Red scene");
    EXPECT_EQ(records[0].monitor, -1);
    EXPECT_FALSE(records[0].geometry.empty()) << "a window keeps its place";
    EXPECT_EQ(records[1].name, "") << "the preview has no source";
    EXPECT_EQ(records[2].name, "red");

    rir_data_array_t *saved = projectors->Save();
    projectors->Clear();
    EXPECT_TRUE(projectors->OpenOnes().empty());
    rir_source_set_name(red, "renamed");
    projectors->LoadSaved(saved);
    rir_data_array_release(saved);
    ASSERT_EQ(projectors->Saved().size(), 3u);
    projectors->OpenSaved();
    EXPECT_EQ(openTypes(), (std::vector<ProjectorType>{ProjectorType::Scene, ProjectorType::Preview}))
        << "the source projector's source is no longer named so";
    const std::vector<SavedProjectorInfo> reopened = projectors->Records();
    ASSERT_EQ(reopened.size(), 2u);
    EXPECT_EQ(reopened[0].name, "Red scene");

    projectors->Reset();
    EXPECT_EQ(openTypes(), (std::vector<ProjectorType>{ProjectorType::Scene, ProjectorType::Preview}));
}

TEST_F(Projectors, TheWindowsShortcutsWorkInAProjector)
{
    KeyCounter shortcuts;
    projectors->SetShortcutFilter(&shortcuts);
    QWidget *projector = projectors->Open(RIRSource(), -1, int(ProjectorType::Preview), false);
    ASSERT_NE(projector, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(projector));
    QTest::keyClick(projector, Qt::Key_A);
    EXPECT_EQ(shortcuts.presses, 1);
}
