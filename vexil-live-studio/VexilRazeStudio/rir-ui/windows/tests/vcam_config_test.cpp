// The virtual-camera choice as a user makes it: the kinds and their lists, the restart
// warning of a running camera, and what OK hands back.
#include <RIRBasicVCamConfig.h>
#include <ui_RIRBasicVCamConfig.h>

#include "../../app/tests/fake-frontend-host.h"
#include "preview-test-support.h"

#include <RIRStudioAPI.h>

#include <rir/rir-source-info.h>

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Creates the directory first, because QPixmap::save does not make missing folders. The result of
// save is dropped, so the pictures are a by-product and no check depends on them.
void screenshot(QWidget *widget, const char *name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    widget->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
}

void registerAudioOnlyType()
{
    // SetUpTestSuite runs again in the same process when gtest repeats the tests, and the flag
    // keeps the same id from being registered twice.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    rir_source_info info = {};
    info.id = "vcam_test_audio";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_AUDIO;
    info.get_name = [](void *) { return "Audio only"; };
    // The callbacks capture nothing, so they convert to plain function pointers. The int is mere
    // instance data; destroy must delete it as the type that create allocated.
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
    info.destroy = [](void *data) { delete static_cast<int *>(data); };
    rir_register_source(&info);
}

// The window, the API object and the sources are made once and shared by the tests, so a test must
// leave them as it found them. What differs per test is the config and the dialog that open()
// builds from it.
class VCamConfigDialog : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        previewtest::StartCore();
        registerAudioOnlyType();
        window = new FakeFrontendWindow;
        api = InitializeAPIInterface(window, window);
        // Created out of order and in mixed case on purpose. Byte order gives Beta, Zeta, alpha
        // ('B' 0x42, 'Z' 0x5A, 'a' 0x61), while creation order would give Zeta first and an order
        // that ignores case would give alpha first.
        for (const char *name : {"Zeta", "alpha", "Beta"})
            sources.append(RIRSource(RIRSourceAutoRelease(previewtest::CreateColor(name, 0xff0000ff))));
        sources.append(RIRSource(RIRSourceAutoRelease(rir_source_create("vcam_test_audio", "Mic", nullptr, nullptr))));
        RIRSource removed(RIRSourceAutoRelease(previewtest::CreateColor("Gone", 0xff00ff00)));
        rir_source_remove(removed);
        // The list keeps a handle on the removed source beyond this function, so the source list
        // is tested against a source that is marked removed but still held.
        sources.append(removed);
        for (const char *name : {"Intro", "Main", "Outro"}) {
            RIRSceneAutoRelease scene(rir_scene_create(name));
            window->scenes.append(RIRSource(rir_scene_get_source(scene)));
        }
    }
    // The frontend callbacks are cleared before the API object behind them is deleted, and the
    // scene handles go before their window. Clearing sources also matters for a repeated run:
    // set-up appends, so the old entries would otherwise still be there.
    static void TearDownTestSuite()
    {
        rir_frontend_set_callbacks_internal(nullptr);
        delete api;
        api = nullptr;
        window->scenes.clear();
        delete window;
        window = nullptr;
        sources.clear();
    }

    // Uses show() rather than exec(), which would block the test in its own event loop. The caller
    // owns the dialog, as it has no parent. A failed exposure is recorded but the dialog is still
    // returned.
    std::unique_ptr<RIRBasicVCamConfig> open(const VCamConfig &config, bool running)
    {
        auto dialog = std::make_unique<RIRBasicVCamConfig>(config, running, nullptr);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }
    // Finds the row by the kind stored as item data, so the tests do not depend on row positions.
    // A kind without a row gives -1, which leaves the box with no current entry.
    static void choose(RIRBasicVCamConfig *dialog, int kind)
    {
        QComboBox *type = dialog->Form()->outputType;
        type->setCurrentIndex(type->findData(kind));
    }
    static QStringList items(QComboBox *box)
    {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    }
    static void clickOk(RIRBasicVCamConfig *dialog)
    {
        QTest::mouseClick(dialog->Form()->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }

    static inline FakeFrontendWindow *window = nullptr;
    static inline RIRStudioAPI *api = nullptr;
    static inline QList<RIRSource> sources;
};

