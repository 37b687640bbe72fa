// Error lookup: the search order of sections, entry matching and the fallbacks.

#include "error-handler-internal.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QRegularExpression>

using namespace vex::errorhandler;

namespace {
const QString kPhaseAll = QStringLiteral("all");
// These sections close each search, in this order; getInheritList moves them to the end.
const QStringList s_specialPath = {QStringLiteral("Common"), QStringLiteral("default")};
const QString kDefault = QStringLiteral("default");
constexpr auto kUnknown = VEXErrorHandler::COMMON_UNKNOWN_ERROR;

QStringList uniqueAppend(QStringList list, const QStringList &more)
{
    list.append(more);
    list.removeDuplicates();
    return list;
}

// Walks depth first: if A inherits B and C, and B inherits D, the order is A, B, D, C. The test
// against order also ends a cycle, provided the starting section is already in the list.
void appendInherit(const QJsonObject &root, const QString &section, QStringList &order)
{
    for (const QString &name : listAt(root, section + QStringLiteral(".extra.inherit"))) {
        if (name.isEmpty() || order.contains(name))
            continue;
        order.append(name);
        appendInherit(root, name, order);
    }
}

// The default six digits would turn 1234567 into "1.23457e+06"; with twenty it stays "1234567" and
// can equal the text in an entry.
QString numberText(double value)
{
    return QString::number(value, 'g', 20);
}
} // namespace

namespace vex::errorhandler {
// The path is split at each dot, so a section or key name that holds a dot cannot be reached. An
// array on the way gives undefined as well.
QJsonValue valueAt(const QJsonObject &root, const QString &dottedPath)
{
    QJsonValue value = root;
    for (const QString &step : dottedPath.split(QLatin1Char('.'))) {
        if (!value.isObject())
            return QJsonValue(QJsonValue::Undefined);
        value = value.toObject().value(step);
    }
    return value;
}

QString stringAt(const QJsonObject &root, const QString &dottedPath, const QString &def)
{
    const QJsonValue value = valueAt(root, dottedPath);
    return value.isString() ? value.toString() : def;
}

// Only a missing value gives def. One that is present but no whole number, such as the string "12"
// or 1.5, gives 0.
qint64 intAt(const QJsonObject &root, const QString &dottedPath, qint64 def)
{
    const QJsonValue value = valueAt(root, dottedPath);
    if (value.isUndefined())
        return def;
    return value.isDouble() ? value.toInteger() : 0;
}

// Items that are no strings stay in the list as empty text, which appendInherit and the prefix
// search skip. A missing path gives an empty list.
QStringList listAt(const QJsonObject &root, const QString &dottedPath)
{
    QStringList list;
    const QJsonValue value = valueAt(root, dottedPath);
    for (const QJsonValue &item : value.toArray())
        list.append(item.isString() ? item.toString() : QString());
    return list;
}
} // namespace vex::errorhandler

// Prepares a copy of the caller's data for one lookup with the settings of the apiKey's section.
// With an empty root it returns early, and only args may have been filled in.
VEXErrorHandler::ExtraData VEXErrorHandler::generateNewOtherData(const ExtraData &extra, const QString &apiKey)
{
    ExtraData context = extra;
    if (context.args.isEmpty())
        context.args = QStringList{apiKey};
    const QJsonObject root = instance()->getRootObj();
    if (root.isEmpty())
        return context;
    context.appendList = uniqueAppend(context.appendList, listAt(root, apiKey + QStringLiteral(".extra.append")));
    const QStringList join = listAt(root, apiKey + QStringLiteral(".extra.appendJoin"));
    // Unlike the lists, which are merged, the joiner is replaced: the section's first item beats
    // the caller's.
    if (!join.isEmpty())
        context.appendJoin = join.first();
    context.logAppendList =
        uniqueAppend(context.logAppendList, listAt(root, apiKey + QStringLiteral(".extra.logAppend")));
    context.apiKey = apiKey;
    context.errPhase = context.errPhase.trimmed();
    if (!context.values.contains(QStringLiteral("platformName")))
        context.values.insert(QStringLiteral("platformName"), apiKey);
    // Must follow the step above, whose platformName it copies. A name the caller set is kept,
    // even with an empty value.
    if (!context.values.contains(QStringLiteral("logPlatformName")))
        context.values.insert(QStringLiteral("logPlatformName"), context.values.value(QStringLiteral("platformName")));
    context.regionUrl = doublePercent(context.regionUrl);
    context.url = doublePercent(context.url);
    return context;
}

