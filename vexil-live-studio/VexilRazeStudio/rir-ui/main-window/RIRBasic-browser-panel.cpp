// The panel cookie store of the browser module, named by the global
// [Panels] "CookieId".
#include "RIRBasic.h"
#include "main-window-constants.h"
#include "browser-panel.h"

#include <RIRApp.h>

#include <liblog.h>

#include <rir-browser-qcef.h>

#include <QRandomGenerator>
#include <QRegularExpression>

QCefCookieManager *panel_cookies = nullptr;

namespace {

bool isCookieId(const QString &id)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,64}$"));
    return plain.match(id).hasMatch();
}

QString freshCookieId()
{
    QString id;
    for (int i = 0; i < 16; ++i)
        id += QString::number(QRandomGenerator::global()->bounded(16), 16).toUpper();
    return id;
}

} // namespace

QString vex_panel_cookie_id()
{
    config_t *config = GetGlobalConfig();
    if (!config)
        return freshCookieId();
    const char *stored = config_get_string(config, config::kSectionPanels, config::kCookieId);
    const QString id = QString::fromUtf8(stored ? stored : "");
    // The id names a folder: anything but plain characters is replaced.
    if (isCookieId(id))
        return id;
    const QString made = freshCookieId();
    config_set_string(config, config::kSectionPanels, config::kCookieId, made.toUtf8().constData());
    config_save_safe(config, "tmp", nullptr);
    return made;
}

void RIRBasic::InitBrowserPanelSafeBlock()
{
    if (!cef)
        return;
    if (!cef->initialized())
        cef->init_browser();
    cef->wait_for_browser_init();
    if (panel_cookies)
        return;
    const std::string path = "vexil_profile_cookies/" + vex_panel_cookie_id().toStdString();
    panel_cookies = cef->create_cookie_manager(path);
    if (!panel_cookies)
        blog(LOG_WARNING, "panel cookie store could not be made");
}

void DestroyPanelCookieManager()
{
    if (!panel_cookies)
        return;
    panel_cookies->FlushStore();
    delete panel_cookies;
    panel_cookies = nullptr;
}
