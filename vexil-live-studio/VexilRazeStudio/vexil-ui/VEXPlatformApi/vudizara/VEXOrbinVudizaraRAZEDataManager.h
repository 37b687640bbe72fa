#pragma once
// The process-wide store of the shopping live features' local data: the
// picker's keyword and recent-product histories, its last tab and store, the
// seller-store record (its token in the credential store), the image download
// cache and the rounded thumbnails built on a worker thread. Created on first
// use from the main thread; histories and the store record are main-thread
// only, the download map may be used from any thread. Its construction fills the
// row pools of the product views, which the views' library names.
#include "VEXOrbinVudizaraLIVEAPI.h"
#include "VEXResourcesProcessThread.h"

#include <QImage>
#include <QMap>
#include <QMargins>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QReadWriteLock>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QSvgRenderer;
class QThread;
class VEXPlatformOrbinVudizaraRAZE;

// The receiver of thumbnail requests; results arrive on the main thread.
class VEXOrbinVudizaraRAZEImageProcessFinished
{
public:
    virtual ~VEXOrbinVudizaraRAZEImageProcessFinished() = default;
    virtual void processFinished(bool ok, QThread *thread, const QString &url, const QPixmap &normal,
                                 const QPixmap &normalHover, const QPixmap &live, const QPixmap &razeHover) = 0;
};

// One queued thumbnail job: its receiver (by live-object id) and its own geometry.
// The geometry travels with the job: read from the shared setting at build time, a job
// queued before a request of another size would be built and answered at that other size.
struct VEXOrbinVudizaraRAZEThumbnailJob
{
    QObject *receiverObject = nullptr;
    quint64 receiverId = 0;
    VEXOrbinVudizaraRAZEImageProcessFinished *receiver = nullptr;
    QString url;
    QString imagePath;
    QSize size;
    QSize badgeSize;
    QMargins margins;
    int radius = 0;
};

// Lives on the worker thread; no signals of its own.
class VEXVEXOrbinVudizaraRAZEImageLoadProcessor : public QObject
{
public:
    void process(const VEXOrbinVudizaraRAZEThumbnailJob &job) const;
};

class VEXVEXOrbinVudizaraRAZEImageLoadThread
    : public VEXResourcesProcessThread<VEXVEXOrbinVudizaraRAZEImageLoadProcessor, VEXOrbinVudizaraRAZEThumbnailJob>
{
protected:
    void process() override;
};

class VEXOrbinVudizaraRAZEDataManager : public QObject
{
    Q_OBJECT
public:
    static const QString PRODUCT_STATUS_WAIT;
    static const QString PRODUCT_STATUS_SALE;
    static const QString PRODUCT_STATUS_OUTOFSTOCK;
    static const QString PRODUCT_STATUS_UNADMISSION;
    static const QString PRODUCT_STATUS_REJECTION;
    static const QString PRODUCT_STATUS_SUSPENSION;
    static const QString PRODUCT_STATUS_CLOSE;
    static const QString PRODUCT_STATUS_PROHIBITION;
    static const QString PRODUCT_STATUS_DELETE;

    // The seller store of the signed-in account.
    struct MercavoInfo
    {
        QString storeId;
        QString storeName;
        QString accessToken;
    };

    // Four pictures of one URL at one size, and the source they were cut from.
    struct Thumbnail
    {
        QImage source;
        QPixmap normal;
        QPixmap normalHover;
        QPixmap live;
        QPixmap razeHover;
    };

    static VEXOrbinVudizaraRAZEDataManager *instance();

    static QString getFilePath(const QString &name);
    static QString getDirPath(const QString &name);
    static QString getCacheDirPath();
    // Whether a path (as stored in a data file) lies inside the image cache folder.
    static bool isInsideCacheDir(const QString &path);

    static bool priceOrRateIsInteger(double value);
    static qint64 priceOrRateToInteger(double value);
    static QString convertPrice(double value);
    static QString convertRate(double value);
    static qint64 getItemId();
    // The views' library names how its row pools are filled in advance; the first
    // construction runs it (on the main thread), as does a later naming once made.
    static void setRowPoolsFiller(void (*fill)());

    QStringList getSearchKeywords() const { return m_searchKeywords; }
    QStringList addSearchKeyword(const QString &keyword);
    void removeSearchKeyword(const QString &keyword);
    void clearSearchKeywords();

    bool hasRecentProductNos() const { return !m_recentProductNos.isEmpty(); }
    QList<qint64> getRecentProductNos() const { return m_recentProductNos; }
    QList<qint64> getRecentProductNos(bool &hasMore, int page, int pageSize) const;
    bool addRecentProductNo(qint64 productNo);
    void addRecentProductNos(const QList<qint64> &productNos);
    void removeRecentProductNo(qint64 productNo);
    void clearRecentProductNos();

    int getLatestUseTab() const { return m_latestUseTab; }
    void setLatestUseTab(int tab);
    void clearLatestUseTab(bool save);
    QString getLatestStoreId() const { return m_latestStoreId; }
    void setLatestStoreId(const QString &id);
    void clearLatestStoreId(bool save);

    bool hasMercavoInfo() const;
    QString getMercavoId() const { return m_mercavo.storeId; }
    QString getMercavoName() const { return m_mercavo.storeName; }
    QString getMercavoAccessToken() const { return m_mercavo.accessToken; }
    void setMercavoInfo(const QString &storeId, const QString &storeName);
    void setMercavoAccessToken(const QString &token);
    void clearMercavoInfo();

