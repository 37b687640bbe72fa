// "rtmp_custom", "whip_custom" and "rtmp_common" (a service of the catalogue).
#include "service/service-internal.h"

#include "rir/rir-data.h"
#include "rir/rir-properties.h"

#include <cstring>
#include <mutex>
#include <string>

namespace vex::service {
namespace {

// The kind is fixed when a service is created and steers update, connect_info and can_try; the
// other callbacks only read what update stored.
enum class Kind { Custom, Whip, Common };

struct ServiceData
{
    Kind kind = Kind::Custom;
    std::string service_name;
    std::string server;
    std::string key;
    std::string username;
    std::string password;
    std::string bearer_token;
    std::string passphrase;
    bool use_auth = false;
    std::string protocol;
    // Holds borrowed pointers, and the getter hands out the vector's own storage, so the array is
    // valid only until the next update or destroy.
    std::vector<const char *> video_codecs; // null-terminated
    std::vector<const char *> audio_codecs;
    // Borrowed from the catalogue and never deleted here. It stays null for custom and WHIP
    // services and for a service name that find_service doesn't know, and the bitrate and
    // key-frame limits then don't apply.
    const CatalogueEntry *entry = nullptr;
};

// Turns a null string into "", because assigning a null pointer to a std::string is undefined
// behaviour.
const char *text(rir_data_t *settings, const char *name)
{
    const char *value = rir_data_get_string(settings, name);
    return value ? value : "";
}

// Rebuilds the whole state from the settings, both at creation and on later changes. Strings and
// codec arrays handed out earlier by the getters may dangle afterwards, so callers must fetch them
// again.
void update(void *data, rir_data_t *settings)
{
    auto *s = static_cast<ServiceData *>(data);
    s->server = text(settings, "server");
    s->key = text(settings, s->kind == Kind::Whip ? "bearer_token" : "key");
    s->bearer_token = text(settings, "bearer_token");
    s->use_auth = rir_data_get_bool(settings, "use_auth");
    s->username = text(settings, "username");
    s->password = text(settings, "password");
    s->passphrase = text(settings, "encrypt_passphrase");
    // Cleared before any branch, so no codecs or limits of a previously chosen service survive
    // when the new one has none.
    s->video_codecs.clear();
    s->audio_codecs.clear();
    s->entry = nullptr;
    // WHIP has a fixed protocol and codec set, so it returns before the catalogue lookup and the
    // address-based protocol detection.
    if (s->kind == Kind::Whip) {
        s->protocol = "WHIP";
        s->video_codecs = {"h264", "hevc", "av1", nullptr};
        s->audio_codecs = {"opus", nullptr};
        return;
    }
    if (s->kind == Kind::Common) {
        s->service_name = text(settings, "service");
        s->entry = find_service(s->service_name.c_str());
        // The result goes back into the caller's settings. Erasing the value when there is no URL
        // keeps the address of the previous service from lingering after a switch.
        const std::string configuration = s->entry ? multitrack_configuration_url(*s->entry) : std::string();
        if (configuration.empty())
            rir_data_erase(settings, "multitrack_video_configuration_url");
        else
            rir_data_set_string(settings, "multitrack_video_configuration_url", configuration.c_str());
        if (s->entry) {
            s->protocol = s->entry->protocol;
            // "auto" or an empty server picks the first of the service.
            if ((s->server.empty() || s->server == "auto") && !s->entry->servers.empty())
                s->server = s->entry->servers.front().second;
            // Copies only the pointers, so the catalogue's codec strings must outlive this
            // service.
            for (const char *codec : s->entry->video_codecs)
                s->video_codecs.push_back(codec);
            for (const char *codec : s->entry->audio_codecs)
                s->audio_codecs.push_back(codec);
            // The terminator is added even if the entry lists no codecs. The getter then returns
            // an array holding just a null, not a null pointer.
            s->video_codecs.push_back(nullptr);
            s->audio_codecs.push_back(nullptr);
            return;
        }
    }
    // Reached by custom services and by a common service whose name isn't in the catalogue; their
    // protocol comes from the address alone.
    s->protocol = protocol_of_url(s->server.c_str());
}

// The kind must be set before update runs, since update branches on it; otherwise every service
// would be read as custom. The caller owns the result and releases it through destroy.
void *create(Kind kind, rir_data_t *settings)
{
    auto *s = new ServiceData;
    s->kind = kind;
    update(s, settings);
    return s;
}

void *custom_create(rir_data_t *settings, rir_service_t *)
{
    return create(Kind::Custom, settings);
}

void *whip_create(rir_data_t *settings, rir_service_t *)
{
    return create(Kind::Whip, settings);
}

void *common_create(rir_data_t *settings, rir_service_t *)
{
    return create(Kind::Common, settings);
}

// The cast back matters: deleting through a void pointer would not run the destructor that frees
// the strings and vectors.
void destroy(void *data)
{
    delete static_cast<ServiceData *>(data);
}

const char *connect_info(void *data, uint32_t type)
{
    auto *s = static_cast<ServiceData *>(data);
    switch (type) {
    case RIR_SERVICE_CONNECT_INFO_SERVER_URL:
        return s->server.c_str();
    case RIR_SERVICE_CONNECT_INFO_STREAM_KEY:
        // For WHIP, update fills the key from the bearer token, but the token is handed out only
        // under its own type below.
        return s->kind == Kind::Whip ? nullptr : s->key.c_str();
    case RIR_SERVICE_CONNECT_INFO_USERNAME:
        // Stored credentials are withheld while use_auth is off, even if the user name and
        // password are filled in.
        return s->use_auth ? s->username.c_str() : nullptr;
    case RIR_SERVICE_CONNECT_INFO_PASSWORD:
        return s->use_auth ? s->password.c_str() : nullptr;
    case RIR_SERVICE_CONNECT_INFO_ENCRYPT_PASSPHRASE:
        return s->passphrase.c_str();
    case RIR_SERVICE_CONNECT_INFO_BEARER_TOKEN:
        return s->bearer_token.c_str();
    default:
        return nullptr;
    }
}

bool can_try(void *data)
{
    auto *s = static_cast<ServiceData *>(data);
    // By now update has replaced "auto" or an empty server with the entry's first address, if the
    // entry has one.
    if (s->server.empty())
        return false;
    // SRT and RIST carry the key in the address; the others need one.
    if (s->kind == Kind::Common)
        return !s->key.empty();
    return true;
}

const char *protocol(void *data)
{
    return static_cast<ServiceData *>(data)->protocol.c_str();
}

const char *output_type(void *data)
{
    return output_type_of_protocol(static_cast<ServiceData *>(data)->protocol.c_str());
}

const char **video_codecs(void *data)
{
    auto *s = static_cast<ServiceData *>(data);
    // A vector that was never filled yields an explicit null, since data() on an empty vector may
    // return either null or some other pointer.
    return s->video_codecs.empty() ? nullptr : s->video_codecs.data();
}

const char **audio_codecs(void *data)
{
    auto *s = static_cast<ServiceData *>(data);
    return s->audio_codecs.empty() ? nullptr : s->audio_codecs.data();
}

// Without a catalogue entry both outputs stay untouched, so callers should set them beforehand.
// With one, both pointers are written and must be valid.
void max_bitrate(void *data, int *video, int *audio)
{
    auto *s = static_cast<ServiceData *>(data);
    if (s->entry) {
        *video = s->entry->max_video_bitrate;
        *audio = s->entry->max_audio_bitrate;
    }
}

// The service's limits on the encoders: bitrate ceilings and key-frame spacing.
void apply_settings(void *data, rir_data_t *video, rir_data_t *audio)
{
    auto *s = static_cast<ServiceData *>(data);
    if (!s->entry)
        return;
    if (video) {
        // Lowers but never raises: with a ceiling of 6000, 8000 becomes 6000 and 4500 stays.
        if (rir_data_get_int(video, "bitrate") > s->entry->max_video_bitrate)
            rir_data_set_int(video, "bitrate", s->entry->max_video_bitrate);
        // A stored 0 is replaced too, as it would slip past the greater-than test. With a limit of
        // 2, both 0 and 5 become 2 while 1 stays; an entry limit of 0 leaves the setting alone.
        const long long keyint = rir_data_get_int(video, "keyint_sec");
        if (s->entry->keyint_sec > 0 && (keyint == 0 || keyint > s->entry->keyint_sec))
            rir_data_set_int(video, "keyint_sec", s->entry->keyint_sec);
    }
    // Video and audio settings are handled independently, so either may be null.
    if (audio && rir_data_get_int(audio, "bitrate") > s->entry->max_audio_bitrate)
        rir_data_set_int(audio, "bitrate", s->entry->max_audio_bitrate);
}

void custom_defaults(rir_data_t *settings)
{
    rir_data_set_default_string(settings, "server", "");
    rir_data_set_default_string(settings, "key", "");
    rir_data_set_default_bool(settings, "use_auth", false);
}

void common_defaults(rir_data_t *settings)
{
    rir_data_set_default_string(settings, "service", "Twitch");
    rir_data_set_default_string(settings, "server", "auto");
    rir_data_set_default_string(settings, "key", "");
}

rir_properties_t *custom_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_properties_add_text(props, "server", "Server", RIR_TEXT_DEFAULT);
    rir_properties_add_text(props, "key", "Stream Key", RIR_TEXT_PASSWORD);
    return props;
}

rir_properties_t *whip_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_properties_add_text(props, "server", "Server", RIR_TEXT_DEFAULT);
    rir_properties_add_text(props, "bearer_token", "Bearer Token", RIR_TEXT_PASSWORD);
    return props;
}

