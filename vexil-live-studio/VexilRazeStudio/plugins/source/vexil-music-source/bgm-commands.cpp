// The "method" commands and queries of the music dock.
#include "bgm-source.h"
#include "music-source-constants.h"
#include "vex-source-plugin.h"

#include <algorithm>

namespace vex::music {
namespace {

// Fills the list in memory from the saved one, in the same order. It does nothing when songs are
// already in memory. The caller holds the mutex.
void loadListIfEmpty(BgmSource &s)
{
    if (!s.urls.empty())
        return;
    rir_data_t *priv = privateSettings(s);
    rir_data_array_t *list = rir_data_get_array(priv, kPlayList);
    rir_data_release(priv);
    if (!list)
        return;
    std::vector<UrlInfo> loaded;
    for (size_t i = 0, n = rir_data_array_count(list); i < n; ++i) {
        rir_data_t *item = rir_data_array_item(list, i);
        if (!item)
            continue;
        UrlInfo e = entryFromData(item);
        // The saved flag tells of an earlier state; no song counts as current just because it was
        // loaded.
        e.is_current = false;
        loaded.push_back(e);
        rir_data_release(item);
    }
    rir_data_array_release(list);
    s.urls = std::move(loaded);
    // Saves the list again, so that the stored copy also has the cleared flags and lacks the
    // elements that were skipped.
    rewritePlayList(s);
}

// Erases the first element of the private "play list" with the pair (music, duration type).
void eraseFromSavedPlayList(rir_data_t *priv, const std::string &music, const std::string &duration_type)
{
    rir_data_array_t *list = rir_data_get_array(priv, kPlayList);
    if (!list)
        return;
    for (size_t i = 0, n = rir_data_array_count(list); i < n; ++i) {
        rir_data_t *item = rir_data_array_item(list, i);
        // Compared before the release, since the strings belong to the item. A null item never
        // matches.
        const bool same = item && music == rir_data_get_string(item, "music") &&
                          duration_type == rir_data_get_string(item, "duration_type");
        rir_data_release(item);
        if (same) {
            // The loop ends here because the later elements have moved down by one. A second
            // element with the same pair stays.
            rir_data_array_erase(list, i);
            break;
        }
    }
    rir_data_array_release(list);
}

// Writes whatever the getter returns, so a key that "from" lacks is still set in "to" and replaces
// the value there.
void copyMode(rir_data_t *from, rir_data_t *to, const char *key, bool is_bool)
{
    if (is_bool)
        rir_data_set_bool(to, key, rir_data_get_bool(from, key));
    else
        rir_data_set_string(to, key, rir_data_get_string(from, key));
}

// Starts the record of played songs anew. In random play the selected song is entered at once,
// under its two strings joined: "a.mp3" and "full" give "a.mp3full". The caller holds the mutex.
void markSelectedPlayed(BgmSource &s, bool random)
{
    s.played.clear();
    if (random && !s.music.empty() && !s.duration_type.empty())
        s.played.insert(s.music + s.duration_type);
}

} // namespace

// Carries out one command, chosen by its method name; an unknown name changes nothing. The state
// changes under the mutex, while notifications are only collected in "out" and sent after the lock
// is gone.
void setPrivateData(void *data, rir_data_t *params)
{
    auto &s = *static_cast<BgmSource *>(data);
    const std::string method = vex::plugins::methodOf(params);
    Actions out;
    bool next = false;
    // Removing the selected song chooses the one after it while it is still listed; the
    // media state is read before the lock, as every next-song choice does.
    const rir_media_state removeState = method == "bgm_remove" ? sourceState(s) : RIR_MEDIA_STATE_NONE;
    {
        std::lock_guard lock(s.mutex);
        rir_data_t *priv = privateSettings(s);
        if (method == "bgm_play") {
            writeEntry(priv, entryFromData(params));
        } else if (method == "bgm_insert_playlist") {
            if (rir_data_array_t *list = rir_data_get_array(params, kPlayList)) {
                std::vector<UrlInfo> copy = s.urls;
                for (size_t i = 0, n = rir_data_array_count(list); i < n; ++i)
                    if (rir_data_t *item = rir_data_array_item(list, i)) {
                        // Each song goes to the front, so the inserted ones end up in reverse: A
                        // and B put into a list with C give B, A, C.
                        copy.insert(copy.begin(), entryFromData(item));
                        rir_data_release(item);
                    }
                rir_data_array_release(list);
                s.urls = std::move(copy);
                rewritePlayList(s);
            }
        } else if (method == "bgm_remove") {
            const std::string r = rir_data_get_string(params, "remove_url");
            const std::string d = rir_data_get_string(params, "duration_type");
            if (!r.empty()) {
                // A song is known by its address and its duration type together. The same address
                // with another type is another song and does not end the selected one.
                if (r == s.music && d == s.duration_type) {
                    s.removing_music = r;
                    s.removing_duration_type = d;
                    chooseNextLocked(s, removeState, out);
                }
                auto it =
                    std::find_if(s.urls.begin(), s.urls.end(), [&](const UrlInfo &e) { return e.sameSong(r, d); });
                if (it != s.urls.end())
                    s.urls.erase(it);
                // Only that one element leaves the saved list: before the first query the
                // in-memory list is still empty, and a rewrite from it would drop every song.
                eraseFromSavedPlayList(priv, r, d);
            }
        } else if (method == "bgm_row_changed") {
            const long long from = rir_data_get_int(params, "src_index"), to = rir_data_get_int(params, "dest_index");
            if (from != to) {
                const long long n = static_cast<long long>(s.urls.size());
                if (from >= 0 && from < n && to >= 0 && to < n) {
                    UrlInfo moved = s.urls[size_t(from)];
                    s.urls.erase(s.urls.begin() + from);
                    // The destination is the index after the move: in A, B, C a move from 0 to 2
                    // first leaves B, C and then gives B, C, A. With "to" below n, the position is
                    // at most the end of the shortened list. Indexes out of range leave the order
                    // alone.
                    s.urls.insert(s.urls.begin() + to, moved);
                }
                rewritePlayList(s);
            }
        } else if (method == "bgm_loop") {
            copyMode(params, priv, kIsLoop, true);
            copyMode(params, priv, kLoopMode, false);
            // Reads the random flag from the private settings, because a loop command does not
            // carry it.
            markSelectedPlayed(s, rir_data_get_bool(priv, kRandomPlay));
            const std::string mode = rir_data_get_string(priv, kLoopMode);
            // The value is 1 for one song, 2 for no loop and 0 for any other mode.
            out.notifies.push_back({kNotifyLoopMode, mode == kLoopOne ? 1 : mode == kNoLoop ? 2 : 0});
        } else if (method == "bgm_play_mode") {
            copyMode(params, priv, kPlayInOrder, true);
            copyMode(params, priv, kRandomPlay, true);
            // Tells 0 for playing in order and 1 otherwise; the random flag itself is not looked
            // at.
            out.notifies.push_back({kNotifyPlayMode, rir_data_get_bool(priv, kPlayInOrder) ? 0 : 1});
            markSelectedPlayed(s, rir_data_get_bool(priv, kRandomPlay));
        } else if (method == "bgm_disable") {
            s.disabling_music = rir_data_get_string(params, "music");
            s.disabling_duration_type = rir_data_get_string(params, "duration_type");
            for (UrlInfo &e : s.urls)
                if (e.sameSong(s.disabling_music, s.disabling_duration_type)) {
                    e.is_disable = true;
                    break;
                }
            rewritePlayList(s);
            // Only noted here: the next song is chosen after the lock is released and the actions
            // have run.
            next = rir_data_get_bool(params, "goto_next_songs");
        } else if (method == "bgm_enable") {
            if (rir_data_array_t *list = rir_data_get_array(params, "urls")) {
                for (size_t i = 0, n = rir_data_array_count(list); i < n; ++i)
                    if (rir_data_t *item = rir_data_array_item(list, i)) {
                        const std::string m = rir_data_get_string(item, "music");
                        const std::string d = rir_data_get_string(item, "duration_type");
                        // Goes through the whole list, so every entry with this pair is enabled,
                        // where bgm_disable stops at the first.
                        for (UrlInfo &e : s.urls)
                            if (e.sameSong(m, d))
                                e.is_disable = false;
                        rir_data_release(item);
                    }
                rir_data_array_release(list);
            }
            rewritePlayList(s);
        } else if (method == "bgm_update_cover_path") {
            const std::string m = rir_data_get_string(params, "music");
            const std::string d = rir_data_get_string(params, "duration_type");
            for (UrlInfo &e : s.urls)
                if (e.sameSong(m, d)) {
                    e.cover_path = rir_data_get_string(params, "cover_path");
                    break;
                }
            rewritePlayList(s);
        } else if (method == "bgm_get_opening") {
            // Only a request the media child has taken: one that ended or failed first has left
            // already, and the untaken one behind it is a song still to be played, which a plain
            // drop of the first request would lose.
            if (!s.queue.empty() && s.queue.front().taken)
                s.queue.erase(s.queue.begin());
            // Cleared in either case, whether or not a request was dropped.
            s.opening = false;
        }
        // No branch above returns early, so this one release covers all commands.
        rir_data_release(priv);
    }
    runActions(s, out);
    if (next)
        nextSong(s);
}

// Answers a query by writing into the caller's object. "get_select_url" gets one song; every other
// method gets the full state: the current song, the modes and the play list. The mutex is held
// throughout, so all parts fit together.
void getPrivateData(void *data, rir_data_t *params)
{
    if (!params)
        return;
    auto &s = *static_cast<BgmSource *>(data);
    const std::string method = vex::plugins::methodOf(params);
    std::lock_guard lock(s.mutex);
    // Copied before the saved list is loaded, and this copy is what the answer lists. A query that
    // loads the songs thus reports the list as it was before, and the next one reports the loaded
    // songs.
    const std::vector<UrlInfo> before = s.urls;
    loadListIfEmpty(s);
    if (method == "get_select_url") {
        UrlInfo selected;
        bool found = false;
        for (const UrlInfo &e : s.urls)
            if (e.sameSong(s.music, s.duration_type)) {
                selected = e;
                found = true;
            }
        // When the selected pair is not in the list, the current song's data stands in for it.
        writeEntry(params, found ? selected : currentUrlInfo(s));
        return;
    }
    // The answer carries this method name whatever name was asked for.
    rir_data_set_string(params, "method", "get_current_url");
    writeEntry(params, currentUrlInfo(s));
    rir_data_t *priv = privateSettings(s);
    rir_data_set_bool(params, "is_show", rir_data_get_bool(priv, "is_show"));
    copyMode(priv, params, kIsLoop, true);
    copyMode(priv, params, kLoopMode, false);
    copyMode(priv, params, kPlayInOrder, true);
    copyMode(priv, params, kRandomPlay, true);
    rir_data_release(priv);
    rir_data_array_t *list = rir_data_array_create();
    for (const UrlInfo &e : before) {
        rir_data_t *item = rir_data_create();
        writeEntry(item, e);
        rir_data_array_push_back(list, item);
        // The array keeps its own reference, so the local one is given up for each song.
        rir_data_release(item);
    }
    rir_data_set_array(params, kPlayList, list);
    rir_data_array_release(list);
}

} // namespace vex::music
