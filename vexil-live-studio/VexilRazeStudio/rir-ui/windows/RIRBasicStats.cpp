#include "RIRBasicStats.h"

RIRBasicStats::RIRBasicStats(QWidget *parent, bool closable_) : QFrame(parent), closable(closable_)
{
    setObjectName(QStringLiteral("RIRBasicStats"));
}
