#pragma once
// The outro's librir side: a private scene with a background, an image and a
// text source per canvas (main, and vertical with dual output on).
#include <VEXOutro.h>

#include <rir/rir-scene.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class VEXOutroZuzerez final : public VEXOutro
{
public:
    struct SourceSet
    {
        rir_source_t *image = nullptr;
        rir_source_t *text = nullptr;
        rir_source_t *background = nullptr;
        rir_sceneitem_t *imageItem = nullptr;
        rir_sceneitem_t *textItem = nullptr;
        rir_sceneitem_t *backgroundItem = nullptr;
        bool vertical = false;
    };

    VEXOutroZuzerez(const QJsonObject &description, CustomChannel channel, std::function<void(OutroState)> callback);
    ~VEXOutroZuzerez() override;

    void Update(const QJsonObject &description) override;
    bool IsRunning() const override { return m_running; }
    void Start() override;
    void Stop() override;

    // For tests and layout checks: the sets of the running outro.
    const SourceSet &mainSet() const { return m_main; }
    const SourceSet &verticalSet() const { return m_vertical; }
    bool hasVertical() const { return m_hasVertical; }
    rir_scene_t *scene() const { return m_scene; }
    const QJsonObject &description() const { return m_description; }

    // The image's box on the canvas: (bounds width, bounds height).
    static void imageBounds(uint32_t width, uint32_t height, float &boundsWidth, float &boundsHeight);
    // Renders the description's text for a canvas of that width into file;
    // empty when there is no text or it could not be saved.
    QString generateTextImage(const QJsonObject &description, int canvasWidth, const QString &file) const;
    // Where the text image of a canvas goes.
    static QString textImagePath(bool vertical);

private:
    using AddFn = rir_sceneitem_t *(*)(rir_scene_t *, rir_source_t *);

    void buildSet(SourceSet &set, AddFn add);
    void layoutSet(SourceSet &set);
    void clear();
    void clearSet(SourceSet &set);
    rir_data_t *buildImageSettings() const;
    rir_data_t *buildTextSettings(bool vertical) const;

    rir_scene_t *m_scene = nullptr;
    SourceSet m_main;
    SourceSet m_vertical;
    bool m_running = false;
    bool m_hasVertical = false;
    QPointer<QTimer> m_timer;
};

QString make_source_name(const char *name, bool vertical);
rir_sceneitem_t *vertical_scene_add(rir_scene_t *scene, rir_source_t *source);

// A new idle outro; Start puts it on air.
std::shared_ptr<VEXOutro> vex_create_outro(const QJsonObject &description, CustomChannel channel,
                                           std::function<void(OutroState)> callback);
