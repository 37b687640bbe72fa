// The icons the main window, its docks, the add-source dialog, the channels bar
// and the settings dialog name: each is in the resources, loads, draws something
// and is a picture, not a letter set in a box.
#include <app-dialogs-resources.h>
#include <source-icons.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMovie>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <algorithm>

// Registers the resource files by name, which Qt needs when they are linked from a static library,
// as the linker may otherwise drop them. Q_INIT_RESOURCE cannot be used inside a namespace, so
// this function stands outside the unnamed one below. A window's new resource file has to be added
// here, or its icons are reported as missing.
static void initWindowResources()
{
    Q_INIT_RESOURCE(main_window);
    Q_INIT_RESOURCE(docks);
    Q_INIT_RESOURCE(mixer);
    Q_INIT_RESOURCE(windows);
    Q_INIT_RESOURCE(preview);
    Q_INIT_RESOURCE(main_frame);
    Q_INIT_RESOURCE(add_source_view);
    Q_INIT_RESOURCE(chat_template);
    Q_INIT_RESOURCE(dual_output_title);
    Q_INIT_RESOURCE(drawpen);
    Q_INIT_RESOURCE(channels);
    Q_INIT_RESOURCE(chat);
    Q_INIT_RESOURCE(share_view);
    Q_INIT_RESOURCE(raze_end);
    Q_INIT_RESOURCE(music);
    Q_INIT_RESOURCE(status);
    Q_INIT_RESOURCE(platform_api);
    Q_INIT_RESOURCE(settings_dialog);
    vex_init_app_dialogs_resources();
}

namespace {

// The folders of these windows' code and style sheets.
const char *const kWindowFolders[] = {
    "rir-ui/main-window",  "rir-ui/docks",      "rir-ui/settings", "vexil-ui/main",
    "vexil-ui/main-frame", "vexil-ui/channels", "vexil-ui/music",  "vexil-ui/app-dialogs",
};

QString studioDir()
{
    // The source folder macro must expand to a string literal, since it is joined to the path at
    // compile time.
    return QStringLiteral(VEX_SOURCE_DIR "/vexil-live-studio/VexilRazeStudio/");
}

// Every resource path the windows' sources name, with the files that name it.
QMap<QString, QStringList> namedIcons()
{
    // The capture leaves out the prefix, and the key is rebuilt with ":/". So "qrc:/res/a.svg",
    // ":/res/a.svg" and ":res/a.svg" all become ":/res/a.svg" and are checked once. The percent
    // sign is allowed so that paths filled in later, such as "a-%1.svg", are found too.
    static const QRegularExpression ref(QStringLiteral(
        R"((?:qrc)?:/?((?:resource|res|settings|[A-Za-z0-9_-]+/resource)/[A-Za-z0-9_\-./%]*\.(?:svg|png|gif)))"));
    QMap<QString, QStringList> named;
    for (const char *folder : kWindowFolders) {
        QDirIterator it(studioDir() + QLatin1String(folder), {"*.cpp", "*.h", "*.css", "*.qss", "*.ui"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // Test sources name icon paths as well, this one included, and would add entries that
            // no window uses.
            if (file.contains(QLatin1String("/tests/")))
                continue;
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = ref.globalMatch(text); m.hasNext();)
                named[QStringLiteral(":/") + m.next().captured(1)].append(QFileInfo(file).fileName());
        }
    }
    return named;
}

QStringList allResources()
{
    QStringList files;
    // Walks what is registered at this moment, so the resources must have been initialised before.
    QDirIterator it(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

// The drawing elements of an SVG, by name.
QStringList drawingElements(const QString &path, QString *error)
{
    static const QSet<QString> drawing = {"path",     "rect",    "circle", "ellipse", "line",
                                          "polyline", "polygon", "image",  "use",     "text"};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open");
        return {};
    }
    QStringList found;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        // The name comes without its namespace prefix, so "svg:path" counts as "path". Repeated
        // elements are kept, because the callers count them.
        if (xml.readNext() == QXmlStreamReader::StartElement && drawing.contains(xml.name().toString()))
            found.append(xml.name().toString());
    }
    // A parse error also ends the loop above. The elements found up to then are still returned, so
    // callers have to look at the error first. It is written only on failure and must be passed in
    // empty.
    if (xml.hasError())
        *error = xml.errorString();
    return found;
}

// A letter in a box: text, with nothing else drawn but the box.
bool isLetterInABox(const QStringList &elements)
{
    // Text alone or text with one rect is a letter in a box. Text with a path is not, as something
    // else is drawn, and neither is text with two rects, since that makes two boxes.
    if (!elements.contains(QLatin1String("text")))
        return false;
    int boxes = 0;
    for (const QString &e : elements) {
        if (e == QLatin1String("text"))
            continue;
        if (e == QLatin1String("rect") || e == QLatin1String("circle") || e == QLatin1String("ellipse"))
            ++boxes;
        else
            return false;
    }
    return boxes <= 1;
}

// The picture of a resource at about `side` pixels, null when it does not load.
QImage render(const QString &path, int side)
{
    if (path.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid() || renderer.defaultSize().isEmpty())
            return {};
        const QSize size = renderer.defaultSize().scaled(side, side, Qt::KeepAspectRatio);
        // A very flat drawing can lose a side in scaling: 100 by 1 at 48 pixels gives 48 by 0, and
        // a painter cannot draw on an empty image. The lower limit makes it 48 by 1.
        QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents. Without the fill, leftover memory could count as
        // painted pixels and hide an icon that draws nothing.
        img.fill(Qt::transparent);
        QPainter p(&img);
        renderer.render(&p);
        return img;
    }
    QImageReader reader(path);
    // Reads one image, so an animated GIF is judged here by its first frame.
    const QImage img = reader.read();
    return img.isNull() ? img : img.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// Counts each pixel that is not fully transparent, whatever its colour. An image without an alpha
// channel counts as painted all over.
int paintedPixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(img.pixel(x, y)) > 0)
                ++n;
    return n;
}

