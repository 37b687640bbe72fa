// A ".overlay" package of our own installs through the main window into a
// collection whose scenes, items, transforms and media are the package's
// (rir-render draws it as the package describes it); exporting that
// collection and installing the export gives the same collection, copies the
// media without touching the user's files, and replaces an old archive; a
// package with an entry or a file reference leading outside its folder is
// refused with the install's error and writes nothing outside it.
#include <vex-studio-screenshot.h>
#include <VEXNodeManager.h>
#include <VEXSceneTemplateInstaller.h>

#include "template-test-support.h"

#include <RIRApp.h>
#include <RIRBasic.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <vex-modal-answer.h>
#include <VEXPlatformApi.h>

#include <vex-frontend-paths.h>
#include <vex-rsm-paths.h>

#include <rir/rir-module.h>
#include <rir/rir-scene.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include "vex-bundle-module.h"
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>
#include <vex-test-files.h>

namespace {

using vex::test::readJson;
using vex::test::writeFile;

// The canvas all package numbers are based on. Positions and scales are written as fractions of
// it, and the profile in SetUp uses the same size, so that they come back as whole pixels.
constexpr int kCX = 320;
constexpr int kCY = 180;

using vex::test::openBundleModule;

QString userPath(const char *relative)
{
    return QString::fromStdString(GetAppConfigPathString(relative));
}

// 0xAABBGGRR as the colour source reads it.
qint64 abgr(QColor c)
{
    // Red (220, 30, 30) becomes 0xFF1E1EDC. With full alpha the number does not fit a signed
    // 32-bit int, so it is carried as 64 bits to stay positive in the JSON.
    return qint64(0xFF000000u | uint32_t(c.blue()) << 16 | uint32_t(c.green()) << 8 | uint32_t(c.red()));
}

// Takes pixels and a plain scale and stores both as fractions of the canvas: x 200 is written as
// 0.625 and scale 0.5 as 0.5 / 320. The install test expects 200 and 0.5 back.
QJsonObject slot(const QString &id, const QString &name, double x, double y, double scale, const QJsonObject &content)
{
    return QJsonObject{{"sceneNodeType", "item"},
                       {"id", id},
                       {"name", name},
                       {"x", x / kCX},
                       {"y", y / kCY},
                       {"scaleX", scale / kCX},
                       {"scaleY", scale / kCY},
                       {"rotation", 0},
                       {"visible", true},
                       {"content", content}};
}

QJsonObject colour(QColor c, int w, int h)
{
    return QJsonObject{{"nodeType", "ColorNode"},
                       {"settings", QJsonObject{{"color", abgr(c)}, {"width", w}, {"height", h}}}};
}

// The id is the name in lower case, so the scene "Inset" gets the id "inset" that the nested slot
// in the main scene refers to.
QJsonObject sceneEntry(const QString &name, const QJsonArray &slotList)
{
    return QJsonObject{{"name", name},
                       {"sceneId", name.toLower()},
                       {"slots", QJsonObject{{"nodeType", "SlotsNode"}, {"items", slotList}}}};
}

const QColor kBack(40, 60, 90);
const QColor kRed(220, 30, 30);
const QColor kBlue(30, 40, 220);
const QColor kYellow(240, 220, 20);
// The colour of the clip that SetUp makes with ffmpeg (0x30c060); the two have to change together.
const QColor kGreen(0x30, 0xc0, 0x60);

// The package: three scenes (the first with a colour back, a picture, a
// media clip, a text, a group of two colours and the second scene nested),
// a slideshow, a music list, a sticker and a GIF in the third, a transition
// with its own file, and the media files beside config.json.
void buildPackage(const QString &folder, const QString &clip)
{
    // Left half red, right half yellow, so a picture drawn mirrored, cropped or at the wrong width
    // shows up in the comparison.
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(kRed);
    // The painter is a temporary that ends with this statement, so the image is no longer being
    // painted on when it is saved.
    QPainter(&picture).fillRect(30, 0, 30, 40, kYellow);
    ASSERT_TRUE(picture.save(folder + "/picture.png"));
    QImage inset(kCX, kCY, QImage::Format_RGB32);
    inset.fill(kYellow);
    ASSERT_TRUE(inset.save(folder + "/inset.png"));
    ASSERT_TRUE(QFile::copy(clip, folder + "/clip.mp4"));
    ASSERT_TRUE(inset.save(folder + "/slide.png"));
    // These four hold plain text instead of media. They serve to follow file names and bytes
    // through install and export, not to be played.
    writeFile(folder + "/song.mp3", "music");
    writeFile(folder + "/vexil_sticker/pack/wave.mp4", "sticker");
    writeFile(folder + "/sticker/wave.gif", "gif");
    writeFile(folder + "/swipe.webm", "stinger");

    // The children are ordinary slots of the scene, tied to the group by childrenIds. That list
    // runs opposite to the installed order: "blue", "red" here becomes Red first and Blue second.
    QJsonObject group{{"sceneNodeType", "folder"}, {"id", "pair"},     {"name", "Pair"},
                      {"x", 20.0 / kCX},           {"y", 120.0 / kCY}, {"scaleX", 1.0 / kCX},
                      {"scaleY", 1.0 / kCY},       {"rotation", 0},    {"visible", true},
                      {"custom_size", false},      {"id_counter", 2},  {"childrenIds", QJsonArray{"blue", "red"}}};
    // Slots run from the bottom of the picture to the top, so Back must stay first or it would
    // cover the others. There are eight slots but six top-level items, since red and blue move
    // into the group.
    const QJsonArray main{
        slot("back", "Back", 0, 0, 1, colour(kBack, kCX, kCY)),
        slot("picture", "Picture", 20, 30, 1, {{"nodeType", "ImageNode"}, {"filename", "picture.png"}}),
        slot("clip", "Clip", 200, 24, 0.5,
             {{"nodeType", "VideoNode"},
              {"filename", "clip.mp4"},
              {"settings", QJsonObject{{"is_local_file", true}, {"looping", true}}}}),
        slot("red", "Red", 0, 0, 1, colour(kRed, 40, 40)),
        slot("blue", "Blue", 50, 0, 1, colour(kBlue, 40, 40)),
        group,
        slot("inset", "Inset", 150, 120, 0.25, {{"nodeType", "SceneSourceNode"}, {"sceneId", "inset"}}),
        slot("label", "Label", 250, 130, 1,
             {{"nodeType", "TextNode"},
              {"settings", QJsonObject{{"text", "Hi"},
                                       {"font", QJsonObject{{"face", "DejaVu Sans"}, {"size", 24}, {"flags", 0}}}}}}),
    };
    const QJsonArray insetScene{
        slot("yellow", "Yellow", 0, 0, 1, {{"nodeType", "ImageNode"}, {"filename", "inset.png"}})};
    // Each of these node types keeps its file reference under a different key, some in settings
    // and some in private_settings, so this scene exercises every one of those places.
    const QJsonArray extra{
        slot("slides", "Slides", 0, 0, 1,
             {{"nodeType", "ImageSlideShowNode"},
              {"settings", QJsonObject{{"files", QJsonArray{QJsonObject{{"value", "slide.png"}}}}}}}),
        slot("music", "Music", 0, 0, 1,
             {{"nodeType", "MusicPlaylistNode"},
              {"private_settings",
               QJsonObject{{"play list", QJsonArray{QJsonObject{{"is_local_file", true}, {"music", "song.mp3"}}}}}}}),
        slot("sticker", "Sticker", 0, 0, 1,
             {{"nodeType", "VexilStickerNode"},
              {"private_settings", QJsonObject{{"landscapeVideo", "vexil_sticker/pack/wave.mp4"}}}}),
        slot("gif", "Gif", 0, 0, 1,
             {{"nodeType", "VexilGiphyNode"}, {"settings", QJsonObject{{"file", "sticker/wave.gif"}}}}),
    };
    const QJsonObject config{
        {"nodeType", "RootNode"},
        {"schemaVersion", "1"},
        {"scenes", QJsonObject{{"nodeType", "ScenesNode"},
                               {"items", QJsonArray{sceneEntry("Main", main), sceneEntry("Inset", insetScene),
                                                    sceneEntry("Extra", extra)}}}},
        {"transition", QJsonObject{{"nodeType", "TransitionNode"},
                                   {"name", "Swipe"},
                                   {"type", "fade_transition"},
                                   {"duration", 450},
                                   {"settings", QJsonObject{{"path", "swipe.webm"}}}}},
    };
    writeFile(folder + "/config.json", QJsonDocument(config).toJson());
}

// Scenes by name: their items (name, position, scale, rotation, visibility,
// and for groups their children the same way).
QJsonObject scenesOf(const QJsonObject &collection)
{
    // A group's children are not in the scene's item list but in the collection's "groups" array,
    // so groups are indexed by name first and looked up when an item of that name turns up.
    QJsonObject groups;
    for (const QJsonValue &value : collection.value("groups").toArray())
        groups.insert(value.toObject().value("name").toString(), value.toObject());
    // A lambda can't name itself, so it is passed to itself as self to go down into groups.
    const auto itemsOf = [&](const QJsonArray &list, auto &&self) -> QJsonArray {
        QJsonArray items;
        for (const QJsonValue &value : list) {
            const QJsonObject item = value.toObject();
            QJsonObject kept;
            for (const char *key : {"name", "visible"})
                kept.insert(key, item.value(key));
            // Rounded to a thousandth, because the values go through fractions of the canvas and
            // back, and tiny floating-point differences must not make two equal collections
            // differ.
            for (const char *key : {"pos", "scale"}) {
                const QJsonObject v = item.value(key).toObject();
                kept.insert(key, QJsonObject{{"x", std::round(v.value("x").toDouble() * 1000) / 1000},
                                             {"y", std::round(v.value("y").toDouble() * 1000) / 1000}});
            }
            kept.insert("rot", item.value("rot").toDouble());
            const QString name = item.value("name").toString();
            // An item counts as a group when its name is among the groups; its children are
            // described by the same rules as top-level items.
            if (groups.contains(name))
                kept.insert(
                    "children",
                    self(groups.value(name).toObject().value("settings").toObject().value("items").toArray(), self));
            items.append(kept);
        }
        return items;
    };
    // A QJsonObject keeps its keys sorted, so two collections compare equal whatever order their
    // sources were saved in. The order of items within a scene is kept and does count.
    QJsonObject scenes;
    for (const QJsonValue &value : collection.value("sources").toArray()) {
        const QJsonObject source = value.toObject();
        if (source.value("id").toString() == "scene")
            scenes.insert(source.value("name").toString(),
                          itemsOf(source.value("settings").toObject().value("items").toArray(), itemsOf));
    }
    return scenes;
}

// The media a collection's sources use, by source name: file names only.
QJsonObject mediaOf(const QJsonObject &collection)
{
    QJsonObject media;
    for (const QJsonValue &value : collection.value("sources").toArray()) {
        const QJsonObject source = value.toObject();
        const QJsonObject s = source.value("settings").toObject();
        const QJsonObject p = source.value("private_settings").toObject();
        // The source type is not looked at: every known key is read, a key that is absent gives an
        // empty string, and the empty ones are dropped below.
        QStringList files{s.value("file").toString(), s.value("local_file").toString(),
                          p.value("landscapeVideo").toString()};
        for (const QJsonValue &f : s.value("files").toArray())
            files << f.toObject().value("value").toString();
        for (const QJsonValue &f : p.value("play list").toArray())
            files << f.toObject().value("music").toString();
        files.removeAll(QString());
        // Sources that use no file are left out, so the result lists media users alone.
        if (files.isEmpty())
            continue;
        QJsonArray names;
        // Folders are cut off because each install unpacks to its own place; with full paths, the
        // first install and the reinstalled export could not compare equal.
        for (const QString &f : files)
            names.append(QFileInfo(f).fileName());
        media.insert(source.value("name").toString(), names);
    }
    return media;
}

QByteArray checksum(const QString &path)
{
    QFile file(path);
    // A file that can't be opened gives an empty checksum, not a test failure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// Every file below the folder with its checksum.
QMap<QString, QByteArray> treeChecksums(const QString &folder)
{
    // Keyed by the path relative to the folder, so added, removed, renamed and changed files all
    // make two maps differ. Empty subfolders leave no trace in it.
    QMap<QString, QByteArray> sums;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        sums.insert(QDir(folder).relativeFilePath(path), checksum(path));
    }
    return sums;
}

// Counts a pixel once if at least one of its channels is off by more than the tolerance. The loops
// follow the size of a, so b has to be as large; pixels inside skip are not looked at, and an
// empty rectangle skips nothing.
int differingPixels(const QImage &a, const QImage &b, int tolerance, const QRect &skip)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (skip.contains(x, y))
                continue;
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++count;
        }
    return count;
}

