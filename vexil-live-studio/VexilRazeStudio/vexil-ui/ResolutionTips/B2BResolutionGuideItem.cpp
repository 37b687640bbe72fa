/*
 * Shows one streaming preset as a row: an icon, the name with an apply button below it, and three
 * value columns. initialize() copies the preset, fills the labels and stores the preset's joined
 * text on the button; a click reads that text back and emits it as the selection. The icon is
 * chosen at once and again when the page reports its thumbnails finished.
 */
#include "B2BResolutionGuideItem.h"
#include "ResolutionGuidePage.h"
#include "resolution-guide-row.h"

#include <ComplexHeaderIcon.h>
#include <VEXLabels.h>
#include <channel-images.h>
#include <rir-app-text.h>

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kThumbnailSize = 34;

// Plain text keeps characters such as "<" in a preset's value from being read as markup.
QLabel *valueLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

B2BResolutionGuideItem::B2BResolutionGuideItem(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("B2BResolutionGuideItem"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The order of these calls is the order of the columns, since each helper is handed the row's
    // layout to add to.
    m_icon = resolution_rows::addPlatformIcon(this, layout);
    QVBoxLayout *middleLayout = nullptr;
    m_middleFrame = resolution_rows::addMiddleColumn(this, layout, 0, &middleLayout);
    m_name = new VEXElideLabel(m_middleFrame);
    m_name->setObjectName(QStringLiteral("templateName"));
    m_name->setTextFormat(Qt::PlainText);
    m_applyButton = resolution_rows::makeApplyButton(m_middleFrame);
    middleLayout->addWidget(m_name);
    middleLayout->addWidget(m_applyButton, 0, Qt::AlignLeft);

    m_fps = valueLabel("output_FPS", this);
    m_bitrate = valueLabel("bitrate", this);
    m_keyFrameInterval = valueLabel("keyframeInterval", this);

    layout->addWidget(m_fps, 1);
    layout->addWidget(m_bitrate, 1);
    layout->addWidget(m_keyFrameInterval, 1);
}

// Empty fields keep their colons, so the positions stay fixed: "A", "1920x1080", "" and "2" give
// "A:1920x1080::2".
QString B2BResolutionGuideItem::selectionText(const B2BResolutionPara &para)
{
    return QStringList{para.presetName, para.resolution, para.bitrate, para.keyFrameInterval}.join(QLatin1Char(':'));
}

// Call it once per row: every call adds connections, and a second one would make a click emit
// twice. The page may be null; the icon is then chosen only here.
void B2BResolutionGuideItem::initialize(const B2BResolutionPara &para, ResolutionGuidePage *page)
{
    m_para = para;
    // Queued: the thumbnails are read once the page has written all of them.
    if (page)
        connect(page, &ResolutionGuidePage::downloadThumbnailFinish, this, &B2BResolutionGuideItem::setThumbnail,
                Qt::QueuedConnection);
    setThumbnail();
    m_name->setText(m_para.presetName);
    m_fps->setText(m_para.resolution);
    m_bitrate->setText(m_para.bitrate);
    m_keyFrameInterval->setText(m_para.keyFrameInterval);
    m_applyButton->setProperty("link", selectionText(m_para));
    connect(m_applyButton, &QPushButton::clicked, this, &B2BResolutionGuideItem::onLinkSelected);
}

// A thumbnail path counts only if the file exists, so the first run may settle on the platform
// image and a later one replace it. For the platform image, a synced icon is preferred when there
// is one.
void B2BResolutionGuideItem::setThumbnail()
{
    QString path;
    if (!m_para.thumbnailPath.isEmpty() && QFileInfo::exists(m_para.thumbnailPath)) {
        path = m_para.thumbnailPath;
    } else {
        const QString icon = channel_data::getPlatformImageFromName(m_para.platformName, channel_data::TagIcon,
                                                                    QString(), QStringLiteral(".*profile"));
        const QString synced = resolution_rows::syncedPolicyIcon(icon);
        path = synced.isEmpty() ? icon : synced;
    }
    m_iconPath = path;
    m_icon->setMainPixmap(path, QSize(kThumbnailSize, kThumbnailSize), true);
}

void B2BResolutionGuideItem::setLinkEnanled(bool enabled)
{
    // Disabling the frame also disables its children, the name and the button; the icon and the
    // values keep their look.
    m_middleFrame->setEnabled(enabled);
}

void B2BResolutionGuideItem::onLinkSelected()
{
    emit sigResolutionSelected(m_applyButton->property("link").toString());
}

void B2BResolutionGuideItem::changeEvent(QEvent *event)
{
    // Only the button's text is translated here; the other labels show preset data.
    if (event->type() == QEvent::LanguageChange)
        m_applyButton->setText(QString::fromUtf8(Str("ResolutionGuide.Apply")));
    QFrame::changeEvent(event);
}
