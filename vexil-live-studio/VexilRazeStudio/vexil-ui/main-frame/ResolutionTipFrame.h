#pragma once
// A small frameless tip bubble with a text and a close button that places
// itself to the left of a given widget (main thread).
#include <QFrame>
#include <QPointer>

class QLabel;
class QPushButton;

class ResolutionTipFrame : public QFrame
{
    Q_OBJECT
public:
    explicit ResolutionTipFrame(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    void setAliginWidget(QWidget *widget);
    QWidget *alignWidget() const { return m_alignWidget; }

public slots:
    void updateUI();
    void on_CloseBtn_clicked();

private:
    QLabel *m_text = nullptr;
    QPushButton *m_close = nullptr;
    QPointer<QWidget> m_alignWidget;
};
