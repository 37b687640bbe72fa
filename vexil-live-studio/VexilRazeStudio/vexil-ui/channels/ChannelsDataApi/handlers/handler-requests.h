#pragma once
// Small helpers of the handlers' web requests.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

namespace channel_handlers {

// An application/x-www-form-urlencoded body, every name and value percent-encoded.
QByteArray formBody(const QList<QPair<QString, QString>> &fields);
// The top-level JSON object of a body as a map; empty when it is not one.
QVariantMap jsonObjectMap(const QByteArray &body);

} // namespace channel_handlers
