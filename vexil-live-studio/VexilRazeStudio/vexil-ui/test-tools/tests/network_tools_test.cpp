// The network hook and monitor windows against the HTTP client and a loopback
// stand-in of the product's services (hosts from the test's deployment file):
// hooked requests get the form's fake reply and never reach the server, the
// monitor lists finished exchanges with every credential masked.
#include <VEXNetworkHookTool.h>
#include <VEXNetworkMonitorTool.h>

#include <vex-deployment.h>
#include <vex-http-client.h>
#include <vex-modal-answer.h>
#include <vex-product-stand-in.h>
#include <vex-studio-screenshot.h>
#include <vex-test-wait.h>
#include <vex-test-x11.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QMutex>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <memory>

namespace {

using vex::test::waitUntil;

// What one request's result callback saw.
struct Outcome
{
    // Polled by the test without the lock. The callback sets it last, so once it reads true the
    // other fields are filled in and can be compared.
    std::atomic<bool> done{false};
    QMutex lock;
    int statusCode = 0;
    QByteArray data;
    QByteArray contentType;
    QByteArray nameHeader;
};

// Sends a request without waiting for its reply; callers poll done with waitUntil. The outcome is
// shared between the caller and the callback, so a reply that arrives after a test has returned
// early still writes to live memory.
std::shared_ptr<Outcome> send(const vex::http::Request &request)
{
    auto out = std::make_shared<Outcome>();
    request.result([out](const vex::http::Reply &reply) {
        QMutexLocker lock(&out->lock);
        out->statusCode = reply.statusCode();
        out->data = reply.data();
        out->contentType = reply.rawHeader("Content-Type");
        out->nameHeader = reply.rawHeader("name");
        // Must stay the last assignment: a test that sees done reads the other fields straight
        // away.
        out->done = true;
    });
    vex::http::request(request);
    return out;
}

template <typename T> T *child(QWidget *window, const char *name)
{
    T *widget = window->findChild<T *>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// A click on a disabled button is silently ignored, so the state is checked first to make the
// cause visible. The ASSERT leaves this helper, not the test that called it.
void click(QWidget *window, const char *button)
{
    auto *target = child<QPushButton>(window, button);
    ASSERT_TRUE(target->isEnabled()) << button;
    QTest::mouseClick(target, Qt::LeftButton);
}

// Goes through key events, as a user would, instead of setText. An empty text is allowed: the old
// content is selected and deleted, and nothing is typed after it.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

class NetworkTools : public testing::Test
{
protected:
    static void SetUpTestSuite() { vex::http::Initializer::startup(); }
    static void TearDownTestSuite() { vex::http::Initializer::cleanup(); }

    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        // The variable has to be set before the reload, and the server started before both,
        // because the deployment file names the address the server listens on.
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        gateway = vex_deployment_value(QStringLiteral("hosts.gateway"));
        // Stops the test if the deployment values did not switch over, so that no request goes to
        // a host outside this machine.
        ASSERT_TRUE(gateway.startsWith(QLatin1String("http://127.0.0.1:"))) << gateway.toStdString();
        // These two routes answer 200, which tells a reply from the server apart from the hook's
        // 503, 418 or 201. There is no route for "/api/account/infos", so a 200 for that path is
        // not prepared here.
        services.server().route("GET", "/api/account/info", vex::test::Reply::json(R"({"code":0,"nickname":"n"})"));
        services.server().route("GET", "/api/account", vex::test::Reply::json(R"({"code":0})"));
    }
    void TearDown() override
    {
        // The reload after removing the variable makes the process forget the address of a server
        // that is about to go away.
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
    }

    // A plain concatenation, so the path has to bring its own leading slash.
    QUrl url(const QString &path) const { return QUrl(gateway + path); }
    int requestsTo(const QByteArray &path)
    {
        // Compares whole paths, unlike the hook's substring filter: a request to "/api/account" is
        // not counted for "/api/account/info".
        int count = 0;
        for (const auto &request : services.server().requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    vex::test::ProductStandIn services;
    QString gateway;
};

TEST_F(NetworkTools, HookAnswersTheMatchingIdlessRequestsUntilUnhooked)
{
    const QPointer<VEXNetworkHookTool> tool = VEXNetworkHookTool::instance();
    ASSERT_TRUE(tool);
    EXPECT_EQ(VEXNetworkHookTool::instance(), tool) << "one window per run";
    EXPECT_EQ(tool->parent(), nullptr);
    tool->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
    // No hook is installed yet, so there is nothing to remove; the two buttons swap their enabled
    // state when the hook goes in.
    EXPECT_FALSE(child<QPushButton>(tool, "unhookButton")->isEnabled());
    EXPECT_EQ(child<QComboBox>(tool, "requestID")->currentText(), "All");

    // Found inside "/api/account/info" and "/api/account/infos" but not in "/api/account", which
    // is what the requests below tell apart.
    typeInto(child<QLineEdit>(tool, "path"), "account/info");
    child<QSpinBox>(tool, "statusCode")->setValue(503);
    child<QTextEdit>(tool, "text")->setPlainText(R"({"code":1})");
    vex::test::saveScreenshot(tool, QStringLiteral("vexui-test-tools_network_hook"));
    click(tool, "hookButton");
    EXPECT_FALSE(child<QPushButton>(tool, "hookButton")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(tool, "unhookButton")->isEnabled());

    // The filter is a case-sensitive substring of the decoded path; a request
    // with an id is not one of "All".
    const auto hooked = send(vex::http::Request().url(url("/api/account/info")));
    const auto longer = send(vex::http::Request().url(url("/api/account/infos")));
    const auto shorter = send(vex::http::Request().url(url("/api/account")));
    const auto withId = send(vex::http::Request().id("profile").url(url("/api/account/info")));
    // The four replies may come in any order, so the checks start once they are all in.
    ASSERT_TRUE(waitUntil([&] { return hooked->done && longer->done && shorter->done && withId->done; }));
    EXPECT_EQ(hooked->statusCode, 503);
    EXPECT_EQ(hooked->data, R"({"code":1})");
    EXPECT_EQ(hooked->contentType, "application/json");
    EXPECT_EQ(hooked->nameHeader, "value") << "the form's other headers";
    EXPECT_EQ(longer->statusCode, 503);
    EXPECT_EQ(shorter->statusCode, 200);
    EXPECT_EQ(withId->statusCode, 200);
    // Of the two requests to this exact path, the hook answered one inside the client and the one
    // with the id "profile" reached the server. After unhooking, the next request raises the count
    // to 2.
    EXPECT_EQ(requestsTo("/api/account/info"), 1) << "only the request with an id went out";

    click(tool, "unhookButton");
    const auto after = send(vex::http::Request().url(url("/api/account/info")));
    ASSERT_TRUE(waitUntil([&] { return after->done.load(); }));
    EXPECT_EQ(after->statusCode, 200);
    EXPECT_EQ(requestsTo("/api/account/info"), 2);
}

TEST_F(NetworkTools, UnhookRemovesAHookInstalledWithAnEmptyRequestId)
{
    const QPointer<VEXNetworkHookTool> tool = VEXNetworkHookTool::instance();
    ASSERT_TRUE(tool);
    tool->show();
    auto *requestId = child<QComboBox>(tool, "requestID");
    // Clears the text of the editable combo box, which gives an empty id instead of the word
    // "All".
    requestId->lineEdit()->clear();
    typeInto(child<QLineEdit>(tool, "path"), "account/info");
    // A status that the routes do not use, so seeing it proves that the reply came from the hook.
    child<QSpinBox>(tool, "statusCode")->setValue(418);
    click(tool, "hookButton");
    const auto hooked = send(vex::http::Request().url(url("/api/account/info")));
    ASSERT_TRUE(waitUntil([&] { return hooked->done.load(); }));
    EXPECT_EQ(hooked->statusCode, 418) << "the empty id hooks the requests without one";

    click(tool, "unhookButton");
    // An empty id is a valid installed id, so "no hook" is told by the optional having no value,
    // not by an empty string.
    EXPECT_FALSE(tool->installedHookId().has_value());
    const auto after = send(vex::http::Request().url(url("/api/account/info")));
    ASSERT_TRUE(waitUntil([&] { return after->done.load(); }));
    EXPECT_EQ(after->statusCode, 200) << "the hook under the empty id is gone";
    // The window is shared, and the next tests expect the form to hook requests under "All".
    requestId->setCurrentText("All");
}

TEST_F(NetworkTools, ALaterHookChangesARepliesStillBeingRead)
{
    const QPointer<VEXNetworkHookTool> tool = VEXNetworkHookTool::instance();
    ASSERT_TRUE(tool);
    tool->show();
    typeInto(child<QLineEdit>(tool, "path"), "account/info");
    // The first reply is due after 1500 ms. The wait of 300 ms further down leaves about 1200 ms
    // in which the form is changed while that reply is still pending.
    child<QSpinBox>(tool, "delay")->setValue(1500);
    child<QSpinBox>(tool, "statusCode")->setValue(503);
    child<QComboBox>(tool, "contentType")->setCurrentText("text/plain");
    click(tool, "hookButton");
    const auto slow = send(vex::http::Request().url(url("/api/account/info")));
    QTest::qWait(300);
    ASSERT_FALSE(slow->done.load()) << "the delay holds the fake reply";

    // A new press while the first reply waits: that reply reads the new values too.
    child<QSpinBox>(tool, "delay")->setValue(0);
    // Differs from the 503 of the first press, so the status of the slow reply tells which set of
    // values it read.
    child<QSpinBox>(tool, "statusCode")->setValue(201);
    child<QComboBox>(tool, "contentType")->setCurrentText("text/html");
    // The Hook button is disabled while a hook is installed, so a second press needs an unhook
    // first. The pending reply survives this and is still delivered.
    click(tool, "unhookButton");
    click(tool, "hookButton");
    const auto quick = send(vex::http::Request().url(url("/api/account/info")));
    ASSERT_TRUE(waitUntil([&] { return slow->done && quick->done; }));
    // The slow request was sent under 503 and "text/plain" yet ends with 201 and "text/html": the
    // values are taken when the reply is read, not when the request is caught.
    EXPECT_EQ(slow->statusCode, 201);
    EXPECT_EQ(slow->contentType, "text/html");
    EXPECT_EQ(quick->statusCode, 201);
    EXPECT_EQ(quick->contentType, "text/html");

    // The second content type alone is in the headers, and once more at the end of the list.
    const vex::http::RawHeaderList headers = tool->replyRawHeaders();
    // The "text/plain" of the first press must have left the list. ASSERT guards the indexed reads
    // that follow.
    ASSERT_EQ(headers.size(), 3);
    EXPECT_EQ(headers.at(0), (QPair<QByteArray, QByteArray>("Content-Type", "text/html")));
    EXPECT_EQ(headers.at(1), (QPair<QByteArray, QByteArray>("name", "value")));
    EXPECT_EQ(headers.at(2), (QPair<QByteArray, QByteArray>("Content-Type", "text/html")));
    click(tool, "unhookButton");
    // Puts the status back for the tests that share this window; the delay is already 0 again.
    child<QSpinBox>(tool, "statusCode")->setValue(200);
    // Both requests were answered by the hook, the slow one included, so the server saw neither.
    EXPECT_EQ(requestsTo("/api/account/info"), 0);
}

namespace {

// Clicks "..." and cancels the file dialog; the folder it opened at.
QString browsedFrom(QWidget *tool)
{
    QString opened;
    // The click below blocks inside the modal dialog, so the answer is queued beforehand and runs
    // from the dialog's own event loop. Capturing the local by reference works because the click
    // returns after the dialog has been rejected, while this function is still active.
    QTimer::singleShot(0, [&opened] {
        QFileDialog *dialog = nullptr;
        // The timer can fire before the dialog is on screen, so it is polled for up to 10 s. The
        // ASSERT is allowed here because the lambda returns nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = vex::test::visibleFileDialog()) != nullptr; }, 10000));
        opened = dialog->directory().absolutePath();
        dialog->reject();
    });
    click(tool, "browseButton");
    return opened;
}

} // namespace

TEST_F(NetworkTools, AnEmptyTextTakesTheBodyFromTheFileAndCancellingTheFileChoiceEmptiesIt)
{
    const QPointer<VEXNetworkHookTool> tool = VEXNetworkHookTool::instance();
    ASSERT_TRUE(tool);
    tool->show();
    QTemporaryDir folder;
    QFile body(folder.filePath("body.json"));
    ASSERT_TRUE(body.open(QIODevice::WriteOnly));
    body.write(R"({"from":"file"})");
    // Closed before the hook is used, so the content is on disk when the tool reads the file.
    body.close();
    // No file hooked yet: the dialog keeps its own start, not the home folder.
    EXPECT_NE(browsedFrom(tool), QDir(QDir::homePath()).absolutePath());
    typeInto(child<QLineEdit>(tool, "path"), "account/info");
    // The file is used when the text is empty, so the text left in the form has to go first.
    child<QTextEdit>(tool, "text")->clear();
    typeInto(child<QLineEdit>(tool, "filePath"), body.fileName());
    // Valid JSON, but an array instead of an object, so there are no name and value pairs to turn
    // into headers.
    child<QTextEdit>(tool, "otherHeaders")->setPlainText("[1]");
    click(tool, "hookButton");
    const auto hooked = send(vex::http::Request().url(url("/api/account/info")));
    ASSERT_TRUE(waitUntil([&] { return hooked->done.load(); }));
    EXPECT_EQ(hooked->data, R"({"from":"file"})");
    EXPECT_TRUE(hooked->nameHeader.isEmpty()) << "an array adds no headers";
    click(tool, "unhookButton");

    // The file dialog starts at the hooked file; cancelling it empties the field.
    EXPECT_EQ(browsedFrom(tool), folder.path());
    // browsedFrom() rejects the dialog, and that cancel has emptied the field that held the path
    // of body.json.
    EXPECT_TRUE(child<QLineEdit>(tool, "filePath")->text().isEmpty());
    // Gives the shared form its usual body and headers again; the first hook test, for one,
    // expects the header "name" with "value" without setting it.
    child<QTextEdit>(tool, "text")->setPlainText("{\n}");
    child<QTextEdit>(tool, "otherHeaders")->setPlainText("{\n     \"name\": \"value\"\n}");
}

TEST_F(NetworkTools, TheTextEditorsKeepPastedFormattingAndTheReplyTakesTheirPlainText)
{
    const QPointer<VEXNetworkHookTool> tool = VEXNetworkHookTool::instance();
    ASSERT_TRUE(tool);
    tool->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
    typeInto(child<QLineEdit>(tool, "path"), "account/info");
    // The HTML and plain forms of a row carry the same characters, so what is shown can be
    // compared with the plain form while the style is checked separately. One row is bold, the
    // other italic.
    const struct
    {
        const char *editor;
        const char *html;
        const char *plain;
    } pastes[] = {{"text", "<b>{\"code\":7}</b>", "{\"code\":7}"},
                  {"otherHeaders", "<i>{\"name\": \"pasted\"}</i>", "{\"name\": \"pasted\"}"}};
    for (const auto &paste : pastes) {
        SCOPED_TRACE(paste.editor);
        auto *editor = child<QTextEdit>(tool, paste.editor);
        EXPECT_TRUE(editor->acceptRichText()) << "a rich-text editor";
        auto *data = new QMimeData;
        data->setHtml(QString::fromUtf8(paste.html));
        data->setText(QString::fromUtf8(paste.plain));
        QApplication::clipboard()->setMimeData(data);
        editor->setFocus();
        QTest::mouseClick(editor->viewport(), Qt::LeftButton);
        // Selecting everything first makes the paste replace the old content; otherwise the new
        // text would be inserted into it and the exact comparison would fail.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(editor->toPlainText(), QString::fromUtf8(paste.plain));
        QTextCursor cursor(editor->document());
        cursor.setPosition(2);
        const QTextCharFormat format = cursor.charFormat();
        // One check serves both rows: the body text was pasted in bold, the headers in italics.
        EXPECT_TRUE(format.fontWeight() >= QFont::Bold || format.fontItalic()) << "the pasted formatting stays";
    }
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-test-tools_network_hook_rich_text"));

    click(tool, "hookButton");
    const auto hooked = send(vex::http::Request().url(url("/api/account/info")));
    ASSERT_TRUE(waitUntil([&] { return hooked->done.load(); }));
    // The reply holds the seven-valued JSON without its bold tags, and the header field still
    // parses as JSON although it was pasted in italics.
    EXPECT_EQ(hooked->data, R"({"code":7})") << "the body is the editor's plain text";
    EXPECT_EQ(hooked->nameHeader, "pasted");
    click(tool, "unhookButton");
    child<QTextEdit>(tool, "text")->setPlainText("{\n}");
    child<QTextEdit>(tool, "otherHeaders")->setPlainText("{\n     \"name\": \"value\"\n}");
}

// Every text the monitor window shows: table cells, text views and tree items.
QString shownText(QWidget *window)
{
    // Collects the text of hidden pages as well, because findChildren descends through the whole
    // window whether or not a tab is in front. A secret in a tab that nobody opened is therefore
    // found too.
    QStringList texts;
    for (auto *table : window->findChildren<QTableWidget *>()) {
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 0; column < table->columnCount(); ++column)
                if (QTableWidgetItem *item = table->item(row, column))
                    texts << item->text();
    }
    for (auto *edit : window->findChildren<QTextEdit *>())
        texts << edit->toPlainText();
    for (auto *tree : window->findChildren<QTreeWidget *>()) {
        // The iterator visits nested items as well as top-level ones, so values deep inside a JSON
        // tree are included.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            for (int column = 0; column < tree->columnCount(); ++column)
                texts << (*it)->text(column);
    }
    return texts.join(u'\n');
}

QTreeWidgetItem *treeItem(QTreeWidget *tree, const QString &name)
{
    // Returns the first item with that name in the tree's top-to-bottom order, at whatever depth,
    // or null when there is none; callers assert on it before reading a column.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == name)
            return *it;
    return nullptr;
}

TEST_F(NetworkTools, MonitorListsFinishedRequestsWithTheirSecretsMasked)
{
    // The numbered secrets share the word SECRET, so a single search covers them and a failure
    // shows which one came through. The array mixes the JSON types, with an object as its last
    // element, for the tree checks further down.
    services.server().route("GET", "/api/notice/list",
                            vex::test::Reply::json(R"({"token":"SECRET-4","items":[200,0.1,"x",null,true,{"a":[]}]})")
                                .header("Set-Cookie", "sid=SECRET-5; Path=/"));
    services.server().route("POST", "/api/login", vex::test::Reply::json(R"([1,2])"));

    const QPointer<VEXNetworkMonitorTool> tool = VEXNetworkMonitorTool::instance();
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->parent(), nullptr);
    tool->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
    auto *start = child<QPushButton>(tool, "startStopButton");
    EXPECT_EQ(start->text(), "Start");
    click(tool, "startStopButton");
    EXPECT_EQ(start->text(), "Stop");

    // Puts a secret into the query, a header and a cookie. The harmless "page" parameter is there
    // to show that masking leaves other values readable.
    const auto notice = send(vex::http::Request()
                                 .url(url("/api/notice/list"))
                                 .urlParam("access_token", "SECRET-1")
                                 .urlParam("page", "1")
                                 .rawHeader(QByteArray("Authorization"), QByteArray("Bearer SECRET-2"))
                                 .cookie("session", "SECRET-3"));
    // Here the secret sits in the JSON body, which becomes visible when this row is selected later
    // on.
    const auto login = send(vex::http::Request()
                                .method(vex::http::Method::Post)
                                .url(url("/api/login"))
                                .jsonContentType()
                                .body(QJsonObject{{"email", "a@b.c"}, {"password", "SECRET-6"}}));
    const auto withId = send(vex::http::Request().id("profile").url(url("/api/account")));
    ASSERT_TRUE(waitUntil([&] { return notice->done && login->done && withId->done; }));
    auto *table = child<QTableWidget>(tool, "requests");
    ASSERT_TRUE(waitUntil([&] { return table->rowCount() == 2; })) << "the request with an id is not one of All";
    // Waiting for two rows would also pass just before a third one came in, so the count is taken
    // again after a pause.
    QTest::qWait(200);
    EXPECT_EQ(table->rowCount(), 2);

    // The requests run side by side and may finish in either order, so the row is found by the
    // path in column 4.
    int noticeRow = -1;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 4)->text() == "/api/notice/list")
            noticeRow = row;
    }
    // Keeps a row of -1 from being used, for which item() returns null.
    ASSERT_GE(noticeRow, 0);
    EXPECT_EQ(table->item(noticeRow, 0)->text(), "200");
    EXPECT_EQ(table->item(noticeRow, 1)->text(), "GET");
    EXPECT_EQ(table->item(noticeRow, 2)->text(), "");
    EXPECT_EQ(table->item(noticeRow, 3)->text(), "127.0.0.1");
    EXPECT_TRUE(table->item(noticeRow, 7)->text().endsWith("ms"));
    EXPECT_EQ(table->item(noticeRow, 8)->text(), "Ok");

    // Clicks the middle of the cell in viewport coordinates, as a user would; selecting the row
    // fills the detail views read below.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(noticeRow, 4)).center());
    auto *overview = child<QTextEdit>(tool, "overview");
    const QString text = overview->toPlainText();
    EXPECT_TRUE(text.startsWith("Method: GET\nURL: http://127.0.0.1:")) << text.toStdString();
    // The parameter's name stays and just its value is replaced, so the URL can still be
    // understood.
    EXPECT_TRUE(text.contains("access_token=***")) << text.toStdString();
    EXPECT_TRUE(text.contains("page=1")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("Status Code: 200\nStatus: Ok")) << text.toStdString();

    auto *replyJson = child<QTreeWidget>(tool, "replyBodyJson");
    ASSERT_EQ(replyJson->topLevelItemCount(), 1);
    // Column 1 of the JSON tree holds the type and column 2 the value.
    EXPECT_EQ(replyJson->topLevelItem(0)->text(1), "Object");
    QTreeWidgetItem *token = treeItem(replyJson, "token");
    ASSERT_NE(token, nullptr);
    EXPECT_EQ(token->text(2), "***");
    QTreeWidgetItem *items = treeItem(replyJson, "items");
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->childCount(), 6);
    // JSON has a single number type, so the whole number 200 is a Double as well.
    const QStringList types = {"Double", "Double", "String", "Null", "Bool", "Object"};
    // Numbers are shown with up to 30 significant digits, so 0.1 appears as the nearest double
    // while 200 stays short. The object has no value of its own and leaves the column empty.
    const QStringList values = {"200", "0.100000000000000005551115123126", "x", "Null", "true", ""};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(items->child(i)->text(1), types.at(i)) << i;
        EXPECT_EQ(items->child(i)->text(2), values.at(i)) << i;
    }
    vex::test::saveScreenshot(tool, QStringLiteral("vexui-test-tools_network_monitor"));
    auto *replyTabs = child<QTabWidget>(tool, "tabWidget_2");
    // Tab indexes start at 0, so this brings the third page to the front.
    QTest::mouseClick(replyTabs->tabBar(), Qt::LeftButton, {}, replyTabs->tabBar()->tabRect(2).center());
    EXPECT_EQ(replyTabs->currentIndex(), 2);
    vex::test::saveScreenshot(tool, QStringLiteral("vexui-test-tools_network_monitor_json"));

    const QString everything = shownText(tool);
    EXPECT_FALSE(everything.contains("SECRET")) << everything.toStdString();

    // The login: its request body is masked JSON, the reply an array.
    const int loginRow = noticeRow == 0 ? 1 : 0;
    // The table has exactly two rows, so the login is the one that is not the notice: row 1 if the
    // notice is in row 0, and row 0 otherwise.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(loginRow, 4)).center());
    EXPECT_TRUE(overview->toPlainText().startsWith("Method: POST"));
    QTreeWidgetItem *password = treeItem(child<QTreeWidget>(tool, "requestBodyJson"), "password");
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->text(2), "***");
    // Still a single root: the tree was refilled for the new selection instead of having the
    // second reply added to the first.
    ASSERT_EQ(replyJson->topLevelItemCount(), 1);
    EXPECT_EQ(replyJson->topLevelItem(0)->text(1), "Array");
    EXPECT_EQ(replyJson->topLevelItem(0)->childCount(), 2);
    // Searched again because the detail views now show the login, and SECRET-6 could not have
    // appeared in them before this selection.
    EXPECT_FALSE(shownText(tool).contains("SECRET"));

    // The filter narrows the rows, and clearing it brings them back.
    auto *filter = child<QLineEdit>(tool, "filter");
    QTest::keyClicks(filter, "notice");
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 4)->text(), "/api/notice/list");
    vex::test::saveScreenshot(tool, QStringLiteral("vexui-test-tools_network_monitor_filtered"));
    // Typing nothing amounts to clearing the field, and the hidden row returns at once, so the
    // filter had not dropped the request itself.
    typeInto(filter, "");
    EXPECT_EQ(table->rowCount(), 2);

    click(tool, "startStopButton");
    EXPECT_EQ(start->text(), "Start");
    QTest::qWait(100);
    const auto unwatched = send(vex::http::Request().url(url("/api/account")));
    ASSERT_TRUE(waitUntil([&] { return unwatched->done.load(); }));
    // Gives a wrongly listed request time to show up before the row count is checked.
    QTest::qWait(200);
    EXPECT_EQ(table->rowCount(), 2) << "nothing is listed after Stop";

    click(tool, "clearButton");
    EXPECT_EQ(table->rowCount(), 0);
    // Clear has to empty the stored requests along with the table; otherwise the old rows could
    // come back the next time the table is filled from them.
    EXPECT_TRUE(tool->requests().isEmpty());
    EXPECT_TRUE(overview->toPlainText().isEmpty());
}

