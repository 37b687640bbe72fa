// The type catalogue that collections, templates and imports name: every type is registered
// under its id, loads from a source record as a real type (no placeholder) and saves its
// settings back unchanged; the slide show steps through its pictures.
#include "support/modules-test-support.h"

#include "rir/proc.h"
#include "rir/rir-properties.h"
#include "rir/rir-transition.h"

#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace rirtest;

namespace {

// The library is started once for the whole suite and the tests share it, so each test has to
// remove and release the sources it makes.
class Catalogue : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        // The types are registered by these modules, so all of them must be open before a test
        // asks for an id.
        for (const char *name : {"rir-image-source", "rir-filters", "rir-audio-filters", "rir-capture", "rir-slideshow",
                                 "rir-ffmpeg-media"})
            ASSERT_TRUE(open_builtin_module(name)) << name;
    }
    static void TearDownTestSuite() { rir_shutdown(); }
    // Sources are destroyed through a queue. Waiting after each test keeps one test's leftovers
    // out of the next and lets the last ones finish before rir_shutdown.
    void TearDown() override { rir_wait_for_destroy_queue(); }
};

// One saved source cut down to what the tests need: the type id and its settings as JSON text.
struct Record
{
    const char *id;
    const char *settings;
};

// Settings as the product and the importers write them, with keys the types do not read too.
const Record kInputs[] = {
    {"slideshow",
     R"({"files":[{"value":"/nowhere/a.png"}],"slide_time":3700.0,"randomize":true,"transition":"swipe"})"},
    {"coreaudio_input_capture", R"({"device_id":"disabled"})"},
    {"pulse_input_capture", R"({"device_id":"disabled"})"},
    {"alsa_input_capture", R"({"device_id":"disabled"})"},
    {"wasapi_input_capture", R"({"device_id":"disabled","use_device_timing":false})"},
    {"pulse_output_capture", R"({"device_id":"disabled"})"},
    {"wasapi_output_capture", R"({"device_id":"disabled"})"},
    {"jack_output_capture", R"({"device_id":"disabled","channels":2})"},
    {"sck_audio_capture", R"({"device_id":"disabled","type":1})"},
    {"av_capture_input", R"({"device":"","preset":"AVCaptureSessionPreset1280x720"})"},
    {"macos-avcapture", R"({"device":"","frame_rate":{"numerator":30,"denominator":1}})"},
    {"macos-avcapture-fast", R"({"device":""})"},
    {"dshow_input", R"({"video_device_id":"","res_type":1})"},
    {"v4l2_input", R"({"device_id":"","input":0})"},
    {"monitor_capture", R"({"monitor":99,"show_cursor":null})"},
    {"xshm_input", R"({"screen":99})"},
    {"xcomposite_input", R"({"capture_window":"0\r\nnone\r\nnone"})"},
    {"game_capture", R"({"capture_mode":"window","window":"Game:Game:game.exe"})"},
    {"syphon-input", R"({"uuid":"1234","allow_transparency":true})"},
    {"spout_capture", R"({"spoutsenders":"sender"})"},
    {"wasapi_process_output_capture", R"({"window":"app:app:app.exe"})"},
    {"audio_capture", R"({"application":"com.example.app"})"},
    {"ndi_source", R"({"ndi_source_name":"CAM 1","ndi_bw_mode":0})"},
    {"decklink-input", R"({"device_hash":"abc","mode_id":-1})"},
    {"vlc_source", R"({"playlist":[{"value":"/nowhere/a.mp4","hidden":false}],"loop":true})"},
    {"input-overlay", R"({"io.texture":"/nowhere/k.png"})"},
    {"input-history", R"({"font":{"face":"Sans"}})"},
};

