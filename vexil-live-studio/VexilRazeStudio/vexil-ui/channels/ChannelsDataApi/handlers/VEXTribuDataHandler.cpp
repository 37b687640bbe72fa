#include "VEXTribuDataHandler.h"

QString VEXTribuDataHandler::getPlatformName() const
{
    return QStringLiteral("TRIBU");
}
