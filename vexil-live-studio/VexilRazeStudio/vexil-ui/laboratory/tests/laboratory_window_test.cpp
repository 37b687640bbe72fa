// The laboratory dialog in the product window with the browser module running,
// against the product stand-in's lab services: the list of trial features, the
// detail page and its switch message, installing a feature through the install
// view (its spinner turning meanwhile) and finding it on after a restart, and the
// alerts of a package that is missing, fails its checksum or climbs out of its folder.
#include <vex-browser-test-env.h>

#include "product-window-fixture.h"

#include <VEXLaboratory.h>
#include <VEXLaboratoryInstallView.h>
#include <VEXLaboratoryItem.h>
#include <VEXLaboratoryManage.h>

#include <main-window-text.h>
#include <vex-browser.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-json.h>
#include <vex-laboratory-stand-in.h>

#include <rir/rir-source-info.h>

#include <VEXUiApp.h>
#include <vex-ui-css.h>

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QScreen>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QStackedWidget>
#include <QStandardPaths>

namespace {

// Removes a folder of this test's own home; never the working folder that an empty path names.
void removeFolder(const QString &path)
{
    // An empty path is not absolute and so fails here, as does the home folder itself, since the
    // prefix ends in a slash. The fatal assertion returns from this helper alone: the removal is
    // skipped, while the caller carries on with its next line unless it checks for the failure.
    ASSERT_TRUE(QDir::isAbsolutePath(path) && path.startsWith(QDir::homePath() + QLatin1Char('/')))
        << path.toStdString();
    // A folder that does not exist is fine here: on a first run there is nothing to remove, and
    // the result is not looked at.
    QDir(path).removeRecursively();
}

// How many colours a picture holds.
int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    // RGB32 carries no alpha, so pixel() reports each pixel as opaque and colours are told apart
    // by red, green and blue alone. A picture of one red and two blue pixels counts 2.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            colours.insert(pixels.pixel(x, y));
    return int(colours.size());
}

using namespace laboratory_data;
using vex::test::answerNextModal;
using vex::test::LabOffer;
using vex::test::LaboratoryStandIn;
using vex::test::openBundleModule;

