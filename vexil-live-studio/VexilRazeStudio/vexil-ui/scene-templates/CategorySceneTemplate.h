#pragma once
// The "scene_templates" resource category: display order of each group's
// templates, package download and unpacking, locating the package files on
// the item, the completeness check, and download progress as signals
// (emitted on the resource manager's thread).
#include "SceneTemplateResource.h"

#include <vex-rsm-category.h>

#include <QMap>
#include <QObject>

#include <mutex>
#include <utility>

class CategorySceneTemplate : public QObject, public vex::rsm::ICategory
{
    Q_OBJECT
public:
    CategorySceneTemplate() = default;

    // The one registered category, created while the program loads.
    static CategorySceneTemplate *instance();

    QString categoryId(vex::rsm::IResourceManager *manager) const override;
    void jsonLoaded(vex::rsm::IResourceManager *manager, vex::rsm::Category category) override;
    void getItemDownloadUrlAndHowSaves(vex::rsm::IResourceManager *manager, std::list<vex::rsm::UrlAndHowSave> &out,
                                       vex::rsm::Item item) const override;
    void itemDownloaded(vex::rsm::IResourceManager *manager, vex::rsm::Item item, bool ok,
                        const std::list<vex::rsm::DownloadResult> &results) const override;
    void groupDownloaded(vex::rsm::IResourceManager *manager, vex::rsm::Group group, bool ok,
                         const std::list<vex::rsm::DownloadResult> &results) const override;
    bool checkItem(vex::rsm::IResourceManager *manager, vex::rsm::Item item) const override;
    void allDownload(vex::rsm::IResourceManager *manager, bool ok) override;
    void downloadFailed(vex::rsm::IResourceManager *manager) override;

    using vex::rsm::ICategory::categoryId;
    using vex::rsm::ICategory::checkItem;

    Q_INVOKABLE void findResource(vex::scenetemplate::SceneTemplateItem &item) const;
    // The four files every template needs exist: config, cover and both thumbnails.
    bool checkItem(const vex::scenetemplate::SceneTemplateItem &item) const;
    // The item's "itemNo" in the group, 0 when unknown.
    int getOrder(const QString &groupId, const QString &itemId) const;

signals:
    void onJsonDownloaded() const;
    void onItemDownloaded(const vex::scenetemplate::SceneTemplateItem &item, bool ok) const;
    void onGroupDownloadFailed(const QString &groupId) const;
    void onAllDownloaded(bool ok) const;

private:
    mutable std::mutex orderLock;
    QMap<std::pair<QString, QString>, int> orderMap;
};
