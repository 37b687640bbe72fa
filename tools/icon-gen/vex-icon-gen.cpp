// Writes the studio's pictogram icons, word badges, previews and the music
// dock's equalizer from one drawing per pictogram, so that every state variant
// of an icon shares its shape and its colour scheme.
//
// Build and run from the repository root:
//   g++ -std=c++20 -fPIC tools/icon-gen/vex-icon-gen.cpp -o /tmp/vex-icon-gen
//       $(pkg-config --cflags --libs Qt6Gui) && /tmp/vex-icon-gen .
// The outputs are committed; run it again after changing a drawing.
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <climits>
#include <cmath>
#include <functional>
#include <cstdio>
#include <vector>

// Generates SVG, PNG and GIF artwork below the root directory given on the command line. pictos()
// holds the drawings as SVG path data; pictoGroup() embeds that text in SVG files, while
// vexSvgPath() turns it into a QPainterPath for pictures painted with QPainter. Words in SVG files
// go through wordOutline(), so the files carry shapes and need no font. main() sets g_root first
// and then runs the generators in order; the two GIF writers rely on folders that earlier
// generators made. A file that cannot be opened ends the program with status 1.
QPainterPath vexSvgPath(const QString &d);

namespace {

// Set once by main() before the first generator runs; the writers put it and a slash in front of
// their relative paths.
QString g_root;
// Counts files, not generators: writeText(), savePng(), writeGif() and equalizerGif() add one per
// file, and main() prints the sum.
int g_written = 0;

// Creates missing parent folders, then replaces the whole file with the text as UTF-8. If the file
// cannot be opened the program ends with status 1, and the files written before it stay on disk.
void writeText(const QString &rel, const QString &text)
{
    const QString path = g_root + QLatin1Char('/') + rel;
    // mkpath() also succeeds when the folder is there already, so a second run needs no check.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    f.write(text.toUtf8());
    ++g_written;
}

// A pictogram on a 24x24 grid: stroked outlines plus optional filled parts.
struct Picto
{
    // Path data drawn as lines with round caps, in the width the caller gives; empty for a mark
    // made of filled shapes alone.
    QString stroke;
    // Path data filled in the same colour as the lines, without an outline of its own; empty when
    // the drawing has only lines.
    QString fill;
};

// Returns the gear as path data. The rim has 32 points, four to a tooth: two on the outer radius,
// then two on the inner one, and the straight lines between them form the flanks.
QString gearPath()
{
    // Eight teeth around a ring, with the hub drawn as a circle.
    QString d;
    const double cx = 12, cy = 12, rOut = 9.5, rIn = 7.2;
    const int teeth = 8;
    for (int i = 0; i < teeth * 4; ++i) {
        // The quarter turn back puts the start at the top, and M_PI / 32 moves it on by half a
        // step. For i = 0 the angle is -84.375 degrees, which gives the point 12.93 2.55. i = 1 is
        // also on the outer radius, i = 2 and 3 are on the inner one.
        const double a = (i / double(teeth * 4)) * 2 * M_PI - M_PI / 2 + M_PI / (teeth * 4);
        const double r = (i % 4 == 0 || i % 4 == 1) ? rOut : rIn;
        d += QStringLiteral("%1%2 %3")
                 .arg(i == 0 ? QStringLiteral("M") : QStringLiteral("L"))
                 .arg(cx + r * std::cos(a), 0, 'f', 2)
                 .arg(cy + r * std::sin(a), 0, 'f', 2);
    }
    // Z closes the rim before the hub starts. The hub is made of two half circles, because an arc
    // that ends on its own start point does not determine a circle.
    d += QStringLiteral("Z M9 12a3 3 0 1 0 6 0a3 3 0 1 0 -6 0Z");
    return d;
}

// Returns the drawings by name. The map is built on the first call and lives until the program
// ends, so iterators into it stay valid. The data is used in two ways, as the d attribute of an
// SVG path and as input to vexSvgPath(), so a new drawing has to keep to the commands and the
// circular arcs that vexSvgPath() can read.
const QMap<QString, Picto> &pictos()
{
    static const QMap<QString, Picto> map = [] {
        QMap<QString, Picto> m;
        m["camera"] = {"M3 8h3.5l2-2.5h7l2 2.5H21v11H3Z M15.5 13.2a3.5 3.5 0 1 1 -7 0a3.5 3.5 0 1 1 7 0Z", ""};
        m["videocam"] = {"M3 7h12v10H3Z M15 10.5l6-3.5v10l-6-3.5", ""};
        m["capturecard"] = {"M3 6h18v11H3Z M6 9h6v5H6Z M15 9.5h3 M15 12.5h3 M6 17v2.5 M9.5 17v2.5 M13 17v2.5", ""};
        m["decklink"] = {"M14 5H4v14h10 M21 12H9 M12.5 8.5L9 12l3.5 3.5", ""};
        m["mic"] = {"M9 6a3 3 0 0 1 6 0v5a3 3 0 0 1 -6 0Z M5.5 11a6.5 6.5 0 0 0 13 0 M12 17.5V21 M8.5 21h7", ""};
        m["speaker"] = {"M3.5 9h4l5-4.5v15l-5-4.5h-4Z M16 9a4.2 4.2 0 0 1 0 6 M18.5 6.3a8 8 0 0 1 0 11.4", ""};
        m["appaudio"] = {"M3 4h18v16H3Z M3 8h18 M7 13h2l3-2.5v7L9 15H7Z M15 12a2.5 2.5 0 0 1 0 3.5", ""};
        m["audiov"] = {"M3 7.5h10v9H3Z M13 10.5l4-2.5v8l-4-2.5 M19.2 9a4.4 4.4 0 0 1 0 6", ""};
        // h0.01 is a line too short to see, but its round caps turn it into a dot as wide as the
        // stroke. Three such dots sit above the line at y = 9 here; other drawings make their dots
        // in the same way.
        m["window"] = {"M3 5h18v14H3Z M3 9h18 M6 7h0.01 M8.5 7h0.01 M11 7h0.01", ""};
        m["monitor"] = {"M3 4h18v12H3Z M8.5 20.5h7 M12 16v4.5", ""};
        m["game"] = {
            "M7.5 7.5h9a4.5 4.5 0 0 1 4.5 4.5v1.5a3 3 0 0 1 -5.3 1.9L14.5 14h-5l-1.2 1.4A3 3 0 0 1 3 13.5V12a4.5 "
            "4.5 0 0 1 4.5 -4.5Z M7.5 9.8v3.4 M5.8 11.5h3.4 M15.5 10.5h0.01 M17.5 12.5h0.01",
            ""};
        m["image"] = {"M3 5h18v14H3Z M3 16l5-5 4.5 4.5 3-3L21 18 M14.5 9a1.5 1.5 0 1 0 3 0a1.5 1.5 0 1 0 -3 0Z", ""};
        m["slideshow"] = {"M7 6V3h14v11h-3 M3 7h15v13H3Z M3 17l4-4 4 4 2-2 5 5", ""};
        m["color"] = {"M12 3a9 9 0 1 0 0 18c1.4 0 2-0.8 2-1.8 0-1.3-1.2-1.6-1.2-2.8 0-1 0.8-1.6 1.8-1.6H17a4 4 0 0 0 4 "
                      "-4C21 6.4 17 3 12 3Z M7.5 11.5h0.01 M9.5 7.5h0.01 M14.5 7h0.01",
                      ""};
        m["text"] = {"M5 7V4.5h14V7 M12 4.5v15 M9 19.5h6", ""};
        m["textmotion"] = {"M9 7V4.5h12V7 M15 4.5v15 M12 19.5h6 M2.5 9h4 M2 13h5 M2.5 17h4", ""};
        m["media"] = {"M4 3h16v18H4Z M8 3v18 M16 3v18 M4 7.5h4 M4 12h4 M4 16.5h4 M16 7.5h4 M16 12h4 M16 16.5h4", ""};
        // A circle is written as two half circles: from (3, 12) one arc of radius 9 runs to (21,
        // 12), and the second runs back.
        m["globe"] = {
            "M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0Z M3.5 9h17 M3.5 15h17 M12 3c-3.5 3.5-3.5 14.5 0 18 M12 3c3.5 "
            "3.5 3.5 14.5 0 18",
            ""};
        m["scene"] = {"M12 3.5l9 4.8-9 4.8-9-4.8Z M3 12.3l9 4.8 9-4.8 M3 16.2l9 4.8 9-4.8", ""};
        m["group"] = {"M3 5.5h6.5l2 2.5H21v11H3Z M3 10h18", ""};
        m["plugin"] = {"M9 3v5 M15 3v5 M6 8h12v3.5a6 6 0 0 1 -12 0Z M12 17.5V21", ""};
        m["music"] = {
            "M9 17.5V5.5l11-2.5v12 M9 17.5a3 3 0 1 1 -6 0a3 3 0 1 1 6 0Z M20 15a3 3 0 1 1 -6 0a3 3 0 1 1 6 0Z "
            "M9 9l11-2.5",
            ""};
        m["chat"] = {"M4 4.5h16v11.5H9.5L5 20v-4H4Z M8 8.5h8 M8 12h5", ""};
        m["ndi"] = {
            "M12 8v4 M12 12l-5.5 4.5 M12 12l5.5 4.5 M10 6a2 2 0 1 0 4 0a2 2 0 1 0 -4 0Z M3 18a2 2 0 1 0 4 0a2 2 "
            "0 1 0 -4 0Z M17 18a2 2 0 1 0 4 0a2 2 0 1 0 -4 0Z",
            ""};
        m["giphy"] = {"M3 5h18v14H3Z M10 9v6l5-3Z", ""};
        m["timer"] = {"M4 13.5a8 8 0 1 0 16 0a8 8 0 1 0 -16 0Z M12 9.5v4l2.8 2 M9.5 2.5h5 M12 2.5v3 M18.5 6.5l1.5-1.5",
                      ""};
        m["eye"] = {"M2 12s3.8-6.5 10-6.5S22 12 22 12s-3.8 6.5-10 6.5S2 12 2 12Z M9 12a3 3 0 1 0 6 0a3 3 0 1 0 -6 0Z",
                    ""};
        m["virtualbg"] = {"M3 4h18v16H3Z M9 10.5a3 3 0 1 0 6 0a3 3 0 1 0 -6 0Z M6.5 20a5.5 5.5 0 0 1 11 0", ""};
        m["mobile"] = {"M7 2.5h10v19H7Z M10.5 18.5h3", ""};
        m["sticker"] = {"M4 4h16v10l-6 6H4Z M14 20v-6h6 M8.5 9h0.01 M13.5 9h0.01 M8.5 12.5a3.2 3.2 0 0 0 5 0", ""};
        m["spout"] = {"M2.5 7h7v10h-7Z M14.5 7h7v10h-7Z M8 12h8 M13.5 9.5L16 12l-2.5 2.5", ""};
        m["gift"] = {"M4.5 10.5h15V20h-15Z M3 7h18v3.5H3Z M12 7v13 M12 7C10.5 3 6.5 3.5 8 7 M12 7c1.5-4 5.5-3.5 4 0",
                     ""};
        m["lens"] = {
            "M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0Z M8 12a4 4 0 1 0 8 0a4 4 0 1 0 -8 0Z M12 3v5 M20 9.5l-4.5 1.3 "
            "M4 14.5l4.5-1.3",
            ""};
        m["warning"] = {"M12 3.5l9.5 16.5h-19Z M12 10v4.5 M12 17.2h0.01", ""};
        m["template"] = {"M3 4h18v16H3Z M3 10h18 M10 10v10", ""};
        m["remote"] = {"M8 2.5h8v19H8Z M12 6.5h0.01 M10.5 10.5h3 M10.5 13.5h3 M10.5 16.5h3", ""};
        m["community"] = {"M3 4.5h12v8.5H8.5L5 16v-3H3Z M17.5 8.5H21V17h-1.5v3L16 17h-5.5v-1.5", ""};
        m["help"] = {"M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0Z M9.5 9.5a2.6 2.6 0 1 1 3.7 2.4c-0.8 0.4-1.2 1-1.2 1.8v0.5 "
                     "M12 17h0.01",
                     ""};
        m["resolution"] = {"M3 5h18v14H3Z M7 12.5V9h3.5 M17 11.5V15h-3.5", ""};
        // A computed drawing; gearPath() runs once, while the map is being built.
        m["settings"] = {gearPath(), ""};
        m["studiomode"] = {"M2 5.5h8.5v7H2Z M13.5 5.5H22v7h-8.5Z M6 18h12 M15.5 15.5L18 18l-2.5 2.5", ""};
        m["user"] = {"M8 8a4 4 0 1 0 8 0a4 4 0 1 0 -8 0Z M4 21a8 8 0 0 1 16 0", ""};
        m["pen"] = {"M4 20l1.2-4.8L16 4.4l3.6 3.6L8.8 18.8Z M14 6.4l3.6 3.6 M4 20h16", ""};
        m["dualoutput"] = {"M2.5 4.5h12v8h-12Z M9.5 11.5h12v8h-12Z", ""};
        m["fontlatin"] = {"M3 19L8 5h1.5l5 14 M5 14.5h7.5 M20.5 12v7 M20.5 14.5a2.8 2.8 0 1 0 0 2", ""};
        m["fontkr"] = {"M4 6.5h7.5c0 5-2 9-6.5 12 M16 4v16 M16 11.5h4", ""};
        m["all"] = {"M4 4h7v7H4Z M13 4h7v7h-7Z M4 13h7v7H4Z M13 13h7v7h-7Z", ""};
        m["search"] = {"M4 10.5a6.5 6.5 0 1 0 13 0a6.5 6.5 0 1 0 -13 0Z M15.3 15.3L20.5 20.5", ""};
        m["clear"] = {"M3 12a9 9 0 1 0 18 0a9 9 0 1 0 -18 0Z M9 9l6 6 M15 9l-6 6", ""};
        // The marks of the platforms reached through a custom server.
        m["kick"] = {"", "M4 3H9.5V8.5H12V6H14.5V3H20V9H17.5V11.5H15V12.5H17.5V15H20V21H14.5V18H12V15.5H9.5V21H4Z"};
        m["instagram"] = {"M8 3.5h8a4.5 4.5 0 0 1 4.5 4.5v8a4.5 4.5 0 0 1 -4.5 4.5H8a4.5 4.5 0 0 1 -4.5 -4.5V8a4.5 "
                          "4.5 0 0 1 4.5 -4.5Z M8 12a4 4 0 1 0 8 0a4 4 0 1 0 -8 0Z",
                          "M15.9 7.4a1.2 1.2 0 1 0 2.4 0a1.2 1.2 0 1 0 -2.4 0Z"};
        m["trovo"] = {"M4.5 6.5h15 M12 6.5v12.5", "M15.2 16.4a2 2 0 1 0 4 0a2 2 0 1 0 -4 0Z"};
        // Both parts are used: the stroke holds the four arcs and the fill holds the disc in the
        // middle.
        m["live"] = {"M7.5 7.5a6.4 6.4 0 0 0 0 9 M16.5 7.5a6.4 6.4 0 0 1 0 9 M4.7 4.7a10.4 10.4 0 0 0 0 14.6 M19.3 "
                     "4.7a10.4 10.4 0 0 1 0 14.6",
                     "M9.5 12a2.5 2.5 0 1 0 5 0a2.5 2.5 0 1 0 -5 0Z"};
        return m;
    }();
    return map;
}

// Formats a number for SVG with at most two decimals. Trailing zeros go first, then the point, and
// the loop stops once no point is left, so 100.00 becomes 100 and not 1, while 7.50 becomes 7.5.
QString num(double v)
{
    QString s = QString::number(v, 'f', 2);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s;
}

// The pictogram scaled from the 24 grid into a square of side `side` at (x, y).
QString pictoGroup(const QString &name, double x, double y, double side, const QString &color, double strokeWidth)
{
    // find() lets a misspelt name end the program with a message; operator[] on this const map
    // would return an empty drawing instead.
    const auto it = pictos().find(name);
    if (it == pictos().end()) {
        std::fprintf(stderr, "no pictogram %s\n", qPrintable(name));
        std::exit(1);
    }
    // The group's scale also multiplies the line width, so the width is divided by s beforehand.
    // For side 18.04 and width 1.5, s is about 0.75 and the path gets a width of 2, which shows as
    // 1.5 again.
    const double s = side / 24.0;
    QString g = QStringLiteral("<g transform=\"translate(%1 %2) scale(%3)\">").arg(num(x), num(y), num(s));
    if (!it->stroke.isEmpty())
        g += QStringLiteral("<path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"%3\" stroke-linecap=\"round\" "
                            "stroke-linejoin=\"round\"/>")
                 .arg(it->stroke, color, num(strokeWidth / s));
    // Written after the lines, so the filled part lies on top of them.
    if (!it->fill.isEmpty())
        g += QStringLiteral("<path d=\"%1\" fill=\"%2\"/>").arg(it->fill, color);
    g += QStringLiteral("</g>");
    return g;
}

// The size is used twice, as the picture's own size and as its viewBox, so one unit is one pixel
// at natural size and callers can think in pixels. The caller has to write the closing svg element
// itself.
QString svgOpen(double w, double h)
{
    return QStringLiteral(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\">\n")
        .arg(num(w), num(h));
}

// The colour scheme of a state variant, read from the resource name.
struct Scheme
{
    QString glyph;
    QString box; // empty: no box
    // Applies to box and glyph together. It drops below 1 just for the disabled form of an on
    // state.
    double opacity = 1.0;
};

Scheme schemeFor(const QString &state)
{
    // "on" has to start the name, while "connected" may stand anywhere in it, so
    // connected_on_hover counts as an on state. Names that begin with off, and bare ones such as
    // click or normal, do not.
    const bool on = state.startsWith(QLatin1String("on")) || state.contains(QLatin1String("connected"));
    const bool over = state.contains(QLatin1String("over")) || state.contains(QLatin1String("hover"));
    const bool click = state.contains(QLatin1String("click"));
    const bool disabled = state.contains(QLatin1String("disable")) || state.contains(QLatin1String("dimmed"));
    // The first match wins: over, then click, then disabled. On states keep a dark glyph and vary
    // the box or the opacity; the others have no box and vary the glyph. So connected_on_hover
    // gets a #f5fd80 box, on-normal keeps #effc35, and off_hover gives a white glyph alone.
    if (on) {
        Scheme s{QStringLiteral("#111111"), QStringLiteral("#effc35")};
        if (over)
            s.box = QStringLiteral("#f5fd80");
        else if (click)
            s.box = QStringLiteral("#d2dd2c");
        else if (disabled)
            s.opacity = 0.4;
        return s;
    }
    if (over)
        return {QStringLiteral("#ffffff"), QString()};
    if (click)
        return {QStringLiteral("#8a8a8a"), QString()};
    if (disabled)
        return {QStringLiteral("#555555"), QString()};
    // Reached by the normal states, and also by a state name that matches none of the words above.
    return {QStringLiteral("#bababa"), QString()};
}

// A toolbar or side-bar icon of side `side` in the given state.
void toolIcon(const QString &rel, const QString &picto, const QString &state, int side = 22)
{
    const Scheme s = schemeFor(state);
    QString svg = svgOpen(side, side);
    // The group opened here is closed below under the same test, so the two conditions have to
    // stay alike or the SVG is no longer well formed.
    if (s.opacity < 1.0)
        svg += QStringLiteral("<g opacity=\"%1\">").arg(num(s.opacity));
    if (!s.box.isEmpty())
        svg += QStringLiteral("<rect x=\"0\" y=\"0\" width=\"%1\" height=\"%1\" rx=\"5\" fill=\"%2\"/>")
                   .arg(side)
                   .arg(s.box);
    // A glyph without a box may fill more of the square. At side 22 the inset is 1.98 for a bare
    // glyph, which leaves 18.04 px, and 3.96 inside a box, which leaves 14.08 px.
    const double inset = side * (s.box.isEmpty() ? 0.09 : 0.18);
    svg += pictoGroup(picto, inset, inset, side - 2 * inset, s.glyph, side <= 22 ? 1.5 : 1.8);
    if (s.opacity < 1.0)
        svg += QStringLiteral("</g>");
    svg += QStringLiteral("\n</svg>\n");
    writeText(rel, svg);
}

// The file-name pattern of a family with %1 for the state.
void toolFamily(const QString &pattern, const QString &picto, const QStringList &states, int side = 22)
{
    // The state does two jobs: it replaces %1 in the file name and it chooses the colours through
    // schemeFor(). Renaming a state can therefore recolour its icon.
    for (const QString &state : states)
        toolIcon(pattern.arg(state), picto, state, side);
}

// A QPainterPath as SVG path data.
QString pathData(const QPainterPath &p)
{
    // No Z is written, even where the outline is closed. The result is used as a filled shape, and
    // a fill closes an open subpath by itself.
    QString d;
    for (int i = 0; i < p.elementCount(); ++i) {
        const QPainterPath::Element e = p.elementAt(i);
        if (e.isMoveTo()) {
            d += QStringLiteral("M%1 %2").arg(num(e.x), num(e.y));
        } else if (e.isLineTo()) {
            d += QStringLiteral("L%1 %2").arg(num(e.x), num(e.y));
        } else if (e.isCurveTo()) {
            // Qt stores a cubic curve as three elements in a row: the first control point, the
            // second control point and the end. The first one carries the curve type, so the other
            // two are read ahead here and skipped by the i += 2 below.
            const QPainterPath::Element c2 = p.elementAt(i + 1);
            const QPainterPath::Element end = p.elementAt(i + 2);
            d += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                     .arg(num(e.x), num(e.y), num(c2.x), num(c2.y), num(end.x), num(end.y));
            i += 2;
        }
    }
    return d;
}

// A word as outlines, fitted into the box (height `px` at most) and centred on it.
QPainterPath wordOutline(const QString &word, const QRectF &box, double px, bool bold = true)
{
    // The word is laid out at a fixed 100 px and its outline is scaled afterwards. If this family
    // is not installed Qt takes another one, and the shapes in the written files change with it.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(100);
    font.setBold(bold);
    QPainterPath path;
    path.addText(0, 0, font, word);
    const QRectF b = path.boundingRect();
    // An empty word or one made of spaces has no outline and ends the program here, so callers
    // have to pass something visible.
    if (b.isEmpty()) {
        std::fprintf(stderr, "no outline for %s\n", qPrintable(word));
        std::exit(1);
    }
    // Cap height of the font sets the scale so that words of one badge family match.
    const double cap = QFontMetricsF(font).capHeight();
    // px is the wanted height of the capitals, not of the whole font. A word that is too wide for
    // the box at that height is then scaled down until it just fits the width.
    double scale = px / cap;
    if (b.width() * scale > box.width())
        scale = box.width() / b.width();
    QTransform t;
    // QTransform applies the last call first, so points are scaled and then moved. The middle of
    // the outline meets the middle of the box horizontally. Vertically the baseline is set so that
    // capitals are centred, and a descender does not shift the word. With px 8 in a box 16 high,
    // and no shrinking, the baseline lies at 12 and capitals reach from 4 to 12.
    t.translate(box.center().x() - (b.center().x()) * scale, box.center().y() + cap * scale / 2.0);
    t.scale(scale, scale);
    return t.map(path);
}

// The text form of wordOutline() for SVG files; sceneBadgeTextures() paints the outline itself.
QString wordPath(const QString &word, const QRectF &box, double px, bool bold = true)
{
    return pathData(wordOutline(word, box, px, bold));
}

// Describes one word badge. The generators fill it by position, so the order of the fields is part
// of every call to badge(), and a field inserted in the middle would shift the values after it.
struct Badge
{
    QString rel;
    // Size and corner radius in pixels; the other measures of the badge follow from the height.
    double w, h, rx;
    QString bg;     // empty: no fill
    QString border; // empty: no border
    // Colours both the word and the pictogram.
    QString fg;
    QString word;
    // Wanted height of the capitals; a word too long for its space comes out smaller.
    double px;
    QString picto; // optional pictogram before the word
};

// Builds the badge from back to front: the box, then the pictogram, then the word, fitted into the
// space that is left.
void badge(const Badge &b)
{
    QString svg = svgOpen(b.w, b.h);
    // With neither fill nor border no box is written at all, which leaves a bare word, as in the
    // main logo and the virtual template tabs.
    if (!b.bg.isEmpty() || !b.border.isEmpty()) {
        const double inset = b.border.isEmpty() ? 0.0 : 0.5;
        svg += QStringLiteral("<rect x=\"%1\" y=\"%1\" width=\"%2\" height=\"%3\" rx=\"%4\" fill=\"%5\"%6/>")
                   .arg(num(inset), num(b.w - 2 * inset), num(b.h - 2 * inset), num(b.rx),
                        b.bg.isEmpty() ? QStringLiteral("none") : b.bg,
                        b.border.isEmpty() ? QString() : QStringLiteral(" stroke=\"%1\"").arg(b.border));
    }
    // The word leaves a quarter of the height free at both ends. setLeft() below moves the left
    // edge and keeps the right one: at 115 x 40 the box runs from 10 to 105, and with a pictogram
    // of side 28 it runs from 37.5 to 105.
    QRectF box(b.h * 0.25, 0, b.w - b.h * 0.5, b.h);
    if (!b.picto.isEmpty()) {
        const double side = b.h * 0.7;
        svg += pictoGroup(b.picto, b.h * 0.2, (b.h - side) / 2, side, b.fg, 1.4);
        box.setLeft(b.h * 0.2 + side + 1.5);
    }
    svg += QStringLiteral("<path d=\"%1\" fill=\"%2\"/>").arg(wordPath(b.word, box, b.px), b.fg);
    svg += QStringLiteral("\n</svg>\n");
    writeText(b.rel, svg);
}

// These folders are relative because the writers add g_root, and they end in a slash because the
// generators append names directly.
const QString kUi = QStringLiteral("vexil-live-studio/VexilRazeStudio/vexil-ui/");
const QString kRirUi = QStringLiteral("vexil-live-studio/VexilRazeStudio/rir-ui/");

void mainFrameIcons()
{
    const QString mf = kUi + QStringLiteral("main-frame/resources/images/");
    // The file families spell the same states with hyphens or with underscores. schemeFor() looks
    // for words inside the name, so both spellings lead to the same colours.
    const QStringList eight = {"off-click", "off-disable", "off-normal", "off-over",
                               "on-click",  "on-disable",  "on-normal",  "on-over"};
    const QStringList eightUnderscore = {"off_click", "off_disable", "off_normal", "off_over",
                                         "on_click",  "on_disable",  "on_normal",  "on_over"};
    toolFamily(mf + "bgm/ic-bgm-%1.svg", "music", eight);
    toolFamily(mf + "draw-pen/ic-drawing-%1.svg", "pen", eight);
    toolFamily(mf + "dual-output/ic_dualoutput_%1.svg", "dualoutput", eightUnderscore);
    toolFamily(mf + "giphy/ic-giphy-%1.svg", "giphy", eight);
    toolFamily(mf + "ic-chat-%1.svg", "chat", eight);
    toolFamily(mf + "ic-error-%1.svg", "warning", eight);
    toolFamily(mf + "ic-virtualcamera-%1.svg", "videocam", eight);
    toolFamily(mf + "ocp/ic_browser_%1.svg", "globe", eightUnderscore);
    toolFamily(mf + "remote-control/ic-remotecontrol-%1.svg", "remote", eight);
    toolFamily(mf + "vexil-sticker/ic-vexelsticker-%1.svg", "sticker", eight);
    toolFamily(
        mf + "icon-source/ic_scenetemplate_%1.svg", "template",
        {"off_click", "off_disable", "off_hover", "off_normal", "on_click", "on_disable", "on_hover", "on_normal"});
    // This family says hover for its connected states and over for its off state; schemeFor()
    // treats the two words alike.
    toolFamily(mf + "icon-source/ic_vexilLens_%1.svg", "lens",
               {"connected_on_click", "connected_on_disable", "connected_on_hover", "connected_on_normal", "off_click",
                "off_disable", "off_normal", "off_over"});
    // The off states carry no prefix in these names, so on-normal is the one that gets the accent
    // box.
    const QStringList side = {"click", "disable", "normal", "on-normal", "over"};
    toolFamily(mf + "sidebar/ic-discord-%1.svg", "community", side);
    toolFamily(mf + "sidebar/ic-help-%1.svg", "help", side);
    toolFamily(mf + "sidebar/ic-resolution-%1.svg", "resolution", side);
    toolFamily(mf + "sidebar/ic-settings-%1.svg", "settings", side);
    // QStringList(side) makes a copy, so dimmed is added for this family alone. It takes the same
    // colours as disable.
    toolFamily(mf + "sidebar/ic-studiomode-%1.svg", "studiomode", QStringList(side) << "dimmed");
    toolFamily(mf + "sidebar/ic-user-%1.svg", "user", side);

    badge({mf + "ic-badge-new.svg", 34, 16, 8, "#c34151", "", "#ffffff", "NEW", 8, ""});
    // The logo is the bare word, with capitals of at most 12 px and a width of at most 140 - 9 =
    // 131 px.
    badge({mf + "main-logo.svg", 140, 18, 0, "", "", "#effc35", "VEXIL RAZE STUDIO", 12, ""});
}

// The add-source dialog's type list (30 px, normal and selected) and the
// large pictures beside it (100 px discs).
void addSourceIcons()
{
    const QString as = kUi + QStringLiteral("main/resources/images/add-source-view/");
    // The first name of a pair goes into the file name and the second is looked up in pictos(), so
    // the two may differ, as in bgm and music.
    const QList<QPair<QString, QString>> types = {
        {"appaudio", "appaudio"},
        {"audioinput", "mic"},
        {"audiooutput", "speaker"},
        {"audiov", "audiov"},
        {"bgm", "music"},
        {"camera", "camera"},
        {"capturecard", "capturecard"},
        {"chat", "chat"},
        {"decklinkinput", "decklink"},
        {"game", "game"},
        {"giphy", "giphy"},
        {"monitor", "monitor"},
        {"ndi", "ndi"},
        {"plugin", "plugin"},
        {"rircamera", "videocam"},
        {"slideshow", "slideshow"},
        {"spout2", "spout"},
        {"taviksponsor", "gift"},
        {"textmotion", "textmotion"},
        {"timer", "timer"},
        {"vexillens", "lens"},
        {"vexilmobile", "mobile"},
        {"vexilsticker", "sticker"},
        {"viewercount", "eye"},
        {"virtualbackground", "virtualbg"},
        {"window", "window"},
    };
    const auto typeIcon = [](const QString &rel, const QString &picto, bool selected, int side) {
        QString svg = svgOpen(side, side);
        const double inset = side / 10.0;
        svg += pictoGroup(picto, inset, inset, side - 2 * inset,
                          selected ? QStringLiteral("#effc35") : QStringLiteral("#bababa"), side * 0.06);
        svg += QStringLiteral("\n</svg>\n");
        writeText(rel, svg);
    };
    for (const auto &t : types)
        for (const bool selected : {false, true})
            typeIcon(as + QStringLiteral("icon-source-%1-%2.svg").arg(t.first, selected ? "select" : "normal"),
                     t.second, selected, 30);
    // The core's own source types, from the main window's resources.
    const QString core = kRirUi + QStringLiteral("main-window/resources/images/add-source-view/");
    const QList<QPair<QString, QString>> coreTypes = {
        {"image", "image"},   {"color", "color"}, {"text", "text"},   {"media", "media"},
        {"browser", "globe"}, {"scene", "scene"}, {"group", "group"}, {"default", "plugin"},
    };
    for (const auto &t : coreTypes)
        for (const bool selected : {false, true})
            typeIcon(core + QStringLiteral("icon-source-%1-%2.svg").arg(t.first, selected ? "select" : "normal"),
                     t.second, selected, 48);
    const QList<QPair<QString, QString>> large = {
        {"appaudio", "appaudio"},
        {"audioinput", "mic"},
        {"audiooutput", "speaker"},
        {"browser", "globe"},
        {"camera", "camera"},
        {"capturecard", "capturecard"},
        {"color", "color"},
        {"decklinkinput", "decklink"},
        {"default", "plugin"},
        {"game", "game"},
        {"group", "group"},
        {"image", "image"},
        {"media", "media"},
        {"monitor", "monitor"},
        {"ndi", "ndi"},
        {"plugin", "plugin"},
        {"scene", "scene"},
        {"slideshow", "slideshow"},
        {"spout2", "spout"},
        {"text", "text"},
        {"vexilmobile", "mobile"},
        {"window", "window"},
    };
    for (const auto &t : large) {
        QString svg = svgOpen(100, 100);
        // The ring is 3 px wide on a radius of 46, so it ends 47.5 px from the centre, inside the
        // 100 px picture. The pictogram then covers 26 to 74 on both axes, at scale 2.
        svg += QStringLiteral(
            "<circle cx=\"50\" cy=\"50\" r=\"46\" fill=\"#2d2d2d\" stroke=\"#effc35\" stroke-width=\"3\"/>");
        svg += pictoGroup(t.second, 26, 26, 48, QStringLiteral("#ffffff"), 3.2);
        svg += QStringLiteral("\n</svg>\n");
        writeText(as + QStringLiteral("ic-addsource-%1.svg").arg(t.first), svg);
    }
    badge({kUi + "main/resources/images/ic-badge-new.svg", 34, 16, 8, "#ff4f64", "", "#ffffff", "NEW", 8, ""});
}

// The channels bar: platform buttons with the platform's name, the channel badges.
void channelIcons()
{
    const QString cs = kUi + QStringLiteral("channels/resources/images/ChannelsSource/");
    const QString dc = kUi + QStringLiteral("channels/resources/images/DefaultChannels/");
    struct Platform
    {
        // key goes into the file names as it is spelt, capitals included; name is the word on the
        // button; color is the background.
        QString key, name, color;
    };
    const QList<Platform> platforms = {
        {"Facebook", "Facebook", "#1877f2"},
        {"ORBINTV", "ORBINTV", "#005bac"},
        {"OrbinVudizaraRAZE", "OrbinVudizara", "#f25c05"},
        {"TAVIK", "TAVIK", "#00a86b"},
        {"TRIBU", "TRIBU", "#e4007f"},
        {"Twitch", "Twitch", "#9146ff"},
        {"YouTube", "YouTube", "#ff0000"},
        {"afreecaTV", "afreecaTV", "#0545b1"},
    };
    // A platform gives three files: the coloured add button, its grey "on" form and a smaller
    // button with smaller text. All of them carry the live pictogram, and a long name shrinks to
    // the space beside it.
    for (const Platform &p : platforms) {
        badge({cs + "btn-addch-" + p.key + ".svg", 115, 40, 4, p.color, "", "#ffffff", p.name, 9, "live"});
        badge({cs + "btn-addch-" + p.key + "-on.svg", 115, 40, 4, "#444444", "", "#888888", p.name, 9, "live"});
        badge({dc + "btn-mych-" + p.key + ".svg", 90, 33, 4, p.color, "", "#ffffff", p.name, 8, "live"});
    }
    badge({dc + "btn-mych-custom-rtmp-normal.svg", 90, 33, 4, "#2a4d7a", "", "#ffffff", "RTMP", 8, "live"});
    badge({cs + "badge-channel-on.svg", 37, 15, 7.5, "#2fb36b", "", "#ffffff", "ON", 7, ""});
    badge({cs + "badge-channel-off.svg", 37, 15, 7.5, "#555555", "", "#cccccc", "OFF", 7, ""});

    const QString chat = kUi + QStringLiteral("channels/Chat/resources/images/chat/");
    for (const auto &[file, picto, color] : std::vector<std::tuple<QString, QString, QString>>{
             {"btn-font-kr-disable.svg", "fontkr", "#555555"},
             {"btn-font-kr-normal.svg", "fontkr", "#ffffff"},
             {"btn-font-latin-disable.svg", "fontlatin", "#555555"},
             {"btn-font-latin-normal.svg", "fontlatin", "#ffffff"},
             {"btn-tab-all-off-normal.svg", "all", "#6b6b70"},
             {"btn-tab-all-on-normal.svg", "all", "#effc35"},
         }) {
        QString svg = svgOpen(30, 34);
        // 18 px in a 30 x 34 picture leaves 6 px at the sides and 8 px above and below, so the
        // glyph is centred. Its colour comes from the table above, not from schemeFor().
        svg += pictoGroup(picto, 6, 8, 18, color, 1.6);
        svg += QStringLiteral("\n</svg>\n");
        writeText(chat + file, svg);
    }
}

// The platforms that the built-in policy reaches through a custom server: their pictures ship in
// the bundle's folder of policy icons under the names the policy's descriptors give, in each use
// (avatar, the bar's tile, the add-channel tile and its connected form, the large settings logo).
void policyPlatformIcons()
{
    const QString dir = QStringLiteral("data/data/vexil-studio/DynamicChannelIcon/images/");
    struct Platform
    {
        // key starts the file names, word is the text on the tiles, picto is the name of the mark
        // in pictos(), and fg colours both word and mark.
        QString key, word, picto, fg;
        QStringList colours; // one: a flat background; more: a diagonal gradient
    };
    const QList<Platform> platforms = {
        {"kick", "Kick", "kick", "#0b0e0f", {"#53fc18"}},
        {"instagram", "Instagram", "instagram", "#ffffff", {"#feda75", "#fa7e1e", "#d62976", "#962fbf", "#4f5bd5"}},
        {"trovo", "Trovo", "trovo", "#ffffff", {"#12b85a"}},
    };
    // Returns the value for a fill attribute. For several colours it also appends the gradient's
    // definition to svg, so it has to run after svgOpen() and before the shape that uses the fill.
    // The id bg is the same in all these files, which works as long as each picture is a document
    // of its own.
    const auto fillOf = [](const Platform &p, QString &svg) {
        if (p.colours.size() == 1)
            return p.colours.first();
        svg += QStringLiteral("<defs><linearGradient id=\"bg\" x1=\"0\" y1=\"1\" x2=\"1\" y2=\"0\">");
        // The stops are spread evenly: five colours lie at 0, 0.25, 0.5, 0.75 and 1. A single
        // colour has already returned above, so the divisor is not 0 for it.
        for (qsizetype i = 0; i < p.colours.size(); ++i)
            svg += QStringLiteral("<stop offset=\"%1\" stop-color=\"%2\"/>")
                       .arg(num(double(i) / double(p.colours.size() - 1)), p.colours[i]);
        svg += QStringLiteral("</linearGradient></defs>");
        return QStringLiteral("url(#bg)");
    };
    // Draws a tile whose measures follow from its height. At 90 x 33 the mark is 19.8 px wide and
    // starts at 7.26, and the box for the word runs from 31.02 to 83.4. The connected form is grey
    // and does not call fillOf(), so its file holds no unused gradient.
    const auto tile = [&](const Platform &p, const QString &file, double w, double h, double px, bool connected) {
        QString svg = svgOpen(w, h);
        const QString fill = connected ? QStringLiteral("#444444") : fillOf(p, svg);
        const QString fg = connected ? QStringLiteral("#888888") : p.fg;
        svg += QStringLiteral("<rect x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" rx=\"4\" fill=\"%3\"/>")
                   .arg(num(w), num(h), fill);
        const double side = h * 0.6;
        svg += pictoGroup(p.picto, h * 0.22, (h - side) / 2, side, fg, h * 0.06);
        const QRectF box(h * 0.22 + side + h * 0.12, 0, w - (h * 0.22 + side + h * 0.12) - h * 0.2, h);
        svg += QStringLiteral("<path d=\"%1\" fill=\"%2\"/>").arg(wordPath(p.word, box, px), fg);
        svg += QStringLiteral("\n</svg>\n");
        writeText(dir + p.key + file, svg);
    };
    // A platform gives five files: the round avatar, built here with a 32 px mark in the middle of
    // 60 px, and four tiles.
    for (const Platform &p : platforms) {
        QString svg = svgOpen(60, 60);
        const QString fill = fillOf(p, svg);
        svg += QStringLiteral("<circle cx=\"30\" cy=\"30\" r=\"30\" fill=\"%1\"/>").arg(fill);
        svg += pictoGroup(p.picto, 14, 14, 32, p.fg, 2.8);
        svg += QStringLiteral("\n</svg>\n");
        writeText(dir + p.key + QStringLiteral("-tag.svg"), svg);
        tile(p, QStringLiteral("-mych.svg"), 90, 33, 8, false);
        tile(p, QStringLiteral("-addch.svg"), 115, 40, 9, false);
        tile(p, QStringLiteral("-addch-on.svg"), 115, 40, 9, true);
        tile(p, QStringLiteral("-addch-large.svg"), 120, 44, 10, false);
    }
}

void dockAndOtherBadges()
{
    // sceneBadgeTextures() paints the next four badges again as PNG files, with the words, colours
    // and sizes written out a second time, so a change here has to be repeated there.
    const QString scene = kRirUi + QStringLiteral("docks/resources/images/scene/");
    badge({scene + "ic-badge-edit.svg", 31, 16, 3, "#5a5a5a", "", "#ffffff", "EDIT", 7, ""});
    badge({scene + "ic-badge-live-off.svg", 31, 16, 3, "#777777", "", "#ffffff", "LIVE", 7, ""});
    badge({scene + "ic-badge-live-on.svg", 31, 16, 3, "#d00000", "", "#ffffff", "LIVE", 7, ""});
    badge({scene + "ic-badge-rec-on.svg", 31, 16, 3, "#d06000", "", "#ffffff", "REC", 7, ""});
    badge({kUi + "GuideTips/resources/images/GuideTips/ic-badge-new.svg", 30, 12, 6, "#ff4d4d", "", "#ffffff", "NEW", 6,
           ""});
    badge({kUi + "VEXPlatformApi/raze-info/resources/images/kit/badge-test.svg", 34, 16, 3, "#4a4f20", "", "#effc35",
           "TEST", 7, ""});
    badge({kUi + "VEXPlatformApi/vudizara/resources/images/orbinshopping/badge_oshoppinglive.svg", 27, 17, 3, "#ff3b4e",
           "", "#ffffff", "LIVE", 7, ""});
    // Drawn as an outline: there is no fill, and border and word share the accent colour.
    badge({kUi + "music/resources/images/bgm/img-free.svg", 27, 14, 3, "", "#effc35", "#effc35", "FREE", 6, ""});
    badge({kUi + "remote-control/resources/images/remote-control/ic-beta-badge.svg", 24, 14, 3, "#ff5a5a", "",
           "#ffffff", "BETA", 6, ""});

    const QString vt = kUi + QStringLiteral("virtual-template/resources/images/virtual/");
    // The width is set by hand to suit the word; a longer word in the same width would be scaled
    // down. The checked and normal files differ in the colour of the word alone.
    for (const auto &[key, word, w] : std::vector<std::tuple<QString, QString, int>>{
             {"free", "FREE", 62}, {"my", "My", 50}, {"recent", "Recent", 81}, {"vexil", "VEXIL", 70}}) {
        badge({vt + "tab-" + key + "-checked.svg", double(w), 35, 0, "", "", "#effc35", word, 9.5, ""});
        badge({vt + "tab-" + key + "-normal.svg", double(w), 35, 0, "", "", "#bababa", word, 9.5, ""});
    }

    // The scene template's AI badge: the words where the font has them, else the
    // spark with "AI".
    const QString st = kUi + QStringLiteral("scene-templates/resources/images/scene-template/");
    badge({st + "ic_scene_badge_ai.svg", 108, 108, 24, "#7B4DFF", "", "#FFFFFF", "AI", 40, ""});
    // The language code ends the file name, and the width is chosen per word. The ja and ko files
    // show AI beside the template pictogram. At a height of 128 the box for the word starts at 32,
    // or at 116.7 when a pictogram stands before it.
    for (const auto &[lang, word, w] :
         std::vector<std::tuple<QString, QString, int>>{{"en", "AI Template", 572},
                                                        {"es", "Plantilla de IA", 660},
                                                        {"id", "Template AI Baru", 700},
                                                        {"ja", "AI", 396},
                                                        {"ko", "AI", 416},
                                                        {"pt", "Modelo de IA", 608},
                                                        {"vi", QString::fromUtf8("Mẫu AI mới"), 520}}) {
        badge({st + "ic_scene_badge_ai_" + lang + ".svg", double(w), 128, 64, "#7B4DFF", "", "#FFFFFF", word, 50,
               (lang == "ja" || lang == "ko") ? "template" : ""});
    }

    // The chat template themes: five small layouts of chat lines.
    const QString ct = kUi + QStringLiteral("main/resources/images/chat-template-source/");
    // n selects the style in the switch below and is also the number in the file name.
    for (int n = 1; n <= 5; ++n) {
        QString svg = svgOpen(196, 86);
        svg += QStringLiteral("<rect x=\"40\" y=\"14\" width=\"116\" height=\"58\" rx=\"10\" fill=\"none\" "
                              "stroke=\"#ffffff\" stroke-width=\"3\"/>");
        for (int line = 0; line < 3; ++line) {
            const double y = 26 + line * 15;
            // A fixed formula varies the lengths, so each run writes the same picture. The result
            // is 40, 52, 64 or 76; for n = 1 the three lines get 76, 40 and 52.
            const double len = 40 + ((n * 7 + line * 13) % 4) * 12;
            switch (n) {
            case 1: // name and message on one line
                svg += QStringLiteral("<rect x=\"52\" y=\"%1\" width=\"18\" height=\"6\" rx=\"3\" fill=\"#effc35\"/>"
                                      "<rect x=\"74\" y=\"%1\" width=\"%2\" height=\"6\" rx=\"3\" fill=\"#ffffff\"/>")
                           .arg(num(y), num(len));
                break;
            case 2: // bubbles
                svg += QStringLiteral("<rect x=\"52\" y=\"%1\" width=\"%2\" height=\"10\" rx=\"5\" fill=\"#ffffff\" "
                                      "opacity=\"0.85\"/>")
                           .arg(num(y - 2), num(len + 14));
                break;
            case 3: // avatar dots
                svg += QStringLiteral("<circle cx=\"56\" cy=\"%1\" r=\"4\" fill=\"#effc35\"/>"
                                      "<rect x=\"66\" y=\"%2\" width=\"%3\" height=\"6\" rx=\"3\" fill=\"#ffffff\"/>")
                           .arg(num(y + 3), num(y), num(len));
                break;
            case 4: // right aligned
                // Starting at 144 - len makes all three bars end at x = 144, whatever their
                // length.
                svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"6\" rx=\"3\" fill=\"#ffffff\"/>")
                           .arg(num(144 - len), num(y), num(len));
                break;
            default: // boxed lines
                // Theme 5 arrives here. The box starts 2.5 above the line's y and is 20 longer
                // than the plain bars of the other themes.
                svg += QStringLiteral("<rect x=\"50\" y=\"%1\" width=\"%2\" height=\"11\" rx=\"2\" fill=\"none\" "
                                      "stroke=\"#effc35\" stroke-width=\"1.5\"/>")
                           .arg(num(y - 2.5), num(len + 20));
                break;
            }
        }
        svg += QStringLiteral("\n</svg>\n");
        writeText(ct + QStringLiteral("ic_chat_mytheme_%1.svg").arg(n), svg);
    }
}