bool makeZip(const QString &path, const QList<QPair<QByteArray, QByteArray>> &entries, bool link = false)
{
    int error = 0;
    // ZIP_TRUNCATE drops whatever an existing file of that name held, so the archive has just the
    // entries given here.
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    // libzip does not copy these buffers and reads them as late as zip_close, so the bytes must
    // live until then. The list may grow and move its QByteArray objects, but their data stays
    // where it is, which keeps the earlier pointers valid.
    QList<QByteArray> keep;
    for (const auto &[name, content] : entries) {
        keep.append(content);
        zip_source_t *source = zip_source_buffer(archive, keep.last().constData(), keep.last().size(), 0);
        // Names are passed on unchanged, with a leading "../" or as an absolute path, because the
        // refusal test needs exactly such entries.
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_OVERWRITE);
        if (index < 0)
            return false;
        // 0120777 is the Unix mode of a symbolic link with all permissions, and zip keeps the mode
        // in the upper 16 bits of the external attributes. The content of the entry is then the
        // link's target.
        if (link && name.endsWith(".lnk"))
            zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, 0120777u << 16);
    }
    // The archive is written here, not while entries are added, so this result tells whether the
    // file was made.
    return zip_close(archive) == 0;
}

class ProductWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

protected:
    // Answers ready from the start, whatever the base class would report.
    bool IsProductWindowReady() const override { return true; }
};

