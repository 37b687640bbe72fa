/*
 * Shows one scene as a tile or a list row, and turns mouse and keyboard input into signals for the
 * dock that owns it. The display method decides which set of widgets is visible, and most handlers
 * branch on IsGrid() to pick the matching label, editor and button. Scene, current flag and badge
 * are kept both here and in the display, so they have to be changed through the setters of this
 * class. A rename runs from OnRenameOperation through the event filter to OnFinishingEditName,
 * which emits the typed text without applying it. A grid drag waits for the display to deliver a
 * captured image, while a list drag starts at once.
 */
#include "VEXSceneItemView.h"

#include "ui_VEXSceneItemView.h"
#include "VEXSceneMimeData.h"

#include <RIRApp.h>
#include <RIRMainWindow.h>
#include <VEXPreviewMaskWidget.h>
#include <VEXToplevelView.h>
#include "../platform/platform.h" // the program platform layer, not the core one of the same name
#include <qt-wrappers.h>
#include <vex-async.h>
#include <vex-ui-css.h>

#include <liblog.h>

#include <QApplication>
#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace {

// Sets a state the style sheet reads; the widget is restyled only when the state changes.
void SetStyleState(QWidget *widget, const char *property, bool value)
{
    const QVariant now = widget->property(property);
    // An unset property gives an invalid QVariant, whose toBool() is false as well. The type test
    // keeps a first call with false from passing as "no change", so the property is stored and
    // styled once.
    if (now.typeId() == QMetaType::Bool && now.toBool() == value)
        return;
    vex_flush_style(widget, property, value);
}

// The hover state of the tile's name area: no style rule reads it, so it is kept without a restyle.
void SetUnstyledState(QWidget *widget, const char *property, bool value)
{
    widget->setProperty(property, value);
}

} // namespace

VEXSceneItemView::VEXSceneItemView(const QString &sceneName, rir_scene_t *sceneData,
                                   VEXSceneDisplay::DisplayMethod displayMethod, QWidget *parent)
    : QFrame(parent), ui(new Ui::VEXSceneItemView), scene(sceneData)
{
    VEXInitSceneDockResources();
    ui->setupUi(this);
    setAttribute(Qt::WA_NativeWindow);
    setAcceptDrops(true);
    setProperty("showHandCursor", true);
    // A close() deletes this view, so a raw pointer to it must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);

    // The labels have no final width yet, so the text elided here is provisional. Their resize
    // events, caught in eventFilter, elide it again after the layout has run.
    SetName(sceneName);
    ui->nameLabel->setProperty("posFollowCursor", true);
    ui->label->setProperty("posFollowCursor", true);
    ui->nameLabel->setToolTip(sceneName);

    ui->nameLineEdit->hide();
    for (QObject *watched : std::initializer_list<QObject *>{ui->nameLineEdit, ui->lineEdit, ui->label, ui->nameLabel,
                                                             ui->modifyBtn, ui->renameBtn})
        watched->installEventFilter(this);
    ui->verticalLayout->setContentsMargins(0, 0, 0, 0);
    ui->lineEdit->hide();
    ui->modifyBtn->hide();
    ui->renameBtn->hide();
    ui->label_badge->hide();
    ui->renameBtn->setToolTip(vex::scenedock::Text("main.scenes.rename"));
    ui->modifyBtn->setToolTip(vex::scenedock::Text("main.scenes.rename"));

    ui->display->SetSceneData(scene);

    previewMask = new VEXPreviewMaskWidget(ui->display, this);
    previewMask->setFixedSize(VEXSceneDisplay::kSide, VEXSceneDisplay::kSide);
    previewMask->setAttribute(Qt::WA_TransparentForMouseEvents);
    previewMask->setBgColor(QColor(QStringLiteral("#222222")));
    previewMask->setRenderColor(QColor(QStringLiteral("#111111")));
    // The mask, built around the display, takes the display's slot at the top of the layout.
    // removeWidget only takes the display out of the layout; it does not delete it.
    ui->verticalLayout->removeWidget(ui->display);
    ui->verticalLayout->insertWidget(0, previewMask);

    // Shows or hides previewMask, so it cannot run before the mask has been created.
    SetSceneDisplayMethod(displayMethod);

    connect(this, &VEXSceneItemView::CurrentItemChanged, this, &VEXSceneItemView::OnCurrentItemChanged);
    // Both buttons share one slot: modifyBtn belongs to the grid layout and renameBtn to the list
    // layout, and OnRenameOperation opens the editor that fits.
    connect(ui->modifyBtn, &QPushButton::clicked, this, &VEXSceneItemView::OnModifyButtonClicked);
    connect(ui->renameBtn, &QPushButton::clicked, this, &VEXSceneItemView::OnModifyButtonClicked);
    connect(ui->display, &VEXSceneDisplay::DeleteBtnClicked, this, &VEXSceneItemView::OnDeleteButtonClicked);
    connect(ui->display, &VEXSceneDisplay::MouseLeftButtonClicked, this, &VEXSceneItemView::OnMouseButtonClicked);
    connect(ui->display, &VEXSceneDisplay::CaptureImageFinishedSignal, this, &VEXSceneItemView::OnCaptureImageFinished);
    connect(ui->display, &VEXSceneDisplay::SizeChangedSignal, this, &VEXSceneItemView::OnSizeChanged);
    if (RIRMainWindow *main = vex::scenedock::MainWindow()) {
        if (auto *frame = dynamic_cast<VEXToplevelWidget *>(main->window())) {
            connect(frame->resizeTracker(), &VEXResizeTracker::beginResize, this,
                    &VEXSceneItemView::HandleResizeTrackerBeginEvent);
            connect(frame->resizeTracker(), &VEXResizeTracker::endResize, this,
                    &VEXSceneItemView::HandleResizeTrackerEndEvent);
        }
    }
}

