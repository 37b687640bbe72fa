// Bringing the main window's business docks in step with the page list, and
// showing or hiding them as the rows are ticked.
#include "VEXOCB2bBrowserSettings.h"

#include "VEXOCB2bBroSettingsManager.h"
#include "ocb2b-docks-log.h"

#include <BrowserDock.h>
#include <RIRBasic.h>

#include <rir-browser-qcef.h>

#include <QAction>
#include <QDockWidget>
#include <QHash>
#include <QSignalBlocker>
#include <QUuid>

#include <cmath>
#include <cstdlib>

namespace {
int halfRounded(int value)
{
    // Halves go away from zero: 461 gives 231, where integer division would give 230.
    return int(std::lround(value / 2.0));
}

void setStoredTitle(QDockWidget *dock, const QString &title)
{
    // A BrowserDock holds a stored title beside the window title, so both are set; any other dock
    // has just the window title.
    if (auto *browser = qobject_cast<BrowserDock *>(dock))
        browser->setStoredTitle(title);
    dock->setWindowTitle(title);
}
} // namespace

void VEXOCB2bBrowserSettings::setMainWindow(RIRBasic *window)
{
    mainWindow = window;
}

RIRBasic *VEXOCB2bBrowserSettings::docksWindow() const
{
    // A window given through setMainWindow takes precedence over the global one. The result can be
    // null, so callers check it.
    return mainWindow ? qobject_cast<RIRBasic *>(mainWindow.data()) : RIRBasic::Get();
}

bool VEXOCB2bBrowserSettings::getDockChecked(const QString &name) const
{
    RIRBasic *main = docksWindow();
    if (!main)
        return true;
    // Names and docks are matched by position. A missing window, name or dock counts as checked,
    // the same as the default of a page's selected flag.
    const qsizetype index = main->getOcb2bCustomDocksNames().indexOf(name);
    const auto docks = main->getOcb2bCustomDocks();
    if (index < 0 || size_t(index) >= docks.size() || !docks[size_t(index)])
        return true;
    return docks[size_t(index)]->toggleViewAction()->isChecked();
}

void VEXOCB2bBrowserSettings::updateDocks()
{
    RIRBasic *main = docksWindow();
    if (!main)
        return;
    const QStringList titles = main->getOcb2bCustomDocksNames();
    const auto docks = main->getOcb2bCustomDocks();
    // Pages are matched to docks by position, so a dock may change its page. Saving the geometries
    // by title before any change lets a page keep its place: with docks A, B and pages B, C, the
    // first dock becomes B at B's old place, and C, having none, gets the default one.
    QHash<QString, QByteArray> geometries;
    for (qsizetype i = 0; i < titles.size() && size_t(i) < docks.size(); ++i) {
        if (docks[size_t(i)])
            geometries.insert(titles[i], docks[size_t(i)]->saveGeometry());
    }
    const QList<VEXOCB2bBrowserSettingData> pages = VEXOCB2bBroSettingsManager::instance()->getDatas();
    const int pageCount = int(pages.size());
    const int dockCount = int(docks.size());
    for (int i = 0; i < std::min(pageCount, dockCount); ++i)
        updateDock(pages[i], i, geometries.value(pages[i].name));
    if (pageCount < dockCount) {
        const QStringList gone = titles.mid(pageCount);
        for (const QString &title : gone)
            main->RemoveDockWidget(title);
        return;
    }
    // Pages beyond the existing docks get new ones: with 2 docks and 4 pages, those at index 2 and
    // 3 are added. A page whose name an earlier dock carried passes on that dock's geometry,
    // others an empty one.
    for (int i = dockCount; i < pageCount; ++i) {
        const VEXOCB2bBrowserSettingData &page = pages[i];
        BrowserDock *dock = main->addOcb2bCustomDock(page.name, page.url, QUuid::createUuid().toString(), true,
                                                     geometries.value(page.name));
        if (dock)
            dock->setVisible(page.selected);
    }
}

