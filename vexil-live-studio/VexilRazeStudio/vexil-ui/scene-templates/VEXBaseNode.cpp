/*
 * Carries a record from load() to save() through the member object node, and on export turns
 * librir data into JSON objects. The object keeps its keys between calls, so clear() has to run
 * before the next record. The force-update flag must be set before save(), which reads it to
 * choose the id.
 */
#include "VEXBaseNode.h"

#include "VEXNodeManager.h"

#include <rir/rir-source-info.h>

#include <QJsonDocument>

VEXBaseNode::VEXBaseNode(const QString &id) : sourceId(id) {}

int VEXBaseNode::load(const QJsonObject &input)
{
    // Absent keys are not inserted, so they stay absent in the saved record instead of becoming
    // nulls.
    for (const char *key : {"width", "height", "settings", "private_settings"}) {
        const QString name = QLatin1String(key);
        if (input.contains(name))
            node.insert(name, input.value(name));
    }
    return 0;
}

void VEXBaseNode::save(QJsonObject &output)
{
    VEXNodeManager *manager = VEXNodeManager::instance();
    // The flag alone is not enough: without a usable upgrade the old id is written, with neither
    // "updated" nor "oldId".
    if (forceUpdate && !sourceId.isEmpty() && manager->checkSourceHasUpgrade(sourceId)) {
        node.insert(QStringLiteral("id"), manager->getSourceUpgradeId(sourceId));
        node.insert(QStringLiteral("updated"), true);
        node.insert(QStringLiteral("oldId"), sourceId);
    } else {
        node.insert(QStringLiteral("id"), sourceId);
    }
    output = node;
}

QJsonObject vex_node_data_object(rir_data_t *data)
{
    if (!data)
        return {};
    const char *json = rir_data_get_json(data);
    if (!json || !*json)
        return {};
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

bool VEXBaseNode::doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *)
{
    // Null data or an empty text adds no key, while a text that does not parse still adds an empty
    // object.
    const char *json = settings ? rir_data_get_json(settings) : nullptr;
    if (json && *json)
        out.insert(QStringLiteral("settings"), QJsonDocument::fromJson(QByteArray(json)).object());
    json = privateSettings ? rir_data_get_json(privateSettings) : nullptr;
    if (json && *json)
        out.insert(QStringLiteral("private_settings"), QJsonDocument::fromJson(QByteArray(json)).object());
    return true;
}

void VEXBaseNode::clear()
{
    node = QJsonObject();
    forceUpdate = false;
}

bool VEXBaseNode::checkSourceRegistered() const
{
    return sourceId.isEmpty() || rir_source_get_display_name(sourceId.toUtf8().constData()) != nullptr;
}

bool VEXBaseNode::checkHasUpdate() const
{
    return !sourceId.isEmpty() && VEXNodeManager::instance()->checkSourceHasUpgrade(sourceId);
}
