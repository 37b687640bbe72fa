// The launch wizard under Xvfb against the product services' stand-in: its
// first show with the stand-in's banners, paging and clicks on them, hiding it
// for the day, the schedule row's messages and the notice of the last crash.
#include <VEXLaunchWizardView.h>
#include <VEXWizardInfoView.h>
#include <widzard-constants.h>

#include <RIRApp.h>
#include <VEXAlertView.h>
#include <VEXCheckBox.h>
#include <VEXErrorHandler.h>
#include <main-window-text.h>
#include <vex-frontend-texts-translator.h>
#include <vex-app-info.h>
#include <vex-cmdline.h>
#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-http-client.h>
#include <vex-modal-answer.h>
#include <vex-path.h>
#include <vex-product-stand-in.h>
#include <vex-studio-screenshot.h>
#include <vex-wizard-stand-in.h>
#include <vex_channel_const.h>

#include <channel-test-commands.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScopeGuard>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

namespace {

using vex::test::Reply;

// Records the addresses the wizard hands to the desktop.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // While a recorder lives, QDesktopServices::openUrl calls for these three schemes end in
    // open() and start no browser. The file scheme is taken over too, so that a file link handed
    // to the desktop would be recorded and fail the comparison instead of going unnoticed.
    UrlRecorder()
    {
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // Must name the same schemes as the constructor. The handlers are set for the whole process,
    // so they have to be taken back before this object is gone and later cases run.
    ~UrlRecorder() override
    {
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // Addresses in the order they came, duplicates kept, so comparing the whole list also proves
    // that nothing else was opened.
    QList<QUrl> opened;

public slots:
    // Has to stay a slot with this exact name: setUrlHandler gets the method as the string "open"
    // and Qt looks it up through the meta-object, so a rename still compiles but records nothing.
    void open(const QUrl &url) { opened.append(url); }
};

// Both the records the cases write and their checks that the folder is empty go through this one
// path.
QString crashFolder()
{
    return vex_get_app_user_data_dir_path_pn(QStringLiteral("/crashDump"), true);
}

// Writes one record as the program would find it at its next start. ms, in milliseconds since the
// epoch, names the file and is stored in it, so two records with the same ms overwrite each other.
// age is in seconds and moves the file's modification time back. The function returns void because
// ASSERT_TRUE needs that; a failed one leaves this helper, not the calling test.
void writeCrashRecord(qint64 ms, const QString &location, const QString &context, qint64 age)
{
    const QString path = crashFolder() + QStringLiteral("/dumpInfo-%1.json").arg(ms);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The time goes in as a decimal string, not as a JSON number.
    file.write(QJsonDocument(QJsonObject{{shared_values::errorTitle, location},
                                         {shared_values::errorContent, context},
                                         {shared_values::errorTime, QString::number(ms)}})
                   .toJson());
    // Closing writes out the buffered data before the time is set; a write after setFileTime would
    // move the modification time to now again.
    file.close();
    const QDateTime modified = QDateTime::currentDateTime().addSecs(-age);
    // setFileTime needs an open file. ReadWrite keeps the contents, while WriteOnly alone would
    // truncate the record just written.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(modified, QFileDevice::FileModificationTime);
}

// Gives each case its own services, config file and empty banner cache. The wizard is a singleton
// that instance() builds on demand, so whatever its constructor should find (banners, replies,
// crash records, config values) must be set up before the first call of instance() in a case.
class LaunchWizard : public testing::Test
{
protected:
    // Started once for the suite, as the cases share the HTTP client while their wizards come and
    // go.
    static void SetUpTestSuite() { vex::http::Initializer::startup(); }
    static void TearDownTestSuite() { vex::http::Initializer::cleanup(); }

    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        // The order counts: the services must run before their deployment file is named, and the
        // variable must be set before the reload that is to read it.
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        // The folder is new for this case, so the file does not exist yet; CONFIG_OPEN_ALWAYS
        // accepts that, where CONFIG_OPEN_EXISTING would fail.
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        SetGlobalConfig(global);
        // Pictures left by an earlier case would let the checks for saved files pass without a
        // download.
        QDir(vex_get_app_user_data_dir_path_pn(QStringLiteral("Cache/Banner"), true)).removeRecursively();
    }
    void TearDown() override
    {
        // The wizard goes first, while the config is still open and set, then the program loses
        // its pointer to the config, and the config is closed last. A case may have deleted its
        // wizard already, as long as it fetched a new one; instance() hands out the current one
        // here.
        delete VEXLaunchWizardView::instance();
        SetGlobalConfig(nullptr);
        config_close(global);
    }

    QString lastHideDate() const
    {
        // A missing key gives a null pointer, which becomes a null QString. That compares equal to
        // an empty one, so a removed key and an empty value both read as no date.
        const char *date = config_get_string(global, vex::widzard::kLauncherSection, vex::widzard::kLastHideDateKey);
        return date ? QString::fromUtf8(date) : QString();
    }
    void setLastHideDate(const QString &date)
    {
        config_set_string(global, vex::widzard::kLauncherSection, vex::widzard::kLastHideDateKey,
                          date.toUtf8().constData());
    }
    // The wizard of this case, shown as at start (a second after firstShow).
    VEXLaunchWizardView *showWizard()
    {
        VEXLaunchWizardView *wizard = VEXLaunchWizardView::instance();
        wizard->firstShow();
        // The show comes with a delay, hence the polling. These are EXPECT checks because a
        // function that returns a value cannot use ASSERT; after a failure the caller still gets
        // the wizard.
        EXPECT_TRUE(QTest::qWaitFor([wizard] { return wizard->isVisible(); }, 5000));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard));
        return wizard;
    }
    static QList<QLabel *> bannerLabels(VEXLaunchWizardView *wizard)
    {
        // One label stands for one banner, so the size of this list is also the count of banners
        // shown.
        return wizard->findChildren<QLabel *>(QStringLiteral("bannerContentLabel"));
    }
    static QLabel *currentBanner(VEXLaunchWizardView *wizard)
    {
        // Matches by the label's own "index" property and not by its position in the list, as the
        // order of the children says nothing about paging. Gives null if no label carries the
        // current index, so callers assert before they click.
        for (QLabel *label : bannerLabels(wizard))
            if (label->property("index").toInt() == wizard->currentIndex())
                return label;
        return nullptr;
    }
    static VEXWizardInfoView *scheduleRow(VEXLaunchWizardView *wizard)
    {
        // The window holds several rows of this class, and the schedule row is told from them by
        // its view type.
        for (VEXWizardInfoView *row : wizard->findChildren<VEXWizardInfoView *>())
            if (row->viewType() == VEXWizardInfoView::Calendar)
                return row;
        return nullptr;
    }
    static VEXWizardInfoView *alertRow(VEXLaunchWizardView *wizard)
    {
        return wizard->findChild<VEXWizardInfoView *>(QStringLiteral("alertView"));
    }

    vex::test::ProductStandIn services;
    // A reference into services, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    vex::test::WizardStandIn &banners = services.wizard();
    // Deleted with its contents when the fixture is destroyed, which is after TearDown has closed
    // the config file inside it.
    QTemporaryDir folder;
    config_t *global = nullptr;
};