// Orders the sections from specific to general: if X inherits Y, the result is X, Y, Common,
// default.
QStringList VEXErrorHandler::getInheritList(const QJsonObject &root, const QString &apiKey)
{
    if (root.isEmpty())
        return {};
    QStringList order{apiKey};
    appendInherit(root, apiKey, order);
    for (const QString &special : s_specialPath) {
        // Removing first moves a section that was inherited, or is the apiKey itself, to the end,
        // so it is not searched early or twice.
        order.removeAll(special);
        order.append(special);
    }
    return order;
}

// Reads values from the reply body by the section's extra.path, which maps a name to a list of
// paths. A later path that finds a text, number or bool replaces the earlier value; null, objects
// and arrays leave it.
QJsonObject VEXErrorHandler::getPathValue(const QJsonObject &root, const QString &section, const QJsonObject &body)
{
    QJsonObject found;
    const QJsonObject paths = valueAt(root, section + QStringLiteral(".extra.path")).toObject();
    for (auto it = paths.begin(); it != paths.end(); ++it) {
        for (const QJsonValue &pathValue : it.value().toArray()) {
            QJsonValue value = body;
            for (const QString &step : pathValue.toString().split(QLatin1Char('.'))) {
                // This step enters the first array element: "errors.[].reason" reads reason from
                // the first error. Once undefined, the value stays undefined through the remaining
                // steps.
                if (step == QStringLiteral("[]"))
                    value = value.isArray() && !value.toArray().isEmpty() ? value.toArray().first()
                                                                          : QJsonValue(QJsonValue::Undefined);
                else
                    value = value.isObject() ? value.toObject().value(step) : QJsonValue(QJsonValue::Undefined);
            }
            // Values are kept as text because getErrObj compares text: 403 becomes "403" and true
            // becomes "1".
            if (value.isString())
                found.insert(it.key(), value.toString());
            else if (value.isDouble())
                found.insert(it.key(), numberText(value.toDouble()));
            else if (value.isBool())
                found.insert(it.key(), value.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
        }
    }
    return found;
}

// An empty phase or "all" on either side fits everything. Otherwise the entry's text must contain
// the wanted phase, so "start,stop" fits "stop".
bool VEXErrorHandler::isValidErrPhase(const QString &entryPhase, const QString &phase)
{
    const QString entry = entryPhase.trimmed().toLower();
    const QString lookup = phase.toLower();
    return entry.isEmpty() || entry == kPhaseAll || lookup.isEmpty() || lookup == kPhaseAll || entry.contains(lookup);
}

// Compares whole names with regard to case. Splitting an empty defaultKey gives one empty part, so
// an empty customErrName matches an entry without that key.
bool VEXErrorHandler::isDefaultKeyMatch(const QJsonObject &api, const QString &customErrName)
{
    const QStringList parts = api.value("defaultKey").toString().split(QLatin1Char(','));
    for (const QString &part : parts)
        if (part.trimmed() == customErrName)
            return true;
    return false;
}

// Picks the entry whose api conditions all hold, and among several the one with the most. An entry
// on error and $statusCode beats one on error alone; at equal counts the earlier one stays.
QJsonObject VEXErrorHandler::getErrObj(const QJsonArray &entries, const QString &section, const QString &customErrName,
                                       const ExtraData &context)
{
    QJsonObject best;
    qsizetype bestKeys = 0;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        if (!isValidErrPhase(entry.value("phase").toString(), context.errPhase))
            continue;
        const QJsonObject api = entry.value("api").toObject();
        // Entries of the default section are chosen by customErrName, not by conditions, and the
        // first hit is taken.
        if (section == kDefault) {
            if (isDefaultKeyMatch(api, customErrName))
                return entry;
            continue;
        }
        if (api.isEmpty())
            continue;
        bool passed = true;
        for (const QString &key : api.keys()) {
            QString expected = api.value(key).isString() ? api.value(key).toString() : QString();
            // Conditions may hold tr("key") parts, which lets them match a message in the user's
            // language.
            transTrString(expected, false);
            // A condition on a value the context lacks fails, even if it expects empty text.
            if (!context.values.contains(key)) {
                passed = false;
                break;
            }
            const QString actual = context.values.value(key);
            // "/quota/" is a pattern that may match anywhere in the value; an invalid pattern
            // fails. The size test leaves a lone "/" to be compared as text.
            if (expected.size() >= 2 && expected.startsWith(QLatin1Char('/')) && expected.endsWith(QLatin1Char('/'))) {
                const QRegularExpression re(expected.mid(1, expected.size() - 2));
                passed = re.isValid() && re.match(actual).hasMatch();
            } else {
                passed = expected == actual;
            }
            if (!passed)
                break;
        }
        if (passed && api.size() > bestKeys) {
            best = entry;
            bestKeys = api.size();
        }
    }
    return best;
}

