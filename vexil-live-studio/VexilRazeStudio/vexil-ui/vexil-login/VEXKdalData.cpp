#include "VEXKdalData.h"

#include "vexil-login-log.h"

#include <QFile>
#include <QJsonDocument>

namespace {

constexpr char kBuiltInDocument[] = ":/policy/kdal.json";

} // namespace

VEXKdalData *VEXKdalData::instance()
{
    static VEXKdalData data;
    return &data;
}

void VEXKdalData::getKdalData(const QByteArray &data)
{
    QByteArray bytes = data;
    if (bytes.isEmpty()) {
        QFile builtIn(QString::fromLatin1(kBuiltInDocument));
        if (builtIn.open(QIODevice::ReadOnly))
            bytes = builtIn.readAll();
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    m_document = document.object();
    if (!bytes.isEmpty() && !document.isObject())
        LOGIN_LOG_WARN("kdal data is not a JSON object: %s", qUtf8Printable(error.errorString()));
    else if (bytes.isEmpty())
        LOGIN_LOG_INFO("no kdal data, the defaults apply");
}
