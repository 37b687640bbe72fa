// The GIF sticker requests against a loopback stand-in of the sticker API: the
// request handler's queue, its parsing and its failures, the key kept out of the
// log, and the view's history file with a corrupt copy kept aside.
#include <GiphyDownloader.h>
#include <GiphyWebHandler.h>
#include <VEXEdits.h>
#include <RIRApp.h>
#include <VEXGiphyStickerView.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-frontend-paths.h>
#include <vex-giphy-stand-in.h>
#include <vex-http-client.h>
#include <vex-product-stand-in.h>
#include <vex-test-files.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <vex-test-log-lines.h>

namespace {

QStringList lines()
{
    return vex::test::LogLines::matching(QString());
}

class GiphyRequests : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The line capture is installed before the log starts, and the teardown runs the other way
        // round: HTTP client, log, then the log handler.
        vex::test::LogLines::install();
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "giphy");
        vex_set_config_path(GetAppConfigPath);
        vex::http::Initializer::startup();
    }
    static void TearDownTestSuite()
    {
        vex::http::Initializer::cleanup();
        vex_log_cleanup();
        vex_reset_log_handler();
    }

    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        // The deployment must be loaded before a test builds a request, because RequestUrl takes
        // the API's host and key from it.
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        giphy = std::make_unique<vex::test::GiphyStandIn>(services.server());
        // Thirty stickers at 24 a page make one full page and a second one of 6.
        giphy->setStickers(30, "GIF89a");
        // Has no parent, since Qt does not move an object with a parent to another thread. The
        // thread's finished signal deletes it, so no test does.
        handler = new GiphyWebHandler;
        handler->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, handler, &QObject::deleteLater);
        thread.start();
    }

    void TearDown() override
    {
        thread.quit();
        thread.wait();
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
    }

    // Builds a request for a page of 24 in English. The keyword goes into the address and also
    // into the task, from which the answer's label is checked; requests for trending stickers
    // leave it out.
    RequestTaskData task(const QString &endpoint, int offset, const QString &keyword = {})
    {
        RequestTaskData t;
        t.keyword = keyword;
        t.url = GiphyWebHandler::RequestUrl(endpoint, 24, offset, "en", keyword);
        return t;
    }

    vex::test::ProductStandIn services;
    std::unique_ptr<vex::test::GiphyStandIn> giphy;
    QThread thread;
    GiphyWebHandler *handler = nullptr;
};

TEST_F(GiphyRequests, PagesArriveInOrderOneAtATimeWithTheWordAsSent)
{
    QSignalSpy results(handler, &GiphyWebHandler::FetchResult);
    QSignalSpy errors(handler, &GiphyWebHandler::FetchError);
    handler->Get(task("trending", 0));
    handler->Get(task("trending", 24));
    // The characters +, & and # have meanings of their own in an address; unescaped, the & would
    // end the value and the # would cut off the rest.
    handler->Get(task("search", 0, "c++ & #1"));
    // The texts after the macro are only evaluated on failure, and then tell whether the requests,
    // the answers or the errors were at fault.
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 3; }, 20000))
        << results.size() << " answers, " << errors.size() << " errors, offsets " << giphy->offsets("trending").size()
        << ", words " << giphy->searchedWords().join(",").toStdString() << " "
        << (errors.isEmpty() ? std::string() : errors.at(0).at(1).value<RequestErrorInfo>().errorMsg.toStdString());
    EXPECT_EQ(giphy->offsets("trending"), (QList<int>{0, 24}));
    EXPECT_EQ(giphy->searchedWords(), QStringList{"c++ & #1"}) << "the word reaches the API exactly";
    EXPECT_EQ(giphy->lastQueryValue("rating"), "G");
    EXPECT_EQ(giphy->lastQueryValue("lang"), "en");
    const ResponData first = results.at(0).at(0).value<ResponData>();
    EXPECT_EQ(first.stickers.size(), 24);
    EXPECT_EQ(first.stickers.first().previewSize, QSize(64, 64));
    // The second page starts at offset 24 of 30 stickers, so 6 are left.
    EXPECT_EQ(results.at(1).at(0).value<ResponData>().stickers.size(), 6);
    EXPECT_EQ(results.at(2).at(0).value<ResponData>().keyword, "c++ & #1");
    // Answered one after another: each request arrived after the answer of the one before.
    const auto requests = services.server().requests();
    // Only calls to the sticker API are timed; other requests the server received are passed over.
    QList<qint64> times;
    for (const auto &request : requests)
        if (request.path.startsWith("/v1/stickers/"))
            times.append(request.receivedAtMs);
    ASSERT_EQ(times.size(), 3);
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
}

