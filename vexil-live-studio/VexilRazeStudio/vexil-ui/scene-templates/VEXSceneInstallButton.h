#pragma once
// The yellow install button of the gallery tiles and the detail page: a
// centred caption, and a busy indicator with another caption while installing.
#include <QPushButton>

class QLabel;
class VEXLoadingView;

class VEXSceneInstallButton : public QPushButton
{
    Q_OBJECT
public:
    explicit VEXSceneInstallButton(QWidget *parent = nullptr);
    ~VEXSceneInstallButton() override;

    void startInstall();
    // Back to idle, then the main window comes to the front.
    void endInstall();
    void setEnableState(bool enabled);
    void showLoading();
    void hideLoading();

    bool isInstalling() const { return installing; }
    QLabel *installLabel() const { return caption; }
    QWidget *loadingWidget() const { return indicator; }

private:
    QWidget *indicator = nullptr;
    QLabel *caption = nullptr;
    VEXLoadingView *loadingView = nullptr;
    bool installing = false;
};
