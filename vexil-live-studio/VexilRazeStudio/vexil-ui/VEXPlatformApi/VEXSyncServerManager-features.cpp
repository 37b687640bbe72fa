// The values of the other policy files: shopping live and Twitch in
// "Policy_Platform.json", the watermark and outro configurations, the licence
// page, the graphics-card blacklist, the reaction stickers and the chat icons.
#include "VEXSyncServerManager.h"
#include "sync-server-lazy.h"

#include <VEXLoginDataHandler.h>

#include <vex-app-info.h>
#include <vex-frontend-paths.h>
#include <vex-json.h>
#include <vex-path.h>
#include <vex-version.h>

#include <QDir>
#include <QFileInfo>

namespace {

// Compared exactly with the platform name passed in; the watermark and outro lookups return
// something only for this name.
const QString kCloudBusinessPlatform = QStringLiteral("ORBIN Cloud B2B");

// Held in a function-local static, so it exists before its first use whatever the order of static
// initialisation. Empty means that no override is set.
QString &appVersionOverride()
{
    static QString version;
    return version;
}

// A missing key or a value that is not text gives an empty string.
QString stringAt(const QJsonObject &json, const char *key)
{
    return json.value(QLatin1String(key)).toString();
}

// The path of a policy-named file below the folder, or empty when the name
// would leave it (".." parts, an absolute name, or a link that points out).
QString insideFolder(const QString &folder, const QString &relative)
{
    if (relative.isEmpty() || QDir::isAbsolutePath(relative))
        return {};
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // Cleaning resolves the ".." parts before the comparison: with the root "/p", the name
    // "a/../../x" becomes "/x" and fails the prefix test.
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + relative);
    // The slash is part of the prefix; without it a sibling such as "/p-old/x" would pass as being
    // below "/p".
    if (!path.startsWith(root + QLatin1Char('/')))
        return {};
    const QFileInfo info(path);
    // exists() follows links and is false for a link whose target is gone, so isSymLink() is asked
    // as well. Such a link has an empty canonical path and is refused below.
    if (info.exists() || info.isSymLink()) {
        // The root is made canonical too, because the policy folder may itself be reached through
        // a link and the two prefixes would then differ.
        const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
        const QString canonical = info.canonicalFilePath();
        if (canonical.isEmpty() || !canonical.startsWith(canonicalRoot + QLatin1Char('/')))
            return {};
    }
    return path;
}

} // namespace

// The version is read when initOpenSourceInfo runs. Setting it does not touch a licence path that
// has already been found, so it has to be set before the first getOpenSourceLicense call to have
// an effect there.
void VEXSyncServerManager::setAppVersionOverride(const QString &version)
{
    appVersionOverride() = version;
}

