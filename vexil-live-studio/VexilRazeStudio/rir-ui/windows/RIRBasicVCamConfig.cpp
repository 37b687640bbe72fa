/*
 * Fills two linked combo boxes, the kind of output and the scene or source for it, and turns the
 * choice into a signal. Each change of kind rebuilds the second box from the stored config and,
 * while the camera runs, works out whether a restart is needed. The config stays untouched until
 * OK, when the chosen kind and name go into it and one of the two signals carries it out.
 */
#include "RIRBasicVCamConfig.h"

#include <VEXDialogButtonBox.h>

#include "recording-tools-resources.h"
#include "ui_RIRBasicVCamConfig.h"

#include <liblog.h>
#include <rir-app-text.h>
#include <rir-frontend-api.h>
#include <vex-ui-css.h>

#include <rir/rir-source.h>
#include <rir/rir.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

// Enumeration callback that collects names into the vector passed as data. It returns true on
// every path, so passing over a source never asks for the enumeration to stop.
bool collectVideoSource(void *data, rir_source_t *source)
{
    auto *names = static_cast<std::vector<std::string> *>(data);
    if (rir_source_removed(source))
        return true;
    if (!(rir_source_get_output_flags(source) & RIR_SOURCE_VIDEO))
        return true;
    const char *name = rir_source_get_name(source);
    // A std::string cannot be built from a null pointer, so a source without a name goes in as an
    // empty string.
    names->emplace_back(name ? name : "");
    return true;
}

} // namespace

RIRBasicVCamConfig::RIRBasicVCamConfig(const VCamConfig &config, bool cameraRunning, QWidget *parent)
    : VEXDialogView(parent), config(config), cameraRunning(cameraRunning), runningType(config.type),
      ui(std::make_unique<Ui_RIRBasicVCamConfig>())
{
    vex_recording_tools_resources();
    vex_add_css(this, {QStringLiteral("RIRBasicVCamConfig")});
    ui->setupUi(content());
    setWindowTitle(text("Basic.VCam.VirtualCamera"));
    setResizeEnabled(false);
    resize(400, 184 + titleBarHeight());

    ui->outputType->addItem(text("Basic.VCam.OutputType.Program"), int(ProgramView));
    ui->outputType->addItem(text("StudioMode.Preview"), int(PreviewOutput));
    ui->outputType->addItem(text("Basic.Scene"), int(SceneOutput));
    ui->outputType->addItem(text("Basic.Main.Source"), int(SourceOutput));
    ui->outputType->setCurrentIndex(ui->outputType->findData(config.type));
    // Called by hand because the signal is connected only below, and the second box must be filled
    // for the initial kind too. A type with no entry, such as 0, leaves the index at -1, which
    // chosenKind() turns into InvalidOutput.
    OutputTypeChanged();

    connect(ui->outputType, &QComboBox::currentIndexChanged, this, &RIRBasicVCamConfig::OutputTypeChanged);
    // Connected ahead of accept(): direct connections run in the order they were made, so the
    // config goes out before the dialog finishes.
    connect(ui->buttonBox, &VEXDialogButtonBox::accepted, this, &RIRBasicVCamConfig::UpdateConfig);
    connect(ui->buttonBox, &VEXDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &VEXDialogButtonBox::rejected, this, &QDialog::reject);
}

RIRBasicVCamConfig::~RIRBasicVCamConfig() = default;

const char *RIRBasicVCamConfig::KindName(int kind)
{
    switch (kind) {
    case SceneOutput:
        return "SceneOutput";
    case SourceOutput:
        return "SourceOutput";
    case ProgramView:
        return "ProgramView";
    case PreviewOutput:
        return "PreviewOutput";
    default:
        return "Invalid";
    }
}

int RIRBasicVCamConfig::chosenKind() const
{
    return ui->outputType->currentIndex() < 0 ? 0 : ui->outputType->currentData().toInt();
}

void RIRBasicVCamConfig::OutputTypeChanged()
{
    const int kind = chosenKind();
    QComboBox *selection = ui->outputSelection;
    selection->setEnabled(true);
    selection->clear();

    switch (kind) {
    case SceneOutput: {
        char **names = rir_frontend_get_scene_names();
        for (char **name = names; name && *name; ++name) {
            selection->addItem(QString::fromUtf8(*name));
            // The first entry added to an empty box becomes current by itself, so a stored scene
            // that is not in the list falls back to the first one.
            if (config.scene == *name)
                selection->setCurrentIndex(selection->count() - 1);
        }
        bfree(names);
        break;
    }
    case SourceOutput: {
        std::vector<std::string> names;
        rir_enum_sources(&collectVideoSource, &names);
        std::sort(names.begin(), names.end());
        for (const std::string &name : names) {
            selection->addItem(QString::fromStdString(name));
            if (config.source == name)
                selection->setCurrentIndex(selection->count() - 1);
        }
        break;
    }
    case InvalidOutput:
    case ProgramView:
    case PreviewOutput:
        selection->setEnabled(false);
        selection->addItem(text("Basic.VCam.OutputSelection.NoSelection"));
        break;
    default:
        break;
    }

    if (!cameraRunning)
        return;
    // Only a move into or out of the program counts. From ProgramView to PreviewOutput gives true
    // != false, a restart; from SceneOutput to SourceOutput gives false != false, none.
    // runningType keeps the type the dialog opened with, since OK overwrites config.type.
    restartNeeded = (runningType == ProgramView) != (kind == ProgramView);
    ui->warningLabel->setVisible(restartNeeded);
}

void RIRBasicVCamConfig::UpdateConfig()
{
    const int kind = chosenKind();
    switch (kind) {
    case SceneOutput:
        config.scene = ui->outputSelection->currentText().toStdString();
        break;
    case SourceOutput:
        config.source = ui->outputSelection->currentText().toStdString();
        break;
    case ProgramView:
    case PreviewOutput:
        break;
    default:
        return;
    }
    const char *name = KindName(kind);
    vex_logex(false, VEX_LOG_LEVEL_INFO, "main/output", __FILE__, __LINE__, {{"virtualCamOutputType", name}}, 1,
              "[Output] virtualCamOutputType : %s.", name);
    config.type = kind;
    if (restartNeeded)
        emit AcceptedAndRestart(config);
    else
        emit Accepted(config);
}