VEXSceneItemView::~VEXSceneItemView()
{
    delete ui;
}

VEXSceneDisplay *VEXSceneItemView::Display() const
{
    return ui->display;
}

// Measures the full name in the label's own font and shortens it only when it does not fit. A name
// 120 px wide in an 80 px label is cut to 80 px with an ellipsis at the end; at exactly 120 px it
// stays whole.
QString VEXSceneItemView::ElidedName(QLabel *label) const
{
    const QFontMetrics metrics(label->font());
    if (label->width() < metrics.horizontalAdvance(name))
        return metrics.elidedText(name, Qt::ElideRight, label->width());
    return name;
}

void VEXSceneItemView::UpdateElidedNames()
{
    ui->nameLabel->setText(ElidedName(ui->nameLabel));
    ui->label->setText(ElidedName(ui->label));
}

// Changes only what this view shows and what GetName() returns. The source and the key in the data
// manager hold the name too and are renamed by VEXSceneListView::RenameSceneItem.
void VEXSceneItemView::SetName(const QString &value)
{
    name = value;
    ui->nameLabel->setToolTip(name);
    ui->label->setToolTip(name);
    UpdateElidedNames();
}

void VEXSceneItemView::SetData(rir_scene_t *value)
{
    scene = value;
    ui->display->SetSceneData(value);
}

void VEXSceneItemView::SetSceneDisplayMethod(VEXSceneDisplay::DisplayMethod value)
{
    ui->display->SetSceneDisplayMethod(value);
    // IsGrid() reads this field, so it has to be stored before the branch below.
    method = value;
    if (!IsGrid()) {
        previewMask->hide();
        ui->editWidget->hide();
        ui->listFrame->show();
    } else {
        ui->listFrame->hide();
        previewMask->show();
        ui->editWidget->show();
    }
    // List rows show the badge in label_badge and tiles show it through the display, so a change
    // of layout has to hand the badge to the other widget.
    vex_async_call(this, [this] { SetStatusBadge(); });
}

