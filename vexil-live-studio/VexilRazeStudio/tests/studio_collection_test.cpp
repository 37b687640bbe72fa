// The program started with a saved collection (three scenes; colour, picture,
// text and media sources; a vertical canvas) shows that collection's picture
// in its preview as rir-render draws it, and on quit writes the collection
// back with the same scenes, items, transforms and settings; with the collections
// folder set in the global configuration, the Scene Collection menu lists it.
#include <vex-product-stand-in.h>
#include <vex-studio-run.h>
#include <vex-test-files.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>

using vex::test::ProductStandIn;
using vex::test::readJson;
using vex::test::readReport;
using vex::test::StudioRun;
using vex::test::waitForReport;
using vex::test::writeFile;

namespace {

// The same size stands in the fixture's "resolution", in its Back source and in the profile's
// BaseCX/BaseCY. Change them together, or the reference frame fails its size check or the
// background stops filling the canvas.
constexpr int kCanvasCX = 320;
constexpr int kCanvasCY = 180;
// By index the items are Back, Picture, Clip, Label and Other. fixtureCollection() writes each one
// three times: in the item, in its vertical twin and in the key that pairs them.
constexpr QLatin1StringView kUuids[] = {
    QLatin1StringView("6a1f0c3e9b7d4e2a8c5f1b3d7e9a0c21"), QLatin1StringView("0b2d4f6a8c1e3a5c7e9b1d3f5a7c9e02"),
    QLatin1StringView("c3e5a7c9e1b3d5f7a9c1e3b5d7f9a1c3"), QLatin1StringView("d4f6b8d0f2c4e6a8b0d2f4c6e8a0b2d4"),
    QLatin1StringView("e5a7c9e1b3d5f7a9c1e3b5d7f9a1c3e5")};

// The relative path has no leading slash. The files have to be written before the program starts,
// as it reads its configuration and collection from here.
QString userPath(const QString &relative)
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/VexilRazeStudio/") + relative;
}

