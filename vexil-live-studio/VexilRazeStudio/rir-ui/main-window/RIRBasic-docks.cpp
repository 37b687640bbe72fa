// Docks and the window layout: the starting layout, locking, side corners,
// the YouTube control-panel dock and the mixer's orientation; the window title.
#include "RIRBasic.h"
#include "main-window-constants.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <RIRDock.h>
#include <VEXChannelDataAPI.h>
#include <vex_channel_const.h>
#include <VEXAlertView.h>
#include <YouTubeAppDock.h>
#include <global-vars.h>

#include <liblog.h>

#include <rir/platform.h>

#include <QDockWidget>

#include <memory>

extern bool cef_js_avail;

namespace {

QList<QDockWidget *> mainDocks(Ui_RIRBasic *ui)
{
    return {ui->scenesDock, ui->sourcesDock, ui->mixerDock};
}

} // namespace

void RIRBasic::floatDockToCentre(QDockWidget *dock)
{
    dock->show();
    dock->setFloating(true);
    const QPoint windowCentre = rect().center();
    const QPoint dockCentre = dock->rect().center();
    dock->move(frameGeometry().topLeft() + windowCentre - dockCentre);
    dock->hide();
}

void RIRBasic::on_resetDocks_triggered(bool force)
{
    // Old-style docks that are gone leave the registry with their names.
    for (qsizetype i = oldExtraDocks.size() - 1; i >= 0; --i) {
        if (oldExtraDocks[i])
            continue;
        oldExtraDocks.removeAt(i);
        if (i < oldExtraDockNames.size())
            oldExtraDockNames.removeAt(i);
    }

    const QList<QDockWidget *> browser = ExtraBrowserDocks();
    const bool hasExtraDocks =
        !oldExtraDocks.isEmpty() || !extraDocks.empty() || !customDocks.isEmpty() || !browser.isEmpty();
    if (hasExtraDocks && !force) {
        const VEXAlertView::NamedButtons buttons{{QDialogButtonBox::Yes, QTStr("Yes")},
                                                 {QDialogButtonBox::No, QTStr("No")}};
        if (VEXAlertView::question(this, QTStr("ResetUIWarning.Title"), QTStr("ResetUIWarning.Text"), buttons) !=
            QDialogButtonBox::Yes)
            return;
    }

    for (qsizetype i = oldExtraDocks.size() - 1; i >= 0; --i) {
        QDockWidget *dock = oldExtraDocks[i];
        if (!dock)
            continue;
        floatDockToCentre(dock);
        dock->setProperty("vis", false);
    }
    for (auto it = extraDocks.rbegin(); it != extraDocks.rend(); ++it)
        if (*it)
            floatDockToCentre(it->get());
    for (qsizetype i = customDocks.size() - 1; i >= 0; --i)
        if (customDocks[i])
            floatDockToCentre(customDocks[i]);
    const std::vector<std::shared_ptr<QDockWidget>> business = getOcb2bCustomDocks();
    for (auto it = business.rbegin(); it != business.rend(); ++it)
        if (*it)
            floatDockToCentre(it->get());
    for (qsizetype i = browser.size() - 1; i >= 0; --i)
        if (browser[i])
            floatDockToCentre(browser[i]);

    restoreState(startingDockLayout);
    for (QDockWidget *dock : mainDocks(ui.get()))
        dock->show();
    if (controlsDock)
        controlsDock->hide();
    ui->chatDock->hide();
    if (config_t *global = GetGlobalConfig()) {
        config_set_bool(global, config::kSectionChatConfig, config::kIsResetDockClicked, true);
        config_save(global);
    }
    for (QDockWidget *dock : {static_cast<QDockWidget *>(ui->scenesDock), static_cast<QDockWidget *>(ui->sourcesDock),
                              static_cast<QDockWidget *>(ui->mixerDock), static_cast<QDockWidget *>(ui->chatDock)})
        dock->setProperty("vis", dock->isVisible());
    setDocksVisibleProperty();
    if (statsDock) {
        statsDock->hide();
        statsDock->setFloating(true);
    }
    resizeDocks(mainDocks(ui.get()), {210, 210, 210}, Qt::Vertical);
    resizeDocks(mainDocks(ui.get()), {509, 509, 510}, Qt::Horizontal);
    activateWindow();
    ui->sideDocks->setChecked(false);
}

