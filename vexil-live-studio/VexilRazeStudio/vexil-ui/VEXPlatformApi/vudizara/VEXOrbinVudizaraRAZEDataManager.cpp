// The data manager's construction, files, histories and store record.
#include "VEXOrbinVudizaraRAZEDataManager.h"

#include "vudizara-constants.h"
#include "vudizara-log.h"
#include "vudizara-numbers.h"

#include <vex-frontend-paths.h>
#include <vex-json.h>
#include <vex-secret-store.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QSvgRenderer>

#include <limits>

using API = VEXOrbinVudizaraLIVEAPI;

const QString VEXOrbinVudizaraRAZEDataManager::PRODUCT_STATUS_WAIT = QStringLiteral("WAIT");
const QString VEXOrbinVudizaraRAZEDataManager::PRODUCT_STATUS_SALE = QStringLiteral("SALE");
const QString VEXOrbinVudizaraRAZEDataManager::PRODUCT_STATUS_OUTOFSTOCK = QStringLiteral("OUTOFSTOCK");
const QString VEXOrbinVudizaraRAZEDataManager::PRODUCT_STATUS_UNADMISSION = QStringLiteral("UNADMISSION");
const QString VEXOrbinVudizaraRAZEDataManager::PRODUCT_STATUS_REJECTION = QStringLiteral("REJECTION");
const QString VEXOrbinVudizaraRAZEDataManager::PRODUCT_STATUS_SUSPENSION = QStringLiteral("SUSPENSION");
const QString VEXOrbinVudizaraRAZEDataManager::PRODUCT_STATUS_CLOSE = QStringLiteral("CLOSE");
const QString VEXOrbinVudizaraRAZEDataManager::PRODUCT_STATUS_PROHIBITION = QStringLiteral("PROHIBITION");
const QString VEXOrbinVudizaraRAZEDataManager::PRODUCT_STATUS_DELETE = QStringLiteral("DELETE");

// The next id to hand out; getItemId returns it and then counts up, so the first id is 0.
qint64 VEXOrbinVudizaraRAZEDataManager::lastItemId = 0;

// The pictures of this static library's resource file.
static void initVudizaraResources()
{
    // Stands at file scope because Q_INIT_RESOURCE declares an outside function, and inside a
    // namespace that declaration would name a different one.
    Q_INIT_RESOURCE(vudizara);
}

namespace {

const QString kDataFolder = QStringLiteral("VexilRazeStudio/orbin_vudizara/");
const QString kKeywordsFile = QStringLiteral("search_keywords.json");
const QString kDownloadsFile = QStringLiteral("download_image_cache.json");
const QString kRecentFile = QStringLiteral("recent_products.json");
const QString kMercavoFile = QStringLiteral("mercavo_info.json");
const QString kOtherFile = QStringLiteral("other_infos.json");
// The store token's item in the credential store.
const QString kStoreTokenSecret = QStringLiteral("vudizara/mercavoAccessToken");
// The download map keeps at most this many pictures; entries whose file is gone go first.
constexpr int kMaxDownloadEntries = 2000;

QString dataFolder()
{
    // An empty answer means there is no studio path; the fallback below then uses the same
    // relative folder.
    const QString folder = vex_get_user_path(kDataFolder);
    if (!folder.isEmpty())
        return folder;
    // A program without the studio's configuration path (a tool, a test): the user's config folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + kDataFolder;
}

QString numberText(double value)
{
    // Whole values are written without decimals, others with two: 12 gives "12" and 12.5 gives
    // "12.50". A fraction below one hundredth counts as whole, so 12.004 also gives "12".
    if (VEXOrbinVudizaraRAZEDataManager::priceOrRateIsInteger(value))
        return QString::number(vudizara::truncatedInt64(value));
    return QString::number(value, 'f', 2);
}

// The filler and the flag together let the two sides arrive in either order: whichever of
// setRowPoolsFiller and the manager's constructor comes second runs the filler.
void (*g_rowPoolsFiller)() = nullptr;
bool g_managerMade = false;

} // namespace

