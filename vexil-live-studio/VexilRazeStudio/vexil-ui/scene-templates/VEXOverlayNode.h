#pragma once
// The contract of every node of the scene-template format: load one object
// of "config.json", save what it becomes in a scene collection, and export a
// live librir object into a package object. Main thread only.
#include <rir/rir-data.h>

#include <QJsonObject>
#include <QObject>

class VEXOverlayNode : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~VEXOverlayNode() override = default;

    // 0 on success, otherwise a load result code of the node manager.
    virtual int load(const QJsonObject &input) = 0;
    // The result of the last successful load.
    virtual void save(QJsonObject &output) = 0;
    virtual bool doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context) = 0;
};
