/*
 * Runs the real settings dialog on a real main window and drives it with mouse clicks and prepared
 * alert answers. A test calls startCore once, then openWindow, which writes the profile and builds
 * the window from it, then openDialog, which hands the window and the host to the dialog. The host
 * asks the core whether video is active, so a living Recording is what makes it refuse a switch.
 * Alert answers have to be set before the click that raises the box. TearDown takes everything
 * down from the dialog back to the global configuration.
 */
#pragma once
// What the Video and Audio page tests share: the core with a small canvas,
// a main window on a profile in the test's own folder, a host that switches
// dual output as the product window does (refusing while video is taken), a
// real recording that makes an output active, and the dialog driven as a
// user drives it.
#include <ISettingsHost.h>
#include <RIRApp.h>
#include <RIRBasic.h>
#include <RIRBasicSettings.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <global-config.h>

#include <vex-core-video.h>
#include <vex-test-files.h>

#include <rir/config-file.h>
#include <rir/rir-audio.h>
#include <rir/rir-encoder.h>
#include <rir/rir-output.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <vex-studio-config.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "vex-test-x11.h"

namespace settingstest {

class ProductWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

protected:
    bool IsProductWindowReady() const override { return true; }
};

// Switches dual output as the product window does: refused while an output
// takes video, told to every listener when it switches.
class TestSettingsHost final : public ISettingsHost
{
public:
    // Asked of the core on each call, so the answer changes with a Recording and no flag has to be
    // reset.
    bool settingsCanChange() override { return !rir_video_active(); }
    QString outputActivityText() override
    {
        return settingsCanChange() ? QString() : QStringLiteral("Resolution.InputIsActived");
    }
    // The empty connection means the callback is dropped: a dialog on this host learns of an
    // active output when it asks, not by a signal.
    QMetaObject::Connection connectOutputStateChanged(QObject *, std::function<void()>) override { return {}; }
    bool setDualOutputEnabled(bool enabled) override
    {
        // Checked before anything changes, so a refusal leaves the mode and the listeners alone
        // and just counts up.
        if (rir_video_active()) {
            ++refusals;
            return false;
        }
        // Switched before the listeners run, so one that reads the mode sees the new value.
        vex_set_dual_output_on(enabled);
        for (const Listener &listener : listeners) {
            if (listener.context)
                listener.switched(enabled);
        }
        return true;
    }
    QMetaObject::Connection connectDualOutputSwitched(QObject *context, std::function<void(bool)> switched) override
    {
        // The returned connection is empty and cannot be disconnected. The QPointer ends a
        // subscription instead: it turns null with its context, and the entry is then skipped.
        listeners.push_back({context, std::move(switched)});
        return {};
    }

    int refusals = 0;

private:
    struct Listener
    {
        QPointer<QObject> context;
        std::function<void(bool)> switched;
    };
    std::vector<Listener> listeners;
};

// An x264 and AAC recording to a file of the test's folder while it lives.
class Recording
{
public:
    // Needs the core's video and audio to be up. A failed start shows just in started, which the
    // test has to assert itself.
    explicit Recording(const QString &path)
    {
        video = rir_video_encoder_create("rir_x264", "settings test video", nullptr, nullptr);
        audio = rir_audio_encoder_create("ffmpeg_aac", "settings test audio", nullptr, 0, nullptr);
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "path", path.toUtf8().constData());
        output = rir_output_create("ffmpeg_muxer", "settings test recording", settings, nullptr);
        rir_data_release(settings);
        rir_output_set_video_encoder(output, video);
        rir_output_set_audio_encoder(output, audio, 0);
        started = rir_output_start(output);
    }
    ~Recording()
    {
        if (started)
            rir_output_stop(output);
        // The core lets go of the video once the encoders stopped.
        if (!QTest::qWaitFor([] { return !rir_video_active(); }, 20000))
            ADD_FAILURE() << "the recording still takes video";
        // Released after the wait, so the encoders are not let go while the output may still be
        // using them.
        rir_output_release(output);
        rir_encoder_release(video);
        rir_encoder_release(audio);
    }
    bool started = false;

private:
    rir_encoder_t *video = nullptr;
    rir_encoder_t *audio = nullptr;
    rir_output_t *output = nullptr;
};