// The PNG counterpart of writeText(): it makes the folder, replaces the file, counts it, and ends
// the program with status 1 on failure. Callers end their painter first, so that the picture is
// complete when it is saved.
void savePng(const QString &rel, const QImage &img)
{
    const QString path = g_root + QLatin1Char('/') + rel;
    QDir().mkpath(QFileInfo(path).path());
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    ++g_written;
}

// The viewer-count source's six looks: an eye and a number in six styles.
void viewerCountTemplates()
{
    const QString dir = kRirUi + QStringLiteral("main-window/resources/images/viewer-count/");
    // The accents, the counts and the cases of the switch are all chosen by the same i, so a
    // further look needs an entry in each of them and a higher loop limit.
    const QColor accents[] = {QColor("#effc35"), QColor("#ff4f64"), QColor("#2fb36b"),
                              QColor("#4da3ff"), QColor("#ffffff"), QColor("#b07bff")};
    const QStringList counts = {"1,024", "358", "12.5K", "87", "2,401", "640"};
    for (int i = 0; i < 6; ++i) {
        QImage img(152, 72, QImage::Format_ARGB32_Premultiplied);
        img.fill(QColor("#1e1e1f"));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor accent = accents[i];
        // The chip keeps 16 px free at the sides and 18 px above and below in the 152 x 72
        // picture. The eye and the number are placed relative to it.
        const QRectF chip = QRectF(16, 18, 120, 36);
        switch (i) {
        case 0:
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 180));
            p.drawRoundedRect(chip, 18, 18);
            break;
        case 1:
            p.setPen(Qt::NoPen);
            p.setBrush(accent);
            p.drawRoundedRect(chip, 6, 6);
            break;
        case 2:
            p.setPen(QPen(accent, 2.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(chip, 18, 18);
            break;
        // The braces confine the gradient to this case. Without them the jump to a later case
        // would cross its initialisation, which does not compile.
        case 3: {
            QLinearGradient g(chip.topLeft(), chip.topRight());
            g.setColorAt(0, accent);
            g.setColorAt(1, QColor("#7b4dff"));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(chip, 10, 10);
            break;
        }
        case 4:
            // This look has no filled chip, just a line under the number, and the number takes the
            // accent colour too.
            p.setPen(QPen(accent, 2));
            p.drawLine(chip.bottomLeft(), chip.bottomRight());
            break;
        default:
            p.setPen(Qt::NoPen);
            p.setBrush(QColor("#333336"));
            p.drawRect(chip);
            p.setBrush(accent);
            p.drawRect(QRectF(chip.left(), chip.top(), 6, chip.height()));
            break;
        }
        // Look 1 fills the chip with its accent, so the eye and the number are dark there instead
        // of white.
        const bool dark = (i == 1);
        const QColor ink = dark ? QColor("#111111") : (i == 4 ? accent : QColor("#ffffff"));
        // The eye.
        QPainterPath eye;
        const QPointF c(chip.left() + 26, chip.center().y());
        // Two quadratic curves with control points 11 px above and below the centre. Such a curve
        // reaches half that height, so the eye is 22 px wide and 11 px high.
        eye.moveTo(c.x() - 11, c.y());
        eye.quadTo(c.x(), c.y() - 11, c.x() + 11, c.y());
        eye.quadTo(c.x(), c.y() + 11, c.x() - 11, c.y());
        // Looks 0 and 2 colour the eye with the accent while the number stays white; in the other
        // looks the eye shares the number's ink.
        p.setPen(QPen(i == 2 || i == 0 ? accent : ink, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(eye);
        p.setBrush(i == 2 || i == 0 ? accent : ink);
        p.drawEllipse(c, 3, 3);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(16);
        f.setBold(true);
        p.setFont(f);
        p.setPen(ink);
        // Without a horizontal flag the text starts at the left edge of its rectangle, at x = 58,
        // a little after the eye, which ends at 53.
        p.drawText(QRectF(chip.left() + 42, chip.top(), chip.width() - 48, chip.height()), Qt::AlignVCenter, counts[i]);
        p.end();
        // The number is padded to two digits, which gives template-01.png to template-06.png.
        savePng(dir + QStringLiteral("template-%1.png").arg(i + 1, 2, 10, QLatin1Char('0')), img);
    }
}

// The music library's group covers.
void groupCovers()
{
    const QString dir = kUi + QStringLiteral("music/resources/images/bgm/");
    struct Cover
    {
        QString id;
        // The gradient runs from the top left corner to the bottom right one.
        QColor from, to;
        QString picto;
    };
    const QList<Cover> covers = {
        {"hot", QColor("#ff4f64"), QColor("#ff9a3c"), "live"},
        {"calm", QColor("#3a7bd5"), QColor("#6fd3c6"), "music"},
        {"upbeat", QColor("#f7b733"), QColor("#fc4a1a"), "speaker"},
        {"game", QColor("#7b4dff"), QColor("#d04dff"), "game"},
        {"talk", QColor("#2fb36b"), QColor("#a8e063"), "mic"},
    };
    for (const Cover &c : covers) {
        // A new QImage holds undefined pixels. The gradient below covers the whole area, so it has
        // to be painted before anything else.
        QImage img(260, 260, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 260, 260);
        g.setColorAt(0, c.from);
        g.setColorAt(1, c.to);
        p.fillRect(img.rect(), g);
        // The pictogram, large and white, from the same drawing as the icons.
        const Picto &pic = pictos()[c.picto];
        // A 120 px drawing that starts at 70 is centred in 260 px. The scale of 5 also widens the
        // pen, so 1.6 is painted as 8 px.
        p.translate(70, 70);
        p.scale(120 / 24.0, 120 / 24.0);
        p.setPen(QPen(QColor(255, 255, 255, 235), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(vexSvgPath(pic.stroke));
        // The filled part is painted without a pen, so it does not grow by the width of a line. Of
        // the drawings used for covers, live is the one that has such a part.
        if (!pic.fill.isEmpty()) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 235));
            p.drawPath(vexSvgPath(pic.fill));
        }
        p.end();
        savePng(dir + QStringLiteral("group-%1.png").arg(c.id), img);
    }
}

// The settings' account badge of each sign-in platform, the share window's
// buttons and the main frame's logo picture.
void accountAndShareIcons()
{
    const QString sns = kUi + QStringLiteral("main-frame/resources/images/sns-profile/");
    const QList<QPair<QString, QString>> platforms = {
        {"apple", "#000000"}, {"dravaspace", "#ff6f3c"}, {"facebook", "#3b5998"}, {"google", "#4285f4"},
        {"line", "#06c755"},  {"orbin", "#03c75a"},      {"twitch", "#9146ff"},   {"twitter", "#1d9bf0"},
    };
    // Each platform gets the same badge twice, first as SVG and then as PNG. Positions, radius and
    // line width are written out in both halves, so a change in one has to be made in the other.
    for (const auto &pl : platforms) {
        QString svg = svgOpen(136, 136);
        // The white ring is 6 px wide on a radius of 64, so it ends 67 px from the centre, 1 px
        // before the edge of the picture.
        svg += QStringLiteral("<circle cx=\"68\" cy=\"68\" r=\"64\" fill=\"%1\" stroke=\"#ffffff\" "
                              "stroke-width=\"6\"/>")
                   .arg(pl.second);
        svg += pictoGroup("user", 32, 30, 72, QStringLiteral("#ffffff"), 7);
        svg += QStringLiteral("\n</svg>\n");
        writeText(sns + QStringLiteral("img-%1-profile.svg").arg(pl.first), svg);

        QImage img(136, 136, QImage::Format_ARGB32_Premultiplied);
        // The area outside the disc is never painted, so it has to be cleared here; otherwise it
        // would hold undefined pixels.
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 6));
        p.setBrush(QColor(pl.second));
        p.drawEllipse(QPointF(68, 68), 64, 64);
        p.translate(32, 30);
        p.scale(3, 3);
        // The scale of 3 comes from 72 / 24, so a pen of 7 / 3 units paints the same 7 px line as
        // in the SVG.
        p.setPen(QPen(Qt::white, 7 / 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // Painting the stroke is enough, because the user drawing has no filled part.
        p.drawPath(vexSvgPath(pictos()["user"].stroke));
        p.end();
        savePng(sns + QStringLiteral("img-%1-profile.png").arg(pl.first), img);
    }

    const QString share = kUi + QStringLiteral("channels/ShareView/resources/images/share/");
    for (const auto &[file, side, color, picto] : std::vector<std::tuple<QString, int, QString, QString>>{
             {"share-facebook.svg", 40, "#3b5998", "community"}, {"share-twitter.svg", 28, "#444448", "chat"}}) {
        QString svg = svgOpen(side, side);
        svg += QStringLiteral("<circle cx=\"%1\" cy=\"%1\" r=\"%1\" fill=\"%2\"/>").arg(num(side / 2.0), color);
        // All measures are shares of the side, so both button sizes look alike. At side 40 the
        // pictogram starts at 8.8 and is 22.4 px wide, with a line of 2.5 px.
        svg += pictoGroup(picto, side * 0.22, side * 0.22, side * 0.56, QStringLiteral("#ffffff"), side / 16.0);
        svg += QStringLiteral("\n</svg>\n");
        writeText(share + file, svg);
    }

    // The logo at the size the frame shows it.
    QImage logo(560, 72, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#effc35"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(100);
    font.setBold(true);
    QPainterPath word;
    word.addText(0, 0, font, QStringLiteral("VEXIL RAZE STUDIO"));
    const QRectF b = word.boundingRect();
    // The smaller of the two ratios fits the word into 540 x 48 without distorting it. That leaves
    // at least 10 px at the sides and 12 px above and below.
    const double scale = std::min(540 / b.width(), 48 / b.height());
    // The word is centred by the bounds of its outline, while wordOutline() centres by the height
    // of the capitals.
    p.translate(280 - b.center().x() * scale, 36 - b.center().y() * scale);
    p.scale(scale, scale);
    p.drawPath(word);
    p.end();
    savePng(kUi + QStringLiteral("main-frame/resources/images/main-logo.png"), logo);
}

// The sign-in platforms' marks: the platform's initial, as an outline, on its colour.
void signInMarks()
{
    const auto mark = [](const QString &rel, int side, const QString &fill, const QString &border, const QString &ink,
                         const QString &letter) {
        // The disc has a radius of c - 1, so a mark of side 30 has radius 14. That leaves room for
        // the outer half pixel of a border.
        const double c = side / 2.0;
        QString svg = svgOpen(side, side);
        svg += QStringLiteral("<circle cx=\"%1\" cy=\"%1\" r=\"%2\" fill=\"%3\"%4/>")
                   .arg(num(c), num(border.isEmpty() ? c - 1 : c - 1), fill,
                        border.isEmpty() ? QString() : QStringLiteral(" stroke=\"%1\"").arg(border));
        // wordOutline() ends the program for an empty word, so an empty letter selects the help
        // pictogram instead. The default entry below depends on this.
        if (letter.isEmpty())
            svg += pictoGroup("help", side * 0.2, side * 0.2, side * 0.6, ink, side / 14.0);
        else
            svg += QStringLiteral("<path d=\"%1\" fill=\"%2\"/>")
                       .arg(wordPath(letter, QRectF(0, 0, side, side), side * 0.36), ink);
        svg += QStringLiteral("\n</svg>\n");
        writeText(rel, svg);
    };
    const QString login = kUi + QStringLiteral("vexil-login/resources/images/");
    // The key goes into the file name unchanged, spaces included. These marks are 30 px wide and
    // have a grey border.
    for (const auto &[key, fill, ink, letter] :
         std::vector<std::tuple<QString, QString, QString, QString>>{{"apple", "#000000", "#ffffff", "A"},
                                                                     {"default", "#777777", "#ffffff", ""},
                                                                     {"dravaspace", "#ff6f3c", "#ffffff", "D"},
                                                                     {"facebook", "#3b5998", "#ffffff", "f"},
                                                                     {"google", "#ffffff", "#111111", "G"},
                                                                     {"line", "#06c755", "#ffffff", "L"},
                                                                     {"orbin cloud b2b", "#1f6feb", "#ffffff", "B"},
                                                                     {"orbin", "#03c75a", "#ffffff", "O"},
                                                                     {"twitch", "#9146ff", "#ffffff", "t"},
                                                                     {"twitter", "#1d9bf0", "#ffffff", "X"}})
        mark(login + QStringLiteral("login-%1.svg").arg(key), 30, fill, QStringLiteral("#444444"), ink, letter);
    const QString plugins = QStringLiteral("vexil-live-studio/VexilRazeStudio/plugins/login/");
    // These marks go into the data folders of the login plug-ins: the first column is the
    // plug-in's directory and the second the file's name. They are 44 px wide and get no border.
    for (const auto &[dir, file, fill, letter] :
         std::vector<std::tuple<QString, QString, QString, QString>>{{"afreecatv-auth", "afreecatv", "#0545b1", "A"},
                                                                     {"facebook-auth", "facebook", "#1877f2", "f"},
                                                                     {"ocb2b-auth", "ocb2b", "#2d3a4a", "B"},
                                                                     {"orbin-shopping-auth", "orbin", "#00a862", "V"},
                                                                     {"orbintv-auth", "orbintv", "#03c75a", "O"},
                                                                     {"tavik-auth", "tavik", "#1f6feb", "T"},
                                                                     {"tribu-auth", "tribu", "#ff6a00", "T"},
                                                                     {"twitch-auth", "twitch", "#9146ff", "T"},
                                                                     {"youtube-auth", "youtube", "#ff0000", "Y"}})
        mark(plugins + dir + QStringLiteral("/data/images/") + file + QStringLiteral(".svg"), 44, fill, QString(),
             QStringLiteral("#ffffff"), letter);

    // The custom RTMP channel's picture beside the platforms' coloured discs.
    QString svg = svgOpen(60, 60);
    // The same disc and pictogram box as the round avatars in policyPlatformIcons(), with a line
    // of 2.6 px where those have 2.8.
    svg += QStringLiteral("<circle cx=\"30\" cy=\"30\" r=\"30\" fill=\"#2a4d7a\"/>");
    svg += pictoGroup("live", 14, 14, 32, QStringLiteral("#ffffff"), 2.6);
    svg += QStringLiteral("\n</svg>\n");
    writeText(kUi + QStringLiteral("channels/resources/images/ChannelsSource/img-rtmp-profile.svg"), svg);
}

// The window icon of the stats and projector windows: the program's logo at 256 px.
void windowLogo()
{
    QImage img(256, 256, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#1f2430"));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 14, 14);
    p.setPen(QPen(QColor("#4fd1c5"), 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(14, 18), QPointF(32, 48), QPointF(50, 18)}));
    p.end();
    savePng(kRirUi + QStringLiteral("main-window/resources/images/rir_256x256.png"), img);
}

// The search box of a platform's live information: its search and clear buttons.
void searchBoxIcons()
{
    toolIcon(kUi + QStringLiteral("channels/resources/images/orbinshopping/btn-search-normal.svg"), "search",
             QStringLiteral("off-normal"));
    // The state given here just picks the colours and need not match the file name. off-over gives
    // a white glyph without a box, while on-normal would put the glyph on the accent box.
    toolIcon(kUi + QStringLiteral("channels/resources/images/orbinshopping/btn-search-on-normal.svg"), "search",
             QStringLiteral("off-over"));
    toolIcon(kUi + QStringLiteral("main-frame/resources/images/collection/ic-scene-delete-normal.svg"), "clear",
             QStringLiteral("off-normal"));
}

// The scene dock's badge textures, drawn like the badge icons.
void sceneBadgeTextures()
{
    const QString dir = QStringLiteral("data/data/vexil-studio/images/");
    for (const auto &[file, bg, word] :
         std::vector<std::tuple<QString, QString, QString>>{{"ic-badge-edit.png", "#5a5a5a", "EDIT"},
                                                            {"ic-badge-live-off.png", "#777777", "LIVE"},
                                                            {"ic-badge-live-on.png", "#d00000", "LIVE"},
                                                            {"ic-badge-rec-on.png", "#d06000", "REC"}}) {
        QImage img(31, 16, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(bg));
        p.drawRoundedRect(QRectF(0, 0, 31, 16), 3, 3);
        p.setBrush(Qt::white);
        // The rectangle is the one badge() computes for 31 x 16: 4 px free at both ends and 23 px
        // for the word. The corner radius of 3 and the capitals of 7 px also match the SVG badges
        // in dockAndOtherBadges().
        p.drawPath(wordOutline(word, QRectF(4, 0, 23, 16), 7));
        p.end();
        savePng(dir + file, img);
    }
}

// A pictogram painted into a picture, scaled from its 24 grid into `box`.
void paintPicto(QPainter &p, const QString &name, const QRectF &box, const QColor &color, double width)
{
    // On a const map operator[] returns an empty drawing for an unknown name, so nothing is
    // painted and the program goes on, where pictoGroup() would end it.
    const Picto &pic = pictos()[name];
    // save() and restore() bring back the caller's pen, brush and transform, so the caller can go
    // on painting in picture coordinates.
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 24.0, box.height() / 24.0);
    // The pen is scaled together with the drawing, so the width is converted to grid units first:
    // 3 px in a 64 px box becomes 1.125, which the scale of 2.67 turns back into 3. The box should
    // be square, since width and height are scaled separately.
    p.setPen(QPen(color, width * 24.0 / box.width(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(vexSvgPath(pic.stroke));
    if (!pic.fill.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(vexSvgPath(pic.fill));
    }
    p.restore();
}

// The add-source dialog's pictures beside the description: the type's pictogram
// on a small stage with what the source shows.
void addSourceIllustrations()
{
    const QString dir = kUi + QStringLiteral("main/resources/images/add-source-view/");
    const QColor accent("#effc35"), light("#ffffff"), dim("#5a5a60");
    // Paints the background over the whole picture. It has to come first, because the pictures it
    // is used on are not filled before and hold undefined pixels.
    const auto stage = [](QPainter &p, const QSize &size) {
        QLinearGradient g(0, 0, 0, size.height());
        g.setColorAt(0, QColor("#2b2b30"));
        g.setColorAt(1, QColor("#18181b"));
        p.fillRect(QRect(QPoint(0, 0), size), g);
    };
    struct Still
    {
        QString file, picto;
        QSize size;
    };
    const QList<Still> stills = {
        {"audiov.png", "audiov", {280, 140}},
        {"chat_en.png", "chat", {280, 140}},
        {"chat_ko.png", "chat", {280, 140}},
        {"textmotion_en.png", "textmotion", {280, 140}},
        {"textmotion_ko.png", "textmotion", {280, 140}},
        {"timer.png", "timer", {280, 140}},
        {"vexillens.png", "lens", {280, 140}},
        {"vexilsticker.png", "sticker", {280, 140}},
        {"virtualbackground.png", "virtualbg", {280, 140}},
        {"viewercount.png", "eye", {152, 220}},
    };
    for (const Still &st : stills) {
        QImage img(st.size, QImage::Format_RGB32);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        stage(p, st.size);
        // The pictogram takes half of the shorter side and sits 8 px above the middle, to leave
        // room for the lines under it. At 280 x 140 its side is 70 and its box runs from (105, 27)
        // to (175, 97).
        const double side = std::min(st.size.width(), st.size.height()) * 0.5;
        const QRectF pictoBox(st.size.width() / 2.0 - side / 2, st.size.height() / 2.0 - side / 2 - 8, side, side);
        // A frame around the stage, as the source sits in the scene.
        p.setPen(QPen(dim, 2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(12, 12, st.size.width() - 24, st.size.height() - 24), 8, 8);
        paintPicto(p, st.picto, pictoBox, accent, 3);
        // Three lines of content under it.
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            // Each further line loses 22 % of the first one's width: in a picture 280 px wide the
            // lines are 200, 156 and 112 px long, all centred.
            const double w = (st.size.width() - 80) * (1.0 - i * 0.22);
            p.setBrush(i == 0 ? light : dim);
            p.drawRoundedRect(QRectF((st.size.width() - w) / 2, pictoBox.bottom() + 10 + i * 9, w, 4), 2, 2);
        }
        p.end();
        savePng(dir + st.file, img);
    }

    // The music source: a note and a moving level.
    {
        QImage img(750, 212, QImage::Format_RGB32);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        stage(p, img.size());
        paintPicto(p, "music", QRectF(60, 46, 120, 120), accent, 6);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 24; ++i) {
            // Two waves of different speed multiplied give an uneven pattern that is the same on
            // each run. The height stays between 30 and 140 px and is centred on y = 106, half of
            // the picture's 212. The last bar ends at x = 700 of 750.
            const double h = 30 + 110 * std::abs(std::sin(i * 0.7) * std::cos(i * 0.23));
            // i % 3 is 0 for the first bar and every third one after it; those take the accent
            // colour.
            p.setBrush(i % 3 ? light : accent);
            p.drawRoundedRect(QRectF(230 + i * 20, 106 - h / 2, 10, h), 4, 4);
        }
        p.end();
        savePng(dir + QStringLiteral("ic-addsource-bgm.png"), img);
    }
    // A plug-in's source: the plug on the disc the other types use.
    {
        // This is the disc of addSourceIcons() at three times its size: the radius of 46 becomes
        // 138, the ring of 3 becomes 9, and the pictogram box at 26 with side 48 becomes one at 78
        // with side 144.
        QImage img(300, 300, QImage::Format_RGB32);
        // The format has no transparency, so the corners outside the disc need a colour of their
        // own.
        img.fill(QColor("#1e1e1f"));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(accent, 9));
        p.setBrush(QColor("#2d2d2d"));
        p.drawEllipse(QPointF(150, 150), 138, 138);
        paintPicto(p, "plugin", QRectF(78, 78, 144, 144), light, 9.6);
        p.end();
        savePng(dir + QStringLiteral("ic-addsource-default.png"), img);
    }
}

// A minimal GIF89a writer: one global palette, LZW-coded frames, endless loop.
class GifWriter
{
public:
    // Writes the start of the file at once, so size and palette are fixed from here on. The format
    // sets the order: signature, size, flags, colour table, then the block with the loop count,
    // where 0 means without end. After this, call frame() for each picture and finish() once at
    // the end.
    GifWriter(int w, int h, const std::vector<QRgb> &palette) : m_w(w), m_h(h), m_palette(palette)
    {
        m_out.append("GIF89a");
        put16(w);
        put16(h);
        // The highest bit announces a global colour table, and the lowest three hold the exponent
        // of its size less one: kBits - 1 = 3 stands for 2^4 = 16 entries. The byte comes out as
        // 0xF3.
        m_out.append(char(0xF0 | (kBits - 1))); // global table of 2^kBits colours
        m_out.append(char(0));
        m_out.append(char(0));
        // The file has to hold exactly the announced 16 entries, so a shorter palette is filled up
        // with black, and entries after the sixteenth are dropped.
        for (int i = 0; i < (1 << kBits); ++i) {
            const QRgb c = i < int(m_palette.size()) ? m_palette[i] : 0;
            m_out.append(char(qRed(c)));
            m_out.append(char(qGreen(c)));
            m_out.append(char(qBlue(c)));
        }
        // Loop for ever.
        m_out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    }

    // Appends one picture of full size: the control block, the image header, then the coded
    // pixels. pixels holds one palette index per pixel, row by row, with values below 16, and must
    // not be empty, because lzw() starts from px[0]. delayCs counts hundredths of a second, and a
    // negative transparent means that no colour is clear.
    void frame(const std::vector<uint8_t> &pixels, int delayCs, int transparent)
    {
        m_out.append("\x21\xF9\x04", 3);
        m_out.append(char(0x08 | (transparent >= 0 ? 1 : 0))); // restore to background
        put16(delayCs);
        // The block has a fixed length, so an index is written even without transparency; the flag
        // bit above then tells readers to ignore it.
        m_out.append(char(transparent >= 0 ? transparent : 0));
        m_out.append(char(0));
        m_out.append(char(0x2C));
        // The frame starts at (0, 0) and covers the whole picture. The flags byte after the size
        // is 0: no colour table of its own and no interlacing.
        put16(0);
        put16(0);
        put16(m_w);
        put16(m_h);
        m_out.append(char(0));
        // Tells the reader how many bits a colour index has. From this it derives the clear and
        // end codes, so the value has to agree with the ones lzw() uses.
        m_out.append(char(kBits));
        lzw(pixels);
    }

    // Adds the trailer byte and returns the whole file. Call it once, after the last frame, since
    // another call would add a second trailer.
    QByteArray finish()
    {
        m_out.append(char(0x3B));
        return m_out;
    }

private:
    // Bits per colour index. The size of the colour table, the code width in the frame header and
    // the first codes in lzw() all follow from it.
    static constexpr int kBits = 4;

    // GIF stores numbers with the low byte first: 300 becomes 0x2C, 0x01.
    void put16(int v)
    {
        m_out.append(char(v & 0xFF));
        m_out.append(char((v >> 8) & 0xFF));
    }

    // Codes the pixels with LZW. The longest run already known is sent as one code, and that run
    // plus the next pixel becomes a new entry. The bytes are collected in data first, because the
    // format wants them cut into blocks that start with their length.
    void lzw(const std::vector<uint8_t> &px)
    {
        // Codes 0 to 15 are the colours themselves, 16 is clear and 17 is the end, so learned runs
        // start at 18 and the first codes are 5 bits wide.
        const int clear = 1 << kBits, eoi = clear + 1;
        QByteArray data;
        uint32_t acc = 0;
        int accBits = 0, codeSize = kBits + 1;
        // Packs codes of changing width into bytes, from the low bit up; fewer than 8 bits are
        // left waiting after a call. With 5 bit codes, 16 followed by 1 gives the byte 0x30 and
        // leaves 2 bits.
        auto putCode = [&](int code) {
            acc |= uint32_t(code) << accBits;
            accBits += codeSize;
            while (accBits >= 8) {
                data.append(char(acc & 0xFF));
                acc >>= 8;
                accBits -= 8;
            }
        };
        // A run is stored as the code of its shorter form joined with its last pixel, so the key
        // has a fixed size however long the run is.
        QMap<qint64, int> dict;
        int next = eoi + 1;
        putCode(clear);
        int prefix = px[0];
        // The pixels 1 1 1 1 are sent as 16, 1, 18, 1, 17. The second pixel makes 1 1 a new entry
        // with code 18 and sends 1; the third finds that entry and sends nothing yet; the fourth
        // makes entry 19 and sends 18; the last pixel and the end code follow after the loop.
        for (size_t i = 1; i < px.size(); ++i) {
            const qint64 key = (qint64(prefix) << 8) | px[i];
            const auto it = dict.find(key);
            if (it != dict.end()) {
                prefix = *it;
                continue;
            }
            putCode(prefix);
            if (next < 4096) {
                dict.insert(key, next++);
                // Codes widen after next has passed the limit: once entry 32 is stored, next is 33
                // and the width goes from 5 to 6 bits. A reader completes each entry one code
                // later than the writer, so widening as soon as 31 is stored would put the two out
                // of step.
                if (next > (1 << codeSize) && codeSize < 12)
                    ++codeSize;
            } else {
                // GIF codes have at most 12 bits, so at 4096 the table is full. The clear code
                // goes out while the old width still holds; after it both sides start again with
                // an empty table and 5 bit codes.
                putCode(clear);
                dict.clear();
                next = eoi + 1;
                codeSize = kBits + 1;
            }
            // The pixel that broke the run starts the next one.
            prefix = px[i];
        }
        // The run that was still growing when the pixels ended has not been sent yet.
        putCode(prefix);
        putCode(eoi);
        // The remaining bits go out as a last byte, filled up with zeros.
        if (accBits > 0)
            data.append(char(acc & 0xFF));
        // The length of a block is a single byte, so a block holds at most 255 bytes: 600 bytes
        // are cut into 255, 255 and 90. The zero after the loop ends the list.
        for (int pos = 0; pos < data.size(); pos += 255) {
            const int n = int(std::min<qsizetype>(255, data.size() - pos));
            m_out.append(char(n));
            m_out.append(data.mid(pos, n));
        }
        m_out.append(char(0));
    }

    int m_w, m_h;
    // A copy of the caller's vector, so the writer does not depend on how long that one lives.
    std::vector<QRgb> m_palette;
    // Holds the file as it grows; the class itself never touches the disk, and callers save what
    // finish() returns.
    QByteArray m_out;
};

// The music dock's playing mark: four accent bars that rise and fall.
void equalizerGif()
{
    const int side = 32;
    // Index 0 is given to frame() as the transparent colour, so its black is not shown; index 1 is
    // the accent colour of the bars.
    const std::vector<QRgb> palette = {qRgb(0, 0, 0), qRgb(0xef, 0xfc, 0x35)};
    GifWriter gif(side, side, palette);
    const int frames = 12;
    // Start angles of the four waves, which keep the bars from moving in step.
    const double phase[4] = {0.0, 2.1, 4.0, 1.1};
    for (int f = 0; f < frames; ++f) {
        std::vector<uint8_t> px(side * side, 0);
        for (int bar = 0; bar < 4; ++bar) {
            const double t = f / double(frames) * 2 * M_PI;
            // The height lies between 8 and 26 px. Even bars go through one wave per loop and odd
            // bars through two; as both are whole waves, the last frame leads back into the first
            // without a jump. Bar 0 starts at 8 + 9 = 17.
            const int h = int(std::lround(8 + 18 * (0.5 + 0.5 * std::sin(t * (bar % 2 ? 2 : 1) + phase[bar]))));
            // Bars are 5 px wide and 7 px apart, so the last one covers columns 24 to 28 of 32.
            // Their feet stand on row 28, and the highest bar begins at row 3.
            const int x0 = 3 + bar * 7;
            for (int y = side - 3 - h; y < side - 3; ++y)
                for (int x = x0; x < x0 + 5; ++x)
                    px[y * side + x] = 1;
        }
        // Twelve frames of 0.08 s make a loop of 0.96 s.
        gif.frame(px, 8, 0);
    }
    const QString rel = kUi + QStringLiteral("music/resources/images/bgm/BGM_equalizer.gif");
    // No folder is created here. dockAndOtherBadges() and groupCovers() write into the same one,
    // and main() runs both before this function.
    QFile file(g_root + QLatin1Char('/') + rel);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(rel));
        std::exit(1);
    }
    file.write(gif.finish());
    ++g_written;
}

