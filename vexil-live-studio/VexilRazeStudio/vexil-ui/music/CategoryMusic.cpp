/*
 * Supplies the resource manager's hooks for the music category. One file-level object both
 * registers the category and is what instance() returns. itemNeedLoad decides from a song's JSON
 * whether it is kept, jsonLoaded adds recommended songs to the custom group, and the download
 * hooks refuse. A failed library download is carried over to the GUI thread, where an open library
 * window is told.
 */
#include "CategoryMusic.h"
#include "music-constants.h"

#include "VEXBgmLibraryView.h"

#include <liblog.h>
#include <vex-async.h>

#include <QApplication>

#include <QJsonObject>
#include <QVariant>

namespace cfg = vex::config::music;

namespace {
vex::rsm::ICategoryImplRegister<CategoryMusic> g_category;

constexpr const char *kCuts[] = {"duration60SecondsMusicInfo", "duration15SecondsMusicInfo",
                                 "duration30SecondsMusicInfo", "durationFullMusicInfo"};
} // namespace

CategoryMusic &CategoryMusic::instance()
{
    return g_category;
}

QString CategoryMusic::categoryId(vex::rsm::IResourceManager *) const
{
    return QString::fromLatin1(cfg::kCategoryId);
}

// One usable cut is enough: a song whose only filled url is the 15-second one is kept. A missing
// cut or url reads as an empty string, so it counts the same as an empty one.
bool CategoryMusic::itemNeedLoad(vex::rsm::IResourceManager *, vex::rsm::Item item) const
{
    if (item.attr(QStringLiteral("properties"), QVariant()).toJsonObject().isEmpty())
        return false;
    for (const char *cut : kCuts)
        if (!item.attr(QList<QString>{"properties", QString::fromLatin1(cut), "url"}, QVariant()).toString().isEmpty())
            return true;
    return false;
}

// Nothing here takes a recommended song out of its own group; it is only added to the custom one.
void CategoryMusic::jsonLoaded(vex::rsm::IResourceManager *manager, vex::rsm::Category category)
{
    VEX_LOG_INFO(moduleName(), "jsonLoaded music");
    for (const vex::rsm::Group &group : category.groups())
        for (const vex::rsm::Item &item : group.items())
            if (item.attr(QStringLiteral("recommendFlag"), QVariant()).toBool())
                manager->addCustomItem(categoryId(manager), QString::fromLatin1(cfg::kHotGroup), item,
                                       vex::rsm::GroupItemFn());
}

bool CategoryMusic::groupNeedDownload(vex::rsm::IResourceManager *, vex::rsm::Group) const
{
    return false;
}

void CategoryMusic::getCustomGroupExtras(long long &position, bool &flag, vex::rsm::IResourceManager *,
                                         vex::rsm::Group) const
{
    position = 0;
    flag = false;
}

bool CategoryMusic::itemNeedDownload(vex::rsm::IResourceManager *, vex::rsm::Item) const
{
    return false;
}

void CategoryMusic::downloadFailed(vex::rsm::IResourceManager *)
{
    VEX_LOG_WARN(moduleName(), "music library download failed");
    if (!qApp)
        return;
    // Widgets belong to the GUI thread, while this hook runs on the manager's worker. The lambda
    // is therefore handed to qApp, and the window is looked up there instead of being captured.
    vex_async_call(qApp, [] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *library = qobject_cast<VEXBgmLibraryView *>(widget); library && library->isVisible()) {
                // Only the first visible library window is told; a hidden one is passed over.
                library->OnDownloadJsonFailed();
                return;
            }
    });
}
