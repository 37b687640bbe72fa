#pragma once
// A main window with its profile, scene collection and hotkeys in a private
// configuration folder, and the settings dialog opened on it as the user
// opens it: the General, Advanced and Hotkeys pages and Restore Defaults are
// tested against it.
#include <RIRApp.h>
#include <RIRBasic.h>
#include <RIRBasicSettings.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <global-config.h>
#include <vex-bundle-module.h>
#include <vex-modal-answer.h>
#include <vex-test-files.h>

#include <rir/config-file.h>
#include <rir/rir.h>

#include <vex-studio-config.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <vector>

// The real X server when there is one (the test program gives every run a
// configuration folder of its own).
#include "vex-test-x11.h"

namespace vex::test {

// The main window as these tests need it: ready as the product's would be.
class SettingsTestWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

protected:
    bool IsProductWindowReady() const override { return true; }
};

class SettingsWindowFixture : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_TRUE(openBundleModule("rir-image-source"));
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        QDir(userPath("VexilRazeStudio/basic")).removeRecursively();
        QFile::remove(userPath("VexilRazeStudio/global.ini"));
        ASSERT_TRUE(vex::test::openGlobalConfig(global, userPath("VexilRazeStudio/global.ini")));
        vex_global_config_defaults(global);
        vex_user_config_defaults(global);
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        config_set_string(global, "Basic", "SceneCollection", "Fixture");
        config_set_string(global, "Basic", "SceneCollectionFile", "fixture");
        collectionPath = userPath("VexilRazeStudio/basic/scenes/fixture.json");
        writeFile(collectionPath, collection());
        writeFile(profilePath("basic.ini"), "[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=180\n"
                                            "OutputCX=320\nOutputCY=180\nFPSType=1\nFPSInt=30\n" +
                                                profileExtra());
    }

    void TearDown() override
    {
        VEXAlertView::setRunHook({});
        closeWindow();
        vex::test::closeGlobalConfig(global);
    }

    // The scene collection the window loads; one scene "Main" unless a test says otherwise.
    virtual QByteArray collection() const
    {
        return R"({"name": "Fixture", "current_scene": "Main", "current_program_scene": "Main",
  "scene_order": [{"name": "Main"}], "version": 2, "transition_duration": 300, "current_transition": "",
  "sources": [{"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 0, "items": []}}]})";
    }
    // More profile keys (ini text) for a test's fixture.
    virtual QByteArray profileExtra() const { return {}; }

    static QString profilePath(const char *file)
    {
        return userPath("VexilRazeStudio/basic/profiles/Untitled/") + QLatin1String(file);
    }

    void openWindow()
    {
        window = new SettingsTestWindow();
        ASSERT_TRUE(window->InitBasicConfig());
        ASSERT_TRUE(window->ResetAudio());
        ASSERT_EQ(window->ResetVideo(), RIR_VIDEO_SUCCESS);
        window->InitRIRCallbacks();
        window->InitHotkeys();
        ASSERT_TRUE(window->InitService());
        window->CreateHotkeys();
        window->InitSceneCollections();
        window->Load(collectionPath.toUtf8().constData());
        window->DeferSaveEnd();
        window->InitPrimitives();
        window->ConnectPreviewDisplay();
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    void closeWindow()
    {
        delete dialog;
        if (!window)
            return;
        if (!window->CloseStarted())
            window->ClearSceneData();
        delete window;
        window = nullptr;
        vex_set_app_exiting(false);
        vex_set_rir_exiting(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The dialog on the main window, shown on its General page.
    void openDialog(ISettingsHost *host = nullptr)
    {
        dialog = new RIRBasicSettings(window, host);
        dialog->switchToDualOutputMode(QStringLiteral("General"), QString());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    }

    template <typename T> T *child(const char *name) const { return dialog->findChild<T *>(QLatin1String(name)); }

    QPushButton *button(QDialogButtonBox::StandardButton which) const
    {
        return child<VEXDialogButtonBox>("buttonBox")->button(which);
    }

    // Clicks the page's entry in the page list, as a user does.
    void showPage(int page)
    {
        auto *list = child<QListWidget>("listWidget");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(page)).center());
        ASSERT_EQ(list->currentRow(), page);
        QCoreApplication::processEvents();
    }

    void screenshot(const char *name) const
    {
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        QTest::qWait(100);
        QWidget *shown = dialog && dialog->isVisible() ? static_cast<QWidget *>(dialog) : window;
        shown->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/rirui-settings_%1.png").arg(QLatin1String(name)));
    }

    // The whole screen as the user sees it (the dialog over its main window).
    static void screenScreenshot(const char *name)
    {
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        QTest::qWait(200);
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
            QStringLiteral(VEX_SCREENSHOT_DIR "/rirui-settings_%1.png").arg(QLatin1String(name))))
            << name;
    }

    // Answers the next alerts in turn and keeps their texts.
    void answerAlerts(std::vector<QDialogButtonBox::StandardButton> answers)
    {
        VEXAlertView::setRunHook([this, answers, next = size_t(0)](VEXAlertView *box) mutable {
            alerts << box->messageLabel()->text();
            const QDialogButtonBox::StandardButton answer =
                next < answers.size() ? answers[next++] : QDialogButtonBox::Cancel;
            QTimer::singleShot(0, box, [box, answer] {
                if (QPushButton *pressed = box->buttonBox()->button(answer))
                    pressed->click();
                else
                    box->done(0);
            });
        });
    }

    config_t *profile() const { return window->ProfileConfig(); }

    config_t *global = nullptr;
    QString collectionPath;
    SettingsTestWindow *window = nullptr;
    QPointer<RIRBasicSettings> dialog;
    QStringList alerts;
};

} // namespace vex::test