    bool findDownloadImagePath(QString &path, const QString &url) const;
    bool findValidDownloadImagePath(QString &path, const QString &url) const;
    void addDownloadImagePath(const QString &path, const QString &url);
    int downloadImageCount() const;

    // Sign-out: every history, the picker state, the store record and the thumbnails go.
    void tokenExpiredClear();

    // --- downloads (main thread).
    void downloadImage(const VEXPlatformOrbinVudizaraRAZE *platform, const QString &url,
                       const VEXOrbinVudizaraLIVEAPI::DownloadCallback &callback, const QObject *receiver,
                       const VEXOrbinVudizaraLIVEAPI::ReceiverCheck &check, int timeoutMs);
    void downloadImage(const VEXPlatformOrbinVudizaraRAZE *platform, const QString &url,
                       const std::function<void()> &beforeDownload,
                       const VEXOrbinVudizaraLIVEAPI::DownloadCallback &callback, const QObject *receiver,
                       const VEXOrbinVudizaraLIVEAPI::ReceiverCheck &check, int timeoutMs);
    void downloadImages(const VEXPlatformOrbinVudizaraRAZE *platform, const QStringList &urls,
                        const std::function<void(const QMap<QString, QString> &)> &callback, const QObject *receiver,
                        const VEXOrbinVudizaraLIVEAPI::ReceiverCheck &check, int timeoutMs);

    // --- thumbnails. The receiver must also be a QObject; it is answered on the
    // main thread, at once from the map or later from the worker, never after it died.
    void getThumbnailPixmapAsync(VEXOrbinVudizaraRAZEImageProcessFinished *receiver, const QString &url,
                                 const QString &imagePath, const QSize &size);
    bool getThumbnailPixmap(QPixmap &normal, QPixmap &normalHover, QPixmap &live, QPixmap &razeHover,
                            const QString &url, const QSize &size) const;
    // The same lookup; source is also set whenever the URL has an entry.
    bool getThumbnailPixmap(QPixmap &source, QPixmap &normal, QPixmap &normalHover, QPixmap &live, QPixmap &razeHover,
                            const QString &url, const QSize &size) const;
    bool hasThumbnailPixmap(const QString &url) const;
    // The URL's entry becomes this source picture alone.
    void insertThumbnailPixmap(const QString &url, const QPixmap &picture);
    // As insertThumbnailPixmap, then the four pictures at the current geometry when it and the picture are usable.
    void updateThumbnailPixmap(const QString &url, const QPixmap &picture);
    void removeThumbnailPixmap(const QString &url);
    void clearThumbnailPixmaps();
    void getThumbnailPixmapSize(QSize &size, QMargins &margins, int &radius, QSize &badgeSize) const;
    void updateThumbnailPixmapSize(const QSize &size, const QMargins &margins, int radius, const QSize &badgeSize);
    QSvgRenderer *getDefaultImage() const { return m_defaultImage.get(); }

    // Builds the four pictures of a job off the main thread; false when the
    // geometry or the picture is unusable. The worker stores them with storeThumbnail.
    static bool buildThumbnailImages(const VEXOrbinVudizaraRAZEThumbnailJob &job, const QImage &cachedSource,
                                     QImage &source, QImage &normal, QImage &normalHover, QImage &live,
                                     QImage &razeHover);
    QImage cachedSource(const QString &url) const;
    void storeThumbnail(const QString &url, const QSize &size, const QImage &source, const QImage &normal,
                        const QImage &normalHover, const QImage &live, const QImage &razeHover, QPixmap outputs[4]);

    // Picture helpers.
    static QImage scaledCrop(const QImage &picture, const QSize &target);
    static QImage roundedPixmap(const QImage &picture, int radius);
    static QImage roundedRazePixmap(const QImage &picture, const QSize &badgeSize, int radius);
    static QImage hoveredRoundedPixmap(const QSize &size, const QImage &picture, const QMargins &margins, int radius);

    // Ends the worker (queued jobs are dropped) and empties the thumbnails; the application's quit calls it.
    void stopWorker();

private:
    VEXOrbinVudizaraRAZEDataManager();
    ~VEXOrbinVudizaraRAZEDataManager() override;

    void loadSearchKeywords();
    void loadDownloadImageCache();
    void loadRecentProductNos();
    void loadMercavoInfo();
    void loadOtherInfos();
    void saveSearchKeywords() const;
    void saveDownloadImageCache() const;
    void saveRecentProductNos() const;
    void saveMercavoInfo() const;
    void saveOtherInfos() const;

    QStringList m_searchKeywords;
    mutable QReadWriteLock m_downloadLock{QReadWriteLock::Recursive};
    QMap<QString, QString> m_downloadImages;
    QList<qint64> m_recentProductNos;
    int m_latestUseTab = -1;
    QString m_latestStoreId;
    std::unique_ptr<VEXVEXOrbinVudizaraRAZEImageLoadThread> m_worker;
    std::unique_ptr<QSvgRenderer> m_defaultImage;
    mutable QReadWriteLock m_thumbnailLock{QReadWriteLock::Recursive};
    QMap<QString, Thumbnail> m_thumbnails;
    QMap<QString, QSize> m_thumbnailSizes;
    mutable QReadWriteLock m_geometryLock{QReadWriteLock::Recursive};
    QSize m_thumbnailSize{-1, -1};
    QSize m_badgeSize{-1, -1};
    QMargins m_margins;
    int m_radius = 0;
    MercavoInfo m_mercavo;

    static qint64 lastItemId;
};
