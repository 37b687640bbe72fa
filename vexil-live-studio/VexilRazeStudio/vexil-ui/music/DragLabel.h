#pragma once
// The "no song" label (main thread): a press-and-drag on it reports the pointer's
// travel, so that the dock's window follows.
#include <QLabel>

class DragLabel : public QLabel
{
    Q_OBJECT
public:
    explicit DragLabel(QWidget *parent = nullptr);

signals:
    void CoverPressed(const QPoint &point);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPoint m_pressPoint;
    bool m_pressed = false;
};