// Requests queued behind a discarded one (the view discards the queue for each new search) each
// answer as the request they were sent for: a search once came back labelled as trending.
TEST_F(GiphyRequests, EveryAnswerIsLabelledWithTheRequestItAnswers)
{
    QSignalSpy results(handler, &GiphyWebHandler::FetchResult);
    // The handler's thread is held while the calls queue up, as on a busy machine.
    QSemaphore held;
    // The semaphore starts with no permits, so the handler's thread blocks here until release()
    // below. Every test that does this must release it, or the thread could not end in TearDown.
    vex_async_call(handler, [&held] { held.acquire(); });
    handler->Get(task("search", 0, "cat"));
    // Falls between two equal searches, so that the second is queued after a discard, as when a
    // user repeats a search.
    handler->DiscardTask();
    handler->Get(task("search", 0, "cat"));
    handler->Get(task("trending", 0));
    held.release();
    // Counts what reached the API. The discarded search may or may not have been sent, so two or
    // three requests are accepted, as long as each has its answer.
    const auto sent = [&] { return giphy->searchedWords().size() + giphy->offsets("trending").size(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return sent() >= 2 && results.size() == sent(); }, 20000));
    // Leaves time for a surplus answer, which the repeated comparison below would then catch.
    QTest::qWait(300);
    ASSERT_EQ(results.size(), sent());
    qsizetype searches = 0;
    qsizetype trending = 0;
    for (const QList<QVariant> &result : results) {
        const QString keyword = result.at(0).value<ResponData>().keyword;
        EXPECT_TRUE(keyword == "cat" || keyword.isEmpty()) << keyword.toStdString();
        (keyword == "cat" ? searches : trending) += 1;
    }
    // The total alone would not show a wrong label. With two searches and one trending request, a
    // search labelled as trending would still give three answers, but counted as 1 and 2 instead
    // of 2 and 1.
    EXPECT_EQ(searches, giphy->searchedWords().size());
    EXPECT_EQ(trending, giphy->offsets("trending").size());
    EXPECT_EQ(trending, 1);
}

// A readable answer whose "meta"."status" is not 200 is a result with that status, its message
// and no stickers; an unreadable or failed answer is an error.
TEST_F(GiphyRequests, RefusedAnswersAreResultsWithTheirStatusAndUnreadableOnesErrors)
{
    using Failure = vex::test::GiphyStandIn::Failure;
    struct Case
    {
        Failure failure;
        int status;          // 0: an error is reported
        const char *message; // the result's "msg", or the error's text ("" not checked)
    };
    // The first two rows are readable refusals: RateLimited, for example, must give one
    // FetchResult with status 429, its message and no stickers. The rows with status 0 must give
    // one FetchError and no result.
    const Case cases[] = {{Failure::RateLimited, 429, "Too Many Requests"},
                          {Failure::BadKey, 401, "Unauthorized"},
                          {Failure::NotJson, 0, "parse sticker list json data error."},
                          {Failure::Redirect, 0, ""}, // followed by the client to a missing page
                          {Failure::ServerError, 0, ""}};
    // Moves on with each case, so that no request equals an earlier one and none can be dropped as
    // a repeat.
    int offset = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        giphy->setFailure(c.failure);
        // New spies for each case start at zero, so the counts below belong to this request alone.
        QSignalSpy results(handler, &GiphyWebHandler::FetchResult);
        QSignalSpy errors(handler, &GiphyWebHandler::FetchError);
        QSignalSpy loading(handler, &GiphyWebHandler::LoadingVisible);
        handler->Get(task("trending", offset++));
        ASSERT_TRUE(QTest::qWaitFor([&] { return errors.size() + results.size() == 1; }, 20000));
        if (c.status) {
            ASSERT_EQ(results.size(), 1);
            const ResponData answer = results.at(0).at(0).value<ResponData>();
            EXPECT_EQ(answer.status, c.status);
            EXPECT_EQ(answer.msg, c.message);
            EXPECT_TRUE(answer.stickers.isEmpty());
        } else {
            ASSERT_EQ(errors.size(), 1);
            const RequestErrorInfo error = errors.at(0).at(1).value<RequestErrorInfo>();
            EXPECT_EQ(error.errorType, 1);
            if (*c.message) {
                EXPECT_EQ(error.errorMsg, c.message);
            }
        }
        // Loading is switched on once and off once for every outcome, failures included; otherwise
        // a loading display would stay up after an error. The flag is the signal's second
        // argument.
        ASSERT_EQ(loading.size(), 2);
        EXPECT_TRUE(loading.at(0).at(1).toBool());
        EXPECT_FALSE(loading.at(1).at(1).toBool());
    }
}