// The engine is started once for the whole suite, while each test gets its own window, global
// configuration and temporary folder. The installer and the platform API are singletons that
// outlive a test, so what SetUp hangs on them has to be taken off again in TearDown.
class TemplatePackage : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        for (const char *name : {"rir-image-source", "rir-text", "rir-ffmpeg-media", "rir-slideshow"})
            ASSERT_TRUE(openBundleModule(name)) << name;
        templatetest::registerStandInTypes();
        vex_set_config_path(GetAppConfigPath);
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        // The global configuration lies in the temporary folder and names a profile and a
        // collection called "start", so each test begins from the same state.
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        config_set_string(global, "Basic", "SceneCollection", "Start");
        config_set_string(global, "Basic", "SceneCollectionFile", "start");
        SetGlobalConfig(global);
        // %1 is the width 320 and %2 the height 180. The entries ending in V describe the vertical
        // canvas and take them swapped, 180 by 320.
        writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                  QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=%1\nBaseCY=%2\nOutputCX=%1\nOutputCY=%2\n"
                                 "BaseCXV=%2\nBaseCYV=%1\nOutputCXV=%2\nOutputCYV=%1\nFPSType=1\nFPSInt=30\n"
                                 "ColorFormat=BGRA\n")
                      .arg(kCX)
                      .arg(kCY)
                      .toUtf8());
        QDir().mkpath(userPath("VexilRazeStudio/basic/scenes"));
        clip = folder.filePath("clip-source.mp4");
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
        // Lossless encoding (qp 0) with full-resolution chroma keeps the green close enough to
        // kGreen for the pixel comparison. At 160x120 and scale 0.5 the clip covers 80x60 of the
        // canvas.
        ffmpeg.start("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i", "color=c=0x30c060:s=160x120:r=30:d=2",
                                "-pix_fmt", "yuv444p", "-c:v", "libx264", "-qp", "0", "-y", clip});
        ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0) << ffmpeg.readAll().toStdString();

        // The window reads the configuration and profile written above, so they come first; audio
        // and video are set up before a collection is loaded into them.
        window = std::make_unique<ProductWindow>();
        ASSERT_TRUE(window->InitBasicConfig());
        ASSERT_TRUE(window->ResetAudio());
        ASSERT_EQ(window->ResetVideo(), RIR_VIDEO_SUCCESS);
        window->Load(userPath("VexilRazeStudio/basic/scenes/start.json").toUtf8().constData());
        window->DeferSaveEnd();
        installer->setMainWindow(window.get());
        // Records are collected in the list, so that tests can tell which installs report and
        // which do not.
        VEXPlatformApi::instance()->setRecordUploader([this](const QString &path, const QVariantMap &fields) {
            records.append({path, fields});
        });

        // Every alert is answered with its default (Ok) and remembered.
        VEXAlertView::setRunHook([this](VEXAlertView *) {
            // An alert runs modally and would hold the test up for ever, so the hook arranges the
            // answer for each one as it is about to run.
            vex::test::answerNextModal<VEXAlertView>([this](VEXAlertView *box) {
                alerts << box->messageLabel()->text();
                // Ok is tried first and Cancel serves boxes without an Ok. The return matters: a
                // box that has been answered must not get a second click.
                for (auto button : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel})
                    if (QPushButton *b = box->buttonBox()->button(button)) {
                        b->click();
                        return;
                    }
            });
        });
    }

    // Runs even when SetUp stopped at a failed assertion, hence the check for a window. The order
    // matters too: the window goes while the global configuration is still open, and the
    // configuration is withdrawn before it is closed.
    void TearDown() override
    {
        // The uploader and the alert hook capture this fixture; left in place they would point to
        // a destroyed object in the next test.
        VEXPlatformApi::instance()->setRecordUploader({});
        VEXAlertView::setRunHook({});
        if (window) {
            window->ClearSceneData();
            window.reset();
        }
        // Dual output is a global switch that one of the tests turns on; the next one has to start
        // with it off.
        vex_set_dual_output_on(false);
        SetGlobalConfig(nullptr);
        config_close(global);
    }

    // The package zipped into folder/<name>.overlay.
    QString packageArchive(const QString &name)
    {
        // The source folder carries the package's name, and that name becomes the top folder
        // inside the archive, as in "Dual/config.json".
        const QString source = folder.filePath("src/" + name);
        QDir().mkpath(source);
        buildPackage(source, clip);
        const QString archive = folder.filePath(name + ".overlay");
        QString error;
        EXPECT_TRUE(vex::rsm::zip(source, archive, &error)) << error.toStdString();
        return archive;
    }

    QString currentCollectionFile()
    {
        // Saved first, so that the file at the returned path holds the window's present state.
        window->SaveProjectNow();
        return QString::fromStdString(window->CurrentCollectionPath());
    }

    QImage render(const QString &collectionFile)
    {
        QJsonObject collection = readJson(collectionFile);
        // The resolution goes into a copy of the collection, so the installed file stays as the
        // window saved it.
        collection.insert("resolution", QJsonObject{{"x", kCX}, {"y", kCY}});
        const QString file = folder.filePath("render.json");
        writeFile(file, QJsonDocument(collection).toJson());
        const QString out = folder.filePath("render.png");
        // A test may render twice to the same path. Without the removal, a run that wrote nothing
        // would pass with the earlier picture.
        QFile::remove(out);
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(RIR_RENDER_FILE, {"--collection", file, "--frame", "0", "--out", out});
        EXPECT_TRUE(process.waitForFinished(60000) && process.exitCode() == 0) << process.readAll().toStdString();
        // Both sides of a comparison have the same pixel format this way. If no picture was
        // written, the result is a null image.
        return QImage(out).convertToFormat(QImage::Format_RGB32);
    }

    // The first member and so the last to be destroyed: the configuration, the clip and the
    // archives all lie in this folder.
    QTemporaryDir folder;
    config_t *global = nullptr;
    QString clip;
    std::unique_ptr<ProductWindow> window;
    QStringList alerts;
    // The statistics records the platform manager was given (address path, fields).
    QList<QPair<QString, QVariantMap>> records;
    VEXSceneTemplateInstaller *installer = VEXSceneTemplateInstaller::instance();
};

