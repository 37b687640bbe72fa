/*
 * Starts a stream and judges the outcome from the window's state and from the signals it sends
 * during the start call. When the set-up goes on after that call, watchBackgroundSetup waits for
 * the first of StreamingStarting and StreamingStopped, and a stop puts the store back to ready.
 */
#include "go-live-stream.h"

#include "RIRBasic.h"
#include "VEXChannelDataAPI.h"
#include "channel-data.h"
#include "main-window-constants.h"
#include "main-window-log.h"

#include <QObject>

#include <memory>
#include <utility>

namespace {

// A set-up that goes on in the background: its end decides the broadcast.
void watchBackgroundSetup(RIRBasic *window)
{
    // Shared, because the lambdas are made before the connections they must drop are stored.
    // Whichever signal comes first removes both, so a later stop of a running stream is not taken
    // for a failed set-up.
    auto connections = std::make_shared<std::pair<QMetaObject::Connection, QMetaObject::Connection>>();
    auto done = [connections] {
        QObject::disconnect(connections->first);
        QObject::disconnect(connections->second);
    };
    connections->first = QObject::connect(window, &RIRBasic::StreamingStarting, window, [done] {
        MAIN_LOG_INFO("the stream's set-up is done, the stream starts");
        done();
    });
    connections->second = QObject::connect(window, &RIRBasic::StreamingStopped, window, [done] {
        MAIN_LOG_ERROR("\"error :StartStreaming\" (the stream's set-up failed)");
        done();
        VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
        emit store->startFailed();
        emit store->sigTrySetBroadcastState(channel_data::ReadyState);
    });
}

} // namespace

bool startGoLiveStream(RIRBasic *window)
{
    if (!window)
        return false;
    // What the start call did before it returned.
    bool preparing = false, starting = false, stopped = false;
    // The connections end with this local object, so no later signal writes to the captured flags
    // after the function has returned.
    QObject probe;
    QObject::connect(window, &RIRBasic::StreamingPreparing, &probe, [&preparing] { preparing = true; });
    QObject::connect(window, &RIRBasic::StreamingStarting, &probe, [&starting] { starting = true; });
    QObject::connect(window, &RIRBasic::StreamingStopped, &probe, [&stopped] { stopped = true; });
    window->StartStreaming();
    if (window->getState(0) != 0 || window->StreamingStartPending() || window->StreamingActive())
        return true;
    // Multitrack video starts its outputs later: the go-live counts as started
    // while its set-up still runs, and only then.
    if (!preparing || starting || stopped)
        return false;
    // Read only for the wording of the log; the result is already decided.
    const bool multitrack =
        config_get_bool(window->ProfileConfig(), config::kSectionStream1, config::kEnableMultitrackVideo);
    MAIN_LOG_INFO("the stream's set-up runs in the background (multitrack video %s)",
                  multitrack ? "on" : "offered by the service");
    watchBackgroundSetup(window);
    return true;
}
