#pragma once
// Reconciles the store's custom channels with one downloaded list of the
// account server, on the global thread pool; deleted by the pool after run.
// Its end closes one outstanding request of the refresh.
#include <QByteArray>
#include <QMap>
#include <QRunnable>
#include <QSet>
#include <QString>
#include <QVariant>

class RtmpRun : public QRunnable
{
public:
    // Only the channels in `asked` (the store's when the list was asked for, at
    // the uploads' mark `uploadsMark`) can be missing from the list.
    RtmpRun(const QByteArray &data, bool isNewApi, const QSet<QString> &asked, quint64 uploadsMark);
    ~RtmpRun() override;
    void run() override;

    using Snapshot = QMap<QString, QMap<QString, QVariant>>;
    void searchMatchedV2(Snapshot &snapshot, QSet<QString> &matched, const QVariant &element) const;
    void searchMatched(const QMap<QString, QVariant> &mapping, Snapshot &snapshot, QSet<QString> &matched,
                       const QVariant &element) const;
    void removeExpiredData(const Snapshot &snapshot, const QSet<QString> &matched) const;

    // The server's copy of a custom channel as the store may take it: the keys
    // that only this machine keeps are dropped, the type is a custom server
    // type, and the id is a fresh one when the server's is missing or taken.
    static QVariantMap sanitisedServerRecord(const QVariantMap &customData, const Snapshot &snapshot,
                                             const QSet<QString> &matched);

private:
    QByteArray data;
    bool isNewApi;
    QSet<QString> asked;
    quint64 uploadsMark;
};
