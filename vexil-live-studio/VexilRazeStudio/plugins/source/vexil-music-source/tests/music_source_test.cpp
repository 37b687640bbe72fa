// "vexil_bgm_source" loaded from the bundle and driven as the music dock drives it: the
// "method" commands and queries, songs made by ffmpeg played into the mixer in order, and
// a song that cannot be opened.
#include "support/audio-test-support.h"
#include "support/modules-test-support.h"

#include "vex-frontend-api.h"
#include "vex-stand-in-server.h"

#include "rir/calldata.h"
#include "rir/rir-properties-vex.h"
#include "rir/rir-properties.h"
#include "rir/rir-audio.h"
#include "rir/signal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Collects the (message, sub_code) pairs of one source. Signals can arrive from another thread
// than the one that reads the list, hence the mutex.
struct Notifications
{
    rir_source_t *source = nullptr;
    std::mutex mutex;
    std::vector<std::pair<int, int>> seen;
    bool has(int message, int sub_code)
    {
        // Finds the pair anywhere in the list, whatever its place or number. A test that waits for
        // a new notification has to call clear() first, or an old one answers.
        std::lock_guard lock(mutex);
        return std::find(seen.begin(), seen.end(), std::make_pair(message, sub_code)) != seen.end();
    }
    void clear()
    {
        std::lock_guard lock(mutex);
        seen.clear();
    }
};

// The loudest peak of the source's sound, read by a meter on the source.
struct Peak
{
    std::mutex mutex;
    // Minus infinity is silence in decibels, so the first real level replaces it.
    float max = -INFINITY;
};

// The meter keeps a pointer to peak, so the caller must destroy the meter before peak goes out of
// scope.
rir_volmeter_t *meterPeaksOf(rir_source_t *source, Peak &peak)
{
    rir_volmeter_t *meter = rir_volmeter_create(RIR_FADER_LOG);
    rir_volmeter_attach_source(meter, source);
    rir_volmeter_add_callback(
        meter,
        [](void *p, const float *, const float *pk, const float *) {
            auto *r = static_cast<Peak *>(p);
            std::lock_guard lock(r->mutex);
            // The first channel is enough, since the test songs are one tone spread to two
            // channels.
            r->max = std::max(r->max, pk[0]);
        },
        &peak);
    return meter;
}

// The value-initialised result for whatever type a callback returns: null for a pointer, false for
// a bool, 0 for a number. The void case is split off at compile time, because there is no void
// value to build.
template <typename R> R neutral()
{
    if constexpr (std::is_void_v<R>)
        return;
    else
        return R{};
}

// The main program's table: neutral answers, and the network state the test sets.
struct Frontend : vex_frontend_callbacks
{
// The callback lists expand this once for each entry, which turns the entry into an override. A
// callback added to a list therefore gets its neutral answer here without an edit.
#define MUSIC_TEST_RIR_SLOT(kind, result, name, parameters, arguments)                                                 \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutral<result>();                                                                                      \
    }
    RIR_FRONTEND_CALLBACK_LIST(MUSIC_TEST_RIR_SLOT)
#undef MUSIC_TEST_RIR_SLOT
#define MUSIC_TEST_VEX_SLOT(kind, result, name, forwarder, parameters, arguments)                                      \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutral<result>();                                                                                      \
    }
    VEX_FRONTEND_CALLBACK_LIST(MUSIC_TEST_VEX_SLOT)
#undef MUSIC_TEST_VEX_SLOT
};

// Changes one answer of the neutral table. The flag is atomic because the test flips it while the
// source may ask from another thread.
struct Network final : Frontend
{
    std::atomic<bool> online{true};
    bool vex_get_network_state() override { return online; }
};

