#include "VEXOrbinVudizaraRAZEDataHandler.h"

QString VEXOrbinVudizaraRAZEDataHandler::getPlatformName() const
{
    return QStringLiteral("Orbin Vudizara RAZE");
}
