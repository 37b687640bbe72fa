#pragma once
// A speech bubble with its arrow on the right, pointing at a widget: a
// word-wrapped hint and a close button. It places itself in global screen
// coordinates, so its creator makes it a frameless tool window (main thread).
#include <QColor>
#include <QFrame>
#include <QImage>
#include <QPainterPath>
#include <QPointer>

class QLabel;
class QPushButton;
class QTimer;

class ResolutionTipFrame : public QFrame
{
    Q_OBJECT
public:
    explicit ResolutionTipFrame(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    // Used from the next rendering, that is the next resize, on.
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_color; }
    void setAliginWidget(QWidget *widget);
    QWidget *alignWidget() const { return m_alignWidget; }

    // Sizes the bubble to its text (keeping its width) and places it.
    void calculatePos();
    // Places the bubble left of the align widget, centred on it, without resizing.
    void aligin();
    // Runs calculatePos 200 ms later; a new call restarts the wait.
    void delayCalculate();

    // The last rendering and its outline (body and arrow).
    const QImage &background() const { return m_background; }
    const QPainterPath &outline() const { return m_outline; }

public slots:
    void updateUI();
    void delayShow(bool visible, int delayMs);
    void on_CloseBtn_clicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateBackground();

    QLabel *m_content = nullptr;
    QPushButton *m_closeButton = nullptr;
    QImage m_background;
    QPainterPath m_outline;
    QColor m_color;
    QPointer<QWidget> m_alignWidget;
    QTimer *m_positionTimer = nullptr;
};
