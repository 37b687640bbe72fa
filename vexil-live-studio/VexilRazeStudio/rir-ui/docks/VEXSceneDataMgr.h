#pragma once
// The scene views of every scene collection in dock order (main thread only, no lock).
// The current collection's list is the one under the "SceneCollectionFile" value of
// the global configuration, read again by every operation. The views belong to the
// drag-reorder area (their parent); removing an entry stops its rendering and deletes
// the view later.
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

class VEXSceneItemView;

using VEXSceneEntry = QPair<QString, VEXSceneItemView *>;
using VEXSceneVector = QVector<VEXSceneEntry>;

class VEXSceneDataMgr
{
public:
    static VEXSceneDataMgr *Instance();

    QString GetCurrentSceneCollectionName() const;
    QString GetCurrentSceneCollectionAbsName() const;

    void AddSceneData(const QString &name, VEXSceneItemView *view);
    void RenameSceneData(const QString &oldName, const QString &newName);
    void CopySrcToDest(const QString &srcKey, const QString &destKey);
    void MoveSrcToDest(const QString &srcKey, const QString &destKey);
    QString GetFirstSceneName();
    VEXSceneItemView *FindSceneData(const QString &name);
    VEXSceneItemView *DeleteSceneData(const QString &name);
    void DeleteAllData();
    void SetDisplayVector(const VEXSceneVector &list, const QString &key = QString());
    VEXSceneVector GetDisplayVector(const QString &key = QString());
    int GetSceneSize(const QString &key = QString());
    QMap<QString, VEXSceneVector> GetAllData() const { return data; }
    QStringList GetAllSceneName();

    void SwapData(int sr, int sc, int dr, int dc, int columns);
    void SwapDataToVec(int sr, int sc, int dr, int dc, int columns, VEXSceneItemView *view, VEXSceneVector &list) const;
    void SwapDataInListMode(int from, int to);
    void SwapToUp(const QString &name);
    void SwapToDown(const QString &name);
    void SwapToTop(const QString &name);
    void SwapToBottom(const QString &name);
    void SwapBackToIndex(int index);

private:
    VEXSceneDataMgr() = default;
    QString KeyOf(const QString &key) const { return key.isEmpty() ? GetCurrentSceneCollectionName() : key; }
    VEXSceneVector *CurrentList();
    int IndexOf(const VEXSceneVector &list, const QString &name) const;

    QMap<QString, VEXSceneVector> data;
};
