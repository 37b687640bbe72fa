#pragma once
// The loading row of the loading combo box's menu: a spinner and the loading
// text; all loading rows of the process step one shared frame counter.
#include <QWidget>

class QLabel;
class QTimer;

class VEXLoadingTitleItem : public QWidget
{
    Q_OBJECT
public:
    explicit VEXLoadingTitleItem(QWidget *parent = nullptr);
    ~VEXLoadingTitleItem() override;

    QLabel *loadingLabel() const { return m_loadingLabel; }
    static int currentFrame();

private slots:
    void updateProgress();

private:
    QLabel *m_loadingLabel = nullptr;
    QLabel *m_detailTitle = nullptr;
    QTimer *m_timer = nullptr;
};
