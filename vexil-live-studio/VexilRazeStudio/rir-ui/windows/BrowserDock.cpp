/*
 * Ties the life of a page widget to its dock: the constructor styles an empty dock,
 * setBrowserWidget fills it, and an accepted close leads to closeBrowser, which asks for the
 * interface version first. The page is held through a QPointer, so a widget Qt has already
 * destroyed reads as null and is not deleted twice.
 */
#include "BrowserDock.h"

#include "recording-tools-resources.h"

#include <vex-ui-css.h>

#include <rir-browser-qcef.h>

#include <rir/platform.h>
#include <rir/rir-module.h>

#include <QCloseEvent>

namespace {

int &cachedVersion()
{
    static int version = -1;
    return version;
}

} // namespace

BrowserDock::BrowserDock(const QString &title) : RIRDock(title, nullptr), storedTitle(title)
{
    vex_recording_tools_resources();
    vex_add_css(this, {QStringLiteral("BrowserDock")});
    setAttribute(Qt::WA_NativeWindow, true);
}

BrowserDock::~BrowserDock()
{
    delete browser.data();
}

void BrowserDock::setBrowserWidget(QCefWidget *widget)
{
    if (browser && browser != widget)
        delete browser.data();
    browser = widget;
    if (widget)
        setWidget(widget);
}

int BrowserDock::panelInterfaceVersion()
{
    // -1 means not asked yet. Zero is stored before the lookup, so a missing module, library or
    // export is remembered too and later calls skip the search.
    int &version = cachedVersion();
    if (version >= 0)
        return version;
    version = 0;
    rir_module_t *module = rir_get_module("rir-browser");
    void *lib = module ? rir_get_module_lib(module) : nullptr;
    auto ask =
        lib ? reinterpret_cast<rir_browser_qcef_version_export_t>(os_dlsym(lib, "rir_browser_qcef_version_export"))
            : nullptr;
    if (ask)
        version = ask();
    return version;
}

void BrowserDock::closeBrowser()
{
    if (browser && panelInterfaceVersion() >= 2)
        browser->closeBrowser();
}

void BrowserDock::closeEvent(QCloseEvent *event)
{
    // The base handler goes first because it may refuse the close, and then the page has to keep
    // running.
    RIRDock::closeEvent(event);
    if (event->isAccepted())
        closeBrowser();
}

void BrowserDock::showEvent(QShowEvent *event)
{
    RIRDock::showEvent(event);
    setWindowTitle(storedTitle);
}