class MusicSource : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(audio_test::start_audio_core());
        for (const char *name : {"rir-ffmpeg-media", "rir-text", "rir-image-source", "rir-filters"})
            ASSERT_TRUE(rirtest::open_builtin_module(name)) << name;
        // Opened after the modules it draws on, the media module that supplies its child's type
        // among them.
        ASSERT_TRUE(rirtest::open_builtin_module("vexil-music-source"));
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        source = rir_source_create("vexil_bgm_source", "Music", nullptr, nullptr);
        ASSERT_TRUE(source);
        // Set before the connection is made, since onNotify drops what does not come from this
        // source.
        notes.source = source;
        // The notifications go through the core's global handler, not the source's own, which is
        // why they have to be filtered by source.
        signal_handler_connect(rir_get_signal_handler(), "source_notify", onNotify, &notes);
        tick(0.1); // the first update creates the media child
    }
    void TearDown() override
    {
        // Disconnected before the release, so that the stop made while the source is destroyed
        // does not reach notes. The handler is found by the same function and data pointer that
        // were connected.
        signal_handler_disconnect(rir_get_signal_handler(), "source_notify", onNotify, &notes);
        rir_source_release(source);
        // Destruction may still be queued after the release; waiting here keeps it out of the next
        // test and ahead of the removal of the song files.
        rir_wait_for_destroy_queue();
    }

    static void onNotify(void *data, calldata_t *cd)
    {
        auto *n = static_cast<Notifications *>(data);
        // Sources of other tests' making or their children share the global handler.
        if (calldata_ptr(cd, "source") != n->source)
            return;
        std::lock_guard lock(n->mutex);
        n->seen.emplace_back(int(calldata_int(cd, "message")), int(calldata_int(cd, "sub_code")));
    }

    void tick(double seconds)
    {
        // The argument is ticked time, not time on the clock: tick(0.5) makes about 15 steps of
        // 1/30 s with a wait of 5 ms after each, so little more than 75 ms may pass.
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            vex::core::tick_all_sources(1.0f / 30);
            QTest::qWait(5);
        }
    }
    // Ticks (as the render loop does) until the condition holds or the time is up.
    bool tickUntil(const std::function<bool()> &done, int ms)
    {
        // The limit is real time here, unlike in tick. The condition runs after a tick of its own
        // each time, possibly often, so a condition with side effects must allow for that.
        return QTest::qWaitFor(
            [&] {
                vex::core::tick_all_sources(1.0f / 30);
                return done();
            },
            ms);
    }

    // A short tone in AAC, which decodes to the core's float planar stereo.
    QString song(const QString &name, double seconds = 0.5)
    {
        // The name is the file name within this test's directory, and -y overwrites, so two songs
        // of one test need different names.
        const QString path = dir.filePath(name + ".m4a");
        QString err;
        // The sine filter gives an amplitude of 1/8, about -18 dB; volume=4 brings it to 1/2,
        // about -6 dB. That leaves room above the -12 dB which the tests take as heard. EXPECT is
        // used because ASSERT cannot return from a function with a result.
        EXPECT_EQ(audio_test::run_tool("ffmpeg",
                                       {"-y", "-v", "error", "-f", "lavfi", "-i",
                                        QString("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds), "-af",
                                        "volume=4", "-ac", "2", "-c:a", "aac", path},
                                       &err),
                  0)
            << err.toStdString();
        return path;
    }
    // A song of the given container and codec arguments (a 440 Hz tone, stereo, at the given rate).
    QString songAs(const QString &name, const QString &extension, const QStringList &codec, int rate)
    {
        const QString path = dir.filePath(name + "." + extension);
        QString err;
        QStringList args{"-y",
                         "-v",
                         "error",
                         "-f",
                         "lavfi",
                         "-i",
                         QString("sine=frequency=440:sample_rate=%1:duration=1").arg(rate),
                         "-af",
                         "volume=4",
                         "-ac",
                         "2"};
        // ffmpeg applies options to the file that follows them, so the codec arguments stand after
        // the input and directly before the output path.
        args << codec << path;
        EXPECT_EQ(audio_test::run_tool("ffmpeg", args, &err), 0) << err.toStdString();
        return path;
    }
    // A song carrying its own cover picture: a plain square of the given colour.
    QString songWithCover(const QString &name, const QString &colour)
    {
        const QString path = dir.filePath(name + ".mp3");
        QString err;
        // The maps take the sound from the first input and the picture from the second. A single
        // frame marked attached_pic is stored as the file's cover, not as a video track.
        EXPECT_EQ(audio_test::run_tool("ffmpeg",
                                       {"-y",
                                        "-v",
                                        "error",
                                        "-f",
                                        "lavfi",
                                        "-i",
                                        "sine=frequency=440:sample_rate=48000:duration=3",
                                        "-f",
                                        "lavfi",
                                        "-i",
                                        QString("color=c=%1:s=64x64:d=1").arg(colour),
                                        "-map",
                                        "0:a",
                                        "-map",
                                        "1:v",
                                        "-frames:v",
                                        "1",
                                        "-c:a",
                                        "libmp3lame",
                                        "-c:v",
                                        "png",
                                        "-disposition:v:0",
                                        "attached_pic",
                                        "-id3v2_version",
                                        "3",
                                        path},
                                       &err),
                  0)
            << err.toStdString();
        return path;
    }
    // The text is joined without escaping, so paths and titles must hold no quotes or backslashes.
    // Callers also edit the result by position: a "method" goes in after the opening brace, and
    // further keys before the closing one.
    static std::string entryJson(const QString &music, const char *title)
    {
        return std::string(R"({"music":")") + music.toStdString() + R"(","title":")" + title +
               R"(","producer":"Tester","duration_type":"1","duration":"1","is_local_file":true})";
    }
    // The command has been carried out on the calling thread when this returns, so a test can
    // query its effect on the next line.
    void command(const std::string &json)
    {
        rir_data_t *d = rir_data_create_from_json(json.c_str());
        vex_source_set_private_data(source, d);
        rir_data_release(d);
    }
    // Answers of a query as JSON; the caller's object is released here.
    std::string query(const char *method, const char *key)
    {
        // Queries answer into the object they are asked with: the method goes in, and the reply's
        // keys are read from the same object.
        rir_data_t *d = rir_data_create();
        rir_data_set_string(d, "method", method);
        vex_source_get_private_data(source, d);
        // Copied into a string of its own, because the returned text belongs to the object
        // released on the next line.
        std::string out = rir_data_get_string(d, key);
        rir_data_release(d);
        return out;
    }
    // The titles in list order, taken from the reply to get_current_url, which carries the list
    // along with the playing song. No list in the reply gives an empty result.
    std::vector<std::string> playList()
    {
        rir_data_t *d = rir_data_create();
        rir_data_set_string(d, "method", "get_current_url");
        vex_source_get_private_data(source, d);
        std::vector<std::string> titles;
        if (rir_data_array_t *list = rir_data_get_array(d, "play list")) {
            for (size_t i = 0; i < rir_data_array_count(list); ++i) {
                rir_data_t *item = rir_data_array_item(list, i);
                titles.emplace_back(rir_data_get_string(item, "title"));
                // Each item handed out by the array is a reference of its own, separate from the
                // array's.
                rir_data_release(item);
            }
            rir_data_array_release(list);
        }
        rir_data_release(d);
        return titles;
    }
    void play(const QString &music, const char *title)
    {
        std::string json = entryJson(music, title);
        // Position 1 is just behind the opening brace, so the entry becomes
        // {"method":"bgm_play","music":...}.
        json.insert(1, R"("method":"bgm_play",)");
        command(json);
        // bgm_play selects the song; this restart is what starts it.
        rir_source_media_restart(source);
    }

    // The title of the selected song, read from the private settings. It can differ from the title
    // get_current_url gives, which is that of the playing song: a song just chosen may still be
    // waiting to be opened.
    std::string selected()
    {
        rir_data_t *priv = rir_source_get_private_settings(source);
        std::string out = rir_data_get_string(priv, "title");
        rir_data_release(priv);
        return out;
    }

    // Lives as long as one test, so songs are made anew for each and are removed after TearDown.
    QTemporaryDir dir;
    rir_source_t *source = nullptr;
    Notifications notes;
};

TEST_F(MusicSource, RegistersItsTypeWithTheMediaControlsAndTheProductIcon)
{
    // 0x200B has four bits set, 0x2000, 0x8, 0x2 and 0x1, one for each of the four output flags
    // that the type registers.
    EXPECT_EQ(rir_get_source_output_flags("vexil_bgm_source"), 0x200Bu);
    EXPECT_EQ(uint32_t(rir_source_get_icon_type("vexil_bgm_source")), 0x38AF0001u);
    EXPECT_STREQ(rir_source_get_display_name("vexil_bgm_source"), "Background Music");
    EXPECT_EQ(rir_source_get_width(source), 734u);
    EXPECT_EQ(rir_source_get_height(source), 242u);
}

