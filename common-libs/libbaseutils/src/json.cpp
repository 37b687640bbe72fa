/*
 * Reads, writes and converts JSON in text and CBOR form for documents, arrays, objects and variant
 * containers. A text file goes from raw bytes through BOM removal and parsing into a
 * QJsonDocument, from which the typed forms take their array or object. CBOR files pass through a
 * QCborValue and a QJsonValue instead. The variant forms are generated on top of the JSON ones,
 * and their byte parser reports the fixed format error in place of the parser's message. Functions
 * with an error pointer write to it on failure and leave it alone on success.
 */
#include "vex-json.h"

#include "vex-path.h"

#include <QCborParserError>
#include <QFile>
#include <QJsonParseError>

namespace {

// The message for input that was decoded but holds the wrong kind of container, such as an object
// where an array is wanted.
const QString kErrorFormat = QStringLiteral("error format");

void setError(QString *error, const QString &text)
{
    // Callers may pass null when they do not need the text.
    if (error)
        *error = text;
}

// Document -> container rules shared by the file and byte readers.
bool fromDocument(QJsonArray &out, const QJsonDocument &doc, QString *error)
{
    // The output is assigned after the check, so on a mismatch the caller's array keeps its old
    // content. The object form works the same way.
    if (!doc.isArray()) {
        setError(error, kErrorFormat);
        return false;
    }
    out = doc.array();
    return true;
}

bool fromDocument(QJsonObject &out, const QJsonDocument &doc, QString *error)
{
    if (!doc.isObject()) {
        setError(error, kErrorFormat);
        return false;
    }
    out = doc.object();
    return true;
}

// CBOR value -> container.
bool fromJsonValue(QJsonDocument &out, const QJsonValue &value, QString *error)
{
    // A document can hold either container, so both are accepted here, while the array and object
    // overloads below take just their own kind. A bare number, string, boolean or null is refused.
    if (value.isObject()) {
        out = QJsonDocument(value.toObject());
        return true;
    }
    if (value.isArray()) {
        out = QJsonDocument(value.toArray());
        return true;
    }
    setError(error, kErrorFormat);
    return false;
}

bool fromJsonValue(QJsonArray &out, const QJsonValue &value, QString *error)
{
    if (!value.isArray()) {
        setError(error, kErrorFormat);
        return false;
    }
    out = value.toArray();
    return true;
}

bool fromJsonValue(QJsonObject &out, const QJsonValue &value, QString *error)
{
    if (!value.isObject()) {
        setError(error, kErrorFormat);
        return false;
    }
    out = value.toObject();
    return true;
}

// Reads into a temporary document, so a failed read or a wrong container leaves out unchanged. The
// type of out selects the fromDocument overload.
template <typename Json> bool readJsonFile(Json &out, const QString &path, QString *error)
{
    QJsonDocument doc;
    if (!vex_read_json(doc, path, error))
        return false;
    return fromDocument(out, doc, error);
}

// The counterpart of readJsonFile for bytes already in memory. No BOM is removed on this route.
template <typename Json> bool parseJsonBytes(Json &out, const QByteArray &data, QString *error)
{
    QJsonDocument doc;
    if (!vex_parse_json(doc, data, error))
        return false;
    return fromDocument(out, doc, error);
}

// The type of out selects the fromJsonValue overload, which is how one template serves documents,
// arrays and objects. CBOR types that JSON lacks are converted by toJsonValue before the container
// check.
template <typename Json> bool readJsonCbor(Json &out, const QString &path, QString *error)
{
    QCborValue value;
    if (!vex_read_cbor(value, path, error))
        return false;
    return fromJsonValue(out, value.toJsonValue(), error);
}

bool writeJsonValueCbor(const QString &path, const QJsonValue &value, QString *error)
{
    // A named variable is needed because vex_write_cbor takes a non-const reference, which cannot
    // bind to a temporary.
    QCborValue cbor = QCborValue::fromJsonValue(value);
    return vex_write_cbor(path, cbor, error);
}

} // namespace

// If the file cannot be opened, data keeps its old content and the error gets the system's reason.
bool vex_read_data(QByteArray &data, const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, file.errorString());
        return false;
    }
    data = file.readAll();
    return true;
}

// Both a failed open and an empty file give an empty array. To tell them apart, pass an error
// string that is empty before the call.
QByteArray vex_read_data(const QString &path, QString *error)
{
    QByteArray data;
    vex_read_data(data, path, error);
    return data;
}

