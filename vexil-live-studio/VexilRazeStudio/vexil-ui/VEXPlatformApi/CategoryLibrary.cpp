/*
 * Answers the resource manager's questions about a single item, the policy library, and spreads
 * its content once the download ends. The answers about need, unique id and home folder hang on
 * one id test, so other items get no download and empty strings. Unpacking runs in the callback
 * handed over with the download descriptor; the follow-up work is posted to the application
 * object, and the folder copy is passed on from there.
 */
#include "CategoryLibrary.h"

#include "VEXSyncServerManager.h"

#include <VEXErrorHandler.h>

#include <liblog.h>
#include <vex-app-info.h>
#include <vex-async.h>
#include <vex-path.h>
#include <vex-rsm-manager.h>
#include <vex-rsm-paths.h>

#include <QCoreApplication>

namespace rsm = vex::rsm;

namespace {

// One name for both server kinds: LIBRARY_1452 and LIBRARY_1225 both map to it.
const QString kPolicyUniqueId = QStringLiteral("library_Policy_PC");

bool isPolicyItem(const rsm::Item &item)
{
    return item.itemId() == CategoryLibrary::policyItemId();
}

} // namespace

QString CategoryLibrary::policyItemId()
{
    return vex_vexil_is_dev() ? QStringLiteral("LIBRARY_1452") : QStringLiteral("LIBRARY_1225");
}

QString CategoryLibrary::categoryId(rsm::IResourceManager *) const
{
    return QStringLiteral("library");
}

bool CategoryLibrary::itemNeedDownload(rsm::IResourceManager *, rsm::Item item) const
{
    return isPolicyItem(item);
}

bool CategoryLibrary::checkItem(rsm::IResourceManager *, rsm::Item) const
{
    // The policy item is fetched again each time the category is processed.
    return false;
}

QString CategoryLibrary::getItemUniqueId(rsm::IResourceManager *, rsm::Item item) const
{
    return isPolicyItem(item) ? kPolicyUniqueId : QString();
}

QString CategoryLibrary::getItemHomeDir(rsm::IResourceManager *, rsm::Item item) const
{
    return isPolicyItem(item) ? rsm::getAppDataPath(QStringLiteral("library")) : QString();
}

void CategoryLibrary::getItemDownloadUrlAndHowSaves(rsm::IResourceManager *, std::list<rsm::UrlAndHowSave> &out,
                                                    rsm::Item item) const
{
    VEX_LOG_INFO(moduleName(), "getItemDownloadUrlAndHowSaves library %s", qUtf8Printable(item.itemId()));
    rsm::UrlAndHowSave descriptor;
    // The address is looked up in the item under "resourceUrl", and the file name is taken from
    // that address.
    descriptor.names({QStringLiteral("resourceUrl")})
        .fileName(rsm::FileName::FromUrl)
        .needDecompress(true)
        .decompress([](const rsm::UrlAndHowSave &, const QString &path) {
            QString error;
            const bool ok = rsm::unzip(path, QString(), false, &error);
            if (!ok)
                VEX_LOG_WARN("rsm/library", "unzip policy library failed: %s", qUtf8Printable(error));
            // A failed unzip is logged here and also returned, so the caller learns that the step
            // did not succeed.
            return ok;
        });
    out.push_back(descriptor);
}

void CategoryLibrary::itemDownloaded(rsm::IResourceManager *, rsm::Item item, bool ok,
                                     const std::list<rsm::DownloadResult> &) const
{
    VEX_LOG_INFO(moduleName(), "itemDownloaded library %s %s", qUtf8Printable(item.itemId()), ok ? "ok" : "failed");
    // Fetched now and captured as a plain pointer, so the posted code does not need this object.
    const char *module = moduleName();
    vex_async_call(vex::QObjectPtr<QCoreApplication>(QCoreApplication::instance()), [item, ok, module] {
        // Sent on failure too, with ok false, so listeners hear about each finished download. The
        // reload and the copy below run only after a success.
        emit VEXSyncServerManager::instance()->libraryNeedUpdate(ok);
        if (!ok)
            return;
        VEXErrorHandler::instance()->loadJson();
        const QString from = item.filePath(QStringLiteral("Library_Policy_PC/textmotion/web"));
        const QString to = rsm::getAppDataPath(QStringLiteral("textTemplatePC/web"));
        // The paths are captured by value because this code may outlive the enclosing lambda.
        vex_async_invoke([from, to, module] {
            const bool copied = vex_copy_dir(from, to);
            VEX_LOG_INFO(module, "copytextmotion res from library to textmotion dir  %s",
                         copied ? "success" : "failed");
        });
    });
}

namespace {
// Its constructor registers the category during static initialisation, before main() starts.
rsm::ICategoryImplRegister<CategoryLibrary> g_libraryCategory;
} // namespace

void CategoryLibrary::ensureRegistered()
{
    (void)g_libraryCategory;
}