TEST_F(MusicSource, EditsOfTheListAnswerThroughTheQueries)
{
    // Each entry is put at the front in turn: after A the list is A, after B it is B, A. The files
    // do not exist, which does not matter, as editing the list opens nothing.
    command("{\"method\":\"bgm_insert_playlist\",\"play list\":[" + entryJson("/a.wav", "A") + "," +
            entryJson("/b.wav", "B") + "]}");
    EXPECT_EQ(playList(), (std::vector<std::string>{"B", "A"})) << "inserted entries go first, the last on top";
    command("{\"method\":\"bgm_insert_playlist\",\"play list\":[" + entryJson("/c.wav", "C") + "]}");
    // The list is C, B, A. Taking out row 0 leaves B, A, and putting C in at index 2 gives B, A,
    // C.
    command(R"({"method":"bgm_row_changed","src_index":0,"dest_index":2})");
    EXPECT_EQ(playList(), (std::vector<std::string>{"B", "A", "C"}));
    // With three entries the last index is 2, so 3 is the first one out of range.
    command(R"({"method":"bgm_row_changed","src_index":0,"dest_index":3})");
    EXPECT_EQ(playList(), (std::vector<std::string>{"B", "A", "C"})) << "an index past the end moves nothing";
    command(R"({"method":"bgm_remove","remove_url":"/a.wav","duration_type":"2"})");
    EXPECT_EQ(playList().size(), 3u) << "the pair includes the duration type";
    command(R"({"method":"bgm_remove","remove_url":"/a.wav","duration_type":"1"})");
    EXPECT_EQ(playList(), (std::vector<std::string>{"B", "C"}));
    // A query with an unknown name is answered as get_current_url, and the reply's own "method"
    // says so.
    EXPECT_EQ(query("no such query", "method"), "get_current_url");
    EXPECT_EQ(query("get_select_url", "music"), "") << "nothing selected, nothing playing";

    // The list lives in the private settings, so a saved collection brings it back.
    rir_data_t *priv = rir_source_get_private_settings(source);
    rir_data_array_t *saved = rir_data_get_array(priv, "play list");
    ASSERT_TRUE(saved);
    // Two entries are left of the three inserted, so a removal reaches the saved list too.
    EXPECT_EQ(rir_data_array_count(saved), 2u);
    rir_data_array_release(saved);
    rir_data_release(priv);
}

// After a restart the list is loaded by the first query; a song removed before it leaves the
// other saved songs in place.
TEST_F(MusicSource, ASongRemovedBeforeTheListIsLoadedLeavesTheOtherSongsSaved)
{
    command("{\"method\":\"bgm_insert_playlist\",\"play list\":[" + entryJson("/a.wav", "A") + "," +
            entryJson("/b.wav", "B") + "," + entryJson("/c.wav", "C") + "]}");
    // Saved while the source is alive; saving and loading again stands for closing and reopening
    // the program.
    rir_data_t *saved = rir_save_source(source);
    rir_source_release(source);
    rir_wait_for_destroy_queue();
    source = rir_load_source(saved);
    rir_data_release(saved);
    ASSERT_TRUE(source);
    // The loaded source is a new object, and notifications are matched by its pointer.
    notes.source = source;

    // Sent before any query, while the list is still only in the saved settings. Writing back a
    // list that was never loaded would wipe the other songs.
    command(R"({"method":"bgm_remove","remove_url":"/b.wav","duration_type":"1"})");
    // Read straight from the private settings, because a query would load the list and so change
    // what is being tested.
    rir_data_t *priv = rir_source_get_private_settings(source);
    rir_data_array_t *list = rir_data_get_array(priv, "play list");
    ASSERT_TRUE(list);
    EXPECT_EQ(rir_data_array_count(list), 2u) << "only the removed song leaves the saved list";
    rir_data_array_release(list);
    rir_data_release(priv);
    playList(); // loads the list
    EXPECT_EQ(playList(), (std::vector<std::string>{"C", "A"}));
}

TEST_F(MusicSource, ModeCommandsNotifyTheirCodes)
{
    // Message 23 is the loop mode and 24 the play mode. Their sub codes are 0 for LoopAll, 1 for
    // LoopOne and 2 for NoLoop, and 0 for in order and 1 for random.
    const struct
    {
        const char *json;
        std::pair<int, int> expected;
    } cases[] = {
        {R"({"method":"bgm_loop","is_loop":false,"loopMode":"NoLoop"})", {23, 2}},
        {R"({"method":"bgm_loop","is_loop":true,"loopMode":"LoopAll"})", {23, 0}},
        {R"({"method":"bgm_loop","is_loop":true,"loopMode":"LoopOne"})", {23, 1}},
        {R"({"method":"bgm_play_mode","play in order":false,"random play":true})", {24, 1}},
        {R"({"method":"bgm_play_mode","play in order":true,"random play":false})", {24, 0}},
    };
    for (const auto &c : cases) {
        // Emptied for each row, so that a code can only come from that row's command.
        notes.clear();
        command(c.json);
        EXPECT_TRUE(notes.has(c.expected.first, c.expected.second)) << c.json;
    }
    notes.clear();
    command(R"({"loopMode":"NoLoop"})");
    EXPECT_FALSE(notes.has(23, 2)) << "an object without a method names no command";
}

TEST_F(MusicSource, ThreeSongsPlayInOrderIntoTheMixer)
{
    // The songs are inserted last to first, since each goes on top: C, then B, then A gives the
    // list A, B, C.
    const QString a = song("a"), b = song("b"), c = song("c");
    command("{\"method\":\"bgm_insert_playlist\",\"play list\":[" + entryJson(c, "C") + "," + entryJson(b, "B") + "," +
            entryJson(a, "A") + "]}");
    ASSERT_EQ(playList(), (std::vector<std::string>{"A", "B", "C"}));
    command(R"({"method":"bgm_play_mode","play in order":true,"random play":false})");
    command(R"({"method":"bgm_loop","is_loop":false,"loopMode":"NoLoop"})");

    Peak peak;
    rir_volmeter_t *meter = meterPeaksOf(source, peak);

    play(a, "A");
    std::vector<std::string> order;
    // The condition also plays the dock's part: it notes each new title and asks for the next song
    // when one has ended. After the first two ends a title or a count below three keeps it going;
    // after the third, NoLoop leaves nothing to play and it returns true.
    const bool finished = tickUntil(
        [&] {
            const std::string playing = query("get_current_url", "title");
            // The same title is seen on many ticks; it is noted only when it differs from the last
            // one.
            if (!playing.empty() && (order.empty() || order.back() != playing))
                order.push_back(playing);
            // The dock moves on when a song ends.
            if (notes.has(22, 6)) {
                // Cleared before moving on, so one end leads to one step and not to a skipped
                // song.
                notes.clear();
                rir_source_media_next(source);
                return query("get_current_url", "title").empty() && order.size() == 3;
            }
            return false;
        },
        15000);
    EXPECT_TRUE(finished);
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C"}));
    {
        // The meter is still attached and may write from the audio thread.
        std::lock_guard lock(peak.mutex);
        EXPECT_GT(peak.max, -12.0f) << "the songs reach the mixer as the source's own sound";
    }
    // Destroyed while peak still exists, because its callback writes there.
    rir_volmeter_destroy(meter);
}

