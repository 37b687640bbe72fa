#pragma once

// What the logger would upload, kept in a local spool file: one JSON object
// per line. Tokens never reach it.

#include "logger-args.h"

#include <vex-log-record.h>

#include <QFile>
#include <QJsonObject>
#include <QMap>
#include <QString>

namespace vex::logger {

class VEXLoggerSpool
{
public:
    explicit VEXLoggerSpool(const LoggerArgs &args);

    // <config>/VexilRazeStudio/logger-spool/<session>/logger_<pid>_<uuid>.jsonl
    static QString spool_path(const LoggerArgs &args);

    bool open(QString *error);
    QString path() const { return m_file.fileName(); }

    // Handles one channel record; returns true for the quit record.
    bool handle_record(const char *data, int length);
    void flush() { m_file.flush(); }

private:
    struct Project
    {
        QString name;
        QString userId;
        QMap<QString, QString> globalFields;
    };

    Project &project(bool kr) { return kr ? m_kr : m_default; }
    void write(QJsonObject entry);

    LoggerArgs m_args;
    QFile m_file;
    Project m_default;
    Project m_kr;
};

} // namespace vex::logger