// Takes the first entry with the code, without weighing conditions. In the default section the
// code is ignored and customErrName decides.
QJsonObject VEXErrorHandler::getErrObjByVexilCode(ErrCode code, const QJsonArray &entries, const QString &section,
                                                  const QString &customErrName, const ExtraData &context)
{
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        if (!isValidErrPhase(entry.value("phase").toString(), context.errPhase))
            continue;
        if (section == kDefault) {
            if (isDefaultKeyMatch(entry.value("api").toObject(), customErrName))
                return entry;
            continue;
        }
        // The -1 keeps an entry without a code from passing as code 0.
        if (intAt(entry, QStringLiteral("err.vexilCode"), -1) == code)
            return entry;
    }
    return {};
}

// Stops at the first section with a match, so an entry in the platform's own section beats one in
// Common that meets more conditions.
VEXErrorHandler::RetData VEXErrorHandler::getDataWithInheritList(const QJsonObject &root, const QString &apiKey,
                                                                 const NetworkData &reply, const QString &customErrName,
                                                                 ExtraData &context, SearchType kind)
{
    if (root.isEmpty())
        return {};
    QJsonObject body;
    if (!reply.body.isEmpty()) {
        // A body that is no JSON object only costs the values read from it; the search goes on
        // with those already in the context.
        const QJsonDocument doc = QJsonDocument::fromJson(reply.body);
        if (doc.isObject())
            body = doc.object();
        else
            vex_warn(false, kModule, __FILE__, __LINE__, 2, "%s %s Failed to parse net body json data!",
                     apiKey.toUtf8().constData(), "Error handler");
    }
    for (const QString &section : getInheritList(root, apiKey)) {
        const QJsonObject values = getPathValue(root, section, body);
        for (auto it = values.begin(); it != values.end(); ++it) {
            context.values.insert(it.key(), it.value().toString());
            // The names are noted so that alertValues escapes these values in alert text. The
            // values also stay in the context for the sections that follow.
            if (!context.replyValueNames.contains(it.key()))
                context.replyValueNames.append(it.key());
        }
        const QJsonArray entries = valueAt(root, section + QStringLiteral(".data")).toArray();
        if (entries.isEmpty()) {
            vex_warn(false, kModule, __FILE__, __LINE__, 2, "%s %s config failed, not found this sheet key!",
                     "Error handler", section.toUtf8().constData());
            continue;
        }
        const QJsonObject entry = getErrObj(entries, section, customErrName, context);
        if (!entry.isEmpty())
            return fillRetDataWithMatchObj(entry, section, context, kind);
    }
    return {};
}

