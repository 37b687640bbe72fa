/*
 * Encodes a list of pictures as one animated GIF in memory and writes it to disk in a single call
 * at the end. A first pass turns pixels into indices and collects one palette shared by the whole
 * file; a second pass emits one image block per frame from those indices. The palette must be
 * complete before the header goes out, so a set with too many colours is refused before the file
 * is opened.
 */
#pragma once

// Writes small GIF files with exact colours for the graphics tests and the
// compositor benchmark. Up to 127 opaque colours; alpha below 128 becomes the
// transparent index. The LZW stream uses 8-bit codes only (a clear code every
// 100 pixels), which every decoder reads.

#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>

#include <map>
#include <vector>

inline bool vexWriteTestGif(const QString &path, const std::vector<QImage> &frames, const std::vector<int> &delaysCs,
                            bool loopForever)
{
    if (frames.empty() || frames.size() != delaysCs.size())
        return false;
    // The first frame sets the size for the whole file. Later frames are read over this same area,
    // so they must be at least as large.
    const int w = frames.front().width();
    const int h = frames.front().height();
    std::map<QRgb, int> palette;
    std::vector<QRgb> colours(128, 0);
    std::vector<std::vector<uint8_t>> indices;
    for (const QImage &frame : frames) {
        const QImage img = frame.convertToFormat(QImage::Format_ARGB32);
        std::vector<uint8_t> idx;
        idx.reserve(size_t(w) * size_t(h));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const QRgb px = img.pixel(x, y);
                if (qAlpha(px) < 128) {
                    idx.push_back(0);
                    continue;
                }
                const QRgb key = px | 0xFF000000u;
                auto it = palette.find(key);
                if (it == palette.end()) {
                    // Colours take indices 1 to 127, because 0 is the transparent one and 128 is
                    // already the LZW clear code.
                    if (palette.size() >= 127)
                        return false;
                    it = palette.emplace(key, int(palette.size()) + 1).first;
                    colours[size_t(it->second)] = key;
                }
                idx.push_back(uint8_t(it->second));
            }
        }
        indices.push_back(std::move(idx));
    }

    QByteArray out("GIF89a");
    // GIF stores numbers low byte first: 320 becomes 0x40, 0x01.
    auto u16 = [&](int v) {
        out.append(char(v & 0xFF));
        out.append(char((v >> 8) & 0xFF));
    };
    u16(w);
    u16(h);
    out.append(char(0xE6)); // global table of 128 colours
    out.append(char(0));
    out.append(char(0));
    for (QRgb c : colours) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    if (loopForever) {
        out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
        u16(0);
        out.append(char(0));
    }
    for (size_t f = 0; f < frames.size(); ++f) {
        out.append("\x21\xF9\x04", 3);
        out.append(char((1 << 2) | 1)); // keep the frame, index 0 transparent
        u16(delaysCs[f]);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2C));
        u16(0);
        u16(0);
        u16(w);
        u16(h);
        out.append(char(0));
        out.append(char(7)); // LZW minimum code size
        QByteArray codes;
        codes.append(char(128));
        int run = 0;
        for (uint8_t index : indices[f]) {
            codes.append(char(index));
            // After a clear, 100 pixels add table entries 130 to 228. That stays below 256, where
            // a decoder would switch to 9-bit codes.
            if (++run == 100) {
                codes.append(char(128));
                run = 0;
            }
        }
        codes.append(char(129));
        // A data sub-block holds at most 255 bytes behind its length byte, so 600 codes go out as
        // 255, 255 and 90.
        for (qsizetype pos = 0; pos < codes.size(); pos += 255) {
            const qsizetype len = std::min<qsizetype>(255, codes.size() - pos);
            out.append(char(len));
            out.append(codes.mid(pos, len));
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}
