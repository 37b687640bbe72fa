#include "vex-browser-view-runner.h"

#include "VEXBrowserView.h"

#include <RIRStudioAPI.h>
#include <browser-panel.h>

#include <vex-ui-modal.h>

bool vex_run_browser_view(QVariantHash &result, const QUrl &url, const vex_std_header_map &headers, const QString &page,
                          const std::string &script, vex_page_check_fn check, QWidget *parent, bool cookies)
{
    // Without the browser module, or without a widget, the dialog ends by itself with 0 once it runs.
    vex::HotKeyLocker lock;
    VEXBrowserView view(cookies, &result, url.toString(), headers, page, script, check, parent);
    view.update();
    return view.exec() == QDialog::Accepted;
}

void vex_install_browser_view()
{
    RIRStudioAPI::SetBrowserViewRunner(vex_run_browser_view);
    RIRStudioAPI::SetBrowserModuleCheck(vex_browser_module_ready);
}