TEST_F(TemplatePackage, InstallsAsTheCollectionOfThePackageAndExportsBackToIt)
{
    const QString archive = packageArchive("Studio");
    ASSERT_TRUE(installer->importLocalSceneTemplate(archive)) << alerts.join("; ").toStdString();
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join("; ").toStdString();
    EXPECT_TRUE(records.isEmpty()) << "a local package sends no statistics";
    EXPECT_STREQ(config_get_string(global, "Basic", "SceneCollection"), "Studio");
    const QString installed = currentCollectionFile();
    const QJsonObject collection = readJson(installed);
    // Archive and top folder are both called "Studio", which is why the name appears twice in the
    // path.
    const QString unpacked = VEXNodeManager::getConfigDataPath() + "Studio/Studio/";

    // Scenes, items and transforms as the package gives them.
    const QJsonObject scenes = scenesOf(collection);
    // The keys come back sorted by name, so this checks which scenes exist and not their order.
    EXPECT_EQ(scenes.keys(), (QStringList{"Extra", "Inset", "Main"}));
    const QJsonArray main = scenes.value("Main").toArray();
    QStringList names;
    for (const QJsonValue &value : main)
        names << value.toObject().value("name").toString();
    // Red and Blue are missing from this list on purpose: they must now be found inside Pair and
    // no longer beside it.
    EXPECT_EQ(names, (QStringList{"Back", "Picture", "Clip", "Pair", "Inset", "Label"}));
    EXPECT_EQ(main.at(2).toObject().value("pos"), QJsonObject({{"x", 200}, {"y", 24}}));
    EXPECT_EQ(main.at(2).toObject().value("scale"), QJsonObject({{"x", 0.5}, {"y", 0.5}}));
    // Positions of children are relative to the group: Blue has x 50 here and is drawn at 20 + 50
    // = 70.
    const QJsonArray pair = main.at(3).toObject().value("children").toArray();
    ASSERT_EQ(pair.size(), 2);
    EXPECT_EQ(pair.at(0).toObject().value("name").toString(), "Red");
    EXPECT_EQ(pair.at(1).toObject().value("pos"), QJsonObject({{"x", 50}, {"y", 0}}));
    EXPECT_EQ(collection.value("scene_order").toArray().size(), 3);
    EXPECT_TRUE(collection.value("fromSceneTemplate").toBool());
    // Media: absolute paths into the unpacked package.
    const QJsonObject media = mediaOf(collection);
    EXPECT_EQ(media.value("Clip"), QJsonArray({"clip.mp4"}));
    EXPECT_EQ(media.value("Slides"), QJsonArray({"slide.png"}));
    for (const QJsonValue &value : collection.value("sources").toArray()) {
        const QJsonObject source = value.toObject();
        const QString file = source.value("settings").toObject().value("file").toString();
        // Sources that keep their path under another key have no "file" and are passed over here.
        if (!file.isEmpty()) {
            EXPECT_TRUE(file.startsWith(unpacked) && QFileInfo::exists(file)) << file.toStdString();
        }
    }

    // The canvas as the package describes it.
    const QImage shown = render(installed);
    ASSERT_EQ(shown.size(), QSize(kCX, kCY));
    // The expected picture follows from the package's numbers: Picture is 60x40 at (20, 30) in two
    // halves, Clip is 160x120 at half size, Pair puts its squares at x 20 and 70, and Inset is the
    // whole canvas at a quarter, 80x45.
    QImage expected(kCX, kCY, QImage::Format_RGB32);
    expected.fill(kBack);
    QPainter painter(&expected);
    painter.fillRect(20, 30, 30, 40, kRed);
    painter.fillRect(50, 30, 30, 40, kYellow);
    painter.fillRect(200, 24, 80, 60, kGreen);
    painter.fillRect(20, 120, 40, 40, kRed);
    painter.fillRect(70, 120, 40, 40, kBlue);
    painter.fillRect(150, 120, 80, 45, kYellow);
    painter.end();
    // Reaches exactly to the right and bottom edges (250 + 70 = 320, 130 + 50 = 180). How glyphs
    // are drawn depends on the font, so this area is kept out of the comparison and checked on its
    // own below.
    const QRect label(250, 130, 70, 50);
    vex::test::saveScreenshot(shown, QStringLiteral("scene-template-installed"));
    // One percent of 320x180 is 576 pixels, room for the blurred edges of scaled items but not for
    // an item that is lost or misplaced.
    EXPECT_LE(differingPixels(shown, expected, 12, label), kCX * kCY / 100) << "at most one percent differ";
    int written = 0;
    // The label lies on the plain back colour, so a pixel of another colour here belongs to the
    // text. Each comparison adds 0 or 1.
    for (int y = label.top(); y < kCY; ++y)
        for (int x = label.left(); x < kCX; ++x)
            written += QColor(shown.pixel(x, y)) != kBack;
    EXPECT_GT(written, 20) << "the text is drawn";

    // The export writes items from their sources' sizes: wait until the clip's first picture has
    // been decoded, as it has by the time a user exports.
    {
        // The block ends the hold on the source before the export and the second install go on.
        // The width is 0 until a picture has been decoded, and an export at that moment would work
        // with that size.
        RIRSourceAutoRelease clip = rir_get_source_by_name("Clip");
        ASSERT_TRUE(clip);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rir_source_get_width(clip) > 0; }, 10000));
    }

    // The export: the user's files stay as they were, an old archive and a
    // folder of the package's name beside it are left for the new archive.
    const QString exportFolder = folder.filePath("exports");
    // This is not a zip at all, so installing from the same path further down can succeed only if
    // the export replaced it.
    writeFile(exportFolder + "/Again.overlay", "an old archive");
    writeFile(exportFolder + "/Again/notes.txt", "the user's own folder");
    const QMap<QString, QByteArray> before = treeChecksums(unpacked);
    const QMap<QString, QByteArray> userBefore = treeChecksums(exportFolder + "/Again");
    bool finished = false;
    bool ok = false;
    // The export goes on after exportSceneTemplate returns and reports its end through this
    // signal, so the connection is made before it starts.
    QObject::connect(installer, &VEXSceneTemplateInstaller::exportFinished, [&](bool result) {
        finished = true;
        ok = result;
    });
    ASSERT_TRUE(installer->exportSceneTemplate(exportFolder + "/Again.overlay"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 60000));
    EXPECT_TRUE(ok);
    EXPECT_EQ(alerts.last(), "Export scene template success");
    EXPECT_EQ(treeChecksums(unpacked), before) << "an export never touches the source files";
    EXPECT_EQ(treeChecksums(exportFolder + "/Again"), userBefore);
    // Hidden entries are listed as well, so a leftover folder with a leading dot would be found
    // too.
    EXPECT_EQ(QDir(exportFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"Again", "Again.overlay"}))
        << "no staging folder is left";
    EXPECT_NE(checksum(exportFolder + "/Again.overlay"), checksum(archive));

    // Installing the export gives the same collection.
    alerts.clear();
    // The collection takes its name from the archive file, so the reinstalled one is "Again" and
    // does not collide with "Studio".
    ASSERT_TRUE(installer->importLocalSceneTemplate(exportFolder + "/Again.overlay"))
        << alerts.join("; ").toStdString();
    const QJsonObject again = readJson(currentCollectionFile());
    EXPECT_STREQ(config_get_string(global, "Basic", "SceneCollection"), "Again");
    EXPECT_EQ(scenesOf(again), scenes);
    EXPECT_EQ(mediaOf(again), media);
    const QImage shownAgain = render(currentCollectionFile());
    // Both pictures come from the same renderer, so the bounds are tighter than above: a tolerance
    // of 3, at most 288 pixels, and no area skipped, the text included.
    EXPECT_LE(differingPixels(shownAgain, shown, 3, QRect()), kCX * kCY / 200);
}

