#pragma once
// The reaction-sticker resource category "reaction": mask stickers are left out,
// packages are fetched only when asked for, saved under the item id and unpacked
// next to it, and checked for their videos. The manager calls the hooks on its
// worker thread; after a download the videos are made there, before the end is
// announced by finishDownloadItem.
#include <vex-rsm-category.h>
#include <vex-rsm-manager.h>

#include <QObject>

Q_DECLARE_METATYPE(vex::rsm::Item)

class CategoryVexilSticker : public QObject, public vex::rsm::ICategory
{
    Q_OBJECT
public:
    CategoryVexilSticker();

    // The one registered category object of the process.
    static CategoryVexilSticker &instance();

    QString categoryId(vex::rsm::IResourceManager *manager) const override;
    int useMaxCount(vex::rsm::IResourceManager *manager) const override;
    void jsonDownloaded(vex::rsm::IResourceManager *manager, const vex::rsm::DownloadResult &result) override;
    bool itemNeedLoad(vex::rsm::IResourceManager *manager, vex::rsm::Item item) const override;
    void jsonLoaded(vex::rsm::IResourceManager *manager, vex::rsm::Category category) override;
    bool groupManualDownload(vex::rsm::IResourceManager *manager, vex::rsm::Group group) const override;
    bool itemManualDownload(vex::rsm::IResourceManager *manager, vex::rsm::Item item) const override;
    bool checkItem(vex::rsm::IResourceManager *manager, vex::rsm::Item item) const override;
    void getItemDownloadUrlAndHowSaves(vex::rsm::IResourceManager *manager, std::list<vex::rsm::UrlAndHowSave> &list,
                                       vex::rsm::Item item) const override;
    void itemDownloaded(vex::rsm::IResourceManager *manager, vex::rsm::Item item, bool ok,
                        const std::list<vex::rsm::DownloadResult> &results) const override;

    using vex::rsm::ICategory::categoryId;
    using vex::rsm::ICategory::checkItem;

    // Waits until a package whose videos are being made is done (tests, shut-down).
    static void waitForRemux();

signals:
    void finishDownloadJson(bool ok, bool timeout) const;
    void finishLoadJson();
    void finishDownloadItem(vex::rsm::Item item, bool ok, bool timeout) const;
};
