/*
 * Decides whether a broadcast may start, from the selected channels and the program's version. The
 * names of the selected platforms are tested one at a time against the policy's table, and the
 * unsupported ones are gathered into a single question, whose answer decides the result. Table
 * reads and alerts are sent to the main thread while the caller waits, so a calling thread must
 * not hold a lock that the main thread may need.
 */
#include "ChannelGoLiveChecks.h"
#include "ChannelModuleEntry.h"

#include "VEXChannelCommands.h"
#include "channel-names.h"
#include "channels-log.h"

#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXSyncServerManager.h>
#include <channel-data.h>
#include <main-window-text.h>
#include <vex-app-info.h>
#include <vex-ui-modal.h>
#include <vex_channel_const.h>

#include <vex-async.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

using namespace channel_data;

namespace {
std::function<void()> &updateStarter()
{
    static std::function<void()> starter;
    return starter;
}

// Runs the step on the main thread and waits for it.
template <typename Step> auto onMainThread(Step step) -> decltype(step())
{
    // The main thread must run the step directly: a blocking queued call to its own thread would
    // wait for itself for ever.
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        return step();
    // Needs a step that returns a value, which is why steps with nothing to report return true. At
    // exit the caller gets this default: an empty version table, for instance, which counts the
    // platform as supported.
    decltype(step()) value{};
    if (vex_get_app_exiting())
        return value;
    // The references stay valid because this thread waits here until the step has run.
    QMetaObject::invokeMethod(
        app, [&value, &step] { value = step(); }, Qt::BlockingQueuedConnection);
    return value;
}

// The program's whole version with its build number, as the policy names it.
QString programVersion()
{
    return vex_get_vexil_version_string();
}
} // namespace

void setProgramUpdateStarter(std::function<void()> starter)
{
    // Replaces the starter set before. Without one, a Yes to the question still stops the
    // broadcast but starts nothing.
    updateStarter() = std::move(starter);
}

PlatformVersionSupport platformVersionSupport(const QString &platformName)
{
    const QVariantMap versions =
        onMainThread([] { return VEXSyncServerManager::instance()->getPlatformVersionInfo(); });
    // The first entry, in the table's order, whose name matches loosely.
    auto found = versions.cbegin();
    for (; found != versions.cend(); ++found) {
        if (isStringEqual(found.key(), platformName))
            break;
    }
    // A platform that the table does not name has no required version and counts as supported.
    if (found == versions.cend())
        return {};
    const QVariantMap entry = found->toMap();
    if (!isVersionLessthan(programVersion(), entry.value(QStringLiteral("version")).toString()))
        return {};
    return {false, entry.value(QStringLiteral("needForceUpdate")).toBool()};
}

bool isCurrentVersionCanDoNext(const QString &platformName, QWidget *parent)
{
    return isCurrentVersionCanDoNext(QStringList{platformName}, parent);
}

bool isCurrentVersionCanDoNext(const QStringList &platformNames, QWidget *parent)
{
    if (platformNames.isEmpty())
        return true;
    QStringList unsupported;
    bool force = false;
    for (const QString &name : platformNames) {
        const PlatformVersionSupport support = platformVersionSupport(name);
        if (support.supported)
            continue;
        unsupported.append(name);
        // One required update makes the whole question a required one: with two unsupported
        // platforms of which one is forced, Cancel stops the broadcast for both.
        force = force || support.forceUpdate;
    }
    if (unsupported.isEmpty())
        return true;
    const QStringList order = VEXChannelCommands::instance()->supportedPlatforms();
    // Sorted by the order of the supported platforms, so the message does not depend on the order
    // of selection.
    std::sort(unsupported.begin(), unsupported.end(),
              [&order](const QString &a, const QString &b) { return isPlatformOrderLessThan(a, b, order); });
    QStringList shown;
    for (const QString &name : std::as_const(unsupported))
        shown.append(translatePlatformName(name));
    const QString message =
        QTStr(force ? "Channels.needUpdate" : "Channels.suggestUpdate").arg(shown.join(QLatin1Char(',')));
    CHANNELS_LOG_INFO("the program's version does not support: %s", unsupported.join(',').toUtf8().constData());
    const auto answer = onMainThread([parent, &message] {
        return VEXAlertView::question(parent ? parent : getMainWindow(), QTStr("Alert.Title"), message,
                                      QDialogButtonBox::Yes | QDialogButtonBox::Cancel, QDialogButtonBox::NoButton);
    });
    if (answer == QDialogButtonBox::Yes) {
        onMainThread([] {
            if (const auto &starter = updateStarter())
                starter();
            return true;
        });
        return false;
    }
    // Reached on any answer but Yes: a suggested update lets the broadcast go on, a required one
    // does not.
    return !force;
}

bool checkVersion()
{
    QStringList names;
    for (const QVariantMap &record : VEXChannelDataAPI::getInstance()->getCurrentSelectedChannels(ChannelType))
        names.append(getInfo(record, g_channelName, QString()));
    return isCurrentVersionCanDoNext(names, nullptr);
}

bool checkChannelsState()
{
    // With nothing selected the version check gets an empty list and passes, so the user sees the
    // warning below and no update question.
    if (!checkVersion())
        return false;
    if (VEXChannelDataAPI::getInstance()->currentSelectedCount() > 0)
        return true;
    CHANNELS_LOG_INFO("no channel is selected for the broadcast");
    onMainThread([] {
        VEXAlertView::warning(getMainWindow(), QTStr("Alert.Title"), QTStr("Channels.ErrorEmptyChannelMessage"),
                              QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        return true;
    });
    return false;
}
