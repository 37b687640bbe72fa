#include <gtest/gtest.h>

#include "vex-system-info.h"

#include <QUrlQuery>

TEST(UrlSigning, SignedUrlCarriesTheSignatureItems)
{
#ifdef VEX_TEST_HAVE_HMACSIGNER
    const QUrl url("https://api.vexillive.example/v1/items?lang=ko%20KR");
    const QUrl signedUrl = vex_mac_hmac_url(url, QByteArray("test-signing-key"));
    ASSERT_TRUE(signedUrl.isValid());
    EXPECT_EQ(signedUrl.host(), url.host());
    EXPECT_EQ(signedUrl.path(), url.path());
    const QUrlQuery query(signedUrl);
    EXPECT_EQ(query.queryItemValue("lang", QUrl::FullyDecoded), "ko KR");
    EXPECT_FALSE(query.queryItemValue("msgpad").isEmpty());
    EXPECT_FALSE(query.queryItemValue("md").isEmpty());
    EXPECT_NE(vex_mac_hmac_url(url, QByteArray("another-key")).query(), signedUrl.query());
#else
    EXPECT_TRUE(vex_mac_hmac_url(QUrl("https://api.vexillive.example/x"), "k").isEmpty());
#endif
}
