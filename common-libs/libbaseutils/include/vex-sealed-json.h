#pragma once

// Hash-sealed JSON files: {"data": content, "hash": sha256 hex, "timestamp": ms}.
// The content stays readable; the digest over a built-in salt, the time stamp
// and the compact content refuses files that were changed outside the program.
// A seal that does not hold makes the reader return false without an error text.

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include "vex-json.h"

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

// The digest of a sealed file's content at a time stamp, as lowercase hex.
QByteArray vex_sealed_json_digest(qint64 timestamp, const QJsonDocument &content);

#define VEX_SEALED_JSON_OPS(Type)                                                                                      \
    bool vex_encrypt_json(const QString &path, const Type &value, QString *error = nullptr);                           \
    bool vex_decrypt_json(Type &value, const QString &path, QString *error = nullptr);
VEX_SEALED_JSON_OPS(QJsonDocument)
VEX_SEALED_JSON_OPS(QJsonArray)
VEX_SEALED_JSON_OPS(QJsonObject)
VEX_SEALED_JSON_OPS(QList<QVariant>)
VEX_SEALED_JSON_OPS(vex_variant_map_t)
VEX_SEALED_JSON_OPS(vex_variant_hash_t)
#undef VEX_SEALED_JSON_OPS

VEX_BASEUTILS_END_EXPORTS