// Removing the playing song moves on to the song listed after it, or stops when none follows.
TEST_F(MusicSource, RemovingThePlayingSongMovesOnOrStops)
{
    // Three seconds each, so that a song leaves because it was removed and not because it ran out.
    const QString a = song("a", 3.0), b = song("b", 3.0), c = song("c", 3.0);
    command("{\"method\":\"bgm_insert_playlist\",\"play list\":[" + entryJson(c, "C") + "," + entryJson(b, "B") + "," +
            entryJson(a, "A") + "]}");
    command(R"({"method":"bgm_play_mode","play in order":true,"random play":false})");
    command(R"({"method":"bgm_loop","is_loop":false,"loopMode":"NoLoop"})");
    // Starts the middle song, which has one entry before it and one after: only C is the right
    // successor.
    play(b, "B");
    // Both are needed: the notification shows that the song is playing, the query that it is B.
    ASSERT_TRUE(tickUntil([&] { return notes.has(22, 1) && query("get_current_url", "title") == "B"; }, 5000));
    notes.clear();
    command(R"({"method":"bgm_remove","duration_type":"1","remove_url":")" + b.toStdString() + "\"}");
    EXPECT_EQ(playList(), (std::vector<std::string>{"A", "C"}));
    EXPECT_TRUE(tickUntil([&] { return query("get_current_url", "title") == "C"; }, 5000))
        << "the song after the removed one plays";
    EXPECT_EQ(selected(), "C");

    // Removes a song that is not playing, which leaves C as the only entry.
    command(R"({"method":"bgm_remove","duration_type":"1","remove_url":")" + a.toStdString() + "\"}");
    ASSERT_EQ(playList(), (std::vector<std::string>{"C"}));
    // Waits until C is really playing, so that the removal below meets a running song.
    ASSERT_TRUE(tickUntil([&] { return notes.has(22, 1); }, 5000));
    notes.clear();
    // Even a loop over the whole list has nothing to turn to once its only song is gone.
    command(R"({"method":"bgm_loop","is_loop":true,"loopMode":"LoopAll"})");
    command(R"({"method":"bgm_remove","duration_type":"1","remove_url":")" + c.toStdString() + "\"}");
    EXPECT_TRUE(playList().empty());
    EXPECT_TRUE(tickUntil([&] { return notes.has(22, RIR_MEDIA_STATE_ENDED); }, 5000))
        << "removing the only song stops it and the dock learns the end";
    EXPECT_EQ(query("get_current_url", "music"), "");
}

// Songs that decode interleaved, or at another rate than the mix, are heard as well.
TEST_F(MusicSource, SongsOfEveryDecodedLayoutReachTheMixer)
{
    // One row per way of decoding: the two PCM files hold interleaved samples, and the 44100 Hz
    // rows differ in rate from the 48000 Hz ones.
    struct Case
    {
        const char *name, *extension;
        QStringList codec;
        int rate;
    };
    const Case cases[] = {{"wav", "wav", {"-c:a", "pcm_s16le"}, 44100},
                          {"flac", "flac", {"-c:a", "flac"}, 48000},
                          {"opus", "opus", {"-c:a", "libopus", "-b:a", "96k"}, 48000},
                          {"float", "wav", {"-c:a", "pcm_f32le"}, 48000},
                          {"mp3", "mp3", {"-c:a", "libmp3lame"}, 44100}};
    command(R"({"method":"bgm_loop","is_loop":false,"loopMode":"NoLoop"})");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = songAs(c.name, c.extension, c.codec, c.rate);
        ASSERT_TRUE(QFileInfo::exists(path));
        // A new peak for each song, or the loudness of the first would pass all the others.
        Peak peak;
        rir_volmeter_t *meter = meterPeaksOf(source, peak);
        // The song has to be in the list as well as selected: one opened with an empty list stops
        // the source.
        command("{\"method\":\"bgm_insert_playlist\",\"play list\":[" + entryJson(path, c.name) + "]}");
        play(path, c.name);
        const bool heard = tickUntil(
            [&] {
                std::lock_guard lock(peak.mutex);
                return peak.max > -12.0f;
            },
            10000);
        // EXPECT, not ASSERT, so that the meter below is destroyed before peak goes out of scope
        // even when the song is silent.
        EXPECT_TRUE(heard) << "the song plays silent";
        rir_volmeter_destroy(meter);
        // Stops the song and then drops its notifications, so the next row starts from silence.
        rir_source_media_stop(source);
        notes.clear();
    }
}

TEST_F(MusicSource, ASongOpenedWithAnEmptyListStopsTheSourceAndIsForgotten)
{
    // No entry is inserted in this test. Two seconds are long enough for PLAYING to be seen, and a
    // song that ran out would report ENDED, not STOPPED.
    const QString a = song("alone", 2.0);
    play(a, "Alone");
    EXPECT_TRUE(tickUntil([&] { return notes.has(22, RIR_MEDIA_STATE_PLAYING); }, 5000));
    // The source stops as its own stop does: the STOPPED that follows forgets the song and tells the dock.
    EXPECT_TRUE(tickUntil([&] { return notes.has(22, RIR_MEDIA_STATE_STOPPED); }, 5000));
    EXPECT_EQ(query("get_current_url", "title"), "");
    EXPECT_NE(rir_source_media_get_state(source), RIR_MEDIA_STATE_PLAYING);
}

TEST_F(MusicSource, ASongThatCannotBeOpenedDoesNotHoldUpTheNext)
{
    const QString good = song("good", 2.0);
    // Only a path; no such file is made, so opening it must fail.
    const QString missing = dir.filePath("missing.wav");
    command("{\"method\":\"bgm_insert_playlist\",\"play list\":[" + entryJson(good, "Good") + "," +
            entryJson(missing, "Missing") + "]}");
    play(missing, "Missing");
    EXPECT_TRUE(tickUntil([&] { return notes.has(22, 7); }, 2000)) << "the dock learns the error";
    // Leaves the list of notifications empty, so the PLAYING awaited below can only be the good
    // song's.
    notes.clear();
    // No acknowledgement of the failed opening: the dock only starts the next song.
    play(good, "Good");
    EXPECT_TRUE(tickUntil([&] { return notes.has(22, 1); }, 2000));
    EXPECT_EQ(query("get_current_url", "title"), "Good");
}

// The dock acknowledges a song's opening when it hears PLAYING; a song started before that waits
// behind the opened one.
TEST_F(MusicSource, ASongStartedBeforeTheOpeningIsAcknowledgedWaitsForIt)
{
    const QString a = song("a", 4.0), b = song("b", 4.0);
    command("{\"method\":\"bgm_insert_playlist\",\"play list\":[" + entryJson(b, "B") + "," + entryJson(a, "A") + "]}");
    play(a, "A");
    // A is open from here on, but the test has not sent the acknowledgement, so its request stays
    // at the head of the queue.
    ASSERT_TRUE(tickUntil([&] { return notes.has(22, 1) && query("get_current_url", "title") == "A"; }, 5000));
    notes.clear();
    // The queue now holds A, already taken, and B behind it.
    play(b, "B");
    // About 15 ticks, each of which hands over the queue and could open B too early.
    tick(0.5);
    EXPECT_EQ(query("get_current_url", "title"), "A") << "the opened song's request is still first";
    EXPECT_EQ(rir_source_media_get_state(source), RIR_MEDIA_STATE_PLAYING);
    // This is the acknowledgement: A's request leaves the queue and B becomes the first.
    command(R"({"method":"bgm_get_opening"})");
    EXPECT_TRUE(tickUntil([&] { return notes.has(22, 1) && query("get_current_url", "title") == "B"; }, 5000))
        << "once acknowledged, the waiting song reaches the media child";
}