class LaboratoryWindow : public vex::test::ProductWindowFixture
{
protected:
    // Runs once for the whole suite. Static functions are not virtual, so this one hides the base
    // version and has to call it by name, before the browser module is opened and started.
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        vex_set_config_path(GetAppConfigPath);
        ASSERT_TRUE(openBundleModule("rir-browser"));
        ASSERT_TRUE(vex::browser::init());
    }

    // Undoes the suite's set-up in reverse: the browser goes down before the base fixture does.
    static void TearDownTestSuite()
    {
        vex::browser::cleanup();
        ProductWindowFixture::TearDownTestSuite();
    }

    void SetUp() override
    {
        // The singleton would carry one test's catalogue and records into the next. It is dropped
        // before the folders are emptied, and the base set-up comes last, so that it finds neither
        // old state nor old files.
        VEXLaboratoryManage::resetInstance();
        removeFolder(vex_get_user_path(g_laboratoryUserFolder));
        // value(0) gives an empty string when the platform names no such location, and
        // removeFolder() then fails the test instead of removing anything.
        removeFolder(QStandardPaths::standardLocations(QStandardPaths::AppLocalDataLocation).value(0));
        ProductWindowFixture::SetUp();
    }

    void TearDown() override
    {
        // The dialog goes first, while the window and the manager it works with still exist.
        closeLaboratory();
        // The hook is static and outlives the test, but the lambdas set by the tests capture the
        // fixture or local variables of a test body. Left in place, it would be called with
        // dangling references by a later alert.
        VEXAlertView::setRunHook({});
        VEXLaboratoryManage::resetInstance();
        ProductWindowFixture::TearDown();
    }

    // Callers append file names directly, as in labFolder() + "remoteChat.zip", so they rely on
    // this path ending in a slash.
    static QString labFolder() { return vex_get_user_path(g_laboratoryUserFolder); }

    // File > Laboratory.
    VEXLaboratory *openLaboratory()
    {
        basic->actionLaboratory_triggered();
        auto *dialog = qobject_cast<VEXLaboratory *>(VEXBasic::laboratoryDialog());
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
        // The dialog may therefore come back null, and each caller asserts on it before use.
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 5000));
        }
        return dialog;
    }

    void closeLaboratory()
    {
        // A QPointer turns null when its object is destroyed, so the wait below proves that the
        // dialog was deleted and not merely hidden. Without an open dialog the method does
        // nothing, which lets TearDown() call it after any test.
        QPointer<QDialog> dialog = VEXBasic::laboratoryDialog();
        if (!dialog)
            return;
        QTest::mouseClick(static_cast<VEXLaboratory *>(dialog.data())->closeButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 5000));
    }

    // A new start of the program with the catalogue the last one downloaded.
    void restartWithCatalogue(const QList<LabOffer> &labs)
    {
        closeLaboratory();
        // The offer has to be made before lab.catalogue() is read below, because the bytes written
        // to disk are those of the current offer.
        lab.offer(labs);
        VEXLaboratoryManage::resetInstance();
        ASSERT_TRUE(vex_write_data(VEXLaboratoryManage::instance()->getFilePath(g_catalogueFileName), lab.catalogue()));
        // The instance above served only to name the file and may have been set up before the
        // catalogue was there. Dropping it makes the next one start with the written file, so the
        // first dialog a test opens already lists the offered features. The assertion above is
        // fatal only inside this method, hence the ASSERT_NO_FATAL_FAILURE around its calls.
        VEXLaboratoryManage::resetInstance();
    }

    static QStringList rowTitles(VEXLaboratory *dialog)
    {
        QStringList titles;
        for (VEXLaboratoryItem *item : dialog->items())
            titles << item->itemName();
        return titles;
    }

    // Returns the first row with this title, or null if there is none, so the offers of one test
    // need different titles.
    static VEXLaboratoryItem *row(VEXLaboratory *dialog, const QString &title)
    {
        for (VEXLaboratoryItem *item : dialog->items())
            if (item->itemName() == title)
                return item;
        return nullptr;
    }

    // Clicks the row and waits until its detail page has told the switch state it got.
    QString showFeature(VEXLaboratory *dialog, const QString &title)
    {
        VEXLaboratoryItem *item = row(dialog, title);
        EXPECT_NE(item, nullptr) << title.toStdString();
        if (!item)
            return {};
        auto *page = qobject_cast<vex::browser::BrowserWidget *>(dialog->browserView());
        EXPECT_NE(page, nullptr);
        if (!page)
            return {};
        // The detail page answers through its document title: "enableButton" or "disableButton",
        // according to the switch state it was told.
        QString pageTitle;
        // Connected before the click, so that a quick title change is not missed. The lambda
        // writes to a local variable, which is why the connection is cut again before returning.
        const QMetaObject::Connection watch = QObject::connect(page, &vex::browser::BrowserWidget::titleChanged,
                                                               [&](const QString &text) { pageTitle = text; });
        QTest::mouseClick(item, Qt::LeftButton);
        // The suffix accepts both answers and passes over other titles seen while the page loads;
        // the caller compares the exact one. After 20 seconds without an answer the expectation
        // fails and the last title seen is returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return pageTitle.endsWith(QLatin1String("Button")); }, 20000));
        QObject::disconnect(watch);
        return pageTitle;
    }

    // Switches the feature on and answers the install view by clicking Install.
    void installThroughTheView(VEXLaboratory *dialog, const char *shot = nullptr)
    {
        int seen = 0;
        // The answer is arranged before the switch is clicked, because the click opens a modal
        // view and the code after it runs only once that view is done. The callback acts as the
        // user inside the view, and seen counts how often it was shown.
        answerNextModal<VEXLaboratoryInstallView>(
            [&, shot](VEXLaboratoryInstallView *view) {
                EXPECT_FALSE(view->loadingButton()->isVisible());
                // The spinner turns through the common loading pictures.
                EXPECT_TRUE(view->styleSheet().contains(QLatin1String("ChannelsSource/loading-8.svg")));
                QWidget *install = view->installButton();
                QTest::mousePress(install, Qt::LeftButton, {}, install->rect().center());
                QTest::mouseRelease(install, Qt::LeftButton, {}, install->rect().center());
                // These checks follow the click with no waiting in between: the view has to enter
                // its loading state within the click itself, before any answer to the download can
                // be handled.
                EXPECT_TRUE(view->isLoading());
                EXPECT_TRUE(view->loadingButton()->isVisible());
                EXPECT_EQ(view->installLabel()->text(), QTStr("laboratory.item.Installing"));
                // A second click while it installs starts nothing more.
                view->startInstall();
                if (shot)
                    labScreenshot(shot);
            },
            &seen);
        QTest::mouseClick(dialog->openButton(), Qt::LeftButton);
        // Zero would mean that the switch opened no install view, in which case none of the
        // expectations in the callback ran.
        EXPECT_EQ(seen, 1);
    }

    // Collects the alerts shown, answering each with OK.
    void collectAlerts()
    {
        // The hook runs for each alert about to be shown and arranges an answer for just that one,
        // so any number of alerts can follow one another. Texts pile up in alerts until a test
        // clears the list.
        VEXAlertView::setRunHook([this](VEXAlertView *) {
            answerNextModal<VEXAlertView>([this](VEXAlertView *box) {
                alerts << box->messageLabel()->text();
                labScreenshot("alert");
                box->buttonBox()->button(QDialogButtonBox::Ok)->click();
            });
        });
    }

    static void labScreenshot(const char *name)
    {
        vex::test::saveScreenScreenshot(QStringLiteral("vexui-laboratory_%1").arg(QLatin1String(name)));
    }

    // Builds a fresh offer on each call, so a test may change its own copy, for example its
    // package status, without touching others. Id and title match the feature in the shipped
    // catalogue, which the first test finds listed before anything is downloaded.
    static LabOffer remoteChat()
    {
        LabOffer offer{QStringLiteral("1096"), QStringLiteral("Remote Message")};
        offer.packageName = QStringLiteral("remoteChat.zip");
        offer.files = {{QStringLiteral("remoteChat/index.html"), "<html>chat</html>"},
                       {QStringLiteral("remoteChat/guidePage.html"), "<html>guide</html>"}};
        return offer;
    }

    // GoogleTest creates a new fixture object for each test, so offers and collected alerts start
    // out empty every time.
    LaboratoryStandIn lab{services};
    QStringList alerts;
};

