/*
 * Builds one row of the resolution guide and turns a click on its apply button into a selection
 * signal. The constructor lays out three columns: the icon, the recommended resolution with its
 * button, and the description. initialize then fills them from a guide entry and stores the
 * selection text in a property of the button, which onLinkSelected reads back and emits. The
 * resolution and description texts are shown plain or escaped, and the bitrate guide becomes a
 * link only after its address passes a check.
 */
#include "ResolutionGuideItem.h"

#include <vex-platform-names.h>
#include "resolution-guide-row.h"
#include "resolution-tips-constants.h"
#include "resolution-tips-log.h"

#include <ComplexHeaderIcon.h>
#include <channel-images.h>
#include <rir-app-text.h>
#include <show-folder.h>
#include <vex-frontend-paths.h>
#include <vex_channel_const.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr int kIconSize = 34;
constexpr int kBadgeSize = 18;

// The cell goes in as markup, so the caller escapes plain text first; initialize does this for the
// description lines and for both parts of the link.
QString bulletRow(const QString &cellHtml)
{
    return QStringLiteral("<tr><td style=\"padding-top:4px; color:#666666; font-size:10px;\">&bull;</td>"
                          "<td style=\"padding-left:5px; font-weight:normal; line-height:18px; color:#bababa;\">%1</td>"
                          "</tr>")
        .arg(cellHtml);
}

// Only web pages become links: any other scheme could run or open something local.
bool isWebAddress(const QString &address)
{
    // Scheme and host are both needed: a bare host name has no scheme, a file address has the
    // wrong one, and an http address without a host names no page.
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
} // namespace

ResolutionGuideItem::ResolutionGuideItem(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ResolutionGuideItem"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_icon = resolution_rows::addPlatformIcon(this, layout);
    QVBoxLayout *middleLayout = nullptr;
    m_middleFrame = resolution_rows::addMiddleColumn(this, layout, 6, &middleLayout);
    m_resolutionLabel = new QLabel(m_middleFrame);
    m_resolutionLabel->setObjectName(QStringLiteral("ResolutionLabel"));
    // Without this the label would guess the format itself and could read markup characters in the
    // policy's text as HTML.
    m_resolutionLabel->setTextFormat(Qt::PlainText);
    m_applyButton = resolution_rows::makeApplyButton(m_middleFrame);
    middleLayout->addWidget(m_resolutionLabel);
    middleLayout->addWidget(m_applyButton, 0, Qt::AlignLeft);
    middleLayout->addStretch();

    // This column stays empty until initialize makes its label, so descriptionLabel() returns null
    // before that call.
    m_descriptionFrame = new QFrame(this);
    m_descriptionFrame->setObjectName(QStringLiteral("DescriptionLabel"));

    layout->addWidget(m_descriptionFrame, 1);
}