// The order counts: entry i is compared with item i of the saved array. Each id also serves as the
// filter's name, so an id may appear only once.
const Record kFilters[] = {
    {"gain_filter", R"({"db":6.5})"},
    {"noise_gate_filter", R"({"open_threshold":-20.0,"close_threshold":-30.0,"hold_time":100})"},
    {"compressor_filter", R"({"ratio":4.0,"threshold":-20.0,"sidechain_source":"none"})"},
    {"limiter_filter", R"({"threshold":-3.0,"release_time":80})"},
    {"expander_filter", R"({"presets":"gate","ratio":10.0,"detector":"peak"})"},
    {"noise_suppress_filter", R"({"method":"speex","suppress_level":-25})"},
    {"noise_suppress_filter_rnnoise", R"({"method":"rnnoise","suppress_level":-40})"},
    {"async_delay_filter", R"({"delay_ms":250})"},
    {"invert_polarity_filter", R"({})"},
    {"sound_touch_filter", R"({"pitch":-3.0,"tempo":1.0})"},
    {"vst_filter", R"({"plugin_path":"","chunk_data":"QUJD","chunk_hash":"x","open_when_active_vst_settings":true})"},
    {"chroma_key_filter", R"({"key_color_type":"blue","similarity":350,"smoothness":60,"spill":120,"opacity":0.9})"},
    {"color_key_filter", R"({"key_color_type":"custom","key_color":4278255360,"similarity":90})"},
    {"luma_key_filter", R"({"luma_max":0.9,"luma_min":0.1,"luma_min_smooth":0.05})"},
    {"mask_filter", R"({"type":"blend_mul_filter.effect","image_path":"/nowhere/m.png","stretch":true})"},
    {"sharpness_filter", R"({"sharpness":0.3})"},
    {"scale_filter", R"({"resolution":"1280x720","sampling":"lanczos","undistort":true})"},
    {"clut_filter", R"({"image_path":"/nowhere/l.cube","clut_amount":0.7})"},
    {"premultiplied_alpha_filter", R"({})"},
};

// Transitions load without a parent, so they go through the same test as the inputs.
const Record kTransitions[] = {
    {"swipe_transition", R"({"direction":"up","swipe_in":true})"},
    {"slide_transition", R"({"direction":"right"})"},
};

// Gives the settings part of a record as text, or an empty string when the record has none. Both
// sides of a comparison go through the same JSON writer, so the spacing of the tables above does
// not matter.
std::string settings_json(rir_data_t *record)
{
    rir_data_t *settings = rir_data_get_obj(record, "settings");
    // The text belongs to the settings object, so it is copied into the string before that object
    // is released.
    std::string json = settings ? rir_data_get_json(settings) : "";
    rir_data_release(settings);
    return json;
}

// Builds the record that a saved collection would hold. The caller owns the result and releases
// it.
rir_data_t *record_of(const Record &r, const char *name)
{
    rir_data_t *record = rir_data_create();
    rir_data_set_string(record, "id", r.id);
    rir_data_set_string(record, "name", name);
    rir_data_t *settings = rir_data_create_from_json(r.settings);
    rir_data_set_obj(record, "settings", settings);
    // The record holds its own reference to the settings, so this one is given back at once.
    rir_data_release(settings);
    return record;
}

TEST_F(Catalogue, EveryTypeLoadsAsItselfAndSavesItsSettingsBack)
{
    // Filters are left out because they need a source to sit on; the next test covers them.
    std::vector<Record> all(std::begin(kInputs), std::end(kInputs));
    all.insert(all.end(), std::begin(kTransitions), std::end(kTransitions));
    for (const Record &r : all) {
        SCOPED_TRACE(r.id);
        rir_data_t *record = record_of(r, (std::string("catalogue ") + r.id).c_str());
        // Taken before the load and before the record is released, so it holds exactly what was
        // put in. The saved text must equal it, including keys that the type does not read and
        // without defaults added to it.
        const std::string before = settings_json(record);
        rir_source_t *source = rir_load_source(record);
        rir_data_release(record);
        ASSERT_NE(source, nullptr);
        // An id that nobody registered can still load, as a placeholder that keeps the record. A
        // source that is not null therefore proves nothing without this flag.
        EXPECT_FALSE(rir_source_get_flags(source) & RIR_SOURCE_FLAG_UNREGISTERED_TYPE) << "a placeholder";
        // Compared without the version, because a type may load as a newer one: av_capture_input
        // becomes av_capture_input_v2.
        EXPECT_STREQ(rir_source_get_unversioned_id(source), r.id);
        rir_data_t *saved = rir_save_source(source);
        EXPECT_EQ(settings_json(saved), before);
        rir_data_release(saved);
        rir_source_remove(source);
        rir_source_release(source);
    }
}