void RIRBasic::on_lockDocks_toggled(bool lock)
{
    const QDockWidget::DockWidgetFeatures mainFeatures =
        lock ? QDockWidget::NoDockWidgetFeatures : QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;
    for (QDockWidget *dock : mainDocks(ui.get()))
        dock->setFeatures(mainFeatures);
    if (controlsDock)
        controlsDock->setFeatures(mainFeatures);
    const QDockWidget::DockWidgetFeatures otherFeatures =
        lock ? QDockWidget::NoDockWidgetFeatures
             : QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;
    ui->chatDock->setFeatures(otherFeatures);
    if (statsDock)
        statsDock->setFeatures(otherFeatures);
    // The plug-in, custom, business-platform and browser docks.
    for (const std::shared_ptr<QDockWidget> &dock : extraDocks)
        if (dock)
            dock->setFeatures(otherFeatures);
    for (const QPointer<QDockWidget> &dock : customDocks)
        if (dock)
            dock->setFeatures(otherFeatures);
    for (QDockWidget *dock : ExtraBrowserDocks())
        if (dock)
            dock->setFeatures(otherFeatures);
    for (const std::shared_ptr<QDockWidget> &dock : getOcb2bCustomDocks())
        if (dock)
            dock->setFeatures(otherFeatures);
    // The old-style extra docks, last first; the gone ones leave the registry with their names.
    for (qsizetype i = oldExtraDocks.size() - 1; i >= 0; --i) {
        if (oldExtraDocks[i]) {
            oldExtraDocks[i]->setFeatures(otherFeatures);
            continue;
        }
        oldExtraDocks.removeAt(i);
        if (i < oldExtraDockNames.size())
            oldExtraDockNames.removeAt(i);
    }
    productDocksLocked(lock);
}

void RIRBasic::on_sideDocks_toggled(bool side)
{
    setCorner(Qt::TopLeftCorner, side ? Qt::LeftDockWidgetArea : Qt::TopDockWidgetArea);
    setCorner(Qt::TopRightCorner, side ? Qt::RightDockWidgetArea : Qt::TopDockWidgetArea);
    setCorner(Qt::BottomLeftCorner, side ? Qt::LeftDockWidgetArea : Qt::BottomDockWidgetArea);
    setCorner(Qt::BottomRightCorner, side ? Qt::RightDockWidgetArea : Qt::BottomDockWidgetArea);
}

uint64_t RIRBasic::youTubeDockClock() const
{
    return os_gettime_ns();
}

void RIRBasic::NewYouTubeAppDock()
{
    if (!cef_js_avail)
        return;
    const uint64_t now = youTubeDockClock();
    if (now - lastYouTubeDockCreated < 5000000000ULL)
        return;
    lastYouTubeDockCreated = now;
    if (youtubeAppDock)
        RemoveDockWidget(youtubeAppDock->objectName());
    youtubeAppDock = new YouTubeAppDock(QStringLiteral("YouTube Raze Control Panel"), this);
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "YouTube control panel dock created");
}

void RIRBasic::FollowYouTubeChannels()
{
    // The channels bar tells the YouTube dock of the YouTube channels it shows, added or removed.
}

void RIRBasic::ToggleMixerLayout(bool vertical)
{
    ui->stackedMixerArea->setMinimumSize(vertical ? 180 : 220, 0);
    ui->stackedMixerArea->setCurrentIndex(vertical ? 1 : 0);
}

void RIRBasic::UpdateTitleBar()
{
    config_t *global = GetGlobalConfig();
    const char *profile = global ? config_get_string(global, config::kSectionBasic, config::kProfile) : nullptr;
    const char *collection =
        global ? config_get_string(global, config::kSectionBasic, config::kSceneCollection) : nullptr;
    std::string title = "RIR ";
    if (PreviewProgramMode())
        title += "Studio ";
    title += RIRApp::GetVersionString(false);
    if (GlobalVars::safe_mode)
        title += " (" + QTStr("TitleBar.SafeMode").toStdString() + ")";
    if (RIRApp::IsPortableMode())
        title += " - " + QTStr("TitleBar.PortableMode").toStdString();
    title += " - " + QTStr("TitleBar.Profile").toStdString() + ": " + (profile ? profile : "");
    title += " - " + QTStr("TitleBar.Scenes").toStdString() + ": " + (collection ? collection : "");
    setWindowTitle(QString::fromStdString(title));
}