VEXErrorHandler::RetData VEXErrorHandler::fillRetDataWithMatchObj(const QJsonObject &entry, const QString &section,
                                                                  ExtraData &context, SearchType kind)
{
    RetData record;
    if (entry.isEmpty())
        return record;
    record.isMatched = true;
    record.vexilCode = static_cast<ErrCode>(intAt(entry, QStringLiteral("err.vexilCode"), 0));
    record.vexilName = stringAt(entry, QStringLiteral("err.vexilName"));
    // Both values go in before the alert text is built, which may hold {{vexilCode}} or
    // {{vexilName}}.
    context.values.insert(QStringLiteral("vexilCode"), QString::number(record.vexilCode));
    context.values.insert(QStringLiteral("vexilName"), record.vexilName);

    const auto [message, key] =
        getOriginalAlertString(entry, QStringLiteral("err.msgKey"), QStringLiteral("err.msgText"));
    record.alertMsg = dealOriginalAlertString(message, entry, context);
    record.alertKey = doublePercent(key);
    record.matchedEntry = entry;

    bool ok = false;
    const QString alertName = stringAt(entry, QStringLiteral("err.alertType"));
    const int alert = QMetaEnum::fromType<AlertType>().keyToValue(alertName.toUtf8().constData(), &ok);
    record.alertType = ok && !alertName.isEmpty() ? static_cast<AlertType>(alert) : Error;
    const QString errorName = stringAt(entry, QStringLiteral("err.errorType"));
    const int error = QMetaEnum::fromType<ErrorType>().keyToValue(errorName.toUtf8().constData(), &ok);
    record.errorType = ok && !errorName.isEmpty() ? static_cast<ErrorType>(error) : Other;

    // Copied only now, with the values and append lines complete, because the display step fills
    // its texts from record.extraData.
    record.extraData = context;
    record.macroPrefix = record.vexilName;
    const QJsonObject root = instance()->getRootObj();
    for (const QString &prefix : listAt(root, QStringLiteral("default.extra.macroPrefix"))) {
        // The first listed prefix that fits wins, so a longer one must stand before a shorter one
        // that it begins with. Without a fit the full name stays.
        if (!prefix.isEmpty() && record.vexilName.startsWith(prefix)) {
            record.macroPrefix = prefix;
            break;
        }
    }
    // A hit in the default section counts as a fallback, except in a search by name, where that
    // section is the target.
    if ((kind != SearchByCustomErrName && section == kDefault) || record.vexilCode == kUnknown)
        record.isExactMatch = false;

    QStringList lines;
    if (record.vexilCode == COMMON_NETWORK_ERROR) {
        lines.append(QStringLiteral("network error"));
    } else {
        for (QString line : context.logAppendList) {
            // Unknown placeholders are erased here, unlike in alert text, so "id={{id}}" becomes
            // "id=".
            replaceValString(line, context.values, true);
            lines.append(line);
        }
    }
    record.logAppendText = lines.join(QLatin1Char('\n'));
    printLog(record);
    return record;
}

