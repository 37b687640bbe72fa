// The bundle's program started with "--startrecording --scene Second": it opens on the second
// scene and records it from the start; the file ffprobe reads shows that scene's colour. A
// "--scene" that names no scene opens the collection's own current scene, not the first one. Started
// with "--startstreaming", it streams to the ingest of the channel the user turned on in an
// earlier run: an nginx RTMP ingest on 127.0.0.1 records what arrives, and ffprobe reads it.
#include <vex-media-servers.h>
#include <vex-own-live-stand-in.h>
#include <vex-product-stand-in.h>
#include <vex-studio-run.h>
#include <vex-test-files.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdlib>

using vex::test::ProductStandIn;
using vex::test::readJson;
using vex::test::readReport;
using vex::test::StudioRun;
using vex::test::waitForReport;
using vex::test::writeFile;

namespace {

// The variable is read at each call, so the tests and the program they start agree on one folder.
// userPath("global.ini") gives "$XDG_CONFIG_HOME/VexilRazeStudio/global.ini". An unset variable
// reads as an empty string, and the path would then start at the file system's root.
QString userPath(const QString &relative)
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/VexilRazeStudio/") + relative;
}

// "Main" is red, "Second" green; the program starts on "Main" unless told otherwise.
const QByteArray kCollection = R"({
  "current_scene": "Main", "current_program_scene": "Main", "name": "Fixture",
  "scene_order": [{"name": "Main"}, {"name": "Second"}], "version": 2, "transition_duration": 300,
  "current_transition": "",
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 1, "items": [
      {"name": "Red", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "scene", "versioned_id": "scene", "name": "Second", "settings": {"id_counter": 1, "items": [
      {"name": "Green", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Red",
     "settings": {"color": 4278190335, "width": 320, "height": 180}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Green",
     "settings": {"color": 4278255360, "width": 320, "height": 180}}]})";

// The recordings of the folder (any container the profile names).
QStringList recordingsIn(const QString &folder)
{
    QStringList files;
    // A folder that does not exist yet, or is still empty, gives an empty list and no error, so
    // callers can poll this while the program starts. Subfolders are left out.
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files))
        files << entry.filePath();
    return files;
}

// Counts the frames of the first video stream by having ffprobe decode the file, not by trusting a
// number in its header. Returns -1 when ffprobe fails or finds no video, so a check such as "more
// than 10" fails in those cases too.
int framesOf(const QString &path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                              "stream=nb_read_frames", "-of", "json", path});
    // waitForFinished is false both when ffprobe could not be started and when it takes longer
    // than a minute. The exit code means something only after it returned true, hence the order.
    if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0)
        return -1;
    const QJsonArray streams =
        QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object().value("streams").toArray();
    // ffprobe writes nb_read_frames as a JSON string, such as "42". Calling toInt() directly on
    // the JSON value would give 0, so the text is taken first and then converted.
    return streams.isEmpty() ? -1 : streams.first().toObject().value("nb_read_frames").toString().toInt();
}

// The recording's first frame as a picture.
QImage firstFrame(const QString &path, const QString &picture)
{
    QProcess ffmpeg;
    // "-y" lets ffmpeg replace a picture that is already there; without it ffmpeg would refuse to
    // write over the file.
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-frames:v", "1", "-y", picture});
    // A failed or slow ffmpeg gives a null image, which the callers test for before they read a
    // pixel.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    return QImage(picture);
}