TEST_F(LaunchWizard, AtStartItShowsTheStandInsBannersAndTheirLinksOpenInTheBrowser)
{
    // The element without a picture takes no number.
    banners.offerBanners(QStringLiteral("US"), {{QStringLiteral("first.svg"), QStringLiteral("https://example.com/a")},
                                                {QString(), QStringLiteral("https://example.com/none")},
                                                {QStringLiteral("second.svg"), QStringLiteral("file:///etc/passwd")},
                                                {QStringLiteral("third.svg"), QString()}});
    // The fresh config holds no hide date, so the wizard is due. This call also builds it, which
    // is why the banners are offered above.
    ASSERT_TRUE(VEXLaunchWizardView::instance()->isNeedShow());
    VEXLaunchWizardView *wizard = showWizard();
    EXPECT_TRUE(wizard->shownInThisRun());
    EXPECT_FALSE(wizard->isNeedShow()) << "shown once in this run";
    EXPECT_EQ(wizard->size(), QSize(vex::widzard::kFixedWidth, vex::widzard::kNormalHeight));
    EXPECT_EQ(wizard->windowTitle(), QTStr("Basic.Main.Wizard"));
    EXPECT_EQ(scheduleRow(wizard)->infoText(), QTStr("WizardView.NoSchedule"));
    EXPECT_EQ(wizard->findChildren<VEXWizardInfoView *>(QStringLiteral("buttonInfoView")).size(), 2);

    ASSERT_TRUE(QTest::qWaitFor([wizard] { return wizard->allBannersLoaded(); }, 15000));
    const auto requests = banners.bannerRequests();
    // Asserted, since first() on an empty list is not allowed.
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.first().path, vex::test::WizardStandIn::bannerPath()) << "the production sync path";
    const QString cache = vex_get_app_user_data_dir_path_pn(QStringLiteral("Cache/Banner"), false);
    // Sorted because the order of the map's values is not part of the check. Of the four elements
    // offered three have a picture, so second.svg, third in the offer, is saved as 2_second.svg
    // and third.svg as 3_third.svg.
    QStringList saved = wizard->bannerPaths().values();
    saved.sort();
    EXPECT_EQ(saved, (QStringList{cache + "/1_first.svg", cache + "/2_second.svg", cache + "/3_third.svg"}));
    for (const QString &path : saved)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
    EXPECT_EQ(wizard->findChildren<QPushButton *>(QStringLiteral("wizardBannerPointer")).size(), 3);
    EXPECT_EQ(bannerLabels(wizard).size(), 3);
    EXPECT_TRUE(wizard->findChild<QPushButton *>(QStringLiteral("leftButton"))->isEnabled());
    EXPECT_TRUE(wizard->findChild<QPushButton *>(QStringLiteral("rightButton"))->isEnabled());
    QTest::qWait(300);
    vex::test::saveScreenshot(wizard, QStringLiteral("vexui-widzard_launch_wizard_banners"));

    // The arrows light up while the pointer is over the banners, and go out after it leaves.
    QPushButton *right = wizard->findChild<QPushButton *>(QStringLiteral("rightButton"));
    auto *bannerFrame = wizard->findChild<QWidget *>(QStringLiteral("bannerFrame"));
    EXPECT_FALSE(right->property("isOn").toBool());
    // The real pointer is moved and a move event is sent as well, so the hover is noticed whether
    // it is found from the cursor's position or from events.
    QCursor::setPos(bannerFrame->mapToGlobal(bannerFrame->rect().center()));
    QTest::mouseMove(bannerFrame, bannerFrame->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([right] { return right->property("isOn").toBool(); }, 3000));
    // A point 5 pixels in from the lower left corner: off the banners but still over the window,
    // so the arrows must go out without the pointer leaving the wizard.
    QCursor::setPos(wizard->mapToGlobal(QPoint(5, wizard->height() - 5)));
    EXPECT_TRUE(QTest::qWaitFor([right] { return !right->property("isOn").toBool(); }, 3000));

    // Each banner in turn: a click hands only its web link to the browser.
    UrlRecorder recorder;
    // Collects the index met at each step. With three banners, three steps to the right from index
    // 0 must meet three different ones and end on 0 again.
    QList<int> seen;
    for (int step = 0; step < 3; ++step) {
        QLabel *banner = currentBanner(wizard);
        ASSERT_NE(banner, nullptr);
        seen.append(wizard->currentIndex());
        QTest::mouseClick(banner, Qt::LeftButton);
        // Gives a link that is opened with a delay time to arrive before the page changes; the
        // longer wait below lets the paging settle before the next click.
        QTest::qWait(50);
        QTest::mouseClick(right, Qt::LeftButton);
        QTest::qWait(600);
    }
    // After sorting, the check asks that the three banners were each met once, not in which order.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (QList<int>{0, 1, 2})) << "paging right passes every banner";
    EXPECT_EQ(wizard->currentIndex(), 0) << "paging right from the last banner lands on the first";
    EXPECT_EQ(recorder.opened, (QList<QUrl>{QUrl(QStringLiteral("https://example.com/a"))}))
        << "the file link and the banner without a link open nothing";
}