// The bytes go to vex_save_file as they are; the JSON and CBOR writers in this file end up here.
bool vex_write_data(const QString &path, const QByteArray &data, QString *error)
{
    return vex_save_file(path, data, error);
}

bool vex_read_cbor(QCborValue &value, const QString &path, QString *error)
{
    QByteArray data;
    if (!vex_read_data(data, path, error))
        return false;
    QCborParserError parseError;
    // The value is replaced before the error is checked, so after a parse failure it no longer
    // holds what the caller had. A failed file read returns earlier and leaves it alone.
    value = QCborValue::fromCbor(data, &parseError);
    if (parseError.error != QCborError::NoError) {
        setError(error, parseError.errorString());
        return false;
    }
    return true;
}

bool vex_write_cbor(const QString &path, QCborValue &value, QString *error)
{
    return vex_write_data(path, value.toCbor(), error);
}

// Drops the three-byte UTF-8 mark at the start of the data: EF BB BF 7B 7D becomes 7B 7D. Data
// without the mark is returned unchanged, and a mark further in is kept.
QByteArray vex_remove_utf8_bom(const QByteArray &data)
{
    if (data.size() >= 3 && data.startsWith("\xEF\xBB\xBF"))
        return data.mid(3);
    return data;
}

// QJsonDocument: the base forms.
bool vex_parse_json(QJsonDocument &doc, const QByteArray &data, QString *error)
{
    QJsonParseError parseError;
    // The document is overwritten even on failure, when it becomes a null document. The typed
    // forms avoid this by parsing into a temporary.
    doc = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        setError(error, parseError.errorString());
        return false;
    }
    return true;
}

bool vex_read_json(QJsonDocument &doc, const QString &path, QString *error)
{
    QByteArray data;
    if (!vex_read_data(data, path, error))
        return false;
    // The mark is removed here and not in vex_parse_json, so callers that parse bytes themselves
    // pass them on exactly as given.
    return vex_parse_json(doc, vex_remove_utf8_bom(data), error);
}

bool vex_write_json(const QString &path, const QJsonDocument &doc, QString *error)
{
    // Indented output puts members on their own lines, which keeps the files readable and easy to
    // compare.
    return vex_write_data(path, doc.toJson(QJsonDocument::Indented), error);
}

bool vex_read_json_cbor(QJsonDocument &doc, const QString &path, QString *error)
{
    // This call picks the fromJsonValue overload that accepts an object or an array at the top
    // level.
    return readJsonCbor(doc, path, error);
}

bool vex_write_json_cbor(const QString &path, const QJsonDocument &doc, QString *error)
{
    // The document is unwrapped first because the CBOR conversion starts from a QJsonValue. An
    // empty object or array is still written.
    if (doc.isObject())
        return writeJsonValueCbor(path, doc.object(), error);
    if (doc.isArray())
        return writeJsonValueCbor(path, doc.array(), error);
    // A null document is neither an object nor an array, so it is reported as an error and no file
    // is written.
    setError(error, kErrorFormat);
    return false;
}

// QJsonArray and QJsonObject.
#define VEX_JSON_TYPED_OPS(Type)                                                                                       \
    bool vex_read_json(Type &value, const QString &path, QString *error)                                               \
    {                                                                                                                  \
        return readJsonFile(value, path, error);                                                                       \
    }                                                                                                                  \
    bool vex_parse_json(Type &value, const QByteArray &data, QString *error)                                           \
    {                                                                                                                  \
        return parseJsonBytes(value, data, error);                                                                     \
    }                                                                                                                  \
    bool vex_write_json(const QString &path, const Type &value, QString *error)                                        \
    {                                                                                                                  \
        return vex_write_json(path, QJsonDocument(value), error);                                                      \
    }                                                                                                                  \
    bool vex_read_json_cbor(Type &value, const QString &path, QString *error)                                          \
    {                                                                                                                  \
        return readJsonCbor(value, path, error);                                                                       \
    }                                                                                                                  \
    bool vex_write_json_cbor(const QString &path, const Type &value, QString *error)                                   \
    {                                                                                                                  \
        return writeJsonValueCbor(path, value, error);                                                                 \
    }
// Generates the five read, parse and write functions for each type. Text output is wrapped in a
// QJsonDocument and so shares the indented format, while CBOR output skips the document and
// converts the container directly.
VEX_JSON_TYPED_OPS(QJsonArray)
VEX_JSON_TYPED_OPS(QJsonObject)
#undef VEX_JSON_TYPED_OPS