TEST_F(NetworkTools, MonitorWatchesTheIdTypedWhileRunning)
{
    const QPointer<VEXNetworkMonitorTool> tool = VEXNetworkMonitorTool::instance();
    ASSERT_TRUE(tool);
    tool->show();
    auto *table = child<QTableWidget>(tool, "requests");
    // Rows of an earlier test may still be in the shared window, and the row counts below start
    // from none.
    click(tool, "clearButton");
    // Started before the id is changed, so the new id has to take effect on a monitor that is
    // already running.
    click(tool, "startStopButton");
    ASSERT_TRUE(tool->running());
    child<QComboBox>(tool, "requestID")->setCurrentText("profile");

    services.server().route("GET", "/api/profile",
                            vex::test::Reply::text("p").header("X-Dup", "first").header("X-Dup", "last"));
    // Goes to the same path without an id. Under "All" it would be listed, so the single row
    // proves that the watch has moved to "profile".
    const auto plain = send(vex::http::Request().url(url("/api/profile")));
    const auto withId = send(vex::http::Request().id("profile").url(url("/api/profile")));
    ASSERT_TRUE(waitUntil([&] { return plain->done && withId->done; }));
    ASSERT_TRUE(waitUntil([&] { return table->rowCount() == 1; }));
    QTest::qWait(200);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->item(0, 2)->text(), "profile");

    // A reply header sent twice shows once (the network layer joins the two values).
    table->setCurrentCell(0, 4);
    auto *headers = child<QTableWidget>(tool, "replyHeaders");
    int dups = 0;
    for (int row = 0; row < headers->rowCount(); ++row) {
        if (headers->item(row, 0)->text() == "X-Dup") {
            ++dups;
            // A joined value such as "first, last" ends with "last", so the later value must be
            // present in the one row that is shown.
            EXPECT_TRUE(headers->item(row, 1)->text().endsWith("last")) << headers->item(row, 1)->text().toStdString();
        }
    }
    EXPECT_EQ(dups, 1);
    EXPECT_EQ(child<QTextEdit>(tool, "replyBodyText")->toPlainText(), "p");
    click(tool, "startStopButton");
    // The id is set back for later tests, which expect the monitor to watch requests without an
    // id.
    child<QComboBox>(tool, "requestID")->setCurrentText("All");
}

