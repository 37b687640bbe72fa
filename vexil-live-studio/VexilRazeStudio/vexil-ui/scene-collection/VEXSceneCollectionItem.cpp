/*
 * Draws one collection row by hand and turns mouse input into signals that carry the row's name
 * and path. The constructor builds the widgets first, since the later setters work on them. Name
 * and time are painted in paintEvent, while the two labels stay hidden and lend only their fonts
 * and style properties. The hover state comes from enter and leave events or from the record
 * passed to Update, and it decides whether the buttons show. Button visibility in turn changes the
 * width paintEvent leaves for the name, and the painted name width limits where the tooltip
 * appears.
 */
#include "VEXSceneCollectionItem.h"

#include "scene-collection-util.h"
#include "scene-collection-log.h"

#include <liblog.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>

namespace {
// The parent owns the button. NoFocus keeps a click from taking the keyboard focus, and the fixed
// 22 pixel width is part of the sum in buttonGroupWidth.
QPushButton *rowButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(22, 22);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

// popupStyle is fixed here for the life of the row, as Update does not change it. buildForm has to
// run first because everything after it uses the labels and buttons it creates.
VEXSceneCollectionItem::VEXSceneCollectionItem(const QString &name, const QString &path, bool current_,
                                               bool popupStyle_, QWidget *parent)
    : QFrame(parent), fileName(name), filePath(path), current(current_), popupStyle(popupStyle_)
{
    setObjectName(QStringLiteral("VEXSceneCollectionItem"));
    buildForm();
    // Without tracking, move events arrive only while a button is held, and the name tooltip set
    // in mouseMoveEvent would not follow the cursor.
    setMouseTracking(true);
    setProperty("posFollowCursor", true);
    // Hidden widgets take no room in the layout, so the text that paintEvent draws is not doubled
    // by the labels.
    nameLabel->hide();
    timeLabel->hide();
    showTime = !popupStyle;
    applyBtn->setToolTip(vex_collection_text("Scene.Collection.Apply"));
    renameBtn->setToolTip(vex_collection_text("Scene.Collection.Rename"));
    deleteBtn->setToolTip(vex_collection_text("Scene.Collection.Delete"));
    UpdateModifiedTimeStamp();
    SetMouseStatus("normal");
    SetButtonVisible(false);
    vex_flush_style(nameLabel, "current", current);
    connect(applyBtn, &QPushButton::clicked, this, &VEXSceneCollectionItem::OnApplyBtnClicked);
    connect(deleteBtn, &QPushButton::clicked, this, &VEXSceneCollectionItem::OnDeleteBtnClicked);
    connect(renameBtn, &QPushButton::clicked, this, &VEXSceneCollectionItem::OnRenameBtnClicked);
    connect(advBtn, &QPushButton::clicked, this, &VEXSceneCollectionItem::OnAdvBtnClicked);
}

// The expanding spacer pushes the buttons to the right edge. The height of 40 has to agree with
// the size hint of the list's delegate, and the margins and spacings here are counted again in
// buttonGroupWidth and paintEvent.
void VEXSceneCollectionItem::buildForm()
{
    setFixedHeight(40);
    rootLayout = new QHBoxLayout(this);
    rootLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
    rootLayout->setSpacing(0);
    rootLayout->setContentsMargins(12, 0, 9, 0);
    nameLabel = new QLabel(this);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    timeLabel = new QLabel(this);
    timeLabel->setObjectName(QStringLiteral("timeLabel"));
    QFont nameFont = nameLabel->font();
    nameFont.setPixelSize(14);
    nameLabel->setFont(nameFont);
    QFont timeFont = timeLabel->font();
    timeFont.setPixelSize(12);
    timeLabel->setFont(timeFont);
    rootLayout->addWidget(nameLabel);
    rootLayout->addWidget(timeLabel);
    rootLayout->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    groupLayout = new QHBoxLayout;
    groupLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    groupLayout->setSpacing(10);
    buttonLayout = new QHBoxLayout;
    buttonLayout->setObjectName(QStringLiteral("horizontalLayout"));
    buttonLayout->setSpacing(14);
    buttonLayout->setContentsMargins(18, 0, 0, 0);
    applyBtn = rowButton(this, "applyBtn");
    renameBtn = rowButton(this, "renameBtn");
    deleteBtn = rowButton(this, "deleteBtn");
    advBtn = rowButton(this, "advBtn");
    buttonLayout->addWidget(applyBtn);
    buttonLayout->addWidget(renameBtn);
    buttonLayout->addWidget(deleteBtn);
    groupLayout->addLayout(buttonLayout);
    groupLayout->addWidget(advBtn);
    rootLayout->addLayout(groupLayout);
}

// Picks the largest unit that the age exceeds and divides without rounding up: 90000 seconds give
// 1 day, 7300 give 2 hours, 59 give 0 minutes. The limits are strict, so exactly 86400 still reads
// as 24 hours and exactly 604800 as 7 days.
QString VEXSceneCollectionItem::ModifiedTimeText(qint64 d, bool &show)
{
    const char *key = nullptr;
    qint64 number = 0;
    if (d > 604800) {
        show = false;
        return {};
    }
    if (d > 86400) {
        key = "Scene.Collection.Save.Day";
        number = d / 86400;
    } else if (d > 3600) {
        key = "Scene.Collection.Save.Hour";
        number = d / 3600;
    } else {
        key = "Scene.Collection.Save.Minute";
        number = d / 60;
    }
    show = true;
    QString text = vex_collection_text(key);
    text.replace(QStringLiteral("%1"), QString::number(number));
    return text;
}

// A popup row returns early and keeps showTime false from the constructor. When the file is too
// old, timeText keeps its last value, so readers have to check showTime before using it.
void VEXSceneCollectionItem::UpdateModifiedTimeStamp()
{
    if (popupStyle)
        return;
    const QFileInfo info(filePath);
    const qint64 modified = info.lastModified().toSecsSinceEpoch();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    bool show = false;
    const QString text = ModifiedTimeText(now - modified, show);
    showTime = show;
    if (show)
        timeText = text;
}

void VEXSceneCollectionItem::SetMouseStatus(const char *status)
{
    vex_flush_style(this, "status", QString::fromLatin1(status));
    vex_flush_style(nameLabel, "status", QString::fromLatin1(status));
    vex_flush_style(timeLabel, "status", QString::fromLatin1(status));
}

// A popup row stays without buttons whatever is asked. The stored result, not the argument, is
// what paintEvent reads for its margins. Spacings and margins drop to zero with the buttons so
// that the empty group reserves no width.
void VEXSceneCollectionItem::SetButtonVisible(bool visible)
{
    buttonsVisible = visible && !popupStyle;
    for (QPushButton *button : {applyBtn, renameBtn, deleteBtn, advBtn})
        button->setVisible(buttonsVisible);
    if (buttonsVisible) {
        groupLayout->setSpacing(10);
        buttonLayout->setSpacing(14);
        buttonLayout->setContentsMargins(18, 0, 0, 0);
    } else {
        groupLayout->setSpacing(0);
        buttonLayout->setSpacing(0);
        buttonLayout->setContentsMargins(0, 0, 0, 0);
    }
}

// The 56 is the space around the buttons while they show: left margin 18, two gaps of 14 and one
// of 10. With four buttons of 22 the group is 88 + 56 = 144 pixels wide.
int VEXSceneCollectionItem::buttonGroupWidth() const
{
    return applyBtn->width() + renameBtn->width() + deleteBtn->width() + advBtn->width() + 56;
}

void VEXSceneCollectionItem::DrawDropLine(DropLine line)
{
    dropLine = line;
    update();
}

void VEXSceneCollectionItem::ClearDropLine()
{
    DrawDropLine(NoDropLine);
}

// Brings an existing row in line with its record without building a new widget. The record's enter
// flag wins over the row's own, so a record that is not entered turns a hovered row back to normal
// unless its menu is open.
void VEXSceneCollectionItem::Update(const VEXSceneCollectionData &data)
{
    fileName = data.name;
    filePath = data.path;
    deleteBtn->setEnabled(!data.delButtonDisable);
    current = data.current;
    vex_flush_style(nameLabel, "current", current);
    if (data.enter != enter) {
        enter = data.enter;
        if (enter) {
            SetMouseStatus("hover");
            SetButtonVisible(true);
        } else if (!menuShown) {
            SetMouseStatus("normal");
            SetButtonVisible(false);
        }
    }
    UpdateModifiedTimeStamp();
    update();
}

// The false tells the receiver that the request came from the button or a double click; a press on
// a popup row sends true.
void VEXSceneCollectionItem::OnApplyBtnClicked()
{
    emit applyClicked(fileName, filePath, false);
}

void VEXSceneCollectionItem::OnExportBtnClicked()
{
    emit exportClicked(fileName, filePath);
}

void VEXSceneCollectionItem::OnRenameBtnClicked()
{
    emit renameClicked(fileName, filePath);
}

void VEXSceneCollectionItem::OnDuplicateBtnClicked()
{
    emit duplicateClicked(fileName, filePath);
}

void VEXSceneCollectionItem::OnDeleteBtnClicked()
{
    emit deleteClicked(fileName, filePath);
}

// exec blocks in its own event loop until the menu closes, and the chosen action's slot runs from
// there. menuShown is set around it so that a leave event, or an Update, does not hide the buttons
// while the cursor is over the menu.
void VEXSceneCollectionItem::OnAdvBtnClicked()
{
    QMenu menu(this);
    menu.setWindowFlags(menu.windowFlags() | Qt::NoDropShadowWindowHint);
    menu.setObjectName(QStringLiteral("advButtonMenu"));
    menu.addAction(vex_collection_text("Scene.Collection.Duplicate"), this,
                   &VEXSceneCollectionItem::OnDuplicateBtnClicked);
    menu.addAction(vex_collection_text("Scene.Collection.Export"), this, &VEXSceneCollectionItem::OnExportBtnClicked);
    vex_push_modal_view(&menu);
    menuShown = true;
    menu.exec(QCursor::pos());
    menuShown = false;
    vex_pop_modal_view(&menu);
    // Posted, not called, so it is handled after this slot has returned. If the row still counts
    // as entered, leaveEvent then restores the normal look.
    QApplication::postEvent(this, new QEvent(QEvent::Leave));
}

// The base handler leaves the event unaccepted, so it travels on to the list, which needs the
// press to remember where a drag begins.
void VEXSceneCollectionItem::mousePressEvent(QMouseEvent *event)
{
    if (popupStyle) {
        const QByteArray control = QStringLiteral("scene collection menu item [%1]").arg(fileName).toUtf8();
        VEX_UI_STEP(MAIN_SCENE_COLLECTION_MODULE, control.constData(), "Mouse Left Button Click");
        emit applyClicked(fileName, filePath, true);
    }
    QFrame::mousePressEvent(event);
}

void VEXSceneCollectionItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QByteArray control = QStringLiteral("scene collection item [%1]").arg(fileName).toUtf8();
    VEX_UI_STEP(MAIN_SCENE_COLLECTION_MODULE, control.constData(), "DbClick");
    emit applyClicked(fileName, filePath, false);
    QFrame::mouseDoubleClickEvent(event);
}

