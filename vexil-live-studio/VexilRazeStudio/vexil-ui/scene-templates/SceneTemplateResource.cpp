/*
 * Reads and writes a template's data through its resource item handle. File paths go through
 * pathAttr and setPathAttr into custom attributes, where findResource puts them, while title, size
 * and the like are read from the catalogue's "properties" object. toInstallItem combines both
 * sources into the description for the install call.
 */
#include "SceneTemplateResource.h"

#include <vex-frontend-api.h>

#include <QFileInfo>

namespace {
// Each key is shared by one getter and its setter, so a changed key must stay the same for both
// and distinct from the others.
constexpr char kConfigJsonPath[] = "Resource.ConfigJsonPath";
constexpr char kMainSceneImagePath[] = "Resource.MainSceneImagePath";
constexpr char kMainSceneVideoPath[] = "Resource.MainSceneVideoPath";
constexpr char kMainSceneThumbnail1[] = "Resource.MainSceneThumbnail_1";
constexpr char kMainSceneThumbnail2[] = "Resource.MainSceneThumbnail_2";
constexpr char kDetailSceneThumbnail[] = "Resource.DetailSceneThumbnail";
} // namespace

// A null item and an attribute that was never set both read as an empty string, which callers take
// as "not located".
QString SceneTemplateResource::pathAttr(const char *key) const
{
    return resourceItem ? resourceItem.customAttr(QString::fromLatin1(key)).toString() : QString();
}

// Const because it changes the item behind the handle and not this object; this lets setters work
// on const references. On a null item the value is dropped.
void SceneTemplateResource::setPathAttr(const char *key, const QVariant &value) const
{
    if (resourceItem)
        resourceItem.setCustomAttr(QString::fromLatin1(key), value);
}

QString SceneTemplateResource::configJsonPath() const
{
    return pathAttr(kConfigJsonPath);
}

void SceneTemplateResource::setConfigJsonPath(const QString &path) const
{
    setPathAttr(kConfigJsonPath, path);
}

QString SceneTemplateResource::mainSceneImagePath() const
{
    return pathAttr(kMainSceneImagePath);
}

void SceneTemplateResource::setMainSceneImagePath(const QString &path) const
{
    setPathAttr(kMainSceneImagePath, path);
}

QString SceneTemplateResource::mainSceneVideoPath() const
{
    return pathAttr(kMainSceneVideoPath);
}

void SceneTemplateResource::setMainSceneVideoPath(const QString &path) const
{
    setPathAttr(kMainSceneVideoPath, path);
}

QString SceneTemplateResource::mainSceneThumbnail_1() const
{
    return pathAttr(kMainSceneThumbnail1);
}

void SceneTemplateResource::setMainSceneThumbnail_1(const QString &path) const
{
    setPathAttr(kMainSceneThumbnail1, path);
}

QString SceneTemplateResource::mainSceneThumbnail_2() const
{
    return pathAttr(kMainSceneThumbnail2);
}

void SceneTemplateResource::setMainSceneThumbnail_2(const QString &path) const
{
    setPathAttr(kMainSceneThumbnail2, path);
}

QList<QString> SceneTemplateResource::detailSceneThumbnailPathList() const
{
    if (!resourceItem)
        return {};
    // Read without pathAttr, which would convert the value to a single string and lose the list.
    return resourceItem.customAttr(QString::fromLatin1(kDetailSceneThumbnail)).toStringList();
}

void SceneTemplateResource::setDetailSceneThumbnailPathList(const QList<QString> &paths) const
{
    setPathAttr(kDetailSceneThumbnail, QStringList(paths));
}

namespace vex::scenetemplate {

// Looks the key up inside "properties", the object that also holds itemNo. A null item gives an
// invalid QVariant, which the getters below convert to an empty string, 0 or false.
QVariant SceneTemplateItem::property(const char *key) const
{
    if (!catalogueItem)
        return {};
    return catalogueItem.attr(QStringList{QStringLiteral("properties"), QString::fromLatin1(key)});
}

QString SceneTemplateItem::itemId() const
{
    return catalogueItem ? catalogueItem.itemId() : QString();
}

QString SceneTemplateItem::title() const
{
    return property("title").toString();
}

QString SceneTemplateItem::versionLimit() const
{
    return property("versionLimit").toString();
}

int SceneTemplateItem::width() const
{
    // QVariant converts numeric text too, so both 1920 and "1920" give 1920; a value that cannot
    // be converted gives 0.
    return property("width").toInt();
}

int SceneTemplateItem::height() const
{
    return property("height").toInt();
}

int SceneTemplateItem::scenesNumber() const
{
    return property("scenesNumber").toInt();
}

bool SceneTemplateItem::isAI() const
{
    // If the value is text, QVariant treats "", "0" and "false" as false and any other text as
    // true.
    return property("ai").toBool();
}

::SceneTemplateItem SceneTemplateItem::toInstallItem() const
{
    ::SceneTemplateItem description;
    description.itemId = itemId();
    description.title = title();
    const QString config = configJsonPath();
    // The folder is known only once findResource has recorded config.json; until then it stays
    // empty. A config at "/t/A/config.json" gives "/t/A".
    description.folder = config.isEmpty() ? QString() : QFileInfo(config).absolutePath();
    description.versionLimit = versionLimit();
    description.width = width();
    description.height = height();
    return description;
}

} // namespace vex::scenetemplate
