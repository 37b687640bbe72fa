#include "VEXStickerDataHandler.h"
#include "vexil-sticker-log.h"

#include <liblog.h>

#include <rir/rir-data.h>
#include <rir/rir-source.h>
#include <rir/rir.h>

#include <QFileInfo>

#include <cstring>

namespace {
bool g_cleared = false;

bool missing(const char *path)
{
    return path && *path && !QFileInfo::exists(QString::fromUtf8(path));
}
} // namespace

QStringList VEXStickerDataHandler::CheckStickerSource()
{
    QStringList names;
    rir_enum_sources(
        [](void *param, rir_source_t *source) {
            const char *id = rir_source_get_id(source);
            if (!id || std::strcmp(id, "vexil_sticker_reaction") != 0)
                return true;
            rir_data_t *priv = rir_source_get_private_settings(source);
            bool lost = false;
            for (const char *key : {"landscapeVideo", "landscapeImage", "portraitVideo", "portraitImage"})
                lost = lost || missing(rir_data_get_string(priv, key));
            if (lost) {
                VEX_LOG_WARN(MAIN_VEXIL_STICKER_MODULE, "sticker files of '%s' are missing (resource %s)",
                             rir_source_get_name(source), rir_data_get_string(priv, "resourceId"));
                static_cast<QStringList *>(param)->append(QString::fromUtf8(rir_source_get_name(source)));
            }
            rir_data_release(priv);
            return true;
        },
        &names);
    return names;
}

void VEXStickerDataHandler::ClearVexilStickerData()
{
    g_cleared = true;
}

bool VEXStickerDataHandler::stickerDataCleared()
{
    return g_cleared;
}
