// Loading a scene collection: N sources (four in ten image sources showing one
// of eight picture files, three in ten text sources, three in ten colour
// sources) in scenes of 50 items each, loaded with vex_load_sources as the
// frontend loads a collection, then removed again.
//
//   vex-bench-collection-load [counts=1000,2000,4000] [runs=5]
//
// Prints the load time of each run and the best and median run per count.
#include "rir/rir-core.h"
#include "rir/rir-data.h"
#include "rir/rir-module.h"
#include "rir/rir-source.h"
#include "rir/rir-vertical.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Gives false both when the module cannot be opened and when its init fails; the caller does not
// learn which.
bool openModule(const char *name)
{
    const std::string contents = std::string(VEX_BUNDLE_DIR) + "/plugins/" + name + ".plugin/Contents";
    rir_module_t *module = nullptr;
    if (rir_open_module(&module, (contents + "/MacOS/" + name + ".so").c_str(), (contents + "/Resources").c_str()) !=
        MODULE_SUCCESS)
        return false;
    return rir_init_module(module);
}

// Eight pictures of 640x360, half JPEG and half PNG.
std::vector<std::string> makePictures(const QString &folder)
{
    std::vector<std::string> files;
    for (int i = 0; i < 8; ++i) {
        QImage image(640, 360, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 640, 360);
        // Start hues lie 45 degrees apart, so the eight pictures differ. The end hue is 120
        // degrees further and wraps: picture 7 goes from 315 to 435 % 360 = 75.
        gradient.setColorAt(0, QColor::fromHsv(i * 45, 200, 220));
        gradient.setColorAt(1, QColor::fromHsv((i * 45 + 120) % 360, 180, 90));
        painter.fillRect(image.rect(), gradient);
        painter.setPen(Qt::white);
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("picture %1").arg(i));
        painter.end();
        // QImage picks the encoder from the file suffix: even numbers are saved as JPEG, odd ones
        // as PNG.
        const QString path = folder + QStringLiteral("/picture%1.%2").arg(i).arg(i % 2 ? "png" : "jpg");
        image.save(path);
        files.push_back(path.toStdString());
    }
    return files;
}

// Builds the document as text, with all source records first and the scene records after them. The
// result depends only on count and the picture paths, so all runs of one count load the same
// collection. A count of 0 gives an empty sources array.
std::string collectionJson(int count, const std::vector<std::string> &pictures)
{
    std::string sources;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        const std::string name = "source " + std::to_string(i);
        // The large base keeps the last group at twelve digits for the counts used here; source 7
        // ends in 100000000007.
        const std::string uuid = "00000000-0000-4000-8000-" + std::to_string(100000000000LL + i);
        std::string record;
        // Going by the last digit of i mixes the kinds evenly through the list, so a full scene of
        // 50 holds 20 image, 15 text and 15 colour sources.
        switch (i % 10) {
        case 0:
        case 3:
        case 6:
        case 8:
            // Adding i / 10 shifts the choice from one group of ten to the next: source 0 shows
            // picture 0, but source 10 shows (1 + 10) % 8 = 3.
            record = R"({"id":"image_source","name":")" + name + R"(","uuid":")" + uuid + R"(","settings":{"file":")" +
                     pictures[size_t(i / 10 + i) % pictures.size()] + R"("}})";
            break;
        case 1:
        case 4:
        case 7:
            record = R"({"id":"text_ft2_source","name":")" + name + R"(","uuid":")" + uuid +
                     R"(","settings":{"text":"Line )" + std::to_string(i) +
                     R"( of the show","font":{"face":"Sans Serif","size":48,"style":"Regular"}}})";
            break;
        default:
            // The product is reduced below 0xFFFFFF before 0xFF000000 is added, so the top byte
            // stays 0xFF. Unsigned arithmetic makes the wrap at large i well defined.
            record = R"({"id":"color_source","name":")" + name + R"(","uuid":")" + uuid + R"(","settings":{"color":)" +
                     std::to_string(0xFF000000u + unsigned(i) * 2654435u % 0xFFFFFFu) +
                     R"(,"width":320,"height":180}})";
        }
        sources += (sources.empty() ? "" : ",") + record;
        names.push_back(name);
    }
    // Scenes name their items' sources; half of them by uuid, half by name only.
    for (int scene = 0; scene * 50 < count; ++scene) {
        std::string items;
        // The last scene may be short: with a count of 1030, scene 20 holds sources 1000 to 1029.
        for (int i = scene * 50; i < std::min(count, scene * 50 + 50); ++i) {
            // Item ids start at 1 in each scene. Source 57 becomes item 8 of scene 1, at x = 57 %
            // 50 * 20 = 140, and being odd it is named without a uuid.
            std::string item = R"({"name":")" + names[size_t(i)] + R"(","id":)" + std::to_string(i - scene * 50 + 1);
            if (i % 2 == 0)
                item += R"(,"source_uuid":"00000000-0000-4000-8000-)" + std::to_string(100000000000LL + i) + "\"";
            item += R"(,"pos":{"x":)" + std::to_string(i % 50 * 20) + R"(,"y":40}})";
            items += (items.empty() ? "" : ",") + item;
        }
        // The leading comma is always valid, since a scene is written only if count is above 0 and
        // sources then holds a record.
        sources +=
            R"(,{"id":"scene","name":"Scene )" + std::to_string(scene) + R"(","settings":{"items":[)" + items + "]}}";
    }
    return R"({"sources":[)" + sources + "]}";
}