TEST_F(TemplatePackage, OnlyTheHorizontalCanvasIsExported)
{
    ASSERT_TRUE(installer->importLocalSceneTemplate(packageArchive("Dual")));
    // The vertical canvas gets its own item of every horizontal one.
    RIRSourceAutoRelease source = rir_get_source_by_name("Main");
    rir_scene_t *scene = rir_scene_from_source(source);
    // The items are gathered first and the vertical ones added afterwards, because adding to the
    // scene during the enumeration would change the list being walked.
    std::vector<rir_sceneitem_t *> horizontal;
    rir_scene_enum_items(
        scene,
        [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
            // The callback can't capture, so the vector travels through param; returning true
            // keeps the enumeration going.
            static_cast<std::vector<rir_sceneitem_t *> *>(param)->push_back(item);
            return true;
        },
        &horizontal);
    vex_set_dual_output_on(true);
    for (rir_sceneitem_t *item : horizontal)
        if (!rir_sceneitem_is_group(item)) {
            ASSERT_NE(vex_vertical_scene_add(scene, rir_sceneitem_get_source(item), item, nullptr), nullptr);
        }
    window->SaveProjectNow();

    bool finished = false;
    QObject::connect(installer, &VEXSceneTemplateInstaller::exportFinished, [&](bool) { finished = true; });
    const QString out = folder.filePath("out/Dual.overlay");
    ASSERT_TRUE(installer->exportSceneTemplate(out));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 60000));
    const QString unpacked = folder.filePath("unpacked");
    ASSERT_TRUE(vex::rsm::unzip(out, unpacked, false, nullptr));
    const QJsonObject config = readJson(unpacked + "/Dual/config.json");
    // Starts at -1 so that an export without a scene "Main" reads differently from one whose scene
    // is empty.
    int mainSlots = -1;
    for (const QJsonValue &value : config.value("scenes").toObject().value("items").toArray())
        if (value.toObject().value("name").toString() == "Main")
            mainSlots = value.toObject().value("slots").toObject().value("items").toArray().size();
    EXPECT_EQ(mainSlots, 8) << "six items and the group's two children, no vertical twin";
}

