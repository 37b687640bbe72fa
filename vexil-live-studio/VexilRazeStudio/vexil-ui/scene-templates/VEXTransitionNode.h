#pragma once
// The template's transition: its file ("path" of the settings) travels with
// the package under its file name.
#include "VEXBaseNode.h"

class VEXTransitionNode : public VEXBaseNode
{
    Q_OBJECT
public:
    using VEXBaseNode::VEXBaseNode;

    int load(const QJsonObject &input) override;
    void save(QJsonObject &output) override;
    bool doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context) override;

private:
    QJsonObject entry;
};
