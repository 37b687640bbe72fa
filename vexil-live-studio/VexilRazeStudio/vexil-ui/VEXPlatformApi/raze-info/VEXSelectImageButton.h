#pragma once
// The thumbnail field of the live-information dialogs: the chosen cover with
// rounded corners (or a camera icon), and on hover the buttons to take a photo,
// select a file and clear. A new picture is cropped, saved as a JPEG (squeezed
// under a size bound when one is set), vetted by the caller's checker and shown.
#include <QLabel>
#include <QPixmap>
#include <QSize>

#include <functional>
#include <utility>

class QPushButton;
class QWidget;

class VEXSelectImageButton : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString lang READ getLanguage)
public:
    using ImageChecker = std::function<std::pair<bool, QString>(const QPixmap &, const QString &)>;

    explicit VEXSelectImageButton(QWidget *parent = nullptr);
    ~VEXSelectImageButton() override;

    void setImagePath(const QString &path);
    QString getImagePath() const { return m_imagePath; }
    void setPixmap(const QPixmap &pixmap, const QSize &size = QSize(-1, -1));
    // The image shown now (null when none).
    QPixmap currentPixmap() const { return m_lastPixmap; }
    void setImageSize(const QSize &size) { m_imageSize = size; }
    QSize imageSize() const { return m_imageSize; }
    void setImageChecker(const ImageChecker &checker);
    void setButtonEnabled(bool enabled);
    void setTipLabelString(const QString &text);
    void setMaskBgWidgetVisible(bool visible);
    void mouseEnter();
    void mouseLeave();
    QString getLanguage() const;

    static std::pair<bool, QString> defaultImageChecker(const QPixmap &, const QString &) { return {true, {}}; }

    // Saves the cut as a uniquely named JPEG; false (path empty) when it cannot be written.
    bool dealCropedImage(QPixmap &pixmap, QString &path);

    bool ignoreMinimumSize = false;
    // Refuses files of more than 3840 x 2160 pixels; on unless a dialog turns it off.
    bool checkLargeImage = true;
    bool showClearButton = false;
    int maxFileSizeKB = -1;

signals:
    void takeButtonClicked();
    void selectButtonClicked();
    void deleteButtonClicked();
    void imageSelected(const QString &imageFilePath);

protected:
    bool event(QEvent *event) override;

private:
    void on_takeButton_clicked();
    void on_selectButton_clicked();
    void on_deleteButton_clicked();
    void initButton(QPushButton *button);
    void applyTipRule();
    QWidget *dialogParent();
    void takeOver(QPixmap pixmap, bool fromCamera);

    QLabel *m_imageLabel = nullptr;
    QWidget *m_maskBgWidget = nullptr;
    QPushButton *m_takeButton = nullptr;
    QPushButton *m_selectButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_tipLabel = nullptr;
    bool m_hovered = false;
    QString m_imagePath;
    QSize m_imageSize;
    ImageChecker m_checker;
    QPixmap m_lastPixmap;
    bool m_tipSet = false;
};
