// The main frame's side bar: feature buttons, their states and loading
// overlays, and the form's own buttons at its foot.
#include "VEXMainView.h"

#include "vex-basic-calls.h"
#include <main-window-text.h>

#include <VEXToastButton.h>
#include <main-frame-log.h>

#include <RIRApp.h>
#include <RIRStudioAPI.h>

#include <VEXIconButton.h>
#include <VEXSideBarDialogView.h>
#include <platform.h>
#include <VEXLoadingView.h>
#include <vex-async.h>
#include <vex-performance.h>
#include <vex-ui-css.h>

#include <rir/config-file.h>

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QMetaEnum>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// Filled by chained arg calls, each taking the lowest marker left: the object name, then least and
// greatest width, then least and greatest height. Equal pairs pin the size: 22 by 25 gives both
// widths 22px and both heights 25px.
const QString kSizeTemplate = QStringLiteral(
    "#%1 {min-width: /*hdpi*/ %2px;max-width: /*hdpi*/ %3px;min-height: /*hdpi*/ %4px;max-height: /*hdpi*/ "
    "%5px;padding: 0;margin: 0;}");
// Markers %2 to %5 are the pictures while showMode is false, %6 to %9 those while it is true. The
// rules select on a dynamic property, and Qt does not evaluate such rules again by itself when the
// property changes, so a change of showMode must be followed by a restyle.
const QString kImageTemplate = QStringLiteral(
    "#%1 {image: url(\"%2\");background: transparent;}#%1[showMode=\"false\"]{image:url(\"%2\");}#%1[showMode "
    "=\"false\"]:hover{image:url(\"%3\");}#%1[showMode =\"false\"]:pressed{image:url(\"%4\");}#%1[showMode "
    "=\"false\"]:!enable{image:url(\"%5\");}#%1[showMode=\"true\"]{image:url(\"%6\");}#%1[showMode=\"true\"]:"
    "hover{image:url(\"%7\");}#%1[showMode =\"true\"]:pressed{image:url(\"%8\");}#%1[showMode=\"true\"]:!enable{"
    "image:url(\"%9\");}");

// The enumerator's spelling serves as object name, style selector and config section, so renaming
// one also changes where its saved state is read. An id outside the enum gives an empty string.
QString featureKey(int id)
{
    return QString::fromLatin1(QMetaEnum::fromType<WindowConfigEnum::FeatureId>().valueToKey(id));
}

// One row per button. The two paths name the "normal" pictures, from which the names for the other
// states are derived; hoverOff and hoverOn hold the word for the hover picture, because those
// files are not all named alike.
struct SideBarEntry
{
    WindowConfigEnum::FeatureId id;
    bool fixedArea;
    bool loadingOnClick;
    const char *tipKey;
    const char *offNormal;
    const char *onNormal;
    const char *hoverOff;
    const char *hoverOn;
};

