// The analytics base record and its upload to the own service.
#include "VEXApp.h"

#include "main-log.h"
#include "vex-main-helpers.h"

#include <VEXLoginUserInfo.h>
#include <VEXPlatformVexil.h>
#include <city-hash.h>
#include <global-vars.h>

#include <vex-app-info.h>
#include <vex-mac-wrappers.h>
#include <vex-network-info.h>

#include <rir/platform.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

// Fills in the values that go with every record built here. The environment part is optional and
// comes last, so the early return leaves a complete short record.
void VEXApp::setAnalogBaseInfo(QJsonObject &record, bool withEnvironment)
{
    record.insert(QStringLiteral("hashMac"), vex_hash_text16(vex_get_local_mac().toUtf8()));
    record.insert(QStringLiteral("hashUserID"), VEXLoginUserInfo::getInstance()->getUserCodeWithEncode());
    record.insert(QStringLiteral("gcc"), vex_get_gcc());
    record.insert(QStringLiteral("ver"), QStringLiteral("2.0.2.271"));
    // Milliseconds since the epoch, not seconds.
    record.insert(QStringLiteral("unixTime"), QDateTime::currentMSecsSinceEpoch());
    record.insert(QStringLiteral("envOsVer"), getOsVersion());
    if (!withEnvironment)
        return;
    record.insert(QStringLiteral("envCpu"), QString::fromStdString(vex_get_cpu_name()));
    record.insert(QStringLiteral("envGpu"), QString::fromUtf8(GlobalVars::videoAdapter));
    // Shifting by 20 turns bytes into whole mebibytes: 17179869184 becomes "16384MB".
    record.insert(QStringLiteral("envMem"), QStringLiteral("%1MB").arg(os_get_sys_total_size() >> 20));
}

// Converts each field twice: to a JSON value for the record and to flat text for the log.
// logFields may be null, and then only the record is built.
QJsonObject VEXApp::buildAnalogRecord(const QMap<QString, QVariant> &fields, bool withEnvironment,
                                      QList<QPair<QByteArray, QByteArray>> *logFields)
{
    QJsonObject record;
    // Goes in before the fields, so a field with the same key as a base value replaces it.
    setAnalogBaseInfo(record, withEnvironment);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        const QVariant &value = it.value();
        QJsonValue json;
        QByteArray text;
        if (value.typeId() == QMetaType::QStringList) {
            // A string list is sent as one string and not as a JSON array: "a" and "b" become
            // "a;b". An entry that itself contains a semicolon can't be told apart afterwards.
            const QString joined = value.toStringList().join(QLatin1Char(';'));
            json = joined;
            text = joined.toUtf8();
        } else if (value.typeId() == QMetaType::QJsonArray) {
            json = QJsonValue::fromVariant(value);
            text = QJsonDocument(value.toJsonArray()).toJson(QJsonDocument::Compact);
        } else if (value.typeId() == QMetaType::QJsonObject) {
            json = QJsonValue::fromVariant(value);
            text = QJsonDocument(value.toJsonObject()).toJson(QJsonDocument::Compact);
        } else if (value.typeId() == QMetaType::QByteArray) {
            json = QJsonValue::fromVariant(value);
            text = value.toByteArray();
        } else if (value.typeId() == QMetaType::QVariantMap) {
            json = QJsonValue::fromVariant(value);
            text = QJsonDocument(QJsonObject::fromVariantMap(value.toMap())).toJson(QJsonDocument::Compact);
        } else {
            json = QJsonValue::fromVariant(value);
            text = value.toString().toUtf8();
        }
        // The log key gets a prefix while the record keeps the plain one. Text that comes out
        // empty, be it from an empty string or from a type without a string form, is logged as
        // "other type data".
        record.insert(it.key(), json);
        if (logFields)
            logFields->append({"analog_" + it.key().toUtf8(), text.isEmpty() ? QByteArray("other type data") : text});
    }
    return record;
}

// Logs the fields first and then sends the record to the given path. The log entry lists only the
// caller's fields; the base values are in the upload alone.
void VEXApp::uploadAnalogInfo(const QString &path, const QMap<QString, QVariant> &fields, bool withEnvironment)
{
    QList<QPair<QByteArray, QByteArray>> logFields;
    const QJsonObject record = buildAnalogRecord(fields, withEnvironment, &logFields);
    vex_logex(false, VEX_LOG_LEVEL_INFO, "Analog", __FILE__, __LINE__, vex_to_fields(logFields), 0,
              "report analog fields");
    VEXPlatformVexil::instance()->uploadStatus(path, QJsonDocument(record).toJson(QJsonDocument::Indented), true);
}
