// The log line and analytics record of a matched error.

#include "error-handler-internal.h"
#include "frontend-internal.h"

#include <vex-http-log.h>
#include <vex-app-info.h>

using namespace vex::errorhandler;

namespace {
constexpr int kAnalogErrorCode = 10;

// The record holds addresses and keys with "%" doubled; the line carries them as text.
QString plain(QString text)
{
    return text.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

// What leaves in a line or a record is masked as request lines are: an alert's text and an
// output's last error may hold a stream address with its key, or a token.
QString masked(const QString &text)
{
    return vex::http::maskSecrets(text);
}

void writeLine(bool region, const QString &message, const QMap<QString, QString> &fields)
{
    QList<QPair<QByteArray, QByteArray>> pairs;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        pairs.append({it.key().toUtf8(), it.value().toUtf8()});
    const vex_log_fields_t logFields = vex_to_fields(pairs);
    // The message goes in as an argument so that a "%" in it cannot cost the line.
    vex_logex(region, VEX_LOG_LEVEL_INFO, kModule, __FILE__, __LINE__, logFields, 1, "%s",
              message.toUtf8().constData());
}
} // namespace

void VEXErrorHandler::printLog(const RetData &record, bool forced)
{
    const ExtraData &context = record.extraData;
    if (!forced && !(instance()->logEnabled() && context.printLog))
        return;
    const QString platformName = context.values.value(QStringLiteral("logPlatformName"));
    const QString heading = QStringLiteral("%1 matched the error case. platformName: %2")
                                .arg(QStringLiteral("Error handler"), platformName);
    QString body = QStringLiteral("\nvexilErrorCode: ") + QString::number(record.vexilCode) +
                   QStringLiteral("\nvexilErrorName: ") + record.vexilName + QStringLiteral("\nalertKey: ") +
                   plain(record.alertKey) + QStringLiteral("\nalertMsg: ") + record.alertMsg +
                   QStringLiteral("\nisExactMatch: ") +
                   (record.isExactMatch ? QStringLiteral("true") : QStringLiteral("false"));
    if (!record.logAppendText.isEmpty())
        body += QLatin1Char('\n') + record.logAppendText;
    const QString url = masked(plain(context.url));
    const QString regionUrl = masked(plain(context.regionUrl));
    body = masked(body);
    const QString message = heading + QStringLiteral("\nerrorUrl: ") + url + body;
    const QString regionMessage = heading + QStringLiteral("\nerrorUrl: ") + regionUrl + body;

    QMap<QString, QString> fields;
    fields.insert("dev", vex_vexil_is_dev() ? "true" : "false");
    fields.insert("errcode", QString::number(record.vexilCode));
    fields.insert("errname", record.vexilName);
    fields.insert("isExactMatch", record.isExactMatch ? "true" : "false");
    fields.insert("msgkey", plain(record.alertKey));
    fields.insert("platformName", platformName);
    fields.insert("platformPhase", record.macroPrefix);
    fields.insert("type", "APIError");
    fields.insert("url", url);
    for (auto it = fields.begin(); it != fields.end(); ++it)
        it.value() = masked(it.value());

    QVariantMap analog;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        analog.insert(it.key(), it.value());
    vex_send_analog(static_cast<AnalogType>(kAnalogErrorCode), analog);

    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.value().isEmpty()) {
            it.value() = QStringLiteral("empty");
            vex_warn(false, kModule, __FILE__, __LINE__, 2, "%s fields value is empty, which key is: %s",
                     "Error handler", it.key().toUtf8().constData());
        }
    }
    writeLine(false, message, fields);
    if (!regionUrl.isEmpty() && regionUrl != url) {
        fields.insert("url", regionUrl);
        writeLine(true, regionMessage, fields);
    }
}
