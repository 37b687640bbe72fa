#pragma once
// The channel-login dialog of the frontend API's channel-login entry. It shows no
// content of its own yet and never ends accepted by itself.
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
