// The business service's support pages as docks of the product window: the
// pages of the service's configuration become floating docks in key order
// when the main view shows, the settings dialog's ticks show and hide them on
// Apply, a page that is not a web page gets no dock, a changed list renames,
// re-points and removes docks, the docks come back after a restart, a
// disabled service or a dock removed elsewhere are handled, and the rows'
// check and link buttons and the refresh button draw their pictures.
#include "product-window-fixture.h"

#include <BrowserDock.h>
#include <VEXLoginDataHandler.h>
#include <VEXLoginUserInfo.h>
#include <VEXOCB2bBroSettingsItem.h>
#include <VEXOCB2bBroSettingsManager.h>
#include <VEXOCB2bBrowserSettings.h>

#include <vex-business-presets.h>
#include <vex-network-info.h>
#include <vex-window-faults.h>

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QJsonArray>
#include <QListWidget>
#include <QStackedWidget>

namespace {

using vex::test::ProductWindowFixture;

constexpr const char *kService = "ocp-docks-svc";

void setOnline(bool online)
{
    VexNetworkPath path;
    path.satisfied = online;
    path.wired = online;
    path.ipv4 = online;
    NetWorkMonitor::shared()->setPathProbe([path] { return path; });
    NetWorkMonitor::shared()->applyPath(path);
}

class Ocb2bDocks : public ProductWindowFixture
{
protected:
    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        setOnline(true);
        QImage outro(200, 100, QImage::Format_RGB32);
        outro.fill(Qt::darkBlue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        outro.save(&buffer, "PNG");
        outroPng = png;
        VEXLoginUserInfo::getInstance()->setUserData(
            QJsonObject{{"OCP_service_id", kService}, {"OCP_service_name", "Acme"}, {"token", "session-token"}});
        // The service's outro picture, as its download leaves it: the dialog's logo.
        const QString path = VEXLoginDataHandler::instance()->getOCB2BServiceOutro();
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(outro.save(path));
    }
    void TearDown() override
    {
        ProductWindowFixture::TearDown();
        VEXLoginUserInfo::getInstance()->setUserData({});
    }

    QString page(const char *path) { return services.server().baseUrl() + QLatin1String(path); }

    void offerPages(const QJsonObject &pages)
    {
        services.offerBusinessService(QString::fromLatin1(kService), QStringLiteral("Thanks"), outroPng, outroPng,
                                      pages);
    }

    // As the main view's first showing does: the dialog is made hidden and fetches.
    VEXOCB2bBrowserSettings *startSettings()
    {
        // As the application start connects them.
        QObject::connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked,
                         Qt::UniqueConnection);
        basic->initOcb2bBrowserSettingsVisible();
        auto *settings = qobject_cast<VEXOCB2bBrowserSettings *>(basic->ocb2bBrowserSettings());
        EXPECT_NE(settings, nullptr);
        if (settings) {
            EXPECT_TRUE(QTest::qWaitFor([settings] { return !settings->requesting(); }, 10000));
        }
        return settings;
    }

    static QList<VEXOCB2bBroSettingsItem *> rows(VEXOCB2bBrowserSettings *settings)
    {
        QList<VEXOCB2bBroSettingsItem *> items;
        auto *list = settings->findChild<QListWidget *>("listWidget");
        for (int i = 0; i < list->count(); ++i)
            items << qobject_cast<VEXOCB2bBroSettingsItem *>(list->itemWidget(list->item(i)));
        return items;
    }

    static void tick(VEXOCB2bBroSettingsItem *row)
    {
        QTest::mouseClick(row->findChild<QPushButton *>("selectedBtn"), Qt::LeftButton);
    }

    static void apply(VEXOCB2bBrowserSettings *settings)
    {
        QTest::mouseClick(settings->findChild<VEXDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    }

    QDockWidget *dock(int index) const
    {
        const auto docks = basic->getOcb2bCustomDocks();
        return size_t(index) < docks.size() ? docks[size_t(index)].get() : nullptr;
    }

    QByteArray outroPng;
};

} // namespace