// Two equal requests to an idle handler: the first still waits when the second comes, which is
// dropped; the page is fetched once.
TEST_F(GiphyRequests, AnEqualRequestRightBehindTheFirstIsDropped)
{
    QSignalSpy results(handler, &GiphyWebHandler::FetchResult);
    // The handler's thread is held while both calls queue up, so the second one meets the first
    // still waiting, as it does when a user's two equal requests come together.
    QSemaphore held;
    vex_async_call(handler, [&held] { held.acquire(); });
    handler->Get(task("trending", 0));
    handler->Get(task("trending", 0));
    held.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() >= 1; }, 20000));
    // A second answer would come after the first, so the test waits on before it counts; stopping
    // at the first result would prove nothing.
    QTest::qWait(500);
    EXPECT_EQ(results.size(), 1);
    EXPECT_EQ(giphy->offsets("trending"), QList<int>{0});
}

// Only a request equal to the first waiting one is dropped: one equal to a request further back
// in the queue is queued again.
TEST_F(GiphyRequests, ARequestEqualToOneFurtherBackInTheQueueIsQueuedAgain)
{
    QSignalSpy results(handler, &GiphyWebHandler::FetchResult);
    QSignalSpy errors(handler, &GiphyWebHandler::FetchError);
    // The handler's thread is held while the calls queue up, so they all come before the start.
    QSemaphore held;
    vex_async_call(handler, [&held] { held.acquire(); });
    // This search stays the first waiting request, so the later repeat of trending 0 is compared
    // with it and not with the equal request in second place.
    handler->Get(task("search", 0, "first"));
    handler->Get(task("trending", 0));
    handler->Get(task("trending", 24));
    handler->Get(task("trending", 0));
    held.release();
    // Errors are counted too, so that a failed request is not mistaken for a dropped one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() + errors.size() >= 4; }, 20000));
    QTest::qWait(500);
    EXPECT_EQ(results.size() + errors.size(), 4);
    // The search is recorded apart from these; the trending offsets alone show that page 0 was
    // fetched twice, in the order queued.
    EXPECT_EQ(giphy->offsets("trending"), (QList<int>{0, 24, 0}));
}

// Makes a request fail, because a failure is logged and its address contains the key. The log is
// then searched for the key.
TEST_F(GiphyRequests, TheKeyNeverReachesTheLog)
{
    const QString key = QStringLiteral("k3yVALUEthatMustNotLeak0123456789");
    // Written beside the fixture's deployment file, with the same server but a key the test knows.
    vex::test::writeFile(services.deploymentFile() + ".giphy.json",
                         QJsonDocument(QJsonObject{{"hosts", QJsonObject{{"giphyApi", services.server().baseUrl()}}},
                                                   {"keys", QJsonObject{{"giphyApiKey", key}}}})
                             .toJson());
    qputenv("VEXIL_DEPLOYMENT_FILE", (services.deploymentFile() + ".giphy.json").toUtf8());
    // Must come before task() below, which puts the key into the address as it builds the request.
    vex_deployment_reload();
    giphy->setFailure(vex::test::GiphyStandIn::Failure::ServerError);
    QSignalSpy errors(handler, &GiphyWebHandler::FetchError);
    const RequestTaskData failing = task("trending", 0);
    // Makes sure the key is really in the request; without it the search of the log would pass for
    // no reason.
    ASSERT_TRUE(failing.url.contains(key));
    handler->Get(failing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return errors.size() == 1; }, 20000));
    EXPECT_EQ(giphy->lastQueryValue("api_key"), key) << "the API gets its key";
    // The error signal can arrive before the log line does, so the test waits for the line about
    // the failed response before it searches.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            for (const QString &line : lines())
                if (line.contains("http response failed"))
                    return true;
            return false;
        },
        10000));
    // Lines logged after that one, up to now, are looked at too.
    ASSERT_TRUE(vex::test::LogLines::settle());
    for (const QString &line : lines())
        EXPECT_FALSE(line.contains(key)) << line.toStdString();
}