// A profile that records into `recordings` and a global configuration on the fixture collection; then the
// program started with "--startrecording --scene <scene>", left until its recording grows, and quit.
void recordFromTheStart(const ProductStandIn &services, const QString &recordings, const QString &scene, StudioRun &run)
{
    // The canvas and the output are both 320x180, the same size as the colour sources of the
    // collection. One source therefore fills the whole picture, and a single pixel from the middle
    // is enough to tell which scene was recorded.
    writeFile(userPath(QStringLiteral("basic/profiles/Untitled/basic.ini")),
              QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=180\nOutputCX=320\n"
                             "OutputCY=180\nFPSType=1\nFPSInt=30\nColorFormat=NV12\n[Output]\nMode=Simple\n"
                             "[SimpleOutput]\nFilePath=%1\nRecFormat2=mkv\nRecQuality=Stream\nVBitrate=600\n"
                             "RecEncoder=x264\n")
                  .arg(recordings)
                  .toUtf8());
    // The names here tie the files together: ProfileDir is the folder of the basic.ini written
    // above, and SceneCollectionFile is "fixture.json" without its ending. The caller must have
    // written that collection before. ConfirmOnExit is off because nobody is there to answer a
    // question when the run is interrupted.
    writeFile(userPath(QStringLiteral("global.ini")),
              "[Basic]\nProfile=Untitled\nProfileDir=Untitled\nSceneCollection=Fixture\n"
              "SceneCollectionFile=fixture\n[General]\nConfirmOnExit=false\n");

    // The environment has to be complete before start(), since a process takes its environment
    // over when it is launched.
    run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
    // A failed ASSERT leaves this helper but not the test that called it. Each caller therefore
    // asks HasFatalFailure() right after the call.
    ASSERT_TRUE(run.start({QStringLiteral("--startrecording"), QStringLiteral("--scene"), scene}));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("VexilRazeStudio launch duration"), 120000)) << run.log().toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The folder is listed anew on each poll, because the file's name is not known
            // beforehand and the file may appear late. The size limit of 20000 bytes makes sure
            // that more than a bare container header was written before the program is told to
            // quit.
            const QStringList files = recordingsIn(recordings);
            return !files.isEmpty() && QFileInfo(files.first()).size() > 20000;
        },
        60000))
        << "no recording grew in " << recordings.toStdString() << "\n"
        << run.log().toStdString();

    // The program is asked to end while it still records, and the helper returns after the process
    // is gone. The callers can then read a file that nobody writes to any more.
    run.interrupt();
    ASSERT_TRUE(run.waitForExit(60000));
    EXPECT_EQ(run.exitCode(), 0);
}

} // namespace

// The collection's own current scene is the red "Main", so a green picture can come only from the
// "--scene" argument. The test checks this twice: in the recorded picture and in the collection
// file the program saves.
TEST(StudioCommandLine, StartsOnTheNamedSceneAndRecordsIt)
{
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();

    QTemporaryDir folder;
    const QString recordings = folder.filePath(QStringLiteral("recordings"));
    QDir().mkpath(recordings);
    const QString collectionPath = userPath(QStringLiteral("basic/scenes/fixture.json"));
    // Written before the helper runs, because the global.ini it creates names this collection and
    // the program reads both at its start.
    writeFile(collectionPath, kCollection);
    StudioRun run;
    recordFromTheStart(services, recordings, QStringLiteral("Second"), run);
    // Without this the test would go on after a failed start and report a missing recording
    // instead of the real cause.
    if (HasFatalFailure())
        return;

    const QStringList files = recordingsIn(recordings);
    // One start must give exactly one recording. This also guards the files.first() calls below,
    // which need a list that is not empty.
    ASSERT_EQ(files.size(), 1);
    // At 30 frames a second, more than 10 frames is about a third of a second of video. The -1 of
    // an unreadable file fails here as well.
    EXPECT_GT(framesOf(files.first()), 10) << "ffprobe reads the recording";
    const QImage frame = firstFrame(files.first(), folder.filePath(QStringLiteral("first.png")));
    ASSERT_FALSE(frame.isNull());
    // The bounds are wide on purpose: NV12 conversion and lossy encoding shift the colours a
    // little. Pure green is (0, 255, 0) and pure red is (255, 0, 0), so a limit of 150 for green
    // and 80 for red still keeps the two scenes well apart.
    const QColor middle = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    EXPECT_GT(middle.green(), 150) << "the recording shows \"Second\" from its first frame";
    EXPECT_LT(middle.red(), 80);
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    frame.save(QStringLiteral(VEX_SCREENSHOT_DIR "/studio-command-line-first-frame.png"));

    // Read after the program has ended. The fixture was written with "Main" in this field, so
    // "Second" shows that the program itself saved the scene it had opened on.
    const QJsonObject saved = readJson(collectionPath);
    EXPECT_EQ(saved.value("current_program_scene").toString(), QStringLiteral("Second"));
}