// What is wrong with one icon, empty when nothing.
QString iconFault(const QString &path)
{
    // The checks go from the file to its markup to its pixels, and the first fault found is the
    // one returned. The later steps rely on the earlier ones: the letter test needs a complete
    // element list, and the pixel count needs an image that loaded.
    if (!QFile::exists(path))
        return QStringLiteral("missing");
    if (path.endsWith(QLatin1String(".svg"))) {
        QString error;
        const QStringList elements = drawingElements(path, &error);
        if (!error.isEmpty())
            return QStringLiteral("unreadable SVG: ") + error;
        if (isLetterInABox(elements))
            return QStringLiteral("a letter drawn as text");
    }
    const QImage img = render(path, 48);
    if (img.isNull())
        return QStringLiteral("does not load");
    if (paintedPixels(img) == 0)
        return QStringLiteral("draws nothing");
    return {};
}

// The state variants of the icons, for people to look at.
void writeGrid(const QStringList &icons, const QString &name)
{
    const int cell = 40, cols = 24;
    // Rounds up, so 24 icons take one row and 25 take (25 + 23) / 24 = 2.
    const int rows = int((icons.size() + cols - 1) / cols);
    // An empty list gives 0 rows, and an image of no height cannot be painted on, so at least one
    // row is kept.
    QImage grid(cols * cell, std::max(1, rows) * cell, QImage::Format_ARGB32_Premultiplied);
    grid.fill(QColor(0x27, 0x27, 0x2a));
    QPainter p(&grid);
    for (int i = 0; i < icons.size(); ++i) {
        const QImage img = render(icons[i], cell - 8);
        // Centres each picture in its 40 pixel cell. Index 25 is in column 1 of row 1, so a
        // picture of 32 by 16 is drawn at x = 40 + 4 and y = 40 + 12.
        const QPoint at((i % cols) * cell + (cell - img.width()) / 2, (i / cols) * cell + (cell - img.height()) / 2);
        p.drawImage(at, img);
    }
    p.end();
    // Saving an image does not create folders, so the target folder is made first.
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    grid.save(QStringLiteral(VEX_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
}

class WindowIcons : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { initWindowResources(); }
};

} // namespace

