// Filters driven by an image file: "mask_filter" ("type" names the mask or blend kind,
// "image_path", "color", "opacity" 0..1, "stretch") and "clut_filter" ("image_path" a
// look-up table: a .cube file or a square PNG of N*N tiles, "clut_amount" 0..1,
// "passthrough_alpha").
#include "cpu-filter.h"
#include "filters.h"

#include "rir/rir-properties.h"

#include <QFile>
#include <QImage>
#include <QString>
#include <QTextStream>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace vex::modules {
namespace {

// Color and Alpha scale the whole premultiplied pixel, its alpha included. Multiply, Add and
// Subtract change the colour only and leave the alpha as it was.
enum class MaskKind { Color, Alpha, Multiply, Add, Subtract };

// Matches by substring, so the full names offered by properties, such as
// "blend_mul_filter.effect", are found by their stems. Whatever matches none of them,
// "mask_color_filter.effect" included, becomes Color.
MaskKind mask_kind(const std::string &type)
{
    if (type.find("mask_alpha") != std::string::npos)
        return MaskKind::Alpha;
    if (type.find("blend_mul") != std::string::npos)
        return MaskKind::Multiply;
    if (type.find("blend_add") != std::string::npos)
        return MaskKind::Add;
    if (type.find("blend_sub") != std::string::npos)
        return MaskKind::Subtract;
    return MaskKind::Color;
}

struct Mask
{
    struct Params
    {
        MaskKind kind = MaskKind::Color;
        std::shared_ptr<const QImage> image; // straight ARGB32
        uint32_t color = 0xFFFFFFFFu;
        double opacity = 1.0;
        bool stretch = false;
    };
    // The file is decoded here, once per read of the settings, so that apply only touches pixels
    // in memory. An empty path or an image that can't be loaded leaves p.image null, which neutral
    // reports.
    static Params read(rir_data_t *s)
    {
        Params p;
        p.kind = mask_kind(rir_data_get_string(s, "type"));
        const QString path = QString::fromUtf8(rir_data_get_string(s, "image_path"));
        if (!path.isEmpty()) {
            QImage image(path);
            // ARGB32 gives apply 32-bit pixels it can read as QRgb, with colour that is not
            // multiplied by alpha. The shared pointer lets copies of Params use one image.
            if (!image.isNull())
                p.image = std::make_shared<const QImage>(image.convertToFormat(QImage::Format_ARGB32));
        }
        p.color = uint32_t(rir_data_get_int(s, "color"));
        const double opacity = rir_data_get_double(s, "opacity");
        // std::clamp would hand a NaN through unchanged, so values that are not finite are
        // replaced first.
        p.opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
        p.stretch = rir_data_get_bool(s, "stretch");
        return p;
    }
    // apply dereferences p.image without a check, so it must not run on parameters for which this
    // is true.
    static bool neutral(const Params &p) { return !p.image; }
    static void defaults(rir_data_t *s)
    {
        rir_data_set_default_string(s, "type", "mask_color_filter.effect");
        rir_data_set_default_int(s, "color", 0xFFFFFF);
        rir_data_set_default_double(s, "opacity", 1.0);
        rir_data_set_default_bool(s, "stretch", false);
    }
    static rir_properties_t *properties()
    {
        rir_properties_t *props = rir_properties_create();
        rir_property_t *type = rir_properties_add_list(props, "type", rir_module_text("Mask.Type"), RIR_COMBO_TYPE_LIST,
                                                       RIR_COMBO_FORMAT_STRING);
        rir_property_list_add_string(type, rir_module_text("Mask.Type.Color"), "mask_color_filter.effect");
        rir_property_list_add_string(type, rir_module_text("Mask.Type.Alpha"), "mask_alpha_filter.effect");
        rir_property_list_add_string(type, rir_module_text("Mask.Type.Multiply"), "blend_mul_filter.effect");
        rir_property_list_add_string(type, rir_module_text("Mask.Type.Add"), "blend_add_filter.effect");
        rir_property_list_add_string(type, rir_module_text("Mask.Type.Subtract"), "blend_sub_filter.effect");
        rir_properties_add_path(props, "image_path", rir_module_text("Path"), RIR_PATH_FILE,
                                "Images (*.bmp *.jpg *.jpeg *.tga *.gif *.png)", nullptr);
        rir_properties_add_color(props, "color", rir_module_text("Color"));
        rir_properties_add_float_slider(props, "opacity", rir_module_text("Opacity"), 0.0, 1.0, 0.0001);
        rir_properties_add_bool(props, "stretch", rir_module_text("Mask.Stretch"));
        return props;
    }
    // Works in place on tightly packed premultiplied BGRA rows. For each pixel it finds the
    // matching mask pixel, tints it with the colour setting, then either scales the pixel or
    // blends into its colour.
    static void apply(const Params &p, uint8_t *data, uint32_t cx, uint32_t cy)
    {
        const QImage &mask = *p.image;
        const int mw = mask.width(), mh = mask.height();
        // Without stretching the mask keeps its size, centred on the picture.
        const int ox = (int(cx) - mw) / 2, oy = (int(cy) - mh) / 2;
        const double cr = color_channel(p.color, 0), cg = color_channel(p.color, 1), cb = color_channel(p.color, 2);
        for (uint32_t y = 0; y < cy; ++y) {
            for (uint32_t x = 0; x < cx; ++x) {
                uint8_t *px = data + (size_t(y) * cx + x) * 4;
                int mx, my;
                if (p.stretch) {
                    // Samples at pixel centres: with cx = 4 and mw = 2, columns 0 to 3 read mask
                    // columns 0, 0, 1 and 1. The result stays below mw, and the 64-bit product
                    // leaves room for large sizes.
                    mx = int((uint64_t(x) * 2 + 1) * uint64_t(mw) / (uint64_t(cx) * 2));
                    my = int((uint64_t(y) * 2 + 1) * uint64_t(mh) / (uint64_t(cy) * 2));
                } else {
                    // A picture 100 wide with a mask 40 wide gives ox = 30, so column 30 reads
                    // mask column 0. A mask 200 wide gives ox = -50, and its middle 100 columns
                    // are used.
                    mx = int(x) - ox;
                    my = int(y) - oy;
                }
                // Outside the mask m stays fully transparent. Color and Alpha therefore clear the
                // pixel there, while the three blends leave it as it is.
                QRgb m = 0;
                if (mx >= 0 && my >= 0 && mx < mw && my < mh)
                    m = reinterpret_cast<const QRgb *>(mask.constScanLine(my))[mx];
                const double ma = qAlpha(m) / 255.0;
                const double mr = qRed(m) / 255.0 * cr, mg = qGreen(m) / 255.0 * cg, mb = qBlue(m) / 255.0 * cb;
                const double a = px[3] / 255.0;
                double r = px[2] / 255.0, g = px[1] / 255.0, b = px[0] / 255.0; // premultiplied
                double scale = 1.0;
                switch (p.kind) {
                case MaskKind::Color:
                    // The mean of the tinted channels acts as coverage: an opaque mask pixel of 1,
                    // 0.5 and 0 at full opacity halves the pixel.
                    scale = (mr + mg + mb) / 3.0 * ma * p.opacity;
                    break;
                case MaskKind::Alpha:
                    scale = ma * p.opacity;
                    break;
                case MaskKind::Multiply:
                    // The factor runs from 1 towards the mask colour as ma * opacity grows: mr =
                    // 0.5 at half strength gives 0.75.
                    r *= 1.0 + (mr - 1.0) * ma * p.opacity;
                    g *= 1.0 + (mg - 1.0) * ma * p.opacity;
                    b *= 1.0 + (mb - 1.0) * ma * p.opacity;
                    break;
                case MaskKind::Add:
                    // The mask colour is straight, so it is multiplied by a to match the
                    // premultiplied pixel. The cap at a keeps colour from exceeding alpha: a = 0.5
                    // and r = 0.3 plus a full red mask gives 0.8, held to 0.5.
                    r = std::min(a, r + mr * ma * p.opacity * a);
                    g = std::min(a, g + mg * ma * p.opacity * a);
                    b = std::min(a, b + mb * ma * p.opacity * a);
                    break;
                case MaskKind::Subtract:
                    r = std::max(0.0, r - mr * ma * p.opacity * a);
                    g = std::max(0.0, g - mg * ma * p.opacity * a);
                    b = std::max(0.0, b - mb * ma * p.opacity * a);
                    break;
                }
                // Scaling colour and alpha by the same factor keeps the pixel correctly
                // premultiplied.
                px[0] = unit_to_byte(b * scale);
                px[1] = unit_to_byte(g * scale);
                px[2] = unit_to_byte(r * scale);
                px[3] = unit_to_byte(a * scale);
            }
        }
    }
};

// A cube of size^3 RGB entries, red fastest.
struct Lut
{
    int size = 0;
    std::vector<float> rgb;

