#pragma once
// The channel-login dialog of the frontend API's channel-login entry. It shows no
// content of its own and never ends accepted by itself.
#include <QDialog>
#include <QJsonObject>

class VEXChannelLoginView : public QDialog
{
    Q_OBJECT
public:
    VEXChannelLoginView(QJsonObject &description, QWidget *parent = nullptr);
    ~VEXChannelLoginView() override;

private:
    QJsonObject *m_description = nullptr; // the caller's, not read
};

// Runs the dialog modally for the description: true only when it ended with result 1.
bool vex_run_channel_login_view(QJsonObject &description, QWidget *parent);
// Makes the frontend API's channel-login entry run the dialog.
void vex_install_channel_login_view();