// The chat templates' previews: chat lines in each template's colours.
void chatTemplatePreviews()
{
    struct Look
    {
        // The id is part of the file name and also feeds the formula for the line lengths, so a
        // new id changes the picture as well.
        int id;
        QColor ground, name, text;
        bool bubbles;
    };
    const QList<Look> looks = {
        {1000, QColor("#f4f4f4"), QColor("#2a6df4"), QColor("#222222"), false},
        {1001, QColor("#2a2a2e"), QColor("#effc35"), QColor("#ffffff"), false},
        {1002, QColor("#4a8a82"), QColor("#ffffff"), QColor("#e8f4f2"), true},
        {1003, QColor("#f24fc4"), QColor("#ffffff"), QColor("#ffe8f8"), true},
        {1004, QColor("#effc35"), QColor("#111111"), QColor("#333333"), false},
    };
    const QString dir = kUi + QStringLiteral("main/resources/images/chat-template-source/");
    for (const Look &look : looks) {
        QImage img(196, 86, QImage::Format_RGB32);
        img.fill(QColor("#1e1e1f"));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(look.ground);
        p.drawRoundedRect(QRectF(14, 10, 168, 66), 8, 8);
        for (int line = 0; line < 3; ++line) {
            const double y = 20 + line * 17;
            // Gives 48, 62, 76 or 90 px by a fixed formula; id 1000 gets 48, 62 and 76 for its
            // three lines.
            const double len = 48 + ((look.id + line * 5) % 4) * 14;
            // Painted before the bars, so the bubble lies behind them. An alpha of 60 out of 255
            // lets the ground colour show through.
            if (look.bubbles) {
                p.setBrush(QColor(255, 255, 255, 60));
                p.drawRoundedRect(QRectF(22, y - 3, len + 36, 13), 6.5, 6.5);
            }
            p.setBrush(look.name);
            p.drawRoundedRect(QRectF(28, y, 22, 7), 3.5, 3.5);
            p.setBrush(look.text);
            p.drawRoundedRect(QRectF(54, y, len, 7), 3.5, 3.5);
        }
        p.end();
        // The picture holds bars and no text, so the same one is saved under both language codes.
        for (const char *lang : {"en", "ko"})
            savePng(dir + QStringLiteral("%1_%2.png").arg(QLatin1String(lang)).arg(look.id), img);
    }
}

