/*
 * Reads a mouse press in screen coordinates and turns button clicks into font scale steps. A click
 * asks the helper for the next step, sends it, which also stores it, and then refreshes the label
 * and buttons with the same number. The frame filters its own events to notice the presses that
 * close it.
 */
#include "VEXChatFontZoomFrame.h"

#include "VEXChatHelper.h"
#include "chat-log.h"
#include "ui_VEXChatFontZoomFrame.h"

#include <vex-async.h>
#include <vex-ui-css.h>

#include <QMouseEvent>
#include <QPointer>

#include <cmath>

bool isClickInWidget(QEvent *event, const QWidget *widget)
{
    // A null widget counts as not hit, so a frame made without a parent or page area simply never
    // matches it.
    if (!event || !widget)
        return false;
    auto *pointer = dynamic_cast<QSinglePointEvent *>(event);
    if (!pointer)
        return false;
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    const QPointF global = pointer->globalPosition();
    const QPoint position(int(std::lround(global.x())), int(std::lround(global.y())));
    // Edges included: QRect::contains counts the last row and column.
    return area.contains(position);
}

VEXChatFontZoomFrame::VEXChatFontZoomFrame(QWidget *parent, QWidget *pageArea)
    : QFrame(parent), ui(std::make_unique<Ui::VEXChatFontZoomFrame>()), pageArea(pageArea)
{
    ui->setupUi(this);
    vex_add_css(this, {QStringLiteral("VEXChatFontZoomFrame")});
    updateUIWithScale(VEXChatHelper::getFontScaleSize());
    if (parent) {
        // With the parent's lower right corner at (500, 300) on screen, the frame goes to (326,
        // 306).
        const QPoint corner = parent->mapToGlobal(QPoint(parent->width(), parent->height()));
        move(corner.x() - 174, corner.y() + 6);
    }
    connect(ui->pushButton_minus, &QPushButton::clicked, this, [this] { fontChangeBtnClick(false); });
    connect(ui->pushButton_plus, &QPushButton::clicked, this, [this] { fontChangeBtnClick(true); });
    installEventFilter(this);
    VEX_CHAT_INFO("VEXChat Dialog font size frame shown");
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
VEXChatFontZoomFrame::~VEXChatFontZoomFrame() = default;

void VEXChatFontZoomFrame::fontChangeBtnClick(bool plus)
{
    VEX_UI_STEP(VEX_CHAT_MODULE, plus ? "VEXChat Dialog font size plus" : "VEXChat Dialog font size minus", "Click");
    const int scale = VEXChatHelper::instance()->getNextScaleSize(plus);
    VEXChatHelper::sendWebChatFontSizeChanged(scale);
    updateUIWithScale(scale);
}

void VEXChatFontZoomFrame::updateUIWithScale(int scale)
{
    const int status = VEXChatHelper::instance()->getFontBtnStatus(scale);
    ui->pushButton_minus->setEnabled(status != 2);
    ui->pushButton_plus->setEnabled(status != 1);
    ui->sizeLabel->setText(QStringLiteral("%1%").arg(scale));
}

bool VEXChatFontZoomFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::MouseButtonPress &&
        (isClickInWidget(event, parentWidget()) || isClickInWidget(event, pageArea))) {
        // The close is queued, so it does not run inside the delivery of this press.
        vex_async_call(this, [this] { close(); });
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
