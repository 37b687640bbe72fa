// The thumbnail picker's Take button with the bundle's own camera module (V4L2)
// under Xvfb: the snapshot dialog lists the machine's cameras; without one it
// says so with OK disabled and the picker keeps its picture, with one it takes
// the photo after the count-down.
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

using vex::test::answerNextModal;
using vex::test::saveScreenshot;

namespace {

// The camera ids the module lists on this machine (without one it lists a
// "not available" entry that has no id).
QStringList listedCameras()
{
    QStringList ids;
    rir_properties_t *properties = rir_get_source_properties("av_capture_input");
    if (rir_property_t *list = rir_properties_get(properties, "device")) {
        for (size_t i = 0; i < rir_property_list_item_count(list); ++i) {
            const QString id = QString::fromUtf8(rir_property_list_item_string(list, i));
            if (!id.isEmpty())
                ids.append(id);
        }
    }
    rir_properties_destroy(properties);
    return ids;
}

class KitCamera : public vex::test::SnapshotStudioTest
{
protected:
    static void SetUpTestSuite()
    {
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "kit-camera");
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_EQ(vex::test::resetCpuVideo(320, 180), RIR_VIDEO_SUCCESS);
        const std::string contents = std::string(VEX_BUNDLE_DIR) + "/plugins/rir-capture.plugin/Contents";
        rir_module_t *module = nullptr;
        ASSERT_EQ(
            rir_open_module(&module, (contents + "/MacOS/rir-capture.so").c_str(), (contents + "/Resources").c_str()),
            MODULE_SUCCESS);
        ASSERT_TRUE(rir_init_module(module));
    }
    static void TearDownTestSuite()
    {
        rir_shutdown();
        vex_log_cleanup();
    }
};

TEST_F(KitCamera, TheTakeButtonUsesTheMachinesCamerasOrSaysNoneIsAvailable)
{
    const QStringList cameras = listedCameras();
    QWidget window;
    window.resize(500, 320);
    auto *picker = new VEXSelectImageButton(&window);
    picker->setGeometry(20, 20, 440, 245);
    picker->ignoreMinimumSize = true;
    const QString old = folder.filePath("old.png");
    QImage oldImage(880, 490, QImage::Format_RGB32);
    oldImage.fill(Qt::darkCyan);
    ASSERT_TRUE(oldImage.save(old));
    picker->setImagePath(old);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy selected(picker, &VEXSelectImageButton::imageSelected);

    struct Seen
    {
        QString mask;
        bool ok = true;
        bool listEnabled = true;
        QString entry;
        bool timedOut = false;
    } seen;
    // The dialog's own wait for the camera's first frame runs below this
    // answer, so it polls from a timer instead of waiting here.
    answerNextModal<VEXTakeCameraSnapshot>([&](VEXTakeCameraSnapshot *dialog) {
        auto *poll = new QTimer(dialog);
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        QObject::connect(poll, &QTimer::timeout, dialog, [&, dialog, poll, started] {
            auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("okButton"));
            auto *mask = dialog->findChild<QLabel *>(QStringLiteral("cameraUninitMaskText"));
            auto *list = dialog->findChild<VEXComboBox *>(QStringLiteral("cameraList"));
            const bool listed = !dialog->findChild<QWidget *>(QStringLiteral("loadingBG"));
            const bool settled = listed && (cameras.isEmpty() || ok->isEnabled() ||
                                            mask->text() == QStringLiteral("TakeCameraSnapshot.DeviceError"));
            seen.timedOut = started->elapsed() > 15000;
            if (!settled && !seen.timedOut)
                return;
            poll->stop();
            seen.mask = mask->text();
            seen.ok = ok->isEnabled();
            seen.listEnabled = list->isEnabled();
            seen.entry = list->currentText();
            saveScreenshot(dialog, QStringLiteral("kit_camera_machine"));
            if (ok->isEnabled()) {
                answerNextModal<VEXCropImage>([](VEXCropImage *crop) {
                    QTest::mouseClick(crop->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
                });
                QTest::mouseClick(ok, Qt::LeftButton);
            } else {
                QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
            }
        });
        poll->start(50);
    });
    picker->mouseEnter();
    QTest::mouseClick(picker->findChild<QPushButton *>(QStringLiteral("takeButton")), Qt::LeftButton);
    ASSERT_FALSE(seen.timedOut) << "the dialog never settled";

    if (cameras.isEmpty()) {
        // No V4L2 camera on this machine: the dialog says none is available at
        // once rather than opening the module's placeholder entry.
        EXPECT_EQ(seen.mask.toStdString(), "TakeCameraSnapshot.NoDevice");
        EXPECT_EQ(seen.entry.toStdString(), "TakeCameraSnapshot.NoDevice");
        EXPECT_FALSE(seen.ok);
        EXPECT_FALSE(seen.listEnabled);
        EXPECT_TRUE(selected.isEmpty());
        EXPECT_EQ(picker->getImagePath(), old) << "the picker keeps its picture";
    } else if (seen.ok) {
        // A camera that gives pictures: its photo, cropped, is the new picture.
        ASSERT_EQ(selected.size(), 1);
        EXPECT_TRUE(picker->getImagePath().endsWith(QStringLiteral(".jpg")));
    } else {
        // A listed camera that gives no picture in 3 s.
        EXPECT_EQ(seen.mask.toStdString(), "TakeCameraSnapshot.DeviceError");
        EXPECT_EQ(picker->getImagePath(), old);
    }
}

} // namespace
