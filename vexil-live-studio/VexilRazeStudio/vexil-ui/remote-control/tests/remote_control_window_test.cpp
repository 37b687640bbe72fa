// The remote-control window in the product window, driven as a user drives it:
// the side-bar button opens it, the pairing code (decoded with zbarimg) follows
// the port the remote-control service stores, from whatever thread it stores
// it, the connected phone's overlay follows the service's reports and its
// release button asks the service to let the phone go, the store buttons show
// their badges, and closing only hides.
#include "product-window-fixture.h"

#include <VEXRemoteControlConfigView.h>
#include <VEXRemoteControlHistoryView.h>
#include <remote-control-constants.h>

#include <main-window-text.h>
#include <vex-frontend-api.h>
#include <vex-frontend-remote.h>
#include <vex-network-info.h>

#include <rir/rir-module.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <thread>

namespace {

using namespace remote_control;

// Takes the pages the program opens in the system browser.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    UrlSink()
    {
        for (const char *scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlSink() override
    {
        for (const char *scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// Counts the product frontend events of one number.
struct EventCounter
{
    explicit EventCounter(int number) : number(number) { vex_frontend_add_event_callback(&EventCounter::seen, this); }
    ~EventCounter() { vex_frontend_remove_event_callback(&EventCounter::seen, this); }
    static void seen(vex_frontend_event event, const QList<QVariant> &, void *data)
    {
        auto *self = static_cast<EventCounter *>(data);
        if (int(event) == self->number)
            ++self->count;
    }
    int number;
    std::atomic<int> count{0};
};

class RemoteControlWindow : public vex::test::ProductWindowFixture
{
protected:
    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        // As the application start connects them.
        QObject::connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked);
        view = qobject_cast<VEXRemoteControlConfigView *>(frame->remoteControlView());
        ASSERT_NE(view, nullptr);
    }

    void TearDown() override
    {
        vex_set_remote_control_server_info(0);
        vex_set_remote_control_client_info(QString(), false);
        ProductWindowFixture::TearDown();
    }

    void clickSideBarButton()
    {
        QAbstractButton *button = frame->sideBarButton(WindowConfigEnum::RemoteControlConfig);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisibleTo(frame));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    bool sideBarButtonOn() const
    {
        return frame->sideBarButton(WindowConfigEnum::RemoteControlConfig)->property("showMode").toBool();
    }

    // The pairing code as the phone's camera reads it.
    QJsonObject decodedCode()
    {
        const QPixmap code = view->qrImageLabel()->pixmap();
        if (code.isNull())
            return {};
        const QString file = folder.filePath(QStringLiteral("code.png"));
        EXPECT_TRUE(code.save(file));
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
        EXPECT_TRUE(zbar.waitForFinished(20000));
        return QJsonDocument::fromJson(zbar.readAllStandardOutput().trimmed()).object();
    }

    static QJsonObject expectedCode(int port)
    {
        QJsonArray ends;
        for (const QHostAddress &host : vex_get_valid_hosts())
            ends.append(QJsonObject{{QStringLiteral("host"), host.toString()}, {QStringLiteral("port"), port}});
        return QJsonObject{{QStringLiteral("endInfos"), ends},
                           {QStringLiteral("type"), QStringLiteral("RemoteControl")},
                           {QStringLiteral("version"), 1}};
    }

    // The whole screen as it shows now, and a widget's part of it.
    static QImage screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }
    static QImage area(const QWidget *widget)
    {
        return screen().copy(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
    }

    void shot(const char *name)
    {
        vex::test::saveScreenScreenshot(QStringLiteral("vexui-remote-control_%1").arg(QLatin1String(name)));
    }

    QPointer<VEXRemoteControlConfigView> view;
    QTemporaryDir folder;
};

TEST_F(RemoteControlWindow, TheSideBarButtonShowsTheCodeOfTheServicesPort)
{
    ASSERT_TRUE(QStandardPaths::findExecutable(QStringLiteral("zbarimg")).size() > 0) << "zbar-tools is installed";
    ASSERT_NO_FATAL_FAILURE(clickSideBarButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_TRUE(sideBarButtonOn());
    // No port stored yet: the box says in words that no service runs.
    EXPECT_EQ(view->qrImageLabel()->text(), QTStr("remotecontrol.service.notRunning"));
    EXPECT_TRUE(view->qrImageLabel()->pixmap().isNull());
    EXPECT_FALSE(view->historyView()->isVisible());
    shot("no_port");
    // The text is drawn so that it shows on the white block.
    EXPECT_GT(vex::test::pixelsNear(screen(), view->qrImageLabel(), QColor(0x44, 0x44, 0x44)), 10);

    vex_set_remote_control_server_info(5555);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->qrImageLabel()->pixmap().isNull(); }, 1000));
    EXPECT_EQ(decodedCode(), expectedCode(5555));
    shot("code");

    // The service may store its port from any thread.
    std::thread service([] { vex_set_remote_control_server_info(6000); });
    service.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return decodedCode() == expectedCode(6000); }, 5000));

    // A service that stopped stores 0: the next show gives the words again, not the old code.
    view->hide();
    vex_set_remote_control_server_info(0);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    EXPECT_TRUE(view->qrImageLabel()->pixmap().isNull());
    EXPECT_EQ(view->qrImageLabel()->text(), QTStr("remotecontrol.service.notRunning"));
}