// Reads the sections in a fixed order and stops at the first one of the wrong type. Members filled
// before that point keep their new values, and those after it keep what they had: without a notice
// object, for example, the three texts are updated but the review texts and the categories are
// not.
void VEXSyncServerManager::initOrbinVudizaraInfo(const QJsonObject &platform)
{
    const QJsonValue value = platform.value(QStringLiteral("orbinshopping"));
    if (!value.isObject()) {
        SYNC_INFO("sync server status: init orbinshopping info failed , because the orbinshopping value is not json "
                  "object");
        return;
    }
    const QJsonObject shopping = value.toObject();
    // These three texts are assigned without a check, so a key missing from the object empties the
    // member.
    m_orbinshoppingTermofUse = stringAt(shopping, "serviceTermsOfUse");
    SYNC_INFO("sync server status: init orbinshopping serviceTermsOfUse info , m_orbinshoppingTermofUse is %s",
              qUtf8Printable(m_orbinshoppingTermofUse));
    m_orbinshoppingOperationPolicy = stringAt(shopping, "operationPolicy");
    SYNC_INFO("sync server status: init orbinshopping operationPolicy info , m_orbinshoppingOperationPolicy is %s",
              qUtf8Printable(m_orbinshoppingOperationPolicy));
    m_orbinshoppingNotes = stringAt(shopping, "serviceNotes");
    SYNC_INFO("sync server status: init orbinshopping serviceNotes info , m_orbinshoppingNotes is %s",
              qUtf8Printable(m_orbinshoppingNotes));

    // The notices and review texts are keyed by upper-case country codes, hence the conversion
    // before the lookup.
    QString country = vex_get_current_country_short_str().toUpper();
    const QJsonValue notice = shopping.value(QStringLiteral("noticeOnAutomaticExtractionOfProductSections"));
    if (!notice.isObject()) {
        SYNC_INFO("sync server status: init orbinshopping info failed , because the "
                  "noticeOnAutomaticExtractionOfProductSections is not json object");
        return;
    }
    const QJsonObject notices = notice.toObject();
    if (notices.contains(country)) {
        m_noticeOnAutomaticExtractionOfProductSections = notices.value(country).toString();
        SYNC_INFO("sync server status: init orbinshopping automatic extraction info , "
                  "m_noticeOnAutomaticExtractionOfProductSections is %s , lang is %s",
                  qUtf8Printable(m_noticeOnAutomaticExtractionOfProductSections), qUtf8Printable(country));
    }
    // US serves as the default when the country has no notice or an empty one.
    if (m_noticeOnAutomaticExtractionOfProductSections.isEmpty()) {
        country = QStringLiteral("US");
        if (notices.contains(country)) {
            m_noticeOnAutomaticExtractionOfProductSections = notices.value(country).toString();
            SYNC_INFO("sync server status: init orbinshopping automatic extraction default value info , "
                      "m_noticeOnAutomaticExtractionOfProductSections is %s , lang is %s",
                      qUtf8Printable(m_noticeOnAutomaticExtractionOfProductSections), qUtf8Printable(country));
        }
    }
    const QJsonValue review = shopping.value(QStringLiteral("voluntaryReviewProducts"));
    if (!review.isObject()) {
        SYNC_INFO("sync server status: init orbinshopping info failed , because the voluntaryReviewProductsValue is "
                  "not json object");
        return;
    }
    const QJsonObject reviews = review.toObject();
    if (reviews.contains(country))
        m_voluntaryReviewProducts = reviews.value(country).toString();
    // The same default for the review text: the US entry is used when the lookup above left the
    // member empty.
    if (m_voluntaryReviewProducts.isEmpty() && reviews.contains(QStringLiteral("US")))
        m_voluntaryReviewProducts = reviews.value(QStringLiteral("US")).toString();
    const QJsonValue category = shopping.value(QStringLiteral("category"));
    if (!category.isArray()) {
        SYNC_INFO("sync server status: init orbinshopping info failed , because the categoryValue is not json object");
        return;
    }
    // Reached only when each section before it had the right type; the category array replaces the
    // former one as a whole.
    m_productCategoryJsonArray = category.toArray();
    SYNC_INFO("sync server status: init orbinshopping info success , m_productCategoryJsonArray count() is %d",
              int(m_productCategoryJsonArray.size()));
}