// Fills a record the search left unmatched, in three steps: the given code in each section, then
// COMMON_UNKNOWN_ERROR, then a built-in text. A matched or suppressed record is left alone.
void VEXErrorHandler::fillUnknownDataIfEmpty(RetData &record, ErrCode code, const QString &apiKey,
                                             const QString &customErrName, ExtraData &context, SearchType kind)
{
    // With fillUnknown off, the record stays unmatched at the unknown code, and showAlertInMain
    // then displays nothing.
    if (record.isMatched || record.suppressed || (code == kUnknown && !context.fillUnknown))
        return;
    const QJsonObject root = instance()->getRootObj();
    for (const QString &section : getInheritList(root, apiKey)) {
        const QJsonArray entries = valueAt(root, section + QStringLiteral(".data")).toArray();
        const QJsonObject entry = getErrObjByVexilCode(code, entries, section, customErrName, context);
        if (!entry.isEmpty()) {
            record = fillRetDataWithMatchObj(entry, section, context, kind);
            return;
        }
    }
    if (code != kUnknown) {
        // Recurses once at most, since the second call already has the unknown code.
        fillUnknownDataIfEmpty(record, kUnknown, apiKey, customErrName, context, kind);
        return;
    }
    // Reached when no section has a fitting entry or the root is empty, so the record is built
    // without one.
    record.isMatched = true;
    record.alertKey = QStringLiteral("Common.Unknown.Error");
    record.alertMsg = translate(record.alertKey);
    record.vexilCode = kUnknown;
    record.vexilName = QString::fromLatin1(QMetaEnum::fromType<ErrCode>().valueToKey(kUnknown));
    record.isExactMatch = false;
    record.macroPrefix = QStringLiteral("COMMON_");
    record.extraData = context;
    printLog(record);
}

VEXErrorHandler::RetData VEXErrorHandler::getAlertString(const NetworkData &reply, const QString &apiKey,
                                                         const QString &customErrName, const ExtraData &extra)
{
    const QJsonObject root = instance()->getRootObj();
    ExtraData context = generateNewOtherData(extra, apiKey);
    // Kept as a value so that an entry's api conditions can test the status like a reply field.
    context.values.insert(QStringLiteral("$statusCode"), QString::number(reply.statusCode));
    RetData record;
    // Values 1 to 99 skip the reply body and go by COMMON_NETWORK_ERROR; 0 or 100 goes through the
    // entry search.
    if (reply.networkError >= 1 && reply.networkError <= 99) {
        ExtraData networkContext = generateNewOtherData(context, apiKey);
        fillUnknownDataIfEmpty(record, COMMON_NETWORK_ERROR, apiKey, customErrName, networkContext, SearchByVexilCode);
    } else {
        record = getDataWithInheritList(root, apiKey, reply, customErrName, context, SearchByNetworkOrErrCode);
    }
    fillUnknownDataIfEmpty(record, kUnknown, apiKey, customErrName, context, SearchByNetworkOrErrCode);
    return record;
}

VEXErrorHandler::RetData VEXErrorHandler::getAlertStringByVexilCode(ErrCode code, const QString &apiKey,
                                                                    const QString &customErrName,
                                                                    const ExtraData &extra)
{
    ExtraData context = generateNewOtherData(extra, apiKey);
    RetData record;
    fillUnknownDataIfEmpty(record, code, apiKey, customErrName, context, SearchByVexilCode);
    return record;
}

// The apiKey only shapes the context. The search starts from the default section, whose order
// still puts Common before it.
VEXErrorHandler::RetData VEXErrorHandler::getAlertStringByCustomErrName(const QString &customErrName,
                                                                        const QString &apiKey, const ExtraData &extra)
{
    const QJsonObject root = instance()->getRootObj();
    ExtraData context = generateNewOtherData(extra, apiKey);
    RetData record = getDataWithInheritList(root, kDefault, {}, customErrName, context, SearchByCustomErrName);
    fillUnknownDataIfEmpty(record, kUnknown, QString(), customErrName, context, SearchByCustomErrName);
    return record;
}

VEXErrorHandler::RetData VEXErrorHandler::getAlertStringByErrCode(const QString &errCode, const QString &apiKey,
                                                                  const QString &customErrName, const ExtraData &extra)
{
    const QJsonObject root = instance()->getRootObj();
    ExtraData context = generateNewOtherData(extra, apiKey);
    // The code joins the values as errorCode, for entries with an api condition of that name.
    context.values.insert(QStringLiteral("errorCode"), errCode);
    RetData record = getDataWithInheritList(root, apiKey, {}, customErrName, context, SearchByNetworkOrErrCode);
    fillUnknownDataIfEmpty(record, kUnknown, apiKey, customErrName, context, SearchByNetworkOrErrCode);
    return record;
}
