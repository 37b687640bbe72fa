/*
 * Turns clicks on the drawing tool bar into calls on the VEXDrawPenMgr singleton and sends the
 * choices as "draw" records. The manager is the source of the current tool, shape, width, colour
 * and undo state, while the view keeps m_drawVisible, a weak reference to the scene it last took
 * over, and the popups. UpdateView goes the other way: it points the manager at a scene, reads its
 * values and pushes them through the same handlers that a pick uses, so a scene switch also writes
 * to the manager and sends records. Popups are built on demand, reset their opener through
 * eventFilter when they hide, and are deleted after a pick.
 */
#include "VEXDrawPenView.h"

#include "ui_VEXDrawPenView.h"

#include <RIRBasicPreview.h>
#include <VEXBasic.h>
#include <ui_RIRBasic.h>
#include <VEXDrawPenMgr.h>
#include <VEXMainView.h>
#include <drawpen-log.h>
#include <main-window-text.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-performance.h>
#include <vex-ui-css.h>

#include <QButtonGroup>
#include <QCursor>
#include <QGridLayout>
#include <QHideEvent>
#include <QPushButton>

// The tool bar's style sheet and icons live in this folder's resource file.
static void initDrawPenResources()
{
    // The macro declares an external function, so it has to be expanded in the global namespace.
    // That is why this helper stands outside the unnamed namespace below.
    Q_INIT_RESOURCE(drawpen);
}

namespace {

namespace dp = vex::drawpen;

constexpr AnalogType kDrawPenAnalog = AnalogType(3);

// Indexed by shape number, which is also the button id in the shape popup: id 2 is the rectangle.
// The order here has to match that numbering, and the five entries match the popup's 1 x 5 grid.
const char *const kShapeTips[] = {"drawpen.toolbar.arrow.toolTip", "drawpen.toolbar.line.toolTip",
                                  "drawpen.toolbar.rect.toolTip", "drawpen.toolbar.round.toolTip",
                                  "drawpen.toolbar.triangle.toolTip"};

void sendDraw(const QString &value)
{
    vex_send_analog(kDrawPenAnalog, {{QStringLiteral("draw"), value}});
}

void uiStep(const char *text)
{
    VEX_UI_STEP(DRAWPEN_MODULE, text, "Click");
}

VEXDrawPenMgr *pen()
{
    return VEXDrawPenMgr::Instance();
}

// Qt does not evaluate property selectors of a style sheet again when a dynamic property changes,
// so the new look appears only after the style is flushed.
void flushStyle(QWidget *widget, const char *property, const QVariant &value)
{
    widget->setProperty(property, value);
    vex_flush_style(widget);
}

} // namespace

