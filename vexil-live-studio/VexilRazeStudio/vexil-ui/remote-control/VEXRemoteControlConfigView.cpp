/*
 * Shows the pairing code a phone app scans to reach the remote control service, and lays a history
 * panel over it while a client is connected. Opening the dialog, the socket signal and network
 * changes lead to load(), which reads the stored port and host afresh and redraws the code. Client
 * events take a second path, through applyClientInfo(), which fills and shows the panel. The
 * static callbacks touch no widget themselves but hand the work on through vex_async_call. Closing
 * merely hides the dialog, so what the first showEvent() registers stays in place until the
 * destructor.
 */
#include "VEXRemoteControlConfigView.h"

#include "VEXRemoteControlHistoryView.h"
#include "remote-control-constants.h"
#include "remote-control-log.h"
#include "remote-control-resources.h"
#include "ui_VEXRemoteControlConfigView.h"

#include <VEXAlertView.h>
#include <show-folder.h>

#include <main-window-text.h>

#include <liblog.h>
#include <rir/calldata.h>
#include <rir/signal.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-frontend-remote.h>
#include <vex-mac-wrappers.h>
#include <vex-network-info.h>
#include <vex-ui-css.h>
#include <vex-ui-pixmap.h>
#include <vex-ui-qr.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDir>
#include <QFileInfo>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace remote_control;

namespace {

using ViewPtr = vex::QObjectPtr<VEXRemoteControlConfigView>;

// The librir signal's handler; data is the view. Runs on the raising thread.
void remote_control_socket_initialized(void *data, calldata_t *cd)
{
    // The port just decides whether to reload; load() reads the stored one itself. A signal with
    // port 0 changes nothing here, and the next load() clears the old code.
    const long long port = calldata_int(cd, kPortKey);
    if (!data || port == 0)
        return;
    const ViewPtr view(static_cast<VEXRemoteControlConfigView *>(data));
    vex_async_call(view, [view] { view->load(); });
}

// Looks the address up under the setting's name at each click. An empty value, or one without a
// scheme, ends at the check with a log line and no message. QUrl lowercases the scheme, so HTTPS
// in capitals passes too.
void openStorePage(QWidget *parent, const char *setting)
{
    const QUrl url(vex_deployment_value(QString::fromLatin1(setting)));
    // openUrl() hands other schemes, such as file, to whatever program the desktop has registered
    // for them, so just web addresses go through.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        VEX_LOG_WARN(REMOTE_CONTROL_MODULE, "remote control store page %s is not a web address", setting);
        return;
    }
    if (QDesktopServices::openUrl(url))
        return;
    // Nothing on this desktop opens web pages: a click would show nothing, so the address is given.
    VEX_LOG_INFO(REMOTE_CONTROL_MODULE, "no program opens the store page %s", setting);
    VEXAlertView::warning(parent, QTStr("Alert.Title"),
                          QTStr("remotecontrol.store.notOpened") + QLatin1Char('\n') + url.toString());
}

// Whether a file manager answers (or can be started for) the request that reveals a file.
bool fileManagerOnBus()
{
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    QDBusConnection bus = QDBusConnection::sessionBus();
    // interface() is null when the session bus is not connected, and the calls below go through
    // it.
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(service))
        return true;
    // A file manager that is not running yet still counts if the bus can start it on demand. An
    // error reply is invalid and counts as none.
    const QDBusReply<QStringList> activatable = bus.interface()->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(service);
}

// Reveals the operation log. The reveal only asks the file manager over the session bus; with none
// there, the click would show nothing: the folder is opened instead, or its path is given.
void showHistory(QWidget *parent)
{
    QString path;
    vex_get_remote_control_log_file(path);
    VEX_LOG_INFO(REMOTE_CONTROL_MODULE, "remote control history button clicked");
    if (path.isEmpty()) {
        VEX_LOG_WARN(REMOTE_CONTROL_MODULE, "remote control history: no log file stored");
        VEXAlertView::warning(parent, QTStr("Alert.Title"), QTStr("remotecontrol.history.none"));
        return;
    }
    // The folder below is reached in two cases: the reveal failed, or it reported success but no
    // file manager is there to act on it. Success with a file manager present returns early.
    if (!vex_show_in_graphical_shell(path))
        VEX_LOG_WARN(REMOTE_CONTROL_MODULE, "remote control history: the log file could not be shown");
    else if (fileManagerOnBus())
        return;
    vex_show_folder(parent, QFileInfo(path).absolutePath());
}

} // namespace

