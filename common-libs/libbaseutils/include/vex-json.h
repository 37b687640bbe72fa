#pragma once

// Whole-file reads and writes (raw, JSON, CBOR), JSON parsing, conversions
// between JSON and variant containers, and key-path look-ups.
// Failures return false and put an English text into the last argument when
// it is not null. Writes go through a temporary file and a rename.

#include <QByteArray>
#include <QCborValue>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

// One step of a typed key path: an object key, or "[]" with an index into an
// array (-2 every element, -1 the last, 0..size-1 that element).
struct vex_attr_name_t
{
    QString name;
    qint64 index = 0;
};

// Raw files and CBOR.
bool vex_read_data(QByteArray &data, const QString &path, QString *error = nullptr);
QByteArray vex_read_data(const QString &path, QString *error = nullptr);
bool vex_write_data(const QString &path, const QByteArray &data, QString *error = nullptr);
bool vex_read_cbor(QCborValue &value, const QString &path, QString *error = nullptr);
bool vex_write_cbor(const QString &path, QCborValue &value, QString *error = nullptr);
QByteArray vex_remove_utf8_bom(const QByteArray &data);

// JSON files and bytes, for six containers.
#define VEX_JSON_CONTAINER_OPS(Type)                                                                                   \
    bool vex_read_json(Type &value, const QString &path, QString *error = nullptr);                                    \
    bool vex_parse_json(Type &value, const QByteArray &data, QString *error = nullptr);                                \
    bool vex_write_json(const QString &path, const Type &value, QString *error = nullptr);                             \
    bool vex_read_json_cbor(Type &value, const QString &path, QString *error = nullptr);                               \
    bool vex_write_json_cbor(const QString &path, const Type &value, QString *error = nullptr);
VEX_JSON_CONTAINER_OPS(QJsonDocument)
VEX_JSON_CONTAINER_OPS(QJsonArray)
VEX_JSON_CONTAINER_OPS(QJsonObject)
VEX_JSON_CONTAINER_OPS(QList<QVariant>)
using vex_variant_map_t = QMap<QString, QVariant>;
using vex_variant_hash_t = QHash<QString, QVariant>;
VEX_JSON_CONTAINER_OPS(vex_variant_map_t)
VEX_JSON_CONTAINER_OPS(vex_variant_hash_t)
#undef VEX_JSON_CONTAINER_OPS

// Converters.
QStringList vex_to_string_list(const QJsonArray &array);
QList<QVariant> vex_to_variant_list(const QJsonArray &array);
QJsonArray vex_to_json_array(const QStringList &list);
QJsonArray vex_to_json_array(const QList<QVariant> &list);
QString vex_to_string(const QJsonArray &array);
QString vex_to_string(const QJsonObject &object);
QJsonArray vex_to_json_array(const QString &text);
QJsonObject vex_to_json_object(const QString &text);
QHash<QString, QVariant> vex_map_to_hash(const QMap<QString, QString> &map);
QMap<QString, QString> vex_hash_to_map(const QHash<QString, QVariant> &hash);

// Look-ups. A count below 1 means through the last name; too large counts are clipped.
std::optional<QJsonValue> vex_get_attr(const QJsonObject &obj, const QString &key);
std::optional<QJsonValue> vex_find_attr(const QJsonObject &obj, const QString &key, bool recursive = true,
                                        const std::optional<QJsonValue::Type> &type = std::nullopt);
std::optional<QJsonValue> vex_get_attr(const QJsonObject &obj, const QStringList &keys, qint64 start = 0,
                                       qint64 count = -1);
QList<QJsonValue> vex_get_attrs(const QJsonValue &value, const vex_attr_name_t &name);
std::optional<QJsonValue> vex_get_attr(const QJsonValue &value, const vex_attr_name_t &name);
QList<QJsonValue> vex_get_attrs(const QJsonValue &value, const QList<vex_attr_name_t> &names, qint64 start = 0,
                                qint64 count = -1);
std::optional<QJsonValue> vex_get_attr(const QJsonValue &value, const QList<vex_attr_name_t> &names, qint64 start = 0,
                                       qint64 count = -1);
QList<vex_attr_name_t> vex_to_attr_names(const QStringList &names, int index = 0);
std::optional<QVariant> vex_get_attr(const QHash<QString, QVariant> &hash, const QString &key);
std::optional<QVariant> vex_get_attr(const QMap<QString, QVariant> &map, const QString &key);
std::optional<QVariant> vex_get_attr(const QHash<QString, QVariant> &hash, const QStringList &keys, qint64 start = 0,
                                     qint64 count = -1);
std::optional<QVariant> vex_get_attr(const QMap<QString, QVariant> &map, const QStringList &keys, qint64 start = 0,
                                     qint64 count = -1);

VEX_BASEUTILS_END_EXPORTS
