// rir-render --collection FILE [--frame N] --out FILE.png [--vout FILE.png [--vertical WxH]]
//           [--plugins FOLDER]... [--fps N]
//
// Loads the sources of a scene collection and the modules of the bundle's plugins folder
// (and of every --plugins folder), shows the collection's program scene on the canvas
// ("resolution", or 1920x1080) and writes frame N (0 is the first) as a PNG. With --vout it
// also writes the same frame of the vertical canvas (WxH, 1080x1920 by default).
#include <rir/rir.h>
#include <rir/rir-display.h>
#include <rir/rir-module.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What the command line asked for. Only collection and out have no usable default, so parse()
// insists on those two; an empty vout means that no vertical picture is written.
struct Options
{
    std::string collection;
    std::string out;
    long frame = 0;
    long fps = 30;
    std::vector<std::string> plugins;
    std::string vout;
    long vertical_cx = 1080;
    long vertical_cy = 1920;
};

// Returns the exit code 2, so that main() can print the help and leave in one statement.
int usage()
{
    fprintf(stderr, "usage: rir-render --collection FILE [--frame N] --out FILE.png "
                    "[--vout FILE.png [--vertical WxH]] [--plugins FOLDER]... [--fps N]\n");
    return 2;
}

// Accepts text only if all of it is a decimal number from min to max; *out keeps its old value
// otherwise. "12x" fails because the conversion stops at the x, and a number too big for long is
// clamped to the limit of long, which the range check then refuses.
bool parse_number(const char *text, long min, long max, long *out)
{
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!text[0] || *end || value < min || value > max)
        return false;
    *out = value;
    return true;
}

// Every option takes a value, so the arguments are read in pairs and an option at the very end
// fails. A repeated option replaces the earlier value, except --plugins, which adds a folder each
// time.
bool parse(int argc, char **argv, Options *o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return false;
        const char *value = argv[++i];
        if (arg == "--collection")
            o->collection = value;
        else if (arg == "--vout")
            o->vout = value;
        else if (arg == "--vertical") {
            // "1080x1920" splits at index 4 into "1080" and "1920". A second x, as in "10x20x30",
            // stays in the height part and is refused there.
            const std::string size = value;
            const size_t x = size.find('x');
            if (x == std::string::npos || !parse_number(size.substr(0, x).c_str(), 1, 16384, &o->vertical_cx) ||
                !parse_number(size.substr(x + 1).c_str(), 1, 16384, &o->vertical_cy))
                return false;
        } else if (arg == "--out")
            o->out = value;
        else if (arg == "--plugins")
            o->plugins.emplace_back(value);
        else if (arg == "--frame") {
            if (!parse_number(value, 0, 1000000, &o->frame))
                return false;
        } else if (arg == "--fps") {
            if (!parse_number(value, 1, 240, &o->fps))
                return false;
        } else {
            return false;
        }
    }
    return !o->collection.empty() && !o->out.empty();
}

// Registers the binary and the resource pattern of one folder, following the macOS bundle layout.
// %module% is passed on literally as the place of the module's name.
void add_plugin_folder(const std::string &folder)
{
    rir_add_module_path((folder + "/%module%.plugin/Contents/MacOS").c_str(),
                        (folder + "/%module%.plugin/Contents/Resources").c_str());
}

// A non-empty VEX_BUNDLE_DIR wins; otherwise the folder is found next to the executable's own.
// That path comes from Qt, so the application object must exist before this is called.
std::string bundle_plugins()
{
    if (const char *bundle = std::getenv("VEX_BUNDLE_DIR"); bundle && *bundle)
        return std::string(bundle) + "/plugins";
    return QDir(QCoreApplication::applicationDirPath() + "/../plugins").absolutePath().toStdString();
}

// Every record of "sources" and "groups", groups merged in as the main program does.
rir_data_array_t *collection_sources(rir_data_t *collection)
{
    // The caller owns the returned array and must release it. A key that the collection lacks is
    // skipped, so the result may be empty but is still an array.
    rir_data_array_t *all = rir_data_array_create();
    for (const char *key : {"sources", "groups"}) {
        if (rir_data_array_t *array = rir_data_get_array(collection, key)) {
            rir_data_array_push_back_array(all, array);
            rir_data_array_release(array);
        }
    }
    return all;
}