TEST_F(NetworkTools, SortedRowsKeepTheirCellsAndTheTableFollowsItsEndUnlessScrolledUp)
{
    const QPointer<VEXNetworkMonitorTool> tool = VEXNetworkMonitorTool::instance();
    ASSERT_TRUE(tool);
    tool->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tool));
    click(tool, "clearButton");
    auto *table = child<QTableWidget>(tool, "requests");
    // One start time for the made-up requests, so their durations do not depend on the clock.
    const QDateTime start = QDateTime::currentDateTime();
    // Derives the fields from n, so a row can be checked against itself: n = 9 gives POST, path
    // "/p/2", status 209 and a duration of 9 ms. Paths repeat after seven records, which gives the
    // sort below many equal keys.
    const auto record = [&](int n) {
        auto request = std::make_shared<VEXNetworkMonitorTool::Request>();
        request->method = n % 2 ? "POST" : "GET";
        request->path = QStringLiteral("/p/%1").arg(n % 7);
        request->host = "127.0.0.1";
        request->url = QUrl("http://127.0.0.1" + request->path);
        request->statusCode = 200 + n;
        request->startTime = start;
        request->endTime = start.addMSecs(n);
        return request;
    };
    for (int n = 0; n < 40; ++n)
        tool->addRow(record(n));
    QScrollBar *scroll = table->verticalScrollBar();
    // Without overflow the scroll bar would stay at 0 and the check for following the end would
    // pass without proving anything.
    ASSERT_GT(scroll->maximum(), 0);
    EXPECT_EQ(scroll->value(), scroll->maximum()) << "follows the new rows";

    // When a QTableWidget has sorting on, setting a cell can move its row at once, so cells
    // written afterwards by row number may land in another row. Adding records to a table sorted
    // by path tests for that.
    table->sortByColumn(4, Qt::AscendingOrder);
    scroll->setValue(0);
    for (int n = 40; n < 50; ++n)
        tool->addRow(record(n));
    EXPECT_EQ(scroll->value(), 0) << "scrolled up: the view stays";
    for (int row = 0; row < table->rowCount(); ++row) {
        // Column 0 carries the request itself under UserRole, so the row's cells are compared with
        // their own record wherever the sort put it. The status gives n back: 209 - 200 is the
        // "9ms" of column 7.
        const auto shown = table->item(row, 0)->data(Qt::UserRole).value<VEXNetworkMonitorTool::RequestPtr>();
        ASSERT_TRUE(shown);
        EXPECT_EQ(table->item(row, 0)->text(), QString::number(shown->statusCode)) << row;
        EXPECT_EQ(table->item(row, 4)->text(), shown->path) << row;
        EXPECT_EQ(table->item(row, 7)->text(), QStringLiteral("%1ms").arg(shown->statusCode - 200)) << row;
    }
    scroll->setValue(scroll->maximum());
    tool->addRow(record(50));
    EXPECT_EQ(scroll->value(), scroll->maximum()) << "back at the end: following again";

    // The overview of a download, an unnamed error and an empty outcome.
    auto download = record(51);
    // With the status cleared and an error number that has no name, the overview must keep both
    // labels with nothing after them. The file size and path add the two last lines.
    download->status.clear();
    download->error = 12345;
    download->fileSize = 12;
    download->filePath = "/tmp/file.bin";
    download->errors = "broken";
    tool->addRow(download);
    // Record 51 has status 251, and the sort may have put it in any row, so it is searched for
    // instead of being taken from the end.
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->text() == "251")
            table->setCurrentCell(row, 0);
    }
    EXPECT_TRUE(child<QTextEdit>(tool, "overview")
                    ->toPlainText()
                    .endsWith("Status: \nQt Error: \nQt Errors: broken\nFile Size: 12\nFile Path: /tmp/file.bin"))
        << child<QTextEdit>(tool, "overview")->toPlainText().toStdString();
    vex::test::saveScreenshot(tool, QStringLiteral("vexui-test-tools_network_monitor_sorted"));
    // The sort order lives on in the shared window, so the path order is replaced and the made-up
    // rows are cleared.
    table->sortByColumn(0, Qt::DescendingOrder);
    click(tool, "clearButton");
}

} // namespace
