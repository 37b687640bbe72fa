#pragma once
// The frontend API's browser views, carried out by the browser dialog: hotkeys
// stay locked while it runs; success is an accepted dialog.
#include <vex-frontend-api.h>

#include <QUrl>

bool vex_run_browser_view(QVariantHash &result, const QUrl &url, const vex_std_header_map &headers, const QString &page,
                          const std::string &script, vex_page_check_fn check, QWidget *parent, bool cookies);
// Makes the frontend API run its browser views through vex_run_browser_view.
void vex_install_browser_view();