VEXOrbinVudizaraRAZEDataManager *VEXOrbinVudizaraRAZEDataManager::instance()
{
    // Created on first use and initialised once even if several threads ask together. The static
    // holds a plain pointer, so program exit does not run the destructor; the constructor ties the
    // cleanup to aboutToQuit instead.
    static VEXOrbinVudizaraRAZEDataManager *manager = new VEXOrbinVudizaraRAZEDataManager;
    return manager;
}

void VEXOrbinVudizaraRAZEDataManager::setRowPoolsFiller(void (*fill)())
{
    g_rowPoolsFiller = fill;
    // The manager exists already and its constructor had no filler to run, so the pools are filled
    // now. A null filler just clears the registration.
    if (g_managerMade && fill)
        fill();
}

VEXOrbinVudizaraRAZEDataManager::VEXOrbinVudizaraRAZEDataManager()
{
    // The saved state is read before the worker starts, so no other thread of this class is
    // running while the members are filled.
    loadSearchKeywords();
    loadDownloadImageCache();
    loadRecentProductNos();
    loadMercavoInfo();
    loadOtherInfos();
    // Must come before the renderer below, whose picture lies in that resource file.
    initVudizaraResources();
    m_defaultImage =
        std::make_unique<QSvgRenderer>(QStringLiteral(":resource/images/orbinshopping/img-oshopping-loading.svg"));
    // 100 live-information rows, 20 picker rows and 15 keyword rows, made before any is asked for.
    g_managerMade = true;
    if (g_rowPoolsFiller)
        g_rowPoolsFiller();
    m_worker = std::make_unique<VEXVEXOrbinVudizaraRAZEImageLoadThread>();
    m_worker->start();
    // Stops the worker while the application object still exists. Without an application, stopping
    // is left to the destructor.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &VEXOrbinVudizaraRAZEDataManager::stopWorker);
}

VEXOrbinVudizaraRAZEDataManager::~VEXOrbinVudizaraRAZEDataManager()
{
    stopWorker();
}

void VEXOrbinVudizaraRAZEDataManager::stopWorker()
{
    // The worker goes first: a job finishing after the clear would store its pictures again. A
    // second call finds a null worker and empty maps and changes nothing, and later asynchronous
    // requests see the null worker and fail at once.
    m_worker.reset();
    clearThumbnailPixmaps();
}

QString VEXOrbinVudizaraRAZEDataManager::getFilePath(const QString &name)
{
    const QString folder = dataFolder();
    // Creates the data folder on demand, so writers can use the returned path directly. The named
    // file itself may not exist.
    QDir().mkpath(folder);
    return QDir(folder).absoluteFilePath(name);
}

QString VEXOrbinVudizaraRAZEDataManager::getDirPath(const QString &name)
{
    // Like getFilePath, this creates the parent folder and not the named one.
    return getFilePath(name);
}

QString VEXOrbinVudizaraRAZEDataManager::getCacheDirPath()
{
    return getDirPath(QStringLiteral("Cache"));
}

bool VEXOrbinVudizaraRAZEDataManager::isInsideCacheDir(const QString &path)
{
    // Both paths are brought to canonical form before they are compared, so that links and ".."
    // parts cannot make an outside file look like an inside one.
    if (path.isEmpty())
        return false;
    // Empty when the cache folder does not exist, in which case no path counts as inside.
    const QString folder = QDir(getCacheDirPath()).canonicalPath();
    const QFileInfo file(path);
    // canonicalFilePath gives an empty string for a missing file, so such a path is cleaned as
    // text instead, which still removes ".." parts.
    const QString canonical = file.exists() ? file.canonicalFilePath() : QDir::cleanPath(file.absoluteFilePath());
    // The added slash makes this a folder test: with a folder ending in "/Cache", a file under
    // "/Cache2/" is refused, and so is the folder itself.
    return !folder.isEmpty() && canonical.startsWith(folder + QLatin1Char('/'));
}

bool VEXOrbinVudizaraRAZEDataManager::priceOrRateIsInteger(double value)
{
    // Compares in hundredths after cutting off the rest. For 12.5 it compares 1200 with 1250 and
    // gives false; for 12.004 both sides are 1200 and it gives true.
    return vudizara::truncatedInt64(value) * 100 == vudizara::truncatedInt64(value * 100);
}

