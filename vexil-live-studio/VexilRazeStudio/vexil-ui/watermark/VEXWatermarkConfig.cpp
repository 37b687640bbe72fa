/*
 * Reads placement and schedule for one channel key out of a policy document while the object is
 * constructed. A chain of Readers walks down policy, key and resource, each naming its place in
 * the document when a value is missing or of the wrong type. The schedule is read before the
 * placement, and numbers go into their fields as soon as they pass. A fault therefore ends the
 * reading but leaves earlier values set and later ones at their defaults; it is logged, not
 * thrown.
 */
#include "VEXWatermarkConfig.h"

#include <rir/rir-scene.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace {

// One JSON object with its dotted path, for messages such as "key 'policy.vexil.resource' is
// missing". The first error sticks: has then refuses every further read, so the message names the
// first fault.
struct Reader
{
    QJsonObject object;
    std::string path;
    std::string error;

    bool has(const char *key, bool (QJsonValue::*isType)() const, const char *type)
    {
        if (!error.empty())
            return false;
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined()) {
            error = "key '" + path + key + "' is missing";
            return false;
        }
        if (!(value.*isType)()) {
            error = "key '" + path + key + "' is not " + type;
            return false;
        }
        return true;
    }

    bool readObject(const char *key, Reader &out)
    {
        if (!has(key, &QJsonValue::isObject, "an object"))
            return false;
        out.object = object.value(QLatin1String(key)).toObject();
        out.path = path + key + ".";
        return true;
    }

    bool readString(const char *key, std::string &out)
    {
        if (!has(key, &QJsonValue::isString, "a string"))
            return false;
        out = object.value(QLatin1String(key)).toString().toStdString();
        return true;
    }

    bool readUnsigned(const char *key, uint32_t &out)
    {
        if (!has(key, &QJsonValue::isDouble, "a number"))
            return false;
        const double value = object.value(QLatin1String(key)).toDouble();
        // The range tests must come first, as casting a double outside the range of uint64_t is
        // undefined. The round trip then catches fractions: 1.5 becomes 1 and is refused.
        if (value < 0 || value > double(UINT32_MAX) || value != double(uint64_t(value))) {
            error = "key '" + path + key + "' is not an unsigned integer";
            return false;
        }
        out = uint32_t(value);
        return true;
    }

    bool readFloat(const char *key, float &out)
    {
        if (!has(key, &QJsonValue::isDouble, "a number"))
            return false;
        out = float(object.value(QLatin1String(key)).toDouble());
        return true;
    }
};

VEXWatermarkTransitionType transitionOf(const std::string &name)
{
    if (name == "fade")
        return VEXWatermarkTransitionFade;
    if (name == "swipe")
        return VEXWatermarkTransitionSwipe;
    if (name == "slide")
        return VEXWatermarkTransitionSlide;
    return VEXWatermarkTransitionNone;
}

} // namespace

VEXWatermarkConfig::VEXWatermarkConfig(std::function<void(std::string)> logFn) : log(std::move(logFn)) {}

VEXWatermarkConfig::VEXWatermarkConfig(std::string json, std::string channelKey, std::function<void(std::string)> logFn)
    : log(std::move(logFn))
{
    // A failed policy does not stop construction; the second line is logged either way.
    const std::string error = readPolicy(json, channelKey);
    if (!error.empty())
        writeLog("[watermark] Failed to parse config json: " + error);
    writeLog("[watermark] Create watermark with config json: " + json + "channel: " + channelKey);
}

uint32_t VEXWatermarkConfig::translateAlignment(const std::string &name)
{
    if (name == "left")
        return RIR_ALIGN_LEFT;
    if (name == "right")
        return RIR_ALIGN_RIGHT;
    if (name == "top")
        return RIR_ALIGN_TOP;
    if (name == "bottom")
        return RIR_ALIGN_BOTTOM;
    return RIR_ALIGN_CENTER;
}

std::string VEXWatermarkConfig::readPolicy(const std::string &json, const std::string &channelKey)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return parseError.errorString().toStdString();
    if (!document.isObject())
        return "the document is not an object";

    Reader root{document.object(), {}, {}};
    Reader policy;
    Reader channel;
    Reader resource;
    // The || chain stops at the first failure, so at most one of the three errors joined below has
    // text.
    if (!root.readObject("policy", policy) || !policy.readObject(channelKey.c_str(), channel) ||
        !channel.readObject("resource", resource))
        return root.error + policy.error + channel.error;

    std::string schema = "none";
    if (channel.object.contains(QLatin1String("schema")) && !channel.readString("schema", schema))
        return channel.error;

    // Another schema name, unknown ones included, leaves the schedule fields at their defaults,
    // and intervalMs 0 means a permanent watermark.
    if (schema == "periodic") {
        Reader schemas;
        Reader periodic;
        if (!root.readObject("schemas", schemas) || !schemas.readObject("periodic", periodic))
            return root.error + schemas.error;
        std::string transitionName;
        if (!periodic.readString("transition", transitionName))
            return periodic.error;
        transition = transitionOf(transitionName);
        if (!periodic.readUnsigned("animationMs", animationMs) || !periodic.readUnsigned("startUpMs", startUpMs) ||
            !periodic.readUnsigned("intervalMs", intervalMs) || !periodic.readUnsigned("periodicMs", periodicMs))
            return periodic.error;
    }

    std::string alignmentH;
    std::string alignmentV;
    if (!resource.readFloat("paddingH", paddingH) || !resource.readFloat("paddingV", paddingV) ||
        !resource.readString("alignmentH", alignmentH) || !resource.readString("alignmentV", alignmentV))
        return resource.error;
    // Set after all four values are read, so a fault in one leaves alignment 0. The flags combine,
    // "right" and "bottom" giving both bits; centre adds none.
    alignment = translateAlignment(alignmentH) | translateAlignment(alignmentV);
    return {};
}
