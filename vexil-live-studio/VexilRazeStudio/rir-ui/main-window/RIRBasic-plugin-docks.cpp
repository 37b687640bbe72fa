// Docks that plug-ins and the browser code hand to the window: their records,
// their entries in the Docks menu (own docks, then extra browser docks, then
// business docks), guarded object names and removal by name.
#include "RIRBasic.h"
#include "RIRBasicBrowserDocks.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"

#include <BrowserDock.h>
#include <YouTubeAppDock.h>

#include <liblog.h>

#include <QDockWidget>
#include <QMenu>

// Keeps the window's docks in groups that differ in ownership: docks handed over with a ready-made
// toggle action, docks the window owns and deletes, custom docks with no menu entry made here, and
// business docks recorded by browserDocks. The first three each pair a list of docks with a list
// of names, matched by index, so both lists of a pair must change together. The recorded names
// serve to restore a renamed dock, to find one for removal and to refuse a name already in use.
// Two separators in the Docks menu mark where each kind of entry is inserted.
extern bool cef_js_avail;

namespace {

// Read when a dock is added, so a new dock starts out locked if the others are.
QDockWidget::DockWidgetFeatures dockFeatures(const Ui_RIRBasic *ui)
{
    if (ui->lockDocks->isChecked())
        return QDockWidget::NoDockWidgetFeatures;
    return QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;
}

// Browser docks close their page before they go.
void deleteDock(QDockWidget *dock)
{
    if (auto *browser = qobject_cast<BrowserDock *>(dock))
        browser->closeBrowser();
    delete dock;
}

} // namespace

// Returns a new checkable action in place of the dock's own toggleViewAction. The dock is only
// tracked here, not owned.
QAction *RIRBasic::AddDockWidget(QDockWidget *dock)
{
    connect(dock, &QObject::objectNameChanged, this, &RIRBasic::RepairOldExtraDockName);
    auto *action = new QAction(dock->windowTitle(), ui->menuDocks);
    action->setCheckable(true);
    if (extraBrowserSeparator)
        ui->menuDocks->insertAction(extraBrowserSeparator, action);
    else
        ui->menuDocks->addAction(action);
    assignDockToggle(dock, action);
    oldExtraDocks.append(dock);
    // This is the name RepairOldExtraDockName puts back if the dock is renamed later.
    oldExtraDockNames.append(dock->objectName());
    dock->setFeatures(dockFeatures(ui.get()));
    // Drops entries whose dock has been deleted elsewhere. Walking from the end keeps the indexes
    // still to be visited valid, and removing from both lists keeps them matched.
    for (qsizetype i = oldExtraDocks.size() - 1; i >= 0; --i) {
        if (!oldExtraDocks[i]) {
            oldExtraDocks.removeAt(i);
            oldExtraDockNames.removeAt(i);
        }
    }
    return action;
}

void RIRBasic::AddDockWidget(QDockWidget *dock, Qt::DockWidgetArea area, bool extraBrowser, bool business)
{
    // Qt saves and restores a dock's place by its object name, and removal here goes by name too,
    // so a nameless dock is not added.
    if (dock->objectName().isEmpty())
        return;
    setupDockAction(dock);
    dock->setFeatures(dockFeatures(ui.get()));
    addDockWidget(area, dock);

    QAction *toggle = dock->toggleViewAction();
    if (business) {
        if (!businessSeparator)
            businessSeparator = ui->menuDocks->addSeparator();
        ui->menuDocks->addAction(toggle);
    } else if (extraBrowser) {
        if (!extraBrowserSeparator) {
            extraBrowserSeparator = new QAction(ui->menuDocks);
            extraBrowserSeparator->setSeparator(true);
            // If business docks came first, the browser separator goes in front of theirs, so the
            // menu order does not depend on which kind was added first.
            if (businessSeparator)
                ui->menuDocks->insertAction(businessSeparator, extraBrowserSeparator);
            else
                ui->menuDocks->addAction(extraBrowserSeparator);
        }
        if (businessSeparator)
            ui->menuDocks->insertAction(businessSeparator, toggle);
        else
            ui->menuDocks->addAction(toggle);
    } else if (extraBrowserSeparator) {
        ui->menuDocks->insertAction(extraBrowserSeparator, toggle);
    } else if (businessSeparator) {
        ui->menuDocks->insertAction(businessSeparator, toggle);
    } else {
        ui->menuDocks->addAction(toggle);
    }

    // Business docks are recorded by AdoptBusiness instead, so they must not enter the owning list
    // below.
    if (business)
        return;
    // Of the extra browser docks only this one is recorded and owned here.
    if (extraBrowser && dock->objectName() != QLatin1String("youtubeRazeControlPanel"))
        return;
    extraDockNames.append(dock->objectName());
    // From here the window owns the dock. Dropping the last reference runs deleteDock, which
    // closes a browser page before the widget is deleted.
    extraDocks.push_back(std::shared_ptr<QDockWidget>(dock, deleteDock));
    if (auto *youtube = qobject_cast<YouTubeAppDock *>(dock))
        youtubeAppDock = youtube;
}