    // Indices are not checked, so callers keep each within 0 to size - 1. For size 2, at(1, 0, 1)
    // is entry 5 and starts at float 15.
    const float *at(int r, int g, int b) const { return &rgb[(size_t(b) * size * size + size_t(g) * size + r) * 3]; }
};

// Reads a text table line by line: the size line must come before the first data row, and each
// data row adds one RGB entry in file order, which must be red fastest to suit Lut::at. A
// malformed table gives null, which leaves the filter neutral.
std::shared_ptr<const Lut> load_cube(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return nullptr;
    auto lut = std::make_shared<Lut>();
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (line.startsWith("LUT_3D_SIZE")) {
            // toInt gives 0 for text that is no number, which the range check below then rejects.
            lut->size = line.section(' ', -1).toInt();
            // lookup needs two entries along each axis to blend between. The upper limit bounds
            // the memory: 256 steps already take about 50 million floats.
            if (lut->size < 2 || lut->size > 256)
                return nullptr;
            lut->rgb.reserve(size_t(lut->size) * lut->size * lut->size * 3);
            continue;
        }
        if (!line[0].isDigit() && line[0] != '-' && line[0] != '.')
            continue; // TITLE, DOMAIN_MIN/MAX and other keywords
        const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
        if (parts.size() != 3 || lut->size == 0)
            return nullptr;
        for (const QString &v : parts)
            lut->rgb.push_back(v.toFloat());
    }
    // Lut::at trusts size, so a table with too few or too many rows is refused here.
    if (lut->size == 0 || lut->rgb.size() != size_t(lut->size) * lut->size * lut->size * 3)
        return nullptr;
    return lut;
}

