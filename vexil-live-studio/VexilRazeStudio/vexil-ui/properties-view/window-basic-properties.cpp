/*
 * Builds and runs the properties window of one source: a live preview above, the settings form
 * below and a row of buttons under both. The constructor copies the source's settings into
 * openingSettings before the form exists, and OK, Cancel and the question on closing all compare
 * with that copy or restore it. Edits go to the source as they are made, unless the form defers
 * its updates. userConfirmed and saveOnEditEnd carry the user's decision from the buttons to
 * reject() and the destructor. Signal and draw callbacks hold a bare pointer to the window, so
 * they have to be taken off before it is gone.
 */
#include "window-basic-properties.hpp"
#include <platform.h>

#include <QKeyEvent>

#include "VEXPropertiesView.h"
#include <vex-text-motion-template-helper.h>
#include "IPropertiesHost.h"
#include "properties-log.h"
#include "properties-view-constants.h"

#include <RIRApp.h>
#include <RIRBasic.h>
#include <RIRQTDisplay.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <VEXMessageBox.h>
#include <VEXPreviewMaskWidget.h>
#include <QPushButton>
#include <rir-app-text.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-frontend-lookup.h>
#include <vex-mac-wrappers.h>

#include <rir/graphics.h>
#include <rir/rir-scene.h>
#include <rir/rir-source-info.h>
#include <rir/rir-transition.h>

#include <QCloseEvent>
#include <QFrame>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>
#include <QScrollBar>
#include <QSpacerItem>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <string>

namespace cfg = vex::config::properties;

void Ui_RIRBasicProperties::setupUi(QWidget *content)
{
    // A name that the content already has is kept.
    if (content->objectName().isEmpty())
        content->setObjectName("RIRBasicProperties");
    content->resize(720, 580);
    content->setProperty("sizeGripEnabled", true);
    verticalLayout = new QVBoxLayout(content);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    windowSplitter = new QSplitter(Qt::Vertical, content);
    windowSplitter->setObjectName("windowSplitter");
    windowSplitter->setMinimumSize(0, 400);
    // Dragging the handle can shrink the preview or the form but not fold either of them away.
    windowSplitter->setChildrenCollapsible(false);
    previewFrame = new VEXPreviewMaskWidget(nullptr, windowSplitter);
    previewFrame->setObjectName("previewFrame");
    // Both frames of the splitter use this policy, so they start with the same claim to the
    // height.
    QSizePolicy framePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    framePolicy.setVerticalStretch(1);
    previewFrame->setSizePolicy(framePolicy);
    // The display is made inside its frame, so that its native window is a child from the start.
    preview = new RIRQTDisplay(previewFrame);
    preview->setObjectName("preview");
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setVerticalStretch(1);
    preview->setSizePolicy(policy);
    preview->setMinimumSize(20, 150);
    // A widget has one layout, so the frame's own is reused. VEXPreviewMaskWidget has to bring a
    // QVBoxLayout for this cast to hold.
    verticalLayout_7 = qobject_cast<QVBoxLayout *>(previewFrame->layout());
    verticalLayout_7->setObjectName("verticalLayout_7");
    verticalLayout_7->setSpacing(0);
    verticalLayout_7->setContentsMargins(0, 0, 0, 0);
    verticalLayout_7->addWidget(preview);
    // The preview is added first and the form second. The constructor relies on this order when it
    // gives index 1 the stretch.
    windowSplitter->addWidget(previewFrame);
    propertiesFrame = new QFrame(windowSplitter);
    propertiesFrame->setObjectName("propertiesFrame");
    propertiesFrame->setFrameShape(QFrame::NoFrame);
    propertiesFrame->setFrameShadow(QFrame::Plain);
    propertiesFrame->setSizePolicy(framePolicy);
    propertiesLayout = new QVBoxLayout(propertiesFrame);
    propertiesLayout->setObjectName("propertiesLayout");
    propertiesLayout->setContentsMargins(10, 0, 0, 0);
    windowSplitter->addWidget(propertiesFrame);
    // The button row keeps the height the window's sheet gives it, its spacer the room under the buttons: the
    // splitter takes the height the window gains.
    verticalLayout->addWidget(windowSplitter);
    bottomLineWidget = new QWidget(content);
    bottomLineWidget->setObjectName("bottomLineWidget");
    verticalLayout->addWidget(bottomLineWidget);
    buttonboxWidget = new QWidget(content);
    buttonboxWidget->setObjectName("buttonboxWidget");
    buttonboxWidget->setProperty("useFor", "BasicProperties");
    auto *boxLayout = new QVBoxLayout(buttonboxWidget);
    boxLayout->setObjectName("verticalLayout_2");
    boxLayout->setSpacing(0);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    auto *placeholder = new QWidget(buttonboxWidget);
    placeholder->setObjectName("placholderWidget");
    boxLayout->addWidget(placeholder);
    buttonBox = new VEXDialogButtonBox(buttonboxWidget);
    buttonBox->setObjectName("buttonBox");
    // on_buttonBox_clicked tells these three apart by role: accept, reject and reset.
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults);
    boxLayout->addWidget(buttonBox);
    boxLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout->addWidget(buttonboxWidget);
}

