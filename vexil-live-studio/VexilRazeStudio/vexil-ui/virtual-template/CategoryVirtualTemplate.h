#pragma once
// The "virtual_bg" resource category: the product's backgrounds (groups
// "VEXIL" and "FREE") with their archive and thumbnail downloads, the user's
// own files (custom group "MY") and the recent list (used items "RECENT",
// at most 30), all read as MotionData. Signals come from the resource
// manager's thread; the queries run on the main thread.
#include "MotionData.h"

#include <vex-rsm-category.h>

#include <QList>
#include <QObject>

class CategoryVirtualTemplate : public QObject, public vex::rsm::ICategory
{
    Q_OBJECT
public:
    CategoryVirtualTemplate() = default;

    // The one registered category, created while the program loads.
    static CategoryVirtualTemplate *instance();

    QString categoryId(vex::rsm::IResourceManager *manager) const override;
    int useMaxCount(vex::rsm::IResourceManager *manager) const override;
    bool groupNeedLoad(vex::rsm::IResourceManager *manager, vex::rsm::Group group) const override;
    bool groupNeedDownload(vex::rsm::IResourceManager *manager, vex::rsm::Group group) const override;
    void groupDownloaded(vex::rsm::IResourceManager *manager, vex::rsm::Group group, bool ok,
                         const std::list<vex::rsm::DownloadResult> &results) const override;
    void getCustomGroupExtras(long long &position, bool &persistent, vex::rsm::IResourceManager *manager,
                              vex::rsm::Group group) const override;
    bool checkItem(vex::rsm::IResourceManager *manager, vex::rsm::Item item) const override;
    void getItemDownloadUrlAndHowSaves(vex::rsm::IResourceManager *manager, std::list<vex::rsm::UrlAndHowSave> &out,
                                       vex::rsm::Item item) const override;
    void itemDownloaded(vex::rsm::IResourceManager *manager, vex::rsm::Item item, bool ok,
                        const std::list<vex::rsm::DownloadResult> &results) const override;
    void getCustomItemExtras(long long &position, bool &persistent, vex::rsm::IResourceManager *manager,
                             vex::rsm::Item item) const override;
    void allDownload(vex::rsm::IResourceManager *manager, bool ok) override;

    using vex::rsm::ICategory::categoryId;
    using vex::rsm::ICategory::checkItem;
    using vex::rsm::ICategory::groupDownloaded;

    static constexpr char kVexilGroup[] = "VEXIL";
    static constexpr char kFreeGroup[] = "FREE";
    static constexpr char kMyGroup[] = "MY";
    static constexpr char kRecentKey[] = "RECENT";

    QList<MotionData> getGroupList(const QString &groupId) const;
    QList<MotionData> getRecentList() const;
    QList<MotionData> getVexilList() const { return getGroupList(QLatin1String(kVexilGroup)); }
    QList<MotionData> getFreeList() const { return getGroupList(QLatin1String(kFreeGroup)); }
    QList<MotionData> getMyList() const { return getGroupList(QLatin1String(kMyGroup)); }
    bool isVexilResource(const QString &itemId) const;
    // Only the product's own moving backgrounds may play as motion.
    bool isMotionEnabled(const QString &itemId, MotionType type) const;
    MotionData getMotionDataById(const QString &itemId) const;
    // Same id and the same background, still and thumbnail paths.
    bool isPathEqual(const MotionData &a, const MotionData &b) const;
    bool groupDownloadRequestFinished(const QString &groupId) const;
    void removeAllCustomGroups();

signals:
    void resourceDownloadFinished(const MotionData &data, bool update = false) const;
    void allDownloadFinished(bool ok) const;
    void groupListFinishedSignal() const;
};
