/*
 * Connects the text-motion catalogue to the resource manager. A downloaded catalogue brings the
 * packaged web folder into place, a loaded one has its group names read, and an item then yields
 * two files, thumbnail and preview, with zip previews unpacked into the picture folder that
 * checkItem looks for. The end of the downloads, good or bad, goes through allDownload to the main
 * thread, where an open text-motion window is told or the user is asked to retry.
 */
#include "CategoryTextTemplate.h"
#include "TextMotionRemoteDataHandler.h"

#include "vex-basic-calls.h"

#include <liblog.h>
#include <vex-app-info.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-rsm-paths.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QVariant>

namespace {
vex::rsm::ICategoryImplRegister<CategoryTextTemplate> g_category;

// Limits handed to unzip for one preview archive: 4096 entries and 512 * 1024 * 1024 = 536870912
// bytes.
constexpr qint64 kMaxPreviewEntries = 4096;
constexpr qint64 kMaxPreviewBytes = 512ll * 1024 * 1024;

QString screenPictures()
{
    return vex::rsm::getAppDataPath(QStringLiteral("textTemplatePC/web/static/screen_img"));
}
} // namespace

CategoryTextTemplate &CategoryTextTemplate::instance()
{
    return g_category;
}

QString CategoryTextTemplate::categoryId(vex::rsm::IResourceManager *) const
{
    return QString::fromLatin1(kCategoryId);
}

void CategoryTextTemplate::jsonDownloaded(vex::rsm::IResourceManager *, const vex::rsm::DownloadResult &)
{
    copyTextTemplateResFromPackage();
}

void CategoryTextTemplate::jsonLoaded(vex::rsm::IResourceManager *, vex::rsm::Category)
{
    TextMotionRemoteDataHandler::instance()->parseTMData();
}

bool CategoryTextTemplate::checkItem(vex::rsm::IResourceManager *, vex::rsm::Item item) const
{
    // The first group alone decides: an item of SCREEN SAVER passes while the picture folder
    // exists, an item with another first group or with none passes without a look at the disk.
    const QList<vex::rsm::Group> groups = item.groups();
    if (!groups.isEmpty() && groups.first().groupId() == QLatin1String("SCREEN SAVER"))
        return QDir(screenPictures()).exists();
    return true;
}

void CategoryTextTemplate::getItemDownloadUrlAndHowSaves(vex::rsm::IResourceManager *,
                                                         std::list<vex::rsm::UrlAndHowSave> &list,
                                                         vex::rsm::Item item) const
{
    VEX_LOG_INFO(moduleName(), "getItemDownloadUrlAndHowSaves textTemplatePC %s", qUtf8Printable(item.itemId()));
    const QString language =
        vex_vexil_get_locale() == QLatin1String("ko-KR") ? QStringLiteral("ko") : QStringLiteral("en");
    const QStringList thumbnailPath{"properties", "mediaProperties", "thumbnail", language, "url"};
    const QStringList previewPath{"properties", "mediaProperties", "preview", language, "url"};
    // The files are named after their addresses, which come from a downloaded document.
    for (const QStringList &path : {thumbnailPath, previewPath}) {
        const QString name = QUrl(item.attr(path).toString()).fileName();
        // An empty name passes, so an item without a preview address still gets further. One
        // unusable name drops both files, since nothing has been added to the list yet.
        if (!name.isEmpty() && !vex::rsm::isSafePathName(name)) {
            VEX_LOG_WARN(moduleName(), "textTemplatePC item %s names an unusable file", qUtf8Printable(item.itemId()));
            return;
        }
    }
    vex::rsm::UrlAndHowSave thumbnail;
    thumbnail.names(thumbnailPath).fileName(vex::rsm::FileName::FromUrl);
    vex::rsm::UrlAndHowSave preview;
    preview.names(previewPath)
        .fileName(vex::rsm::FileName::FromUrl)
        .needDecompress(true)
        .decompress([](const vex::rsm::UrlAndHowSave &, const QString &file) {
            // A preview that is not a zip stays as downloaded and counts as success; the
            // comparison is case-sensitive.
            if (QFileInfo(file).suffix() != QLatin1String("zip"))
                return true;
            return vex::rsm::unzip(file, screenPictures(), false, kMaxPreviewEntries, kMaxPreviewBytes, nullptr);
        });
    list.push_back(thumbnail);
    list.push_back(preview);
}

void CategoryTextTemplate::allDownload(vex::rsm::IResourceManager *, bool ok)
{
    VEX_LOG_INFO(moduleName(), "allDownload textTemplatePC");
    if (!qApp)
        return;
    // The category lives as long as the program: its own lines carry its module name.
    vex_async_call(qApp, [this, ok] {
        if (vex_get_app_exiting())
            return;
        QWidget *window = vex_basic_properties_window();
        // With another source's window open, or none, a failed download ends here without a
        // question to the user.
        if (!window || window->property("sourceId").toString() != QLatin1String("vexil_text_motion_source"))
            return;
        TextMotionRemoteDataHandler *handler = TextMotionRemoteDataHandler::instance();
        if (ok) {
            VEX_LOG_INFO(moduleName(), "textmoiton update success");
            emit handler->loadedTextmotionRes(true, true);
            return;
        }
        if (vex_show_download_failed_alert(nullptr) == QDialogButtonBox::Ok) {
            VEX_LOG_INFO(moduleName(), "textmotion: User select retry download.");
            // Posted, not called, so this handler returns before the new download is started.
            vex_async_call(qApp, [] { CategoryTextTemplate::instance().download(); });
            return;
        }
        VEX_LOG_INFO(moduleName(), "textmotion: User select quit download.");
        emit handler->loadedTextmotionRes(true, false);
    });
}

void CategoryTextTemplate::downloadFailed(vex::rsm::IResourceManager *manager)
{
    allDownload(manager, false);
}