TEST_F(LaboratoryWindow, AUserInstallsAFeatureFromTheListAndFindsItOnAfterARestart)
{
    LabOffer notes{QStringLiteral("1100"), QStringLiteral("Scene Notes")};
    notes.packageName = QStringLiteral("notes.zip");
    notes.files = {{QStringLiteral("notes/notes.html"), "<p>notes</p>"}};
    lab.offer({remoteChat(), notes});

    // The first start lists the shipped catalogue on the default page and downloads the catalogue.
    VEXLaboratory *dialog = openLaboratory();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->size(), QSize(820, 560));
    // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    // Only the shipped feature is listed although two are on offer: the catalogue being downloaded
    // does not change the list of a dialog that is already open.
    EXPECT_EQ(rowTitles(dialog), QStringList{QStringLiteral("Remote Message")});
    EXPECT_EQ(dialog->stackedWidget()->currentIndex(), 0);
    EXPECT_EQ(dialog->titleLabel()->text(), QTStr("laboratory.default.title"));
    EXPECT_FALSE(dialog->openButton()->isVisible());
    labScreenshot("default_page");
    const QString catalogue = VEXLaboratoryManage::instance()->getFilePath(g_catalogueFileName);
    // Waits until the file on disk equals the served catalogue byte for byte, so a half-written
    // file does not pass. The lambda runs only on failure and lists each request with its status,
    // which tells a request that was not made from one that was refused.
    ASSERT_TRUE(QTest::qWaitFor([&] { return vex_read_data(catalogue) == lab.catalogue(); }, 10000)) << [&] {
        QStringList paths;
        for (const vex::test::RecordedRequest &request : services.server().requests())
            paths << QString::fromUtf8(request.target) + QLatin1Char('=') + QString::number(request.answeredStatus);
        return paths.join(QLatin1Char(' ')).toStdString();
    }();

    // The next start lists the stand-in's trial features.
    closeLaboratory();
    // Without the reset, the dialog would go on with the manager that had started from the shipped
    // catalogue.
    VEXLaboratoryManage::resetInstance();
    dialog = openLaboratory();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(rowTitles(dialog), (QStringList{QStringLiteral("Remote Message"), QStringLiteral("Scene Notes")}));
    const QString detailPage = labFolder() + QStringLiteral("DetailPage/Introduction1096.html");
    // The page has to be on disk before the row is clicked. Otherwise the dialog shows the
    // application's own copy and the comparison of addresses below fails.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(detailPage); }, 10000));

    // The detail page loads with the language and hears that the switch is off.
    EXPECT_EQ(showFeature(dialog, QStringLiteral("Remote Message")), QStringLiteral("disableButton"));
    auto *page = qobject_cast<vex::browser::BrowserWidget *>(dialog->browserView());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->url(), QUrl::fromLocalFile(detailPage).toString() + QStringLiteral("?lang=en"));
    EXPECT_EQ(dialog->stackedWidget()->currentWidget(), page);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Remote Message"));
    EXPECT_TRUE(dialog->openButton()->isVisible());
    EXPECT_FALSE(dialog->isOpenButtonChecked());
    EXPECT_EQ(dialog->openLabel()->text(), QTStr("laboratory.item.open.unused"));
    EXPECT_TRUE(row(dialog, QStringLiteral("Remote Message"))->textLabel()->property("select").toBool());
    labScreenshot("detail_page");

    // Switching it on installs the package through the install view.
    QString pageTitle;
    QObject::connect(page, &vex::browser::BrowserWidget::titleChanged, [&](const QString &text) { pageTitle = text; });
    ASSERT_NO_FATAL_FAILURE(installThroughTheView(dialog, "installing"));
    EXPECT_TRUE(dialog->isOpenButtonChecked());
    EXPECT_EQ(dialog->openLabel()->text(), QTStr("laboratory.item.open.using"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageTitle == QLatin1String("enableButton"); }, 10000));
    labScreenshot("switched_on");
    // One request, although the install helper calls startInstall() a second time while the first
    // installation is under way.
    EXPECT_EQ(lab.requestsFor(LaboratoryStandIn::packagePath(remoteChat())), 1);

    const QString unzipFolder = labFolder() + QStringLiteral("remoteChat");
    // The package file is only a step on the way: once unpacked it is gone, and the folder named
    // after it remains.
    EXPECT_FALSE(QFileInfo::exists(labFolder() + QStringLiteral("remoteChat.zip")));
    EXPECT_EQ(vex_read_data(unzipFolder + QStringLiteral("/guidePage.html")), QByteArray("<html>guide</html>"));
    QJsonArray saved;
    ASSERT_TRUE(vex_read_json(saved, labFolder() + g_downloadCacheFileName));
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(saved.size(), 1);
    const QJsonObject record = saved[0].toObject();
    EXPECT_EQ(record.value(g_labDownloadId).toString(), QStringLiteral("1096"));
    EXPECT_TRUE(record.value(g_labDownloadUseState).toBool());
    QStringList files;
    for (const QJsonValue &file : record.value(g_labDownloadFileListPath).toArray())
        files << file.toString();
    // Sorting makes the comparison independent of the order in which the unpacked files were
    // recorded.
    files.sort();
    EXPECT_EQ(files, (QStringList{unzipFolder + "/guidePage.html", unzipFolder + "/index.html"}));

    // After a restart the feature is on without a new download.
    closeLaboratory();
    // The new manager has to learn of the installed feature from the record file checked above.
    VEXLaboratoryManage::resetInstance();
    dialog = openLaboratory();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(showFeature(dialog, QStringLiteral("Remote Message")), QStringLiteral("enableButton"));
    EXPECT_TRUE(dialog->isOpenButtonChecked());
    EXPECT_TRUE(VEXLaboratoryManage::instance()->isValidForLabFunc(QStringLiteral("1096")));

    // Plug-ins read the switch through the frontend; a feature's own report reaches the open
    // dialog, and one for a feature that is not shown changes nothing.
    EXPECT_TRUE(vex_get_laboratory_status(QStringLiteral("1096")));
    EXPECT_FALSE(vex_get_laboratory_status(QStringLiteral("1100")));
    vex_set_laboratory_status(QStringLiteral("1100"), true);
    // Nothing should happen here, so there is no change to wait for. The pause gives a wrongly
    // delivered report time to reach the dialog before the switch is read.
    QTest::qWait(200);
    EXPECT_TRUE(dialog->isOpenButtonChecked());
    // Feature 1100 was offered but not installed, and a report alone does not make it count as on.
    EXPECT_FALSE(vex_get_laboratory_status(QStringLiteral("1100")));
    vex_set_laboratory_status(QStringLiteral("1096"), false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isOpenButtonChecked(); }, 5000));
    EXPECT_FALSE(vex_get_laboratory_status(QStringLiteral("1096")));

    // On again by the switch without a new download, then off by the switch.
    QTest::mouseClick(dialog->openButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isOpenButtonChecked());
    QTest::mouseClick(dialog->openButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isOpenButtonChecked());
    EXPECT_FALSE(VEXLaboratoryManage::instance()->getLaboratoryUseState(QStringLiteral("1096")));
    // The count covers the whole test, so neither the restart nor switching on again fetched the
    // package a second time.
    EXPECT_EQ(lab.requestsFor(LaboratoryStandIn::packagePath(remoteChat())), 1);
}