// The frame over a chosen custom chat template.
void chatTemplateSelection()
{
    QString svg = svgOpen(471, 471);
    // The line is 16 px wide and centred on an edge 8 px inside, so its outer side meets the
    // border of the 471 px picture exactly. The fill is partly clear, which lets what lies below
    // show through.
    svg += QStringLiteral("<rect x=\"8\" y=\"8\" width=\"455\" height=\"455\" rx=\"24\" fill=\"#000000\" "
                          "fill-opacity=\"0.35\" stroke=\"#effc35\" stroke-width=\"16\"/>");
    svg += QStringLiteral("<circle cx=\"235.5\" cy=\"235.5\" r=\"64\" fill=\"#effc35\"/>");
    // The second pair after l repeats the command, so the tick runs from (205, 237) to (227, 259)
    // and on to (269, 213).
    svg += QStringLiteral("<path d=\"M205 237l22 22 42-46\" fill=\"none\" stroke=\"#111111\" stroke-width=\"14\" "
                          "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>");
    svg += QStringLiteral("\n</svg>\n");
    writeText(kUi + QStringLiteral("main/resources/images/text-template/select.svg"), svg);
}

// The music dock's cover of a song without one.
void defaultCover()
{
    QImage img(130, 130, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 130, 130);
    g.setColorAt(0, QColor("#ff9a3c"));
    g.setColorAt(1, QColor("#f25c05"));
    p.fillRect(img.rect(), g);
    // A box of 64 px at 33 is centred in 130 px. The gradient before it has already covered the
    // undefined pixels of the new picture.
    paintPicto(p, "music", QRectF(33, 33, 64, 64), QColor(255, 255, 255, 235), 3.5);
    p.end();
    savePng(kUi + QStringLiteral("music/resources/images/bgm/bgm-default.png"), img);
}

