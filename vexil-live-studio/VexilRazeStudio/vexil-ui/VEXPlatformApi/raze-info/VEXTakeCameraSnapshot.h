#pragma once
// The modal dialog behind the thumbnail picker's take button: lists the
// cameras, shows the chosen one live, and on OK counts down 3, 2, 1 and saves
// one frame through the screenshot job. The caller's camera id survives from
// one dialog to the next, so a retake reopens the same camera.
#include <VEXDialogView.h>

#include <rir/rir.hpp>

#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>

class QComboBox;
class RIRBasic;
class QFrame;
class QLabel;
class QPushButton;
class RIRQTDisplay;
class ScreenshotObj;
class VEXComboBox;
class VEXTakeCameraSnapshotTakeTimerMask;
struct PropertiesParam_t;

namespace takephoto {
// A camera source of that device: the active one a scene already uses, else a new private one.
RIRSource createSource(const char *deviceId, const char *name);
} // namespace takephoto

class VEXTakeCameraSnapshot : public VEXDialogView
{
    Q_OBJECT
public:
    VEXTakeCameraSnapshot(QString &cameraId, QWidget *parent = nullptr);
    ~VEXTakeCameraSnapshot() override;

    // The saved photo's path; empty when cancelled or when no camera can be used.
    QString getSnapshot();
    bool isUnusable() const { return m_unusable; }

    void done(int result) override;

    // The main window whose recording folder receives the photo (the
    // application's by default).
    static void setMainWindowSource(std::function<RIRBasic *()> source);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void InitCameraList();
    void initCameraListLambda(rir_properties_t *properties);
    void init(const QString &deviceId);
    void ClearSource();
    void ShowLoading();
    void HideLoading();
    void showMask(const QString &text);
    void on_cameraList_currentIndexChanged(int index);
    void on_cameraSettingButton_clicked();
    void on_okButton_clicked();
    void onTimerEnd();
    void onSourceCaptureState();
    void onSourceImageStatus(bool present);
    void updateProperties();
    void onCaptureEnded(const QString &path);

    static void drawPreview(void *data, uint32_t cx, uint32_t cy);
    static void captureStateSignal(void *data, calldata_t *params);
    static void imageStatusSignal(void *data, calldata_t *params);
    static void updatePropertiesSignal(void *data, calldata_t *params);
    static void permissionCallback(void *data, bool granted);

    QString &m_cameraId;
    QLabel *m_description = nullptr;
    RIRQTDisplay *m_preview = nullptr;
    VEXComboBox *m_cameraList = nullptr;
    QPushButton *m_settingButton = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QFrame *m_mask = nullptr;
    QLabel *m_maskText = nullptr;
    QPointer<QWidget> m_loadingView;
    VEXTakeCameraSnapshotTakeTimerMask *m_countdown = nullptr;
    bool m_unusable = false;
    bool m_busy = false;
    bool m_showing = false;
    std::atomic<bool> m_sourceValid{false};
    std::mutex m_sourceLock;
    RIRSource m_source;
    QString m_snapshotPath;
    QPointer<ScreenshotObj> m_screenshot;
};
