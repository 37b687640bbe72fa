#pragma once
// The product's source properties dialog: the properties window with a layout
// per source type, guide and failure texts over the preview, a toast, loading
// while template resources arrive, the camera-effects start and an orderly close.
#include "window-basic-properties.hpp"

#include <rir-metatypes.h>

#include <QPointer>

#include <memory>

class QLabel;
class QPushButton;
class VEXLoadingEvent;

class VEXBasicProperties : public RIRBasicProperties
{
    Q_OBJECT

public:
    VEXBasicProperties(QWidget *parent, RIRSource source, unsigned operationCode);
    ~VEXBasicProperties() override;

    void dialogClosedToSendNoti();
    void setFailedCode(int code) { failedCode = code; }
    int getFailedCode() const { return failedCode; }
    void ShowLoading();
    void HideLoading();
    bool isLoadingShown() const { return loadingBackground != nullptr; }
    void AsyncLoadTextmotionProperties();
    void asyncLoadChatWidgetproperties();
    void ShowVexilLensOrbinRunNotice(bool mobile);
    void updateToastGeometry();
    void updateToastPosition(const QRect &rect);
    QWidget *toastWidget() const { return toast; }

    static void UpdatePropertiesOkButtonEnable(void *data, calldata_t *params);

signals:
    void OpenMusicButtonClicked();
    void OpenFilters(RIRSource source);
    void OpenStickers(RIRSource source);
    void AboutToClose();

public slots:
    void onReloadOldSettings() const;
    void updatePreview();
    void showToast(const QString &text);
    void setToastMessage(const QString &text);
    void showGuideText(const QString &text);
    void hideGuideText();
    void showFailedText(const QString &text);
    void hideFailedText();
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void startLens(const std::string &id);
    bool toastExists() const { return toast && toastLabel && toastButton; }

    QLabel *customPreviewLabel = nullptr;
    QWidget *loadingBackground = nullptr;
    QPointer<QPushButton> loadingButton;
    // Steps the loading button's "status" through the spinner frames of its style sheet.
    std::unique_ptr<VEXLoadingEvent> loadingSpinner;
    RIRSignal okButtonSignal;
    unsigned operationCode = 0;
    QWidget *toast = nullptr;
    QLabel *toastLabel = nullptr;
    QPushButton *toastButton = nullptr;
    int failedCode = 0;
    std::string sourceId;
};
