/*
 * Builds the end page for one of three page types in the constructor, which fills the texts, the
 * save path and the rows and sets the size before exec() runs. setupFirstUI() handles what the
 * pages share and hands over to setupScrollData(), which gives a rehearsal or a recording a height
 * of its own and a live one row per channel. The record path and the record-while-streaming
 * setting are read from the configuration when needed, not stored.
 */
#include "VEXRazeEndDialog.h"

#include "RazeEnd-Summary-constants.h"
#include "RazeEnd-Summary-log.h"
#include "VEXEndTipView.h"
#include "VEXRazeEndItem.h"
#include "raze-end-resources.h"
#include "ui_VEXRazeEndDialog.h"

#include <RIRApp.h>
#include <VEXPlatformApi.h>
#include <main-window-text.h>
#include <show-folder.h>

#include <vex-frontend-api.h>
#include <vex-mac-wrappers.h>
#include <vex-ui-css.h>

#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// A function-local static is created at first use, so a hook can be set before any dialog exists,
// whatever the order of static initialization.
VEXRazeEndDialog::RunHook &installedRunHook()
{
    static VEXRazeEndDialog::RunHook hook;
    return hook;
}

bool recordWhenStreaming()
{
    config_t *global = GetGlobalConfig();
    return global && config_get_bool(global, "BasicWindow", "RecordWhenStreaming");
}

struct PageTexts
{
    const char *title;
    const char *windowTitle;
};

// No texts for a page type that no caller passes.
PageTexts textsOf(VEXEndPageType type)
{
    switch (type) {
    case EndPageRaze:
        return {"broadcast.end.raze", "broadcast.end.raze.mac.title"};
    case EndPageRehearsal:
        return {"broadcast.endpage.rehearsal.title", "broadcast.endpage.rehearsal.mac.title"};
    case EndPageRecord:
        return {"broadcast.end.record", "broadcast.end.record.mac.title"};
    }
    // Null titles make setupFirstUI() leave the title label and the window title as they are.
    return {nullptr, nullptr};
}

} // namespace

VEXRazeEndDialog::VEXRazeEndDialog(VEXEndPageType pageType, QWidget *parent)
    : VEXDialogView(parent), ui(std::make_unique<Ui_VEXRazeEndDialog>()), type(pageType)
{
    vex_raze_end_init_resources();
    setObjectName(QLatin1String(raze_end::kDialogObjectName));
    vex_add_css(this, {QStringLiteral("VEXRazeEndDialog")});
    ui->setupUi(content());
    setWindowTitle(QString());
    setHasMinButton(false);
    setHasCloseButton(true);
    setHasHLine(false);
    setResizeEnabled(false);
    // Escape closes the summary as its OK and close buttons do.
    setEscapeCloseEnabled(true);
    addMacTopMargin();
    RAZE_END_INFO("VEXEnd Dialog Show");
    setupFirstUI();
    ui->titleLabel->adjustSize();
    connect(ui->okButton, &QPushButton::clicked, this, &VEXRazeEndDialog::okButtonClicked);
    connect(ui->savePushButton, &QPushButton::clicked, this, &VEXRazeEndDialog::openFileSavePath);
}

VEXRazeEndDialog::~VEXRazeEndDialog()
{
    RAZE_END_INFO("VEXEnd Dialog is uniniting");
}

void VEXRazeEndDialog::setRunHook(RunHook hook)
{
    installedRunHook() = std::move(hook);
}

VEXRazeEndDialog::RunHook VEXRazeEndDialog::runHook()
{
    return installedRunHook();
}

int VEXRazeEndDialog::exec()
{
    // The hook is copied before the call, so it can install another hook or clear it while it
    // runs. It has to return before the modal loop starts; an empty hook is skipped.
    if (const RunHook hook = installedRunHook())
        hook(this);
    return VEXDialogView::exec();
}

void VEXRazeEndDialog::okButtonClicked()
{
    VEX_UI_STEP(RAZE_END_MODULE, "VEXEnd Dialog OK Button Click", "Click");
    close();
}

void VEXRazeEndDialog::setupFirstUI()
{
    // A recording's page shows the save line whatever the setting says; the other pages follow the
    // setting. setupScrollData() tests the same setting for a rehearsal's height, so the two must
    // stay in step.
    ui->saveWidget->setHidden(!recordWhenStreaming() && type != EndPageRecord);

    QSizePolicy rehearsalPolicy = ui->Rehearsalwidget->sizePolicy();
    rehearsalPolicy.setRetainSizeWhenHidden(false);
    ui->Rehearsalwidget->setSizePolicy(rehearsalPolicy);
    ui->rehearsalLabel->setText(QTStr("orbinshopping.liveinfo.rehearsal.endpage.content"));
    ui->Rehearsalwidget->setHidden(type != EndPageRehearsal);

    ui->saveInLabel->setText(QTStr("Raze.End.Saved.in"));
    const QString gap = QLatin1String(raze_end::kSavePathGap);
    const QString path = getRecordPath();
    // Eliding on the right cuts the gap off first, so a path too long for 550 pixels ends in an
    // ellipsis and the gap is added again below; a short path keeps the one it has. The tooltip
    // and openFileSavePath() use the full path.
    QString shown = ui->savePushButton->fontMetrics().elidedText(path + gap, Qt::ElideRight, raze_end::kSavePathWidth);
    if (!shown.endsWith(gap))
        shown += gap;
    ui->savePushButton->setText(shown);
    ui->savePushButton->setToolTip(path);

    const PageTexts texts = textsOf(type);
    if (texts.title) {
        ui->titleLabel->setText(QTStr(texts.title));
        setWindowTitle(QTStr(texts.windowTitle));
    }
    ui->okButton->setText(QTStr("OK"));
    setupScrollData();
}

