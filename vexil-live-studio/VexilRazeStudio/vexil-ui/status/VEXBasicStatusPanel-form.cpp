// The panel's form: four column groups in one grid, widgets in the even
// columns, fixed spacers in the odd ones.
#include "VEXBasicStatusPanel.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

// Looks the key up in the "VEXBasicStatusPanel" translation context. Qt hands back the key itself
// when no loaded translation has it, so a mistyped key shows as raw text, such as
// "Basic.Stats.CPUUsage", and not as an empty label.
static QString panelText(const char *key)
{
    return QCoreApplication::translate("VEXBasicStatusPanel", key);
}

static QLabel *makeLabel(QWidget *parent, const char *name, const QString &text = {})
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Builds the grid first, then the spacers, the headers and the cells group by group. The panel's
// constructor runs this before it applies the style sheet, so the object names and properties set
// here are already in place when selectors are matched. The lambdas capture locals by reference
// and must not outlive this call.
void Ui_VEXBasicStatusPanel::setupUi(QDialog *panel)
{
    panel->setObjectName(QStringLiteral("VEXBasicStatusPanel"));
    panel->resize(1176, 232);
    gridLayout = new QGridLayout(panel);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setHorizontalSpacing(0);
    gridLayout->setVerticalSpacing(10);
    gridLayout->setContentsMargins(30, 30, 30, 30);
    gridLayout->setSizeConstraint(QLayout::SetMinimumSize);

    // The grid takes ownership of each spacer. Its horizontal spacing is 0, so the gaps between
    // columns have to come from these items. One item is enough to hold a column open, since a
    // grid column is as wide as its widest item needs.
    auto spacer = [this](int row, int column, int width) {
        gridLayout->addItem(new QSpacerItem(width, 1, QSizePolicy::Fixed, QSizePolicy::Minimum), row, column);
    };
    for (int column : {1, 7, 15, 19})
        spacer(0, column, 10);
    // These columns part the four groups: the headers span columns 0-2, 4-8, 10-16 and 18-20 and
    // leave exactly 3, 9 and 17 free.
    for (int column : {3, 9, 17})
        spacer(0, column, 40);
    // Column 5 gets spacers of both 7 and 5 pixels; the wider one decides, so the column is at
    // least 7 pixels wide in all rows.
    spacer(1, 5, 7);
    spacer(2, 5, 7);
    spacer(3, 5, 5);
    spacer(4, 5, 5);
    spacer(0, 11, 2);
    spacer(0, 13, 7);

    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    resourcesHdr = makeLabel(panel, "resourcesHdr", panelText("Basic.Stats.Resources"));
    resourcesHdr->setStyleSheet(QStringLiteral("min-width: 180;"));
    performanceHdr = makeLabel(panel, "performanceHdr", panelText("Basic.Stats.Performance"));
    performanceHdr->setStyleSheet(QStringLiteral("min-width: 290;"));
    streamHdr = makeLabel(panel, "streamHdr", panelText("Basic.Stats.Stream.Status"));
    streamHdr->setStyleSheet(QStringLiteral("min-width: 290;"));
    recordHdr = makeLabel(panel, "recordHdr", panelText("Basic.Stats.Record.Status"));
    recordHdr->setStyleSheet(QStringLiteral("min-width: 210;"));
    gridLayout->addWidget(resourcesHdr, 0, 0, 1, 3);
    gridLayout->addWidget(performanceHdr, 0, 4, 1, 5);
    gridLayout->addWidget(streamHdr, 0, 10, 1, 7);
    gridLayout->addWidget(recordHdr, 0, 18, 1, 3);

    // The expand flag is set for one value in each group, in row 1 (columns 2, 8, 16 and 20). Rows
    // share their columns, so that single Expanding label lets the whole value column take up
    // spare width. The "statsValue" property is there for style sheet selectors.
    auto value = [&](const char *name, const char *text, int row, int column, bool expand = false) {
        QLabel *label = makeLabel(panel, name, QString::fromLatin1(text));
        label->setAlignment(right);
        label->setProperty("statsValue", true);
        if (expand)
            label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        gridLayout->addWidget(label, row, column);
        return label;
    };
    auto label = [&](const char *name, const char *key, int row, int column) {
        QLabel *item = makeLabel(panel, name, panelText(key));
        if (row >= 0)
            gridLayout->addWidget(item, row, column);
        return item;
    };
    // A dot starts without a "state" property; the refresh later sets it to "warning", "error" or
    // an empty string.
    auto dot = [&](const char *name, int row, int column) {
        QLabel *item = makeLabel(panel, name);
        item->setProperty("stateDot", true);
        if (row >= 0)
            gridLayout->addWidget(item, row, column, Qt::AlignVCenter);
        return item;
    };

    // Resources; the memory row sits above the (blank) GPU row.
    cpuUsageLabel = label("cpuUsageLabel", "Basic.Stats.CPUUsage", 1, 0);
    cpuUsage = value("cpuUsage", "0%", 1, 2, true);
    // Memory goes to row 3 and GPU to row 2 here, and the panel's constructor then exchanges the
    // two rows. A change to these positions must be made there as well.
    memoryUsageLabel = label("memoryUsageLabel", "Basic.Stats.MemoryUsage", 3, 0);
    memoryUsage = value("memoryUsage", "0 MB", 3, 2);
    gpuUsageLabel = label("gpuUsageLabel", "Basic.Stats.GPUUsage", 2, 0);
    gpuUsage = value("gpuUsage", "", 2, 2);

    // Performance.
    realtimeFramerateState = dot("realtimeFramerateState", 1, 4);
    realtimeFramerateLabel = label("realtimeFramerateLabel", "Basic.Stats.realtimeFPS", 1, 6);
    realtimeFramerate = value("realtimeFramerate", "0 / 0 fps", 1, 8, true);
    renderingFramedropState = dot("renderingFramedropState", 2, 4);
    renderingFramedropLabel = label("renderingFramedropLabel", "Basic.Stats.RenderingFramedrop", 2, 6);
    renderingFramedrop = value("renderingFramedrop", "0 / 0 (0.0%)", 2, 8);

    // Puts an image and a text into one cell of column 6. Hidden widgets take no room in a box
    // layout, so when single-output mode hides the image the text moves left, with only the 2
    // pixel spacing before it. The labels are handed back through the reference parameters; as
    // children of the box they are hidden along with it.
    auto encodingBox = [&](const char *name, const char *layoutName, QLabel *&image, QLabel *&text,
                           const char *imageName, const char *textName) {
        auto *box = new QWidget(panel);
        box->setObjectName(QString::fromLatin1(name));
        auto *row = new QHBoxLayout(box);
        row->setObjectName(QString::fromLatin1(layoutName));
        row->setSpacing(0);
        row->setContentsMargins(0, 0, 0, 0);
        image = makeLabel(box, imageName);
        text = makeLabel(box, textName, panelText("Basic.Stats.EncodingFramedrop"));
        row->addWidget(image);
        row->addSpacing(2);
        row->addWidget(text);
        return box;
    };
    encodingFramedropState = dot("encodingFramedropState", 3, 4);
    widget_1 = encodingBox("widget_1", "horizontalLayout", encodingFramedropImage, encodingFramedropLabel,
                           "encodingFramedropImage", "encodingFramedropLabel");
    gridLayout->addWidget(widget_1, 3, 6);
    encodingFramedrop = value("encodingFramedrop", "0 / 0 (0.0%)", 3, 8);
    encodingFramedropStateV = dot("encodingFramedropStateV", 4, 4);
    widget_2 = encodingBox("widget_2", "horizontalLayout_2", encodingFramedropImageV, encodingFramedropLabelV,
                           "encodingFramedropImageV", "encodingFramedropLabelV");
    gridLayout->addWidget(widget_2, 4, 6);
    encodingFramedropV = value("encodingFramedropV", "0 / 0 (0.0%)", 4, 8);

    // Stream.
    networkStateImage = makeLabel(panel, "networkStateImage");
    gridLayout->addWidget(networkStateImage, 1, 10);
    networkFramedropState = dot("networkFramedropState", 1, 12);
    networkFramedropLabel = label("networkFramedropLabel", "Basic.Stats.NetorkFramedrop", 1, 14);
    networkFramedrop = value("networkFramedrop", "0 / 0 (0.0%)", 1, 16, true);
    streamBitrateState = dot("streamBitrateState", 2, 12);
    streamBitrateLabel = label("streamBitrateLabel", "Basic.Stats.Output.Stream", 2, 14);
    streamBitrate = value("streamBitrate", "0 kb/s", 2, 16);
    StreamMegabytesLabel = label("StreamMegabytesLabel", "Basic.Stats.MegabytesStream", 3, 14);
    streamMegabytes = value("streamMegabytes", "0.0 MiB", 3, 16);
    // Rows 4 to 6 repeat rows 1 to 3 for the vertical output. onDualOutputChanged lists these
    // labels one by one, so a label added here must be added there too, or it stays visible with a
    // single output.
    networkStateImageV = makeLabel(panel, "networkStateImageV");
    gridLayout->addWidget(networkStateImageV, 4, 10);
    networkFramedropStateV = dot("networkFramedropStateV", 4, 12);
    networkFramedropLabelV = label("networkFramedropLabelV", "Basic.Stats.NetorkFramedrop", 4, 14);
    networkFramedropV = value("networkFramedropV", "0 / 0 (0.0%)", 4, 16);
    streamBitrateStateV = dot("streamBitrateStateV", 5, 12);
    streamBitrateLabelV = label("streamBitrateLabelV", "Basic.Stats.Output.Stream", 5, 14);
    streamBitrateV = value("streamBitrateV", "0 kb/s", 5, 16);
    StreamMegabytesLabelV = label("StreamMegabytesLabelV", "Basic.Stats.MegabytesStream", 6, 14);
    streamMegabytesV = value("streamMegabytesV", "0.0 MiB", 6, 16);

    // Record.
    diskAvailableLabel = label("diskAvailableLabel", "Basic.Stats.HDDSpaceAvailable", 1, 18);
    diskAvailable = value("diskAvailable", "0 GB", 1, 20, true);
    recordingBitrateLabel = label("recordingBitrateLabel", "Basic.Stats.Output.Recording", 2, 18);
    recordingBitrate = value("recordingBitrate", "0 kb/s", 2, 20);
    recordedMegabytesLabel = label("recordedMegabytesLabel", "Basic.Stats.MegabytesRecord", 3, 18);
    recordedMegabytes = value("recordedMegabytes", "0.0 MiB", 3, 20);

    // The refresh writes "active" only when an output starts or stops, so these labels need a
    // defined value before the first such change. The CPU, memory, frame rate, rendering and disk
    // labels are left out because their figures do not depend on an output.
    for (QLabel *item :
         {encodingFramedropState,  encodingFramedropImage,  encodingFramedropLabel,  encodingFramedrop,
          encodingFramedropStateV, encodingFramedropImageV, encodingFramedropLabelV, encodingFramedropV,
          networkStateImage,       networkFramedropState,   networkFramedropLabel,   networkFramedrop,
          streamBitrateState,      streamBitrateLabel,      streamBitrate,           StreamMegabytesLabel,
          streamMegabytes,         networkStateImageV,      networkFramedropStateV,  networkFramedropLabelV,
          networkFramedropV,       streamBitrateStateV,     streamBitrateLabelV,     streamBitrateV,
          StreamMegabytesLabelV,   streamMegabytesV,        recordingBitrateLabel,   recordingBitrate,
          recordedMegabytesLabel,  recordedMegabytes})
        item->setProperty("active", false);
}
