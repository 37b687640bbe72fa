// The closing picture of a user's stream stop and the watermark while live.
#include "RIRBasic.h"

#include <RIRApp.h>

#include <VEXOutro.h>
#include <VEXWatermark.h>

#include <rir/config-file.h>

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <liblog.h>

#define OUTRO_MODULE "main/vexil-outro"
#define WATERMARK_MODULE "watermark"

namespace {

// The product puts the outro above the watermark, both above the programme.
constexpr CustomChannel kOutroChannel = 21;
constexpr uint32_t kWatermarkChannel = 20;

} // namespace

void RIRBasic::buildOutroInfo(QJsonObject &json) const
{
    if (outroInfoSource)
        json = outroInfoSource();
}

bool RIRBasic::checkOutroInfo(const QJsonObject &json)
{
    const QString file = json.value(QStringLiteral("file")).toString();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        VEX_LOG_WARN(OUTRO_MODULE, "checkOutroInfo: outro file does not exist or file path is empty, do no display "
                                   "outro.");
        return false;
    }
    if (json.value(QStringLiteral("text")).toString().isEmpty()) {
        VEX_LOG_WARN(OUTRO_MODULE, "checkOutroInfo: outro text is empty, do no display outro.");
        return false;
    }
    VEX_LOG_INFO(OUTRO_MODULE, "checkOutroInfo: outro is valid.");
    return true;
}

void RIRBasic::startOutro(const QJsonObject &info)
{
    QPointer<RIRBasic> self(this);
    outro = vex_create_outro(info, kOutroChannel, [self](OutroState state) {
        if (state != OutroStopped || !self)
            return;
        VEX_LOG_INFO(OUTRO_MODULE, "[%p] Outro stopped, do real stop streaming.",
                     static_cast<void *>(self->outro.get()));
        self->finishStreamStop(false);
    });
    VEX_LOG_INFO(OUTRO_MODULE, "[%p] Update outro settings.\n %s", static_cast<void *>(outro.get()),
                 QJsonDocument(info).toJson(QJsonDocument::Indented).constData());
    outro->Start();
}

void RIRBasic::removeWatermark()
{
    if (!watermark)
        return;
    watermark->stop();
    watermark.reset();
}

void RIRBasic::configureWatermark()
{
    config_t *global = GetGlobalConfig();
    if (!global || !config_get_bool(global, "General", "Watermark"))
        return;
    QJsonObject policy;
    QString imagePath;
    if (!watermarkPolicySource || !watermarkPolicySource(policy, imagePath) || imagePath.isEmpty()) {
        VEX_LOG_INFO(WATERMARK_MODULE, "watermark: no watermark policy is available");
        return;
    }
    auto config = std::make_shared<VEXWatermarkConfig>(
        QJsonDocument(policy).toJson(QJsonDocument::Indented).toStdString(), "vexil",
        [](const std::string &message) { VEX_LOG_INFO(WATERMARK_MODULE, "%s", message.c_str()); });
    config->imagePath = imagePath.toStdString();
    config->outputChannel = kWatermarkChannel;
    removeWatermark();
    watermark = std::make_unique<VEXWatermark>(config);
    watermark->start();
}
