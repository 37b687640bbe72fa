#pragma once
// The one-time introduction of the camera-effects application (main thread).
#include <VEXDialogView.h>

class Ui_VEXOnBoardingDlg;

class VEXOnBoardingDlg : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXOnBoardingDlg(QWidget *parent = nullptr);
    ~VEXOnBoardingDlg() override;

    Ui_VEXOnBoardingDlg *form() const { return ui; }
    // Where the link button leads (the guide page of the application).
    static QUrl guideUrl();

private slots:
    void on_pushButton_link_clicked();
    void on_pushButton_start_clicked();

private:
    Ui_VEXOnBoardingDlg *ui = nullptr;
};
