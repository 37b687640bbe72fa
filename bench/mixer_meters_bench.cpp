// Main-thread cost of the mixer's meters: N strips (default 20) on playing
// tone sources, shown in one window, repainted by the shared 16 ms timer.
//
//   vex-bench-mixer-meters [strips=20] [seconds=10] [--report]
//
// Prints the CPU time of the main thread and of the whole process as a share
// of one core over the measured seconds (after one second of warm-up), and
// exits with 2 when the main thread took 10 % or more; --report only prints
// (the test suite's smoke run, which a busy machine must not fail).
#include "tone-source.h"

#include <VolControl.h>
#include <VolumeMeter.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &tv) { return double(tv.tv_sec) + double(tv.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    const int strips = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    const bool reportOnly = argc > 3 && std::strcmp(argv[3], "--report") == 0;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);

    if (!rir_startup("en-US", nullptr, nullptr))
        return 1;
    rir_audio_info2 ai{48000, SPEAKERS_STEREO, 1000, false};
    if (!rir_reset_audio2(&ai))
        return 1;
    mixertest::register_tone_type();

    std::vector<rir_source_t *> sources;
    auto *window = new QWidget;
    auto *layout = new QVBoxLayout(window);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < strips; ++i) {
        const std::string name = "Tone " + std::to_string(i + 1);
        rir_data_t *settings = rir_data_create();
        rir_data_set_double(settings, "level_db", -3.0 - i % 30);
        rir_source_t *source = rir_source_create("mixer_test_tone", name.c_str(), settings, nullptr);
        rir_data_release(settings);
        rir_source_inc_active(source);
        sources.push_back(source);
        layout->addWidget(new VolControl(RIRSource(source), true, false));
    }
    window->resize(420, 90 * strips);
    window->show();

    runFor(1000);
    const double thread0 = threadCpuSeconds();
    const double process0 = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    const double elapsed = double(wall.elapsed()) / 1000.0;
    const double mainShare = (threadCpuSeconds() - thread0) / elapsed * 100.0;
    const double processShare = (processCpuSeconds() - process0) / elapsed * 100.0;

    std::printf("%d strips, %.1f s on %s: main thread %.2f %% of one core, whole process %.2f %%\n", strips, elapsed,
                qPrintable(QGuiApplication::platformName()), mainShare, processShare);

    delete window;
    for (rir_source_t *source : sources) {
        rir_source_dec_active(source);
        rir_source_remove(source);
        rir_source_release(source);
    }
    rir_shutdown();
    return reportOnly || mainShare < 10.0 ? 0 : 2;
}
