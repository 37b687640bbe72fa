#pragma once
// A small progress frame that cycles through eight numbered SVG pictures
// beside an optional text.
#include <QFrame>
#include <QTimer>

class QLabel;

class VEXAddingFrame : public QFrame
{
    Q_OBJECT
public:
    explicit VEXAddingFrame(QWidget *parent = nullptr);
    ~VEXAddingFrame() override;

    // The pattern holds "%1" where the frame number goes; shows the next frame at once.
    void setSourceFirstFile(const QString &pattern);
    // An empty text hides the text label.
    void setContent(const QString &text) const;
    void start(int intervalMs);
    void stop();
    bool isRunning() const { return timer.isActive(); }
    int currentFrame() const { return frame; }
    QLabel *pixLabel() const { return pix; }
    QLabel *textLabel() const { return text; }

public slots:
    void nextFrame();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    QLabel *pix = nullptr;
    QLabel *text = nullptr;
    QTimer timer;
    QString pattern;
    int frame = 0;
};
