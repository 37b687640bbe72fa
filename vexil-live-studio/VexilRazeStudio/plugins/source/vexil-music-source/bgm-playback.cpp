// Playback: the play queue handed to the media child, the song choice under the play
// modes, and the media child's signals.
#include "bgm-source.h"
#include "music-source-constants.h"
#include "music-source-log.h"

#include "vex-frontend-api.h"

#include "rir/calldata.h"
#include "rir/rir-audio.h"
#include "rir/signal.h"

#include <algorithm>
#include <random>

namespace vex::music {
namespace {

// Picks the song to play, passes it to the media child and reacts to the child's signals. A choice
// travels through the private settings: writeSelected stores it, restartSong reads it back and
// queues a request, and handOverQueue gives the front request to the child and marks it taken.
// Signals return through onPlaying and onEnd, and a finished request must leave the queue before
// the next can be handed over. The song state is changed under s.mutex, where effects are only
// noted in an Actions; runActions carries them out once the lock is released.
struct Mode
{
    bool is_loop = false;
    bool in_order = false;
    // Only decides whether songs are recorded in s.played; the choice itself is random whenever
    // in_order is false.
    bool random = false;
    std::string loop_mode;
};

// The modes are read from the private settings for each choice, so a changed mode applies from the
// next one without a cached copy to refresh.
Mode readMode(BgmSource &s)
{
    rir_data_t *priv = privateSettings(s);
    // The braces follow the field order of Mode, and loop_mode becomes a std::string here, before
    // the settings it came from are released.
    Mode m{rir_data_get_bool(priv, kIsLoop), rir_data_get_bool(priv, kPlayInOrder),
           rir_data_get_bool(priv, kRandomPlay), rir_data_get_string(priv, kLoopMode)};
    rir_data_release(priv);
    return m;
}

UrlInfo firstAvailable(const BgmSource &s)
{
    for (const UrlInfo &e : s.urls)
        if (!e.is_disable)
            return e;
    // An empty entry means "no song"; callers test its music or title.
    return {};
}

UrlInfo loopOneChoice(const BgmSource &s)
{
    // currentUrlInfo comes back empty when the playing song is disabled or no longer listed, and
    // looping one song then falls back to the first enabled entry.
    const UrlInfo playing = currentUrlInfo(s);
    return playing.title.empty() ? firstAvailable(s) : playing;
}

// Draws evenly from the enabled songs not yet in s.played. Once all are played, an empty entry
// ends the run unless is_loop starts a new cycle. With A, B and C all played and C last, the set
// is cleared, C is put back and the draw is between A and B. With one usable song nothing is put
// back, so it can repeat.
UrlInfo randomChoice(BgmSource &s, bool is_loop, const std::string &loop_mode)
{
    if (loop_mode == kLoopOne)
        return loopOneChoice(s);
    std::vector<UrlInfo> unplayed = unplayedUrls(s);
    if (unplayed.empty()) {
        if (!is_loop)
            return {};
        s.played.clear();
        size_t usable = 0;
        for (const UrlInfo &e : s.urls)
            usable += e.is_disable ? 0 : 1;
        // A new cycle does not start with the song just played.
        if (!s.music.empty() && usable > 1)
            s.played.insert(s.music + s.duration_type);
        unplayed = unplayedUrls(s);
        // This happens when every entry is disabled, for instance. Without the return, size() - 1
        // below would wrap round to the largest size_t and the pick would index an empty vector.
        if (unplayed.empty())
            return {};
    }
    std::random_device device("/dev/urandom");
    std::mt19937 generator(device());
    std::uniform_int_distribution<size_t> pick(0, unplayed.size() - 1);
    return unplayed[pick(generator)];
}

// Stores the whole entry in the private settings, from which restartSong takes the song. Setting
// out.restart without this call first would restart the previous selection.
void writeSelected(BgmSource &s, const UrlInfo &e)
{
    rir_data_t *priv = privateSettings(s);
    writeEntry(priv, e);
    rir_data_release(priv);
}

const char *stateName(int state)
{
    static const char *const names[] = {
        "RIR_MEDIA_STATE_NONE",   "RIR_MEDIA_STATE_PLAYING", "RIR_MEDIA_STATE_OPENING", "RIR_MEDIA_STATE_BUFFERING",
        "RIR_MEDIA_STATE_PAUSED", "RIR_MEDIA_STATE_STOPPED", "RIR_MEDIA_STATE_ENDED",   "RIR_MEDIA_STATE_ERROR"};
    // The state is the index into the table, so values outside 0 to 7 must be caught before the
    // lookup.
    return state >= 0 && state <= 7 ? names[state] : "default";
}

void logState(BgmSource &s, int state)
{
    BGM_INFO(3, "bgm: receive media state changed from source: %p, state:[%d] %s .", static_cast<void *>(&s), state,
             stateName(state));
}

// The next-song choice with the lock held; S is the source's state read before locking.
void chooseNext(BgmSource &s, rir_media_state state, Actions &out)
{
    if (s.urls.empty())
        return;
    const Mode mode = readMode(s);
    UrlInfo next;
    if (!mode.in_order) {
        next = randomChoice(s, mode.is_loop, mode.loop_mode);
    } else if (mode.loop_mode == kLoopOne) {
        next = loopOneChoice(s);
    } else {
        // Takes the first enabled entry after the current one: with A, B (current), C (disabled)
        // and D, the result is D. When D is current, or no entry is, nothing is found and is_loop
        // decides whether to wrap round to the first enabled entry.
        bool after_current = false, found = false;
        for (const UrlInfo &e : s.urls) {
            if (after_current && !e.is_disable && !e.is_current) {
                next = e;
                found = true;
                break;
            }
            if (e.is_current)
                after_current = true;
        }
        if (!found && mode.is_loop)
            next = firstAvailable(s);
    }

    // The choice came back to the current song. If that song is being removed it must not start
    // again; otherwise the modes decide between leaving things as they are and falling through to
    // a restart.
    if (next.sameSong(s.music, s.duration_type)) {
        if (next.sameSong(s.removing_music, s.removing_duration_type)) {
            s.removing_music.clear();
            s.removing_duration_type.clear();
            s.played.clear();
            clearCurrentUrlInfo(s, out);
            // A request with an empty url is a stop request, which handOverQueue ends by itself.
            s.queue.push_back({});
            return;
        }
        if (mode.random)
            s.played.insert(s.music + s.duration_type);
        if (!mode.is_loop)
            return;
        // With a single song under loop-all, asking for the next one while it plays or is paused
        // changes nothing. After its end the state is neither of these, so the code goes on and
        // starts it again.
        if (mode.loop_mode == kLoopAll && (state == RIR_MEDIA_STATE_PLAYING || state == RIR_MEDIA_STATE_PAUSED))
            return;
    }
    if (!next.music.empty()) {
        writeSelected(s, next);
        out.restart = true;
        return;
    }
    // No song follows and the current one is being removed: the removal marks are used up here,
    // and the child is sent a stop request only while it is opening, playing or paused.
    if (!s.removing_music.empty() && s.music == s.removing_music && s.duration_type == s.removing_duration_type) {
        s.removing_music.clear();
        s.removing_duration_type.clear();
        s.played.clear();
        if (state == RIR_MEDIA_STATE_PLAYING || state == RIR_MEDIA_STATE_OPENING || state == RIR_MEDIA_STATE_PAUSED) {
            s.queue.push_back({});
            clearCurrentUrlInfo(s, out);
        }
        return;
    }
    // The list has run out. The current song is forgotten and the dock is told; s.stopped makes a
    // later end signal take the stopped branch of onEnd instead of choosing again.
    if (state == RIR_MEDIA_STATE_STOPPED || state == RIR_MEDIA_STATE_ENDED) {
        clearCurrentUrlInfo(s, out);
        s.played.clear();
        s.stopped = true;
        out.notifies.push_back({kNotifyMediaState, state});
        s.queue.push_back({});
    } else if (state == RIR_MEDIA_STATE_ERROR) {
        clearCurrentUrlInfo(s, out);
        out.notifies.push_back({kNotifyMediaState, RIR_MEDIA_STATE_ERROR});
        s.played.clear();
    } else if (s.music == s.disabling_music && s.duration_type == s.disabling_duration_type) {
        // The song being disabled has no successor. With s.stopped set as well, the STOPPED signal
        // that follows clears the current song in onEnd.
        out.stop_media = true;
        s.stopped = true;
        s.disabling_music.clear();
        s.disabling_duration_type.clear();
        s.played.clear();
    }
}

rir_media_state mediaState(BgmSource &s)
{
    return s.media ? rir_source_media_get_state(s.media) : RIR_MEDIA_STATE_NONE;
}

// Serves both media_started and media_restart. While s.opening is set, this is the start of a
// requested song: its identity is taken from the front request and the source's settings are
// re-applied. Otherwise the dock is just told, and only if a song is known to be playing.
void onPlaying(BgmSource &s)
{
    logState(s, RIR_MEDIA_STATE_PLAYING);
    Actions out;
    bool stop = false;
    bool opened = false;
    {
        std::lock_guard lock(s.mutex);
        if (s.opening) {
            opened = true;
            if (!s.queue.empty()) {
                s.playing_music = s.queue.front().url;
                s.playing_duration_type = s.queue.front().duration_type;
            }
            if (s.urls.empty()) {
                // An empty list stops the source as its stop does: the next STOPPED
                // forgets the current song and tells the dock.
                s.playing_music.clear();
                s.playing_duration_type.clear();
                s.stopped = true;
                stop = true;
            }
            out.update_self = true;
        } else if (!s.playing_music.empty()) {
            out.notifies.push_back({kNotifyMediaState, RIR_MEDIA_STATE_PLAYING});
        }
    }
    out.stop_media = stop;
    runActions(s, out);
    // After the stop and the re-apply.
    if (opened)
        vex_source_send_notify(s.source, kNotifyMediaState, RIR_MEDIA_STATE_PLAYING);
}

void onEnd(BgmSource &s, rir_media_state state)
{
    logState(s, state);
    // The ended song's request leaves the queue even when no dock acknowledged its opening (the
    // dock may never have been opened): left first, it would hold every later song back.
    dropTakenRequest(s);
    // The source's state as the next-song choice reads it, taken before the lock.
    const rir_media_state current = sourceState(s);
    Actions out;
    {
        std::lock_guard lock(s.mutex);
        // After a requested stop the song is forgotten and no other is chosen.
        if (s.stopped) {
            clearCurrentUrlInfo(s, out);
            out.notifies.push_back({kNotifyMediaState, state});
        } else {
            const UrlInfo playing = currentUrlInfo(s);
            // An online song moves on here, whether or not the music dock was ever opened; a
            // local song, or any song while the network is down, reports its end to the dock.
            if (playing.is_local_file || !vex_get_network_state())
                out.notifies.push_back({kNotifyMediaState, state});
            else
                chooseNext(s, current, out);
        }
    }
    // Runs after the lock's scope has closed, because a restart takes s.mutex again.
    runActions(s, out);
}

BgmSource *mediaOf(void *data, calldata_t *cd)
{
    auto *s = static_cast<BgmSource *>(data);
    // Drops signals from any source other than the current child; the handlers treat null as "not
    // ours".
    return calldata_ptr(cd, "source") == s->media ? s : nullptr;
}

void audioCapture(void *data, rir_source_t *child, const rir_source_audio *audio, bool muted)
{
    auto *s = static_cast<BgmSource *>(data);
    if (!s || !child || !audio || muted)
        return;
    // The song's sound as it decodes (interleaved or one plane per channel, at its own rate): the
    // core converts it to the mix's format as for any source.
    rir_source_output_audio(s->source, audio);
}

void sigPlaying(void *data, calldata_t *cd)
{
    if (BgmSource *s = mediaOf(data, cd))
        onPlaying(*s);
}
void sigStopped(void *data, calldata_t *cd)
{
    if (BgmSource *s = mediaOf(data, cd))
        onEnd(*s, RIR_MEDIA_STATE_STOPPED);
}
void sigEnded(void *data, calldata_t *cd)
{
    if (BgmSource *s = mediaOf(data, cd))
        onEnd(*s, RIR_MEDIA_STATE_ENDED);
}
void sigPause(void *data, calldata_t *cd)
{
    if (BgmSource *s = mediaOf(data, cd)) {
        logState(*s, RIR_MEDIA_STATE_PAUSED);
        vex_source_send_notify(s->source, kNotifyMediaState, RIR_MEDIA_STATE_PAUSED);
    }
}
void sigSkipped(void *data, calldata_t *cd)
{
    if (BgmSource *s = mediaOf(data, cd)) {
        std::lock_guard lock(s->mutex);
        // The front request leaves whether or not it was taken, unlike in dropTakenRequest.
        if (!s->queue.empty())
            s->queue.erase(s->queue.begin());
    }
}
void sigLoad(void *, calldata_t *) {}
// The media child has no signal of its own for a file it cannot open, only the state change.
void sigStateChanged(void *data, calldata_t *cd)
{
    BgmSource *s = mediaOf(data, cd);
    // Other state changes arrive through their own signals, so only the error passes.
    if (!s || mediaState(*s) != RIR_MEDIA_STATE_ERROR)
        return;
    logState(*s, RIR_MEDIA_STATE_ERROR);
    // A failed request left at the front would keep handOverQueue from passing on the next one.
    dropTakenRequest(*s);
    vex_source_send_notify(s->source, kNotifyMediaState, RIR_MEDIA_STATE_ERROR);
}

struct SignalEntry
{
    const char *name;
    signal_callback_t callback;
};
// connectMedia and disconnectMedia both walk this table, so an entry added here is connected and
// disconnected alike.
const SignalEntry kSignals[] = {{"media_load", sigLoad},       {"media_skipped", sigSkipped},
                                {"media_pause", sigPause},     {"media_restart", sigPlaying},
                                {"media_stopped", sigStopped}, {"media_started", sigPlaying},
                                {"media_ended", sigEnded},     {"media_state_changed", sigStateChanged}};

} // namespace

// Removes the front request only if the child already has it, and tells whether it did. With A
// (taken) and B queued, the first call removes A and a second returns false, so repeated end
// signals do not lose B.
bool dropTakenRequest(BgmSource &s)
{
    std::lock_guard lock(s.mutex);
    if (s.queue.empty() || !s.queue.front().taken)
        return false;
    s.queue.erase(s.queue.begin());
    return true;
}

// Call this without holding s.mutex, since restartSong locks it. The restart comes last and runs
// its own Actions through here; restartSong never asks for a further restart, so the nesting ends
// there.
void runActions(BgmSource &s, Actions &a)
{
    for (const auto &[message, sub_code] : a.notifies)
        vex_source_send_notify(s.source, message, sub_code);
    if (a.stop_media && s.media)
        rir_source_media_stop(s.media);
    // pause_self is negative for no change, 1 to pause and 0 to resume.
    if (a.pause_self >= 0)
        rir_source_media_play_pause(s.source, a.pause_self == 1);
    if (a.update_self) {
        rir_data_t *settings = rir_source_get_settings(s.source);
        rir_source_update(s.source, settings);
        rir_data_release(settings);
    }
    if (a.restart)
        restartSong(s);
}

// A child that still reports PLAYING after the song was cleared counts as NONE. The function takes
// s.mutex itself, so callers fetch the state before locking.
rir_media_state sourceState(BgmSource &s)
{
    const rir_media_state state = mediaState(s);
    std::lock_guard lock(s.mutex);
    if (state == RIR_MEDIA_STATE_PLAYING && (s.playing_music.empty() || s.playing_duration_type.empty()))
        return RIR_MEDIA_STATE_NONE;
    return state;
}

// Acts on the song stored in the private settings. The same song is paused if playing and resumed
// if paused; under loop-one a playing song is queued afresh instead, as is a different song. A
// selection without music, title or producer queues nothing.
void restartSong(BgmSource &s)
{
    const rir_media_state state = mediaState(s);
    Actions out;
    {
        std::lock_guard lock(s.mutex);
        rir_data_t *priv = privateSettings(s);
        const std::string m = rir_data_get_string(priv, "music"), d = rir_data_get_string(priv, "duration_type");
        // Must be compared before s.music and s.duration_type are overwritten below.
        const bool same = d == s.duration_type && m == s.music;
        s.duration_type = d;
        s.music = m;
        s.title = rir_data_get_string(priv, "title");
        s.producer = rir_data_get_string(priv, "producer");
        if (!s.music.empty() && !s.title.empty() && !s.producer.empty()) {
            const bool loop_one = std::string(rir_data_get_string(priv, kLoopMode)) == kLoopOne;
            if (same && state == RIR_MEDIA_STATE_PLAYING && !loop_one) {
                out.pause_self = 1;
            } else if (same && state == RIR_MEDIA_STATE_PAUSED) {
                out.pause_self = 0;
            } else {
                setCurrentUrl(s, s.music, s.duration_type);
                s.stopped = false;
                s.opening = true;
                if (rir_data_get_bool(priv, kRandomPlay))
                    s.played.insert(s.music + s.duration_type);
                // The request enters untaken and waits until handOverQueue finds it at the front.
                s.queue.push_back({s.music, s.duration_type, rir_data_get_bool(priv, "is_local_file"), false});
            }
        }
        rir_data_release(priv);
        out.update_self = true;
    }
    runActions(s, out);
}

// Opens the file-local choice to callers that already hold s.mutex; they run the resulting actions
// after unlocking.
void chooseNextLocked(BgmSource &s, rir_media_state state, Actions &out)
{
    chooseNext(s, state, out);
}

void nextSong(BgmSource &s)
{
    const rir_media_state state = sourceState(s);
    Actions out;
    {
        std::lock_guard lock(s.mutex);
        chooseNext(s, state, out);
    }
    runActions(s, out);
}

void previousSong(BgmSource &s)
{
    Actions out;
    {
        std::lock_guard lock(s.mutex);
        const Mode mode = readMode(s);
        UrlInfo prev;
        if (!mode.in_order) {
            prev = randomChoice(s, mode.is_loop, mode.loop_mode);
        } else if (mode.loop_mode == kLoopOne) {
            prev = loopOneChoice(s);
        } else {
            // Each enabled entry overwrites prev until the current one is reached, leaving the
            // nearest before it: A for A, B (disabled), C (current). With A current prev stays
            // empty, and is_loop wraps to the last enabled entry.
            for (const UrlInfo &e : s.urls) {
                if (e.is_current)
                    break;
                if (!e.is_disable)
                    prev = e;
            }
            if (prev.music.empty() && mode.is_loop)
                for (const UrlInfo &e : s.urls)
                    if (!e.is_disable)
                        prev = e;
        }
        if (!prev.music.empty() && prev.sameSong(s.music, s.duration_type)) {
            if (mode.random)
                s.played.insert(s.music + s.duration_type);
            // Going back to the same song restarts it only under loop-one.
            if (mode.loop_mode != kLoopOne)
                return;
        }
        if (!prev.music.empty()) {
            writeSelected(s, prev);
            out.restart = true;
        }
    }
    runActions(s, out);
}

void stopSong(BgmSource &s)
{
    {
        std::lock_guard lock(s.mutex);
        // Set before the child is stopped, so that onEnd sees it and does not move on to another
        // song.
        s.stopped = true;
    }
    if (s.media)
        rir_source_media_stop(s.media);
}

// Hands over one request at a time: while the front one is taken, later ones wait until it is
// dropped.
void handOverQueue(BgmSource &s)
{
    // The media child is made by the source's first update, which follows the first request:
    // until it exists and is connected the request waits instead of being taken by nobody.
    if (!s.media)
        return;
    PlayRequest request;
    {
        std::lock_guard lock(s.mutex);
        if (s.queue.empty() || s.queue.front().taken)
            return;
        s.queue.front().taken = true;
        // Copied under the lock, because the queue may change once it is released.
        request = s.queue.front();
        s.playing_music = request.url;
        s.playing_duration_type = request.duration_type;
    }
    rir_data_t *settings = rir_data_create();
    // The url goes in as local_file for online songs too.
    rir_data_set_string(settings, "local_file", request.url.c_str());
    rir_data_set_bool(settings, "is_local_file", true);
    rir_source_update(s.media, settings);
    rir_data_release(settings);
    Actions out;
    out.update_self = true;
    runActions(s, out);
    // A stop request: the dock hears the end while the request is still first, then it leaves.
    if (request.url.empty()) {
        if (rir_source_media_get_state(s.media) != RIR_MEDIA_STATE_ENDED)
            vex_source_send_notify(s.source, kNotifyMediaState, RIR_MEDIA_STATE_ENDED);
        dropTakenRequest(s);
    }
}

// The callbacks keep a pointer to s, so disconnectMedia must run before s goes away.
void connectMedia(BgmSource &s, rir_source_t *media)
{
    rir_source_add_raw_audio_capture_callback(media, audioCapture, &s);
    signal_handler_t *handler = rir_source_get_signal_handler(media);
    for (const SignalEntry &e : kSignals)
        signal_handler_connect(handler, e.name, e.callback, &s);
    rir_source_inc_active(media);
}

// Undoes connectMedia step by step and needs s.media to still point to the connected child.
void disconnectMedia(BgmSource &s)
{
    rir_source_dec_active(s.media);
    rir_source_remove_raw_audio_capture_callback(s.media, audioCapture, &s);
    signal_handler_t *handler = rir_source_get_signal_handler(s.media);
    for (const SignalEntry &e : kSignals)
        signal_handler_disconnect(handler, e.name, e.callback, &s);
}

} // namespace vex::music