// What the source's tick does with a stop request, in the order it happens: the media child given
// the empty file, the source's own settings re-applied, the dock told of the end.
struct StopOrder
{
    // The three handlers may run on different threads; the mutex gives their events one order.
    std::mutex mutex;
    std::vector<std::string> events;
    rir_source_t *source = nullptr;
    void add(const char *event)
    {
        std::lock_guard lock(mutex);
        events.emplace_back(event);
    }
    static void onChildUpdate(void *data, calldata_t *cd)
    {
        rir_data_t *settings = rir_source_get_settings(static_cast<rir_source_t *>(calldata_ptr(cd, "source")));
        // An empty local_file marks the stop; other updates of the child, such as a song being
        // opened, are passed over.
        if (std::string(rir_data_get_string(settings, "local_file")).empty())
            static_cast<StopOrder *>(data)->add("child stopped");
        rir_data_release(settings);
    }
    static void onUpdate(void *data, calldata_t *) { static_cast<StopOrder *>(data)->add("source updated"); }
    static void onNotify(void *data, calldata_t *cd)
    {
        auto *o = static_cast<StopOrder *>(data);
        // The global handler carries other messages and other sources too, so source, message and
        // state must all match.
        if (calldata_ptr(cd, "source") == o->source && calldata_int(cd, "message") == 22 &&
            calldata_int(cd, "sub_code") == RIR_MEDIA_STATE_ENDED)
            o->add("ended");
    }
};

TEST_F(MusicSource, AStopRequestRefreshesTheSourceBeforeTheDockHearsTheEnd)
{
    const QString c = song("c", 4.0);
    command("{\"method\":\"bgm_insert_playlist\",\"play list\":[" + entryJson(c, "C") + "]}");
    command(R"({"method":"bgm_loop","is_loop":true,"loopMode":"LoopAll"})");
    play(c, "C");
    ASSERT_TRUE(tickUntil([&] { return notes.has(22, 1); }, 5000));
    rir_source_t *child = nullptr;
    // Private sources are listed too, so the child can be found by its name. Returning true goes
    // on to the next source. No reference is taken: the pointer is good as long as the music
    // source keeps its child.
    rir_enum_all_sources(
        [](void *param, rir_source_t *s) {
            if (std::string(rir_source_get_name(s)) == "vexil_bgm_play_source")
                *static_cast<rir_source_t **>(param) = s;
            return true;
        },
        &child);
    ASSERT_TRUE(child);
    StopOrder order;
    order.source = source;
    // Connected after the song is playing, so the updates that opened it are not recorded.
    signal_handler_connect(rir_source_get_signal_handler(child), "update", StopOrder::onChildUpdate, &order);
    signal_handler_connect(rir_source_get_signal_handler(source), "update", StopOrder::onUpdate, &order);
    signal_handler_connect(rir_get_signal_handler(), "source_notify", StopOrder::onNotify, &order);
    // Declared after order, so it runs before order is destroyed, also when an ASSERT returns
    // early; no handler is left with a dangling pointer.
    const auto disconnect = qScopeGuard([&] {
        signal_handler_disconnect(rir_source_get_signal_handler(child), "update", StopOrder::onChildUpdate, &order);
        signal_handler_disconnect(rir_source_get_signal_handler(source), "update", StopOrder::onUpdate, &order);
        signal_handler_disconnect(rir_get_signal_handler(), "source_notify", StopOrder::onNotify, &order);
    });
    // Removing the only song leaves nothing to follow it: a stop request is queued.
    command(R"({"method":"bgm_remove","duration_type":"1","remove_url":")" + c.toStdString() + "\"}");
    ASSERT_TRUE(tickUntil([&] { return notes.has(22, RIR_MEDIA_STATE_ENDED); }, 5000));
    // Being the last one declared, this lock is released before the guard above disconnects, so a
    // handler waiting for the mutex cannot block the disconnection.
    std::lock_guard lock(order.mutex);
    // The search starts at the stop, because updates that came before it say nothing about the
    // order.
    const auto stopped = std::find(order.events.begin(), order.events.end(), "child stopped");
    ASSERT_NE(stopped, order.events.end());
    // The three events must follow each other directly. The end is capped, so that a list with
    // fewer events compares unequal and is not read past its end.
    EXPECT_EQ(std::vector<std::string>(stopped, std::min(stopped + 3, order.events.end())),
              (std::vector<std::string>{"child stopped", "source updated", "ended"}));
}

TEST_F(MusicSource, AFirstSongPlayedWhileTheRenderLoopTicksReachesTheMediaChild)
{
    // A new source has had no update: its media child is made by the play's own update, while
    // the render loop's ticks on their thread already look at the queued request. Each round is one
    // chance for a tick to come between the two.
    const QString a = song("a", 1.0);
    rir_source_t *fixture = source;
    // Ends the ticking thread; it is set after the rounds whether they all ran or were broken off.
    std::atomic<bool> stop{false};
    // Ticks without a pause, to make it likely that a tick falls between the queued request and
    // the making of the child.
    std::thread render([&] {
        while (!stop)
            vex::core::tick_all_sources(1.0f / 30);
    });
    // Stops at the first failure: with a wait of 3 s a round, 200 failing rounds would take ten
    // minutes.
    for (int round = 0; round < 200 && !HasFailure(); ++round) {
        source = rir_source_create("vexil_bgm_source", "Fresh", nullptr, nullptr);
        if (!source) {
            ADD_FAILURE() << "round " << round << ": no source made"; // not ASSERT: the ticking thread still runs
            break;
        }
        {
            // The expected source and the emptied list change under one lock, so that a round does
            // not begin with the last one's notifications.
            std::lock_guard lock(notes.mutex);
            notes.source = source;
            notes.seen.clear();
        }
        command("{\"method\":\"bgm_insert_playlist\",\"play list\":[" + entryJson(a, "A") + "]}");
        play(a, "A");
        // A plain wait without ticks, since the other thread does the ticking here.
        EXPECT_TRUE(QTest::qWaitFor([&] { return notes.has(22, 1); }, 3000))
            << "round " << round << ": the song never reached the media child";
        rir_source_release(source);
    }
    // The thread has to be joined on every way out, because destroying a running std::thread ends
    // the program.
    stop = true;
    render.join();
    rir_wait_for_destroy_queue();
    // Puts the fixture's own source back, which TearDown disconnects and releases.
    source = fixture;
    std::lock_guard lock(notes.mutex);
    notes.source = fixture;
}

