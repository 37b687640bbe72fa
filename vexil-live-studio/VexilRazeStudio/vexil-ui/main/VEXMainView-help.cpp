// The main frame's help menu and the title-bar logo's update check.
#include "VEXMainView.h"

#include "VEXBasic.h"

#include <VEXAboutView.h>
#include <VEXLogo.h>
#include <VEXNewIconActionWidget.h>
#include <main-frame-log.h>

#include <RIRStudioAPI.h>

#include <vex-async.h>
#include <vex-performance.h>
#include <vex-ui-css.h>

#include <QCoreApplication>
#include <QCursor>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QWidgetAction>

namespace {
struct HelpEntry
{
    const char *textKey;
    const char *control;
    void (*run)(VEXBasic *basic);
};

const HelpEntry kHelpEntries[] = {
    {"WizardView.UserGuide", "VEXMainView SideBar Help MenuItemList UserGuide Button",
     [](VEXBasic *basic) { basic->on_actionUserGuide_triggered(); }},
    {"MainFrame.SideBar.Help.VexilFAQ", "VEXMainView SideBar Help MenuItemList VexilFAQ Button",
     [](VEXBasic *basic) { basic->on_actionHelpPortal_triggered(); }},
    {"MainFrame.SideBar.Help.VexilWebsite", "VEXMainView SideBar Help MenuItemList VexilWebsite Button",
     [](VEXBasic *basic) { basic->on_actionWebsite_triggered(); }},
    {"MainFrame.SideBar.Help.ContactUs", "VEXMainView SideBar Help MenuItemList ContactUs Button",
     [](VEXBasic *basic) { basic->on_actionContactUs_triggered(); }},
    {"MainFrame.SideBar.Help.checkUpdate", "VEXMainView SideBar Help MenuItemList checkFourUpdate Button",
     [](VEXBasic *basic) { basic->on_checkUpdate_triggered(); }},
};
constexpr int kCheckUpdateIndex = 4;

// The main window's last update-check result: 1 a newer version exists.
int lastUpdateResult()
{
    VEXBasic *basic = VEXBasic::instance();
    return basic ? basic->getUpdateResult() : 0;
}

bool outputActive()
{
    VEXBasic *basic = VEXBasic::instance();
    return basic && basic->getApi() && basic->getApi()->vex_is_output_actived();
}

} // namespace

void VEXMainView::initHelpMenu()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "initHelpMenu", __FILE__, __LINE__,
                                              "");
    m_helpMenu = new QMenu(this);
    m_helpMenu->setWindowFlag(Qt::NoDropShadowWindowHint);
    m_helpMenu->setObjectName(QStringLiteral("helpMenu"));
    m_helpList = new QListWidget(this);
    connect(m_helpList, &QListWidget::itemClicked, this, &VEXMainView::on_listWidget_itemClicked);
    m_helpList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_helpList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_helpList->setSelectionMode(QAbstractItemView::NoSelection);
    m_helpList->setFocusPolicy(Qt::NoFocus);
    m_helpList->setObjectName(QStringLiteral("helpListWidget"));
    for (int index = 0; index < int(std::size(kHelpEntries)); ++index) {
        auto *item = new QListWidgetItem;
        item->setData(Qt::UserRole, index);
        auto *row = new VEXNewIconActionWidget(QTStr(kHelpEntries[index].textKey));
        m_helpList->insertItem(m_helpList->count(), item);
        m_helpList->setItemWidget(item, row);
    }
    auto *action = new QWidgetAction(m_helpMenu);
    action->setDefaultWidget(m_helpList);
    m_helpMenu->addAction(action);
    connect(m_helpMenu, &QMenu::aboutToHide, this, &VEXMainView::helpMenuAboutToHide);
}

void VEXMainView::on_help_clicked()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "on_help_clicked", __FILE__, __LINE__,
                                              "");
    VEX_UI_STEP(MAIN_FRAME_MODULE, "VEXMainView SideBar Help Button", "Click");
    if (!m_help->isChecked()) {
        m_helpMenu->hide();
        return;
    }
    QListWidgetItem *item = m_helpList->item(kCheckUpdateIndex);
    auto *row = qobject_cast<VEXNewIconActionWidget *>(m_helpList->itemWidget(item));
    if (row)
        row->setBadgeVisible(lastUpdateResult() == 1);
    const bool disable = outputActive();
    item->setFlags(disable ? item->flags() & ~Qt::ItemIsEnabled : item->flags() | Qt::ItemIsEnabled);
    if (row)
        row->setItemDisabled(disable);
    // Beside the side bar, its foot level with the help button's: opened at the pointer, the pop-up stood over
    // the side bar and left the icons above the button cut in half beside it.
    m_helpMenu->ensurePolished();
    m_helpMenu->adjustSize();
    const QSize size = m_helpMenu->size();
    const QPoint foot = m_help->mapToGlobal(QPoint(0, m_help->height()));
    const int barLeft = m_rightArea ? m_rightArea->mapToGlobal(QPoint(0, 0)).x() : foot.x();
    m_helpMenu->exec(QPoint(barLeft - size.width(), foot.y() - size.height()));
}

void VEXMainView::helpMenuAboutToHide()
{
    m_help->setChecked(false);
}

void VEXMainView::on_listWidget_itemClicked(const QListWidgetItem *item)
{
    m_helpMenu->hide();
    if (!item)
        return;
    bool ok = false;
    const int index = item->data(Qt::UserRole).toInt(&ok);
    if (!ok || index < 0 || index >= int(std::size(kHelpEntries)))
        return;
    VEX_UI_STEP(MAIN_FRAME_MODULE, kHelpEntries[index].control, "Click");
    if (VEXBasic *basic = VEXBasic::instance())
        kHelpEntries[index].run(basic);
}

void VEXMainView::updateAppView()
{
    VEX_UI_STEP(MAIN_MENU_MODULE, "Left Corner Logo Check Update", "Click");
    VEXBasic *basic = VEXBasic::instance();
    if (!basic || m_updateClickGuard)
        return;
    m_updateClickGuard = true;
    // A failed check tells the user itself.
    basic->CheckAppUpdate(true, false);
    const int result = basic->getUpdateResult();
    VEX_LOG_INFO(MAIN_MENU_MODULE, "Left Corner Logo Finished Check Update");
    if (vex_get_app_exiting())
        return;
    const bool force = basic->isForceUpdate();
    if (result == VEXBasic::UpdateAvailable || force) {
        VEX_LOG_INFO(MAIN_MENU_MODULE, "Left Corner Logo ShowUpdateView");
        const bool accepted = basic->ShowUpdateView(this);
        if (accepted) {
            VEX_LOG_INFO(MAIN_MENU_MODULE, "Left Corner Logo StartDownloading");
            QPointer<VEXBasic> window(basic);
            vex_async_call(QCoreApplication::instance(), [window, force] {
                if (window)
                    window->startDownloading(force);
            });
        }
    } else if (result == VEXBasic::UpdateNewest) {
        VEX_LOG_INFO(MAIN_MENU_MODULE, "Left Corner Logo Show About View");
        VEXAboutView about;
        if (about.exec() == QDialog::Accepted)
            basic->on_checkUpdate_triggered();
        VEX_LOG_INFO(MAIN_MENU_MODULE, "Left Corner Logo Finished Show About View");
    }
    m_updateClickGuard = false;
}

void VEXMainView::setUpdateTipsStatus(bool visible)
{
    m_logo->setVisableTips(visible);
}

void VEXMainView::updateTipsEnableChanged(bool enabled)
{
    m_logo->setEnabled(enabled);
    vex_flush_style(m_logo);
}
