#include "CategoryVexilSticker.h"

#include "VEXStickerDataHandler.h"
#include "vexil-sticker-constants.h"
#include "vexil-sticker-log.h"

#include <liblog.h>
#include <vex-async.h>
#include <vex-rsm-paths.h>

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QUrl>

namespace cfg = vex::config::sticker;

namespace {

// Bounds of an unpacked sticker package.
constexpr qint64 kMaxPackageEntries = 4000;
constexpr qint64 kMaxPackageBytes = 512LL * 1024 * 1024;

vex::rsm::ICategoryImplRegister<CategoryVexilSticker> g_category;

// Held while a package's videos are made, so that a waiter knows they are done.
QMutex &remuxLock()
{
    static QMutex lock;
    return lock;
}

} // namespace

CategoryVexilSticker::CategoryVexilSticker()
{
    qRegisterMetaType<vex::rsm::Item>("vex::rsm::Item");
}

CategoryVexilSticker &CategoryVexilSticker::instance()
{
    return g_category;
}

void CategoryVexilSticker::waitForRemux()
{
    QMutexLocker wait(&remuxLock());
}

QString CategoryVexilSticker::categoryId(vex::rsm::IResourceManager *) const
{
    return QString::fromLatin1(cfg::kCategoryId);
}

int CategoryVexilSticker::useMaxCount(vex::rsm::IResourceManager *) const
{
    return cfg::kRecentMaxCount;
}

void CategoryVexilSticker::jsonDownloaded(vex::rsm::IResourceManager *, const vex::rsm::DownloadResult &result)
{
    const bool ok = result.state == vex::rsm::State::Ok;
    VEX_LOG_INFO(CATEGORY_VEXIL_STICKER_MODULE, "[VexilStickerResource] Json downloaded. result: %s",
                 ok ? "OK" : "Failed");
    emit finishDownloadJson(ok, result.timeout);
}

bool CategoryVexilSticker::itemNeedLoad(vex::rsm::IResourceManager *, vex::rsm::Item item) const
{
    const QString id = item.attr(QStringLiteral("itemId")).toString();
    return id.split(QLatin1Char('_')).first() != QLatin1String("MASK");
}

void CategoryVexilSticker::jsonLoaded(vex::rsm::IResourceManager *, vex::rsm::Category category)
{
    VEX_LOG_INFO(CATEGORY_VEXIL_STICKER_MODULE, "[VexilStickerResource] %s json loaded.",
                 qUtf8Printable(category ? category.categoryId() : QString()));
    emit finishLoadJson();
}

bool CategoryVexilSticker::groupManualDownload(vex::rsm::IResourceManager *, vex::rsm::Group) const
{
    return true;
}

bool CategoryVexilSticker::itemManualDownload(vex::rsm::IResourceManager *, vex::rsm::Item) const
{
    return true;
}

bool CategoryVexilSticker::checkItem(vex::rsm::IResourceManager *, vex::rsm::Item item) const
{
    QString packageDir;
    QString configFile;
    if (!VEXStickerDataHandler::GetPackagePaths(item, packageDir, configFile))
        return false;
    if (!QFileInfo(packageDir).isDir() || !QFileInfo(configFile).isFile())
        return false;
    const QList<vex::rsm::Group> groups = item.groups();
    if (groups.isEmpty() || groups.first().groupId().isEmpty())
        return false;
    const QString groupId = groups.first().groupId();
    const std::shared_ptr<StickerParamWrapper> reader = VEXStickerDataHandler::CreateStickerParamWrapper(groupId);
    if (!reader->Serialize(configFile))
        return false;
    for (const StickerParam &param : reader->params) {
        // A folder name that would leave the package is never used; the sticker then fails to apply.
        if (!VEXStickerDataHandler::IsUsableResourceDirectory(param.resourceDirectory))
            continue;
        if (!QFileInfo(packageDir + param.resourceDirectory + QStringLiteral(".mp4")).isFile())
            return false;
        const QString image = VEXStickerDataHandler::getTargetImagePath(packageDir + param.resourceDirectory, groupId,
                                                                        item.itemId(), param.landscape);
        if (image.isEmpty() || !QFileInfo(image).isFile())
            VEX_LOG_WARN(moduleName(),
                         "Failed to get vexil sticker target image, the sticker will be abnormal when loop is off.");
    }
    return true;
}

void CategoryVexilSticker::getItemDownloadUrlAndHowSaves(vex::rsm::IResourceManager *,
                                                         std::list<vex::rsm::UrlAndHowSave> &list,
                                                         vex::rsm::Item item) const
{
    vex::rsm::UrlAndHowSave description;
    description.names({QStringLiteral("resourceUrl")})
        .fileName(item.itemId())
        .needDecompress(true)
        .decompress([](const vex::rsm::UrlAndHowSave &, const QString &path) {
            // The archive is kept beside its unpacked folder; entries leaving the folder are refused.
            return vex::rsm::unzip(path, QFileInfo(path).absolutePath(), false, kMaxPackageEntries, kMaxPackageBytes,
                                   nullptr);
        });
    list.push_back(description);
}

void CategoryVexilSticker::itemDownloaded(vex::rsm::IResourceManager *, vex::rsm::Item item, bool ok,
                                          const std::list<vex::rsm::DownloadResult> &results) const
{
    // The videos are made here, on the manager's thread, before the manager goes on: a second
    // request for the same sticker then finds its package complete instead of failing the check
    // while the videos are still being made (and having the package deleted under the encoder).
    // While the application exits nothing is encoded, so the exit does not wait for it; the
    // next check of the package fetches it again.
    if (ok && !vex_get_app_exiting()) {
        QMutexLocker making(&remuxLock());
        VEXStickerDataHandler::RemuxItemResource(item);
    }
    const bool timeout = !results.empty() && results.front().timeout;
    const QByteArray id = item.itemId().toUtf8();
    VEX_LOG_INFO(CATEGORY_VEXIL_STICKER_MODULE,
                 "[VexilStickerResource] Downloaded vexil sticker: %s. result: %s, timeout: %s", id.constData(),
                 ok ? "OK" : "Failed", timeout ? "yes" : "no");
    emit finishDownloadItem(item, ok, timeout);
}