VEXDrawPenView::VEXDrawPenView(QWidget *parent) : QFrame(parent, Qt::WindowFlags()), ui(new Ui_VEXDrawPenView)
{
    // The resources have to be registered before the style sheet that lives in them is applied.
    initDrawPenResources();
    vex_add_css(this, {QStringLiteral("VEXDrawPenView")});
    ui->setupUi(this);
    setWindowTitle(QCoreApplication::translate("VEXDrawPenView", "Form"));
    // After setupUi the three separators share one object name, so a single name selector can
    // style them. The recursive flush below comes after the renaming to pick it up.
    for (QWidget *separator : {ui->label_separate_2, ui->label_separate_3, ui->label_separate_4})
        separator->setObjectName(QStringLiteral("label_separate"));
    vex_flush_style_recursive(this, -1);

    m_toolGroup = new QButtonGroup(ui->frame_Content);
    // The button ids are the manager's draw types. UpdateView relies on this to find the button
    // for GetCurrentDrawType().
    m_toolGroup->addButton(ui->pushButton_Pen, dp::Pen);
    m_toolGroup->addButton(ui->pushButton_Highlighter, dp::Highlighter);
    m_toolGroup->addButton(ui->pushButton_GlowPen, dp::GlowPen);
    m_toolGroup->addButton(ui->pushButton_CurShape, dp::Shape);
    m_toolGroup->addButton(ui->pushButton_Rubber, dp::Rubber);
    connect(m_toolGroup, &QButtonGroup::idToggled, this, &VEXDrawPenView::drawGroupButtonChanged);

    const struct
    {
        QPushButton *button;
        const char *key;
    } tips[] = {{ui->pushButton_Pen, "drawpen.toolbar.pen.toolTip"},
                {ui->pushButton_Highlighter, "drawpen.toolbar.highlighter.toolTip"},
                {ui->pushButton_GlowPen, "drawpen.toolbar.glowpen.toolTip"},
                {ui->pushButton_CurShape, kShapeTips[0]},
                {ui->pushButton_ShapeOpen, "drawpen.toolbar.shape.seclect.toolTip"},
                {ui->pushButton_Rubber, "drawpen.toolbar.earse.toolTip"},
                {ui->pushButton_Width, "drawpen.toolbar.line.width.toolTip"},
                {ui->pushButton_Color, "drawpen.toolbar.color.toolTip"},
                {ui->pushButton_Undo, "drawpen.toolbar.undo.toolTip"},
                {ui->pushButton_Redo, "drawpen.toolbar.redo.toolTip"},
                {ui->pushButton_Clear, "drawpen.toolbar.clear.toolTip"},
                {ui->pushButton_Visible, "drawpen.toolbar.visible.toolTip"}};
    for (const auto &tip : tips)
        tip.button->setToolTip(QTStr(tip.key));

    // More than a style selector for this button: onShapeClicked reads the property back as the
    // shape number. It starts at 0, in line with the first shape tip set above, and shapeUpdate
    // keeps it current.
    ui->pushButton_CurShape->setProperty("style", 0);
    ui->pushButton_Width->setProperty("style", 1);
    ui->pushButton_Color->setProperty("style", 0);
    ui->pushButton_ShapeOpen->setProperty("open", true);
    // A checkable button toggles before it emits clicked, so the click handlers see the new state:
    // checked means open the popup, unchecked means this click closed it.
    for (QPushButton *opener : {ui->pushButton_ShapeOpen, ui->pushButton_Width, ui->pushButton_Color})
        opener->setCheckable(true);
    ui->pushButton_Undo->setEnabled(false);
    ui->pushButton_Redo->setEnabled(false);

    connect(ui->pushButton_ShapeOpen, &QPushButton::clicked, this, &VEXDrawPenView::on_pushButton_ShapeOpen_clicked);
    connect(ui->pushButton_Width, &QPushButton::clicked, this, &VEXDrawPenView::on_pushButton_Width_clicked);
    connect(ui->pushButton_Color, &QPushButton::clicked, this, &VEXDrawPenView::on_pushButton_Color_clicked);
    connect(ui->pushButton_Undo, &QPushButton::clicked, this, &VEXDrawPenView::on_pushButton_Undo_clicked);
    connect(ui->pushButton_Redo, &QPushButton::clicked, this, &VEXDrawPenView::on_pushButton_Redo_clicked);
    connect(ui->pushButton_Clear, &QPushButton::clicked, this, &VEXDrawPenView::on_pushButton_Clear_clicked);
    connect(ui->pushButton_Visible, &QPushButton::clicked, this, &VEXDrawPenView::on_pushButton_Visible_clicked);
    // The manager reports from a drawing's render queue: these arrive queued.
    connect(pen(), &VEXDrawPenMgr::UndoDisabled, this, &VEXDrawPenView::OnUndoDisabled);
    connect(pen(), &VEXDrawPenMgr::RedoDisabled, this, &VEXDrawPenView::OnRedoDisabled);

    pen()->SetHost(this);
    followPreviewSize();
}

VEXDrawPenView::~VEXDrawPenView()
{
    // The QObject base class would drop these connections only after the members of this class are
    // gone, so they are cut while the view is still whole.
    disconnect(pen(), &VEXDrawPenMgr::UndoDisabled, this, &VEXDrawPenView::OnUndoDisabled);
    disconnect(pen(), &VEXDrawPenMgr::RedoDisabled, this, &VEXDrawPenView::OnRedoDisabled);
    // Another view may have registered itself as host in the meantime, and its entry must survive
    // this destructor.
    if (pen()->Host() == this)
        pen()->SetHost(nullptr);
}

// Runs once, from the constructor. If the main window or its preview does not exist at that point,
// no connection is made and the cursor is refreshed only by showEvent.
void VEXDrawPenView::followPreviewSize()
{
    // A preview rescaled while drawing gets a cursor of the new scale.
    if (VEXBasic *main = VEXBasic::instance())
        if (RIRBasicPreview *preview = main->Ui()->preview)
            connect(preview, &RIRBasicPreview::DisplayResized, this, [this] {
                // A hidden bar can skip this because showEvent updates the cursor anyway.
                if (isVisible())
                    pen()->UpdateCursorPixmap();
            });
}

