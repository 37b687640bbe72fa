#pragma once
// The dock of the main window's own docks (main thread). Not built yet: no
// close warning; closing hides the dock as any dock does.
#include <VEXDock.h>

class RIRDock : public VEXDock
{
    Q_OBJECT
public:
    explicit RIRDock(QWidget *parent = nullptr);
};
