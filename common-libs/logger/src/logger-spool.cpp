#include "logger-spool.h"

#include <vex-mac-api.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

namespace vex::logger {

namespace {

QString levelName(int32_t level)
{
    static const char *const names[] = {"ERROR", "WARN", "INFO", "DEBUG"};
    return QString::fromLatin1(names[level]);
}

QJsonObject pairsObject(const std::map<std::string, std::string> &pairs)
{
    QJsonObject object;
    for (const auto &[key, value] : pairs)
        object.insert(QString::fromStdString(key), QString::fromStdString(value));
    return object;
}

QJsonObject mapObject(const QMap<QString, QString> &map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

} // namespace

VEXLoggerSpool::VEXLoggerSpool(const LoggerArgs &args) : m_args(args)
{
    m_default.name = args.projectName;
    m_kr.name = args.krProjectName;
}

QString VEXLoggerSpool::spool_path(const LoggerArgs &args)
{
    QString stem = args.parentPid + QLatin1Char('_') + args.uuid;
    // The name parts come from the command line: only a plain name is used as a file name.
    if (!vex::log::is_plain_name(stem))
        stem = QStringLiteral("unnamed");
    return vex_libutil_api_mac::vex_get_mac_app_data_dir() + QStringLiteral("/VexilRazeStudio/logger-spool/") +
           args.session + QStringLiteral("/logger_") + stem + QStringLiteral(".jsonl");
}

bool VEXLoggerSpool::open(QString *error)
{
    const QString path = spool_path(m_args);
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error)
            *error = m_file.errorString();
        return false;
    }
    m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void VEXLoggerSpool::write(QJsonObject entry)
{
    entry.insert(QStringLiteral("source"), m_args.logSource);
    entry.insert(QStringLiteral("version"), m_args.version);
    m_file.write(QJsonDocument(entry).toJson(QJsonDocument::Compact));
    m_file.write("\n");
}

bool VEXLoggerSpool::handle_record(const char *data, int length)
{
    vex::log::Record record;
    if (!vex::log::parse_record(data, length, &record))
        return false;
    const bool kr = record.region;
    switch (record.type) {
    case vex::log::kRecordQuit:
        write({{QStringLiteral("record"), QStringLiteral("quit")}});
        m_file.flush();
        return true;
    case vex::log::kRecordUserId:
        project(kr).userId = QString::fromUtf8(record.text);
        write({{QStringLiteral("record"), QStringLiteral("userId")},
               {QStringLiteral("project"), project(kr).name},
               {QStringLiteral("userId"), project(kr).userId}});
        return false;
    case vex::log::kRecordAddGlobalField:
        project(kr).globalFields.insert(QString::fromUtf8(record.key), QString::fromUtf8(record.value));
        write({{QStringLiteral("record"), QStringLiteral("addGlobalField")},
               {QStringLiteral("project"), project(kr).name},
               {QStringLiteral("key"), QString::fromUtf8(record.key)},
               {QStringLiteral("value"), QString::fromUtf8(record.value)}});
        return false;
    case vex::log::kRecordRemoveGlobalField:
        project(kr).globalFields.remove(QString::fromUtf8(record.text));
        write({{QStringLiteral("record"), QStringLiteral("removeGlobalField")},
               {QStringLiteral("project"), project(kr).name},
               {QStringLiteral("key"), QString::fromUtf8(record.text)}});
        return false;
    case vex::log::kRecordSubprocessException:
    case vex::log::kRecordRuntimeStats:
        write({{QStringLiteral("record"), record.type == vex::log::kRecordSubprocessException
                                              ? QStringLiteral("subprocessException")
                                              : QStringLiteral("runtimeStats")},
               {QStringLiteral("project"), m_default.name},
               {QStringLiteral("pairs"), pairsObject(record.pairs)}});
        return false;
    case vex::log::kRecordLine: {
        const vex::log::LineRecord &line = record.line;
        if (line.level < 0 || line.level > 3)
            return false; // not uploaded
        QJsonObject fields;
        for (const auto &f : line.fields)
            fields.insert(QString::fromUtf8(f.first), QString::fromUtf8(f.second));
        QJsonObject entry{{QStringLiteral("record"), QStringLiteral("line")},
                          {QStringLiteral("project"), project(kr).name},
                          {QStringLiteral("level"), levelName(line.level)},
                          {QStringLiteral("module"), QString::fromUtf8(line.module)},
                          {QStringLiteral("line"), line.line},
                          {QStringLiteral("thread"), qint64(line.thread_id)},
                          {QStringLiteral("time"), QString::fromLatin1(vex::log::datetime_to_string(line.time))},
                          {QStringLiteral("message"), QString::fromUtf8(line.message)},
                          {QStringLiteral("fields"), fields},
                          {QStringLiteral("globalFields"), mapObject(project(kr).globalFields)},
                          {QStringLiteral("userId"), project(kr).userId}};
        if (line.has_file)
            entry.insert(QStringLiteral("file"), QString::fromUtf8(line.file));
        write(entry);
        return false;
    }
    default:
        return false;
    }
}

} // namespace vex::logger
