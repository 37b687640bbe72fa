#pragma once
// The user's own background files, the recent lists, the validity rule of a
// record, the list operations of the list views and the thumbnail cache of
// every background. Called on the main thread; its signals come there too.
// Thumbnails are made as QImage on the thumbnail thread, since a QPixmap may
// not be made off the GUI thread; the views turn them into pixmaps on their own thread.
#include "MotionData.h"

#include <QDir>
#include <QImage>
#include <QList>
#include <QMap>
#include <QMargins>
#include <QObject>
#include <QReadWriteLock>
#include <QSize>
#include <QSvgRenderer>

#include <tuple>

class QThread;
class VEXAddMyResourcesThread;
class VEXResourcesThumbnailThread;
class VEXDeleteResourcesThread;

// Receives the two looks of a thumbnail; thread is where the call runs.
class VEXResourcesThumbnailProcessFinished
{
public:
    virtual ~VEXResourcesThumbnailProcessFinished() = default;
    virtual void processThumbnailFinished(QThread *thread, const QString &itemId, const QImage &normal,
                                          const QImage &selected) = 0;
};

// Add error bits, ORed per requester.
enum MotionAddError : int {
    MotionAddTooLarge = 0x01,
    MotionAddNoMediaInfo = 0x02,
    MotionAddNoFirstFrame = 0x04,
    MotionAddWrongType = 0x08,
    MotionAddNotAFile = 0x10,
    MotionAddSaveFailed = 0x20,
};

class VEXMotionFileManager : public QObject
{
    Q_OBJECT
public:
    static VEXMotionFileManager *instance();
    ~VEXMotionFileManager() override;

    static constexpr char kMyFileList[] = "myFileList";
    static constexpr char kPropertyRecentList[] = "propertyRecentList";
    static constexpr char kVirtualRecentList[] = "virtualRecentList";
    // Below the user's data folder.
    static constexpr char kThumbnailFolder[] = "VexilRazeStudio/resources/virtual_bg/";

    void addMyResources(QObject *requester, const QStringList &files);
    QString getChooseFileDir() const { return chooseFileDir; }
    MotionData insertMotionData(const MotionData &data, const QString &listName);
    bool deleteMotionData(QObject *requester, const MotionData &data, const QString &listName, bool isVbUsed,
                          bool isSourceUsed);
    void deleteAllMyResources(QObject *requester);
    bool isValidMotionData(const MotionData &data, bool skipGroupCheck) const;
    bool copyList(QList<MotionData> &out, const QList<MotionData> &current, const QList<MotionData> &source,
                  QList<MotionData> *removed = nullptr) const;
    bool copyListForVexil(QList<MotionData> &out, const QList<MotionData> &current, const QList<MotionData> &source);
    bool isRemovedChanged(QList<MotionData> &out, const QList<MotionData> &removedNow,
                          QList<MotionData> &removedBefore) const;
    bool removeAt(QList<MotionData> &list, const QString &itemId) const;
    bool findAndRemoveAt(MotionData &out, QList<MotionData> &list, const QString &itemId) const;
    void notifyCheckedRemoved(const QList<MotionData> &list);
    void deleteMotionListItem(const QString &itemId, QList<MotionData> &list, bool deleteThumbnail) const;
    void logoutClear();

    // Thumbnail cache: a source picture and the normal and selected variants of both looks.
    void getThumbnailPixmapAsync(VEXResourcesThumbnailProcessFinished *receiver, const MotionData &data,
                                 const QSize &size, double scale, bool forProperties);
    bool getThumbnailPixmap(QImage &normal, QImage &selected, const MotionData &data, bool forProperties);
    bool getThumbnailPixmap(QImage &source, QImage &normal, QImage &selected, const QString &itemId, const QSize &size,
                            bool forProperties) const;
    bool getThumbnailPixmap(QImage &normal, QImage &selected, const QString &itemId, const QSize &size,
                            bool forProperties) const;
    void updateThumbnailPixmap(const QString &itemId, const QImage &picture);
    void setThumbnailPixmap(const QString &itemId, const QImage &picture);
    void removeThumbnailPixmap(const QString &itemId);
    bool hasThumbnailPixmap(const QString &itemId) const;
    void getThumbnailPixmapSize(QSize &size, QMargins &margins, int &radius, bool forProperties) const;
    void updateThumbnailPixmapSize(const QSize &size, const QMargins &margins, int radius, bool forProperties);
    QSvgRenderer *getMotionFlagSvg() { return &motionBadge; }
    void loadMotionFlagSvg();

    static bool isStaticImageTypeFile(const QString &suffix);
    static bool isVideoTypeFile(const QString &suffix, bool &isGif);
    static MotionType motionTypeByString(const QString &text) { return MotionData::motionTypeByString(text); }
    static QString getUserPath(const QString &relative);
    static QString thumbnailFolder();
    static QString getFileNameByURL(const QString &url);
    static QString getFilePathByURL(const MotionData &data, const QString &url);
    static bool isDownloadFileExist(const QString &path);
    static bool deleteLocalFile(const QString &path);

    // Saves the picture as the item's thumbnail (600 or 337 wide); the path in thumbnailPath.
    static bool saveImages(QString &thumbnailPath, const QImage &image, const QSize &size, const QString &itemId,
                           const QString &sourcePath);

signals:
    void addResourceFinished(QObject *sourceUi, const MotionData &md, bool isLast);
    void addResourcesFinished(QObject *sourceUi, int error);
    void deleteResourceFinished(QObject *sourceUi, const QString &itemId, bool isVbUsed, bool isSourceUsed);
    void checkedRemoved(const MotionData &md, bool isVbUsed, bool isSourceUsed);
    void deleteMyResources();

private:
    VEXMotionFileManager();
    void stopThreads();
    static void deriveLooks(const QImage &picture, const QSize &size, const QMargins &margins, int radius,
                            bool forProperties, QImage &normal, QImage &selected);

    VEXAddMyResourcesThread *addThread = nullptr;
    VEXResourcesThumbnailThread *thumbnailThread = nullptr;
    VEXDeleteResourcesThread *deleteThread = nullptr;
    QString chooseFileDir;

    using Entry = std::tuple<QImage, QImage, QImage, QImage, QImage>;
    QMap<QString, Entry> cache;
    mutable QReadWriteLock cacheLock{QReadWriteLock::Recursive};
    struct Geometry
    {
        QSize size{-1, -1};
        QMargins margins;
        int radius = 0;
    };
    Geometry geometry[2];
    mutable QReadWriteLock geometryLock{QReadWriteLock::Recursive};
    QSvgRenderer motionBadge;
};

// Resets the background-template sources that show one of the items.
void sourceClearBackgroundTemplate(const QStringList &itemIds);
// The file lies directly in the folder.
bool isFileInDir(const QDir &dir, const QString &path);