TEST_F(LaboratoryWindow, AtStartTheStatusQueryAnswersFromTheSavedRecordsBeforeTheDialogOpens)
{
    lab.offer({remoteChat()});
    // The program ends; what it left: the catalogue and the record of the installed feature, switched on.
    basic->ClearSceneData();
    delete frame;
    // Dropped before the files are written, so that they are put in place through a fresh instance
    // and not the one the closed window had used.
    VEXLaboratoryManage::resetInstance();
    ASSERT_TRUE(vex_write_data(VEXLaboratoryManage::instance()->getFilePath(g_catalogueFileName), lab.catalogue()));
    // Only the record is written, with no unpacked files beside it. The status query below
    // therefore has to answer from the saved use state alone.
    const QJsonArray records{QJsonObject{{g_labDownloadId, QStringLiteral("1096")},
                                         {g_labDownloadName, QStringLiteral("Remote Message")},
                                         {g_labDownloadVersion, QStringLiteral("1.0.0")},
                                         {g_labDownloadType, QStringLiteral("ZIPType")},
                                         {g_labDownloadUseState, true}}};
    ASSERT_TRUE(vex_write_json(VEXLaboratoryManage::instance()->getFilePath(g_downloadCacheFileName), records));

    // A new start: plug-ins ask before anyone opens the laboratory.
    VEXLaboratoryManage::resetInstance();
    ASSERT_NO_FATAL_FAILURE(openWindow());
    // No dialog exists yet, so the answers that follow cannot come from one.
    EXPECT_EQ(VEXBasic::laboratoryDialog(), nullptr);
    EXPECT_TRUE(vex_get_laboratory_status(QStringLiteral("1096")));
    // An id without a record reads as off.
    EXPECT_FALSE(vex_get_laboratory_status(QStringLiteral("1100")));
}