TEST_F(LaunchWizard, PagingLeftWrapsAndASwipePagesButANullWheelDoesNot)
{
    // No banner has a link, so nothing in this case can reach the desktop.
    banners.offerBanners(QStringLiteral("US"), {{QStringLiteral("a.svg"), QString()},
                                                {QStringLiteral("b.svg"), QString()},
                                                {QStringLiteral("c.svg"), QString()}});
    VEXLaunchWizardView *wizard = showWizard();
    ASSERT_TRUE(QTest::qWaitFor([wizard] { return wizard->allBannersLoaded(); }, 15000));
    QTest::qWait(200);
    // The expected indexes below are counted from this start: left from 0 gives 2, the vertical
    // wheel keeps 2, the swipe gives 1.
    ASSERT_EQ(wizard->currentIndex(), 0);
    QTest::mouseClick(wizard->findChild<QPushButton *>(QStringLiteral("leftButton")), Qt::LeftButton);
    // Read straight after the click, with no wait between: the index must change at once, whatever
    // the picture on screen is still doing. The wait below is for the events that follow.
    EXPECT_EQ(wizard->currentIndex(), 2) << "left from the first banner lands on the last";
    QTest::qWait(600);

    QLabel *banner = currentBanner(wizard);
    ASSERT_NE(banner, nullptr);
    const QPointF at(10, 10);
    // One notch of an ordinary mouse wheel: an angle of 120 upwards, no pixel delta and no scroll
    // phase. It has no horizontal part, so it must not page.
    QWheelEvent still(at, banner->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    EXPECT_TRUE(QApplication::sendEvent(banner, &still)) << "the wheel is taken all the same";
    EXPECT_EQ(wizard->currentIndex(), 2);
    // A touchpad swipe: 40 pixels to the left within a running scroll. From index 2 it must lead
    // to 1.
    QWheelEvent swipe(at, banner->mapToGlobal(at), QPoint(-40, 0), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::ScrollUpdate, false);
    QApplication::sendEvent(banner, &swipe);
    EXPECT_EQ(wizard->currentIndex(), 1) << "a swipe to the left pages back";
}

TEST_F(LaunchWizard, HiddenForTheDayItStaysAwayUntilTheTrayWakesIt)
{
    VEXLaunchWizardView *wizard = showWizard();
    auto *box = wizard->findChild<VEXCheckBox *>(QStringLiteral("checkBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    // Ticking comes before the click on the hide button, as the date is expected once the wizard
    // has been hidden with the box ticked.
    box->setChecked(true);
    QTest::mouseClick(wizard->findChild<QPushButton *>(QStringLiteral("hideButton")), Qt::LeftButton);
    EXPECT_FALSE(wizard->isVisible());
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(lastHideDate(), today);
    // A second handle on the same file, read from disk: it proves that the date was saved and not
    // merely set in the config held in memory.
    config_t *stored = nullptr;
    ASSERT_EQ(config_open(&stored, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_EXISTING),
              CONFIG_SUCCESS);
    // Section and key are spelt out here instead of using the constants, so a change of the names
    // in users' files makes this fail. The text belongs to the handle, so it is compared before
    // the handle is closed.
    EXPECT_STREQ(config_get_string(stored, "LauncherConfig", "LastHideDate"), qPrintable(today)) << "saved";
    config_close(stored);

    // The next start: not due, the box starts ticked; the tray still shows it, at once once shown.
    delete wizard;
    // Deleting the wizard and asking for it again plays a restart within one process: the new
    // object knows nothing of the run before except what the config holds.
    wizard = VEXLaunchWizardView::instance();
    EXPECT_FALSE(wizard->isNeedShow());
    EXPECT_TRUE(wizard->findChild<VEXCheckBox *>(QStringLiteral("checkBox"))->isChecked());
    EXPECT_EQ(wizard->findChild<QWidget *>(QStringLiteral("browserContainer")), nullptr)
        << "no page for a window that does not show";
    wizard->singletonWakeup();
    // Before the first show of this object the wake-up may take a moment, so it is polled; the
    // second wake-up below is checked without any wait.
    ASSERT_TRUE(QTest::qWaitFor([wizard] { return wizard->isVisible(); }, 5000));
    EXPECT_NE(wizard->findChild<QWidget *>(QStringLiteral("browserContainer")), nullptr)
        << "the page comes with the show";
    wizard->hideView();
    // Puts the hidden window into the minimized state, so the wake-up has to restore it and not
    // merely make it visible.
    wizard->showMinimized();
    wizard->singletonWakeup();
    EXPECT_TRUE(wizard->isVisible()) << "after a show the tray shows it at once";
    EXPECT_FALSE(wizard->isMinimized());

    // Unticked, hiding forgets the day.
    wizard->findChild<VEXCheckBox *>(QStringLiteral("checkBox"))->setChecked(false);
    // Leaves through close() and not through the hide button, so this way out has to store the
    // state of the box as well.
    wizard->close();
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(lastHideDate(), QString());
}

TEST_F(LaunchWizard, TheScheduleRowShowsTheNextBroadcastErrorsAndLoading)
{
    VEXLaunchWizardView *wizard = showWizard();
    VEXWizardInfoView *row = scheduleRow(wizard);
    ASSERT_NE(row, nullptr);
    // Builds a message as the wizard receives it. In these cases type 1 carries a schedule, an
    // error or nothing, and type 5 a loading state, where 0 means loading and 1 means done.
    auto send = [wizard](int type, const QVariantMap &body) {
        wizard->onVexilMessageCome({{QStringLiteral("type"), type}, {QStringLiteral("msg"), body}});
    };
    const QDateTime now = QDateTime::currentDateTime();
    // Ten minutes ahead, unless that could pass midnight: at 22:55 it gives 23:05, still today,
    // but at 23:55 it would give 00:05 tomorrow and the colour of another day. From 23:00 on the
    // current moment is used instead.
    const QDateTime laterToday = now.time().hour() < 23 ? now.addSecs(600) : now;
    const QDateTime tomorrow = now.addDays(1);
    const QDateTime yesterday = now.addDays(-1);
    // The platform shows under the program's own name for it (the locale's, as en-US.ini has them).
    vex_set_translate_cb([](const char *key) -> const char * {
        // Static, because the callback returns pointers into these values and they must stay valid
        // after it returns. A key not listed comes back as it is.
        static const QHash<QByteArray, QByteArray> names = {
            {"Channels.youtube", "YouTube"}, {"Channels.afreeca_tv", "AfreecaTV"}, {"Channels.twitch", "Twitch"}};
        const auto found = names.constFind(QByteArray(key));
        return found == names.constEnd() ? key : found->constData();
    });
    // The callback is set for the whole process; the guard takes it back even when an ASSERT ends
    // the test early.
    const auto untranslate = qScopeGuard([] { vex_set_translate_cb(nullptr); });
    const vex::test::FrontendTextsTranslator texts;
    // One row for each day a start can fall on relative to now. Today's start has a colour of its
    // own, while tomorrow's and yesterday's share the grey. The platform is what the message says,
    // shown is what the row must make of it: "afreecaTV" comes out as "AfreecaTV".
    const struct
    {
        QDateTime start;
        const char *colour;
        const char *platform;
        const char *shown;
    } cases[] = {{laterToday, "#EFFC35", "YouTube", "YouTube"},
                 {tomorrow, "#BABABA", "afreecaTV", "AfreecaTV"},
                 {yesterday, "#BABABA", "Twitch", "Twitch"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.platform);
        send(1, {{channel_data::g_timeStamp, c.start.toSecsSinceEpoch()},
                 {channel_data::g_nickName, QStringLiteral("Evening show")},
                 {channel_data::g_channelName, QString::fromUtf8(c.platform)}});
        EXPECT_EQ(row->infoText(), QStringLiteral("Evening show"));
        EXPECT_TRUE(row->timeText().contains(QLatin1String(c.colour))) << row->timeText().toStdString();
        // Formatted in the C locale, so month names and AM/PM do not depend on the machine. The
        // text is searched, not compared, as it holds the colour as well.
        EXPECT_TRUE(row->timeText().contains(QLocale::c().toString(c.start, QStringLiteral("MMM dd, yyyy h:mm AP"))))
            << row->timeText().toStdString();
        EXPECT_EQ(row->tipText(), QString::fromUtf8(c.shown));
        // Wrapped so that the contents are compared; two bare char pointers would be compared by
        // address.
        if (QLatin1String(c.platform) == QLatin1String("afreecaTV"))
            vex::test::saveScreenshot(wizard, QStringLiteral("vexui-widzard_launch_wizard_schedule_afreecatv"));
    }
    vex::test::saveScreenshot(wizard, QStringLiteral("vexui-widzard_launch_wizard_schedule"));

    // 300 of the widest letters, far more than the title's width can take, so the row has to cut
    // the text.
    const QString longTitle = QString(300, QLatin1Char('W'));
    send(1, {{channel_data::g_timeStamp, tomorrow.toSecsSinceEpoch()}, {channel_data::g_nickName, longTitle}});
    EXPECT_TRUE(row->infoText().endsWith(QChar(0x2026))) << "cut with an ellipsis";
    // Measured with the label's own font, as the limit is a width in pixels and not a number of
    // characters.
    EXPECT_LE(row->findChild<QLabel *>(QStringLiteral("infoLabel"))->fontMetrics().horizontalAdvance(row->infoText()),
              vex::widzard::kTitleWidth);

    send(1, {{channel_data::g_errorString, QStringLiteral("failed")}});
    EXPECT_EQ(row->infoText(), QTStr("WizardView.ScheduleError"));
    // isVisibleTo asks whether the line itself was hidden inside its row, independent of the state
    // of the window.
    EXPECT_FALSE(row->findChild<QFrame *>(QStringLiteral("infoFrame"))->isVisibleTo(row)) << "no second line";
    // An empty body means that nothing is scheduled, and it must also replace the error shown
    // before.
    send(1, {});
    EXPECT_EQ(row->infoText(), QTStr("WizardView.NoSchedule"));
    // A type the row has no use for: even with a title in its body it must leave the text alone.
    send(7, {{channel_data::g_nickName, QStringLiteral("ignored")}});
    EXPECT_EQ(row->infoText(), QTStr("WizardView.NoSchedule"));

    send(5, {{channel_data::g_vexilState, 0}});
    EXPECT_TRUE(row->isLoading());
    EXPECT_TRUE(row->infoText().contains(QTStr("WizardView.LoadingSchedule")));
    send(5, {{channel_data::g_vexilState, 1}});
    EXPECT_FALSE(row->isLoading());
    // Started anew without a closing message, so that nothing but the row's own limit can end it.
    send(5, {{channel_data::g_vexilState, 0}});
    EXPECT_TRUE(row->isLoading());
    // Brackets the limit of 15 s: still loading after 14 s, done at the latest 3 s later, at 17 s.
    QTest::qWait(14000);
    EXPECT_TRUE(row->isLoading());
    EXPECT_TRUE(QTest::qWaitFor([row] { return !row->isLoading(); }, 3000)) << "stops by itself after 15 s";
}

TEST_F(LaunchWizard, AScheduleErrorAlertsOnlyAfterTheUsersRefresh)
{
    VEXLaunchWizardView *wizard = showWizard();
    VEXErrorHandler::RetData record;
    record.isMatched = true;
    record.alertMsg = QStringLiteral("The schedule list could not be loaded.");
    // The error text alone makes this a schedule error; the attached record brings the message for
    // an alert. The same map is sent twice, so the click on refresh is the one difference between
    // the two halves.
    const QVariantMap error{{channel_data::g_errorString, QStringLiteral("failed")},
                            {channel_data::g_errorRetdata, QVariant::fromValue(record)}};
    int alerts = 0;
    QWidget *alertParent = nullptr;
    // Set before the message is sent: a modal alert runs its own event loop, and the test would
    // not go on unless something rejects it. Here the count must stay 0.
    vex::test::answerNextModal<VEXAlertView>(
        [&](VEXAlertView *alert) {
            alertParent = alert->parentWidget();
            alert->reject();
        },
        &alerts);
    wizard->onVexilMessageCome({{QStringLiteral("type"), 1}, {QStringLiteral("msg"), error}});
    // That something does not happen can be shown only by giving it time to happen.
    QTest::qWait(600);
    EXPECT_EQ(alerts, 0) << "no refresh was asked for";

    QTest::mouseClick(wizard->findChild<QPushButton *>(QStringLiteral("refreshBtn")), Qt::LeftButton);
    QTest::qWait(50);
    vex::test::answerNextModal<VEXAlertView>(
        [&](VEXAlertView *alert) {
            alertParent = alert->parentWidget();
            alert->reject();
        },
        &alerts);
    wizard->onVexilMessageCome({{QStringLiteral("type"), 1}, {QStringLiteral("msg"), error}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return alerts == 1; }, 11000));
    // The alert's parent may be a widget inside the wizard, so its top-level window is compared.
    // The null check covers the case that no alert came.
    EXPECT_EQ(alertParent ? alertParent->window() : nullptr, wizard);
}

// The button at the right of the schedule row: a picture, a tooltip, and a click that shows it fetched,
// even when the answer (no channel with schedules) comes at once and reads as before.
TEST_F(LaunchWizard, TheScheduleRefreshButtonShowsWhatItDoes)
{
    VEXLaunchWizardView *wizard = showWizard();
    VEXWizardInfoView *row = scheduleRow(wizard);
    auto *refresh = wizard->findChild<QPushButton *>(QStringLiteral("refreshBtn"));
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->toolTip(), QTStr("WizardView.RefreshSchedule"));
    const QImage idle = refresh->grab().toImage();
    int drawn = 0;
    // Looks at the middle half of the columns, which keeps the left and right sides of the ring
    // out of the count: a width of 24 gives x from 6 to 17. A pixel counts once its grey value is
    // above 120.
    for (int y = 0; y < idle.height(); ++y)
        for (int x = idle.width() / 4; x < idle.width() * 3 / 4; ++x)
            if (qGray(idle.pixel(x, y)) > 120)
                ++drawn;
    EXPECT_GT(drawn, 0) << "the button draws its picture inside its ring";

    // The channel store's answer, as it comes without channels: loading, nothing scheduled, done.
    const QMetaObject::Connection answer = QObject::connect(
        wizard, &VEXLaunchWizardView::sigTryGetScheduleList, wizard,
        [wizard] {
            auto send = [wizard](int type, const QVariantMap &body) {
                wizard->onVexilMessageCome({{QStringLiteral("type"), type}, {QStringLiteral("msg"), body}});
            };
            // The three messages come back to back, the last one saying that loading is over. The
            // connection is queued, so they arrive after the click has been handled.
            send(5, {{channel_data::g_vexilState, 0}});
            send(1, {});
            send(5, {{channel_data::g_vexilState, 1}});
        },
        Qt::QueuedConnection);
    const auto disconnect = qScopeGuard([answer] { QObject::disconnect(answer); });
    QTest::mouseMove(refresh, refresh->rect().center());
    QTest::mouseClick(refresh, Qt::LeftButton);
    QTest::qWait(100);
    // The answer has no delay of its own, so this holds only if the row keeps its loading state
    // for a while after being told that loading is done. It must still give way to the answer
    // within the 3 s allowed below.
    EXPECT_TRUE(row->isLoading()) << "the click shows that the schedule is being fetched";
    EXPECT_TRUE(row->infoText().contains(QTStr("WizardView.LoadingSchedule")));
    auto *spinner = row->findChild<QLabel *>(QStringLiteral("loading"));
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isVisible());
    // The frames come with the animation's ticks; the label keeps its form text but paints only the frame.
    ASSERT_TRUE(QTest::qWaitFor([spinner] { return spinner->styleSheet().contains(QLatin1String("loading-")); }, 1000));
    const QString formText = QCoreApplication::translate("VEXWizardInfoView", "WizardView.LoadingSchedule");
    EXPECT_EQ(spinner->text(), formText);
    // No event loop runs between the two grabs, so the animation cannot move to another frame in
    // between. Any difference between the images could come only from the text being painted.
    const QImage withText = spinner->grab().toImage();
    spinner->setText(QString());
    const QImage withoutText = spinner->grab().toImage();
    spinner->setText(formText);
    EXPECT_EQ(withText, withoutText) << "the animation is a picture, not a second copy of the text";
    EXPECT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("vexui-widzard_launch_wizard_refreshing")));
    ASSERT_TRUE(QTest::qWaitFor([row] { return !row->isLoading(); }, 3000));
    EXPECT_EQ(row->infoText(), QTStr("WizardView.NoSchedule")) << "then the answer";
}