TEST_F(Catalogue, FiltersLoadOnTheirSourceAndSaveTheirSettingsBack)
{
    // A plain colour source serves as the host. The filters travel inside its record, the way a
    // saved collection stores them.
    rir_data_t *record = rir_data_create_from_json(R"({"id":"color_source","name":"catalogue host"})");
    rir_data_array_t *filters = rir_data_array_create();
    for (const Record &r : kFilters) {
        // The filter's id is used as its name too, so that it can be found by name after the load.
        rir_data_t *filter = record_of(r, r.id);
        rir_data_array_push_back(filters, filter);
        rir_data_release(filter);
    }
    rir_data_set_array(record, "filters", filters);
    rir_data_array_release(filters);

    rir_source_t *source = rir_load_source(record);
    rir_data_release(record);
    ASSERT_NE(source, nullptr);
    // Asserted before the loop, which uses one index for both the table and the saved array.
    ASSERT_EQ(rir_source_filter_count(source), std::size(kFilters));
    rir_data_t *saved = rir_save_source(source);
    rir_data_array_t *saved_filters = rir_data_get_array(saved, "filters");
    ASSERT_EQ(rir_data_array_count(saved_filters), std::size(kFilters));
    for (size_t i = 0; i < std::size(kFilters); ++i) {
        SCOPED_TRACE(kFilters[i].id);
        // The lookup hands out a reference of its own, released again in each pass.
        rir_source_t *filter = rir_source_get_filter_by_name(source, kFilters[i].id);
        ASSERT_NE(filter, nullptr);
        EXPECT_FALSE(rir_source_get_flags(filter) & RIR_SOURCE_FLAG_UNREGISTERED_TYPE) << "a placeholder";
        EXPECT_EQ(rir_source_get_type(filter), RIR_SOURCE_TYPE_FILTER);
        rir_source_release(filter);
        rir_data_t *item = rir_data_array_item(saved_filters, i);
        // The table text is parsed and written out again, so that both sides have the same
        // formatting.
        rir_data_t *expected = rir_data_create_from_json(kFilters[i].settings);
        EXPECT_EQ(settings_json(item), rir_data_get_json(expected));
        rir_data_release(expected);
        rir_data_release(item);
    }
    rir_data_array_release(saved_filters);
    rir_data_release(saved);
    rir_source_remove(source);
    rir_source_release(source);
}

TEST_F(Catalogue, CameraIdsShareOneCaptureAndTheAddSourceMenuSkipsUnavailableKinds)
{
    // Records of the stock camera id load as its second version.
    EXPECT_STREQ(rir_get_latest_input_type_id("av_capture_input"), "av_capture_input_v2");
    rir_data_t *record = rir_data_create_from_json(R"({"id": "av_capture_input", "name": "camera", "settings": {}})");
    rir_source_t *camera = rir_load_source(record);
    rir_data_release(record);
    ASSERT_NE(camera, nullptr);
    EXPECT_STREQ(rir_source_get_id(camera), "av_capture_input_v2");
    rir_data_t *saved = rir_save_source(camera);
    // The save splits the type in two: id keeps the stock name and versioned_id names the version
    // in use. Programs that know only the stock name can still read the record.
    EXPECT_STREQ(rir_data_get_string(saved, "id"), "av_capture_input");
    EXPECT_STREQ(rir_data_get_string(saved, "versioned_id"), "av_capture_input_v2");
    rir_data_release(saved);
    rir_source_remove(camera);
    rir_source_release(camera);
    // These ids stay registered so that old records load, but the deprecated flag keeps them out
    // of the menu for new sources.
    for (const char *id : {"av_capture_input", "dshow_input", "v4l2_input"})
        EXPECT_TRUE(rir_get_source_output_flags(id) & RIR_SOURCE_DEPRECATED) << id;
    // Neither flag may be set here, since either one would hide the type from the menu.
    for (const char *id : {"av_capture_input_v2", "macos-avcapture", "macos-avcapture-fast"})
        EXPECT_EQ(rir_get_source_output_flags(id) & (RIR_SOURCE_DEPRECATED | RIR_SOURCE_CAP_DISABLED), 0u) << id;
    // Types that load and save but cannot run here. They are marked as disabled, and their
    // properties carry a not_available entry to show in place of real settings.
    for (const char *id : {"game_capture", "syphon-input", "ndi_source", "vlc_source", "spout_capture"}) {
        EXPECT_TRUE(rir_get_source_output_flags(id) & RIR_SOURCE_CAP_DISABLED) << id;
        // Asked for by id, with no source made first. The caller owns the properties and destroys
        // them.
        rir_properties_t *props = rir_get_source_properties(id);
        ASSERT_NE(props, nullptr) << id;
        EXPECT_NE(rir_properties_get(props, "not_available"), nullptr) << id;
        rir_properties_destroy(props);
    }
}

