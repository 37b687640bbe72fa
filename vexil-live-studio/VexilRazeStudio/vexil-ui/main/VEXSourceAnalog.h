#pragma once
// The source settings analytics: on OK in the properties of a chat-template, text-motion or
// timer source, one analytics record of the source kind with the tracked templates and fonts.
#include <rir/rir.hpp>

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

struct SourceAnalogData
{
    enum DataType : int { String = 1, Integer = 2, Boolean = 3, Double = 4 };
    using Converter = std::function<QVariant(const QVariant &)>;

    SourceAnalogData(DataType type, const QString &key) : type(type), key(key) {}
    SourceAnalogData(DataType type, const QString &key, const QString &alias, Converter converter)
        : type(type), key(key), alias(alias), converter(std::move(converter))
    {
    }

    DataType type;
    QString key;
    QString alias;
    Converter converter;
};

// The tracked settings per source type id.
const QMap<QString, QList<SourceAnalogData>> &sourceKeyAndAnalogDatas();

void sendVexilSourceAnalog(const char *id, RIRData before, RIRData after);

QVariant getData(RIRData data, const QString &key, SourceAnalogData::DataType type);
QVariant getData(RIRData data, const QList<QString> &path, SourceAnalogData::DataType type, bool logMissing, int depth);
bool isEqual(const QVariant &a, const QVariant &b, SourceAnalogData::DataType type);
std::pair<bool, QJsonObject> specialDataMatch(const char *id, RIRData before, RIRData after);
void chatv2SourceDataConvert(QJsonObject &detail, RIRData after);
void sendSRELog(const char *id, const QJsonObject &detail);

QVariant chatV2Convert(const QVariant &value);
QVariant timerClockTemplateConvert(const QVariant &value);
QVariant timerClockMoldConvert(const QVariant &value);
// The chat motion's style name: 0 "shaking", 1 "random", 2 "wave".
QString getMotionStyleString(long long style);
