#pragma once
// What the server's page list may open: only http and https pages.
#include <QString>
#include <QUrl>

inline bool ocb2bIsWebPage(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
