#pragma once
// A probe's report file, written whole: the test reads it while the program runs, and a file
// truncated and then written could be read empty in between.
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QString>

inline bool vex_probe_write_report(const QString &path, const QJsonObject &report)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(report).toJson());
    return file.commit();
}
