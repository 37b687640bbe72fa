#include "vex-browser-view-runner.h"

#include "VEXBrowserView.h"

#include "main-frame-log.h"

#include <RIRStudioAPI.h>
#include <main-window-text.h>
#include <qt-wrappers.h>

#include <vex-ui-modal.h>

#include <rir-browser-qcef.h>

namespace {

// The browser module's engine: a module that is missing or fails to start gives false at once,
// with nothing shown.
bool browserReady()
{
    VEXQCef *module = VEXBrowserView::productBrowser();
    return module && module->init_browser();
}

} // namespace

bool vex_run_browser_view(QVariantHash &result, const QUrl &url, const vex_std_header_map &headers, const QString &page,
                          const std::string &script, vex_page_check_fn check, QWidget *parent, bool cookies)
{
    if (!browserReady()) {
        VEX_LOG_WARN(VEXBROWSERVIEW_MODULE, "browser view: the browser module is not loaded or did not start");
        return false;
    }
    vex::HotKeyLocker lock;
    VEXBrowserView view(cookies, &result, url.toString(), headers, page, script, check, parent);
    return view.exec() == QDialog::Accepted;
}

void vex_install_browser_view()
{
    RIRStudioAPI::SetBrowserViewRunner(vex_run_browser_view);
}
