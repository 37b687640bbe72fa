#pragma once
// Log lines of the Orbin TV platform. A line that names the channel is written
// twice: with the name in the clear to the regional project, and with the name
// masked to the other one. In the arguments of such a line, ORBINTV_CHANNEL
// stands for the name.
#include <liblog.h>
#include <vex-frontend-masking.h>

#include <QByteArray>

#define ORBINTV_MODULE "Platform/OrbinTV"

#define ORBINTV_CHANNEL_LOG(call, name, fmt, ...)                                                                      \
    do {                                                                                                               \
        const QByteArray orbintvPlain_ = (name).toUtf8();                                                              \
        const QByteArray orbintvMasked_ = vex_masking_person_info(name).toUtf8();                                      \
        {                                                                                                              \
            const char *ORBINTV_CHANNEL = orbintvPlain_.constData();                                                   \
            call(true, ORBINTV_MODULE, __FILE__, __LINE__, VEX_LOG_ARG_COUNT(__VA_ARGS__), fmt, __VA_ARGS__);          \
        }                                                                                                              \
        {                                                                                                              \
            const char *ORBINTV_CHANNEL = orbintvMasked_.constData();                                                  \
            call(false, ORBINTV_MODULE, __FILE__, __LINE__, VEX_LOG_ARG_COUNT(__VA_ARGS__), fmt, __VA_ARGS__);         \
        }                                                                                                              \
    } while (false)

#define ORBINTV_INFO_CH(name, fmt, ...) ORBINTV_CHANNEL_LOG(vex_info, name, fmt, __VA_ARGS__)
#define ORBINTV_ERROR_CH(name, fmt, ...) ORBINTV_CHANNEL_LOG(vex_error, name, fmt, __VA_ARGS__)
#define ORBINTV_INFO(fmt, ...) VEX_LOG_INFO(ORBINTV_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
#define ORBINTV_ERROR(fmt, ...) VEX_LOG_ERROR(ORBINTV_MODULE, fmt __VA_OPT__(, ) __VA_ARGS__)