// Builds the widgets and a first code, but registers no callbacks; these wait for the first
// showEvent().
VEXRemoteControlConfigView::VEXRemoteControlConfigView(QWidget *parent)
    : VEXDialogView(parent), ui(new Ui_VEXRemoteControlConfigView)
{
    vex_remote_control_resources_init();
    ui->setupUi(content());
    vex_add_css(this, {QStringLiteral("VEXRemoteControlConfigView")});
    // Parented to the content widget, so Qt deletes it with the dialog. It stays hidden until
    // applyClientInfo() learns of a connected client.
    m_historyView = new VEXRemoteControlHistoryView(content());
    m_historyView->hide();
    setHasMaxResButton(true);
    setEscapeCloseEnabled(true);

    setWindowTitle(QTStr("sidebar.remotecontrol.mac.title"));
    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("titleWidget"));
    auto *titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(4);
    auto *titleText = new QLabel(QTStr("sidebar.remotecontrol.tooltip"), title);
    titleText->setObjectName(QStringLiteral("titleText"));
    titleLayout->addWidget(titleText);
    auto *iconLayout = new QVBoxLayout;
    iconLayout->setObjectName(QStringLiteral("titleIconLayout"));
    iconLayout->setSpacing(0);
    iconLayout->setContentsMargins(0, 1, 0, 0);
    auto *titleIcon = new QLabel(title);
    titleIcon->setObjectName(QStringLiteral("titleIcon"));
    iconLayout->addWidget(titleIcon);
    titleLayout->addLayout(iconLayout);
    // The stretch takes the spare width, which keeps the text and icon together at the left.
    titleLayout->addStretch(1);
    setTitleWidget(title);
    setTitleCustomWidth(kTitleWidth);

    ui->titleLabel->setText(QTStr("remotecontrol.connect.guide.title"));
    ui->hintLabel->setText(QTStr("remotecontrol.connect.guide.text"));
    ui->historyDescLabel->setText(QTStr("remotecontrol.history.guide.text"));
    ui->historyBtn->setText(QTStr("remotecontrol.history.button.text"));

    connect(ui->googleBtn, &QPushButton::clicked, this, [this] {
        VEX_LOG_INFO(REMOTE_CONTROL_MODULE, "remote control google play button clicked");
        openStorePage(this, kGooglePlaySetting);
    });
    connect(ui->appleBtn, &QPushButton::clicked, this, [this] {
        VEX_LOG_INFO(REMOTE_CONTROL_MODULE, "remote control app store button clicked");
        openStorePage(this, kAppStoreSetting);
    });
    connect(ui->historyBtn, &QPushButton::clicked, this, [this] { showHistory(this); });
    // Until a service stores its port there is no code: the box says so instead of "QR".
    ui->qrImageLabel->setWordWrap(true);
    ui->qrImageLabel->setText(QTStr("remotecontrol.service.notRunning"));
    // The code is built once the event loop runs.
    const ViewPtr self(this);
    // The call is queued on the application object, so destroying the dialog does not cancel it;
    // the guarded pointer has to be tested when it runs.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self] {
            if (self.isValid())
                self->load();
        },
        Qt::QueuedConnection);
}

VEXRemoteControlConfigView::~VEXRemoteControlConfigView()
{
    // A dialog that was never shown registered nothing. Disconnecting takes the same function and
    // data pointer that showEvent() passed.
    if (m_listening) {
        signal_handler_disconnect(rir_get_signal_handler(), kSocketSignal, &remote_control_socket_initialized, this);
        vex_frontend_remove_event_callback(&VEXRemoteControlConfigView::vex_frontend_event_received, this);
    }
    // Frees just the struct of pointers; the widgets belong to their Qt parents.
    delete ui;
}

QLabel *VEXRemoteControlConfigView::qrImageLabel() const
{
    return ui->qrImageLabel;
}

QPushButton *VEXRemoteControlConfigView::googleButton() const
{
    return ui->googleBtn;
}

QPushButton *VEXRemoteControlConfigView::appleButton() const
{
    return ui->appleBtn;
}

QPushButton *VEXRemoteControlConfigView::historyButton() const
{
    return ui->historyBtn;
}