// The list view calls this for its views on each selection change. The early return means that
// only a view whose flag really flips emits the signal and updates its badge.
void VEXSceneItemView::SetCurrentFlag(bool flag)
{
    if (flag == current)
        return;
    current = flag;
    ui->display->SetCurrentFlag(flag);
    emit CurrentItemChanged(flag);
    vex_async_call(this, [this] { SetStatusBadge(); });
}

// The current scene borrows the hover look by setting the same "enter" properties; leaveEvent
// leaves them set in the grid while the view is current.
void VEXSceneItemView::OnCurrentItemChanged(bool state)
{
    SetUnstyledState(ui->editWidget, "enter", state);
    SetStyleState(ui->modifyBtn, "enter", state);
    SetUnstyledState(ui->nameLabel, "enter", state);
    SetStyleState(ui->label, "clicked", state);
}

void VEXSceneItemView::SetRenderFlag(bool render)
{
    ui->display->SetRenderFlag(render);
    // A thumbnail tile whose display already exists gets its render callback added, with the
    // refresh flag off. Without a display handle it falls through to the flag below.
    if (render && method == VEXSceneDisplay::ThumbnailView && ui->display->GetDisplayHandle()) {
        RefreshSceneThumbnail(false);
        return;
    }
    // The flag is cleared only for a rendering view outside the thumbnail method. Rendering in
    // realtime gives false; rendering in thumbnail mode without a handle gives true; not rendering
    // gives true in all methods.
    ui->display->SetRefreshThumbnail(!(render && method != VEXSceneDisplay::ThumbnailView));
}

bool VEXSceneItemView::GetRenderFlag() const
{
    return ui->display->GetRenderState();
}

// The argument counts only in the thumbnail method. The realtime method passes false whatever the
// caller asked for, and the list method drops the render callback and hides the mask.
void VEXSceneItemView::RefreshSceneThumbnail(bool refresh)
{
    switch (method) {
    case VEXSceneDisplay::TextView:
        previewMask->hide();
        ui->display->RemoveRenderCallback();
        break;
    case VEXSceneDisplay::DynamicRealtimeView:
        ui->display->SetRefreshThumbnail(false);
        ui->display->AddRenderCallback();
        previewMask->show();
        break;
    case VEXSceneDisplay::ThumbnailView:
        ui->display->SetRefreshThumbnail(refresh);
        ui->display->AddRenderCallback();
        previewMask->show();
        break;
    default:
        break;
    }
}

void VEXSceneItemView::CustomCreateDisplay()
{
    ui->display->CustomCreateDisplay();
}

void VEXSceneItemView::RepaintDisplay()
{
    ui->display->repaint();
    const qreal ratio = ui->display->devicePixelRatioF();
    ui->display->SetDpi(float(ratio));
    rir_display_t *display = ui->display->GetDisplayHandle();
    if (!display)
        return;
    uint32_t cx = 0, cy = 0;
    rir_display_size(display, &cx, &cy);
    // The render target is square, with its side in device pixels for the current screen ratio. It
    // is resized only when one of its dimensions differs, so a repaint at an unchanged ratio
    // leaves it alone.
    const uint32_t side = uint32_t(VEXSceneDisplay::SideForRatio(ratio));
    if (cx != side || cy != side)
        rir_display_resize(display, side, side);
}

void VEXSceneItemView::SetDpi(float ratio)
{
    ui->display->SetDpi(ratio);
}

void VEXSceneItemView::ResizeCustom()
{
    ui->display->resize(VEXSceneDisplay::kSide, VEXSceneDisplay::kSide);
}

// The rectangle arrives in device pixels and the mask takes logical ones. At a ratio of 2, the
// values 0, 40, 320, 180 become 0, 20, 160, 90.
void VEXSceneItemView::OnSizeChanged(int x, int y, int cx, int cy)
{
    const double ratio = devicePixelRatioF();
    previewMask->setPreviewRect(x / ratio, y / ratio, cx / ratio, cy / ratio);
    previewMask->repaint();
}

// The display stays hidden while the top-level window is being resized and is shown again by the
// matching end handler.
void VEXSceneItemView::HandleResizeTrackerBeginEvent()
{
    ui->display->hide();
}

