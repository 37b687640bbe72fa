#pragma once
// The free-music resource category "music": only songs with a cut URL are kept,
// recommended songs are filed under the custom group "HOT" (always first), and
// no group or item file is downloaded: the songs stream from their cut URLs.
// The manager calls the hooks on its worker thread; the category holds no state.
#include <vex-rsm-category.h>
#include <vex-rsm-manager.h>

class CategoryMusic : public vex::rsm::ICategory
{
public:
    CategoryMusic() = default;
    ~CategoryMusic() override = default;

    static CategoryMusic &instance();

    QString categoryId(vex::rsm::IResourceManager *manager) const override;
    bool itemNeedLoad(vex::rsm::IResourceManager *manager, vex::rsm::Item item) const override;
    void jsonLoaded(vex::rsm::IResourceManager *manager, vex::rsm::Category category) override;
    bool groupNeedDownload(vex::rsm::IResourceManager *manager, vex::rsm::Group group) const override;
    void getCustomGroupExtras(long long &position, bool &flag, vex::rsm::IResourceManager *manager,
                              vex::rsm::Group group) const override;
    bool itemNeedDownload(vex::rsm::IResourceManager *manager, vex::rsm::Item item) const override;
    // An open library window offers to retry.
    void downloadFailed(vex::rsm::IResourceManager *manager) override;

    using vex::rsm::ICategory::categoryId;
};
