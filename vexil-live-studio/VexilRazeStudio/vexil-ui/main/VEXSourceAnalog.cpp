#include "VEXSourceAnalog.h"

#include <VEXAction.h>

#include <liblog.h>
#include <vex-frontend-api.h>
#include <vex-rsm-manager.h>

#include <rir/rir-data.h>
#include <rir/rir-source-info.h>

#include <QJsonValue>
#include <QStringList>

#include <cmath>

#define SOURCE_ANALOG_MODULE "SourceAnalog"

namespace {

constexpr int kSourceAnalogType = 4;

QVariant byIndex(const QVariant &value, const QStringList &names)
{
    const long long index = value.toLongLong();
    return index >= 0 && index < names.size() ? names.at(int(index)) : QString();
}

} // namespace

QVariant chatV2Convert(const QVariant &value)
{
    return byIndex(value.toLongLong() % 10, {QStringLiteral("Text"), QStringLiteral("Box"), QStringLiteral("Bubble"),
                                             QStringLiteral("Neon"), QStringLiteral("Dynamic")});
}

QVariant timerClockTemplateConvert(const QVariant &value)
{
    return byIndex(value, {QStringLiteral("basic"), QStringLiteral("round"), QStringLiteral("flip"),
                           QStringLiteral("message"), QStringLiteral("tech"), QStringLiteral("second")});
}

QVariant timerClockMoldConvert(const QVariant &value)
{
    return byIndex(value, {QStringLiteral("clock"), QStringLiteral("razeTimer"), QStringLiteral("flip"),
                           QStringLiteral("countDown"), QStringLiteral("countUp")});
}

QString getMotionStyleString(long long style)
{
    return byIndex(style, {QStringLiteral("shaking"), QStringLiteral("random"), QStringLiteral("wave")}).toString();
}

const QMap<QString, QList<SourceAnalogData>> &sourceKeyAndAnalogDatas()
{
    using T = SourceAnalogData;
    static const QMap<QString, QList<SourceAnalogData>> table{
        {QStringLiteral("vexil_chatv2_source"),
         {T(T::Integer, QStringLiteral("Chat.Template.List"), QStringLiteral("templateName"), chatV2Convert),
          T(T::String, QStringLiteral("Chat.Font/chatFontFamily"), QStringLiteral("fontFamily"), {})}},
        {QStringLiteral("vexil_text_motion_source"),
         {T(T::String, QStringLiteral("templateName")),
          T(T::String, QStringLiteral("TextMotion.Text/font-family"), QStringLiteral("fontFamily"), {})}},
        {QStringLiteral("vexil_timer_source"),
         {T(T::Integer, QStringLiteral("template_list"), QStringLiteral("templateName"), timerClockTemplateConvert),
          T(T::Integer, QStringLiteral("timer_type"), QStringLiteral("clockType"), timerClockMoldConvert),
          // The timer source's own key, spelled as it stores it.
          T(T::String, QStringLiteral("font_famliy/font-family"), QStringLiteral("fontFamily"), {})}},
    };
    return table;
}

QVariant getData(RIRData data, const QString &key, SourceAnalogData::DataType type)
{
    if (!data)
        return {};
    const QByteArray name = key.toUtf8();
    switch (type) {
    case SourceAnalogData::String:
        return QString::fromUtf8(rir_data_get_string(data, name.constData()));
    case SourceAnalogData::Integer:
        return qint64(rir_data_get_int(data, name.constData()));
    case SourceAnalogData::Boolean:
        return rir_data_get_bool(data, name.constData());
    case SourceAnalogData::Double:
        return rir_data_get_double(data, name.constData());
    }
    return {};
}

QVariant getData(RIRData data, const QList<QString> &path, SourceAnalogData::DataType type, bool logMissing, int depth)
{
    RIRData current = data;
    for (int i = depth; current && i < path.size(); ++i) {
        if (i == path.size() - 1)
            return getData(current, path.at(i), type);
        current = RIRDataAutoRelease(rir_data_get_obj(current, path.at(i).toUtf8().constData()));
    }
    if (logMissing)
        VEX_LOG_ERROR(SOURCE_ANALOG_MODULE, "cannot find value,please check key, key = %s",
                      qUtf8Printable(QStringList(path).join(QLatin1Char('/'))));
    return {};
}

bool isEqual(const QVariant &a, const QVariant &b, SourceAnalogData::DataType type)
{
    switch (type) {
    case SourceAnalogData::String:
        return a.toString() == b.toString();
    case SourceAnalogData::Integer:
        return qint32(a.toLongLong()) == qint32(b.toLongLong());
    case SourceAnalogData::Boolean:
        return a.toBool() == b.toBool();
    case SourceAnalogData::Double:
        return std::fabs(a.toDouble() - b.toDouble()) < 1e-9;
    }
    return true;
}