static bool isInputOrScene(rir_source_t *source)
{
    const rir_source_type type = rir_source_get_type(source);
    return type == RIR_SOURCE_TYPE_INPUT || type == RIR_SOURCE_TYPE_SCENE;
}

// A source without a name gives an empty string in the title instead of a null pointer passed on.
static QString windowTitleFor(const char *name)
{
    return QString::fromUtf8(Str("Basic.PropertiesWindow")).arg(QString::fromUtf8(name ? name : ""));
}

// The order matters here: the snapshot is taken before the form can change anything, and the
// signal that reloads the form is connected after the form is made. mainWindow is null when the
// parent is not a RIRBasic; the undo entry and the project save are then skipped, and a transition
// plays for 300 ms.
RIRBasicProperties::RIRBasicProperties(QWidget *parent, RIRSource source_)
    : VEXDialogView(parent), mainWindow(qobject_cast<RIRBasic *>(parent)),
      ui(std::make_unique<Ui_RIRBasicProperties>()), source(source_)
{
    signal_handler_t *handler = rir_source_get_signal_handler(source);
    removedSignal = RIRSignal(handler, "remove", RIRBasicProperties::SourceRemoved, this);
    renamedSignal = RIRSignal(handler, "rename", RIRBasicProperties::SourceRenamed, this);
    openingSettings = RIRDataAutoRelease(rir_data_create());

    ui->setupUi(content());
    connect(ui->buttonBox, &VEXDialogButtonBox::clicked, this, &RIRBasicProperties::on_buttonBox_clicked);

    config_t *global = GetGlobalConfig();
    const int cx = global ? int(config_get_int(global, cfg::kSectionPropertiesWindow, cfg::kCx)) : 0;
    const int cy = global ? int(config_get_int(global, cfg::kSectionPropertiesWindow, cfg::kCy)) : 0;
    const char *id = rir_source_get_id(source);
    const std::string sourceId = id ? id : "";

    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (QPushButton *ok = ui->buttonBox->button(QDialogButtonBox::Ok))
        ok->setDefault(true);
    // A stored size counts only when both sides are above 400, so 800 by 400 is ignored. Without a
    // config both are 0 and the size is left alone.
    if (cx > 400 && cy > 400)
        resize(cx, cy);

    // Paired with the edit end in the destructor. It comes before the snapshot, so settings that
    // the source changes at this point belong to the opening state and are not taken for an edit.
    vex_source_properties_edit_start(source);
    RIRDataAutoRelease current = rir_source_get_settings(source);
    // The values are copied into an object of their own. The live settings object changes with the
    // edits, so holding on to that one would leave nothing to compare with or go back to.
    rir_data_apply(openingSettings, current);

    const bool filters = isInputOrScene(source) && sourceId != "vexil_background_template_source";
    RIRDataAutoRelease shared = rir_source_get_settings(source);
    // obj in both callbacks is the source pointer passed just ahead of them, which makes the casts
    // valid. The first callback builds the property set, the second hands edited settings to the
    // source.
    propertiesView = new VEXPropertiesView(
        RIRData(shared.Get()), source.Get(),
        [](void *obj) { return rir_source_properties(static_cast<rir_source_t *>(obj)); }, nullptr,
        [](void *obj, rir_data_t *settings) { rir_source_update(static_cast<rir_source_t *>(obj), settings); }, 0, -1,
        filters, false, true, true, true);
    propertiesView->setMouseTracking(true);
    propertiesView->setCursor(Qt::ArrowCursor);
    propertiesView->verticalScrollBar()->setObjectName("PropertiesViewVScrollBar");
    if (sourceId == "text_ft2_source")
        propertiesView->limitContentWidth = true;
    if (sourceId == "vexil_background_template_source")
        propertiesView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const int top =
        (sourceId == "vexil_mobile" || sourceId == "vexil_chat_source" || sourceId == "vexil_bgm_source") ? 10 : 0;
    ui->propertiesLayout->setContentsMargins(15, top, 6, 0);
    ui->propertiesLayout->addWidget(propertiesView);
    // Index 1 is the properties frame.
    ui->windowSplitter->setStretchFactor(1, 1);
    // From here on the splitter goes by this name, so style rules and lookups by object name have
    // to use it and not the one from setupUi.
    ui->windowSplitter->setObjectName("propertyWindowSplitter");
    propertiesView->show();
    // The filter goes with the window: owned by the main window, one would pile up there per opening.
    if (auto *app = qobject_cast<RIRApp *>(QCoreApplication::instance()))
        installEventFilter(app->CreateShortcutFilter(this));

    setWindowTitle(windowTitleFor(rir_source_get_name(source)));
    // Counted back down in the destructor. The source counts as shown while its window lives, even
    // if no scene shows it.
    rir_source_inc_showing(source);
    // Connected last of the three signals, because its handler reloads the form made above.
    updatePropertiesSignal = RIRSignal(handler, "update_properties", RIRBasicProperties::UpdateProperties, this);

    // Three cases follow: an input or scene with video is drawn itself, a transition gets a
    // preview with two sample scenes, and the rest, such as an input with sound alone, has its
    // preview hidden.
    const bool drawable = (rir_source_get_output_flags(source) & RIR_SOURCE_VIDEO) && isInputOrScene(source);
    if (drawable) {
        ui->preview->show();
        // The display handle exists only once the native display has been made, so the draw
        // callback is added from the signal. The function and the pointer must be the same pair
        // that removeDrawCallbacks passes.
        connect(
            ui->preview, &RIRQTDisplay::DisplayCreated, this,
            [this](RIRQTDisplay *display) {
                rir_display_add_draw_callback(display->GetDisplayHandle(), RIRBasicProperties::DrawPreview, this);
            },
            Qt::DirectConnection);
    } else if (rir_source_get_type(source) == RIR_SOURCE_TYPE_TRANSITION) {
        connect(propertiesView, &RIRPropertiesView::PropertiesRefreshed, this, &RIRBasicProperties::AddPreviewButton);
        setUpTransitionPreview();
    } else {
        ui->preview->hide();
    }
    // A camera-effects upgrade is complete only after a restart.
    if ((sourceId == "vexil_lens" || sourceId == "vexil_lens_mobile" || sourceId == "av_capture_input_v2" ||
         sourceId == "av_capture_input") &&
        vex_lens_needs_reboot()) {
        // A timer of 0 opens the alert from the event loop, after the constructor has returned.
        // The QPointer is null if the window went away in between.
        QPointer<RIRBasicProperties> window(this);
        QTimer::singleShot(0, this, [window] {
            if (window)
                VEXAlertView::open(window, VEXAlertView::Warning, QString::fromUtf8(Str("Alert.Title")),
                                   QString::fromUtf8(Str("source.lens.upgrade.notice")), QDialogButtonBox::Ok,
                                   QDialogButtonBox::Ok);
        });
    }
    // Set once here so that the first draw has a ratio; paintEvent keeps it up to date.
    SetPixelRatio(devicePixelRatioF());
}

