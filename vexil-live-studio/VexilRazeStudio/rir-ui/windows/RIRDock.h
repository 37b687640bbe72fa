#pragma once
// The dock of the main window's own docks (main thread). A user's close hides
// it and warns once that it can be brought back (dock-close.h); at exit the
// close is accepted and handed to the content. Showing it marks it "vis".
#include <VEXDock.h>

class RIRDock : public VEXDock
{
    Q_OBJECT
public:
    explicit RIRDock(QWidget *parent = nullptr);
    explicit RIRDock(const QString &title, QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
