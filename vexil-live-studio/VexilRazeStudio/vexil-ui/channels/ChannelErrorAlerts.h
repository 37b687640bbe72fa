#pragma once
// The errors met while channels are created and refreshed: queued in the
// channel store as error records and shown as one alert when a refresh pass
// has ended; the alert of one error code is never on screen twice at once.
#include <VEXErrorHandler.h>

#include <QString>
#include <QVariantMap>

#include <functional>

class QWidget;

// Queues the channel record's error ("error_ret_data", "error_string").
void addErrorFromInfo(const QVariantMap &record);
// Queues an error result with its alert text.
void addErrorFromRetData(const VEXErrorHandler::RetData &result);
// An error record of a platform's schedule list; not queued.
QVariantMap createScheduleGetError(const QString &platformName, const VEXErrorHandler::RetData &result);
// Once the store is initialised and no platform update runs: shows the last
// queued error and drops the others; releases the channels bar.
void showNetworkErrorAlert();
// Shows the result's alert unless the alert of its code is on screen.
void showAlertOnlyOnce(const VEXErrorHandler::RetData &result);
// Tells the user once that the channel's broadcast list is empty (main thread).
void handleEmptyChannel(const QString &uuid);

// Runs a function with the parent the main window chooses for an alert (the
// product window installs it); without one the main frame is the parent.
using AlertParentRunner = std::function<void(std::function<void(QWidget *)>)>;
void setAlertParentRunner(AlertParentRunner runner);
void runWithAlertParent(const std::function<void(QWidget *)> &show);
