// Browser docks in the product window with the browser module running: the
// business platform's docks and the user's custom docks show their pages from
// a loopback server, detach and come back, and are kept in the global
// configuration.
#include <vex-browser-test-env.h>

#include "product-window-fixture.h"

#include <BrowserDock.h>
#include <browser-panel.h>
#include <vex-deployment.h>
#include <vex-stand-in-server.h>

#include <rir-browser-qcef.h>

#include <rir/platform.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>

#include <cmath>
#include <optional>

namespace {

using vex::test::openBundleModule;
using vex::test::Reply;
using vex::test::StandInServer;

class ProductBrowserDocks : public vex::test::ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        ASSERT_TRUE(openBundleModule("rir-browser"));
        rir_module_t *module = rir_get_module("rir-browser");
        ASSERT_NE(module, nullptr);
        auto create = reinterpret_cast<rir_browser_create_qcef_t>(
            os_dlsym(rir_get_module_lib(module), "rir_browser_create_qcef"));
        ASSERT_NE(create, nullptr);
        cef = create();
        ASSERT_NE(cef, nullptr);
        cef->init_browser();
        cef->wait_for_browser_init();
    }

    static void TearDownTestSuite()
    {
        delete cef;
        cef = nullptr;
        ProductWindowFixture::TearDownTestSuite();
    }

    void SetUp() override
    {
        ASSERT_TRUE(pages.start());
        // Each page tells the server the referrer it sees.
        pages.routePrefix("GET", "/", [](const vex::test::RecordedRequest &) {
            return Reply::withStatus(200, "<html><head><title>Panel</title></head><body>Panel<script>"
                                          "fetch('/seen?page=' + encodeURIComponent(location.pathname) +"
                                          "'&referrer=' + encodeURIComponent(document.referrer));"
                                          "</script></body></html>")
                .header("Content-Type", "text/html; charset=utf-8");
        });
        ProductWindowFixture::SetUp();
        // The Twitch web site is the page server.
        QFile file(services.deploymentFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject settings = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        QJsonObject hosts = settings.value("hosts").toObject();
        hosts.insert("twitchWeb", pages.baseUrl());
        settings.insert("hosts", hosts);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(settings).toJson());
        file.close();
        vex_deployment_reload();
    }

    QString page(const char *path) const { return pages.baseUrl() + QLatin1String(path); }

    // The referrer the page at that path reported, once it did.
    std::optional<QString> reportedReferrer(const QString &path)
    {
        for (const auto &request : pages.requests())
            if (request.path == "/seen" && request.queryValue(QStringLiteral("page")) == path)
                return request.queryValue(QStringLiteral("referrer"));
        return std::nullopt;
    }

    // What the page server received, for failure messages.
    std::string received() const
    {
        std::string out;
        for (const auto &request : pages.requests())
            out += request.target.toStdString() + " ";
        return out;
    }

    StandInServer pages;
};

