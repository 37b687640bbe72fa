#pragma once
// The statistics view of the statistics dock (main thread). Not built yet:
// an empty view without figures.
#include <QFrame>

class RIRBasicStats : public QFrame
{
    Q_OBJECT
public:
    RIRBasicStats(QWidget *parent = nullptr, bool closable = true);

    bool IsClosable() const { return closable; }
    // Starts the figures again (the statistics hotkey); there are none yet.
    void Reset() {}

private:
    bool closable = true;
};