// An animated picture from painted frames, each matched to the nearest colour
// of a small palette.
void writeGif(const QString &rel, const QSize &size, const std::vector<QRgb> &palette, int frames, int delayCs,
              const std::function<void(QPainter &, int)> &paint)
{
    // The palette can have at most 16 colours: GifWriter stores no more, and an index of 16 or
    // above would be taken for a control code or a learned run.
    GifWriter gif(size.width(), size.height(), palette);
    for (int f = 0; f < frames; ++f) {
        // Each frame starts on a new picture with undefined pixels, so paint has to cover the
        // whole area; nothing is carried over from the frame before.
        QImage img(size, QImage::Format_RGB32);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        paint(p, f);
        p.end();
        std::vector<uint8_t> px(size_t(size.width() * size.height()));
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                // Antialiasing produces mixed colours, so a pixel takes the entry with the
                // smallest squared distance in red, green and blue. On a tie the earlier entry
                // stays. The largest distance is 3 x 255 x 255 = 195075, well within an int.
                int best = 0, bestDist = INT_MAX;
                for (int i = 0; i < int(palette.size()); ++i) {
                    const int dr = qRed(c) - qRed(palette[i]), dg = qGreen(c) - qGreen(palette[i]),
                              db = qBlue(c) - qBlue(palette[i]);
                    const int dist = dr * dr + dg * dg + db * db;
                    if (dist < bestDist)
                        bestDist = dist, best = i;
                }
                px[size_t(y * size.width() + x)] = uint8_t(best);
            }
        }
        // -1 makes the frames opaque, so the background colour has to be in the palette.
        gif.frame(px, delayCs, -1);
    }
    // As in equalizerGif(), the folder has to exist. For the pictures written through this
    // function, addSourceIcons() and addSourceIllustrations() have put files there earlier in
    // main().
    QFile file(g_root + QLatin1Char('/') + rel);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(rel));
        std::exit(1);
    }
    file.write(gif.finish());
    ++g_written;
}

