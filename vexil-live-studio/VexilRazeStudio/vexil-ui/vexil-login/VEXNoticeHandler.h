#pragma once
// The product's service notices: the list the gateway publishes, kept for the
// process (the first list stored wins), and the notices already shown,
// remembered across runs in "user/notice.bin". Main thread.
#include <vex-async-result.h>

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class VEXNoticeHandler : public QObject
{
    Q_OBJECT
public:
    using Notice = QMap<QString, QVariant>;
    using NoticeList = QMap<int, Notice>;

    static VEXNoticeHandler *getInstance();

    // Fetches the list (when none is stored yet it becomes the process's list),
    // then calls back on the main thread with the new notice, empty when there
    // is none. Nothing is called back once the receiver is gone.
    void getNoticeInfoFromRemote(const QObject *receiver, const QString &url, const QString &hmacKey,
                                 const std::function<void(const Notice &)> &callback);
    // Parses a reply body (a JSON array of records keyed by "noticeSeq"); an
    // empty body stores an empty list only when nothing is stored yet.
    void saveNoticeInfo(const QByteArray &data);
    // Adds the numbers of the seen-notice file to the seen set.
    void getUsedNoticeSeqs();
    // The newest notice neither seen nor expired, recorded as seen (expired
    // ones passed over are recorded too); waits for the list when none is
    // stored yet, at most the request's time-out and a margin (then the list
    // of the process is empty).
    Notice getNewNotice();

    bool hasNoticeList() const;
    static QString seenNoticeFilePath();
    // The seen numbers a seen-notice file's text holds.
    static QList<int> parseSeenNotices(const QByteArray &text);

signals:
    void noticeListStored();

private:
    VEXNoticeHandler() = default;
    NoticeList waitForNoticeList();

    mutable QMutex m_lock;
    vex::AsyncResult<NoticeList> m_notices;
    QSet<int> m_seen;
};