TEST_F(VCamConfigDialog, TheKindsOfferTheirListsInTheirOrder)
{
    VCamConfig config;
    config.type = SourceOutput;
    // Both names are set though the kind is a source: the scene name comes into play when the kind
    // is switched below, and "Main" is not the first scene, so a mere default to the first row
    // would fail.
    config.source = "Zeta";
    config.scene = "Main";
    auto dialog = open(config, false);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Basic.VCam.VirtualCamera"));
    EXPECT_EQ(items(dialog->Form()->outputType),
              QStringList({QStringLiteral("Basic.VCam.OutputType.Program"), QStringLiteral("StudioMode.Preview"),
                           QStringLiteral("Basic.Scene"), QStringLiteral("Basic.Main.Source")}));
    // Video sources only, byte order (upper case first), removed ones left out.
    EXPECT_EQ(items(dialog->Form()->outputSelection),
              QStringList({QStringLiteral("Beta"), QStringLiteral("Zeta"), QStringLiteral("alpha")}));
    EXPECT_EQ(dialog->Form()->outputSelection->currentText(), QStringLiteral("Zeta"));
    screenshot(dialog.get(), "vcam-config-source");

    choose(dialog.get(), SceneOutput);
    EXPECT_EQ(items(dialog->Form()->outputSelection),
              QStringList({QStringLiteral("Intro"), QStringLiteral("Main"), QStringLiteral("Outro")}))
        << "scenes keep the frontend's order";
    EXPECT_EQ(dialog->Form()->outputSelection->currentText(), QStringLiteral("Main"));
    EXPECT_TRUE(dialog->Form()->outputSelection->isEnabled());

    // The second pass starts from a list that already holds the placeholder, so the exact
    // comparison also catches one that is appended instead of replaced.
    for (int kind : {int(ProgramView), int(PreviewOutput)}) {
        choose(dialog.get(), kind);
        EXPECT_FALSE(dialog->Form()->outputSelection->isEnabled());
        EXPECT_EQ(items(dialog->Form()->outputSelection),
                  QStringList({QStringLiteral("Basic.VCam.OutputSelection.NoSelection")}));
    }
}

// An invalid kind (an older collection's "internal" value other than 0 or 1) chooses no entry.
TEST_F(VCamConfigDialog, AnInvalidKindOpensWithNoKindChosen)
{
    VCamConfig config;
    config.type = 0;
    auto dialog = open(config, false);
    EXPECT_EQ(dialog->Form()->outputType->currentIndex(), -1);
    EXPECT_FALSE(dialog->Form()->outputSelection->isEnabled());
    EXPECT_EQ(items(dialog->Form()->outputSelection),
              QStringList({QStringLiteral("Basic.VCam.OutputSelection.NoSelection")}));
    screenshot(dialog.get(), "vcam-config-invalid-kind");
}

// The rule behind the table: the warning shows when the camera runs and exactly one of the opening
// and chosen kinds is ProgramView. Preview to scene has neither, so OK applies in place; program
// to scene has one, so OK asks for a restart.
TEST_F(VCamConfigDialog, ARunningCameraWarnsAndRestartsOnlyForChangesToOrFromTheProgram)
{
    struct Case
    {
        const char *what;
        // The kind in the config when the dialog opens, not whether the camera runs; that is
        // cameraRunning.
        int running;
        bool cameraRunning;
        int chosen;
        bool warning;
    };
    const Case cases[] = {
        {"program to scene", ProgramView, true, SceneOutput, true},
        {"scene to source", SceneOutput, true, SourceOutput, false},
        {"preview to program", PreviewOutput, true, ProgramView, true},
        {"preview to scene", PreviewOutput, true, SceneOutput, false},
        {"stopped camera", ProgramView, false, SceneOutput, false},
    };
    for (const Case &c : cases) {
        VCamConfig config;
        config.type = c.running;
        auto dialog = open(config, c.cameraRunning);
        QSignalSpy accepted(dialog.get(), &RIRBasicVCamConfig::Accepted);
        QSignalSpy restart(dialog.get(), &RIRBasicVCamConfig::AcceptedAndRestart);
        // Nothing has changed yet, so even a running camera gives no warning.
        EXPECT_FALSE(dialog->Form()->warningLabel->isVisible()) << c.what;
        choose(dialog.get(), c.chosen);
        EXPECT_EQ(dialog->Form()->warningLabel->isVisible(), c.warning) << c.what;
        // Two cases warn; the kind check picks one, so the picture is written once.
        if (c.warning && c.chosen == SceneOutput)
            screenshot(dialog.get(), "vcam-config-restart-warning");
        clickOk(dialog.get());
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << c.what;
        EXPECT_EQ(restart.count(), c.warning ? 1 : 0) << c.what;
        EXPECT_EQ(accepted.count(), c.warning ? 0 : 1) << c.what;
        const QSignalSpy &sent = c.warning ? restart : accepted;
        // Fatal on purpose: first() below must not be called on an empty spy.
        ASSERT_EQ(sent.count(), 1) << c.what;
        const auto chosen = sent.first().at(0).value<VCamConfig>();
        EXPECT_EQ(chosen.type, c.chosen) << c.what;
    }

    // There and back again: the warning goes away and OK applies in place.
    VCamConfig program;
    // Relies on a default-constructed config having the ProgramView kind; with another kind the
    // warning would not come and go as expected here.
    auto dialog = open(program, true);
    QSignalSpy accepted(dialog.get(), &RIRBasicVCamConfig::Accepted);
    choose(dialog.get(), SceneOutput);
    EXPECT_TRUE(dialog->Form()->warningLabel->isVisible());
    choose(dialog.get(), ProgramView);
    EXPECT_FALSE(dialog->Form()->warningLabel->isVisible());
    clickOk(dialog.get());
    EXPECT_EQ(accepted.count(), 1);
}