namespace {
// A coloured background with a big label across the scene.
void fillTransitionScene(rir_source_t *sceneSource, const char *label, uint32_t colour)
{
    rir_scene_t *scene = rir_scene_from_source(sceneSource);
    if (!scene)
        return;
    const uint32_t cx = rir_source_get_width(sceneSource);
    const uint32_t cy = rir_source_get_height(sceneSource);

    RIRDataAutoRelease background = rir_data_create();
    rir_data_set_int(background, "width", cx);
    rir_data_set_int(background, "height", cy);
    rir_data_set_int(background, "color", colour);
    // The local reference ends with this function; from then on the scene keeps the source. The
    // label below is handled the same way.
    RIRSourceAutoRelease colourSource = rir_source_create_private("color_source", "background", background);
    if (colourSource)
        rir_scene_add(scene, colourSource);

    RIRDataAutoRelease font = rir_data_create();
    rir_data_set_string(font, "face", "Helvetica");
    rir_data_set_int(font, "flags", 1);
    // The size follows the scene's height up to 300: a scene 200 high gets 200, one 1080 high gets
    // 300.
    rir_data_set_int(font, "size", std::min<uint32_t>(cy, 300));
    RIRDataAutoRelease text = rir_data_create();
    rir_data_set_obj(text, "font", font);
    rir_data_set_string(text, "text", (std::string(" ") + label + " ").c_str());
    rir_data_set_bool(text, "outline", false);
    RIRSourceAutoRelease textSource = rir_source_create_private("text_ft2_source", label, text);
    if (!textSource)
        return;
    if (rir_sceneitem_t *item = rir_scene_add(scene, textSource)) {
        vec2 bounds;
        // The label is scaled to fit a box of the full width and 80% of the height, keeping its
        // proportions. A scene of 2000 by 1000 gives a box of 2000 by 800.
        vec2_set(&bounds, float(cx), float(cy) * 0.8f);
        rir_sceneitem_set_bounds_type(item, RIR_BOUNDS_SCALE_INNER);
        rir_sceneitem_set_bounds(item, &bounds);
    }
}

// The main window's transition duration; 300 ms without one.
uint32_t mainTransitionDuration(RIRBasic *main)
{
    const int duration = main ? main->GetTransitionDuration() : 300;
    // A negative duration becomes 0. Without this, -1 would turn into 4294967295 ms in the
    // unsigned result.
    return uint32_t(std::max(duration, 0));
}

} // namespace