// Row order is the order of the buttons within their column. Ocb2bBrowserSettings has to stay the
// last row with fixedArea set, since initSideBarButtons puts the separator right after it.
const SideBarEntry kEntries[] = {
    {WindowConfigEnum::DualOutputConfig, true, false, "DualOutput.Title",
     ":/resource/images/dual-output/ic_dualoutput_off_normal.svg",
     ":/resource/images/dual-output/ic_dualoutput_on_normal.svg", "over", "over"},
    {WindowConfigEnum::ChatConfig, true, false, "main.rightbar.chat.tooltip",
     ":/resource/images/ic-chat-off-normal.svg", ":/resource/images/ic-chat-on-normal.svg", "over", "over"},
    {WindowConfigEnum::LivingMsgView, true, false, "Alert.Title", ":/resource/images/ic-error-off-normal.svg",
     ":/resource/images/ic-error-on-normal.svg", "over", "over"},
    {WindowConfigEnum::Ocb2bBrowserSettings, true, false, "Ocpb2b.Browser.Settings.Tooltip",
     ":/resource/images/ocp/ic_browser_off_normal.svg", ":/resource/images/ocp/ic_browser_on_normal.svg", "over",
     "over"},
    {WindowConfigEnum::VirtualCameraConfig, false, false, "sidebar.virtualcamera.inactive.tips",
     ":/resource/images/ic-virtualcamera-off-normal.svg", ":/resource/images/ic-virtualcamera-on-normal.svg", "over",
     "over"},
    {WindowConfigEnum::KamvioConfig, false, true, "Siderbar.Kam.Vio.Title",
     ":/resource/images/icon-source/ic_vexilLens_off_normal.svg",
     ":/resource/images/icon-source/ic_vexilLens_connected_on_normal.svg", "over", "hover"},
    {WindowConfigEnum::SceneTemplateConfig, false, false, "SceneTemplate.Title",
     ":/resource/images/icon-source/ic_scenetemplate_off_normal.svg",
     ":/resource/images/icon-source/ic_scenetemplate_on_normal.svg", "hover", "hover"},
    {WindowConfigEnum::DrawPenConfig, false, false, "drawpen.view.main.button.toolTip",
     ":/resource/images/draw-pen/ic-drawing-off-normal.svg", ":/resource/images/draw-pen/ic-drawing-on-normal.svg",
     "over", "over"},
    {WindowConfigEnum::VexilStickerConfig, false, false, "main.vexil.sticker.title",
     ":/resource/images/vexil-sticker/ic-vexelsticker-off-normal.svg",
     ":/resource/images/vexil-sticker/ic-vexelsticker-on-normal.svg", "over", "over"},
    {WindowConfigEnum::GiphyStickersConfig, false, false, "main.giphy.title",
     ":/resource/images/giphy/ic-giphy-off-normal.svg", ":/resource/images/giphy/ic-giphy-on-normal.svg", "over",
     "over"},
    {WindowConfigEnum::BgmConfig, false, false, "Bgm.Title", ":/resource/images/bgm/ic-bgm-off-normal.svg",
     ":/resource/images/bgm/ic-bgm-on-normal.svg", "over", "over"},
    {WindowConfigEnum::RemoteControlConfig, false, false, "sidebar.remotecontrol.tooltip",
     ":/resource/images/remote-control/ic-remotecontrol-off-normal.svg",
     ":/resource/images/remote-control/ic-remotecontrol-on-normal.svg", "over", "over"},
};

// A non-null result makes registerSideBarButton build a VEXIconButton and store this text as its
// useFor property; null means a plain QPushButton, drawn by the style sheet.
const char *iconButtonUse(WindowConfigEnum::FeatureId id)
{
    switch (id) {
    case WindowConfigEnum::GiphyStickersConfig:
        return "giphy";
    case WindowConfigEnum::VexilStickerConfig:
        return "vexilSticker";
    case WindowConfigEnum::DrawPenConfig:
        return "drawPen";
    case WindowConfigEnum::SceneTemplateConfig:
        return "sceneTemplate";
    case WindowConfigEnum::Ocb2bBrowserSettings:
        return "ocb2bBrowserSettings";
    case WindowConfigEnum::DualOutputConfig:
        return "dualOutput";
    default:
        return nullptr;
    }
}

// Puts back the blocked state it found instead of simply unblocking, so a button that was already
// silenced by its caller stays silent.
void setCheckedQuietly(QPushButton *button, bool checked)
{
    const bool blocked = button->blockSignals(true);
    button->setChecked(checked);
    button->blockSignals(blocked);
}

