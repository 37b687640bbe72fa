#pragma once
// A dock holding one page widget of the browser module (main thread). The
// dock owns the widget; its stored title comes back at every show, and an
// accepted close (at exit) shuts the page's browser down first.
#include "RIRDock.h"

#include <rir-browser-qcef.h>

#include <QPointer>

class BrowserDock : public RIRDock
{
    Q_OBJECT
public:
    explicit BrowserDock(const QString &title);
    ~BrowserDock() override;

    // Takes ownership; a different widget owned before is destroyed.
    void setBrowserWidget(QCefWidget *widget);
    QCefWidget *browserWidget() const { return browser; }
    void setStoredTitle(const QString &title) { storedTitle = title; }
    QString title() const { return storedTitle; }

    // Shuts the page's browser down when the module's panel interface can (2 or later).
    Q_INVOKABLE void closeBrowser();

    // The browser module's panel-interface version: 0 without the module or
    // its version export; asked once per process.
    static int panelInterfaceVersion();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString storedTitle;
    QPointer<QCefWidget> browser;
};