void VEXSceneItemView::HandleResizeTrackerEndEvent()
{
    ui->display->show();
}

void VEXSceneItemView::resizeEvent(QResizeEvent *event)
{
    // Leaves 40 px of the row free beside the label: a row 240 px wide gets a 200 px label. The
    // label's own resize event then has the name elided anew.
    ui->label->resize(width() - 40, height());
    ui->display->resize(VEXSceneDisplay::kSide, VEXSceneDisplay::kSide);
    QFrame::resizeEvent(event);
}

// Shared by enterEvent and OnFinishingEditName: when an edit ends with the cursor already inside,
// no new enter event arrives to bring the hover state back. While an edit is open, editFinished is
// false and the rename buttons stay hidden.
void VEXSceneItemView::HoverEnter()
{
    if (IsGrid()) {
        SetUnstyledState(ui->editWidget, "enter", true);
        SetUnstyledState(ui->nameLabel, "enter", true);
        if (editFinished) {
            ui->modifyBtn->show();
            SetStyleState(ui->modifyBtn, "enter", true);
        }
    } else if (editFinished) {
        ui->renameBtn->show();
        SetStyleState(ui->renameBtn, "enter", true);
        SetStyleState(ui->listFrame, "enter", true);
    }
}

void VEXSceneItemView::enterEvent(QEnterEvent *event)
{
    HoverEnter();
    QFrame::enterEvent(event);
}

void VEXSceneItemView::leaveEvent(QEvent *event)
{
    if (IsGrid()) {
        ui->modifyBtn->hide();
        // The current tile keeps its highlighted state after the cursor leaves and loses only the
        // button.
        if (!current) {
            SetUnstyledState(ui->editWidget, "enter", false);
            SetStyleState(ui->modifyBtn, "enter", false);
            SetUnstyledState(ui->nameLabel, "enter", false);
        }
    } else {
        SetStyleState(ui->listFrame, "enter", false);
        SetStyleState(ui->renameBtn, "enter", false);
        ui->renameBtn->hide();
    }
    QFrame::leaveEvent(event);
}

void VEXSceneItemView::OnRenameOperation()
{
    // An editor that is already open keeps the text typed so far; starting again would overwrite
    // it with the old name.
    if (ui->nameLineEdit->isVisible() || ui->lineEdit->isVisible())
        return;
    // Arms the commit branch in eventFilter, which ignores line edit changes while this flag is
    // true.
    editFinished = false;
    if (IsGrid()) {
        ui->nameLineEdit->setContentsMargins(0, 0, 0, 0);
        ui->nameLineEdit->setAlignment(Qt::AlignLeft);
        // The editor gets the full name, not the shortened text that the label shows.
        ui->nameLineEdit->setText(name);
        ui->nameLineEdit->setFocus(Qt::OtherFocusReason);
        ui->nameLineEdit->selectAll();
        ui->nameLineEdit->show();
        ui->nameLabel->hide();
        ui->modifyBtn->hide();
    } else {
        SetStyleState(ui->listFrame, "enter", false);
        ui->lineEdit->setText(name);
        ui->lineEdit->setFocus(Qt::OtherFocusReason);
        ui->lineEdit->selectAll();
        ui->lineEdit->show();
        ui->label->hide();
        ui->renameBtn->hide();
    }
}

void VEXSceneItemView::OnModifyButtonClicked()
{
    OnRenameOperation();
    emit ModifyButtonClicked(this);
}

void VEXSceneItemView::OnMouseButtonClicked()
{
    emit MouseButtonClicked(this);
}

void VEXSceneItemView::OnDeleteButtonClicked()
{
    emit DeleteButtonClicked(this);
}

void VEXSceneItemView::SetContentMargins(bool)
{
    ui->label->setText(ElidedName(ui->label));
}

