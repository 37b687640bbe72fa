/*
 * Builds one drop-down row from a copy of its entry and keeps it up to date while the menu shows
 * it. The constructor decides which parts are visible: a loading row runs a timer that steps
 * through animation frames, a row with an image address starts with the default thumbnail and then
 * fetches its own, and other rows have no left part. The image arrives through a completion that
 * first checks that the row still exists, then draws it and records its path in the shared image
 * store. Title elision is repeated on resize, while the menu supplies new detail texts.
 */
#include "VEXScheduleComboxItem.h"
#include "VEXImageStatic.h"
#include "raze-info-constants.h"

#include <VEXAPICommon.h>
#include <vex-async.h>
#include <vex-ui-css.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using namespace raze_info_constants;

VEXScheduleComboxItem::VEXScheduleComboxItem(const VEXScheComboxItemData &data, double ratio, QWidget *parent)
    : QWidget(parent), m_data(data), m_ratio(ratio)
{
    setObjectName(QStringLiteral("VEXScheduleComboxItem"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_bgWidget = new QWidget(this);
    m_bgWidget->setObjectName(QStringLiteral("bgWidget"));
    m_bgWidget->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(m_bgWidget);

    auto *row = new QHBoxLayout(m_bgWidget);
    row->setSpacing(0);
    row->setContentsMargins(12, 0, 6, 0);
    m_leftWidget = new QWidget(m_bgWidget);
    m_leftWidget->setObjectName(QStringLiteral("leftWidget"));
    auto *left = new QHBoxLayout(m_leftWidget);
    left->setContentsMargins(0, 0, 9, 0);
    m_imgLabel = new QLabel(m_leftWidget);
    m_imgLabel->setObjectName(QStringLiteral("imgLabel"));
    left->addWidget(m_imgLabel);
    row->addWidget(m_leftWidget);

    m_rightWidget = new QWidget(m_bgWidget);
    m_rightWidget->setObjectName(QStringLiteral("rightWidget"));
    auto *right = new QVBoxLayout(m_rightWidget);
    right->setSpacing(4);
    right->setContentsMargins(0, 10, 0, 10);
    right->addStretch();
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    m_titleLabel = new QLabel(m_rightWidget);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    m_iconLabel = new QLabel(m_rightWidget);
    m_iconLabel->setObjectName(QStringLiteral("iconLabel"));
    titleRow->addWidget(m_titleLabel);
    titleRow->addWidget(m_iconLabel);
    titleRow->addStretch();
    right->addLayout(titleRow);
    m_detailLabel = new QLabel(m_rightWidget);
    m_detailLabel->setObjectName(QStringLiteral("detailLabel"));
    m_detailLabel->setTextFormat(Qt::PlainText);
    m_detailLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    right->addWidget(m_detailLabel);
    right->addStretch();
    row->addWidget(m_rightWidget, 1);
    m_rightImageLabel = new QLabel(m_bgWidget);
    m_rightImageLabel->setObjectName(QStringLiteral("rightImageLabel"));
    row->addWidget(m_rightImageLabel);

    // The status property must be flushed through the child widgets for header rules in the style
    // sheet to reach them.
    if (m_data.type == VEXScheItemHeader)
        vex_flush_style_recursive(m_bgWidget, "status", QStringLiteral("header"));

    QSizePolicy iconPolicy = m_iconLabel->sizePolicy();
    iconPolicy.setRetainSizeWhenHidden(false);
    m_iconLabel->setSizePolicy(iconPolicy);
    m_iconLabel->setVisible(m_data.showIcon);

    // A loading row takes the animation even if it also has an image address.
    if (m_data.type == VEXScheItemLoading || !m_data.imgUrl.isEmpty()) {
        vex_flush_style(m_imgLabel, "loading", m_data.type == VEXScheItemLoading);
        if (m_data.type == VEXScheItemLoading) {
            updateProgress();
            setupTimer();
            m_timer->start();
        } else {
            // Stands in until the download ends; with a cached image it is replaced at once.
            showThumbnail(QString::fromLatin1(kDefaultThumbnail));
            downloadThumImage(m_imgLabel, m_data.imgUrl);
        }
    } else {
        m_leftWidget->hide();
    }
    m_rightImageLabel->setVisible(m_data.showRightImage);

    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // A first cut only, since the layout has not yet given the right part its final width;
    // resizeEvent does it again.
    m_titleLabel->setText(GetNameElideString());
    m_detailLabel->setText(m_data.timeText);
    m_detailLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Whether the row has a detail line is settled here from timeText. A normal entry has none
    // even if its timeText is filled, and the title is then centred vertically.
    const bool hideDetail = m_data.type == VEXScheItemNormal || m_detailLabel->text().isEmpty();
    m_detailLabel->setHidden(hideDetail);
    if (hideDetail)
        m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Passed as the strings "true" and "false" for the style sheet's property selectors to match.
    const QString selected = m_data.isSelected ? QStringLiteral("true") : QStringLiteral("false");
    vex_flush_style(m_titleLabel, "selected", selected);
    vex_flush_style(m_detailLabel, "selected", selected);
    if (m_data.platformName == QLatin1String(kShoppingPlatformTag))
        vex_flush_style(m_detailLabel, "expired", m_data.isExpired ? QStringLiteral("true") : QStringLiteral("false"));
}

VEXScheduleComboxItem::~VEXScheduleComboxItem() = default;

void VEXScheduleComboxItem::setDetailLabelStr(const QString &text)
{
    // A hidden detail line stays untouched. isHidden is false for a row that is merely not on
    // screen yet, so the menu can set the text before it opens; isVisible would block that.
    if (!m_detailLabel->isHidden())
        m_detailLabel->setText(text);
}

bool VEXScheduleComboxItem::isDetailHidden() const
{
    return m_detailLabel->isHidden();
}

QString VEXScheduleComboxItem::GetNameElideString() const
{
    // Keeps 10 pixels free: a right part 200 wide leaves 190 for the title.
    return m_titleLabel->fontMetrics().elidedText(m_data.title, Qt::ElideRight, m_rightWidget->width() - 10);
}

void VEXScheduleComboxItem::setupTimer()
{
    if (m_timer)
        return;
    m_timer = new QTimer(this);
    m_timer->setInterval(kLoadingFrameMs);
    connect(m_timer, &QTimer::timeout, this, &VEXScheduleComboxItem::updateProgress);
}

void VEXScheduleComboxItem::updateProgress()
{
    // One counter for every loading row, as the rows share one animation.
    static int frame = 0;
    // Cycles through 1 to 8: the initial 0 becomes 1, 7 becomes 8 and 8 goes back to 1, so the
    // number in the file name stays in that range.
    frame = frame < 8 ? frame + 1 : 1;
    m_imgLabel->setStyleSheet(QStringLiteral("image: url(\":/resource/images/loading/loading-%1.svg\")").arg(frame));
    vex_flush_style(m_imgLabel);
    m_imgLabel->setProperty("frame", frame);
}

void VEXScheduleComboxItem::downloadThumImage(const QLabel *label, const QString &url)
{
    // The row can be deleted while its download is still running, since the menu drops its rows
    // when it hides; the completion therefore checks this guard before touching anything.
    const vex::QObjectPtr<VEXScheduleComboxItem> self(this);
    const auto completion = [self, url](bool ok, const QString &path) {
        if (!self.isValid())
            return;
        if (!ok) {
            self->showThumbnail(QString::fromLatin1(kDefaultThumbnail));
            return;
        }
        self->showThumbnail(path);
        VEXImageStatic::instance()->store(url, path);
    };
    const QString cached = VEXImageStatic::instance()->path(url);
    // A known path goes through the same completion without a download, and storing it again
    // leaves the same pair in place.
    if (!cached.isEmpty()) {
        completion(true, cached);
        return;
    }
    VEXAPICommon::downloadImageAsync(label, url, completion, false, QString());
}

void VEXScheduleComboxItem::showThumbnail(const QString &path)
{
    const QSize size(kThumbnailSide, kThumbnailSide);
    QPixmap source(path);
    // An unreadable file falls back to the default image; if that fails too, the label gets a
    // fully transparent pixmap of the same size.
    if (source.isNull())
        source = QPixmap(QString::fromLatin1(kDefaultThumbnail));
    const qreal ratio = devicePixelRatioF();
    // Allocated in device pixels but painted in logical ones. At a ratio of 2 each side has twice
    // kThumbnailSide pixels, while the clip and target rectangle below still use kThumbnailSide.
    QPixmap shown(size * ratio);
    shown.setDevicePixelRatio(ratio);
    shown.fill(Qt::transparent);
    if (!source.isNull()) {
        QPainter painter(&shown);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addEllipse(QRectF(QPointF(0, 0), QSizeF(size)));
        // Limits painting to the ellipse, so the corners keep the transparent fill and the
        // thumbnail looks round.
        painter.setClipPath(clip);
        painter.drawPixmap(QRect(QPoint(0, 0), size),
                           source.scaled(size * ratio, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    }
    m_imgLabel->setPixmap(shown);
    // Records the requested path, even when the default image was drawn in its place.
    m_imgLabel->setProperty("thumbnailPath", path);
    m_imgLabel->update();
}

void VEXScheduleComboxItem::resizeEvent(QResizeEvent *event)
{
    m_titleLabel->setText(GetNameElideString());
    QWidget::resizeEvent(event);
}
