/*
 * Evaluates version conditions such as ">=1.2&&<2.0", and holds helpers that compare versions and
 * variants, convert date-times and parse key=value text. ConditionReader goes through the
 * condition once from left to right: readOperator yields the next token, readComparison turns a
 * comparison into a bool, and placeValue or placeOperator puts the result on a stack. Pending ||
 * operators wait there until reduce folds them, at a closing parenthesis or at the end of the
 * text. The other helpers keep no state between calls.
 */
#include "vex-version.h"

#include "vex-mac-api.h"

#include <QList>
#include <QStringList>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Relies on the comparison operators being neighbours in the enum, with Equal first and
// GreaterEqual last.
bool isValue(Condition::Op op)
{
    return op >= Condition::Equal && op <= Condition::GreaterEqual;
}

// A value on the stack keeps the operator of its comparison as its op, which is how isValue tells
// it from &&, || and parentheses.
class ConditionReader
{
public:
    ConditionReader(const QByteArray &text, const QVersionNumber &version) : m_text(text), m_version(version) {}

    // An empty result means the condition could not be read, which callers can tell from a
    // condition that is false.
    std::optional<bool> evaluate()
    {
        if (m_text.isEmpty())
            return std::nullopt;
        while (m_pos < m_text.size()) {
            const Condition::Op op = readOperator();
            if (op == Condition::Error)
                return std::nullopt;
            if (isValue(op)) {
                const std::optional<bool> outcome = readComparison(op);
                // Fails when the number is missing or when the value stands where none may follow,
                // as the second one in "=1=2".
                if (!outcome || !placeValue(op, *outcome))
                    return std::nullopt;
            } else if (!placeOperator(op)) {
                return std::nullopt;
            }
        }
        // The return value is ignored on purpose: reduce() gives true only on meeting a "(", so a
        // plain "A||B" ends in false although it was folded. The stack check below decides.
        if (m_stack.size() > 1)
            reduce();
        if (m_stack.size() != 1 || !isValue(m_stack.back().op))
            return std::nullopt;
        return m_stack.back().value;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos) == ' ')
            ++m_pos;
    }

    // Past the end it gives '\0', so looking one character ahead needs no bounds check at the
    // call.
    char peek(qsizetype offset = 0) const { return m_pos + offset < m_text.size() ? m_text.at(m_pos + offset) : '\0'; }

    Condition::Op readOperator()
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            return Condition::Error;
        const char c = peek();
        const char next = peek(1);
        switch (c) {
        case '&':
            m_pos += next == '&' ? 2 : 1;
            return next == '&' ? Condition::And : Condition::Error;
        case '|':
            m_pos += next == '|' ? 2 : 1;
            return next == '|' ? Condition::Or : Condition::Error;
        case '<':
            m_pos += next == '=' ? 2 : 1;
            return next == '=' ? Condition::LessEqual : Condition::Less;
        case '>':
            m_pos += next == '=' ? 2 : 1;
            return next == '=' ? Condition::GreaterEqual : Condition::Greater;
        case '=':
            // Equality is a single '='; in "==1" the second one is left for readComparison, which
            // finds no digit and fails.
            ++m_pos;
            return Condition::Equal;
        case '(':
            ++m_pos;
            return Condition::LeftParen;
        case ')':
            ++m_pos;
            return Condition::RightParen;
        default:
            return Condition::Error;
        }
    }

    // Reads an optional "win" or "mac" in any letter case, then digits and dots with no blank
    // between tag and number. An untagged number is treated like a "mac" one.
    std::optional<bool> readComparison(Condition::Op op)
    {
        skipBlanks();
        Condition::OS os = Condition::None;
        const QByteArray tag = m_text.mid(m_pos, 3).toLower();
        if (tag == "win") {
            os = Condition::Win;
            m_pos += 3;
        } else if (tag == "mac") {
            os = Condition::Mac;
            m_pos += 3;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (std::isdigit(static_cast<unsigned char>(peek())) || peek() == '.'))
            ++m_pos;
        if (m_pos == start)
            return std::nullopt;
        // Conditions for the other system are false here. The test comes after the number has been
        // read, so the position is past it and "=win" without a number is still an error.
        if (os == Condition::Win)
            return false;
        // Trailing zeros count in QVersionNumber: 1.2 sorts below 1.2.0, so "=1.2" does not hold
        // for version 1.2.0.
        const QVersionNumber wanted = QVersionNumber::fromString(QString::fromLatin1(m_text.mid(start, m_pos - start)));
        const int order = QVersionNumber::compare(m_version, wanted);
        switch (op) {
        case Condition::Equal:
            return order == 0;
        case Condition::Less:
            return order < 0;
        case Condition::LessEqual:
            return order <= 0;
        case Condition::Greater:
            return order > 0;
        case Condition::GreaterEqual:
            return order >= 0;
        default:
            return std::nullopt;
        }
    }

    // A value after && is combined with its left neighbour at once, one after || is only pushed,
    // and so && binds tighter. Take ">=1.0||>=2.0&&<3.0" with version 1.5: the stack holds true,
    // ||, false; the last comparison is true and gives false && true = false; reduce() then gives
    // true || false = true.
    bool placeValue(Condition::Op op, bool value)
    {
        if (m_stack.empty() || m_stack.back().op == Condition::Or || m_stack.back().op == Condition::LeftParen) {
            m_stack.push_back({op, value});
            return true;
        }
        if (m_stack.back().op == Condition::And) {
            m_stack.pop_back();
            if (m_stack.empty() || !isValue(m_stack.back().op))
                return false;
            m_stack.back().value = m_stack.back().value && value;
            return true;
        }
        return false;
    }

    bool placeOperator(Condition::Op op)
    {
        switch (op) {
        case Condition::And:
        case Condition::Or:
            // A binary operator needs a finished value on its left, so a condition cannot begin
            // with && or ||.
            if (m_stack.empty() || !isValue(m_stack.back().op))
                return false;
            m_stack.push_back({op, true});
            return true;
        case Condition::LeftParen:
            if (!m_stack.empty() && m_stack.back().op != Condition::And && m_stack.back().op != Condition::Or)
                return false;
            m_stack.push_back({op, true});
            return true;
        case Condition::RightParen:
            // Refuses "()" and a group that ends in an operator.
            if (m_stack.empty() || !isValue(m_stack.back().op))
                return false;
            // Without an open parenthesis, reduce() runs out of entries and returns false, which
            // makes "=1)" unreadable.
            return reduce();
        default:
            return false;
        }
    }

    // Folds the top value leftwards over || until it meets the "(" of its group, which it removes.
    // For "(A||B)" with A true and B false the stack goes from (, true, ||, false to (, true and
    // then to true.
    bool reduce()
    {
        if (m_stack.size() < 2)
            return false;
        const Condition top = m_stack.back();
        m_stack.pop_back();
        const Condition below = m_stack.back();
        m_stack.pop_back();
        if (below.op == Condition::LeftParen) {
            m_stack.push_back(top);
            return true;
        }
        if (below.op == Condition::Or && !m_stack.empty() && isValue(m_stack.back().op)) {
            m_stack.back().value = m_stack.back().value || top.value;
            return reduce();
        }
        return false;
    }

    // Both are references, so the reader must not outlive its arguments; vex_check_version uses it
    // only as a temporary.
    const QByteArray &m_text;
    const QVersionNumber &m_version;
    qsizetype m_pos = 0;
    std::vector<Condition> m_stack;
};