// Each case runs the same course: the switch is clicked, the install view is confirmed, one alert
// follows and no trace of the package is left behind.
TEST_F(LaboratoryWindow, AMissingRefusedOrEscapingPackageShowsItsAlertAndLeavesTheSwitchOff)
{
    LabOffer missing = remoteChat();
    missing.packageStatus = 404;
    LabOffer changed{QStringLiteral("1100"), QStringLiteral("Changed Package")};
    changed.packageName = QStringLiteral("changed.zip");
    changed.files = {{QStringLiteral("changed/index.html"), "x"}};
    changed.checksum = LabOffer::Checksum::Wrong;
    LabOffer escaping{QStringLiteral("1101"), QStringLiteral("Escaping Package")};
    escaping.packageName = QStringLiteral("escaping.zip");
    // The archive mixes a harmless entry with one that points two folders up. The folder check in
    // the loop shows that the harmless entry is not kept either: the package is refused as a
    // whole.
    escaping.files = {{QStringLiteral("escaping/index.html"), "x"}, {QStringLiteral("../../escaped.txt"), "out"}};
    ASSERT_NO_FATAL_FAILURE(restartWithCatalogue({missing, changed, escaping}));
    collectAlerts();
    VEXLaboratory *dialog = openLaboratory();
    ASSERT_NE(dialog, nullptr);

    // A package that cannot be fetched is reported as a network failure, while one that arrives
    // but is refused gets the general message.
    const struct
    {
        QString title;
        QString id;
        QString package;
        const char *message;
    } cases[] = {
        {missing.title, missing.id, QStringLiteral("remoteChat"), "laboratory.item.open.network.failed.text"},
        {changed.title, changed.id, QStringLiteral("changed"), "laboratory.item.open.other.reason.failed.text"},
        {escaping.title, escaping.id, QStringLiteral("escaping"), "laboratory.item.open.other.reason.failed.text"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // The list is compared as a whole below, so it must hold this case's alert alone; a second
        // alert for the same failure would fail the test too.
        alerts.clear();
        EXPECT_EQ(showFeature(dialog, c.title), QStringLiteral("disableButton"));
        ASSERT_NO_FATAL_FAILURE(installThroughTheView(dialog));
        // The install helper may return before the alert has been shown, so it is waited for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 10000));
        EXPECT_EQ(alerts, QStringList{QTStr(c.message)});
        EXPECT_FALSE(dialog->isOpenButtonChecked());
        EXPECT_FALSE(VEXLaboratoryManage::instance()->hasDownloadRecord(c.id));
        EXPECT_FALSE(QFileInfo::exists(labFolder() + c.package + QStringLiteral(".zip")));
        EXPECT_FALSE(QFileInfo::exists(labFolder() + c.package));
    }
    // This is where the entry would land if it were unpacked relative to the laboratory folder:
    // for a folder /a/b/c/ that is /a/escaped.txt.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(labFolder() + QStringLiteral("../../escaped.txt")).absoluteFilePath()));
}

TEST_F(LaboratoryWindow, ClosingTheInstallViewDuringTheDownloadShowsNothingAndInstallsNothing)
{
    ASSERT_NO_FATAL_FAILURE(restartWithCatalogue({remoteChat()}));
    // The package is answered late, after the user gave up.
    services.server().route(
        "GET", LaboratoryStandIn::packagePath(remoteChat()),
        vex::test::Reply::withStatus(200, LaboratoryStandIn::makeZip(remoteChat().files)).delayed(1500));
    collectAlerts();
    VEXLaboratory *dialog = openLaboratory();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(showFeature(dialog, QStringLiteral("Remote Message")), QStringLiteral("disableButton"));
    int cancelled = 0;
    answerNextModal<VEXLaboratoryInstallView>([&](VEXLaboratoryInstallView *view) {
        // Counts the cancellations. The view is rejected twice below, yet only one may be
        // signalled.
        QObject::connect(&view->cancelToken(), &VEXCancel::cancelSignal, [&](bool) { ++cancelled; });
        QWidget *install = view->installButton();
        QTest::mousePress(install, Qt::LeftButton, {}, install->rect().center());
        QTest::mouseRelease(install, Qt::LeftButton, {}, install->rect().center());
        view->reject();
        view->reject();
    });
    QTest::mouseClick(dialog->openButton(), Qt::LeftButton);
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(dialog->isOpenButtonChecked());
    // Makes sure the download really was requested. Without this, the silence checked below could
    // simply mean that nothing had been sent.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return lab.requestsFor(LaboratoryStandIn::packagePath(remoteChat())) == 1; }, 10000));
    // Longer than the 1500 ms by which the answer is delayed, so the late package has about a
    // second to arrive and cause an alert or an installation before the checks.
    QTest::qWait(2500);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_FALSE(dialog->isOpenButtonChecked());
    EXPECT_FALSE(VEXLaboratoryManage::instance()->hasDownloadRecord(QStringLiteral("1096")));
    EXPECT_FALSE(QFileInfo::exists(labFolder() + QStringLiteral("remoteChat")));
}

// With the product's style sheets, as at a real start: the install view stands off the laboratory behind it
// by its own dark background, and its Cancel closes it without installing anything.
TEST_F(LaboratoryWindow, TheInstallViewStandsOffTheLaboratoryAndItsCancelClosesItWithoutInstalling)
{
    vex_add_global_css(VEXUiApp::globalCssNames(), {QString()});
    // The style sheet belongs to the application object, which all tests share. The guard resets
    // it on every way out, including the early return of a failed assertion.
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    ASSERT_NO_FATAL_FAILURE(restartWithCatalogue({remoteChat()}));
    VEXLaboratory *dialog = openLaboratory();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(showFeature(dialog, QStringLiteral("Remote Message")), QStringLiteral("disableButton"));
    int seen = 0;
    answerNextModal<VEXLaboratoryInstallView>(
        [&](VEXLaboratoryInstallView *view) {
            // Lets the view be painted before the screen is grabbed.
            QTest::qWait(300);
            labScreenshot("install_view");
            // Window 0 stands for the whole screen, so the picture holds the view together with
            // the laboratory behind it; grabbing the view alone would not show what lies outside
            // its edge.
            const QImage screen = view->screen()->grabWindow(0).toImage();
            // Just inside the view's left edge, and just outside it over the laboratory.
            const QPoint inside = view->mapToGlobal(QPoint(4, view->height() / 2));
            // Global positions are used as pixel positions in the grabbed picture, which holds for
            // a screen that starts at 0,0 and is drawn at scale 1.
            const QPoint outside = view->mapToGlobal(QPoint(-4, view->height() / 2));
            EXPECT_NE(screen.pixelColor(inside), screen.pixelColor(outside))
                << "the view's edge shows against the laboratory";
            QPushButton *cancel = view->cancelButton();
            ASSERT_NE(cancel, nullptr);
            EXPECT_TRUE(cancel->isVisible());
            EXPECT_EQ(cancel->text(), QTStr("Cancel"));
            EXPECT_EQ(cancel->height(), view->installButton()->height()) << "the two buttons stand alike";
            QTest::mouseClick(cancel, Qt::LeftButton);
        },
        &seen);
    QTest::mouseClick(dialog->openButton(), Qt::LeftButton);
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(dialog->isOpenButtonChecked());
    // The package's route was not asked at all, so Cancel came before any download and did not
    // merely stop one.
    EXPECT_EQ(lab.requestsFor(LaboratoryStandIn::packagePath(remoteChat())), 0);
    EXPECT_FALSE(VEXLaboratoryManage::instance()->hasDownloadRecord(QStringLiteral("1096")));

    // With a Cancel on show, Escape closes the view as Cancel does.
    answerNextModal<VEXLaboratoryInstallView>(
        [&](VEXLaboratoryInstallView *view) {
            // A key press goes to the active window, so the view is activated and given a moment
            // before Escape is sent.
            view->activateWindow();
            QTest::qWait(100);
            QTest::keyClick(view, Qt::Key_Escape);
        },
        &seen);
    QTest::mouseClick(dialog->openButton(), Qt::LeftButton);
    // The counter runs on from the Cancel part, so 2 means that the view was shown once more.
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(dialog->isOpenButtonChecked());
    EXPECT_EQ(lab.requestsFor(LaboratoryStandIn::packagePath(remoteChat())), 0);
}

// The install view's spinner turns through its pictures while a slow package comes in, and the
// switch draws the laboratory's off and on pictures.
TEST_F(LaboratoryWindow, TheSpinnerTurnsWhileAFeatureInstallsAndTheSwitchShowsItsState)
{
    ASSERT_NO_FATAL_FAILURE(restartWithCatalogue({remoteChat()}));
    // The three-second delay outlasts the 1.5 seconds of sampling below, so the view is still
    // loading while the spinner is watched.
    services.server().route(
        "GET", LaboratoryStandIn::packagePath(remoteChat()),
        vex::test::Reply::withStatus(200, LaboratoryStandIn::makeZip(remoteChat().files)).delayed(3000));
    VEXLaboratory *dialog = openLaboratory();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(showFeature(dialog, QStringLiteral("Remote Message")), QStringLiteral("disableButton"));
    for (const char *name : {"slider-off-default", "slider-off-click", "slider-off-over", "slider-off-disable",
                             "slider-on", "slider-on-click", "slider-on-over", "slider-on-disable"})
        EXPECT_TRUE(QFileInfo::exists(QStringLiteral(":/resource/images/lab/%1.svg").arg(QLatin1String(name)))) << name;
    // Moves the pointer off the switch, so that its plain picture is grabbed and not the one for
    // hovering.
    QTest::mouseMove(dialog->closeButton());
    const QImage off = dialog->openButton()->grab().toImage();
    EXPECT_GT(colourCount(off), 2) << "the switch draws a picture";

    QList<QImage> frames;
    answerNextModal<VEXLaboratoryInstallView>([&](VEXLaboratoryInstallView *view) {
        QWidget *install = view->installButton();
        QTest::mousePress(install, Qt::LeftButton, {}, install->rect().center());
        QTest::mouseRelease(install, Qt::LeftButton, {}, install->rect().center());
        QPushButton *spinner = view->loadingButton();
        EXPECT_TRUE(spinner->isVisible());
        EXPECT_EQ(spinner->size(), QSize(20, 20));
        // One picture per step of the spinner, as the user sees it turn.
        QVariant seen;
        QElapsedTimer clock;
        clock.start();
        // Stops early if the installation ends, since the spinner no longer turns then; too few
        // frames fail the count below.
        while (clock.elapsed() < 1500 && view->isLoading()) {
            // The remembered value starts out invalid, so the first valid status counts as a
            // change and gives the first frame. After that a frame is taken only when the status
            // moves on, however often the loop looks.
            if (spinner->property("status") != seen) {
                seen = spinner->property("status");
                frames << spinner->grab().toImage();
            }
            // Waiting through qWait() keeps events flowing. A plain sleep would stop the spinner's
            // updates as well as the download.
            QTest::qWait(20);
        }
        labScreenshot("spinner");
    });
    QTest::mouseClick(dialog->openButton(), Qt::LeftButton);
    // Five frames are a first picture and four changes, so within the 1.5 seconds a step may take
    // roughly 300 ms on average at the most.
    ASSERT_GE(frames.size(), 5);
    QList<QImage> distinct;
    // Images are compared by content. Counting the different ones shows that the picture itself
    // changes and not just the status property.
    for (const QImage &frame : std::as_const(frames))
        if (!distinct.contains(frame))
            distinct << frame;
    EXPECT_GE(distinct.size(), 4) << "the spinner shows a new picture at each step";

    // Installed: the switch is on and draws another picture than off.
    EXPECT_TRUE(dialog->isOpenButtonChecked());
    // The pointer goes back to where it was for the first grab, so a difference between the
    // pictures comes from the switch state and not from hovering.
    QTest::mouseMove(dialog->closeButton());
    EXPECT_NE(dialog->openButton()->grab().toImage(), off);
}

// A detail page that arrives after its feature was chosen is shown from the next choice of the row:
// until then the dialog keeps the page of the application's own copy.
TEST_F(LaboratoryWindow, ADetailPageThatArrivesAfterItsFeatureWasChosenIsShownOnTheNextChoice)
{
    ASSERT_NO_FATAL_FAILURE(restartWithCatalogue({remoteChat()}));
    // The detail page is answered late: the user chooses the feature before it is on disk.
    services.server().route("GET", LaboratoryStandIn::detailPagePath(remoteChat()),
                            vex::test::Reply::withStatus(200, LaboratoryStandIn::detailPage(remoteChat().title))
                                .header("Content-Type", "text/html; charset=utf-8")
                                .delayed(3000));
    VEXLaboratory *dialog = openLaboratory();
    ASSERT_NE(dialog, nullptr);
    const QString detailPage = labFolder() + QStringLiteral("DetailPage/Introduction1096.html");
    // Confirms that the starting point is right: with the page already on disk, the test would
    // pass through the ordinary case.
    ASSERT_FALSE(QFileInfo::exists(detailPage));
    auto *page = qobject_cast<vex::browser::BrowserWidget *>(dialog->browserView());
    ASSERT_NE(page, nullptr);
    VEXLaboratoryItem *item = row(dialog, QStringLiteral("Remote Message"));
    ASSERT_NE(item, nullptr);
    // Clicked directly and not through showFeature(), whose wait for the page's title could let
    // the late page arrive before the address is checked.
    QTest::mouseClick(item, Qt::LeftButton);
    const QString appCopy =
        QUrl::fromLocalFile(VEXLaboratoryManage::instance()->getAppDetailPageFilePathByLabId(QStringLiteral("1096")))
            .toString() +
        QStringLiteral("?lang=en");
    EXPECT_EQ(page->url(), appCopy);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(detailPage); }, 10000));
    // The file exists by now; this gives the dialog time to react, should it load the page without
    // being asked.
    QTest::qWait(500);
    EXPECT_EQ(page->url(), appCopy) << "the page that came late is not loaded on its own";

    EXPECT_EQ(showFeature(dialog, QStringLiteral("Remote Message")), QStringLiteral("disableButton"));
    EXPECT_EQ(page->url(), QUrl::fromLocalFile(detailPage).toString() + QStringLiteral("?lang=en"));
    EXPECT_EQ(dialog->stackedWidget()->currentWidget(), page);
    labScreenshot("late_detail_page");

    // Switching on still reaches the page that came late.
    QString pageTitle;
    QObject::connect(page, &vex::browser::BrowserWidget::titleChanged, [&](const QString &text) { pageTitle = text; });
    ASSERT_NO_FATAL_FAILURE(installThroughTheView(dialog));
    EXPECT_TRUE(dialog->isOpenButtonChecked());
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageTitle == QLatin1String("enableButton"); }, 10000))
        << pageTitle.toStdString();
}

