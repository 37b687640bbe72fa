// The streaming service of the profile: service.json in the profile folder.
// The file holds the stream key, so it is written for its owner only and the
// key never reaches the log.
#include "RIRBasic.h"
#include "main-window-constants.h"
#include "main-window-log.h"

#include <liblog.h>
#include <vex-performance.h>

#include <rir/profiler.h>
#include <rir/rir-data.h>
#include <rir/rir-encoder.h>
#include <rir/rir-service.h>

#include <QString>
#include <QUrl>

#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void replaceService(RIRService &held, rir_service_t *created)
{
    held = RIRService(created);
    if (created)
        rir_service_release(created);
}

const char *text(const char *value)
{
    return value ? value : "";
}

// Where a stream goes, for the log: a server address the user typed may carry a stream key
// in its path or a password before its host, so only its scheme, host and port are shown.
std::string loggedServer(const char *server)
{
    const QUrl url(QString::fromUtf8(text(server)));
    if (url.host().isEmpty())
        return server && *server ? "(not an address)" : "";
    QString shown = url.scheme() + QStringLiteral("://") + url.host();
    if (url.port() > 0)
        shown += QLatin1Char(':') + QString::number(url.port());
    return shown.toStdString();
}

// The safe writer gives the new file the old file's mode and creates its
// temporary with the process's: both are made owner-only before the key is
// written, so no copy of it is ever readable by others.
void prepareOwnerOnly(const std::string &path)
{
    struct stat info
    {
    };
    if (stat(path.c_str(), &info) == 0 && (info.st_mode & 077) != 0)
        chmod(path.c_str(), S_IRUSR | S_IWUSR);
    const std::string temp = path + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        fchmod(fd, S_IRUSR | S_IWUSR);
        close(fd);
    }
}

} // namespace

bool RIRBasic::InitService()
{
    profile_start("RIRBasic::InitService");
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "InitService", __FILE__, __LINE__, "");
    bool ok = LoadService();
    if (!ok) {
        replaceService(service, rir_service_create("rtmp_common", "default_service", nullptr, nullptr));
        ok = service.Get() != nullptr;
    }
    profile_end("RIRBasic::InitService");
    return ok;
}

bool RIRBasic::LoadService()
{
    char path[512];
    if (GetProfilePath(path, sizeof(path), "service.json") < 1)
        return false;
    rir_data_t *data = rir_data_create_from_json_file_safe(path, "bak");
    if (!data)
        return false;
    rir_data_set_default_string(data, "type", "rtmp_common");
    const std::string type = text(rir_data_get_string(data, "type"));
    rir_data_t *settings = rir_data_get_obj(data, "settings");
    rir_data_t *hotkeys = rir_data_get_obj(data, "hotkeys");
    rir_service_t *created = rir_service_create(type.c_str(), "default_service", settings, hotkeys);
    rir_data_release(hotkeys);
    rir_data_release(settings);
    rir_data_release(data);
    if (!created)
        return false;
    replaceService(service, created);

    const char *protocol = rir_service_get_protocol(created);
    if (protocol && strcmp(protocol, "WHIP") == 0) {
        if (strcmp(text(config_get_string(Config, config::kSectionSimpleOutput, config::kStreamAudioEncoder)),
                   "opus") != 0)
            config_set_string(Config, config::kSectionSimpleOutput, config::kStreamAudioEncoder, "opus");
        const char *codec =
            rir_get_encoder_codec(text(config_get_string(Config, config::kSectionAdvOut, config::kAudioEncoder)));
        if (!codec || strcmp(codec, "opus") != 0)
            config_set_string(Config, config::kSectionAdvOut, config::kAudioEncoder, "ffmpeg_opus");
    }
    return true;
}

void RIRBasic::SaveService()
{
    if (!service) {
        VEX_LOG_ERROR(MAIN_FRAME_MODULE, "save service,the service is null");
        return;
    }
    char path[512] = "";
    if (GetProfilePath(path, sizeof(path), "service.json") < 1) {
        VEX_LOG_KR_ERROR(MAIN_FRAME_MODULE, "save service,get serviceJsonPath is %s", path);
        return;
    }
    rir_data_t *data = rir_data_create();
    rir_data_t *settings = rir_service_get_settings(service);
    rir_data_set_string(data, "type", rir_service_get_type(service));
    rir_data_set_obj(data, "settings", settings);
    // The service and server's host name the destination; the key is never logged.
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "save service,the service is %s,the server is %s",
                 text(rir_data_get_string(settings, "service")),
                 loggedServer(rir_data_get_string(settings, "server")).c_str());
    prepareOwnerOnly(path);
    const bool saved = rir_data_save_json_safe(data, path, "tmp", "bak");
    if (!saved)
        VEX_LOG_ERROR(MAIN_FRAME_MODULE, "Failed to save service");
    rir_data_release(settings);
    rir_data_release(data);
}

rir_data_t *RIRBasic::LoadServiceData()
{
    char path[512] = "";
    if (GetProfilePath(path, sizeof(path), "service.json") < 1) {
        VEX_LOG_KR_ERROR(MAIN_FRAME_MODULE, "LoadServiceData path is %s", path);
        return nullptr;
    }
    rir_data_t *data = rir_data_create_from_json_file_safe(path, "bak");
    if (!data) {
        VEX_LOG_ERROR(MAIN_FRAME_MODULE, "LoadServiceData failed");
        return nullptr;
    }
    rir_data_set_default_string(data, "type", "rtmp_common");
    return data;
}
