// Main-window slots of the projector menus and the output, studio-mode, settings and editing layers.
#include "RIRBasic.h"
#include "main-window-log.h"
#include "ISceneCollections.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <RIRBasicProjectors.h>
#include <RIRBasicPreview.h>
#include <RIRQTDisplay.h>
#include <RIRStudioAPI.h>

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <liblog.h>

#include <rir/profiler.h>

void RIRBasic::UpdateMultiviewProjectorMenu()
{
    if (multiviewProjectorMenu) {
        multiviewProjectorMenu->clear();
        AddProjectorMenuMonitors(multiviewProjectorMenu, &RIRBasic::OpenMultiviewProjector);
    }
}

namespace {

// The entries of the screens, in screen order, each carrying its "monitor".
QList<QAction *> addMonitorEntries(QMenu *parent)
{
    QList<QAction *> entries;
    const QStringList texts = RIRBasicProjectors::MonitorsFormatted();
    for (int i = 0; i < texts.size(); ++i) {
        QAction *action = parent->addAction(texts.at(i));
        action->setProperty("monitor", i);
        entries.append(action);
    }
    return entries;
}

} // namespace

void RIRBasic::AddProjectorMenuMonitors(QMenu *parent, void (RIRBasic::*open)())
{
    for (QAction *action : addMonitorEntries(parent))
        connect(action, &QAction::triggered, this, open);
}

void RIRBasic::AddProjectorMenuMonitors(QMenu *parent, void (RIRBasic::*open)(bool))
{
    for (QAction *action : addMonitorEntries(parent))
        connect(action, &QAction::triggered, this, open);
}

namespace {

// Displays hidden for a resize carry this mark; only they show again after it.
constexpr char kHiddenForResize[] = "hiddenForResize";

void hideForResize(QWidget *display)
{
    if (!display || !display->isVisible())
        return;
    display->setProperty(kHiddenForResize, true);
    display->hide();
}

void showAfterResize(QWidget *display)
{
    if (!display || !display->property(kHiddenForResize).toBool())
        return;
    display->setProperty(kHiddenForResize, QVariant());
    display->show();
}

} // namespace

// The displays hide while the central area is being resized.
void RIRBasic::handleResizeTrackerBeginEvent()
{
    hideForResize(ui->preview);
    hideForResize(ProgramDisplay());
    hideForResize(verticalDisplay);
}

void RIRBasic::handleResizeTrackerEndEvent()
{
    showAfterResize(ui->preview);
    showAfterResize(ProgramDisplay());
    showAfterResize(verticalDisplay);
}

void RIRBasic::loadProfile(const char *path, const char *file, int way)
{
    ProfileScope("RIRBasic::loadProfile");
    if (sceneCollections) {
        sceneCollections->LoadProfile(path, file, way);
        return;
    }
    ++saveBlockCount;
    Load(path);
    --saveBlockCount;
}
