#pragma once
// The product window with the Orbin TV stand-in on the product services'
// server, a signed-in Orbin TV account saved in the channel cache, the
// window's profile at a resolution Orbin TV takes, and the helpers that choose
// a scheduled live in the dialog and answer the scheduled-live notice: what
// the Orbin TV go-live tests share.
#include "../../tests/window-output-host.h"
#include "partner-window-fixture.h"

#include <ChannelsSettingsWidget.h>
#include <VEXPlatformOrbinTV.h>
#include <VEXScheRazeNotice.h>
#include <VEXScheduleCombox.h>
#include <VEXScheduleComboxMenu.h>
#include <VEXSelectImageButton.h>
#include <orbintv/VEXRazeInfoOrbinTV.h>

#include <vex-orbintv-stand-in.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

#include <vex-secret-store.h>

namespace orbintv_test {

using namespace channel_data;
using vex::test::OrbinTvStandIn;

class OrbinTvGoLive : public vex::test::PartnerWindowFixture
{
protected:
    void SetUp() override
    {
        PartnerWindowFixture::SetUp();
        orbin = std::make_unique<OrbinTvStandIn>(services.server());
        orbin->setIngest(ingest.server_url());
        QString error;
        ASSERT_TRUE(orbin->pointDeploymentAt(QString::fromLocal8Bit(qgetenv("VEXIL_DEPLOYMENT_FILE")), &error))
            << error.toStdString();
        vex_deployment_reload();
        vex_net_values_reload();
        services.server().requireSignature(QString::fromLatin1(kGatewayKey), 401, "/vexil_pc/orblive");
        // Orbin TV's policy takes 640x360 and up.
        config_set_uint(basic->ProfileConfig(), "Video", "OutputCX", 640);
        config_set_uint(basic->ProfileConfig(), "Video", "OutputCY", 360);
        ASSERT_EQ(basic->ResetVideo(), RIR_VIDEO_SUCCESS);
        outputHost = std::make_unique<vex::test::WindowOutputHost>(vex_output_settings_host(), basic);
    }
    void TearDown() override
    {
        outputHost.reset();
        PartnerWindowFixture::TearDown();
        orbin.reset();
    }

    void saveOrbinChannel()
    {
        QVariantMap record = accountChannel("orbintv", "ORBIN TV", OrbinTvStandIn::firstChannelName());
        record.insert(g_subChannelId, OrbinTvStandIn::firstChannelId());
        record.insert(g_channelCookie, OrbinTvStandIn::cookie());
        saveChannel(record);
    }

    // Signs in; the account's two channels bring the settings window, whose OK keeps them.
    void signInWithChannels()
    {
        saveOrbinChannel();
        int settingsShown = 0;
        vex::test::answerNextModal<ChannelsSettingsWidget>(
            [](ChannelsSettingsWidget *window) {
                vex::test::saveScreenScreenshot(QStringLiteral("orbintv-channels-settings"));
                QTest::mouseClick(window->okButton(), Qt::LeftButton);
            },
            &settingsShown);
        signIn();
    }

    std::unique_ptr<OrbinTvStandIn> orbin;
    std::unique_ptr<vex::test::WindowOutputHost> outputHost;
};

inline QJsonObject scheduledLive(int oliveId, const QString &title, qint64 startsInSeconds, const QString &base)
{
    return {{"oliveId", oliveId},
            {"razeNo", oliveId + 1},
            {"title", title},
            {"status", "BOOKED"},
            {"startDate", double((QDateTime::currentSecsSinceEpoch() + startsInSeconds) * 1000)},
            {"thumbnailImageUrl", base + "/orbintv-images/booked-" + QString::number(oliveId) + ".png?type=s"}};
}

// Answers the scheduled-live notice with OK whenever it shows, and counts it.
class NoticeAnswer
{
public:
    NoticeAnswer()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto *notice = qobject_cast<VEXScheRazeNotice *>(QApplication::activeModalWidget());
            if (!notice || notice == last)
                return;
            last = notice;
            ++shown;
            vex::test::saveScreenshot(notice, QStringLiteral("orbintv-schedule-notice"));
            QTest::mouseClick(notice->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        timer.start(50);
    }
    int shown = 0;

private:
    QTimer timer;
    QPointer<VEXScheRazeNotice> last;
};

// Opens the dialog's schedule list and clicks the entry with that title.
inline void chooseSchedule(VEXRazeInfoOrbinTV *dialog, const QString &title)
{
    VEXScheduleCombox *box = dialog->scheduleBox();
    QTest::mouseClick(box, Qt::LeftButton);
    QListWidget *list = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            list = box->listWidget();
            if (!list || !box->menu() || !box->menu()->isVisible())
                return false;
            for (const VEXScheComboxItemData &entry : dialog->entries())
                if (entry.title == title)
                    return true;
            return false;
        },
        10000));
    int row = -1;
    for (int i = 0; i < int(dialog->entries().size()); ++i)
        if (dialog->entries().at(size_t(i)).title == title)
            row = i;
    ASSERT_GE(row, 0);
    vex::test::saveScreenScreenshot(QStringLiteral("orbintv-schedule-list"));
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace orbintv_test