TEST_F(LaboratoryWindow, APluginFeatureLoadsOnlyWhenItsBinaryMatchesTheCatalogue)
{
    LabOffer plugin{QStringLiteral("1200"), QStringLiteral("Lab Effects")};
    plugin.type = g_laboratoryDllType;
    plugin.packageName = QStringLiteral("effects.zip");
    plugin.dllName = QStringLiteral("lab-effects.so");
    plugin.files = {{QStringLiteral("effects/lab-effects.so"), vex_read_data(QStringLiteral(LAB_TEST_PLUGIN))},
                    {QStringLiteral("effects/data/effects.json"), QByteArray("{}")}};
    // A wrong path would give empty bytes, and the refusal expected below would then say nothing
    // about the checksum.
    ASSERT_FALSE(plugin.files[0].second.isEmpty());
    // A SHA-256 in hexadecimal has 64 digits, so these two can match no binary.
    plugin.dllSha256 = QStringLiteral("00");
    ASSERT_NO_FATAL_FAILURE(restartWithCatalogue({plugin}));
    collectAlerts();
    VEXLaboratory *dialog = openLaboratory();
    ASSERT_NE(dialog, nullptr);

    // Installed, but its binary is not the one the catalogue names: not loaded.
    EXPECT_EQ(showFeature(dialog, plugin.title), QStringLiteral("disableButton"));
    ASSERT_NO_FATAL_FAILURE(installThroughTheView(dialog));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 10000));
    EXPECT_EQ(alerts, QStringList{QTStr("laboratory.item.open.other.reason.failed.text")});
    EXPECT_FALSE(dialog->isOpenButtonChecked());
    // Zero output flags mean that no source of this name is registered, which shows that the
    // plug-in's code was not loaded.
    EXPECT_EQ(rir_get_source_output_flags("lab_effects_source"), 0u);
    VEXLaboratoryManage *manager = VEXLaboratoryManage::instance();
    // The refusal concerns loading only: the binary stays installed and its version stays
    // recorded, which the second half of the test builds on.
    EXPECT_TRUE(QFileInfo::exists(manager->getAppDllFilePathWithLabId(plugin.id)));
    EXPECT_EQ(manager->getDllInfoByLabId(plugin.id, g_labDllVersionKey), plugin.version);

    // The next catalogue names the binary's checksum: switching on loads it.
    plugin.dllSha256.clear();
    // This replaces the catalogue and the manager but leaves the installed files and records on
    // disk, so the feature need not be installed again.
    ASSERT_NO_FATAL_FAILURE(restartWithCatalogue({plugin}));
    alerts.clear();
    dialog = openLaboratory();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(showFeature(dialog, plugin.title), QStringLiteral("disableButton"));
    // The old pointer belongs to the instance that the restart has dropped, so it is fetched anew.
    manager = VEXLaboratoryManage::instance();
    ASSERT_TRUE(manager->hasDownloadRecord(plugin.id));
    ASSERT_TRUE(manager->isExistedAppDll(QStringLiteral("lab-effects")));
    // Together these three checks establish that the feature counts as installed. The click below
    // can then switch it on directly, with no install view to answer.
    ASSERT_TRUE(manager->isValidForLabFunc(plugin.id));
    QTest::mouseClick(dialog->openButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isOpenButtonChecked());
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_NE(rir_get_source_output_flags("lab_effects_source"), 0u);
    labScreenshot("plugin_on");
}

