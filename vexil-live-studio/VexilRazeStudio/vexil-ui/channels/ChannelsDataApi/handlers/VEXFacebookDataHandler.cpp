#include "VEXFacebookDataHandler.h"

QString VEXFacebookDataHandler::getPlatformName() const
{
    return QStringLiteral("Facebook");
}