TEST_F(ProductBrowserDocks, BusinessDocksShowTheirPagesDetachAndAreFoundByName)
{
    basic->Ui()->lockDocks->setChecked(false);
    BrowserDock *shop =
        basic->addOcb2bCustomDock(QStringLiteral("Shop"), page("/shop"),
                                  QStringLiteral("{0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}"), true, QByteArray());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->objectName(), QStringLiteral("browserDock"));
    EXPECT_EQ(shop->property("uuid").toString(), QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0"));
    EXPECT_EQ(shop->windowTitle(), QStringLiteral("Shop"));
    ASSERT_NE(shop->browserWidget(), nullptr);
    EXPECT_EQ(shop->widget(), shop->browserWidget());

    // First created: floating, shown, centred over the window, meant to reappear with it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shop->isVisible(); }, 5000));
    EXPECT_TRUE(shop->isFloating());
    EXPECT_TRUE(shop->property("vis").toBool());
    EXPECT_EQ(shop->size(), QSize(460, 600));
    const QPoint origin = basic->mapToGlobal(QPoint(0, 0));
    const auto half = [](int value) { return int(std::lround(value / 2.0)); };
    EXPECT_EQ(shop->pos(), QPoint(origin.x() + std::abs(half(basic->width()) - 230),
                                  origin.y() + std::abs(half(basic->height()) - 300)));
    EXPECT_TRUE(basic->Ui()->menuDocks->actions().contains(shop->toggleViewAction()));

    // The page comes from the platform's host and carries none of the product's headers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reportedReferrer("/shop").has_value(); }, 30000));
    for (const auto &request : pages.requests()) {
        SCOPED_TRACE(request.target.toStdString());
        for (const char *header : {"X-vexil-device", "X-vexil-usercode", "X-vexil-ip", "X-vexil-os"})
            EXPECT_FALSE(request.hasHeader(header)) << header;
    }
    screenshot("business_dock_floating");

    // Its detach action docks it and floats it again; a browser dock keeps its close button.
    const QList<QAction *> actions = shop->titleWidget()->GetAdvButtonActions();
    ASSERT_EQ(actions.size(), 1);
    QAction *detach = actions.first();
    EXPECT_EQ(detach->property("uuid").toString(), shop->property("uuid").toString());
    EXPECT_EQ(detach->text(), QTStr("main.mainframe.tooltip.reattach"));
    detach->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shop->isFloating(); }, 5000));
    EXPECT_EQ(detach->text(), QTStr("main.mainframe.tooltip.detach"));
    EXPECT_TRUE(shop->titleWidget()->getCloseButton()->isVisibleTo(shop->titleWidget()));
    screenshot("business_dock_docked");
    detach->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shop->isFloating() && shop->isVisible(); }, 5000));
    EXPECT_TRUE(shop->titleWidget()->getCloseButton()->isVisibleTo(shop->titleWidget()));

    // A name used twice finds the first dock; unknown names find none.
    BrowserDock *again = basic->addOcb2bCustomDock(QStringLiteral("Shop"), page("/again"), QString(), false, {});
    EXPECT_FALSE(again->isFloating());
    EXPECT_EQ(again->property("uuid").toString().size(), 32) << "a dock without an id gets a new one";
    EXPECT_EQ(basic->getOcb2bCustomDock(QStringLiteral("Shop")), shop);
    EXPECT_EQ(basic->getOcb2bCustomDock(QStringLiteral("shop")), nullptr);
    EXPECT_EQ(basic->getOcb2bCustomDocks().size(), 2u);

    // Names and addresses change by index; indexes out of range change nothing.
    struct Update
    {
        int index;
        const char *value;
    };
    for (const Update &u : {Update{1, "Outlet"}, Update{-1, "Nobody"}, Update{2, "Nobody"}}) {
        basic->updateOcb2bDockName(u.index, QString::fromLatin1(u.value));
        basic->updateOcb2bDockUrl(u.index, page("/") + QLatin1String(u.value));
    }
    EXPECT_EQ(basic->getOcb2bCustomDocksNames(), (QStringList{"Shop", "Outlet"}));
    EXPECT_EQ(basic->getOcb2bCustomDocksUrls(), (QStringList{page("/shop"), page("/Outlet")}));
    EXPECT_EQ(basic->getOcb2bCustomDock(QStringLiteral("Outlet")), again);

    // A Twitch pop-out dashboard sees its channel's dashboard as the referrer.
    // (Pages are checked in this first test: a second main window made in the
    // same process does not get its browser docks' pages loaded.)
    struct TwitchCase
    {
        const char *path;
        const char *referrer;
    };
    const TwitchCase twitch[] = {
        {"/popout/chan/dashboard/raze", "/chan/dashboard/raze"},
        {"/popout/chan/chat", nullptr},
        {"/dashboard/raze/popout/chan", nullptr},
    };
    for (const TwitchCase &c : twitch) {
        SCOPED_TRACE(c.path);
        basic->AddExtraBrowserDock(QStringLiteral("Twitch"), page(c.path), QString(), true);
        const QString path = QString::fromLatin1(c.path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return reportedReferrer(path).has_value(); }, 30000)) << received();
        EXPECT_EQ(reportedReferrer(path).value_or(QStringLiteral("?")),
                  c.referrer ? pages.baseUrl() + QLatin1String(c.referrer) : QString());
    }
    screenshot("twitch_dock");

    // Made while docks are locked: its detach action is disabled.
    basic->Ui()->lockDocks->setChecked(true);
    BrowserDock *locked = basic->addOcb2bCustomDock(QStringLiteral("Locked"), page("/locked"), QString(), false, {});
    EXPECT_FALSE(locked->titleWidget()->GetAdvButtonActions().first()->isEnabled());
    basic->Ui()->lockDocks->setChecked(false);
}