TEST_F(Ocb2bDocks, TheServicesPagesBecomeDocksThatFollowTheTicksAndComeBackAfterARestart)
{
    offerPages({{"b", page("/support/b")}, {"a", page("/support/a")}, {"c", "file:///etc/passwd"}});
    VEXOCB2bBrowserSettings *settings = startSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->isVisible());

    // Key order, the service's name before each key; the file page gets no dock.
    EXPECT_EQ(basic->getOcb2bCustomDocksNames(), (QStringList{"Acme_a", "Acme_b"}));
    EXPECT_EQ(basic->getOcb2bCustomDocksUrls(), (QStringList{page("/support/a"), page("/support/b")}));
    for (int i = 0; i < 2; ++i) {
        ASSERT_NE(dock(i), nullptr);
        EXPECT_TRUE(dock(i)->isFloating());
        EXPECT_TRUE(QTest::qWaitFor([&] { return dock(i)->isVisible(); }, 5000)) << i;
    }

    // The dialog lists the two pages, both ticked.
    QTest::mouseClick(frame->sideBarButton(WindowConfigEnum::Ocb2bBrowserSettings), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings->isVisible(); }, 5000));
    EXPECT_TRUE(frame->sideBarButton(WindowConfigEnum::Ocb2bBrowserSettings)->property("showMode").toBool());
    EXPECT_EQ(settings->windowTitle(), QTStr("Ocpb2b.Browser.Settings.Title").replace("%1", "Acme"));
    EXPECT_EQ(settings->findChild<QStackedWidget *>("stackedWidget")->currentWidget()->objectName(), "listPage");
    QList<VEXOCB2bBroSettingsItem *> items = rows(settings);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->getData().name, "Acme_a");
    EXPECT_TRUE(items[0]->isChecked() && items[1]->isChecked());
    auto *selected = settings->findChild<QLabel *>("selectLabel");
    auto count = [](const char *n) { return QTStr("Ocpb2b.Browser.Settings.Selected").replace("%1", n); };
    EXPECT_EQ(selected->text(), count("2"));
    EXPECT_TRUE(settings->findChild<QWidget *>("logoWidget")->isVisible()) << "the outro picture is the logo";
    EXPECT_EQ(settings->findChild<QLabel *>("logo")->width(), 44);
    screenshot("ocb2b_docks_settings");

    // Ticked off and on and off again before Apply: the last state wins.
    tick(items[1]);
    tick(items[1]);
    tick(items[1]);
    EXPECT_EQ(selected->text(), count("1"));
    EXPECT_TRUE(dock(1)->isVisible()) << "nothing changes before Apply";
    apply(settings);
    EXPECT_TRUE(settings->isVisible()) << "Apply keeps the dialog open";
    EXPECT_FALSE(dock(1)->isVisible());
    EXPECT_FALSE(dock(1)->property("vis").toBool());
    EXPECT_TRUE(dock(0)->isVisible());
    screenshot("ocb2b_docks_second_unticked");

    // Closed by its window button it only hides; shown again it reads the docks.
    settings->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings->isVisible(); }, 5000));
    EXPECT_FALSE(frame->sideBarButton(WindowConfigEnum::Ocb2bBrowserSettings)->property("showMode").toBool());
    dock(0)->toggleViewAction()->trigger();
    EXPECT_FALSE(dock(0)->isVisible());
    QTest::mouseClick(frame->sideBarButton(WindowConfigEnum::Ocb2bBrowserSettings), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings->isVisible(); }, 5000));
    items = rows(settings);
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_FALSE(items[1]->isChecked());
    EXPECT_FALSE(selected->isVisible()) << "nothing selected";
    settings->close();

    // A restart: the window keeps the docks in the global configuration.
    basic->saveOcb2bBrowserSettingsDocks();
    const QString stored = QString::fromUtf8(config_get_string(global, "BasicWindow", "Ocb2bBrowserDocks"));
    EXPECT_TRUE(stored.contains("Acme_a") && stored.contains("Acme_b")) << stored.toStdString();
    EXPECT_FALSE(stored.contains("passwd"));
    delete frame;
    frame = nullptr;
    basic = nullptr;
    ASSERT_NO_FATAL_FAILURE(openWindow());
    basic->LoadBrowserDocks();
    EXPECT_EQ(basic->getOcb2bCustomDocksNames(), (QStringList{"Acme_a", "Acme_b"}));
    EXPECT_EQ(basic->getOcb2bCustomDocksUrls(), (QStringList{page("/support/a"), page("/support/b")}));
    // The fetch after the restart finds them in step: no second set.
    settings = startSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(basic->getOcb2bCustomDocksNames(), (QStringList{"Acme_a", "Acme_b"}));
}

