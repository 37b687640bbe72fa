// Account sign-out, the user's picture and output state read without the tables.

#include "frontend-internal.h"
#include "vex-net-url-values.h"

#include <vex-app-info.h>

#include <rir-frontend-api.h>
#include <rir/rir.h>

#include <QFile>

using vex::frontend::generalTable;
using vex::frontend::mainTable;
using vex::frontend::warnNoCallbacks;

namespace {
// The product version the library records with the utility library when it loads.
[[maybe_unused]] const bool s_versionRecorded = [] {
    vex_set_vexil_version(2, 0, 2, 271);
    return true;
}();

int (*loadNdiRuntime)() = nullptr;

// The account service's base address of the remote policy, empty without a general table.
QString accountServiceBase()
{
    if (auto *table = generalTable())
        return std::get<1>(table->vex_get_connection());
    warnNoCallbacks("vex_get_kdal_connection");
    return {};
}

void sendLogout(const char *name, const QString &pattern)
{
    const QString url = QString(pattern).arg(accountServiceBase());
    if (auto *table = mainTable()) {
        table->vex_vexil_logout(url);
        return;
    }
    warnNoCallbacks(name);
}

bool outputActive(rir_output_t *output)
{
    if (!output)
        return false;
    const bool active = rir_output_active(output);
    rir_output_release(output);
    return active;
}
} // namespace

void vex_vexil_logout()
{
    sendLogout("vex_vexil_logout", VEXNetUrlValues::VEX_LOGOUT_URL_ACT);
}

void vex_vexil_signout()
{
    sendLogout("vex_vexil_signout", VEXNetUrlValues::VEX_SIGNOUT_URL_ACT);
}

bool vex_get_vexil_user_thumbnail(QPixmap &pixmap)
{
    auto *table = mainTable();
    if (!table) {
        warnNoCallbacks("vex_get_vexil_user_thumbnail");
        return false;
    }
    QFile file(table->vex_vexil_user_thumbnail_path());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return pixmap.loadFromData(QByteArray::fromBase64(file.readAll()), "PNG");
}

bool vex_is_streaming()
{
    return outputActive(rir_frontend_get_streaming_output());
}

bool vex_is_recording()
{
    return outputActive(rir_frontend_get_recording_output());
}

void vex_set_load_ndi_runtime(int (*fn)())
{
    loadNdiRuntime = fn;
}

vex_load_ndi_runtime_fn vex_get_load_ndi_runtime()
{
    return loadNdiRuntime;
}

bool vex_get_media_size(QSize &, const char *)
{
    return false;
}

extern "C" void vex_get_chat_source_url_c(QString *out)
{
    if (out)
        *out = VEXNetUrlValues::CHAT_SOURCE_URL_ACT;
}
