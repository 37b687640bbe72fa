#include "VEXSourceTypeList.h"

#include <QStringList>

#include <cstring>

namespace {

QList<QList<SourceTypeInfo>> buildPresetList()
{
    QList<SourceTypeInfo> general;
    for (const char *id : {"macos-avcapture",
                           "coreaudio_input_capture",
                           "coreaudio_output_capture",
                           "sck_audio_capture",
                           "audio_capture",
                           "wasapi_process_output_capture",
                           "ndi_source",
                           "syphon-input",
                           "vexil_region_source",
                           "display_capture",
                           "screen_capture",
                           "window_capture",
                           "spout_capture",
                           "browser_source",
                           "ffmpeg_source",
                           "image_source",
                           "slideshow",
                           "color_source",
                           "text_ft2_source",
                           "input-overlay",
                           "input-history",
                           "decklink-input"})
        general.append({QString::fromLatin1(id), false, false, 0});
    general.append({QStringLiteral("scene"), true, false, 0});
    general.append({QStringLiteral("macos-avcapture-fast"), true, false, 0});

    QList<SourceTypeInfo> product;
    const std::pair<const char *, int> rows[] = {{"vexil_lens", 1},
                                                 {"vexil_lens_mobile", 1},
                                                 {"vexil_mobile", 0},
                                                 {"vexil_text_motion_source", 1},
                                                 {"vexil_chatv2_source", 1},
                                                 {"vexil_tavik_sponsor", 1},
                                                 {"vexil_viewer_count_source", 1},
                                                 {"vexil_sticker_reaction", 1},
                                                 {"vexil_sticker_source", 1},
                                                 {"vexil_bgm_source", 0},
                                                 {"vexil_audio_visualizer_source", 1},
                                                 {"vexil_background_template_source", 1},
                                                 {"vexil_timer_source", 1}};
    for (const auto &[id, displayType] : rows)
        product.append({QString::fromLatin1(id), false, false, displayType});
    return {general, product};
}

const SourceTypeInfo *findRow(const QString &id)
{
    for (const QList<SourceTypeInfo> &group : presetSourceList())
        for (const SourceTypeInfo &row : group)
            if (row.id == id)
                return &row;
    return nullptr;
}

} // namespace

QList<QList<SourceTypeInfo>> &presetSourceList()
{
    static QList<QList<SourceTypeInfo>> list = buildPresetList();
    return list;
}

bool isNewSource(const QString &id)
{
    const SourceTypeInfo *row = findRow(id);
    return row && row->isNew;
}

int getSourceDisplayType(const QString &id)
{
    const SourceTypeInfo *row = findRow(id);
    return row ? row->displayType : 0;
}

bool checkPluginID(const char *id)
{
    if (!id)
        return false;
    for (QList<SourceTypeInfo> &group : presetSourceList())
        for (SourceTypeInfo &row : group)
            if (std::strcmp(row.id.toUtf8().constData(), id) == 0) {
                row.available = true;
                return true;
            }
    return false;
}

bool isBadgeSourceType(const QString &id)
{
    static const QStringList badges = {QStringLiteral("vexil_sticker_reaction"),
                                       QStringLiteral("vexil_bgm_source"),
                                       QStringLiteral("vexil_chat_source"),
                                       QStringLiteral("vexil_text_motion_source"),
                                       QStringLiteral("vexil_audio_visualizer_source"),
                                       QStringLiteral("vexil_background_template_source"),
                                       QStringLiteral("vexil_mobile"),
                                       QStringLiteral("vexil_timer_source"),
                                       QStringLiteral("vexil_chatv2_source")};
    return badges.contains(id);
}