// Opened from the side bar, the window takes the keyboard: the first Escape hides it and turns the side
// bar's button off, as its title bar's close does.
TEST_F(RemoteControlWindow, TheFirstEscapeHidesTheWindowOpenedFromTheSideBar)
{
    ASSERT_NO_FATAL_FAILURE(clickSideBarButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QTest::qWait(300);
    QWidget *target = QApplication::focusWidget();
    const std::string where = target ? target->window()->metaObject()->className() : "none";
    QTest::keyClick(target ? target : static_cast<QWidget *>(view), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 3000))
        << "Escape went to " << where << ", the window stays";
    EXPECT_FALSE(sideBarButtonOn());
}

TEST_F(RemoteControlWindow, TheConnectedPhoneCoversTheCodeUntilTheServiceLetsItGo)
{
    EventCounter releases(kReleaseEvent);
    vex_set_remote_control_server_info(5555);
    ASSERT_NO_FATAL_FAILURE(clickSideBarButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
    VEXRemoteControlHistoryView *overlay = view->historyView();

    std::thread service([] { vex_set_remote_control_client_info(QStringLiteral("Pixel"), true); });
    service.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->isVisible(); }, 5000));
    EXPECT_EQ(overlay->name(), QStringLiteral("Pixel"));
    EXPECT_EQ(overlay->nameLabel()->text(), QTStr("remotecontrol.connect.connect.hint").arg(QStringLiteral("Pixel")));
    EXPECT_EQ(overlay->geometry(), view->findChild<QWidget *>(QStringLiteral("contentFrame"))->geometry());
    shot("phone_connected");

    // Release twice before the service answers: two asks, the overlay stays.
    QTest::mouseClick(overlay->releaseButton(), Qt::LeftButton);
    QTest::mouseClick(overlay->releaseButton(), Qt::LeftButton);
    EXPECT_EQ(releases.count, 2);
    QTest::qWait(100);
    EXPECT_TRUE(overlay->isVisible());

    // Reports the view does not take: one argument only.
    vex_on_frontend_event(vex_frontend_event(kClientInfoEvent), {QStringLiteral("Other")});
    QTest::qWait(100);
    EXPECT_EQ(overlay->name(), QStringLiteral("Pixel"));

    vex_set_remote_control_client_info(QStringLiteral("Pixel"), false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !overlay->isVisible(); }, 5000));
    EXPECT_TRUE(view->qrImageLabel()->isVisible());

    // A hidden window keeps following the service.
    view->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 5000));
    vex_set_remote_control_client_info(QStringLiteral("Galaxy"), true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->name() == QLatin1String("Galaxy"); }, 5000));
    EXPECT_TRUE(overlay->isVisibleTo(view));
    // An empty name still makes the sentence.
    overlay->setName(QString());
    EXPECT_EQ(overlay->nameLabel()->text(), QTStr("remotecontrol.connect.connect.hint").arg(QString()));
}

TEST_F(RemoteControlWindow, ClosingOnlyHidesAndTheButtonsOpenWhatTheyName)
{
    UrlSink pages;
    ASSERT_NO_FATAL_FAILURE(clickSideBarButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
    QPointer<VEXRemoteControlConfigView> shown = view;

    view->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 5000));
    QTest::qWait(50);
    ASSERT_FALSE(shown.isNull()) << "the window is never destroyed by closing";
    EXPECT_FALSE(sideBarButtonOn());
    ASSERT_NO_FATAL_FAILURE(clickSideBarButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
    EXPECT_EQ(frame->remoteControlView(), shown.data());
    EXPECT_TRUE(sideBarButtonOn());
    ASSERT_NO_FATAL_FAILURE(clickSideBarButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 5000));
    ASSERT_NO_FATAL_FAILURE(clickSideBarButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));

    // Each store button draws its own badge with its store's name in white, and lights up under the pointer.
    QTest::mouseMove(view->historyButton());
    QTest::qWait(100);
    const QImage google = area(view->googleButton());
    const QImage apple = area(view->appleButton());
    EXPECT_GT(vex::test::pixelsNear(screen(), view->googleButton(), Qt::white), 40);
    EXPECT_GT(vex::test::pixelsNear(screen(), view->appleButton(), Qt::white), 40);
    EXPECT_NE(google, apple);
    for (QPushButton *button : {view->googleButton(), view->appleButton()}) {
        const QImage before = area(button);
        QTest::mouseMove(button);
        EXPECT_TRUE(QTest::qWaitFor([&] { return area(button) != before; }, 2000)) << "a picture under the pointer";
    }
    shot("store_badges");

    QTest::mouseClick(view->googleButton(), Qt::LeftButton);
    QTest::mouseClick(view->appleButton(), Qt::LeftButton);
    ASSERT_EQ(pages.opened.size(), 2);
    EXPECT_EQ(pages.opened.at(0).toString(), vex_deployment_value(QString::fromLatin1(kGooglePlaySetting)));
    EXPECT_EQ(pages.opened.at(1).toString(), vex_deployment_value(QString::fromLatin1(kAppStoreSetting)));

    // With no log stored, the history button says that there is none yet.
    QStringList alerts;
    VEXAlertView::setRunHook([&alerts](VEXAlertView *box) {
        alerts << box->messageLabel()->text();
        QTimer::singleShot(0, box, [box] { box->reject(); });
    });
    vex_set_remote_control_log_file(QString());
    QTest::mouseClick(view->historyButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 5000));
    EXPECT_EQ(alerts.first(), QTStr("remotecontrol.history.none"));

    // The operation log is revealed, made first when it is missing; with no file manager on the
    // session bus (as here) its folder is opened instead.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &pages, "open");
    const QString log = QDir::homePath() + QStringLiteral("/remote-control/operations.log");
    vex_set_remote_control_log_file(log);
    QTest::mouseClick(view->historyButton(), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo(log).isFile());
    ASSERT_EQ(pages.opened.size(), 3);
    EXPECT_EQ(pages.opened.at(2), QUrl::fromLocalFile(QFileInfo(log).absolutePath()));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(alerts.size(), 1) << "the folder was opened: no alert";
    VEXAlertView::setRunHook({});
    shot("window");
}