// The chosen service's servers fill the server list.
bool common_service_modified(rir_properties_t *props, rir_property_t *, rir_data_t *settings)
{
    rir_property_t *servers = rir_properties_get(props, "server");
    if (!servers)
        return false;
    // Cleared before the lookup, so an unknown service ends up with an empty list instead of the
    // previous service's servers.
    rir_property_list_clear(servers);
    const CatalogueEntry *entry = find_service(rir_data_get_string(settings, "service"));
    if (!entry) {
        // These values describe the previous choice and would otherwise stay in the settings.
        rir_data_erase(settings, "protocol");
        rir_data_erase(settings, "multitrack_video_name");
        rir_data_erase(settings, "multitrack_video_disclaimer");
        return true;
    }
    for (const auto &[name, url] : entry->servers)
        rir_property_list_add_string(servers, name, url);
    rir_data_set_string(settings, "protocol", entry->protocol);
    // The name decides for both values: they are set together or erased together.
    if (entry->multitrack_video_name) {
        rir_data_set_string(settings, "multitrack_video_name", entry->multitrack_video_name);
        rir_data_set_string(settings, "multitrack_video_disclaimer", entry->multitrack_video_disclaimer);
    } else {
        rir_data_erase(settings, "multitrack_video_name");
        rir_data_erase(settings, "multitrack_video_disclaimer");
    }
    return true;
}

