/*
 * Shows one channel's name, avatar and share link and passes the link on to the browser or the
 * clipboard. vex_show_share_source_item creates and shows the dialog, then initInfo stores the
 * full addresses as a property on three buttons. openUrl reads the address from the button that
 * was clicked, and onCopyPressed reads it from GotoBtn. The visible texts may be shortened, so the
 * link is never taken from them.
 */
#include "VEXShareSourceItem.h"

#include "share-view-constants.h"
#include "share-view-log.h"
#include "share-view-resources.h"
#include "ui_ShareSourceItem.h"

#include <channel-images.h>
#include <main-window-text.h>
#include <vex_channel_const.h>

#include <vex-frontend-constants.h>
#include <vex-ui-css.h>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include <cmath>

namespace {

// Shortens to the widget's width at the time of the call; a later resize doesn't renew the text.
QString elided(const QWidget *widget, const QString &text)
{
    if (text.isEmpty())
        return text;
    return widget->fontMetrics().elidedText(text, Qt::ElideRight, widget->contentsRect().width());
}

QString encoded(const QString &text)
{
    return QString::fromUtf8(QUrl::toPercentEncoding(text));
}

// Plain integer division would cut towards zero: 5 gives 3 here and not 2, and -5, from a parent
// smaller than the dialog, gives -3 and not -2.
int halfAwayFromZero(int value)
{
    return int(std::lround(value / 2.0));
}

} // namespace

VEXShareSourceItem::VEXShareSourceItem(QWidget *parent)
    : VEXDialogView(parent), ui(std::make_unique<Ui::ShareSourceItem>())
{
    vex_share_view_init_resources();
    setObjectName(QLatin1String(kShareSourceItemObjectName));
    ui->setupUi(content());
    const QSize size = calcSize(QSize(kShareViewWidth, kShareViewHeight));
    setFixedSize(size);
    initSize(calcSize(size));
    resize(size);
    setResizeEnabled(false);
    setHasCloseButton(true);
    setHasMinButton(false);
    setHasMaxResButton(false);
    setWindowTitle(QTStr("Channels.ShareBroadcast"));
    ui->CloseBtn->hide();
    ui->TitleLabel->setText(QTStr("Channels.ShareBroadcast"));
    ui->GotoBtn->setText(QTStr("Channels.GotoShare"));
    ui->CopyBtn->setText(QTStr("Copy"));
    ui->OpenUrlFaceBook->setToolTip(QTStr("Channels.FacebookShareTip"));
    ui->OpenUrlTwitter->setToolTip(QTStr("Channels.TwitterShareTip"));
    vex_add_css(this, {QStringLiteral("VEXShareSourceItem")});

    connect(ui->CopyBtn, &QPushButton::toggled, ui->UrlComplexFrame, &CheckedFrame::setChecked);
    connect(ui->CopyBtn, &QPushButton::clicked, this, &VEXShareSourceItem::onCopyPressed);
    connect(ui->CloseBtn, &QPushButton::clicked, this, &VEXShareSourceItem::on_CloseBtn_clicked);
    for (QPushButton *button : {ui->GotoBtn, ui->OpenUrlTwitter, ui->OpenUrlFaceBook})
        connect(button, &QPushButton::clicked, this, &VEXShareSourceItem::openUrl);
    ui->UserIconLabel->installEventFilter(this);
    installEventFilter(this);
    if (parent)
        move(parent->pos() +
             QPoint(halfAwayFromZero(parent->width() - width()), halfAwayFromZero(parent->height() - height())));
}

VEXShareSourceItem::~VEXShareSourceItem() = default;

// The temporary link wins and the permanent one is used only when it is empty. The record is
// stored first because updatePixmap takes the channel id from it.
void VEXShareSourceItem::initInfo(const QMap<QString, QVariant> &record)
{
    info = record;
    const QString name = record.value(channel_data::g_displayLine1).toString();
    ui->DisnameLabel->setText(elided(ui->DisnameLabel, name));
    QString link = record.value(channel_data::g_shareUrlTemp).toString();
    if (link.isEmpty())
        link = record.value(channel_data::g_shareUrl).toString();
    ui->GotoBtn->setProperty(channel_data::SHARE_URL_KEY, link);
    ui->UrlPtn->setText(elided(ui->UrlPtn, link));
    ui->OpenUrlFaceBook->setProperty(channel_data::SHARE_URL_KEY, g_facebookShareUrl.arg(encoded(link)));
    // The text keeps its literal " Broadcast Share " after the encoded name.
    ui->OpenUrlTwitter->setProperty(
        channel_data::SHARE_URL_KEY,
        g_twitterShareUrl.arg(encoded(name) + QStringLiteral(" Broadcast Share "), encoded(link)));
    updatePixmap();
}

void VEXShareSourceItem::updatePixmap()
{
    QString avatar;
    QString badge;
    channel_data::getComplexImageOfChannel(info.value(channel_data::g_channelUUID).toString(), 0, avatar, badge,
                                           QString(), QStringLiteral(".*profile"));
    ui->UserIconLabel->setMainPixmap(avatar, QSize(110, 110), true, 0);
    ui->UserIconLabel->setPlatformPixmap(badge, QSize(34, 34), true);
}

bool VEXShareSourceItem::openShareLink(const QString &link)
{
    const QUrl url(link);
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        // Only web addresses are opened; a refused one fails like an unopened one.
        SHARE_VIEW_ERROR("error on openning url");
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        SHARE_VIEW_ERROR("error on openning url");
        return false;
    }
    return true;
}

void VEXShareSourceItem::openUrl() const
{
    SHARE_VIEW_INFO("start show share link url");
    // sender() is set only while a signal is being delivered, so a direct call ends here without
    // opening anything.
    const QObject *button = sender();
    if (!button)
        return;
    openShareLink(button->property(channel_data::SHARE_URL_KEY).toString());
    SHARE_VIEW_INFO("open url finished");
}

void VEXShareSourceItem::onCopyPressed()
{
    const QString link = ui->GotoBtn->property(channel_data::SHARE_URL_KEY).toString();
    if (link.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(link, QClipboard::Clipboard);
    emit UrlCopied();
    // After one copy the button stays off; with an empty link the method returns earlier and
    // leaves it enabled.
    ui->CopyBtn->setEnabled(false);
}

void VEXShareSourceItem::on_CloseBtn_clicked()
{
    close();
}

bool VEXShareSourceItem::eventFilter(QObject *watched, QEvent *event)
{
    // The dialog filters its own events to notice that it is no longer active. hide() doesn't
    // trigger WA_DeleteOnClose, so deletion is requested explicitly, and deferred because the
    // object is still handling this event.
    if (watched == this && event->type() == QEvent::WindowDeactivate) {
        hide();
        deleteLater();
        return true;
    }
    return VEXDialogView::eventFilter(watched, event);
}

void vex_show_share_source_item(const QVariantMap &record, QWidget *parent)
{
    auto *view = new VEXShareSourceItem(parent);
    view->setAttribute(Qt::WA_DeleteOnClose);
    // Shown before it is filled, because initInfo shortens the texts to the widths the labels have
    // at that moment.
    view->show();
    view->initInfo(record);
}
