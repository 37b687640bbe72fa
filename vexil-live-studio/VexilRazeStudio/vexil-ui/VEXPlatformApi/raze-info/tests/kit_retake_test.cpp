// The thumbnail picker's Take button with two stand-in cameras (a camera source
// type registered by this test, giving 320 x 180 frames) under Xvfb: the user
// picks the second camera, takes the photo after the count-down, and goes Back
// from the crop dialog; the snapshot dialog and its camera stay open through
// the crop, and the retake reopens the camera chosen before.
#include "snapshot-window.h"

#include <RIRApp.h>
#include <RIRBasic.h>
#include <RIRStudioAPI.h>
#include <VEXComboBox.h>
#include <VEXCropImage.h>
#include <VEXSelectImageButton.h>
#include <VEXTakeCameraSnapshot.h>

#include <liblog.h>
#include <vex-core-video.h>
#include <vex-frontend-api.h>
#include <vex-modal-answer.h>
#include <vex-studio-screenshot.h>

#include <rir/config-file.h>
#include <rir/rir-properties.h>
#include <rir/rir-source-info.h>
#include <rir/rir.h>

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

using vex::test::answerNextModal;
using vex::test::saveScreenshot;

namespace {

constexpr char kDeskCamera[] = "desk-camera";
constexpr char kSideCamera[] = "side-camera";

// Camera sources open now.
std::atomic<int> g_openCameras{0};

void registerStandInCameras()
{
    rir_source_info info{};
    info.id = "av_capture_input";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO;
    info.get_name = [](void *) { return "Stand-in camera"; };
    info.create = [](rir_data_t *, rir_source_t *) -> void * {
        ++g_openCameras;
        return new int(0);
    };
    info.destroy = [](void *data) {
        --g_openCameras;
        delete static_cast<int *>(data);
    };
    info.get_width = [](void *) -> uint32_t { return 320; };
    info.get_height = [](void *) -> uint32_t { return 180; };
    info.video_render = [](void *, gs_effect_t *) {};
    info.get_properties = [](void *) {
        rir_properties_t *properties = rir_properties_create();
        rir_property_t *list =
            rir_properties_add_list(properties, "device", "Device", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
        rir_property_list_add_string(list, "Desk camera", kDeskCamera);
        rir_property_list_add_string(list, "Side camera", kSideCamera);
        return properties;
    };
    rir_register_source(&info);
}

// What a snapshot dialog showed once its camera list had come.
struct Listed
{
    bool settled = false;
    QString current;
    bool ok = false;
};

// Polls the dialog (its own waits run below this answer) until the list has
// come and the current camera gives pictures, then hands it to step.
void whenListed(VEXTakeCameraSnapshot *dialog, Listed &seen, std::function<void()> step)
{
    auto *poll = new QTimer(dialog);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, dialog, [&seen, dialog, poll, started, step] {
        auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("okButton"));
        auto *list = dialog->findChild<VEXComboBox *>(QStringLiteral("cameraList"));
        const bool listed = !dialog->findChild<QWidget *>(QStringLiteral("loadingBG")) && list->count() == 2;
        if (!(listed && ok->isEnabled()) && started->elapsed() < 15000)
            return;
        poll->stop();
        seen.settled = listed && ok->isEnabled();
        seen.current = list->currentData().toString();
        seen.ok = ok->isEnabled();
        if (!seen.settled) {
            dialog->reject();
            return;
        }
        step();
    });
    poll->start(50);
}

class KitRetake : public vex::test::SnapshotStudioTest
{
protected:
    static void SetUpTestSuite()
    {
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "kit-retake");
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_EQ(vex::test::resetCpuVideo(320, 180), RIR_VIDEO_SUCCESS);
        registerStandInCameras();
    }
    static void TearDownTestSuite()
    {
        rir_shutdown();
        vex_log_cleanup();
    }
};

TEST_F(KitRetake, BackFromTheCropKeepsTheCameraUntilTheRetakeOpensItAgain)
{
    QWidget window;
    window.resize(500, 320);
    auto *picker = new VEXSelectImageButton(&window);
    picker->setGeometry(20, 20, 440, 245);
    picker->ignoreMinimumSize = true;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy selected(picker, &VEXSelectImageButton::imageSelected);
    const auto snapshotsOpen = [picker] { return picker->findChildren<VEXTakeCameraSnapshot *>().size(); };

    Listed first;
    Listed retake;
    bool chose = false;
    bool photographed = false;
    qsizetype snapshotsInCrop = -1;
    int camerasInCrop = -1;
    qsizetype snapshotsInRetake = -1;

    // The first dialog: the desk camera opens first; the user picks the side
    // camera, waits for its picture and takes the photo.
    answerNextModal<VEXTakeCameraSnapshot>([&](VEXTakeCameraSnapshot *dialog) {
        whenListed(dialog, first, [&, dialog] {
            auto *list = dialog->findChild<VEXComboBox *>(QStringLiteral("cameraList"));
            list->setCurrentIndex(1);
            chose = true;
            whenListed(dialog, first, [&, dialog] {
                answerNextModal<VEXCropImage>([&](VEXCropImage *crop) {
                    photographed = true;
                    snapshotsInCrop = snapshotsOpen();
                    camerasInCrop = g_openCameras.load();
                    // The retake's dialog, after Back.
                    answerNextModal<VEXTakeCameraSnapshot>([&](VEXTakeCameraSnapshot *again) {
                        snapshotsInRetake = snapshotsOpen();
                        whenListed(again, retake, [&, again] {
                            saveScreenshot(again, QStringLiteral("kit_retake_second_dialog"));
                            QTest::mouseClick(again->findChild<QPushButton *>(QStringLiteral("cancelButton")),
                                              Qt::LeftButton);
                        });
                    });
                    QTest::mouseClick(crop->findChild<QPushButton *>(QStringLiteral("backButton")), Qt::LeftButton);
                });
                // A capture that never ends must not hold the test.
                QTimer::singleShot(20000, dialog, [dialog] { dialog->reject(); });
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
            });
        });
    });
    picker->mouseEnter();
    QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("takeButton")), Qt::LeftButton);

    ASSERT_TRUE(first.settled) << "the stand-in cameras were never listed with a picture";
    EXPECT_TRUE(chose);
    EXPECT_EQ(first.current.toStdString(), kSideCamera);
    ASSERT_TRUE(photographed) << "the photo never reached the crop dialog";
    // Through the crop the snapshot dialog, and the camera it opened, stay.
    EXPECT_EQ(snapshotsInCrop, 1);
    EXPECT_GE(camerasInCrop, 1);
    // Back ended that dialog before the next one came, which opens the camera chosen before.
    EXPECT_EQ(snapshotsInRetake, 1);
    ASSERT_TRUE(retake.settled);
    EXPECT_EQ(retake.current.toStdString(), kSideCamera);
    // Cancelled: nothing taken over, and no dialog is left.
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_TRUE(picker->getImagePath().isEmpty());
    EXPECT_EQ(snapshotsOpen(), 0);
}

} // namespace
