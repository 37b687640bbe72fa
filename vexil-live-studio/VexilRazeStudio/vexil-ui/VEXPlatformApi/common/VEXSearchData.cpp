#include "VEXSearchData.h"

VEXSearchData::VEXSearchData(const QJsonObject &object)
    : id(object.value(QStringLiteral("id")).toString()), name(object.value(QStringLiteral("name")).toString()),
      logoUrl(object.value(QStringLiteral("logoUrl")).toString()), type(object.value(QStringLiteral("type")).toString())
{
}