// One reference for each source the loader reported. They keep the sources alive until removeAll,
// and the size of the list is the loaded count that main prints.
std::vector<rir_source_t *> g_held;

// Removes every source while all references are still held, and only then releases them. Waiting
// for the destroy queue keeps leftover destruction out of the next timed load, which brings the
// same names and uuids again.
void removeAll()
{
    for (rir_source_t *source : g_held)
        rir_source_remove(source);
    for (rir_source_t *source : g_held)
        rir_source_release(source);
    g_held.clear();
    rir_wait_for_destroy_queue();
}

// Only the load call is timed; parsing the JSON before it and releasing the document after it are
// left out. The sources stay in g_held, so the caller must run removeAll before the next load.
double loadOnce(const std::string &json)
{
    rir_data_t *doc = rir_data_create_from_json(json.c_str());
    rir_data_array_t *records = rir_data_get_array(doc, "sources");
    const auto start = std::chrono::steady_clock::now();
    vex_load_sources(
        records, [](void *, rir_source_t *source) { g_held.push_back(rir_source_get_ref(source)); }, nullptr,
        [](void *, rir_source_t *) { return true; }, nullptr);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rir_data_array_release(records);
    rir_data_release(doc);
    return ms;
}

} // namespace

// Loads each count several times with one shared JSON text and one set of pictures, emptying the
// collection between runs. Exits with 2 if the core or a module cannot start.
int main(int argc, char **argv)
{
    // Must come before QGuiApplication, which picks its platform when constructed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    std::vector<int> counts = {1000, 2000, 4000};
    if (argc > 1) {
        counts.clear();
        // A list on the command line replaces the defaults; a piece that is not a number becomes
        // 0, an empty collection.
        for (const QString &c : QString::fromLatin1(argv[1]).split(QLatin1Char(',')))
            counts.push_back(c.toInt());
    }
    // At least one run, as front() and the median below need an element.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    if (!rir_startup("en-US", nullptr, nullptr))
        return 2;
    for (const char *name : {"rir-image-source", "rir-text"})
        if (!openModule(name)) {
            std::fprintf(stderr, "cannot open %s\n", name);
            return 2;
        }
    // Lives to the end of main, so the picture files are there for every load.
    QTemporaryDir folder;
    const std::vector<std::string> pictures = makePictures(folder.path());

    for (int count : counts) {
        const std::string json = collectionJson(count, pictures);
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            times.push_back(loadOnce(json));
            // Taken before removeAll empties the list.
            const size_t loaded = g_held.size();
            removeAll();
            // The scene count is rounded up: 1030 sources give (1030 + 49) / 50 = 21.
            std::printf("%d sources (+%d scenes): run %d %.1f ms (%zu loaded)\n", count, (count + 49) / 50, run + 1,
                        times.back(), loaded);
        }
        // After sorting, the middle element is the median: index 2 of 5 runs. With an even number
        // of runs it is the upper of the two middle ones.
        std::sort(times.begin(), times.end());
        std::printf("%d sources: best %.1f ms, median %.1f ms\n", count, times.front(), times[times.size() / 2]);
        std::fflush(stdout);
    }
    rir_shutdown();
    return 0;
}
