#pragma once
// A node of one source kind whose settings need no care: the content's
// "width", "height", "settings" and "private_settings" pass unchanged, the
// record gets the kind's source id (or the id of the type that replaces it).
#include "VEXOverlayNode.h"

#include <QString>

class VEXBaseNode : public VEXOverlayNode
{
    Q_OBJECT
public:
    explicit VEXBaseNode(const QString &sourceId);

    int load(const QJsonObject &input) override;
    void save(QJsonObject &output) override;
    bool doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context) override;

    // Empties the node object and clears the force-update flag.
    void clear();
    // True for an empty source id or one librir knows.
    bool checkSourceRegistered() const;
    bool checkHasUpdate() const;
    void setForceUpdateSource(bool force) { forceUpdate = force; }
    QString getSourceId() const { return sourceId; }

protected:
    QJsonObject node;
    const QString sourceId;
    bool forceUpdate = false;
};

// The object that the JSON text of a librir data object parses into; empty
// for a null object or an empty text.
QJsonObject vex_node_data_object(rir_data_t *data);
