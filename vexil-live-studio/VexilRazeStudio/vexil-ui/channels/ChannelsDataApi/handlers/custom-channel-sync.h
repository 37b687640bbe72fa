#pragma once
// Custom server channels (RTMP, SRT, RIST) follow the account on the product's
// account server: each one is kept there as a copy of its record under a server
// sequence, uploaded when added, changed and deleted there, and every refresh
// brings the store in line with the account's list. An account still on the
// service's old interface is moved over once.
#include <ChannelRefresh.h> // endRefresh: each answered request ends one update of the refresh pass
#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QNetworkCookie>
#include <QSet>
#include <QString>
#include <QVariant>

namespace vex::http {
class Reply;
}

// Uploads a custom channel that has no server sequence yet. True, also for an
// id the store does not hold (nothing is sent then).
bool RTMPAddToVexil(const QString &uuid);
// Uploads the changed record of a channel that has a server sequence; a
// refused change puts the record's backup back.
bool RTMPUpdateToVexil(const QString &uuid);
// Asks the server to delete the channel; the store removes it when the server confirms.
bool RTMPDeleteToVexil(const QString &uuid);
// True while the server has not answered an upload of the channel: a list it
// sent meanwhile may lack the channel or hold it without its sequence.
bool isChannelAddOnItsWay(const QString &uuid);
// A mark of the uploads sent and answered so far, and whether an upload of the
// channel was sent or answered after the mark: a list asked for before it may
// lack the channel even once the upload is answered.
quint64 channelUploadsMark();
bool isChannelUploadedSince(const QString &uuid, quint64 mark);
// Uploads a channel the service's current interface lacks, or (isFlag, empty
// id) the record that marks the account as moved over.
bool AddOrgDataToNewApi(const QString &uuid, bool isFlag);
// Downloads the account's list and reconciles the store with it; an empty list
// moves the account over from the old interface.
void updateAllRtmps();
// The old interface's list, asked for by a pass that began with the store's
// channels `asked` at the uploads' mark `uploadsMark`.
void updateAllRtmpsV1(const QSet<QString> &asked, quint64 uploadsMark);
// Reconciles a downloaded list on the global thread pool. `asked` holds the ids
// of the channels the store had when the list was asked for, `uploadsMark` the
// uploads' mark then: only those channels can be missing from it, and only
// when no upload of theirs was sent or answered since (one added or uploaded
// since is kept).
void updateRTMPCallback(const QByteArray &data, bool isNewApi, const QSet<QString> &asked, quint64 uploadsMark);

QMap<QString, QVariant> createVexilHeader();
QNetworkCookie createVexilCookie();
// The upload body of a channel ({"customData": record without the local keys}).
QJsonObject createJsonArrayFromInfo(const QString &uuid);
// Tells the store and the user about a failed request of the sync.
void ChannelsNetWorkPretestWithAlerts(const vex::http::Reply &reply, bool notify);

// Installs these functions as the store's custom channel service.
void vex_install_custom_channel_sync();