TEST_F(Catalogue, SlideShowStepsThroughItsPictures)
{
    QTemporaryDir dir;
    std::vector<std::string> files;
    // Red, blue and green become slide0.png, slide1.png and slide2.png, because the name takes the
    // size of the list before the push.
    for (QRgb colour : {qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0)}) {
        QImage image(8, 4, QImage::Format_ARGB32);
        image.fill(colour);
        files.push_back(dir.filePath(QString("slide%1.png").arg(files.size())).toStdString());
        ASSERT_TRUE(image.save(QString::fromStdString(files.back())));
    }
    // A folder entry gives its pictures in name order, after the single file.
    const std::string settings = R"({"transition": "cut", "slide_time": 1000, "loop": false, "files": [{"value": ")" +
                                 files[2] + R"("}, {"value": ")" + dir.path().toStdString() + R"("}]})";
    // The list plays as green, red, blue, green: the single file is slide2.png, then the folder
    // adds all three by name. The green picture counts twice, which makes four entries.
    SourceRef show(create_private("slideshow", settings.c_str()));
    ASSERT_NE(show.get(), nullptr);
    EXPECT_EQ(rir_source_get_width(show.get()), 8u);
    EXPECT_EQ(rir_source_get_height(show.get()), 4u);
    // Draws the show as it is now and reads the middle pixel as red, green, blue and alpha.
    auto colour_at = [&] {
        const QImage image = render(show.get(), 8, 4);
        return px(image, 4, 2);
    };
    EXPECT_EQ(colour_at(), "0,255,0,255") << "the single file first";
    EXPECT_EQ(rir_source_media_get_state(show.get()), RIR_MEDIA_STATE_PLAYING);
    // The slide counter's procedures: the shown picture's index and how many there are.
    auto counter = [&] {
        proc_handler_t *procs = rir_source_get_proc_handler(show.get());
        calldata_t cd;
        // Both procedures write into the same call data under different names, so it is read once
        // after the two calls and then freed.
        calldata_init(&cd);
        EXPECT_TRUE(proc_handler_call(procs, "current_index", &cd));
        EXPECT_TRUE(proc_handler_call(procs, "total_files", &cd));
        const std::string text =
            std::to_string(calldata_int(&cd, "current_index")) + "/" + std::to_string(calldata_int(&cd, "total_files"));
        calldata_free(&cd);
        return text;
    };
    EXPECT_EQ(counter(), "0/4");

    // A slide lasts 1000 ms. After 0.5 s the first one still shows; the next 0.6 s bring the total
    // to 1.1 s, past the limit.
    vex::core::tick_all_sources(0.5f);
    EXPECT_EQ(colour_at(), "0,255,0,255") << "before its time";
    vex::core::tick_all_sources(0.6f);
    EXPECT_EQ(colour_at(), "255,0,0,255") << "then the folder's first";

    // Steps at once, without waiting for the slide's time: from red at index 1 to blue at index 2,
    // then back again.
    rir_source_media_next(show.get());
    EXPECT_EQ(colour_at(), "0,0,255,255");
    EXPECT_EQ(counter(), "2/4");
    rir_source_media_previous(show.get());
    EXPECT_EQ(colour_at(), "255,0,0,255");

    // True pauses and false resumes. The 5 s tick would be enough for several slides, so an
    // unchanged picture shows that paused time does not count.
    rir_source_media_play_pause(show.get(), true);
    vex::core::tick_all_sources(5.0f);
    EXPECT_EQ(colour_at(), "255,0,0,255") << "paused";
    EXPECT_EQ(rir_source_media_get_state(show.get()), RIR_MEDIA_STATE_PAUSED);
    rir_source_media_play_pause(show.get(), false);

    // Without loop the show ends on its last picture.
    for (int i = 0; i < 4; ++i)
        vex::core::tick_all_sources(1.1f);
    // The show resumed at index 1. At one step per 1.1 s tick it reaches index 2, then 3, and then
    // ends; the last picture stays visible.
    EXPECT_EQ(rir_source_media_get_state(show.get()), RIR_MEDIA_STATE_ENDED);
    EXPECT_EQ(colour_at(), "0,255,0,255");

    // Unlike an ended show, a stopped one draws nothing, so the pixel is fully transparent until a
    // restart brings the pictures back.
    rir_source_media_stop(show.get());
    EXPECT_EQ(rir_source_media_get_state(show.get()), RIR_MEDIA_STATE_STOPPED);
    EXPECT_EQ(colour_at(), "0,0,0,0") << "stopped shows nothing";
    rir_source_media_restart(show.get());
    EXPECT_EQ(colour_at(), "0,255,0,255");
}

} // namespace