// A square image of n x n tiles, each n*n pixels: red across a tile, green down it, blue
// through the tiles row by row (512x512 holds a 64-step cube).
std::shared_ptr<const Lut> load_image_lut(const QString &path)
{
    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    if (image.isNull() || image.width() != image.height())
        return nullptr;
    const int side = image.width();
    // For a side of 512 the cube root is 8, giving 8 x 8 tiles and a cube of 64 steps. Rounding
    // absorbs floating-point error, and the integer check below rejects sides that are not exact
    // cubes, such as 500.
    const int tiles = int(std::lround(std::cbrt(double(side))));
    if (tiles * tiles * tiles != side)
        return nullptr;
    auto lut = std::make_shared<Lut>();
    lut->size = tiles * tiles;
    const int n = lut->size;
    lut->rgb.resize(size_t(n) * n * n * 3);
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                // With 8 tiles of 64 pixels, b = 9 lies in column 1, row 1, so r = 3 and g = 5
                // read pixel (67, 69).
                const int x = (b % tiles) * n + r, y = (b / tiles) * n + g;
                const QRgb c = reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
                float *dst = &lut->rgb[(size_t(b) * n * n + size_t(g) * n + r) * 3];
                dst[0] = qRed(c) / 255.0f;
                dst[1] = qGreen(c) / 255.0f;
                dst[2] = qBlue(c) / 255.0f;
            }
    return lut;
}

// Trilinear look-up of a straight colour.
void lookup(const Lut &lut, double r, double g, double b, double out[3])
{
    const double m = lut.size - 1;
    const double fr = r * m, fg = g * m, fb = b * m;
    // The cell's lower corner stops one short of the last entry so that its upper neighbour
    // exists. With 64 steps an input of 1.0 gives 63, so cell 62 is used with a fraction of 1.
    // Inputs must lie within 0 to 1.
    const int r0 = std::min(int(fr), lut.size - 2), g0 = std::min(int(fg), lut.size - 2),
              b0 = std::min(int(fb), lut.size - 2);
    const double tr = fr - r0, tg = fg - g0, tb = fb - b0;
    for (int k = 0; k < 3; ++k) {
        auto v = [&](int dr, int dg, int db) { return double(lut.at(r0 + dr, g0 + dg, b0 + db)[k]); };
        // Blends the cell's eight corners along red, then the four results along green, then the
        // last two along blue.
        const double c00 = v(0, 0, 0) * (1 - tr) + v(1, 0, 0) * tr;
        const double c10 = v(0, 1, 0) * (1 - tr) + v(1, 1, 0) * tr;
        const double c01 = v(0, 0, 1) * (1 - tr) + v(1, 0, 1) * tr;
        const double c11 = v(0, 1, 1) * (1 - tr) + v(1, 1, 1) * tr;
        const double c0 = c00 * (1 - tg) + c10 * tg, c1 = c01 * (1 - tg) + c11 * tg;
        out[k] = c0 * (1 - tb) + c1 * tb;
    }
}