TEST_F(MusicSource, NextAndPreviousFollowThePlayMode)
{
    const QString a = song("a", 3.0), b = song("b", 3.0), c = song("c", 3.0);
    // Inserted last to first again, so the list reads A, B, C in each row of the table.
    const std::string list = "{\"method\":\"bgm_insert_playlist\",\"play list\":[" + entryJson(c, "C") + "," +
                             entryJson(b, "B") + "," + entryJson(a, "A") + "]}";
    // Under LoopAll the list is a ring: next from C gives A, previous from A gives C. NoLoop stays
    // on C at the end. A disabled B is stepped over from A to C, and LoopOne stays on B even when
    // next is asked for.
    const struct
    {
        const char *mode;
        const char *disable; // title of an entry disabled first, or empty
        const char *start;
        bool next; // next, else previous
        const char *expected;
    } cases[] = {
        {R"({"method":"bgm_loop","is_loop":true,"loopMode":"LoopAll"})", "", "C", true, "A"},
        {R"({"method":"bgm_loop","is_loop":false,"loopMode":"NoLoop"})", "", "C", true, "C"},
        {R"({"method":"bgm_loop","is_loop":true,"loopMode":"LoopAll"})", "", "A", true, "B"},
        {R"({"method":"bgm_loop","is_loop":true,"loopMode":"LoopAll"})", "B", "A", true, "C"},
        {R"({"method":"bgm_loop","is_loop":true,"loopMode":"LoopOne"})", "", "B", true, "B"},
        {R"({"method":"bgm_loop","is_loop":true,"loopMode":"LoopAll"})", "", "A", false, "C"},
        {R"({"method":"bgm_loop","is_loop":false,"loopMode":"NoLoop"})", "", "C", false, "B"},
    };
    const std::map<std::string, QString> files{{"A", a}, {"B", b}, {"C", c}};
    for (const auto &k : cases) {
        // A new source for each row, as the list, the modes and the disabled entry are kept in the
        // source and would carry over.
        rir_source_release(source);
        source = rir_source_create("vexil_bgm_source", "Music", nullptr, nullptr);
        notes.source = source;
        // Lets the new source have its first update and with it the media child, before a song is
        // asked for.
        tick(0.1);
        command(list);
        command(R"({"method":"bgm_play_mode","play in order":true,"random play":false})");
        command(k.mode);
        // The first character of an empty string is its terminator, 0, so such a row disables
        // nothing.
        if (*k.disable)
            command(std::string(R"({"method":"bgm_disable","duration_type":"1","music":")") +
                    files.at(k.disable).toStdString() + "\"}");
        // The song plays for 3 s, longer than the few ticks below, so the step comes from the call
        // and not from its end.
        play(files.at(k.start), k.start);
        tick(0.2);
        if (k.next)
            rir_source_media_next(source);
        else
            rir_source_media_previous(source);
        // Checks the choice and not the sound: the opening was not acknowledged, so the chosen
        // song may still wait in the queue, while the selection has already changed.
        EXPECT_EQ(selected(), k.expected) << k.mode << (k.next ? " next from " : " previous from ") << k.start;
    }
}

// The count line over the play list reads as words for one song as for several.
TEST_F(MusicSource, PropertiesCountOneSongInTheSingular)
{
    command("{\"method\":\"bgm_insert_playlist\",\"play list\":[" + entryJson("/a.wav", "A") + "]}");
    rir_properties_t *props = rir_source_properties(source);
    ASSERT_TRUE(props);
    rir_property_t *first = rir_properties_first(props);
    ASSERT_TRUE(first);
    // The count line is the name of the first property itself, not a value under a fixed key.
    EXPECT_EQ(std::string(rir_property_name(first)), "1 song");
    rir_properties_destroy(props);
}

TEST_F(MusicSource, PropertiesListTheSongsAndTheListComesBackWithTheCollection)
{
    command("{\"method\":\"bgm_insert_playlist\",\"play list\":[" + entryJson("/a.wav", "A") + "," +
            entryJson("/b.wav", "B") + "]}");
    rir_properties_t *props = rir_source_properties(source);
    ASSERT_TRUE(props);
    rir_property_t *first = rir_properties_first(props);
    ASSERT_TRUE(first);
    EXPECT_EQ(std::string(rir_property_name(first)), std::string("2") + " songs");
    // A row without label whose text is never elided.
    EXPECT_EQ(vex_property_get_flags(first), VEX_PROPERTY_FLAG_TIPS_NOT_ELIDED | VEX_PROPERTY_FLAG_NO_LABEL_HEADER);
    rir_property_t *list = rir_properties_get(props, "music");
    ASSERT_TRUE(list);
    // The list property carries its songs with it, so the form can be checked without a dialog.
    EXPECT_EQ(vex_property_bgm_list_item_count(list), 2u);
    EXPECT_TRUE(rir_properties_get(props, "is_show"));
    EXPECT_TRUE(rir_properties_get(props, "scene enable"));
    rir_properties_destroy(props);

    rir_data_t *saved = rir_save_source(source);
    rir_source_release(source);
    rir_wait_for_destroy_queue();
    source = rir_load_source(saved);
    rir_data_release(saved);
    ASSERT_TRUE(source);
    notes.source = source;
    EXPECT_TRUE(playList().empty()) << "the query that loads the list answers the list as it stood";
    // Two entries in the old order: the query before this one loaded the list, and this one can
    // answer from it.
    EXPECT_EQ(playList(), (std::vector<std::string>{"B", "A"}));
}

