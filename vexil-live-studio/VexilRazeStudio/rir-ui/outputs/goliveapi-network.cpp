/*
 * Fetches the streaming configuration from a service and decides whether the stream may go on with
 * it. MultitrackVideoAutoConfigURL picks the address, and DownloadGoRazeConfig posts the request,
 * parses the reply and passes it to HandleGoRazeApiErrors before returning it. Problems leave as
 * MultitrackVideoError exceptions, so a returned configuration has passed the status check or been
 * accepted by the user.
 */
#include "goliveapi-network.h"

#include "goliveapi-censoredjson.h"
#include "output-host.h"

#include <RemoteTextThread.h>
#include <VEXAlertView.h>

#include <rir/base.h>
#include <rir/rir.hpp>

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>
#include <QWidget>

#include <mutex>
#include <optional>

namespace {

constexpr int kConfigRequestTimeoutSec = 5;

// The arguments are scanned once and the result is kept for the process. The first match wins, and
// the loop bound ignores a flag that comes last with no value after it.
std::optional<QString> command_line_config_url()
{
    static std::once_flag once;
    static std::optional<QString> url;
    std::call_once(once, [] {
        const QStringList args = QCoreApplication::arguments();
        for (qsizetype i = 0; i + 1 < args.size(); ++i) {
            if (args[i] == QLatin1String("--config-url")) {
                url = args[i + 1];
                return;
            }
        }
    });
    return url;
}

// Asks on the parent's thread whether to go on with a configuration that came with a warning.
void warning_question(QWidget *parent, const QString &message)
{
    QDialogButtonBox::StandardButton answer = QDialogButtonBox::NoButton;
    // The lambda writes to a local variable by reference, so the call below has to finish before
    // this function goes on. That is why the connection type is chosen to block.
    auto ask = [&] {
        answer = VEXAlertView::question(
            parent, OutputStr("ConfigDownload.WarningMessageTitle"),
            QStringLiteral("<qt>%1</qt>").arg(message + OutputStr("FailedToStartStream.WarningRetry")),
            QDialogButtonBox::Yes | QDialogButtonBox::No);
    };
    QObject *context = parent ? static_cast<QObject *>(parent) : QCoreApplication::instance();
    if (context)
        QMetaObject::invokeMethod(context, ask, Qt::ConnectionType(BlockingConnectionTypeFor(context)));
    else
        ask();
    // Only No cancels, by exception. Any other answer returns normally, and the caller goes on.
    if (answer == QDialogButtonBox::No)
        throw MultitrackVideoError::cancel();
}

} // namespace

QString MultitrackVideoAutoConfigURL(rir_service_t *service)
{
    QString url;
    // A command line value wins even when it is empty. DownloadGoRazeConfig then reports the
    // missing address instead of falling back to the service's setting.
    if (const std::optional<QString> given = command_line_config_url()) {
        url = *given;
    } else {
        RIRDataAutoRelease settings = rir_service_get_settings(service);
        url = QString::fromUtf8(rir_data_get_string(settings, "multitrack_video_configuration_url"));
    }
    blog(LOG_INFO, "Go live URL: %s", url.toUtf8().constData());
    return url;
}

void HandleGoRazeApiErrors(QWidget *parent, const json &raw_json, const GoRazeApi::Config &config)
{
    // A reply without a status is accepted as it stands.
    if (!config.status)
        return;
    const GoRazeApi::Status &status = *config.status;
    if (status.result == GoRazeApi::StatusResult::Success)
        return;
    const QString html = status.html_en_us ? QString::fromStdString(*status.html_en_us)
                                           : OutputStr("FailedToStartStream.StatusMissingHTML");
    switch (status.result) {
    case GoRazeApi::StatusResult::Unknown: {
        // A status object without "result" reads as unknown: its value shows as null.
        const json &raw_status = raw_json.at("status");
        // dump prints the value as JSON, so a string such as "paused" is shown with its quotes and
        // a number without.
        const json result = raw_status.contains("result") ? raw_status.at("result") : json(nullptr);
        warning_question(
            parent, OutputStr("FailedToStartStream.WarningUnknownStatus").arg(QString::fromStdString(result.dump())));
        return;
    }
    case GoRazeApi::StatusResult::Warning:
        // With no encoder configurations there is nothing to go on with, so the warning ends the
        // attempt without a question.
        if (config.encoder_configurations.empty())
            throw MultitrackVideoError::warning(html);
        warning_question(parent, html);
        return;
    case GoRazeApi::StatusResult::Error:
        throw MultitrackVideoError::critical(html);
    default:
        return;
    }
}

GoRazeApi::Config DownloadGoRazeConfig(QWidget *parent, QString url, const GoRazeApi::PostData &post_data,
                                       const QString &multitrack_video_name)
{
    const json post_json = post_data;
    blog(LOG_INFO, "Go live POST data: %s", censoredJson(post_json, false).toUtf8().constData());

    if (url.isEmpty())
        throw MultitrackVideoError::critical(OutputStr("FailedToStartStream.MissingConfigURL"));

    // Must outlive the request, which gets a bare pointer into it along with the length in bytes.
    const std::string body = post_json.dump();
    std::string reply;
    std::string error;
    const bool ok =
        GetRemoteFile(url.toLocal8Bit().constData(), reply, error, nullptr, nullptr, "POST", body.c_str(),
                      {"Content-Type: application/json"}, nullptr, kConfigRequestTimeoutSec, true, int(body.size()));
    if (!ok)
        throw MultitrackVideoError::warning(
            OutputStr("FailedToStartStream.ConfigRequestFailed").arg(url, QString::fromStdString(error)));

    // Covers more than the parsing: the conversion to Config and the status lookup in
    // HandleGoRazeApiErrors can throw json exceptions too. All of them become the same warning,
    // which names the multitrack feature.
    try {
        const json raw = json::parse(reply, nullptr, true, false);
        blog(LOG_INFO, "Go live response data: %s", censoredJson(raw, true).toUtf8().constData());
        GoRazeApi::Config config = raw.get<GoRazeApi::Config>();
        // Runs before the return, so a status error or a refused warning leaves by exception and
        // the caller never receives that configuration.
        HandleGoRazeApiErrors(parent, raw, config);
        return config;
    } catch (const json::exception &e) {
        blog(LOG_INFO, "Failed to parse go live config: %s", e.what());
        throw MultitrackVideoError::warning(
            OutputStr("FailedToStartStream.FallbackToDefault").arg(multitrack_video_name));
    }
}
