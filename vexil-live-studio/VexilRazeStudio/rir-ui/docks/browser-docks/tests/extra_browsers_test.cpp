// The custom browser docks as a user meets them in the main window with the
// real browser module: the Docks menu entry opens the dialog, a typed row
// becomes a dock on close (floating over the window, showing a loopback page,
// its cookies in the module's shared store), the list survives a save and a load,
// the editing rules of the table, Apply with renames, re-targets and
// deletions, the Twitch dashboard referrer, and business docks that show web
// pages only. Without the browser module there is no entry and no store.
#include "vex-test-x11.h"
#include "vex-browser-test-env.h"

#include "preview-test-support.h"

#include <BrowserDock.h>
#include <ExtraBrowsersModel.h>
#include <RIRApp.h>
#include <RIRBasic.h>
#include <RIRExtraBrowsers.h>
#include <browser-panel.h>
#include <ui_RIRBasic.h>
#include <ui_RIRExtraBrowsers.h>
#include <vex-deployment.h>
#include <vex-stand-in-server.h>
#include <VEXUiApp.h>
#include <VEXLabels.h>
#include <vex-ui-css.h>

#include <rir-browser-qcef.h>
#include <rir/platform.h>
#include <rir/rir-module.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QGuiApplication>
#include <QToolTip>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>
#include <optional>

namespace {

using vex::test::RecordedRequest;
using vex::test::Reply;
using vex::test::StandInServer;

QCef *startBrowser()
{
    static QCef *factory = nullptr;
    if (factory)
        return factory;
    previewtest::StartCore(320, 180);
    if (!rir_get_module("rir-browser") && !previewtest::OpenBuiltinModule("rir-browser"))
        return nullptr;
    void *lib = rir_get_module_lib(rir_get_module("rir-browser"));
    auto create = reinterpret_cast<rir_browser_create_qcef_t>(os_dlsym(lib, "rir_browser_create_qcef"));
    factory = create ? create() : nullptr;
    if (factory)
        factory->init_browser();
    return factory;
}

void screenshot(QWidget *widget, const char *name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    widget->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
}

// The whole screen, as the user sees it.
void screenScreenshot(const char *name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name))));
}

