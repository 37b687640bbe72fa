#pragma once
// The scene-template resource category. Not built yet: the category's
// defaults of the resource manager apply.
#include <vex-rsm-category.h>

#include <QObject>

class CategorySceneTemplate : public QObject, public vex::rsm::ICategory
{
    Q_OBJECT
public:
    CategorySceneTemplate() = default;
    QString categoryId(vex::rsm::IResourceManager *manager) const override;
};
