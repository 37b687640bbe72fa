#pragma once
// The top level of "config.json": the scenes and transition objects and the
// chat templates become the top of a scene collection; the export writes the
// current collection's "config.json" into the package folder.
#include "VEXBaseNode.h"

class VEXRootNode : public VEXBaseNode
{
    Q_OBJECT
public:
    using VEXBaseNode::VEXBaseNode;

    int load(const QJsonObject &input) override;
    void save(QJsonObject &output) override;
    bool doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context) override;

    int loadScenes(const QJsonObject &scenes);
    int loadTransitions(const QJsonObject &transition);

private:
    QString schemaVersion;
    QString nodeTypeKey;
    QJsonObject scenesResult;
    QJsonObject transitionResult;
    QJsonObject chatTemplate;
};