// One main window for the whole program: pages of browser docks load in the
// first window a process makes.
class ExtraBrowsers : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        pages = new StandInServer;
        ASSERT_TRUE(pages->start());
        // Each page reports its referrer and the cookies it finds, then sets
        // a cookie named after its last path segment.
        pages->routePrefix("GET", "/", [](const RecordedRequest &) {
            return Reply::withStatus(200, "<html><head><title>Panel</title></head>"
                                          "<body style='background:#204060;color:white;font-size:40px'>Panel<script>"
                                          "fetch('/seen?page=' + encodeURIComponent(location.pathname) +"
                                          "'&referrer=' + encodeURIComponent(document.referrer) +"
                                          "'&cookies=' + encodeURIComponent(document.cookie));"
                                          "document.cookie = 'mark_' + location.pathname.split('/').pop() +"
                                          "'=1; max-age=86400; path=/';"
                                          "</script></body></html>")
                .header("Content-Type", "text/html; charset=utf-8");
        });
        // The Twitch web site is the page server.
        QFile bundled(vex_deployment_file_path());
        ASSERT_TRUE(bundled.open(QIODevice::ReadOnly));
        QJsonObject settings = QJsonDocument::fromJson(bundled.readAll()).object();
        QJsonObject hosts = settings.value("hosts").toObject();
        hosts.insert("twitchWeb", pages->baseUrl());
        settings.insert("hosts", hosts);
        const QString deployment = folder->filePath("deployment.json");
        QFile file(deployment);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(settings).toJson());
        file.close();
        qputenv("VEXIL_DEPLOYMENT_FILE", deployment.toUtf8());
        vex_deployment_reload();

        ASSERT_EQ(config_open(&global, folder->filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        SetGlobalConfig(global);
        module = startBrowser();
        ASSERT_NE(module, nullptr);
        cef = module;
        window = new RIRBasic;
        window->resize(1000, 500);
        window->move(40, 40);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->InitBrowserDocks();
    }

    static void TearDownTestSuite()
    {
        if (window)
            window->ClearExtraBrowserDocks();
        delete window;
        window = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DestroyPanelCookieManager();
        cef = nullptr;
        SetGlobalConfig(nullptr);
        config_close(global);
        delete pages;
        delete folder;
    }

    void TearDown() override
    {
        if (QWidget *dialog = window->ExtraBrowsersDialog())
            delete dialog;
    }

    QString page(const char *path) const { return pages->baseUrl() + QLatin1String(path); }

    static std::optional<QString> reportedReferrer(const QString &path)
    {
        for (const auto &request : pages->requests())
            if (request.path == "/seen" && request.queryValue(QStringLiteral("page")) == path)
                return request.queryValue(QStringLiteral("referrer"));
        return std::nullopt;
    }

    // The cookies each load of the page at that path found, in order.
    static QStringList cookiesSeen(const QString &path)
    {
        QStringList seen;
        for (const auto &request : pages->requests())
            if (request.path == "/seen" && request.queryValue(QStringLiteral("page")) == path)
                seen.append(request.queryValue(QStringLiteral("cookies")));
        return seen;
    }

    static RIRExtraBrowsers *openDialog()
    {
        QAction *entry = nullptr;
        for (QAction *action : window->Ui()->menuDocks->actions())
            if (action->objectName() == QLatin1String("customBrowserDocks"))
                entry = action;
        if (!entry)
            return nullptr;
        entry->trigger();
        auto *dialog = qobject_cast<RIRExtraBrowsers *>(window->ExtraBrowsersDialog());
        if (dialog && QTest::qWaitForWindowExposed(dialog))
            QTest::qWait(50); // the model's buttons come on the next pass
        return dialog;
    }

    // Clicks the cell, types the text over what it holds and ends with the key.
    static void type(RIRExtraBrowsers *dialog, int row, int column, const QString &text, Qt::Key end = Qt::Key_Return)
    {
        QTableView *table = dialog->Ui()->table;
        const QModelIndex index = table->model()->index(row, column);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
        EditWidget *edit = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (EditWidget *candidate : table->findChildren<EditWidget *>(QStringLiteral("text")))
                    if (candidate->index == index && candidate->isVisible())
                        edit = candidate;
                return edit != nullptr;
            },
            2000));
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, end);
    }

    static QPushButton *deleteButton(RIRExtraBrowsers *dialog, int row)
    {
        QTableView *table = dialog->Ui()->table;
        return qobject_cast<QPushButton *>(table->indexWidget(table->model()->index(row, 2)));
    }

    static inline QTemporaryDir *folder = nullptr;
    static inline StandInServer *pages = nullptr;
    static inline config_t *global = nullptr;
    static inline QCef *module = nullptr;
    static inline RIRBasic *window = nullptr;
};

} // namespace

