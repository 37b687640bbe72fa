#include "VEXAfreecaTVDataHandler.h"

QString VEXAfreecaTVDataHandler::getPlatformName() const
{
    return QStringLiteral("afreecaTV");
}