TEST_F(Ocb2bDocks, TheCheckLinkAndRefreshButtonsDrawTheirPictures)
{
    offerPages({{"a", page("/support/a")}, {"b", page("/support/b")}});
    VEXOCB2bBrowserSettings *settings = startSettings();
    ASSERT_NE(settings, nullptr);
    QTest::mouseClick(frame->sideBarButton(WindowConfigEnum::Ocb2bBrowserSettings), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settings->isVisible(); }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    QList<VEXOCB2bBroSettingsItem *> items = rows(settings);
    ASSERT_EQ(items.size(), 2);
    // Ticked, the first row's box is the studio's yellow; unticked, the second's is not.
    tick(items[1]);
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight() - QPoint(2, 2));
    screenshot("ocb2b_docks_settings_buttons");

    const QStringList blank = vex::test::blankButtons(settings);
    EXPECT_TRUE(blank.isEmpty()) << blank.join(QLatin1Char('\n')).toStdString();
    for (const char *name : {"selectedBtn", "linkBtn"})
        for (VEXOCB2bBroSettingsItem *row : items) {
            auto *button = row->findChild<QPushButton *>(QLatin1String(name));
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(button->isVisible()) << name;
        }
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QColor yellow(0xef, 0xfc, 0x35);
    EXPECT_GT(vex::test::pixelsNear(screen, items[0]->findChild<QPushButton *>("selectedBtn"), yellow), 20);
    EXPECT_EQ(vex::test::pixelsNear(screen, items[1]->findChild<QPushButton *>("selectedBtn"), yellow), 0);
    EXPECT_FALSE(settings->findChild<QPushButton *>("refreshBtn")->toolTip().isEmpty());
    settings->close();
}

TEST_F(Ocb2bDocks, AChangedPageListRenamesRepointsAndRemovesDocks)
{
    offerPages({{"a", page("/support/a")}, {"b", page("/support/b")}, {"c", page("/support/c")}});
    VEXOCB2bBrowserSettings *settings = startSettings();
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(basic->getOcb2bCustomDocks().size(), 3u);
    QDockWidget *first = dock(0);
    QDockWidget *second = dock(1);
    first->setFloating(true);
    first->move(first->pos() + QPoint(37, 21));
    const QPoint firstPlace = first->pos();

    // a stays as it is; b is renamed to d and re-pointed; c goes.
    offerPages({{"a", page("/support/a")}, {"d", page("/support/d")}});
    QTest::mouseClick(settings->findChild<QPushButton *>("refreshBtn"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings->requesting(); }, 10000));
    EXPECT_EQ(basic->getOcb2bCustomDocksNames(), (QStringList{"Acme_a", "Acme_d"}));
    EXPECT_EQ(basic->getOcb2bCustomDocksUrls(), (QStringList{page("/support/a"), page("/support/d")}));
    ASSERT_EQ(basic->getOcb2bCustomDocks().size(), 2u);
    EXPECT_EQ(dock(0), first);
    EXPECT_EQ(first->pos(), firstPlace) << "a dock in step keeps its place";
    EXPECT_EQ(dock(1), second);
    EXPECT_EQ(second->windowTitle(), "Acme_d");
    EXPECT_EQ(second->toggleViewAction()->text(), "Acme_d");
    EXPECT_EQ(qobject_cast<BrowserDock *>(second)->title(), "Acme_d");

    // No pages: every business dock goes and the no-content page shows.
    offerPages({});
    settings->refreshUI();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings->requesting(); }, 10000));
    EXPECT_TRUE(basic->getOcb2bCustomDocks().empty());
    EXPECT_EQ(settings->findChild<QStackedWidget *>("stackedWidget")->currentWidget()->objectName(), "noContentPage");
}

TEST_F(Ocb2bDocks, ADisabledServiceShowsItsStatusAndLeavesTheDocks)
{
    offerPages({{"a", page("/support/a")}});
    VEXOCB2bBrowserSettings *settings = startSettings();
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(basic->getOcb2bCustomDocks().size(), 1u);

    vex::test::failBusinessService(services.server(), QString::fromLatin1(kService), 400, 1101);
    settings->show();
    QTest::mouseClick(settings->findChild<QPushButton *>("refreshBtn"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings->requesting(); }, 10000));
    EXPECT_EQ(settings->findChild<QStackedWidget *>("stackedWidget")->currentWidget()->objectName(), "noNetworkPage");
    EXPECT_EQ(settings->findChild<QLabel *>("noNetworkLabel")->text(), QTStr("Ocb2b.Service.Disable.Status"));
    EXPECT_EQ(basic->getOcb2bCustomDocksNames(), QStringList{"Acme_a"});
    screenshot("ocb2b_docks_service_disabled");

    // Another failure names the network.
    vex::test::failBusinessService(services.server(), QString::fromLatin1(kService), 500, 9);
    settings->refreshUI();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !settings->requesting(); }, 10000));
    EXPECT_EQ(settings->findChild<QLabel *>("noNetworkLabel")->text(),
              QTStr("Ocpb2b.Browser.Settings.No.Network.Desc"));
    EXPECT_EQ(basic->getOcb2bCustomDocks().size(), 1u);

    // Without a network nothing is asked.
    setOnline(false);
    const int asked = vex::test::businessServiceRequests(services.server(), QString::fromLatin1(kService));
    settings->findChild<QLabel *>("noNetworkLabel")->clear();
    settings->refreshUI();
    EXPECT_FALSE(settings->requesting());
    EXPECT_EQ(settings->findChild<QLabel *>("noNetworkLabel")->text(),
              QTStr("Ocpb2b.Browser.Settings.No.Network.Desc"));
    QTest::qWait(300);
    EXPECT_EQ(vex::test::businessServiceRequests(services.server(), QString::fromLatin1(kService)), asked);
    EXPECT_EQ(basic->getOcb2bCustomDocks().size(), 1u);
    setOnline(true);
}

