#include "VEXSceneDataMgr.h"

#include "VEXDrawPenMgr.h"
#include "VEXSceneItemView.h"

#include <RIRApp.h>

#include <rir/config-file.h>

VEXSceneDataMgr *VEXSceneDataMgr::Instance()
{
    static VEXSceneDataMgr registry;
    return &registry;
}

QString VEXSceneDataMgr::GetCurrentSceneCollectionName() const
{
    config_t *config = GetGlobalConfig();
    const char *file = config ? config_get_string(config, "Basic", "SceneCollectionFile") : nullptr;
    return file ? QString::fromUtf8(file) : QString();
}

QString VEXSceneDataMgr::GetCurrentSceneCollectionAbsName() const
{
    char path[512];
    if (GetAppConfigPath(path, sizeof(path), "VexilRazeStudio/basic/scenes") < 1)
        return QString();
    return QString::fromUtf8(path) + QLatin1Char('/') + GetCurrentSceneCollectionName();
}

VEXSceneVector *VEXSceneDataMgr::CurrentList()
{
    const auto it = data.find(GetCurrentSceneCollectionName());
    return it == data.end() ? nullptr : &it.value();
}

int VEXSceneDataMgr::IndexOf(const VEXSceneVector &list, const QString &name) const
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i].first == name)
            return i;
    return -1;
}

void VEXSceneDataMgr::AddSceneData(const QString &name, VEXSceneItemView *view)
{
    VEXDrawPenMgr::Instance()->AddSceneData(name);
    VEXSceneVector *list = CurrentList();
    if (!list) {
        data.insert(GetCurrentSceneCollectionName(), VEXSceneVector{{name, view}});
        return;
    }
    const QByteArray wanted = name.toUtf8();
    for (VEXSceneEntry &entry : *list) {
        if (entry.first.toUtf8() == wanted) {
            entry.second = view;
            return;
        }
    }
    list->append({name, view});
}

void VEXSceneDataMgr::RenameSceneData(const QString &oldName, const QString &newName)
{
    if (VEXSceneVector *list = CurrentList()) {
        const QByteArray wanted = oldName.toUtf8();
        for (VEXSceneEntry &entry : *list) {
            if (entry.first.toUtf8() == wanted) {
                entry.first = newName;
                break;
            }
        }
    }
    VEXDrawPenMgr::Instance()->RenameSceneData(oldName, newName);
}

void VEXSceneDataMgr::CopySrcToDest(const QString &srcKey, const QString &destKey)
{
    const auto it = data.constFind(srcKey);
    if (it == data.constEnd())
        return;
    const VEXSceneVector copy = it.value();
    data.insert(destKey, copy);
}

void VEXSceneDataMgr::MoveSrcToDest(const QString &srcKey, const QString &destKey)
{
    const auto it = data.find(srcKey);
    if (it == data.end())
        return;
    VEXSceneVector moved = std::move(it.value());
    data.erase(it);
    data.insert(destKey, moved);
}

QString VEXSceneDataMgr::GetFirstSceneName()
{
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        if (!it.value().isEmpty()) {
            VEXSceneItemView *view = it.value().front().second;
            return view ? view->GetName() : QString();
        }
    }
    return QString();
}

VEXSceneItemView *VEXSceneDataMgr::FindSceneData(const QString &name)
{
    VEXSceneVector *list = CurrentList();
    if (!list)
        return nullptr;
    const QByteArray wanted = name.toUtf8();
    for (const VEXSceneEntry &entry : *list)
        if (entry.first.toUtf8() == wanted)
            return entry.second;
    return nullptr;
}

VEXSceneItemView *VEXSceneDataMgr::DeleteSceneData(const QString &name)
{
    VEXDrawPenMgr::Instance()->DeleteSceneData(name);
    VEXSceneVector *list = CurrentList();
    if (!list)
        return nullptr;
    const int index = IndexOf(*list, name);
    if (index < 0)
        return nullptr;
    VEXSceneItemView *view = list->at(index).second;
    list->remove(index);
    if (view) {
        view->SetRenderFlag(false);
        view->deleteLater();
    }
    if (list->isEmpty())
        return nullptr;
    return index < list->size() ? list->at(index).second : list->back().second;
}