std::pair<bool, QJsonObject> specialDataMatch(const char *id, RIRData before, RIRData after)
{
    if (unsigned(rir_source_get_icon_type(id)) != VEX_ICON_TYPE_CHAT_TEMPLATE)
        return {false, {}};
    const QStringList motion{QStringLiteral("Chat.Motion")};
    auto at = [&motion](const char *key) { return motion + QStringList{QString::fromUtf8(key)}; };
    if (!getData(after, at("isCheckChatMotion"), SourceAnalogData::Boolean, true, 0).toBool())
        return {false, {}};
    const QVariant styleBefore = getData(before, at("chatMotionStyle"), SourceAnalogData::Integer, false, 0);
    const bool onBefore = getData(before, at("isCheckChatMotion"), SourceAnalogData::Boolean, false, 0).toBool();
    const QVariant styleAfter = getData(after, at("chatMotionStyle"), SourceAnalogData::Integer, true, 0);
    if (styleBefore.toLongLong() != styleAfter.toLongLong() || !onBefore)
        return {true, QJsonObject{{QStringLiteral("motionStyle"), getMotionStyleString(styleAfter.toLongLong())}}};
    return {false, {}};
}

void chatv2SourceDataConvert(QJsonObject &detail, RIRData after)
{
    vex::rsm::IResourceManager *manager = vex::rsm::getResourceManager();
    const QList<vex::rsm::Item> items =
        manager ? manager->getItems(QStringLiteral("chatBackground")) : QList<vex::rsm::Item>();
    const long long chosen = rir_data_get_int(after, "Chat.Bk.Template.List");
    if (chosen < 0 || chosen >= items.size())
        return;
    const long long control = rir_data_get_int(after, "Chat.Bk.Control");
    detail.insert(QStringLiteral("bgControl"), control == 0);
    if (control != 0)
        return;
    QString englishName;
    QStringList colours;
    for (const vex::rsm::Item &item : items) {
        if (item.attr(QStringList{QStringLiteral("properties"), QStringLiteral("itemNo")}, 0).toLongLong() != chosen)
            continue;
        englishName =
            item.attr(QStringList{QStringLiteral("properties"), QStringLiteral("item_name"), QStringLiteral("en")})
                .toString();
        colours = item.attr(QStringList{QStringLiteral("properties"), QStringLiteral("color"),
                                        QStringLiteral("default_color")})
                      .toStringList();
        detail.insert(QStringLiteral("bgTemplate"), englishName);
        break;
    }
    if (rir_data_get_int(after, "Chat.Bk.Color.Mode") != 0) {
        detail.insert(QStringLiteral("bgCustomColor"), QStringLiteral("Chat.Bk.Color.Mode.Custom"));
        return;
    }
    const long long colour = rir_data_get_int(after, englishName.toLower().toUtf8().constData());
    detail.insert(QStringLiteral("bgDefaultColor"),
                  colour >= 0 && colour < colours.size() ? colours.at(int(colour)) : QString());
}

void sendSRELog(const char *id, const QJsonObject &detail)
{
    const unsigned icon = unsigned(rir_source_get_icon_type(id));
    const QByteArray templateName = detail.value(QStringLiteral("templateName")).toVariant().toString().toUtf8();
    if (icon == VEX_ICON_TYPE_CHAT_TEMPLATE) {
        const QByteArray background = detail.value(QStringLiteral("bgTemplate")).toString().toUtf8();
        const vex_log_fields_t fields{{"chatTemplateId", templateName.constData()},
                                      {"chatBackgroundName", background.constData()}};
        VEX_LOGEX(VEX_LOG_LEVEL_INFO, id, fields, "sre:%s", id);
    } else if (icon == VEX_ICON_TYPE_TEXT_TEMPLATE) {
        const vex_log_fields_t fields{{"textTemplateId", templateName.constData()}};
        VEX_LOGEX(VEX_LOG_LEVEL_INFO, id, fields, "sre:%s", id);
    }
}

void sendVexilSourceAnalog(const char *id, RIRData before, RIRData after)
{
    const QString typeId = id ? QString::fromUtf8(id) : QString();
    const auto found = sourceKeyAndAnalogDatas().constFind(typeId);
    if (found == sourceKeyAndAnalogDatas().cend())
        return;
    auto [changed, detail] = specialDataMatch(id, before, after);
    for (const SourceAnalogData &entry : found.value()) {
        const QList<QString> path = entry.key.split(QLatin1Char('/'));
        const QVariant newValue = getData(after, path, entry.type, true, 0);
        const QString name = entry.alias.isEmpty() ? path.last() : entry.alias;
        detail.insert(name, QJsonValue::fromVariant(entry.converter ? entry.converter(newValue) : newValue));
        const QVariant oldValue = getData(before, path, entry.type, false, 0);
        if (!isEqual(oldValue, newValue, entry.type))
            changed = true;
    }
    if (!changed)
        return;
    if (typeId == QLatin1String("vexil_chatv2_source"))
        chatv2SourceDataConvert(detail, after);
    sendSRELog(id, detail);
    vex_send_analog(AnalogType(kSourceAnalogType),
                    QVariantMap{{QStringLiteral("sourceType"), action::GetActionSourceID(id)},
                                {QStringLiteral("detail"), detail.toVariantMap()}});
}
