#include "CategoryVexilSticker.h"

QString CategoryVexilSticker::categoryId(vex::rsm::IResourceManager *) const
{
    return QStringLiteral("reaction");
}