namespace {

// The account's custom server channel that points at the ingest.
QJsonObject ingestChannel(const QString &server, const QString &key)
{
    // The server and the key must be those of the ingest the test has started. The test later asks
    // the ingest for the recording of the same key, so a different key here would leave it waiting
    // for a file that does not come.
    return {{"channel_uuid", "command-line-ingest"},
            {"data_type", 3},
            {"channel_name", "Custom RTMP"},
            {"fix_platform_name", "Custom RTMP"},
            {"display_name", "Command line ingest"},
            {"display_line1", "Command line ingest"},
            {"channel_status", 7},
            {"display_state", true},
            {"rtmp_url", server},
            {"stream_key", key}};
}

} // namespace

namespace {

// A run in which the user turns the account's ingest channel on; the program keeps that for the next run.
void turnOnTheIngestChannel(ProductStandIn &services, const QString &report)
{
    // This run has its own process and ends inside the function. What the later run knows of the
    // choice must come from what the program kept, not from memory. The same services object
    // serves both runs, so the account has the same channel in each.
    StudioRun setUp;
    setUp.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
    // Both paths point at the folder of the probe plug-in, and the variable below tells the probe
    // where to write its report. The later run does not set these, so nothing turns the channel on
    // for it.
    setUp.environment().insert(QStringLiteral("RIR_PLUGINS_PATH"), VEX_CHANNEL_PROBE_PLUGINS);
    setUp.environment().insert(QStringLiteral("RIR_PLUGINS_DATA_PATH"), VEX_CHANNEL_PROBE_PLUGINS);
    setUp.environment().insert(QStringLiteral("VEX_CHANNEL_PROBE_REPORT"), report);
    ASSERT_TRUE(setUp.start({}));
    ASSERT_TRUE(waitForReport(report, "selected")) << setUp.log().right(8000).toStdString();
    // The report tells that the channel was selected, not that the choice has been stored. There
    // is no later signal to wait for, so the program gets two seconds before it is interrupted.
    QThread::msleep(2000);
    setUp.interrupt();
    ASSERT_TRUE(setUp.waitForExit(60000));
}

// The control messages the timer sent its page, as the run's log holds them.
QList<QJsonObject> timerControls(const QString &log)
{
    // Goes through the log line by line and returns the "data" object of each control message, in
    // the order they were logged. Lines without the marker, and lines whose JSON cannot be read,
    // are passed over.
    QList<QJsonObject> found;
    const QString marker = QStringLiteral("timer Log control:");
    for (const QString &line : log.split(QLatin1Char('\n'))) {
        const qsizetype at = line.indexOf(marker);
        if (at < 0)
            continue;
        const QString json = line.mid(at + marker.size()).trimmed();
        // The text is cut after its last closing brace, so that anything the logger adds behind
        // the JSON does not spoil the parsing: '{"data":{}} tail' becomes '{"data":{}}'. With no
        // brace at all, lastIndexOf gives -1, left(0) gives an empty text, and the empty object
        // that results is dropped below.
        const QJsonObject message =
            QJsonDocument::fromJson(json.left(json.lastIndexOf(QLatin1Char('}')) + 1).toUtf8()).object();
        if (!message.isEmpty())
            found.append(message.value(QStringLiteral("data")).toObject());
    }
    return found;
}

} // namespace

