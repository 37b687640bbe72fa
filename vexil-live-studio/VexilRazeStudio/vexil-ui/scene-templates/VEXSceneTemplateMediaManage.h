#pragma once
// The gallery's media: one preview render per video file, looping silent
// playback, first frames of videos (extracted on a pool thread, written as
// VideoThumbnail_<base>.png beside the video and cached), and the file kind by
// suffix. Does not yet keep image views or switch the gallery's pages.
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QReadWriteLock>

#include <functional>

class VEXMediaRender;

class VEXSceneTemplateMediaManage : public QObject
{
    Q_OBJECT
public:
    using FirstFrameCallback = std::function<void(bool ok, const QPixmap &frame)>;

    static VEXSceneTemplateMediaManage *instance();

    VEXMediaRender *getVideoViewByPath(const QString &path);
    void startPlayVideo(const QString &path, VEXMediaRender *render);
    void stopPlayVideo(VEXMediaRender *render);
    // Returns at once; the callback runs on the main thread.
    void getVideoFirstFrame(const QString &path, const FirstFrameCallback &callback);
    bool isVideoType(const QString &path) const;
    bool isImageType(const QString &path) const;

    static QString videoThumbnailPath(const QString &videoPath);

private:
    VEXSceneTemplateMediaManage() = default;
    void cacheFirstFrame(const QString &path, const QPixmap &frame);

    QMap<QString, QPointer<VEXMediaRender>> videoViews;
    QMap<QString, QPixmap> firstFrames;
    QReadWriteLock firstFrameLock{QReadWriteLock::Recursive};
};