// Both conditions count: a shown bar whose drawing is switched invisible is not in drawing mode.
bool VEXDrawPenView::IsDrawPenMode() const
{
    return isVisible() && m_drawVisible;
}

float VEXDrawPenView::DrawPenPreviewScale() const
{
    VEXBasic *main = VEXBasic::instance();
    return main ? main->PreviewScale() : 1.0f;
}

void VEXDrawPenView::UpdateView(const RIRScene &scene, bool resetProperties)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "UpdateView", __FILE__, __LINE__, "");
    if (resetProperties)
        pen()->ResetProperties();
    // A weak reference does not keep the scene alive. showEvent compares it with the current scene
    // to find out whether the bar has fallen behind.
    m_scene = RIRGetWeakRef(scene ? rir_scene_get_source(scene) : nullptr);
    // Has to run before the getters below, which are meant to answer for this scene.
    pen()->UpdateCurrentDrawPen(scene);
    // button() returns null for a type without a button, and then the old selection stays.
    // setChecked emits idToggled only on a real change, so a scene with the same tool does not run
    // drawGroupButtonChanged.
    if (QAbstractButton *tool = m_toolGroup->button(pen()->GetCurrentDrawType()))
        tool->setChecked(true);
    shapeUpdate(pen()->GetCurrentShapeType());
    widthGroupButtonChanged(pen()->GetLineWidthIndex());
    colorGroupButtonChanged(pen()->GetColorIndex());
    m_drawVisible = pen()->DrawVisible();
    // Comes after the tool change because drawGroupButtonChanged enables width and colour without
    // looking at the visibility. In the other order, an invisible drawing could end up with both
    // buttons active.
    setViewEnabled(m_drawVisible);
    m_barStale = false;
}

void VEXDrawPenView::SceneChanged(const RIRScene &scene, bool resetProperties)
{
    // Shown or not, every switch sets the bar and sends its tool records.
    UpdateView(scene, resetProperties);
}

// An exclusive group reports a switch twice: first the button being left, then the new one. Going
// from Rubber to Pen, the Rubber call disables width and colour and the Pen call enables them
// again. The result therefore follows the last call, and the handlers test isChecked() so that the
// tool being left does not set the draw type.
void VEXDrawPenView::drawGroupButtonChanged(int id, bool)
{
    ui->pushButton_Width->setEnabled(true);
    ui->pushButton_Color->setEnabled(true);
    switch (id) {
    case dp::Pen:
        onPenClicked();
        break;
    case dp::Highlighter:
        onHighlighterClicked();
        break;
    case dp::GlowPen:
        onGlowPenClicked();
        break;
    case dp::Shape:
        onShapeClicked();
        break;
    case dp::Rubber:
        onRubberClicked();
        ui->pushButton_Width->setEnabled(false);
        ui->pushButton_Color->setEnabled(false);
        break;
    default:
        break;
    }
}

void VEXDrawPenView::onPenClicked()
{
    if (ui->pushButton_Pen->isChecked()) {
        pen()->SetCurrentDrawType(dp::Pen);
        sendDraw(QStringLiteral("Pen"));
    }
    uiStep("DrawPen Selected Pen Type");
}

void VEXDrawPenView::onHighlighterClicked()
{
    if (ui->pushButton_Highlighter->isChecked()) {
        pen()->SetCurrentDrawType(dp::Highlighter);
        sendDraw(QStringLiteral("Highlighter"));
    }
    uiStep("DrawPen Selected Highlighter Type");
}

void VEXDrawPenView::onGlowPenClicked()
{
    if (ui->pushButton_GlowPen->isChecked()) {
        pen()->SetCurrentDrawType(dp::GlowPen);
        sendDraw(QStringLiteral("GlowPen"));
    }
    uiStep("DrawPen Selected GlowPen Type");
}

void VEXDrawPenView::onShapeClicked()
{
    if (ui->pushButton_CurShape->isChecked()) {
        pen()->SetCurrentDrawType(dp::Shape);
        // The shape tool has one button for five shapes, so the shape last stored by shapeUpdate
        // is read from the button and given to the manager again.
        const int shape = ui->pushButton_CurShape->property("style").toInt();
        pen()->SetCurrentShapeType(dp::ShapeType(shape));
        sendDraw(QStringLiteral("Shape_%1").arg(shape));
    }
    uiStep("DrawPen Selected Shape Type");
}