// The tooltip holds the full name only over the painted name, which helps when it was shortened.
// nameWidth is 0 until the first paint, so the area is empty before that.
void VEXSceneCollectionItem::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QRect nameArea(leftMargin, 0, nameWidth, height());
    setToolTip(nameArea.contains(pos) ? fileName : QString());
    QFrame::mouseMoveEvent(event);
}

// The look changes only if the row was not already marked as entered, but the signal goes out on
// every entry.
void VEXSceneCollectionItem::enterEvent(QEnterEvent *event)
{
    if (!enter) {
        enter = true;
        SetMouseStatus("hover");
        SetButtonVisible(true);
    }
    emit triggerEnterEvent(fileName, filePath);
    QFrame::enterEvent(event);
}

// The flag is cleared even while the menu is open; only the change of look is held back.
void VEXSceneCollectionItem::leaveEvent(QEvent *event)
{
    if (enter) {
        enter = false;
        if (!menuShown) {
            SetMouseStatus("normal");
            SetButtonVisible(false);
        }
    }
    QFrame::leaveEvent(event);
}

void VEXSceneCollectionItem::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    QFont nameFont = nameLabel->font();
    nameFont.setWeight(current ? QFont::Bold : QFont::Normal);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics timeMetrics(timeLabel->font());
    const int nameAdvance = nameMetrics.horizontalAdvance(fileName);
    const int timeAdvance = timeMetrics.horizontalAdvance(timeText);
    leftMargin = 12;
    // The right margin depends on what stands at the right edge: 9 beside buttons, 12 beside the
    // time, 10 for a popup row and 22 for a row with neither.
    rightMargin = buttonsVisible ? 9 : showTime ? 12 : popupStyle ? 10 : 22;
    const int w = width();
    const int h = height();
    const int group = buttonsVisible ? buttonGroupWidth() : 0;
    const int extra = showTime ? timeAdvance + 19 : 11;
    // The width left for the name. In a row of 400 with a time text of 60, it is 399 - 12 - 79 =
    // 308 without buttons and 399 - 9 - 144 - 79 = 167 with them.
    const int available = (w - 1) - rightMargin - group - extra;

    painter.setFont(nameFont);
    painter.setPen(QColor(current ? "#effc35" : "#ffffff"));
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::NoWrap);
    if (nameAdvance < available) {
        painter.drawText(QRectF(12, 0, nameAdvance, h), fileName, option);
        nameWidth = nameAdvance;
    } else {
        painter.drawText(QRectF(12, 0, available, h), nameMetrics.elidedText(fileName, Qt::ElideRight, available),
                         option);
        nameWidth = available;
    }
    if (showTime) {
        painter.setPen(QColor("#666666"));
        painter.setFont(timeLabel->font());
        // The time starts 8 pixels after the name. For a shortened name of 308 and a time of 60 in
        // a row of 400 it runs from 328 to 388, which leaves the right margin of 12.
        painter.drawText(QRectF(std::min(available, nameAdvance) + 12 + 8, 1, timeAdvance, h), timeText, option);
    }
    if (dropLine != NoDropLine) {
        painter.save();
        painter.setPen(QPen(QColor("#effc35"), 1));
        // The bottom line sits at h - 1, the last pixel row inside the widget; at h it would be
        // clipped.
        const int y = dropLine == DropLineTop ? 0 : h - 1;
        painter.drawLine(0, y, w - 1, y);
        painter.restore();
    }
}
