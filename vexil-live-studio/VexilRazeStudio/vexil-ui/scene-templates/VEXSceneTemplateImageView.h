#pragma once
// A still preview of a template (main thread): the picture of a file in the
// preview label, filled and cropped when "keepAspectRatioByExpanding" is true,
// else fitted; the built-in background stands in for a missing picture.
#include <QPixmap>
#include <QWidget>

class VEXSceneTemplateBorderLabel;

class VEXSceneTemplateImageView : public QWidget
{
    Q_OBJECT
public:
    explicit VEXSceneTemplateImageView(QWidget *parent = nullptr);

    void updateImagePath(const QString &path);
    void loadImagePixel();
    QString imagePath() const { return path; }
    void setHasBorder(bool border);
    void setSceneName(const QString &name);
    void showAIBadge(const QPixmap &badge, bool longBadge);
    VEXSceneTemplateBorderLabel *imageLabel() const { return label; }

    // The size a picture of `picture` gets in fit mode inside `area`.
    static QSize fitTarget(const QSize &picture, const QSize &area);

signals:
    void clicked(VEXSceneTemplateImageView *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const QPixmap &shownPicture();

    VEXSceneTemplateBorderLabel *label = nullptr;
    QString path;
    QPixmap image;
    QPixmap fallback;
};
