#include "VEXOrbinTVDataHandler.h"

QString VEXOrbinTVDataHandler::getPlatformName() const
{
    return QStringLiteral("ORBIN TV");
}
