#include <gtest/gtest.h>

#include "vex-system-info.h"

#include <QUrlQuery>

TEST(UrlSigning, SignedUrlCarriesTheSignatureItems)
{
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
}