// Main holds a colour back, a picture, a media clip of one colour and a text,
// some moved, scaled or turned; with dual output every item has its vertical
// twin (the same uuid, paired in "sceneitemMaps"), laid out on its own.
QByteArray fixtureCollection(const QString &picture, const QString &media)
{
    // %1 and %2 are the file paths and %3 to %7 the five uuids. The single arg() call fills them
    // in one pass, so a percent sign inside a path is not taken for a placeholder. The paths go
    // into the JSON unescaped. Item ids are unique across both lists of a scene, and id_counter is
    // the highest one used: Main has 1 to 4 and 5 to 8, so 8.
    const QString sources = QStringLiteral(R"(
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 8, "items": [
      {"name": "Back", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true, "private_settings": {"uuid": "%3"}},
      {"name": "Picture", "id": 2, "pos": {"x": 20, "y": 30}, "rot": 8.0, "visible": true,
       "private_settings": {"uuid": "%4"}},
      {"name": "Clip", "id": 3, "pos": {"x": 200, "y": 24}, "scale": {"x": 0.5, "y": 0.5}, "visible": true,
       "private_settings": {"uuid": "%5"}},
      {"name": "Label", "id": 4, "pos": {"x": 150, "y": 120}, "visible": true, "private_settings": {"uuid": "%6"}}],
     "vertical_items": [
      {"name": "Back", "id": 5, "pos": {"x": 0, "y": 0}, "visible": true, "private_settings": {"uuid": "%3"}},
      {"name": "Picture", "id": 6, "pos": {"x": 30, "y": 60}, "scale": {"x": 1.5, "y": 1.5}, "visible": true,
       "private_settings": {"uuid": "%4"}},
      {"name": "Clip", "id": 7, "pos": {"x": 10, "y": 180}, "rot": 90.0, "visible": false,
       "private_settings": {"uuid": "%5"}},
      {"name": "Label", "id": 8, "pos": {"x": 10, "y": 200}, "visible": true, "private_settings": {"uuid": "%6"}}]}},
    {"id": "scene", "versioned_id": "scene", "name": "Second", "settings": {"id_counter": 2, "items": [
      {"name": "Other", "id": 1, "pos": {"x": 40, "y": 10}, "visible": false, "private_settings": {"uuid": "%7"}}],
     "vertical_items": [
      {"name": "Other", "id": 2, "pos": {"x": 5, "y": 90}, "visible": true, "private_settings": {"uuid": "%7"}}]}},
    {"id": "scene", "versioned_id": "scene", "name": "Third", "settings": {"id_counter": 0, "items": []}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Back",
     "settings": {"color": 4282400832, "width": 320, "height": 180}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Other",
     "settings": {"color": 4278235391, "width": 100, "height": 100}},
    {"id": "image_source", "versioned_id": "image_source", "name": "Picture", "settings": {"file": "%1"}},
    {"id": "ffmpeg_source", "versioned_id": "ffmpeg_source", "name": "Clip",
     "settings": {"is_local_file": true, "local_file": "%2", "looping": true}},
    {"id": "text_ft2_source", "versioned_id": "text_ft2_source_v2", "name": "Label",
     "settings": {"text": "Preview", "font": {"face": "DejaVu Sans", "size": 28, "flags": 1}}})")
                                .arg(picture, media, kUuids[0], kUuids[1], kUuids[2], kUuids[3], kUuids[4]);
    // Each key is the horizontal item's id, a dash and its uuid; the value is the id of the
    // vertical twin. Main's Picture is item 2 and its twin is item 6, which gives "2-<uuid>": "6".
    // Third has no items and so no entry. The text ends in a comma because the body puts it
    // straight before "sources".
    const QString maps = QStringLiteral(R"(
  "sceneitemMaps": [
    {"sceneName": "Main", "maps": [{"1-%1": "5"}, {"2-%2": "6"}, {"3-%3": "7"}, {"4-%4": "8"}]},
    {"sceneName": "Second", "maps": [{"1-%5": "2"}]}],)")
                             .arg(kUuids[0], kUuids[1], kUuids[2], kUuids[3], kUuids[4]);
    // Here %1 is the pairing text and %2 the source list. Both go in with one arg() call, so
    // nothing inside the inserted text is replaced again.
    const QString body = QStringLiteral(R"(
  "current_scene": "Main", "current_program_scene": "Main", "name": "Fixture",
  "scene_order": [{"name": "Main"}, {"name": "Second"}, {"name": "Third"}],
  "resolution": {"x": 320, "y": 180}, "version": 2,
  "transition_duration": 500, "current_transition": "",%1
  "sources": [%2])")
                             .arg(maps, sources);
    // The body is written twice, at the top level and under "dualOutput", so both copies start out
    // equal. The test compares them separately: the top level for the horizontal items, the inner
    // one for both lists.
    return QStringLiteral("{%1, \"dualOutput\": {%1}}").arg(body).toUtf8();
}

