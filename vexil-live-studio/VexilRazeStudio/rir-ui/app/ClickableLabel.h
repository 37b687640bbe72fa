#pragma once
// A label that emits clicked on every press, and rightclicked before it for the right button.
#include <QLabel>
#include <QMouseEvent>

class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();
    void rightclicked();

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::RightButton)
            emit rightclicked();
        emit clicked();
        event->accept();
    }
};
