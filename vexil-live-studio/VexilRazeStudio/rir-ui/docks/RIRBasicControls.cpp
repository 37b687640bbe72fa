#include "RIRBasicControls.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QVBoxLayout>

RIRBasicControls::RIRBasicControls(QWidget *mainWindow) : QFrame(mainWindow)
{
    setObjectName(QStringLiteral("controlsFrame"));
    auto *layout = new QVBoxLayout(this);
    auto add = [this, layout](const char *name, const char *key, void (RIRBasicControls::*signal)()) {
        auto *button = new QPushButton(QCoreApplication::translate("RIRBasic", key), this);
        button->setObjectName(QString::fromLatin1(name));
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this, signal);
    };
    add("streamButton", "Basic.Main.StartStreaming", &RIRBasicControls::StreamButtonClicked);
    add("recordButton", "Basic.Main.StartRecording", &RIRBasicControls::RecordButtonClicked);
    add("replayBufferButton", "Basic.Main.StartReplayBuffer", &RIRBasicControls::ReplayBufferButtonClicked);
    add("virtualCamButton", "Basic.Main.StartVirtualCam", &RIRBasicControls::VirtualCamButtonClicked);
    add("modeSwitch", "Basic.TogglePreviewProgramMode", &RIRBasicControls::StudioModeButtonClicked);
    add("settingsButton", "Settings", &RIRBasicControls::SettingsButtonClicked);
    add("exitButton", "Exit", &RIRBasicControls::ExitButtonClicked);
    layout->addStretch();
}
