// Importing a large RIR Classic scene file: N text sources of their own
// names spread over scenes of 50, about 200 bytes a source, read line by
// line and converted.
// The time per source should stay flat as N grows.
//
//   vex-bench-importers [--benchmark_min_time=...]
#include <importers.h>

#include <rir/rir.h>

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

namespace {

// Opens a scene at every 50th source and closes it only when the next one starts or the text ends:
// 2000 sources give Scene 0 to Scene 39, while 120 would give three scenes, the last with 20.
std::string classicFile(int sources)
{
    std::string text = "scenes : {\r\n";
    for (int n = 0; n < sources; ++n) {
        // At n = 50 the braces of Scene 0 must close before Scene 1 opens; at n = 0 there is
        // nothing to close yet.
        if (n % 50 == 0) {
            if (n > 0)
                text += "    }\r\n  }\r\n";
            text += "  Scene " + std::to_string(n / 50) + " : {\r\n    class : Scene\r\n    sources : {\r\n";
        }
        text += "      Text" + std::to_string(n) +
                " : {\r\n        class : TextSource\r\n        x : " + std::to_string(n % 640) +
                "\r\n        y : 12\r\n        cx : 320\r\n        cy : 90\r\n        data : {\r\n"
                "          text : \"Line " +
                std::to_string(n) + "\"\r\n          color : -65536\r\n        }\r\n      }\r\n";
    }
    // The last scene is still open here, unless there were no sources and so no scene.
    if (sources > 0)
        text += "    }\r\n  }\r\n";
    text += "}\r\n";
    return text;
}

void BM_ClassicImport(benchmark::State &state)
{
    const int sources = int(state.range(0));
    QTemporaryDir dir;
    const std::string path = dir.filePath("big.xconfig").toStdString();
    const std::string text = classicFile(sources);
    FILE *file = std::fopen(path.c_str(), "wb");
    // A short write counts as a failure too, since a truncated file would be timed as if it held
    // all its sources.
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
        state.SkipWithError("cannot write the scene file");
        if (file)
            std::fclose(file);
        return;
    }
    // Closing flushes the buffered text, which the importer then reads through the path.
    std::fclose(file);
    ClassicImporter importer;
    for (auto _ : state) {
        // Both are new in each pass, so no import starts from the result of the one before.
        std::string name = "Big";
        QJsonObject collection;
        if (importer.ImportScenes(path, name, collection) != 0) {
            state.SkipWithError("the import failed");
            return;
        }
        benchmark::DoNotOptimize(collection);
    }
    state.SetItemsProcessed(state.iterations() * sources);
    state.counters["bytes"] = double(text.size());
}

BENCHMARK(BM_ClassicImport)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!rir_startup("en-US", nullptr, nullptr))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    rir_shutdown();
    return 0;
}