void VEXSceneDataMgr::DeleteAllData()
{
    VEXDrawPenMgr::Instance()->DeleteAllData();
    for (VEXSceneVector &list : data) {
        for (const VEXSceneEntry &entry : list) {
            if (entry.second) {
                entry.second->SetRenderFlag(false);
                entry.second->deleteLater();
            }
        }
        list.clear();
    }
    data.clear();
}

void VEXSceneDataMgr::SetDisplayVector(const VEXSceneVector &list, const QString &key)
{
    data.insert(KeyOf(key), list);
}

VEXSceneVector VEXSceneDataMgr::GetDisplayVector(const QString &key)
{
    return data.value(KeyOf(key));
}

int VEXSceneDataMgr::GetSceneSize(const QString &key)
{
    const auto it = data.constFind(KeyOf(key));
    return it == data.constEnd() ? 0 : int(it.value().size());
}

QStringList VEXSceneDataMgr::GetAllSceneName()
{
    QStringList names;
    if (VEXSceneVector *list = CurrentList())
        for (const VEXSceneEntry &entry : *list)
            names.append(entry.first);
    return names;
}

void VEXSceneDataMgr::SwapData(int sr, int sc, int dr, int dc, int columns)
{
    if (sc == dc && sr == dr)
        return;
    VEXSceneVector *list = CurrentList();
    if (!list)
        return;
    const int source = sr * columns + sc;
    // Only cells of existing entries can be dragged; anything else is a drop from elsewhere.
    if (source < 0 || source >= list->size())
        return;
    VEXSceneItemView *view = list->at(source).second;
    list->remove(source);
    SwapDataToVec(sr, sc, dr, dc, columns, view, *list);
}

void VEXSceneDataMgr::SwapDataToVec(int sr, int sc, int dr, int dc, int columns, VEXSceneItemView *view,
                                    VEXSceneVector &list) const
{
    const int countBefore = int(list.size()) + 1;
    const int destination = dr * columns + dc;
    const VEXSceneEntry entry{view ? view->GetName() : QString(), view};
    if (destination >= countBefore || destination < 0)
        list.append(entry);
    else if (destination == 0)
        list.prepend(entry);
    else if (sr < dr || (sr == dr && sc <= dc))
        list.insert(destination - 1, entry);
    else
        list.insert(destination, entry);
}

void VEXSceneDataMgr::SwapDataInListMode(int from, int to)
{
    VEXSceneVector *list = CurrentList();
    if (!list || from == to || from < 0 || to < 0 || from >= list->size() || to >= list->size())
        return;
    VEXSceneItemView *view = list->at(from).second;
    list->remove(from);
    list->insert(to, {view ? view->GetName() : QString(), view});
}

void VEXSceneDataMgr::SwapToUp(const QString &name)
{
    VEXSceneVector *list = CurrentList();
    const int index = list ? IndexOf(*list, name) : -1;
    if (index <= 0)
        return;
    VEXSceneItemView *view = list->at(index).second;
    list->remove(index);
    list->insert(index - 1, {name, view});
}

void VEXSceneDataMgr::SwapToDown(const QString &name)
{
    VEXSceneVector *list = CurrentList();
    const int index = list ? IndexOf(*list, name) : -1;
    if (index < 0 || index >= list->size() - 1)
        return;
    VEXSceneItemView *view = list->at(index).second;
    list->remove(index);
    list->insert(index + 1, {name, view});
}

void VEXSceneDataMgr::SwapToTop(const QString &name)
{
    VEXSceneVector *list = CurrentList();
    const int index = list ? IndexOf(*list, name) : -1;
    if (index <= 0)
        return;
    VEXSceneItemView *view = list->at(index).second;
    list->remove(index);
    list->prepend({name, view});
}

void VEXSceneDataMgr::SwapToBottom(const QString &name)
{
    VEXSceneVector *list = CurrentList();
    const int index = list ? IndexOf(*list, name) : -1;
    if (index < 0 || index == list->size() - 1)
        return;
    VEXSceneItemView *view = list->at(index).second;
    list->remove(index);
    list->append({name, view});
}

void VEXSceneDataMgr::SwapBackToIndex(int index)
{
    VEXSceneVector *list = CurrentList();
    if (!list || index < 0 || index >= list->size())
        return;
    const VEXSceneEntry last = list->back();
    list->insert(index, last);
    list->removeLast();
}
