// The product's menus: the reshaped File menu with the videos folder, the
// virtual-camera menu, the flat list of menu actions with Logout and Exit,
// the help and information actions and studio mode.
#include "VEXBasic.h"
#include <VEXLoginFunc.h>

#include "VEXMainView.h"
#include "main-log.h"

#include <RIRApp.h>
#include <VEXAboutView.h>
#include <VEXAlertView.h>
#include <VEXContactView.h>
#include <VEXOpenSourceView.h>
#include <VEXSyncServerManager.h>
#include <show-folder.h>
#include <ui_RIRBasic.h>

#include <liblog.h>
#include <vex-app-info.h>
#include <vex-deployment.h>
#include <vex-performance.h>

#include <QDesktopServices>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>
#include <QWidgetAction>

// Times the enclosing function under the given name.
#define MENU_STATS(name)                                                                                               \
    vex::performance::VEXFunctionStats menuStats(vex::performance::VEXStats::top(), name, __FILE__, __LINE__, "")

namespace {
// Looks up the base under "hosts." plus the host key, so "web" reads "hosts.web", and appends the
// path as plain text with no slash added or removed. Without a configured base the result is an
// empty QUrl, so a bare path such as "/en_us/" is not handed on as an address.
QUrl siteUrl(const char *host, const QString &path)
{
    const QString base = vex_deployment_value(QStringLiteral("hosts.") + QLatin1String(host));
    if (base.isEmpty()) {
        MAIN_LOG_WARN("no address configured for %s", host);
        return {};
    }
    return QUrl(base + path);
}

// A click that opens nothing (no browser, no address) says so, with the address.
void openSite(QWidget *parent, const char *host, const QString &path)
{
    vex_open_address(parent, siteUrl(host, path));
}
} // namespace

// Rearranges the File menu once; the flag turns later calls away, since a second run would add the
// videos and laboratory entries again. The entries taken out are not deleted: they still belong to
// the form, which is why actionRemux and actionE_xit can be put back further down at a new place.
void VEXBasic::adjustFileMenu()
{
    MENU_STATS("adjustFileMenu");
    if (m_fileMenuAdjusted)
        return;
    m_fileMenuAdjusted = true;
    Ui_RIRBasic *form = Ui();
    QMenu *file = form->menu_File;
    file->setTitle(QTStr("Basic.MainMenu.File.Settings"));
    file->removeAction(form->actionShow_Recordings);
    file->removeAction(form->actionRemux);
    file->removeAction(form->actionShowProfileFolder);
    // The list from actions() is a copy, so taking separators out of the menu does not disturb the
    // loop. The old separators go because the new order sets its own.
    for (QAction *action : file->actions()) {
        if (action->isSeparator()) {
            file->removeAction(action);
            action->deleteLater();
        }
    }
    auto *videos = new QAction(QTStr("Basic.MainMenu.File.ShowVideosFolder"), this);
    videos->setObjectName(QStringLiteral("actionShowVideosFolder"));
    connect(videos, &QAction::triggered, this, &VEXBasic::on_actionShowVideosFolder_triggered);
    file->addAction(videos);
    file->addAction(form->actionRemux);
    // The laboratory sits right after Settings.
    auto *laboratory = new QAction(QTStr("Basic.MainMenu.File.laboratory"), this);
    laboratory->setObjectName(QStringLiteral("actionLaboratory"));
    connect(laboratory, &QAction::triggered, this, &VEXBasic::actionLaboratory_triggered);
    // Both insertions go directly before the settings folder entry, so the later separator lands
    // between the two: laboratory, separator, settings folder. In the same way the separator
    // before actionRemux falls between the videos folder and remux entries, because those two were
    // appended in that order above.
    file->insertAction(form->actionShowSettingsFolder, laboratory);
    file->insertSeparator(form->actionShowSettingsFolder);
    file->insertSeparator(form->actionRemux);
    // On a Mac the menu bar takes Exit into the application menu; left here it would stand between
    // the two folder entries: it closes the menu, after a separator, as this platform's menus do.
    file->removeAction(form->actionE_xit);
    file->addSeparator();
    file->addAction(form->actionE_xit);
}

