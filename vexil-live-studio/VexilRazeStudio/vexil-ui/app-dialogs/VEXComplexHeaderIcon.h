#pragma once
// A round avatar with a platform badge at its lower right. The avatar is drawn at
// four times its size and cut to a circle before it is scaled down, so that its
// edge stays smooth; the picture is the signed-in user's stored thumbnail unless
// the path names an SVG file.
#include <QLabel>
#include <QPixmap>

class QVBoxLayout;

class VEXComplexHeaderIcon : public QLabel
{
    Q_OBJECT
public:
    explicit VEXComplexHeaderIcon(QWidget *parent = nullptr);

    // The image file as it is, cut to a circle.
    void setPixmap(const QString &path);
    // The smooth round avatar at that size: the SVG file (".svg" in any case) or the
    // stored thumbnail (any other path is not opened); transparent without one.
    void setPixmap(const QString &path, const QSize &size);
    // The badge from a pixmap as it is, or from an SVG file rendered at the size.
    void setPlatformPixmap(const QPixmap &pixmap);
    void setPlatformPixmap(const QString &path, const QSize &size);

    QLabel *platformLabel() const { return m_platform; }
    QString avatarPath() const { return m_avatarPath; }
    // The round avatar of a picture at the display size (four times larger first).
    static QPixmap roundAvatar(const QImage &picture, const QSize &size);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslateUi();
    QLabel *m_platform = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QString m_avatarPath;
};