qint64 VEXOrbinVudizaraRAZEDataManager::priceOrRateToInteger(double value)
{
    // The result counts hundredths, cut off and not rounded: 12.5 gives 1250.
    return vudizara::truncatedInt64(value * 100);
}

QString VEXOrbinVudizaraRAZEDataManager::convertPrice(double value)
{
    const QString text = numberText(value);
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    QString integer = dot < 0 ? text : text.left(dot);
    const QString rest = dot < 0 ? QString() : text.mid(dot);
    // Keeps a comma from following the minus sign: for "-123" the first position is 1, which is
    // not greater than 1, so nothing is inserted.
    const qsizetype firstDigit = integer.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Works from the right, so an insertion does not move the positions still to come. "1234567"
    // gets commas at 4 and then at 1 and becomes "1,234,567"; with a fraction, 1234567.5 ends as
    // "1,234,567.50".
    for (qsizetype at = integer.size() - 3; at > firstDigit; at -= 3)
        integer.insert(at, QLatin1Char(','));
    return integer + rest;
}

QString VEXOrbinVudizaraRAZEDataManager::convertRate(double value)
{
    return numberText(value) + QLatin1Char('%');
}

qint64 VEXOrbinVudizaraRAZEDataManager::getItemId()
{
    // Restarting before the largest value is handed out keeps the increment below from
    // overflowing. Ids are not saved, so they are unique just within one run, until the count
    // restarts.
    if (lastItemId < 0 || lastItemId == std::numeric_limits<qint64>::max())
        lastItemId = 0;
    return lastItemId++;
}

// --- histories

QStringList VEXOrbinVudizaraRAZEDataManager::addSearchKeyword(const QString &keyword)
{
    // A pasted web address is not a keyword and leaves the history unchanged.
    if (keyword.startsWith(QLatin1String("http://")) || keyword.startsWith(QLatin1String("https://")))
        return m_searchKeywords;
    // Repeating the newest keyword would not change the order, so the file is not rewritten.
    if (!m_searchKeywords.isEmpty() && m_searchKeywords.constFirst() == keyword)
        return m_searchKeywords;
    // Taking the old place out first turns a repeat into a move to the front: adding c to a, b, c
    // gives c, a, b. The list is newest first, so the trimming below drops the oldest.
    m_searchKeywords.removeOne(keyword);
    m_searchKeywords.prepend(keyword);
    while (m_searchKeywords.size() > vudizara::kMaxSearchKeywords)
        m_searchKeywords.removeLast();
    saveSearchKeywords();
    return m_searchKeywords;
}

void VEXOrbinVudizaraRAZEDataManager::removeSearchKeyword(const QString &keyword)
{
    if (m_searchKeywords.removeOne(keyword))
        saveSearchKeywords();
}

void VEXOrbinVudizaraRAZEDataManager::clearSearchKeywords()
{
    if (m_searchKeywords.isEmpty())
        return;
    m_searchKeywords.clear();
    saveSearchKeywords();
}

QList<qint64> VEXOrbinVudizaraRAZEDataManager::getRecentProductNos(bool &hasMore, int page, int pageSize) const
{
    // Pages count from 0. With 45 entries and a page size of 20, page 1 covers 20 to 39 and
    // reports more, while page 2 starts at 40, is cut at 45 and returns five entries. The
    // multiplication is done in 64 bits, so a large page number does not overflow an int.
    const qint64 start = qint64(page) * pageSize;
    const qint64 end = start + pageSize;
    hasMore = m_recentProductNos.size() > end;
    const qint64 bound = qMin<qint64>(end, m_recentProductNos.size());
    // Covers a negative page, a page past the end and an empty list; hasMore has been set by then
    // in each case.
    if (start < 0 || start >= bound)
        return {};
    return m_recentProductNos.mid(start, bound - start);
}

bool VEXOrbinVudizaraRAZEDataManager::addRecentProductNo(qint64 productNo)
{
    // False tells the caller that the number was already the newest and that nothing was changed
    // or written.
    if (!m_recentProductNos.isEmpty() && m_recentProductNos.constFirst() == productNo)
        return false;
    m_recentProductNos.removeOne(productNo);
    m_recentProductNos.prepend(productNo);
    while (m_recentProductNos.size() > vudizara::kMaxRecentProducts)
        m_recentProductNos.removeLast();
    saveRecentProductNos();
    return true;
}