// The store's answers reach the wizard as the channel commands send them: queued to its thread.
class WizardChannelCommands : public TestChannelCommands
{
public:
    // The wizard is borrowed, not owned, and must outlive the calls made through this object.
    explicit WizardChannelCommands(VEXLaunchWizardView *wizard) : wizard(wizard) {}
    void sendChannelData(const QVariantMap &data) override { send(1, data); }
    // The state is the reverse of what the flag suggests: loading is sent as 0 and finished as 1.
    void sendLoadingState(bool loading) override { send(5, {{channel_data::g_vexilState, loading ? 0 : 1}}); }

private:
    void send(int type, const QVariantMap &body)
    {
        // The call runs later, after this function has returned, so pointer, type and body are
        // captured by value. The wizard is the context object, so calls still waiting are dropped
        // if it is destroyed first.
        QMetaObject::invokeMethod(
            wizard,
            [w = wizard, type, body] {
                w->onVexilMessageCome({{QStringLiteral("type"), type}, {QStringLiteral("msg"), body}});
            },
            Qt::QueuedConnection);
    }
    VEXLaunchWizardView *wizard;
};

// A refresh the channel store starts shows its loading row, then the new schedule; where the store
// starts none (no channel commands, or live) the click leaves the schedule shown as it was.
TEST_F(LaunchWizard, ARefreshChangesTheScheduleRowOnlyWhenTheStoreStartsOne)
{
    VEXLaunchWizardView *wizard = showWizard();
    VEXWizardInfoView *row = scheduleRow(wizard);
    ASSERT_NE(row, nullptr);
    auto *refresh = wizard->findChild<QPushButton *>(QStringLiteral("refreshBtn"));
    ASSERT_NE(refresh, nullptr);
    // The store is a singleton that outlives the case, so whatever is set on it here has to be
    // undone at the end.
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    WizardChannelCommands commands(wizard);
    const qint64 tomorrow = QDateTime::currentDateTime().addDays(1).toSecsSinceEpoch();
    // One hour after the schedule shown at first and with another title, so that the old row and
    // the refreshed one cannot be confused.
    commands.schedules = {QVariantMap{{channel_data::g_timeStamp, tomorrow + 3600},
                                      {channel_data::g_nickName, QStringLiteral("Morning show")},
                                      {channel_data::g_channelName, QStringLiteral("youtube")}}};
    // Declared after commands and therefore run before it is destroyed, so the store does not keep
    // a pointer to a dead local object, even when an ASSERT ends the test early.
    const auto restore = qScopeGuard([store] {
        store->setChannelCommands(nullptr);
        store->setBroadcastState(channel_data::ReadyState);
    });
    // installed and broadcast are the state of the store at the click, and refreshes is the
    // expected outcome. Of the three combinations only commands present in the ready state start a
    // refresh.
    const struct
    {
        const char *name;
        bool installed;
        int broadcast;
        bool refreshes;
    } cases[] = {{"a refresh", true, channel_data::ReadyState, true},
                 {"no channel commands", false, channel_data::ReadyState, false},
                 {"live", true, channel_data::StreamStarted, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the row back to the same start for each case, as the first one leaves "Morning
        // show" behind. Sent directly and not queued, so the text can be checked on the next line.
        wizard->onVexilMessageCome(
            {{QStringLiteral("type"), 1},
             {QStringLiteral("msg"), QVariantMap{{channel_data::g_timeStamp, tomorrow},
                                                 {channel_data::g_nickName, QStringLiteral("Evening show")}}}});
        ASSERT_EQ(row->infoText(), QStringLiteral("Evening show"));
        const QString shownTime = row->timeText();
        store->setChannelCommands(c.installed ? &commands : nullptr);
        store->setBroadcastState(c.broadcast);
        QTest::mouseClick(refresh, Qt::LeftButton);
        // Turns the case's name into a file name: "no channel commands" gives
        // ..._refresh_no_channel_commands.
        const QString picture = QStringLiteral("vexui-widzard_launch_wizard_refresh_%1")
                                    .arg(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        if (c.refreshes) {
            ASSERT_TRUE(QTest::qWaitFor([row] { return row->isLoading(); }, 2000));
            EXPECT_TRUE(row->infoText().contains(QTStr("WizardView.LoadingSchedule")));
            EXPECT_TRUE(vex::test::saveScreenScreenshot(picture));
            ASSERT_TRUE(QTest::qWaitFor([row] { return !row->isLoading(); }, 3000));
            EXPECT_EQ(row->infoText(), QStringLiteral("Morning show")) << "then the new schedule";
        } else {
            // A full second, in which a refresh started by mistake would have shown its loading
            // row or the other title.
            QTest::qWait(1000);
            EXPECT_FALSE(row->isLoading());
            EXPECT_EQ(row->infoText().toStdString(), "Evening show") << "the schedule shown stays";
            EXPECT_EQ(row->timeText().toStdString(), shownTime.toStdString());
            EXPECT_TRUE(vex::test::saveScreenScreenshot(picture));
        }
    }
}

TEST_F(LaunchWizard, TheNewestCrashRecordIsShownOnceAndEveryRecordGoes)
{
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    // Older in both ways, by 5 s in its stored time and by about a minute in the file's date, so
    // both agree on which record is the newest.
    writeCrashRecord(ms - 5000, QStringLiteral("old place"), QStringLiteral("old"), 60);
    writeCrashRecord(ms, QStringLiteral("VexilRazeStudio main thread"), QStringLiteral("SIGSEGV in the mixer"), 1);
    VEXLaunchWizardView *wizard = VEXLaunchWizardView::instance();
    VEXWizardInfoView *alert = alertRow(wizard);
    ASSERT_NE(alert, nullptr);
    // Checked before any show: building the wizard is enough to read the records and delete them,
    // the older one included.
    EXPECT_TRUE(QDir(crashFolder()).entryList(QDir::Files).isEmpty()) << "both records are consumed";
    // The location and the context, joined by a line break.
    EXPECT_EQ(alert->infoText(), QStringLiteral("VexilRazeStudio main thread\nSIGSEGV in the mixer"));
    EXPECT_EQ(alert->tipText(), QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(ms), "MMM dd, yyyy h:mm AP"));
    EXPECT_EQ(wizard->property("type").toString(), QStringLiteral("alert"));
    wizard->firstShow();
    ASSERT_TRUE(QTest::qWaitFor([wizard] { return wizard->isVisible(); }, 5000));
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(wizard->height(), vex::widzard::kAlertHeight) << "the taller window of the notice";
    QTest::qWait(200);
    vex::test::saveScreenshot(wizard, QStringLiteral("vexui-widzard_launch_wizard_crash_notice"));
    EXPECT_TRUE(alert->isVisible()) << "the notice stays its minute";

    // The next start has nothing to tell.
    delete wizard;
    wizard = VEXLaunchWizardView::instance();
    // isVisible would be false for any row here, since the new window has not been shown;
    // isVisibleTo tells whether the row would appear with it.
    EXPECT_FALSE(alertRow(wizard)->isVisibleTo(wizard));
    EXPECT_EQ(wizard->property("type").toString(), QStringLiteral("normal"));

    // A record without a context is no crash, and is deleted all the same.
    delete wizard;
    // The same ms gives the same file name as before, which is free again since the first wizard
    // deleted that file.
    writeCrashRecord(ms, QStringLiteral("somewhere"), QString(), 1);
    wizard = VEXLaunchWizardView::instance();
    EXPECT_FALSE(alertRow(wizard)->isVisibleTo(wizard));
    EXPECT_TRUE(QDir(crashFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(LaunchWizard, EachKindOfRowShowsItsOwnIcon)
{
    // Without a crash record the alert row would stay hidden and its icon could not be looked at.
    writeCrashRecord(QDateTime::currentMSecsSinceEpoch(), QStringLiteral("main thread"), QStringLiteral("SIGSEGV"), 1);
    VEXLaunchWizardView *wizard = showWizard();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alertRow(wizard)->isVisible(); }, 3000));
    QTest::qWait(300);
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-widzard_launch_wizard_row_icons"));
    // The whole screen is taken so that the icons are judged as they are really drawn. Global
    // positions serve below as pixel positions in this image, which holds for a primary screen at
    // the origin with a scale of 1.
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();

    // Allows 12 steps in each channel, so for the alert colour 0xff6b6b red may lie between 243
    // and 255, and green and blue between 95 and 119.
    const auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) <= 12 && qAbs(a.green() - b.green()) <= 12 && qAbs(a.blue() - b.blue()) <= 12;
    };
    const struct
    {
        VEXWizardInfoView::ViewType type;
        QColor colour;
    } kinds[] = {{VEXWizardInfoView::Alert, QColor(0xff, 0x6b, 0x6b)},
                 {VEXWizardInfoView::Calendar, QColor(0xef, 0xfc, 0x35)},
                 {VEXWizardInfoView::Blog, QColor(0xff, 0xff, 0xff)},
                 {VEXWizardInfoView::Que, QColor(0xff, 0xff, 0xff)}};
    QList<QImage> drawn;
    for (const auto &kind : kinds) {
        SCOPED_TRACE(int(kind.type));
        VEXWizardInfoView *row = nullptr;
        // Keeps the row if the candidate is of another kind, so the last match wins and null
        // remains when there is none.
        for (VEXWizardInfoView *candidate : wizard->findChildren<VEXWizardInfoView *>())
            row = candidate->viewType() == kind.type ? candidate : row;
        ASSERT_NE(row, nullptr);
        auto *icon = row->findChild<QLabel *>(QStringLiteral("iconLabel"));
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon->isVisible());
        EXPECT_EQ(icon->size(), QSize(24, 24));
        const QRect area(icon->mapToGlobal(QPoint(0, 0)), icon->size());
        const QImage picture = screen.copy(area);
        int coloured = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                coloured += near(picture.pixelColor(x, y), kind.colour) ? 1 : 0;
        // 20 of the 576 pixels of a 24 by 24 icon are enough: thin lines cover little, and their
        // blended edges miss the colour.
        EXPECT_GE(coloured, 20) << "the icon of its kind is drawn";
        drawn << picture;
    }
    // The pictures stand in the order of the table, so 2 and 3 are Blog and Que. Both are white,
    // and the colour count alone could not tell them apart.
    ASSERT_EQ(drawn.size(), 4);
    EXPECT_NE(drawn[2], drawn[3]) << "the guide and the community rows have icons of their own";

    // The crash notice's text is light on its dark row, as on the other rows.
    auto *info = alertRow(wizard)->findChild<QLabel *>(QStringLiteral("infoLabel"));
    ASSERT_NE(info, nullptr);
    const QRect infoArea(info->mapToGlobal(QPoint(0, 0)), info->size());
    // The largest value of any channel of any pixel in the label. One light pixel is enough, as
    // the background is dark; bottom() and right() are the last pixels inside the area, hence the
    // inclusive loops.
    int lightest = 0;
    for (int y = infoArea.top(); y <= infoArea.bottom(); ++y)
        for (int x = infoArea.left(); x <= infoArea.right(); ++x)
            lightest = qMax(lightest, screen.pixelColor(x, y).value());
    EXPECT_GE(lightest, 0xb0) << "the crash notice's text is readable";
}

