// The resolution guide of a business account over the product's main window:
// the service's preset tab fed by the stand-in gateway, round thumbnails, a
// preset applied to the profile, the refresh guard, the messages the tab shows
// instead of rows, the main view's resolution button and the failure alert.
#include <B2BResolutionGuideItem.h>
#include <ResolutionGuidePage.h>
#include <resolution-tips-constants.h>

#include <product-window-fixture.h>

#include <VEXGeneralFrontendAPI.h>
#include <VEXLoginUserInfo.h>
#include <VEXPlatformApi.h>
#include <vex-business-presets.h>
#include <vex-network-info.h>

#include <rir/rir-audio.h>
#include <rir/rir-data.h>
#include <rir/rir-encoder.h>
#include <rir/rir-output.h>
#include <rir/rir-video.h>

#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QStackedWidget>

using vex::test::ProductWindowFixture;
using vex::test::StreamingPreset;

namespace {

constexpr char kService[] = "svc-presets";
constexpr char kServiceName[] = "Stand-in business";

QByteArray png(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

void setOnline(bool online)
{
    VexNetworkPath path;
    path.satisfied = online;
    path.wired = online;
    path.ipv4 = online;
    NetWorkMonitor::shared()->setPathProbe([path] { return path; });
    NetWorkMonitor::shared()->applyPath(path);
}

QPushButton *applyButton(QWidget *row)
{
    return row->findChild<QPushButton *>(QString::fromLatin1(resolution_constants::kApplyButton));
}

QString labelText(QWidget *parent, const char *name)
{
    auto *label = parent->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

} // namespace

class PresetsTab : public ProductWindowFixture
{
protected:
    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        InitializeGeneralAPIInterface();
        VEXPlatformApi::installGeneralTableHooks();
        VEXPlatformApi::instance()->setRecordUploader(VEXPlatformApi::ownServiceUploader());
        ResolutionGuidePage::setMainWindowSource([this]() -> RIRBasic * { return basic; });
        VEXLoginUserInfo::getInstance()->setUserData({{"OCP_service_id", QString::fromLatin1(kService)},
                                                      {"OCP_service_name", QString::fromLatin1(kServiceName)},
                                                      {"token", "session-token"}});
        setOnline(true);
    }
    void TearDown() override
    {
        if (ResolutionGuidePage *page = ResolutionGuidePage::currentPage())
            delete page;
        VEXLoginUserInfo::getInstance()->setUserData({});
        ResolutionGuidePage::setMainWindowSource({});
        VEXPlatformApi::instance()->setRecordUploader({});
        ProductWindowFixture::TearDown();
    }

    int requests() { return vex::test::businessServiceRequests(services.server(), QString::fromLatin1(kService)); }

    // The guide as a window of its own; its preset refresh starts at once.
    ResolutionGuidePage *openPage()
    {
        ResolutionGuidePage *page = ResolutionGuidePage::createInstance(frame);
        page->setAcceptCallback(&ResolutionGuidePage::isAcceptToChangeResolution);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page));
        return page;
    }
    static bool settled(ResolutionGuidePage *page)
    {
        return QTest::qWaitFor([page] { return !page || !page->isRefreshing(); }, 15000);
    }
    static QList<B2BResolutionGuideItem *> rows(ResolutionGuidePage *page)
    {
        return page->findChildren<B2BResolutionGuideItem *>();
    }
    static QLabel *errorLabel(ResolutionGuidePage *page) { return page->findChild<QLabel *>("errorLabel"); }
};

