#pragma once
// The modal choice of what the virtual camera sends (main thread): the program, the
// preview, a scene or a source. It edits a copy of the caller's record and hands it back
// on OK: Accepted when the running camera can follow in place, AcceptedAndRestart when a
// change to or from the program needs the camera restarted.
#include <output-host.h>

#include <VEXDialogView.h>

#include <QMetaType>

#include <memory>

// The record travels in the dialog's signals.
Q_DECLARE_METATYPE(VCamConfig)

// The values of VCamConfig::type; the names are those the dialog logs.
enum VCamOutputKind : int {
    InvalidOutput = 0,
    SceneOutput = 1,
    SourceOutput = 2,
    ProgramView = 3,
    PreviewOutput = 4,
};

class Ui_RIRBasicVCamConfig;

class RIRBasicVCamConfig : public VEXDialogView
{
    Q_OBJECT

public:
    RIRBasicVCamConfig(const VCamConfig &config, bool cameraRunning, QWidget *parent);
    ~RIRBasicVCamConfig() override;

    // The name a kind is logged under ("ProgramView", "SceneOutput", ...).
    static const char *KindName(int kind);

    Ui_RIRBasicVCamConfig *Form() const { return ui.get(); }

signals:
    void Accepted(const VCamConfig &config);
    void AcceptedAndRestart(const VCamConfig &config);

private slots:
    void OutputTypeChanged();
    void UpdateConfig();

private:
    int chosenKind() const;

    VCamConfig config;
    bool cameraRunning = false;
    int runningType = InvalidOutput;
    bool restartNeeded = false;
    std::unique_ptr<Ui_RIRBasicVCamConfig> ui;
};
