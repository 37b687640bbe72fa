#pragma once

// What the logger would upload, kept in a local spool file: one JSON object
// per line, keys in alphabetical order. Tokens never reach it.

#include "logger-args.h"

#include <vex-log-record.h>

#include <QFile>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <string>

namespace vex::logger {

class VEXLoggerSpool
{
public:
    explicit VEXLoggerSpool(const LoggerArgs &args);
    ~VEXLoggerSpool();

    // <config>/VexilRazeStudio/logger-spool/<session>/logger_<pid>_<uuid>.jsonl
    static QString spool_path(const LoggerArgs &args);

    bool open(QString *error);
    QString path() const { return m_file.fileName(); }

    // Handles one channel record; returns true for the quit record. The text
    // is gathered and written in large pieces: flush() writes what is pending.
    bool handle_record(const char *data, int length);
    void flush();

    // "module: message" of the last error line, for a crash record.
    QString lastError() const { return m_lastError; }
    // The global fields and the user id the process sent for its default project.
    const QMap<QString, QString> &globalFields() const { return m_default.globalFields; }
    QString userId() const { return m_default.userId; }
    // Attributes of the machine every later line carries ("attributes"); none by default.
    void setAttributes(const QMap<QString, QString> &attributes);
    // Told of every global field the process sets, after the spool kept it.
    void setGlobalFieldHook(std::function<void(const QString &key, const QString &value)> hook)
    {
        m_fieldHook = std::move(hook);
    }

private:
    struct Project
    {
        QString name;
        QString userId;
        QMap<QString, QString> globalFields;
        // Their JSON text, made once per change rather than per line.
        std::string nameJson;
        std::string userIdJson;
        std::string globalFieldsJson;
        // A line's text around its thread and time: from "project" to "thread"
        // and from the end of the time to the end of the entry.
        std::string lineMiddle;
        std::string lineTail;
    };

    Project &project(bool kr) { return kr ? m_kr : m_default; }
    void refresh(Project &project);
    void begin();
    void end(); // "source", "version" and the end of the entry
    void appendProject(const Project &project);
    void appendRecord(const char *record);
    void writeLine(const vex::log::LineView &line);
    void appendTime(const vex::log::RecordTime &time);

    LoggerArgs m_args;
    QFile m_file;
    Project m_default;
    Project m_kr;
    std::unique_ptr<vex::log::LineView> m_view;
    std::string m_sourceJson;
    // The opening of a line entry: its attributes, when there are any, up to "fields".
    std::string m_lineHead = "{\"fields\":";
    std::string m_versionJson;
    std::string m_tail;
    std::string m_out;
    // The time text of the last line and the second it stands for.
    vex::log::RecordTime m_timeSecond{};
    std::string m_timeText;
    QString m_lastError;
    std::function<void(const QString &, const QString &)> m_fieldHook;
};

} // namespace vex::logger
