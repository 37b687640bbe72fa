#pragma once
// Request headers and system texts of the product layer.
#include <QMap>
#include <QString>
#include <QVariant>

class QUrl;

// The product's common request headers, replacing entries of the same name;
// other entries stay. The country code only when asked for.
void httpRequestHead(QMap<QString, QVariant> &headers, bool withCountryCode);
// True for addresses of the product's own services (scheme, host and port of
// one of the deployment's product hosts).
bool vex_is_product_service_url(const QUrl &url);
// Makes the product headers the HTTP client's default headers, sent only to
// the product's own services: a platform's or anyone else's host never sees
// the device, user code or address of this machine.
void vex_install_product_request_headers();
// "Mac %1.%2.%3" with the system's major, minor and patch version.
QString getOsVersion();
