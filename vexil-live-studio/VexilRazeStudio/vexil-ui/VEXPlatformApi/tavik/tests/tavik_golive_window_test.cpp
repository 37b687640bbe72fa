// Going live on Tavik through the product window: a saved sign-in's Tavik
// channel is refreshed from the service, the go-live opens the channel's
// live-information dialog, a failed thumbnail upload keeps the dialog open
// with the live it created, the retry updates that live, and the broadcast
// reaches the ingest the service named.
#include "partner-window-fixture.h"

#include <ChannelsSettingsWidget.h>
#include <VEXPlatformTavik.h>
#include <GuideButton.h>
#include <VEXCropImage.h>
#include <VEXSelectImageButton.h>
#include <VEXTakeCameraSnapshot.h>
#include <tavik/VEXRazeInfoTavik.h>
#include <vex-raze-info.h>

#include <vex-tavik-stand-in.h>
#include <vex-test-camera-frames.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFormLayout>
#include <QImage>
#include <QLineEdit>
#include <QTimer>

#include <rir/rir.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace channel_data;
using vex::test::TavikStandIn;

namespace {

// Hovers the dialog's thumbnail picker, as the mouse does, and clicks one of its buttons.
void clickThumbnailButton(VEXRazeInfoTavik *dialog, const char *name)
{
    auto *picker = dialog->findChild<VEXSelectImageButton *>("thumbnailButton");
    ASSERT_NE(picker, nullptr);
    QTest::mouseMove(picker, picker->rect().center());
    auto *button = picker->findChild<QPushButton *>(QLatin1String(name));
    ASSERT_NE(button, nullptr);
    // The window system's crossing events of a window that closed (the camera snapshot) come
    // late and end the hover made here, as the test's pointer is not the screen's: the hover is
    // made again until the buttons show, as a mouse resting there would.
    ASSERT_TRUE(QTest::qWaitFor(
        [picker, button] {
            if (!button->isVisible()) {
                picker->mouseLeave();
                picker->mouseEnter();
            }
            return button->isVisible();
        },
        10000))
        << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// A test camera: one listed device whose source sends 64x48 frames.
struct TestCamera
{
    rir_source_t *source = nullptr;
    std::atomic<bool> stop{false};
    std::thread thread;
};

void registerTestCamera()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    rir_source_info info{};
    info.id = "av_capture_input";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_ASYNC_VIDEO;
    info.get_name = [](void *) { return "Test camera"; };
    info.create = [](rir_data_t *, rir_source_t *source) -> void * {
        auto *camera = new TestCamera;
        camera->source = source;
        camera->thread = std::thread([camera] { vex::test::sendCameraFrames(camera->source, camera->stop); });
        return camera;
    };
    info.destroy = [](void *data) {
        auto *camera = static_cast<TestCamera *>(data);
        camera->stop = true;
        if (camera->thread.joinable())
            camera->thread.join();
        delete camera;
    };
    info.get_properties = [](void *) {
        rir_properties_t *properties = rir_properties_create();
        rir_property_t *list =
            rir_properties_add_list(properties, "device", "Device", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
        rir_property_list_add_string(list, "Test camera", "test:camera");
        return properties;
    };
    rir_register_source(&info);
}

// Answers the next camera snapshot once its camera gives pictures (OK enabled).
// It polls from a timer: a nested wait would hold the dialog's own wait for
// the camera's first frame below it.
void answerSnapshotWhenReady(const std::function<void(VEXTakeCameraSnapshot *)> &step)
{
    vex::test::answerNextModal<VEXTakeCameraSnapshot>([step](VEXTakeCameraSnapshot *snapshot) {
        auto *poll = new QTimer(snapshot);
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        QObject::connect(poll, &QTimer::timeout, snapshot, [snapshot, poll, started, step] {
            auto *ok = snapshot->findChild<QPushButton *>("okButton");
            const bool timedOut = started->elapsed() > 15000;
            if (!timedOut && !(ok && ok->isEnabled()))
                return;
            poll->stop();
            EXPECT_FALSE(timedOut) << "the camera gave no picture";
            if (timedOut)
                snapshot->reject();
            else
                step(snapshot);
        });
        poll->start(50);
    });
}

class TavikGoLive : public vex::test::PartnerWindowFixture
{
protected:
    void SetUp() override
    {
        PartnerWindowFixture::SetUp();
        tavik = std::make_unique<TavikStandIn>(services.server());
        tavik->setIngest(ingest.server_url());
        services.server().requireSignature(QString::fromLatin1(kGatewayKey), 401, TavikStandIn::basePath());
    }
    void TearDown() override
    {
        PartnerWindowFixture::TearDown();
        tavik.reset();
    }

    void saveTavikChannel()
    {
        QVariantMap record = accountChannel("tavik", "TAVIK", TavikStandIn::firstChannelName());
        record.insert(g_subChannelId, TavikStandIn::firstChannelId());
        record.insert(g_channelCookie, TavikStandIn::accessToken());
        saveChannel(record);
    }

    std::unique_ptr<TavikStandIn> tavik;
};

} // namespace

TEST_F(TavikGoLive, ARefreshedTavikChannelGoesLiveToTheIngestTheServiceNamed)
{
    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    saveTavikChannel();
    // The account holds two channels: the settings window asks which to show.
    int settingsShown = 0;
    vex::test::answerNextModal<ChannelsSettingsWidget>(
        [](ChannelsSettingsWidget *window) {
            vex::test::saveScreenScreenshot(QStringLiteral("tavik-channels-settings"));
            QTest::mouseClick(window->okButton(), Qt::LeftButton);
        },
        &settingsShown);
    signIn();
    EXPECT_EQ(settingsShown, 1);

    // The refresh filled the channel from the account's list.
    const QVariantMap channel = storedChannel("TAVIK", TavikStandIn::firstChannelId());
    ASSERT_FALSE(channel.isEmpty());
    EXPECT_EQ(channel.value(g_channelStatus).toInt(), int(Valid));
    EXPECT_EQ(channel.value(g_catogry).toString(), TavikStandIn::categoryName());
    ASSERT_FALSE(tavik->requests("GET", "/channel/list").isEmpty());
    for (const vex::test::RecordedRequest &request : tavik->requests())
        EXPECT_EQ(request.signature, vex::test::RecordedRequest::Signature::Valid) << request.path.toStdString();
    screenshot("tavik-channel-refreshed");

    const QString thumbnail = folder.filePath("thumbnail.png");
    QImage picture(1280, 720, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(thumbnail));
    tavik->answer("POST", "/raze/", vex::test::Reply::json(R"({"code": 500, "message": "storage down"})", 500));

    int dialogs = 0;
    vex::test::answerNextModal<VEXRazeInfoTavik>(
        [&](VEXRazeInfoTavik *dialog) {
            ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isLoading(); }, 10000));
            auto *ok = dialog->findChild<QPushButton *>("okButton");
            ASSERT_NE(ok, nullptr);
            EXPECT_TRUE(ok->property("prepareRaze").toBool()) << "the dialog is the go-live's step";
            auto *title = dialog->findChild<QLineEdit *>("lineEditTitle");
            title->selectAll();
            QTest::keyClicks(title, QStringLiteral("Tavik window live"));
            // The picked file is cropped and kept as the thumbnail.
            vex::test::answerNextModal<QFileDialog>(
                [&](QFileDialog *picker) { vex::test::chooseInFileDialog(picker, thumbnail); });
            vex::test::answerNextModal<VEXCropImage>([](VEXCropImage *crop) {
                QTest::qWait(200);
                QTest::mouseClick(crop->findChild<QPushButton *>("okButton"), Qt::LeftButton);
            });
            clickThumbnailButton(dialog, "selectButton");
            ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(dialog->imagePath()); }, 5000));
            EXPECT_NE(dialog->imagePath(), thumbnail) << "the cut, not the file itself";
            vex::test::saveScreenshot(dialog, QStringLiteral("tavik-golive-dialog"));
            // The button bar: margins 0, 0, 30, 0, its height from the dialog's sheet.
            auto *bar = dialog->findChild<QWidget *>(QStringLiteral("bottomButtonWidget"));
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->layout()->contentsMargins(), QMargins(0, 0, 30, 0));
            EXPECT_EQ(bar->height(), 60);
            // The form ends with a row whose label column holds an expanding spacer.
            auto *rows = dialog->findChild<QFormLayout *>(QStringLiteral("formLayout"));
            ASSERT_NE(rows, nullptr);
            QLayoutItem *last = rows->itemAt(rows->rowCount() - 1, QFormLayout::LabelRole);
            ASSERT_NE(last, nullptr);
            ASSERT_NE(last->spacerItem(), nullptr);
            EXPECT_EQ(last->spacerItem()->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
            EXPECT_EQ(rows->itemAt(rows->rowCount() - 1, QFormLayout::FieldRole), nullptr);
            vex::test::saveScreenScreenshot(QStringLiteral("tavik-golive-dialog-screen"));

            // The upload fails: the alert shows and the dialog stays with the edits.
            QTest::mouseClick(ok, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 15000));
            ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isLoading(); }, 5000));
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(title->text(), "Tavik window live");
            EXPECT_EQ(tavik->livesCreated(), 1);
            vex::test::saveScreenshot(dialog, QStringLiteral("tavik-golive-upload-failed"));

            // The retry updates the live created before and uploads again.
            tavik->clearAnswers();
            QTest::mouseClick(ok, Qt::LeftButton);
        },
        &dialogs);
    ASSERT_TRUE(clickStreamUntilLive());
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(alerts.size(), 1) << alerts.join('|').toStdString();
    EXPECT_EQ(tavik->livesCreated(), 1) << "the retry made no second live";
    const QList<vex::test::RecordedRequest> updates = tavik->requests("PUT");
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates.first().path, TavikStandIn::basePath() + "/raze/tk-raze-1");
    const QList<vex::test::RecordedRequest> uploads = tavik->requests("POST", "/raze/tk-raze-1/thumbnail");
    ASSERT_EQ(uploads.size(), 2);
    EXPECT_TRUE(uploads.last().body.contains("thumbnailFile"));
    EXPECT_EQ(tavik->live("tk-raze-1").value("title").toString(), "Tavik window live");

    auto *platform = qobject_cast<VEXPlatformTavik *>(VEXPlatformApi::instance()->getExistedPlatformById(
        storedChannel("TAVIK", TavikStandIn::firstChannelId()).value(g_channelUUID).toString()));
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->data().streamKey, "tavikkey1");
    EXPECT_EQ(QString::fromStdString(platform->data().streamServer), ingest.server_url());
    EXPECT_EQ(platform->getRazeStartParams().keys(),
              (QStringList{"channelId", "cookie", "partnerRazeId", "razeLink", "simulcastChannel"}));
    QTest::qWait(3000);
    screenshot("tavik-live");

    QTest::mouseClick(streamButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->currentBroadcastState() == 0 && !basic->OutputHandler().StreamingActive(); }, 30000));
    EXPECT_EQ(ownService.service.starts().size(), 1) << "the own live service registered the live";
    // The ended broadcast leaves the channel's next dialog on its defaults.
    EXPECT_EQ(platform->selectData.razeId, TavikStandIn::firstChannelId()) << "the channel's, not the live's";
    EXPECT_NE(platform->selectData.title, QStringLiteral("Tavik window live"));
    ingest.stop();
    const vex::test::ProbeResult probe = vex::test::probe_media(ingest.recording("tavikkey1"), true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_GT(probe.video_frames, 10);
}