// Copies the main texture to memory through a staging surface and saves it as a PNG. cx and cy
// must be the canvas size, because the surface is created with them and receives the whole
// texture. If mapping fails the image stays null and the result is false.
bool write_main_texture(const std::string &path, uint32_t cx, uint32_t cy)
{
    QImage image;
    rir_enter_graphics();
    gs_stagesurf_t *stage = gs_stagesurface_create(cx, cy, GS_BGRA);
    gs_stage_texture(stage, rir_get_main_texture());
    uint8_t *data = nullptr;
    uint32_t linesize = 0;
    if (gs_stagesurface_map(stage, &data, &linesize)) {
        // This QImage only wraps the mapped memory. The conversion to another format makes a copy
        // of its own, and it has to happen before the unmap takes the memory away.
        image = QImage(data, int(cx), int(cy), int(linesize), QImage::Format_ARGB32_Premultiplied)
                    .convertToFormat(QImage::Format_ARGB32);
        gs_stagesurface_unmap(stage);
    }
    gs_stagesurface_destroy(stage);
    rir_leave_graphics();
    // The file is encoded and written after the graphics context is left, so disk work does not
    // hold it.
    return !image.isNull() && image.save(QString::fromStdString(path), "PNG");
}

// The vertical canvas of the program scene, drawn at its own size.
bool write_vertical(const std::string &path, rir_source_t *scene, uint32_t cx, uint32_t cy)
{
    QImage image;
    rir_enter_graphics();
    // The scene is drawn into an offscreen target first and then read back like the main texture.
    // If the target cannot be begun, the image stays null and the function returns false.
    gs_texrender_t *tr = gs_texrender_create(GS_BGRA, GS_ZS_NONE);
    if (gs_texrender_begin(tr, cx, cy)) {
        vec4 black;
        vec4_set(&black, 0, 0, 0, 1);
        // Opaque black lies under the scene, so parts that no item covers come out black and not
        // transparent.
        gs_clear(GS_CLEAR_COLOR, &black, 0.0f, 0);
        // One unit is one pixel, with (0, 0) at one corner and (cx, cy) at the opposite one.
        gs_ortho(0.0f, float(cx), 0.0f, float(cy), -100.0f, 100.0f);
        // Transform and blend state are saved, reset for the scene and restored in reverse order,
        // so nothing set here leaks into later drawing.
        gs_matrix_push();
        gs_matrix_identity();
        gs_blend_state_push();
        gs_reset_blend_state();
        vex_source_video_render_vertical(scene);
        gs_blend_state_pop();
        gs_matrix_pop();
        gs_texrender_end(tr);
        gs_stagesurf_t *stage = gs_stagesurface_create(cx, cy, GS_BGRA);
        gs_stage_texture(stage, gs_texrender_get_texture(tr));
        uint8_t *data = nullptr;
        uint32_t linesize = 0;
        if (gs_stagesurface_map(stage, &data, &linesize)) {
            image = QImage(data, int(cx), int(cy), int(linesize), QImage::Format_ARGB32_Premultiplied)
                        .convertToFormat(QImage::Format_ARGB32);
            gs_stagesurface_unmap(stage);
        }
        gs_stagesurface_destroy(stage);
    }
    gs_texrender_destroy(tr);
    rir_leave_graphics();
    return !image.isNull() && image.save(QString::fromStdString(path), "PNG");
}

} // namespace

