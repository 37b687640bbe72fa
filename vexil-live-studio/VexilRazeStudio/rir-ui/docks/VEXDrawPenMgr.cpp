#include "VEXDrawPenMgr.h"

VEXDrawPenMgr *VEXDrawPenMgr::Instance()
{
    static VEXDrawPenMgr manager;
    return &manager;
}

void VEXDrawPenMgr::AddSceneData(const QString &name)
{
    QMutexLocker lock(&mutex);
    scenes.insert(name, 0);
}

void VEXDrawPenMgr::RenameSceneData(const QString &oldName, const QString &newName)
{
    QMutexLocker lock(&mutex);
    const auto it = scenes.find(oldName);
    if (it == scenes.end())
        return;
    const int data = it.value();
    scenes.erase(it);
    scenes.insert(newName, data);
}

void VEXDrawPenMgr::DeleteSceneData(const QString &name)
{
    QMutexLocker lock(&mutex);
    scenes.remove(name);
}

void VEXDrawPenMgr::DeleteAllData()
{
    QMutexLocker lock(&mutex);
    scenes.clear();
}

bool VEXDrawPenMgr::HasSceneData(const QString &name) const
{
    QMutexLocker lock(&mutex);
    return scenes.contains(name);
}
