#pragma once

// The custom channels each account keeps on the server (owner-only file): the channel
// records as the program uploads them, each under a sequence number of the server.

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QString>

namespace vex::localsvc {

class ChannelFile
{
public:
    enum class Outcome { Done, NoSuchEntry, Failed };

    explicit ChannelFile(const QString &path);
    bool load(QString *error);

    // The account's entries, each {"customData": ..., "customUserDataSeq": n}, in sequence order.
    QJsonArray entries(const QString &userCode) const;
    // The new entry, or an empty object with the error.
    QJsonObject add(const QString &userCode, const QJsonObject &customData, QString *error);
    Outcome update(const QString &userCode, qint64 sequence, const QJsonObject &customData, QJsonObject *entry,
                   QString *error);
    Outcome remove(const QString &userCode, qint64 sequence, QString *error);
    // Every account's channel whose "rtmp_url" begins with `from` gets `to` in its place: the number
    // of channels changed, or -1 with the error (nothing changed then).
    int replaceAddressPrefix(const QString &from, const QString &to, QString *error);

private:
    static QJsonObject entry(qint64 sequence, const QJsonObject &customData);
    bool saveLocked(QString *error) const;

    const QString m_path;
    mutable QMutex m_mutex;
    QMap<QString, QMap<qint64, QJsonObject>> m_channels; // user code -> sequence -> custom data
    qint64 m_nextSequence = 1;
};

} // namespace vex::localsvc
