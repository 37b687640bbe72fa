#pragma once
// The frame-rate row: common rates of the allowed ranges, a rational entry
// with the list of ranges, or one of the source's named options.
#include <rir/rir.hpp>

#include <QMetaType>
#include <QWidget>

#include <utility>
#include <vector>

class QLabel;
class QStackedWidget;
class SpinBoxIgnoreScroll;
class VEXComboBox;
class WidgetInfo;

Q_DECLARE_METATYPE(media_frames_per_second)

class RIRFrameRatePropertyWidget : public QWidget
{
    Q_OBJECT

public:
    RIRFrameRatePropertyWidget() = default;

    // The frame-rate case of a binding's change: false when nothing was stored.
    static bool HandleChange(WidgetInfo *info, const char *setting);

    std::vector<std::pair<media_frames_per_second, media_frames_per_second>> fpsRanges;
    VEXComboBox *modeSelect = nullptr;
    QStackedWidget *modeDisplay = nullptr;
    QWidget *labelsWidget = nullptr;
    QLabel *currentFpsLabel = nullptr;
    QLabel *frameIntervalLabel = nullptr;
    QLabel *minFpsLabel = nullptr;
    QLabel *maxFpsLabel = nullptr;
    VEXComboBox *simpleFps = nullptr;
    VEXComboBox *fpsRange = nullptr;
    SpinBoxIgnoreScroll *numeratorEdit = nullptr;
    SpinBoxIgnoreScroll *denominatorEdit = nullptr;
    bool updating = false;
    const char *settingName = nullptr;
    rir_data_t *settings = nullptr;
    QLabel *rowLabel = nullptr;
};

void UpdateFPSLabels(RIRFrameRatePropertyWidget *widget);

// The simple list offered for a set of ranges, highest rate first; names are
// null for rates that come from the ranges themselves.
std::vector<std::pair<const char *, media_frames_per_second>>
vex_frame_rate_simple_list(const std::vector<std::pair<media_frames_per_second, media_frames_per_second>> &ranges);