// Can be called at any time and repeatedly, since it takes no arguments and rebuilds everything
// from the stored values. It is const because it changes the widgets pointed to, not the view's
// own members.
void VEXRemoteControlConfigView::load() const
{
    unsigned short port = 0;
    vex_get_remote_control_server_info(port);
    if (port == 0) {
        // A service that stopped stores 0: its old code would point at nothing.
        if (ui->qrImageLabel->pixmap().isNull())
            return;
        // The order matters: setPixmap() drops a QLabel's text, so clearing the picture after
        // setting the message would leave the box blank.
        ui->qrImageLabel->setPixmap(QPixmap());
        ui->qrImageLabel->setText(QTStr("remotecontrol.service.notRunning"));
        return;
    }
    // A service that listens on one address only (the local services' stand-in listens on
    // 127.0.0.1) stores it: the code names where it answers, not addresses where nothing does.
    QString listening;
    vex_get_remote_control_server_host(listening);
    const QHostAddress only(listening);
    const QList<QHostAddress> hosts = only.isNull() ? vex_get_valid_hosts() : QList<QHostAddress>{only};
    QJsonArray ends;
    // Each address is paired with the same port: two hosts and port 9000 give two entries, both
    // with 9000.
    for (const QHostAddress &host : hosts)
        ends.append(QJsonObject{{QLatin1String(kHostKey), host.toString()}, {QLatin1String(kPortKey), int(port)}});
    const QJsonObject code{{QLatin1String(kEndInfosKey), ends},
                           {QLatin1String(kVersionKey), kCodeVersion},
                           {QLatin1String(kTypeKey), QLatin1String(kCodeType)}};
    const QPixmap logo = vex_shared_paint_svg(QString::fromLatin1(kLogoPath), QSize(kLogoSize, kLogoSize));
    const QImage image = vex_generate_qr_image(code, kCodeSize, kCodeMargin, logo);
    // On failure the label keeps what it showed before.
    if (image.isNull()) {
        VEX_LOG_WARN(REMOTE_CONTROL_MODULE, "remote control pairing code could not be made");
        return;
    }
    ui->qrImageLabel->setPixmap(QPixmap::fromImage(image));
}

void VEXRemoteControlConfigView::vex_frontend_event_received(vex_frontend_event event, const QList<QVariant> &args,
                                                             void *context)
{
    // The arguments are the client's name, then whether it is connected; a shorter list is ignored
    // before either is read.
    if (int(event) != kClientInfoEvent || !context || args.size() < 2)
        return;
    // Both values are copied out here, so the deferred call does not depend on args, which is a
    // reference.
    const QString name = args.at(0).toString();
    const bool connected = args.at(1).toBool();
    const ViewPtr view(static_cast<VEXRemoteControlConfigView *>(context));
    vex_async_call(view, [view, name, connected] { view->applyClientInfo(name, connected); });
}

// Shared by the event callback and showEvent(). A disconnect hides the panel, which uncovers the
// code beneath.
void VEXRemoteControlConfigView::applyClientInfo(const QString &name, bool connected)
{
    m_historyView->setName(name);
    m_historyView->setVisible(connected);
    placeHistoryView();
}

// No layout manages the panel, so it takes the content frame's rectangle by hand and is raised
// above its siblings. This has to be repeated whenever the frame's geometry may have changed.
void VEXRemoteControlConfigView::placeHistoryView()
{
    m_historyView->setGeometry(ui->contentFrame->geometry());
    m_historyView->raise();
}

void VEXRemoteControlConfigView::showEvent(QShowEvent *event)
{
    QString name;
    bool connected = false;
    // Asks for the current state, because events raised before the callback was registered did not
    // reach this view.
    vex_get_remote_control_client_info(name, connected);
    applyClientInfo(name, connected);
    // Hiding does not unregister, so without this flag every reopening would register the
    // callbacks again.
    if (!m_listening) {
        signal_handler_t *handler = rir_get_signal_handler();
        // Declares the signal if nobody has yet, so that the connect below has something to attach
        // to.
        if (!signal_handler_has_signal(handler, kSocketSignal))
            signal_handler_add(handler, kSocketSignalDecl);
        signal_handler_connect(handler, kSocketSignal, &remote_control_socket_initialized, this);
        vex_frontend_add_event_callback(&VEXRemoteControlConfigView::vex_frontend_event_received, this);
        m_listening = true;
    }
    if (m_sideBarButtonHook)
        m_sideBarButtonHook(true);
    vex_window_right_margin_fit(this);
    VEXDialogView::showEvent(event);
    // Picks up a port or host that changed while the dialog was hidden.
    load();
    if (!m_networkWatchStarted) {
        m_networkWatchStarted = true;
        const ViewPtr self(this);
        // The reported state is ignored, since either change can alter the address list. The
        // destructor does not end this watch, hence the guarded pointer and the application object
        // as target.
        vex_network_state_monitor([self](bool) {
            vex_async_call(QCoreApplication::instance(), [self] {
                // A hidden dialog skips the work, as its next showEvent() loads anyway.
                if (self.isValid() && self->isVisible())
                    self->load();
            });
        });
    }
}

void VEXRemoteControlConfigView::hideEvent(QHideEvent *event)
{
    if (m_sideBarButtonHook)
        m_sideBarButtonHook(false);
    VEXDialogView::hideEvent(event);
}

// Hides and then refuses the close, so the view keeps its registrations and can be shown again.
void VEXRemoteControlConfigView::closeEvent(QCloseEvent *event)
{
    hide();
    event->ignore();
}

void VEXRemoteControlConfigView::resizeEvent(QResizeEvent *event)
{
    VEXDialogView::resizeEvent(event);
    placeHistoryView();
}
