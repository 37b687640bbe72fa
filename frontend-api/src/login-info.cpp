// The sign-in descriptor's defaults and the sign-in by platform name.

#include "frontend-internal.h"

#include <VEXAlertView.h>

VEXLoginInfo::~VEXLoginInfo() = default;

int VEXLoginInfo::channelSupport() const
{
    return 0;
}

int VEXLoginInfo::loginWithAccountImplementType() const
{
    return 0;
}

bool VEXLoginInfo::loginWithAccount(QHash<QString, QVariant> &, UseFor, QWidget *) const
{
    return false;
}

void VEXLoginInfo::loginWithAccountAsync(const AsyncDone &done, UseFor, QWidget *) const
{
    if (done)
        done(false, {});
}

QString VEXLoginInfo::rtmpUrl() const
{
    return {};
}

bool VEXLoginInfo::rtmpView(QJsonObject &result, UseFor, QWidget *parent) const
{
    const int support = channelSupport();
    if (support != 1 && support != 2)
        return false;
    return vex_rtmp_view(result, const_cast<VEXLoginInfo *>(this), parent);
}

namespace {
const QString kB2BPlatformName = QStringLiteral("ORBIN Cloud B2B");
}

void vex_login_async(const vex_login_done_fn &callback, const QString &platformName, QWidget *parent,
                     VEXLoginInfo::UseFor useFor)
{
    // A copy: an asynchronous sign-in answers after this call has returned.
    auto done = [callback](bool ok, const QHash<QString, QVariant> &result) {
        if (callback)
            callback(ok, result);
    };
    if (!vex_get_network_state()) {
        VEXAlertView::warning(parent, vex_translate_qstr("Alert.Title"), vex_translate_qstr("login.check.note.network"),
                              QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        // Answered as a failure: callers wait for the answer to end their sign-in state.
        done(false, {});
        return;
    }
    if (platformName == kB2BPlatformName) {
        done(true, {});
        return;
    }
    // Every descriptor of that name is asked; the count is read anew as a sign-in may change the registry.
    bool asked = false;
    for (int i = 0; i < vex_get_login_info_count(); ++i) {
        VEXLoginInfo *info = vex_get_login_info(i);
        if (!info || info->name().compare(platformName, Qt::CaseInsensitive) != 0)
            continue;
        asked = true;
        if (info->loginWithAccountImplementType() != 0) {
            info->loginWithAccountAsync(done, useFor, parent);
        } else {
            QHash<QString, QVariant> result;
            const bool ok = info->loginWithAccount(result, useFor, parent);
            done(ok, result);
        }
    }
    if (asked)
        return;
    vex_warn(false, vex::frontend::kModule, __FILE__, __LINE__, 1, "No sign-in descriptor named %s",
             platformName.toUtf8().constData());
    // Answered as a failure: a name nobody handles would otherwise leave the caller waiting.
    done(false, {});
}

void vex_channel_login_async(const vex_login_done_fn &callback, const QString &platformName, QWidget *parent)
{
    vex_login_async(callback, platformName, parent, VEXLoginInfo::Channel);
}

QString vex_get_analog_filter_id(const char *id)
{
    if (!id)
        return QStringLiteral("unknown");
    static const QHash<QString, QString> names = {
        {"async_delay_filter", "Video Delay (Async)"},
        {"chroma_key_filter", "ChromaKey"},
        {"color_filter", "Color Correction"},
        {"clut_filter", "Color Filter (LUT)"},
        {"color_key_filter", "Color Key"},
        {"compressor_filter", "Compressor"},
        {"crop_filter", "Crop/Pad"},
        {"expander_filter", "Expander"},
        {"gain_filter", "Gain"},
        {"gpu_delay", "Render Delay"},
        {"invert_polarity_filter", "Invert Polarity"},
        {"limiter_filter", "Limiter"},
        {"luma_key_filter", "Luma Key"},
        {"mask_filter", "Image Mask/Blend"},
        {"noise_gate_filter", "Noise Gate"},
        {"noise_suppress_filter", "Noise Suppression"},
        {"noise_suppress_filter_rnnoise", "Rnnoise"},
        {"scale_filter", "Scale/Aspect Ratio"},
        {"scroll_filter", "Scroll"},
        {"sharpness_filter", "Sharpen"},
        {"sound_touch_filter", "Soundtouch Filter"},
        {"vst_filter", "VST 2.x Plug-in"},
        {"premultiplied_alpha_filter", "Fix alpha blending"},
    };
    const QString key = QString::fromUtf8(id);
    return names.value(key, key);
}

bool vex_source_support_rnnoise(const char *id)
{
    if (!id || !*id)
        return false;
    static const QSet<QString> supported = {"coreaudio_input_capture", "vexil_mobile", "av_capture_input",
                                            "ndi_source"};
    return supported.contains(QString::fromUtf8(id));
}
