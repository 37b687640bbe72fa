#pragma once
// The resource manager's "library" category: it fetches the policy library
// item, unpacks it into its home folder and, on the main thread, has the
// policy-sync manager reload (libraryNeedUpdate), the error-code table reload
// and the text-motion pages copied out.
#include <vex-rsm-category.h>

class CategoryLibrary : public vex::rsm::ICategory
{
public:
    ~CategoryLibrary() override = default;

    QString categoryId(vex::rsm::IResourceManager *manager) const override;
    bool itemNeedDownload(vex::rsm::IResourceManager *manager, vex::rsm::Item item) const override;
    bool checkItem(vex::rsm::IResourceManager *manager, vex::rsm::Item item) const override;
    QString getItemUniqueId(vex::rsm::IResourceManager *manager, vex::rsm::Item item) const override;
    QString getItemHomeDir(vex::rsm::IResourceManager *manager, vex::rsm::Item item) const override;
    void getItemDownloadUrlAndHowSaves(vex::rsm::IResourceManager *manager, std::list<vex::rsm::UrlAndHowSave> &out,
                                       vex::rsm::Item item) const override;
    void itemDownloaded(vex::rsm::IResourceManager *manager, vex::rsm::Item item, bool ok,
                        const std::list<vex::rsm::DownloadResult> &results) const override;

    // The policy item's id for the current server kind.
    static QString policyItemId();
    // Keeps the statically registered category linked into the program.
    static void ensureRegistered();
};
