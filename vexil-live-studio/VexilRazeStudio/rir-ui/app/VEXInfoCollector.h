#pragma once
// A diagnostic description of every scene, item, source, filter and audio
// device (and the encoders of an output) written as one log entry. Runs on
// the caller's worker thread; uses only librir's thread-safe queries.
#include <rir/rir.hpp>

#include <QJsonObject>
#include <QObject>
#include <QString>

class VEXInfoCollector : public QObject
{
    Q_OBJECT
public:
    explicit VEXInfoCollector(QObject *parent) : QObject(parent) {}

    static void logMsg(QString message, const RIROutput &output);
    // Indented JSON of {"filter[n]": [...]} of one source; empty without filters.
    static QString getFilterList(rir_source_t *source);
    // The document logMsg writes.
    static QJsonObject collect(const QString &message, const RIROutput &output);
};
