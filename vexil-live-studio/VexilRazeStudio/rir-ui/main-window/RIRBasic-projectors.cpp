// Projectors of the main window: windows and full-screen views of the preview, the
// program, a scene, a source or the multiview, each hosted in a frameless dialog; the
// list of open projectors, closing and replacing them, and their settings.
#include "RIRBasic.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <RIRProjector.h>
#include <SourceTree.h>
#include <VEXDialogView.h>
#include <platform.h>
#include <vex-qobject-id.h>

#include <QGuiApplication>
#include <QScreen>

namespace {

bool globalBool(const char *name)
{
    config_t *global = GetGlobalConfig();
    return global && config_get_bool(global, "BasicWindow", name);
}

int senderMonitor(QObject *sender)
{
    return sender ? sender->property("monitor").toInt() : 0;
}

} // namespace

QStringList RIRBasic::GetProjectorMenuMonitorsFormatted()
{
    QStringList texts;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        const QRect geometry = screens[i]->geometry();
        const qreal ratio = screens[i]->devicePixelRatio();
        QString name = screens[i]->name().simplified();
        if (name.isEmpty())
            name = QStringLiteral("%1 %2").arg(QTStr("Display")).arg(i + 1);
        texts.append(QStringLiteral("%1: %2x%3 @ %4,%5")
                         .arg(name, QString::number(geometry.width() * ratio, 'g', 6),
                              QString::number(geometry.height() * ratio, 'g', 6))
                         .arg(geometry.x())
                         .arg(geometry.y()));
    }
    return texts;
}

QWidget *RIRBasic::OpenProjector(RIRSource source, int monitor, int type, bool vertical)
{
    if (monitor > 9 || monitor >= QGuiApplication::screens().size())
        return nullptr;

    auto *dialog = new VEXDialogView(nullptr, Qt::Window);
    dialog->setMinimumSize(10, 10);
    auto *projector = new RIRProjector(nullptr, source, monitor, ProjectorType(type));
    QPointer<RIRProjector> guardedProjector(projector);
    dialog->addCloseListener([guardedProjector] {
        if (guardedProjector)
            guardedProjector->notifyClose();
    });
    dialog->setWidget(projector);
    projector->setStyleSheet(QStringLiteral("background-color: #000000"));
    connect(
        dialog, &VEXDialogView::shown, dialog,
        [dialog] {
            if (dialog->property("isAlwaysOnTopFirstSetted").toBool())
                return;
            dialog->setProperty("isAlwaysOnTopFirstSetted", true);
            SetAlwaysOnTop(dialog, globalBool("ProjectorAlwaysOnTop"));
        },
        Qt::QueuedConnection);
    RIRProjector::setParentDialogTitleBarButtons(dialog, true);

    if (monitor < 0) {
        dialog->resize(480, 320);
        dialog->show();
    } else {
        dialog->setGeometry(QGuiApplication::screens().at(monitor)->geometry());
        dialog->show();
        dialog->showFullScreen();
    }
    projector->isVertical = vertical;
    dialog->setAttribute(Qt::WA_DeleteOnClose, true);
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
    if (shortcutFilter)
        dialog->installEventFilter(shortcutFilter);

    // A widget tells of its destruction before its guarded pointers empty.
    connect(dialog, &QObject::destroyed, this, [this, dialog] {
        for (ProjectorEntry &entry : projectors)
            if (!entry.dialog || entry.dialog.data() == dialog) {
                entry.dialog = nullptr;
                entry.projector = nullptr;
            }
    });

    if (monitor >= 0 && globalBool("CloseExistingProjectors")) {
        for (int i = int(projectors.size()) - 1; i >= 0; --i) {
            ProjectorEntry &entry = projectors[size_t(i)];
            if (entry.dialog && vex_object_is_valid(entry.dialog) && entry.projector &&
                entry.projector->GetMonitor() == monitor)
                DeleteProjector(entry.projector);
        }
    }

    for (ProjectorEntry &entry : projectors)
        if (!entry.dialog && !entry.projector) {
            entry.dialog = dialog;
            entry.projector = projector;
            return dialog;
        }
    projectors.push_back(ProjectorEntry{dialog, projector});
    return dialog;
}

void RIRBasic::DeleteProjector(RIRProjector *projector)
{
    for (ProjectorEntry &entry : projectors) {
        if (entry.projector != projector)
            continue;
        if (entry.dialog)
            delete entry.dialog.data();
        entry.dialog = nullptr;
        entry.projector = nullptr;
        return;
    }
}

void RIRBasic::ClearProjectors()
{
    for (ProjectorEntry &entry : projectors) {
        if (entry.dialog)
            delete entry.dialog.data();
        entry.dialog = nullptr;
        entry.projector = nullptr;
    }
}

std::vector<RIRProjector *> RIRBasic::OpenProjectors() const
{
    std::vector<RIRProjector *> open;
    for (const ProjectorEntry &entry : projectors)
        if (entry.dialog && entry.projector)
            open.push_back(entry.projector);
    return open;
}

void RIRBasic::UpdateProjectorHideCursor()
{
    for (const ProjectorEntry &entry : projectors)
        if (entry.dialog && entry.projector)
            entry.projector->SetHideCursor();
}

void RIRBasic::UpdateProjectorAlwaysOnTop(bool top)
{
    for (const ProjectorEntry &entry : projectors)
        if (entry.dialog)
            SetAlwaysOnTop(entry.dialog, top);
}

void RIRBasic::UpdateMultiviewProjectors()
{
    RIRProjector::UpdateMultiviewProjectors();
}

RIRSource RIRBasic::TopSelectedSource()
{
    rir_sceneitem_t *item = GetCurrentSceneItem();
    return item ? RIRSource(rir_sceneitem_get_source(item)) : RIRSource();
}

void RIRBasic::OpenSourceProjector()
{
    if (RIRSource source = TopSelectedSource())
        OpenProjector(source, senderMonitor(sender()), int(ProjectorType::Source), false);
}

void RIRBasic::OpenSourceWindow()
{
    if (RIRSource source = TopSelectedSource())
        OpenProjector(source, -1, int(ProjectorType::Source), false);
}

void RIRBasic::OpenSceneProjector()
{
    if (RIRSource scene = GetCurrentSceneSource())
        OpenProjector(scene, senderMonitor(sender()), int(ProjectorType::Scene), getIsVerticalPreviewFromAction());
}

void RIRBasic::OpenSceneWindow()
{
    if (RIRSource scene = GetCurrentSceneSource())
        OpenProjector(scene, -1, int(ProjectorType::Scene), getIsVerticalPreviewFromAction());
}

void RIRBasic::OpenPreviewProjector(bool)
{
    OpenProjector(RIRSource(), senderMonitor(sender()), int(ProjectorType::Preview), getIsVerticalPreviewFromAction());
}

void RIRBasic::OpenPreviewWindow()
{
    OpenProjector(RIRSource(), -1, int(ProjectorType::Preview), getIsVerticalPreviewFromAction());
}

void RIRBasic::OpenStudioProgramProjector()
{
    OpenProjector(RIRSource(), senderMonitor(sender()), int(ProjectorType::StudioProgram), false);
}

void RIRBasic::OpenStudioProgramWindow()
{
    OpenProjector(RIRSource(), -1, int(ProjectorType::StudioProgram), false);
}

void RIRBasic::OpenMultiviewWindow()
{
    OpenProjector(RIRSource(), -1, int(ProjectorType::Multiview), false);
}

void RIRBasic::on_multiviewProjectorWindowed_triggered()
{
    OpenMultiviewWindow();
}
