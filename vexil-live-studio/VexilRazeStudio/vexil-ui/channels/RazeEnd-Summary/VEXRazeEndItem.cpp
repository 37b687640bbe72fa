/*
 * Fills one summary row from a channel's record: name, title, pictures, counts and two buttons.
 * The constructor reads the record and setupData() does the rest; setupStatusWidget() decides
 * whether counts show at all, and refreshUIWhenDPIChanged() takes them either from the record or
 * from the platform's handler. The tip button's click is passed on as a signal, while the share
 * button opens the stored link itself.
 */
#include "VEXRazeEndItem.h"

#include "RazeEnd-Summary-constants.h"
#include "RazeEnd-Summary-log.h"
#include "raze-end-resources.h"
#include "ui_VEXRazeEndItem.h"

#include <VEXChannelDataAPI.h>
#include <channel-images.h>
#include <channel-names.h>
#include <main-window-text.h>
#include <vex-safe-links.h>
#include <vex_channel_const.h>

#include <vex-ui-pixmap.h>

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

using namespace channel_data;

namespace {

// The fallback stands in for a missing key; a key that is present but empty gives an empty string.
QString stringOf(const QVariantMap &record, const QString &key, const QString &fallback = QString())
{
    const auto found = record.constFind(key);
    return found == record.constEnd() ? fallback : found->toString();
}

// A missing type becomes 3, where toInt() on a missing value would give 0 and could pass for
// another type.
int dataTypeOf(const QVariantMap &record)
{
    const auto found = record.constFind(g_data_type);
    return found == record.constEnd() ? raze_end::kDefaultDataType : found->toInt();
}

QPixmap iconOf(const QVariantMap &record, const QString &key, const QString &fallback)
{
    return vex_shared_paint_svg(stringOf(record, key, fallback), QSize(45, 45));
}

} // namespace

VEXRazeEndItem::VEXRazeEndItem(const QString &channelUuid, QWidget *parent)
    : QFrame(parent), ui(std::make_unique<Ui_VEXRazeEndItem>()),
      record(VEXChannelDataAPI::getInstance()->getChannelInfo(channelUuid))
{
    vex_raze_end_init_resources();
    ui->setupUi(this);
    ui->channelIcon->setPadding(0);
    ui->channelIcon->setUseContentsRect(true);
    // The name and counts keep 10 px from the icon: the sheet's margin on these plain widgets was never
    // applied, and the badge's dot touched the platform's name.
    ui->verticalLayout->setContentsMargins(10, 0, 0, 0);
    setupData();
}

VEXRazeEndItem::~VEXRazeEndItem() = default;

// The order matters: setNameElideString() measures the text of channelLabel and
// setupStatusWidget() shows shareUrl, so both are set before those calls.
void VEXRazeEndItem::setupData()
{
    ui->statusWidget->layout()->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QString platformName = stringOf(record, g_channelName, QStringLiteral("--"));
    shareUrl = stringOf(record, g_shareUrlTemp);
    ui->tipWidget->setVisible(needShowTipView());
    ui->channelLabel->setText(translatePlatformName(platformName));
    ui->dotLabel->setText(QString());
    ui->pushButton_tip->setLabelText(QTStr("oshopping.end.item.button.text"), false, true);
    ui->pushButton_share->onlyHideContent(true);
    setNameElideString();
    combineTwoImage();
    setupStatusWidget();
    connect(ui->pushButton_tip, &QPushButton::clicked, this, &VEXRazeEndItem::tipButtonClick);
    connect(ui->pushButton_share, &QPushButton::clicked, this, &VEXRazeEndItem::shareButtonClicked);
}

bool VEXRazeEndItem::needShowTipView() const
{
    return dataTypeOf(record) == int(ChannelType) &&
           stringOf(record, g_channelName) == QLatin1String(raze_end::kShoppingLive);
}

void VEXRazeEndItem::setNameElideString()
{
    const QString title = stringOf(record, g_displayLine1, QStringLiteral("--"));
    const int nameWidth = ui->channelLabel->fontMetrics().horizontalAdvance(ui->channelLabel->text());
    // The room for the title is what the name and the buttons leave. With a content width of 600
    // and a name 60 wide it is 600 - 1 - 60 - 85 = 454, or 269 when the tip button is shown and
    // 270 is reserved. The width is final only after layout, so the dialog calls this again then.
    const int room = ui->contentwidget->width() - 1 - nameWidth - (needShowTipView() ? 270 : 85);
    ui->razeTitleLabel->setText(ui->razeTitleLabel->fontMetrics().elidedText(title, Qt::ElideRight, room));
}

void VEXRazeEndItem::combineTwoImage()
{
    QString avatar;
    QString badge;
    getComplexImageOfChannel(stringOf(record, g_channelUUID), 0, avatar, badge, QStringLiteral("stremsetting-"),
                             QString());
    ui->channelIcon->setPlatformPixmap(badge, QSize(18, 18), true);
    ui->channelIcon->setMainPixmap(avatar, QSize(34, 34), true, 0);
}