// Defines one getter per text. The member's name is turned into a string for the log, and the two
// lambdas give lazyLoad a test for a missing value and a loader that reads the built-in platform
// policy. The loader is shared, so a load started by one getter also fills the texts of the
// others. The getters return a reference to the member, so a caller that must keep the text across
// a later load needs its own copy.
#define VEX_PLATFORM_TEXT_QUERY(Query, Member)                                                                         \
    const QString &VEXSyncServerManager::Query()                                                                       \
    {                                                                                                                  \
        lazyLoad(                                                                                                      \
            #Member, [this] { return Member.isEmpty(); }, [this] { initOrbinVudizaraInfo(builtinPlatform); });         \
        SYNC_INFO("sync server status: get %s, size is %d", #Member, int(Member.size()));                              \
        return Member;                                                                                                 \
    }

VEX_PLATFORM_TEXT_QUERY(getOrbinVudizaraTermOfUse, m_orbinshoppingTermofUse)
VEX_PLATFORM_TEXT_QUERY(getOrbinVudizaraOperationPolicy, m_orbinshoppingOperationPolicy)
VEX_PLATFORM_TEXT_QUERY(getOrbinVudizaraNotes, m_orbinshoppingNotes)
VEX_PLATFORM_TEXT_QUERY(getNoticeOnAutomaticExtractionOfProductSections, m_noticeOnAutomaticExtractionOfProductSections)
VEX_PLATFORM_TEXT_QUERY(getVoluntaryReviewProducts, m_voluntaryReviewProducts)
#undef VEX_PLATFORM_TEXT_QUERY

const QJsonArray &VEXSyncServerManager::getProductCategoryJsonArray()
{
    // Uses the loader of the text getters, so loading the categories also refreshes the shopping
    // texts.
    lazyLoad(
        "m_productCategoryJsonArray", [this] { return m_productCategoryJsonArray.isEmpty(); },
        [this] { initOrbinVudizaraInfo(builtinPlatform); });
    SYNC_INFO("sync server status: get product category, count is %d", int(m_productCategoryJsonArray.size()));
    return m_productCategoryJsonArray;
}

void VEXSyncServerManager::initTwitchWhipServer(const QJsonObject &platform)
{
    const QJsonValue value = platform.value(QStringLiteral("twitch"));
    if (!value.isObject()) {
        SYNC_INFO("sync server status: init Twitch WhipServer failed , because the Twitch WhipServer value is not json "
                  "object");
        return;
    }
    // An object without "whipServer" leaves an empty text, which the getter's test treats as not
    // loaded.
    m_twitchWhipServer = stringAt(value.toObject(), "whipServer");
    SYNC_INFO("sync server status: init Twitch WhipServer, m_twitchWhipServer is %s",
              qUtf8Printable(m_twitchWhipServer));
}

const QString &VEXSyncServerManager::getTwitchWhipServer()
{
    // Empty means not loaded here; the built-in policy is the source that the loader reads.
    lazyLoad(
        "m_twitchWhipServer", [this] { return m_twitchWhipServer.isEmpty(); },
        [this] { initTwitchWhipServer(builtinPlatform); });
    SYNC_INFO("sync server status: get Twitch WhipServer, value is %s", qUtf8Printable(m_twitchWhipServer));
    return m_twitchWhipServer;
}

void VEXSyncServerManager::initWaterMark(const QJsonObject &file)
{
    // An empty object stands for a file without content, so the configuration already held is kept
    // rather than wiped.
    if (file.isEmpty()) {
        SYNC_ERROR("sync server status: init WaterMark info failed");
        return;
    }
    m_watermarkObject = file;
    SYNC_INFO("sync server status: init WaterMark info success ,watermark count() is %d", int(file.count()));
}

void VEXSyncServerManager::initOutroPolicy(const QJsonObject &file)
{
    // As for the watermark, an empty file does not replace the held configuration.
    if (file.isEmpty()) {
        SYNC_ERROR("sync server status: init OutroPolicy info failed");
        return;
    }
    m_outroObject = file;
    SYNC_INFO("sync server status: init OutroPolicy success ,outroMap count() is %d", int(file.count()));
}

const QJsonObject &VEXSyncServerManager::getWaterMarkConfigObject()
{
    // This returns the raw configuration; the path of the watermark file comes from the login data
    // in getWaterMarkResLocalPath instead.
    lazyLoad(
        "m_watermarkObject", [this] { return m_watermarkObject.isEmpty(); },
        [this] { initWaterMark(builtinWatermark); });
    SYNC_INFO("sync server status: get watermark object, count is %d", int(m_watermarkObject.count()));
    return m_watermarkObject;
}

const QJsonObject &VEXSyncServerManager::getOutroPolicyConfigObject()
{
    lazyLoad(
        "m_outroObject", [this] { return m_outroObject.isEmpty(); }, [this] { initOutroPolicy(builtinOutro); });
    SYNC_INFO("sync server status: get outro object, count is %d", int(m_outroObject.count()));
    return m_outroObject;
}

// The answer lives in a member that is cleared at the start of each call, so the returned
// reference shows the result of the latest call, whichever platform that was for. Platforms other
// than the cloud business one get an empty path.
const QString &VEXSyncServerManager::getWaterMarkResLocalPath(const QString &platformName)
{
    watermarkPathResult.clear();
    if (platformName == kCloudBusinessPlatform)
        watermarkPathResult = VEXLoginDataHandler::instance()->getOCB2BServiceWatermark();
    SYNC_INFO("getWaterMarkResLocalPath: %s", qUtf8Printable(watermarkPathResult));
    return watermarkPathResult;
}

// Works like the watermark lookup: one member is cleared and refilled on each call, and the
// reference follows the latest call. For other platforms the map stays empty, which isValidOutro
// tells apart from a map with an empty path or text.
const QVariantMap &VEXSyncServerManager::getOutroResLocalPathAndText(const QString &platformName)
{
    outroResult.clear();
    if (platformName == kCloudBusinessPlatform) {
        VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
        const QString text = handler->getOCB2BServiceConnfigRes().value(QStringLiteral("serviceOutroText")).toString();
        // Only a warning: the empty text still goes into the map, and isValidOutro is the one to
        // refuse it.
        if (text.isEmpty())
            SYNC_WARN("Outro text is empty");
        // isValidOutro reads these two keys by the same spelling, so a rename must cover both
        // files.
        outroResult.insert(QStringLiteral("outroPtah"), handler->getOCB2BServiceOutro());
        outroResult.insert(QStringLiteral("outrotext"), text);
    }
    SYNC_INFO("getOutroResLocalPath: %s,text :%s",
              qUtf8Printable(outroResult.value(QStringLiteral("outroPtah")).toString()),
              qUtf8Printable(outroResult.value(QStringLiteral("outrotext")).toString()));
    return outroResult;
}

void VEXSyncServerManager::initOpenSourceInfo()
{
    const QString folder = userPolicyFolder() + QStringLiteral("license/mac");
    const QString appVersion = appVersionOverride().isEmpty() ? vex_get_vexil_version_string() : appVersionOverride();
    QString best;
    // The folder is listed unsorted, so the loop may not rely on the order and keeps the best
    // version seen so far.
    const QFileInfoList pages = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &page : pages) {
        const QString name = page.fileName();
        SYNC_INFO("sync server status: open source file name is %s", qUtf8Printable(name));
        // Only names of the form "License <version>.html" take part. The space belongs to the
        // prefix, and both comparisons are case-sensitive.
        if (page.suffix() != QLatin1String("html") || !name.startsWith(QLatin1String("License ")))
            continue;
        QString version = name;
        // Leaves the bare version: "License 4.1.0.html" becomes "4.1.0".
        version.remove(QStringLiteral("License ")).remove(QStringLiteral(".html"));
        // A negative result means that the application is older than the page, so the page is
        // passed over.
        if (vex_compare_version(appVersion, version) < 0)
            continue;
        if (best.isEmpty() || vex_compare_version(version, best) >= 0) {
            best = version;
            // Stored together with best, so the path and the version always belong to the same
            // page. When no page qualifies, the member keeps its former value.
            m_openSourceLicense = page.absoluteFilePath();
        }
        SYNC_INFO("sync server status: open source file version is %s , max file version is %s",
                  qUtf8Printable(version), qUtf8Printable(best));
    }
    SYNC_INFO("sync server status: init open source info success , open source is %s",
              qUtf8Printable(m_openSourceLicense));
}

QString VEXSyncServerManager::getOpenSourceLicense()
{
    // While no suitable page has been found the path stays empty, and the test keeps reporting it
    // as missing.
    lazyLoad(
        "m_openSourceLicense", [this] { return m_openSourceLicense.isEmpty(); }, [this] { initOpenSourceInfo(); });
    SYNC_INFO("sync server status: get open source license, value is %s", qUtf8Printable(m_openSourceLicense));
    return m_openSourceLicense;
}

// Reads the built-in and the downloaded copy on each call and keeps nothing, so a newly downloaded
// list counts at the next check. A file without a "blacklist" object, or without a "gpuModels"
// array in it, gives an empty list.
std::vector<std::string> VEXSyncServerManager::getGPUBlacklist(const QString &fileName)
{
    // The version rule of the policy files, without their reader's log lines: the graphics-card
    // notice asks on every check.
    const auto read = [](const QString &path, QJsonObject &json) {
        QJsonObject object;
        // A missing or unreadable file counts as version 0 and leaves the caller's object empty.
        if (path.isEmpty() || !QFileInfo::exists(path) || !vex_read_json(object, path))
            return 0;
        json = object;
        return vex_policy_file_version(object);
    };
    QJsonObject builtin, downloaded;
    const int builtinVersion = read(builtinFilePath(fileName), builtin);
    const int downloadedVersion = read(userPolicyFolder() + fileName, downloaded);
    // The downloaded copy wins a tie. With built-in version 3, a downloaded 3 is used, while a
    // downloaded 2 or a missing file (0) falls back to the built-in copy.
    const QJsonObject file = downloadedVersion < builtinVersion ? builtin : downloaded;
    std::vector<std::string> models;
    const QJsonValue blacklist = file.value(QStringLiteral("blacklist"));
    if (!blacklist.isObject())
        return models;
    const QJsonValue names = blacklist.toObject().value(QStringLiteral("gpuModels"));
    if (!names.isArray())
        return models;
    for (const QJsonValue &name : names.toArray())
        models.push_back(name.toString().toStdString());
    return models;
}

// The filled map is kept and returned on later calls. A failed read returns an empty map without
// storing anything, so the next call tries the file again.
QMap<QString, QVariantList> VEXSyncServerManager::getStickerReaction()
{
    if (!stickerReaction.isEmpty())
        return stickerReaction;
    QJsonObject document;
    if (!vex_read_json(document, userPolicyFolder() + QStringLiteral("Vexil_Sticker_Reaction.json")))
        return {};
    const std::optional<QJsonValue> reaction = vex_find_attr(document, QStringLiteral("reaction"));
    if (!reaction || !reaction->isObject())
        return {};
    const QJsonObject categories = reaction->toObject();
    for (auto it = categories.begin(); it != categories.end(); ++it) {
        // The keys of "reaction" only name the categories; each list is looked up from the whole
        // document, not inside "reaction".
        const std::optional<QJsonValue> list = vex_find_attr(document, it.key());
        // A category whose list is missing or is not an array is left out, without failing the
        // others.
        if (list && list->isArray())
            stickerReaction.insert(it.key(), list->toArray().toVariantList());
    }
    return stickerReaction;
}

// Copies each supported platform's web icon from the policy folder to
// "chat/platform_img/<name>.svg". It reads the members directly instead of through their getters,
// so initSupportedPlatforms must have filled them first; with an empty list it does nothing. A
// platform that fails is skipped and the rest go on.
void VEXSyncServerManager::updateChatTagIcon()
{
    const QString folder = userPolicyFolder();
    for (const QString &name : std::as_const(m_supportedPlatforms)) {
        const QVariantMap descriptor = m_supportedPlatformsMap.value(name).toMap();
        // Each missing level turns into an empty map, so a descriptor without "chatIcon" ends as
        // an empty text.
        const QString webIcon =
            descriptor.value(QStringLiteral("chatIcon")).toMap().value(QStringLiteral("webIcon")).toString();
        if (webIcon.isEmpty()) {
            SYNC_INFO("chat tag icon path  not exist");
            continue;
        }
        // Both names come from the policy: each must stay inside the folder,
        // and the copy lands directly in the icon folder.
        const QString iconFolder = folder + QStringLiteral("chat/platform_img");
        const QString source = insideFolder(folder, webIcon);
        const QString target =
            insideFolder(folder, QStringLiteral("chat/platform_img/") + name + QStringLiteral(".svg"));
        // Being below the policy folder is not enough for the target. The name "../x" would give
        // "chat/x.svg", and "a/b" would give a file in a subfolder; both stay inside the policy
        // folder but have a different parent than the icon folder, so they are refused.
        if (source.isEmpty() || target.isEmpty() ||
            QFileInfo(target).absolutePath() != QDir::cleanPath(QFileInfo(iconFolder).absoluteFilePath())) {
            SYNC_WARN("chat tag icon of %s refused: its path leaves the policy folder", qUtf8Printable(name));
            continue;
        }
        // File paths go to the region's log only.
        VEX_LOG_KR_INFO(SYNC_MODULE, "copy tag icon path: srcPath = %s, dstPath = %s", qUtf8Printable(source),
                        qUtf8Printable(target));
        // Checked before the old icon is removed, so a missing source leaves the icon of an
        // earlier update in place.
        if (!QFileInfo::exists(source)) {
            SYNC_INFO("chat tag icon not exist");
            continue;
        }
        // On a fresh installation the icon folder may not exist yet, and the copy needs it.
        QDir().mkpath(iconFolder);
        // The former icon goes first, so that the copy does not meet an existing file. If the copy
        // then fails, the previous icon is gone until a later update succeeds.
        QFile::remove(target);
        const bool copied = vex_copy_file(source, target);
        SYNC_INFO("chat tag icon copy is %s", copied ? "success" : "failed");
    }
}