// Plays on a private clone, so that trying out a transition does not run the real one. The clone
// moves between two sample scenes, A and B, that exist only for this window.
void RIRBasicProperties::setUpTransitionPreview()
{
    transitionSceneA = rir_source_create_private("scene", "sourceA", nullptr);
    transitionSceneB = rir_source_create_private("scene", "sourceB", nullptr);
    fillTransitionScene(transitionSceneA, "A", 0xFFB26F52);
    fillTransitionScene(transitionSceneB, "B", 0xFF6FB252);
    RIRDataAutoRelease settings = rir_source_get_settings(source);
    transitionClone = rir_source_create_private(rir_source_get_id(source), "clone", settings);
    // Without a valid clone there is nothing to draw or play. The destructor makes the same check,
    // so the active count is lowered only where the next line raised it.
    if (!vex_source_context_data_valid(transitionClone))
        return;
    rir_source_inc_active(transitionClone);
    // Scene A fills the preview until the first play.
    rir_transition_set(transitionClone, transitionSceneA);
    connect(
        propertiesView, &RIRPropertiesView::Changed, this,
        [this] {
            // The clone has settings of its own, so an edit of the real transition has to be
            // passed on to it. It then goes back to scene A with nothing running, and the next
            // play starts from A again.
            RIRDataAutoRelease current = rir_source_get_settings(source);
            rir_source_update(transitionClone, current);
            rir_transition_clear(transitionClone);
            rir_transition_set(transitionClone, transitionSceneA);
            rir_transition_force_stop(transitionClone);
            previewForward = true;
        },
        Qt::DirectConnection);
    ui->preview->show();
    connect(
        ui->preview, &RIRQTDisplay::DisplayCreated, this,
        [this](RIRQTDisplay *display) {
            rir_display_add_draw_callback(display->GetDisplayHandle(), RIRBasicProperties::DrawTransitionPreview, this);
        },
        Qt::DirectConnection);
}

// Runs at each PropertiesRefreshed and makes a new button each time, so it relies on a refresh
// dropping the form's former contents.
void RIRBasicProperties::AddPreviewButton()
{
    auto *button = new QPushButton(QString::fromUtf8(Str("PreviewTransition")));
    button->setObjectName("previewTransitionButton");
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(button, &QPushButton::clicked, this, &RIRBasicProperties::playTransitionPreview, Qt::DirectConnection);
    propertiesView->addWidgetToBottom(button);
}

void RIRBasicProperties::playTransitionPreview()
{
    if (!vex_source_context_data_valid(transitionClone))
        return;
    // With previewForward set, the clone plays from A to B; the flag then flips, and the next
    // press plays from B back to A.
    rir_source_t *from = previewForward ? transitionSceneA.Get() : transitionSceneB.Get();
    rir_source_t *to = previewForward ? transitionSceneB.Get() : transitionSceneA.Get();
    // Setting the start scene first means that a press during a running preview begins again from
    // a whole scene and not from a half-mixed picture.
    rir_transition_set(transitionClone, from);
    rir_transition_start(transitionClone, RIR_TRANSITION_MODE_AUTO, mainTransitionDuration(mainWindow), to);
    previewForward = !previewForward;
}

