// The request builder, forms, content types and the masking rules, without a network.

#include "net-test-support.h"

#include <QHttpMultiPart>
#include <QTemporaryDir>
#include <QThread>

#include <set>

using namespace vex::http;

namespace {

// Each row gives a verb, the enum value it must select and the text that must read back. Only the
// exact spellings match: "GET" and the empty verb both select Custom, and Custom hands back the
// text it was given.
TEST(NetRequestBuilder, MethodParsingIsExactAndCaseSensitive)
{
    const struct
    {
        QByteArray verb;
        Method method;
        QByteArray text;
    } cases[] = {
        {"Get", Method::Get, "Get"},          {"Post", Method::Post, "Post"}, {"Put", Method::Put, "Put"},
        {"Delete", Method::Delete, "Delete"}, {"Head", Method::Head, "Head"}, {"GET", Method::Custom, "GET"},
        {"PATCH", Method::Custom, "PATCH"},   {"", Method::Custom, ""},
    };
    for (const auto &c : cases) {
        // A fresh request per row matters, because a stored custom verb outlives a later named
        // method and could carry over into the next row.
        Request request(Exclude::DefaultHeaders);
        request.method(c.verb);
        EXPECT_EQ(request.methodValue(), c.method) << c.verb.constData();
        EXPECT_EQ(request.method(), c.text) << c.verb.constData();
    }
    // A stored custom verb stays when a named method is set, and returns with Custom.
    Request request;
    request.method(QByteArray("PATCH")).method(Method::Get);
    EXPECT_EQ(request.method(), "Get");
    request.method(Method::Custom);
    EXPECT_EQ(request.method(), "PATCH");
}

TEST(NetRequestBuilder, UrlIsBuiltFromTheOriginalWithParametersInNameOrder)
{
    Request request;
    // urlParam adds to the query and does not replace a pair already in the URL. The original b=1
    // stays in front, then the added parameters follow sorted by name, so a=2 precedes b=3
    // although it was added last.
    request.url(QUrl("http://127.0.0.1/p?b=1")).urlParam("b", "3").urlParam("a", "2");
    EXPECT_TRUE(request.url().isEmpty()) << "not built before sending";
    EXPECT_EQ(request.originalUrl(), QUrl("http://127.0.0.1/p?b=1"));
    request.request();
    EXPECT_EQ(request.url().query(), "b=1&a=2&b=3");
    // Building again starts from the original URL.
    request.request();
    // If the second build started from the finished URL, the added pairs would appear twice, as in
    // b=1&a=2&b=3&a=2&b=3.
    EXPECT_EQ(request.url().query(), "b=1&a=2&b=3");

    Request plus;
    // The two setters store different text: urlParam keeps "a+b" as given, while
    // urlParamPercentEncoding encodes first, turning "+" into %2B and the space into %20. The
    // encoded form matters for "+", which many query readers take for a space.
    plus.url(QUrl("http://127.0.0.1/p")).urlParam("x", "a+b").urlParamPercentEncoding("y", "a+b c");
    plus.request();
    EXPECT_EQ(plus.urlParams().value("x"), "a+b");
    EXPECT_EQ(plus.urlParams().value("y"), "a%2Bb%20c");
}

TEST(NetRequestBuilder, SigningNeedsBothUrlAndKey)
{
    Request noKey;
    // The null key is the point of this case: the URL is set, yet no signature parameter may be
    // added to it.
    noKey.hmacUrl(QUrl("http://127.0.0.1/gw"), QByteArray());
    noKey.request();
    EXPECT_FALSE(noKey.url().query().contains("msgpad"));

    Request noUrl;
    noUrl.hmacKey("key");
    // With only a key there is nothing to sign, so the build must leave the URL empty and not
    // produce one made of signature parameters alone.
    noUrl.request();
    EXPECT_TRUE(noUrl.url().isEmpty());

    Request signedRequest;
    signedRequest.hmacUrl(QUrl("http://127.0.0.1/gw?a=1"), "secret-key");
    signedRequest.request();
    // Only the presence of both signature parameters is checked; their values are not pinned here.
    EXPECT_TRUE(signedRequest.url().query().contains("msgpad="));
    EXPECT_TRUE(signedRequest.url().query().contains("md="));
    // The helper keeps the same rule when called directly: if the URL or the key is missing, the
    // URL comes back unchanged.
    EXPECT_EQ(buildHmacUrl(QUrl(), "k"), QUrl());
    EXPECT_EQ(buildHmacUrl(QUrl("http://x/"), QByteArray()), QUrl("http://x/"));
}

TEST(NetRequestBuilder, CookieTextKeepsNamedPartsOnly)
{
    Request request;
    // The text is cut at ";" and the line break around a part is trimmed. The first "=" ends the
    // name, so "c=x=y" is the cookie c with the value "x=y". "d" has no "=" and "=e" has no name,
    // so both are dropped.
    request.cookie(QString("a=1;\nb=2; c=x=y; d; =e"));
    const auto cookies = request->m_request.header(QNetworkRequest::CookieHeader).value<QList<QNetworkCookie>>();
    QStringList names;
    for (const auto &c : cookies)
        names << QString::fromUtf8(c.name() + "=" + c.value());
    EXPECT_EQ(names, (QStringList{"a=1", "b=2", "c=x=y"}));
    // Appending never removes an earlier cookie of the same name.
    request.cookie("a", "9");
    // Three cookies came from the text, and the second "a" is the fourth entry.
    EXPECT_EQ(request->m_request.header(QNetworkRequest::CookieHeader).value<QList<QNetworkCookie>>().size(), 4);
}

TEST(NetRequestBuilder, OptionalFieldsAndDefaults)
{
    Request request;
    EXPECT_EQ(request.timeout(), 15000);
    request.timeout(5000);
    EXPECT_EQ(request.timeout(), 5000);
    // Zero clears the explicit timeout, so the default of 15000 applies again.
    request.timeout(0);
    EXPECT_EQ(request.timeout(), 15000);
    // No explicit timeout is set at this point, so the value read next is the default for
    // downloads, -1 in place of 15000.
    request.forDownload(true);
    EXPECT_EQ(request.timeout(), -1);

    request.body(QByteArray("x"));
    EXPECT_EQ(request.body(), "x");
    // A null byte array removes the stored body. body() returns empty text in that case, so the
    // optional itself is checked to show that nothing is stored.
    request.body(QByteArray());
    EXPECT_TRUE(request.body().isEmpty());
    EXPECT_FALSE(request->m_body.has_value());
    request.body(QJsonObject());
    // An empty object is still a body. It is written in Qt's indented JSON form, which puts the
    // braces on separate lines and ends with a line break.
    EXPECT_EQ(request.body(), "{\n}\n");

    EXPECT_EQ(request.workerGroup(), DEFAULT_WORKER_GROUP);
    // An empty group name goes back to the default group; it neither keeps "g" nor creates a
    // nameless group.
    request.workInGroup("g").workInGroup("");
    EXPECT_EQ(request.workerGroup(), DEFAULT_WORKER_GROUP);
    EXPECT_FALSE(request.attr("none").isValid());
    request.attr("n", 3);
    EXPECT_EQ(request.attr("n").toInt(), 3);
    EXPECT_TRUE(request.allowAbort());
}

TEST(NetRequestBuilder, NumericIdsAreUniqueAcrossThreads)
{
    std::mutex lock;
    std::set<quint64> ids;
    QList<QThread *> threads;
    for (int t = 0; t < 4; ++t) {
        threads << QThread::create([&] {
            for (int i = 0; i < 200; ++i) {
                // The id is taken before the lock, so the threads really compete for ids. The lock
                // protects only the set, which cannot take concurrent inserts.
                const quint64 id = Request().numericId();
                std::lock_guard guard(lock);
                ids.insert(id);
            }
        });
        threads.last()->start();
    }
    for (QThread *thread : threads) {
        // Waiting has to come first: a running QThread must not be deleted, and the lambdas use
        // lock and ids by reference, so they must end before those locals do.
        thread->wait();
        delete thread;
    }
    // Four threads with 200 ids each give 800. The set drops duplicates, so one repeated id would
    // leave 799.
    EXPECT_EQ(ids.size(), 800u);
}

TEST(NetForms, UrlEncodedBodyEncodesEveryValue)
{
    Request plain;
    // The last argument says whether the value is a file path. Here it is plain text, and its
    // space is encoded as %20, not as "+".
    plain.form("name", "a b", false);
    EXPECT_EQ(plain->formBody(), "name=a%20b");
    EXPECT_EQ(plain->m_loggedBody, "name=a%20b");

    Request twice;
    // The value is encoded twice: storing it gives "a%20b", then building the body encodes the "%"
    // as %25, which gives "a%2520b".
    twice.formPercentEncoding("name", "a b");
    EXPECT_EQ(twice->formBody(), "name=a%2520b");

    Request replaced;
    // Setting the same name again replaces the file flag along with the value, so the form no
    // longer counts as one with files.
    replaced.form("n", "x", true).form("n", "y", false);
    EXPECT_FALSE(replaced->formHasFile());
    EXPECT_EQ(replaced->formBody(), "n=y");

    Request empty;
    // An empty list adds no pair at all, not even "n=" with an empty value.
    empty.form("n", QList<QString>{}, false);
    EXPECT_TRUE(empty->formBody().isEmpty());
}

TEST(NetForms, MultipartRecordsMissingFilesAndListsParts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("thumb.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PNGDATA");
    // Closing writes the buffered bytes to disk before the form reads the file by its path.
    file.close();

    Request request;
    // "folder" is passed as a file, but its path is a directory. The path exists, yet it must be
    // reported as a file not found.
    request.form("image", file.fileName(), true).form("title", "hello", false).form("folder", dir.path(), true);
    // The caller owns the returned multipart object, so it is held in a unique_ptr. This call
    // comes before the log text and the errors are read, and a missing file does not stop it from
    // returning the parts.
    std::unique_ptr<QHttpMultiPart> parts(request->multiPart());
    ASSERT_TRUE(parts);
    const QString logged = QString::fromUtf8(request->m_loggedBody);
    EXPECT_TRUE(logged.startsWith("form body: \n"));
    EXPECT_TRUE(logged.contains("image=thumb.png\n"));
    EXPECT_TRUE(logged.contains("title=hello\n"));
    // The comparison is exact, so it also shows that the existing image file added no error.
    EXPECT_EQ(request.errors(), "form file not found, file path: " + dir.path());
    EXPECT_TRUE(request->formBody().isEmpty()) << "a form with files has no URL-encoded body";
}

TEST(NetForms, ContentTypeTables)
{
    // Letter case is ignored, but parameters are not simply cut off: "image/png; charset=UTF-8"
    // finds nothing, while the HTML type with its charset does. Unknown and empty types give an
    // empty suffix.
    const QList<QPair<QString, QString>> toSuffix = {
        {"IMAGE/PNG", ".png"},
        {"image/png; charset=UTF-8", ""},
        {"text/html; charset=utf-8", ".html"},
        {"application/json", ".json"},
        {"application/zip", ".zip"},
        {"audio/mpeg", ".mp3"},
        {"image/jpeg", ".jpeg"},
        {"", ""},
        {"application/octet-stream", ""},
    };
    for (const auto &c : toSuffix)
        EXPECT_EQ(contentType2Suffix(c.first), c.second) << c.first.toStdString();
    // The leading dot is required and case is ignored. The two tables are not mirror images:
    // ".jpg" gives image/jpeg, which maps back to ".jpeg", and ".html" has no type here.
    const QList<QPair<QString, QString>> toType = {{".JPG", "image/jpeg"}, {".jpeg", "image/jpeg"}, {"jpg", ""},
                                                   {".html", ""},          {".webp", "image/webp"}, {"", ""}};
    for (const auto &c : toType)
        EXPECT_EQ(suffix2ContentType(c.first), c.second) << c.first.toStdString();
}

TEST(NetSavePath, SavePathRules)
{
    // A generated name is 32 lowercase hex digits without dashes or braces, followed by the suffix
    // passed in.
    const QRegularExpression uuid("^/d/[0-9a-f]{32}\\.png$");
    Request folderOnly;
    folderOnly.saveDir("/d");
    EXPECT_TRUE(uuid.match(folderOnly->buildSaveFilePath(".png")).hasMatch());

    Request named;
    named.saveDir("/d").saveFileName("logo");
    // A given name is used as it stands; the suffix is added only to a generated one.
    EXPECT_EQ(named->buildSaveFilePath(".png"), "/d/logo");

    Request prefixed;
    prefixed.saveDir("/d").saveFileNamePrefix("p-").saveFileName("n.bin");
    EXPECT_EQ(prefixed->buildSaveFilePath(".png"), "/d/p-n.bin");

    Request path;
    path.saveDir("/d").saveFilePath("/x/y.zip");
    // A full path wins over the folder set before it.
    EXPECT_EQ(path->buildSaveFilePath(".png"), "/x/y.zip");

    // With no folder, name or path the result is empty, not a generated name without a folder.
    EXPECT_TRUE(Request()->buildSaveFilePath(".png").isEmpty());
}

TEST(NetMasking, SecretValuesAreHiddenInEveryTextForm)
{
    const struct
    {
        QString text;
        // This is the fragment that must not survive, often just the tail of a value. "TAIL9"
        // catches a mask that stops at ";", and "line2" one that stops at a line break. Texts
        // holding several secrets are repeated, once for each.
        QString secret;
    } cases[] = {
        {"http://h/p?access_token=AT123&x=1", "AT123"},
        {"http://h/p?x=1&Refresh_Token=RT9", "RT9"},
        {"http://h/cb?code=C0DE&state=s", "C0DE"},
        {"http://h/p?streamKey=live_abc", "live_abc"},
        {"http://h/p?STREAM_KEY=sk1", "sk1"},
        {"{\"videoSeq\": 7, \"publishUrl\": \"rtmp://relay/app/RELAYKEY\"}", "RELAYKEY"},
        {"{\"secure_stream_url\": \"rtmps://fb/rtmp/FBKEY\"}", "FBKEY"},
        {"{\"cdn\": {\"ingestionInfo\": {\"streamName\": \"YTKEY\"}}}", "YTKEY"},
        {"http://h:8080/a?pw=hunter2", "hunter2"},
        {"user=bob&password=Pa55w0rd", "Pa55w0rd"},
        {"client_secret=CS&grant_type=x", "CS"},
        {"{\"id_token\": \"eyJhbGc.x.y\", \"name\": \"n\"}", "eyJhbGc.x.y"},
        {"{\n    \"Password\": \"p4ss\"\n}\n", "p4ss"},
        {"{\"nested\":{\"secret\":\"s3cr3t\"}}", "s3cr3t"},
        {"{\"key\": 123456}", "123456"},
        {"session=abc; token=TK77", "TK77"},
        {"Authorization: Bearer BEARERTOKEN", "BEARERTOKEN"},
        {"form body: \npassword=formpw\nname=x\n", "formpw"},
        // The whole value, whatever it holds.
        {"http://h/p?token=a b, c\"d'e<f>&x=1", "a b, c\"d'e<f>"},
        {"http://h/p?x=1;api_key=k1 k2,k3", "k1 k2,k3"},
        {"http://alice:s3cr3t@h:80/p", "alice:s3cr3t"},
        {"see https://bob:pw@h/p and more", "bob:pw"},
        {"{\"tokens\": [\"T1\", {\"a\": \"T2\"}], \"n\": 1}", "T2"},
        {"{\"credentials\": {\"user\": \"u\", \"deep\": [\"C9\"]}}", "C9"},
        {"{\"next\": \"http://h/cb?code=X1 y\", \"n\": 1}", "X1 y"},
        {"{\"password\": \"q\\\"uo,te\"}", "uo,te"},
        {"server replied: {\"secret\": [1, 2, \"S7\"]}", "S7"},
        {"--b\r\nContent-Disposition: form-data; name=\"password\"\r\n\r\nline1\r\nline2\r\n--b--\r\n",
         "line2"}, // A value holding ';'.
        {"http://h/p?access_token=AT1;TAIL9&x=1", "TAIL9"},
        // An OAuth code in a token form.
        {"grant_type=authorization_code&code=OAC0DE&redirect_uri=http://127.0.0.1/cb", "OAC0DE"},
        // The product's and the platforms' session cookies by name.
        {"http://h/p?ZEO_SES=ZS1&x=1", "ZS1"},
        {"{\"ZEO_SES\": \"ZS2\", \"n\": 1}", "ZS2"},
        {"{\"zeo_chk\": \"ZC3\"}", "ZC3"},
        {"OID_SES=OS4&OID_AUT=OA5&oid_inf=OI6", "OS4"},
        {"OID_SES=OS4&OID_AUT=OA5&oid_inf=OI6", "OA5"},
        {"OID_SES=OS4&OID_AUT=OA5&oid_inf=OI6", "OI6"},
        // Passwords under any key that ends like one.
        {"{\"oldPw\": \"OLDP1\", \"newPw\": \"NEWP2\"}", "OLDP1"},
        {"{\"oldPw\": \"OLDP1\", \"newPw\": \"NEWP2\"}", "NEWP2"},
        {"oldPw=OLDP3&newPw=NEWP4", "NEWP4"},
        {"http://h/p?newPw=NEWP5&x=1", "NEWP5"},
        {"{\"userPwd\": \"UPW6\"}", "UPW6"},
        // The stream key of an RTMP address, wherever the address stands.
        {"{\"server\": \"rtmp://ingest.h/live/RKEY1\"}", "RKEY1"},
        {"http://h/p?addr=rtmp://ingest.h:1935/app/RKEY2&x=1", "RKEY2"},
        {"http://h/p?addr=rtmp%3A%2F%2Fingest.h%2Fapp%2FRKEY3&x=1", "RKEY3"},
        {"{\"url\": \"rtmps:\\/\\/h\\/app\\/RKEY4\"}", "RKEY4"},
        {"connect failed: RTMP://h/app/RKEY5 timed out", "RKEY5"},
        // SRT and RIST secrets in their addresses.
        {"srt://h:9000?mode=caller&streamid=SID1&latency=200", "SID1"},
        {"srt://h:9000?passphrase=PP2", "PP2"},
        {"{\"url\": \"srt://h:9000?streamid=#!::r=live/SID3,m=publish\"}", "SID3"},
        {"rist://h:8193?secret=RS4&aes-type=128", "RS4"},
        // Publish addresses and stream keys flat, in arrays, in forms and queries.
        {"{\"items\": [{\"streamKey\": \"SK1\"}, {\"streamKey\": \"SK1b\"}]}", "SK1b"},
        {"publishUrl=rtmp://x/app/PK2&y=1", "PK2"},
        {"http://h/p?secure_stream_url=rtmps%3A%2F%2Ffb%2Frtmp%2FFK3", "FK3"},
        {"{\"list\": [[\"a\", {\"secure_stream_url\": \"rtmps://fb/rtmp/FK4\"}]]}", "FK4"},
        // JSON carried as a string inside JSON.
        {"{\"data\": \"{\\\"streamKey\\\":\\\"ESC1\\\"}\"}", "ESC1"},
        // Carried percent-encoded inside another value: SRT options, items a client re-encoded
        // after a ';', URL credentials, an authorisation scheme, an RTMP address after an encoded '='.
        {"caller=srt%3A%2F%2Fh%3A9000%3Fmode%3Dcaller%26streamid%3DSID5%26latency%3D200", "SID5"},
        {"http://h/p?x=1;access_token%3DAT7;b%3D2", "AT7"},
        {"mirror=http%3A%2F%2Fviewer%3AUP8%40h%2Fp", "UP8"},
        {"note=Bearer%20BT9&x=1", "BT9"},
        {"x=1;server%3Drtmp%3A%2F%2Fh%2Flive%2FRK10", "RK10"},
    };
    for (const auto &c : cases) {
        const QString masked = maskSecrets(c.text);
        EXPECT_FALSE(masked.contains(c.secret)) << masked.toStdString();
        // Absence alone would also hold for an empty result, so the mask itself must be present.
        EXPECT_TRUE(masked.contains("***")) << masked.toStdString();
    }
    // Ordinary values stay readable.
    EXPECT_EQ(maskSecrets("http://h/p?name=n&statusCode=200"), "http://h/p?name=n&statusCode=200");
    EXPECT_EQ(maskSecrets("http://h/p?token=abc&name=n"), "http://h/p?token=***&name=n");
    EXPECT_EQ(maskSecrets("http://u:p@h/p"), "http://***@h/p");
    // Encoded text without a secret must come back character for character, not decoded or encoded
    // afresh.
    EXPECT_EQ(maskSecrets("a=b%3Dc%26name%3Dn"), "a=b%3Dc%26name%3Dn");
    // Inside an encoded value the mask stops at %26, the encoded "&", so latency stays readable
    // and the rest keeps its encoding.
    EXPECT_EQ(maskSecrets("s=srt%3A%2F%2Fh%3Fstreamid%3DS%26latency%3D200"),
              "s=srt%3A%2F%2Fh%3Fstreamid%3D***%26latency%3D200");
    const QString json = "{\n    \"a\": [1, 2],\n    \"token\": {\"x\": [\"y\"]},\n    \"user\": \"bob\"\n}\n";
    // A whole object under a secret key becomes the single string "***". The layout around it is
    // untouched and the result is still valid JSON.
    EXPECT_EQ(maskSecrets(json), "{\n    \"a\": [1, 2],\n    \"token\": \"***\",\n    \"user\": \"bob\"\n}\n");
    EXPECT_EQ(maskHeaderValue("Cookie", "sid=1"), "***");
    EXPECT_EQ(maskHeaderValue("set-cookie", "a=b"), "***");
    // Header names are matched without regard to case, and the whole value goes, including the
    // "Basic" scheme.
    EXPECT_EQ(maskHeaderValue("AUTHORIZATION", "Basic xyz"), "***");
    EXPECT_EQ(maskHeaderValue("Accept", "text/plain"), "text/plain");
}

TEST(NetMasking, LogRules)
{
    // The pair holds the text to log and whether a rule replaced it. No rule, or a rule that
    // returns a null string, keeps the URL with false.
    EXPECT_EQ(getMaskingUrl({}, "u"), std::make_pair(QString("u"), false));
    EXPECT_EQ(getMaskingUrl([](const QString &) { return QString(); }, "u"), std::make_pair(QString("u"), false));
    EXPECT_EQ(getMaskingUrl([](const QString &) { return QString("login"); }, "u"),
              std::make_pair(QString("login"), true));
    EXPECT_TRUE(isLogIncludeOk(true, LogInclude::All));
    EXPECT_FALSE(isLogIncludeOk(true, LogInclude::Fail));
    EXPECT_TRUE(isLogIncludeFail(false, LogInclude::Fail));
    // This check needs a failed request; even All does not let a success through.
    EXPECT_FALSE(isLogIncludeFail(true, LogInclude::All));
    EXPECT_TRUE(isTextContent("application/json;charset=UTF-8"));
    // Unlike the suffix lookup, this test depends on letter case.
    EXPECT_FALSE(isTextContent("APPLICATION/JSON"));
    EXPECT_FALSE(isTextContent("image/png"));
}

} // namespace
