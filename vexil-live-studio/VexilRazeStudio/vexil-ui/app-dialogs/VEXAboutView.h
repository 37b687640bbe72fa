#pragma once
// The about dialog: the logo, the running version and the rights notice, with
// one button that closes it accepted so that its caller checks for an update.
#include <VEXDialogView.h>

class QLabel;
class QPushButton;

class VEXAboutView : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXAboutView(QWidget *parent = nullptr);
    ~VEXAboutView() override;

    // The version as the dialog shows it: four dot-separated numbers.
    static QString programVersion();

private slots:
    void on_checkUpdateButton_clicked();

private:
    QLabel *m_versionLabel = nullptr;
    QPushButton *m_checkUpdateButton = nullptr;
};
