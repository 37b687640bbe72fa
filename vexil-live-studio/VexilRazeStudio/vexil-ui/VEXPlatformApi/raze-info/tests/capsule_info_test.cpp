// A channel capsule's info button opens the live-information dialog of the
// channel's platform through the dispatcher.
#include "platform-test-support.h"

#include <ChannelCapsule.h>
#include <ChannelConfigPannel.h>
#include <VEXPlatformApi.h>
#include <VEXRazeInfoBase.h>
#include <channels-resources.h>
#include <raze-info-constants.h>
#include <vex-studio-screenshot.h>

#include <rir/rir.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vex::test;

namespace {

// Each platform gets its own channel record, capsule and click, and the class name of the modal
// dialog that appears tells whether the right one was opened.
TEST(CapsuleInfo, TheInfoButtonOpensTheDialogOfTheChannelsPlatform)
{
    ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
    vex_channels_init_resources();
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXPlatformApi *api = VEXPlatformApi::instance();

    const std::pair<const char *, const char *> platforms[] = {
        {"Twitch", "VEXRazeInfoTwitch"},
        {"YouTube", "VEXRazeInfoYoutube"},
    };
    for (const auto &[platform, dialogClass] : platforms) {
        const QString uuid = QStringLiteral("capsule-%1").arg(QString::fromLatin1(platform));
        QVariantMap record = channelRecord(uuid, 1, QString::fromLatin1(platform), 0, false);
        record.insert(channel_data::g_nickName, QStringLiteral("My channel"));
        store->setChannelData(uuid, record);

        // Local to the loop, so the second platform does not reuse the first one's capsule or
        // panel.
        ChannelCapsule capsule;
        capsule.setChannelID(uuid);
        capsule.show();
        ChannelConfigPannel *panel = capsule.pannel();
        ASSERT_NE(panel, nullptr);
        panel->show();
        auto *info = panel->findChild<QPushButton *>(QStringLiteral("showInfoBtn"));
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(info->isEnabled()) << platform;

        QString shown;
        QTimer watch;
        // The watcher has to run before the click: a modal dialog's own event loop can hold
        // mouseClick() until the dialog closes. The timer fires inside that loop, checks the
        // dialog and accepts it, which lets the click return.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<VEXRazeInfoBase *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped first, so that no later tick handles the same dialog again.
            watch.stop();
            shown = QString::fromLatin1(dialog->metaObject()->className());
            EXPECT_EQ(dialog->channelUuid(), uuid);
            saveScreenshot(dialog, QStringLiteral("capsule_info_%1").arg(QString::fromLatin1(platform)));
            dialog->accept();
        });
        watch.start(20);
        QTest::mouseClick(info, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 3000)) << platform;
        EXPECT_EQ(shown, QString::fromLatin1(dialogClass));
    }
    // The store and the platform registry are shared instances, so the channels added here are
    // removed before the test ends.
    api->onClearChannel();
    store->clearAll();
    rir_shutdown();
}

} // namespace