TEST_F(LaboratoryWindow, AFeatureThatNeedsARestartAsksFirstAndSavesNothingWhileTheProgramStaysOpen)
{
    LabOffer offer = remoteChat();
    offer.openRestart = true;
    offer.closeRestart = true;
    ASSERT_NO_FATAL_FAILURE(restartWithCatalogue({offer}));
    QStringList questions;
    // The hook reads this variable by reference when an alert is shown, so changing it later
    // changes the reply without setting a new hook.
    QDialogButtonBox::StandardButton answer = QDialogButtonBox::No;
    VEXAlertView::setRunHook([&](VEXAlertView *) {
        answerNextModal<VEXAlertView>([&](VEXAlertView *box) {
            questions << box->messageLabel()->text();
            if (questions.size() == 1)
                labScreenshot("restart_question");
            box->buttonBox()->button(answer)->click();
        });
    });
    VEXLaboratory *dialog = openLaboratory();
    ASSERT_NE(dialog, nullptr);
    int restarts = 0;
    // Takes the place of a real restart, so the test can count the requests while the program
    // stays open.
    dialog->setRestartRequest([&] { ++restarts; });
    EXPECT_EQ(showFeature(dialog, offer.title), QStringLiteral("disableButton"));

    // Installed, then declined: the switch stays off.
    ASSERT_NO_FATAL_FAILURE(installThroughTheView(dialog));
    EXPECT_EQ(questions, QStringList{QTStr("laboratory.item.install.finished.restartapp.content")});
    EXPECT_EQ(restarts, 0);
    EXPECT_FALSE(dialog->isOpenButtonChecked());
    // Declining the restart leaves the installation in place, which is why the next click asks the
    // question for switching on and not the one for a finished installation.
    EXPECT_TRUE(VEXLaboratoryManage::instance()->isValidForLabFunc(offer.id));

    // Accepted while the program stays open: the restart is asked for, nothing is saved.
    questions.clear();
    answer = QDialogButtonBox::Yes;
    QTest::mouseClick(dialog->openButton(), Qt::LeftButton);
    EXPECT_EQ(questions, QStringList{QTStr("laboratory.item.open.restart.text")});
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(dialog->isOpenButtonChecked());
    // The use state is not saved ahead of the restart: when the program stays open after all, the
    // feature still counts as off, in the record as on the switch.
    EXPECT_FALSE(VEXLaboratoryManage::instance()->getLaboratoryUseState(offer.id));

    // On by the feature's own report; switching off asks too, and a declined restart keeps it on.
    dialog->changeCheckedState(offer.id, true);
    questions.clear();
    answer = QDialogButtonBox::No;
    QTest::mouseClick(dialog->openButton(), Qt::LeftButton);
    EXPECT_EQ(questions, QStringList{QTStr("laboratory.item.close.restart.text")});
    EXPECT_TRUE(dialog->isOpenButtonChecked());
    EXPECT_TRUE(VEXLaboratoryManage::instance()->getLaboratoryUseState(offer.id));
    // Still the one request from the accepted question; the declined one added none.
    EXPECT_EQ(restarts, 1);
}

} // namespace