TEST_F(VCamConfigDialog, OkStoresTheChosenNameAndKeepsTheOtherAndCancelSendsNothing)
{
    VCamConfig config;
    config.type = SceneOutput;
    // Names no existing scene. The list falls back to its first entry, and OK then stores the name
    // shown, so "Intro" replaces the old one.
    config.scene = "Deleted scene";
    config.source = "alpha";
    auto dialog = open(config, false);
    EXPECT_EQ(dialog->Form()->outputSelection->currentText(), QStringLiteral("Intro"))
        << "a scene that is gone gives the first scene";
    // OK and Cancel are the product's plain text buttons, as in every other dialog: no stock icons.
    for (const auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
        QPushButton *button = dialog->Form()->buttonBox->button(which);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
        EXPECT_FALSE(button->text().isEmpty());
    }
    QSignalSpy accepted(dialog.get(), &RIRBasicVCamConfig::Accepted);
    clickOk(dialog.get());
    ASSERT_EQ(accepted.count(), 1);
    const auto chosen = accepted.first().at(0).value<VCamConfig>();
    EXPECT_EQ(chosen.type, SceneOutput);
    EXPECT_EQ(chosen.scene, "Intro");
    EXPECT_EQ(chosen.source, "alpha") << "the source name stays whatever the kind";

    // Scene to program with a running camera is a change that OK would answer with a restart, so
    // silence on both signals shows that Cancel drops a real change.
    auto cancelled = open(config, true);
    QSignalSpy any(cancelled.get(), &RIRBasicVCamConfig::Accepted);
    QSignalSpy anyRestart(cancelled.get(), &RIRBasicVCamConfig::AcceptedAndRestart);
    choose(cancelled.get(), ProgramView);
    QTest::mouseClick(cancelled->Form()->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_EQ(cancelled->result(), QDialog::Rejected);
    EXPECT_EQ(any.count() + anyRestart.count(), 0);

    // A stored kind outside 1 to 4: nothing current, nothing to choose, OK sends nothing.
    VCamConfig broken;
    broken.type = 9;
    auto odd = open(broken, true);
    EXPECT_EQ(odd->Form()->outputType->currentIndex(), -1);
    EXPECT_FALSE(odd->Form()->outputSelection->isEnabled());
    QSignalSpy none(odd.get(), &RIRBasicVCamConfig::Accepted);
    QSignalSpy noneRestart(odd.get(), &RIRBasicVCamConfig::AcceptedAndRestart);
    clickOk(odd.get());
    // The dialog still closes as accepted, so result() alone does not tell a caller that a config
    // was sent; the signals do.
    EXPECT_EQ(odd->result(), QDialog::Accepted);
    EXPECT_EQ(none.count() + noneRestart.count(), 0);
}

} // namespace
