#pragma once
// The popup that shows one toast for five seconds (main thread). Its links open
// only web addresses.
#include <QLabel>

class QTimer;

class VEXToastMsgPopup : public QLabel
{
    Q_OBJECT
public:
    explicit VEXToastMsgPopup(QWidget *parent = nullptr);

    void showMsg(const QString &message, int type);
    bool isHideTimerActive() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QTimer *hideTimer = nullptr;
};
