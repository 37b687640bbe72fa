#pragma once
// The detail page's return control: an arrow and a caption in a frame that
// acts as a button, its look following the "status" property.
#include <QFrame>

class QLabel;

class VEXSceneTemplateReturnButton : public QFrame
{
    Q_OBJECT
public:
    explicit VEXSceneTemplateReturnButton(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setStatus(const char *status);
};
