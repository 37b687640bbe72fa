// The closing picture of a user's stream stop and the watermark while live.
#include "RIRBasic.h"
#include "main-window-constants.h"
#include "main-window-log.h"

#include <RIRApp.h>

#include <IWatermark.h>
#include <VEXOutro.h>

#include <rir/config-file.h>

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <liblog.h>

namespace {

// The product puts the outro above the watermark, both above the programme.
constexpr CustomChannel kOutroChannel = 21;
constexpr uint32_t kWatermarkChannel = 20;

} // namespace

// Leaves json as the caller passed it when no outroInfoSource is installed.
void RIRBasic::buildOutroInfo(QJsonObject &json) const
{
    if (outroInfoSource)
        json = outroInfoSource();
}

// Both the file and the text must be present. A missing or non-string JSON value reads as an empty
// string, so it fails the same test as an empty one.
bool RIRBasic::checkOutroInfo(const QJsonObject &json)
{
    const QString file = json.value(QStringLiteral("file")).toString();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        VEX_LOG_WARN(MAIN_OUTRO_MODULE,
                     "checkOutroInfo: outro file does not exist or file path is empty, do no display "
                     "outro.");
        return false;
    }
    if (json.value(QStringLiteral("text")).toString().isEmpty()) {
        VEX_LOG_WARN(MAIN_OUTRO_MODULE, "checkOutroInfo: outro text is empty, do no display outro.");
        return false;
    }
    VEX_LOG_INFO(MAIN_OUTRO_MODULE, "checkOutroInfo: outro is valid.");
    return true;
}

// True means an outro was started and the stream stop is finished later, from the state callback.
// False means no callback will come, so the stop does not wait on an outro.
bool RIRBasic::startOutro(const QJsonObject &info)
{
    if (!outroFactory) {
        VEX_LOG_WARN(MAIN_OUTRO_MODULE, "startOutro: no outro maker is installed, do no display outro.");
        return false;
    }
    // The callback can outlive the window, so it holds a QPointer that turns null when the window
    // is destroyed.
    QPointer<RIRBasic> self(this);
    outro = outroFactory(info, kOutroChannel, [self](OutroState state) {
        if (state != OutroStopped || !self)
            return;
        VEX_LOG_INFO(MAIN_OUTRO_MODULE, "[%p] Outro stopped, do real stop streaming.",
                     static_cast<void *>(self->outro.get()));
        self->finishStreamStop(false);
    });
    VEX_LOG_INFO(MAIN_OUTRO_MODULE, "[%p] Update outro settings.\n %s", static_cast<void *>(outro.get()),
                 QJsonDocument(info).toJson(QJsonDocument::Indented).constData());
    // Starting comes after the assignment because the callback reads self->outro for its log line.
    outro->Start();
    return true;
}

void RIRBasic::removeWatermark()
{
    if (!watermark)
        return;
    watermark->stop();
    watermark.reset();
}

// Gives 20 while a watermark object is held and -1 otherwise.
int RIRBasic::WatermarkChannel() const
{
    return watermark ? int(kWatermarkChannel) : -1;
}

void RIRBasic::configureWatermark()
{
    config_t *global = GetGlobalConfig();
    if (!global || !config_get_bool(global, config::kSectionGeneral, config::kWatermark))
        return;
    QJsonObject policy;
    QString imagePath;
    // The order matters: both callables are tested before watermarkPolicySource is called, and
    // imagePath is read only after that call has had its chance to fill it.
    if (!watermarkFactory || !watermarkPolicySource || !watermarkPolicySource(policy, imagePath) ||
        imagePath.isEmpty()) {
        VEX_LOG_INFO(MAIN_WATERMARK_MODULE, "watermark: no watermark policy is available");
        return;
    }
    WatermarkRequest request;
    request.policyJson = QJsonDocument(policy).toJson(QJsonDocument::Indented).toStdString();
    request.channelKey = "vexil";
    request.imagePath = imagePath.toStdString();
    request.outputChannel = kWatermarkChannel;
    request.log = [](const std::string &message) { VEX_LOG_INFO(MAIN_WATERMARK_MODULE, "%s", message.c_str()); };
    // The previous watermark is stopped first, since the new one asks for the same output channel.
    removeWatermark();
    watermark = watermarkFactory(request);
    if (watermark)
        watermark->start();
}