void VEXDrawPenView::onRubberClicked()
{
    if (ui->pushButton_Rubber->isChecked()) {
        pen()->SetCurrentDrawType(dp::Rubber);
        sendDraw(QStringLiteral("Rubber"));
    }
    uiStep("DrawPen Selected Rubber Type");
}

// Builds the popup for one kind of choice. Button ids run from 0 in reading order and are passed
// on unchanged as shape, width or colour index.
QWidget *VEXDrawPenView::makePopup(Popup kind)
{
    struct Layout
    {
        const char *prefix;
        int rows;
        int columns;
    };
    const Layout layout = kind == Popup::Shape   ? Layout{"shape", 1, 5}
                          : kind == Popup::Width ? Layout{"line_width", 1, 5}
                                                 : Layout{"color", 2, 6};
    auto *popup = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    popup->setWindowModality(Qt::NonModal);
    popup->setObjectName(QStringLiteral("popup"));
    // The filter is how the view learns that the popup closed, including when a click outside
    // dismissed it.
    popup->installEventFilter(this);
    auto *group = new QButtonGroup(popup);
    auto *grid = new QGridLayout;
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setAlignment(Qt::AlignHCenter);
    for (int i = 0; i < layout.rows * layout.columns; ++i) {
        auto *button = new QPushButton(popup);
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setFixedSize(28, 28);
        button->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(layout.prefix)).arg(i));
        group->addButton(button, i);
        // Fills the grid row by row. In the colour popup with 6 columns, id 8 lands in row 8 / 6 =
        // 1, column 8 % 6 = 2.
        grid->addWidget(button, i / layout.columns, i % layout.columns);
    }
    connect(group, &QButtonGroup::idClicked, this, [this, kind, popup](int id) {
        // Hiding runs eventFilter at once, so the opener is already reset when the choice is
        // applied.
        popup->hide();
        switch (kind) {
        case Popup::Shape:
            // Checking the button can run onShapeClicked, which sets the shape stored before this
            // pick. shapeUpdate has to come last: with Pen active, 0 stored and 3 picked, the
            // manager gets 0 first and then 3.
            ui->pushButton_CurShape->setChecked(true);
            pen()->SetCurrentDrawType(dp::Shape);
            shapeUpdate(id);
            break;
        case Popup::Width:
            widthGroupButtonChanged(id);
            break;
        case Popup::Color:
            colorGroupButtonChanged(id);
            break;
        }
        // The popup cannot be deleted here, because the code is still running inside a signal from
        // one of its own buttons.
        dropPopupLater(kind);
    });
    popup->setLayout(grid);
    return popup;
}

// Deletes the popup after the current event is done, so the next opening builds a new one. A popup
// dismissed without a pick does not come here and is reused.
void VEXDrawPenView::dropPopupLater(Popup kind)
{
    vex_async_call(this, [this, kind] {
        QPointer<QWidget> &popup = kind == Popup::Shape   ? m_shapePopup
                                   : kind == Popup::Width ? m_widthPopup
                                                          : m_colorPopup;
        // Deleting null does nothing, so a second request for the same popup is harmless.
        delete popup.data();
        popup = nullptr;
    });
}

// Places the popup from the opener's lower left corner in screen coordinates. An opener at (500,
// 300) with height 30 and offset (-95, 4) gives (405, 334).
void VEXDrawPenView::showPopup(QWidget *popup, QPushButton *opener, QSize size, QPoint offset)
{
    popup->resize(size);
    popup->move(opener->mapToGlobal(QPoint(0, opener->height())) + offset);
    popup->show();
}

void VEXDrawPenView::on_pushButton_ShapeOpen_clicked()
{
    if (!m_shapePopup)
        m_shapePopup = makePopup(Popup::Shape);
    // The opener was unchecked by this click, so the popup was open and is meant to stay closed.
    if (!ui->pushButton_ShapeOpen->isChecked())
        return;
    // Five buttons of 28 pixels take 140 x 28, which leaves 22 pixels in both directions. The
    // colour popup keeps the same surplus: 6 x 28 = 168 of 190 and 2 x 28 = 56 of 78.
    showPopup(m_shapePopup, ui->pushButton_ShapeOpen, QSize(162, 50), QPoint(-95, 4));
    // The property is false while the popup is showing and goes back to true in eventFilter when
    // it hides.
    flushStyle(ui->pushButton_ShapeOpen, "open", false);
}