// The add-source dialog's moving pictures: a sticker that pops and a gift that bounces.
void addSourceAnimations()
{
    const QString dir = kUi + QStringLiteral("main/resources/images/add-source-view/");
    const QColor bg("#1e1e1f"), accent("#effc35"), white("#ffffff");
    std::vector<QRgb> palette;
    // Two ramps supply shades for the soft edges of the drawings: entries 0 to 7 lead from the
    // background to the accent colour, and 8 to 14 lead from near the background to white.
    for (int i = 0; i < 8; ++i) {
        const double t = i / 7.0;
        palette.push_back(qRgb(int(bg.red() + (accent.red() - bg.red()) * t),
                               int(bg.green() + (accent.green() - bg.green()) * t),
                               int(bg.blue() + (accent.blue() - bg.blue()) * t)));
    }
    // Starts at 1 because t = 0 would give the background again, which is already entry 0.
    for (int i = 1; i <= 7; ++i) {
        const double t = i / 7.0;
        palette.push_back(qRgb(int(bg.red() + (255 - bg.red()) * t), int(bg.green() + (255 - bg.green()) * t),
                               int(bg.blue() + (255 - bg.blue()) * t)));
    }
    // The sixteenth entry, which fills the table of GifWriter.
    palette.push_back(qRgb(0x5a, 0x5a, 0x60));
    const int frames = 12;
    writeGif(dir + QStringLiteral("giphy.gif"), QSize(140, 126), palette, frames, 8, [&](QPainter &p, int f) {
        p.fillRect(QRect(0, 0, 140, 126), bg);
        // One full wave over the twelve frames: the side swings between about 56 and 72 px around
        // a fixed centre, and the loop closes without a jump.
        const double scale = 1.0 + 0.12 * std::sin(f / double(frames) * 2 * M_PI);
        const double side = 64 * scale;
        paintPicto(p, "sticker", QRectF(70 - side / 2, 60 - side / 2, side, side), accent, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(white);
        for (int i = 0; i < 3; ++i) {
            // The three dots are a third of a turn apart and make one round per loop, on an
            // ellipse around the sticker's centre.
            const double a = (f / double(frames) + i / 3.0) * 2 * M_PI;
            p.drawEllipse(QPointF(70 + 50 * std::cos(a), 60 + 40 * std::sin(a)), 3, 3);
        }
    });
    writeGif(dir + QStringLiteral("taviksponsor.gif"), QSize(224, 126), palette, frames, 8, [&](QPainter &p, int f) {
        p.fillRect(QRect(0, 0, 224, 126), bg);
        // Half a wave per loop: the lift is 0 at frame 0, 10 px at frame 6 and small again at
        // frame 11, so the gift comes down just as the loop starts again.
        const double lift = 10 * std::abs(std::sin(f / double(frames) * M_PI));
        paintPicto(p, "gift", QRectF(80, 24 - lift, 64, 64), accent, 3);
        p.setPen(Qt::NoPen);
        p.setBrush(white);
        p.drawRoundedRect(QRectF(62, 98, 100, 5), 2.5, 2.5);
    });
}

} // namespace

