#pragma once
// The multiview: preview and program in two large cells and the collection's scenes in
// small ones, drawn into one display, each scene framed in the colour of its state, with
// optional labels and safe-area guides. Update runs on the main thread, Render on the
// graphics thread from a display's draw callback; the owner keeps the two apart (no lock).
#include <rir/rir.hpp>

#include <QList>

#include <cstdint>
#include <vector>

struct gs_vertex_buffer;

enum class MultiviewLayout : uint8_t {
    HorizontalTop = 0,
    HorizontalBottom = 1,
    VerticalLeft = 2,
    VerticalRight = 3,
    HorizontalTopExtended = 4,
    HorizontalTop18Scenes = 5,
    Scenes4 = 6,
    Scenes9 = 7,
    Scenes16 = 8,
    Scenes25 = 9,
};

class Multiview
{
public:
    Multiview();
    ~Multiview();
    Multiview(const Multiview &) = delete;
    Multiview &operator=(const Multiview &) = delete;

    // The frontend's scenes, in their order.
    void Update(MultiviewLayout layout, bool drawLabel, bool drawSafeArea);
    void Update(MultiviewLayout layout, bool drawLabel, bool drawSafeArea, const QList<RIRSource> &sceneList);
    void Render(uint32_t cx, uint32_t cy);
    // The scene under a position of the application's active window, or none.
    RIRSource GetSourceByPosition(int x, int y) const;
    // The same in a window of the given size.
    RIRSource GetSourceByPosition(int x, int y, int windowWidth, int windowHeight) const;

    size_t ScenesShown() const { return numScenes; }
    size_t MaxScenes() const { return maxScenes; }
    // The label sources: preview, program, then one per shown scene.
    const std::vector<RIRSource> &Labels() const { return labels; }
    static const char *LayoutTextKey(MultiviewLayout layout);

private:
    void RenderSafeAreas(gs_vertex_buffer *buffer, int baseCX, int baseCY);

    bool drawLabel = false;
    bool drawSafeArea = false;
    MultiviewLayout layout = MultiviewLayout::HorizontalTop;
    size_t maxScenes = 0;
    size_t numScenes = 0;
    gs_vertex_buffer *actionSafeMargin = nullptr;
    gs_vertex_buffer *graphicsSafeMargin = nullptr;
    gs_vertex_buffer *fourByThreeSafeMargin = nullptr;
    gs_vertex_buffer *leftLine = nullptr;
    gs_vertex_buffer *topLine = nullptr;
    gs_vertex_buffer *rightLine = nullptr;
    std::vector<RIRWeakSource> scenes;
    std::vector<RIRSource> labels;
    float thickness = 6.0f;
    float thicknessx2 = 12.0f;
    float bigW = 0, bigH = 0, scenesCX = 0, scenesCY = 0;
    float siW = 0, siH = 0, ppiCX = 0, ppiCY = 0;
    float siScaleX = 0, siScaleY = 0, ppiScaleX = 0, ppiScaleY = 0;
    float canvasCX = 0, canvasCY = 0, ratio = 0;
};