void VEXDrawPenView::on_pushButton_Width_clicked()
{
    if (!m_widthPopup)
        m_widthPopup = makePopup(Popup::Width);
    if (!ui->pushButton_Width->isChecked())
        return;
    showPopup(m_widthPopup, ui->pushButton_Width, QSize(162, 50), QPoint(-67, 4));
}

void VEXDrawPenView::on_pushButton_Color_clicked()
{
    if (!m_colorPopup)
        m_colorPopup = makePopup(Popup::Color);
    if (!ui->pushButton_Color->isChecked())
        return;
    showPopup(m_colorPopup, ui->pushButton_Color, QSize(190, 78), QPoint(-81, 4));
}

// Used by a pick and by UpdateView. The range check protects the tip table only; the manager, the
// property and the record get the number as it came.
void VEXDrawPenView::shapeUpdate(int shape)
{
    pen()->SetCurrentShapeType(dp::ShapeType(shape));
    if (shape >= 0 && shape < int(std::size(kShapeTips)))
        ui->pushButton_CurShape->setToolTip(QTStr(kShapeTips[shape]));
    flushStyle(ui->pushButton_CurShape, "style", shape);
    sendDraw(QStringLiteral("Shape_%1").arg(shape));
}

void VEXDrawPenView::shapeGroupButtonChanged(int id)
{
    ui->pushButton_CurShape->setChecked(true);
    pen()->SetCurrentDrawType(dp::Shape);
    shapeUpdate(id);
}

void VEXDrawPenView::widthGroupButtonChanged(int id)
{
    pen()->SetLineWidthIndex(id);
    flushStyle(ui->pushButton_Width, "style", id);
    // Closes a popup still open when a scene switch arrives through UpdateView. After a pick it is
    // already hidden, and the pointer is null until the popup has been built.
    if (m_widthPopup)
        m_widthPopup->hide();
    sendDraw(QStringLiteral("Line_%1").arg(id));
}

void VEXDrawPenView::colorGroupButtonChanged(int id)
{
    pen()->SetColorIndex(id);
    flushStyle(ui->pushButton_Color, "style", id);
    if (m_colorPopup)
        m_colorPopup->hide();
    sendDraw(QStringLiteral("Color_%1").arg(id));
}

// Combines visibility with the manager's state. With a visible drawing, one stroke to undo and the
// rubber selected, Undo is enabled while width and colour are not, since drawGroupButtonChanged
// turns those off for the rubber too.
void VEXDrawPenView::setViewEnabled(bool enabled)
{
    ui->pushButton_Undo->setEnabled(enabled && !pen()->UndoEmpty());
    ui->pushButton_Redo->setEnabled(enabled && !pen()->RedoEmpty());
    const bool options = enabled && pen()->GetCurrentDrawType() != dp::Rubber;
    ui->pushButton_Width->setEnabled(options);
    ui->pushButton_Color->setEnabled(options);
    ui->widget_draw->setEnabled(enabled);
    ui->pushButton_Clear->setEnabled(enabled);
    flushStyle(ui->pushButton_Visible, "visibled", enabled);
}

// Leaves the button states alone: they change when the manager's reports reach OnUndoDisabled and
// OnRedoDisabled.
void VEXDrawPenView::on_pushButton_Undo_clicked()
{
    pen()->UndoStroke();
    uiStep("DrawPen Undo");
    sendDraw(QStringLiteral("Undo"));
}

void VEXDrawPenView::on_pushButton_Redo_clicked()
{
    pen()->RedoStroke();
    uiStep("DrawPen Redo");
    sendDraw(QStringLiteral("Redo"));
}

void VEXDrawPenView::on_pushButton_Clear_clicked()
{
    pen()->ClearStrokes();
    uiStep("DrawPen Clear");
    sendDraw(QStringLiteral("Clear"));
}