TEST_F(ExtraBrowsers, ARowTypedInTheDialogBecomesAFloatingDockThatComesBackAfterARestart)
{
    RIRExtraBrowsers *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(openDialog(), dialog) << "the entry raises the open dialog";
    ExtraBrowsersModel *model = dialog->Model();
    EXPECT_EQ(model->rowCount(), 1);
    ASSERT_NE(deleteButton(dialog, 0), nullptr);
    EXPECT_FALSE(deleteButton(dialog, 0)->isEnabled()) << "the blank row has nothing to delete";
    screenshot(dialog, "extra_browsers_empty");

    // The title, Tab to the URL, the URL: the row becomes an item at once.
    type(dialog, 0, 0, QStringLiteral("Page"), Qt::Key_Tab);
    EXPECT_EQ(model->NewTitle(), QStringLiteral("Page"));
    EXPECT_EQ(dialog->Ui()->table->currentIndex().column(), 1) << "Tab moves to the URL";
    type(dialog, 0, 1, page("/first"));
    ASSERT_EQ(model->Items().size(), 1);
    EXPECT_EQ(model->Items()[0].title, QStringLiteral("Page"));
    EXPECT_EQ(model->Items()[0].url, page("/first"));
    EXPECT_EQ(model->rowCount(), 2);
    ASSERT_NE(deleteButton(dialog, 1), nullptr);
    EXPECT_TRUE(deleteButton(dialog, 0)->isEnabled());
    EXPECT_FALSE(deleteButton(dialog, 1)->isEnabled());
    EXPECT_TRUE(window->ExtraBrowserDocks().isEmpty()) << "no dock before Apply or close";

    // A second title differing only in letter case is refused, without a message.
    type(dialog, 1, 0, QStringLiteral("PAGE"));
    EXPECT_EQ(model->NewTitle(), QString());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    screenshot(dialog, "extra_browsers_row");

    // Closing applies.
    QTest::mouseClick(dialog->Ui()->close, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ExtraBrowsersDialog() == nullptr; }, 5000));
    ASSERT_EQ(window->ExtraBrowserDocks().size(), 1);
    auto *dock = qobject_cast<BrowserDock *>(window->ExtraBrowserDocks().first());
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->objectName(), QStringLiteral("browserDock"));
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Page"));
    const QString uuid = dock->property("uuid").toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(uuid).hasMatch()) << qPrintable(uuid);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock->isVisible(); }, 5000));
    EXPECT_TRUE(dock->isFloating());
    EXPECT_TRUE(dock->property("vis").toBool());
    EXPECT_EQ(dock->size(), QSize(460, 600));
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(dock->pos(), QPoint(origin.x() + 270, origin.y() + 50)) << "centred over a 1000 x 500 window";
    EXPECT_TRUE(window->Ui()->menuDocks->actions().contains(dock->toggleViewAction()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reportedReferrer("/first").has_value(); }, 30000));
    QTest::qWait(300);
    screenshot(dock, "extra_browsers_dock");
    screenshot(window, "extra_browsers_window");

    // Its cookies are in the module's default store, which every browser dock shares: another custom
    // dock and a business dock loaded after it find the cookie its page set.
    window->AddExtraBrowserDock(QStringLiteral("Other"), page("/second"), QString(), false);
    BrowserDock *shop = window->addOcb2bCustomDock(QStringLiteral("Shop"), page("/shop"), QString(), false, {});
    for (const char *path : {"/second", "/shop"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !cookiesSeen(QLatin1String(path)).isEmpty(); }, 30000));
        EXPECT_TRUE(cookiesSeen(QLatin1String(path)).first().contains(QLatin1String("mark_first=1")))
            << cookiesSeen(QLatin1String(path)).first().toStdString();
    }
    window->RemoveDockWidget(shop->objectName());
    window->RemoveExtraBrowserDock(1);
    // And its own page, loaded again, finds what the other pages set.
    dock->browserWidget()->reloadPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cookiesSeen(QStringLiteral("/first")).size() == 2; }, 30000));
    EXPECT_TRUE(cookiesSeen(QStringLiteral("/first")).last().contains(QLatin1String("mark_second=1")));
    EXPECT_TRUE(cookiesSeen(QStringLiteral("/first")).last().contains(QLatin1String("mark_shop=1")));

    // A restart: saved at the close, cleared, loaded again with the same identity.
    window->SaveExtraBrowserDocks();
    const QString stored = QString::fromUtf8(config_get_string(global, "BasicWindow", "ExtraBrowserDocks"));
    EXPECT_EQ(stored, QStringLiteral(R"([{"title": "Page", "url": "%1", "uuid": "%2"}])").arg(page("/first"), uuid));
    const QPointer<QDockWidget> gone(dock);
    window->ClearExtraBrowserDocks();
    EXPECT_TRUE(gone.isNull());
    window->LoadBrowserDocks();
    ASSERT_EQ(window->ExtraBrowserDocks().size(), 1);
    EXPECT_EQ(window->ExtraBrowserDocks().first()->property("uuid").toString(), uuid);
    EXPECT_EQ(window->ExtraBrowserDockTitles(), QStringList{QStringLiteral("Page")});
    EXPECT_EQ(window->ExtraBrowserDockUrls(), QStringList{page("/first")});
    window->ClearExtraBrowserDocks();
}

