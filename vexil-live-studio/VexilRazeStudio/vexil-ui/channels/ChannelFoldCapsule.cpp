/*
 * Draws one channel as a compact row with a round icon, a shortened name and the viewer and like
 * counts. updateUi() takes the channel's record from the channel store, sets icon and name, and
 * lets shiftState() choose a normal, error or waiting look from the channel status. The look
 * functions refresh the counts, enable or grey the two parts and decide whether the five-second
 * timer runs. Each timer tick reads the store again, so the counts follow it without another
 * updateUi(), while icon and name change only through updateUi() and its delayed second pass.
 */
#include "ChannelFoldCapsule.h"

#include "ChannelCapsule.h"
#include "channel-images.h"
#include "channels-resources.h"

#include <VEXChannelDataAPI.h>
#include <liblog.h>
#include <vex-ui-css.h>
#include <vex-ui-pixmap.h>
#include <vex_channel_const.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

using namespace channel_data;

namespace {
// Passing the widget to the layout's constructor installs the layout on it, so no setLayout() call
// is needed and the widget owns the layout. Margins are zeroed because Qt would otherwise take
// them from the style.
template <typename Layout> Layout *layoutOn(QWidget *widget, const char *name, int spacing)
{
    auto *layout = new Layout(widget);
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// The parent owns the new widget and deletes it, which is why the raw pointers kept by the class
// are never deleted here.
template <typename Widget> Widget *named(QWidget *parent, const char *name)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

ChannelFoldCapsule::ChannelFoldCapsule(QWidget *parent) : QFrame(parent)
{
    vex_channels_init_resources();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ChannelFoldCapsule"));
    resize(413, 36);
    setFocusPolicy(Qt::ClickFocus);
    auto *row = layoutOn<QHBoxLayout>(this, "horizontalLayout_2", 0);
    headerPart = named<QFrame>(this, "HeaderPart");
    headerPart->setFocusPolicy(Qt::ClickFocus);
    auto *headerLayout = layoutOn<QVBoxLayout>(headerPart, "verticalLayout", 0);
    userIcon = named<QLabel>(headerPart, "UserIcon");
    userIcon->setFrameShape(QFrame::NoFrame);
    userIcon->setScaledContents(true);
    userIcon->setAlignment(Qt::AlignCenter);
    userIcon->setWordWrap(true);
    headerLayout->addWidget(userIcon, 0, Qt::AlignCenter);
    row->addWidget(headerPart, 0, Qt::AlignVCenter);
    infoPart = named<QFrame>(this, "InfoPart");
    infoPart->setFocusPolicy(Qt::ClickFocus);
    auto *infoLayout = layoutOn<QVBoxLayout>(infoPart, "verticalLayout_4", 0);
    errorFrame = named<QFrame>(infoPart, "ErrorFrame");
    auto *errorLayout = layoutOn<QHBoxLayout>(errorFrame, "horizontalLayout_6", 0);
    errorText = named<QLabel>(errorFrame, "ErrorLabel");
    errorLayout->addWidget(errorText, 0, Qt::AlignLeft | Qt::AlignVCenter);
    infoLayout->addWidget(errorFrame);
    channelInfo = named<QFrame>(infoPart, "ChannelInfo");
    auto *infoRow = layoutOn<QHBoxLayout>(channelInfo, "horizontalLayout_5", 5);
    auto *nickFrame = named<QFrame>(channelInfo, "NickNameFrame");
    auto *nickLayout = layoutOn<QHBoxLayout>(nickFrame, "horizontalLayout_7", 0);
    userName = named<QLabel>(nickFrame, "UserName");
    // Maximum makes the size hint the upper limit, so the label does not stretch beyond its text
    // and the counts stay close to the name.
    userName->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    userName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    userName->setWordWrap(false);
    nickLayout->addWidget(userName, 0, Qt::AlignVCenter);
    infoRow->addWidget(nickFrame);
    viewerFrame = named<QFrame>(channelInfo, "ViewerFrame");
    auto *viewerLayout = layoutOn<QHBoxLayout>(viewerFrame, "horizontalLayout_3", 2);
    viewerPicLabel = named<QLabel>(viewerFrame, "ViewerPicLabel");
    viewerPicLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    viewerPicLabel->setMaximumSize(86, 16777215);
    viewerPicLabel->setBaseSize(86, 0);
    viewerPicLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    viewerPicLabel->setWordWrap(true);
    viewerNumberLabel = named<QLabel>(viewerFrame, "ViewerNumberLabel");
    viewerLayout->addWidget(viewerPicLabel, 0, Qt::AlignVCenter);
    viewerLayout->addWidget(viewerNumberLabel, 0, Qt::AlignVCenter);
    infoRow->addWidget(viewerFrame);
    likeInfo = named<QFrame>(channelInfo, "LikeInfo");
    auto *likeLayout = layoutOn<QHBoxLayout>(likeInfo, "horizontalLayout_4", 2);
    likePicLabel = named<QLabel>(likeInfo, "LikePicLabel");
    likePicLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    likeNumberLabel = named<QLabel>(likeInfo, "LikeNumberLabel");
    likeLayout->addWidget(likePicLabel, 0, Qt::AlignVCenter);
    likeLayout->addWidget(likeNumberLabel, 0, Qt::AlignVCenter);
    infoRow->addWidget(likeInfo);
    infoRow->addItem(new QSpacerItem(15, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    infoLayout->addWidget(channelInfo, 0, Qt::AlignVCenter);
    row->addWidget(infoPart);
    retranslate();
    setAttribute(Qt::WA_Hover);
    installEventFilter(this);
    vex_add_css(this, {QStringLiteral("ChannelFoldCapsule")});
    connect(&statisticsTimer, &QTimer::timeout, this, &ChannelFoldCapsule::updateStatisticInfo);
    // Stopping the timer on aboutToQuit keeps a pending tick from reading the channel store while
    // the application shuts down. The timer is the receiver, so the connection ends with it.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, &statisticsTimer, &QTimer::stop);
}

ChannelFoldCapsule::~ChannelFoldCapsule() = default;

void ChannelFoldCapsule::retranslate()
{
    // This local tr hides QObject::tr and fixes the context to "ChannelFoldCapsule"; translations
    // must be filed under that name to be found.
    auto tr = [](const char *text) { return QCoreApplication::translate("ChannelFoldCapsule", text); };
    setWindowTitle(tr("Frame"));
    userIcon->setText(tr("UserIcon"));
    errorText->setText(tr("error"));
    userName->setText(tr("UserName"));
    viewerPicLabel->setText(tr("ViewerPic"));
    viewerNumberLabel->setText(tr("ViewerNumber"));
    likePicLabel->setText(tr("LikePic"));
    likeNumberLabel->setText(tr("LikeNumber"));
}

void ChannelFoldCapsule::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// The capsule is installed as its own filter; returning false lets every event go on to its normal
// handler.
bool ChannelFoldCapsule::eventFilter(QObject *, QEvent *)
{
    return false;
}

bool ChannelFoldCapsule::isSelectedDisplay() const
{
    return VEXChannelDataAPI::getInstance()->isChannelSelectedDisplay(channelId);
}

void ChannelFoldCapsule::updateUi()
{
    const QVariantMap record = VEXChannelDataAPI::getInstance()->getChannelInfo(channelId);
    // An empty record leaves the capsule as it was, and lastRecord keeps the previous record.
    if (record.isEmpty())
        return;
    lastRecord = record;
    updateIcons(record);
    shiftState(record);
    updateTextFrames(record);
    delayUpdateTextAndIcons();
}

void ChannelFoldCapsule::delayUpdateTextAndIcons()
{
    if (lastRecord.isEmpty())
        return;
    // The lambda reads lastRecord when it fires, not when it was scheduled, so if updateUi() runs
    // twice within 100 ms both delayed passes draw the newer record. With this as context object,
    // the call is dropped if the capsule is destroyed first.
    QTimer::singleShot(100, this, [this] {
        VEX_LOG_INFO("ChannelFoldCapsule", "singleShot delayUpdateTextAndIcons");
        updateTextFrames(lastRecord);
        updateIcons(lastRecord);
    });
}

void ChannelFoldCapsule::shiftState(const QVariantMap &record)
{
    // A record without a status counts as 0. Expired shares the normal look with Valid, and a
    // status not listed here gets the error look.
    switch (getInfo(record, g_channelStatus, 0)) {
    case UnInitialized:
    case Waiting:
    case Empty:
        waitingState(record);
        break;
    case Expired:
    case Valid:
        normalState(record);
        break;
    default:
        errorState(record);
        break;
    }
}

void ChannelFoldCapsule::normalState(const QVariantMap &record)
{
    if (getInfo(record, g_data_type, 0) == ChannelType)
        channelTypeState(record);
}

void ChannelFoldCapsule::channelTypeState(const QVariantMap &record)
{
    const bool live = VEXChannelDataAPI::getInstance()->isLiving();
    const bool enabled = getInfo(record, g_channelUserStatus, -1) == Enabled;
    updateStatisticInfo();
    headerPart->setEnabled(enabled);
    infoPart->setEnabled(enabled);
    errorFrame->hide();
    channelInfo->show();
    // Polling needs both a running live and an enabled channel. Calling start() on a running timer
    // restarts its five seconds, so a refresh 3 s into the interval moves the next tick to 5 s
    // after that refresh.
    if (live && enabled)
        statisticsTimer.start(5000);
    else
        statisticsTimer.stop();
}

void ChannelFoldCapsule::errorState(const QVariantMap &record)
{
    const bool live = VEXChannelDataAPI::getInstance()->isLiving();
    updateStatisticInfo();
    headerPart->setEnabled(false);
    infoPart->setEnabled(false);
    errorFrame->hide();
    // A failed channel keeps its name and counts only during a live and only for data types below
    // RTMPType; otherwise the info row is hidden. The error text stays hidden here, since only the
    // waiting look shows it.
    channelInfo->setVisible(live && getInfo(record, g_data_type, 0) < RTMPType);
    statisticsTimer.stop();
}

void ChannelFoldCapsule::waitingState(const QVariantMap &record)
{
    updateStatisticInfo();
    headerPart->setEnabled(false);
    infoPart->setEnabled(false);
    userIcon->show();
    // The text is set before its frame is shown, so the message of an earlier record does not
    // appear. The counts row gives way to it.
    updateErrorLabel(record);
    errorFrame->show();
    channelInfo->hide();
    statisticsTimer.stop();
}

void ChannelFoldCapsule::updateErrorLabel(const QVariantMap &record)
{
    const QString text = getInfo(record, g_errorString, QString());
    errorText->setText(text);
    errorText->setToolTip(text);
}

void ChannelFoldCapsule::updateIcons(const QVariantMap &record)
{
    QString avatar;
    QString badge;
    const int status = getInfo(record, g_channelStatus, 0);
    // Only these four statuses look up an image; for the others the badge path stays empty.
    if (status == Error || status == Expired || status == Valid || status == ExpiredOther)
        getComplexImageOfChannel(channelId, TagIcon, avatar, badge, QStringLiteral("stremsetting-"), QString());
    QPixmap picture = VEXChannelDataAPI::getInstance()->updateImage(badge, QSize(56, 56));
    const double ratio = devicePixelRatioF();
    // Side in device pixels for an icon of 14 logical pixels: a ratio of 1.5 gives 21, and 1.25
    // gives 17.5, rounded to 18. Setting the ratio on the scaled pixmap makes Qt draw it at
    // logical size again instead of enlarging it.
    const int side = int(std::lround(ratio * 14));
    if (!picture.isNull() && picture.size() != QSize(side, side)) {
        picture = picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        picture.setDevicePixelRatio(ratio);
    }
    // The mask is applied after scaling, so the circle's edge is cut at the final resolution and
    // not resampled.
    if (!picture.isNull())
        vex_shared_circle_mask_image(picture);
    userIcon->setPixmap(picture);
}

void ChannelFoldCapsule::updateTextFrames(const QVariantMap &record)
{
    const QString name = getInfo(record, g_displayLine1, QStringLiteral("No Name"));
    // Names wider than 84 pixels end in an ellipsis. The width is measured with the label's font
    // at the time of the call, so the delayed pass shortens the name again if the font has changed
    // since.
    userName->setText(name.isEmpty() ? name : userName->fontMetrics().elidedText(name, Qt::ElideRight, 84));
}

QString ChannelFoldCapsule::getStatisticsImage(const QString &path, bool asIs) const
{
    // The :: is required: without it the member would call itself without end instead of the
    // shared function of the same name.
    return ::getStatisticsImage(path, asIs);
}

QString ChannelFoldCapsule::createStatisticsCss(const QString &path) const
{
    return ::createStatisticsCss(path);
}

bool ChannelFoldCapsule::updateStatisticInfo()
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // Read from the store and not from lastRecord, so that timer ticks pick up new numbers.
    const QVariantMap record = store->getChannelInfo(channelId);
    const bool live = store->isLiving();
    // Gives "0" when no live is running, even if the record still holds a count from before, and
    // also when the key is missing. Otherwise formatNumber() rewrites the text in place.
    auto count = [&record, live](const QString &key) {
        QString text = QStringLiteral("0");
        if (record.contains(key) && live) {
            text = getInfo(record, key, QStringLiteral("0"));
            formatNumber(text);
        }
        return text;
    };
    viewerNumberLabel->setText(count(g_viewers));
    viewerPicLabel->setStyleSheet(createStatisticsCss(getInfo(record, g_viewersPix, g_defaultViewerIcon)));
    viewerFrame->show();
    // The key is tested before the platform: a Twitch record that carries likes shows them, one
    // without the key hides the like part, and a platform outside the list shows "0". The visible
    // branches call show() because an earlier record may have hidden the part.
    if (record.contains(g_likes)) {
        likeNumberLabel->setText(count(g_likes));
        likePicLabel->setStyleSheet(createStatisticsCss(getInfo(record, g_likesPix, g_defaultLikeIcon)));
        likeInfo->show();
    } else {
        static const QStringList withoutLikes = {QStringLiteral("Twitch"), QStringLiteral("ORBIN TV"),
                                                 QStringLiteral("afreecaTV"), QStringLiteral("TAVIK")};
        if (withoutLikes.contains(getInfo(record, g_channelName, QString()))) {
            likeInfo->hide();
        } else {
            likeNumberLabel->setText(QStringLiteral("0"));
            likePicLabel->setStyleSheet(createStatisticsCss(g_defaultLikeIcon));
            likeInfo->show();
        }
    }
    return true;
}

bool ChannelFoldCapsule::switchUpdateStatisticInfo(bool run)
{
    // The counts are refreshed at once, whatever run says; run only decides whether the
    // five-second polling goes on. updateStatisticInfo() returns true on every path, so the result
    // does not depend on the record.
    const bool shown = updateStatisticInfo();
    if (run && shown)
        statisticsTimer.start(5000);
    else
        statisticsTimer.stop();
    return shown;
}
