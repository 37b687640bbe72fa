#include "vex-raze-info-runner.h"
#include "platform-common-log.h"

#include <RIRApp.h>
#include <RIRMainWindow.h>
#include <vex-ui-modal.h>

#include <QHash>

namespace {

// Function-local, so that registrations made during static initialisation
// find it constructed. Main thread only, as the dialogs are.
QHash<int, VEXRazeInfoRunner> &runners()
{
    static QHash<int, VEXRazeInfoRunner> table;
    return table;
}

} // namespace

bool vex_register_raze_info_runner(VEXServiceType type, VEXRazeInfoRunner runner)
{
    runners().insert(int(type), std::move(runner));
    return true;
}

bool vex_register_default_raze_info_runner(VEXServiceType type, VEXRazeInfoRunner runner)
{
    if (!runners().contains(int(type)))
        runners().insert(int(type), std::move(runner));
    return true;
}

int vex_run_raze_info(VEXServiceType type, const QString &channelUuid, const QVariantMap &record, QWidget *parent)
{
    const VEXRazeInfoRunner runner = runners().value(int(type));
    if (!runner) {
        PLATFORM_ERROR("no live information dialog for service type %d", int(type));
        return 0;
    }
    return runner(channelUuid, record, parent);
}

QWidget *vex_raze_info_main_window()
{
    if (RIRApp *app = App(); app && app->GetMainWindow())
        return app->GetMainWindow();
    QWidget *view = vex_get_main_view().data();
    if (!view || qobject_cast<RIRMainWindow *>(view))
        return view;
    RIRMainWindow *inside = view->findChild<RIRMainWindow *>();
    return inside ? static_cast<QWidget *>(inside) : view;
}
