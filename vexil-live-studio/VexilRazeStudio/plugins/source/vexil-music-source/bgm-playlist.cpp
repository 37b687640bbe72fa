// The play list: entries by (music, duration type), kept in the private settings.
#include "bgm-source.h"
#include "music-source-constants.h"

#include "rir/rir-module.h"
#include "rir/rir-properties-vex.h"
#include "rir/rir-properties.h"

#include <cstdlib>

namespace vex::music {

UrlInfo entryFromData(rir_data_t *data)
{
    UrlInfo e;
    e.title = rir_data_get_string(data, "title");
    e.duration_type = rir_data_get_string(data, "duration_type");
    e.producer = rir_data_get_string(data, "producer");
    e.music = rir_data_get_string(data, "music");
    e.duration = rir_data_get_string(data, "duration");
    e.cover_path = rir_data_get_string(data, "cover_path");
    e.group = rir_data_get_string(data, "group");
    e.is_local_file = rir_data_get_bool(data, "is_local_file");
    e.is_disable = rir_data_get_bool(data, "is_disable");
    e.is_current = rir_data_get_bool(data, "is_current");
    e.has_cover = rir_data_get_bool(data, "has_cover");
    return e;
}

// Writes the same keys that entryFromData reads; a new field has to be added to both or it is lost
// when the list is stored and read back. It serves list items as well as the selected song, which
// lies directly in the private settings.
void writeEntry(rir_data_t *data, const UrlInfo &e)
{
    if (!data)
        return;
    rir_data_set_string(data, "music", e.music.c_str());
    rir_data_set_string(data, "title", e.title.c_str());
    rir_data_set_string(data, "producer", e.producer.c_str());
    rir_data_set_string(data, "duration_type", e.duration_type.c_str());
    rir_data_set_string(data, "duration", e.duration.c_str());
    rir_data_set_string(data, "cover_path", e.cover_path.c_str());
    rir_data_set_string(data, "group", e.group.c_str());
    rir_data_set_bool(data, "is_local_file", e.is_local_file);
    rir_data_set_bool(data, "is_disable", e.is_disable);
    rir_data_set_bool(data, "is_current", e.is_current);
    rir_data_set_bool(data, "has_cover", e.has_cover);
}

// The caller releases the returned object.
rir_data_t *privateSettings(BgmSource &s)
{
    return rir_source_get_private_settings(s.source);
}

// Looks up the song by the playing_ fields, not by is_current, which can already mark a newly
// requested song. A disabled match gives an empty entry, just like no match.
UrlInfo currentUrlInfo(const BgmSource &s)
{
    for (const UrlInfo &e : s.urls)
        if (e.sameSong(s.playing_music, s.playing_duration_type))
            return e.is_disable ? UrlInfo{} : e;
    return {};
}

// Sets the flag on matching entries and clears it on the others, in memory only.
void setCurrentUrl(BgmSource &s, const std::string &music, const std::string &duration_type)
{
    for (UrlInfo &e : s.urls)
        e.is_current = e.sameSong(music, duration_type);
}

// Builds a new array from s.urls and replaces the stored one, so list order and current marks are
// saved together.
void rewritePlayList(BgmSource &s)
{
    rir_data_t *priv = privateSettings(s);
    rir_data_array_t *list = rir_data_array_create();
    for (const UrlInfo &e : s.urls) {
        rir_data_t *item = rir_data_create();
        writeEntry(item, e);
        rir_data_array_push_back(list, item);
        rir_data_release(item);
    }
    rir_data_set_array(priv, kPlayList, list);
    rir_data_array_release(list);
    rir_data_release(priv);
}

// Forgets both the selected and the playing song and saves the list without a current mark.
// s.played is left alone, so callers ending a cycle clear it themselves. The update is only noted
// in out, as callers may hold the lock.
void clearCurrentUrlInfo(BgmSource &s, Actions &out)
{
    for (UrlInfo &e : s.urls)
        e.is_current = false;
    s.music.clear();
    s.producer.clear();
    s.title.clear();
    s.duration_type.clear();
    s.playing_music.clear();
    s.playing_duration_type.clear();
    rewritePlayList(s);
    out.update_self = true;
}

// The key joins music and duration type, so "m1" with type "2" is looked up as "m12". It must be
// formed as in the inserts into s.played, or played songs would be offered again.
std::vector<UrlInfo> unplayedUrls(const BgmSource &s)
{
    std::vector<UrlInfo> out;
    for (const UrlInfo &e : s.urls)
        if (!e.is_disable && !s.played.count(e.music + e.duration_type))
            out.push_back(e);
    return out;
}

// Defaults apply only where no value has been set. A new source plays its list in order and starts
// over at the end.
void registerDefaults(rir_data_t *settings)
{
    rir_data_set_default_bool(settings, "noLabelHeader", true);
    rir_data_t *font = rir_data_create();
    rir_data_set_string(font, "face", "Arial");
    rir_data_set_int(font, "size", 36);
    rir_data_set_string(font, "style", "Regular");
    rir_data_set_default_obj(settings, "name_font", font);
    rir_data_release(font);
    rir_data_set_default_int(settings, "name_color", 0xFFFFFF);
    rir_data_set_default_int(settings, "name_opacity", 100);
    rir_data_set_default_bool(settings, kIsLoop, true);
    rir_data_set_default_string(settings, kLoopMode, kLoopAll);
    rir_data_set_default_bool(settings, "is_show", false);
    rir_data_set_default_bool(settings, "scene enable", false);
    rir_data_set_default_bool(settings, kPlayInOrder, true);
}

rir_properties_t *buildProperties(BgmSource &s)
{
    rir_properties_t *props = rir_properties_create();
    rir_data_t *priv = privateSettings(s);
    rir_data_array_t *list = rir_data_get_array(priv, kPlayList);
    // With no list stored yet the count is 0, and the loop below never touches the null array.
    const size_t count = list ? rir_data_array_count(list) : 0;

    // One song reads "1 song", not "1 songs".
    const std::string tips = std::to_string(count) + rir_module_text(count == 1 ? "SongCount.One" : "SongCount");
    rir_property_t *tip = vex_properties_bgm_add_tips(props, tips.c_str(), rir_module_text("Tips"));
    // No label. The tips kind's never-elided flag stays: without it the properties view cuts the
    // count line to "…" in its narrow row.
    vex_property_set_flags(tip, vex_property_get_flags(tip) | VEX_PROPERTY_FLAG_NO_LABEL_HEADER);

    rir_property_t *songs = vex_properties_bgm_add_list(props, "music", rir_module_text("PlayList"));
    rir_property_set_enabled(songs, true);
    vex_property_bgm_list_clear(songs);
    for (size_t i = 0; i < count; ++i) {
        rir_data_t *item = rir_data_array_item(list, i);
        if (!item)
            continue;
        const UrlInfo e = entryFromData(item);
        // Durations are stored as text; atoi turns an empty or non-numeric one into 0.
        vex_property_bgm_list_add_item(songs, e.title.c_str(), e.producer.c_str(), e.music.c_str(),
                                       std::atoi(e.duration.c_str()), std::atoi(e.duration_type.c_str()), 0);
        rir_data_release(item);
    }
    rir_properties_add_button(props, "open_button", rir_module_text("Add.And.Edit"), nullptr);
    rir_properties_add_bool(props, "is_show", rir_module_text("ShowMusicInfo"));
    rir_property_t *scene = rir_properties_add_bool(props, "scene enable", rir_module_text("PlayWhenActivate"));
    rir_property_set_long_description(scene, rir_module_text("PlayWhenActivate.ToolTip"));
    if (list)
        rir_data_array_release(list);
    rir_data_release(priv);
    // The caller owns the returned properties; the list and settings used to fill them are already
    // released.
    return props;
}

} // namespace vex::music
