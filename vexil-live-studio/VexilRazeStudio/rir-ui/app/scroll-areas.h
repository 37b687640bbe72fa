#pragma once
// Scroll areas with fixed scroll-bar choices; the vertical one binds its
// content's width to the view.
#include <QScrollArea>

class HScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit HScrollArea(QWidget *parent = nullptr);
};

class VScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit VScrollArea(QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
};