void VEXOrbinVudizaraRAZEDataManager::addRecentProductNos(const QList<qint64> &productNos)
{
    // Added one by one to the front, so the last number of the argument ends up newest: 1, 2, 3 is
    // stored as 3, 2, 1.
    for (qint64 productNo : productNos)
        addRecentProductNo(productNo);
}

void VEXOrbinVudizaraRAZEDataManager::removeRecentProductNo(qint64 productNo)
{
    if (m_recentProductNos.removeOne(productNo))
        saveRecentProductNos();
}

void VEXOrbinVudizaraRAZEDataManager::clearRecentProductNos()
{
    if (m_recentProductNos.isEmpty())
        return;
    m_recentProductNos.clear();
    saveRecentProductNos();
}

void VEXOrbinVudizaraRAZEDataManager::setLatestUseTab(int tab)
{
    if (tab == m_latestUseTab)
        return;
    m_latestUseTab = tab;
    saveOtherInfos();
}

void VEXOrbinVudizaraRAZEDataManager::clearLatestUseTab(bool save)
{
    // -1 stands for no remembered tab and is also the default when loading. Without save, the file
    // keeps the old tab until the next saveOtherInfos.
    m_latestUseTab = -1;
    if (save)
        saveOtherInfos();
}

void VEXOrbinVudizaraRAZEDataManager::setLatestStoreId(const QString &id)
{
    if (id == m_latestStoreId)
        return;
    m_latestStoreId = id;
    saveOtherInfos();
}

void VEXOrbinVudizaraRAZEDataManager::clearLatestStoreId(bool save)
{
    m_latestStoreId.clear();
    if (save)
        saveOtherInfos();
}

bool VEXOrbinVudizaraRAZEDataManager::hasMercavoInfo() const
{
    // The record counts as present when id, name and token are all there. They arrive through two
    // setters, so a half-filled record is possible and reads as absent.
    return !m_mercavo.storeId.isEmpty() && !m_mercavo.storeName.isEmpty() && !m_mercavo.accessToken.isEmpty();
}

void VEXOrbinVudizaraRAZEDataManager::setMercavoInfo(const QString &storeId, const QString &storeName)
{
    // Leaves the token alone; setMercavoAccessToken in turn leaves the store's id and name.
    m_mercavo.storeId = storeId;
    m_mercavo.storeName = storeName;
    saveMercavoInfo();
}

void VEXOrbinVudizaraRAZEDataManager::setMercavoAccessToken(const QString &token)
{
    m_mercavo.accessToken = token;
    saveMercavoInfo();
}

void VEXOrbinVudizaraRAZEDataManager::clearMercavoInfo()
{
    // The empty token makes saveMercavoInfo remove the stored secret, so clearing reaches the
    // credential store as well as the file.
    m_mercavo = {};
    saveMercavoInfo();
}

// --- download map

bool VEXOrbinVudizaraRAZEDataManager::findDownloadImagePath(QString &path, const QString &url) const
{
    QReadLocker locker(&m_downloadLock);
    const auto it = m_downloadImages.constFind(url);
    if (it == m_downloadImages.cend())
        return false;
    // Returns what was recorded, without looking at the disk; findValidDownloadImagePath adds
    // those checks.
    path = it.value();
    return true;
}

bool VEXOrbinVudizaraRAZEDataManager::findValidDownloadImagePath(QString &path, const QString &url) const
{
    QString found;
    // The lookup has released its lock before the disk is touched. An entry that fails the checks
    // stays in the map, and a new download of the address overwrites it.
    if (!findDownloadImagePath(found, url) || found.isEmpty() || !QFileInfo::exists(found) || !isInsideCacheDir(found))
        return false;
    path = found;
    return true;
}

