/*
 * Carries one transition record between the package and the program. On import, load resolves the
 * file path and builds the finished record in entry, which save hands out unchanged. On export,
 * doExport copies the file into the package and leaves only its name in the settings, the form
 * load expects.
 */
#include "VEXTransitionNode.h"

#include "VEXNodeManager.h"

#include <vex-path.h>

int VEXTransitionNode::load(const QJsonObject &input)
{
    QJsonObject settings = input.value(QStringLiteral("settings")).toObject();
    const QString path = settings.value(QStringLiteral("path")).toString();
    // Resolved before entry is reset, so a refused path leaves the earlier record intact. An empty
    // path is valid.
    if (!path.isEmpty()) {
        QString absolute;
        if (!VEXNodeManager::instance()->packagePath(path, absolute))
            return VEXNodeManager::kPathOutside;
        settings.insert(QStringLiteral("path"), absolute);
    }
    entry = QJsonObject();
    const QString name = input.value(QStringLiteral("name")).toString();
    // The type stands in for a missing name, so name and current_transition are both filled from
    // it.
    const QString shown = name.isEmpty() ? input.value(QStringLiteral("type")).toString() : name;
    entry.insert(QStringLiteral("name"), shown);
    entry.insert(QStringLiteral("current_transition"), shown);
    entry.insert(QStringLiteral("settings"), settings);
    entry.insert(QStringLiteral("id"), input.value(QStringLiteral("type")).toString());
    if (input.contains(QStringLiteral("duration")))
        entry.insert(QStringLiteral("transition_duration"), input.value(QStringLiteral("duration")));
    return 0;
}

void VEXTransitionNode::save(QJsonObject &output)
{
    output = entry;
}

bool VEXTransitionNode::doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context)
{
    VEXBaseNode::doExport(settings, privateSettings, out, context);
    QJsonObject exported = out.value(QStringLiteral("settings")).toObject();
    // Reads the path from what the base export wrote to out, so the base call must come first.
    const QString path = exported.value(QStringLiteral("path")).toString();
    const QString fileName = vex_get_path_file_name(path);
    VEXNodeManager *manager = VEXNodeManager::instance();
    if (!fileName.isEmpty())
        manager->doCopy(path, manager->getExportPath() + fileName);
    exported.insert(QStringLiteral("path"), fileName);
    out.insert(QStringLiteral("settings"), exported);
    return true;
}