// Draws the clone as large as fits into the display, centred and with its proportions kept. A
// clone of 1000 by 500 in a display of 800 by 600 has the wider aspect, 2 against 1.33, so it
// takes the full width and becomes 800 by 400, starting at y = 300 - 200 = 100.
void RIRBasicProperties::DrawTransitionPreview(void *data, uint32_t cx, uint32_t cy)
{
    auto *window = static_cast<RIRBasicProperties *>(data);
    rir_source_t *clone = window->transitionClone;
    if (!clone)
        return;
    // A transition may report a size of 0; at least 1 keeps the divisions below and the projection
    // valid.
    const uint32_t sourceCX = std::max(rir_source_get_width(clone), 1u);
    const uint32_t sourceCY = std::max(rir_source_get_height(clone), 1u);
    const double sourceAspect = double(sourceCX) / double(sourceCY);
    const double windowAspect = double(cx) / double(cy ? cy : 1);
    int fittedCX = 0, fittedCY = 0;
    if (windowAspect <= sourceAspect) {
        fittedCX = int(cx);
        fittedCY = int(double(cx) / sourceAspect);
    } else {
        fittedCX = int(sourceAspect * double(cy));
        fittedCY = int(cy);
    }
    gs_viewport_push();
    gs_projection_push();
    // The projection is in the clone's own units and the viewport in display pixels, so the
    // scaling comes from the two together. Both are pushed before and popped after, to leave the
    // display's state as it was.
    gs_ortho(0.0f, float(sourceCX), 0.0f, float(sourceCY), -100.0f, 100.0f);
    gs_set_viewport(int(cx) / 2 - fittedCX / 2, int(cy) / 2 - fittedCY / 2, fittedCX, fittedCY);
    rir_source_video_render(clone);
    gs_projection_pop();
    gs_viewport_pop();
}

// Drawing stops first, because the draw callbacks read the source and the clone that are let go
// afterwards. The project is saved whichever way the window ended, as long as there is a main
// window.
RIRBasicProperties::~RIRBasicProperties()
{
    // A window destroyed without its close path leaves no draw callback behind.
    removeDrawCallbacks();
    // Tells the source whether the edits are kept: OK and Save set the flag to true, Discard sets
    // it to false.
    vex_source_properties_edit_end(source, saveOnEditEnd);
    // A clone that failed was never made active; its count is not taken below zero.
    if (transitionClone && vex_source_context_data_valid(transitionClone))
        rir_source_dec_active(transitionClone);
    rir_source_dec_showing(source);
    if (mainWindow) {
        mainWindow->SaveProject();
        mainWindow->UpdateContextBarDeferred(true);
    }
    // The handlers were registered with a bare pointer to this window, so they are cut off while
    // it still exists.
    removedSignal.Disconnect();
    renamedSignal.Disconnect();
    updatePropertiesSignal.Disconnect();
}

// Goes through the signal of the Cancel button, so the caller gets the same restoring of the
// opening settings as a user who clicks it.
void RIRBasicProperties::cancelSavePropertyData()
{
    if (QPushButton *cancel = ui->buttonBox->button(QDialogButtonBox::Cancel))
        emit cancel->clicked(false);
}

void RIRBasicProperties::Init()
{
    // A new window takes the keyboard, as it does on the desktop this comes from: without a window manager
    // that gives it the focus, the keys (Escape first) still went to the main window it was opened from.
    bringWindowToTop(this);
}

void RIRBasicProperties::ReloadProperties()
{
    if (propertiesView)
        propertiesView->ReloadProperties();
}

// Returns 0 for no change and 1 for a change. Equal text settles it quickly; otherwise the parsed
// documents are compared, so {"a":1,"b":2} and {"b":2,"a":1} count as equal. Text that cannot be
// parsed counts as a change, so that in doubt the user is asked.
int RIRBasicProperties::CheckSettings()
{
    RIRDataAutoRelease current = rir_source_get_settings(source);
    const char *now = rir_data_get_json(current);
    const char *then = rir_data_get_json(openingSettings);
    if (std::strcmp(now ? now : "", then ? then : "") == 0)
        return 0;
    // The same settings in another key order are no change: a template's text source, put back
    // by Cancel, listed its keys in another order and the window asked whether to keep changes
    // nobody made.
    const QJsonDocument nowDocument = QJsonDocument::fromJson(QByteArray(now ? now : ""));
    const QJsonDocument thenDocument = QJsonDocument::fromJson(QByteArray(then ? then : ""));
    return nowDocument.isNull() || thenDocument.isNull() || nowDocument != thenDocument;
}

// Returns true when the window may close. Cancel leaves both flags as they were, so the next
// attempt to close asks again.
bool RIRBasicProperties::ConfirmQuit()
{
    raise();
    activateWindow();
    VEXAlertView::Properties properties;
    // Escape and Alt+F4 are switched off, so that the question is answered with one of its
    // buttons.
    properties[AlertKeyDisableEsc] = true;
    properties[AlertKeyDisableAltF4] = true;
    const auto answer =
        VEXAlertView::information(this, QString::fromUtf8(Str("Basic.PropertiesWindow.ConfirmTitle")),
                                  QString::fromUtf8(Str("Basic.PropertiesWindow.Confirm")),
                                  QDialogButtonBox::Save | QDialogButtonBox::Discard | QDialogButtonBox::Cancel,
                                  QDialogButtonBox::NoButton, VEXAlertView::Timeout{-1}, properties);
    switch (answer) {
    case QDialogButtonBox::Save:
        userConfirmed = true;
        saveOnEditEnd = true;
        // With deferred updates the source has not seen the edits yet, so they are sent to it now.
        if (propertiesView && propertiesView->deferredUpdates())
            propertiesView->UpdateSettings();
        return true;
    case QDialogButtonBox::Cancel:
        return false;
    case QDialogButtonBox::Discard:
        userConfirmed = true;
        saveOnEditEnd = false;
        // The edits are already in the source's settings, so they are replaced by the opening
        // ones.
        rir_source_reset_settings(source, openingSettings);
        return true;
    default:
        return true;
    }
}

