// The remux job against real files made with the ffmpeg command: every frame arrives in
// the new container, and a job that fails or is stopped leaves no file of its own.
#include <rir/media-remux.h>

#include "vex-media-servers.h"
#include "vex-test-files.h"
#include "vex-test-recordings.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Passed to the job as its data pointer: it records the percentages reported and decides after
// each whether the job goes on.
struct Progress
{
    std::vector<float> seen;
    // Returning false stops the job. The default lets it run to its end, and a test replaces it to
    // stop early.
    std::function<bool(float)> answer = [](float) { return true; };

    // Static, so it can be handed over as a plain function pointer; the object comes back through
    // data, which must therefore not be null.
    static bool report(void *data, float percent)
    {
        auto *self = static_cast<Progress *>(data);
        self->seen.push_back(percent);
        return self->answer(percent);
    }
};

class MediaRemux : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value, so the path
    // comes back even when making the clip failed.
    QString recording(const QString &name, double seconds = 2.0)
    {
        QString error;
        const QString file = path(name);
        EXPECT_TRUE(vex::test::make_recording(file, seconds, &error)) << error.toStdString();
        return file;
    }
    // Hidden files are included so that a leftover with a dot name shows up too, and sorting by
    // name lets two lists be compared directly. Folders are not listed.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // False means either that creation was refused or that the job did not finish.
    bool remux(const QString &from, const QString &to, Progress *progress)
    {
        media_remux_job_t *job = nullptr;
        if (!media_remux_job_create(&job, from.toUtf8().constData(), to.toUtf8().constData()))
            return false;
        const bool ok = media_remux_job_process(job, &Progress::report, progress);
        // Destroyed after success and failure alike, before the caller looks at the folder, so the
        // checks see what remains once the job is gone.
        media_remux_job_destroy(job);
        return ok;
    }
};

TEST_F(MediaRemux, EveryContainerBecomesAnMp4WithTheSameStreamsAndFrames)
{
    for (const char *suffix : {"mkv", "flv", "ts", "mov"}) {
        SCOPED_TRACE(suffix);
        const QString source = recording(QStringLiteral("clip.%1").arg(QLatin1String(suffix)));
        // The source's suffix goes into the target's name (clip.mkv becomes clip-mkv.mp4), so no
        // round writes over another's result.
        const QString target = path(QStringLiteral("clip-%1.mp4").arg(QLatin1String(suffix)));
        Progress progress;
        ASSERT_TRUE(remux(source, target, &progress));

        const vex::test::ProbeResult before = vex::test::probe_media(source, true);
        const vex::test::ProbeResult after = vex::test::probe_media(target, true);
        ASSERT_TRUE(after.ok || after.error.isEmpty()) << after.error.toStdString();
        EXPECT_TRUE(after.format.contains(QStringLiteral("mp4"))) << after.format.toStdString();
        EXPECT_EQ(after.video_codec, QStringLiteral("h264"));
        EXPECT_EQ(after.audio_codec, QStringLiteral("aac"));
        // Two seconds of recording hold 60 frames, just as the four seconds in the next test hold
        // 120.
        EXPECT_EQ(after.video_frames, 60);
        EXPECT_EQ(after.video_frames, before.video_frames);
        EXPECT_NEAR(after.duration, 2.0, 0.15);

        ASSERT_FALSE(progress.seen.empty());
        EXPECT_FLOAT_EQ(progress.seen.back(), 100.0f) << "the last report is the end";
        EXPECT_GT(progress.seen.size(), 3u) << "reports come while the packets are copied";
    }
    EXPECT_TRUE(files().filter(QStringLiteral(".part")).isEmpty()) << files().join(' ').toStdString();
}

TEST_F(MediaRemux, AStoppedJobLeavesNeitherTheTargetNorAPartialFileAndKeepsAnOldTarget)
{
    const QString source = recording(QStringLiteral("long.mkv"), 4.0);
    // Taken once the source exists, so any additional name found later was left by a job.
    const QStringList before = files();

    // Stopped half-way: nothing under the target's name, nothing beside it.
    Progress stop;
    // Reports below 50 let the job go on; the first at 50 or more ends it. It keeps no state, so
    // the same object serves both stopped runs.
    stop.answer = [](float percent) { return percent < 50.0f; };
    EXPECT_FALSE(remux(source, path(QStringLiteral("long.mp4")), &stop));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("long.mp4"))));
    EXPECT_EQ(files(), before);

    // An existing target stays as it was until a job has written the whole new file.
    vex::test::writeFile(path(QStringLiteral("old.mp4")), "the old recording");
    EXPECT_FALSE(remux(source, path(QStringLiteral("old.mp4")), &stop));
    EXPECT_EQ(vex::test::readFile(path(QStringLiteral("old.mp4"))), QByteArray("the old recording"));
    Progress full;
    ASSERT_TRUE(remux(source, path(QStringLiteral("old.mp4")), &full));
    EXPECT_EQ(vex::test::probe_media(path(QStringLiteral("old.mp4")), true).video_frames, 120);
    EXPECT_EQ(files(), QStringList({QStringLiteral("long.mkv"), QStringLiteral("old.mp4")}));
}

TEST_F(MediaRemux, AJobThatCannotStartIsRefusedAtCreation)
{
    const QString source = recording(QStringLiteral("clip.mkv"), 1.0);
    // The folder has a media suffix, so its name alone does not give it away.
    QDir(dir.path()).mkpath(QStringLiteral("folder.mkv"));
    vex::test::writeFile(path(QStringLiteral("noise.mkv")), QByteArray(4096, 'z'));
    struct Case
    {
        const char *what;
        QString from;
        QString to;
    };
    // The first three cases fail on the source, the last three pair a good source with an unusable
    // target.
    const Case cases[] = {
        {"no such source", path(QStringLiteral("missing.mkv")), path(QStringLiteral("a.mp4"))},
        {"a folder", path(QStringLiteral("folder.mkv")), path(QStringLiteral("b.mp4"))},
        {"not media", path(QStringLiteral("noise.mkv")), path(QStringLiteral("c.mp4"))},
        {"target folder missing", source, path(QStringLiteral("none/d.mp4"))},
        {"no container for the target", source, path(QStringLiteral("e.unknownext"))},
        {"empty target", source, QString()},
    };
    const QStringList before = files();
    for (const Case &c : cases) {
        // Starts as a non-null dummy that is never dereferenced, so the null check below proves
        // that a refused creation resets the pointer.
        media_remux_job_t *job = reinterpret_cast<media_remux_job_t *>(1);
        EXPECT_FALSE(media_remux_job_create(&job, c.from.toUtf8().constData(), c.to.toUtf8().constData())) << c.what;
        EXPECT_EQ(job, nullptr) << c.what;
    }
    EXPECT_EQ(files(), before);
    // A null job is reported as a failure, and destroying null must simply return.
    EXPECT_FALSE(media_remux_job_process(nullptr, nullptr, nullptr));
    media_remux_job_destroy(nullptr);
}

} // namespace
