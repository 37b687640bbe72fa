/*
 * Turns the top object of "config.json" into the top of a scene collection and back. Loading hands
 * the scenes and transition objects to the node manager and keeps the converted results in
 * members; save merges them with the chat template into one object, so a load that returned 0 has
 * to come first. Export runs the other way: it gathers the scenes, the current transition and the
 * chat templates and writes the file itself, leaving the out object alone.
 */
#include "VEXRootNode.h"

#include "VEXNodeManager.h"
#include "scene-templates-log.h"

#include <vex-frontend-api.h>
#include <vex-frontend-lookup.h>
#include <vex-json.h>
#include <vex-text-motion-template-helper.h>

#include <rir-frontend-api.h>
#include <rir/rir-source.h>
#include <rir/rir.hpp>

#include <QJsonArray>

using NodeType = VEXNodeManager::NodeType;

// Stops at the first part that fails and returns its code. Parts loaded before it keep their new
// results, while later ones still hold what they had.
int VEXRootNode::load(const QJsonObject &input)
{
    schemaVersion = input.value(QStringLiteral("schemaVersion")).toString();
    nodeTypeKey = input.value(QStringLiteral("nodeType")).toString();
    if (const int code = loadScenes(input.value(QStringLiteral("scenes")).toObject()))
        return code;
    if (const int code = loadTransitions(input.value(QStringLiteral("transition")).toObject()))
        return code;
    chatTemplate = input.value(QStringLiteral("chatTemplate")).toObject();
    return 0;
}

int VEXRootNode::loadScenes(const QJsonObject &scenes)
{
    const QString key = scenes.value(QStringLiteral("nodeType")).toString();
    if (VEXNodeManager::nodeTypeKeyToValue(key) == int(NodeType::ScenesNode))
        return VEXNodeManager::instance()->loadNodeInfo(key, scenes, scenesResult);
    VEX_LOG_WARN(OVERLAY_NODE_MODULE, "get overlay scenes node config failed.");
    return VEXNodeManager::kWrongNodeType;
}

int VEXRootNode::loadTransitions(const QJsonObject &transition)
{
    const QString key = transition.value(QStringLiteral("nodeType")).toString();
    if (VEXNodeManager::nodeTypeKeyToValue(key) == int(NodeType::TransitionNode))
        return VEXNodeManager::instance()->loadNodeInfo(key, transition, transitionResult);
    VEX_LOG_WARN(OVERLAY_NODE_MODULE, "get overlay transitions node config failed.");
    return VEXNodeManager::kWrongNodeType;
}

void VEXRootNode::save(QJsonObject &output)
{
    // The scenes result already has the layout of a collection (sources, scene order, current
    // scene, groups), so the other parts are added to a copy of it.
    QJsonObject result = scenesResult;
    QJsonObject transition = transitionResult;
    // These two belong to the collection, not to a transition: they leave the copy here and are
    // read from the untouched member below. A key the transition result lacks is left out, not
    // written as null.
    transition.remove(QStringLiteral("transition_duration"));
    transition.remove(QStringLiteral("current_transition"));
    result.insert(QStringLiteral("transitions"), QJsonArray{transition});
    for (const char *key : {"transition_duration", "current_transition"}) {
        const QString name = QLatin1String(key);
        if (transitionResult.contains(name))
            result.insert(name, transitionResult.value(name));
    }
    result.insert(QStringLiteral("chatTemplate"), chatTemplate);
    result.insert(QStringLiteral("fromSceneTemplate"), true);
    output = result;
}

bool VEXRootNode::doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &, void *)
{
    VEXNodeManager *manager = VEXNodeManager::instance();
    QJsonObject root{{QStringLiteral("nodeType"), VEXNodeManager::nodeTypeValueToKey(NodeType::RootNode)}};
    QJsonObject scenes{{QStringLiteral("nodeType"), VEXNodeManager::nodeTypeValueToKey(NodeType::ScenesNode)}};
    manager->exportLoadInfo(settings, privateSettings, NodeType::ScenesNode, scenes, nullptr);
    root.insert(QStringLiteral("scenes"), scenes);

    RIRSourceAutoRelease current = rir_frontend_get_current_transition();
    QJsonObject transition{{QStringLiteral("nodeType"), QStringLiteral("TransitionNode")}};
    transition.insert(QStringLiteral("name"), QString::fromUtf8(current ? rir_source_get_name(current) : ""));
    transition.insert(QStringLiteral("type"), QString::fromUtf8(current ? rir_source_get_id(current) : ""));
    RIRData transitionSettings = current ? vex_get_source_setting(current) : RIRData();
    QJsonObject exported;
    manager->exportLoadInfo(transitionSettings, transitionSettings, NodeType::TransitionNode, exported, nullptr);
    // Inserting an undefined value into a QJsonObject adds no key, so a transition whose export
    // gives no settings is written without the member.
    transition.insert(QStringLiteral("settings"), exported.value(QStringLiteral("settings")));
    root.insert(QStringLiteral("transition"), transition);

    ITextMotionTemplateHelper *helper = vex_get_chat_template_helper_instance();
    // The array is wrapped in an object of the same name, because load reads "chatTemplate" as an
    // object.
    root.insert(QStringLiteral("chatTemplate"),
                QJsonObject{{QStringLiteral("chatTemplate"), helper ? helper->getSaveTemplate() : QJsonArray()}});
    QString error;
    const bool written = vex_write_json(manager->getExportPath() + QStringLiteral("/config.json"), root, &error);
    if (!written)
        VEX_LOG_WARN(NODE_MANAGER_MODULE, "save json error : %s.", error.toUtf8().constData());
    return written;
}
