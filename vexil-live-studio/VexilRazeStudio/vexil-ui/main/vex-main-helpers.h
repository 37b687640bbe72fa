#pragma once
// Request headers and system texts of the product layer.
#include <QMap>
#include <QString>

// The product's common request headers.
void httpRequestHead(QMap<QString, QString> &headers, bool withUserAgent);
// "Mac %1.%2.%3" with the system's major, minor and patch version.
QString getOsVersion();
