#include "VEXRazeInfoTwitch.h"
#include "VEXRazeInfoTwitch-script.h"

#include <VEXChannelDataAPI.h>
#include <VEXErrorHandler.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformTwitch.h>
#include <VEXRazeInfoDualWidget.h>
#include <raze-info-constants.h>
#include <raze-info-log.h>
#include <twitch-constants.h>
#include <vex-browser.h>
#include <vex-frontend-api.h>
#include <vex_channel_const.h>

#include <liblog.h>
#include <rir-app-text.h>
#include <vex-async.h>
#include <vex-ui-css.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cstring>

namespace {

constexpr int kPageTimeoutMs = 10000;
constexpr QSize kTwitchDialogSize{950, 501};
const char *const kPageColour = "#272727";

#define TWITCH_DIALOG_INFO(fmt, ...) VEX_LOG_INFO("Platform/twitch", fmt __VA_OPT__(, ) __VA_ARGS__)
#define TWITCH_DIALOG_ERROR(fmt, ...) VEX_LOG_ERROR("Platform/twitch", fmt __VA_OPT__(, ) __VA_ARGS__)

// The application's locale text of a key; the key itself when it has none.
QString localeText(const char *key)
{
    const char *text = Str(key);
    return QString::fromUtf8(text && *text ? text : key);
}

} // namespace

