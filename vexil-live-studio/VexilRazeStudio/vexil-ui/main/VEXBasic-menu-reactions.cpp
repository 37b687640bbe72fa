// Reactions of the window's menus and of the channel store's address checks:
// the scene display menu in the scene dock's title, the virtual-camera
// menu's entry before it shows, the language test tool, the output count at
// a broadcast's end, and the check of the custom servers' addresses once
// both the channels' refresh and the policy library have arrived.
#include "VEXBasic.h"
#include "VEXInitApiFlow.h"

#include "VEXMainView.h"
#include "main-log.h"
#include "vex-rtmp-url-check.h"

#include <MutiLanguageTestView.h>
#include <RIRApp.h>
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXDock.h>
#include <VEXPlatformApi.h>
#include <VEXSyncServerManager.h>
#include <ui_RIRBasic.h>

#include <vex-app-info.h>

namespace {
const char *const kLanguageTestSetting = "MultiLanguageTest";
} // namespace

void VEXBasic::initMenuReactions()
{
    if (VEXDockTitle *title = Ui()->scenesDock->titleWidget())
        title->addAdvButtonMenu(CreateSceneDisplayMenu());

    if (m_camMenu)
        connect(m_camMenu, &QMenu::aboutToShow, this, &VEXBasic::updateVirtualCamMenu, Qt::UniqueConnection);

    if (vex_vexil_get_qsetting_value(QString::fromLatin1(kLanguageTestSetting), false).toBool() &&
        !m_languageTestAction) {
        m_languageTestAction = new QAction(QStringLiteral("MultiLanguageTest Tool"), this);
        m_languageTestAction->setObjectName(QStringLiteral("actionMultiLanguageTest"));
        connect(m_languageTestAction, &QAction::triggered, this, [] {
            MutiLanguageTestView view(nullptr);
            view.exec();
        });
        Ui()->menuBasic_MainMenu_Help->addAction(m_languageTestAction);
    }

    connect(VEXPlatformApi::instance(), &VEXPlatformApi::razeEnded, this, [this] { changeOutputCount(-1); });
}

// Made with the window: the refresh and the library update may both come while the login window shows.
void VEXBasic::initRtmpCheckReactions()
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXChannelDataAPI::setRtmpUrlCheck(&vex::channels::checkRtmpUrlIsValid);
    VEXChannelDataAPI::setRtmpPresetSources([] { return VEXSyncServerManager::instance()->getRtmpDestinationList(); },
                                            [] { return VEXInitApiFlow::instance().getTwitchServer(); });
    connect(store, &VEXChannelDataAPI::sigRtmpUrlIsInvalid, this, &VEXBasic::showInvalidRtmpUrl);
    connect(store, &VEXChannelDataAPI::sigEndRefreshRtmp, this, [this] {
        if (vex_get_app_exiting())
            return;
        m_rtmpRefreshEnded = true;
        checkRtmpUrlsWhenReady();
    });
    connect(
        VEXSyncServerManager::instance(), &VEXSyncServerManager::libraryUpdateDone, this,
        [this] {
            if (vex_get_app_exiting())
                return;
            m_policyLibraryUpdated = true;
            checkRtmpUrlsWhenReady();
        },
        Qt::QueuedConnection);
}

void VEXBasic::updateVirtualCamMenu()
{
    if (!m_camAction)
        return;
    const bool active = VirtualCamActive();
    m_camAction->setChecked(active);
    m_camAction->setText(QTStr(active ? "Basic.Main.StopVirtualCam" : "Basic.Main.StartVirtualCam"));
}

void VEXBasic::checkRtmpUrlsWhenReady()
{
    // The addresses are checked against the policy's presets, so both must be in.
    if (m_rtmpRefreshEnded && m_policyLibraryUpdated)
        VEXChannelDataAPI::getInstance()->checkAllRtmpUrlIsValid();
}

void VEXBasic::showInvalidRtmpUrl(const QString &displayName)
{
    MAIN_LOG_WARN("a custom server channel's address does not belong to its platform");
    setAlertParentWithBanner([displayName](QWidget *parent) {
        VEXAlertView::warning(parent, QTStr("Alert.Title"), QTStr("Channels.RtmpUrlInvalid").arg(displayName),
                              QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    });
}
