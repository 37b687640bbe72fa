#pragma once
// The product window with the shopping live service's stand-in on the product
// services' server, a portrait profile the service takes, and a helper that
// answers the shopping live dialogs (terms, notes, host-channel consent) as a
// user would and counts them: what the shopping live window tests share.
#include "../../tests/window-output-host.h"
#include "partner-window-fixture.h"

#include <VEXCheckBox.h>
#include <VEXEdits.h>
#include <VEXOrbinVudizaraNotice.h>
#include <VEXOrbinVudizaraUseTerm.h>
#include <VEXPlatformOrbinVudizaraRAZE.h>
#include <VEXVudizaraHostChannel.h>
#include <vudizara/VEXRazeInfoOrbinVudizaraRAZE.h>
#include <vudizara/VEXRazeInfoOrbinVudizaraRAZEProductList.h>

#include <vex-vudizara-stand-in.h>

#include <QPointer>
#include <QTimer>

#include <rir/config-file.h>

namespace vudizara_test {

using namespace channel_data;
using vex::test::VudizaraStandIn;

inline const QString kPlatform = QStringLiteral("Orbin Vudizara RAZE");

// Answers every shopping live dialog while it lives: the terms are agreed box
// by box (the confirm button must stay off until both are ticked), the notes
// closed, the host-channel connection agreed.
class ShoppingDialogs
{
public:
    ShoppingDialogs()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { answer(); });
        timer.start(50);
    }
    int terms = 0;
    int notes = 0;
    int consents = 0;
    bool confirmWaitedForBothBoxes = true;
    // Every terms and notes dialog had its sheet's border.
    bool framed = true;

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == last)
            return;
        if (auto *dialog = qobject_cast<VEXOrbinVudizaraUseTerm *>(modal)) {
            last = modal;
            ++terms;
            confirmWaitedForBothBoxes &= !dialog->confirmButton()->isEnabled();
            framed &= dialog->property("hasBorder").toBool();
            QTest::mouseClick(dialog->termOfUserCheckBox(), Qt::LeftButton);
            confirmWaitedForBothBoxes &= !dialog->confirmButton()->isEnabled();
            QTest::mouseClick(dialog->operationPolicyCheckBox(), Qt::LeftButton);
            confirmWaitedForBothBoxes &= dialog->allSelectedCheckBox()->isChecked();
            vex::test::saveScreenshot(dialog, QStringLiteral("vudizara-terms"));
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        } else if (auto *notice = qobject_cast<VEXOrbinVudizaraNotice *>(modal)) {
            last = modal;
            ++notes;
            framed &= notice->property("hasBorder").toBool();
            vex::test::saveScreenshot(notice, QStringLiteral("vudizara-notes"));
            QTest::mouseClick(notice->closeButton(), Qt::LeftButton);
        } else if (auto *consent = qobject_cast<VEXVudizaraHostChannel *>(modal)) {
            last = modal;
            ++consents;
            vex::test::saveScreenshot(consent, QStringLiteral("vudizara-host-channel"));
            QTest::mouseClick(consent->agreeButton(), Qt::LeftButton);
        }
    }

    QTimer timer;
    QPointer<QWidget> last;
};

class VudizaraWindow : public vex::test::PartnerWindowFixture
{
protected:
    void SetUp() override
    {
        PartnerWindowFixture::SetUp();
        // Each test starts as a new account: no check has been shown yet.
        VEXPlatformOrbinVudizaraRAZE::clearShoppingConfig();
        shopping = std::make_unique<VudizaraStandIn>(services.server());
        shopping->setIngest(ingest.server_url());
        services.server().requireSignature(QString::fromLatin1(kGatewayKey), 401, VudizaraStandIn::servicePrefix());
        // The service takes portrait pictures only.
        config_set_uint(basic->ProfileConfig(), "Video", "OutputCX", 720);
        config_set_uint(basic->ProfileConfig(), "Video", "OutputCY", 1280);
        config_set_uint(basic->ProfileConfig(), "Video", "BaseCX", 720);
        config_set_uint(basic->ProfileConfig(), "Video", "BaseCY", 1280);
        ASSERT_EQ(basic->ResetVideo(), RIR_VIDEO_SUCCESS);
        outputHost = std::make_unique<vex::test::WindowOutputHost>(vex_output_settings_host(), basic);
    }
    void TearDown() override
    {
        outputHost.reset();
        PartnerWindowFixture::TearDown();
        shopping.reset();
    }

    static QVariantMap shoppingChannel()
    {
        QVariantMap record = accountChannel(QStringLiteral("vudizara"), kPlatform, QStringLiteral("Vexil Seller"));
        record.insert(g_channelToken, QStringLiteral("vudizara-token-1"));
        return record;
    }

    static VEXPlatformOrbinVudizaraRAZE *platform()
    {
        return qobject_cast<VEXPlatformOrbinVudizaraRAZE *>(
            VEXPlatformApi::instance()->getExistedPlatformById(QStringLiteral("vudizara")));
    }

    static bool shoppingBool(const char *section, const char *key)
    {
        config_t *config = VEXPlatformOrbinVudizaraRAZE::shoppingConfig();
        return config && config_get_bool(config, section, key);
    }

    static QString shoppingText(const char *section, const char *key)
    {
        config_t *config = VEXPlatformOrbinVudizaraRAZE::shoppingConfig();
        const char *value = config ? config_get_string(config, section, key) : nullptr;
        return value ? QString::fromUtf8(value) : QString();
    }

    std::unique_ptr<VudizaraStandIn> shopping;
    std::unique_ptr<vex::test::WindowOutputHost> outputHost;
};

} // namespace vudizara_test