// Picks the recording folder by output mode. Mode "Advanced" with RecType "Standard" gives
// AdvOut/RecFilePath, "Advanced" with another RecType gives AdvOut/FFFilePath, and another or
// unset mode gives SimpleOutput/FilePath. Without a profile each lookup yields an empty text, so
// the result is empty too.
QString VEXBasic::videosFolder() const
{
    // The const is cast away just to reach the profile for reading; nothing is written through it
    // here.
    config_t *profile = const_cast<VEXBasic *>(this)->Config;
    auto text = [profile](const char *section, const char *name) {
        const char *value = profile ? config_get_string(profile, section, name) : nullptr;
        return QString::fromUtf8(value ? value : "");
    };
    if (text("Output", "Mode") == QLatin1String("Advanced"))
        return text("AdvOut", "RecType") == QLatin1String("Standard") ? text("AdvOut", "RecFilePath")
                                                                      : text("AdvOut", "FFFilePath");
    return text("SimpleOutput", "FilePath");
}

void VEXBasic::on_actionShowVideosFolder_triggered()
{
    vex_show_folder(this, videosFolder());
}

// Can run again: the menu and its two actions are created once, and Qt moves an action that is
// added a second time instead of duplicating it. Text, check mark and the enabled state are
// refreshed on each run.
void VEXBasic::initVirtualCamMenu()
{
    MENU_STATS("initVirtualCamMenu");
    if (!m_camMenu) {
        m_camMenu = new QMenu(QTStr("Basic.MainMenu.virtualCamera"), this);
        m_camMenu->setObjectName(QStringLiteral("camMenu"));
    }
    // Tests the output handler before asking it, so the state reads as inactive while there is
    // none. The lambda is copied into the connection below and therefore asks afresh at each
    // change.
    auto active = [this] { return OutputHandler() && OutputHandler().virtualCamActive(); };
    if (!m_camAction) {
        m_camAction = new QAction(this);
        m_camAction->setCheckable(true);
        connect(m_camAction, &QAction::triggered, this, &RIRBasic::VirtualCamActionTriggered);
        connect(
            this, &VEXBasic::outputStateChanged, this,
            [this, active] {
                // A click flips the check mark by itself, whatever the camera then does; this puts
                // it back in line with the real state. setChecked does not emit triggered, so
                // mirroring the state does not start or stop the camera again.
                m_camAction->setChecked(active());
                m_camAction->setText(QTStr(active() ? "Basic.Main.StopVirtualCam" : "Basic.Main.StartVirtualCam"));
            },
            Qt::QueuedConnection);
    }
    m_camAction->setText(QTStr(active() ? "Basic.Main.StopVirtualCam" : "Basic.Main.StartVirtualCam"));
    if (!m_camConfigAction) {
        m_camConfigAction = new QAction(QTStr("Basic.Main.VirtualCamConfig"), this);
        connect(m_camConfigAction, &QAction::triggered, this, &RIRBasic::OpenVirtualCamConfig);
    }
    m_camMenu->addAction(m_camAction);
    m_camMenu->addAction(m_camConfigAction);
    m_camAction->setChecked(active());
    m_camMenu->setEnabled(VirtualCamAvailable());
}