bool isSigned(int type)
{
    return type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Long || type == QMetaType::Short;
}

bool isUnsigned(int type)
{
    return type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::ULong ||
           type == QMetaType::UShort;
}

} // namespace

std::optional<bool> vex_check_version(const QByteArray &condition, const QVersionNumber &version)
{
    return ConditionReader(condition, version).evaluate();
}

// Reduces the order to -1, 0 or 1. Parsing stops at the first part that is no number, so
// "1.2-beta" compares as 1.2.
int vex_compare_version(const QString &a, const QString &b)
{
    const int order = QVersionNumber::compare(QVersionNumber::fromString(a), QVersionNumber::fromString(b));
    return order > 0 ? 1 : (order < 0 ? -1 : 0);
}

bool vex_is_equal(const QVariant &a, const QVariant &b, Qt::CaseSensitivity cs)
{
    // Two nulls are equal even when their types differ, so this has to come before the type check.
    if (a.isNull() && b.isNull())
        return true;
    // No conversion between types: an int 1 and a long long 1 are different.
    const int type = a.metaType().id();
    if (type != b.metaType().id())
        return false;
    if (!a.isValid())
        return true;
    if (type == QMetaType::Bool)
        return a.toBool() == b.toBool();
    if (isSigned(type))
        return a.toLongLong() == b.toLongLong();
    if (isUnsigned(type))
        return a.toULongLong() == b.toULongLong();
    // The tolerance is absolute: 1.0 and 1.0000000001 are equal, being 1e-10 apart.
    if (type == QMetaType::Double || type == QMetaType::Float)
        return std::fabs(a.toDouble() - b.toDouble()) < 1e-9;
    if (type == QMetaType::QString)
        return QString::compare(a.toString(), b.toString(), cs) == 0;
    if (type == QMetaType::QStringList) {
        const QStringList x = a.toStringList();
        const QStringList y = b.toStringList();
        if (x.size() != y.size())
            return false;
        // Order matters: the same strings in another order are not equal.
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (QString::compare(x.at(i), y.at(i), cs) != 0)
                return false;
        }
        return true;
    }
    if (type == QMetaType::QVariantList) {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            // Goes through the same function again, so lists and maps may nest and cs reaches the
            // inner strings.
            if (!vex_is_equal(x.at(i), y.at(i), cs))
                return false;
        }
        return true;
    }
    if (type == QMetaType::QVariantMap)
        return vex_is_equal(a.toMap(), b.toMap(), cs);
    if (type == QMetaType::QVariantHash)
        return vex_is_equal(a.toHash(), b.toHash(), cs);
    return true;
}