// The subset of SVG path data the pictograms use: M L H V C S Q A Z, absolute and
// relative.
QPainterPath vexSvgPath(const QString &d)
{
    QPainterPath path;
    int i = 0;
    const int n = d.size();
    // cmd keeps its value from one round to the next, so coordinates without a letter repeat the
    // last command. Text that starts with a number has no command yet and ends up in the default
    // case.
    QChar cmd;
    // cur is the current point, start is where the subpath began, and lastCtrl is the second
    // control point of the latest cubic curve, which S needs.
    QPointF cur, start, lastCtrl;
    bool prevCubic = false;
    auto skip = [&] {
        while (i < n && (d[i].isSpace() || d[i] == QLatin1Char(',')))
            ++i;
    };
    // Reads one number and moves i behind it. A sign counts just at the beginning and a point just
    // once, so 2-0.8 is read as 2 and -0.8, and 1.5.5 as 1.5 and 0.5. Exponents are not
    // understood, and a place without digits gives 0.
    auto number = [&]() -> double {
        skip();
        int j = i;
        if (j < n && (d[j] == QLatin1Char('-') || d[j] == QLatin1Char('+')))
            ++j;
        bool dot = false;
        while (j < n && (d[j].isDigit() || (d[j] == QLatin1Char('.') && !dot))) {
            if (d[j] == QLatin1Char('.'))
                dot = true;
            ++j;
        }
        const double v = d.mid(i, j - i).toDouble();
        i = j;
        return v;
    };
    // A flag is a single character, and SVG allows flags to follow each other without a gap, as in
    // 01. number() would read those two as one value.
    auto flag = [&]() -> bool {
        skip();
        return d[i++] == QLatin1Char('1');
    };
    // Finds the circle through both end points and passes the arc to Qt. For M9 12a3 3 0 1 0 6 0
    // the chord is 6 long, the radius 3 and the centre (12, 12). The angle goes from 180 degrees
    // to 0 against the clock, which draws the lower half of the circle.
    auto arcTo = [&](double rx, double ry, bool large, bool sweep, QPointF to) {
        // Endpoint to centre form for circles (the pictograms draw circular arcs).
        const double r = std::max(rx, ry);
        const QPointF mid = (cur + to) / 2;
        const QPointF delta = to - cur;
        const double dist = std::hypot(delta.x(), delta.y());
        // End points that coincide give no chord to build on, so nothing is drawn; the test also
        // protects the division by dist below.
        if (dist < 1e-9)
            return;
        // A radius shorter than half the chord cannot reach both points, so it is raised to that
        // half, as SVG prescribes. The max() in the next line keeps a rounding error from putting
        // a negative number under the root.
        const double rr = std::max(r, dist / 2);
        const double h = std::sqrt(std::max(0.0, rr * rr - dist * dist / 4));
        QPointF normal(-delta.y() / dist, delta.x() / dist);
        // Two circles of this radius pass through both points, with centres on opposite sides of
        // the chord. Different flags take the one in the direction of normal, equal flags the
        // other.
        const double sign = (large == sweep) ? -1.0 : 1.0;
        const QPointF centre = mid + normal * (h * sign);
        const double a0 = std::atan2(cur.y() - centre.y(), cur.x() - centre.x());
        double a1 = std::atan2(to.y() - centre.y(), to.x() - centre.x());
        double sweepAngle = a1 - a0;
        // The difference of two atan2() results can describe the arc the wrong way round. A full
        // turn is added or removed until its sign fits the flag: in SVG's coordinates, where y
        // points down, sweep means a growing angle.
        if (sweep && sweepAngle < 0)
            sweepAngle += 2 * M_PI;
        if (!sweep && sweepAngle > 0)
            sweepAngle -= 2 * M_PI;
        const QRectF rect(centre.x() - rr, centre.y() - rr, 2 * rr, 2 * rr);
        // Qt measures in degrees and counts them against the clock, opposite to the angles here,
        // so both values change sign. The arc begins at cur, so the line Qt draws to its start has
        // no length.
        path.arcTo(rect, -a0 * 180 / M_PI, -sweepAngle * 180 / M_PI);
    };
    while (i < n) {
        skip();
        // Spaces at the end of the text are consumed by skip() and leave nothing to read.
        if (i >= n)
            break;
        if (d[i].isLetter())
            cmd = d[i++];
        // Taken before the switch, because M changes cmd, and copied to prevCubic after it, so
        // that S sees the kind of the command before its own.
        const bool cubic = cmd.toUpper() == QLatin1Char('C') || cmd.toUpper() == QLatin1Char('S');
        const bool rel = cmd.isLower();
        // Relative coordinates count from the point where the command began. All points of one
        // curve use this base, which stays fixed while cur moves on.
        const QPointF base = rel ? cur : QPointF(0, 0);
        switch (cmd.toUpper().toLatin1()) {
        case 'M': {
            // Separate declarators are evaluated from left to right, so x is read before y. As two
            // arguments of one call, the reads could happen in either order.
            const double x = number(), y = number();
            cur = base + QPointF(x, y);
            start = cur;
            path.moveTo(cur);
            // By SVG's rule, further pairs after a move are lines, absolute or relative like the
            // move itself.
            cmd = rel ? QLatin1Char('l') : QLatin1Char('L');
            break;
        }
        case 'L': {
            const double x = number(), y = number();
            cur = base + QPointF(x, y);
            path.lineTo(cur);
            break;
        }
        case 'H': {
            const double x = number();
            cur.setX(rel ? cur.x() + x : x);
            path.lineTo(cur);
            break;
        }
        case 'V': {
            const double y = number();
            cur.setY(rel ? cur.y() + y : y);
            path.lineTo(cur);
            break;
        }
        case 'C': {
            const double x1 = number(), y1 = number(), x2 = number(), y2 = number(), x = number(), y = number();
            lastCtrl = base + QPointF(x2, y2);
            path.cubicTo(base + QPointF(x1, y1), lastCtrl, base + QPointF(x, y));
            cur = base + QPointF(x, y);
            break;
        }
        case 'S': {
            const double x2 = number(), y2 = number(), x = number(), y = number();
            // Mirrors the last control point at cur, so that the two curves join smoothly; when no
            // cubic curve came before, cur itself is used. In the eye drawing the first s
            // therefore starts with (2, 12), and the S after it mirrors (5.8, 5.5) at (12, 5.5)
            // and gets (18.2, 5.5).
            const QPointF c1 = prevCubic ? cur * 2 - lastCtrl : cur;
            lastCtrl = base + QPointF(x2, y2);
            path.cubicTo(c1, lastCtrl, base + QPointF(x, y));
            cur = base + QPointF(x, y);
            break;
        }
        case 'Q': {
            const double x1 = number(), y1 = number(), x = number(), y = number();
            path.quadTo(base + QPointF(x1, y1), base + QPointF(x, y));
            cur = base + QPointF(x, y);
            break;
        }
        case 'A': {
            const double rx = number(), ry = number();
            // Reads the rotation of the ellipse and drops it, since a circle looks the same at any
            // angle. It still has to be read, or the flags after it would be taken from the wrong
            // place.
            number();
            const bool large = flag(), sweep = flag();
            const double x = number(), y = number();
            const QPointF to = base + QPointF(x, y);
            arcTo(rx, ry, large, sweep, to);
            // Taken from the text and not from the computed arc, so rounding does not add up over
            // a chain of relative commands.
            cur = to;
            break;
        }
        case 'Z':
            path.closeSubpath();
            // In SVG the current point goes back to the start of the subpath after Z.
            // closeSubpath() resets Qt's own point, so the next part should begin with a move, as
            // it does in the pictograms.
            cur = start;
            break;
        // Letters outside the subset arrive here, T for example. Ending the program keeps a
        // half-read drawing from being painted.
        default:
            std::fprintf(stderr, "unknown path command in %s\n", qPrintable(d));
            std::exit(1);
        }
        prevCubic = cubic;
    }
    return path;
}

