#pragma once
// The background-music source: a play list played through a private media child.
// One mutex guards the whole state; nothing calls into librir while holding it, because
// the media child signals back into the source from its own threads.
#include "bgm-panel.h"

#include "rir/rir-data.h"
#include "rir/rir-source-info.h"
#include "rir/rir-source.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vex::music {

struct UrlInfo
{
    std::string title, duration_type, producer, music, duration, cover_path, group;
    bool is_local_file = false;
    bool is_disable = false;
    bool is_current = false;
    bool has_cover = false;

    bool sameSong(const std::string &m, const std::string &d) const { return music == m && duration_type == d; }
};

struct PlayRequest
{
    std::string url, duration_type;
    bool is_local_file = false;
    bool taken = false;
};

// Work decided under the lock and done after it is released.
struct Actions
{
    std::vector<std::pair<int, int>> notifies;
    bool update_self = false;
    int pause_self = -1; // -1 nothing, 0 resume, 1 pause
    bool stop_media = false;
    bool restart = false; // start the song now in the private settings
};

struct BgmSource
{
    rir_source_t *source = nullptr;
    rir_source_t *media = nullptr;
    // Held only while the media child is made: the first updates may come from two threads at once.
    std::mutex media_create_mutex;

    std::mutex mutex;
    std::string title, producer, music, duration_type;
    std::string removing_music, removing_duration_type;
    std::string disabling_music, disabling_duration_type;
    std::string playing_music, playing_duration_type;
    bool is_show = false;
    bool scene_enable = false;
    bool stopped = false;
    bool opening = false;
    bool paused_by_deactivate = false;
    std::set<std::string> played;
    std::vector<UrlInfo> urls;
    std::vector<PlayRequest> queue;

    BgmPanel panel; // video thread only
    // Set by an update on any thread; the video thread's next tick brings the panel up to date.
    std::atomic<bool> panel_stale{true};
};

// Play list and private settings (the lock held by the caller).
UrlInfo entryFromData(rir_data_t *data);
void writeEntry(rir_data_t *data, const UrlInfo &entry);
UrlInfo currentUrlInfo(const BgmSource &s);
void setCurrentUrl(BgmSource &s, const std::string &music, const std::string &duration_type);
void rewritePlayList(BgmSource &s);
void clearCurrentUrlInfo(BgmSource &s, Actions &out);
std::vector<UrlInfo> unplayedUrls(const BgmSource &s);
rir_data_t *privateSettings(BgmSource &s);
void registerDefaults(rir_data_t *settings);
rir_properties_t *buildProperties(BgmSource &s);

// Playback (each takes the lock itself).
void restartSong(BgmSource &s);
void nextSong(BgmSource &s);
void previousSong(BgmSource &s);
void stopSong(BgmSource &s);
void handOverQueue(BgmSource &s);
rir_media_state sourceState(BgmSource &s);
void connectMedia(BgmSource &s, rir_source_t *media);
void disconnectMedia(BgmSource &s);
void runActions(BgmSource &s, Actions &actions);
bool dropTakenRequest(BgmSource &s);
// The next-song choice with the lock already held; `state` is the source's media state.
void chooseNextLocked(BgmSource &s, rir_media_state state, Actions &out);

// Commands and queries.
void setPrivateData(void *data, rir_data_t *params);
void getPrivateData(void *data, rir_data_t *params);

void registerBgmSource();

} // namespace vex::music