// True when, where another shown window of the program overlaps this one, a press would reach that other
// window: the screen shows it over this one. The main frame does not count: a click on its button raises it
// under a window manager, and the button could never close the window then; nor does a window kept on top.
bool coveredWhereOverlapped(QWidget *window, QWidget *frame)
{
    for (QWidget *other : QApplication::topLevelWidgets()) {
        if (other == window || other == frame || !other->isVisible() || other->isMinimized() ||
            other->windowType() == Qt::ToolTip || other->windowType() == Qt::Popup ||
            other->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            continue;
        const QRect overlap = other->frameGeometry() & window->frameGeometry();
        if (overlap.isEmpty())
            continue;
        // One point stands for the whole overlap. For windows of 300 by 400 at (100,100) and
        // (200,150), the overlap is 200 by 350 at (200,150), and the point asked about is
        // (299,324).
        QWidget *under = QApplication::widgetAt(overlap.center());
        // widgetAt returns the innermost child at the point, so its window is compared, not the
        // widget itself. It returns null where no widget of this program is hit.
        if (under && under->window() == other)
            return true;
    }
    return false;
}

} // namespace

// Both columns must exist before this runs. A second run would append every button and every side
// window entry again.
void VEXMainView::initSideBarButtons()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "initSideBarButtons", __FILE__,
                                              __LINE__, "");
    for (const SideBarEntry &entry : kEntries) {
        const QString off = QString::fromLatin1(entry.offNormal);
        const QString on = QString::fromLatin1(entry.onNormal);
        // The path is taken by value, so the table's string stays as it was. With "over",
        // ic-chat-off-normal.svg becomes ic-chat-off-over.svg. Every "normal" in the path is
        // replaced, so a folder name must not contain that word.
        const auto variant = [](QString path, const char *word) {
            return path.replace(QLatin1String("normal"), QLatin1String(word));
        };
        IconData icons;
        icons.offNormal = off;
        icons.offHover = variant(off, entry.hoverOff);
        icons.offPressed = variant(off, "click");
        icons.offDisabled = variant(off, "disable");
        icons.onNormal = on;
        icons.onHover = variant(on, entry.hoverOn);
        icons.onPressed = variant(on, "click");
        icons.onDisabled = variant(on, "disable");
        icons.toolTip = QTStr(entry.tipKey);
        const bool remote = entry.id == WindowConfigEnum::RemoteControlConfig;
        icons.minSize = icons.maxSize = remote ? QSize(22, 25) : QSize(22, 22);
        registerSideBarButton(entry.id, icons, entry.fixedArea, entry.loadingOnClick);
        if (entry.id == WindowConfigEnum::Ocb2bBrowserSettings) {
            m_fixedColumn->addSpacerItem(new QSpacerItem(10, 2, QSizePolicy::Fixed, QSizePolicy::Fixed));
            addSideBarSeparator(true);
        }
    }
    // Added after the last button so that spare height gathers below the buttons. A button
    // registered later would land under the stretch, at the foot of the column.
    addSideBarStretch();
}