void VEXRazeEndItem::setupStatusWidget()
{
    // Hidden first, so each early return below leaves a row without counts or link.
    ui->statusWidget->hide();
    const QString platformName = stringOf(record, g_channelName);
    if (dataTypeOf(record) != int(ChannelType))
        return;
    const bool handlerCounts = VEXChannelDataAPI::getInstance()->isPlatformHasCountForEndView(platformName);
    if (!handlerCounts && !raze_end::kPlatformsWithCounts.contains(platformName))
        return;
    ui->statusWidget->show();
    // YouTube rows show the link in any case; another platform needs the flag in its record, and a
    // missing flag counts as false.
    if (platformName == QLatin1String(raze_end::kYouTube) || record.value(g_showEndShare, false).toBool()) {
        ui->pushButton_share->seIsLeftAlign(true);
        ui->pushButton_share->setLabelText(shareUrl, true, true);
        ui->pushButton_share->onlyHideContent(false);
    }
    refreshUIWhenDPIChanged(platformName);
}

void VEXRazeEndItem::refreshUIWhenDPIChanged(const QString &platformName)
{
    // The row's own table wins: a handler is asked only for a platform that the table does not
    // name.
    if (!raze_end::kPlatformsWithCounts.contains(platformName)) {
        fillFromHandler();
        return;
    }
    const QPixmap viewsIcon = iconOf(record, g_viewersPix, g_defaultViewerIcon);
    const QPixmap likesIcon = iconOf(record, g_likesPix, g_defaultLikeIcon);
    const bool facebook = platformName == QLatin1String(raze_end::kFacebook);
    const QPixmap commentsIcon = iconOf(
        record, g_commentsPix, facebook ? QLatin1String(raze_end::kFacebookCommentsIcon) : g_defaultCommentsIcon);
    const bool afreeca = platformName == QLatin1String(raze_end::kAfreecaTV);
    const QString views = stringOf(record, afreeca ? g_totalViewers : g_viewers);

    ui->statusImage1->setPixmap(viewsIcon);
    ui->statusLabel1->setText(toThousandsNum(views));
    ui->statusImage2->setPixmap(likesIcon);
    ui->statusLabel2->setText(toThousandsNum(stringOf(record, g_likes)));
    ui->statusImage3->setPixmap(commentsIcon);
    ui->statusLabel3->setText(toThousandsNum(stringOf(record, g_comments)));

    // YouTube and the shopping service show views and likes, KASTO all three counts, ORBIN TV and
    // afreecaTV views alone, and Facebook likes and comments. The labels filled above for a hidden
    // count do no harm, as their visibility is set here each time.
    const bool viewsShown = !facebook;
    const bool likesShown = platformName == QLatin1String(raze_end::kYouTube) ||
                            platformName == QLatin1String(raze_end::kShoppingLive) ||
                            platformName == QLatin1String(raze_end::kKasto) || facebook;
    const bool commentsShown = platformName == QLatin1String(raze_end::kKasto) || facebook;
    ui->statusImage1->setVisible(viewsShown);
    ui->statusLabel1->setVisible(viewsShown);
    ui->statusImage2->setVisible(likesShown);
    ui->statusLabel2->setVisible(likesShown);
    ui->statusImage3->setVisible(commentsShown);
    ui->statusLabel3->setVisible(commentsShown);
}

// Another platform's handler names up to three (count, icon) pairs.
void VEXRazeEndItem::fillFromHandler()
{
    const QList<QPair<QString, QPixmap>> pairs = VEXChannelDataAPI::getInstance()->getEndRazeList(record);
    QLayout *layout = ui->statusWidget->layout();
    // The layout holds picture and text in turn, so pair 1 uses items 2 and 3. The second bound
    // stops before a pair the layout has no room for, and an item that is not a label skips its
    // pair. A missing pair or an empty count hides both widgets.
    for (int i = 0; i < 3 && 2 * i + 1 < layout->count(); ++i) {
        auto *image = qobject_cast<QLabel *>(layout->itemAt(2 * i)->widget());
        auto *text = qobject_cast<QLabel *>(layout->itemAt(2 * i + 1)->widget());
        if (!image || !text)
            continue;
        const bool shown = i < pairs.size() && !pairs.at(i).first.isEmpty();
        if (shown) {
            image->setPixmap(pairs.at(i).second);
            text->setText(toThousandsNum(pairs.at(i).first));
        }
        image->setVisible(shown);
        text->setVisible(shown);
    }
}

QString VEXRazeEndItem::channelUuid() const
{
    return stringOf(record, g_channelUUID);
}

// Each pass splits three digits off the leading run: 1234567 becomes 1234,567 and then 1,234,567,
// where the lone 1 no longer matches and the loop ends. A minus sign stays in front. Text that is
// empty, not a whole number or too large for 64 bits gives "0".
QString VEXRazeEndItem::toThousandsNum(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    QString result = QString::number(ok ? value : 0);
    static const QRegularExpression groups(QStringLiteral("^(-?\\d+)(\\d{3})"));
    while (groups.match(result).hasMatch())
        result.replace(groups, QStringLiteral("\\1,\\2"));
    return result;
}

void VEXRazeEndItem::shareButtonClicked() const
{
    VEX_UI_STEP(RAZE_END_MODULE, "VEXEnd Dialog share Button Click", "Click");
    if (shareUrl.isEmpty()) {
        RAZE_END_INFO("VEXEnd Dialog shared url is empty");
        return;
    }
    // Links come from the platforms: only web addresses go to the system browser.
    if (!vex::mainframe::isWebLink(shareUrl) || !QDesktopServices::openUrl(QUrl(shareUrl.trimmed()))) {
        // Reached both when the link is refused, in which case openUrl() is not called, and when
        // the system could not open it; the log line does not tell them apart.
        RAZE_END_WARN("shareButtonClicked failed");
    }
}
