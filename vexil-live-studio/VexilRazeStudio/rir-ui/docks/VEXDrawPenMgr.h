#pragma once
// The drawing-pen manager's scene data, as the scene dock keeps it in step with its
// scenes (any thread; its own lock). Not built yet: it keeps the scene names only,
// no strokes.
#include <QMap>
#include <QMutex>
#include <QString>

class VEXDrawPenMgr
{
public:
    static VEXDrawPenMgr *Instance();

    void AddSceneData(const QString &name);
    void RenameSceneData(const QString &oldName, const QString &newName);
    void DeleteSceneData(const QString &name);
    void DeleteAllData();
    bool HasSceneData(const QString &name) const;

private:
    VEXDrawPenMgr() = default;
    mutable QMutex mutex;
    QMap<QString, int> scenes; // scene name to its drawing (none yet)
};
