/*
 * Shows the failed-download message with a retry and a close button. A retry click puts a spinner
 * on the button and starts the shared category download; the category's finish signal then removes
 * the spinner and either hides the toast or leaves it up for another try. The spinner pointer
 * doubles as the refreshing state.
 */
#include "VEXSceneTemplateToast.h"

#include "CategorySceneTemplate.h"

#include <VEXLoadingView.h>
#include <main-window-text.h>
#include <vex-frontend-api.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Wraps the button in a column with a stretch below it, so the button stays at the top while a
// longer message makes the toast taller.
QFrame *buttonColumn(QWidget *parent, QPushButton *button, const char *name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::NoFrame);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(button);
    column->addStretch();
    return frame;
}

} // namespace

VEXSceneTemplateToast::VEXSceneTemplateToast(QWidget *parent) : QFrame(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(15, 10, 5, 15);
    desc = new QLabel(QTStr("SceneTemplate.Alert.Download.Failed"), this);
    desc->setObjectName(QStringLiteral("descLabel"));
    desc->setWordWrap(true);
    layout->addWidget(desc, 1);
    layout->addSpacing(7);
    refreshBtn = new QPushButton(this);
    refreshBtn->setObjectName(QStringLiteral("refreshBtn"));
    closeBtn = new QPushButton(this);
    closeBtn->setObjectName(QStringLiteral("closeBtn"));
    layout->addWidget(buttonColumn(this, refreshBtn, "frame"));
    layout->addWidget(buttonColumn(this, closeBtn, "frame_2"));

    connect(closeBtn, &QPushButton::clicked, this, &QWidget::hide);
    connect(refreshBtn, &QPushButton::clicked, this, &VEXSceneTemplateToast::onRefreshClicked);
    connect(CategorySceneTemplate::instance(), &CategorySceneTemplate::onAllDownloaded, this,
            &VEXSceneTemplateToast::onAllDownloaded);
}

VEXSceneTemplateToast::~VEXSceneTemplateToast() = default;

void VEXSceneTemplateToast::customResize()
{
    const int advance = QFontMetrics(desc->font()).horizontalAdvance(desc->text());
    // Dividing by 250.0 keeps the fraction for ceil: a 600 px text gives 2.4, so 3 lines, a 60 px
    // label and a 95 px toast. An empty text gives no lines and a height of 35.
    const int lines = int(std::ceil(advance / 250.0));
    desc->setFixedHeight(20 * lines);
    setFixedHeight(20 * lines + 35);
}

void VEXSceneTemplateToast::onRefreshClicked()
{
    if (!vex_get_network_state())
        return;
    if (!spinner)
        spinner = VEXLoadingView::newLoadingView(
            refreshBtn, 2, QStringLiteral(":resource/images/loading/loading-%1.svg"), QSize(18, 18));
    // Disabled before the download starts, so that a finish signalled from inside the call would
    // still leave the button enabled.
    refreshBtn->setEnabled(false);
    CategorySceneTemplate::instance()->download();
}

void VEXSceneTemplateToast::onAllDownloaded(bool ok)
{
    // This also runs for downloads that the toast did not start; the spinner is then null and
    // deleting it does nothing.
    delete spinner;
    spinner = nullptr;
    refreshBtn->setEnabled(true);
    if (ok)
        hide();
}
