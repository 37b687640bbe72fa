#pragma once

// A loopback stand-in of the Giphy sticker API on a stand-in server (target
// vex_giphy_stand_in): "/v1/stickers/trending" and "/v1/stickers/search" page
// through a list of stickers by "offset" and "limit", and every sticker's preview
// and original GIF is served below "/giphy/<id>/". It records the decoded search
// words and the requested offsets, and can fail in the ways the API does.
//
//     vex::test::GiphyStandIn giphy(services.server());   // hosts.giphyApi points there
//     giphy.setStickers(30, gifBytes);
//     giphy.setFailure(vex::test::GiphyStandIn::Failure::RateLimited);

#include "vex-stand-in-server.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace vex::test {

class GiphyStandIn
{
public:
    enum class Failure {
        None,
        ServerError, // 500
        Stall,       // no answer at all
        BadKey,      // 200 with "meta"."status" 401
        RateLimited, // 200 with "meta"."status" 429
        Redirect,    // 302
        NotJson,     // 200 with a body that is no JSON
    };

    explicit GiphyStandIn(StandInServer &server);

    // Stickers "s0", "s1", ... whose renditions are these GIF bytes.
    void setStickers(int count, const QByteArray &gif);
    void setFailure(Failure failure);
    // The decoded "q" of each search, in arrival order ("+" read as a space, as web servers do).
    QStringList searchedWords() const;
    // The "offset" of each request of the endpoint ("trending" or "search").
    QList<int> offsets(const QString &endpoint) const;
    // The last request's query items, decoded (api_key, limit, rating, offset, lang, q).
    QString lastQueryValue(const QString &name) const;

    struct State;

private:
    std::shared_ptr<State> d;
};

} // namespace vex::test
