// Main-window slots of the output, studio-mode, settings and editing layers
// that are not built yet: each logs that it was asked and does nothing.
#include "RIRBasic.h"
#include "main-window-log.h"
#include "ISceneCollections.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <RIRBasicPreview.h>
#include <RIRQTDisplay.h>
#include <RIRStudioAPI.h>

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <liblog.h>

namespace {
void notBuilt(const char *operation)
{
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "%s: not available yet", operation);
}
} // namespace

void RIRBasic::UpdateMultiviewProjectorMenu()
{
    if (multiviewProjectorMenu) {
        multiviewProjectorMenu->clear();
        AddProjectorMenuMonitors(multiviewProjectorMenu, this, SLOT(OpenMultiviewProjector()));
    }
}

void RIRBasic::AddProjectorMenuMonitors(QMenu *parent, QObject *target, const char *slot)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        const QScreen *screen = screens[i];
        const QRect geometry = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        QString name = screen->name().simplified();
        if (name.isEmpty())
            name = QStringLiteral("%1 %2").arg(QTStr("Display")).arg(i + 1);
        const QString text = QStringLiteral("%1: %2x%3 @ %4,%5")
                                 .arg(name, QString::number(geometry.width() * ratio, 'g', 6),
                                      QString::number(geometry.height() * ratio, 'g', 6))
                                 .arg(geometry.x())
                                 .arg(geometry.y());
        QAction *action = parent->addAction(text, target, slot);
        action->setProperty("monitor", i);
    }
}

void RIRBasic::ManageExtraBrowserDocks()
{
    notBuilt("ManageExtraBrowserDocks");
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
    hideForResize(programDisplay.data());
    hideForResize(verticalDisplay);
}

void RIRBasic::handleResizeTrackerEndEvent()
{
    showAfterResize(ui->preview);
    showAfterResize(programDisplay.data());
    showAfterResize(verticalDisplay);
}

void RIRBasic::loadProfile(const char *path, const char *file, int way)
{
    if (sceneCollections) {
        sceneCollections->LoadProfile(path, file, way);
        return;
    }
    ++saveBlockCount;
    Load(path);
    --saveBlockCount;
}
