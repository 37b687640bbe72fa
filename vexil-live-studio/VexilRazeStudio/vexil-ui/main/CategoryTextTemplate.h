#pragma once
// The text-motion templates, resource category "textTemplatePC": a thumbnail and a
// preview per item (a zip preview is unpacked into the web folder's screen pictures);
// items of "SCREEN SAVER" need those pictures. Hooks run on the manager's worker thread.
#include <vex-rsm-category.h>
#include <vex-rsm-manager.h>

class CategoryTextTemplate : public vex::rsm::ICategory
{
public:
    static constexpr char kCategoryId[] = "textTemplatePC";

    static CategoryTextTemplate &instance();

    QString categoryId(vex::rsm::IResourceManager *manager) const override;
    void jsonDownloaded(vex::rsm::IResourceManager *manager, const vex::rsm::DownloadResult &result) override;
    void jsonLoaded(vex::rsm::IResourceManager *manager, vex::rsm::Category category) override;
    bool checkItem(vex::rsm::IResourceManager *manager, vex::rsm::Item item) const override;
    void getItemDownloadUrlAndHowSaves(vex::rsm::IResourceManager *manager, std::list<vex::rsm::UrlAndHowSave> &list,
                                       vex::rsm::Item item) const override;
    void allDownload(vex::rsm::IResourceManager *manager, bool ok) override;
    // No catalogue to load: an open text-motion window offers to retry, as after a failed
    // download. The manager's default does nothing here, and allDownload never follows, so the
    // window would show its loading indicator for ever.
    void downloadFailed(vex::rsm::IResourceManager *manager) override;

    using vex::rsm::ICategory::categoryId;
};
