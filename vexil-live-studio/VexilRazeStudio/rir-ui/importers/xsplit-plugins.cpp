// XSplit's built-in plug-in items: image slide shows, title texts and web
// pages become sources of their kind; other plug-ins have no kind here.
#include "importer-steps.h"

#include <QJsonDocument>

namespace {

QJsonValue copied(const QJsonValue &value)
{
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

bool parsed(const QString &text, QJsonDocument &document)
{
    QJsonParseError error{};
    document = QJsonDocument::fromJson(text.toUtf8(), &error);
    return error.error == QJsonParseError::NoError;
}

// The image array, then the options after it; empty settings unless both parse.
QJsonObject slideShow(const QString &text)
{
    const qsizetype marker = text.indexOf(QLatin1String("images\":["));
    if (marker < 0)
        return {};
    // Doubled backslashes are Windows path separators.
    QString rest = text.mid(marker + 8).replace(QLatin1String("\\\\"), QLatin1String("/"));
    const qsizetype close = rest.indexOf(QLatin1Char(']'));
    if (close < 0)
        return {};
    QJsonDocument images;
    if (!parsed(rest.left(close + 1), images))
        return {};
    QString optionsText = rest.mid(close + 1);
    if (optionsText.isEmpty())
        return {};
    optionsText[0] = QLatin1Char('{');
    QJsonDocument options;
    if (!parsed(optionsText, options))
        return {};
    QJsonArray files;
    for (const QJsonValue &image : images.array())
        files.append(QJsonObject{{"value", image.toString()}});
    const QJsonObject values = options.object();
    return QJsonObject{
        {"randomize", copied(values.value(QLatin1String("random")))},
        {"slide_time", values.value(QLatin1String("delay")).toDouble() * 1000.0 + 700.0},
        {"files", files},
    };
}

int outlineWidth(const QString &outline)
{
    if (outline == QLatin1String("thin"))
        return 10;
    if (outline == QLatin1String("thick"))
        return 20;
    if (outline == QLatin1String("thicker"))
        return 40;
    if (outline == QLatin1String("thinner"))
        return 5;
    return 0;
}

int32_t colour(const QJsonObject &title, const char *key)
{
    return hex_string_to_int(title.value(QLatin1String(key)).toString().toStdString());
}

// The title's JSON as it stands: it holds no paths, and its escapes must
// survive for it to parse.
QJsonObject titleText(const QString &text)
{
    const qsizetype start = text.indexOf(QLatin1String("*{"));
    QJsonDocument document;
    if (!parsed(start < 0 ? text : text.mid(start + 1), document) || !document.isObject())
        return {};
    const QJsonObject title = document.object();
    const int width = outlineWidth(title.value(QLatin1String("outline")).toString());
    QString valign = title.value(QLatin1String("vertAlign")).toString();
    if (valign == QLatin1String("middle"))
        valign = QStringLiteral("center");
    return QJsonObject{
        {"text", copied(title.value(QLatin1String("text")))},
        {"font", QJsonObject{{"face", copied(title.value(QLatin1String("fontStyle")))}, {"size", 200}}},
        {"outline", width > 0},
        {"outline_size", width},
        {"outline_color", colour(title, "outlineColor")},
        {"color", colour(title, "color")},
        {"align", copied(title.value(QLatin1String("textAlign")))},
        {"valign", valign},
        {"alpha", copied(title.value(QLatin1String("opacity")))},
    };
}

} // namespace

XSplitPlugin translate_plugin(const QString &text)
{
    if (text.startsWith(QLatin1String("html:plugin:imageslideshowplg*")))
        return {QStringLiteral("slideshow"), slideShow(text)};
    if (text.startsWith(QLatin1String("html:plugin:titleplg")))
        return {QStringLiteral("text_gdiplus"), titleText(text)};
    if (text.startsWith(QLatin1String("http"))) {
        const qsizetype star = text.indexOf(QLatin1Char('*'));
        return {QStringLiteral("browser_source"), QJsonObject{{"url", star < 0 ? text : text.left(star)}}};
    }
    return {};
}

// Letters count in either case and any other character makes the text 0:
// valuing every non-digit as its code minus 55 turned "#ff8000" and other
// lower-case colours into wrong ones.
int32_t hex_string_to_int(std::string text)
{
    if (!text.empty() && text.front() == '#')
        text.erase(0, 1);
    uint32_t value = 0;
    for (const char c : text) {
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (c >= 'A' && c <= 'F')
            digit = uint32_t(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            digit = uint32_t(c - 'a' + 10);
        else
            return 0;
        value = value * 16 + digit;
    }
    return int32_t(value);
}