// Tests the view's history without a server; the views work on the real sticker file under the
// configured path.
class GiphyHistory : public testing::Test
{
protected:
    static void SetUpTestSuite() { vex_set_config_path(GetAppConfigPath); }
    // Removes the whole folder of the sticker file, so that neither a history nor a copy kept
    // aside by an earlier test is found.
    void SetUp() override
    {
        QDir(QFileInfo(VEXGiphyStickerView::stickerJsonPath()).absolutePath()).removeRecursively();
    }

    std::unique_ptr<VEXGiphyStickerView> view()
    {
        VEXDialogView::DialogInfo info;
        info.width = 298;
        info.height = 817;
        return std::make_unique<VEXGiphyStickerView>(info, nullptr);
    }

    // Makes a sticker whose id and title follow from the number. Width and height differ, so that
    // mixing them up would show.
    static GiphyData sticker(int i)
    {
        GiphyData data;
        data.id = QStringLiteral("id%1").arg(i);
        data.title = QStringLiteral("Sticker %1").arg(i);
        data.previewSize = QSize(10, 20);
        return data;
    }

    // Reads the file itself and not the view's data, which LoadArrayData returns. A missing or
    // unreadable file gives an empty object.
    QJsonObject onDisk() const
    {
        return QJsonDocument::fromJson(vex::test::readFile(VEXGiphyStickerView::stickerJsonPath())).object();
    }
};

// Uses one view throughout: first the search words, then the recent stickers, and at the end what
// was saved to the file.
TEST_F(GiphyHistory, WordsAndStickersMoveToTheFrontAndTheRecentListKeepsItsLimit)
{
    auto v = view();
    EXPECT_EQ(
        onDisk(),
        (QJsonObject{{"historyList", QJsonArray()}, {"recentList", QJsonArray()}, {"recommendList", QJsonArray()}}))
        << "a missing file and folder are made";
    // These give Cat, dog, cat, since words are compared with case. Writing "dog" again moves it
    // to the front without a second entry: dog, Cat, cat.
    for (const char *word : {"cat", "dog", "Cat"})
        ASSERT_TRUE(v->WriteSearchHistoryToFile(word, false));
    ASSERT_TRUE(v->WriteSearchHistoryToFile("dog", false));
    // The second argument asks to forget the word; a word that is not there still counts as
    // success.
    EXPECT_TRUE(v->WriteSearchHistoryToFile("none", true)) << "forgetting a missing word";
    QJsonArray history;
    ASSERT_TRUE(v->LoadArrayData("historyList", history));
    QStringList words;
    for (const QJsonValue &entry : history)
        words.append(entry.toObject().value("content").toString());
    EXPECT_EQ(words, (QStringList{"dog", "Cat", "cat"}));

    // The ids run from id0 to id24, one more than the 24 kept. The last one written is in front
    // and id0 has dropped out, which leaves id1 at the end.
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(v->WriteRecentStickerDataToFile(sticker(i), false));
    QJsonArray recent;
    ASSERT_TRUE(v->LoadArrayData("recentList", recent));
    ASSERT_EQ(recent.size(), 24);
    EXPECT_EQ(recent.first().toObject().value("id").toString(), "id24");
    EXPECT_EQ(recent.last().toObject().value("id").toString(), "id1") << "the oldest went";
    // The same id with another title replaces the stored entry and moves it to the front, so the
    // count stays at 24.
    GiphyData again = sticker(10);
    again.title = "Renamed";
    ASSERT_TRUE(v->WriteRecentStickerDataToFile(again, false));
    ASSERT_TRUE(v->LoadArrayData("recentList", recent));
    EXPECT_EQ(recent.size(), 24);
    EXPECT_EQ(recent.first().toObject().value("title").toString(), "Renamed");
    EXPECT_EQ(recent.first().toObject().value("preview_height").toInt(), 20);

    // Saves explicitly, so that the file can be compared with the lists checked above.
    v->SaveStickerJsonData();
    EXPECT_EQ(onDisk().value("historyList").toArray().size(), 3);
    EXPECT_EQ(onDisk().value("recentList").toArray().size(), 24);
}