void VEXOrbinVudizaraRAZEDataManager::addDownloadImagePath(const QString &path, const QString &url)
{
    QWriteLocker locker(&m_downloadLock);
    m_downloadImages.insert(url, path);
    if (m_downloadImages.size() > kMaxDownloadEntries) {
        // erase returns the following entry, so the loop must not advance again after removing
        // one. The disk is checked just when the limit is passed, not on each addition.
        for (auto it = m_downloadImages.begin(); it != m_downloadImages.end();)
            it = QFileInfo::exists(it.value()) ? std::next(it) : m_downloadImages.erase(it);
        while (m_downloadImages.size() > kMaxDownloadEntries) {
            // Entries go in the map's own order, not by age. The address just added is skipped, as
            // the caller is about to use it; more than kMaxDownloadEntries entries remain at this
            // point, so a next one exists. The picture files stay on disk.
            auto victim = m_downloadImages.begin();
            if (victim.key() == url)
                ++victim;
            m_downloadImages.erase(victim);
        }
    }
    saveDownloadImageCache();
}

int VEXOrbinVudizaraRAZEDataManager::downloadImageCount() const
{
    QReadLocker locker(&m_downloadLock);
    return int(m_downloadImages.size());
}

void VEXOrbinVudizaraRAZEDataManager::tokenExpiredClear()
{
    // Removes what belongs to the signed-in account, in memory and in the files. The download map
    // is kept.
    clearRecentProductNos();
    clearSearchKeywords();
    // Both fields are reset directly and then written once, since they share one file.
    m_latestUseTab = -1;
    m_latestStoreId.clear();
    saveOtherInfos();
    clearMercavoInfo();
    clearThumbnailPixmaps();
}

// --- files

void VEXOrbinVudizaraRAZEDataManager::loadSearchKeywords()
{
    QJsonArray array;
    QString error;
    if (!vex_read_json(array, getFilePath(kKeywordsFile), &error)) {
        VUDIZARA_DATA_ERROR("orbin shopping live load seach keywords failed. reason: %s", qUtf8Printable(error));
        return;
    }
    for (const QJsonValue &value : array) {
        // The file is newest first, so stopping at the limit keeps the newest keywords of an
        // overlong file.
        if (m_searchKeywords.size() >= vudizara::kMaxSearchKeywords)
            break;
        m_searchKeywords.append(value.toString());
    }
}

void VEXOrbinVudizaraRAZEDataManager::loadDownloadImageCache()
{
    QJsonArray array;
    QString error;
    if (!vex_read_json(array, getFilePath(kDownloadsFile), &error)) {
        VUDIZARA_DATA_ERROR("orbin shopping live load download image cache failed. reason: %s", qUtf8Printable(error));
        return;
    }
    QWriteLocker locker(&m_downloadLock);
    for (const QJsonValue &value : array) {
        const QJsonObject entry = value.toObject();
        const QString url = API::json_getString(entry, QStringLiteral("url"));
        const QString path = API::json_getString(entry, QStringLiteral("path"));
        // A path outside the cache folder is refused. An entry whose file is gone is dropped, so the
        // map and its file do not grow with pictures that can never be reused (every lookup
        // checks the file anyway).
        if (url.isEmpty() || !QFileInfo::exists(path) || !isInsideCacheDir(path))
            continue;
        // Entries refused here disappear from the file at the next save, since loading does not
        // write it back.
        m_downloadImages.insert(url, path);
    }
}

void VEXOrbinVudizaraRAZEDataManager::loadRecentProductNos()
{
    QJsonArray array;
    QString error;
    if (!vex_read_json(array, getFilePath(kRecentFile), &error)) {
        VUDIZARA_DATA_ERROR("orbin shopping live load recent products failed. reason: %s", qUtf8Printable(error));
        return;
    }
    for (const QJsonValue &value : array) {
        if (m_recentProductNos.size() >= vudizara::kMaxRecentProducts)
            break;
        m_recentProductNos.append(API::json_toInt64(value, 0));
    }
}