// Creates the button, puts it in its column and in the group under the feature id, styles it, and
// restores its last shown state from the global config. The entry added to m_sideWindows at the
// end is what updateSideBarButtonStyle keeps current.
void VEXMainView::registerSideBarButton(WindowConfigEnum::FeatureId id, const IconData &icons, bool fixedArea,
                                        bool loadingOnClick)
{
    if (!m_buttonGroup) {
        m_buttonGroup = new QButtonGroup(this);
        // Several side windows may be open at once, so checking one button must not uncheck
        // another.
        m_buttonGroup->setExclusive(false);
        connect(m_buttonGroup, &QButtonGroup::idClicked, this, &VEXMainView::onSideBarButtonClicked);
    }
    QVBoxLayout *column = fixedArea ? m_fixedColumn : m_scrollColumn;
    QPushButton *button = nullptr;
    if (id == WindowConfigEnum::LivingMsgView) {
        auto *toast = new VEXToastButton(this);
        // Here the column holds a container, while the group, the style sheet and showMode work on
        // the button inside it. The container keeps the name "alert", by which getSiderBarButton
        // finds it for the toast count.
        toast->setObjectName(QStringLiteral("alert"));
        column->addWidget(toast, 0, Qt::AlignTop | Qt::AlignHCenter);
        button = toast->getButton();
    } else {
        if (const char *use = iconButtonUse(id)) {
            auto *iconButton = new VEXIconButton(this);
            // The icon button paints its own pictures rather than the style sheet's.
            iconButton->setIconOffNormal(icons.offNormal);
            iconButton->setIconOffHover(icons.offHover);
            iconButton->setIconOffPressed(icons.offPressed);
            iconButton->setIconOffDisabled(icons.offDisabled);
            iconButton->setIconOnNormal(icons.onNormal);
            iconButton->setIconOnHover(icons.onHover);
            iconButton->setIconOnPressed(icons.onPressed);
            iconButton->setIconOnDisabled(icons.onDisabled);
            button = iconButton;
            button->setProperty("useFor", QString::fromLatin1(use));
            // This button starts hidden; setSidebarButtonVisible can bring it up.
            if (id == WindowConfigEnum::Ocb2bBrowserSettings)
                button->hide();
        } else {
            button = new QPushButton(this);
        }
        column->addWidget(button, 0, Qt::AlignTop | Qt::AlignHCenter);
    }
    // A button emits its own clicked before its group emits idClicked, so the loading overlay is
    // already up when onSideBarButtonClicked runs.
    if (loadingOnClick)
        connect(button, &QPushButton::clicked, this, [this, id] { updateLoadingState(id, true); });
    // The feature id doubles as the group id, which is what lets sideBarButton look a button up
    // without a map of its own.
    m_buttonGroup->addButton(button, id);

    const QString key = featureKey(id);
    button->setObjectName(key);
    button->setToolTip(icons.toolTip);
    // The selectors begin with "#" and the key, so they match just because the object name was set
    // to the same key. The nine image arguments go in with one call, so that a "%" and digit
    // inside a path could not be taken for a marker.
    button->setStyleSheet(kImageTemplate.arg(key, icons.offNormal, icons.offHover, icons.offPressed, icons.offDisabled,
                                             icons.onNormal, icons.onHover, icons.onPressed, icons.onDisabled) +
                          kSizeTemplate.arg(key)
                              .arg(icons.minSize.width())
                              .arg(icons.maxSize.width())
                              .arg(icons.minSize.height())
                              .arg(icons.maxSize.height()));

    SideWindowInfo info{icons.toolTip, int(id), false};
    // Without a key there is no config section to read, and the entry stays marked as not shown.
    if (!key.isEmpty()) {
        config_t *config = GetGlobalConfig();
        bool shown = config && config_get_bool(config, key.toUtf8().constData(), "showMode");
        // These two start as not shown, whatever the config holds.
        if (id == WindowConfigEnum::SceneTemplateConfig || id == WindowConfigEnum::DualOutputConfig)
            shown = false;
        button->setProperty("showMode", shown);
        vex_flush_style(button);
        info.visible = shown;
    }
    m_sideWindows.append(info);
}

void VEXMainView::addSideBarSeparator(bool fixedArea)
{
    auto *separator = new QLabel(this);
    separator->setObjectName(QStringLiteral("label_separate"));
    (fixedArea ? m_fixedColumn : m_scrollColumn)->addWidget(separator, 0, Qt::AlignTop | Qt::AlignHCenter);
}

void VEXMainView::addSideBarStretch()
{
    m_scrollColumn->addStretch(1);
}

// Listeners of sideBarButtonClicked take a click as a toggle. If the window is open but covered,
// passing the click on would close a window the user cannot see, so it is raised and the click
// ends here.
void VEXMainView::onSideBarButtonClicked(int buttonId)
{
    if (raiseCoveredSideWindow(buttonId))
        return;
    emit sideBarButtonClicked(buttonId);
}

