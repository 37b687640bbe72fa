#pragma once
// The cover panel above the play list (main thread): the blurred cover as
// background, the sharp rounded cover with its shadow and playing mark, and the
// scrolling title and producer; a press-and-drag reports the pointer's travel so
// that the dock can move its window.
#include "VEXBgmItemCoverImage.h"

#include <QFrame>

class QMovie;
class QVBoxLayout;
class VEXScrollingLabel;
class QGraphicsBlurEffect;

class VEXBgmItemCoverView : public QFrame
{
    Q_OBJECT
public:
    explicit VEXBgmItemCoverView(QWidget *parent = nullptr);
    ~VEXBgmItemCoverView() override;

    void SetMusicInfo(const QString &title, const QString &producer);
    void SetCoverPath(const QString &path, bool flag);
    void SetImage(const QImage &image);
    void ShowPlayingGif(bool show);
    void DpiChanged(double dpi);
    QString coverPath() const { return m_coverPath; }
    bool playingGifShown() const;
    QString titleText() const;
    QPixmap coverShown() const { return m_imageLabel->pixmapShown(); }

public slots:
    void ResizeUI();

signals:
    void CoverPressed(const QPoint &point);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void placePlayingLabel();

    VEXBgmItemCoverImage *m_backgroundLabel = nullptr;
    VEXBgmItemCoverImage *m_imageLabel = nullptr;
    QFrame *m_titleFrame = nullptr;
    QFrame *m_producerFrame = nullptr;
    VEXScrollingLabel *m_titleLabel = nullptr;
    VEXScrollingLabel *m_producerLabel = nullptr;
    QLabel *m_playingLabel = nullptr;
    QMovie *m_movie = nullptr;
    QGraphicsBlurEffect *m_blur = nullptr;
    QString m_coverPath;
    bool m_isPressed = false;
    QPoint m_pressPos;
};
