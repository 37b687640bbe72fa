/*
 * Forwards Qt's messages to the product log with a "[QT::...]" prefix and supplies the launch
 * duration line and local time texts. Qt's severity survives mainly in that prefix, because most
 * types are written at debug level. The duration is measured on the steady clock from
 * GlobalVars::startTime, so changes of the system time do not affect it.
 */
#include "qt-message-hook.h"

#include "app-log.h"
#include "global-vars.h"

#include <QDateTime>

#include <chrono>

void QtMessageCallback(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The local byte array keeps the text alive for the log calls, which take it as a "%s"
    // argument so that percent signs in a message are not read as format.
    const QByteArray text = message.toLocal8Bit();
    const char *file = context.file;
    const int line = context.line;
    switch (type) {
    case QtDebugMsg:
        vex_debug(false, "QTLog", file, line, 1, "[QT::Debug] %s", text.constData());
        break;
    case QtWarningMsg:
        // These two texts mean that a queued or named call was not delivered, so they alone are
        // raised to warnings under the application's module; the location logged is this line, not
        // Qt's.
        if (message.contains(QLatin1String("QMetaObject::invokeMethod: No such method")) ||
            message.contains(QLatin1String("QMetaMethod::invoke: Unable to handle unregistered datatype"))) {
            vex_warn(false, APP_MODULE, __FILE__, __LINE__, 1, "%s", text.constData());
        } else {
            vex_debug(false, "QTLog", file, line, 1, "[QT::Warning] %s", text.constData());
        }
        break;
    case QtCriticalMsg:
        vex_debug(false, "QTLog", file, line, 1, "[QT::Critical] %s", text.constData());
        break;
    case QtFatalMsg:
        vex_info(false, "QTLog", file, line, 1, "[QT::Fatal] %s", text.constData());
        break;
    case QtInfoMsg:
        vex_debug(false, "QTLog", file, line, 1, "[QT::Info] %s", text.constData());
        break;
    }
}

void printTotalStartTime()
{
    const auto elapsed = std::chrono::steady_clock::now() - GlobalVars::startTime;
    // The cast drops the fraction: 3.9 seconds are logged as "3".
    const std::string seconds = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count());
    const vex_log_fields_t fields{{"launchDuration", seconds.c_str()}};
    vex_logex(false, VEX_LOG_LEVEL_INFO, APP_MODULE, __FILE__, __LINE__, fields, 0, "VexilRazeStudio launch duration");
}

std::string CurrentDateTimeString()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toStdString();
}

std::string CurrentTimeString()
{
    // Includes the date, exactly as CurrentDateTimeString does.
    return CurrentDateTimeString();
}