// Scenes by name with their items' names, positions, scales, turns and
// visibility (and the vertical items when asked); only the named scenes when given.
QJsonObject scenesOf(const QJsonObject &collection, bool withVertical, const QStringList &only = {})
{
    // Scenes are keyed by name, so their order in "sources" does not count in a comparison. The
    // items stay in an array, so a changed stacking order does.
    QJsonObject scenes;
    for (const QJsonValue &value : collection.value(QStringLiteral("sources")).toArray()) {
        const QJsonObject source = value.toObject();
        const QString name = source.value(QStringLiteral("name")).toString();
        if (source.value(QStringLiteral("id")).toString() != QStringLiteral("scene") ||
            (!only.isEmpty() && !only.contains(name)))
            continue;
        const QJsonObject settings = source.value(QStringLiteral("settings")).toObject();
        QJsonObject scene;
        for (const QString &list : {QStringLiteral("items"), QStringLiteral("vertical_items")}) {
            // A list that was not asked for is left out altogether. One that was asked for but is
            // absent from the file becomes an empty array, so Third, which has no
            // "vertical_items", equals a saved Third with an empty list.
            if (!withVertical && list == QStringLiteral("vertical_items"))
                continue;
            QJsonArray items;
            for (const QJsonValue &itemValue : settings.value(list).toArray()) {
                const QJsonObject item = itemValue.toObject();
                QJsonObject kept;
                // Ids, uuids and any further keys the program writes are dropped here and do not
                // affect the comparison.
                for (const char *key : {"name", "pos", "visible"})
                    kept.insert(QLatin1String(key), item.value(QLatin1String(key)));
                // The fixture leaves out scales of 1 while a saved file may spell them out.
                // Filling in 1 by 1 makes Back without a scale equal to Back with {"x": 1, "y":
                // 1}.
                kept.insert(QStringLiteral("scale"), item.contains(QStringLiteral("scale"))
                                                         ? item.value(QStringLiteral("scale"))
                                                         : QJsonObject{{"x", 1.0}, {"y", 1.0}});
                // An absent turn reads as 0 for the same reason.
                kept.insert(QStringLiteral("rot"), item.value(QStringLiteral("rot")).toDouble());
                items.append(kept);
            }
            scene.insert(list, items);
        }
        scenes.insert(name, scene);
    }
    return scenes;
}

// The other sources' kinds and settings by name.
QJsonObject sourceSettingsOf(const QJsonObject &collection)
{
    // The settings are kept whole, so a default that the program adds to a source's settings on
    // saving shows up as a difference. "versioned_id" is not compared.
    QJsonObject settings;
    for (const QJsonValue &value : collection.value(QStringLiteral("sources")).toArray()) {
        const QJsonObject source = value.toObject();
        if (source.value(QStringLiteral("id")).toString() == QStringLiteral("scene"))
            continue;
        settings.insert(source.value(QStringLiteral("name")).toString(),
                        QJsonObject{{"id", source.value(QStringLiteral("id"))},
                                    {"settings", source.value(QStringLiteral("settings"))}});
    }
    return settings;
}

// Pixels whose channels differ by more than the tolerance, once both pictures
// are brought to the canvas size (the preview scales the canvas to fit).
int differingPixels(const QImage &shown, const QImage &expected, int tolerance)
{
    // The aspect ratio is ignored so that both images have exactly the same size, which the pixel
    // loop relies on. RGB32 leaves transparency out of the comparison.
    const QImage a = shown.convertToFormat(QImage::Format_RGB32)
                         .scaled(expected.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = expected.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // A pixel counts once, however many channels are off. With a tolerance of 24, a red of
            // 100 against 124 still matches and 100 against 125 does not.
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++count;
        }
    return count;
}

} // namespace

