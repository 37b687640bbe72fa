#pragma once
// Reads an animated PNG picture: the whole file is decoded at the first read
// (FFmpeg's APNG demuxer and decoder, which also compose each frame over the
// previous ones), then the frames are handed out one by one with their delays.
// A picture without animation chunks gives its one frame.
#include <QImage>
#include <QImageIOHandler>
#include <QList>

class VEXApngHandler : public QImageIOHandler
{
public:
    bool canRead() const override;
    bool read(QImage *image) override;
    bool supportsOption(ImageOption option) const override;
    QVariant option(ImageOption option) const override;
    int imageCount() const override;
    int loopCount() const override;
    int nextImageDelay() const override;
    int currentImageNumber() const override;
    bool jumpToNextImage() override;
    bool jumpToImage(int imageNumber) override;

    // Whether the device starts with the PNG signature (the device is not moved).
    static bool canRead(QIODevice *device);
    // Decodes every frame of an APNG file's bytes; false with an error text on failure.
    static bool decode(const QByteArray &bytes, QList<QImage> &frames, QList<int> &delays, QString *error = nullptr);

private:
    bool ensureDecoded() const;

    mutable bool m_tried = false;
    mutable bool m_ok = false;
    mutable QList<QImage> m_frames;
    mutable QList<int> m_delays;
    int m_next = 0;
};