TEST_F(TemplatePackage, PackagesLeadingOutsideTheirFolderAreRefused)
{
    const QString outside = folder.filePath("outside.txt");
    // A complete package with no scenes in it. The first three cases use it so that the refusal
    // has to come from their second entry and not from a faulty config.
    const QString config = QString(R"({"nodeType": "RootNode", "scenes": {"nodeType": "ScenesNode", "items": []},
                    "transition": {"nodeType": "TransitionNode", "type": "fade_transition"}})");
    // Here every entry of the archive stays inside its folder; it is the image's filename in the
    // config that climbs out.
    const QString escaping = QString(R"({"nodeType": "RootNode", "scenes": {"nodeType": "ScenesNode", "items": [
        {"name": "S", "slots": {"nodeType": "SlotsNode", "items": [{"sceneNodeType": "item", "id": "i", "name": "I",
         "content": {"nodeType": "ImageNode", "filename": "../../../../outside.txt"}}]}}]},
        "transition": {"nodeType": "TransitionNode", "type": "fade_transition"}})");
    // The first three cases fail while the archive is being unpacked, the last once its config is
    // read, and so they bring different messages. A case gives just a part of the alert's text.
    const struct
    {
        const char *name;
        QList<QPair<QByteArray, QByteArray>> entries;
        bool link;
        QString message;
    } cases[] = {
        {"Up", {{"Up/config.json", config.toUtf8()}, {"../../../../outside.txt", "x"}}, false, "file error"},
        {"Absolute", {{"Absolute/config.json", config.toUtf8()}, {outside.toUtf8(), "x"}}, false, "file error"},
        {"Linked", {{"Linked/config.json", config.toUtf8()}, {"Linked/out.lnk", outside.toUtf8()}}, true, "file error"},
        {"Escaping", {{"Escaping/config.json", escaping.toUtf8()}}, false, "SceneTemplate.Install.Common.Error"},
    };
    const QString collections = userPath("VexilRazeStudio/basic/scenes/");
    // Saved before the listing, so that the starting collection's own file is already in it and
    // can't show up later as a new one.
    window->SaveProjectNow();
    const QStringList collectionsBefore = QDir(collections).entryList(QDir::Files);
    for (const auto &c : cases) {
        alerts.clear();
        const QString archive = folder.filePath(QString(c.name) + ".overlay");
        ASSERT_TRUE(makeZip(archive, c.entries, c.link)) << c.name;
        EXPECT_FALSE(installer->importLocalSceneTemplate(archive)) << c.name;
        // Exactly one alert: the user learns of the refusal once. The assertion also guards the
        // first() below against an empty list.
        ASSERT_EQ(alerts.size(), 1) << c.name;
        EXPECT_TRUE(alerts.first().contains(c.message)) << alerts.first().toStdString();
        // The test itself never creates outside.txt, so its presence would mean that an install
        // wrote it.
        EXPECT_FALSE(QFileInfo::exists(outside)) << c.name;
        EXPECT_FALSE(QFileInfo::exists(folder.filePath("../outside.txt"))) << c.name;
    }
    EXPECT_EQ(QDir(collections).entryList(QDir::Files), collectionsBefore) << "no collection is installed";
}

