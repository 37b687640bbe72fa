#pragma once
// The product picture of the product rows: a rounded thumbnail of the view's
// size from the data manager's worker, its hover frame, the live badge, the
// default image while no picture is there, a dimming opacity, and the product
// page opened by a click (http and https addresses only). Main thread.
#include <VEXOrbinVudizaraRAZEDataManager.h>

#include <QLabel>
#include <QPixmap>
#include <QString>

class VEXOrbinVudizaraRAZEProductImageView : public QLabel, public VEXOrbinVudizaraRAZEImageProcessFinished
{
    Q_OBJECT
public:
    explicit VEXOrbinVudizaraRAZEProductImageView(QWidget *parent = nullptr);

    void setImage(const QString &url, const QString &imageUrl, const QString &imagePath, bool badge, bool inRazeInfo,
                  double opacity);
    void setImage(const QString &url, const QPixmap &normal, const QPixmap &normalHover, bool badge, bool inRazeInfo,
                  double opacity);
    void mouseEnter();
    void mouseLeave();

    void processFinished(bool ok, QThread *thread, const QString &url, const QPixmap &normal,
                         const QPixmap &normalHover, const QPixmap &live, const QPixmap &razeHover) override;

    bool isHovered() const { return m_hovered; }
    QString imageUrl() const { return m_imageUrl; }
    const QPixmap &normalPixmap() const { return m_normal; }
    QLabel *borderLabel() const { return m_borderLabel; }

    // Whether a product address may be opened: http or https only.
    static bool isOpenableUrl(const QString &url);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void requestThumbnail(const QSize &size);

    bool m_badge = false;
    bool m_hovered = false;
    bool m_inRazeInfo = false;
    double m_opacity = 1.0;
    QString m_url;
    QString m_imageUrl;
    QString m_imagePath;
    QPixmap m_normal;
    QPixmap m_normalHover;
    QPixmap m_badgePicture;
    QLabel *m_borderLabel = nullptr;
};
