#pragma once
// The overlay of the remote-control window while a phone is connected (main
// thread): the phone's picture, a sentence naming it and the release button.
#include <QFrame>

class Ui_VEXRemoteControlHistoryView;
class QLabel;
class QPushButton;

class VEXRemoteControlHistoryView : public QFrame
{
    Q_OBJECT
public:
    explicit VEXRemoteControlHistoryView(QWidget *parent = nullptr);
    ~VEXRemoteControlHistoryView() override;

    void setName(const QString &name);
    QString name() const { return m_name; }
    QLabel *nameLabel() const;
    QPushButton *releaseButton() const;

private:
    Ui_VEXRemoteControlHistoryView *ui = nullptr;
    QString m_name;
};
