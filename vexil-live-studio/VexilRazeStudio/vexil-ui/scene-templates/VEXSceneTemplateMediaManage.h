#pragma once
// The gallery's media (main thread, one per process): one preview render and
// one image view per file, looping silent playback, first frames of videos
// (extracted on a pool thread, written as VideoThumbnail_<base>.png beside the
// video and cached), the file kind by suffix, and the switch between the
// gallery's main and detail pages.
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QMutex>
#include <QReadWriteLock>
#include <QWaitCondition>

#include <functional>
#include <QSet>

class VEXMediaRender;
class VEXSceneTemplateContainer;
class VEXSceneTemplateImageView;

namespace vex::scenetemplate {
class SceneTemplateItem;
}

class VEXSceneTemplateMediaManage : public QObject
{
    Q_OBJECT
public:
    using FirstFrameCallback = std::function<void(bool ok, const QPixmap &frame)>;

    static VEXSceneTemplateMediaManage *instance();

    VEXMediaRender *getVideoViewByPath(const QString &path);
    VEXSceneTemplateImageView *getImageViewByPath(const QString &path);
    void startPlayVideo(const QString &path, VEXMediaRender *render);
    void stopPlayVideo(VEXMediaRender *render);
    // Returns at once; the callback runs on the main thread.
    void getVideoFirstFrame(const QString &path, const FirstFrameCallback &callback);
    bool isVideoType(const QString &path) const;
    bool isImageType(const QString &path) const;

    static QString videoThumbnailPath(const QString &videoPath);

    void setSceneTemplateContainer(VEXSceneTemplateContainer *dialog);
    // The registered gallery while it lives, else null.
    VEXSceneTemplateContainer *getSceneTemplateContainer() const;
    void closeSceneTemplateContainer();
    // Only for a downloaded, complete template, while the gallery lives.
    void enterDetailScenePage(const vex::scenetemplate::SceneTemplateItem &item);
    void enterMainScenePage();

private:
    VEXSceneTemplateMediaManage() = default;
    void cacheFirstFrame(const QString &path, const QPixmap &frame);
    QImage extractFirstFrame(const QString &path);

    QMap<QString, QPointer<VEXMediaRender>> videoViews;
    QMap<QString, QPointer<VEXSceneTemplateImageView>> imageViews;
    QPointer<VEXSceneTemplateContainer> dialog;
    // Paths whose first frame a pool task is making; a second request waits.
    QMutex extractingLock;
    QWaitCondition extractingDone;
    QSet<QString> extracting;
    QMap<QString, QPixmap> firstFrames;
    QReadWriteLock firstFrameLock{QReadWriteLock::Recursive};
};