void VEXOCB2bBrowserSettings::updateDock(const VEXOCB2bBrowserSettingData &page, int index, const QByteArray &geometry)
{
    RIRBasic *main = docksWindow();
    if (!main)
        return;
    const auto docks = main->getOcb2bCustomDocks();
    if (index < 0 || size_t(index) >= docks.size() || !docks[size_t(index)])
        return;
    QDockWidget *dock = docks[size_t(index)].get();
    const QString title = main->getOcb2bCustomDocksNames().value(index);
    const QString url = main->getOcb2bCustomDocksUrls().value(index);
    // When title, address and tick all agree the dock is left alone, so its current place is not
    // disturbed.
    if (title == page.name && url == page.url && dock->toggleViewAction()->isChecked() == page.selected)
        return;

    setStoredTitle(dock, page.name);
    if (!geometry.isEmpty()) {
        dock->restoreGeometry(geometry);
    } else {
        // Without a saved geometry the dock floats over this dialog. A dialog 500 wide and a dock
        // 460 wide give 250 - 230, so 20 pixels from the dialog's left edge. The resize comes
        // first because the offset uses the dock's new size.
        dock->setFloating(true);
        dock->resize(460, 600);
        const QPoint origin = pos();
        dock->move(origin.x() + std::abs(halfRounded(width()) - halfRounded(dock->width())),
                   origin.y() + std::abs(halfRounded(height()) - halfRounded(dock->height())));
    }
    dock->setVisible(page.selected);
    dock->setProperty("vis", page.selected);
    // title was read before the dock was changed, so the comparison still detects a rename and
    // updates the main window's name list.
    if (title != page.name) {
        main->updateOcb2bDockName(index, page.name);
        dock->toggleViewAction()->setText(page.name);
        setStoredTitle(dock, page.name);
    }
    if (url != page.url) {
        // The browser widget may not exist; the main window's list takes the new address in either
        // case.
        if (auto *browser = qobject_cast<BrowserDock *>(dock); browser && browser->browserWidget())
            browser->browserWidget()->setURL(page.url.toUtf8().toStdString());
        main->updateOcb2bDockUrl(index, page.url);
    }
}

void VEXOCB2bBrowserSettings::onOkButtonClicked()
{
    // The choices must be stored before applyToDocks, which reads them back from the manager.
    // Clearing them keeps a later OK from applying them again.
    VEXOCB2bBroSettingsManager::instance()->setSelected(pendingSelection);
    pendingSelection.clear();
    applyToDocks();
}

void VEXOCB2bBrowserSettings::applyToDocks()
{
    RIRBasic *main = docksWindow();
    if (!main)
        return;
    const QList<VEXOCB2bBrowserSettingData> pages = VEXOCB2bBroSettingsManager::instance()->getDatas();
    // Docks and pages are paired by index below, so with unequal counts a tick could land on
    // another page's dock.
    if (size_t(pages.size()) != main->getOcb2bCustomDocks().size()) {
        // A dock removed or added elsewhere: the choice stays stored until a refresh brings the docks in step.
        OCB2B_DOCKS_WARN("ocb2b browser settings item was not Synchronize with docks.");
        return;
    }
    const auto docks = main->getOcb2bCustomDocks();
    for (qsizetype i = 0; i < pages.size() && size_t(i) < docks.size(); ++i) {
        QDockWidget *dock = docks[size_t(i)].get();
        if (!dock)
            continue;
        // Silences the dock's own signals, such as visibilityChanged, until the end of this loop
        // pass; the toggle action is a separate object and is not blocked.
        const QSignalBlocker blocker(dock);
        // setChecked does not emit the triggered signal that QDockWidget reacts to, so the dock is
        // shown or hidden explicitly as well.
        dock->toggleViewAction()->setChecked(pages[i].selected);
        dock->setVisible(pages[i].selected);
        dock->setProperty("vis", pages[i].selected);
    }
}