// A second call would connect the button again, so that one click emits twice, and would try to
// give the description frame a second layout.
void ResolutionGuideItem::initialize(const QMap<QString, QVariant> &entry)
{
    const QString name = entry.value(QStringLiteral("channel_name")).toString();
    QString iconPath =
        channel_data::getPlatformImageFromName(name, channel_data::TagIcon, QString(), QStringLiteral(".*profile"));
    const QString policyIcon = resolution_rows::syncedPolicyIcon(entry.value(QStringLiteral("icon")).toString());
    if (!policyIcon.isEmpty())
        iconPath = policyIcon;
    m_icon->setMainPixmap(iconPath, QSize(kIconSize, kIconSize), true);
    // The picture alone does not say which platform the row is for: its name shows on hover.
    m_icon->setToolTip(translatePlatformName(name));
    m_icon->setAccessibleName(translatePlatformName(name));
    // A custom destination carries the small default platform badge.
    if (entry.value(QStringLiteral("data_type"), 1).toInt() > 2)
        m_icon->setPlatformPixmap(channel_data::g_defualtPlatformSmallIcon, QSize(kBadgeSize, kBadgeSize), true);

    const QString prefer = entry.value(QString::fromLatin1(resolution_const_space::g_PreferResolution)).toString();
    m_resolutionLabel->setText(prefer);
    // For a platform Foo with the resolution (1920x1080/60FPS) the property holds
    // "Foo:(1920x1080/60FPS)", the text that onLinkSelected emits.
    m_applyButton->setProperty("link", name + QLatin1Char(':') + prefer);
    connect(m_applyButton, &QPushButton::clicked, this, &ResolutionGuideItem::onLinkSelected);

    const QVariantMap descriptions =
        entry.value(QString::fromLatin1(resolution_const_space::g_AllResolutionDecription)).toMap();
    // The keys are upper-case language codes, so en is looked up as EN. A language without a text
    // gives an empty description and no bullet rows.
    const QString description = descriptions.value(vex_get_current_language_short_str().toUpper()).toString();
    QString rows;
    // The policy's texts are shown as they stand, never as markup.
    for (const QString &line : description.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        rows += bulletRow(line.toHtmlEscaped());

    auto *descriptionLayout = new QVBoxLayout(m_descriptionFrame);
    descriptionLayout->setContentsMargins(0, 0, 0, 0);
    descriptionLayout->setSpacing(0);
    m_descriptionLabel = new QLabel(m_descriptionFrame);
    m_descriptionLabel->setObjectName(QStringLiteral("blockLabel"));
    m_descriptionLabel->setWordWrap(true);
    m_descriptionLabel->setTextFormat(Qt::RichText);
    m_descriptionLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_descriptionLabel->setMargin(1);
    m_descriptionLabel->setText(QStringLiteral("<table >%1</table>").arg(rows));
    descriptionLayout->addWidget(m_descriptionLabel);
    // These rows drop the description. This has to happen before the bitrate link is appended
    // below, or the link would be cleared with it.
    if (name.contains(QLatin1String("YouTube"), Qt::CaseInsensitive))
        m_descriptionLabel->clear();

    const QString bitrateGuide = entry.value(QString::fromLatin1(resolution_const_space::g_BitrateGuide)).toString();
    if (!bitrateGuide.isEmpty()) {
        if (isWebAddress(bitrateGuide)) {
            // Both values go into one arg call, which replaces the markers in a single pass. With
            // two chained calls, a percent code in the encoded address, such as %20, could be
            // taken for a marker by the second one.
            const QString link = QStringLiteral("<a href=\"%1\" style=\"padding-left:15px; text-decoration:none; "
                                                "font-weight:normal; line-height:18px; color:#effc35;\">%2</a>")
                                     .arg(QUrl(bitrateGuide).toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                          QString::fromUtf8(Str("Bitrate.Guide")).toHtmlEscaped());
            m_descriptionLabel->setText(m_descriptionLabel->text() + bulletRow(link));
            // Opened here rather than by the label: without a browser its click showed nothing, now the
            // user is told, with the address.
            m_descriptionLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
            connect(m_descriptionLabel, &QLabel::linkActivated, this,
                    [this](const QString &address) { vex_open_address(this, QUrl(address)); });
        } else {
            RESOLUTION_LOG_WARN("the bitrate guide of %s is not a web address; no link shown",
                                name.toUtf8().constData());
        }
    }
    m_entry = entry;
}

void ResolutionGuideItem::setLinkEnanled(bool enabled)
{
    // Disabling the frame disables its children too, so the label and the button need no calls of
    // their own.
    m_middleFrame->setEnabled(enabled);
}

void ResolutionGuideItem::onLinkSelected()
{
    emit sigResolutionSelected(m_applyButton->property("link").toString());
}

void ResolutionGuideItem::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_applyButton->setText(QString::fromUtf8(Str("ResolutionGuide.Apply")));
    QFrame::changeEvent(event);
}
