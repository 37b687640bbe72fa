/*
 * Builds the three kinds of multitrack video error, turns one into a message box whose answer
 * decides about going live without multitrack video, and picks the Qt connection type for calls
 * into another object's thread.
 */
#include "multitrack-video-error.h"

#include "output-host.h"

#include <VEXAlertView.h>
#include <vex-frontend-api.h>

#include <QObject>
#include <QThread>

#include <utility>

MultitrackVideoError MultitrackVideoError::critical(QString error)
{
    return {Type::Critical, std::move(error)};
}

MultitrackVideoError MultitrackVideoError::warning(QString error)
{
    return {Type::Warning, std::move(error)};
}

MultitrackVideoError MultitrackVideoError::cancel()
{
    return {Type::Cancel, {}};
}

bool MultitrackVideoError::ShowDialog(QWidget *parent, const QString &multitrack_video_name) const
{
    if (type == Type::Critical) {
        vex_alert_error_message(parent, OutputStr("Output.StartStreamFailed"), error, QDialogButtonBox::Ok,
                                QDialogButtonBox::Ok);
        return false;
    }
    if (type == Type::Warning) {
        const QString text =
            error + OutputStr("FailedToStartStream.WarningRetryNonMultitrackVideo").arg(multitrack_video_name);
        return VEXAlertView::question(parent, OutputStr("Output.StartStreamFailed"), text,
                                      QDialogButtonBox::Yes | QDialogButtonBox::No) == QDialogButtonBox::Yes;
    }
    return false;
}

int BlockingConnectionTypeFor(QObject *object)
{
    // A blocking queued call to the calling thread would deadlock, because the caller would wait
    // for an event loop it is holding up itself. A null object takes the blocking queued type.
    return object && object->thread() == QThread::currentThread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection;
}
