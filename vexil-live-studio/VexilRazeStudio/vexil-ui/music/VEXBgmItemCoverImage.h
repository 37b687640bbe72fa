#pragma once
// A cover picture stretched over the label, with rounded corners when asked (main thread).
#include <QLabel>
#include <QPixmap>

class VEXBgmItemCoverImage : public QLabel
{
    Q_OBJECT
public:
    explicit VEXBgmItemCoverImage(QWidget *parent = nullptr) : QLabel(parent) {}
    void SetPixmap(const QPixmap &pixmap);
    void SetRoundedRect(bool rounded) { m_roundedRect = rounded; }
    QPixmap pixmapShown() const { return m_pixmap; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
    bool m_roundedRect = false;
};