TEST(StudioCollection, TheProgramShowsTheCollectionAndWritesItBackOnQuit)
{
    if (!StudioRun::haveDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();
    QTemporaryDir folder;

    // A new QImage has undefined pixels; the opaque gradient covers all of them. It runs corner to
    // corner, so a picture drawn at the wrong place or angle changes colours inside its area as
    // well as at its edges.
    QImage picture(120, 80, QImage::Format_ARGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 120, 80);
    gradient.setColorAt(0, QColor(250, 40, 40));
    gradient.setColorAt(1, QColor(40, 40, 250));
    painter.fillRect(picture.rect(), gradient);
    painter.end();
    const QString picturePath = folder.filePath("picture.png");
    ASSERT_TRUE(picture.save(picturePath));
    const QString mediaPath = folder.filePath("clip.mp4");
    // Every frame of the clip has the same colour, so it does not matter which one the preview
    // shows when it is compared with the reference's frame 0. Lossless coding without chroma
    // subsampling keeps that colour close to the one asked for.
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-loglevel", "error", "-f", "lavfi", "-i", "color=c=0x30c060:s=160x120:r=30:d=2", "-pix_fmt",
                  "yuv444p", "-c:v", "libx264", "-qp", "0", "-y", mediaPath});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0) << ffmpeg.readAll().toStdString();

    const QString collectionPath = userPath("basic/scenes/fixture.json");
    writeFile(collectionPath, fixtureCollection(picturePath, mediaPath));
    // This is read before the program runs, since the file is later removed and written again.
    const QJsonObject original = readJson(collectionPath);
    // The folder name and Name match the Profile and ProfileDir entries of global.ini below. The
    // vertical canvas has the horizontal one's sides swapped, 180 by 320.
    writeFile(userPath("basic/profiles/Untitled/basic.ini"),
              QByteArray("[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=180\nOutputCX=320\nOutputCY=180\n"
                         "BaseCXV=180\nBaseCYV=320\nOutputCXV=180\nOutputCYV=320\nFPSType=1\nFPSInt=30\n"
                         "ColorFormat=BGRA\n"));
    writeFile(userPath("global.ini"),
              QByteArray("[Basic]\nProfile=Untitled\nProfileDir=Untitled\nSceneCollection=Fixture\n"
                         "SceneCollectionFile=fixture\n[DualOutputConfig]\nshowMode=true\n"));

    // rir-render's frame of the same collection.
    const QString referencePath = folder.filePath("reference.png");
    // The renderer has finished before the program starts, so both read the same unchanged
    // collection file.
    QProcess render;
    render.setProcessChannelMode(QProcess::MergedChannels);
    render.start(QStringLiteral(RIR_RENDER_FILE),
                 {"--collection", collectionPath, "--frame", "0", "--out", referencePath});
    ASSERT_TRUE(render.waitForFinished(60000) && render.exitCode() == 0) << render.readAll().toStdString();
    const QImage expected(referencePath);
    // differingPixels() scales to this image's size and the allowed count is worked out from the
    // canvas, so the two must agree. A reference that fails to load has an empty size and stops
    // here too.
    ASSERT_EQ(expected.size(), QSize(kCanvasCX, kCanvasCY));

    const QString shotPath = folder.filePath("preview.png");
    StudioRun run;
    run.environment().insert("VEXIL_DEPLOYMENT_FILE", services.deploymentFile());
    run.environment().insert("RIR_PLUGINS_PATH", VEX_PREVIEW_PLUGINS);
    run.environment().insert("RIR_PLUGINS_DATA_PATH", VEX_PREVIEW_PLUGINS);
    run.environment().insert("VEX_STUDIO_PREVIEW_SHOT", shotPath);
    ASSERT_TRUE(run.start({}));

    // The probe replaces its grab twice a second; the first ones may show the
    // preview before the media clip's first frame.
    const int allowed = kCanvasCX * kCanvasCY / 50;
    // The value -1 means that nothing was compared yet. It would pass the limit check, but only
    // while no picture was loaded, and the null check before it catches that.
    int differing = -1;
    QImage shown;
    QDeadlineTimer deadline(90000);
    while (!deadline.hasExpired()) {
        // A missing file loads as a null image, and the loop tries again.
        shown = QImage(shotPath);
        if (!shown.isNull()) {
            // The limit is 320 * 180 / 50 = 1152 pixels, which leaves room for edges and text
            // blurred by scaling.
            differing = differingPixels(shown, expected, 24);
            if (differing <= allowed)
                break;
        }
        // The process id is 0 once the program has ended, so a crash does not cost the whole 90
        // seconds. The check comes after the comparison, so a last grab still counts.
        if (!run.processId())
            break;
        QThread::msleep(100);
    }
    // The picture is kept before the assertions, so a mismatch can be looked at afterwards.
    if (!shown.isNull()) {
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        shown.save(QStringLiteral(VEX_SCREENSHOT_DIR "/studio-collection-preview.png"));
    }
    ASSERT_FALSE(shown.isNull()) << "the preview was never grabbed\n" << run.log().toStdString();
    // The grab was scaled to the canvas before comparing, which would hide a very small preview;
    // it has to be at least 160 pixels wide.
    EXPECT_GE(shown.width(), kCanvasCX / 2);
    EXPECT_LE(differing, allowed) << "at most 2 % of the canvas differs from rir-render's frame";
    // Dual output saved on comes back once at start.
    EXPECT_TRUE(run.waitForLog(QStringLiteral("dual output on")));
    EXPECT_EQ(run.log().count(QStringLiteral("dual output on")), 1) << run.log().toStdString();

    // Quitting saves the collection; read back it holds the same scenes.
    ASSERT_TRUE(QFile::remove(collectionPath));
    run.interrupt();
    ASSERT_TRUE(run.waitForExit(60000));
    EXPECT_EQ(run.exitCode(), 0);
    // The fixture was removed before the quit, so what is read here was written by the program.
    // Otherwise the untouched fixture would pass every comparison below.
    const QJsonObject saved = readJson(collectionPath);
    ASSERT_FALSE(saved.isEmpty()) << "no collection written on quit\n" << run.log().toStdString();
    // Only the horizontal items are compared at the top level; the vertical ones are checked
    // through "dualOutput" further down.
    EXPECT_EQ(scenesOf(saved, false), scenesOf(original, false));
    EXPECT_EQ(sourceSettingsOf(saved), sourceSettingsOf(original));
    EXPECT_EQ(saved.value("scene_order"), original.value("scene_order"));
    EXPECT_EQ(saved.value("current_scene").toString(), "Main");
    EXPECT_EQ(saved.value("name").toString(), "Fixture");
    EXPECT_EQ(saved.value("transition_duration").toInt(), 500);
    // The saved part is narrowed to the fixture's scene names, so additional scenes in it are
    // accepted while a lost one still fails. The failure message prints them all.
    const QJsonObject dual = saved.value("dualOutput").toObject();
    const QJsonObject originalDual = original.value("dualOutput").toObject();
    EXPECT_EQ(scenesOf(dual, true, scenesOf(originalDual, true).keys()), scenesOf(originalDual, true))
        << "the vertical canvas's items come back\n"
        << QJsonDocument(scenesOf(dual, true)).toJson().toStdString();
}

