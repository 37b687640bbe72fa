#pragma once
// A busy indicator: one picture turning in steps of 60 degrees on a dark
// translucent rounded background, with a tip text below.
#include <QFrame>
#include <QImage>
#include <QTimer>

class QLabel;

class LoadingFrame : public QFrame
{
    Q_OBJECT
public:
    explicit LoadingFrame(QWidget *parent = nullptr);
    ~LoadingFrame() override;

    int angle() const { return rotation; }
    int tick() const { return interval; }
    bool isRunning() const { return timer.isActive(); }
    int timerInterval() const { return timer.interval(); }
    QLabel *iconLabel() const { return icon; }
    QLabel *tipLabel() const { return tip; }

public slots:
    void initialize(const QString &file, int tick);
    void setImage(const QString &file);
    // A running timer keeps its interval until the next start().
    void setTick(int mssecond = 300);
    void start();
    // One rotation step; it only sets the picture, the repaint follows.
    void next();
    void setTitleVisible(bool isVisible = true) const;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();

    QLabel *icon = nullptr;
    QLabel *tip = nullptr;
    QTimer timer;
    int interval = 300;
    QImage image;
    int rotation = 0;
};