// Exit codes: 0 when the pictures are written, 2 for a bad command line, the core's own code when
// it does not start, and 1 for other failures.
int main(int argc, char **argv)
{
    Options options;
    if (!parse(argc, argv, &options))
        return usage();
    // Qt reads the platform name while the application object is built, so the default must be set
    // before that. A value already in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);

    rir_data_t *collection = rir_data_create_from_json_file(options.collection.c_str());
    if (!collection) {
        fprintf(stderr, "rir-render: cannot read the collection %s\n", options.collection.c_str());
        return 1;
    }
    if (!rir_startup("en-US", nullptr, nullptr)) {
        fprintf(stderr, "rir-render: the core did not start\n");
        return RIR_STARTUP_FAILED_EXIT_CODE;
    }
    // All folders are registered before the modules are loaded, since the load call goes through
    // the paths known at that time.
    add_plugin_folder(bundle_plugins());
    for (const std::string &folder : options.plugins)
        add_plugin_folder(folder);
    rir_load_all_modules();
    rir_post_load_modules();

    // The size from the collection counts only if both sides lie in 1 to 16384. With x = 0 and y =
    // 720 neither is used, and the canvas stays 1920x1080.
    uint32_t cx = 1920, cy = 1080;
    if (rir_data_t *resolution = rir_data_get_obj(collection, "resolution")) {
        const long long x = rir_data_get_int(resolution, "x"), y = rir_data_get_int(resolution, "y");
        if (x > 0 && y > 0 && x <= 16384 && y <= 16384) {
            cx = uint32_t(x);
            cy = uint32_t(y);
        }
        rir_data_release(resolution);
    }
    rir_video_info ovi{};
    ovi.graphics_module = "cpu";
    // The rate is fps_num / 1, so at 30 frame 60 shows the sources two seconds in. Base and output
    // sizes are equal, so the picture is not scaled.
    ovi.fps_num = uint32_t(options.fps);
    ovi.fps_den = 1;
    ovi.base_width = ovi.output_width = cx;
    ovi.base_height = ovi.output_height = cy;
    ovi.output_format = VIDEO_FORMAT_BGRA;
    // From here on a failure sets status in place of returning, so the releases and the shutdown
    // at the end run on every path.
    int status = 0;
    if (rir_reset_video(&ovi) != RIR_VIDEO_SUCCESS) {
        fprintf(stderr, "rir-render: the canvas %ux%u cannot be set up\n", cx, cy);
        status = 1;
    }
    // No frame is rendered by the clock while the collection loads: frame 0 is the first one
    // the sources see, so frame N shows them exactly N frame times in.
    if (status == 0)
        vex_render_frames_offline(0);

    // The loaded sources stay referenced here until the end, as the main program's lists do.
    std::vector<rir_source_t *> loaded;
    rir_data_array_t *sources = collection_sources(collection);
    if (status == 0)
        vex_load_sources(
            sources,
            [](void *param, rir_source_t *source) {
                // The lambda captures nothing; the vector reaches it through param. Each reference
                // taken here is given back in the loop near the end.
                rir_source_addref(source);
                static_cast<std::vector<rir_source_t *> *>(param)->push_back(source);
            },
            &loaded, nullptr, nullptr);
    rir_data_array_release(sources);

    std::string scene_name = rir_data_get_string(collection, "current_program_scene");
    // "current_scene" is the fallback for a collection whose program scene is missing or empty.
    if (scene_name.empty())
        scene_name = rir_data_get_string(collection, "current_scene");
    rir_source_t *scene = status == 0 ? rir_get_source_by_name(scene_name.c_str()) : nullptr;
    // A name that belongs to a source which is not a scene ends in the same error as an unknown
    // name.
    if (status == 0 && !rir_scene_from_source(scene)) {
        fprintf(stderr, "rir-render: the collection has no scene named \"%s\"\n", scene_name.c_str());
        status = 1;
    }
    if (status == 0) {
        rir_set_output_source(0, scene);
        // Frames count from 0, so frame N needs N + 1 renders: --frame 0 renders one and --frame 9
        // renders ten. The main texture then holds the last of them.
        if (!vex_render_frames_offline(uint32_t(options.frame) + 1) || !write_main_texture(options.out, cx, cy)) {
            fprintf(stderr, "rir-render: cannot write %s\n", options.out.c_str());
            status = 1;
        } else {
            printf("%s: frame %ld of \"%s\" (%ux%u)\n", options.out.c_str(), options.frame, scene_name.c_str(), cx, cy);
        }
        // Nothing is rendered between the two pictures, so the vertical one shows the scene at the
        // same frame. It is tried only if the first was written.
        if (status == 0 && !options.vout.empty()) {
            const uint32_t vcx = uint32_t(options.vertical_cx), vcy = uint32_t(options.vertical_cy);
            if (!write_vertical(options.vout, scene, vcx, vcy)) {
                fprintf(stderr, "rir-render: cannot write %s\n", options.vout.c_str());
                status = 1;
            } else {
                printf("%s: frame %ld of \"%s\", vertical (%ux%u)\n", options.vout.c_str(), options.frame,
                       scene_name.c_str(), vcx, vcy);
            }
        }
        // The channel lets go of the scene first; then the lookup reference and the loaded sources
        // are released, all before the core shuts down.
        rir_set_output_source(0, nullptr);
    }
    rir_source_release(scene);
    for (rir_source_t *source : loaded)
        rir_source_release(source);
    rir_data_release(collection);
    rir_shutdown();
    return status;
}