class SettingsPage : public ::testing::Test
{
protected:
    static void startCore()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        rir_audio_info ai{48000, SPEAKERS_STEREO};
        ASSERT_TRUE(rir_reset_audio(&ai));
        ASSERT_EQ(vex::test::resetCpuVideo(320, 180), RIR_VIDEO_SUCCESS);
    }

    // A main window on a profile whose basic.ini holds the text.
    void openWindow(const QByteArray &profile)
    {
        ASSERT_TRUE(vex::test::openGlobalConfig(global, folder.filePath("global.ini")));
        vex_user_config_defaults(global);
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        profilePath =
            QString::fromStdString(GetAppConfigPathString("VexilRazeStudio/basic/profiles/Untitled/basic.ini"));
        // The text follows the General section, so it has to begin with a section header of its
        // own; otherwise its first keys would land in General. The file must exist before
        // InitBasicConfig runs.
        vex::test::writeFile(profilePath, "[General]\nName=Untitled\n" + profile);
        window = std::make_unique<ProductWindow>();
        ASSERT_TRUE(window->InitBasicConfig());
    }

    void TearDown() override
    {
        // The hook holds this fixture's address, so it goes first. The dialog goes before the
        // window it was built on, and the window before the configuration.
        VEXAlertView::setRunHook({});
        dialog.reset();
        vex_set_dual_output_on(false);
        if (window) {
            window->ClearSceneData();
            window.reset();
        }
        vex::test::closeGlobalConfig(global);
    }

    void openDialog(const char *page)
    {
        dialog = std::make_unique<RIRBasicSettings>(window.get(), &host);
        // The unique_ptr owns the dialog. Deleting itself on close would free it twice and would
        // keep tests from reading result() afterwards.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->switchToDualOutputMode(QString::fromLatin1(page), QString());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        QCoreApplication::processEvents();
    }

    template <typename T> T *child(const char *name) const
    {
        // A missing widget fails the test but still returns null, so a caller that uses the
        // pointer at once needs the widget to exist.
        T *found = dialog->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QPushButton *button(QDialogButtonBox::StandardButton which) const
    {
        return child<VEXDialogButtonBox>("buttonBox")->button(which);
    }

    void showPage(int page)
    {
        auto *list = child<QListWidget>("listWidget");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(page)).center());
        ASSERT_EQ(list->currentRow(), page);
        QCoreApplication::processEvents();
    }

    // The alert lines the user sees now, top to bottom.
    QStringList shownAlerts() const
    {
        QCoreApplication::processEvents();
        QStringList lines;
        auto *layout = dialog->findChild<QVBoxLayout *>(QStringLiteral("alertMessageFrameLayout"));
        // Hidden labels stay in the layout, hence the visibility check. Without the layout the
        // list is empty.
        for (int i = 0; layout && i < layout->count(); ++i) {
            auto *label = qobject_cast<QLabel *>(layout->itemAt(i)->widget());
            if (label && label->isVisibleTo(dialog.get()))
                lines << label->text();
        }
        return lines;
    }

    // Answers the next alert boxes in turn and keeps their texts.
    void answerAlerts(std::vector<QDialogButtonBox::StandardButton> answers)
    {
        // The position lives in the stored lambda. With {Yes} the first box gets Yes and each
        // later one Cancel, until a new call starts over.
        VEXAlertView::setRunHook([this, answers, next = size_t(0)](VEXAlertView *box) mutable {
            alerts << box->messageLabel()->text();
            const QDialogButtonBox::StandardButton answer =
                next < answers.size() ? answers[next++] : QDialogButtonBox::Cancel;
            // Pressed on a later turn of the event loop, and not at all if the box is gone by
            // then. A box without that button is closed with 0, so it cannot hang the test.
            QTimer::singleShot(0, box, [box, answer] {
                if (QPushButton *pressed = box->buttonBox()->button(answer))
                    pressed->click();
                else
                    box->done(0);
            });
        });
    }

    void screenshot(const char *name) const
    {
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        QTest::qWait(100);
        dialog->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/rirui-settings_%1.png").arg(QLatin1String(name)));
    }

    QByteArray profileFile() const
    {
        QFile file(profilePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    config_t *profile() const { return window->ProfileConfig(); }

    QTemporaryDir folder;
    config_t *global = nullptr;
    QString profilePath;
    std::unique_ptr<ProductWindow> window;
    TestSettingsHost host;
    std::unique_ptr<RIRBasicSettings> dialog;
    QStringList alerts;
};

} // namespace settingstest