// Writes to the keys that the constructor reads. A size of 400 or less on either side is stored
// too, but the next opening ignores it.
void RIRBasicProperties::saveWindowSize()
{
    if (config_t *global = GetGlobalConfig()) {
        config_set_int(global, cfg::kSectionPropertiesWindow, cfg::kCx, width());
        config_set_int(global, cfg::kSectionPropertiesWindow, cfg::kCy, height());
    }
}

// Takes off both kinds, so callers need not know which preview this window has. reject(),
// closeEvent(), Cleanup() and the destructor all come here, so it can run several times for one
// window. Without a display handle there is nothing to remove.
void RIRBasicProperties::removeDrawCallbacks()
{
    if (rir_display_t *display = ui->preview ? ui->preview->GetDisplayHandle() : nullptr) {
        rir_display_remove_draw_callback(display, RIRBasicProperties::DrawPreview, this);
        rir_display_remove_draw_callback(display, RIRBasicProperties::DrawTransitionPreview, this);
    }
}

void RIRBasicProperties::Cleanup()
{
    saveWindowSize();
    removeDrawCallbacks();
}

void RIRBasicProperties::on_buttonBox_clicked(QAbstractButton *button)
{
    const QDialogButtonBox::ButtonRole role = ui->buttonBox->buttonRole(button);
    if (role == QDialogButtonBox::AcceptRole) {
        RIRBasic *main = mainWindow;
        // The scene is remembered by its uuid and not by a pointer, because the undo entry can
        // outlive both this window and the scene.
        std::string sceneUuid;
        if (main)
            if (RIRSource scene = main->GetCurrentSceneSource())
                sceneUuid = rir_source_get_uuid(scene);
        // A copy, so that undo_uuid below is not written into the source's live settings.
        RIRDataAutoRelease newSettings = rir_data_create();
        RIRDataAutoRelease current = rir_source_get_settings(source);
        rir_data_apply(newSettings, current);
        const char *uuid = rir_source_get_uuid(source);
        rir_data_set_string(newSettings, "undo_uuid", uuid);
        // The same uuid goes into both objects, so it makes no difference between them when they
        // are compared, and the undo action can find its source from the data alone.
        rir_data_set_string(openingSettings, "undo_uuid", uuid);
        const std::string undoData = rir_data_get_json(openingSettings);
        const std::string redoData = rir_data_get_json(newSettings);
        if (main && undoData != redoData) {
            // One function serves undo and redo, as only the text it is given differs. It looks
            // the source up again at each run and does nothing if the source no longer exists.
            auto action = [sceneUuid](const std::string &data) {
                RIRDataAutoRelease parsed = rir_data_create_from_json(data.c_str());
                RIRSourceAutoRelease target = rir_get_source_by_uuid(rir_data_get_string(parsed, "undo_uuid"));
                if (!target)
                    return;
                rir_source_reset_settings(target, parsed);
                rir_source_update_properties(target);
                RIRSourceAutoRelease scene = rir_get_source_by_uuid(sceneUuid.c_str());
                if (RIRBasic *window = RIRBasic::Get())
                    window->SetCurrentScene(RIRSource(scene.Get()), true);
            };
            main->UndoStack().add_action(
                QString::fromUtf8(Str("Undo.Properties")).arg(QString::fromUtf8(rir_source_get_name(source))), action,
                action, undoData, redoData);
        }
        // Both flags are set before close(), since reject() would otherwise see changed settings
        // and ask about edits that were just accepted.
        userConfirmed = true;
        saveOnEditEnd = true;
        close();
        if (propertiesView && propertiesView->deferredUpdates())
            propertiesView->UpdateSettings();
        if (IPropertiesHost *host = propertiesHostOf(main))
            host->refreshSceneThumbnail();
    } else if (role == QDialogButtonBox::RejectRole) {
        RIRDataAutoRelease settings = rir_source_get_settings(source);
        // Emptied first, because applying the old settings only adds or overwrites keys; a key
        // added since the opening would stay behind.
        rir_data_clear(settings);
        // In the deferred case the source never received the edits, so filling its settings object
        // is enough. Otherwise the source has to be updated to act on the old values.
        if (propertiesView && propertiesView->deferredUpdates())
            rir_data_apply(settings, openingSettings);
        else
            rir_source_update(source, openingSettings);
        // No question follows: with the opening settings back in place, CheckSettings finds no
        // difference.
        close();
    } else if (role == QDialogButtonBox::ResetRole) {
        const auto answer = VEXMessageBox::question(
            this, QString::fromUtf8(Str("ConfirmReset.Title")), QString::fromUtf8(Str("ConfirmReset.Text")),
            QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::NoButton);
        // An answer other than Yes leaves the settings untouched.
        if (answer != QDialogButtonBox::Yes)
            return;
        RIRDataAutoRelease settings = rir_source_get_settings(source);
        // Removes the values the user set, so that the defaults of the source apply again.
        rir_data_clear(settings);
        const char *id = rir_source_get_id(source);
        const std::string sid = id ? id : "";
        // Some sources are also told through their private data to go back to their defaults; the
        // branches below choose which by their id.
        const auto sendDefaults = [this] {
            RIRDataAutoRelease command = rir_data_create();
            rir_data_set_string(command, "method", "default_properties");
            vex_source_set_private_data(source, command);
        };
        if (sid == "vexil_audio_visualizer_source" || sid == "vexil_timer_source" || sid == "vexil_tavik_sponsor") {
            sendDefaults();
        } else if (sid == "vexil_text_motion_source") {
            if (ITextMotionTemplateHelper *helper = vex_get_text_motion_template_helper_instance())
                helper->initTemplateButtons();
            sendDefaults();
        } else if (sid == "vexil_chatv2_source") {
            if (ITextMotionTemplateHelper *helper = vex_get_chat_template_helper_instance())
                helper->initTemplateButtons();
        }
        // The settings object is already emptied, so null passes nothing new and just makes the
        // source take up its present settings. With deferred updates this step is left out.
        if (!propertiesView || !propertiesView->deferredUpdates())
            rir_source_update(source, nullptr);
        if (sid != "vexil_timer_source")
            vex_source_properties_edit_start(source);
        // The window stays open, so the form has to be rebuilt to show the defaults.
        // openingSettings is not touched, which lets Cancel bring back the state from before the
        // reset.
        ReloadProperties();
    }
}