// The thumbnail picker's Take button opens the camera snapshot, where a test camera that sends
// frames makes the photo possible (OK enabled): closed without a photo the picture stays as it was;
// a photo taken goes through the crop and becomes the thumbnail. The studio link is the guide button
// beside its separator; OK then saves.
TEST_F(TavikGoLive, TheThumbnailsTakeButtonTakesAPhotoWithTheCameraAndTheStudioLinkIsAGuideButton)
{
    registerTestCamera();
    // The photo is written where the main window's screenshots go.
    VEXTakeCameraSnapshot::setMainWindowSource([this]() -> RIRBasic * { return basic; });
    saveTavikChannel();
    vex::test::answerNextModal<ChannelsSettingsWidget>(
        [](ChannelsSettingsWidget *window) { QTest::mouseClick(window->okButton(), Qt::LeftButton); });
    signIn();
    const QString uuid = storedChannel("TAVIK", TavikStandIn::firstChannelId()).value(g_channelUUID).toString();
    ASSERT_FALSE(uuid.isEmpty());

    bool snapshotShown = false;
    bool cropShown = false;
    QString camera;
    QString before;
    QString afterCancel;
    QString afterPhoto;
    vex::test::answerNextModal<VEXRazeInfoTavik>([&](VEXRazeInfoTavik *dialog) {
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isLoading(); }, 10000));
        auto *studio = dialog->findChild<GuideButton *>("manageButton");
        ASSERT_NE(studio, nullptr) << "the studio link is a guide button";
        EXPECT_TRUE(studio->property("showHandCursor").toBool());
        ASSERT_NE(studio->parentWidget()->findChild<QWidget *>("lineView"), nullptr) << "beside its separator";
        before = dialog->imagePath();
        answerSnapshotWhenReady([&](VEXTakeCameraSnapshot *snapshot) {
            snapshotShown = true;
            if (auto *list = snapshot->findChild<QComboBox *>("cameraList"))
                camera = list->currentData().toString();
            vex::test::saveScreenshot(snapshot, QStringLiteral("tavik-thumbnail-camera"));
            snapshot->reject();
        });
        clickThumbnailButton(dialog, "takeButton");
        afterCancel = dialog->imagePath();

        answerSnapshotWhenReady([&](VEXTakeCameraSnapshot *snapshot) {
            vex::test::answerNextModal<VEXCropImage>([&](VEXCropImage *crop) {
                cropShown = true;
                auto *ok = crop->findChild<QPushButton *>("okButton");
                ASSERT_NE(ok, nullptr);
                ASSERT_TRUE(QTest::qWaitFor([ok] { return ok->isVisible() && ok->isEnabled(); }, 5000));
                QTest::mouseClick(ok, Qt::LeftButton);
            });
            // OK starts the count-down; the photo follows it.
            QTest::mouseClick(snapshot->findChild<QPushButton *>("okButton"), Qt::LeftButton);
        });
        clickThumbnailButton(dialog, "takeButton");
        afterPhoto = dialog->imagePath();
        vex::test::saveScreenshot(dialog, QStringLiteral("tavik-thumbnail-picker"));
        // OK uploads the photo; this channel has no live at the service yet, which refuses it: the
        // dialog stays open with the failure, and Cancel closes it.
        QTest::mouseClick(dialog->findChild<QPushButton *>("okButton"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return alerts.join('|').contains("The image file has not been successfully uploaded."); }, 15000))
            << alerts.join('|').toStdString();
        EXPECT_TRUE(dialog->isVisible());
        QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
    });
    const int result = vex_exec_raze_Info_tavik(uuid, VEXChannelDataAPI::getInstance()->getChannelInfo(uuid), basic);
    VEXTakeCameraSnapshot::setMainWindowSource({});
    EXPECT_EQ(result, int(QDialog::Rejected)) << alerts.join('|').toStdString();
    QByteArray uploaded;
    for (const vex::test::RecordedRequest &request : tavik->requests("POST"))
        if (request.path.endsWith("/thumbnail"))
            uploaded = request.body;
    // One form part: its headers, a blank line, the picture, the closing boundary.
    const qsizetype start = uploaded.indexOf("\r\n\r\n");
    const qsizetype end = uploaded.lastIndexOf("\r\n--");
    ASSERT_TRUE(start > 0 && end > start) << "the upload is a form with one part";
    EXPECT_FALSE(QImage::fromData(uploaded.mid(start + 4, end - start - 4)).isNull()) << "the part is the photo";
    EXPECT_TRUE(snapshotShown) << "Take opens the camera snapshot, ready with the camera's frames";
    EXPECT_EQ(camera, "test:camera");
    EXPECT_EQ(afterCancel, before) << "no photo, no new picture";
    EXPECT_TRUE(cropShown) << "the photo goes through the crop";
    EXPECT_NE(afterPhoto, before);
    EXPECT_FALSE(QImage(afterPhoto).isNull()) << afterPhoto.toStdString();
}
