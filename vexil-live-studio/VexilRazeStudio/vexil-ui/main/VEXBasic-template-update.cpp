// A scene template or a channel that needs a newer program offers the program's update.
#include "VEXBasic.h"

#include "main-log.h"

#include <VEXSceneTemplateInstaller.h>

#include <vex-async.h>

#include <QPointer>

void VEXBasic::initSceneTemplateUpdate()
{
    const QPointer<VEXBasic> self(this);
    VEXSceneTemplateInstaller::instance()->setAppUpdateStarter([self] {
        if (self)
            self->updateProgramIfOffered("scene template");
    });
}

void VEXBasic::updateProgramIfOffered(const char *asker)
{
    const QPointer<VEXBasic> self(this);
    CheckAppUpdate(true, false);
    if (!self || vex_get_app_exiting())
        return;
    // Without an offered release there is nothing to download: the program
    // would restart into an update with no package.
    if (getUpdateResult() != UpdateAvailable) {
        VEX_LOG_INFO(MAIN_UPDATE_MODULE, "%s asked for an update, none offered (result %d)", asker, getUpdateResult());
        return;
    }
    startDownloading(isForceUpdate());
}
