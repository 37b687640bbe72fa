#pragma once
// The scene list of a template, each scene's slot list, item entries and
// folder (group) entries: converted into the body of a scene collection
// ("sources", "scene_order", "current_scene", "groups"), and written back
// from the current collection's horizontal canvas on export.
#include "VEXBaseNode.h"

#include <QJsonArray>
#include <QList>

class VEXScenesNode : public VEXBaseNode
{
    Q_OBJECT
public:
    struct SceneInfo
    {
        QString name;
        QString sceneId;
        QJsonObject slotList;
    };

    using VEXBaseNode::VEXBaseNode;
    int load(const QJsonObject &input) override;
    void save(QJsonObject &output) override;
    bool doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context) override;
    void clear();

private:
    QString schemaVersion;
    QList<SceneInfo> scenes;
};

class VEXSlotsNode : public VEXBaseNode
{
    Q_OBJECT
public:
    using VEXBaseNode::VEXBaseNode;
    int load(const QJsonObject &input) override;
    void save(QJsonObject &output) override;
    // context: the librir scene to write.
    bool doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context) override;
    void clear();

private:
    QString schemaVersion;
    QString nodeTypeKey;
    QList<QJsonObject> entries;
};

class VEXSceneItemNode : public VEXBaseNode
{
    Q_OBJECT
public:
    struct ContentInfo
    {
        QString schemaVersion;
        QString nodeType;
    };

    using VEXBaseNode::VEXBaseNode;
    int load(const QJsonObject &input) override;
    void save(QJsonObject &output) override;
    // context: the librir scene item to write.
    bool doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context) override;
    void clear();

private:
    QString itemId;
    QString sceneNodeType;
    QString name;
    QString display;
    float posX = 0, posY = 0;
    float scaleX = 0, scaleY = 0;
    float rotation = 0;
    int32_t alignment = -1;
    int32_t boundsType = -1;
    int32_t boundsAlignment = -1;
    float boundsX = 0, boundsY = 0;
    int32_t cropLeft = 0, cropTop = 0, cropRight = 0, cropBottom = 0;
    QJsonArray filters;
    bool mixerHidden = false;
    bool visible = true;
    ContentInfo contentInfo;
    QJsonObject content;
    QJsonObject privateSettings;
};

class VEXGroupNode : public VEXBaseNode
{
    Q_OBJECT
public:
    using VEXBaseNode::VEXBaseNode;
    int load(const QJsonObject &input) override;
    void save(QJsonObject &output) override;
    void clear();

private:
    QJsonObject entry;
};