// With [Locations] "SceneCollections" naming a folder of its own, the Scene
// Collection menu lists that folder's collections (not the user folder's), also
// once a collection is added from the menu's New entry, and an entry of the menu
// loads its collection from that folder. The collection list records the added
// collection at the file it was saved to.
TEST(StudioCollection, TheMenuListsTheCollectionsOfTheConfiguredFolder)
{
    if (!StudioRun::haveDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();
    // Both folders are declared before the run and so are deleted after it is destroyed. One is
    // the configured collections folder, the other holds only the report.
    QTemporaryDir location;
    QTemporaryDir folder;

    // The collections have one empty scene each and differ only in their names, so a scene's name
    // tells which file was loaded.
    const auto oneScene = [](const char *name, const char *scene) {
        return QStringLiteral(R"({"name": "%1", "current_scene": "%2", "current_program_scene": "%2",
  "scene_order": [{"name": "%2"}], "sources": [{"id": "scene", "versioned_id": "scene", "name": "%2",
  "settings": {"id_counter": 0, "items": []}}]})")
            .arg(QLatin1String(name), QLatin1String(scene))
            .toUtf8();
    };
    // The setting names only the root; the program's own subfolders follow below it. A root of
    // /tmp/a puts the file at /tmp/a/VexilRazeStudio/basic/scenes/far.json.
    const QString configured = location.path() + QStringLiteral("/VexilRazeStudio/basic/scenes/");
    writeFile(configured + QStringLiteral("far.json"), oneScene("Far Away", "Far Scene"));
    writeFile(userPath("basic/scenes/near.json"), oneScene("Near", "Near Scene"));
    writeFile(userPath("basic/profiles/Untitled/basic.ini"),
              QByteArray("[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=180\nOutputCX=320\nOutputCY=180\n"
                         "FPSType=1\nFPSInt=30\nColorFormat=BGRA\n"));
    // The current collection is Near, which lies in the user folder. A menu built from that folder
    // would therefore list it and fail the first check.
    writeFile(userPath("global.ini"),
              QStringLiteral("[Basic]\nProfile=Untitled\nProfileDir=Untitled\nSceneCollection=Near\n"
                             "SceneCollectionFile=near\n[Locations]\nSceneCollections=%1\n")
                  .arg(location.path())
                  .toUtf8());

    const QString reportPath = folder.filePath("collections.json");
    StudioRun run;
    run.environment().insert("VEXIL_DEPLOYMENT_FILE", services.deploymentFile());
    run.environment().insert("RIR_PLUGINS_PATH", VEX_PREVIEW_PLUGINS);
    run.environment().insert("RIR_PLUGINS_DATA_PATH", VEX_PREVIEW_PLUGINS);
    run.environment().insert("VEX_STUDIO_NEW_COLLECTION", "Added Here");
    run.environment().insert("VEX_STUDIO_SWITCH_COLLECTION", "Far Away");
    run.environment().insert("VEX_STUDIO_COLLECTION_REPORT", reportPath);
    ASSERT_TRUE(run.start({}));
    ASSERT_TRUE(waitForReport(reportPath, "done")) << run.log().toStdString();
    // The report is read once, after its "done" entry has appeared, so all steps are judged from
    // the same state.
    const QJsonObject report = readReport(reportPath);

    // Lists are compared as compact JSON text, so a failure prints them readably. An absent key
    // gives "[]", which matches none of the expected lists.
    const auto text = [&report](const char *key) {
        return QJsonDocument(report.value(QLatin1String(key)).toArray()).toJson(QJsonDocument::Compact).toStdString();
    };
    // QJsonObject writes its keys in sorted order, so "file" has to stand before "name" here.
    const std::string onlyFar = R"([{"file":"far.json","name":"Far Away"}])";
    EXPECT_EQ(text("menuBefore"), onlyFar) << "the configured folder's collections";
    EXPECT_TRUE(report.value("newClicked").toBool());
    EXPECT_TRUE(report.value("dialogAnswered").toBool());
    EXPECT_EQ(report.value("currentAfterNew").toString().toStdString(), "Added Here");
    // Added Here is the current collection by now, yet the expected list still holds only Far
    // Away.
    EXPECT_EQ(text("menuAfterNew"), onlyFar) << "the menu is rebuilt from the same folder";
    EXPECT_TRUE(report.value("switchClicked").toBool());
    EXPECT_EQ(report.value("currentAfterSwitch").toString().toStdString(), "Far Away");
    // Far Scene occurs only in far.json, so its name shows that this file was loaded, beyond the
    // current collection's name having changed.
    EXPECT_EQ(text("scenesAfterSwitch"), R"(["Far Scene"])") << "the entry loads the configured folder's file";

    run.interrupt();
    ASSERT_TRUE(run.waitForExit(60000));
    EXPECT_EQ(run.exitCode(), 0);
    // The collection list's record of the added collection names the file it was saved to.
    QString recorded;
    // Without a matching entry the path stays empty, which the next assertion reports. The list is
    // read after the program has ended, when it can no longer change it.
    for (const QJsonValue &entry : readJson(userPath("basic/scenes/sceneCollection.config")).value("order").toArray())
        if (entry.toObject().value("name").toString() == QStringLiteral("Added Here"))
            recorded = entry.toObject().value("path").toString();
    ASSERT_FALSE(recorded.isEmpty()) << "no record of the added collection";
    // Opening the recorded path shows that the file exists and holds this collection; a wrong path
    // would give an empty name.
    EXPECT_EQ(readJson(recorded).value("name").toString().toStdString(), "Added Here") << recorded.toStdString();
}