TEST_F(ProductBrowserDocks, TheListsAreWrittenAndReadBackWithTheirIdentifiers)
{
    basic->AddExtraBrowserDock(QStringLiteral("Say \"hi\"\\now"), page("/one"), QStringLiteral("{AA-bb}"), false);
    basic->AddExtraBrowserDock(QStringLiteral("Two\nlines"), page("/two"), QStringLiteral("cc"), false);
    basic->addOcb2bCustomDock(QStringLiteral("Shop"), page("/shop"), QStringLiteral("dd-ee"), false, {});
    const QPointer<QDockWidget> custom = basic->ExtraBrowserDocks().first();

    basic->SaveExtraBrowserDocks();
    basic->saveOcb2bBrowserSettingsDocks();
    const QString one = page("/one"), two = page("/two"), shop = page("/shop");
    EXPECT_EQ(QString::fromUtf8(config_get_string(global, "BasicWindow", "ExtraBrowserDocks")),
              QStringLiteral(R"([{"title": "Say \"hi\"\\now", "url": "%1", "uuid": "AAbb"}, )"
                             R"({"title": "Two\nlines", "url": "%2", "uuid": "cc"}])")
                  .arg(one, two));
    EXPECT_EQ(QString::fromUtf8(config_get_string(global, "BasicWindow", "Ocb2bBrowserDocks")),
              QStringLiteral(R"([{"title": "Shop", "url": "%1", "uuid": "ddee"}])").arg(shop));

    // Clearing deletes the custom docks only; loading brings them back as they were.
    basic->ClearExtraBrowserDocks();
    EXPECT_TRUE(custom.isNull());
    EXPECT_EQ(basic->getOcb2bCustomDocks().size(), 1u);
    basic->SaveExtraBrowserDocks();
    EXPECT_STREQ(config_get_string(global, "BasicWindow", "ExtraBrowserDocks"), "[]");
    config_set_string(global, "BasicWindow", "ExtraBrowserDocks",
                      QStringLiteral(R"([{"title": "Say \"hi\"\\now", "url": "%1", "uuid": "{AA-bb}"}, )"
                                     R"({"title": "Two\nlines", "url": "%2", "uuid": "cc"}])")
                          .arg(one, two)
                          .toUtf8()
                          .constData());
    config_set_string(global, "BasicWindow", "Ocb2bBrowserDocks", "[]");
    basic->LoadBrowserDocks();
    EXPECT_EQ(basic->ExtraBrowserDockTitles(), (QStringList{"Say \"hi\"\\now", "Two\nlines"}));
    EXPECT_EQ(basic->ExtraBrowserDockUrls(), (QStringList{one, two}));
    ASSERT_EQ(basic->ExtraBrowserDocks().size(), 2);
    EXPECT_EQ(basic->ExtraBrowserDocks().first()->property("uuid").toString(), QStringLiteral("AAbb"));
    // Loaded docks are not floated; the window's saved layout shows them.
    for (QDockWidget *dock : basic->ExtraBrowserDocks()) {
        EXPECT_FALSE(dock->isFloating());
        dock->show();
    }
    basic->ClearExtraBrowserDocks();

    // Stored values that are missing, not JSON or not an array add no dock and
    // no separator; an element that is not an object gives an empty dock.
    struct Stored
    {
        const char *value;
        int docks;
    };
    const Stored stored[] = {{"", 0}, {"not json", 0}, {R"({"title": "x"})", 0}, {"[]", 0}, {"[1]", 1}};
    for (const Stored &s : stored) {
        SCOPED_TRACE(s.value);
        const qsizetype entries = basic->Ui()->menuDocks->actions().size();
        const QAction *separator = basic->ExtraBrowserSeparator();
        config_set_string(global, "BasicWindow", "ExtraBrowserDocks", s.value);
        basic->LoadBrowserDocks();
        EXPECT_EQ(basic->ExtraBrowserDocks().size(), s.docks);
        if (s.docks == 0) {
            EXPECT_EQ(basic->Ui()->menuDocks->actions().size(), entries);
            EXPECT_EQ(basic->ExtraBrowserSeparator(), separator);
        } else {
            EXPECT_EQ(basic->ExtraBrowserDockTitles(), QStringList{QString()});
            EXPECT_EQ(basic->ExtraBrowserDocks().first()->property("uuid").toString().size(), 32);
        }
        basic->ClearExtraBrowserDocks();
    }
}

} // namespace
