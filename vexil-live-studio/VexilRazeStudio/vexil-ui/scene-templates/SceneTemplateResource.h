#pragma once
// What the gallery reads of one downloaded scene template: the package files
// located on disk (kept as custom attributes of the catalogue item, so every
// handle of the item sees them) and the template's catalogue attributes.
#include <vex-rsm-model.h>

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

struct SceneTemplateItem;

class SceneTemplateResource
{
public:
    SceneTemplateResource() = default;
    explicit SceneTemplateResource(const vex::rsm::Item &item) : resourceItem(item) {}

    QString configJsonPath() const;
    void setConfigJsonPath(const QString &path) const;
    QString mainSceneImagePath() const;
    void setMainSceneImagePath(const QString &path) const;
    QString mainSceneVideoPath() const;
    void setMainSceneVideoPath(const QString &path) const;
    QString mainSceneThumbnail_1() const;
    void setMainSceneThumbnail_1(const QString &path) const;
    QString mainSceneThumbnail_2() const;
    void setMainSceneThumbnail_2(const QString &path) const;
    QList<QString> detailSceneThumbnailPathList() const;
    void setDetailSceneThumbnailPathList(const QList<QString> &paths) const;

private:
    QString pathAttr(const char *key) const;
    void setPathAttr(const char *key, const QVariant &value) const;

    vex::rsm::Item resourceItem;
};

namespace vex::scenetemplate {

// One gallery template: its located files and its catalogue item. Named apart
// from the frontend API's install description, which toInstallItem() builds.
class SceneTemplateItem : public SceneTemplateResource
{
public:
    SceneTemplateItem() = default;
    explicit SceneTemplateItem(const vex::rsm::Item &item) : SceneTemplateResource(item), catalogueItem(item) {}

    const vex::rsm::Item &item() const { return catalogueItem; }
    QString itemId() const;
    QString title() const;
    QString versionLimit() const;
    int width() const;
    int height() const;
    int scenesNumber() const;
    bool isAI() const;

    // The description the install call takes: the package folder is the
    // folder of config.json.
    ::SceneTemplateItem toInstallItem() const;

private:
    QVariant property(const char *key) const;

    vex::rsm::Item catalogueItem;
};

} // namespace vex::scenetemplate

Q_DECLARE_METATYPE(vex::scenetemplate::SceneTemplateItem)