void VEXDrawPenView::on_pushButton_Visible_clicked()
{
    // Flips the manager's value rather than the view's copy, then stores the result for
    // IsDrawPenMode and the undo and redo reports.
    m_drawVisible = !pen()->DrawVisible();
    pen()->OnDrawVisible(m_drawVisible);
    setViewEnabled(m_drawVisible);
    uiStep("Visible");
    sendDraw(m_drawVisible ? QStringLiteral("Visible") : QStringLiteral("Invisible"));
}

void VEXDrawPenView::OnUndoDisabled(bool disabled)
{
    // A queued report can arrive after the drawing was made invisible, and must not enable the
    // button then.
    ui->pushButton_Undo->setEnabled(!disabled && m_drawVisible);
}

void VEXDrawPenView::OnRedoDisabled(bool disabled)
{
    ui->pushButton_Redo->setEnabled(!disabled && m_drawVisible);
}

bool VEXDrawPenView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide) {
        QPushButton *opener = nullptr;
        if (watched == m_shapePopup)
            opener = ui->pushButton_ShapeOpen;
        else if (watched == m_widthPopup)
            opener = ui->pushButton_Width;
        else if (watched == m_colorPopup)
            opener = ui->pushButton_Color;
        // Stays null for other watched objects and for a popup that is no longer tracked, so those
        // hide events pass through untouched.
        if (opener) {
            // A click on the opener itself toggles it off with the same click.
            if (!opener->rect().contains(opener->mapFromGlobal(QCursor::pos())))
                opener->setChecked(false);
            if (opener == ui->pushButton_ShapeOpen)
                flushStyle(opener, "open", true);
        }
    }
    // The event is only observed here; the popup still has to receive its own hide event.
    return QFrame::eventFilter(watched, event);
}

void VEXDrawPenView::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    const int w = width();
    const int maxWidth = ui->frame_Content->maximumWidth();
    const int minWidth = ui->frame_Content->minimumWidth();
    int outer = 0;
    int inner = 0;
    int margin = 0;
    // Compares the bar's own width with the limits of the content frame. With limits of 600 and
    // 900, for example, a width of 900 takes the wide values, 899 the narrow ones, and 599 leaves
    // the last spacing in place.
    if (w >= maxWidth) {
        outer = 20;
        inner = 10;
        margin = 46;
    } else if (w >= minWidth) {
        outer = 16;
        inner = 6;
        margin = 38;
    } else {
        return;
    }
    for (QLayout *layout : {ui->widget->layout(), ui->widget_draw->layout(), ui->widget_options->layout()})
        layout->setSpacing(outer);
    for (QBoxLayout *layout :
         {ui->horizontalLayout_5, ui->horizontalLayout_3, ui->horizontalLayout_4, ui->horizontalLayout_7})
        layout->setSpacing(inner);
    ui->widget->layout()->setContentsMargins(margin, 0, 0, 0);
    ui->widget_options->layout()->setContentsMargins(0, 0, margin, 0);
}

void VEXDrawPenView::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    VEXBasic *main = VEXBasic::instance();
    // The main window hands over its scenes only while its frame is shown:
    // one it switched to meanwhile (or loaded at start-up) is taken here, and
    // the bar catches up with switches made while it was hidden.
    if (main) {
        // Holds the reference just for this block; UpdateView keeps a weak one.
        RIRSourceAutoRelease source(main->GetCurrentScene());
        // Takes the scene over when the bar is marked stale, when no scene was taken yet, or when
        // the main window now shows a different one. Otherwise the bar is left as it is and no
        // records are sent.
        if (m_barStale || !m_scene || !rir_weak_source_references_source(m_scene, source))
            UpdateView(RIRScene(source ? rir_scene_from_source(source) : nullptr));
    }
    if (main && main->getMainView())
        main->getMainView()->updateSideBarButtonStyle(int(WindowConfigEnum::DrawPenConfig), true);
    // Runs after UpdateView so that the cursor fits the tool just taken over, and makes up for
    // preview resizes ignored while the bar was hidden.
    pen()->UpdateCursorPixmap();
    if (main)
        main->OnToolAreaVisible();
}

// Mirrors showEvent: the side bar button is released and the main window is told again that the
// tool area changed. The scene reference stays, so showing the bar again can tell whether the
// scene is still the same.
void VEXDrawPenView::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    VEXBasic *main = VEXBasic::instance();
    if (main && main->getMainView())
        main->getMainView()->updateSideBarButtonStyle(int(WindowConfigEnum::DrawPenConfig), false);
    if (main)
        main->OnToolAreaVisible();
}
