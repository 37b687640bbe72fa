/*
 * Builds the web page part of a dialog in two steps: pageArea makes a named container with a
 * margin-free vertical layout, and addServicePage creates a browser widget and puts it into that
 * layout. The area needs its layout before the page is added; otherwise the page is still returned
 * but placed nowhere.
 */
#include "vudizara-pages.h"

#include <vex-browser-params.h>
#include <vex-browser.h>

#include <QColor>
#include <QUrl>
#include <QVBoxLayout>

namespace vudizara {

vex::browser::BrowserWidget *addServicePage(QWidget *area, const QString &url, const QString &css)
{
    // The dialogs show only web pages of the service.
    const QUrl address(url);
    // An empty text or another scheme, such as file:, yields null before a browser widget is
    // created.
    if (!address.isValid() || (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http")))
        return nullptr;
    vex::browser::Params params;
    params.url(url).initBkgColor(QColor(0x11, 0x11, 0x11)).css(css).showAtLoadEnded(true);
    vex::browser::BrowserWidget *page = vex::browser::newBrowserWidget(params);
    if (page && area && area->layout())
        area->layout()->addWidget(page);
    return page;
}

QWidget *pageArea(QWidget *parent, const char *name, const char *layoutName)
{
    auto *area = new QWidget(parent);
    area->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(area);
    layout->setObjectName(QString::fromLatin1(layoutName));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return area;
}

} // namespace vudizara
