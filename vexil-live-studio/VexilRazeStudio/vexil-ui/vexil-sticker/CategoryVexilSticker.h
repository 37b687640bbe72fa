#pragma once
// The reaction-sticker resource category. Not built yet: the category's
// defaults of the resource manager apply.
#include <vex-rsm-category.h>

#include <QObject>

class CategoryVexilSticker : public QObject, public vex::rsm::ICategory
{
    Q_OBJECT
public:
    CategoryVexilSticker() = default;
    QString categoryId(vex::rsm::IResourceManager *manager) const override;
};
