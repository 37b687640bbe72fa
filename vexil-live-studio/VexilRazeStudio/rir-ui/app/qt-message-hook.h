#pragma once
// Qt's own messages into the product log, and the start-up time texts.
#include <QString>
#include <QtGlobal>

#include <string>

void QtMessageCallback(QtMsgType type, const QMessageLogContext &context, const QString &message);
// Logs the whole seconds since the start with the field "launchDuration".
void printTotalStartTime();
// "yyyy-MM-dd hh:mm:ss.zzz", local time.
std::string CurrentDateTimeString();
std::string CurrentTimeString();