// The blank row shows both of its fields with what they take before any is clicked (it drew only the
// cell being edited), and the question mark shows its help on a click and on hover.
TEST_F(ExtraBrowsers, TheBlankRowShowsItsFieldsAndTheQuestionMarkItsHelp)
{
    vex_add_global_css(VEXUiApp::globalCssNames(), {QString()});
    const auto unstyle = qScopeGuard([] { vex_set_global_css({}, {}); });
    RIRExtraBrowsers *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    QTableView *table = dialog->Ui()->table;
    QTest::qWait(100);
    // The cells of the blank row that are not being edited: a box with its dimmed word.
    const QModelIndex edited = table->currentIndex();
    for (int column : {0, 1}) {
        SCOPED_TRACE(column);
        const QModelIndex index = table->model()->index(0, column);
        if (index == edited)
            continue;
        const QRect cell = table->visualRect(index);
        const QImage drawn = table->viewport()->grab(cell).toImage().convertToFormat(QImage::Format_RGB32);
        int border = 0;
        int letters = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor c = drawn.pixelColor(x, y);
                border += std::abs(c.red() - 0x44) < 8 && std::abs(c.blue() - 0x44) < 8 ? 1 : 0;
                letters += c.value() > 0x70 ? 1 : 0;
            }
        EXPECT_GT(border, cell.width()) << "no field drawn";
        EXPECT_GT(letters, 20) << "no word in the empty field";
    }
    EXPECT_NE(edited.column(), 1) << "the address cell is checked unedited";
    for (EditWidget *edit : table->findChildren<EditWidget *>(QStringLiteral("text")))
        EXPECT_FALSE(edit->placeholderText().isEmpty());
    screenScreenshot("extra_browsers_blank_row_screen");

    auto *mark = dialog->Ui()->helpIcon;
    ASSERT_TRUE(mark->isVisible());
    ASSERT_GT(mark->width(), 0);
    const QString help = mark->toolTip();
    ASSERT_FALSE(help.isEmpty());
    QToolTip::hideText();
    QTest::mouseClick(mark, Qt::LeftButton, {}, mark->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000)) << "a click shows the help";
    EXPECT_EQ(QToolTip::text(), help);
    QTest::qWait(100);
    screenScreenshot("extra_browsers_help_screen");
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000));
    // What the application sends once the pointer rests on the mark.
    QHelpEvent rest(QEvent::ToolTip, mark->rect().center(), mark->mapToGlobal(mark->rect().center()));
    QApplication::sendEvent(mark, &rest);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000)) << "resting on the mark shows the help";
    EXPECT_EQ(QToolTip::text(), help);
    QToolTip::hideText();
}

TEST_F(ExtraBrowsers, TheTableRenamesRetargetsAndDeletesDocksOnApply)
{
    window->ClearExtraBrowserDocks();
    for (const char *name : {"One", "Two", "Three", "Four"})
        window->AddExtraBrowserDock(QString::fromLatin1(name), page("/") + QLatin1String(name), QString(), false);
    const QPointer<QDockWidget> one = window->ExtraBrowserDocks()[0];
    const QPointer<QDockWidget> two = window->ExtraBrowserDocks()[1];
    const QPointer<QDockWidget> three = window->ExtraBrowserDocks()[2];
    const QPointer<QDockWidget> four = window->ExtraBrowserDocks()[3];

    RIRExtraBrowsers *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    ExtraBrowsersModel *model = dialog->Model();
    ASSERT_EQ(model->Items().size(), 4);

    // Edits of an existing row, as typed: an empty text and a taken title are
    // refused, Escape goes back, another letter case of its own title is taken.
    struct Edit
    {
        const char *name;
        int row;
        int column;
        const char *text;
        Qt::Key end;
        const char *title;
        const char *url;
    };
    const Edit edits[] = {
        {"empty title", 0, 0, "   ", Qt::Key_Return, "One", "/One"},
        {"empty URL", 0, 1, "", Qt::Key_Return, "One", "/One"},
        {"title of another row", 0, 0, "two", Qt::Key_Return, "One", "/One"},
        {"own title in capitals", 0, 0, "ONE", Qt::Key_Return, "ONE", "/One"},
        {"escape", 1, 0, "Other", Qt::Key_Escape, "Two", "/Two"},
        {"new address", 1, 1, "/moved", Qt::Key_Return, "Two", "/moved"},
    };
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.name);
        QString text = QString::fromLatin1(e.text);
        if (e.column == 1 && text.startsWith(QLatin1Char('/')))
            text = page(e.text);
        type(dialog, e.row, e.column, text, e.end);
        EXPECT_EQ(model->Items()[e.row].title, QLatin1String(e.title));
        EXPECT_EQ(model->Items()[e.row].url, page(e.url));
    }

    // Two rows deleted: the largest index goes first, so the right docks go.
    QTest::mouseClick(deleteButton(dialog, 3), Qt::LeftButton);
    QTest::mouseClick(deleteButton(dialog, 2), Qt::LeftButton);
    EXPECT_EQ(model->Deleted(), (QVector<int>{2, 3}));
    EXPECT_EQ(model->Items().size(), 2);
    EXPECT_FALSE(three.isNull()) << "docks stay until Apply";
    screenshot(dialog, "extra_browsers_edited");
    QTest::mouseClick(dialog->Ui()->apply, Qt::LeftButton);

    EXPECT_TRUE(three.isNull());
    EXPECT_TRUE(four.isNull());
    ASSERT_FALSE(one.isNull());
    ASSERT_FALSE(two.isNull());
    EXPECT_EQ(window->ExtraBrowserDockTitles(), (QStringList{"ONE", "Two"}));
    EXPECT_EQ(window->ExtraBrowserDockUrls(), (QStringList{page("/One"), page("/moved")}));
    EXPECT_EQ(one->windowTitle(), QStringLiteral("ONE"));
    EXPECT_EQ(one->toggleViewAction()->text(), QStringLiteral("ONE"));
    EXPECT_EQ(qobject_cast<BrowserDock *>(one.data())->title(), QStringLiteral("ONE"));
    EXPECT_EQ(one->objectName(), QStringLiteral("browserDock"));
    EXPECT_TRUE(model->Deleted().isEmpty());
    EXPECT_EQ(model->Items()[1].prevIdx, 1);

    // Deleting the rest lets go of the separator; a later dock makes a new one.
    QTest::mouseClick(deleteButton(dialog, 1), Qt::LeftButton);
    QTest::mouseClick(deleteButton(dialog, 0), Qt::LeftButton);
    QTest::mouseClick(dialog->Ui()->apply, Qt::LeftButton);
    EXPECT_TRUE(window->ExtraBrowserDocks().isEmpty());
    EXPECT_EQ(window->ExtraBrowserSeparator(), nullptr);
}

