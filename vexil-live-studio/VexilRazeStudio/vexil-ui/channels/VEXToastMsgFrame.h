#pragma once
// A short message over a window (main thread): a text view with a close button that the owner
// places over itself on resizeFinished(); shown, it hides itself five seconds later. Resizing
// and showing are queued to the frame and dropped once it is gone.
#include "VEXToastMsgFrameClock.h"

#include <QFrame>

#include <memory>

class QPushButton;
class QTextEdit;

class VEXToastMsgFrame : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kShowMs = 5000;

    explicit VEXToastMsgFrame(QWidget *parent);
    ~VEXToastMsgFrame() override;

    void SetMessage(const QString &message);
    QString GetMessageContent() const;
    QString message() const { return GetMessageContent(); }
    void SetShowWidth(int width);
    void ShowToast();
    void HideToast();

    // Replaces the time-out's clock (the default is a Qt timer); hides nothing by itself.
    void setClock(std::unique_ptr<IVEXToastClock> clock);

signals:
    void resizeFinished();

public slots:
    void resizeToContent();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void queueResize(bool show);

    QPushButton *m_closeButton = nullptr;
    QTextEdit *m_messageView = nullptr;
    int m_showWidth = 0;
    std::unique_ptr<IVEXToastClock> m_hideClock;
};