// The view has to be shown, because its layouts give the widgets their final sizes only then.
TEST_F(GiphyHistory, TheSearchRowAndTheTabRowHaveTheirHeights)
{
    auto shown = view();
    shown->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown.get()));
    QTest::qWait(100);
    // The picture is only kept for looking at; its content is not checked.
    QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(VEX_SCREENSHOT_DIR "/giphy-search-row.png"));
    EXPECT_EQ(shown->searchField()->height(), 38);
    auto *head = shown->findChild<QFrame *>(QStringLiteral("frame_head"));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->height(), 40);
    auto *logo = shown->findChild<QLabel *>(QStringLiteral("label_giphy_logo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->size(), QSize(76, 34));
}

TEST_F(GiphyHistory, ACorruptFileIsKeptAsideAndTheHistoryStartsAgain)
{
    const QString path = VEXGiphyStickerView::stickerJsonPath();
    // Ends in the middle of an entry, so it cannot be parsed. It is written before the view is
    // made, because constructing a view already deals with the file.
    vex::test::writeFile(path, "{\"historyList\": [ {\"content\": \"cat\"");
    auto v = view();
    QJsonArray history;
    EXPECT_TRUE(v->LoadArrayData("historyList", history)) << "the view still keeps a history";
    EXPECT_TRUE(history.isEmpty());
    EXPECT_TRUE(v->WriteSearchHistoryToFile("dog", false));
    // Writes the history out, so the file can be checked; all three lists must be there, though
    // the broken text named only one.
    v->OnAppExit();
    const QJsonObject saved = onDisk();
    EXPECT_TRUE(saved.value("historyList").isArray());
    EXPECT_TRUE(saved.value("recentList").isArray());
    EXPECT_TRUE(saved.value("recommendList").isArray());
    EXPECT_EQ(saved.value("historyList").toArray().first().toObject().value("content").toString(), "dog");
    // The name's ending varies, hence the pattern. Exactly one copy is expected, and it must hold
    // the broken text byte for byte.
    const QStringList aside = QDir(QFileInfo(path).absolutePath()).entryList({"sticker.json.bad-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << "the unreadable file is kept";
    EXPECT_EQ(vex::test::readFile(QFileInfo(path).absolutePath() + "/" + aside.first()),
              "{\"historyList\": [ {\"content\": \"cat\"");

    // A file of thirty read as it is keeps thirty after the next sticker: one goes, one comes.
    QJsonArray thirty;
    for (int i = 0; i < 30; ++i)
        thirty.append(QJsonObject{{"id", QStringLiteral("old%1").arg(i)}});
    // The first view has saved by now, so this file is what the second view reads.
    vex::test::writeFile(
        path, QJsonDocument(
                  QJsonObject{{"historyList", QJsonArray()}, {"recentList", thirty}, {"recommendList", QJsonArray()}})
                  .toJson());
    auto w = view();
    ASSERT_TRUE(w->WriteRecentStickerDataToFile(sticker(99), false));
    QJsonArray recent;
    ASSERT_TRUE(w->LoadArrayData("recentList", recent));
    // The list is not cut down to 24: id99 goes in front and only old29 goes, so 30 remain and
    // old28 is last.
    EXPECT_EQ(recent.size(), 30);
    EXPECT_EQ(recent.first().toObject().value("id").toString(), "id99");
    EXPECT_EQ(recent.last().toObject().value("id").toString(), "old28");
}

// An id gives the name id_suffix, with slashes turned into underscores so that "../../evil" cannot
// name a folder: it becomes ".._.._evil_original". A name taken from the address is its last part,
// decoded, so "pic%20one.gif" becomes "pic one.gif".
TEST(GiphyDownloads, CacheNamesComeFromTheIdAndNeverLeadOutOfTheCache)
{
    struct Case
    {
        const char *url;
        const char *id;
        const char *suffix;
        const char *name;
    };
    const Case cases[] = {{"http://h/a/pic.gif", "abc", "thumbnail", "abc_thumbnail"},
                          {"http://h/a/pic.gif", "abc", "", "abc_"},
                          {"http://h/a/pic%20one.gif", "", "original", "pic one.gif"},
                          {"http://h/a/pic.gif", "../../evil", "original", ".._.._evil_original"},
                          {"http://h/a/..", "", "original", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(GiphyDownloader::saveFileName(QUrl(c.url), c.id, c.suffix), c.name);
    }
}

// Sends three downloads: one that fails and may be retried, one that fails and may not, and one
// that succeeds.
TEST_F(GiphyRequests, FailedDownloadsThatAskForItWaitForTheNetworkAndStartAgain)
{
    GiphyDownloader *downloader = GiphyDownloader::instance();
    downloader->Start();
    QSignalSpy results(downloader, &GiphyDownloader::downloadResult);
    // The downloader is one shared instance, so tasks may already be waiting from before; the
    // counts below are taken relative to this.
    const int parked = downloader->retryTaskCount();
    const QString base = services.server().baseUrl();
    DownloadTaskData preview;
    preview.itemId = "gone";
    preview.url = base + "/nothing/here.gif";
    preview.requester = 1;
    // Copies the same missing address, so the two failures differ in file type, requester and
    // needRetry, which keeps this one out of the waiting list.
    DownloadTaskData original = preview;
    original.fileType = Original;
    original.needRetry = false;
    original.requester = 2;
    DownloadTaskData good = preview;
    // An id with parent folders in it, to check that the saved file still lies directly in the
    // cache folder.
    good.itemId = "../../s0";
    good.url = base + "/giphy/s0/preview.gif";
    good.requester = 3;
    downloader->Get(preview);
    downloader->Get(original);
    downloader->Get(good);
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 3; }, 20000));
    // Answers are looked up by requester, so the test does not depend on the order in which the
    // downloads finish.
    QMap<quint64, TaskResponData> byRequester;
    for (const QList<QVariant> &result : results) {
        const TaskResponData r = result.at(0).value<TaskResponData>();
        byRequester.insert(r.taskData.requester, r);
    }
    // A resultCode of 1 is a failure and 0 a success.
    EXPECT_EQ(byRequester.value(1).resultCode, 1);
    EXPECT_EQ(byRequester.value(1).errorMsg, QStringLiteral("Failed to download '%1'.").arg(preview.url));
    EXPECT_EQ(byRequester.value(2).resultCode, 1);
    EXPECT_EQ(byRequester.value(3).resultCode, 0);
    EXPECT_EQ(QFileInfo(byRequester.value(3).filePath).absolutePath(),
              QDir(GiphyDownloader::cacheFolder()).absolutePath())
        << byRequester.value(3).filePath.toStdString();
    EXPECT_EQ(downloader->retryTaskCount(), parked + 1) << "only the preview waits for the network";

    // The network comes back: the waiting preview is fetched again (and fails and waits again).
    results.clear();
    downloader->performBackgroundNetworkCheck(true);
    // The waiting list is emptied as soon as the call returns, before the downloads have answered.
    EXPECT_EQ(downloader->retryTaskCount(), 0);
    // Every task that was waiting answers again: those from before plus the preview.
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == parked + 1; }, 20000));
    EXPECT_EQ(results.last().at(0).value<TaskResponData>().taskData.requester, 1u);
    // The address is still missing, so the preview fails once more and goes back to waiting
    // instead of being given up.
    EXPECT_EQ(downloader->retryTaskCount(), parked + 1);
}

} // namespace