// Closes the editor and puts the label back with the name as it was. On a commit, too, the old
// name stays visible until the receiver of FinishingEditName calls SetName; a cancel drops the
// typed text.
void VEXSceneItemView::OnFinishingEditName(bool cancel)
{
    if (rect().contains(mapFromGlobal(QCursor::pos())))
        HoverEnter();
    QString typed;
    if (IsGrid()) {
        typed = ui->nameLineEdit->text();
        ui->nameLineEdit->hide();
        ui->nameLabel->show();
        ui->nameLabel->setText(ElidedName(ui->nameLabel));
    } else {
        typed = ui->lineEdit->text();
        ui->lineEdit->hide();
        ui->label->show();
        ui->label->setText(ElidedName(ui->label));
    }
    if (!cancel)
        emit FinishingEditName(typed, this);
}

bool VEXSceneItemView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->nameLineEdit || watched == ui->lineEdit) {
        // Cancel is tested before commit. It also sets editFinished, so a later event on the
        // hidden editor cannot commit the text that was just given up.
        if (LineEditCanceled(event)) {
            editFinished = true;
            OnFinishingEditName(true);
            return true;
        }
        if (LineEditChanged(event) && !editFinished) {
            // Set before OnFinishingEditName hides the editor: hiding takes the focus away, and a
            // further matching event would otherwise emit the name a second time.
            editFinished = true;
            OnFinishingEditName(false);
            return true;
        }
    }
    if ((watched == ui->nameLabel || watched == ui->label) && event->type() == QEvent::Resize) {
        // Deferred because setText can start another layout pass, which should not happen while
        // the label's resize is still being delivered.
        vex_async_call(this, [this] { UpdateElidedNames(); });
        return true;
    }
    // Swallowed moves do not reach mouseMoveEvent, so no drag starts on these widgets. The list
    // row's own label is left out, and a row can be dragged by it.
    if ((watched == ui->nameLabel || watched == ui->modifyBtn || watched == ui->renameBtn) &&
        event->type() == QEvent::MouseMove)
        return true;
    return QFrame::eventFilter(watched, event);
}

void VEXSceneItemView::mousePressEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        const QByteArray control = QStringLiteral("The user clicks on the scene: %1 by").arg(name).toUtf8();
        vex_ui_step(false, "main/scene", control.constData(), "Mouse Left Button Click", __FILE__, __LINE__);
        // Stored in parent coordinates, which the drag payload uses. A press at (10, 5) in a view
        // placed at (100, 200) is kept as (110, 205).
        const QPoint at = event->position().toPoint();
        dragStartPoint = parentWidget() ? mapToParent(at) : at;
    }
    // In the list the press itself counts as the click. In the grid the display reports it through
    // MouseLeftButtonClicked, so emitting here as well would announce it twice.
    if (!IsGrid())
        emit MouseButtonClicked(this);
    QFrame::mousePressEvent(event);
}

void VEXSceneItemView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (vex::scenedock::MainWindow()) {
        const QByteArray control = QStringLiteral("The user double clicks on the scene: %1 by").arg(name).toUtf8();
        vex_ui_step(false, "main/scene", control.constData(), "DbClick", __FILE__, __LINE__);
        vex::scenedock::WithHost([](ISceneDockHost &main) { main.OnScenesItemDoubleClicked(); });
    }
    QFrame::mouseDoubleClickEvent(event);
}

