// rir-render: frame N of a collection written as a PNG.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Runs the rir-render executable as a child process and checks its exit code, its merged output
// and the PNG it leaves behind. run_render folds the ways a run can end into a RenderRun, so the
// tests compare plain values and can print the output when a check fails. One test reads pixels
// from three frames of a fixture collection; the other passes bad arguments or broken collections
// and expects a set exit code and no image.
struct RenderRun
{
    // Stays -1 unless the process exits normally, so a timeout or a crash cannot match the codes
    // 0, 1 and 2 that the tests expect.
    int exit_code = -1;
    QString output;
};

RenderRun run_render(const QStringList &args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(RIR_RENDER_FILE, args);
    RenderRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Reaps the killed child before the QProcess goes out of scope.
        process.waitForFinished();
        run.output = "timed out";
        return run;
    }
    // exitCode() means something only after a normal exit.
    run.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

QString fixture()
{
    return QStringLiteral(VEX_TEST_SOURCE_DIR "/tests/fixtures/engine-render.json");
}

TEST(RenderTool, WritesTheRequestedFrameOfTheProgramScene)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct FrameCase
    {
        int frame;
        QRgb switch_color; // the "Switch" source turns blue after 0.5 s (frame 15 at 30 fps)
    };
    // Frame 14 is at 14/30 = 0.467 s and still red; frame 16 is at 0.533 s and blue. Frame 15
    // falls exactly on the switch and is left out.
    for (const FrameCase &c : {FrameCase{0, 0xFFFF0000}, FrameCase{14, 0xFFFF0000}, FrameCase{16, 0xFF0000FF}}) {
        const QString out = dir.filePath(QString("frame-%1.png").arg(c.frame));
        const RenderRun run = run_render({"--collection", fixture(), "--frame", QString::number(c.frame), "--out", out,
                                          "--plugins", RIR_ENGINE_PLUGINS});
        ASSERT_EQ(run.exit_code, 0) << run.output.toStdString();
        QImage image(out);
        ASSERT_FALSE(image.isNull()) << "frame " << c.frame;
        EXPECT_EQ(image.size(), QSize(64, 48));
        EXPECT_EQ(image.pixel(2, 2), 0xFF202020u) << "background, frame " << c.frame;
        // Pattern at (10, 10), half size: red quadrant 10..20 x 10..15, green 20..30.
        EXPECT_EQ(image.pixel(12, 12), 0xFFFF0000u) << "pattern through its kept filter";
        EXPECT_EQ(image.pixel(25, 12), 0xFF00FF00u);
        EXPECT_EQ(image.pixel(25, 17), 0xFFFFFFFFu);
        EXPECT_EQ(image.pixel(54, 34), c.switch_color) << "frame " << c.frame;
    }
}

TEST(RenderTool, ReportsBadInput)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("x.png");
    struct BadCase
    {
        const char *name;
        QStringList args;
        // 2 is for arguments the tool cannot use, 1 for a collection it cannot load or render.
        int exit_code;
    };
    const std::vector<BadCase> cases = {
        {"no arguments", {}, 2},
        {"frame not a number", {"--collection", fixture(), "--frame", "x", "--out", out}, 2},
        {"negative frame", {"--collection", fixture(), "--frame", "-1", "--out", out}, 2},
        {"missing collection", {"--collection", dir.filePath("none.json"), "--out", out}, 1},
    };
    for (const BadCase &c : cases) {
        const RenderRun run = run_render(c.args);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.name << ": " << run.output.toStdString();
        // The cases share one output path, so a file left by one would fail the later ones too.
        EXPECT_FALSE(QFile::exists(out)) << c.name;
    }

    // A collection whose program scene is missing.
    QFile broken(dir.filePath("broken.json"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(R"({"current_program_scene": "Gone", "sources": []})");
    // Closing flushes the text to disk before the child process reads it.
    broken.close();
    const RenderRun run = run_render({"--collection", broken.fileName(), "--out", out});
    EXPECT_EQ(run.exit_code, 1) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("Gone")) << run.output.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}

} // namespace
