// Service types and objects.
#include "service/service-internal.h"
#include "util/type-registry.h"

#include "rir/base.h"
#include "rir/rir-data.h"
#include "rir/rir-properties.h"

#include <cstring>
#include <deque>
#include <mutex>

namespace vex::service {
namespace {

vex::core::TypeRegistry<rir_service_info> &registry()
{
    static vex::core::TypeRegistry<rir_service_info> r;
    return r;
}

const rir_service_info *find_type(const char *id)
{
    if (!id)
        return nullptr;
    register_builtin_services();
    return registry().find(id);
}

rir_service_t *create(const char *id, const char *name, rir_data_t *settings, bool is_private)
{
    const rir_service_info *info = find_type(id);
    if (!info) {
        blog(LOG_WARNING, "Service type '%s' not found", id ? id : "(null)");
        return nullptr;
    }
    auto *service = new rir_service;
    service->info = *info;
    service->name = name ? name : "";
    service->is_private = is_private;
    service->settings = vex::core::settings_with_defaults(info->get_defaults, settings);
    service->data = info->create(service->settings, service);
    if (!service->data) {
        rir_service_release(service);
        return nullptr;
    }
    return service;
}

} // namespace
} // namespace vex::service

using namespace vex::service;

void rir_register_service_s(const struct rir_service_info *info, size_t size)
{
    if (!info || !info->id || !info->create || size > sizeof(rir_service_info))
        return;
    registry().add(vex::core::copy_table(info, size));
}

rir_service_t *rir_service_create(const char *id, const char *name, rir_data_t *settings, rir_data_t *)
{
    return create(id, name, settings, false);
}

rir_service_t *rir_service_create_private(const char *id, const char *name, rir_data_t *settings)
{
    return create(id, name, settings, true);
}

void rir_service_addref(rir_service_t *service)
{
    if (service)
        service->refs.add();
}

void rir_service_release(rir_service_t *service)
{
    if (!service || !service->refs.release())
        return;
    if (service->data && service->info.destroy)
        service->info.destroy(service->data);
    rir_data_release(service->settings);
    delete service;
}

rir_service_t *rir_service_get_ref(rir_service_t *service)
{
    return vex::core::get_ref(service);
}

const char *rir_service_get_name(const rir_service_t *service)
{
    return service ? service->name.c_str() : nullptr;
}

const char *rir_service_get_type(const rir_service_t *service)
{
    return service ? service->info.id : nullptr;
}

const char *rir_service_get_id(const rir_service_t *service)
{
    return rir_service_get_type(service);
}

void rir_service_update(rir_service_t *service, rir_data_t *settings)
{
    if (!service || !settings)
        return;
    rir_data_apply(service->settings, settings);
    if (service->info.update)
        service->info.update(service->data, service->settings);
}

rir_data_t *rir_service_get_settings(const rir_service_t *service)
{
    if (!service)
        return nullptr;
    rir_data_addref(service->settings);
    return service->settings;
}

rir_properties_t *rir_service_properties(const rir_service_t *service)
{
    return service && service->info.get_properties ? service->info.get_properties(service->data) : nullptr;
}

const char *rir_service_get_connect_info(const rir_service_t *service, uint32_t type)
{
    return service && service->info.get_connect_info ? service->info.get_connect_info(service->data, type) : nullptr;
}

bool rir_service_can_try_to_connect(const rir_service_t *service)
{
    if (!service)
        return false;
    return service->info.can_try_to_connect ? service->info.can_try_to_connect(service->data) : true;
}

const char *rir_service_get_protocol(const rir_service_t *service)
{
    return service && service->info.get_protocol ? service->info.get_protocol(service->data) : nullptr;
}

const char *rir_service_get_preferred_output_type(const rir_service_t *service)
{
    return service && service->info.get_output_type ? service->info.get_output_type(service->data) : nullptr;
}

const char **rir_service_get_supported_video_codecs(const rir_service_t *service)
{
    return service && service->info.get_supported_video_codecs ? service->info.get_supported_video_codecs(service->data)
                                                               : nullptr;
}

const char **rir_service_get_supported_audio_codecs(const rir_service_t *service)
{
    return service && service->info.get_supported_audio_codecs ? service->info.get_supported_audio_codecs(service->data)
                                                               : nullptr;
}

void rir_service_get_supported_resolutions(const rir_service_t *service, struct rir_service_resolution **resolutions,
                                           size_t *count)
{
    if (resolutions)
        *resolutions = nullptr;
    if (count)
        *count = 0;
    if (service && resolutions && count && service->info.get_supported_resolutions)
        service->info.get_supported_resolutions(service->data, resolutions, count);
}

void rir_service_get_max_fps(const rir_service_t *service, int *fps)
{
    if (fps)
        *fps = 0;
    if (service && fps && service->info.get_max_fps)
        service->info.get_max_fps(service->data, fps);
}

void rir_service_get_max_bitrate(const rir_service_t *service, int *video_bitrate, int *audio_bitrate)
{
    int video = 0, audio = 0;
    if (service && service->info.get_max_bitrate)
        service->info.get_max_bitrate(service->data, &video, &audio);
    if (video_bitrate)
        *video_bitrate = video;
    if (audio_bitrate)
        *audio_bitrate = audio;
}

void rir_service_apply_encoder_settings(rir_service_t *service, rir_data_t *video_encoder_settings,
                                        rir_data_t *audio_encoder_settings)
{
    if (service && service->info.apply_encoder_settings)
        service->info.apply_encoder_settings(service->data, video_encoder_settings, audio_encoder_settings);
}

bool rir_enum_service_types(size_t idx, const char **id)
{
    register_builtin_services();
    const char *found = registry().id_at(idx);
    if (id)
        *id = found;
    return found != nullptr;
}

rir_properties_t *rir_get_service_properties(const char *id)
{
    const rir_service_info *info = find_type(id);
    return info && info->get_properties ? info->get_properties(nullptr) : nullptr;
}

rir_data_t *rir_service_defaults(const char *id)
{
    const rir_service_info *info = find_type(id);
    if (!info)
        return nullptr;
    return vex::core::settings_with_defaults(info->get_defaults);
}