struct Clut
{
    struct Params
    {
        std::shared_ptr<const Lut> lut;
        double amount = 1.0;
        bool passthrough_alpha = false;
    };
    static Params read(rir_data_t *s)
    {
        Params p;
        const QString path = QString::fromUtf8(rir_data_get_string(s, "image_path"));
        // The extension alone picks the loader, whatever its case; other names are treated as
        // tiled images. Either loader may return null.
        if (!path.isEmpty())
            p.lut = path.endsWith(".cube", Qt::CaseInsensitive) ? load_cube(path) : load_image_lut(path);
        const double amount = rir_data_get_double(s, "clut_amount");
        p.amount = std::isfinite(amount) ? std::clamp(amount, 0.0, 1.0) : 1.0;
        p.passthrough_alpha = rir_data_get_bool(s, "passthrough_alpha");
        return p;
    }
    // Guards apply, which dereferences the table unchecked. An amount of 0 would give back the
    // input colour anyway.
    static bool neutral(const Params &p) { return !p.lut || p.amount <= 0.0; }
    static void defaults(rir_data_t *s)
    {
        rir_data_set_default_double(s, "clut_amount", 1.0);
        rir_data_set_default_bool(s, "passthrough_alpha", false);
    }
    static rir_properties_t *properties()
    {
        rir_properties_t *props = rir_properties_create();
        rir_properties_add_path(props, "image_path", rir_module_text("Path"), RIR_PATH_FILE,
                                "Look-up tables (*.cube *.png)", nullptr);
        rir_properties_add_float_slider(props, "clut_amount", rir_module_text("Clut.Amount"), 0.0, 1.0, 0.0001);
        rir_properties_add_bool(props, "passthrough_alpha", rir_module_text("Clut.PassthroughAlpha"));
        return props;
    }
    static void apply(const Params &p, uint8_t *data, uint32_t cx, uint32_t cy)
    {
        for (size_t i = 0; i < size_t(cx) * cy; ++i) {
            uint8_t *px = data + i * 4;
            const double a = px[3] / 255.0;
            // A fully transparent pixel has no colour to recover by division, so it stays
            // untouched here.
            if (a <= 0.0 && !p.passthrough_alpha)
                continue;
            // With pass-through alpha the colour is taken as it is stored, else unpremultiplied.
            const double div = p.passthrough_alpha || a <= 0.0 ? 1.0 : a;
            // Colour stored above its alpha would divide to more than 1 and send lookup past the
            // end of the table, hence the cap.
            const double r = std::min(1.0, px[2] / 255.0 / div), g = std::min(1.0, px[1] / 255.0 / div),
                         b = std::min(1.0, px[0] / 255.0 / div);
            double out[3];
            lookup(*p.lut, r, g, b, out);
            const double mul = p.passthrough_alpha ? 1.0 : a;
            // The amount mixes the input with the table's colour: 0.5 mapped to 0.9 at amount 0.5
            // gives 0.7. The result is premultiplied again, and px[3] is never written.
            px[2] = unit_to_byte((r + (out[0] - r) * p.amount) * mul);
            px[1] = unit_to_byte((g + (out[1] - g) * p.amount) * mul);
            px[0] = unit_to_byte((b + (out[2] - b) * p.amount) * mul);
        }
    }
};

} // namespace

void register_image_filters()
{
    // Mask and Clut carry the same static members under the same names, so one template can serve
    // both.
    register_cpu_filter<Mask>("mask_filter", "MaskFilter");
    register_cpu_filter<Clut>("clut_filter", "ClutFilter");
}

} // namespace vex::modules
