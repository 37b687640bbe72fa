#include "VEXTavikDataHandler.h"

QString VEXTavikDataHandler::getPlatformName() const
{
    return QStringLiteral("TAVIK");
}
