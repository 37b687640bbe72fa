/*
 * Answers Giphy-style sticker requests from a generated catalogue and records what was asked. The
 * constructor registers the routes on a server passed in by reference; trending and search both go
 * through page(), which logs the request and then either applies the chosen failure or builds one
 * slice of the list. The image links in that slice lead to the /giphy/ route, where one GIF body
 * serves every path. Handlers and accessors meet in one State guarded by its mutex, so a test can
 * change settings while requests come in.
 */
#include "vex-giphy-stand-in.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QUrl>
#include <QUrlQuery>

namespace vex::test {

// The route handlers hold this through a shared pointer, so it stays valid for them even after the
// GiphyStandIn object is gone.
struct GiphyStandIn::State
{
    mutable QMutex lock;
    QString base;
    int count = 0;
    QByteArray gif;
    Failure failure = Failure::None;
    QStringList words;
    QList<QPair<QString, int>> offsets;
    RecordedRequest last;
};

namespace {

// A query value as a web server reads it: "+" is a space.
QString formValue(const RecordedRequest &request, const QByteArray &name)
{
    for (const QByteArray &item : request.query.split('&')) {
        const qsizetype equals = item.indexOf('=');
        // The first match wins, and an item with no name before "=" is skipped. "+" is replaced
        // before percent-decoding, so an encoded plus survives: q=a+b%2Bc gives "a b+c".
        if (equals > 0 && item.left(equals) == name)
            return QUrl::fromPercentEncoding(QByteArray(item.mid(equals + 1)).replace('+', ' '));
    }
    return {};
}

QJsonObject rendition(const QString &url)
{
    return QJsonObject{{"url", url}, {"width", "64"}, {"height", "64"}};
}

Reply page(GiphyStandIn::State &state, const QString &endpoint, const RecordedRequest &request)
{
    QMutexLocker locker(&state.lock);
    // Recording comes before the failure switch, so a request that is answered with a failure
    // still shows up in the offsets, the words and the last query.
    state.last = request;
    const int offset = request.queryValue("offset").toInt();
    // A negative or non-numeric limit becomes 0, which gives an empty data array while total_count
    // still reports the full size.
    const int limit = qMax(0, request.queryValue("limit").toInt());
    state.offsets.append({endpoint, offset});
    if (endpoint == QLatin1String("search"))
        state.words.append(formValue(request, "q"));
    switch (state.failure) {
    case GiphyStandIn::Failure::ServerError:
        return Reply::withStatus(500, "{}");
    case GiphyStandIn::Failure::Stall:
        return Reply::stalled();
    // BadKey and RateLimited carry their error code in meta.status inside the body, so a client
    // has to read the JSON to notice them.
    case GiphyStandIn::Failure::BadKey:
        return Reply::json(R"({"data":[],"meta":{"status":401,"msg":"Unauthorized","response_id":"x"}})");
    case GiphyStandIn::Failure::RateLimited:
        return Reply::json(R"({"data":[],"meta":{"status":429,"msg":"Too Many Requests","response_id":"x"}})");
    case GiphyStandIn::Failure::Redirect:
        return Reply::withStatus(302).header("Location", "/elsewhere");
    case GiphyStandIn::Failure::NotJson:
        return Reply::text("not json");
    case GiphyStandIn::Failure::None:
        break;
    }
    QJsonArray data;
    // The slice is cut at the catalogue's end: with count 5, offset 4 and limit 3 the bound is
    // min(5, 7) = 5, so only s4 is returned. An offset at or past the count gives no items.
    for (int i = offset; i < qMin(state.count, offset + limit); ++i) {
        const QString id = QStringLiteral("s%1").arg(i);
        const QString files = state.base + QStringLiteral("/giphy/") + id;
        data.append(QJsonObject{{"id", id},
                                {"type", "sticker"},
                                {"title", QStringLiteral("Sticker %1").arg(i)},
                                {"rating", "g"},
                                {"images", QJsonObject{{"fixed_width_downsampled", rendition(files + "/preview.gif")},
                                                       {"original", rendition(files + "/original.gif")}}}});
    }
    const QJsonObject answer{
        {"data", data},
        {"pagination", QJsonObject{{"total_count", state.count}, {"count", int(data.size())}, {"offset", offset}}},
        {"meta", QJsonObject{{"status", 200}, {"msg", "OK"}, {"response_id", "stand-in"}}}};
    return Reply::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

} // namespace

GiphyStandIn::GiphyStandIn(StandInServer &server) : d(std::make_shared<State>())
{
    // The base URL is read once, here, so image links keep the address the server reports at this
    // moment.
    d->base = server.baseUrl();
    const std::shared_ptr<State> state = d;
    server.route("GET", "/v1/stickers/trending",
                 [state](const RecordedRequest &request) { return page(*state, "trending", request); });
    server.route("GET", "/v1/stickers/search",
                 [state](const RecordedRequest &request) { return page(*state, "search", request); });
    // Images ignore the failure setting and are not recorded; only the two list endpoints are
    // affected by it.
    server.routePrefix("GET", "/giphy/", [state](const RecordedRequest &) {
        QMutexLocker locker(&state->lock);
        return Reply::withStatus(200, state->gif).header("Content-Type", "image/gif");
    });
}

// Ids follow from the count, so 3 stickers are s0, s1 and s2. Requests recorded earlier are kept.
void GiphyStandIn::setStickers(int count, const QByteArray &gif)
{
    QMutexLocker locker(&d->lock);
    d->count = count;
    d->gif = gif;
}

// The failure stays in force for each later list request until it is set again; Failure::None
// restores normal answers.
void GiphyStandIn::setFailure(Failure failure)
{
    QMutexLocker locker(&d->lock);
    d->failure = failure;
}

QStringList GiphyStandIn::searchedWords() const
{
    QMutexLocker locker(&d->lock);
    return d->words;
}

// Gives the offsets in order of arrival. The endpoint is the short name passed to page(),
// "trending" or "search", not the URL path.
QList<int> GiphyStandIn::offsets(const QString &endpoint) const
{
    QMutexLocker locker(&d->lock);
    QList<int> found;
    for (const auto &entry : d->offsets)
        if (entry.first == endpoint)
            found.append(entry.second);
    return found;
}

// Looks at the newest list request of either endpoint, so a trending call after a search replaces
// the search's values.
QString GiphyStandIn::lastQueryValue(const QString &name) const
{
    QMutexLocker locker(&d->lock);
    return d->last.queryValue(name);
}

} // namespace vex::test