// Returns true when the click has been used up by raising the window. No open window for the id, a
// minimized one, or one in plain view gives false, and the click then goes its normal way.
bool VEXMainView::raiseCoveredSideWindow(int id)
{
    // The gallery weighs this itself when its button toggles it.
    if (vex_get_app_exiting() || id == WindowConfigEnum::SceneTemplateConfig)
        return false;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *side = qobject_cast<VEXSideBarDialogView *>(window);
        if (!side || side->featureId() != id || !side->isVisible() || side->isMinimized())
            continue;
        // Covered (another side-bar window opened over it): the user sees it closed, so the click shows it.
        if (!coveredWhereOverlapped(side, this->window()))
            return false;
        bringWindowToTop(side);
        return true;
    }
    return false;
}

// Null before the first button is registered and for an id that has none; callers rely on this
// instead of checking the group.
QAbstractButton *VEXMainView::sideBarButton(int id) const
{
    return m_buttonGroup ? m_buttonGroup->button(id) : nullptr;
}

// Called when a side window opens or closes: brings the button's showMode, the m_sideWindows entry
// and the frontend's listeners in line with it. An id without a button changes nothing and raises
// no event.
void VEXMainView::updateSideBarButtonStyle(int id, bool shown)
{
    if (vex_get_app_exiting() || !m_buttonGroup)
        return;
    QAbstractButton *button = m_buttonGroup->button(id);
    if (!button)
        return;
    // The camera check repeats its answer every few seconds: restyle (and repaint) only on a change.
    if (button->property("showMode") != QVariant(shown)) {
        button->setProperty("showMode", shown);
        vex_flush_style(button);
    }
    for (SideWindowInfo &info : m_sideWindows) {
        if (info.id == id) {
            info.visible = shown;
            break;
        }
    }
    // Raised on each call that gets this far, even if the shown state did not change.
    raiseFrontendEvent(10, {id, shown});
}

void VEXMainView::updateSidebarButtonTips(WindowConfigEnum::FeatureId id, const QString &tips) const
{
    if (QAbstractButton *button = sideBarButton(id))
        button->setToolTip(tips);
}

// The first true builds an overlay on the button, a further true shows that same one again, and
// false destroys it. Calls need not be paired: repeated ones in either direction do no harm.
void VEXMainView::updateLoadingState(int id, bool loading)
{
    const auto feature = WindowConfigEnum::FeatureId(id);
    VEXLoadingView *overlay = m_loadingViews.value(feature);
    if (!overlay) {
        QAbstractButton *button = sideBarButton(id);
        // With no overlay yet, false has nothing to end, and without a button there is nothing to
        // cover.
        if (!loading || !button)
            return;
        m_loadingViews.insert(feature,
                              VEXLoadingView::newLoadingView(button, -1, nullptr, QString(), QColor("#272727")));
        return;
    }
    if (loading) {
        overlay->show();
        return;
    }
    // The entry goes first, so the map does not keep a pointer to a deleted overlay and the next
    // true builds a new one.
    m_loadingViews.remove(feature);
    delete overlay;
}

void VEXMainView::blockSidebarButton(WindowConfigEnum::FeatureId id, bool block) const
{
    if (QAbstractButton *button = sideBarButton(id))
        button->blockSignals(block);
}

// Does not show or hide anything itself: it sends the signal a click would send when showMode
// differs from the wish. True means a request went out. With showMode already true, asking for
// true returns false. It skips the check for covered windows.
bool VEXMainView::setSidebarWindowVisible(int id, bool visible)
{
    QAbstractButton *button = sideBarButton(id);
    if (!button || button->property("showMode").toBool() == visible)
        return false;
    emit sideBarButtonClicked(id);
    return true;
}

// Acts on the button, not on its window. False means there is no button for the id, not that it is
// hidden.
bool VEXMainView::setSidebarButtonVisible(int id, bool visible)
{
    QAbstractButton *button = sideBarButton(id);
    if (!button)
        return false;
    button->setVisible(visible);
    return true;
}

bool VEXMainView::setSidebarButtonEnabled(int id, bool enabled)
{
    QAbstractButton *button = sideBarButton(id);
    if (!button)
        return false;
    button->setEnabled(enabled);
    return true;
}