TEST_F(LaunchWizard, TheCrashNoticeHidesAfterItsMinute)
{
    // The notice stays its full minute; a value set by hand in the launcher section does not shorten it.
    config_set_int(global, vex::widzard::kLauncherSection, "CrashNoticeSeconds", 3);
    writeCrashRecord(QDateTime::currentMSecsSinceEpoch(), QStringLiteral("VexilRazeStudio (process 7)"),
                     QStringLiteral("mixer: SIGSEGV"), 1);
    // Started before the wizard is built, so the time measured is at least as long as the notice
    // has existed.
    QElapsedTimer sinceBuilt;
    sinceBuilt.start();
    VEXLaunchWizardView *wizard = VEXLaunchWizardView::instance();
    wizard->firstShow();
    ASSERT_TRUE(QTest::qWaitFor([wizard] { return wizard->isVisible(); }, 5000));
    VEXWizardInfoView *alert = alertRow(wizard);
    ASSERT_TRUE(alert->isVisible());

    // The minute's timer is a coarse one: it may end a few percent early.
    QTest::qWait(int(qMax<qint64>(0, 55000 - sinceBuilt.elapsed())));
    EXPECT_TRUE(alert->isVisible()) << "shown after " << sinceBuilt.elapsed() << " ms";
    EXPECT_EQ(wizard->property("type").toString(), QStringLiteral("alert"));

    // Another 10 s reach to about 65 s, beyond the 63 s at which a late coarse timer may fire.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !alert->isVisible(); }, 10000));
    EXPECT_EQ(wizard->property("type").toString(), QStringLiteral("normal"));
    vex::test::saveScreenshot(wizard, QStringLiteral("vexui-widzard_launch_wizard_crash_notice_gone"));
}