TEST_F(WindowIcons, EveryIconTheWindowsNameIsAPicture)
{
    const QMap<QString, QStringList> named = namedIcons();
    // With a wrong source folder the map would be empty and the loop below would pass without
    // checking anything.
    ASSERT_GT(named.size(), 200) << "the windows' sources were not read from " << studioDir().toStdString();
    const QStringList resources = allResources();
    QStringList checked;
    QStringList faults;
    for (auto it = named.begin(); it != named.end(); ++it) {
        QStringList paths;
        if (it.key().contains(QLatin1Char('%'))) {
            // A family named with placeholders: every member there is checked, and there is one at least.
            QString pattern = QRegularExpression::escape(it.key());
            // Escaping has turned "%1" into "\%1", which is why the backslash is part of the
            // search. Each placeholder then matches one or more characters other than a slash, so
            // a family stays within its folder.
            pattern.replace(QRegularExpression(QStringLiteral(R"(\\%\d)")), QStringLiteral("[^/]+"));
            const QRegularExpression member(QLatin1Char('^') + pattern + QLatin1Char('$'));
            for (const QString &r : resources)
                if (member.match(r).hasMatch())
                    paths.append(r);
            if (paths.isEmpty())
                faults.append(it.key() + QStringLiteral(": no file of this family (") + it.value().join(", ") + ")");
        } else {
            paths.append(it.key());
        }
        for (const QString &path : paths) {
            const QString fault = iconFault(path);
            if (!fault.isEmpty())
                faults.append(path + QStringLiteral(": ") + fault + QStringLiteral(" (") + it.value().join(", ") + ")");
            else
                checked.append(path);
        }
    }
    // A file can be named directly and also belong to a family, or to two families, and would then
    // be drawn twice.
    checked.removeDuplicates();
    writeGrid(checked, QStringLiteral("window-icons"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(WindowIcons, EverySourceTypeHasItsPictureInTheAddSourceList)
{
    QStringList keys = {QStringLiteral("scene"), QStringLiteral("group"), QStringLiteral("decklinkinput")};
    // Both loops include their last value, so a type added beyond either end is not checked until
    // the bound is moved. The keys are lowered because the file names are in lower case.
    for (int type = RIR_ICON_TYPE_UNKNOWN; type <= RIR_ICON_TYPE_PROCESS_AUDIO_OUTPUT; ++type)
        keys.append(GetIconKey(rir_icon_type(type)).toLower());
    for (int type = VEX_ICON_TYPE_BGM; type <= VEX_ICON_TYPE_CAPTURE_CARD; ++type)
        keys.append(GetIconKey(rir_icon_type(type)).toLower());
    // Types that share a key would otherwise be checked and drawn more than once.
    keys.removeDuplicates();
    QStringList faults;
    QStringList icons;
    for (const QString &key : keys) {
        for (const char *state : {"normal", "select"}) {
            const QString path = QStringLiteral(":/resource/images/add-source-view/icon-source-%1-%2.svg")
                                     .arg(key, QLatin1String(state));
            QString fault = iconFault(path);
            if (fault.isEmpty()) {
                // More than an empty frame: a pictogram has strokes of its own.
                QString error;
                const QStringList elements = drawingElements(path, &error);
                // One path is enough, as it can hold a whole pictogram. Without a path at least
                // two elements are needed, so a lone rect fails and a rect with a circle passes.
                // The error is not looked at because iconFault has already parsed the file without
                // one.
                if (!elements.contains(QLatin1String("path")) && elements.size() < 2)
                    fault = QStringLiteral("an empty frame");
            }
            if (!fault.isEmpty())
                faults.append(path + QStringLiteral(": ") + fault);
            else
                icons.append(path);
        }
    }
    writeGrid(icons, QStringLiteral("add-source-type-icons"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(WindowIcons, TheMusicDockAndTheViewerCountPickerHaveTheirPictures)
{
    // The playing mark moves: its frames differ.
    QImageReader equalizer(QStringLiteral(":/resource/images/bgm/BGM_equalizer.gif"));
    ASSERT_TRUE(equalizer.supportsAnimation());
    ASSERT_GT(equalizer.imageCount(), 1);
    QList<QImage> frames;
    // Each read moves on to the next frame, and a null image ends the loop. The count check below
    // catches a frame that fails to decode, which would end it early.
    for (QImage frame; !(frame = equalizer.read()).isNull();)
        frames.append(frame.convertToFormat(QImage::Format_ARGB32));
    ASSERT_EQ(frames.size(), equalizer.imageCount());
    EXPECT_GT(paintedPixels(frames.first()), 0);
    // With at least two frames the middle index is 1 or more, so the first frame is not compared
    // with itself.
    EXPECT_NE(frames.first(), frames.at(frames.size() / 2)) << "the equalizer does not move";

    // A cover for each group of the bundled library and for the recommended songs.
    QFile library(QStringLiteral(VEX_SOURCE_DIR "/data/data/vexil-studio/resources/DefaultResources/music.json"));
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    QStringList groups = {QStringLiteral("hot")};
    for (const QJsonValue &g : QJsonDocument::fromJson(library.readAll()).object().value("group").toArray())
        groups.append(g.toObject().value("groupId").toString().toLower());
    // The list starts with one fixed entry, so a size above 1 proves that groups were read from
    // the library. Unreadable JSON or a missing "group" key gives an empty array and stops the
    // test here.
    ASSERT_GT(groups.size(), 1);
    QStringList pictures;
    for (const QString &id : groups) {
        const QString path = QStringLiteral(":/resource/images/bgm/group-%1.png").arg(id);
        EXPECT_EQ(iconFault(path).toStdString(), "") << path.toStdString();
        pictures.append(path);
    }

    // The six looks of the viewer count, read the way the picker reads them.
    QList<QImage> looks;
    for (int i = 1; i <= 6; ++i) {
        // The number is padded to two digits, from template-01.png to template-06.png.
        const QString path = QStringLiteral(":/viewer-count/resource/images/template-%1.png").arg(i, 2, 10, QChar('0'));
        // Naming the format asks Qt for an APNG image plugin. Without one the movie is not valid
        // and the test stops at the next check.
        QMovie movie(path, "APNG");
        ASSERT_TRUE(movie.isValid()) << path.toStdString();
        ASSERT_TRUE(movie.jumpToFrame(0)) << path.toStdString();
        const QImage img = movie.currentImage();
        ASSERT_FALSE(img.isNull()) << path.toStdString();
        // Each look is compared with all the earlier ones, 15 pairs for six pictures, so two equal
        // templates are found wherever they stand.
        for (const QImage &other : looks)
            EXPECT_NE(img, other) << path.toStdString() << " looks like another template";
        looks.append(img);
        pictures.append(path);
    }
    writeGrid(pictures, QStringLiteral("music-and-viewer-count-pictures"));
}
