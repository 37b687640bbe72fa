#pragma once
// Shows a preview video: the frames of a media player, or a still background
// while there is no frame, with the preview label's border, scene name and AI
// badge over it. "keepAspectRatioByExpanding" true fills and crops; false fits
// the whole picture on black.
#include <QMediaPlayer>
#include <QPixmap>
#include <QPointer>
#include <QVideoFrame>
#include <QWidget>

class QVideoSink;
class VEXSceneTemplateBorderLabel;

class VEXMediaRender : public QWidget
{
    Q_OBJECT
public:
    explicit VEXMediaRender(QWidget *parent = nullptr);
    // Detaches a player that still plays here; the player goes with it.
    ~VEXMediaRender() override;

    void setMediaPlayer(QMediaPlayer *player);
    QMediaPlayer *mediaPlayer() const { return player; }
    void setDefaultBgImagePath(const QString &path);
    void setDefaultBgImagePixmap(const QPixmap &pixmap);
    void setHasBorder(bool border);
    void setSceneName(const QString &name);
    void showAIBadge(const QPixmap &badge, bool longBadge);
    bool hasFrame() const { return frame.isValid(); }
    // The shown frame's time in the video, in microseconds; -1 without one.
    qint64 frameTime() const { return frame.isValid() ? frame.startTime() : -1; }
    VEXSceneTemplateBorderLabel *borderLabel() const { return label; }
    // Where a picture of the given size is drawn in an area: filled (cropped) or fitted.
    static QRect pictureRect(const QSize &picture, const QSize &area, bool fill);

signals:
    void clicked();

public slots:
    void onVideoFrame(const QVideoFrame &videoFrame);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap background();

    QPointer<QMediaPlayer> player;
    QVideoSink *sink = nullptr;
    QVideoFrame frame;
    QString defaultBgPath;
    QPixmap defaultBgPixmap;
    QPixmap fallbackBg;
    VEXSceneTemplateBorderLabel *label = nullptr;
};