// Commands, queries, the render loop's hand-over and the media controls from their own
// threads at once, as the dock, the render thread and the media threads reach the source.
// Bright text pixels (the white title or producer) in the rectangle.
int brightPixels(const QImage &image, const QRect &area)
{
    // Asks for red and green only, which is enough to tell white from the covers used here: the
    // orange default has a green of 128, plain green has no red, and plain blue has neither.
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside, hence <=. QRect(222, 80,
    // 406, 41) covers x from 222 to 627 and y from 80 to 120.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qRed(image.pixel(x, y)) > 180 && qGreen(image.pixel(x, y)) > 180)
                ++count;
    return count;
}

TEST_F(MusicSource, ThePanelShowsCoverTitleAndProducerWhileShown)
{
    rir_data_t *settings = rir_source_get_settings(source);
    rir_data_set_bool(settings, "is_show", true);
    // The update only stores the switch and marks the panel stale; the panel's children come with
    // a later tick.
    rir_source_update(source, settings);
    const QString a = song("panel", 3.0);
    // A song of the play list (with an empty list the opened song stops the source).
    command("{\"method\":\"bgm_insert_playlist\",\"play list\":[" + entryJson(a, "Song") + "]}");
    play(a, "Song");
    QImage panel;
    // The ground at (30, 30), the default cover in the middle of its square.
    ASSERT_TRUE(tickUntil(
        [&] {
            panel = rirtest::render(source, 734, 242);
            return rirtest::near(panel, 127, 60, 255, 128, 0, 255, 8);
        },
        10000))
        << rirtest::px(panel, 127, 60) << " ground " << rirtest::px(panel, 30, 30);
    const QString shots = QStringLiteral(VEX_BUNDLE_DIR "/../screenshots");
    // save() does not make directories, so the path has to exist beforehand.
    QDir().mkpath(shots);
    panel.save(shots + "/music-panel.png");
    const QRgb ground = panel.pixel(30, 30);
    // 0.8 of 255 is 204; the tolerance takes up rounding in blending.
    EXPECT_NEAR(qAlpha(ground), 204, 8) << "the ground is 0.8 opaque";
    EXPECT_NEAR(qRed(ground), 17, 6) << rirtest::px(panel, 30, 30);
    EXPECT_EQ(qRed(ground), qBlue(ground));
    EXPECT_EQ(qAlpha(panel.pixel(10, 10)), 0) << "outside the rounded ground";
    // The pixel must equal the ground exactly: at a rounded corner the cover leaves the ground as
    // it is.
    EXPECT_EQ(panel.pixel(62, 56), ground) << "the cover's corner is masked off";
    EXPECT_GT(brightPixels(panel, QRect(222, 80, 406, 41)), 20) << "the title is drawn";
    EXPECT_GT(brightPixels(panel, QRect(222, 126, 406, 40)), 20) << "the producer is drawn";

    // A long title scrolls: only its leftmost 406 columns are drawn.
    play(a, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    // The strip from x = 500 to 627 is the right end of the text's space. Bright pixels there show
    // that the long title has replaced the short one.
    ASSERT_TRUE(tickUntil(
        [&] {
            panel = rirtest::render(source, 734, 242);
            return brightPixels(panel, QRect(500, 80, 128, 41)) > 20;
        },
        10000));
    panel.save(shots + "/music-panel-long-title.png");
    // The text's space ends at column 627 (222 + 406 - 1); the strip begins at 629, one column
    // clear of the edge.
    EXPECT_EQ(brightPixels(panel, QRect(629, 80, 80, 41)), 0) << "nothing right of the text's space";

    // Hidden, the source draws nothing, and its playback is left as it was.
    const rir_media_state before = rir_source_media_get_state(source);
    rir_data_set_bool(settings, "is_show", false);
    rir_source_update(source, settings);
    rir_data_release(settings);
    // The hiding update only marks the panel stale as well, so a few ticks have to pass before it
    // is rendered.
    tick(0.1);
    EXPECT_EQ(qAlpha(rirtest::render(source, 734, 242).pixel(30, 30)), 0);
    EXPECT_EQ(rir_source_media_get_state(source), before);
}

// A local song with its own picture shows that picture as its cover, also as the first song
// the panel shows; the next such song shows its own.
TEST_F(MusicSource, ALocalSongsOwnPictureIsItsCover)
{
    rir_data_t *settings = rir_source_get_settings(source);
    rir_data_set_bool(settings, "is_show", true);
    rir_source_update(source, settings);
    rir_data_release(settings);
    const QString green = songWithCover("green", "0x00ff00"), blue = songWithCover("blue", "0x0000ff");
    // Puts the key in before the closing brace, so the entry ends in
    // "is_local_file":true,"has_cover":true}.
    const auto withCover = [](std::string json) {
        json.insert(json.size() - 1, R"(,"has_cover":true)");
        return json;
    };
    command("{\"method\":\"bgm_insert_playlist\",\"play list\":[" + withCover(entryJson(blue, "Blue")) + "," +
            withCover(entryJson(green, "Green")) + "]}");
    const QString shots = QStringLiteral(VEX_BUNDLE_DIR "/../screenshots");
    QDir().mkpath(shots);
    const struct
    {
        const QString *file;
        const char *title;
        int r, g, b;
        const char *shot;
    } cases[] = {{&green, "Green", 0, 255, 0, "/music-panel-own-cover.png"},
                 {&blue, "Blue", 0, 0, 255, "/music-panel-next-own-cover.png"}};
    // Green is shown first and blue second, so the second round also proves that an earlier cover
    // is replaced.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        // The command carries has_cover like the entry in the list; play() is not used because it
        // builds an entry without it.
        std::string json = withCover(entryJson(*c.file, c.title));
        json.insert(1, R"("method":"bgm_play",)");
        command(json);
        rir_source_media_restart(source);
        QImage panel;
        // The middle of the cover's square.
        EXPECT_TRUE(tickUntil(
            [&] {
                panel = rirtest::render(source, 734, 242);
                // The middle of the cover, where the mask cuts nothing off; 121 is also half the
                // panel's height of 242.
                return rirtest::near(panel, 127, 121, c.r, c.g, c.b, 255, 8);
            },
            10000))
            << "cover " << rirtest::px(panel, 127, 121) << " ground " << rirtest::px(panel, 30, 30);
        panel.save(shots + c.shot);
        EXPECT_GT(brightPixels(panel, QRect(222, 80, 406, 41)), 20) << "the title is drawn beside it";
        // Acknowledges the opening. Otherwise the green song's request would stay first, and the
        // blue song would wait behind it.
        command(R"({"method":"bgm_get_opening"})");
    }
}

TEST_F(MusicSource, CallsFromSeveralThreadsAtOnceKeepTheStateWhole)
{
    // The songs are so short that they can end by themselves, which brings in the media child's
    // own signals as well.
    const QString a = song("a", 0.2), b = song("b", 0.2);
    std::atomic<bool> stop{false};
    std::thread editor([&] {
        for (int i = 0; i < 400; ++i) {
            // A round adds A and B, swaps the top two rows and removes A again, so the list grows
            // by one B.
            command("{\"method\":\"bgm_insert_playlist\",\"play list\":[" + entryJson(a, "A") + "," +
                    entryJson(b, "B") + "]}");
            command(R"({"method":"bgm_row_changed","src_index":0,"dest_index":1})");
            std::string remove =
                R"({"method":"bgm_remove","duration_type":"1","remove_url":")" + a.toStdString() + "\"}";
            command(remove);
            query("get_current_url", "title");
        }
        // The editor has a fixed number of rounds and so decides when the player and the ticking
        // loop end.
        stop = true;
    });
    std::thread player([&] {
        while (!stop) {
            play(b, "B");
            rir_source_media_next(source);
            rir_source_media_previous(source);
        }
    });
    // The test's own thread takes the part of the render loop until the editor is done.
    while (!stop)
        vex::core::tick_all_sources(1.0f / 30);
    editor.join();
    player.join();
    // 800 entries added and 400 removed leave 400. A lost or doubled edit would change the number;
    // it also shows that the list keeps the same song more than once.
    EXPECT_EQ(playList().size(), 400u * 2 - 400u);
}

