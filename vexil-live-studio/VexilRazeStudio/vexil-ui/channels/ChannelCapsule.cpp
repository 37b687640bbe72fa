/*
 * Draws one channel as a row with an icon, a name, a second line, an online badge and viewer and
 * like counts, and opens a configuration panel over it on hover. updateUi reads the channel's
 * record from VEXChannelDataAPI, picks a look from its status and then fits the texts to the space
 * left. The last record is kept for a delayed second fit, while the counts are read afresh from
 * the store, on a five second timer during a live stream. setChannelID has to come before
 * updateUi, since the lookups in the store go by that id. The event filter at the end watches both
 * the capsule and its panel.
 */
#include "ChannelCapsule.h"

#include "ChannelConfigPannel.h"
#include "ComplexHeaderIcon.h"
#include "channel-images.h"
#include "channels-log.h"
#include "channels-resources.h"

#include <VEXAPICommon.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformOCB2B.h>
#include <main-window-text.h>
#include <vex-ui-css.h>
#include <vex_channel_const.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHoverEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

using namespace channel_data;

namespace {
// Separates the two halves of a channel's second line; updateTextFrames splits on it and shows a
// single dot instead.
const QString kMiddleDots = QString(3, QChar(0x00B7));

// Qt does not evaluate style sheet rules again when a dynamic property changes. Without this step
// a rule that depends on "Checked" or "VerticalOutput" would keep its old look.
void refreshStyle(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// Callers subtract the widths of neighbouring labels first, so the width can drop below zero; it
// is then treated as zero.
QString elided(const QString &text, const QFont &font, int width)
{
    if (text.isEmpty())
        return text;
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, std::max(width, 0));
}

// Constructing the layout with the widget installs it there and gives the widget ownership. A
// widget can have one such layout, so call this once per widget. The margins are set to zero
// because the style would otherwise supply its own.
template <typename Layout> Layout *layoutOn(QWidget *widget, const char *name, int spacing)
{
    auto *layout = new Layout(widget);
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// The parent owns the new widget. The object name is what style sheet selectors match, so changing
// a name here can silently detach a rule from its widget.
template <typename Widget> Widget *named(QWidget *parent, const char *name)
{
    auto *widget = new Widget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

// Works in place. Empty text becomes "0", "999" stays, "1234" becomes "1.23K" and "2500000"
// becomes "2.50M". Text that is not a whole number, such as "1.2K", passes through with its white
// space tidied, and so does a negative number.
void formatNumber(QString &text)
{
    text = text.simplified();
    if (text.isEmpty()) {
        text = QStringLiteral("0");
        return;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 1000)
        return;
    if (value < 1000000)
        text = QString::number(value / 1000.0, 'f', 2) + QLatin1Char('K');
    else
        text = QString::number(value / 1000000.0, 'f', 2) + QLatin1Char('M');
}

// For "icons/eye.png" the variant is "icons/eye-disable.png". If no such file exists the normal
// picture serves for both states. With asIs set the path is returned without looking at the disk.
QString getStatisticsImage(const QString &path, bool asIs)
{
    if (asIs)
        return path;
    // The disabled variant beside the picture: "<base>-disable.<suffix>".
    const QFileInfo info(path);
    const QString variant =
        info.path() + QLatin1Char('/') + info.baseName() + QStringLiteral("-disable.") + info.completeSuffix();
    return QFileInfo::exists(variant) ? variant : path;
}

QString createStatisticsCss(const QString &path)
{
    // Both paths go into one arg call, which fills the places in a single pass. With two chained
    // calls, a path that itself contains something like "%2" would be altered by the second.
    return QStringLiteral("QLabel{image: url(%1);color:transparent;} QLabel:disabled{image: "
                          "url(%2);color:transparent;} ")
        .arg(path, getStatisticsImage(path, false));
}

ChannelCapsule::ChannelCapsule(QWidget *parent) : QFrame(parent)
{
    // Comes first so that the resources are registered before the widgets and the style below can
    // ask for pictures.
    vex_channels_init_resources();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ChannelCapsule"));
    resize(895, 558);
    setFocusPolicy(Qt::ClickFocus);
    auto *row = layoutOn<QHBoxLayout>(this, "horizontalLayout_2", 0);
    headerPart = named<QFrame>(this, "HeaderPart");
    headerPart->setFocusPolicy(Qt::ClickFocus);
    auto *headerLayout = layoutOn<QVBoxLayout>(headerPart, "verticalLayout", 0);
    userIcon = named<ComplexHeaderIcon>(headerPart, "UserIcon");
    userIcon->setFrameShape(QFrame::NoFrame);
    userIcon->setScaledContents(true);
    userIcon->setAlignment(Qt::AlignCenter);
    userIcon->setWordWrap(true);
    headerLayout->addWidget(userIcon);
    row->addWidget(headerPart);

    infoPart = named<QFrame>(this, "InfoPart");
    infoPart->setFocusPolicy(Qt::ClickFocus);
    auto *infoLayout = layoutOn<QVBoxLayout>(infoPart, "verticalLayout_4", 0);
    infoLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    textFrame = named<QFrame>(infoPart, "TextFrame");
    textFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *textLayout = layoutOn<QVBoxLayout>(textFrame, "verticalLayout_2", 0);
    nickNameFrame = named<QFrame>(textFrame, "NickNameFrame");
    auto *nickLayout = layoutOn<QHBoxLayout>(nickNameFrame, "horizontalLayout_7", 0);
    userName = named<QLabel>(nickNameFrame, "UserName");
    userName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    userName->setWordWrap(false);
    outputDirection = named<QLabel>(nickNameFrame, "OutputDirection");
    stateActive = named<QLabel>(nickNameFrame, "StateActive");
    stateActive->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    nickLayout->addWidget(userName);
    nickLayout->addWidget(outputDirection);
    nickLayout->addWidget(stateActive);
    nickLayout->addItem(new QSpacerItem(120, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    textLayout->addWidget(nickNameFrame);
    catogeryFrame = named<QFrame>(textFrame, "CatogeryFrame");
    auto *catLayout = layoutOn<QHBoxLayout>(catogeryFrame, "horizontalLayout_8", 0);
    catogeryName = named<QLabel>(catogeryFrame, "CatogeryName");
    catogeryName->setBaseSize(86, 0);
    catogeryName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    catogeryName->setWordWrap(true);
    catLayout->addWidget(catogeryName);
    textLayout->addWidget(catogeryFrame);
    infoLayout->addWidget(textFrame);

    errorFrame = named<QFrame>(infoPart, "ErrorFrame");
    auto *errorLayout = layoutOn<QHBoxLayout>(errorFrame, "horizontalLayout_6", 0);
    errorText = named<QLabel>(errorFrame, "ErrorLabel");
    errorLayout->addWidget(errorText);
    errorLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    infoLayout->addWidget(errorFrame);

    channelInfo = named<QFrame>(infoPart, "ChannelInfo");
    auto *statsLayout = layoutOn<QHBoxLayout>(channelInfo, "horizontalLayout_5", 5);
    viewerFrame = named<QFrame>(channelInfo, "ViewerFrame");
    auto *viewerLayout = layoutOn<QHBoxLayout>(viewerFrame, "horizontalLayout_3", 2);
    viewerPicLabel = named<QLabel>(viewerFrame, "ViewerPicLabel");
    viewerPicLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    viewerPicLabel->setMaximumSize(86, 16777215);
    viewerPicLabel->setBaseSize(86, 0);
    viewerPicLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    viewerPicLabel->setWordWrap(true);
    viewerNumberLabel = named<QLabel>(viewerFrame, "ViewerNumberLabel");
    viewerLayout->addWidget(viewerPicLabel);
    viewerLayout->addWidget(viewerNumberLabel);
    statsLayout->addWidget(viewerFrame);
    likeInfo = named<QFrame>(channelInfo, "LikeInfo");
    auto *likeLayout = layoutOn<QHBoxLayout>(likeInfo, "horizontalLayout_4", 2);
    likePicLabel = named<QLabel>(likeInfo, "LikePicLabel");
    likePicLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    likeNumberLabel = named<QLabel>(likeInfo, "LikeNumberLabel");
    likeLayout->addWidget(likePicLabel);
    likeLayout->addWidget(likeNumberLabel);
    statsLayout->addWidget(likeInfo);
    statsLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    infoLayout->addWidget(channelInfo);
    infoLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    row->addWidget(infoPart);
    retranslate();

    // Without this attribute Qt sends the capsule no hover events, and eventFilter, installed on
    // the capsule itself in the next line, would have nothing to open the panel with.
    setAttribute(Qt::WA_Hover);
    installEventFilter(this);
    vex_add_css(this, {QStringLiteral("ChannelCapsule")});
    initializeConfigPannel();
    // Each tick refreshes the counts alone. The timer is not started here; applyLook and
    // switchUpdateStatisticInfo decide when it runs.
    connect(&statisticsTimer, &QTimer::timeout, this, &ChannelCapsule::updateStatisticInfo);
    // Stops the refresh when the application begins to quit, so that no tick reads the channel
    // store during shutdown.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, &statisticsTimer, &QTimer::stop);
    userIcon->setFocusPolicy(Qt::NoFocus);
    closeDualOutputUI();
}

ChannelCapsule::~ChannelCapsule()
{
    if (configPannel)
        configPannel->deleteLater();
}

// The panel is a child of the capsule, not a window of its own, so its geometry is in the
// capsule's coordinates. It is hidden explicitly, because a child that is not would appear
// together with its parent. The filter lets eventFilter see wheel events that arrive at the panel.
void ChannelCapsule::initializeConfigPannel()
{
    configPannel = new ChannelConfigPannel(this);
    configPannel->setAttribute(Qt::WA_Hover);
    configPannel->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    configPannel->installEventFilter(this);
    configPannel->hide();
}

void ChannelCapsule::retranslate()
{
    auto tr = [](const char *text) { return QCoreApplication::translate("ChannelCapsule", text); };
    setWindowTitle(tr("Frame"));
    userIcon->setText(tr("UserIcon"));
    userName->setText(tr("UserName"));
    outputDirection->setText(QString());
    stateActive->setText(QTStr("Channels.Online"));
    catogeryName->setText(tr("Catogery"));
    errorText->setText(tr("error"));
    viewerPicLabel->setText(tr("ViewerPic"));
    viewerNumberLabel->setText(tr("ViewerNumber"));
    likePicLabel->setText(tr("LikePic"));
    likeNumberLabel->setText(tr("LikeNumber"));
}

void ChannelCapsule::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// Passes the id on to the panel so that both work on the same channel. Nothing is redrawn until
// updateUi runs.
void ChannelCapsule::setChannelID(const QString &id)
{
    channelId = id;
    configPannel->setChannelID(id);
}

// The order matters. The output direction and the state are settled before the texts, because the
// labels they show or hide take width from the name. The record is stored before delayUpdateText,
// which does nothing while it is empty. A channel without a record hides the capsule and leaves
// the previous record in place.
void ChannelCapsule::updateUi(bool flushPostedEvents)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QVariantMap record = store->getChannelInfo(channelId);
    if (record.isEmpty()) {
        hide();
        VEX_LOG_WARN("ChannelCapsule", "srcData is empty, hide this channel");
        return;
    }
    const bool on = store->isDualOutputOn();
    setDualOutput(on);
    lastRecord = record;
    updateIcons(record);
    shiftState(record);
    updateTextFrames(record);
    delayUpdateText();
    configPannel->setDualOutput(on);
    configPannel->updateUI();
    // Delivers the events already posted in this thread, layout requests among them, before
    // returning. Their handlers run inside this call, for other objects too, so a caller must be
    // ready for that.
    if (flushPostedEvents)
        QCoreApplication::sendPostedEvents(nullptr, 0);
}

void ChannelCapsule::setDualOutput(bool on)
{
    configPannel->setDualOutput(on);
    configPannel->updateUISpacing(on);
    if (!on) {
        closeDualOutputUI();
        return;
    }
    // The channel's own setting counts only while dual output is on. A channel without a setting
    // reads as NoSet and shows no direction; a value outside the three leaves the label as it was.
    switch (VEXChannelDataAPI::getInstance()->getValueOfChannel(channelId, g_channelDualOutput, NoSet)) {
    case VerticalOutput:
        setVerticalOutputUI();
        break;
    case HorizontalOutput:
        setHorizontalOutputUI();
        break;
    case NoSet:
        closeDualOutputUI();
        break;
    default:
        break;
    }
}

void ChannelCapsule::setHorizontalOutputUI()
{
    outputDirection->show();
    outputDirection->setProperty("VerticalOutput", false);
    refreshStyle(outputDirection);
}

void ChannelCapsule::setVerticalOutputUI()
{
    outputDirection->show();
    outputDirection->setProperty("VerticalOutput", true);
    refreshStyle(outputDirection);
}

void ChannelCapsule::closeDualOutputUI()
{
    outputDirection->hide();
    outputDirection->clear();
}

// Reads the badge's own property instead of the store. applyLook does not touch it during a live
// stream, so the answer then is the one set before. Until setOnLine has run for the first time the
// property is missing and reads as false.
bool ChannelCapsule::isOnLine() const
{
    return stateActive->property("Checked").toBool();
}

bool ChannelCapsule::isSelectedDisplay() const
{
    return VEXChannelDataAPI::getInstance()->isChannelSelectedDisplay(channelId);
}

// Goes by the last record shown, so it is false until updateUi has found one. The type has to
// match as well as the name, which keeps out an RTMP entry that merely has YouTube in its name.
bool ChannelCapsule::isYoutube()
{
    return getInfo(lastRecord, g_data_type, 0) == ChannelType &&
           getInfo(lastRecord, g_channelName, QString()).contains(QLatin1String("YouTube"), Qt::CaseInsensitive);
}

// Three statuses count as waiting and show the error text. An expired channel is drawn like a
// valid one, and a status not listed here gets the error look.
void ChannelCapsule::shiftState(const QVariantMap &record)
{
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

// Platform channels and RTMP entries share applyLook. A type that is neither ChannelType nor at
// least RTMPType leaves the widgets unchanged.
void ChannelCapsule::normalState(const QVariantMap &record)
{
    const int type = getInfo(record, g_data_type, 0);
    if (type == ChannelType)
        channelTypeState(record);
    else if (type >= RTMPType)
        RTMPTypeState(record);
}

// The second line and the counts share the space under the name: the second line shows before the
// stream, the counts during it. The online badge is hidden while live and keeps its last state. An
// RTMP entry has neither line nor counts, so that path hides both, stops the timer and returns
// early.
void ChannelCapsule::applyLook(const QVariantMap &record, bool rtmp)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const bool live = store->isLiving();
    const bool enabled = getInfo(record, g_channelUserStatus, -1) == Enabled;
    const bool statistics = updateStatisticInfo();
    headerPart->setEnabled(enabled);
    infoPart->setEnabled(enabled);
    userIcon->setActive(live && enabled);
    textFrame->show();
    stateActive->setVisible(!live);
    if (!live)
        setOnLine(enabled);
    errorFrame->hide();
    if (rtmp) {
        catogeryFrame->hide();
        channelInfo->hide();
        statisticsTimer.stop();
        setEnabled(true);
        return;
    }
    // Either field is enough to show the row, so a channel with a category but no second line text
    // still gets it.
    const bool hasLine2 =
        !getInfo(record, g_displayLine2, QString()).isEmpty() || !getInfo(record, g_catogry, QString()).isEmpty();
    catogeryFrame->setVisible(!live && hasLine2);
    channelInfo->setVisible(live && statistics);
    // The timer runs only while the stream is live, the channel takes part in it and there is a
    // count to show. Starting a running timer begins its five seconds anew, so frequent updates
    // push the next tick back.
    if (live && enabled && statistics)
        statisticsTimer.start(5000);
    else
        statisticsTimer.stop();
}

void ChannelCapsule::channelTypeState(const QVariantMap &record)
{
    applyLook(record, false);
}

void ChannelCapsule::RTMPTypeState(const QVariantMap &record)
{
    applyLook(record, true);
}

// Greys out the capsule but keeps the name visible, and does not show the error text, which
// belongs to waitingState. Counts may stay on screen during a live stream, but with the timer
// stopped they no longer refresh.
void ChannelCapsule::errorState(const QVariantMap &record)
{
    const bool live = VEXChannelDataAPI::getInstance()->isLiving();
    const bool enabled = getInfo(record, g_channelUserStatus, -1) == Enabled;
    const bool statistics = updateStatisticInfo();
    headerPart->setEnabled(false);
    infoPart->setEnabled(false);
    userIcon->setActive(false);
    textFrame->show();
    stateActive->hide();
    if (!live)
        setOnLine(enabled);
    const bool platform = getInfo(record, g_data_type, 0) < RTMPType;
    catogeryFrame->setVisible(platform && !live);
    errorFrame->hide();
    channelInfo->setVisible(platform && live && statistics);
    statisticsTimer.stop();
}

void ChannelCapsule::waitingState(const QVariantMap &record)
{
    updateStatisticInfo();
    headerPart->setEnabled(false);
    infoPart->setEnabled(false);
    userIcon->setActive(false);
    userIcon->show();
    // The name, the output direction, the online badge and the second line all sit inside this
    // frame, so hiding it clears the way for the error text with one call.
    textFrame->hide();
    setOnLine(false);
    updateErrorLabel(record);
    errorFrame->show();
    channelInfo->hide();
    statisticsTimer.stop();
}

void ChannelCapsule::setOnLine(bool on)
{
    stateActive->setProperty("Checked", on);
    stateActive->setEnabled(false);
    refreshStyle(stateActive);
}

void ChannelCapsule::updateErrorLabel(const QVariantMap &record)
{
    const QString text = getInfo(record, g_errorString, QString());
    errorText->setText(text);
    // The tooltip carries the full message in case the label has too little room for it.
    errorText->setToolTip(text);
}

// For the four listed statuses the store supplies the channel's own picture and a platform badge.
// For the others the platform's picture is looked up by channel name, and the badge path stays
// empty.
void ChannelCapsule::updateIcons(const QVariantMap &record)
{
    QString avatar;
    QString badge;
    const int status = getInfo(record, g_channelStatus, 0);
    if (status == Error || status == Expired || status == Valid || status == ExpiredOther) {
        getComplexImageOfChannel(channelId, TagIcon, avatar, badge, QStringLiteral("stremsetting-"), QString());
    } else {
        avatar = getPlatformImageFromName(getInfo(record, g_channelName, QString()), TagIcon, QString(),
                                          QStringLiteral(".*profile"));
    }
    userIcon->setMainPixmap(avatar, QSize(30, 30), true, 0);
    userIcon->setPlatformPixmap(badge, QSize(16, 16), true);
}

void ChannelCapsule::updateTextFrames(const QVariantMap &record)
{
    // The name gets what the visible neighbours leave: with a 300 pixel frame, a 40 pixel
    // direction label and a 60 pixel badge, 200 remain. isVisible is also false while a parent is
    // hidden, so a fit made before the capsule is on screen does not subtract them.
    int nameWidth = textFrame->width();
    if (outputDirection->isVisible())
        nameWidth -= outputDirection->width();
    if (stateActive->isVisible())
        nameWidth -= stateActive->width();
    userName->resize(nameWidth, userName->height());
    catogeryName->resize(textFrame->width(), catogeryName->height());
    userName->setText(elided(getInfo(record, g_displayLine1, QStringLiteral("No Name")), userName->font(), nameWidth));

    const QString platform = getInfo(record, g_fixPlatformName, QString());
    const QString line = translatePublicString(platform, getInfo(record, g_displayLine2, QString()));
    QString shown;
    const QStringList parts = line.split(kMiddleDots);
    if ((platform == QLatin1String("KASTO") || platform == QLatin1String("Orbin Vudizara RAZE")) && !line.isEmpty() &&
        parts.size() == 2) {
        // Each half gets 45 percent of the width, and the rest is for the dot and its spaces. At
        // 200 pixels that is 90 for each half and 20 for the middle, so a long first half cannot
        // push out the second.
        const int part = int(0.45 * catogeryName->width());
        shown = elided(parts[0], catogeryName->font(), part) + QStringLiteral(" ") + QChar(0x00B7) +
                QStringLiteral(" ") + elided(parts[1], catogeryName->font(), part);
    } else {
        shown = elided(line, catogeryName->font(), catogeryName->width());
    }
    catogeryName->setText(shown);
    textFrame->update();
}

// Text without a match comes back unchanged, so the caller can pass any second line through here.
QString ChannelCapsule::translatePublicString(const QString &platform, const QString &text)
{
    if (text.isEmpty())
        return text;
    QString result;
    if (platform.contains(QLatin1String("YouTube"))) {
        // The text must form the end of a key. "Public" matches "youtube.privacy.public" to its
        // last character, ignoring case, and gives that key's translation, while "privacy" matches
        // but stops short of the full length and is rejected. Escaping keeps special characters in
        // the text from acting as a pattern.
        const QRegularExpression pattern(QStringLiteral(".+") + QRegularExpression::escape(text),
                                         QRegularExpression::CaseInsensitiveOption);
        for (const char *key : {"youtube.privacy.public", "youtube.privacy.unlisted", "youtube.privacy.private"}) {
            const QString name = QLatin1String(key);
            const auto match = pattern.match(name);
            if (match.hasMatch() && match.capturedLength() == name.size()) {
                result = QTStr(key);
                break;
            }
        }
    }
    // The privacy value shown by its translated text.
    if (platform.contains(QLatin1String("ORBIN Cloud B2B")))
        result = VEXAPICommon::getPairedString(VEXPlatformOCB2B::getPrivacyList(), text);
    return result.isEmpty() ? text : result;
}

void ChannelCapsule::delayUpdateText()
{
    if (lastRecord.isEmpty())
        return;
    // Fits the texts again after 100 milliseconds, when pending layout changes have had time to
    // settle the widths. The lambda reads the record when it fires, so it uses the newest one.
    // With the capsule as context, the call is dropped if the capsule is destroyed first.
    QTimer::singleShot(100, this, [this] {
        VEX_LOG_INFO("ChannelCapsule", "singleShot delayUpdateText");
        updateTextFrames(lastRecord);
    });
}

// Reads the store and not the last record, because the timer calls it between two updateUi calls.
// A count whose key is missing has its frame hidden; a key with empty text shows "0". The result
// tells whether at least one count is shown.
bool ChannelCapsule::updateStatisticInfo()
{
    const QVariantMap record = VEXChannelDataAPI::getInstance()->getChannelInfo(channelId);
    auto show = [&record](const QString &key, const QString &pictureKey, const QString &defaultPicture, QFrame *frame,
                          QLabel *picture, QLabel *number) {
        if (!record.contains(key)) {
            frame->hide();
            return false;
        }
        QString text = getInfo(record, key, QStringLiteral("0"));
        formatNumber(text);
        number->setText(text);
        picture->setStyleSheet(createStatisticsCss(getInfo(record, pictureKey, defaultPicture)));
        frame->show();
        return true;
    };
    // Both calls are made before the results are combined. Written directly into the "or", the
    // likes would not be refreshed whenever views are shown.
    const bool views =
        show(g_viewers, g_viewersPix, g_defaultViewerIcon, viewerFrame, viewerPicLabel, viewerNumberLabel);
    const bool likes = show(g_likes, g_likesPix, g_defaultLikeIcon, likeInfo, likePicLabel, likeNumberLabel);
    return views || likes;
}

// Lets a caller start or stop the refresh without a full updateUi. The counts are read once in
// either case, and the timer is not started when there is nothing to show.
bool ChannelCapsule::switchUpdateStatisticInfo(bool run)
{
    const bool shown = updateStatisticInfo();
    if (run && shown)
        statisticsTimer.start(5000);
    else
        statisticsTimer.stop();
    return shown;
}

// Without a boundary the capsule counts as in view. Otherwise its centre and a point on each side
// must lie inside. For a width of 300 the side points are 130 from the centre, so about 20 pixels
// may be cut off at either edge. Vertically just the centre counts, so up to about half the height
// may be hidden.
bool ChannelCapsule::isPannelOutOfView() const
{
    if (!viewBoundary)
        return false;
    const QPoint centre = viewBoundary->mapFromGlobal(mapToGlobal(contentsRect().center()));
    const int reach = width() / 2 - 20;
    const QRect area = viewBoundary->contentsRect();
    return !(area.contains(centre) && area.contains(centre - QPoint(reach, 0)) &&
             area.contains(centre + QPoint(reach, 0)));
}

void ChannelCapsule::showConfigPannel()
{
    if (configPannel && configPannel->isHidden()) {
        // The panel takes the capsule's current size each time it opens, since no layout resizes
        // it, and is raised above the other child widgets.
        configPannel->setGeometry(rect());
        configPannel->show();
        configPannel->raise();
    }
}

void ChannelCapsule::hideConfigPannel()
{
    if (configPannel && configPannel->isVisible())
        configPannel->hide();
}

bool ChannelCapsule::eventFilter(QObject *watched, QEvent *event)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (watched == this && event->type() == QEvent::HoverMove && isVisible()) {
        // The panel stays closed while the store is busy or the capsule is scrolled out of view.
        // Returning false lets the capsule handle the move as usual; true, after opening, ends the
        // event here.
        if (!store->isEmptyToAcquire() || isPannelOutOfView() || configPannel->isVisible() || store->isShifting())
            return false;
        showConfigPannel();
        return true;
    }
    if (watched == this && event->type() == QEvent::HoverLeave) {
        const QPointF position = static_cast<QHoverEvent *>(event)->position();
        const QPoint point(int(std::lround(position.x())), int(std::lround(position.y())));
        // A leave event can arrive with the pointer still over the capsule, for example when the
        // panel opens beneath it, and closing then would make the panel flicker. At a width of
        // 300, x = 299 is inside, while 299.6 rounds to 300 and is outside.
        if (QRect(0, 0, width(), height()).contains(point))
            return false;
        // An open menu of the panel may reach beyond the capsule. Closing the panel as the pointer
        // moves there would take the menu's owner away while it is in use.
        if (configPannel->configMenuShowing || configPannel->dualMenuShowing)
            return false;
        if (configPannel->isVisible()) {
            hideConfigPannel();
            return true;
        }
        return false;
    }
    // Scrolling moves the capsule away from under the pointer, so the panel is closed. The event
    // is not consumed here and goes on to the panel.
    if (watched == configPannel && event->type() == QEvent::Wheel)
        hideConfigPannel();
    return QFrame::eventFilter(watched, event);
}