VEXRazeInfoTwitch::VEXRazeInfoTwitch(VEXPlatformBase *platform, QWidget *parent)
    : VEXRazeInfoBase(platform, parent), m_twitch(qobject_cast<VEXPlatformTwitch *>(platform))
{
    vex_twitch_init_resources();
    setObjectName(QStringLiteral("VEXRazeInfoTwitch"));
    vex_add_css(this, {QStringLiteral("VEXRazeInfoTwitch")});
    setFixedSize(kTwitchDialogSize);
    initSize(kTwitchDialogSize);
    resize(kTwitchDialogSize);
    buildForm();

    QWidget *resolutionRow = createResolutionButtonsFrame(false);
    resolutionRow->setParent(content());
    m_topRow->addWidget(resolutionRow);

    connect(m_okButton, &QPushButton::clicked, this, &VEXRazeInfoTwitch::doOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    updateStepTitle(m_okButton);

    if (m_twitch)
        m_twitch->setRazeInfoWindow(this);
    m_dualWidget->setText(localeText("RazeInfo.Twitch.Caption"));
    m_dualWidget->setUUID(channelUuid());
    m_okButton->setFocusPolicy(Qt::NoFocus);
    m_cancelButton->setFocusPolicy(Qt::NoFocus);

    m_script = getJs();

    m_timeout.setSingleShot(true);
    m_timeout.setInterval(kPageTimeoutMs);
    connect(&m_timeout, &QTimer::timeout, this, &VEXRazeInfoTwitch::onTimeout);
    m_timeout.start();

    const QString userName =
        VEXChannelDataAPI::getInstance()->getValueOfChannel(channelUuid(), channel_data::g_userName, QString());
    m_browser = vex::browser::newBrowserWidget(
        vex::browser::Params()
            .url(twitch_constants::streamManagerUrl(userName))
            .initBkgColor(QColor(QString::fromLatin1(kPageColour)))
            .css(QStringLiteral("html, body { background-color: %1; }").arg(QString::fromLatin1(kPageColour)))
            .showAtLoadEnded(true)
            .cookieStoragePath(get_channel_cookie_path(QString::fromLatin1(twitch_constants::kPlatformName)))
            .allowPopups(false)
            .script(m_script)
            .loadEnded([](vex::browser::Browser *) { TWITCH_DIALOG_INFO("web twitch live info load end."); }));
    if (m_browser) {
        m_browser->setParent(m_webFrame);
        m_webLayout->addWidget(m_browser);
        connect(m_browser.data(), &vex::browser::BrowserWidget::msgRecevied, this,
                [this](const QString &, const QJsonObject &message) {
                    onPageMessage(message.value(QStringLiteral("data")).toString());
                });
    } else {
        TWITCH_DIALOG_ERROR("the stream manager page cannot be shown: no browser");
    }
    showLoading(content());

    setCloseEventCallback([this](QCloseEvent *) {
        hide();
        if (m_browser)
            m_browser->closeBrowser();
        return true;
    });

    m_tooltipButton->setToolTip(localeText("Twitch.Service.Off.Tooltip"));
    const char *serviceKey = "Twitch.Default.Service.Output";
    if (m_twitch && m_twitch->isActive())
        serviceKey =
            VEXPlatformApi::instance()->isTwitchWHIP() ? "Twitch.Hhip.Service.Output" : "Twitch.Rtmps.Service.Output";
    m_serviceLabel->setText(localeText(serviceKey));

    if (m_twitch)
        connect(m_twitch, &VEXPlatformTwitch::closeDialogByExpired, this, [this] {
            hideLoading();
            reject();
        });
}

VEXRazeInfoTwitch::~VEXRazeInfoTwitch() = default;

void VEXRazeInfoTwitch::buildForm()
{
    setWindowTitle(localeText("RazeInfo.liveinformation"));
    QWidget *form = content();
    auto *layout = new QVBoxLayout(form);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 30, 0, 0);

    m_topRow = new QHBoxLayout;
    m_topRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_topRow->setSpacing(0);
    m_topRow->setContentsMargins(25, 0, 25, 0);
    m_dualWidget = new VEXRazeInfoDualWidget(form);
    m_dualWidget->setObjectName(QStringLiteral("dualWidget"));
    m_topRow->addWidget(m_dualWidget);
    m_topRow->addStretch();
    layout->addLayout(m_topRow);

    m_webFrame = new QWidget(form);
    m_webFrame->setObjectName(QStringLiteral("frame"));
    m_webFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_webLayout = new QVBoxLayout(m_webFrame);
    m_webLayout->setObjectName(QStringLiteral("verticalLayout_web"));
    m_webLayout->setSpacing(0);
    m_webLayout->setContentsMargins(0, 20, 0, 0);
    layout->addWidget(m_webFrame, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setObjectName(QStringLiteral("horizontalLayout"));
    bottom->setSpacing(10);
    bottom->setContentsMargins(30, 0, 30, 0);
    auto *service = new QHBoxLayout;
    service->setObjectName(QStringLiteral("horizontalLayout_2"));
    service->setSpacing(5);
    service->setContentsMargins(0, 0, 0, 0);
    m_serviceLabel = new QLabel(form);
    m_serviceLabel->setObjectName(QStringLiteral("twitchService"));
    m_tooltipButton = new QPushButton(form);
    m_tooltipButton->setObjectName(QStringLiteral("labelTooltip"));
    service->addWidget(m_serviceLabel);
    service->addWidget(m_tooltipButton);
    bottom->addLayout(service);
    bottom->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_4"));
    buttons->setSpacing(10);
    m_cancelButton = new QPushButton(localeText("Cancel"), form);
    m_cancelButton->setObjectName(QStringLiteral("pushButtonCancel"));
    m_cancelButton->setProperty("useFor", QStringLiteral("Cancel"));
    m_okButton = new QPushButton(localeText("OK"), form);
    m_okButton->setObjectName(QStringLiteral("pushButtonOk"));
    m_okButton->setProperty("useFor", QStringLiteral("Ok"));
    for (QPushButton *button : {m_cancelButton, m_okButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        buttons->addWidget(button);
    }
    bottom->addLayout(buttons);
    layout->addLayout(bottom);
}

QString VEXRazeInfoTwitch::getJs()
{
    return vex_twitch_page_script();
}

void VEXRazeInfoTwitch::showEvent(QShowEvent *event)
{
    activateWindow();
    VEXRazeInfoBase::showEvent(event);
}

void VEXRazeInfoTwitch::onPageMessage(const QString &message)
{
    if (message == QLatin1String("clickStart")) {
        TWITCH_DIALOG_INFO("clickStart--start update live info");
        m_pageAnswered = false;
        m_saveHandled = false;
        showLoading(content());
        if (!m_timeout.isActive())
            m_timeout.start();
    } else if (message == QLatin1String("clickEnd")) {
        TWITCH_DIALOG_INFO("clickEnd--end update live info");
    } else if (message == QLatin1String("saveSuccess")) {
        if (m_saveHandled)
            return;
        m_timeout.stop();
        m_saveHandled = true;
        m_pageAnswered = true;
        TWITCH_DIALOG_INFO("saveSuccess--update live info success");
        if (!m_twitch)
            return;
        const QPointer<VEXRazeInfoTwitch> self(this);
        if (VEXPlatformApi::instance()->getRazeStatus() == raze_info_constants::kPreparingRaze) {
            TWITCH_DIALOG_INFO("start prepare live.");
            m_twitch->requestStreamKey(true, [self](bool ok) {
                if (self)
                    self->onGoLiveResult(ok);
            });
        } else {
            m_twitch->getChannelInfo([self](bool ok) {
                if (self)
                    self->onChannelResult(ok);
            });
        }
    } else if (message == QLatin1String("isErrorInput")) {
        if (!m_okPending)
            return;
        TWITCH_DIALOG_INFO("isErrorInput--update live info failed");
        hideLoading();
        m_timeout.stop();
        m_pageAnswered = true;
        m_okPending = false;
    } else if (message == QLatin1String("pageShow")) {
        TWITCH_DIALOG_INFO("show twitch live info");
        m_timeout.stop();
        m_pageAnswered = true;
        vex_async_call(this, [this] { hideLoading(); });
    }
}

void VEXRazeInfoTwitch::onGoLiveResult(bool ok)
{
    hideLoading();
    if (!ok) {
        VEX_LOGEX(VEX_LOG_LEVEL_ERROR, "Platform/twitch",
                  (vex_log_fields_t{{"platformName", "twitch"},
                                    {"startRazeStatus", "Failed"},
                                    {"startRazeFailed", "Twitch Start Failed, twitch stream key api failed"}}),
                  "%s", "twitch start live failed");
        TWITCH_DIALOG_ERROR("twitch stream key api failed");
        return;
    }
    VEX_LOGEX(VEX_LOG_LEVEL_INFO, "Platform/twitch",
              (vex_log_fields_t{{"platformName", "twitch"}, {"startRazeStatus", "Success"}}), "%s",
              "twitch start live success");
    accept();
}

void VEXRazeInfoTwitch::onChannelResult(bool ok)
{
    TWITCH_DIALOG_INFO("get channel info is %s", ok ? "true" : "false");
    hideLoading();
    accept();
}

void VEXRazeInfoTwitch::doOk()
{
    TWITCH_DIALOG_INFO("doOk twitch ok button click");
    if (!m_browser) {
        TWITCH_DIALOG_INFO("browserWidget is null");
        reject();
        return;
    }
    TWITCH_DIALOG_INFO(" start doOk twitch ok button click");
    m_pageAnswered = false;
    m_okPending = true;
    m_saveHandled = false;
    showLoading(content());
    m_timeout.stop();
    m_timeout.start();
    m_browser->send(QStringLiteral("clickSave"), QJsonObject());
}

void VEXRazeInfoTwitch::onTimeout()
{
    TWITCH_DIALOG_INFO("twitch update timeout.");
    if (m_pageAnswered)
        return;
    TWITCH_DIALOG_INFO("show twitch update timeout alert.");
    vex_async_call(this, [this] {
        hideLoading();
        VEXErrorHandler::ExtraData extra;
        extra.url = QStringLiteral("twitch load liveinfo failed");
        VEXErrorHandler::showAlertByCustomErrName(VEXErrCustomKey_LoadRazeInfoFailed,
                                                  QString::fromLatin1(twitch_constants::kPlatformName), extra, nullptr);
    });
}