TEST_F(ExtraBrowsers, ATwitchDashboardSeesItsChannelAsReferrerAndAQuotedNameRunsNothing)
{
    struct Case
    {
        const char *path;
        const char *marker;   // a part of the page's path that only it has
        const char *referrer; // after the page server's address; null: none
    };
    const Case cases[] = {
        {"/popout/chan_1/dashboard/raze", "chan_1", "/chan_1/dashboard/raze"},
        {"/popout/chan/chat", "chan/chat", nullptr},
        {"/dashboard/raze/popout/chan", "raze/popout", nullptr},
        {"/popout/x'});fetch('pwned');({a:'/dashboard/raze", "fetch", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        window->AddExtraBrowserDock(QStringLiteral("Twitch"), page(c.path), QString(), true);
        std::optional<QString> seen;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (const auto &request : pages->requests())
                    if (request.path == "/seen" &&
                        request.queryValue(QStringLiteral("page")).contains(QLatin1String(c.marker)))
                        seen = request.queryValue(QStringLiteral("referrer"));
                return seen.has_value();
            },
            30000));
        EXPECT_EQ(*seen, c.referrer ? pages->baseUrl() + QLatin1String(c.referrer) : QString());
    }
    QTest::qWait(500);
    for (const auto &request : pages->requests())
        EXPECT_FALSE(request.path.endsWith("pwned")) << "the channel name ran as script";
    screenshot(window->ExtraBrowserDocks().first(), "extra_browsers_twitch");
    window->ClearExtraBrowserDocks();
}

TEST_F(ExtraBrowsers, BusinessDocksShowWebPagesOnly)
{
    struct Case
    {
        const char *url;
        bool page;
    };
    const Case cases[] = {
        {"file:///etc/hostname", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<b>x</b>", false},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        BrowserDock *dock =
            window->addOcb2bCustomDock(QStringLiteral("Shop"), QString::fromLatin1(c.url), QString(), false, {});
        ASSERT_NE(dock, nullptr);
        EXPECT_EQ(dock->browserWidget() != nullptr, c.page);
    }
    BrowserDock *web = window->addOcb2bCustomDock(QStringLiteral("Shop"), page("/shop"), QString(), false, {});
    EXPECT_NE(web->browserWidget(), nullptr);
}

TEST_F(ExtraBrowsers, WithoutTheBrowserModuleThereIsNoEntryAndNoStore)
{
    cef = nullptr;
    RIRBasic bare;
    bare.InitBrowserDocks();
    for (QAction *action : bare.Ui()->menuDocks->actions())
        EXPECT_NE(action->objectName(), QStringLiteral("customBrowserDocks"));
    EXPECT_EQ(getBrowserPannelCookieMgr(QStringLiteral("ORBIN TV")), nullptr);
    InitPanelCookieManager();
    EXPECT_EQ(panel_cookies, nullptr);
    delPannelCookies(QStringLiteral("TAVIK"));
    DeleteCookies();
    DestroyPanelCookieManager();
    cef = module;
}