// Two runs share one user folder: the first turns the channel on, the second gets nothing but
// "--startstreaming" and has to find the target by itself. The proof is the file the ingest
// writes, not a line in the program's log.
TEST(StudioCommandLine, StartsStreamingToTheIngestOfTheSelectedChannel)
{
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    ProductStandIn services;
    vex::test::OwnLiveServiceStandIn ownLive;
    ownLive.installRazeRoutes(services.server());
    const QString key = QStringLiteral("commandline");
    // The ingest is already running here, so its address can go into the channel. The channel is
    // added before the services start, and so before either run of the program can ask for it.
    services.customData().addObject(ingestChannel(ingest.server_url(), key));
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();

    QTemporaryDir folder;
    writeFile(userPath(QStringLiteral("basic/scenes/fixture.json")), kCollection);
    // This profile names no recording folder, unlike the one in recordFromTheStart, since the
    // picture is judged from the ingest's file.
    writeFile(userPath(QStringLiteral("basic/profiles/Untitled/basic.ini")),
              "[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=180\nOutputCX=320\nOutputCY=180\nFPSType=1\n"
              "FPSInt=30\nColorFormat=NV12\n[Output]\nMode=Simple\n[SimpleOutput]\nVBitrate=600\nStreamEncoder=x264\n");
    // Both stream warnings are turned off: a question before the stream starts or stops would wait
    // for a user who is not there.
    writeFile(userPath(QStringLiteral("global.ini")),
              "[Basic]\nProfile=Untitled\nProfileDir=Untitled\nSceneCollection=Fixture\n"
              "SceneCollectionFile=fixture\n[General]\nConfirmOnExit=false\n[BasicWindow]\n"
              "WarnBeforeStartingStream=false\nWarnBeforeStoppingStream=false\n");

    // An earlier run: the user turns the channel on, and the program keeps that.
    turnOnTheIngestChannel(services, folder.filePath(QStringLiteral("channel.json")));
    if (HasFatalFailure())
        return;

    StudioRun run;
    run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
    ASSERT_TRUE(run.start({QStringLiteral("--startstreaming")}));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("VexilRazeStudio launch duration"), 120000)) << run.log().toStdString();
    const QString recording = ingest.recording(key);
    // QFileInfo gives a size of 0 for a file that does not exist, so polling can begin before the
    // first data arrives. A new QFileInfo is made each time because an existing one may keep an
    // old size.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(recording).size() > 20000; }, 90000))
        << "nothing reached the ingest at " << ingest.server_url().toStdString() << "\n"
        << run.log().right(12000).toStdString();

    // The order matters: the program ends its stream, then the ingest stops, and only then is the
    // file probed. Probing earlier could meet a file that is still being written.
    run.interrupt();
    ASSERT_TRUE(run.waitForExit(60000));
    ingest.stop();
    const vex::test::ProbeResult probe = vex::test::probe_media(recording, true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_EQ(probe.video_codec, QStringLiteral("h264"));
    EXPECT_GT(probe.video_frames, 10) << "ffprobe reads the stream the ingest recorded";
}

