#pragma once
// A short message over a window (main thread): shown with its text, it hides
// itself after five seconds.
#include <QFrame>
#include <QTimer>

class QLabel;

class VEXToastMsgFrame : public QFrame
{
    Q_OBJECT
public:
    explicit VEXToastMsgFrame(QWidget *parent);

    void SetMessage(const QString &text);
    QString message() const;
    void SetShowWidth(int width);
    void ShowToast();

private:
    QLabel *m_text = nullptr;
    QTimer m_hideTimer;
};