void RIRBasic::AddCustomDockWidget(QDockWidget *dock)
{
    connect(dock, &QObject::objectNameChanged, this, &RIRBasic::RepairCustomExtraDockName);
    dock->setFeatures(dockFeatures(ui.get()));
    addDockWidget(Qt::RightDockWidgetArea, dock);
    customDockNames.append(dock->objectName());
    customDocks.append(dock);
}

// The built-in names are listed by hand, since they are in none of the lists. Case counts:
// "statsdock" is free although "statsDock" is taken.
bool RIRBasic::IsDockObjectNameUsed(const QString &name)
{
    QStringList used{QStringLiteral("scenesDock"),      QStringLiteral("sourcesDock"),  QStringLiteral("mixerDock"),
                     QStringLiteral("transitionsDock"), QStringLiteral("controlsDock"), QStringLiteral("statsDock")};
    used << oldExtraDockNames << extraDockNames << customDockNames;
    return used.contains(name, Qt::CaseSensitive);
}

// Works only as a slot, because it finds the renamed dock through sender(). The position in docks
// selects the name to restore, and a dock not found there is only logged.
void RIRBasic::RepairDockName(const QList<QPointer<QDockWidget>> &docks, const QStringList &names, bool custom)
{
    auto *dock = qobject_cast<QDockWidget *>(sender());
    const qsizetype index = dock ? docks.indexOf(dock) : -1;
    // setObjectName emits objectNameChanged again; without the blocker the repair would call
    // itself.
    const QSignalBlocker block(dock);
    if (index < 0) {
        VEX_LOG_WARN(MAIN_FRAME_MODULE,
                     custom ? "A custom dock got its object name changed" : "A dock got its object name changed");
        return;
    }
    VEX_LOG_WARN(MAIN_FRAME_MODULE,
                 custom ? "The custom dock '%s' got its object name restored"
                        : "The dock '%s' got its object name restored",
                 qUtf8Printable(names[index]));
    dock->setObjectName(names[index]);
}

void RIRBasic::RepairOldExtraDockName()
{
    RepairDockName(oldExtraDocks, oldExtraDockNames, false);
}

void RIRBasic::RepairCustomExtraDockName()
{
    RepairDockName(customDocks, customDockNames, true);
}

// Searches owned docks, then custom ones, then business ones, and stops at the first match.
void RIRBasic::RemoveDockWidget(const QString &name)
{
    if (const qsizetype i = extraDockNames.indexOf(name); i >= 0) {
        extraDockNames.removeAt(i);
        // Releases the window's reference, which normally deletes the dock.
        extraDocks.erase(extraDocks.begin() + i);
        return;
    }
    if (const qsizetype i = customDockNames.indexOf(name); i >= 0) {
        customDockNames.removeAt(i);
        // Takes the dock out of the window's layout without deleting it. The pointer is null if
        // the dock has already gone.
        if (QDockWidget *dock = customDocks[i])
            removeDockWidget(dock);
        customDocks.removeAt(i);
        return;
    }
    // With no business dock left the separator is forgotten, so the next one to be added makes a
    // new one.
    if (browserDocks->RemoveBusiness(name) && browserDocks->BusinessNames().isEmpty())
        businessSeparator.clear();
}

YouTubeAppDock *RIRBasic::GetYouTubeAppDock()
{
    return youtubeAppDock;
}

void RIRBasic::DeleteYouTubeAppDock()
{
    if (!cef_js_avail)
        return;
    // objectName() returns a copy, so the name stays valid while the dock it came from is being
    // deleted.
    if (youtubeAppDock)
        RemoveDockWidget(youtubeAppDock->objectName());
    youtubeAppDock.clear();
}

// AddDockWidget comes first to place the dock and its menu entry; AdoptBusiness then records it
// with its url.
void RIRBasic::AddBusinessDock(QDockWidget *dock, const QString &url)
{
    AddDockWidget(dock, Qt::RightDockWidgetArea, false, true);
    browserDocks->AdoptBusiness(dock, url);
}