TEST_F(PresetsTab, ABusinessAccountOpensOnItsPresetsWithRoundThumbnailsAndAPresetApplies)
{
    vex::test::offerBusinessPresets(
        services.server(), QString::fromLatin1(kService), QString::fromLatin1(kServiceName),
        {{"Talk show", "1280x720", 60, 4500, 2, png({80, 40}, Qt::red)}, {"Concert", "1920x1080", 30, 6000, 4, {}}});
    QPointer<ResolutionGuidePage> page = openPage();
    ASSERT_TRUE(page->isBusiness());
    EXPECT_EQ(labelText(page, "MainTitleLabel"), text("ResolutionGuide.OCP.MainTitle"));
    EXPECT_TRUE(page->findChild<QFrame *>("TabFrame")->isVisible());
    EXPECT_EQ(labelText(page, "B2BServerName"), kServiceName);
    EXPECT_TRUE(page->findChild<QPushButton *>("B2BTab")->isChecked());
    EXPECT_EQ(page->findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 0) << "opens on the preset tab";
    ASSERT_TRUE(settled(page));

    const QList<B2BResolutionGuideItem *> presets = rows(page);
    ASSERT_EQ(presets.size(), 2);
    EXPECT_EQ(requests(), 1);
    struct Shown
    {
        const char *name, *resolution, *bitrate, *interval;
    };
    const Shown shown[] = {{"Talk show", "1280x720 / 60FPS", "4500 Kbps", "2"},
                           {"Concert", "1920x1080 / 30FPS", "6000 Kbps", "4"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        B2BResolutionGuideItem *row = presets.at(i);
        EXPECT_EQ(row->para().presetName, shown[i].name) << "rows in reply order";
        EXPECT_EQ(labelText(row, "output_FPS"), shown[i].resolution);
        EXPECT_EQ(labelText(row, "bitrate"), shown[i].bitrate);
        EXPECT_EQ(labelText(row, "keyframeInterval"), shown[i].interval);
        EXPECT_EQ(row->para().platformName, kServiceName);
        const QString link = applyButton(row)->property("link").toString();
        EXPECT_EQ(link.split(':').size(), 4) << link.toStdString();
        EXPECT_TRUE(QFileInfo::exists(ResolutionGuidePage::getFilePath(
                        QStringLiteral("streamingPresetThumbnail_%1.png").arg(i + 1))) == (i == 0))
            << "only the first picture downloads";
    }

    // The first preset's picture becomes a disc for 34 pixels, cut at three times that so that it
    // stays sharp on dense screens; the second keeps the service's icon.
    const QString thumbnail = presets.at(0)->para().thumbnailPath;
    ASSERT_TRUE(QTest::qWaitFor([&] { return presets.at(0)->shownIconPath() == thumbnail; }, 5000));
    const QImage disc(thumbnail);
    ASSERT_EQ(disc.size(), QSize(102, 102));
    EXPECT_EQ(qAlpha(disc.pixel(0, 0)), 0) << "corners are cut";
    EXPECT_EQ(disc.pixelColor(51, 51), QColor(Qt::red));
    EXPECT_FALSE(QFileInfo::exists(presets.at(1)->para().thumbnailPath));
    EXPECT_NE(presets.at(1)->shownIconPath(), presets.at(1)->para().thumbnailPath);
    // A language change keeps the service's name and the business title.
    QEvent languageChange(QEvent::LanguageChange);
    QCoreApplication::sendEvent(page, &languageChange);
    EXPECT_EQ(labelText(page, "B2BServerName"), kServiceName);
    EXPECT_EQ(labelText(page, "MainTitleLabel"), text("ResolutionGuide.OCP.MainTitle"));
    EXPECT_EQ(labelText(presets.at(0), "templateName"), "Talk show");
    QTest::qWait(300); // the icons compose on a worker
    vex::test::saveScreenshot(page, QStringLiteral("resolution-guide-business-presets"));

    QString question;
    vex::test::answerNextModal<VEXAlertView>([&question](VEXAlertView *box) {
        question = box->messageLabel()->text();
        box->buttonBox()->button(QDialogButtonBox::Yes)->click();
    });
    QTest::mouseClick(applyButton(presets.at(0)), Qt::LeftButton);
    // The program's texts are not loaded here: the key stands for the question then.
    EXPECT_TRUE(question.contains("1280x720 / 60FPS") || question.startsWith("ResolutionGuide.QuestionContent"))
        << question.toStdString();
    config_t *profile = basic->ProfileConfig();
    EXPECT_EQ(config_get_uint(profile, "Video", "OutputCX"), 1280u);
    EXPECT_EQ(config_get_uint(profile, "Video", "OutputCY"), 720u);
    EXPECT_EQ(config_get_uint(profile, "Video", "FPSInt"), 60u);
    EXPECT_EQ(config_get_uint(profile, "SimpleOutput", "VBitrate"), 4500u);
    char path[512];
    ASSERT_GT(basic->GetProfilePath(path, sizeof(path), "streamEncoder.json"), 0);
    rir_data_t *encoder = rir_data_create_from_json_file(path);
    ASSERT_NE(encoder, nullptr);
    EXPECT_EQ(rir_data_get_int(encoder, "bitrate"), 4500);
    EXPECT_EQ(rir_data_get_int(encoder, "keyint_sec"), 2);
    rir_data_release(encoder);
    rir_video_info info{};
    ASSERT_TRUE(rir_get_video_info(&info));
    EXPECT_EQ(info.output_width, 1280u);
    QTRY_VERIFY(page.isNull());

    const QString guidePath = QStringLiteral("/vexilpc/behavior/platformoutputguide");
    ASSERT_TRUE(services.waitForStatus(guidePath, 1, 15000));
    const QJsonObject record = services.statusRecords(guidePath).first();
    EXPECT_EQ(record.value("platform").toString(), "OCP");
    EXPECT_EQ(record.value("serviceName").toString(), kServiceName);
    EXPECT_EQ(record.value("outputParam").toString(), "Talk show");
}

TEST_F(PresetsTab, TwoQuickRefreshClicksSendOneRequest)
{
    vex::test::offerBusinessPresets(services.server(), QString::fromLatin1(kService), QString::fromLatin1(kServiceName),
                                    {{"Talk show", "1280x720", 60, 4500, 2, png({40, 40}, Qt::blue)}}, 400);
    QPointer<ResolutionGuidePage> page = openPage();
    ASSERT_TRUE(settled(page));
    ASSERT_EQ(rows(page).size(), 1);
    ASSERT_EQ(requests(), 1);

    // Looking at the platforms, then refreshing twice in a row.
    QTest::mouseClick(page->findChild<QPushButton *>("otherTab"), Qt::LeftButton);
    EXPECT_EQ(page->findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 1);
    auto *refresh = page->findChild<QPushButton *>("updateButton");
    QTest::mouseClick(refresh, Qt::LeftButton);
    QTest::mouseClick(refresh, Qt::LeftButton);
    EXPECT_EQ(page->findChild<QStackedWidget *>("stackedWidget")->currentIndex(), 0) << "refresh shows the tab";
    ASSERT_TRUE(settled(page));
    QTest::qWait(600);
    EXPECT_EQ(requests(), 2) << "the second click is refused while the first runs";
    EXPECT_EQ(rows(page).size(), 1) << "the rows of the refresh, not two sets";
}

TEST_F(PresetsTab, TheTabShowsWhyThereAreNoPresets)
{
    struct Case
    {
        const char *name;
        std::function<void(vex::test::StandInServer &)> offer;
        bool online;
        QString message;
        int requests;
    };
    const QString empty = text("ResolutionGuide.B2BEmptyList").arg(QLatin1String(kServiceName));
    const QString service = QString::fromLatin1(kService);
    const QString serviceName = QString::fromLatin1(kServiceName);
    const Case cases[] = {
        {"service-disabled",
         [service](vex::test::StandInServer &server) { vex::test::failBusinessService(server, service, 400, 1101); },
         true, text("Ocb2b.Service.Disable.Status"), 1},
        {"request-failed",
         [service](vex::test::StandInServer &server) { vex::test::failBusinessService(server, service, 500, 9999); },
         true, empty, 1},
        {"no-preset-block",
         [service, serviceName](vex::test::StandInServer &server) {
             vex::test::offerBusinessPresets(server, service, serviceName, {});
         },
         true, empty, 1},
        {"no-network",
         [service, serviceName](vex::test::StandInServer &server) {
             vex::test::offerBusinessPresets(server, service, serviceName,
                                             {{"Talk show", "1280x720", 60, 4500, 2, {}}});
         },
         false, text("ResolutionGuide.B2BNetworkError"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        services.server().clearRequests();
        c.offer(services.server());
        setOnline(c.online);
        QPointer<ResolutionGuidePage> page = openPage();
        ASSERT_TRUE(settled(page));
        EXPECT_EQ(requests(), c.requests);
        EXPECT_TRUE(rows(page).isEmpty());
        EXPECT_FALSE(page->findChild<QFrame *>("B2BHeaderFrame")->isVisible());
        ASSERT_TRUE(errorLabel(page)->isVisible());
        EXPECT_EQ(errorLabel(page)->text(), c.message);
        vex::test::saveScreenshot(page, QStringLiteral("resolution-guide-business-%1").arg(QLatin1String(c.name)));
        page->close();
        QTRY_VERIFY(page.isNull());
    }
}

TEST_F(PresetsTab, TheResolutionButtonIsCheckedWhileTheGuideRuns)
{
    vex::test::failBusinessService(services.server(), QString::fromLatin1(kService), 500, 9999);
    auto *button = frame->findChild<QPushButton *>(QStringLiteral("ResolutionBtn"));
    ASSERT_NE(button, nullptr);
    ASSERT_FALSE(button->isChecked());
    bool checkedWhileOpen = false;
    vex::test::answerNextModal<ResolutionGuidePage>([&](ResolutionGuidePage *page) {
        checkedWhileOpen = button->isChecked();
        page->close();
    });
    // Opened as the platform manager's checks open it, not by the button.
    ResolutionGuidePage::setVisibleOfGuide(nullptr, {}, &ResolutionGuidePage::isAcceptToChangeResolution, true);
    EXPECT_TRUE(checkedWhileOpen);
    EXPECT_FALSE(button->isChecked());
}

TEST_F(PresetsTab, AFailedChangeShowsTheNoticeAndClosesTheGuide)
{
    vex::test::failBusinessService(services.server(), QString::fromLatin1(kService), 500, 9999);
    // A recording of the core's own runs: the notice names what blocks the change.
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "path", folder.filePath("running.mkv").toUtf8().constData());
    rir_output_t *output = rir_output_create("ffmpeg_muxer", "running recording", settings, nullptr);
    rir_data_release(settings);
    rir_encoder_t *videoEncoder = rir_video_encoder_create("rir_x264", "running video", nullptr, nullptr);
    rir_encoder_t *audioEncoder = rir_audio_encoder_create("ffmpeg_aac", "running audio", nullptr, 0, nullptr);
    rir_encoder_set_video(videoEncoder, rir_get_video());
    rir_encoder_set_audio(audioEncoder, rir_get_audio());
    rir_output_set_video_encoder(output, videoEncoder);
    rir_output_set_audio_encoder(output, audioEncoder, 0);
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(QTest::qWaitFor([] { return vex_get_active_output_count() > 0; }, 10000));

    QPointer<ResolutionGuidePage> page = openPage();
    ASSERT_TRUE(settled(page));
    QString title;
    QString message;
    int alerts = 0;
    VEXAlertView::setRunHook([&](VEXAlertView *box) {
        ++alerts;
        title = box->windowTitle();
        message = box->messageLabel()->text();
        QTimer::singleShot(200, box, [box] {
            vex::test::saveScreenshot(box, QStringLiteral("resolution-guide-change-failed"));
            box->done(QDialogButtonBox::Ok);
        });
    });
    emit page->sigSetResolutionFailed();
    QTRY_VERIFY_WITH_TIMEOUT(page.isNull(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(alerts, 1, 10000);
    VEXAlertView::setRunHook({});
    EXPECT_EQ(title, text("Notice"));
    EXPECT_EQ(message, text("Resolution.OtherPluginOutputActived").arg("running recording")) << message.toStdString();

    rir_output_stop(output);
    ASSERT_TRUE(QTest::qWaitFor([] { return vex_get_active_output_count() == 0; }, 10000));
    rir_output_release(output);
    rir_encoder_release(videoEncoder);
    rir_encoder_release(audioEncoder);
}