int main(int argc, char **argv)
{
    // Takes exactly one argument, the directory below which the files are written; anything else
    // prints the usage and returns 2, apart from the 1 used for failed writes.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <repository root>\n", argv[0]);
        return 2;
    }
    // Has to be set before QGuiApplication is built, because that is when Qt loads its platform
    // plug-in; offscreen works without a display. The application object is needed for the fonts
    // behind the word outlines.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Has to come before the first generator, since the writers read it for each path.
    g_root = QString::fromLocal8Bit(argv[1]);
    // The order matters for the GIF files, whose writers create no folders: addSourceIcons() has
    // to run before addSourceAnimations(), and dockAndOtherBadges() or groupCovers() before
    // equalizerGif().
    mainFrameIcons();
    addSourceIcons();
    channelIcons();
    policyPlatformIcons();
    dockAndOtherBadges();
    viewerCountTemplates();
    groupCovers();
    accountAndShareIcons();
    signInMarks();
    windowLogo();
    searchBoxIcons();
    sceneBadgeTextures();
    addSourceIllustrations();
    addSourceAnimations();
    defaultCover();
    chatTemplateSelection();
    chatTemplatePreviews();
    equalizerGif();
    // The writers end the program when a file cannot be opened, so this line appears after all
    // generators have run through.
    std::printf("%d files written\n", g_written);
    return 0;
}