// A timer source in its live-time mode, in the scene of a program started with "--startstreaming":
// once the live reaches the ingest, the timer is told the live started, and when, and counts from then.
TEST(StudioCommandLine, ALiveTimeTimerCountsFromTheStartOfTheLive)
{
    // The timer is followed at two points: the control message in the program's log, which carries
    // the start time, and the digits in the picture that reached the ingest. A timer that got the
    // message but stood still would pass the first check and fail the second.
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    ProductStandIn services;
    vex::test::OwnLiveServiceStandIn ownLive;
    ownLive.installRazeRoutes(services.server());
    const QString key = QStringLiteral("livetime");
    services.customData().addObject(ingestChannel(ingest.server_url(), key));
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();

    QTemporaryDir folder;
    // The timer lies over the red source, which fills the canvas. White digits on plain red differ
    // strongly in the green channel, and the comparison at the end relies on that.
    writeFile(userPath(QStringLiteral("basic/scenes/fixture.json")), R"({
  "current_scene": "Main", "current_program_scene": "Main", "name": "Fixture",
  "scene_order": [{"name": "Main"}], "version": 2, "transition_duration": 300, "current_transition": "",
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 2, "items": [
      {"name": "Red", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true},
      {"name": "Live time", "id": 2, "pos": {"x": 0, "y": 40}, "scale": {"x": 0.4444, "y": 0.4444},
       "visible": true}]}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Red",
     "settings": {"color": 4278190335, "width": 320, "height": 180}},
    {"id": "vexil_timer_source", "versioned_id": "vexil_timer_source", "name": "Live time",
     "settings": {"timer_type": 1}}]})");
    writeFile(userPath(QStringLiteral("basic/profiles/Untitled/basic.ini")),
              "[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=180\nOutputCX=320\nOutputCY=180\nFPSType=1\n"
              "FPSInt=30\nColorFormat=NV12\n[Output]\nMode=Simple\n[SimpleOutput]\nVBitrate=600\nStreamEncoder=x264\n");
    writeFile(userPath(QStringLiteral("global.ini")),
              "[Basic]\nProfile=Untitled\nProfileDir=Untitled\nSceneCollection=Fixture\n"
              "SceneCollectionFile=fixture\n[General]\nConfirmOnExit=false\n[BasicWindow]\n"
              "WarnBeforeStartingStream=false\nWarnBeforeStoppingStream=false\n");
    turnOnTheIngestChannel(services, folder.filePath(QStringLiteral("channel.json")));
    if (HasFatalFailure())
        return;

    StudioRun run;
    run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
    ASSERT_TRUE(run.start({QStringLiteral("--startstreaming")}));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("VexilRazeStudio launch duration"), 120000)) << run.log().toStdString();
    const QString recording = ingest.recording(key);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(recording).size() > 20000; }, 90000))
        << "nothing reached the ingest\n"
        << run.log().right(12000).toStdString();

    // The live's start reaches the timer: it tells its page to count from the live's start.
    QJsonObject started;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The loop does not stop at the first match, so the last "start" message in the log is
            // the one that is kept.
            for (const QJsonObject &control : timerControls(run.log()))
                if (control.value(QStringLiteral("action")).toString() == QLatin1String("start"))
                    started = control;
            return !started.isEmpty();
        },
        30000))
        << "the timer never heard that the live started\n"
        << run.log().right(12000).toStdString();
    // Milliseconds since 1970 do not fit into a 32-bit int, but a double holds them exactly. A
    // missing field reads as 0 and fails the lower bound below.
    const double startMs = started.value(QStringLiteral("razeStartTime")).toDouble();
    const double nowMs = double(QDateTime::currentMSecsSinceEpoch());
    // The window is three minutes back from now. The two waits above, at most 90 and 30 seconds,
    // fit into it, while a start time of 0 or one in seconds lies far outside.
    EXPECT_GT(startMs, nowMs - 180000.0) << "the live's start, not the epoch";
    EXPECT_LE(startMs, nowMs);
    // A missing countTime would read as 0, so this check also shows that the field was really
    // sent.
    EXPECT_EQ(started.value(QStringLiteral("countTime")).toInt(), -1);
    // Its page counts on the live: what reached the ingest a few seconds apart shows other digits.
    QThread::msleep(5000);

    run.interrupt();
    ASSERT_TRUE(run.waitForExit(60000));
    ingest.stop();
    const vex::test::ProbeResult probe = vex::test::probe_media(recording, true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    // Takes one picture at the given second of the ingest's recording and keeps a copy with the
    // screenshots. The result is a null image if ffmpeg fails or there is no frame at that time.
    const auto frameAt = [&](double at, const char *name) {
        QProcess ffmpeg;
        const QString picture = folder.filePath(QString::fromLatin1(name));
        ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-ss", QString::number(at, 'f', 2), "-i", recording,
                                                "-frames:v", "1", "-y", picture});
        const QImage image = ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 ? QImage(picture) : QImage();
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        image.save(QStringLiteral(VEX_SCREENSHOT_DIR "/studio-live-time-%1").arg(QString::fromLatin1(name)));
        return image;
    };
    // The two pictures are taken half a second from each end. With just over 3 seconds of video
    // they lie at 0.5 and about 2.5, so at least two seconds pass between them and the seconds
    // digit must have changed.
    ASSERT_GT(probe.duration, 3.0);
    const QImage early = frameAt(0.5, "early.png");
    const QImage late = frameAt(probe.duration - 0.5, "late.png");
    ASSERT_FALSE(early.isNull());
    ASSERT_FALSE(late.isNull());
    // Digits that changed turn white pixels red and red ones white; the encoder's noise is far smaller.
    int changed = 0;
    // Only the green channel is compared: white has 255 there and red has 0, so a pixel that
    // switches between digit and background differs by up to 255, well over the limit of 120. The
    // absolute value counts changes in both directions. qMin keeps the loops inside both pictures.
    for (int y = 0; y < qMin(early.height(), late.height()); ++y)
        for (int x = 0; x < qMin(early.width(), late.width()); ++x)
            changed += std::abs(qGreen(early.pixel(x, y)) - qGreen(late.pixel(x, y))) > 120 ? 1 : 0;
    EXPECT_GT(changed, 30) << "the live time on the stream does not move";
}

