#pragma once
// The modal reminder of a scheduled live: a message, the live's title (elided
// to fit) and start time, and OK.
#include <VEXDialogView.h>

#include <QString>

class QLabel;
class QPushButton;
class VEXPlatformBase;

class VEXScheRazeNotice : public VEXDialogView
{
    Q_OBJECT
public:
    // The platform names the requester; nothing is read from it.
    VEXScheRazeNotice(const VEXPlatformBase *platform, const QString &title, const QString &startTime,
                      QWidget *parent = nullptr);
    ~VEXScheRazeNotice() override;

    void setMessageText(const QString &text);
    QString messageText() const { return m_messageText; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void on_okButton_clicked();

    QString m_messageText;
    QString m_title;
    QLabel *m_messageLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_startTimeLabel = nullptr;
    QPushButton *m_okButton = nullptr;
};
