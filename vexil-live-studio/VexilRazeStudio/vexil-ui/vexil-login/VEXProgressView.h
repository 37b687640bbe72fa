#pragma once
// The download progress page of the login window: the animated logo, a percentage and a bar.
#include <QWidget>

class QLabel;
class QMovie;
class QProgressBar;
class QTimer;

class VEXProgressView : public QWidget
{
    Q_OBJECT
public:
    explicit VEXProgressView(QWidget *parent = nullptr);
    ~VEXProgressView() override;

    // Starts a new progress display with that text.
    void updateView(const QString &text, int type);
    int windowType() const { return m_windowType; }
    QString percentText() const;
    bool isTimerActive() const;

public slots:
    void updateProgress(const int &currentValue, const int &maxValue);
    void updateProgressAndText(const QString &text, const int &currentValue, const int &maxValue);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void resetProgressValues();
    void updateProgressView();

    int m_minimum = 0;
    int m_maximum = 100;
    int m_value = 0;
    int m_windowType = 1;
    QTimer *m_timer = nullptr;
    QMovie *m_movie = nullptr;
    QLabel *m_number = nullptr;
    QLabel *m_content = nullptr;
    QLabel *m_version = nullptr;
    QProgressBar *m_bar = nullptr;
};
