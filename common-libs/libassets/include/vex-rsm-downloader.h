#pragma once

// The downloader: fetches descriptors as one batch, remembers good copies in a
// download-state cache and falls back to cached or built-in files.

#include "vex-rsm-download.h"

#include <vex-async.h>

#include <QMap>
#include <QMutex>

#include <list>
#include <memory>

#include "vex-assets-export.h"

VEX_ASSETS_BEGIN_EXPORTS

namespace vex::rsm {

using ResultFn = std::function<void(const DownloadResult &)>;
using ResultsFn = std::function<void(const std::list<DownloadResult> &)>;

class IDownloader
{
public:
    virtual ~IDownloader() = default;
    virtual void download(UrlAndHowSave descriptor, ResultFn &&callback) = 0;
    virtual void download(UrlAndHowSave descriptor, vex::QObjectPtr<QObject> receiver, ResultFn &&callback) = 0;
    virtual void download(const std::list<UrlAndHowSave> &descriptors, ResultsFn &&callback) = 0;
    virtual void download(const std::list<UrlAndHowSave> &descriptors, vex::QObjectPtr<QObject> receiver,
                          ResultsFn &&callback) = 0;
};

IDownloader *getDownloader();

class Downloader : public IDownloader
{
public:
    // One remembered download.
    struct _FileState
    {
        _FileState(const QString &key, const QString &url);
        explicit _FileState(const QJsonObject &object);

        mutable QMutex lock;
        State state = State::Initial;      // live
        State savedState = State::Initial; // settled, stored as "state"
        QString key;
        QString url;
        QString filePath;
        qint64 fileSize = -1;
        qint64 birthTime = -1;
        qint64 lastModified = -1;
        qint64 expired = -1;
        qint64 lastUsed = -1;

        // Sets the record from its stored form (takes the lock); a stored Downloading reads as Failed.
        void load(const QJsonObject &object);
        // Whether the recorded file is still a good copy of the URL (takes the lock).
        bool isOk(const QString &urlText, const UrlAndHowSave &descriptor);
        void clear(qint64 expired, State state);
        QJsonObject save() const;
        // Records the file as it lies now (the lock must be held).
        void recordFile(const QString &path);
    };
    using FileStatePtr = std::shared_ptr<_FileState>;

    static Downloader *instance();

    void download(UrlAndHowSave descriptor, ResultFn &&callback) override;
    void download(UrlAndHowSave descriptor, vex::QObjectPtr<QObject> receiver, ResultFn &&callback) override;
    void download(const std::list<UrlAndHowSave> &descriptors, ResultsFn &&callback) override;
    void download(const std::list<UrlAndHowSave> &descriptors, vex::QObjectPtr<QObject> receiver,
                  ResultsFn &&callback) override;

    void initialize();
    bool saveDownloadStates(QString *error = nullptr) const;
    // Writes the cache and empties the table (library stop).
    void cleanup();

    FileStatePtr getState(const QString &key, const QString &urlText);
    void setState(const QString &key, const FileStatePtr &record);
    FileStatePtr findState(const QString &key) const;

    static QString cacheFilePath();
    // Creation time of a file in ms; the status-change time where the file system keeps none.
    static qint64 fileBirthMs(const QString &path);

private:
    Downloader() = default;

    mutable QMutex m_statesLock;
    QMap<QString, FileStatePtr> m_stateMap;
    mutable QMutex m_writeLock; // one writer of the cache file at a time
};

} // namespace vex::rsm

VEX_ASSETS_END_EXPORTS