// Searches the fixed column alone, from its end, ignoring case. Buttons in the scroll column are
// not found this way.
QWidget *VEXMainView::getSiderBarButton(const QString &objectName)
{
    for (int i = m_fixedColumn->count() - 1; i >= 0; --i) {
        // Spacers are layout items without a widget, hence the null test below.
        QWidget *widget = m_fixedColumn->itemAt(i)->widget();
        if (widget && widget->objectName().compare(objectName, Qt::CaseInsensitive) == 0)
            return widget;
    }
    return nullptr;
}

// Meant for buttons of the scroll column, since mapTo needs the scroll area as an ancestor. Just
// the top left corner counts: in an area 200 high, a button at y 190 is in although its lower part
// is cut off, and one at y -5 is out.
bool VEXMainView::isSidebarButtonInScroll(WindowConfigEnum::FeatureId id) const
{
    QAbstractButton *button = sideBarButton(id);
    if (!button)
        return false;
    const QPoint corner = button->mapTo(m_scrollArea, QPoint(0, 0));
    return m_scrollArea->rect().contains(corner);
}

void VEXMainView::AdjustSideBarMenu()
{
    if (vex_get_app_exiting())
        return;
    // The scroll bar's maximum is above 0 only when the buttons need more height than the area
    // has, so the line shows just when there is something to scroll.
    m_separatorBottom->setVisible(m_scrollArea->verticalScrollBar()->maximum() > 0);
}

void VEXMainView::on_chat_clicked() const
{
    VEX_UI_STEP(MAIN_FRAME_MODULE, "VEXMainView SideBar Chat Button", "Click");
    // showChatView merely logs its first argument; with the second one false, a click toggles the
    // dock, except on its first placing or after a reset, when it is placed and shown.
    showChatView(true, false);
}

void VEXMainView::on_user_clicked()
{
    // The user button leads into the settings too, so it follows the settings button's enabled
    // state.
    if (!m_settings->isEnabled())
        return;
    VEX_UI_STEP(MAIN_FRAME_MODULE, "VEXMainView SideBar User Button", "Click");
    emit popupSettingView(QStringLiteral("General"), QStringLiteral("user"));
}

void VEXMainView::on_settings_clicked()
{
    emit popupSettingView(QStringLiteral("General"), QString());
    // The click may leave the button checked, so it is reset once the signal returns. The exit
    // check comes after the emit because a slot run by it may take long enough for the program to
    // begin closing.
    if (!vex_get_app_exiting())
        m_settings->setChecked(false);
}

bool VEXMainView::isSettingEnabled() const
{
    return m_settings->isEnabled();
}

void VEXMainView::setSettingIconCheck(bool checked)
{
    setCheckedQuietly(m_settings, checked);
}

void VEXMainView::setResolutionBtnCheck(bool checked)
{
    setCheckedQuietly(m_resolutionBtn, checked);
}

void VEXMainView::on_discordBtn_clicked()
{
    VEX_UI_STEP(MAIN_FRAME_MODULE, "VEXMainView SideBar discord Button", "Click");
    vex_basic_open_discord();
}

void VEXMainView::setUserButtonIcon(const QIcon &icon)
{
    m_user->setIcon(icon);
}

void VEXMainView::setStudioModeChecked(bool checked)
{
    // Signals are not blocked here, unlike in setSettingIconCheck: a real change emits toggled to
    // whoever listens.
    m_studioMode->setChecked(checked);
}

void VEXMainView::setStudioMode(bool checked)
{
    m_studioMode->setChecked(checked);
}

void VEXMainView::setStudioModeEnabled(bool enabled)
{
    m_studioMode->setEnabled(enabled);
}

void VEXMainView::setStudioModeDimmed(bool dimmed)
{
    // Dimming is a matter of style alone: the button stays enabled and can still be clicked.
    m_studioMode->setProperty("dimmed", dimmed);
    vex_flush_style(m_studioMode);
}