void VEXRazeEndDialog::setupScrollData()
{
    if (type == EndPageRehearsal) {
        ui->channelScroll->hide();
        ui->placehoderLabel->setFixedHeight(0);
        applyHeight(recordWhenStreaming() ? raze_end::kRehearsalWithRecordHeight : raze_end::kRehearsalHeight);
        return;
    }
    if (type == EndPageRecord) {
        ui->channelScroll->hide();
        ui->placehoderLabel->setFixedHeight(0);
        applyHeight(raze_end::kBaseHeight);
        return;
    }
    channelLayout = qobject_cast<QVBoxLayout *>(ui->scrollAreaWidgetContentsChannel->layout());
    ui->channelScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The channels of the broadcast that ended, in the broadcast's order.
    const QStringList uuids = VEXPlatformApi::instance()->getRazeChannelUuids();
    for (const QString &uuid : uuids) {
        // The dialog is the parent only until addWidget(), which moves the row to the scroll
        // area's contents; updateOnDPIChanged() looks for the rows there.
        auto *row = new VEXRazeEndItem(uuid, this);
        connect(row, &VEXRazeEndItem::tipButtonClick, this, &VEXRazeEndDialog::openTipView);
        channelLayout->addWidget(row);
    }
    const int count = int(uuids.size());
    const bool more = count > raze_end::kRowsShown;
    ui->channelScroll->setVerticalScrollBarPolicy(more ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    ui->channelScroll->verticalScrollBar()->setEnabled(more);
    updateOnDPIChanged(count, more);
}

// Up to three rows are shown in full, and more are scrolled. Two channels give 2 * 75 - 5 = 145
// for the list, 5 for the placeholder and 2 * 75 + 240 = 390 for the dialog; five channels give 3
// * 75 = 225, no gap and 465. With no channels the list is hidden and the dialog gets 240.
void VEXRazeEndDialog::updateOnDPIChanged(int count, bool more)
{
    const int rows = more ? raze_end::kRowsShown : count;
    if (rows == 0) {
        ui->channelScroll->hide();
        applyHeight(raze_end::kBaseHeight);
    } else {
        const int gap = more ? 0 : 5;
        ui->channelScroll->setFixedHeight(rows * raze_end::kRowHeight - gap);
        ui->placehoderLabel->setFixedHeight(gap);
        applyHeight(rows * raze_end::kRowHeight + raze_end::kBaseHeight);
    }
    // The title lines are elided once the rows have their final width.
    vex_async_call(vex::QObjectPtr<VEXRazeEndDialog>(this), [this] {
        for (QObject *child : ui->scrollAreaWidgetContentsChannel->children())
            if (auto *row = qobject_cast<VEXRazeEndItem *>(child))
                row->setNameElideString();
    });
}

void VEXRazeEndDialog::applyHeight(int base)
{
    const QSize size = calcSize(QSize(raze_end::kDialogWidth, vex_get_platform_window_height_by_windows_height(base)));
    initSize(size);
    resize(size);
}

// Only the mode "Advanced", in any letter case, selects the advanced output's path; an empty or
// other mode falls back to the simple output's.
QString VEXRazeEndDialog::getRecordPath() const
{
    const QString mode = QString::fromUtf8(vex_basic_config_get_string("Output", "Mode", ""));
    if (mode.compare(QLatin1String("Advanced"), Qt::CaseInsensitive) == 0)
        return QString::fromUtf8(vex_basic_config_get_string("AdvOut", "RecFilePath", ""));
    return QString::fromUtf8(vex_basic_config_get_string("SimpleOutput", "FilePath", ""));
}

void VEXRazeEndDialog::openFileSavePath()
{
    VEX_UI_STEP(RAZE_END_MODULE, "VEXEnd Dialog openFileSavePath Click", "Click");
    // Without a file manager the click showed nothing: the user is told, with the folder's path.
    if (!vex_show_folder(this, getRecordPath()))
        RAZE_END_WARN("openFileSavePath failed");
}

void VEXRazeEndDialog::openTipView()
{
    // exec() blocks until the notice closes, so the view can live on the stack.
    VEXEndTipView view(this);
    view.exec();
}