TEST_F(TemplatePackage, GalleryInstallChecksVersionAndAspect)
{
    // A gallery item is installed from an unpacked folder, so no archive is made here.
    const QString source = folder.filePath("gallery/Tall");
    QDir().mkpath(source);
    buildPackage(source, clip);
    SceneTemplateItem item;
    item.itemId = "t-1";
    item.title = "Tall";
    item.folder = source;
    // Width and height are swapped to 180x320, which makes the item a vertical one; the package's
    // content is the same as elsewhere.
    item.width = kCY;
    item.height = kCX;
    // Higher than the program's version, so the install must be refused with an alert.
    item.versionLimit = ">= 999.0.0";
    EXPECT_FALSE(installer->importSceneTemplate(item, true));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first(), "SceneTemplate.Install.Source.Not.Found.Error");
    // A limit that can't be read as a version is refused as well, not taken as no limit.
    item.versionLimit = "bad >=";
    alerts.clear();
    EXPECT_FALSE(installer->importSceneTemplate(item, true));
    EXPECT_EQ(alerts.size(), 1);

    // A vertical template on the horizontal canvas asks; keeping the canvas installs.
    item.versionLimit.clear();
    alerts.clear();
    // Replaces the fixture's hook, which would click Ok. Cancel here means keeping the present
    // canvas and not giving up the install.
    VEXAlertView::setRunHook([this](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>([this](VEXAlertView *box) {
            alerts << box->messageLabel()->text();
            box->buttonBox()->button(QDialogButtonBox::Cancel)->click();
        });
    });
    // Checked before the next install, because that one succeeds and adds a record.
    EXPECT_TRUE(records.isEmpty()) << "refused installs send no statistics";
    EXPECT_TRUE(installer->importSceneTemplate(item, true));
    EXPECT_EQ(alerts, (QStringList{"SceneTemplate.Vertical.Template"}));
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.front().first, "/vexilpc/scenetemplate");
    EXPECT_EQ(records.front().second, (QVariantMap{{"templateId", "t-1"}}));
    // The width is still 320, so declining the question left the horizontal canvas alone while the
    // template was installed.
    EXPECT_EQ(config_get_uint(window->Config, "Video", "BaseCX"), uint64_t(kCX));
    EXPECT_STREQ(config_get_string(global, "Basic", "SceneCollection"), "Tall");
    // The prefix ">= " is removed only at the very start of the text: with a blank in front, the
    // string comes back unchanged.
    EXPECT_EQ(VEXSceneTemplateInstaller::versionText(">= 3.1.0"), "3.1.0");
    EXPECT_EQ(VEXSceneTemplateInstaller::versionText(" >= 3.1.0"), " >= 3.1.0");
}

} // namespace