rir_properties_t *common_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_property_t *list =
        rir_properties_add_list(props, "service", "Service", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
    // The name serves as both label and stored value, because update and the callback look the
    // entry up by that name.
    for (const CatalogueEntry &entry : catalogue())
        rir_property_list_add_string(list, entry.name, entry.name);
    rir_property_set_modified_callback(list, common_service_modified);
    // Created empty; common_service_modified finds it by the id "server" and fills it.
    rir_properties_add_list(props, "server", "Server", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
    rir_properties_add_text(props, "key", "Stream Key", RIR_TEXT_PASSWORD);
    return props;
}

const char *custom_name(void *)
{
    return "Custom";
}

const char *whip_name(void *)
{
    return "WHIP";
}

const char *common_name(void *)
{
    return "Streaming Services";
}

} // namespace

void register_builtin_services()
{
    // Repeated or concurrent calls register the services once; a concurrent caller waits until the
    // first has finished.
    static std::once_flag once;
    std::call_once(once, [] {
        // One structure is reused for all three registrations. The callbacks set here are shared,
        // and each block below overwrites only what differs.
        rir_service_info info{};
        info.destroy = destroy;
        info.update = update;
        info.get_connect_info = connect_info;
        info.can_try_to_connect = can_try;
        info.get_protocol = protocol;
        info.get_output_type = output_type;
        info.get_supported_video_codecs = video_codecs;
        info.get_supported_audio_codecs = audio_codecs;
        info.get_max_bitrate = max_bitrate;
        info.apply_encoder_settings = apply_settings;

        info.id = "rtmp_custom";
        info.get_name = custom_name;
        info.create = custom_create;
        info.get_defaults = custom_defaults;
        info.get_properties = custom_properties;
        rir_register_service(&info);

        // get_defaults is not reassigned, so WHIP keeps custom_defaults from the block above.
        info.id = "whip_custom";
        info.get_name = whip_name;
        info.create = whip_create;
        info.get_properties = whip_properties;
        rir_register_service(&info);

        info.id = "rtmp_common";
        info.get_name = common_name;
        info.create = common_create;
        info.get_defaults = common_defaults;
        info.get_properties = common_properties;
        rir_register_service(&info);
    });
}

} // namespace vex::service
