#pragma once
// A round avatar with a platform badge at its lower right.
#include <QLabel>
#include <QPixmap>

class VEXComplexHeaderIcon : public QLabel
{
    Q_OBJECT
public:
    explicit VEXComplexHeaderIcon(QWidget *parent = nullptr);

    // A vector or raster image scaled to the size and cut to a circle; a path
    // that does not load shows an empty circle.
    void setPixmap(const QString &path, const QSize &size);
    // The badge from a pixmap as it is, or from an image rendered at the size.
    void setPlatformPixmap(const QPixmap &pixmap);
    void setPlatformPixmap(const QString &path, const QSize &size);

    QLabel *platformLabel() const { return m_platform; }
    QString avatarPath() const { return m_avatarPath; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeBadge();
    QLabel *m_platform = nullptr;
    QString m_avatarPath;
};
