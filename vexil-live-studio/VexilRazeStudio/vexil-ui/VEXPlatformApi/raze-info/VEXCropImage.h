#pragma once
// The modal dialog that frames a picture before it becomes a thumbnail: a fixed
// crop frame in a shaded preview, the picture zoomed with a slider and dragged
// with the mouse, always covering the frame; OK cuts the part under the frame.
#include <VEXDialogView.h>

#include <QPixmap>
#include <QRect>
#include <QSize>

class QFrame;
class QLabel;
class QPushButton;
class SliderIgnoreScroll;

class VEXCropImage : public VEXDialogView
{
    Q_OBJECT
public:
    enum CropButton { CropButtonOk = 0x1000, CropButtonCancel = 0x2000, CropButtonBack = 0x4000 };

    VEXCropImage(const QPixmap &pixmap, const QSize &cropSize, QWidget *parent = nullptr);
    VEXCropImage(const QString &path, const QSize &cropSize, QWidget *parent = nullptr);
    ~VEXCropImage() override;

    void setButtons(int flags);
    QPixmap croppedPixmap() const { return m_result; }

    // Runs the dialog; on OK the cut goes to out. Returns the button's code, or 0.
    static int cropImage(QPixmap &out, const QString &path, const QSize &cropSize, int buttons, QWidget *parent);
    static int cropImage(QPixmap &out, const QPixmap &source, const QSize &cropSize, int buttons, QWidget *parent);

    // The smallest aspect-preserving placement of the image that covers the
    // frame, centred in the area; invalid for empty input.
    static QRect calcImageRect(const QSize &area, const QSize &image, const QRect &frame);

    QList<QWidget *> moveContentExcludeWidgetList() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void eventFilter_middile(QEvent *event);
    void eventFilter_image(QEvent *event);
    void on_slider_valueChanged(int value);
    void on_okButton_clicked();
    double minimumScale() const { return m_minScale; }

    QSize m_cropSize;
    QPixmap m_source;
    QPixmap m_result;
    QFrame *m_preview = nullptr;
    QLabel *m_image = nullptr;
    QFrame *m_middle = nullptr;
    SliderIgnoreScroll *m_slider = nullptr;
    QPushButton *m_smallButton = nullptr;
    QPushButton *m_largeButton = nullptr;
    QPushButton *m_backButton = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_dragging = false;
    QPoint m_lastPos;
    double m_minScale = 0.01;
    double m_maxScale = 3.0;
};
