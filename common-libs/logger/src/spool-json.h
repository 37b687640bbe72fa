#pragma once

// JSON text for the spool, written straight into a byte buffer: the same text
// QJsonDocument's compact form gives (keys in QJsonObject's order, the same
// escapes, invalid UTF-8 as U+FFFD), without a document per record.

#include <QByteArray>
#include <QMap>
#include <QString>

#include <string>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vex::logger::json {

// A quoted, escaped string from UTF-8 bytes.
void append_string(std::string *out, const char *data, qsizetype size);
void append_string(std::string *out, const QString &text);
void append_key(std::string *out, const char *key); // "key": (key is plain ASCII)

struct Pair
{
    const char *key;
    qsizetype key_size;
    const char *value;
    qsizetype value_size;
};

// An object of text values. Keys come out in QJsonObject's order; of equal
// keys the last one wins.
void append_object(std::string *out, std::vector<Pair> pairs);
void append_object(std::string *out, const QMap<QString, QString> &map);
void append_object(std::string *out, const std::map<std::string, std::string> &map);

} // namespace vex::logger::json
