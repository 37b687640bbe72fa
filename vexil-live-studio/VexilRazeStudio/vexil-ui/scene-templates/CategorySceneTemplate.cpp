#include "CategorySceneTemplate.h"

QString CategorySceneTemplate::categoryId(vex::rsm::IResourceManager *) const
{
    return QStringLiteral("scene_templates");
}
