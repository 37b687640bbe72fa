#pragma once

// The module's factory object. GUI thread only.

#include "rir-browser-qcef.h"

namespace rirbrowser {

// Version of the panel interface: 1 pop-ups may be allowed, 2 closeBrowser, 3 scripts and
// messages.
constexpr int kPanelInterfaceVersion = 3;

// Engine set-up that must happen before the first page: software drawing of the page views
// unless hardware drawing was asked for ("BrowserHWAccel").
void prepare_engine();
// Before the first profile: the context the engine shares its resources with, which a program
// that did not ask for sharing before its application object existed lacks.
void prepare_share_context();

class Factory : public VEXQCef
{
public:
    Factory() = default;
    ~Factory() override;

    bool init_browser() override;
    bool initialized() override;
    bool wait_for_browser_init() override;
    QCefWidget *create_widget(QWidget *parent, const std::string &url, QCefCookieManager *cookie_manager) override;
    QCefCookieManager *create_cookie_manager(const std::string &storage_path, bool persist_session_cookies) override;
    char *get_cookie_path(const std::string &storage_path) override;
    QCefWidget *create_widget_ex(QWidget *parent, const std::string &url, const std::string &script,
                                 QCefCookieManager *cookie_manager, const Headers &headers, bool allow_popups,
                                 const QColor &init_bkg_color, const std::string &css,
                                 bool show_at_load_ended) override;

private:
    bool m_started = false;
};

} // namespace rirbrowser