void VEXOrbinVudizaraRAZEDataManager::loadMercavoInfo()
{
    // Read before the file, so the token is available even when the file cannot be read and the
    // method returns early.
    QByteArray token;
    if (vex::vex_secret_read(kStoreTokenSecret, &token))
        m_mercavo.accessToken = QString::fromUtf8(token);
    QJsonObject object;
    QString error;
    if (!vex_read_json(object, getFilePath(kMercavoFile), &error)) {
        VUDIZARA_DATA_ERROR("orbin shopping live load mercavo info failed. reason: %s", qUtf8Printable(error));
        return;
    }
    m_mercavo.storeId = API::json_getString(object, QStringLiteral("storeId"));
    m_mercavo.storeName = API::json_getString(object, QStringLiteral("storeName"));
    // An older file kept the token in the clear: it moves into the credential store.
    if (object.contains(QStringLiteral("accessToken"))) {
        // Runs after the id and name are loaded, because saveMercavoInfo rewrites the file from
        // the three members. The rewritten file has no token field, so this move happens once.
        m_mercavo.accessToken = API::json_getString(object, QStringLiteral("accessToken"));
        saveMercavoInfo();
    }
}

void VEXOrbinVudizaraRAZEDataManager::loadOtherInfos()
{
    QJsonObject object;
    QString error;
    if (!vex_read_json(object, getFilePath(kOtherFile), &error)) {
        VUDIZARA_DATA_ERROR("orbin shopping live load other info failed. reason: %s", qUtf8Printable(error));
        return;
    }
    // A file without the tab gives -1, the same value clearLatestUseTab sets.
    m_latestUseTab = API::json_getInt(object, QStringLiteral("latestUseTab"), -1);
    m_latestStoreId = API::json_getString(object, QStringLiteral("latestStoreId"));
}

void VEXOrbinVudizaraRAZEDataManager::saveSearchKeywords() const
{
    if (!vex_write_json(getFilePath(kKeywordsFile), QJsonArray::fromStringList(m_searchKeywords)))
        VUDIZARA_DATA_ERROR("orbin shopping live save seach keywords failed.");
}

// The caller holds the download lock (a read lock cannot be taken under the write lock).
void VEXOrbinVudizaraRAZEDataManager::saveDownloadImageCache() const
{
    QJsonArray array;
    // Stored as an array of address and path pairs, the form loadDownloadImageCache reads back.
    for (auto it = m_downloadImages.cbegin(); it != m_downloadImages.cend(); ++it)
        array.append(QJsonObject{{QStringLiteral("url"), it.key()}, {QStringLiteral("path"), it.value()}});
    if (!vex_write_json(getFilePath(kDownloadsFile), array))
        VUDIZARA_DATA_ERROR("orbin shopping live save download image cache failed.");
}

void VEXOrbinVudizaraRAZEDataManager::saveRecentProductNos() const
{
    QJsonArray array;
    for (qint64 productNo : m_recentProductNos)
        array.append(productNo);
    if (!vex_write_json(getFilePath(kRecentFile), array))
        VUDIZARA_DATA_ERROR("orbin shopping live save recent products failed.");
}

void VEXOrbinVudizaraRAZEDataManager::saveMercavoInfo() const
{
    // The file gets the id and name, while the token goes to the credential store and must not be
    // added to this object.
    bool ok =
        vex_write_json(getFilePath(kMercavoFile), QJsonObject{{QStringLiteral("storeId"), m_mercavo.storeId},
                                                              {QStringLiteral("storeName"), m_mercavo.storeName}});
    // An empty token removes the secret instead of storing an empty one. The call stands before
    // "&& ok" so that it runs even when the file could not be written; the other order would skip
    // it and leave an old token behind.
    if (m_mercavo.accessToken.isEmpty())
        ok = vex::vex_secret_remove(kStoreTokenSecret) && ok;
    else
        ok = vex::vex_secret_write(kStoreTokenSecret, m_mercavo.accessToken.toUtf8()) && ok;
    if (!ok)
        VUDIZARA_DATA_ERROR("orbin shopping live save mercavo info failed.");
}

void VEXOrbinVudizaraRAZEDataManager::saveOtherInfos() const
{
    // Tab and store id share the file and are written together, so saving one also writes the
    // current value of the other.
    if (!vex_write_json(getFilePath(kOtherFile), QJsonObject{{QStringLiteral("latestUseTab"), m_latestUseTab},
                                                             {QStringLiteral("latestStoreId"), m_latestStoreId}}))
        VUDIZARA_DATA_ERROR("orbin shopping live save other infos failed.");
}