// Asks only if no decision was made yet and the settings differ from the opening ones. If the user
// cancels the question, it returns before anything is saved or taken down, and the window goes on
// as before.
void RIRBasicProperties::reject()
{
    if (!userConfirmed && CheckSettings() != 0 && !ConfirmQuit())
        return;
    saveWindowSize();
    removeDrawCallbacks();
    done(0);
}

void RIRBasicProperties::keyPressEvent(QKeyEvent *event)
{
    // The window has a Cancel: Escape does what it does, with the question about unsaved edits.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        reject();
        return;
    }
    // Escape with a modifier also ends up here, not only other keys.
    VEXDialogView::keyPressEvent(event);
}

void RIRBasicProperties::closeEvent(QCloseEvent *event)
{
    closing = true;
    VEXDialogView::closeEvent(event);
    // The base class may refuse the close. The window then stays, so its preview has to keep
    // drawing.
    if (event->isAccepted()) {
        saveWindowSize();
        removeDrawCallbacks();
    }
}

void RIRBasicProperties::paintEvent(QPaintEvent *event)
{
    VEXDialogView::paintEvent(event);
    // The ratio changes when the window moves to a screen with another scale. getRenderSize uses
    // it for the chat sources.
    SetPixelRatio(devicePixelRatioF());
}

void RIRBasicProperties::SourceRemoved(void *data, calldata_t *)
{
    auto *window = static_cast<RIRBasicProperties *>(data);
    // Handed to vex_async_call instead of closing inside the signal, which may be raised on a
    // thread that must not touch widgets.
    vex_async_call(window, [window] { window->close(); });
}

void RIRBasicProperties::SourceRenamed(void *data, calldata_t *params)
{
    // The title is made before the call is posted, because params is valid only while the signal
    // is being handled.
    const QString title = windowTitleFor(calldata_string(params, "new_name"));
    auto *window = static_cast<RIRBasicProperties *>(data);
    vex_async_call(window, [window, title] { window->setWindowTitle(title); });
}

void RIRBasicProperties::UpdateProperties(void *data, calldata_t *)
{
    auto *window = static_cast<RIRBasicProperties *>(data);
    vex_async_call(window, [window] {
        if (window->propertiesView)
            window->propertiesView->ReloadProperties();
    });
}

