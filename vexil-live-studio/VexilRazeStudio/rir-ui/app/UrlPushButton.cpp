/*
 * Opens the stored address on a press of any mouse button. QPushButton's own press handling is
 * skipped, so the mouse causes no clicked() signal.
 */
#include "UrlPushButton.h"

#include <QDesktopServices>
#include <QMouseEvent>

void UrlPushButton::setTargetUrl(QUrl url)
{
    // Read before the move below empties url.
    setToolTip(url.toString());
    m_targetUrl = std::move(url);
}

void UrlPushButton::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    if (!m_targetUrl.isEmpty())
        QDesktopServices::openUrl(m_targetUrl);
}
