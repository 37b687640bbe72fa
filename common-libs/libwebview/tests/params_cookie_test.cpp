// Browser parameters and the cookie record's forms.
#include "vex-browser-params.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

using namespace vex::browser;

TEST(BrowserParams, DefaultsAndUnsetValues)
{
    // The object is const, yet the setters further down write through it. The values therefore
    // live behind a shared handle, and const protects only that handle.
    const Params params;
    EXPECT_TRUE(params.url().isEmpty());
    EXPECT_TRUE(params.title().isEmpty());
    EXPECT_EQ(params.initBkgColor(), QColor(Qt::white));
    EXPECT_EQ(params.size(), QSize(800, 600));
    EXPECT_TRUE(params.allowPopups());
    EXPECT_TRUE(params.autoSetTitle());
    EXPECT_FALSE(params.showAtLoadEnded());
    EXPECT_EQ(params.parent(), nullptr);
    EXPECT_TRUE(params.script().isEmpty());
    EXPECT_TRUE(params.css().isEmpty());
    EXPECT_TRUE(params.headers().isEmpty());

    // Empty values unset again what was set.
    QWidget parent;
    // The setters chain, so five values are set in one expression.
    params.script("a()").css("b{}").headers({{"X", "1"}}).parent(&parent).showAtLoadEnded(true);
    EXPECT_EQ(params.script(), "a()");
    EXPECT_EQ(params.parent(), &parent);
    params.script({}).css({}).headers({}).parent(nullptr).showAtLoadEnded(false);
    EXPECT_TRUE(params.script().isEmpty());
    EXPECT_TRUE(params.css().isEmpty());
    EXPECT_TRUE(params.headers().isEmpty());
    EXPECT_EQ(params.parent(), nullptr);
    // The getter returns false both for an unset flag and for a stored false, so only the optional
    // behind impl() can tell the two apart.
    EXPECT_FALSE(params.impl()->showAtLoadEnded.has_value()) << "false unsets, it reads as never set";
}

TEST(BrowserParams, CopiesShareAndCopyDoesNot)
{
    const Params first;
    const Params shared = first;
    const Params own = first.copy();
    // Written after all three objects exist, so a title that shows up in shared proves common
    // storage and not an early copy.
    first.title("changed").url(QStringLiteral("https://example.com/a b"));
    EXPECT_EQ(shared.title(), "changed");
    EXPECT_EQ(shared.url().toString(QUrl::FullyEncoded), "https://example.com/a%20b");
    EXPECT_TRUE(own.title().isEmpty());

    // Signing with an empty key, or an empty URL, leaves the URL as it was.
    first.hmacUrl(QStringLiteral("https://example.com/x?y=1"), QByteArray());
    // The call still replaces the URL set above; only the signing is left out, so the query stays
    // at y=1.
    EXPECT_EQ(first.url().toString(), "https://example.com/x?y=1");
    first.hmacUrl(QString(), QByteArray("key"));
    EXPECT_TRUE(first.url().isEmpty());
}

TEST(BrowserCookie, JsonFormsRoundTrip)
{
    const QJsonArray stored{
        QJsonObject{{"name", "a"}, {"value", "1"}, {"domain", ".x.com"}, {"path", "/"}, {"isOnlyHttp", true}},
        QJsonObject{{"name", "b"}, {"value", ""}, {"domain", "y.com"}, {"path", "/p"}, {"isOnlyHttp", false}},
    };
    EXPECT_EQ(toJsonArray(fromJsonArray(stored)), stored) << "five keys in, the same five keys out";

    // Elements that are not objects, or keys of the wrong type, read as empty values.
    const QList<Cookie> odd = fromJsonArray(QJsonArray{42, QJsonObject{{"name", 7}, {"isOnlyHttp", "yes"}}});
    // ASSERT and not EXPECT, because the lines below index both elements and must not run on a
    // shorter list.
    ASSERT_EQ(odd.size(), 2);
    // The number 42 keeps its slot as a default cookie instead of being dropped.
    EXPECT_EQ(odd[0], Cookie());
    EXPECT_TRUE(odd[1].name.isEmpty());
    // The string "yes" is not a JSON boolean and is not converted to one.
    EXPECT_FALSE(odd[1].isOnlyHttp);

    // Always the five keys.
    EXPECT_EQ(Cookie("p", "v", "z.com", "/", false).toJsonObject().keys(),
              (QStringList{"domain", "isOnlyHttp", "name", "path", "value"}));
}

TEST(BrowserCookie, NetworkCookieFlagsFollowTheRecord)
{
    // HttpOnly or Secure, never both and never neither.
    for (const bool httpOnly : {false, true}) {
        const QNetworkCookie cookie = toNetworkCookie(Cookie("n", "välue", ".d.com", "/p", httpOnly));
        EXPECT_EQ(cookie.isHttpOnly(), httpOnly);
        EXPECT_EQ(cookie.isSecure(), !httpOnly);
        // The value travels as UTF-8: the five letters become six bytes, since ä takes two.
        EXPECT_EQ(cookie.value(), QStringLiteral("välue").toUtf8());
        EXPECT_EQ(cookie.domain(), ".d.com");
        EXPECT_EQ(cookie.path(), "/p");
        // Without an expiration date it is a session cookie.
        EXPECT_FALSE(cookie.expirationDate().isValid());
    }
    // Empty fields do not drop a record; the list gets one entry for each.
    EXPECT_EQ(toNetworkCookieList({Cookie("a", "", "", "", false), Cookie("b", "", "", "", true)}).size(), 2);
}
