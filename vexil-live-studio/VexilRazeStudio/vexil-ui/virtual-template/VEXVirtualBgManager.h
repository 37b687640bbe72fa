#pragma once
// The main program's side of the camera background replacement (main
// thread): the record of a camera source read from and written to its
// private settings, the placement geometry of the background image, and the
// repair of sources whose chosen background was deleted or became unusable.
#include "VEXVirtualData.h"

#include <rir/rir.hpp>

#include <QList>
#include <QPair>
#include <QStringList>

#include <utility>

namespace vex::virtualbg {
// A scene item by address and id: a new item at a freed address is another item.
struct ItemKey
{
    void *address = nullptr;
    int64_t id = -1;
    bool operator==(const ItemKey &other) const { return address == other.address && id == other.id; }
};
// A source by address and a weak reference: a new source at a freed address is another source.
struct SourceKey
{
    void *address = nullptr;
    RIRWeakSource weak;
};
} // namespace vex::virtualbg

class VEXVirtualBgManager
{
public:
    static VEXVirtualBgManager *instance();

    // The smallest zoom at which the image covers the output, centred, the
    // overhang cropped equally on both sides; flips cleared.
    static void calcImageImageReset(VEXVirtualData &data);
    // Flips, zooms and both rectangles; nothing else.
    static void copyImageEditData(const VEXVirtualData &from, VEXVirtualData &to);

    // The record kept in the source's private settings (a default one for no source).
    VEXVirtualData getVrDataByItem(rir_source_t *source) const;
    VEXVirtualData getVrDataByItem(rir_sceneitem_t *item) const;
    // Writes the record into the source's private settings; the source is not updated.
    void updateDataToCore(rir_source_t *source, const VEXVirtualData &data) const;
    // The item's stored record (or the given one) into its source; no item: the current scene item.
    void updateDataToCore(rir_sceneitem_t *item, bool useGiven, const VEXVirtualData &data);
    void updateDataFromCore(rir_sceneitem_t *item);

    // The camera items' records, in the order they were added.
    void updateSourceListDatas(const QList<QPair<QString, rir_sceneitem_t *>> &list);
    bool isContainItem(rir_sceneitem_t *item) const;
    // The item's record, else the current scene item's; the shared fallback record when none.
    VEXVirtualData &getVirtualDataWithErrCode(bool &found, rir_sceneitem_t *item);
    VEXVirtualData &getVirtualData(rir_sceneitem_t *item);
    void setCurrentSceneItem(rir_sceneitem_t *item);
    RIRSceneItem getCurrentSceneItem() const;
    RIRSource getCurrentSource() const;
    bool isNoSourcePage() const { return !getCurrentSceneItem(); }
    bool isCurrentSourceExisted(rir_sceneitem_t *item) const { return item != nullptr; }
    bool isDShowSourceVisible(rir_sceneitem_t *item) const;
    bool isDShowSourceAvailable(rir_sceneitem_t *item) const { return isDShowSourceVisible(item); }
    void clearVecData() { records.clear(); }
    void clearData();
    int recordCount() const { return int(records.size()); }

    // The covering fit of the item's record; writeCurrent: the current item's record is written too.
    void resetImageEditData(rir_sceneitem_t *item, bool writeCurrent);
    void enterImageEditMode();
    void leaveImageEditMode(bool save);
    void leaveNotSavedImageEditMode(rir_sceneitem_t *item);
    void updateResolutionDataWhenApplyImageEdit(rir_source_t *source, VEXVirtualData data);
    void vrSourcePropertyDialogOpen(rir_source_t *source, const QSize &size);
    void vrSourceResolutionChanged(rir_source_t *source, const QSize &newSize, const QSize &otherSize);
    void vrSourcePropertyDialogButtonClick(rir_source_t *source, bool keepCurrent, const QSize &sizeA,
                                           const QSize &sizeB);
    bool hasEditBackup() const { return editBackup.first.address != nullptr; }
    bool hasDialogRecord() const { return dialogSource.first.address != nullptr; }
    const VEXVirtualData &dialogRecord() const { return dialogSource.second; }

    // usedByTemplate: a background-template source shows the item; usedByCamera passes through.
    void checkResourceIsUsed(const QString &itemId, bool &usedByCamera, bool &usedByTemplate) const;
    // Sources whose resource background is one of the ids, or the named source, drop it.
    void checkResourceInvalid(const QStringList &ids, const QString &sourceName);
    void sourceIsDeleted(const QString &itemId, const QStringList &ids);
    void vrCurrentModelChanged(rir_source_t *source);
    void checkOtherSourceRunderProcessExit(void *sourceAddress);

private:
    VEXVirtualBgManager() = default;

    using ItemKey = vex::virtualbg::ItemKey;
    using SourceKey = vex::virtualbg::SourceKey;
    static ItemKey keyOf(rir_sceneitem_t *item);
    static RIRSceneItem resolve(const ItemKey &key);
    static bool sameSource(const SourceKey &key, rir_source_t *source);
    VEXVirtualData *find(rir_sceneitem_t *item);
    void clearDialogRecord() { dialogSource = std::pair<SourceKey, VEXVirtualData>(); }
    void clearEditBackup() { editBackup = std::pair<ItemKey, VEXVirtualData>(); }

    QList<std::pair<ItemKey, VEXVirtualData>> records;
    VEXVirtualData fallback;
    std::pair<ItemKey, VEXVirtualData> editBackup;
    std::pair<SourceKey, VEXVirtualData> dialogSource;
    ItemKey current;
};
