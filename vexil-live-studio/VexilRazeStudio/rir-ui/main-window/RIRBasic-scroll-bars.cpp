// The rows under the horizontal and the vertical preview: each holds a scroll bar
// and its labels, and the labels stay level when only one of the bars shows.
#include "RIRBasic.h"
#include "ui_RIRBasic.h"

#include <QLayout>
#include <QScrollBar>

namespace {

constexpr int kBarRowMargin = 6;

// The layout of root's tree that holds widget as an item.
QLayout *layoutHolding(QLayout *root, QWidget *widget)
{
    if (!root)
        return nullptr;
    for (int i = 0; i < root->count(); ++i) {
        QLayoutItem *item = root->itemAt(i);
        if (item->widget() == widget)
            return root;
        if (QLayout *found = layoutHolding(item->layout(), widget))
            return found;
    }
    return nullptr;
}

void setTopMargin(QLayout *layout, int top)
{
    if (layout)
        layout->setContentsMargins(0, top, 0, 0);
}

} // namespace

void RIRBasic::AlignScrollBarRows()
{
    auto *verticalBar = findChild<QScrollBar *>(QStringLiteral("previewXScrollBarV"));
    if (!verticalBar)
        return;
    // Each side's row of scale labels: the form's under the horizontal bar, and the one
    // holding the vertical preview's scaling box under the other.
    auto *verticalScaling = findChild<QWidget *>(QStringLiteral("previewScalingModeV"));
    QWidget *verticalArea = verticalScaling ? verticalScaling->parentWidget() : nullptr;
    QLayout *verticalRow = verticalArea ? layoutHolding(verticalArea->layout(), verticalScaling) : nullptr;
    QLayout *horizontalRow = ui->horizontalLayout_5;
    // The bars' own state, whether or not the window shows now.
    const bool verticalShown = !verticalBar->isHidden();
    const bool horizontalShown = !ui->previewXScrollBar->isHidden();
    if (verticalShown == horizontalShown) {
        setTopMargin(horizontalRow, kBarRowMargin);
        setTopMargin(verticalRow, kBarRowMargin);
    } else if (verticalShown) {
        setTopMargin(horizontalRow, verticalBar->height() + kBarRowMargin);
        setTopMargin(verticalRow, kBarRowMargin);
    } else {
        setTopMargin(verticalRow, ui->previewXScrollBar->height() + kBarRowMargin);
        setTopMargin(horizontalRow, kBarRowMargin);
    }
}
