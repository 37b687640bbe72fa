/*
 * Decides which link texts count as web addresses and turns nothing else into an anchor or hands
 * it to the desktop. Label clicks pass through openWebLink, which asks isWebLink; messageWithLink
 * puts the same question before it builds an anchor.
 */
#include "vex-safe-links.h"

#include "main-frame-log.h"

#include <QDesktopServices>
#include <QLabel>
#include <QUrl>

namespace vex::mainframe {

bool isWebLink(const QString &url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool openWebLink(const QString &url)
{
    if (!isWebLink(url)) {
        VEX_LOG_WARN(MAIN_FRAME_MODULE, "a link that is not a web address was not opened");
        return false;
    }
    return QDesktopServices::openUrl(QUrl(url.trimmed(), QUrl::StrictMode));
}

void routeLinksSafely(QLabel *label)
{
    if (!label)
        return;
    // A QLabel that opens external links itself does not emit linkActivated, so the handler below
    // would never run.
    label->setOpenExternalLinks(false);
    QObject::connect(label, &QLabel::linkActivated, label, [](const QString &link) { openWebLink(link); });
}

QString messageWithLink(const QString &message, const QString &url, const QString &linkText)
{
    const QString escapedText = linkText.toHtmlEscaped();
    // Escaped before the anchor goes in, or the anchor's own tags would show as text. The search
    // below uses the escaped url, since an ampersand in it has become an entity here.
    QString result = message.toHtmlEscaped();
    if (!url.isEmpty()) {
        const QString replacement = isWebLink(url)
                                        ? QStringLiteral("<a href=\"%1\"><span style=\"color:#effc35;\">%2</span></a>")
                                              .arg(url.trimmed().toHtmlEscaped(), escapedText)
                                        : escapedText;
        result.replace(url.toHtmlEscaped(), replacement, Qt::CaseInsensitive);
    }
    result.replace(QChar(10), QStringLiteral("<br/>"));
    return result;
}

} // namespace vex::mainframe
