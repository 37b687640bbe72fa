#pragma once
// The gallery's download-failure toast (main thread): the message, a refresh
// button that downloads the category again (only while the network is up),
// and a close button. It closes itself when a download finishes well.
#include <QFrame>

class QLabel;
class QPushButton;
class VEXLoadingView;

class VEXSceneTemplateToast : public QFrame
{
    Q_OBJECT
public:
    explicit VEXSceneTemplateToast(QWidget *parent = nullptr);
    ~VEXSceneTemplateToast() override;

    // Fits the height to the message: 20 px a line of 250 px, plus 35.
    void customResize();
    QPushButton *refreshButton() const { return refreshBtn; }
    QPushButton *closeButton() const { return closeBtn; }
    QLabel *descLabel() const { return desc; }
    bool isRefreshing() const { return spinner != nullptr; }

private:
    void onRefreshClicked();
    void onAllDownloaded(bool ok);

    QLabel *desc = nullptr;
    QPushButton *refreshBtn = nullptr;
    QPushButton *closeBtn = nullptr;
    VEXLoadingView *spinner = nullptr;
};
