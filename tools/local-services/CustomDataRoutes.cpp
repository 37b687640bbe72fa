#include "CustomDataRoutes.h"

#include "SessionCookie.h"
#include "local-services-constants.h"
#include "local-services-log.h"

#include <QJsonDocument>

namespace vex::localsvc {

namespace {

test::Reply jsonReply(const QJsonObject &object, int status = 200)
{
    return test::Reply::json(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

test::Reply failure(int status, const QString &message)
{
    return jsonReply({{QStringLiteral("code"), QString::number(status)}, {QStringLiteral("message"), message}}, status);
}

// The "customData" object of an upload; empty when the body has none.
QJsonObject uploadedData(const test::RecordedRequest &request)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    return document.object().value(QStringLiteral("customData")).toObject();
}

} // namespace

void installCustomDataRoutes(test::StandInServer &server, AccountFile &accounts, ChannelFile &channels)
{
    for (const QByteArray &base : kAuthBases) {
        const QByteArray list = base + "/custom-data";
        server.route("GET", list, [&accounts, &channels](const test::RecordedRequest &request) {
            const auto account = requestAccount(accounts, request);
            if (!account)
                return sessionExpiredReply();
            return test::Reply::json(QJsonDocument(channels.entries(account->userCode)).toJson(QJsonDocument::Compact));
        });
        server.route("POST", list, [&accounts, &channels](const test::RecordedRequest &request) {
            const auto account = requestAccount(accounts, request);
            if (!account)
                return sessionExpiredReply();
            const QJsonObject data = uploadedData(request);
            if (data.isEmpty())
                return failure(400, QStringLiteral("no customData object"));
            QString error;
            const QJsonObject added = channels.add(account->userCode, data, &error);
            if (added.isEmpty()) {
                LOCALSVC_WARN("custom channel not stored: %s", qUtf8Printable(error));
                return failure(500, QStringLiteral("the channel could not be stored"));
            }
            return jsonReply(added);
        });
        server.routePrefix("*", list + '/', [&accounts, &channels, list](const test::RecordedRequest &request) {
            const auto account = requestAccount(accounts, request);
            if (!account)
                return sessionExpiredReply();
            bool number = false;
            const qint64 sequence = request.path.mid(list.size() + 1).toLongLong(&number);
            if (!number || sequence < 1)
                return failure(404, QStringLiteral("no such channel"));
            QString error;
            ChannelFile::Outcome outcome = ChannelFile::Outcome::Failed;
            QJsonObject entry;
            if (request.method == "PUT") {
                const QJsonObject data = uploadedData(request);
                if (data.isEmpty())
                    return failure(400, QStringLiteral("no customData object"));
                outcome = channels.update(account->userCode, sequence, data, &entry, &error);
            } else if (request.method == "DELETE") {
                outcome = channels.remove(account->userCode, sequence, &error);
                entry = {{QStringLiteral("customUserDataSeq"), sequence}};
            } else {
                return failure(405, QStringLiteral("not allowed"));
            }
            if (outcome == ChannelFile::Outcome::NoSuchEntry)
                return failure(404, QStringLiteral("no such channel"));
            if (outcome == ChannelFile::Outcome::Failed) {
                LOCALSVC_WARN("custom channel change not stored: %s", qUtf8Printable(error));
                return failure(500, QStringLiteral("the change could not be stored"));
            }
            return jsonReply(entry);
        });
        // The first version's list: channels of that API were never kept here.
        server.route("GET", base + "/publisher/v2/rtmps", [&accounts](const test::RecordedRequest &request) {
            if (!requestAccount(accounts, request))
                return sessionExpiredReply();
            return test::Reply::json("[]");
        });
    }
}

} // namespace vex::localsvc