// Returns the rectangle of the display, in its pixels, that the source fills, and passes the
// source's size back through the last two parameters. Without a source the rectangle is empty and
// the two parameters keep the caller's values.
QRect RIRBasicProperties::getRenderSize(const RIRBasicProperties *window, uint32_t cx, uint32_t cy, uint32_t &sourceCX,
                                        uint32_t &sourceCY)
{
    rir_source_t *source = window ? window->source.Get() : nullptr;
    if (!source)
        return QRect(QPoint(0, 0), QPoint(-1, -1));
    sourceCX = std::max(rir_source_get_width(source), 1u);
    sourceCY = std::max(rir_source_get_height(source), 1u);
    const double ratio = window->PixelRatio();
    const char *id = rir_source_get_id(source);
    const std::string sid = id ? id : "";

    if (sid == "vexil_chat_source") {
        // A width of 365 per unit of pixel ratio, centred and standing on the bottom edge. At
        // ratio 2 a source of 365 by 500 in a display of 1000 by 1200 becomes 730 by 1000, at x =
        // 500 - 365 = 135 and y = 1200 - 1000 = 200. A source too tall for the display gets a
        // negative y and loses its top.
        const float fixed = float(365.0 * ratio);
        const int width = int(fixed);
        const int x = int(cx) / 2 - width / 2;
        const int y = int(cy) - int(fixed * float(sourceCY) / float(sourceCX));
        const double scale = double(width) / double(sourceCX);
        return QRect(x, y, int(scale * sourceCX), int(scale * sourceCY));
    }
    if (sid == "vexil_chatv2_source") {
        RIRData settings = vex_get_source_setting(source);
        // With 3 as the tab, or without settings, the source is fitted like the others further
        // down.
        if (settings && rir_data_get_int(settings, "Tab") != 3) {
            // The last digit of the template number decides: 14 gives a base width of 720, 13
            // gives 360.
            const int base = rir_data_get_int(settings, "Chat.Template.List") % 10 == 4 ? 720 : 360;
            const float fixed = float(base * ratio);
            const int width = int(fixed);
            const int height = int(fixed * float(sourceCY) / float(sourceCX));
            const int x = int(cx) / 2 - width / 2;
            // The lowest 20 units, times the pixel ratio, hang below the display. With a display
            // 1000 high, a height of 600 and ratio 1, y is 1000 - 580 = 420 and the picture ends
            // at 1020.
            const int y = int(double(cy) - (double(height) - 20.0 * ratio));
            return QRect(x, y, width, height);
        }
    }

    // Fitted and centred in the display.
    const double sourceAspect = double(sourceCX) / double(sourceCY);
    const double windowAspect = double(cx) / double(cy ? cy : 1);
    // The tighter side sets the scale. A source of 1000 by 500 in a display of 800 by 300 is
    // limited by the height: the scale is 0.6, the size 600 by 300 and x = 400 - 300 = 100.
    double scale = 0;
    int fittedCX = 0, fittedCY = 0;
    if (windowAspect <= sourceAspect) {
        scale = double(cx) / double(sourceCX);
        fittedCX = int(cx);
        fittedCY = int(double(cx) / sourceAspect);
    } else {
        scale = double(cy) / double(sourceCY);
        fittedCX = int(sourceAspect * double(cy));
        fittedCY = int(cy);
    }
    const int x = int(cx) / 2 - fittedCX / 2;
    const int y = int(cy) / 2 - fittedCY / 2;
    return QRect(x, y, int(scale * sourceCX), int(scale * sourceCY));
}

// Called by the display for each frame until removeDrawCallbacks takes it off. It uses the
// window's source directly, so the window must exist as long as the callback is registered.
void RIRBasicProperties::DrawPreview(void *data, uint32_t cx, uint32_t cy)
{
    auto *window = static_cast<RIRBasicProperties *>(data);
    rir_source_t *source = window->source;
    if (!source)
        return;
    // Starting at 1 keeps the projection from having no extent if getRenderSize returns early.
    uint32_t sourceCX = 1;
    uint32_t sourceCY = 1;
    const QRect shown = getRenderSize(window, cx, cy, sourceCX, sourceCY);
    gs_viewport_push();
    gs_projection_push();
    // The linear sRGB setting belongs to the graphics context and not to this window, so the
    // former value is put back after the source is drawn.
    const bool previous = gs_get_linear_srgb();
    gs_set_linear_srgb(true);
    gs_ortho(0.0f, float(sourceCX), 0.0f, float(sourceCY), -100.0f, 100.0f);
    gs_set_viewport(shown.x(), shown.y(), shown.width(), shown.height());
    rir_source_video_render(source);
    gs_set_linear_srgb(previous);
    gs_projection_pop();
    gs_viewport_pop();
}
