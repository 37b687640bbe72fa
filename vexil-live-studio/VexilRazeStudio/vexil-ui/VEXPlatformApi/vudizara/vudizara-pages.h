#pragma once
// Embedded pages of the shopping live dialogs: the service's page in the
// dialog's dark style, shown once it has loaded; null without a browser.
#include <QString>

class QWidget;
namespace vex::browser {
class BrowserWidget;
}

namespace vudizara {

vex::browser::BrowserWidget *addServicePage(QWidget *area, const QString &url, const QString &css);
// The page area with its layout, for a dialog's form.
QWidget *pageArea(QWidget *parent, const char *name, const char *layoutName);

} // namespace vudizara
