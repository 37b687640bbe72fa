#include "VEXOCB2BDataHandler.h"

QString VEXOCB2BDataHandler::getPlatformName() const
{
    return QStringLiteral("ORBIN Cloud B2B");
}