void VEXSceneItemView::mouseMoveEvent(QMouseEvent *event)
{
    QFrame::mouseMoveEvent(event);
    // A null start point stands for "no press recorded yet".
    if (dragStartPoint.isNull() || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    const QPoint mapped = parentWidget() ? mapToParent(at) : at;
    // The distance is the sum of both axes. With a start distance of 10, a move of 6 right and 4
    // down begins the drag, while 5 and 4 does not.
    if ((mapped - dragStartPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    // A row can be pictured by grabbing the widget. A tile needs the display's rendered image, so
    // the drag begins later, in OnCaptureImageFinished.
    if (!IsGrid())
        CreateDrag(dragStartPoint, QImage());
    else
        ui->display->SetDragingState(true);
}

void VEXSceneItemView::OnCaptureImageFinished(const QImage &image)
{
    CreateDrag(dragStartPoint, image);
}

// Fields are width, height, x and y, in that order: a 120 by 90 view pressed at (15, 40) gives
// "120:90:15:40". Whoever reads the payload depends on this order.
QByteArray VEXSceneItemView::SceneItemPayload(const QSize &size, const QPoint &pos)
{
    return QStringLiteral("%1:%2:%3:%4").arg(size.width()).arg(size.height()).arg(pos.x()).arg(pos.y()).toUtf8();
}

void VEXSceneItemView::CreateDrag(const QPoint &pos, const QImage &image)
{
    if (pos.x() < 0 || pos.y() < 0)
        return;
    auto *mime = new VEXSceneMimeData;
    mime->setData(QStringLiteral("sceneItem"), SceneItemPayload(size(), pos));
    mime->setData(QStringLiteral("gridMode"), QByteArray::number(int(method)));
    // Parented to the parent widget where there is one, so the QDrag does not go with this view if
    // the view is deleted while exec() runs its event loop. The drag owns the mime data once it is
    // set.
    auto *drag = new QDrag(parentWidget() ? static_cast<QObject *>(parentWidget()) : this);
    drag->setMimeData(mime);
    const QSize pictureSize = ui->display->size();
    // A new pixmap has undefined content: without an image, grab() replaces it; otherwise
    // DrawScreenShot fills its whole area first.
    QPixmap pixmap(pictureSize);
    if (image.isNull())
        pixmap = grab(QRect(QPoint(0, 0), IsGrid() ? pictureSize : size()));
    else
        DrawScreenShot(pixmap, image);
    drag->setPixmap(pixmap);
    // A tile hangs from the cursor by its centre, a row by the x position of the press at half its
    // height.
    if (IsGrid())
        drag->setHotSpot(QPoint(pixmap.width() / 2, pixmap.height() / 2));
    else
        drag->setHotSpot(QPoint(pos.x(), pixmap.height() / 2));
    drag->exec(Qt::MoveAction);
    drag->deleteLater();
}

void VEXSceneItemView::DrawScreenShot(QPixmap &pixmap, const QImage &image)
{
    const int w = ui->display->width(), h = ui->display->height();
    QPainter painter(&pixmap);
    painter.fillRect(QRect(0, 0, w, h), QColor(QStringLiteral("#333333")));
    const uint32_t baseCX = vex::scenedock::ProfileVideoValue("BaseCX");
    const uint32_t baseCY = vex::scenedock::ProfileVideoValue("BaseCY");
    // Fits the base canvas into the square display. With a side of 120 and a 1920x1080 base,
    // fitted is 67, margin is 26 and the canvas is 68 high. Taking the margin off twice keeps both
    // bands equal, which is why 67 becomes 68. A zero divisor yields a fitted size of 0 instead of
    // a division by zero.
    QRect canvas;
    if (baseCX < baseCY) {
        const int fitted = baseCY ? int(uint32_t(w) * baseCX / baseCY) : 0;
        const int margin = (w - fitted) / 2;
        canvas = QRect(margin, 0, w - 2 * margin, h);
    } else {
        const int fitted = baseCX ? int(uint32_t(w) * baseCY / baseCX) : 0;
        const int margin = (h - fitted) / 2;
        canvas = QRect(0, margin, w, h - 2 * margin);
    }
    if (ui->display->GetRenderState()) {
        // RGB888 has no alpha channel, so the captured frame covers the canvas fully even where
        // the scene is transparent.
        painter.drawImage(canvas, image.convertToFormat(QImage::Format_RGB888));
    } else {
        // A scene that is not rendering has no picture to show, so a dark canvas with the default
        // image takes its place.
        painter.fillRect(canvas, QColor(QStringLiteral("#111111")));
        QString path;
        if (GetDataFilePath("images/img-scene-default.png", path))
            painter.drawImage(QRect(0, 24, w, 64), QImage(path));
    }
    if (badge != BadgeType::None) {
        const QString path = GetBadgeIconPath(badge);
        if (!path.isEmpty())
            painter.drawImage(QRect(4, 4, 31, 16), QImage(path));
    }
    // The inner scope ends the painter on this pixmap before the pixmap is drawn, since a pixmap
    // must not be a paint target and a source at once. The transparent fill replaces its undefined
    // pixels.
    QPixmap close(16, 16);
    close.fill(Qt::transparent);
    {
        QPainter closePainter(&close);
        QSvgRenderer(QStringLiteral(":/resource/images/btn-close-normal.svg")).render(&closePainter);
    }
    painter.drawPixmap(QRect(width() - 20, 4, 16, 16), close);
    // The 4 px pen is centred on the pixmap's edge, so roughly its inner half stays visible.
    painter.setPen(QPen(QColor(QStringLiteral("#effc35")), 4));
    painter.drawRect(QRect(0, 0, w, h));
}

// Returns an empty path for None, and callers check for an empty path before loading. Rehearsal
// and Program share one icon.
QString VEXSceneItemView::GetBadgeIconPath(BadgeType value)
{
    const char *file = nullptr;
    switch (value) {
    case BadgeType::Edit:
        file = "images/ic-badge-edit.png";
        break;
    case BadgeType::Raze:
        file = "images/ic-badge-live-on.png";
        break;
    case BadgeType::Record:
        file = "images/ic-badge-rec-on.png";
        break;
    case BadgeType::Rehearsal:
    case BadgeType::Program:
        file = "images/ic-badge-live-off.png";
        break;
    default:
        return QString();
    }
    QString path;
    GetDataFilePath(file, path);
    return path;
}

// Works out the badge from the current studio mode, output and scene state, so it can be called at
// any time and as often as needed. Outside studio mode, or without a scene, the result is None.
void VEXSceneItemView::SetStatusBadge()
{
    BadgeType next = BadgeType::None;
    if (vex::preview::StudioModeActive()) {
        const bool living = vex::scenedock::IsLiving();
        const bool recording = vex::scenedock::IsRecording();
        const bool rehearsal = vex::scenedock::IsRehearsal();
        rir_source_t *own = scene ? rir_scene_get_source(scene) : nullptr;
        const RIRSource currentSource = vex::preview::CurrentSceneSource();
        const RIRSource programSource = vex::preview::ProgramSource();
        if (own && own == programSource.Get()) {
            // Live outranks recording, and recording outranks rehearsal. Live and recording gives
            // Raze; live, recording and rehearsal gives Record; rehearsal alone gives Rehearsal;
            // none of them gives Program.
            if (living && !rehearsal)
                next = BadgeType::Raze;
            else if (recording)
                next = BadgeType::Record;
            else if (rehearsal)
                next = BadgeType::Rehearsal;
            else
                next = BadgeType::Program;
        } else if (own && own == currentSource.Get()) {
            // Reached only when the scene is not the program scene, so a scene that is both
            // current and program carries the program badge.
            next = BadgeType::Edit;
        }
    }
    if (!IsGrid())
        FlushBadgeStyle(next);
    else
        ui->display->SetBadgeType(next);
    // Kept for GetBadge() and for the drag picture, which draws the last computed badge.
    badge = next;
}

void VEXSceneItemView::FlushBadgeStyle(BadgeType value)
{
    // Indexed by the integer value of BadgeType, so the order here has to follow the enumerators.
    // Values outside 1 to 5, None among them, hide the label.
    static const char *const kNames[] = {"", "edit", "raze", "record", "rehearsal", "normal"};
    const int index = int(value);
    if (index >= 1 && index <= 5) {
        ui->label_badge->setProperty("badge_type", QLatin1String(kNames[index]));
        ui->label_badge->show();
    } else {
        ui->label_badge->hide();
    }
    // Style sheets are not evaluated again when a dynamic property changes, so the label has to be
    // restyled explicitly.
    vex_flush_style(ui->label_badge);
}