// Variant containers over their JSON counterparts.
#define VEX_JSON_VARIANT_OPS(Type, Json, toVariant, fromVariant)                                                       \
    bool vex_read_json(Type &value, const QString &path, QString *error)                                               \
    {                                                                                                                  \
        Json json;                                                                                                     \
        if (!vex_read_json(json, path, error))                                                                         \
            return false;                                                                                              \
        value = json.toVariant();                                                                                      \
        return true;                                                                                                   \
    }                                                                                                                  \
    bool vex_parse_json(Type &value, const QByteArray &data, QString *error)                                           \
    {                                                                                                                  \
        Json json;                                                                                                     \
        if (!vex_parse_json(json, data, nullptr)) {                                                                    \
            setError(error, kErrorFormat);                                                                             \
            return false;                                                                                              \
        }                                                                                                              \
        value = json.toVariant();                                                                                      \
        return true;                                                                                                   \
    }                                                                                                                  \
    bool vex_write_json(const QString &path, const Type &value, QString *error)                                        \
    {                                                                                                                  \
        return vex_write_json(path, Json::fromVariant(value), error);                                                  \
    }                                                                                                                  \
    bool vex_read_json_cbor(Type &value, const QString &path, QString *error)                                          \
    {                                                                                                                  \
        Json json;                                                                                                     \
        if (!vex_read_json_cbor(json, path, error))                                                                    \
            return false;                                                                                              \
        value = json.toVariant();                                                                                      \
        return true;                                                                                                   \
    }                                                                                                                  \
    bool vex_write_json_cbor(const QString &path, const Type &value, QString *error)                                   \
    {                                                                                                                  \
        return vex_write_json_cbor(path, Json::fromVariant(value), error);                                             \
    }
VEX_JSON_VARIANT_OPS(QList<QVariant>, QJsonArray, toVariantList, fromVariantList)
VEX_JSON_VARIANT_OPS(vex_variant_map_t, QJsonObject, toVariantMap, fromVariantMap)
VEX_JSON_VARIANT_OPS(vex_variant_hash_t, QJsonObject, toVariantHash, fromVariantHash)
#undef VEX_JSON_VARIANT_OPS

QStringList vex_to_string_list(const QJsonArray &array)
{
    // An element that is not a string becomes an empty one, so positions and length match the
    // array: ["a", 1, "b"] gives "a", "" and "b".
    QStringList list;
    for (const QJsonValue &value : array)
        list.append(value.toString());
    return list;
}

QList<QVariant> vex_to_variant_list(const QJsonArray &array)
{
    // Unlike vex_to_string_list this keeps numbers, booleans and nested containers as typed
    // variants.
    return array.toVariantList();
}

QJsonArray vex_to_json_array(const QStringList &list)
{
    // Strings are added in list order with duplicates kept, so vex_to_string_list gives the same
    // texts back.
    QJsonArray array;
    for (const QString &text : list)
        array.append(text);
    return array;
}

QJsonArray vex_to_json_array(const QList<QVariant> &list)
{
    // Each variant is mapped to a JSON value by its type, so numbers stay numbers and nested lists
    // or maps become arrays or objects.
    return QJsonArray::fromVariantList(list);
}

QString vex_to_string(const QJsonArray &array)
{
    // The result is multi-line text in the same format that vex_write_json puts in a file.
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

QString vex_to_string(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

QJsonArray vex_to_json_array(const QString &text)
{
    // Malformed text, or text that holds an object, gives an empty array. The result cannot be
    // told from that of "[]", so use vex_parse_json where the difference matters.
    return QJsonDocument::fromJson(text.toUtf8()).array();
}

QJsonObject vex_to_json_object(const QString &text)
{
    // As with the array form, a parse error or a top-level array gives an empty object and no
    // message.
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The values are stored as string variants, so vex_hash_to_map restores the same map. The key
// order of the map is lost in the hash.
QHash<QString, QVariant> vex_map_to_hash(const QMap<QString, QString> &map)
{
    QHash<QString, QVariant> hash;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        hash.insert(it.key(), it.value());
    return hash;
}

QMap<QString, QString> vex_hash_to_map(const QHash<QString, QVariant> &hash)
{
    QMap<QString, QString> map;
    // Values are converted with toString: the number 5 becomes "5", while a type with no text
    // form, such as a nested map, becomes an empty string and its key is kept.
    for (auto it = hash.cbegin(); it != hash.cend(); ++it)
        map.insert(it.key(), it.value().toString());
    return map;
}