bool vex_is_equal(const QMap<QString, QVariant> &a, const QMap<QString, QVariant> &b, Qt::CaseSensitivity cs)
{
    // The explicit template arguments pick the overload that takes a comparer; the values come
    // back through the variant version above.
    return vex_is_equal<QString, QVariant>(
        a, b, [cs](const QVariant &x, const QVariant &y) { return vex_is_equal(x, y, cs); });
}

bool vex_is_equal(const QHash<QString, QVariant> &a, const QHash<QString, QVariant> &b, Qt::CaseSensitivity cs)
{
    return vex_is_equal<QString, QVariant>(
        a, b, [cs](const QVariant &x, const QVariant &y) { return vex_is_equal(x, y, cs); });
}

void vex_get_current_datetime(vex_datetime_t &dt)
{
    vex_mac_datetime_t now;
    vex_libutil_api_mac::vex_get_current_datetime(now);
    dt.year = static_cast<uint32_t>(now.year);
    dt.month = static_cast<uint32_t>(now.month);
    dt.day = static_cast<uint32_t>(now.day);
    dt.hour = static_cast<uint32_t>(now.hour);
    dt.minute = static_cast<uint32_t>(now.minute);
    dt.second = static_cast<uint32_t>(now.second);
    // Cut, not rounded: 999999999 nanoseconds give 999, never 1000.
    dt.millisecond = static_cast<uint32_t>(now.nanosecond / 1000000);
    dt.offset = now.offset;
}

QString vex_datetime_to_string(const vex_datetime_t &dt)
{
    const char sign = dt.offset < 0 ? '-' : '+';
    // The offset is in seconds. Its sign is printed separately so that hours and minutes come from
    // a positive number: -12600 gives 3 hours and 1800 / 60 = 30 minutes, written "-03:30".
    const long magnitude = std::labs(static_cast<long>(dt.offset));
    char buffer[40];
    std::snprintf(buffer, sizeof(buffer), "%04u-%02u-%02u %02u:%02u:%02u.%03u%c%02ld:%02ld", dt.year, dt.month, dt.day,
                  dt.hour, dt.minute, dt.second, dt.millisecond, sign, magnitude / 3600, (magnitude % 3600) / 60);
    return QString::fromLatin1(buffer);
}

time_t vex_datetime_to_time_t(const vex_datetime_t &dt)
{
    struct tm tm = {};
    // struct tm counts years from 1900 and months from 0.
    tm.tm_year = static_cast<int>(dt.year) - 1900;
    tm.tm_mon = static_cast<int>(dt.month) - 1;
    tm.tm_mday = static_cast<int>(dt.day);
    tm.tm_hour = static_cast<int>(dt.hour);
    tm.tm_min = static_cast<int>(dt.minute);
    tm.tm_sec = static_cast<int>(dt.second);
    // Lets mktime work out whether daylight saving time applies; it reads the fields as local time
    // and returns -1 when it cannot convert them.
    tm.tm_isdst = -1;
    return mktime(&tm);
}

QMap<QString, QString> vex_parse(const QString &text, const QRegularExpression &separator)
{
    QMap<QString, QString> result;
    const QStringList parts = text.trimmed().split(separator, Qt::SkipEmptyParts);
    for (const QString &rawPart : parts) {
        const QString part = rawPart.trimmed();
        if (part.isEmpty())
            continue;
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        // Skips parts without '=' and those with an empty key.
        if (eq <= 0)
            continue;
        // Only the first '=' separates, so "a=b=c" gives key "a" and value "b=c". Blanks next to
        // the '=' are kept, and a repeated key takes its last value.
        result.insert(part.left(eq), part.mid(eq + 1));
    }
    return result;
}
