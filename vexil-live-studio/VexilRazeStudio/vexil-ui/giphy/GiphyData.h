#pragma once
// The records of GIF stickers and of sticker downloads, as they travel between
// the sticker views, the download queue and the main window.
#include <QByteArray>
#include <QMetaType>
#include <QSize>
#include <QString>
#include <QVariant>

#include <functional>

struct GiphyData
{
    QString id;
    QString type;
    QString title;
    QString rating;
    QSize previewSize{-1, -1};
    QSize originalSize{-1, -1};
    QString previewUrl;
    QString originalUrl;
};
Q_DECLARE_METATYPE(GiphyData)

enum DownloadFileType { Thumbnail = 0, Original = 1 };

struct TaskResponData;

struct DownloadTaskData
{
    QString itemId;
    QString url;
    QString saveDir;
    QString fileName;
    qint64 timeStamp = 0;
    int fileType = Thumbnail;
    QSize size{-1, -1};
    // The requesting object's address: receivers pick their own results by it.
    quint64 requester = 0;
    QVariant extraData;
    bool needRetry = true;
    std::function<void(const TaskResponData &)> resultCallback;
    std::function<void(const QByteArray &, const TaskResponData &)> dataCallback;
};
Q_DECLARE_METATYPE(DownloadTaskData)

struct TaskResponData
{
    int resultCode = 0; // 0 success, 1 failure
    DownloadTaskData taskData;
    QString filePath;
    QString errorMsg;
    int errorType = 1; // 0 a time-out
    QByteArray data;
    // The failure got no answer from the server at all (no network, refused, unknown host,
    // timed out), unlike an error status the server sent.
    bool serverUnreachable = false;
};
Q_DECLARE_METATYPE(TaskResponData)
