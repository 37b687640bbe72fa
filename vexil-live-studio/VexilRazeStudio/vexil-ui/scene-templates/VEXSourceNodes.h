#pragma once
// The source kinds of the template format that move file paths between the
// package (relative to its folder) and the user's machine (absolute), or give
// the record the shape their source type expects. A file reference of a
// package that leads outside the package folder fails the load.
#include "VEXBaseNode.h"

// "ffmpeg_source": the media file travels under its file name.
class VEXMediaNode : public VEXBaseNode
{
    Q_OBJECT
public:
    using VEXBaseNode::VEXBaseNode;
    int load(const QJsonObject &input) override;
    void save(QJsonObject &output) override;
    bool doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context) override;

private:
    QString mediaPath;
};

// "image_source": only the image file travels.
class VEXImageNode : public VEXBaseNode
{
    Q_OBJECT
public:
    using VEXBaseNode::VEXBaseNode;
    int load(const QJsonObject &input) override;
    void save(QJsonObject &output) override;
    bool doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context) override;

private:
    QString imagePath;
};

// "syphon-input": a placeholder picture and the capture's size.
class VEXGameCaptureNode : public VEXBaseNode
{
    Q_OBJECT
public:
    using VEXBaseNode::VEXBaseNode;
    int load(const QJsonObject &input) override;
    void save(QJsonObject &output) override;
    bool doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context) override;

private:
    QString placeholderPath;
    int width = 0;
    int height = 0;
};

// "av_capture_input": size and settings, never the private settings.
class VEXCameraNode : public VEXBaseNode
{
    Q_OBJECT
public:
    using VEXBaseNode::VEXBaseNode;
    int load(const QJsonObject &input) override;
};

// "browser_source": settings, private settings and the page type.
class VEXBrowserNode : public VEXBaseNode
{
    Q_OBJECT
public:
    using VEXBaseNode::VEXBaseNode;
    int load(const QJsonObject &input) override;
};

// "text_ft2_source_v2": always with the package's own fonts.
class VEXTextNode : public VEXBaseNode
{
    Q_OBJECT
public:
    using VEXBaseNode::VEXBaseNode;
    void save(QJsonObject &output) override;
    bool doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context) override;
};

// "scene" as an item's source: a nested scene.
class VEXSceneSourceNode : public VEXBaseNode
{
    Q_OBJECT
public:
    using VEXBaseNode::VEXBaseNode;
    int load(const QJsonObject &input) override;
};

// "vexil_bgm_source": local music files of the play list travel.
class VEXMusicPlaylistNode : public VEXBaseNode
{
    Q_OBJECT
public:
    using VEXBaseNode::VEXBaseNode;
    int load(const QJsonObject &input) override;
    bool doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context) override;
};

// "vexil_sticker_reaction": four sticker paths below "vexil_sticker/".
class VEXVexilStickerNode : public VEXBaseNode
{
    Q_OBJECT
public:
    using VEXBaseNode::VEXBaseNode;
    int load(const QJsonObject &input) override;
    bool doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context) override;
};

// "vexil_sticker_source": the GIF below "sticker/".
class VEXVexilGiphyNode : public VEXBaseNode
{
    Q_OBJECT
public:
    using VEXBaseNode::VEXBaseNode;
    int load(const QJsonObject &input) override;
    bool doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context) override;
};

// "slideshow": every listed file or folder travels.
class VEXImageSlideShowNode : public VEXBaseNode
{
    Q_OBJECT
public:
    using VEXBaseNode::VEXBaseNode;
    int load(const QJsonObject &input) override;
    bool doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context) override;
};

// "vlc_source": listed files and folders travel, stream addresses stay.
class VEXVlcVideoNode : public VEXBaseNode
{
    Q_OBJECT
public:
    using VEXBaseNode::VEXBaseNode;
    int load(const QJsonObject &input) override;
    bool doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context) override;
};