// The local services' stand-in of the remote-control service, loaded as ./scripts/run has the studio
// load it: it listens on a port of 127.0.0.1 and stores it, so that the page's code decodes to this
// computer's addresses and that port; a phone connecting to the port covers the code with its name
// until the release button lets it go, and each step is in the operation log the history button shows.
TEST_F(RemoteControlWindow, TheLocalServicesStandInPairsAPhoneThroughTheCodesPort)
{
    vex_set_remote_control_server_info(0);
    const QString plugins = QStringLiteral(VEX_LOCAL_SERVICES_PLUGINS);
    rir_module_t *module = nullptr;
    ASSERT_EQ(rir_open_module(&module,
                              qPrintable(plugins + "/remote-control-stand-in.plugin/Contents/MacOS/"
                                                   "remote-control-stand-in.so"),
                              qPrintable(plugins + "/remote-control-stand-in.plugin/Contents/Resources")),
              MODULE_SUCCESS);
    ASSERT_TRUE(rir_init_module(module));
    rir_post_load_modules();
    unsigned short port = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            vex_get_remote_control_server_info(port);
            return port != 0;
        },
        5000));

    ASSERT_NO_FATAL_FAILURE(clickSideBarButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->qrImageLabel()->pixmap().isNull(); }, 5000));
    // The code names the one address the stand-in listens on, not the machine's network
    // addresses where nothing answers; the phone pairs through what it reads.
    const QJsonObject code = decodedCode();
    const QJsonObject only{{QStringLiteral("host"), QStringLiteral("127.0.0.1")}, {QStringLiteral("port"), int(port)}};
    EXPECT_EQ(code.value(QStringLiteral("endInfos")).toArray(), QJsonArray{only});
    EXPECT_EQ(code.value(QStringLiteral("type")).toString(), QStringLiteral("RemoteControl"));
    shot("stand_in_code");
    const QJsonObject end = code.value(QStringLiteral("endInfos")).toArray().first().toObject();
    const QHostAddress named(end.value(QStringLiteral("host")).toString());
    ASSERT_EQ(named, QHostAddress(QHostAddress::LocalHost)) << "the test talks to 127.0.0.1 only";

    QTcpSocket phone;
    phone.connectToHost(named, quint16(end.value(QStringLiteral("port")).toInt()));
    ASSERT_TRUE(phone.waitForConnected(5000));
    phone.write("Test Phone\nstart recording\n");
    VEXRemoteControlHistoryView *overlay = view->historyView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->isVisible(); }, 5000));
    EXPECT_EQ(overlay->name(), QStringLiteral("Test Phone"));
    shot("stand_in_phone");
    // A second phone is turned away while one is connected.
    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(second.waitForConnected(5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.state() == QAbstractSocket::UnconnectedState; }, 5000));

    QTest::mouseClick(overlay->releaseButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return phone.state() == QAbstractSocket::UnconnectedState; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !overlay->isVisible(); }, 5000));
    QString peer;
    bool connected = true;
    vex_get_remote_control_client_info(peer, connected);
    EXPECT_FALSE(connected);

    QString logFile;
    vex_get_remote_control_log_file(logFile);
    QFile log(logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << logFile.toStdString();
    const QString lines = QString::fromUtf8(log.readAll());
    for (const QString &step : {QStringLiteral("listening on 127.0.0.1 port %1").arg(port),
                                QStringLiteral("connected Test Phone"), QStringLiteral("Test Phone: start recording"),
                                QStringLiteral("released Test Phone"), QStringLiteral("disconnected Test Phone")})
        EXPECT_TRUE(lines.contains(step)) << step.toStdString();
}

} // namespace

#include "remote_control_window_test.moc"