// Collects the menus' own actions in a fixed order, then Logout and Exit. The camera menu is left
// out while m_camMenu is unset, so initVirtualCamMenu has to run first for it to appear. The list
// is rebuilt on each call, but the actions in it are reused.
QList<QAction *> VEXBasic::adjustedMenu()
{
    MENU_STATS("adjustedMenu");
    Ui_RIRBasic *form = Ui();
    QList<QAction *> actions;
    for (QMenu *menu :
         {form->menu_File, form->menuBasic_MainMenu_Help, form->sceneCollectionMenu, form->menuBasic_MainMenu_Edit,
          form->viewMenu, form->menuDocks, form->profileMenu, form->menuTools, m_camMenu.data()})
        if (menu)
            actions.append(menu->menuAction());

    if (!m_logoutAction) {
        m_logoutAction = new QAction(QTStr("Basic.MainMenu.File.Logout"), this);
        m_logoutAction->setObjectName(QStringLiteral("actionLogout"));
        connect(m_logoutAction, &QAction::triggered, this, [this] {
            const auto answer = VEXAlertView::question(this, QTStr("Confirm"), QTStr("main.message.logout_alert"),
                                                       QDialogButtonBox::Yes | QDialogButtonBox::No);
            // Only an explicit Yes logs out; another answer leaves the session as it is.
            if (answer == QDialogButtonBox::Yes)
                VexilLogout();
        });
    }
    actions.append(m_logoutAction);
    if (!m_exitAction) {
        m_exitAction = new QAction(QTStr("Basic.MainMenu.File.Exit"), this);
        m_exitAction->setObjectName(QStringLiteral("actionExit"));
        m_exitAction->setShortcut(QKeySequence(QTStr("Shift+X")));
        // Application context lets the shortcut work from the program's other windows too, not
        // just from the one that holds the action.
        m_exitAction->setShortcutContext(Qt::ApplicationShortcut);
        // Exit closes the main frame instead of quitting the application directly, so the frame's
        // own close handling runs. Without a frame the action does nothing.
        connect(m_exitAction, &QAction::triggered, this, [] {
            if (VEXMainView *frame = VEXMainView::instance())
                frame->close();
        });
    }
    actions.append(m_exitAction);
    // The connection is tried on each call, because m_mainView may not have been set at an earlier
    // one. Qt::UniqueConnection keeps repeated calls from stacking it; that check works for member
    // function pointers, not for lambdas, so the slot must stay a member function.
    if (m_mainView)
        connect(m_mainView, &VEXMainView::onGolivePending, form->action_Settings, &QAction::setDisabled,
                Qt::UniqueConnection);
    // The window takes the actions on the first call only, which lets their shortcuts work without
    // an open menu. A menu that first turns up in a later call is in the returned list but is not
    // added to the window.
    if (!m_menuActionsAdded) {
        m_menuActionsAdded = true;
        addActions(actions);
    }
    return actions;
}

// Meant to be called once, as nothing here guards against doubled connections. With two of them a
// single click on studio mode would toggle it twice and end where it began.
void VEXBasic::connectHelpActions()
{
    Ui_RIRBasic *form = Ui();
    // The help portal, website, Discord, about and repair entries reach this
    // window's overrides through the base window's own connections.
    form->actionShowAbout->setMenuRole(QAction::AboutRole);
    connect(form->actionHelpOpenSource, &QAction::triggered, this, &VEXBasic::on_actionHelpOpenSource_triggered);
    connect(form->actionUserGuide, &QAction::triggered, this, &VEXBasic::on_actionUserGuide_triggered);
    connect(form->actionStudioMode, &QAction::triggered, this, &VEXBasic::on_actionStudioMode_triggered);
    connect(form->actionVexilPolicy, &QAction::triggered, this, &VEXBasic::on_actionVexilPolicy_triggered);
    // A lambda is needed because triggered carries a bool, which does not fit the slot's two text
    // parameters; called this way, the slot uses their default values.
    connect(form->actionContactUs, &QAction::triggered, this, [this] { on_actionContactUs_triggered(); });
    // Works on the text already translated and is case-sensitive. Running it again finds nothing
    // left to replace.
    form->actionRepair->setText(form->actionRepair->text().replace(QStringLiteral("VEXIL"), QStringLiteral("RIR")));
}

QString VEXBasic::getSupportLanguage()
{
    return VEXLoginFunc::getSupportLanguage();
}

// The support language becomes the first part of the path: a code xx gives
// "/xx/faq/faq.html?app=pcapp", appended to the "web" host.
void VEXBasic::on_actionHelpPortal_triggered()
{
    openSite(this, "web", QStringLiteral("/%1/faq/faq.html?app=pcapp").arg(getSupportLanguage()));
}

void VEXBasic::on_actionHelpOpenSource_triggered()
{
    VEX_UI_STEP(MAIN_MENU_MODULE, "Main Menu Help Open Source License", "Click");
    VEXOpenSourceView view(this);
    view.exec();
}

void VEXBasic::on_actionDiscord_triggered()
{
    // The synced policy's community link, the one the launch wizard shows too.
    const QUrl url(VEXSyncServerManager::instance()->getDiscordUrl());
    if (!url.isValid() || url.isEmpty())
        MAIN_LOG_WARN("no community address known");
    // Passed on even when the address is empty or invalid, just as openSite does with siteUrl's
    // empty result, so a click is answered in one place.
    vex_open_address(this, url);
}