// "Main" stays first in the scene order while "Second" is the current scene, so a green picture
// tells the collection's current scene apart from a fallback to the first one.
TEST(StudioCommandLine, ASceneNameThatDoesNotExistOpensTheCollectionsCurrentScene)
{
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();

    QTemporaryDir folder;
    const QString recordings = folder.filePath(QStringLiteral("recordings"));
    QDir().mkpath(recordings);
    const QString collectionPath = userPath(QStringLiteral("basic/scenes/fixture.json"));
    // The file's current and program scene is "Second", the second of the two.
    QByteArray collection = kCollection;
    // The searched text must match kCollection to the letter, spaces included. If it did not,
    // replace() would change nothing, the program would open on the red "Main", and the colour
    // check below would fail. The shared constant itself is not touched, since the change is made
    // on a copy.
    collection.replace(R"("current_scene": "Main", "current_program_scene": "Main")",
                       R"("current_scene": "Second", "current_program_scene": "Second")");
    writeFile(collectionPath, collection);
    StudioRun run;
    recordFromTheStart(services, recordings, QStringLiteral("Nowhere"), run);
    if (HasFatalFailure())
        return;

    const QStringList files = recordingsIn(recordings);
    ASSERT_EQ(files.size(), 1);
    const QImage frame = firstFrame(files.first(), folder.filePath(QStringLiteral("first.png")));
    ASSERT_FALSE(frame.isNull());
    const QColor middle = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    EXPECT_GT(middle.green(), 150) << "the program shows the file's current scene \"Second\", not the first";
    EXPECT_LT(middle.red(), 80);
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    frame.save(QStringLiteral(VEX_SCREENSHOT_DIR "/studio-command-line-unknown-scene-first-frame.png"));
    // The colour alone would also fit a run that ignored the argument. This line shows that the
    // name was looked up and not found.
    EXPECT_TRUE(run.log().contains(QStringLiteral("Starting scene 'Nowhere' not found"))) << run.log().toStdString();

    // The unknown name must not reach the saved file either: both fields still hold "Second" after
    // the program has closed.
    const QJsonObject saved = readJson(collectionPath);
    EXPECT_EQ(saved.value("current_scene").toString(), QStringLiteral("Second"));
    EXPECT_EQ(saved.value("current_program_scene").toString(), QStringLiteral("Second"));
}
