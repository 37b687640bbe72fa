#pragma once
// The chat widget's background frames, resource category "chatBackground": one
// thumbnail per item in the UI language; the end of the download is handed to the
// chat template data on the main thread. Hooks run on the manager's worker thread.
#include <vex-rsm-category.h>
#include <vex-rsm-manager.h>

class CategoryChatWidget : public vex::rsm::ICategory
{
public:
    static constexpr char kCategoryId[] = "chatBackground";

    static CategoryChatWidget &instance();

    QString categoryId(vex::rsm::IResourceManager *manager) const override;
    void getItemDownloadUrlAndHowSaves(vex::rsm::IResourceManager *manager, std::list<vex::rsm::UrlAndHowSave> &list,
                                       vex::rsm::Item item) const override;
    void allDownload(vex::rsm::IResourceManager *manager, bool ok) override;

    using vex::rsm::ICategory::categoryId;
};
