#include "handler-requests.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace channel_handlers {

QByteArray formBody(const QList<QPair<QString, QString>> &fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body.append('&');
        body.append(QUrl::toPercentEncoding(name)).append('=').append(QUrl::toPercentEncoding(value));
    }
    return body;
}

QVariantMap jsonObjectMap(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object().toVariantMap();
}

} // namespace channel_handlers