void VEXBasic::ShowChatView()
{
    if (m_mainView)
        m_mainView->showChatView(true, false);
}

void VEXBasic::on_actionWebsite_triggered()
{
    // Compares the language alone, so a Korean locale matches whatever its region; other languages
    // get the English site.
    const bool korean = QLocale(vex_vexil_get_locale()).language() == QLocale::Korean;
    openSite(this, "web", korean ? QStringLiteral("/ko_kr/") : QStringLiteral("/en_us/"));
}

void VEXBasic::on_actionShowAbout_triggered()
{
    int result = 0;
    {
        // The inner scope destroys the dialog before its result is acted on. The update check is
        // then queued, so it starts after this slot has returned and not on top of the closing
        // dialog.
        VEXAboutView about(this);
        result = about.exec();
    }
    // Result 1 is the dialog's check-for-update button.
    if (result == QDialog::Accepted)
        QMetaObject::invokeMethod(this, &VEXBasic::on_checkUpdate_triggered, Qt::QueuedConnection);
}

void VEXBasic::on_actionUserGuide_triggered()
{
    openSite(this, "userGuide", QStringLiteral("/"));
}

void VEXBasic::on_actionRepair_triggered()
{
    openSite(this, "rirHelp", QString());
}

void VEXBasic::on_actionVexilPolicy_triggered()
{
    // Compares the whole locale text, so exactly "ko-KR" leads to the Korean page and anything
    // else to the English one.
    const bool korean = vex_vexil_get_locale() == QLatin1String("ko-KR");
    openSite(this, "web",
             korean ? QStringLiteral("/ko_kr/policy/privacy_content.html")
                    : QStringLiteral("/en_us/policy/privacy_content.html"));
}

void VEXBasic::on_actionStudioMode_triggered()
{
    // The slot can also be called from code; the menu step is logged only when the menu's own
    // action sent the signal.
    if (sender() == Ui()->actionStudioMode)
        VEX_UI_STEP(MAIN_MENU_MODULE, "Main Menu View Studio Mode", "Click");
    // The wording depends on the mode before the switch, so this line must stay ahead of the
    // toggle: with studio mode on it logs "Exit studio mode".
    VEX_UI_STEP(MAIN_FRAME_MODULE, PreviewProgramMode() ? "Exit studio mode" : "Enter studio mode", "Click");
    SetPreviewProgramMode(!PreviewProgramMode());
}

void VEXBasic::on_actionContactUs_triggered(const QString &message, const QString &additionalMessage)
{
    VEXContactView contact(message, additionalMessage, this);
    contact.exec();
}

// Searches the menu and its submenus and puts the widget action where the given action stood. An
// entry that opens a submenu is searched but not itself compared, so such an entry cannot be
// replaced. The removed action is not deleted.
void VEXBasic::replaceMenuActionWithWidgetAction(QMenu *menu, QAction *action, QWidgetAction *widgetAction)
{
    if (!menu)
        return;
    for (QAction *item : menu->actions()) {
        if (item->isSeparator()) {
            MAIN_LOG_DEBUG("this action is a separator");
            continue;
        }
        if (QMenu *sub = item->menu()) {
            replaceMenuActionWithWidgetAction(sub, action, widgetAction);
        } else if (item == action) {
            // Inserted before the old entry is removed, because that entry marks the position;
            // once it was gone Qt would append the new one at the end.
            menu->insertAction(item, widgetAction);
            menu->removeAction(item);
        }
    }
}

// Does the same for the bar's top level and hands each submenu to the QMenu overload, which goes
// on recursively. A null bar is ignored.
void VEXBasic::replaceMenuActionWithWidgetAction(QMenuBar *bar, QAction *action, QWidgetAction *widgetAction)
{
    if (!bar)
        return;
    for (QAction *item : bar->actions()) {
        if (item->isSeparator()) {
            MAIN_LOG_DEBUG("this action is a separator");
            continue;
        }
        MAIN_LOG_DEBUG("action: %s", qUtf8Printable(item->text()));
        if (QMenu *sub = item->menu()) {
            replaceMenuActionWithWidgetAction(sub, action, widgetAction);
        } else if (item == action) {
            bar->insertAction(item, widgetAction);
            bar->removeAction(item);
        }
    }
}