// The children of music sources alive in the core: the panel's and the media player (private
// sources are enumerated too).
int childrenAlive()
{
    // Counts by name over all sources in the core. Children of the fixture's source are among
    // them, so a caller must compare with a count taken before.
    int count = 0;
    rir_enum_all_sources(
        [](void *param, rir_source_t *child) {
            const std::string name = rir_source_get_name(child);
            if (name == "vexil_bgm_cover_source" || name == "vexil_bgm_name_source" ||
                name == "vexil_bgm_producer_source" || name == "vexil_bgm_play_source")
                ++*static_cast<int *>(param);
            return true;
        },
        &count);
    return count;
}

TEST_F(MusicSource, UpdatesFromTwoThreadsAtOnceLeaveNoChildBehind)
{
    // The fixture's source draws its panel too: only what the new sources make counts.
    tick(0.1);
    const int before = childrenAlive();
    for (int round = 0; round < 20; ++round) {
        rir_source_t *music = rir_source_create("vexil_bgm_source", "Racing", nullptr, nullptr);
        ASSERT_TRUE(music);
        rir_data_t *settings = rir_source_get_settings(music);
        rir_data_set_bool(settings, "is_show", true);
        // The first updates of a new source, from the caller and from a second thread at the same time.
        std::atomic<bool> go{false};
        std::thread other([&] {
            while (!go)
                std::this_thread::yield();
            rir_source_update(music, settings);
        });
        go = true;
        rir_source_update(music, settings);
        // Joined before settings and the source are released, as the thread uses both.
        other.join();
        rir_data_release(settings);
        // The panel's children are made by ticks, so without these there would be only the media
        // child to check.
        tick(0.05);
        rir_source_release(music);
        rir_wait_for_destroy_queue();
        // If both updates had made a media child, only one would be kept in the source and
        // released with it. The other would still be counted here.
        ASSERT_EQ(childrenAlive(), before) << "round " << round;
    }
}

// Library songs started from the source's own controls, with no music dock in the program: an
// ended song moves on in the source while the network is up, and only the end of the list (or an
// end while the network is down) is reported.
TEST_F(MusicSource, AnEndedLibrarySongMovesOnInTheSourceWhileTheNetworkIsUp)
{
    vex::test::StandInServer library;
    ASSERT_TRUE(library.start());
    // Makes a short song, serves its bytes under /music/ and returns the address. The bytes are
    // copied into the reply, so the local file is not needed for playing.
    const auto serve = [&](const char *name) {
        QFile file(song(QString::fromLatin1(name), 0.6));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray path = QByteArray("/music/") + name + ".m4a";
        library.route("GET", path,
                      vex::test::Reply::withStatus(200, file.readAll()).header("Content-Type", "audio/mp4"));
        return library.baseUrl() + QString::fromLatin1(path);
    };
    const QString a = serve("a"), b = serve("b");
    const auto online = [](std::string json) {
        // The text replaced is 20 characters long: 15 for the quoted key, 1 for the colon and 4
        // for true. Marking the entry as not local makes it a library song.
        json.replace(json.find(R"("is_local_file":true)"), 20, R"("is_local_file":false)");
        return json;
    };
    command("{\"method\":\"bgm_insert_playlist\",\"play list\":[" + online(entryJson(b, "B")) + "," +
            online(entryJson(a, "A")) + "]}");
    ASSERT_EQ(playList(), (std::vector<std::string>{"A", "B"}));
    command(R"({"method":"bgm_play_mode","play in order":true,"random play":false})");
    command(R"({"method":"bgm_loop","is_loop":false,"loopMode":"NoLoop"})");

    // Static, so the table outlives any call that still uses it while the callbacks are being
    // reset.
    static Network network;
    vex_frontend_set_callbacks_internal(&network);
    const auto restore = qScopeGuard([] { vex_frontend_set_callbacks_internal(nullptr); });

    // The stock restart with the selected song, as the source's context bar and properties start it.
    command(online(entryJson(a, "A")).insert(1, R"("method":"bgm_play",)"));
    rir_source_media_restart(source);
    std::vector<std::string> order;
    bool endedBetween = false;
    // Unlike the dock's part played in the test of three songs, nothing here calls next: the step
    // from A to B has to come from the source.
    const bool bothPlayed = tickUntil(
        [&] {
            // The title counts only while the source is playing, so a song that is merely queued
            // or just over is not noted.
            const std::string playing = rir_source_media_get_state(source) == RIR_MEDIA_STATE_PLAYING
                                            ? query("get_current_url", "title")
                                            : std::string();
            if (!playing.empty() && (order.empty() || order.back() != playing))
                order.push_back(playing);
            // ENDED before a second title was noted means that the first song's end was reported
            // to the dock.
            if (order.size() < 2 && notes.has(22, RIR_MEDIA_STATE_ENDED))
                endedBetween = true;
            return order.size() == 2;
        },
        20000);
    EXPECT_TRUE(bothPlayed) << "played " << order.size() << "; requests " << library.requestCount();
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(endedBetween) << "the first song's end is not left to the dock";
    // B is the last song and NoLoop is set, so its end has no successor and must be reported.
    EXPECT_TRUE(tickUntil([&] { return notes.has(22, RIR_MEDIA_STATE_ENDED); }, 10000))
        << "the end of the list is reported";
    EXPECT_TRUE(query("get_current_url", "title").empty()) << "nothing follows the last song";

    // With the network down the end is the dock's to tell, and the source stays on the song.
    notes.clear();
    // Switched off before the song starts, so it is already down when the song ends; the server
    // itself still answers.
    network.online = false;
    command(online(entryJson(a, "A")).insert(1, R"("method":"bgm_play",)"));
    rir_source_media_restart(source);
    ASSERT_TRUE(tickUntil([&] { return notes.has(22, RIR_MEDIA_STATE_PLAYING); }, 10000));
    EXPECT_TRUE(tickUntil([&] { return notes.has(22, RIR_MEDIA_STATE_ENDED); }, 10000));
    // Gives the source some 15 ticks in which it could wrongly move on to B.
    tick(0.5);
    EXPECT_EQ(selected(), "A") << "no next song without the network";
}

} // namespace