// The disabled-service text follows the account layer's record of the whole reply:
// an error table that names the service disabled by the reply's status alone still
// shows it, where a record rebuilt from the body missed it.
TEST_F(Ocb2bDocks, TheDisabledStatusFollowsTheRecordOfTheWholeReply)
{
    QJsonObject root = VEXErrorHandler::instance()->getRootObj();
    ASSERT_FALSE(root.isEmpty());
    root.insert("version", root.value("version").toInteger() + 1);
    QJsonObject section = root.value("ORBIN Cloud B2B").toObject();
    QJsonArray entries = section.value("data").toArray();
    entries.prepend(QJsonObject{{"api", QJsonObject{{"$statusCode", "403"}}},
                                {"err", QJsonObject{{"vexilCode", 26001},
                                                    {"vexilName", "CHANNEL_OCP_B2B_403_SERVICE_DISABLED"},
                                                    {"msgText", "The business service is disabled."}}}});
    section.insert("data", entries);
    root.insert("ORBIN Cloud B2B", section);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile table(folder.filePath("errorCode.json"));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write(QJsonDocument(root).toJson());
    table.close();
    VEXErrorHandler::setDownloadedPathOverride(table.fileName());
    VEXErrorHandler::instance()->loadJson();
    const auto restore = qScopeGuard([] {
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
    });

    offerPages({{"a", page("/support/a")}});
    VEXOCB2bBrowserSettings *settings = startSettings();
    ASSERT_NE(settings, nullptr);
    settings->show();
    const struct
    {
        int status;
        int code;
        const char *text;
    } cases[] = {{403, 77, "Ocb2b.Service.Disable.Status"},
                 {400, 1101, "Ocb2b.Service.Disable.Status"},
                 {400, 77, "Ocpb2b.Browser.Settings.No.Network.Desc"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        SCOPED_TRACE(c.code);
        vex::test::failBusinessService(services.server(), QString::fromLatin1(kService), c.status, c.code);
        settings->findChild<QLabel *>("noNetworkLabel")->clear();
        QTest::mouseClick(settings->findChild<QPushButton *>("refreshBtn"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !settings->requesting(); }, 10000));
        EXPECT_EQ(settings->findChild<QLabel *>("noNetworkLabel")->text(), QTStr(c.text));
    }
}

// A dock removed elsewhere (its menu, another window) leaves the list and the
// docks out of step: Apply brings them in step and applies the choice, where
// it used to store the choice and change nothing.
TEST_F(Ocb2bDocks, ApplyAfterADockWasRemovedElsewhereOnlyStoresTheChoiceUntilARefresh)
{
    offerPages({{"a", page("/support/a")}, {"b", page("/support/b")}});
    VEXOCB2bBrowserSettings *settings = startSettings();
    ASSERT_NE(settings, nullptr);
    settings->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    basic->RemoveDockWidget(QStringLiteral("Acme_b"));
    ASSERT_EQ(basic->getOcb2bCustomDocks().size(), 1u);
    ASSERT_NE(dock(0), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock(0)->isVisible(); }, 5000));

    QList<VEXOCB2bBroSettingsItem *> items = rows(settings);
    ASSERT_EQ(items.size(), 2);
    tick(items[0]);
    apply(settings);
    // The docks are out of step with the list: Apply changes no dock.
    EXPECT_EQ(basic->getOcb2bCustomDocksNames(), (QStringList{"Acme_a"}));
    ASSERT_NE(dock(0), nullptr);
    EXPECT_TRUE(dock(0)->isVisible()) << "no dock changes while the docks are out of step";
    EXPECT_TRUE(settings->isVisible()) << "the dialog stays open";
    const QList<VEXOCB2bBrowserSettingData> stored = VEXOCB2bBroSettingsManager::instance()->getDatas();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_FALSE(stored[0].selected) << "the choice is kept for the next refresh";
    EXPECT_TRUE(stored[1].selected);
    screenshot("ocb2b_docks_apply_out_of_step");

    // A refresh brings the docks in step with the list again.
    QTest::mouseClick(settings->findChild<QPushButton *>("refreshBtn"), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !settings->requesting() && basic->getOcb2bCustomDocks().size() == 2; }, 10000));
    EXPECT_EQ(basic->getOcb2bCustomDocksNames(), (QStringList{"Acme_a", "Acme_b"}));
}