TEST_F(LaunchWizard, FailedBannerDownloadsKeepTheDefaultAndRetryWithinTheirLimit)
{
    // Set before the wizard is built, as building it already starts the requests.
    banners.setBannerReply(Reply::withStatus(500, "{}"));
    VEXLaunchWizardView *wizard = VEXLaunchWizardView::instance();
    // Long enough for both attempts and for a third one to show up if the limit did not hold.
    QTest::qWait(1500);
    EXPECT_EQ(banners.bannerRequests().size(), 2) << "two requests per cycle";
    EXPECT_TRUE(wizard->bannerPaths().isEmpty());
    ASSERT_EQ(bannerLabels(wizard).size(), 1) << "the default banner stays";
    EXPECT_FALSE(bannerLabels(wizard).first()->pixmap().isNull());
    EXPECT_FALSE(wizard->findChild<QPushButton *>(QStringLiteral("leftButton"))->isEnabled());
    // Shown, the default banner says in words what the studio is; its one indicator stands under it,
    // lit as the current banner's, as every banner has its own.
    wizard->firstShow();
    ASSERT_TRUE(QTest::qWaitFor([wizard] { return wizard->isVisible(); }, 5000));
    QTest::qWait(300);
    auto *pointer = wizard->findChild<QPushButton *>(QStringLiteral("wizardBannerPointer"));
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(pointer->isVisible());
    EXPECT_TRUE(pointer->isEnabled()) << "the current banner's indicator is the enabled one";
    // Counts nearly white pixels, grey above 240, from a quarter of the width to the right edge;
    // in a picture 400 wide that is from x = 100 on.
    const QImage picture = bannerLabels(wizard).first()->grab().toImage();
    int light = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = picture.width() / 4; x < picture.width(); ++x)
            if (qGray(picture.pixel(x, y)) > 240)
                ++light;
    EXPECT_GT(light, 100) << "white words stand on the default banner";
    EXPECT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("vexui-widzard_launch_wizard_default_banner")));
    wizard->hide();

    // Hiding starts a new cycle; one missing picture drops only its banner.
    banners.offerBanners(QStringLiteral("US"), {{QStringLiteral("kept.svg"), QString()},
                                                {QStringLiteral("missing.svg"), QString()},
                                                {QStringLiteral("also.svg"), QString()}});
    // Both changes to the answers come before hideView, which starts the requests that are to meet
    // them.
    banners.failImage(QStringLiteral("missing.svg"), 404);
    wizard->hideView();
    // Two of the three pictures can be saved, so 2 is the final count.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->bannerPaths().size() == 2; }, 10000));
    // The two failed requests from above and one more: a list that arrives at the first attempt is
    // not asked for again.
    EXPECT_EQ(banners.bannerRequests().size(), 3);
    EXPECT_FALSE(wizard->allBannersLoaded());
    // The map's keys are the addresses of the pictures, so the missing one is looked up by its
    // address and not by a file path.
    EXPECT_FALSE(wizard->bannerPaths().contains(banners.imageUrl(QStringLiteral("missing.svg"))));
    // The two banners that loaded; the default one has given way to them.
    EXPECT_EQ(bannerLabels(wizard).size(), 2);
    EXPECT_EQ(wizard->findChildren<QPushButton *>(QStringLiteral("wizardBannerPointer")).size(), 2);
    EXPECT_TRUE(wizard->findChild<QPushButton *>(QStringLiteral("wizardBannerPointer"))->isVisibleTo(wizard))
        << "each banner has its dot";
}

} // namespace

#include "launch_wizard_test.moc"
